#include "strain/plot/shape_diagrams.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "strain/plot/figure.hpp"
#include "strain/plot/svg.hpp"

namespace strain {

using svg::exact;
using svg::number;
using svg::Point;

namespace {

using figure::degree;
using figure::LabelPlacer;
constexpr double pointSize = 7.0;
constexpr double capWidth = 4.0;        // of an error bar's end
constexpr double barWidth = 0.8;
constexpr double labelHalo = 2.5;
constexpr double columnWidth = (figure::pageWidth - 24.0) / 2.0;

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

// The files of the campaign in order: those given, else those of the
// results in their order.
std::vector<std::string> campaignFiles(std::span<const DataSetResult> results, const ShapePlotOptions& options) {
    if (!options.files.empty()) {
        return options.files;
    }
    std::vector<std::string> files;
    for (const DataSetResult& r : results) {
        if (std::find(files.begin(), files.end(), r.input.file) == files.end()) {
            files.push_back(r.input.file);
        }
    }
    return files;
}

// The files as a legend names them: without their directories, unless two
// would then read alike.
std::vector<std::string> fileNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const std::string& f : files) {
        names.push_back(figure::shownName(f));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::count(names.begin(), names.end(), names[i]) > 1) {
            for (std::size_t j = 0; j < names.size(); ++j) {
                if (names[j] == figure::shownName(files[i])) {
                    names[j] = files[j];
                }
            }
        }
    }
    return names;
}

// "30 data sets of campaign.sfd", "28 of 30 data sets of 3 files".
std::string campaignNote(std::span<const DataSetResult> results, const ShapePlotOptions& options) {
    const std::vector<std::string> files = campaignFiles(results, options);
    const std::size_t total = std::max(options.dataSets, results.size());
    const std::string sets = total == results.size()
                                 ? fmt::format("{} data set{}", total, total == 1 ? "" : "s")
                                 : fmt::format("{} of {} data set{}", results.size(), total, total == 1 ? "" : "s");
    if (files.size() == 1) {
        return fmt::format("{} of {}", sets, figure::shownName(files.front()));
    }
    return fmt::format("{} of {} files", sets, files.size());
}

// A colour and a marker for each group: the seven darker colours of the
// palette with the four shapes give 28 pairs that differ; then the same
// open.
figure::MarkerStyle groupStyle(std::size_t group) {
    constexpr std::array<std::string_view, 7> colours{figure::colour::blue,        figure::colour::vermillion,
                                                      figure::colour::bluishGreen, figure::colour::orange,
                                                      figure::colour::reddishPurple, figure::colour::skyBlue,
                                                      figure::colour::black};
    constexpr std::array<figure::MarkerShape, 4> shapes{figure::MarkerShape::circle, figure::MarkerShape::square,
                                                        figure::MarkerShape::triangle, figure::MarkerShape::diamond};
    const std::string colour(colours[group % colours.size()]);
    const bool open = (group / (colours.size() * shapes.size())) % 2 == 1;
    figure::MarkerStyle style{shapes[group % shapes.size()], pointSize, {}};
    style.paint = open ? figure::Paint{std::string(figure::colour::white), colour, 1.4}
                       : figure::Paint{colour, std::string(figure::colour::black), 0.6};
    return style;
}

struct Group {
    std::string name;
    figure::MarkerStyle style;
    std::size_t points = 0;
};

struct Groups {
    std::vector<Group> groups;
    std::vector<std::size_t> of;  // the group of each result
};

Groups groupsOf(std::span<const DataSetResult> results, const ShapePlotOptions& options) {
    Groups g;
    const std::vector<std::string> files = campaignFiles(results, options);
    const std::vector<std::string> names = fileNames(files);
    const auto fileIndex = [&](const std::string& file) {
        return static_cast<std::size_t>(std::find(files.begin(), files.end(), file) - files.begin());
    };
    if (options.group == Grouping::set) {
        for (std::size_t i = 0; i < results.size(); ++i) {
            const std::size_t f = fileIndex(results[i].input.file);
            const std::string file = f < names.size() ? names[f] : figure::shownName(results[i].input.file);
            g.groups.push_back({files.size() > 1 ? file + ":" + setName(results[i].input) : setName(results[i].input),
                                groupStyle(i), 1});
            g.of.push_back(i);
        }
        return g;
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        g.groups.push_back({names[f], groupStyle(f), 0});
    }
    for (const DataSetResult& r : results) {
        std::size_t f = fileIndex(r.input.file);
        if (f == files.size()) {
            g.groups.push_back({figure::shownName(r.input.file), groupStyle(f), 0});
            ++f;
        }
        ++g.groups[f].points;
        g.of.push_back(f);
    }
    return g;
}

// The data-* attributes of a data set's point: where it comes from and its
// shape as strain fit reports it.
svg::Attributes shapeAttributes(const DataSetResult& r) {
    svg::Attributes a{{"class", "data-set"},
                      {"data-file", r.input.file},
                      {"data-set", std::to_string(r.input.set)}};
    if (!r.input.label.empty()) {
        a.push_back({"data-label", r.input.label});
    }
    a.push_back({"data-rxy", exact(r.shape.rxy)});
    a.push_back({"data-ryz", exact(r.shape.ryz)});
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

// An error bar as drawn: its path (the bar and a cap across each end) and
// its values.
struct Bar {
    std::string path;
    svg::Attributes attributes;
};

svg::Attributes barAttributes(const DataSetResult& r, std::string_view value, const Interval& interval) {
    return {{"class", "error-bar"},
            {"data-file", r.input.file},
            {"data-set", std::to_string(r.input.set)},
            {"data-value", std::string(value)},
            {"data-low", exact(interval.low)},
            {"data-high", exact(interval.high)}};
}

// A straight bar from `from` to `to` with a cap across each end, taken by
// the placer.
std::string straightBar(Point from, Point to, LabelPlacer& placer) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const Point across = length > 0.0 ? Point{-(to.y - from.y) / length, (to.x - from.x) / length} : Point{1.0, 0.0};
    svg::PathData d;
    d.moveTo(from);
    d.lineTo(to);
    placer.addSegment(from, to, barWidth);
    for (const Point& end : {from, to}) {
        const Point a{end.x - across.x * capWidth / 2.0, end.y - across.y * capWidth / 2.0};
        const Point b{end.x + across.x * capWidth / 2.0, end.y + across.y * capWidth / 2.0};
        d.moveTo(a);
        d.lineTo(b);
        placer.addSegment(a, b, barWidth);
    }
    return d.str();
}

// Where each point is, and its label where it has one.
struct Layout {
    std::vector<Point> at;
    std::vector<std::optional<LabelPlacer::Label>> labels;
    std::size_t leftOut = 0;
};

// The labels beside their points first, all of them, then those still
// without a place farther out, with leader lines.
void placeLabels(std::span<const DataSetResult> results, LabelMode mode, LabelPlacer& placer, Layout& layout) {
    layout.labels.assign(results.size(), std::nullopt);
    if (mode == LabelMode::none) {
        return;
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        layout.labels[i] = placer.place(layout.at[i], pointSize / 2.0, setName(results[i].input), figure::smallTextSize, false, 0);
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (layout.labels[i]) {
            continue;
        }
        const std::string text = setName(results[i].input);
        if (mode == LabelMode::all) {
            layout.labels[i] = placer.placeAnyway(layout.at[i], pointSize / 2.0, text, figure::smallTextSize, false, 0);
        } else {
            layout.labels[i] = placer.place(layout.at[i], pointSize / 2.0, text, figure::smallTextSize);
            layout.leftOut += !layout.labels[i];
        }
    }
}

void drawBars(svg::Document& doc, const std::vector<Bar>& bars) {
    doc.open("g", {{"id", "error-bars"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)},
                   {"stroke-width", number(barWidth, 1)}});
    for (const Bar& bar : bars) {
        svg::Attributes a = bar.attributes;
        a.push_back({"d", bar.path});
        doc.element("path", a);
    }
    doc.close();
}

// The points, in runs of one group each, so that a group's paint is given
// once.
void drawPoints(svg::Document& doc, std::span<const DataSetResult> results, const Layout& layout, const Groups& groups) {
    doc.open("g", {{"id", "data-sets"}});
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Group& group = groups.groups[groups.of[i]];
        if (i == 0 || groups.of[i] != groups.of[i - 1]) {
            if (i > 0) {
                doc.close();
            }
            svg::Attributes a{{"class", "group"}, {"data-group", group.name}};
            const svg::Attributes paint = group.style.paint.attributes();
            a.insert(a.end(), paint.begin(), paint.end());
            doc.open("g", a);
        }
        figure::marker(doc, group.style, layout.at[i], shapeAttributes(results[i]));
    }
    doc.close();
    doc.close();
}

void drawLabels(svg::Document& doc, std::span<const DataSetResult> results, const Layout& layout) {
    doc.open("g", {{"id", "label-leaders"}, {"stroke", std::string(figure::colour::darkGrey)}, {"stroke-width", "0.5"}});
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (layout.labels[i] && layout.labels[i]->leader) {
            doc.element("line", {{"class", "label-leader"},
                                 {"data-file", results[i].input.file},
                                 {"data-set", std::to_string(results[i].input.set)},
                                 {"x1", number(layout.labels[i]->leaderFrom.x)},
                                 {"y1", number(layout.labels[i]->leaderFrom.y)},
                                 {"x2", number(layout.labels[i]->leaderTo.x)},
                                 {"y2", number(layout.labels[i]->leaderTo.y)}});
        }
    }
    doc.close();
    figure::openLabelGroup(doc, "data-set-labels", figure::smallTextSize, figure::colour::black, labelHalo);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!layout.labels[i]) {
            continue;
        }
        doc.element("text", {{"class", "data-set-label"},
                             {"data-file", results[i].input.file},
                             {"data-set", std::to_string(results[i].input.set)},
                             {"x", number(layout.labels[i]->origin.x)},
                             {"y", number(layout.labels[i]->origin.y)}},
                    setName(results[i].input));
    }
    doc.close();
}

// The legend below a diagram: the groups, when they tell points apart, and
// how many labels were left out.
struct Legend {
    std::vector<figure::LegendEntry> entries;
    std::vector<std::string> notes;
    std::size_t rows = 0;
    [[nodiscard]] double height() const {
        return entries.empty() && notes.empty() ? 0.0 : figure::legendHeight(rows + notes.size()) + 6.0;
    }
};

Legend legendOf(const Groups& groups, const ShapePlotOptions& options, const Layout& layout) {
    Legend legend;
    const auto shown = std::count_if(groups.groups.begin(), groups.groups.end(), [](const Group& g) { return g.points > 0; });
    if (shown > 1 || options.group == Grouping::set) {
        for (const Group& g : groups.groups) {
            if (g.points > 0) {
                legend.entries.push_back({g.name, g.style});
            }
        }
    }
    legend.rows = (legend.entries.size() + 1) / 2;
    if (layout.leftOut > 0) {
        legend.notes.push_back(fmt::format("{} of {} labels left out for want of room (--labels all)",
                                           layout.leftOut, layout.labels.size()));
    }
    return legend;
}

void drawLegend(svg::Document& doc, const Legend& legend, double top) {
    if (legend.height() > 0.0) {
        figure::legend(doc, {12.0, top}, {columnWidth}, legend.rows, legend.entries, legend.notes);
    }
}

// The data sets of a diagram as placed on it.
struct PlacedData {
    std::span<const DataSetResult> results;
    const Layout& layout;
    const Groups& groups;
    const std::vector<Bar>& bars;
};

// What both diagrams draw over their axes, bottom to top: the error bars,
// the points, the labels' leaders and the labels, and the legend.
void drawData(svg::Document& doc, const PlacedData& data, const Legend& legend, double legendTop) {
    drawBars(doc, data.bars);
    drawPoints(doc, data.results, data.layout, data.groups);
    drawLabels(doc, data.results, data.layout);
    drawLegend(doc, legend, legendTop);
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

// The box of a line of text whose baseline is at `at`, `anchor` "start",
// "middle" or "end" of it.
figure::Box textObstacleBox(Point at, std::string_view anchor, std::string_view text, double fontSize) {
    const double w = figure::textWidth(text, fontSize);
    const double left = anchor == "end" ? at.x - w : anchor == "middle" ? at.x - w / 2.0 : at.x;
    return figure::textBox({left, at.y}, text, fontSize);
}

// Text that the labels must not cover.
void textObstacle(LabelPlacer& placer, Point at, std::string_view anchor, std::string_view text, double fontSize) {
    placer.addObstacle(textObstacleBox(at, anchor, text, fontSize));
}

// Of the places `placeAt(0)`, `placeAt(1)`, ... up to the eighth, the first
// that `covered` finds covering nothing, else the first that covers least:
// for text whose place is chosen among a few fixed ones.
template <class PlaceAt, class Covered>
Point leastCovered(PlaceAt placeAt, Covered covered) {
    Point best = placeAt(0);
    double least = covered(best);
    for (int k = 1; k < 8 && least > 0.0; ++k) {
        const Point at = placeAt(k);
        if (const double c = covered(at); c < least) {
            least = c;
            best = at;
        }
    }
    return best;
}

// The middle of a line of text turned by `degrees` whose baseline is
// centred on `at`.
Point turnedTextCentre(Point at, double degrees, double fontSize) {
    const double up = 0.26 * fontSize;
    return {at.x + up * std::sin(degrees * degree), at.y - up * std::cos(degrees * degree)};
}

}  // namespace

std::string setName(const InputDataSet& input) { return input.label.empty() ? std::to_string(input.set) : input.label; }

std::string flinnSvg(std::span<const DataSetResult> results, const ShapePlotOptions& options) {
    const FlinnScale scale = flinnScale(results, options.logarithmic);
    const auto toPage = [&](double rxy, double ryz) {
        return Point{flinnLeft + flinnSize * scale.fraction(ryz), flinnTop + flinnSize * (1.0 - scale.fraction(rxy))};
    };
    const double bottom = flinnTop + flinnSize;
    const double right = flinnLeft + flinnSize;
    const Groups groups = groupsOf(results, options);

    // Where everything goes: the labels inside the frame, clear of the
    // names of the fields, the line k = 1, the bars and the points; the
    // names where they cover no point or bar.
    LabelPlacer placer({flinnLeft + 1.0, flinnTop + 1.0, right - 1.0, bottom - 1.0});
    const Point corner = toPage(1.0, 1.0);
    const Point end = toPage(scale.top, scale.top);
    placer.addSegment(corner, end, 1.2);
    std::vector<Bar> bars;
    for (const DataSetResult& r : results) {
        if (const ShapeIntervals* iv = intervalsOf(r.errors)) {
            if (iv->rxy) {
                bars.push_back({straightBar(toPage(iv->rxy->low, r.shape.ryz), toPage(iv->rxy->high, r.shape.ryz), placer),
                                barAttributes(r, "rxy", *iv->rxy)});
            }
            if (iv->ryz) {
                bars.push_back({straightBar(toPage(r.shape.rxy, iv->ryz->low), toPage(r.shape.rxy, iv->ryz->high), placer),
                                barAttributes(r, "ryz", *iv->ryz)});
            }
        }
    }
    Layout layout;
    for (std::size_t i = 0; i < results.size(); ++i) {
        layout.at.push_back(toPage(results[i].shape.rxy, results[i].shape.ryz));
        placer.addMarker(groups.groups[groups.of[i]].style, layout.at.back());
    }
    struct FieldLabel {
        Point at;
        std::string_view anchor;
        std::string_view text;
    };
    // Each field's name in its corner, else a line farther in along the
    // frame.
    const auto fieldLabel = [&](Point first, double down, std::string_view anchor, std::string_view text) {
        const Point at = leastCovered([&](int k) { return Point{first.x, first.y + down * k}; },
                                      [&](Point p) { return placer.coverage(textObstacleBox(p, anchor, text, figure::smallTextSize)); });
        placer.addObstacle(textObstacleBox(at, anchor, text, figure::smallTextSize));
        return FieldLabel{at, anchor, text};
    };
    const std::array<FieldLabel, 2> fields{fieldLabel({flinnLeft + 6.0, flinnTop + 12.0}, 11.0, "start", "constrictional, k > 1"),
                                           fieldLabel({right - 6.0, bottom - 6.0}, -11.0, "end", "flattening, k < 1")};
    // The name of the line k = 1 beside its upper end, else farther down it.
    const Point kLabel = leastCovered([&](int k) { return Point{end.x - 24.0 - 16.0 * k, end.y + 16.0 + 16.0 * k}; },
                                      [&](Point at) {
                                          return placer.turnedTextCoverage(turnedTextCentre(at, -45.0, figure::textSize), "k = 1",
                                                                           figure::textSize, -45.0);
                                      });
    placer.addTurnedText(turnedTextCentre(kLabel, -45.0, figure::textSize), "k = 1", figure::textSize, -45.0);
    placeLabels(results, options.labels, placer, layout);
    const Legend legend = legendOf(groups, options, layout);
    const double legendTop = bottom + 38.0;
    const double height = legendTop + legend.height() + 4.0;

    svg::Document doc = figure::page(height, options.logarithmic ? "Flinn diagram, logarithmic" : "Flinn diagram",
                                     campaignNote(results, options) + errorsNote(results));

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

    // One number of decimals for every tick of an axis: 1.0, 1.5, 2.0.
    const int decimals = figure::decimalsFor(ticks);
    doc.open("g", {{"id", "tick-labels"}, {"fill", std::string(figure::colour::black)}, {"font-size", number(figure::smallTextSize)}});
    for (const double t : ticks) {
        const Point p = toPage(t, t);
        const std::string text = figure::rounded(t, decimals);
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
    doc.element("line", {{"id", "k-equals-1"}, {"data-k", "1"}, {"x1", number(corner.x)}, {"y1", number(corner.y)},
                         {"x2", number(end.x)}, {"y2", number(end.y)}, {"stroke", std::string(figure::colour::black)},
                         {"stroke-width", "1.2"}, {"stroke-dasharray", "6 3"}});
    doc.open("g", {{"id", "field-labels"}, {"fill", std::string(figure::colour::darkGrey)},
                   {"font-size", number(figure::smallTextSize)}, {"font-style", "italic"}});
    for (const FieldLabel& f : fields) {
        doc.element("text", {{"x", number(f.at.x)}, {"y", number(f.at.y)}, {"text-anchor", std::string(f.anchor)}}, f.text);
    }
    doc.element("text", {{"id", "k-equals-1-label"},
                         {"font-size", number(figure::textSize)},
                         {"transform", fmt::format("translate({},{}) rotate(-45)", number(kLabel.x), number(kLabel.y))},
                         {"text-anchor", "middle"}},
                "k = 1");
    doc.close();

    drawData(doc, {results, layout, groups, bars}, legend, legendTop);
    return doc.finish();
}

// --- Hsu-Nadai -----------------------------------------------------------------

std::string nadaiSvg(std::span<const DataSetResult> results, const ShapePlotOptions& options) {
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
    // The Lode parameter turns a point by 30 degrees times itself from the
    // line of plane strain.
    const auto toPage = [&](double es, double lode) {
        const double a = sector * lode * degree;
        return Point{apex.x + es * scale * std::sin(a), apex.y - es * scale * std::cos(a)};
    };
    const auto arcPoints = [&](double es, double lodeFrom, double lodeTo) {
        std::vector<Point> points;
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(lodeTo - lodeFrom) * 16.0)));
        for (int k = 0; k <= steps; ++k) {
            points.push_back(toPage(es, lodeFrom + (lodeTo - lodeFrom) * k / steps));
        }
        return points;
    };
    const auto arc = [&](double es, double lodeFrom, double lodeTo) {
        const Point from = toPage(es, lodeFrom);
        const Point to = toPage(es, lodeTo);
        return fmt::format("M{},{} A{},{} 0 0 {} {},{}", number(from.x), number(from.y), number(es * scale),
                           number(es * scale), lodeTo >= lodeFrom ? 1 : 0, number(to.x), number(to.y));
    };
    const Groups groups = groupsOf(results, options);
    std::vector<double> arcs;
    for (int i = 1; i * step < esTop * (1.0 - 1e-9); ++i) {
        arcs.push_back(onScale(i * step));
    }
    std::vector<double> labelled = arcs;
    labelled.push_back(esTop);
    const int decimals = figure::decimalsFor(labelled);

    // Where everything goes: the labels anywhere below the title, clear of
    // the sector's edges and their names, the values of the arcs, the bars
    // and the points.
    constexpr double outside = 15.0;  // from an edge to the baseline of its name
    const double c = std::cos(sector * degree);
    const double s = std::sin(sector * degree);
    // The octahedral shear strain of each arc outside the flattening edge,
    // where no point can be (a point at nu = +1 reaches `clear` beyond
    // it), each line of text centred on the height of its arc's end.
    constexpr double clear = 7.0;
    const double fontSize = figure::smallTextSize;
    struct EsLabel {
        double es;
        std::string text;
        Point at;
    };
    std::vector<EsLabel> esLabels;
    double farthest = 0.0;  // of the values' text from the edge
    for (const double es : labelled) {
        const Point p = toPage(es, 1.0);
        const std::string text = figure::rounded(es, decimals);
        // The text's upper left corner `clear` from the edge.
        const double left = p.x + (clear + 0.5 * fontSize * s) / c;
        esLabels.push_back({es, text, {left, p.y + 0.26 * fontSize}});
        farthest = std::max(farthest, (left + figure::textWidth(text, fontSize) - p.x) * c + 0.5 * fontSize * s);
    }
    const Point esTitleAt{esLabels.back().at.x, esLabels.back().at.y - 1.1 * fontSize};
    const std::string esTitle = "\u03b5s";
    const Point leftEdge = toPage(0.6 * esTop, -1.0);
    const Point rightEdge = toPage(0.6 * esTop, 1.0);
    const double beyondValues = farthest + 3.0 + 0.76 * fontSize;
    const Point constrictionalAt{leftEdge.x - outside * c, leftEdge.y + outside * s};
    const Point flatteningAt{rightEdge.x + beyondValues * c, rightEdge.y + beyondValues * s};
    const Point top = toPage(esTop, 0.0);
    const std::string constrictionalText = "constrictional, \u03bd = \u22121";
    const std::string flatteningText = "flattening, \u03bd = +1";
    const std::string planeStrainText = "plane strain, \u03bd = 0";
    const double labelBottom = apex.y + 16.0;
    LabelPlacer placer({2.0, 34.0, figure::pageWidth - 2.0, labelBottom});
    placer.addTurnedText(turnedTextCentre(constrictionalAt, 60.0, figure::smallTextSize), constrictionalText,
                         figure::smallTextSize, 60.0);
    placer.addTurnedText(turnedTextCentre(flatteningAt, -60.0, figure::smallTextSize), flatteningText,
                         figure::smallTextSize, -60.0);
    textObstacle(placer, {top.x, top.y - 5.0}, "middle", planeStrainText, figure::smallTextSize);
    placer.addSegment(apex, toPage(esTop, -1.0), 1.2);
    placer.addSegment(apex, toPage(esTop, 0.0), 1.2);
    placer.addSegment(apex, toPage(esTop, 1.0), 1.2);
    placer.addPolyline(arcPoints(esTop, -1.0, 1.0), 1.2);
    for (const EsLabel& label : esLabels) {
        textObstacle(placer, label.at, "start", label.text, fontSize);
    }
    textObstacle(placer, esTitleAt, "start", esTitle, fontSize);

    std::vector<Bar> bars;
    for (const DataSetResult& r : results) {
        const ShapeIntervals* iv = intervalsOf(r.errors);
        if (iv == nullptr) {
            continue;
        }
        const double lode = r.shape.lode.value_or(0.0);
        if (iv->octahedralShearStrain) {
            const Interval& es = *iv->octahedralShearStrain;
            bars.push_back({straightBar(toPage(es.low, lode), toPage(es.high, lode), placer), barAttributes(r, "es", es)});
        }
        if (iv->lode && r.shape.octahedralShearStrain > 0.0) {
            const Interval& nu = *iv->lode;
            const double from = std::clamp(nu.low, -1.0, 1.0);
            const double to = std::clamp(nu.high, -1.0, 1.0);
            const double es = r.shape.octahedralShearStrain;
            std::string path = arc(es, from, to);
            placer.addPolyline(arcPoints(es, from, to), barWidth);
            // Caps along the radius.
            for (const double end : {from, to}) {
                const Point inner = toPage(es - capWidth / 2.0 / scale, end);
                const Point outer = toPage(es + capWidth / 2.0 / scale, end);
                path += fmt::format(" M{},{} L{},{}", number(inner.x), number(inner.y), number(outer.x), number(outer.y));
                placer.addSegment(inner, outer, barWidth);
            }
            bars.push_back({path, barAttributes(r, "lode", nu)});
        }
    }
    Layout layout;
    for (std::size_t i = 0; i < results.size(); ++i) {
        layout.at.push_back(toPage(results[i].shape.octahedralShearStrain, results[i].shape.lode.value_or(0.0)));
        placer.addMarker(groups.groups[groups.of[i]].style, layout.at.back());
    }
    placeLabels(results, options.labels, placer, layout);
    const Legend legend = legendOf(groups, options, layout);
    const double legendTop = labelBottom + 4.0;
    const double height = legendTop + legend.height() + 2.0;

    svg::Document doc = figure::page(height, "Hsu-Nadai diagram", campaignNote(results, options) + errorsNote(results));

    doc.open("g", {{"id", "axes"}, {"fill", "none"}, {"stroke", std::string(figure::colour::black)}});
    doc.open("g", {{"id", "grid"}, {"stroke", std::string(figure::colour::lightGrey)}, {"stroke-width", "0.8"}});
    for (const double lode : {-0.5, 0.5}) {
        const Point p = toPage(esTop, lode);
        doc.element("line", {{"class", "lode-line"}, {"data-lode", exact(lode)}, {"x1", number(apex.x)}, {"y1", number(apex.y)},
                             {"x2", number(p.x)}, {"y2", number(p.y)}});
    }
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

    // The names of the ends along the edges, outside, the middle above the
    // sector, and the octahedral shear strain of each arc outside the
    // flattening edge, between it and its name.
    doc.open("g", {{"id", "axis-labels"}, {"fill", std::string(figure::colour::black)}, {"font-size", number(figure::smallTextSize)}});
    doc.element("text", {{"id", "constrictional-label"},
                         {"text-anchor", "middle"},
                         {"transform", fmt::format("translate({},{}) rotate(60)", number(constrictionalAt.x), number(constrictionalAt.y))}},
                constrictionalText);
    doc.element("text", {{"id", "flattening-label"},
                         {"text-anchor", "middle"},
                         {"transform", fmt::format("translate({},{}) rotate(-60)", number(flatteningAt.x), number(flatteningAt.y))}},
                flatteningText);
    doc.element("text", {{"id", "plane-strain-label"}, {"text-anchor", "middle"}, {"x", number(top.x)}, {"y", number(top.y - 5.0)}},
                planeStrainText);
    for (const EsLabel& label : esLabels) {
        doc.element("text", {{"class", "es-label"}, {"data-es", exact(label.es)}, {"x", number(label.at.x)}, {"y", number(label.at.y)}},
                    label.text);
    }
    doc.element("text", {{"id", "es-title"}, {"x", number(esTitleAt.x)}, {"y", number(esTitleAt.y)}}, esTitle);
    doc.close();

    drawData(doc, {results, layout, groups, bars}, legend, legendTop);
    return doc.finish();
}

}  // namespace strain
