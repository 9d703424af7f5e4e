// The shape of the strain ellipsoid of many data sets on one diagram: the
// Flinn diagram (Rxy against Ryz, linear or logarithmic) and the Hsu-Nadai
// diagram (the octahedral shear strain as the radius, the Lode parameter
// across a 60 degree sector, 30 degrees times the Lode parameter from the
// line of plane strain). Each data set is one point, in the colour and
// marker of its file (or of itself), labelled by its set where there is
// room, with the interval of its error estimate as error bars.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "strain/model/names.hpp"
#include "strain/model/results.hpp"

namespace strain {

enum class LabelMode {
    automatic,  // where a label fits without covering anything; the legend counts those left out
    all,        // every label, where it covers least if nowhere is free
    none,
};

enum class Grouping {
    file,  // a colour and marker for each file
    set,   // a colour and marker for each data set
};

// --labels and --group by their names.
inline constexpr std::array<Named<LabelMode>, 3> labelModeNames{
    {{"auto", LabelMode::automatic}, {"all", LabelMode::all}, {"none", LabelMode::none}}};
inline constexpr std::array<Named<Grouping>, 2> groupingNames{{{"file", Grouping::file}, {"set", Grouping::set}}};

struct ShapePlotOptions {
    bool logarithmic = false;  // Flinn
    LabelMode labels = LabelMode::automatic;
    Grouping group = Grouping::file;
    // Every file of the campaign, in order, whether or not any of its data
    // sets is drawn; empty: the files of the results.
    std::vector<std::string> files;
    // Every data set of the campaign, drawn or not; 0: as many as drawn.
    std::size_t dataSets = 0;
};

// Every result must hold an ellipsoid (Status::analysed); there must be at
// least one.
[[nodiscard]] std::string flinnSvg(std::span<const DataSetResult> results, const ShapePlotOptions& options = {});
[[nodiscard]] std::string nadaiSvg(std::span<const DataSetResult> results, const ShapePlotOptions& options = {});

// A data set as a plot names it: its CSV set value, else its number.
[[nodiscard]] std::string setName(const InputDataSet& input);

}  // namespace strain
