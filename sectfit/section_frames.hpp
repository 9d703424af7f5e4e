// The orthonormal frame of every plane section.
#pragma once

#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

// Rows 1..N of sectionFrame get u (long axis), v (short axis) and the upward
// normal n of each section; other rows are left as they are.
void sectionFrames(std::int16_t sectionCount, const SectionArray& dipRad,
                   const SectionArray& dipDirAngleRad, const SectionArray& rakeAngleRad,
                   SectionFrames& sectionFrame, std::int16_t maxSections);

}  // namespace sectfit
