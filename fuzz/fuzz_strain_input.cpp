// Arbitrary bytes as a sectional data file and as CSV, read, analysed (with
// the trials of the error propagation when the first byte is odd) and
// reported: no crash, no hang, the JSON output valid JSON that the parser
// takes back, with every number finite, and one entry per data set read.
// The same bytes read in small blocks parsed on a pool give exactly what
// the serial reader gives; every message is one printable line; each data
// set's problems are in line order, and one with an error is refused.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/work_pool.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/model/printable.hpp"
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
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool trials = size > 0 && (data[0] & 1) != 0;
    const std::uint8_t choice = size > 1 ? data[1] : 0;
    check(readBoth(bytes, strain::InputFormat::sectional, choice), trials);
    check(readBoth(bytes, strain::InputFormat::csv, choice), trials);
    return 0;
}
