/*
 * Finds the error ranges by evaluating each distinct trial once and reusing what the trials share.
 * The constructor of DistinctTrials walks the trials, numbers each new pair of moves, and prepares
 * the pieces of the sections, the products of the equations and their running sums. From these,
 * axes forms the response of one trial, corrects the quadric with it and decomposes the result.
 * Sums run over the equations in increasing order, because floating-point addition depends on
 * order and the results must match the step-by-step ones bit for bit. propagateErrorsFast spreads
 * the distinct trials over the pool and merges the ranges of the blocks.
 */
#include "core/fast_errors.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/jacobi_thresholds.hpp"
#include "core/principal_axes.hpp"
#include "core/relative_scales.hpp"

namespace core {
namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The angles of a section with its rake angle replaced.
SectionAngles withRake(const SectionAngles& angles, double rakeAngleRad) {
    SectionAngles moved = angles;
    moved.rakeAngleRad = rakeAngleRad;
    return moved;
}

}  // namespace

// Returns the index of the value among the section's options and appends it when it is new. Bits
// are compared instead of values, so -0 and +0 stay separate options and a NaN finds itself again.
// Slot 0 holds the section's own value, so a move that ends on the same bits gives option 0.
template <int Capacity>
int DistinctTrials<Capacity>::optionOf(Values& values, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int o = 0; o < values.count; ++o) {
        if (std::bit_cast<std::uint64_t>(values.value[at(o)]) == bits) return o;
    }
    values.value[at(values.count)] = value;
    return values.count++;
}

// The order of the steps matters: slot 0 of each section is filled before the walk that compares
// moved values with it, the walk collects all options before the pieces per option are computed,
// and the scales exist before the equations that use them.
template <int Capacity>
DistinctTrials<Capacity>::DistinctTrials(const Sections<Capacity>& sections, const Fit<Capacity>& fit,
                                         const Axes& reported)
    : fit_(fit), reported_(reported), baseMatrix_(quadricMatrix(fit.tensor)), sectionCount_(sections.size()) {
    assert(fit.solutionMatrix.cols() == 2 * sections.size());
    const int n = sectionCount_;
    // Checked before the tables are sized, since distinctOf_ alone takes 8 N^2 entries; the fixed
    // instance is bounded by its capacity.
    if (dynamic && n > maxTrialSections) {
        throw std::length_error("the trials of more than " + std::to_string(maxTrialSections) + " sections");
    }
    if constexpr (dynamic) {
        const auto count = static_cast<std::size_t>(n);
        pieces_.resize(count);
        solution_.resize(2 * count);
        products_.resize(2 * count);
        // Entry r sums the equations before r, hence one entry more than there are equations: the
        // last, at 2N, is the complete response of the data.
        prefix_.resize(2 * count + 1);
        distinctOf_.resize(8 * count * count);
        distinct_.reserve(4 * count * count + 4 * count);
    }
    for (int k = 0; k < n; ++k) {
        pieces_[at(k)].rake.value[0] = sections[k].rakeAngleRad;
        pieces_[at(k)].ratio.value[0] = sections[k].eRatio;
        zeroRatios_ += sections[k].eRatio == 0.0 ? 1 : 0;
    }

    // The trials in their order, each known by the values it moves. Every
    // section has at most three moved values of each kind besides its own.
    const auto moves = static_cast<std::size_t>(3 * n + 1);  // nothing, or a section and one of 3 options
    Entries<TrialIndex, seenCapacity> seen = entries<TrialIndex, seenCapacity>(moves * moves);
    std::fill(seen.begin(), seen.end(), TrialIndex{-1});
    // Numbers the moves of one kind without gaps: 0 for no move, then three per section. Option 3
    // of section 2 gives 1 + 6 + 2 = 9, the last of the 10 moves of three sections.
    const auto id = [](const Move& m) {
        return m.option == 0 ? std::size_t{0} : static_cast<std::size_t>(1 + 3 * m.section + (m.option - 1));
    };
    forEachTrial(sections, [&](const Sections<Capacity>& trial, const Trial& t) {
        Move rake{static_cast<SectionIndex>(t.rakeSection),
                  static_cast<OptionIndex>(optionOf(pieces_[at(t.rakeSection)].rake, trial[t.rakeSection].rakeAngleRad))};
        Move ratio{static_cast<SectionIndex>(t.ratioSection),
                   static_cast<OptionIndex>(optionOf(pieces_[at(t.ratioSection)].ratio, trial[t.ratioSection].eRatio))};
        // A move that leaves the value unchanged is stored in one form, whichever section it came
        // from.
        if (rake.option == 0) rake.section = 0;
        if (ratio.option == 0) ratio.section = 0;
        // A reference into the table, so the assignment below records the number for later
        // repeats. Distinct trials are thus numbered in the order of their first appearance.
        TrialIndex& k = seen[id(rake) * moves + id(ratio)];
        if (k < 0) {
            k = static_cast<TrialIndex>(distinctCount_);
            // The vector was only reserved, not resized, so its entries must be appended; the
            // array already has them.
            if constexpr (dynamic) {
                distinct_.push_back({rake, ratio});
                ++distinctCount_;
            } else {
                distinct_[at(distinctCount_++)] = {rake, ratio};
            }
        }
        distinctOf_[at(trialCount_++)] = k;
    });

    // Per section and option: frames, ellipticities, and the cos^2 of the
    // intersection angles from tangents computed once.
    for (int k = 0; k < n; ++k) {
        // A frame depends on the rake alone and an ellipticity on the ratio alone, so at most 4 +
        // 4 values per section serve up to 16 combinations.
        Pieces& p = pieces_[at(k)];
        for (int o = 0; o < p.rake.count; ++o) p.frame[at(o)] = sectionFrame(withRake(sections[k], p.rake.value[at(o)]));
        for (int o = 0; o < p.ratio.count; ++o) p.ellipticity[at(o)] = ellipticity(p.ratio.value[at(o)]);
    }
    const Pieces& first = pieces_[0];
    for (int k = 1; k < n; ++k) {
        Pieces& p = pieces_[at(k)];
        const double here = intersectionTangent(sections[k], sections[0]);
        const double inFirst = intersectionTangent(sections[0], sections[k]);
        for (int o = 0; o < p.rake.count; ++o) {
            p.squaredCosHere[at(o)] = squaredCosine(intersectionAngleFromTangent(here, p.rake.value[at(o)]));
        }
        // Indexed by the rake option of section 0, not of section k: through this term a move of
        // the first rake reaches the scale of every other section.
        for (int o = 0; o < first.rake.count; ++o) {
            p.squaredCosInFirst[at(o)] = squaredCosine(intersectionAngleFromTangent(inFirst, first.rake.value[at(o)]));
        }
        // Both hold for an unmoved section 0 only; responseMovingFirst computes its own.
        p.term0 = referenceRadiusTerm(p.squaredCosInFirst[0], first.ellipticity[0]);
        p.scale = relativeScale(radiusTerm(p.ellipticity[0], p.squaredCosHere[0]), p.term0);
    }

    // The equations of the data, their products with the solution matrix,
    // and the response sums over the equations before each one.
    for (int r = 0; r < 2 * n; ++r) {
        for (int q = 0; q < parameterCount; ++q) solution_[at(r)][at(q)] = fit.solutionMatrix(q, r);
    }
    // Equations 0 to N - 1 belong to the long axes and N to 2N - 1 to the short ones: with N = 3,
    // equation 4 is the short axis of section 1. The products lie column by column, so column 2,
    // row 3 is entry 15.
    for (int r = 0; r < 2 * n; ++r) {
        const Pieces& p = pieces_[at(r < n ? r : r - n)];
        const DesignRow row = r < n ? longAxisRow(p.frame[0], p.scale, p.ratio.value[0]) : shortAxisRow(p.frame[0], p.scale);
        Sums& product = products_[at(r)];
        for (int c = 0; c < parameterCount; ++c) {
            for (int q = 0; q < parameterCount; ++q) {
                product[at(c * parameterCount + q)] = solution_[at(r)][at(q)] * row[at(c)];
            }
        }
        // Each entry extends the previous one by a single addition and so carries the roundings of
        // a plain sum from equation 0. That lets a trial start from the middle.
        for (std::size_t e = 0; e < product.size(); ++e) prefix_[at(r + 1)][e] = prefix_[at(r)][e] + product[e];
    }
}

// Takes the moved section's own ratio out of the count of zeros and puts its trial value in. If
// one section has ratio 0 and moves to 0.1, the count is 1 - 1 + 0 = 0 and the trial is kept; if
// another section moves instead, it stays 1. Without a move the two corrections cancel.
template <int Capacity>
bool DistinctTrials<Capacity>::hasZeroRatio(const Move& ratio) const {
    const Values& values = pieces_[at(ratio.section)].ratio;
    const int zeros = zeroRatios_ - (values.value[0] == 0.0 ? 1 : 0) + (values.value[at(ratio.option)] == 0.0 ? 1 : 0);
    return zeros > 0;
}

// Adds the products of one replaced row, in the layout of products_.
template <int Capacity>
void DistinctTrials<Capacity>::addEquation(Sums& sums, int equation, const DesignRow& row) const {
    const auto& solution = solution_[at(equation)];
    for (int c = 0; c < parameterCount; ++c) {
        for (int q = 0; q < parameterCount; ++q) {
            double& sum = sums[at(c * parameterCount + q)];
            sum = sum + solution[at(q)] * row[at(c)];
        }
    }
}

// Section 0 moved: every scale changes with it, so every equation does.
template <int Capacity>
auto DistinctTrials<Capacity>::responseMovingFirst(const Move& rake, const Move& ratio) const -> Sums {
    const int n = sectionCount_;
    // Both arrays start at 0, the option of the unmoved values, so only the moved sections need an
    // entry. Two moves of the same section both take effect, as they go to separate arrays.
    PerSection<int, Capacity> rakeOption = perSection<int, Capacity>(n);
    PerSection<int, Capacity> ratioOption = perSection<int, Capacity>(n);
    rakeOption[at(rake.section)] = rake.option;
    ratioOption[at(ratio.section)] = ratio.option;
    SectionArray<Capacity> scale = perSection<double, Capacity>(n);
    // Sizes are relative to section 0, so its own scale stays 1 even when its ratio moves.
    scale[0] = 1.0;
    const double e1 = pieces_[0].ellipticity[at(ratioOption[0])];
    for (int k = 1; k < n; ++k) {
        const Pieces& p = pieces_[at(k)];
        const double term0 = referenceRadiusTerm(p.squaredCosInFirst[at(rakeOption[0])], e1);
        const double termK = radiusTerm(p.ellipticity[at(ratioOption[at(k)])], p.squaredCosHere[at(rakeOption[at(k)])]);
        scale[at(k)] = relativeScale(termK, term0);
    }
    Sums sums{};
    for (int r = 0; r < 2 * n; ++r) {
        const int k = r < n ? r : r - n;
        const Pieces& p = pieces_[at(k)];
        const SectionFrame& frame = p.frame[at(rakeOption[at(k)])];
        addEquation(sums, r,
                    r < n ? longAxisRow(frame, scale[at(k)], p.ratio.value[at(ratioOption[at(k)])])
                          : shortAxisRow(frame, scale[at(k)]));
    }
    return sums;
}

// Section 0 kept: only the moved sections' scales and equations change; the
// sums start from those over the equations before the first of them.
template <int Capacity>
auto DistinctTrials<Capacity>::responseKeepingFirst(const Move& rake, const Move& ratio) const -> Sums {
    const int n = sectionCount_;
    struct Changed {
        int section = -1;
        DesignRow longRow{};
        DesignRow shortRow{};
    };
    std::array<Changed, 2> changed{};
    int changes = 0;
    // Relies on the stored term0 and so requires an unmoved section 0; axes sends the other trials
    // to responseMovingFirst.
    const auto change = [&](int k, int rakeOption, int ratioOption) {
        const Pieces& p = pieces_[at(k)];
        const double scale =
            relativeScale(radiusTerm(p.ellipticity[at(ratioOption)], p.squaredCosHere[at(rakeOption)]), p.term0);
        const SectionFrame& frame = p.frame[at(rakeOption)];
        changed[at(changes++)] = {k, longAxisRow(frame, scale, p.ratio.value[at(ratioOption)]), shortAxisRow(frame, scale)};
    };
    // Two moves of one section make one change with both options. As two changes they would
    // replace the same equations twice, each with only one of the moves.
    if (rake.option != 0 && ratio.option != 0 && rake.section == ratio.section) {
        change(rake.section, rake.option, ratio.option);
    } else {
        if (rake.option != 0) change(rake.section, rake.option, 0);
        if (ratio.option != 0) change(ratio.section, 0, ratio.option);
    }

    int start = n;  // the first changed long-axis equation
    for (int c = 0; c < changes; ++c) start = std::min(start, changed[at(c)].section);
    // Nothing moved, so the sum over all equations of the data is the answer.
    if (changes == 0) return prefix_[at(2 * n)];

    // The moved sections' equations in increasing order (their long-axis
    // equations, then their short-axis ones); the products of the data's
    // equations between them.
    if (changes == 2 && changed[1].section < changed[0].section) std::swap(changed[0], changed[1]);
    // The pointers below are taken after the swap; exchanging the entries later would leave them
    // at the wrong rows.
    struct Replaced {
        int equation;
        const DesignRow* row;
    };
    std::array<Replaced, 4> replaced{};
    for (int c = 0; c < changes; ++c) {
        replaced[at(c)] = {changed[at(c)].section, &changed[at(c)].longRow};
        replaced[at(changes + c)] = {changed[at(c)].section + n, &changed[at(c)].shortRow};
    }
    const int replacedCount = 2 * changes;

    Sums sums = prefix_[at(start)];
    int next = start;
    // With N = 5 and sections 1 and 3 moved, the sums start from prefix_[1], which covers equation
    // 0. Equations 1, 3, 6 and 8 are replaced, while 2, 4 to 5, 7 and finally 9 come from the
    // data's products.
    for (int c = 0; c < replacedCount; ++c) {
        addProducts(sums, next, replaced[at(c)].equation);
        addEquation(sums, replaced[at(c)].equation, *replaced[at(c)].row);
        next = replaced[at(c)].equation + 1;
    }
    addProducts(sums, next, 2 * n);
    return sums;
}

// Adds the data's products of equations begin to end - 1, and nothing when the two are equal, as
// between neighbouring replaced equations.
template <int Capacity>
void DistinctTrials<Capacity>::addProducts(Sums& sums, int begin, int end) const {
    // Twelve sums at a time, held in registers over the equations.
    constexpr std::size_t width = 12;
    // The width must divide the number of sums, here 36 = 3 x 12, or the last pass would index
    // past the end. Each sum still receives its equations in increasing order, so the grouping
    // leaves the roundings alone.
    for (std::size_t first = 0; first < sums.size(); first += width) {
        std::array<double, width> part{};
        for (std::size_t e = 0; e < width; ++e) part[e] = sums[first + e];
        for (int r = begin; r < end; ++r) {
            const Sums& product = products_[at(r)];
#pragma GCC unroll 12
            for (std::size_t e = 0; e < width; ++e) part[e] = part[e] + product[first + e];
        }
        for (std::size_t e = 0; e < width; ++e) sums[first + e] = part[e];
    }
}

// Empty for two reasons: the trial has no axes, or its differences from the reported ones are not
// defined.
template <int Capacity>
std::optional<Differences> DistinctTrials<Capacity>::evaluate(int k) const {
    const std::optional<Axes> trial = axes(k);
    if (!trial) return std::nullopt;
    return differencesOf(*trial, reported_);
}

// Reads the prepared tables and writes only to locals, which is what lets the workers of
// propagateErrorsFast share one instance.
template <int Capacity>
std::optional<Axes> DistinctTrials<Capacity>::axes(int k) const {
    const Distinct& t = distinct_[at(k)];
    // The relative scales divide by the square of every ratio.
    if (hasZeroRatio(t.ratio)) return std::nullopt;
    // A move with option 0 names section 0 and moves nothing.
    const bool movesFirst = (t.rake.section == 0 && t.rake.option != 0) || (t.ratio.section == 0 && t.ratio.option != 0);
    const Sums sums = movesFirst ? responseMovingFirst(t.rake, t.ratio) : responseKeepingFirst(t.rake, t.ratio);
    ResponseMatrix response;
    for (int c = 0; c < parameterCount; ++c) {
        for (int q = 0; q < parameterCount; ++q) response(q, c) = sums[at(c * parameterCount + q)];
    }
    return trialAxesOf<BandedTests>(correctedQuadric(response, fit_.tensor, baseMatrix_), reported_);
}

template <int Capacity>
ErrorRanges propagateErrorsFast(const Sections<Capacity>& sections, const Fit<Capacity>& fit, const Axes& axes,
                                WorkPool& pool) {
    // An empty visitor, so that both overloads run the same loop.
    return propagateErrorsFast(sections, fit, axes, pool, [](std::size_t, const Axes&) {});
}

// The visitor is called once per distinct trial that has axes, not once per trial, and before the
// differences are tested, so it also sees axes that do not widen the ranges. Calls come from the
// workers of the pool in no fixed order; the worker index lets a visitor keep separate state for
// each.
template <int Capacity>
ErrorRanges propagateErrorsFast(const Sections<Capacity>& sections, const Fit<Capacity>& fit, const Axes& axes,
                                WorkPool& pool, TrialVisitor visit) {
    const DistinctTrials<Capacity> trials(sections, fit, axes);
    // Blocks of consecutive trials, each with its own ranges, merged in
    // order afterwards: the extremes do not depend on the split.
    constexpr std::size_t maxBlocks = 256;
    const auto count = static_cast<std::size_t>(trials.size());
    // Never more blocks than trials, so no block is empty, and up to 16 per worker, so that uneven
    // blocks balance out. 1000 trials on 4 workers give 64 blocks of 15 or 16 trials.
    const std::size_t blocks = std::min({count, maxBlocks, 16 * pool.size()});
    std::array<ErrorRanges, maxBlocks> partial{};
    pool.forEach(blocks, [&](std::size_t block, std::size_t worker) {
        // Widened here and stored once: neighbouring blocks share cache lines.
        ErrorRanges ranges;
        // The next block starts by the same formula, so the blocks cover every trial exactly once
        // whatever the division leaves over.
        const std::size_t end = (block + 1) * count / blocks;
        for (std::size_t k = block * count / blocks; k < end; ++k) {
            const std::optional<Axes> trial = trials.axes(static_cast<int>(k));
            if (!trial) continue;
            visit(worker, *trial);
            if (const std::optional<Differences> difference = differencesOf(*trial, axes)) {
                widen(ranges, *difference);
            }
        }
        partial[block] = ranges;
    });
    ErrorRanges ranges;
    for (std::size_t block = 0; block < blocks; ++block) {
        // The upper ranges are never below 0 and the lower ones never above it, so each call can
        // widen only its own side.
        widen(ranges, partial[block].errorPlus);
        widen(ranges, partial[block].errorMinus);
    }
    return ranges;
}

template <int Capacity>
EllipsoidFit<Capacity> analyseDataSetWithErrors(const Sections<Capacity>& sections, WorkPool& pool) {
    // Passing false skips the step-by-step propagation; the fit and axes it returns are what the
    // fast one needs.
    EllipsoidFit<Capacity> result = analyseDataSet(sections, false);
    result.errors = propagateErrorsFast(sections, result.fit, result.axes, pool);
    return result;
}

// The fixed instance and the one on the heap.
template class DistinctTrials<fixedCapacity>;
template class DistinctTrials<dynamicCapacity>;
template ErrorRanges propagateErrorsFast(const FixedSections&, const Fit<fixedCapacity>&, const Axes&, WorkPool&);
template ErrorRanges propagateErrorsFast(const DynamicSections&, const Fit<dynamicCapacity>&, const Axes&, WorkPool&);
template ErrorRanges propagateErrorsFast(const FixedSections&, const Fit<fixedCapacity>&, const Axes&, WorkPool&,
                                         TrialVisitor);
template ErrorRanges propagateErrorsFast(const DynamicSections&, const Fit<dynamicCapacity>&, const Axes&, WorkPool&,
                                         TrialVisitor);
template EllipsoidFit<fixedCapacity> analyseDataSetWithErrors(const FixedSections&, WorkPool&);
template EllipsoidFit<dynamicCapacity> analyseDataSetWithErrors(const DynamicSections&, WorkPool&);

}  // namespace core
