// The capacities of the analysis. Every container of the analysis that
// holds one entry per section or per fit equation has a capacity fixed at
// build time: either a number of sections, for an instance that allocates
// nothing (fixedCapacity, the one sectfit uses), or dynamicCapacity, for an
// instance sized at run time on the heap that holds any number of sections.
// Both instances run the same routines in the same order of operations, so
// for the same sections they give the same doubles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace core {

// The most sections the allocation-free instance holds.
inline constexpr int fixedCapacity = 20;

// The capacity of containers sized at run time.
inline constexpr int dynamicCapacity = -1;

template <int Capacity>
inline constexpr bool isDynamic = Capacity == dynamicCapacity;

template <int Capacity>
concept SectionCapacity = Capacity == dynamicCapacity || Capacity > 0;

// Two fit equations per section.
template <int Capacity>
    requires SectionCapacity<Capacity>
inline constexpr int equationCapacity = isDynamic<Capacity> ? dynamicCapacity : 2 * Capacity;

// Capacity entries of T: a std::array of the capacity, whose entries beyond
// those in use stay value-initialised, or, for dynamicCapacity, a
// std::vector of the entries in use.
template <class T, long long Capacity>
    requires(Capacity == dynamicCapacity || Capacity > 0)
using Entries = std::conditional_t<Capacity == dynamicCapacity, std::vector<T>,
                                   std::array<T, static_cast<std::size_t>(Capacity == dynamicCapacity ? 1 : Capacity)>>;

// Entries of which `count` (at most the capacity) are in use, all
// value-initialised.
template <class T, long long Capacity>
[[nodiscard]] Entries<T, Capacity> entries(std::size_t count) {
    if constexpr (Capacity == dynamicCapacity) {
        return Entries<T, Capacity>(count);
    } else {
        return Entries<T, Capacity>{};
    }
}

// One T per section.
template <class T, int Capacity>
    requires SectionCapacity<Capacity>
using PerSection = Entries<T, Capacity>;

template <class T, int Capacity>
[[nodiscard]] PerSection<T, Capacity> perSection(int count) {
    return entries<T, Capacity>(static_cast<std::size_t>(count));
}

// The smallest signed integer type that holds every value from -1 to
// Largest, for compact tables of indices.
template <long long Largest>
struct SmallestIndex {
    static_assert(Largest >= 0 && Largest <= std::numeric_limits<std::int32_t>::max(),
                  "an index of the analysis must fit in int32_t");
    using type = std::conditional_t<
        Largest <= std::numeric_limits<std::int8_t>::max(), std::int8_t,
        std::conditional_t<Largest <= std::numeric_limits<std::int16_t>::max(), std::int16_t, std::int32_t>>;
};
template <long long Largest>
using IndexFor = typename SmallestIndex<Largest>::type;

}  // namespace core
