#include "strain/plot/shape_diagrams.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "strain/plot/figure.hpp"
#include "strain/plot/svg.hpp"

namespace strain {

using svg::exact;
using svg::number;
using svg::Point;

namespace {

using figure::degree;
constexpr double pointSize = 7.0;
constexpr double capWidth = 4.0;  // of an error bar's end

const ShapeIntervals* intervalsOf(const std::optional<ErrorEstimate>& errors) {
    return errors ? &errors->view.intervals : nullptr;
}

std::string errorsNote(std::span<const DataSetResult> results) {
    for (const DataSetResult& r : results) {
        if (r.errors) {
            return "; bars: " + r.errors->words.bars;
        }
    }
    return "";
}

std::string labelOf(const DataSetResult& r) {
    return fmt::format("{}:{}", figure::shownName(r.input.file), r.input.set);
}

// "data_for.sfd" for one file, "3 files" for more.
std::string filesNote(std::span<const DataSetResult> results) {
    std::set<std::string> files;
    for (const DataSetResult& r : results) {
        files.insert(r.input.file);
    }
    const std::string sets = fmt::format("{} data set{}", results.size(), results.size() == 1 ? "" : "s");
    if (files.size() == 1) {
        return fmt::format("{} of {}", sets, figure::shownName(*files.begin()));
    }
    return fmt::format("{} of {} files", sets, files.size());
}

// The data-* attributes of a data set's point: where it comes from and its
// shape as strain fit reports it.
svg::Attributes shapeAttributes(const DataSetResult& r) {
    svg::Attributes a{{"class", "data-set"},
                      {"data-file", r.input.file},
                      {"data-set", std::to_string(r.input.set)},
                      {"data-rxy", exact(r.shape.rxy)},
                      {"data-ryz", exact(r.shape.ryz)}};
    if (r.shape.flinnK) {
        a.push_back({"data-k", exact(*r.shape.flinnK)});
    }
    if (r.shape.lode) {
        a.push_back({"data-lode", exact(*r.shape.lode)});
    }
    a.push_back({"data-es", exact(r.shape.octahedralShearStrain)});
    return a;
}

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at
// most `most` parts.
double niceStep(double span, int most) {
    const double raw = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * power >= raw * (1.0 - 1e-9)) {
            return m * power;
        }
    }
    return 10.0 * power;
}

// A multiple of a step as the decimal it stands for (3 x 0.2 is 0.6, not
// 0.6000000000000001): the steps have at most six decimals.
double onScale(double value) { return std::round(value * 1e6) / 1e6; }

// A tick's value with as few decimals as show it: "1", "1.5", "1.25".
std::string tickText(double value) {
    int decimals = 0;
    while (decimals < 4 && std::fabs(value * std::pow(10.0, decimals) - std::round(value * std::pow(10.0, decimals))) > 1e-6) {
        ++decimals;
    }
    return figure::rounded(value, decimals);
}

void errorBar(svg::Document& doc, figure::LabelPlacer& placer, Point from, Point to, bool vertical,
              svg::Attributes attributes) {
    placer.addSegment(from, to, 1.5);
    svg::PathData d;
    d.moveTo(from);
    d.lineTo(to);
    for (const Point& end : {from, to}) {
        if (vertical) {
            d.moveTo({end.x - capWidth / 2.0, end.y});
            d.lineTo({end.x + capWidth / 2.0, end.y});
        } else {
            d.moveTo({end.x, end.y - capWidth / 2.0});
            d.lineTo({end.x, end.y + capWidth / 2.0});
        }
    }
    attributes.push_back({"d", d.str()});
    doc.element("path", attributes);
}

svg::Attributes barAttributes(const DataSetResult& r, std::string_view value, const Interval& interval) {
    return {{"class", "error-bar"},
            {"data-file", r.input.file},
            {"data-set", std::to_string(r.input.set)},
            {"data-value", std::string(value)},
            {"data-low", exact(interval.low)},
            {"data-high", exact(interval.high)}};
}

void drawPoints(svg::Document& doc, std::span<const DataSetResult> results, const std::vector<Point>& at) {
    doc.open("g", {{"id", "data-sets"},
                   {"fill", std::string(figure::colour::blue)},
                   {"stroke", std::string(figure::colour::black)},
                   {"stroke-width", "0.8"}});
    for (std::size_t i = 0; i < results.size(); ++i) {
        figure::marker(doc, {figure::MarkerShape::circle, pointSize}, at[i], shapeAttributes(results[i]));
    }
    doc.close();
}

void drawLabels(svg::Document& doc, std::span<const DataSetResult> results, const std::vector<Point>& at,
                figure::LabelPlacer& placer) {
    for (const Point& p : at) {
        placer.addPoint(p, pointSize / 2.0);
    }
    figure::openLabelGroup(doc, "data-set-labels", figure::smallTextSize, figure::colour::black, 2.5);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string text = labelOf(results[i]);
        const Point origin = placer.place(at[i], pointSize / 2.0, text, figure::smallTextSize);
        doc.element("text", {{"class", "data-set-label"},
                             {"data-file", results[i].input.file},
                             {"data-set", std::to_string(results[i].input.set)},
                             {"x", number(origin.x)},
                             {"y", number(origin.y)}},
                    text);
    }
    doc.close();
}

// --- Flinn -------------------------------------------------------------------

constexpr double flinnLeft = 50.0;
constexpr double flinnTop = 40.0;
constexpr double flinnSize = 268.0;

// One axis of the Flinn diagram, from R = 1 to `top`, linear or in ln R.
struct FlinnScale {
    bool logarithmic;
    double top;
    [[nodiscard]] double fraction(double r) const {
        return logarithmic ? std::log(r) / std::log(top) : (r - 1.0) / (top - 1.0);
    }
    [[nodiscard]] std::vector<double> ticks() const {
        std::vector<double> values;
        if (logarithmic) {
            double lastFraction = -1.0;
            for (const double m : {1.0, 1.2, 1.5, 2.0, 3.0, 5.0}) {
                for (double power = 1.0; power * m <= top * (1.0 + 1e-9); power *= 10.0) {
                    values.push_back(m * power);
                }
            }
            std::sort(values.begin(), values.end());
            std::vector<double> spaced;
            for (const double v : values) {
                if (fraction(v) - lastFraction >= 0.08) {
                    spaced.push_back(v);
                    lastFraction = fraction(v);
                }
            }
            return spaced;
        }
        const double step = niceStep(top - 1.0, 6);
        for (int i = 0; 1.0 + i * step <= top * (1.0 + 1e-9); ++i) {
            values.push_back(onScale(1.0 + i * step));
        }
        return values;
    }
};

FlinnScale flinnScale(std::span<const DataSetResult> results, bool logarithmic) {
    double most = 1.0;
    for (const DataSetResult& r : results) {
        most = std::max({most, r.shape.rxy, r.shape.ryz});
        if (const ShapeIntervals* iv = intervalsOf(r.errors)) {
            for (const auto& interval : {iv->rxy, iv->ryz}) {
                if (interval && std::isfinite(interval->high)) {
                    most = std::max(most, interval->high);
                }
            }
        }
    }
    if (logarithmic) {
        // Up to the next of 1.2, 1.5, 2, 3, 5 times a power of ten, so that
        // the last tick closes the axis.
        const double wanted = std::exp(std::max(std::log(2.0), 1.08 * std::log(most)));
        for (double power = 1.0;; power *= 10.0) {
            for (const double m : {1.2, 1.5, 2.0, 3.0, 5.0}) {
                if (m * power >= wanted) {
                    return {true, m * power};
                }
            }
        }
    }
    const double wanted = 1.0 + std::max(0.5, 1.08 * (most - 1.0));
    const double step = niceStep(wanted - 1.0, 6);
    return {false, onScale(1.0 + std::ceil((wanted - 1.0) / step - 1e-9) * step)};
}

}  // namespace

std::string flinnSvg(std::span<const DataSetResult> results, const FlinnOptions& options) {
    const FlinnScale scale = flinnScale(results, options.logarithmic);
    const auto toPage = [&](double rxy, double ryz) {
        return Point{flinnLeft + flinnSize * scale.fraction(ryz), flinnTop + flinnSize * (1.0 - scale.fraction(rxy))};
    };
    const double bottom = flinnTop + flinnSize;
    const double right = flinnLeft + flinnSize;
    const double height = bottom + 44.0;
    svg::Document doc = figure::page(height, options.logarithmic ? "Flinn diagram, logarithmic" : "Flinn diagram",
                                     filesNote(results) + errorsNote(results));

    // Frame, ticks and grid.
    doc.open("g", {{"id", "axes"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}});
    doc.open("g", {{"id", "grid"}, {"stroke", std::string(figure::colour::lightGrey)}, {"stroke-width", "0.8"}});
    const std::vector<double> ticks = scale.ticks();
    for (const double t : ticks) {
        const Point p = toPage(t, t);
        doc.element("line", {{"class", "grid-line"}, {"data-ryz", exact(t)}, {"x1", number(p.x)}, {"y1", number(flinnTop)},
                             {"x2", number(p.x)}, {"y2", number(bottom)}});
        doc.element("line", {{"class", "grid-line"}, {"data-rxy", exact(t)}, {"x1", number(flinnLeft)}, {"y1", number(p.y)},
                             {"x2", number(right)}, {"y2", number(p.y)}});
    }
    doc.close();
    doc.element("rect", {{"id", "frame"}, {"x", number(flinnLeft)}, {"y", number(flinnTop)}, {"width", number(flinnSize)},
                         {"height", number(flinnSize)}, {"stroke-width", "1.2"}});
    doc.open("g", {{"id", "x-axis"}, {"stroke-width", "1"}});
    for (const double t : ticks) {
        const double x = toPage(t, t).x;
        doc.element("line", {{"class", "tick"}, {"data-ryz", exact(t)}, {"x1", number(x)}, {"y1", number(bottom)},
                             {"x2", number(x)}, {"y2", number(bottom + 4.0)}});
    }
    doc.close();
    doc.open("g", {{"id", "y-axis"}, {"stroke-width", "1"}});
    for (const double t : ticks) {
        const double y = toPage(t, t).y;
        doc.element("line", {{"class", "tick"}, {"data-rxy", exact(t)}, {"x1", number(flinnLeft - 4.0)}, {"y1", number(y)},
                             {"x2", number(flinnLeft)}, {"y2", number(y)}});
    }
    doc.close();
    doc.close();

    doc.open("g", {{"id", "tick-labels"}, {"fill", std::string(figure::colour::black)}, {"font-size", number(figure::smallTextSize)}});
    for (const double t : ticks) {
        const Point p = toPage(t, t);
        const std::string text = tickText(t);
        doc.element("text", {{"class", "tick-label"}, {"data-ryz", exact(t)}, {"x", number(p.x)}, {"y", number(bottom + 13.0)},
                             {"text-anchor", "middle"}},
                    text);
        doc.element("text", {{"class", "tick-label"}, {"data-rxy", exact(t)}, {"x", number(flinnLeft - 6.0)},
                             {"y", number(p.y + 3.2)}, {"text-anchor", "end"}},
                    text);
    }
    doc.close();
    doc.open("g", {{"id", "axis-titles"}, {"fill", std::string(figure::colour::black)}, {"text-anchor", "middle"}});
    doc.element("text", {{"x", number(flinnLeft + flinnSize / 2.0)}, {"y", number(bottom + 28.0)}}, "Ryz = Y/Z");
    doc.element("text", {{"transform", fmt::format("translate({},{}) rotate(-90)", number(flinnLeft - 32.0),
                                                   number(flinnTop + flinnSize / 2.0))}},
                "Rxy = X/Y");
    doc.close();

    // The line k = 1 and the fields on either side of it.
    const Point corner = toPage(1.0, 1.0);
    const Point end = toPage(scale.top, scale.top);
    doc.element("line", {{"id", "k-equals-1"}, {"data-k", "1"}, {"x1", number(corner.x)}, {"y1", number(corner.y)},
                         {"x2", number(end.x)}, {"y2", number(end.y)}, {"stroke", std::string(figure::colour::black)},
                         {"stroke-width", "1.2"}, {"stroke-dasharray", "6 3"}});
    figure::LabelPlacer placer({flinnLeft, flinnTop, right, bottom});
    doc.open("g", {{"id", "field-labels"}, {"fill", "#555555"}, {"font-size", number(figure::smallTextSize)}, {"font-style", "italic"}});
    const auto field = [&](Point at, std::string_view anchor, std::string_view text) {
        doc.element("text", {{"x", number(at.x)}, {"y", number(at.y)}, {"text-anchor", std::string(anchor)}}, text);
        const double w = figure::textWidth(text, figure::smallTextSize);
        const double left = anchor == "end" ? at.x - w : at.x;
        placer.addObstacle({left, at.y - 7.0, left + w, at.y + 2.0});
    };
    field({flinnLeft + 6.0, flinnTop + 12.0}, "start", "constrictional, k > 1");
    field({right - 6.0, bottom - 6.0}, "end", "flattening, k < 1");
    doc.element("text", {{"id", "k-equals-1-label"},
                         {"transform", fmt::format("translate({},{}) rotate(-45)", number(end.x - 24.0), number(end.y + 16.0))},
                         {"text-anchor", "middle"}},
                "k = 1");
    placer.addObstacle({end.x - 40.0, end.y, end.x - 8.0, end.y + 30.0});
    placer.addSegment(corner, end, 1.5);
    doc.close();

    std::vector<Point> at;
    for (const DataSetResult& r : results) {
        at.push_back(toPage(r.shape.rxy, r.shape.ryz));
    }
    doc.open("g", {{"id", "error-bars"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "0.8"}});
    for (std::size_t i = 0; i < results.size(); ++i) {
        const DataSetResult& r = results[i];
        if (const ShapeIntervals* iv = intervalsOf(r.errors)) {
            if (iv->rxy) {
                errorBar(doc, placer, toPage(iv->rxy->low, r.shape.ryz), toPage(iv->rxy->high, r.shape.ryz), true,
                         barAttributes(r, "rxy", *iv->rxy));
            }
            if (iv->ryz) {
                errorBar(doc, placer, toPage(r.shape.rxy, iv->ryz->low), toPage(r.shape.rxy, iv->ryz->high), false,
                         barAttributes(r, "ryz", *iv->ryz));
            }
        }
    }
    doc.close();
    drawPoints(doc, results, at);
    drawLabels(doc, results, at, placer);
    return doc.finish();
}

// --- Hsu-Nadai -----------------------------------------------------------------

std::string nadaiSvg(std::span<const DataSetResult> results) {
    constexpr double sector = 30.0;  // degrees on either side of plane strain
    constexpr double radius = 250.0;
    const Point apex{figure::pageWidth / 2.0, 48.0 + radius};

    double most = 0.0;
    for (const DataSetResult& r : results) {
        most = std::max(most, r.shape.octahedralShearStrain);
        if (const ShapeIntervals* iv = intervalsOf(r.errors); iv != nullptr && iv->octahedralShearStrain &&
                                                               std::isfinite(iv->octahedralShearStrain->high)) {
            most = std::max(most, iv->octahedralShearStrain->high);
        }
    }
    const double wanted = std::max(0.5, 1.08 * most);
    const double step = niceStep(wanted, 5);
    const double esTop = onScale(std::ceil(wanted / step - 1e-9) * step);
    const double scale = radius / esTop;
    const auto toPage = [&](double es, double lode) {
        const double a = sector * lode * degree;
        return Point{apex.x + es * scale * std::sin(a), apex.y - es * scale * std::cos(a)};
    };
    const double height = apex.y + 22.0;
    svg::Document doc = figure::page(height, "Hsu-Nadai diagram", filesNote(results) + errorsNote(results));

    doc.open("g", {{"id", "axes"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}});
    doc.open("g", {{"id", "grid"}, {"stroke", std::string(figure::colour::lightGrey)}, {"stroke-width", "0.8"}});
    for (const double lode : {-0.5, 0.5}) {
        const Point p = toPage(esTop, lode);
        doc.element("line", {{"class", "lode-line"}, {"data-lode", exact(lode)}, {"x1", number(apex.x)}, {"y1", number(apex.y)},
                             {"x2", number(p.x)}, {"y2", number(p.y)}});
    }
    std::vector<double> arcs;
    for (int i = 1; i * step < esTop * (1.0 - 1e-9); ++i) {
        arcs.push_back(onScale(i * step));
    }
    const auto arc = [&](double es, double lodeFrom, double lodeTo) {
        const Point from = toPage(es, lodeFrom);
        const Point to = toPage(es, lodeTo);
        return fmt::format("M{},{} A{},{} 0 0 1 {},{}", number(from.x), number(from.y), number(es * scale),
                           number(es * scale), number(to.x), number(to.y));
    };
    for (const double es : arcs) {
        doc.element("path", {{"class", "es-arc"}, {"data-es", exact(es)}, {"d", arc(es, -1.0, 1.0)}});
    }
    doc.close();
    doc.open("g", {{"id", "sector"}, {"stroke-width", "1.2"}});
    for (const double lode : {-1.0, 0.0, 1.0}) {
        const Point p = toPage(esTop, lode);
        doc.element("line", {{"class", "lode-line"}, {"data-lode", exact(lode)}, {"x1", number(apex.x)}, {"y1", number(apex.y)},
                             {"x2", number(p.x)}, {"y2", number(p.y)}});
    }
    doc.element("path", {{"class", "es-arc"}, {"data-es", exact(esTop)}, {"d", arc(esTop, -1.0, 1.0)}});
    doc.close();
    doc.close();

    figure::LabelPlacer placer({0.0, 34.0, figure::pageWidth, height});
    doc.open("g", {{"id", "axis-labels"}, {"fill", std::string(figure::colour::black)}, {"font-size", number(figure::smallTextSize)}});
    // The ends and the middle of the sector: the names of the ends along the
    // edges, outside, and the octahedral shear strain of each arc inside
    // the flattening edge.
    {
        constexpr double outside = 15.0;  // from an edge to the baseline of its name
        const double c = std::cos(sector * degree);
        const double s = std::sin(sector * degree);
        const Point left = toPage(0.6 * esTop, -1.0);
        const Point right = toPage(0.6 * esTop, 1.0);
        const Point top = toPage(esTop, 0.0);
        doc.element("text", {{"id", "constrictional-label"},
                             {"text-anchor", "middle"},
                             {"transform", fmt::format("translate({},{}) rotate(60)", number(left.x - outside * c),
                                                       number(left.y + outside * s))}},
                    "constrictional, \u03bd = \u22121");
        doc.element("text", {{"id", "flattening-label"},
                             {"text-anchor", "middle"},
                             {"transform", fmt::format("translate({},{}) rotate(-60)", number(right.x + outside * c),
                                                       number(right.y + outside * s))}},
                    "flattening, \u03bd = +1");
        doc.element("text", {{"id", "plane-strain-label"}, {"text-anchor", "middle"}, {"x", number(top.x)}, {"y", number(top.y - 5.0)}},
                    "plane strain, \u03bd = 0");
        placer.addObstacle({top.x - 50.0, top.y - 14.0, top.x + 50.0, top.y});
        placer.addSegment(apex, toPage(esTop, -1.0), 1.5);
        placer.addSegment(apex, toPage(esTop, 0.0), 1.0);
        placer.addSegment(apex, toPage(esTop, 1.0), 1.5);
    }
    std::vector<double> labelled = arcs;
    labelled.push_back(esTop);
    for (const double es : labelled) {
        const Point p = toPage(es, 1.0);
        const std::string text = (es == esTop ? "\u03b5s = " : "") + tickText(es);
        doc.element("text", {{"class", "es-label"}, {"data-es", exact(es)}, {"text-anchor", "end"}, {"x", number(p.x - 4.0)},
                             {"y", number(p.y + 9.0)}},
                    text);
        placer.addObstacle({p.x - 5.0 - figure::textWidth(text, figure::smallTextSize), p.y + 1.0, p.x - 3.0, p.y + 11.0});
    }
    doc.close();

    std::vector<Point> at;
    for (const DataSetResult& r : results) {
        at.push_back(toPage(r.shape.octahedralShearStrain, r.shape.lode.value_or(0.0)));
    }
    doc.open("g", {{"id", "error-bars"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}, {"stroke-width", "0.8"}});
    for (std::size_t i = 0; i < results.size(); ++i) {
        const DataSetResult& r = results[i];
        const ShapeIntervals* iv = intervalsOf(r.errors);
        if (iv == nullptr) {
            continue;
        }
        const double lode = r.shape.lode.value_or(0.0);
        if (iv->octahedralShearStrain) {
            const Interval& es = *iv->octahedralShearStrain;
            svg::Attributes a = barAttributes(r, "es", es);
            const Point low = toPage(es.low, lode);
            const Point high = toPage(es.high, lode);
            a.push_back({"d", fmt::format("M{},{} L{},{}", number(low.x), number(low.y), number(high.x), number(high.y))});
            placer.addSegment(low, high, 1.5);
            doc.element("path", a);
        }
        if (iv->lode && r.shape.octahedralShearStrain > 0.0) {
            const Interval& nu = *iv->lode;
            svg::Attributes a = barAttributes(r, "lode", nu);
            const double from = std::clamp(nu.low, -1.0, 1.0);
            const double to = std::clamp(nu.high, -1.0, 1.0);
            a.push_back({"d", arc(r.shape.octahedralShearStrain, from, to)});
            for (int k = 0; k <= 8; ++k) {
                placer.addPoint(toPage(r.shape.octahedralShearStrain, from + (to - from) * k / 8.0), 1.5);
            }
            doc.element("path", a);
        }
    }
    doc.close();
    drawPoints(doc, results, at);
    drawLabels(doc, results, at, placer);
    return doc.finish();
}

}  // namespace strain
