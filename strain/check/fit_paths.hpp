// strain fit's results by the banded fit, which it runs, against those by
// the step-by-step fit, sectfit's own: the whole report of a data set in
// every format, byte for byte. Shared by the tests and the fuzz target.
#pragma once

#include <string>

#include "strain/estimates/error_method.hpp"
#include "strain/model/results.hpp"

namespace core {
class WorkPool;
}

namespace strain::check {

// Analyses `dataSet` both ways (FitPath), with either fit method, adds the estimate of `method` to
// each (nullptr: none) on `pool`, and compares strain fit's whole output
// of the two results in every format. Empty when they agree, else the fit,
// the format and the first line that differs.
[[nodiscard]] std::string compareFitPaths(const InputDataSet& dataSet, const ErrorMethod* method,
                                          core::WorkPool& pool);

}  // namespace strain::check
