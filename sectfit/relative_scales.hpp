// The size of every section relative to section 1.
#pragma once

#include <cstdint>

#include "sectfit/arrays.hpp"

namespace sectfit {

// Angle within plane j (1-based) between its long axis and the line in which
// plane k cuts it, radians. Only its cosine squared is meaningful.
void intersectionAngle(std::int16_t j, std::int16_t k, const SectionArray& dipRad,
                       const SectionArray& rakeAngleRad, const SectionArray& dipDirAngleRad,
                       std::int16_t maxSections, double& angle);

// relativeScale(i) = short semi-axis of section i / that of section 1.
// Note the order: rake angles before dip-direction angles.
void relativeScales(const SectionArray& eRatio, const SectionArray& dipRad,
                    const SectionArray& rakeAngleRad, const SectionArray& dipDirAngleRad,
                    std::int16_t sectionCount, std::int16_t maxSections,
                    SectionArray& relativeScale);

}  // namespace sectfit
