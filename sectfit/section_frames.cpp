// The frame of a plane section is R = Rz(b) * Ry(a) * Rz(c): a the dip, b
// the dip direction as an angle anticlockwise from east, c the angle of the
// long axis from the down-dip line towards the strike line. Its columns are
// the long axis u, the short axis v and the upward normal n, so u x v = n.
#include "sectfit/section_frames.hpp"

#include <cmath>
#include <cstddef>

namespace sectfit {

void sectionFrames(std::int16_t sectionCount, const SectionArray& dipRad,
                   const SectionArray& dipDirAngleRad, const SectionArray& rakeAngleRad,
                   SectionFrames& sectionFrame, std::int16_t /*maxSections*/) {
    for (int i = 0; i < sectionCount; ++i) {
        const auto section = static_cast<std::size_t>(i);
        const double sinA = std::sin(dipRad[section]);
        const double cosA = std::cos(dipRad[section]);
        const double sinB = std::sin(dipDirAngleRad[section]);
        const double cosB = std::cos(dipDirAngleRad[section]);
        const double sinC = std::sin(rakeAngleRad[section]);
        const double cosC = std::cos(rakeAngleRad[section]);

        auto& frame = sectionFrame[section];
        frame[0] = cosA * cosB * cosC - sinC * sinB;
        frame[1] = cosA * sinB * cosC + sinC * cosB;
        frame[2] = -(sinA * cosC);
        frame[3] = -(cosA * cosB * sinC) - cosC * sinB;
        frame[4] = -(cosA * sinB * sinC) + cosC * cosB;
        frame[5] = sinA * sinC;
        frame[6] = sinA * cosB;
        frame[7] = sinA * sinB;
        frame[8] = cosA;
    }
}

}  // namespace sectfit
