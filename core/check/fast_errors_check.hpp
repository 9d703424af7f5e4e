// The fast error propagation against the step-by-step one, bit for bit: the
// differences of every trial and the ten error values; and the fast fit
// against the fit and its axes. Shared by the tests and the fuzz target.
#pragma once

#include <string>

#include "core/analysis.hpp"
#include "core/work_pool.hpp"

namespace core::check {

// Fits the sections, takes the principal axes, and compares for every trial
// of forEachTrial its axes and differences step by step (TrialEvaluator)
// with those of its distinct trial in DistinctTrials (memcmp, so -0 and NaN
// patterns count), then the ranges widened over the step-by-step trials
// with propagateErrorsFast on the pool. Empty when all agree, else what
// differed first.
template <int Capacity>
[[nodiscard]] std::string compareWithStepByStep(const Sections<Capacity>& sections, WorkPool& pool);

// fitAxesFast against fitEllipsoid and principalAxes: the tensor, the axis
// lengths and the direction cosines, and the strike, dip and rake that
// axisOrientation gives the fast directions (memcmp): every value of
// analyseDataSet without errors but the solution matrix. Empty when they
// agree, else what differed. compareWithStepByStep begins with it.
template <int Capacity>
[[nodiscard]] std::string compareFastFit(const Sections<Capacity>& sections);

}  // namespace core::check
