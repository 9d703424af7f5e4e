// The error ranges of propagateErrors, the same doubles, at a fraction of
// its cost: every distinct trial is evaluated once, from pieces computed
// once per data set, and the trials are shared among the cores.
//
// A trial moves one rake and one ratio; everything else it needs is the
// same, bit for bit, as for the data: the frames of the other sections, the
// tangents of the intersection angles (which depend on no rake), the scales
// of the unmoved sections (unless section 0, the unit of all sizes, moves),
// their fit equations, and the response sums over the equations before the
// first one that changes. Each piece is computed by the routines of the
// step-by-step evaluation from the same values, and the response sums are
// continued in the same order, so every trial gives the same doubles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "core/analysis.hpp"
#include "core/capacity.hpp"
#include "core/function_ref.hpp"
#include "core/least_squares.hpp"
#include "core/propagate_errors.hpp"
#include "core/section_frames.hpp"
#include "core/work_pool.hpp"

namespace core {

// The most sections whose trials the dynamic instance takes: their 8 N^2
// trials are numbered by int32_t.
inline constexpr int maxTrialSections = 16383;
static_assert(8LL * maxTrialSections * maxTrialSections <= std::numeric_limits<std::int32_t>::max());

// The distinct trials of one data set, and the pieces they share. A trial
// is known by the bit patterns of the values it moves, not by its loop
// indices: trials that move nothing to a different value coincide (a rake
// moved by 0 times its error, a ratio error of 0), and 0 * error + value is
// not the value when the error is infinite or NaN or the value is -0.
template <int Capacity>
class DistinctTrials {
    static constexpr bool dynamic = isDynamic<Capacity>;
    // Capacities of the tables: per trial of forEachTrial (8 N^2), per move
    // (nothing, or a section and one of its 3 moved values), per fit
    // equation, and per equation and one more.
    static constexpr long long trialCapacity = dynamic ? dynamicCapacity : 8LL * Capacity * Capacity;
    static constexpr long long moveCapacity = dynamic ? dynamicCapacity : 3LL * Capacity + 1;
    static constexpr long long seenCapacity = dynamic ? dynamicCapacity : moveCapacity * moveCapacity;
    static constexpr int equations = equationCapacity<Capacity>;
    static constexpr long long prefixCapacity = dynamic ? dynamicCapacity : 2LL * Capacity + 1;
    // Index types, each sized against the most sections taken (the
    // capacity, or maxTrialSections): a section (0 to N - 1) and a trial
    // (0 to 8 N^2 - 1, and -1 for none).
    static constexpr long long mostSections = dynamic ? maxTrialSections : Capacity;
    using SectionIndex = IndexFor<mostSections - 1>;
    using TrialIndex = IndexFor<8 * mostSections * mostSections - 1>;
    static_assert(std::numeric_limits<SectionIndex>::max() >= mostSections - 1);
    static_assert(std::numeric_limits<TrialIndex>::max() >= 8 * mostSections * mostSections - 1);

public:
    // The sections, their fit and the reported axes; all must outlive the
    // trials. The dynamic instance takes at most maxTrialSections sections
    // (std::length_error beyond).
    DistinctTrials(const Sections<Capacity>& sections, const Fit<Capacity>& fit, const Axes& reported);

    // Number of distinct trials: 4 N^2 + 4 N for sections whose moved
    // values all differ from their data.
    [[nodiscard]] int size() const { return distinctCount_; }
    // Number of trials of forEachTrial (8 N^2), and the distinct trial that
    // the one in place `number` of their order is.
    [[nodiscard]] int trialCount() const { return trialCount_; }
    [[nodiscard]] int distinctOf(int number) const { return distinctOf_[static_cast<std::size_t>(number)]; }

    // The differences of distinct trial k, as TrialEvaluator gives them for
    // each trial that it is.
    [[nodiscard]] std::optional<Differences> evaluate(int k) const;
    // The axes of distinct trial k on which those differences are taken, as
    // TrialEvaluator::trialAxes gives them.
    [[nodiscard]] std::optional<Axes> axes(int k) const;

private:
    // A section's value (option 0) and the distinct values the trials move
    // it to (options 1 to count - 1).
    struct Values {
        std::array<double, 4> value{};
        int count = 1;
    };
    // A moved value: section and option; option 0 moves nothing.
    using OptionIndex = IndexFor<std::tuple_size_v<decltype(Values::value)> - 1>;
    static_assert(std::numeric_limits<OptionIndex>::max() >= std::tuple_size_v<decltype(Values::value)> - 1);
    struct Move {
        SectionIndex section = 0;
        OptionIndex option = 0;
    };
    struct Distinct {
        Move rake;
        Move ratio;
    };
    // Per section and option: what the trials share.
    struct Pieces {
        Values rake;                                    // rakeAngleRad
        Values ratio;                                   // eRatio
        std::array<SectionFrame, 4> frame{};            // per rake option
        std::array<double, 4> ellipticity{};            // per ratio option
        // Sections 1..N-1: cos^2 of the angle in this plane between the
        // long axis and the line shared with plane 0, per rake option of
        // this section; and of the angle in plane 0, per rake option of
        // section 0.
        std::array<double, 4> squaredCosHere{};
        std::array<double, 4> squaredCosInFirst{};
        double term0 = 0.0;                             // D of section 0 for this one, data values
        double scale = 1.0;                             // relative scale, data values
    };
    using Sums = std::array<double, parameterCount * parameterCount>;  // column-major 6 x 6

    [[nodiscard]] static int optionOf(Values& values, double value);
    [[nodiscard]] bool hasZeroRatio(const Move& ratio) const;
    [[nodiscard]] Sums responseMovingFirst(const Move& rake, const Move& ratio) const;
    [[nodiscard]] Sums responseKeepingFirst(const Move& rake, const Move& ratio) const;
    // sums += solutionMatrix(:, equation) * row, element by element.
    void addEquation(Sums& sums, int equation, const DesignRow& row) const;
    // sums += the products of the data's equations begin to end - 1, in
    // increasing order.
    void addProducts(Sums& sums, int begin, int end) const;

    const Fit<Capacity>& fit_;
    const Axes& reported_;
    Matrix3 baseMatrix_;
    int sectionCount_ = 0;
    int zeroRatios_ = 0;  // sections whose data ratio is 0
    PerSection<Pieces, Capacity> pieces_{};
    // The solution matrix by equation, and per equation r of the data its
    // products solutionMatrix(q, r) * design(r, p) and the response sums
    // over the equations before r.
    Entries<std::array<double, parameterCount>, equations> solution_{};
    Entries<Sums, equations> products_{};
    Entries<Sums, prefixCapacity> prefix_{};

    int trialCount_ = 0;
    int distinctCount_ = 0;
    Entries<Distinct, trialCapacity> distinct_{};
    Entries<TrialIndex, trialCapacity> distinctOf_{};
};

// propagateErrors by the distinct trials, shared among the workers of the
// pool; the same ranges, bit for bit, whatever the number of workers.
template <int Capacity>
[[nodiscard]] ErrorRanges propagateErrorsFast(const Sections<Capacity>& sections, const Fit<Capacity>& fit,
                                              const Axes& axes, WorkPool& pool);

// The same, showing visit(worker, trialAxes) the axes of every distinct
// trial that has a defined result (DistinctTrials::axes), in no particular
// order; worker is the pool's number of the thread that calls, so that a
// caller keeps a state per worker and merges them afterwards.
using TrialVisitor = FunctionRef<void(std::size_t worker, const Axes& trialAxes)>;
template <int Capacity>
[[nodiscard]] ErrorRanges propagateErrorsFast(const Sections<Capacity>& sections, const Fit<Capacity>& fit,
                                              const Axes& axes, WorkPool& pool, TrialVisitor visit);

// fitEllipsoid, principalAxes, and the error ranges by propagateErrorsFast
// on the pool.
template <int Capacity>
[[nodiscard]] EllipsoidFit<Capacity> analyseDataSetWithErrors(const Sections<Capacity>& sections, WorkPool& pool);

}  // namespace core
