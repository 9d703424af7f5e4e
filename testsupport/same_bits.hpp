// Bit-for-bit comparison of floating-point results, for the tests that hold
// the order of every operation: 0.0 and -0.0 differ, and any two NaNs are
// the same (the sign and payload of a NaN are not part of the results).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>

namespace testsupport {

template <class Real>
std::string hexFloat(Real x) {
    std::ostringstream text;
    text << std::hexfloat << x;
    return text.str();
}

template <class Real>
::testing::AssertionResult sameBits(Real actual, Real expected) {
    static_assert(std::is_floating_point_v<Real>);
    using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
    const bool same = std::isnan(expected) ? std::isnan(actual)
                                           : std::bit_cast<Bits>(actual) == std::bit_cast<Bits>(expected);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << hexFloat(actual) << ", expected " << hexFloat(expected);
}

}  // namespace testsupport
