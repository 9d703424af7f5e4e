// How a plot is written: in the format the name of its file ends in (any
// case), SVG on standard output.
#pragma once

#include <optional>
#include <string>

namespace strain {

enum class PlotFormat { svg, png, pdf };

// The format of the plot file `output` ("" or "-": standard output, SVG);
// none for a name that ends in no format of a plot.
[[nodiscard]] std::optional<PlotFormat> plotFormatOf(const std::string& output);

// "strain: OUTPUT: unknown output format: ...", for a name that has none.
[[nodiscard]] std::string unknownPlotFormat(const std::string& output);

// The bytes of the plot `svg` in `format`; a PNG at `dotsPerInch`.
[[nodiscard]] std::string plotBytes(PlotFormat format, std::string svg, int dotsPerInch);

}  // namespace strain
