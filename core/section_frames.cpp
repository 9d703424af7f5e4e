// The frame of a plane section is R = Rz(b) * Ry(a) * Rz(c): a the dip, b
// the dip direction as an angle anticlockwise from east, c the angle of the
// long axis from the down-dip line towards the strike line. Its columns are
// the long axis u, the short axis v and the upward normal n, so u x v = n.
#include "core/section_frames.hpp"

#include <cmath>
#include <cstddef>

namespace core {

SectionFrame sectionFrame(const SectionAngles& angles) {
    const double sinA = std::sin(angles.dipRad);
    const double cosA = std::cos(angles.dipRad);
    const double sinB = std::sin(angles.dipDirAngleRad);
    const double cosB = std::cos(angles.dipDirAngleRad);
    const double sinC = std::sin(angles.rakeAngleRad);
    const double cosC = std::cos(angles.rakeAngleRad);
    return {{cosA * cosB * cosC - sinC * sinB, cosA * sinB * cosC + sinC * cosB, -(sinA * cosC)},
            {-(cosA * cosB * sinC) - cosC * sinB, -(cosA * sinB * sinC) + cosC * cosB, sinA * sinC},
            {sinA * cosB, sinA * sinB, cosA}};
}

template <int Capacity>
SectionFrames<Capacity> sectionFrames(const Sections<Capacity>& sections) {
    SectionFrames<Capacity> frames = perSection<SectionFrame, Capacity>(sections.size());
    for (int i = 0; i < sections.size(); ++i) frames[static_cast<std::size_t>(i)] = sectionFrame(sections[i]);
    return frames;
}

template SectionFrames<fixedCapacity> sectionFrames(const FixedSections&);
template SectionFrames<dynamicCapacity> sectionFrames(const DynamicSections&);

}  // namespace core
