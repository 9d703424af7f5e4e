/*
 * Each draw advances the caller's RandomStream, so the order of calls decides the results, while
 * an error that is not positive returns the input without drawing. The plane functions build a
 * pole vector and leave its conversion to planeAttitude.
 */
#include "strain/model/measurement_noise.hpp"

#include <cmath>

#include "core/angles.hpp"

namespace strain {

double drawRatio(RandomStream& random, double ratio, double error) {
    // Negated so that a NaN error also returns the ratio unchanged.
    if (!(error > 0.0)) {
        return ratio;
    }
    for (int draw = 0; draw < maxRatioDraws; ++draw) {
        const double value = ratio + error * random.normal();
        if (value >= 1.0) {
            return value;
        }
    }
    return 1.0;
}

double drawRake(RandomStream& random, double rake, double error) {
    if (!(error > 0.0)) {
        return rake;
    }
    return core::wrap180(rake + error * random.normal());
}

PlaneAttitude movePole(RandomStream& random, const PlaneAttitude& plane, double error) {
    if (!(error > 0.0)) {
        return plane;
    }
    const double radians = core::radians(error);
    // An error of 10 degrees is 0.1745 radians, giving kappa of about 65.7.
    const double kappa = 2.0 / (radians * radians);
    // 1 - cos(theta) of the Fisher distribution by inversion of its
    // distribution function, written to keep its digits for large kappa.
    const double oneLessCos = -std::log1p(-random.uniform() * -std::expm1(-2.0 * kappa)) / kappa;
    const double cosTheta = 1.0 - oneLessCos;
    // (1 - cos)(1 + cos) keeps the digits that 1 - cos^2 loses at small angles; fmax stops
    // rounding from making the root NaN.
    const double sinTheta = std::sqrt(std::fmax(0.0, oneLessCos * (2.0 - oneLessCos)));
    const RandomStream::DiscPoint p = random.pointInDisc();
    const double r = std::sqrt(p.s);
    // p.s is above 0, so c and s are defined: the cosine and sine of a uniform azimuth.
    const double c = p.u / r;
    const double s = p.v / r;
    const PlaneFrame f = planeFrame(plane.dip, plane.dipDirection);
    Vector3 pole{};
    for (std::size_t i = 0; i < 3; ++i) {
        pole[i] = cosTheta * f.normal[i] + sinTheta * (c * f.strike[i] + s * f.downDip[i]);
    }
    return planeAttitude(pole);
}

PlaneAttitude randomPlane(RandomStream& random) {
    // Marsaglia's point on the sphere from a point in the disc.
    const RandomStream::DiscPoint p = random.pointInDisc();
    // Gives unit length: 4s(1 - s) + (1 - 2s)^2 = 1.
    const double w = 2.0 * std::sqrt(1.0 - p.s);
    return planeAttitude({p.u * w, p.v * w, 1.0 - 2.0 * p.s});
}

}  // namespace strain
