// The error methods strain offers, in one list, and the one place that runs
// a method on a fit.
#pragma once

#include <memory>
#include <vector>

#include "strain/estimates/error_method.hpp"

namespace strain {

// A fresh object of every method, in the order --errors lists them.
[[nodiscard]] std::vector<std::unique_ptr<ErrorMethod>> makeErrorMethods();

// `fit` with the estimate of `method`: its errors, and sectfit's error
// ranges where the method gives them. A data set without a fit (not
// analysed, underdetermined) is returned as it is.
[[nodiscard]] DataSetResult withErrors(DataSetResult fit, const ErrorMethod& method, core::WorkPool& pool);

}  // namespace strain
