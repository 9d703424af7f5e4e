// Sizes of the sectional ellipses relative to the first, section 0. Planes 0
// and i cut each other along a line that is a diameter of both ellipses, so
// both have the same radius along it: b_i / b_0 = sqrt(D_i / D_0), where
// b / sqrt(D) is the radius of an ellipse at the angle theta from its long
// axis, with D = 1 - (1 - 1/R^2) cos^2(theta).
#include "core/relative_scales.hpp"

#include <cmath>
#include <cstddef>

namespace core {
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

}  // namespace

double intersectionTangent(const SectionAngles& j, const SectionAngles& k) {
    const double turn = k.dipDirAngleRad - j.dipDirAngleRad;
    double t = clampDivisor(std::sin(turn) * std::tan(k.dipRad));
    t = std::sin(j.dipRad) / t;
    const double w = clampDivisor(std::tan(turn));
    return t - std::cos(j.dipRad) / w;
}

double intersectionAngleFromTangent(double tangent, double rakeAngleRadJ) {
    if (std::fabs(tangent) > huge) {
        return rakeAngleRadJ - pi / 2.0;
    }
    return -rakeAngleRadJ + std::atan(tangent);
}

double intersectionAngle(const SectionAngles& j, const SectionAngles& k) {
    return intersectionAngleFromTangent(intersectionTangent(j, k), j.rakeAngleRad);
}

template <int Capacity>
SectionArray<Capacity> relativeScales(const Sections<Capacity>& sections) {
    SectionArray<Capacity> relativeScale = perSection<double, Capacity>(sections.size());
    if (sections.empty()) return relativeScale;
    const Section& first = sections[0];
    const double e1 = ellipticity(first.eRatio);
    relativeScale[0] = 1.0;
    for (int i = 1; i < sections.size(); ++i) {
        const Section& section = sections[i];
        const double d1 = referenceRadiusTerm(squaredCosine(intersectionAngle(first, section)), e1);
        const double dI = radiusTerm(ellipticity(section.eRatio), squaredCosine(intersectionAngle(section, first)));
        relativeScale[static_cast<std::size_t>(i)] = core::relativeScale(dI, d1);
    }
    return relativeScale;
}

template SectionArray<fixedCapacity> relativeScales(const FixedSections&);
template SectionArray<dynamicCapacity> relativeScales(const DynamicSections&);

}  // namespace core
