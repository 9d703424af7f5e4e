// Reading a plot's SVG back as geometry, for the tests: the attributes an
// element inherits, the box each marker covers, the ink of each text as
// cairo measures it in the plots' font, and whether two shapes overlap.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "strain/plot/svg.hpp"

namespace strain::plotgeometry {

using svg::Point;

// A convex polygon (a box, a turned box, a segment as two corners).
using Shape = std::vector<Point>;

inline Shape box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The attribute as the element gets it: its own, else its nearest
// ancestor's; empty if none has it.
inline std::string inherited(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (const pugi::xml_attribute a = n.attribute(name)) {
            return a.value();
        }
    }
    return "";
}

inline double numberOf(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    EXPECT_TRUE(a) << node.name() << " has no " << name;
    return a ? std::stod(a.value()) : 0.0;
}

inline std::vector<Point> pointsIn(const std::string& text) {
    std::string spaced = text;
    std::replace_if(spaced.begin(), spaced.end(), [](char c) { return c == ',' || std::isalpha(static_cast<unsigned char>(c)); }, ' ');
    std::istringstream in(spaced);
    std::vector<Point> points;
    Point p;
    while (in >> p.x >> p.y) {
        points.push_back(p);
    }
    return points;
}

// The box a marker covers, its outline included (a mitred corner reaches
// out to the whole width of the outline).
inline Shape markerShape(const pugi::xml_node& node) {
    const std::string stroke = inherited(node, "stroke");
    const std::string widthText = inherited(node, "stroke-width");
    const double outline = stroke.empty() || stroke == "none" ? 0.0 : (widthText.empty() ? 1.0 : std::stod(widthText));
    const std::string name = node.name();
    if (name == "circle") {
        const double r = numberOf(node, "r") + outline / 2.0;
        return box(numberOf(node, "cx") - r, numberOf(node, "cy") - r, numberOf(node, "cx") + r, numberOf(node, "cy") + r);
    }
    if (name == "rect") {
        const double x = numberOf(node, "x");
        const double y = numberOf(node, "y");
        return box(x - outline, y - outline, x + numberOf(node, "width") + outline, y + numberOf(node, "height") + outline);
    }
    const std::vector<Point> corners = pointsIn(node.attribute(name == "path" ? "d" : "points").value());
    EXPECT_FALSE(corners.empty()) << name;
    double left = INFINITY;
    double top = INFINITY;
    double right = -INFINITY;
    double bottom = -INFINITY;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return box(left - outline, top - outline, right + outline, bottom + outline);
}

// The ink of a <text> as cairo draws it in DejaVu Sans at its size,
// weight, anchor and transform (translate and rotate only).
class TextInk {
public:
    // Unhinted, as the figure is drawn at any resolution: whole-pixel
    // advances at the size of a user unit would make text some 5 % wider.
    TextInk() : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4)), context_(cairo_create(surface_)) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(context_, options);
        cairo_font_options_destroy(options);
    }
    ~TextInk() {
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
    }
    TextInk(const TextInk&) = delete;
    TextInk& operator=(const TextInk&) = delete;

    Shape operator()(const pugi::xml_node& text) {
        const std::string size = inherited(text, "font-size");
        const bool bold = inherited(text, "font-weight") == "bold";
        const std::string anchor = inherited(text, "text-anchor");
        cairo_select_font_face(context_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(context_, std::stod(size));
        cairo_text_extents_t e{};
        cairo_text_extents(context_, text.child_value(), &e);
        const double shift = anchor == "middle" ? e.x_advance / 2.0 : anchor == "end" ? e.x_advance : 0.0;
        const double x = text.attribute("x") ? numberOf(text, "x") : 0.0;
        const double y = text.attribute("y") ? numberOf(text, "y") : 0.0;
        Shape ink = box(x - shift + e.x_bearing, y + e.y_bearing, x - shift + e.x_bearing + e.width, y + e.y_bearing + e.height);
        const std::string transform = text.attribute("transform").value();
        if (!transform.empty()) {
            double tx = 0.0;
            double ty = 0.0;
            double degrees = 0.0;
            EXPECT_EQ(std::sscanf(transform.c_str(), "translate(%lf,%lf) rotate(%lf)", &tx, &ty, &degrees), 3) << transform;
            const double c = std::cos(degrees * std::numbers::pi / 180.0);
            const double s = std::sin(degrees * std::numbers::pi / 180.0);
            for (Point& p : ink) {
                p = {tx + c * p.x - s * p.y, ty + s * p.x + c * p.y};
            }
        }
        return ink;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* context_;
};

// Whether two convex shapes overlap by more than `tolerance` (separating
// axes: the normals of every edge of both).
inline bool overlap(const Shape& a, const Shape& b, double tolerance = 0.05) {
    for (const Shape* s : {&a, &b}) {
        for (std::size_t i = 0; i < s->size(); ++i) {
            const Point p = (*s)[i];
            const Point q = (*s)[(i + 1) % s->size()];
            const double nx = -(q.y - p.y);
            const double ny = q.x - p.x;
            const double length = std::hypot(nx, ny);
            if (length == 0.0) {
                continue;
            }
            const auto project = [&](const Shape& shape) {
                double low = INFINITY;
                double high = -INFINITY;
                for (const Point& v : shape) {
                    const double d = (v.x * nx + v.y * ny) / length;
                    low = std::min(low, d);
                    high = std::max(high, d);
                }
                return std::pair{low, high};
            };
            const auto [aLow, aHigh] = project(a);
            const auto [bLow, bHigh] = project(b);
            if (aHigh - bLow <= tolerance || bHigh - aLow <= tolerance) {
                return false;
            }
        }
    }
    return true;
}

inline bool inside(const Shape& shape, double left, double top, double right, double bottom) {
    return std::all_of(shape.begin(), shape.end(),
                       [&](const Point& p) { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; });
}

// The position of every element in document order.
inline void numberInOrder(const pugi::xml_node& node, std::unordered_map<const void*, std::size_t>& order) {
    order.emplace(node.internal_object(), order.size());
    for (const pugi::xml_node& child : node.children()) {
        numberInOrder(child, order);
    }
}

inline std::unordered_map<const void*, std::size_t> documentOrder(const pugi::xml_document& doc) {
    std::unordered_map<const void*, std::size_t> order;
    numberInOrder(doc, order);
    return order;
}

// Whether `text` is UTF-8 whose every character XML 1.0 allows: the test's
// own decoder, strict about overlong forms, surrogates and the range.
inline bool xmlCharacters(const std::string& text, std::string& why) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        char32_t c = b(i);
        std::size_t length = 1;
        if (c >= 0x80) {
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            if (length == 0 || i + length > text.size()) {
                why = "bad lead byte at " + std::to_string(i);
                return false;
            }
            c &= 0x7FU >> length;
            for (std::size_t k = 1; k < length; ++k) {
                if ((b(i + k) & 0xC0U) != 0x80U) {
                    why = "bad continuation at " + std::to_string(i + k);
                    return false;
                }
                c = (c << 6U) | (b(i + k) & 0x3FU);
            }
            const std::array<char32_t, 5> least{0, 0, 0x80, 0x800, 0x10000};
            if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
                why = "overlong, surrogate or out of range at " + std::to_string(i);
                return false;
            }
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed) {
            why = "character " + std::to_string(static_cast<unsigned>(c)) + " at " + std::to_string(i);
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace strain::plotgeometry
