// Arbitrary bytes as a sectional data file and as CSV, read, analysed (with
// the trials of the error propagation when the first byte is odd) and
// reported: no crash, no hang, the JSON output valid JSON that the parser
// takes back, with every number finite, and one entry per data set read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/work_pool.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/output/csv.hpp"
#include "strain/output/json.hpp"
#include "strain/output/text.hpp"

namespace {

void checkFinite(const nlohmann::json& j) {
    if (j.is_number_float() && !std::isfinite(j.get<double>())) std::abort();
    if (j.is_structured()) {
        for (const nlohmann::json& e : j) checkFinite(e);
    }
}

void check(const strain::ReadResult& read, bool trials) {
    core::WorkPool pool(1);
    const strain::TrialsMethod method;
    std::vector<strain::DataSetResult> results;
    for (const strain::InputDataSet& set : read.dataSets) {
        strain::DataSetResult result = strain::analyseDataSet(set);
        results.push_back(trials ? strain::withErrors(std::move(result), method, pool) : std::move(result));
        // Never a result for a data set the reader refused.
        if (!set.readError.empty() && results.back().status != strain::Status::notAnalysed) std::abort();
        static_cast<void>(strain::textReport(results.back()));
        static_cast<void>(strain::csvRow(results.back()));
    }
    const std::string text = strain::jsonText(strain::jsonDocument(results));
    const nlohmann::json parsed = nlohmann::json::parse(text);  // throws, and so aborts, on invalid JSON
    if (parsed.at("dataSets").size() != results.size()) std::abort();
    checkFinite(parsed);
    for (const strain::Problem& p : read.problems) static_cast<void>(strain::problemMessage(p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool trials = size > 0 && (data[0] & 1) != 0;
    check(strain::readSectionalData("fuzz.sfd", bytes), trials);
    check(strain::readCsv("fuzz.csv", bytes), trials);
    return 0;
}
