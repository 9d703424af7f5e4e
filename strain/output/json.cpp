#include "strain/output/json.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "strain/output/common.hpp"

namespace strain {

using json = nlohmann::ordered_json;

namespace {

json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

json number(const std::optional<double>& v) { return v ? number(*v) : json(nullptr); }

template <std::size_t N>
json numbers(const std::array<double, N>& values) {
    json a = json::array();
    for (const double v : values) a.push_back(number(v));
    return a;
}

json interval(const std::optional<Interval>& i) {
    if (!i) return nullptr;
    return json::array({number(i->low), number(i->high)});
}

json intervalsToJson(const ShapeIntervals& s) {
    json j = json::object();
    for (const ShapeValueName& v : shapeValueNames) j[v.json] = interval(s.*v.interval);
    return j;
}

json extraToJson(const ExtraValue& value) {
    if (const auto* count = std::get_if<std::uint64_t>(&value)) return *count;
    if (const auto* n = std::get_if<std::optional<double>>(&value)) return number(*n);
    json a = json::array();
    for (const double v : std::get<std::vector<double>>(value)) a.push_back(number(v));
    return a;
}

json text(std::string_view s) { return validUtf8(s); }

json optionalText(std::string_view s) { return s.empty() ? json(nullptr) : text(s); }

json warningsToJson(const std::vector<Problem>& warnings) {
    json a = json::array();
    for (const Problem& w : warnings) {
        a.push_back({{"line", w.line > 0 ? json(w.line) : json(nullptr)}, {"message", text(w.what)}});
    }
    return a;
}

json perAxis(const std::array<double, 3>& values) {
    return {{"X", number(values[0])}, {"Y", number(values[1])}, {"Z", number(values[2])}};
}

json spread(const Spread& s) { return {{"plus", number(s.plus)}, {"minus", number(s.minus)}}; }

// The spreads under the names of the values at the data set's top level:
// axes.X.length, principalPlane.strike, ..., rake.
void spreadsToJson(json& j, const ValueSpreads& s) {
    json axes = json::object();
    for (std::size_t k = 0; k < 3; ++k) axes[axisNames[k]] = {{"length", spread(s.lengths[k])}};
    j["axes"] = axes;
    j["principalPlane"] = {
        {"strike", spread(s.strike)}, {"dipDirection", spread(s.dipDirection)}, {"dip", spread(s.dip)}};
    j["rake"] = spread(s.rake);
}

json sectionToJson(const Section& s, int line, const SectionMisfit* misfit) {
    json j = {{"line", line},
              {"dip", number(s.dip)},
              {"dipDirection", number(s.dipDirection)},
              {"ratio", number(s.eRatio)},
              {"ratioError", number(s.ratioError)},
              {"rake", number(s.rake)},
              {"rakeError", number(s.rakeError)},
              {"misfit", nullptr}};
    if (misfit != nullptr) {
        j["misfit"] = {{"predictedRatio", number(misfit->predictedRatio)},
                       {"predictedRake", number(misfit->predictedRake)},
                       {"ratioResidual", number(misfit->ratioResidual)},
                       {"rakeResidual", number(misfit->rakeResidual)},
                       {"ratioNormalised", number(misfit->ratioNormalised)},
                       {"rakeNormalised", number(misfit->rakeNormalised)},
                       {"flagged", misfit->flagged ? json(*misfit->flagged) : json(nullptr)}};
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
            const double v = j.get<double>();
            out += std::isfinite(v) ? fmt::format("{}", v) : "null";
            return;
        }
        default:
            out += j.dump(-1, ' ', false, json::error_handler_t::replace);
            return;
    }
}

}  // namespace

json errorsToJson(const std::optional<ErrorEstimate>& errors) {
    if (!errors) return nullptr;
    json j = {{"method", errors->method}};
    for (const bool after : {false, true}) {
        for (const ExtraField& f : errors->extras) {
            if (f.afterView == after) j[f.name] = extraToJson(f.value);
        }
        if (!after) {
            j[errors->words.jsonCones] = perAxis(errors->view.cones);
            j[errors->words.jsonIntervals] = intervalsToJson(errors->view.intervals);
            if (errors->spreads) spreadsToJson(j, *errors->spreads);
        }
    }
    return j;
}

json toJson(const DataSetResult& r) {
    const InputDataSet& in = r.input;
    const bool analysed = r.status == Status::analysed;
    json sections = json::array();
    for (std::size_t i = 0; i < in.sections.size(); ++i) {
        const int line = i < in.sectionLines.size() ? in.sectionLines[i] : 0;
        sections.push_back(sectionToJson(in.sections[i], line, i < r.misfit.size() ? &r.misfit[i] : nullptr));
    }
    json j = {{"file", text(in.file)},
              {"set", r.status == Status::unreadable ? json(nullptr) : json(in.set)},
              {"label", optionalText(in.label)},
              {"line", in.line},
              {"sections", sections},
              {"status", statusName(r.status)},
              {"reason", optionalText(r.reason)},
              {"warnings", warningsToJson(r.warnings)},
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
    if (hasFit(r.status)) {
        const FitQuality& f = r.fit;
        j["fit"] = {{"method", f.method == FitMethod::legacy ? "legacy" : "maximumLikelihood"},
                    {"iterations", f.iterations ? json(*f.iterations) : json(nullptr)},
                    {"defaultErrors", f.errorsStated ? json(nullptr)
                                                     : json{{"ratio", number(f.defaults.ratioFraction)},
                                                            {"rake", number(f.defaults.rakeDegrees)}}},
                    {"chiSquare", number(f.chiSquare)},
                    {"degreesOfFreedom", f.degreesOfFreedom},
                    {"pValue", number(f.pValue)},
                    {"rmsEquationResidual", number(f.rmsEquationResidual)}};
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

json jsonDocument(std::span<const DataSetResult> results) {
    json sets = json::array();
    for (const DataSetResult& r : results) sets.push_back(toJson(r));
    return {{"format", jsonFormatName}, {"dataSets", sets}};
}

std::string jsonText(const json& document) {
    std::string out;
    write(out, document, 0);
    out += '\n';
    return out;
}

std::string jsonOutput(std::span<const DataSetResult> results, const ErrorMethod* /*method*/) {
    return jsonText(jsonDocument(results));
}

}  // namespace strain
