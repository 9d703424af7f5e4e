/*
 * Keeps the table of report formats, finds an entry by name and assembles a report from an entry's
 * pieces. Each entry holds a function for the whole output beside the pieces for writing it one
 * data set at a time. Small adapters give formats that lack a beginning or an end the same
 * signatures as the others.
 */
#include "strain/output/formats.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "strain/output/csv.hpp"
#include "strain/output/json.hpp"
#include "strain/output/text.hpp"

namespace strain {

namespace {

std::string nothingBefore(const ErrorMethod* /*method*/) { return {}; }
std::string nothingAfter(std::size_t /*count*/) { return {}; }
std::string csvRowOf(const DataSetResult& result, const ErrorMethod* method) { return csvRow(result, method); }
std::string csvHeaderOf(const ErrorMethod* method) { return csvHeader(method); }
std::string textReportOf(const DataSetResult& result, const ErrorMethod* /*method*/) { return textReport(result); }

constexpr std::array formats = {
    ReportFormat{"text", ".txt", textOutput, nothingBefore, textReportOf, "", nothingAfter},
    ReportFormat{"csv", ".csv", csvOutput, csvHeaderOf, csvRowOf, "", nothingAfter},
    ReportFormat{"json", ".json", jsonOutput, jsonBegin, jsonItem, ",", jsonEnd},
};

}  // namespace

std::string streamedOutput(const ReportFormat& format, std::span<const DataSetResult> results,
                           const ErrorMethod* method) {
    std::string out = format.begin(method);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Three results give begin, item, between, item, between, item, end; no results give begin
        // and end(0) alone.
        if (i > 0) out += format.between;
        out += format.item(results[i], method);
    }
    out += format.end(results.size());
    return out;
}

// The table is a constant of static storage, so the span and the references from reportFormat stay
// valid.
std::span<const ReportFormat> reportFormats() { return formats; }

const ReportFormat& reportFormat(std::string_view name) {
    // The match is exact, including case: "CSV" finds nothing and throws.
    for (const ReportFormat& f : formats) {
        if (f.name == name) return f;
    }
    throw std::invalid_argument("no output format " + std::string(name));
}

}  // namespace strain
