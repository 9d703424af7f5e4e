// Random numbers whose every bit is fixed by the algorithm, so that a seed
// gives the same data and the same confidence figures with every compiler,
// standard library and number of threads.
//
// - SplitMix64 (Steele, Lea and Flood) expands a 64-bit seed into the state
//   of the main generator and mixes the numbers that name a stream.
// - xoshiro256** (Blackman and Vigna) gives the 64-bit words.
// - Uniform doubles take the top 53 bits of a word.
// - Normal deviates come from the polar method of Marsaglia and Bray, which
//   needs only a logarithm and a square root; the second deviate of each
//   accepted pair is kept for the next call.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace strain {

// The SplitMix64 sequence: state advances by the golden gamma and each word
// is its mixed value.
class SplitMix64 {
public:
    explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}

    constexpr std::uint64_t next() {
        state_ += 0x9e3779b97f4a7c15U;
        return mix(state_);
    }

    // The output function on its own: a bijection of 64-bit words whose
    // every output bit depends on every input bit.
    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
        return z ^ (z >> 31U);
    }

private:
    std::uint64_t state_;
};

// The seed of the stream named by (seed, a, b): for instance a data set and
// a sample number. Different names give unrelated streams.
[[nodiscard]] constexpr std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = SplitMix64::mix(seed + 0x9e3779b97f4a7c15U);
    h = SplitMix64::mix(h ^ (a + 0x632be59bd9b4e019U));
    return SplitMix64::mix(h ^ (b + 0x85157af5a8f0d2e3U));
}

class RandomStream {
public:
    // The state is four successive words of SplitMix64 from the seed, as the
    // authors of xoshiro recommend; it is never all zero.
    explicit constexpr RandomStream(std::uint64_t seed) {
        SplitMix64 expand(seed);
        for (std::uint64_t& word : s_) {
            word = expand.next();
        }
    }

    // xoshiro256**.
    constexpr std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5U, 7) * 9U;
        const std::uint64_t t = s_[1] << 17U;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, 1), a multiple of 2^-53.
    constexpr double uniform() { return static_cast<double>(next() >> 11U) * 0x1.0p-53; }

    // A point uniform in the open unit disc without its centre, by
    // rejection from the square [-1, 1)^2, and its squared radius.
    struct DiscPoint {
        double u;
        double v;
        double s;  // u^2 + v^2, in (0, 1)
    };
    constexpr DiscPoint pointInDisc() {
        for (;;) {
            const double u = 2.0 * uniform() - 1.0;
            const double v = 2.0 * uniform() - 1.0;
            const double s = u * u + v * v;
            if (s > 0.0 && s < 1.0) {
                return {u, v, s};
            }
        }
    }

    // Standard normal (mean 0, standard deviation 1): the polar method
    // turns a point of the disc into two independent deviates.
    double normal() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const DiscPoint p = pointInDisc();
        const double f = std::sqrt(-2.0 * std::log(p.s) / p.s);
        spare_ = p.v * f;
        hasSpare_ = true;
        return p.u * f;
    }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) {
        return (x << static_cast<unsigned>(k)) | (x >> static_cast<unsigned>(64 - k));
    }

    std::array<std::uint64_t, 4> s_{};
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

}  // namespace strain
