// Sizes of the sectional ellipses relative to section 1. Planes 1 and i cut
// each other along a line that is a diameter of both ellipses, so both have
// the same radius along it: b_i / b_1 = sqrt(D_i / D_1), where b / sqrt(D)
// is the radius of an ellipse at the angle theta from its long axis, with
// D = 1 - (1 - 1/R^2) cos^2(theta).
#include "sectfit/relative_scales.hpp"

#include <cmath>
#include <cstddef>

namespace sectfit {
namespace {

// Single-precision constants widened to double.
constexpr double tiny = 1.0000000180025095E-35;  // 1.0E-35: smallest divisor
constexpr double huge = 9.999999790214768E+33;   // 1.0E34: an infinite tangent
constexpr double pi = 3.1415927410125732;

// A divisor of magnitude at most `tiny` becomes +tiny or -tiny (0 becomes
// -tiny), so that parallel planes keep every quotient finite.
double clampDivisor(double value) {
    if (std::fabs(value) <= tiny) {
        return value > 0.0 ? tiny : -tiny;
    }
    return value;
}

constexpr std::size_t index(std::int16_t section) { return static_cast<std::size_t>(section - 1); }

}  // namespace

void intersectionAngle(std::int16_t j, std::int16_t k, const SectionArray& dipRad,
                       const SectionArray& rakeAngleRad, const SectionArray& dipDirAngleRad,
                       std::int16_t /*maxSections*/, double& angle) {
    const double dipJ = dipRad[index(j)];
    const double dipK = dipRad[index(k)];
    const double turn = dipDirAngleRad[index(k)] - dipDirAngleRad[index(j)];
    const double rakeJ = rakeAngleRad[index(j)];

    // x: tangent of the angle in plane j from its down-dip line to the line
    // of intersection, counted towards the strike line.
    double t = clampDivisor(std::sin(turn) * std::tan(dipK));
    t = std::sin(dipJ) / t;
    const double w = clampDivisor(std::tan(turn));
    const double x = t - std::cos(dipJ) / w;

    if (std::fabs(x) > huge) {
        angle = rakeJ - pi / 2.0;
    } else {
        angle = -rakeJ + std::atan(x);
    }
}

void relativeScales(const SectionArray& eRatio, const SectionArray& dipRad,
                    const SectionArray& rakeAngleRad, const SectionArray& dipDirAngleRad,
                    std::int16_t sectionCount, std::int16_t maxSectionsArg,
                    SectionArray& relativeScale) {
    const double e1 = 1.0 - 1.0 / (eRatio[0] * eRatio[0]);
    relativeScale[0] = 1.0;
    for (std::int16_t i = 2; i <= sectionCount; ++i) {
        double theta1 = 0.0;
        double thetaI = 0.0;
        intersectionAngle(1, i, dipRad, rakeAngleRad, dipDirAngleRad, maxSectionsArg, theta1);
        intersectionAngle(i, 1, dipRad, rakeAngleRad, dipDirAngleRad, maxSectionsArg, thetaI);
        const double ratioI = eRatio[index(i)];
        const double d1 = 1.0 - (std::cos(theta1) * std::cos(theta1)) * e1;
        const double dI = 1.0 - (1.0 - 1.0 / (ratioI * ratioI)) * (std::cos(thetaI) * std::cos(thetaI));
        relativeScale[index(i)] = std::sqrt(dI / d1);
    }
}

}  // namespace sectfit
