// PNG and PDF drawn from the SVG text of a plot, so that the three formats
// always show the same figure. The drawing libraries (librsvg, cairo) are
// opened by the first drawing, so that a program that never draws does not
// load them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace strain {

// The SVG could not be read or drawn, or the drawing libraries could not be
// loaded: "error while loading shared libraries: " and the loader's reason.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document drawn at `dotsPerInch` on a white page, as the bytes of a
// PNG file: its size in pixels is the document's size on paper at that
// resolution.
[[nodiscard]] std::string renderPng(std::string_view svg, double dotsPerInch);

// The document as the bytes of a one-page PDF file of its size on paper.
[[nodiscard]] std::string renderPdf(std::string_view svg);

}  // namespace strain
