/*
 * Maps the name of a plot file to a format and turns a finished SVG into the bytes of that format.
 * A caller asks plotFormatOf first, reports a missing format with unknownPlotFormat, and passes a
 * found one to plotBytes.
 */
#include "strain/cli/plot_output.hpp"

#include <fmt/core.h>

#include <array>

#include "strain/cli/output_format.hpp"
#include "strain/model/printable.hpp"
#include "strain/plot/render.hpp"

namespace strain {

namespace {

constexpr std::array<FormatExtension, 3> plotExtensions{{{".svg", "svg"}, {".png", "png"}, {".pdf", "pdf"}}};

}  // namespace

std::optional<PlotFormat> plotFormatOf(const std::string& output) {
    if (output.empty() || output == "-") return PlotFormat::svg;
    // The extension is compared in lower case, so "Map.PNG" gives png.
    const std::optional<std::string_view> format = formatByExtension(output, plotExtensions);
    if (!format) return std::nullopt;
    if (*format == "png") return PlotFormat::png;
    if (*format == "pdf") return PlotFormat::pdf;
    // Only svg is left here; a format added to plotExtensions needs its own test above.
    return PlotFormat::svg;
}

std::string unknownPlotFormat(const std::string& output) {
    return fmt::format("strain: {}: unknown output format: the name must end in .svg, .png or .pdf", printable(output));
}

std::string plotBytes(PlotFormat format, std::string svg, int dotsPerInch) {
    switch (format) {
        case PlotFormat::svg: return svg;
        case PlotFormat::png: return renderPng(svg, dotsPerInch);
        case PlotFormat::pdf: return renderPdf(svg);
    }
    return {};
}

}  // namespace strain
