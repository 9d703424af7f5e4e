// The orthonormal frame of every plane section, in east, north, up: the
// long and the short axis of its ellipse and the upward normal of its plane,
// from the section's angles in radians.
#pragma once

#include <array>

#include "core/matrix.hpp"
#include "core/sections.hpp"

namespace core {

// The frame of one section: three orthonormal vectors in east, north, up.
// R = (u v n) maps the local axes of the section to east, north, up, and
// u x v = n.
struct SectionFrame {
    Vector3 u;  // along the long axis of the sectional ellipse
    Vector3 v;  // within the plane, perpendicular to u: the short axis
    Vector3 n;  // upward normal of the plane
};

// One frame per section, entry i for section i; entries beyond the section
// count (of a fixed capacity) are zero.
template <int Capacity>
using SectionFrames = PerSection<SectionFrame, Capacity>;

[[nodiscard]] SectionFrame sectionFrame(const SectionAngles& angles);
template <int Capacity>
[[nodiscard]] SectionFrames<Capacity> sectionFrames(const Sections<Capacity>& sections);

}  // namespace core
