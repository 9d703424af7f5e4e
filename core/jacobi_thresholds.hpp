// The threshold decisions of the Jacobi decomposition without logarithms
// where a product or a quotient decides them beyond doubt, and with the
// logarithms of LogarithmTests inside a band around the threshold.
//
// Each logarithmic test compares a sum of logarithms with T = log10(e2):
//   log10|x| + log10|y|              (not below T)  <=>  |x| |y|     >= e2
//   log10 q + log10 r                (above T)      <=>  q r         >  e2
//   2 log10|p|                       (above T)      <=>  p^2         >  e2
//   2 log10|p| - (log10 q + log10 r) (above T)      <=>  p^2 / (q r) >  e2
// up to the rounding of the logarithms and of their sums. The product or
// quotient on the right is formed in double from the same doubles x, y, p,
// q, r, each operation rounded once: a normal result is within three
// roundings (2^-51 relative) of the exact value, a result that overflows to
// infinity stands for an exact value beyond 1e308, and one that is
// subnormal or 0 for an exact value below 1e-307 (the quotient is formed
// only from finite factors, themselves within a rounding). A value above
// e2 (1 + 2^-20) or below e2 (1 - 2^-20) is thus exactly, in logarithms, at
// least log10(1 + 2^-21) = 2.07e-7 away from log10(e2), e2 being about
// 9e-26.
//
// The logarithmic test cannot disagree there. It rests on the C library's
// log10 being within 2 units in the last place (the bound the GNU C
// library documents for it on x86-64); for any double |log10| < 324, so
// one logarithm is within 1.2e-13 of the exact one, and the sums and the
// difference above (magnitudes below 1300, at most three logarithms and
// two more roundings) within 1e-12; T is within 1e-14 of log10(e2). The
// band is some 10^5 times wider than that error, wide enough for a log10
// a hundred thousand times less accurate. Inside the band, and for a NaN,
// the logarithms decide, exactly as LogarithmTests does.
#pragma once

#include <cmath>

#include "core/jacobi_svd.hpp"

namespace core {

// Decides as LogarithmTests does (jacobiSvd<BandedTests>), mostly without
// logarithms.
class BandedTests {
public:
    explicit BandedTests(double e2) : e2_(e2), above_(e2 * (1.0 + band)), below_(e2 * (1.0 - band)) {}

    [[nodiscard]] bool keepsProduct(double x, double y) const {
        const Verdict atLeast = compare(std::fabs(x) * std::fabs(y));
        if (atLeast != Verdict::unsure) return atLeast == Verdict::above;
        return LogarithmTests(e2_).keepsProduct(x, y);
    }

    [[nodiscard]] bool rotates(double p, double q, double r) const {
        const double qr = q * r;
        const double p2 = p * p;
        const Verdict longEnough = compare(qr);
        const Verdict notOrthogonal = compare(p2);
        // The three tests are joined by "and": one clearly false decides.
        if (longEnough == Verdict::below || notOrthogonal == Verdict::below) return false;
        if (longEnough == Verdict::above && notOrthogonal == Verdict::above && std::isfinite(qr) &&
            std::isfinite(p2)) {
            const Verdict cosineLarge = compare(p2 / qr);
            if (cosineLarge != Verdict::unsure) return cosineLarge == Verdict::above;
        }
        return LogarithmTests(e2_).rotates(p, q, r);
    }

private:
    static constexpr double band = 0x1p-20;

    enum class Verdict { below, above, unsure };

    // Clearly above or clearly below e2; unsure inside the band and for NaN.
    [[nodiscard]] Verdict compare(double value) const {
        if (value > above_) return Verdict::above;
        if (value < below_) return Verdict::below;
        return Verdict::unsure;
    }

    double e2_;
    double above_;
    double below_;
};

}  // namespace core
