// The fit of one data set: section frames, sizes relative to section 1, two
// equations per section (one per end of a semi-axis, right-hand side 1) and
// their least-squares solution.
#include "sectfit/ellipsoid_fit.hpp"

#include <cstddef>

#include "sectfit/least_squares.hpp"
#include "sectfit/relative_scales.hpp"
#include "sectfit/section_frames.hpp"

namespace sectfit {

void fitEllipsoid(std::int16_t parameterCountArg, std::int16_t maxSectionsArg,
                  std::int16_t sectionCount, const SectionArray& dipRad,
                  const SectionArray& dipDirAngleRad, const SectionArray& rakeAngleRad,
                  const SectionArray& eRatio, std::int16_t equationCount,
                  std::int16_t maxEquationsArg, double toleranceArg,
                  Tensor& tensor, SolutionMatrix& solutionMatrix) {
    SectionFrames sectionFrame{};
    SectionArray relativeScale{};
    SectionArray shortAxis{};
    std::array<double, maxEquations> rhs{};
    DesignMatrix designMatrix{};
    std::array<double, parameterCount> singularValues{};
    ColumnMajor<parameterCount, parameterCount> rightVectors{};

    sectionFrames(sectionCount, dipRad, dipDirAngleRad, rakeAngleRad, sectionFrame, maxSectionsArg);
    // Rake angles before dip-direction angles here.
    relativeScales(eRatio, dipRad, rakeAngleRad, dipDirAngleRad, sectionCount, maxSectionsArg,
                   relativeScale);

    // Section 1 is the unit of size.
    shortAxis[0] = 1.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(sectionCount > 0 ? sectionCount : 0); ++i) {
        shortAxis[i] = relativeScale[i] * shortAxis[0];
    }
    for (int k = 0; k < 2 * sectionCount; ++k) {
        rhs[static_cast<std::size_t>(k)] = 1.0;
    }

    buildDesignMatrix(sectionCount, sectionFrame, eRatio, designMatrix, shortAxis, maxSectionsArg,
                      maxEquationsArg, parameterCountArg);
    solveLeastSquares(parameterCountArg, equationCount, maxEquationsArg, designMatrix, rhs, tensor,
                      toleranceArg, singularValues, rightVectors, solutionMatrix);
}

}  // namespace sectfit
