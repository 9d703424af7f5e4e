// The random generator against values of its algorithms computed
// independently (strain/tests/reference/random_reference.py); the first
// SplitMix64 words are also those its authors publish for the seed 1234567.
#include "strain/model/random.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace strain {
namespace {

TEST(RandomGenerator, SplitMix64WordsOfTheSeed1234567) {
    SplitMix64 g(1234567);
    for (const std::uint64_t expected : {6457827717110365317U, 3203168211198807973U, 9817491932198370423U,
                                         4593380528125082431U, 16408922859458223821U}) {
        EXPECT_EQ(g.next(), expected);
    }
}

TEST(RandomGenerator, Xoshiro256StarStarSeededBySplitMix64) {
    RandomStream g(1);
    for (const std::uint64_t expected : {0xb3f2af6d0fc710c5U, 0x853b559647364ceaU, 0x92f89756082a4514U,
                                         0x642e1c7bc266a3a7U, 0xb27a48e29a233673U}) {
        EXPECT_EQ(g.next(), expected);
    }
}

TEST(RandomGenerator, UniformAndNormalDeviatesBitForBit) {
    RandomStream u(42);
    for (const double expected : {0x1.5780b2e0c2ec0p-4, 0x1.84136619b444ep-2, 0x1.5c2ea66473c93p-1}) {
        EXPECT_EQ(u.uniform(), expected);
    }
    // The polar method: pairs, the second of each kept for the next call.
    RandomStream n(7);
    for (const double expected : {0x1.edc0d635eea0cp-1, -0x1.1052212a30fdfp+0, -0x1.3739755916c21p-2,
                                  -0x1.19560dad02138p+0, 0x1.381c0324118c3p-2}) {
        EXPECT_EQ(n.normal(), expected);
    }
}

TEST(RandomGenerator, StreamSeedsDependOnEveryPartOfTheirName) {
    EXPECT_EQ(streamSeed(1, 2, 3), 0x37f0dab8f0651d42U);
    EXPECT_NE(streamSeed(1, 2, 3), streamSeed(1, 3, 2));
    EXPECT_NE(streamSeed(1, 0, 0), streamSeed(0, 0, 0));
    EXPECT_NE(streamSeed(1, 0, 1), streamSeed(1, 1, 0));
}

}  // namespace
}  // namespace strain
