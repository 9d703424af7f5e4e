// The size of every section relative to the first: the short semi-axis of
// section i over that of section 0, from the radius both ellipses have along
// the line in which their planes cut each other. Angles in radians, as
// SectionAngles holds them.
#pragma once

#include <cmath>

#include "core/sections.hpp"

namespace core {

// Angle within plane j between its long axis and the line in which plane k
// cuts it, radians. Only its cosine squared is meaningful.
[[nodiscard]] double intersectionAngle(const SectionAngles& j, const SectionAngles& k);

// The pieces of both, for callers that keep those that do not change.
//
// Tangent of the angle in plane j from its down-dip line to the line in
// which plane k cuts it, counted towards the strike line. It depends on no
// rake; the angle is intersectionAngleFromTangent of it.
[[nodiscard]] double intersectionTangent(const SectionAngles& j, const SectionAngles& k);
[[nodiscard]] double intersectionAngleFromTangent(double tangent, double rakeAngleRadJ);

// The radius of an ellipse of short semi-axis 1 at the angle theta from its
// long axis is 1/sqrt(D), D = 1 - (1 - 1/R^2) cos^2(theta).
[[nodiscard]] inline double squaredCosine(double angle) { return std::cos(angle) * std::cos(angle); }
[[nodiscard]] inline double ellipticity(double eRatio) { return 1.0 - 1.0 / (eRatio * eRatio); }
// D of section 0 and D of section i, each with its product in its own order.
[[nodiscard]] inline double referenceRadiusTerm(double squaredCos, double ellipticity0) {
    return 1.0 - squaredCos * ellipticity0;
}
[[nodiscard]] inline double radiusTerm(double ellipticityI, double squaredCos) {
    return 1.0 - ellipticityI * squaredCos;
}
// b_i / b_0 from the two terms.
[[nodiscard]] inline double relativeScale(double termI, double term0) { return std::sqrt(termI / term0); }

// relativeScale[i] = short semi-axis of section i / that of section 0,
// the first;
// relativeScale[0] = 1.0 exactly, entries beyond the section count 0.
template <int Capacity>
[[nodiscard]] SectionArray<Capacity> relativeScales(const Sections<Capacity>& sections);

}  // namespace core
