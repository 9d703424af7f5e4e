/*
 * Renders the results of a run as a JSON document, as CSV rows and as a text report. For JSON,
 * toJson builds an ordered tree for each data set and write lays it out recursively; csvHeader,
 * csvRow and textReport put their strings together directly. The status of a result decides which
 * parts are given: JSON has null for the others, CSV has empty fields, and the text stops after
 * the reason. csvHeader and csvRow must be given the same error method, or the columns no longer
 * line up.
 */
#include "strain/output/report.hpp"

#include <fmt/core.h>

#include <cmath>
#include <algorithm>
#include <optional>

#include "strain/model/analysis.hpp"

namespace strain {

using json = nlohmann::ordered_json;

namespace {

// Per-axis arrays are read with the same index as these names, so they must hold X, Y and Z in
// that order.
constexpr std::array<const char*, 3> axisNames = {"X", "Y", "Z"};

// NaN and infinity cannot be written in JSON and become null.
json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

json number(const std::optional<double>& v) { return v ? number(*v) : json(nullptr); }

// A non-finite entry becomes null in its place, so the length and the positions stay the same.
template <std::size_t N>
json numbers(const std::array<double, N>& values) {
    json a = json::array();
    for (const double v : values) a.push_back(number(v));
    return a;
}

// No interval gives one null; otherwise a pair, low first, in which either end may be null.
json interval(const std::optional<Interval>& i) {
    if (!i) return nullptr;
    return json::array({number(i->low), number(i->high)});
}

// The keys match those of the shape object in toJson, apart from Rxz, for which no interval is
// read.
json intervalsToJson(const ShapeIntervals& s) {
    return {{"Rxy", interval(s.rxy)},     {"Ryz", interval(s.ryz)},
            {"flinnK", interval(s.flinnK)}, {"lode", interval(s.lode)},
            {"octahedralShearStrain", interval(s.octahedralShearStrain)}, {"jelinekP", interval(s.jelinekP)}};
}

json perAxis(const std::array<double, 3>& values) {
    return {{"X", number(values[0])}, {"Y", number(values[1])}, {"Z", number(values[2])}};
}

// A null misfit pointer means the section has no residuals, and the member stays null.
json sectionToJson(const Section& s, int line, const SectionMisfit* misfit) {
    json j = {{"line", line},
              {"dip", number(s.dip)},
              {"dipDirection", number(s.dipDirection)},
              {"ratio", number(s.eRatio)},
              {"ratioError", number(s.ratioError)},
              {"rake", number(s.rake)},
              {"rakeError", number(s.rakeError)},
              {"misfit", nullptr}};
    // Replaces the null set above. An ordered_json keeps the place of an existing key, so misfit
    // remains the last member.
    if (misfit != nullptr) {
        j["misfit"] = {{"predictedRatio", number(misfit->predictedRatio)},
                       {"predictedRake", number(misfit->predictedRake)},
                       {"ratioResidual", number(misfit->ratioResidual)},
                       {"rakeResidual", number(misfit->rakeResidual)},
                       {"ratioNormalised", number(misfit->ratioNormalised)},
                       {"rakeNormalised", number(misfit->rakeNormalised)},
                       {"flagged", misfit->flagged}};
    }
    return j;
}

// Writes `j` with objects indented by `depth` levels and arrays of plain
// values on one line.
void write(std::string& out, const json& j, int depth) {
    const auto newline = [&out](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(2 * level), ' ');
    };
    // Writes the value from the current position; the caller has already indented its line.
    // Members go one level deeper, so an object at depth 1 has members after 4 spaces and its
    // closing brace after 2.
    switch (j.type()) {
        case json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                out += json(key).dump();
                out += ": ";
                write(out, value, depth + 1);
            }
            newline(depth);
            out += '}';
            return;
        }
        case json::value_t::array: {
            // Elements share a line only if none is an object or array. A row of numbers gives
            // [1.5, 2.5], a list of rows one row per line, and an empty array [].
            const bool flat = std::none_of(j.begin(), j.end(), [](const json& e) { return e.is_structured(); });
            out += '[';
            bool first = true;
            for (const json& e : j) {
                if (!first) out += flat ? ", " : ",";
                first = false;
                if (!flat) newline(depth + 1);
                write(out, e, depth + 1);
            }
            if (!flat && !j.empty()) newline(depth);
            out += ']';
            return;
        }
        case json::value_t::number_float: {
            // fmt gives the shortest digits that read back to the same double. A non-finite value
            // placed in the tree directly is still written as null.
            const double v = j.get<double>();
            out += std::isfinite(v) ? fmt::format("{}", v) : "null";
            return;
        }
        default:
            // Handles strings, integers, booleans and null. The replace handler substitutes broken
            // UTF-8, for which the default one would throw.
            out += j.dump(-1, ' ', false, json::error_handler_t::replace);
            return;
    }
}

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text) {
    // Most fields pass unchanged. In a quoted field each quote is doubled, so a "b", c becomes "a
    // ""b"", c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// An empty field stands for a missing value: a non-finite number here, an unset one in the
// overload below.
std::string csvNumber(double v) { return std::isfinite(v) ? fmt::format("{}", v) : std::string(); }
std::string csvNumber(const std::optional<double>& v) { return v ? csvNumber(*v) : std::string(); }

// A value rounded to `decimals`; one that rounds to 0 is shown without a sign.
std::string fixed(double v, int decimals) {
    // A dash marks a value that cannot be shown, and the overload for optionals gives the same for
    // an unset one.
    if (!std::isfinite(v)) return "-";
    std::string text = fmt::format("{:.{}f}", v, decimals);
    // Tests the rounded text, not the value: with one decimal, -0.04 gives "-0.0" and loses its
    // sign, while -0.06 gives "-0.1" and keeps it.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}
std::string fixed(const std::optional<double>& v, int decimals) { return v ? fixed(*v, decimals) : "-"; }

// The shape values that have intervals, in report order: their CSV column
// names, their names in the text, and the intervals of an estimate.
constexpr std::array<const char*, 6> shapeColumnNames = {
    "Rxy", "Ryz", "flinn_k", "lode", "octahedral_shear_strain", "jelinek_p"};
// Runs parallel to shapeColumnNames and to the list shapeIntervals returns. A value added or moved
// in one must be changed in all three.
constexpr std::array<const char*, 6> shapeTextNames = {
    "Rxy", "Ryz", "k", "Lode", "octahedral shear strain", "Jelinek P'"};
// The pointers lead into the argument, so they are valid only as long as it lives.
std::array<const std::optional<Interval>*, 6> shapeIntervals(const ShapeIntervals& s) {
    return {&s.rxy, &s.ryz, &s.flinnK, &s.lode, &s.octahedralShearStrain, &s.jelinekP};
}

// " Rxy 1.460 to 1.787, Ryz ...": every shape value that has an interval.
std::string intervalList(const ShapeIntervals& intervals) {
    // Each entry starts with a space, and a comma goes before all but the first, so callers put
    // the list straight after their colon. With no intervals the result is empty.
    std::string list;
    const auto values = shapeIntervals(intervals);
    for (std::size_t v = 0; v < values.size(); ++v) {
        if (*values[v]) {
            list += fmt::format("{} {} {} to {}", list.empty() ? "" : ",", shapeTextNames[v],
                                fixed((*values[v])->low, 3), fixed((*values[v])->high, 3));
        }
    }
    return list;
}

std::string dataSetTitle(const InputDataSet& in) {
    // Set 2 of a.csv with label "north" gives "a.csv: data set 2 (set north)"; with label "2" the
    // part in brackets is left out.
    std::string title = fmt::format("{}: data set {}", in.file, in.set);
    // A CSV set value that merely repeats the data set's number says nothing.
    if (!in.label.empty() && in.label != std::to_string(in.set)) title += fmt::format(" (set {})", in.label);
    return title;
}

}  // namespace

const char* statusName(Status status) {
    // A status outside the first two cases ends as notAnalysed. JSON and CSV both write these
    // names, so changing one changes both outputs.
    switch (status) {
        case Status::analysed: return "analysed";
        case Status::notEllipsoid: return "notEllipsoid";
        case Status::notAnalysed: break;
    }
    return "notAnalysed";
}

// The variant's alternative chooses the members as well as the method name, and an estimate of
// neither kind gives null.
json errorsToJson(const ErrorEstimate& errors) {
    if (const auto* t = std::get_if<TrialErrors>(&errors)) {
        return {{"method", "trials"},
                {"errorPlus", numbers(t->errorPlus)},
                {"errorMinus", numbers(t->errorMinus)},
                {"largestAxisAngle", perAxis(t->largestAxisAngle)},
                {"shapeRanges", intervalsToJson(t->shapeRanges)}};
    }
    if (const auto* m = std::get_if<MonteCarloErrors>(&errors)) {
        return {{"method", "monteCarlo"},
                {"samples", m->samples},
                {"seed", m->seed},
                {"confidence", number(m->confidence)},
                {"attitudeError", number(m->attitudeError)},
                {"cones", perAxis(m->cones)},
                {"intervals", intervalsToJson(m->intervals)},
                {"notEllipsoid", m->notEllipsoid}};
    }
    return nullptr;
}

// Lists all members first, with null for those that depend on the status, and assigns these later
// without moving them. Every data set thus has the same members in the same order.
json toJson(const DataSetResult& r) {
    const InputDataSet& in = r.input;
    const bool analysed = r.status == Status::analysed;
    json sections = json::array();
    for (std::size_t i = 0; i < in.sections.size(); ++i) {
        const int line = i < in.sectionLines.size() ? in.sectionLines[i] : 0;
        sections.push_back(sectionToJson(in.sections[i], line, i < r.misfit.size() ? &r.misfit[i] : nullptr));
    }
    json j = {{"file", in.file},
              {"set", in.set},
              {"label", in.label.empty() ? json(nullptr) : json(in.label)},
              {"line", in.line},
              {"sections", sections},
              {"status", statusName(r.status)},
              {"reason", r.reason.empty() ? json(nullptr) : json(r.reason)},
              {"axes", nullptr},
              {"principalPlane", nullptr},
              {"rake", nullptr},
              {"shape", nullptr},
              {"fit", nullptr},
              {"errors", errorsToJson(r.errors)},
              {"legacy", nullptr},
              {"tensor", nullptr}};
    if (analysed) {
        json axes = json::object();
        for (std::size_t k = 0; k < 3; ++k) {
            const PrincipalAxis& a = r.axes[k];
            axes[axisNames[k]] = {{"length", number(a.length)},
                                  {"trend", number(a.line.trend)},
                                  {"plunge", number(a.line.plunge)},
                                  {"cosines", numbers(a.cosines)}};
        }
        j["axes"] = axes;
        j["principalPlane"] = {{"strike", number(r.principalPlane.strike)},
                               {"dipDirection", number(r.principalPlane.dipDirection)},
                               {"dip", number(r.principalPlane.dip)}};
        j["rake"] = number(r.rake);
        j["shape"] = {{"Rxy", number(r.shape.rxy)},
                      {"Ryz", number(r.shape.ryz)},
                      {"Rxz", number(r.shape.rxz)},
                      {"flinnK", number(r.shape.flinnK)},
                      {"lode", number(r.shape.lode)},
                      {"octahedralShearStrain", number(r.shape.octahedralShearStrain)},
                      {"jelinekP", number(r.shape.jelinekP)}};
    }
    // Wider than the test above: a notEllipsoid result has no axes or shape but still gives its
    // fit, legacy values and tensor.
    if (r.status != Status::notAnalysed) {
        j["fit"] = {{"chiSquare", number(r.fit.chiSquare)},
                    {"degreesOfFreedom", r.fit.degreesOfFreedom},
                    {"rmsEquationResidual", number(r.fit.rmsEquationResidual)}};
        json cosines = json::array();
        for (const Vector3& row : r.legacy.directionCosines) cosines.push_back(numbers(row));
        j["legacy"] = {{"relativeLengths", numbers(r.legacy.relativeLengths)},
                       {"directionCosines", cosines},
                       {"strike", number(r.legacy.strike)},
                       {"dip", number(r.legacy.dip)},
                       {"rake", number(r.legacy.rake)},
                       {"errorPlus", numbers(r.legacy.errorPlus)},
                       {"errorMinus", numbers(r.legacy.errorMinus)}};
        j["tensor"] = numbers(r.tensor);
    }
    return j;
}

// Keeps the order of the results; an empty list gives an empty dataSets array.
json jsonDocument(const std::vector<DataSetResult>& results) {
    json sets = json::array();
    for (const DataSetResult& r : results) sets.push_back(toJson(r));
    return {{"format", jsonFormatName}, {"dataSets", sets}};
}

// write ends at the last brace, so the closing line end is added here.
std::string jsonText(const json& document) {
    std::string out;
    write(out, document, 0);
    out += '\n';
    return out;
}

std::string csvHeader(ErrorMethod errors) {
    // 26 columns, in the order in which csvRow appends its values; a change here needs the same
    // change there and in its padding counts.
    std::string header =
        "file,set,sections,status,X,Y,Z,X_trend,X_plunge,Y_trend,Y_plunge,Z_trend,Z_plunge,strike,"
        "dip_direction,dip,rake,Rxy,Ryz,Rxz,flinn_k,lode,octahedral_shear_strain,jelinek_p,chi_square,dof";
    if (errors == ErrorMethod::monteCarlo) {
        header += ",samples,seed,confidence,attitude_error,X_cone,Y_cone,Z_cone";
        // Two columns for each shape value, such as Rxy_low and Rxy_high, in the order of
        // shapeIntervals.
        for (const char* name : shapeColumnNames) header += fmt::format(",{0}_low,{0}_high", name);
        header += ",not_ellipsoid";
    }
    return header + "\n";
}

std::string csvRow(const DataSetResult& r, ErrorMethod errors) {
    const InputDataSet& in = r.input;
    // The label takes the place of the set number when there is one. File and label are free text
    // and so go through csvField.
    std::string row = fmt::format("{},{},{},{}", csvField(in.file), csvField(in.label.empty() ? std::to_string(in.set) : in.label),
                                  in.sections.size(), statusName(r.status));
    if (r.status == Status::analysed) {
        for (const PrincipalAxis& a : r.axes) row += "," + csvNumber(a.length);
        for (const PrincipalAxis& a : r.axes) row += "," + csvNumber(a.line.trend) + "," + csvNumber(a.line.plunge);
        // A braced list needs a single element type, so the optional values get a loop of their
        // own below. The order follows the header from strike to Rxz.
        for (const double v : {r.principalPlane.strike, r.principalPlane.dipDirection, r.principalPlane.dip, r.rake,
                               r.shape.rxy, r.shape.ryz, r.shape.rxz}) {
            row += "," + csvNumber(v);
        }
        for (const std::optional<double>& v : {r.shape.flinnK, r.shape.lode}) row += "," + csvNumber(v);
        row += "," + csvNumber(r.shape.octahedralShearStrain) + "," + csvNumber(r.shape.jelinekP);
    } else {
        // One comma for each column left empty: 3 lengths, 6 trends and plunges, 4 for the plane
        // and rake, and 7 shape values make 20.
        row += std::string(20, ',');
    }
    // Tested apart from the axes, so a notEllipsoid row has its 20 empty fields but still shows
    // chi-square and degrees of freedom.
    if (r.status == Status::notAnalysed) {
        row += ",,";
    } else {
        row += "," + csvNumber(r.fit.chiSquare) + "," + std::to_string(r.fit.degreesOfFreedom);
    }
    if (errors == ErrorMethod::monteCarlo) {
        // The columns depend on the method of the run, the values on the estimate this data set
        // holds. A row without a Monte Carlo estimate is padded instead.
        if (const auto* m = std::get_if<MonteCarloErrors>(&r.errors)) {
            row += fmt::format(",{},{},{},{}", m->samples, m->seed, csvNumber(m->confidence),
                               csvNumber(m->attitudeError.value_or(0.0)));
            for (const double cone : m->cones) row += "," + csvNumber(cone);
            for (const std::optional<Interval>* i : shapeIntervals(m->intervals)) {
                // A missing interval still takes up its two columns.
                row += *i ? "," + csvNumber((*i)->low) + "," + csvNumber((*i)->high) : std::string(",,");
            }
            row += fmt::format(",{}", m->notEllipsoid);
        } else {
            // Seven columns come before the intervals and one after them, which makes 8; with two
            // for each of the 6 shape values that is 20 commas.
            row += std::string(8 + 2 * shapeColumnNames.size(), ',');
        }
    }
    return row + "\n";
}

std::string textReport(const DataSetResult& r) {
    const InputDataSet& in = r.input;
    std::string out = fmt::format("{} (line {}): {} section{}, ", dataSetTitle(in), in.line, in.sections.size(),
                                  in.sections.size() == 1 ? "" : "s");
    // The first two cases return with the reason only, so the code after the switch can rely on an
    // analysed result. Each way out ends with a blank line, which separates the data sets.
    switch (r.status) {
        case Status::notAnalysed:
            return out + fmt::format("not analysed: {}\n\n", r.reason);
        case Status::notEllipsoid:
            return out + fmt::format("not an ellipsoid: {}\n\n", r.reason);
        case Status::analysed:
            break;
    }
    out += "analysed\n";
    out += "  axis  stretch   trend  plunge     east    north       up\n";
    for (std::size_t k = 0; k < 3; ++k) {
        const PrincipalAxis& a = r.axes[k];
        // The widths repeat those of the heading line above: 9 for the stretch, 8 for trend and
        // plunge, 9 for each cosine. The cosines are shown as east, north and up.
        out += fmt::format("  {:<4}{:>9}{:>8}{:>8}{:>9}{:>9}{:>9}\n", axisNames[k], fixed(a.length, 4),
                           fixed(a.line.trend, 1), fixed(a.line.plunge, 1), fixed(a.cosines[0], 4),
                           fixed(a.cosines[1], 4), fixed(a.cosines[2], 4));
    }
    out += fmt::format("  principal plane: strike {}, dip direction {}, dip {}; rake of X {}\n",
                       fixed(r.principalPlane.strike, 1), fixed(r.principalPlane.dipDirection, 1),
                       fixed(r.principalPlane.dip, 1), fixed(r.rake, 1));
    out += fmt::format("  shape: Rxy {}, Ryz {}, Rxz {}, Flinn k {}, Lode {}, octahedral shear strain {}, "
                       "Jelinek P' {}\n",
                       fixed(r.shape.rxy, 3), fixed(r.shape.ryz, 3), fixed(r.shape.rxz, 3), fixed(r.shape.flinnK, 3),
                       fixed(r.shape.lode, 3), fixed(r.shape.octahedralShearStrain, 3), fixed(r.shape.jelinekP, 3));
    // Chi-square can be unset and then shows its reason in place of a number. The residual has two
    // significant digits, since fixed decimals could hide a very small one.
    out += fmt::format("  fit: chi-square {} with {} degree{} of freedom, RMS equation residual {:.2g}\n",
                       r.fit.chiSquare ? fixed(*r.fit.chiSquare, 2) : "- (no error above 0)", r.fit.degreesOfFreedom,
                       r.fit.degreesOfFreedom == 1 ? "" : "s", r.fit.rmsEquationResidual);
    out += "  section   ratio  predicted  residual    rake  predicted  residual\n";
    // Stops at the shorter of the two lists, so a section without a misfit has no row. Sections
    // are numbered from 1.
    for (std::size_t i = 0; i < in.sections.size() && i < r.misfit.size(); ++i) {
        const Section& s = in.sections[i];
        const SectionMisfit& m = r.misfit[i];
        out += fmt::format("  {:>7}{:>8}{:>11}{:>10}{:>8}{:>11}{:>10}{}\n", i + 1, fixed(s.eRatio, 3),
                           fixed(m.predictedRatio, 3), fixed(m.ratioResidual, 3), fixed(s.rake, 1),
                           fixed(m.predictedRake, 1), fixed(m.rakeResidual, 1), m.flagged ? "  *" : "");
    }
    // The footnote appears only if at least one misfit is flagged, as it explains the star at the
    // end of such a row.
    if (std::any_of(r.misfit.begin(), r.misfit.end(), [](const SectionMisfit& m) { return m.flagged; })) {
        out += fmt::format("  * a residual more than {} times its stated error\n", flagLimit);
    }
    if (const auto* t = std::get_if<TrialErrors>(&r.errors)) {
        out += fmt::format("  errors (trials): largest angle to a trial axis X {}, Y {}, Z {} degrees\n",
                           fixed(t->largestAxisAngle[0], 1), fixed(t->largestAxisAngle[1], 1),
                           fixed(t->largestAxisAngle[2], 1));
        // No space after the colon, because intervalList starts with one.
        out += fmt::format("  ranges over the trials:{}\n", intervalList(t->shapeRanges));
    }
    if (const auto* m = std::get_if<MonteCarloErrors>(&r.errors)) {
        // A confidence of 0.95 gives "95 %"; the g format drops trailing zeros.
        const std::string percent = fmt::format("{:g} %", 100.0 * m->confidence);
        // The attitude error is mentioned only when it is set; otherwise its placeholder is filled
        // with nothing and the bracket closes after the seed.
        out += fmt::format("  errors (Monte Carlo, {} sample{}, seed {}{}): {} cones X {}, Y {}, Z {} degrees\n",
                           m->samples, m->samples == 1 ? "" : "s", m->seed,
                           m->attitudeError ? fmt::format(", attitude error {:g} degrees", *m->attitudeError) : "",
                           percent, fixed(m->cones[0], 1), fixed(m->cones[1], 1), fixed(m->cones[2], 1));
        out += fmt::format("  {} intervals:{}\n", percent, intervalList(m->intervals));
        out += fmt::format("  samples whose fit is no ellipsoid, left out: {} of {}\n", m->notEllipsoid, m->samples);
    }
    return out + "\n";
}

}  // namespace strain
