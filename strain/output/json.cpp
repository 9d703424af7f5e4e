/*
 * Turns the results of a run into indented JSON by two routes. In the first, toJson builds one
 * data set as an ordered tree, jsonDocument gathers the trees, and jsonText lays them out through
 * the recursive write. In the second, jsonBegin, jsonItem and jsonEnd give pieces without a tree:
 * an Emitter appends each member's text to one string as it is reached. Both read the same
 * DataSetResult and spell out keys, nesting and null rules by hand, so a change to one of these
 * has to be made in both.
 */
#include "strain/output/json.hpp"

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <variant>
#include <cmath>
#include <optional>

#include "strain/model/geometry.hpp"
#include "strain/output/common.hpp"

namespace strain {

using json = nlohmann::ordered_json;

namespace {

// JSON has no spelling for infinity or NaN, so such a value becomes null. Emitter::number applies
// the same rule to streamed text.
json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

// An unset value and a set but non-finite one both end as null, so a reader of the output cannot
// tell them apart.
json number(const std::optional<double>& v) { return v ? number(*v) : json(nullptr); }

// Keeps one element for each input value, so positions keep their meaning: {0.5, NaN, 1.5} gives
// [0.5, null, 1.5].
template <std::size_t N>
json numbers(const std::array<double, N>& values) {
    json a = json::array();
    for (const double v : values) a.push_back(number(v));
    return a;
}

// A missing interval is a single null; a present one is a pair, low before high, and either end
// can be null by itself.
json interval(const std::optional<Interval>& i) {
    if (!i) return nullptr;
    return json::array({number(i->low), number(i->high)});
}

json intervalsToJson(const ShapeIntervals& s) {
    json j = json::object();
    for (const ShapeValueName& v : shapeValueNames) j[v.json] = interval(s.*v.interval);
    return j;
}

// A count stays an integer and an optional number may become null. Whatever is left must be a
// vector of doubles, since std::get throws for another alternative.
json extraToJson(const ExtraValue& value) {
    if (const auto* count = std::get_if<std::uint64_t>(&value)) return *count;
    if (const auto* n = std::get_if<std::optional<double>>(&value)) return number(*n);
    json a = json::array();
    for (const double v : std::get<std::vector<double>>(value)) a.push_back(number(v));
    return a;
}

// The library checks UTF-8 only when a string is dumped, so validUtf8 is applied before the string
// enters the tree.
json text(std::string_view s) { return validUtf8(s); }

// An empty string counts as absent: it is written as null, not as "".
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

// Region k goes under axisNames[k], so the array must be in the order of the names. The major
// direction is written as trend and plunge; of the minor axis only the size is given.
json regionsToJson(const std::array<ConfidenceRegion, 3>& regions) {
    json j = json::object();
    for (std::size_t k = 0; k < 3; ++k) {
        const ConfidenceRegion& r = regions[k];
        const LineAttitude major = lineAttitude(r.majorDirection);
        j[axisNames[k]] = {{"major", number(r.major)},
                           {"minor", number(r.minor)},
                           {"majorTrend", number(major.trend)},
                           {"majorPlunge", number(major.plunge)}};
    }
    return j;
}

json spread(const Spread& s) { return {{"plus", number(s.plus)}, {"minus", number(s.minus)}}; }

// The spreads under the names of the values at the data set's top level:
// axes.X.length, principalPlane.strike, ..., rake.
void spreadsToJson(json& j, const ValueSpreads& s) {
    // Assigning to a new key of an ordered_json appends it, so the order of these statements is
    // the order of the members in the text.
    json axes = json::object();
    for (std::size_t k = 0; k < 3; ++k) axes[axisNames[k]] = {{"length", spread(s.lengths[k])}};
    j["axes"] = axes;
    j["principalPlane"] = {
        {"strike", spread(s.strike)}, {"dipDirection", spread(s.dipDirection)}, {"dip", spread(s.dip)}};
    j["rake"] = spread(s.rake);
}

// The line is written as it stands, even when the caller passes 0 for an unknown one. A null
// misfit pointer leaves that member null.
json sectionToJson(const Section& s, int line, const SectionMisfit* misfit) {
    json j = {{"line", line},
              {"dip", number(s.dip)},
              {"dipDirection", number(s.dipDirection)},
              {"ratio", number(s.eRatio)},
              {"ratioError", number(s.ratioError)},
              {"rake", number(s.rake)},
              {"rakeError", number(s.rakeError)},
              {"misfit", nullptr}};
    // The member already has its place from the null above; assigning to an existing key replaces
    // the value and leaves the order alone. Within it, flagged can be true, false or, when not
    // set, null.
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
    // Two spaces for each level: level 3 gives a line end and 6 spaces.
    const auto newline = [&out](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(2 * level), ' ');
    };
    // The caller has already written whatever precedes the value on its line, so output starts
    // with the value itself. The depth only places the lines that follow.
    switch (j.type()) {
        case json::value_t::object: {
            // Without this case an empty object would be spread over two lines.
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
            // A single object or array among the elements puts each element on its own line. Three
            // cosines give [0.1, 0.2, 0.3], while a list of such rows gets one row per line. An
            // empty array counts as flat and comes out as [].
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
            // Doubles go through fmt instead of the library's dump, which keeps the digits equal
            // to those of Emitter::number, where the same call is made. The check also catches a
            // non-finite value that entered the tree without number().
            const double v = j.get<double>();
            out += std::isfinite(v) ? fmt::format("{}", v) : "null";
            return;
        }
        default:
            // Strings, integers, booleans and null end up here, with non-ASCII text left
            // unescaped. The replace handler puts a replacement character for broken UTF-8, where
            // the default handler would throw.
            out += j.dump(-1, ' ', false, json::error_handler_t::replace);
            return;
    }
}

}  // namespace

// Two passes over the extras put them around the common view: the first takes those with afterView
// false and then adds the view, the second takes the rest. Extras a (before), b (after), c
// (before) give method, a, c, the view, b. Names must differ from each other and from the view's
// keys, because a repeated key would replace the earlier value.
json errorsToJson(const std::optional<ErrorEstimate>& errors) {
    if (!errors) return nullptr;
    json j = {{"method", errors->method}};
    for (const bool after : {false, true}) {
        for (const ExtraField& f : errors->extras) {
            if (f.afterView == after) j[f.name] = extraToJson(f.value);
        }
        if (!after) {
            // These two keys come from the estimate's words, so their names can vary while the
            // form of the values stays the same.
            j[errors->words.jsonCones] = perAxis(errors->view.cones);
            j[errors->words.jsonIntervals] = intervalsToJson(errors->view.intervals);
            if (errors->view.regions) j["regions"] = regionsToJson(*errors->view.regions);
            if (errors->spreads) spreadsToJson(j, *errors->spreads);
        }
    }
    return j;
}

// Sets every member at once, with null for the parts that depend on the status, and assigns those
// parts afterwards. Each data set therefore has the same members in the same order, whatever its
// status.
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
    // The fit, the legacy values and the tensor depend on hasFit, a separate test from the one for
    // the axes and shape above.
    if (hasFit(r.status)) {
        const FitQuality& f = r.fit;
        // The defaults are shown only when errorsStated is false. The explicit json{...} gives
        // both branches of the conditional the same type.
        j["fit"] = {{"method", f.method == FitMethod::legacy ? "legacy" : "maximumLikelihood"},
                    {"iterations", f.iterations ? json(*f.iterations) : json(nullptr)},
                    {"defaultErrors", f.errorsStated ? json(nullptr)
                                                     : json{{"ratio", number(f.defaults.ratioFraction)},
                                                            {"rake", number(f.defaults.rakeDegrees)}}},
                    {"chiSquare", number(f.chiSquare)},
                    {"degreesOfFreedom", f.degreesOfFreedom},
                    {"pValue", number(f.pValue)},
                    {"rmsEquationResidual", number(f.rmsEquationResidual)}};
        // The rows are arrays themselves, so write puts each on its own line.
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

// Holds the trees of all data sets in memory together, whereas jsonItem needs just one result at a
// time.
json jsonDocument(std::span<const DataSetResult> results) {
    json sets = json::array();
    for (const DataSetResult& r : results) sets.push_back(toJson(r));
    return {{"format", jsonFormatName}, {"dataSets", sets}};
}

// Depth 0 puts the outer braces at the margin. The value written by write ends at its last brace,
// so the final line end is added here.
std::string jsonText(const json& document) {
    std::string out;
    write(out, document, 0);
    out += '\n';
    return out;
}

std::string jsonOutput(std::span<const DataSetResult> results, const ErrorMethod* /*method*/) {
    return jsonText(jsonDocument(results));
}

// The pieces of jsonText(jsonDocument(results)): the document's members up
// to the opening of its dataSets array, each data set's object on a new
// line at the depth of the array's elements, and the closing of both.
std::string jsonBegin(const ErrorMethod* /*method*/) {
    // Spells out the first levels as write would lay them out and leaves the array open. No line
    // end follows the bracket: an item brings its own, and a run without items can then close as
    // [].
    return "{\n  " + json("format").dump() + ": " + json(jsonFormatName).dump() + ",\n  " + json("dataSets").dump() +
           ": [";
}

namespace {

// The text of toJson written straight from the result, without building
// the tree: the same layout as write (objects indented, arrays of plain
// values on one line), member for member in toJson's order.
class Emitter {
public:
    // Keeps a reference, so the string must outlive the Emitter. Text is appended, and what the
    // string already holds stays in front.
    explicit Emitter(std::string& out) : out_(out) {}

    // An object at `depth`; member(key) begins each member's value.
    class Object {
    public:
        // The constructor writes the opening brace and the destructor the closing one, so the
        // variable's scope is the extent of the object in the text. A nested Object must be
        // destroyed before the next member of the outer one begins, which is why callers bound
        // them by blocks, loops and branches.
        Object(Emitter& e, int depth) : e_(e), depth_(depth) { e_.out_ += '{'; }
        ~Object() {
            // With no member written, the brace closes on the same line and gives {}.
            if (!first_) e_.newline(depth_);
            e_.out_ += '}';
        }
        // A copy would write a second closing brace when destroyed.
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        // Writes the comma, the line and the key at once and returns the shared Emitter. The
        // caller must write exactly one value before calling member again. Repeated keys are not
        // noticed.
        Emitter& member(std::string_view key) {
            if (!first_) e_.out_ += ',';
            first_ = false;
            e_.newline(depth_ + 1);
            e_.key(key);
            e_.out_ += ": ";
            return e_;
        }
        // The depth for a value that is itself an object or array. For an object at depth 2 it is
        // 3, so a nested object closes after 6 spaces, level with its key.
        [[nodiscard]] int inner() const { return depth_ + 1; }

    private:
        Emitter& e_;
        int depth_;
        bool first_ = true;
    };

    void null() { out_ += "null"; }
    void boolean(bool b) { out_ += b ? "true" : "false"; }
    template <class Integer>
    void integer(Integer i) {
        out_ += fmt::format_int(i).c_str();
    }
    void number(double v) {
        if (std::isfinite(v)) {
            out_ += fmt::format("{}", v);
        } else {
            null();
        }
    }
    void number(const std::optional<double>& v) {
        if (v) {
            number(*v);
        } else {
            null();
        }
    }
    // The default dump throws on invalid UTF-8, so validUtf8 has to come first; dump then adds the
    // quotes and escapes.
    void text(const std::string& s) { out_ += json(validUtf8(s)).dump(); }
    void optionalText(const std::string& s) {
        if (s.empty()) {
            null();
        } else {
            text(s);
        }
    }
    // Takes fixed arrays and vectors alike and keeps them on one line, matching the flat case of
    // write.
    template <class Values>
    void numbers(const Values& values) {
        out_ += '[';
        bool first = true;
        for (const double v : values) {
            if (!first) out_ += ", ";
            first = false;
            number(v);
        }
        out_ += ']';
    }
    void interval(const std::optional<Interval>& i) {
        if (i) {
            numbers(std::array<double, 2>{i->low, i->high});
        } else {
            null();
        }
    }
    void perAxis(const std::array<double, 3>& values, int depth) {
        Object o(*this, depth);
        for (std::size_t k = 0; k < 3; ++k) o.member(axisNames[k]).number(values[k]);
    }
    void spread(const Spread& s, int depth) {
        Object o(*this, depth);
        o.member("plus").number(s.plus);
        o.member("minus").number(s.minus);
    }
    // For callers that lay out arrays of objects or rows themselves: they add brackets and commas
    // here and indent with newline.
    std::string& raw() { return out_; }
    void newline(int level) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(2 * level), ' ');
    }

private:
    void key(std::string_view k) {
        // Plain keys skip building a json value; a key with any other character, such as a space
        // or a quote, is escaped by dump. Only ASCII letters count, whatever the locale.
        const bool plain = std::all_of(k.begin(), k.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (plain) {
            out_ += '"';
            out_ += k;
            out_ += '"';
        } else {
            out_ += json(std::string(k)).dump();
        }
    }

    std::string& out_;
};

// Follows extraToJson case by case. A new alternative in ExtraValue needs a branch in both, before
// the final std::get.
void emitExtra(Emitter& e, const ExtraValue& value) {
    if (const auto* count = std::get_if<std::uint64_t>(&value)) {
        e.integer(*count);
    } else if (const auto* n = std::get_if<std::optional<double>>(&value)) {
        e.number(*n);
    } else {
        e.numbers(std::get<std::vector<double>>(value));
    }
}

// As spreadsToJson: under the names of the values at the data set's top level.
void emitSpreads(Emitter::Object& o, const ValueSpreads& s) {
    {
        // The block closes the axes before the next key is written. Without it their brace would
        // come only at the end of the function, after the rake.
        Emitter::Object axes(o.member("axes"), o.inner());
        for (std::size_t k = 0; k < 3; ++k) {
            Emitter::Object axis(axes.member(axisNames[k]), axes.inner());
            axis.member("length").spread(s.lengths[k], axis.inner());
        }
    }
    {
        Emitter::Object plane(o.member("principalPlane"), o.inner());
        plane.member("strike").spread(s.strike, plane.inner());
        plane.member("dipDirection").spread(s.dipDirection, plane.inner());
        plane.member("dip").spread(s.dip, plane.inner());
    }
    o.member("rake").spread(s.rake, o.inner());
}

// As regionsToJson.
void emitRegions(Emitter::Object& o, const std::array<ConfidenceRegion, 3>& regions) {
    Emitter::Object all(o.member("regions"), o.inner());
    for (std::size_t k = 0; k < 3; ++k) {
        const ConfidenceRegion& r = regions[k];
        const LineAttitude major = lineAttitude(r.majorDirection);
        // Closes at the end of each pass, before the next axis name, while `all` stays open over
        // the whole loop.
        Emitter::Object region(all.member(axisNames[k]), all.inner());
        region.member("major").number(r.major);
        region.member("minor").number(r.minor);
        region.member("majorTrend").number(major.trend);
        region.member("majorPlunge").number(major.plunge);
    }
}

// The depth is the level of the line with the opening bracket: at depth 3 a warning starts after 8
// spaces and the closing bracket after 6. An empty list stays [], as neither the loop nor the
// final newline adds anything.
void emitWarnings(Emitter& e, const std::vector<Problem>& warnings, int depth) {
    std::string& out = e.raw();
    out += '[';
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (i > 0) out += ',';
        e.newline(depth + 1);
        Emitter::Object w(e, depth + 1);
        Emitter& line = w.member("line");
        if (warnings[i].line > 0) {
            line.integer(warnings[i].line);
        } else {
            line.null();
        }
        w.member("message").text(warnings[i].what);
    }
    if (!warnings.empty()) e.newline(depth);
    out += ']';
}

void emitErrors(Emitter& e, const std::optional<ErrorEstimate>& errors, int depth) {
    if (!errors) {
        e.null();
        return;
    }
    // Made only after the null case has returned, because the constructor already writes a brace.
    Emitter::Object o(e, depth);
    o.member("method").text(errors->method);
    // Appended text cannot be moved, so the extras are walked once for each of their two places
    // around the view.
    for (const bool after : {false, true}) {
        for (const ExtraField& f : errors->extras) {
            if (f.afterView == after) emitExtra(o.member(f.name), f.value);
        }
        if (!after) {
            o.member(errors->words.jsonCones).perAxis(errors->view.cones, o.inner());
            {
                Emitter::Object intervals(o.member(errors->words.jsonIntervals), o.inner());
                for (const ShapeValueName& v : shapeValueNames) {
                    intervals.member(v.json).interval(errors->view.intervals.*v.interval);
                }
            }
            if (errors->spreads) emitSpreads(o, *errors->spreads);
            if (errors->view.regions) emitRegions(o, *errors->view.regions);
        }
    }
}

void emitSection(Emitter& e, const Section& s, int line, const SectionMisfit* misfit, int depth) {
    Emitter::Object o(e, depth);
    o.member("line").integer(line);
    o.member("dip").number(s.dip);
    o.member("dipDirection").number(s.dipDirection);
    o.member("ratio").number(s.eRatio);
    o.member("ratioError").number(s.ratioError);
    o.member("rake").number(s.rake);
    o.member("rakeError").number(s.rakeError);
    Emitter& m = o.member("misfit");
    if (misfit == nullptr) {
        // Returning here still leaves a complete object: the destructor of o writes its closing
        // brace.
        m.null();
        return;
    }
    // Declared after o and so destroyed before it, which closes the inner brace first.
    Emitter::Object f(m, o.inner());
    f.member("predictedRatio").number(misfit->predictedRatio);
    f.member("predictedRake").number(misfit->predictedRake);
    f.member("ratioResidual").number(misfit->ratioResidual);
    f.member("rakeResidual").number(misfit->rakeResidual);
    f.member("ratioNormalised").number(misfit->ratioNormalised);
    f.member("rakeNormalised").number(misfit->rakeNormalised);
    Emitter& flagged = f.member("flagged");
    if (misfit->flagged) {
        flagged.boolean(*misfit->flagged);
    } else {
        flagged.null();
    }
}

// With no tree to fill in later, each member is decided where it stands: the key, then a value or
// null. Every branch must write exactly one value, or the text is no longer JSON. The references
// returned by member all name the same Emitter; their separate names are only for reading.
void emitDataSet(Emitter& e, const DataSetResult& r, int depth) {
    const InputDataSet& in = r.input;
    const bool analysed = r.status == Status::analysed;
    const bool fitted = hasFit(r.status);
    Emitter::Object o(e, depth);
    o.member("file").text(in.file);
    Emitter& set = o.member("set");
    if (r.status == Status::unreadable) {
        set.null();
    } else {
        set.integer(in.set);
    }
    o.member("label").optionalText(in.label);
    o.member("line").integer(in.line);
    {
        Emitter& sections = o.member("sections");
        std::string& out = sections.raw();
        out += '[';
        for (std::size_t i = 0; i < in.sections.size(); ++i) {
            if (i > 0) out += ',';
            // For a data set at depth 2 the sections key is at level 3, its elements start at
            // level 4, and the closing bracket returns to level 3.
            sections.newline(o.inner() + 1);
            const int line = i < in.sectionLines.size() ? in.sectionLines[i] : 0;
            emitSection(sections, in.sections[i], line, i < r.misfit.size() ? &r.misfit[i] : nullptr, o.inner() + 1);
        }
        if (!in.sections.empty()) sections.newline(o.inner());
        out += ']';
    }
    o.member("status").text(statusName(r.status));
    o.member("reason").optionalText(r.reason);
    emitWarnings(o.member("warnings"), r.warnings, o.inner());
    Emitter& axes = o.member("axes");
    if (analysed) {
        Emitter::Object a(axes, o.inner());
        for (std::size_t k = 0; k < 3; ++k) {
            const PrincipalAxis& p = r.axes[k];
            Emitter::Object axis(a.member(axisNames[k]), a.inner());
            axis.member("length").number(p.length);
            axis.member("trend").number(p.line.trend);
            axis.member("plunge").number(p.line.plunge);
            axis.member("cosines").numbers(p.cosines);
        }
    } else {
        axes.null();
    }
    Emitter& plane = o.member("principalPlane");
    if (analysed) {
        Emitter::Object p(plane, o.inner());
        p.member("strike").number(r.principalPlane.strike);
        p.member("dipDirection").number(r.principalPlane.dipDirection);
        p.member("dip").number(r.principalPlane.dip);
    } else {
        plane.null();
    }
    Emitter& rake = o.member("rake");
    if (analysed) {
        rake.number(r.rake);
    } else {
        rake.null();
    }
    Emitter& shape = o.member("shape");
    if (analysed) {
        Emitter::Object s(shape, o.inner());
        s.member("Rxy").number(r.shape.rxy);
        s.member("Ryz").number(r.shape.ryz);
        s.member("Rxz").number(r.shape.rxz);
        s.member("flinnK").number(r.shape.flinnK);
        s.member("lode").number(r.shape.lode);
        s.member("octahedralShearStrain").number(r.shape.octahedralShearStrain);
        s.member("jelinekP").number(r.shape.jelinekP);
    } else {
        shape.null();
    }
    Emitter& fit = o.member("fit");
    if (fitted) {
        const FitQuality& q = r.fit;
        Emitter::Object f(fit, o.inner());
        f.member("method").text(q.method == FitMethod::legacy ? "legacy" : "maximumLikelihood");
        Emitter& iterations = f.member("iterations");
        if (q.iterations) {
            iterations.integer(*q.iterations);
        } else {
            iterations.null();
        }
        Emitter& defaults = f.member("defaultErrors");
        if (q.errorsStated) {
            defaults.null();
        } else {
            // Bounded by the branch, so this object closes before the chiSquare key, while f stays
            // open.
            Emitter::Object d(defaults, f.inner());
            d.member("ratio").number(q.defaults.ratioFraction);
            d.member("rake").number(q.defaults.rakeDegrees);
        }
        f.member("chiSquare").number(q.chiSquare);
        f.member("degreesOfFreedom").integer(q.degreesOfFreedom);
        f.member("pValue").number(q.pValue);
        f.member("rmsEquationResidual").number(q.rmsEquationResidual);
    } else {
        fit.null();
    }
    emitErrors(o.member("errors"), r.errors, o.inner());
    Emitter& legacy = o.member("legacy");
    if (fitted) {
        Emitter::Object l(legacy, o.inner());
        l.member("relativeLengths").numbers(r.legacy.relativeLengths);
        {
            // Each row is on one line and has a line of its own, as write lays out an array of
            // arrays. There are always three rows, so the closing bracket needs no test for an
            // empty list.
            Emitter& cosines = l.member("directionCosines");
            std::string& out = cosines.raw();
            out += '[';
            for (std::size_t k = 0; k < 3; ++k) {
                if (k > 0) out += ',';
                cosines.newline(l.inner() + 1);
                cosines.numbers(r.legacy.directionCosines[k]);
            }
            cosines.newline(l.inner());
            out += ']';
        }
        l.member("strike").number(r.legacy.strike);
        l.member("dip").number(r.legacy.dip);
        l.member("rake").number(r.legacy.rake);
        l.member("errorPlus").numbers(r.legacy.errorPlus);
        l.member("errorMinus").numbers(r.legacy.errorMinus);
    } else {
        legacy.null();
    }
    Emitter& tensor = o.member("tensor");
    if (fitted) {
        tensor.numbers(r.tensor);
    } else {
        tensor.null();
    }
}

}  // namespace

std::string jsonItem(const DataSetResult& result, const ErrorMethod* /*method*/) {
    // About what a data set takes, so that the text grows in place.
    std::string out;
    // Capacity only: 10 sections reserve 8000 bytes, and a longer text still grows the string.
    out.reserve(3000 + 500 * result.input.sections.size());
    // Four spaces are level 2, the depth passed on below; an Object does not indent its own
    // opening brace. Nothing follows the closing brace, since the comma comes from whoever joins
    // the items.
    out += "\n    ";
    Emitter e(out);
    emitDataSet(e, result, 2);
    return out;
}

// After at least one item the bracket closes on its own line, level with its key. With none it
// directly follows the bracket left open by jsonBegin. The last line end matches the one jsonText
// adds.
std::string jsonEnd(std::size_t count) { return count == 0 ? "]\n}\n" : "\n  ]\n}\n"; }

}  // namespace strain
