// Arbitrary bytes as a sectional data file and as CSV, read, analysed (by
// the fit and the error method that the first byte chooses) and written in
// every report format and as every plot: no crash, no hang; the JSON valid
// JSON that the parser takes back, with every number finite and one entry
// per data set; the CSV whole records of the header's fields, one per data
// set; every SVG well-formed XML of allowed characters whose coordinates
// are numbers; each format streamed gives the bytes written whole. The same
// bytes read in small blocks parsed on a pool give exactly what the serial
// reader gives; every message is one printable line; each data set's
// problems are in line order, and one with an error is refused.
//
// The first byte: bit 0 the trials of the error propagation, else bit 7
// Monte Carlo (a few samples); bit 1 sectfit's fit; bits 2-3 the labels of
// the shape diagrams, bit 4 their grouping, bit 5 Flinn's logarithmic
// axes, bit 6 the stereonet's grid. The second chooses the reading options.
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/work_pool.hpp"
#include "fuzz/fuzz_support.hpp"
#include "strain/estimates/monte_carlo.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/model/printable.hpp"
#include "strain/output/csv.hpp"
#include "strain/output/formats.hpp"
#include "strain/output/json.hpp"
#include "strain/output/text.hpp"
#include "strain/plot/shape_diagrams.hpp"
#include "strain/plot/stereonet.hpp"

namespace {

// What the first byte chooses.
struct Choices {
    const strain::ErrorMethod* method = nullptr;
    strain::FitSettings settings;
    strain::ShapePlotOptions shape;
    strain::StereonetOptions stereonet;
};

// The records of RFC 4180 CSV (fields quoted with doubled quotes inside,
// records ended by a line end); none when the bytes are not such CSV.
std::optional<std::vector<std::vector<std::string>>> csvRecords(std::string_view bytes) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '"' && field.empty()) {
            for (++i;; ++i) {
                if (i == bytes.size()) return std::nullopt;  // a quote never closed
                if (bytes[i] == '"') {
                    if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += bytes[i];
                }
            }
            if (i < bytes.size() && bytes[i] != ',' && bytes[i] != '\n') return std::nullopt;
            if (i == bytes.size()) return std::nullopt;  // the last record has no line end
            continue;
        }
        const char c = bytes[i++];
        if (c == ',' || c == '\n') {
            record.push_back(std::move(field));
            field.clear();
            if (c == '\n') {
                records.push_back(std::move(record));
                record.clear();
            }
        } else if (c == '"' || c == '\r') {
            return std::nullopt;  // a quote or a carriage return inside a field not quoted
        } else {
            field += c;
        }
    }
    if (!field.empty() || !record.empty()) return std::nullopt;
    return records;
}

void checkCsv(std::string_view bytes, std::size_t dataSets) {
    const auto records = csvRecords(bytes);
    if (!records || records->size() != dataSets + 1 || records->front().empty()) std::abort();
    const std::size_t fields = records->front().size();
    for (const std::vector<std::string>& record : *records) {
        if (record.size() != fields) std::abort();
    }
    for (std::size_t k = 1; k < records->size(); ++k) {
        if ((*records)[k].front() != "fuzz") std::abort();  // the file column, whatever the labels hold
    }
}

void checkFinite(const nlohmann::json& j) {
    if (j.is_number_float() && !std::isfinite(j.get<double>())) std::abort();
    if (j.is_structured()) {
        for (const nlohmann::json& e : j) checkFinite(e);
    }
}

void checkJson(const std::string& bytes, std::size_t dataSets) {
    const nlohmann::json parsed = nlohmann::json::parse(bytes);  // throws, and so aborts, on invalid JSON
    if (parsed.at("dataSets").size() != dataSets) std::abort();
    checkFinite(parsed);
}

// Whether `text` is UTF-8 of characters XML allows: tab, line ends and
// U+0020 up, no surrogates, no U+FFFE or U+FFFF.
bool xmlCharacters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        std::size_t length = 1;
        char32_t c = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07U;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            c = lead & 0x0FU;
        } else if (lead >= 0xC2) {
            length = 2;
            c = lead & 0x1FU;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0U) != 0x80U) return false;
            c = (c << 6U) | (byte(i + k) & 0x3FU);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        i += length;
    }
    return true;
}

// An SVG document: well-formed XML of allowed characters whose root is
// svg, and no "nan" or "inf" among the numbers of its geometry.
void checkSvg(const std::string& svg) {
    if (!xmlCharacters(svg)) std::abort();
    pugi::xml_document doc;
    if (!doc.load_buffer(svg.data(), svg.size(), pugi::parse_default | pugi::parse_doctype)) std::abort();
    if (std::string_view(doc.document_element().name()) != "svg") std::abort();
    static constexpr std::string_view geometry[] = {"x",  "y",  "cx",     "cy", "r",         "rx",      "ry",
                                                    "x1", "y1", "x2",     "y2", "width",     "height",  "d",
                                                    "points", "transform", "viewBox", "font-size", "stroke-width"};
    std::vector<pugi::xml_node> pending{doc.document_element()};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        for (const pugi::xml_attribute a : node.attributes()) {
            if (std::find(std::begin(geometry), std::end(geometry), a.name()) != std::end(geometry)) {
                fuzzsupport::checkPrintable(a.value());
            }
        }
        for (const pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element) pending.push_back(child);
        }
    }
}

// The results in every report format, and as every plot of those that
// hold an ellipsoid.
void checkOutputs(std::span<const strain::DataSetResult> results, const Choices& choices) {
    for (const strain::ReportFormat& format : strain::reportFormats()) {
        const std::string bytes = format.write(results, choices.method);
        if (strain::streamedOutput(format, results, choices.method) != bytes) std::abort();
        if (format.name == "json") checkJson(bytes, results.size());
        if (format.name == "csv") checkCsv(bytes, results.size());
    }
    std::vector<strain::DataSetResult> drawn;
    std::copy_if(results.begin(), results.end(), std::back_inserter(drawn),
                 [](const strain::DataSetResult& r) { return r.status == strain::Status::analysed; });
    if (drawn.empty()) return;
    strain::ShapePlotOptions shape = choices.shape;
    shape.dataSets = results.size();
    checkSvg(strain::flinnSvg(drawn, shape));
    checkSvg(strain::nadaiSvg(drawn, shape));
    checkSvg(strain::stereonetSvg(drawn.front(), choices.stereonet));
    if (drawn.size() > 1) checkSvg(strain::stereonetSvg(drawn.back(), choices.stereonet));
}

void check(const strain::ReadResult& read, const Choices& choices) {
    core::WorkPool pool(1);
    std::vector<strain::DataSetResult> results;
    for (const strain::InputDataSet& set : read.dataSets) {
        strain::DataSetResult result = strain::analyseDataSet(set, choices.settings);
        results.push_back(choices.method != nullptr ? strain::withErrors(std::move(result), *choices.method, pool)
                                                    : std::move(result));
        // Never a result for a data set the reader refused.
        if (!set.readError.empty() && results.back().status != strain::Status::notAnalysed) std::abort();
        static_cast<void>(strain::textReport(results.back()));
        static_cast<void>(strain::csvRow(results.back()));
    }
    checkOutputs(results, choices);
    for (const strain::Problem& p : strain::allProblems(read)) {
        const std::string message = strain::problemMessage(p);
        if (std::any_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            std::abort();
        }
    }
    const auto byLine = [](const strain::Problem& a, const strain::Problem& b) { return a.line < b.line; };
    for (const strain::InputDataSet& set : read.dataSets) {
        if (!std::is_sorted(set.problems.begin(), set.problems.end(), byLine)) std::abort();
        const bool failed = std::any_of(set.problems.begin(), set.problems.end(),
                                        [](const strain::Problem& p) { return p.severity == strain::Severity::error; });
        if (failed && set.readError.empty()) std::abort();
        if (set.sections.size() != set.sectionLines.size()) std::abort();
    }
}

bool sameProblems(const std::vector<strain::Problem>& a, const std::vector<strain::Problem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const strain::Problem& x, const strain::Problem& y) {
        return x.file == y.file && x.line == y.line && x.severity == y.severity && x.what == y.what;
    });
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const strain::ReadResult& a, const strain::ReadResult& b) {
    if (a.readError != b.readError || !sameProblems(a.problems, b.problems) || a.dataSets.size() != b.dataSets.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.dataSets.size(); ++i) {
        const strain::InputDataSet& x = a.dataSets[i];
        const strain::InputDataSet& y = b.dataSets[i];
        if (x.set != y.set || x.label != y.label || x.line != y.line || x.readError != y.readError ||
            x.sectionLines != y.sectionLines || !sameProblems(x.problems, y.problems) ||
            x.sections.size() != y.sections.size()) {
            return false;
        }
        for (std::size_t k = 0; k < x.sections.size(); ++k) {
            const strain::Section& s = x.sections[k];
            const strain::Section& t = y.sections[k];
            if (!sameBits(s.dip, t.dip) || !sameBits(s.dipDirection, t.dipDirection) || !sameBits(s.eRatio, t.eRatio) ||
                !sameBits(s.ratioError, t.ratioError) || !sameBits(s.rake, t.rake) ||
                !sameBits(s.rakeError, t.rakeError)) {
                return false;
            }
        }
    }
    return true;
}

// The bytes read serially and in small blocks on a pool, with the reading
// options the second byte chooses.
strain::ReadResult readBoth(std::string_view bytes, strain::InputFormat format, std::uint8_t choice) {
    static core::WorkPool pool(4);
    strain::ReadOptions options;
    options.format = format;
    options.impliedDecimals = (choice & 1U) != 0;
    options.delimiter = static_cast<strain::Delimiter>((choice >> 1U) % 4U);
    const strain::ReadResult serial = strain::readData("fuzz", bytes, options);
    options.pool = &pool;
    options.blockBytes = 1 + (choice >> 3U);
    if (!same(serial, strain::readData("fuzz", bytes, options))) std::abort();
    return serial;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const strain::TrialsMethod trials;
    static const strain::MonteCarloMethod monteCarlo(strain::MonteCarloOptions{.samples = 16});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const unsigned first = size > 0 ? data[0] : 0U;
    Choices choices;
    choices.method = (first & 1U) != 0 ? static_cast<const strain::ErrorMethod*>(&trials)
                     : (first & 0x80U) != 0 ? &monteCarlo
                                            : nullptr;
    if ((first & 2U) != 0) choices.settings.method = strain::FitMethod::legacy;
    constexpr strain::LabelMode labels[] = {strain::LabelMode::automatic, strain::LabelMode::all,
                                            strain::LabelMode::none, strain::LabelMode::automatic};
    choices.shape.labels = labels[(first >> 2U) & 3U];
    choices.shape.group = (first & 0x10U) != 0 ? strain::Grouping::set : strain::Grouping::file;
    choices.shape.logarithmic = (first & 0x20U) != 0;
    choices.stereonet.grid = (first & 0x40U) != 0;
    const std::uint8_t choice = size > 1 ? data[1] : 0;
    check(readBoth(bytes, strain::InputFormat::sectional, choice), choices);
    check(readBoth(bytes, strain::InputFormat::csv, choice), choices);
    return 0;
}
