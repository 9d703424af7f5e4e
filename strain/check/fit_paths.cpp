/*
 * Runs one data set through both fit paths for each fit method, renders the two results in each
 * report format and compares the texts. The search stops at the first disagreement, so a returned
 * message describes one difference and says nothing about the formats or the fit method after it.
 */
#include "strain/check/fit_paths.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "strain/estimates/registry.hpp"
#include "strain/model/analysis.hpp"
#include "strain/output/formats.hpp"

namespace strain::check {
namespace {

DataSetResult analysed(const InputDataSet& dataSet, FitMethod fit, FitPath path, const ErrorMethod* method,
                       core::WorkPool& pool) {
    DataSetResult result = analyseDataSet(dataSet, {fit, {}}, path);
    // The estimate is computed from this path's own result, so a difference between the fits can
    // also show up in the errors.
    return method != nullptr ? withErrors(std::move(result), *method, pool) : result;
}

// Empty when the texts agree, else the first line where they differ.
std::string firstDifference(std::string_view format, std::string_view banded, std::string_view stepByStep) {
    if (banded == stepByStep) return {};
    // Passing both ends stops the scan at the shorter text when one is a prefix of the other.
    const auto [b, s] = std::mismatch(banded.begin(), banded.end(), stepByStep.begin(), stepByStep.end());
    const auto lineOf = [](std::string_view text, std::size_t at) {
        at = std::min(at, text.size());
        // Searching back from at - 1 keeps a differing newline with the line it ends: in "ab\ncd"
        // with at = 2, the line is "ab", not "cd".
        const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = begin == std::string_view::npos ? 0 : begin + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    // The texts are scanned in step, so this one offset holds for both.
    const auto at = static_cast<std::size_t>(b - banded.begin());
    return fmt::format("{}: banded \"{}\", step by step \"{}\"", format, lineOf(banded, at), lineOf(stepByStep, at));
}

}  // namespace

std::string compareFitPaths(const InputDataSet& dataSet, const ErrorMethod* method, core::WorkPool& pool) {
    // Both fits start from sectfit's tensor; the maximum-likelihood one
    // reports it too (tensor, legacy values, equation residuals).
    for (const FitMethod fit : {FitMethod::legacy, FitMethod::maximumLikelihood}) {
        const DataSetResult banded = analysed(dataSet, fit, FitPath::banded, method, pool);
        const DataSetResult stepByStep = analysed(dataSet, fit, FitPath::stepByStep, method, pool);
        const std::string_view name = fit == FitMethod::legacy ? "legacy" : "maximum likelihood";
        // Each format's whole output of the one data set, as strain fit
        // writes it.
        std::string difference;
        for (const ReportFormat& format : reportFormats()) {
            difference = firstDifference(format.name, format.write({&banded, 1}, method),
                                         format.write({&stepByStep, 1}, method));
            if (!difference.empty()) break;
        }
        if (!difference.empty()) return fmt::format("{} fit, {}", name, difference);
    }
    return {};
}

}  // namespace strain::check
