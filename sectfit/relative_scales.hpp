// The size of every section relative to the first.
#pragma once

#include "sectfit/sections.hpp"

namespace sectfit {

// Angle within plane j between its long axis and the line in which plane k
// cuts it, radians. Only its cosine squared is meaningful.
[[nodiscard]] double intersectionAngle(const SectionAngles& j, const SectionAngles& k);

// relativeScale[i] = short semi-axis of section i / that of section 0,
// the first;
// relativeScale[0] = 1.0 exactly, entries beyond the section count 0.
[[nodiscard]] SectionArray relativeScales(const Sections& sections);

}  // namespace sectfit
