// The shape of the strain ellipsoid of many data sets on one diagram: the
// Flinn diagram (Rxy against Ryz, linear or logarithmic) and the Hsu-Nadai
// diagram (the octahedral shear strain as the radius, the Lode parameter
// across a 60 degree sector). Each data set is one point labelled file:set,
// with the interval of its error estimate as error bars.
#pragma once

#include <span>
#include <string>

#include "strain/model/results.hpp"

namespace strain {

struct FlinnOptions {
    bool logarithmic = false;
};

// Every result must hold an ellipsoid (Status::analysed); there must be at
// least one.
[[nodiscard]] std::string flinnSvg(std::span<const DataSetResult> results, const FlinnOptions& options = {});
[[nodiscard]] std::string nadaiSvg(std::span<const DataSetResult> results);

}  // namespace strain
