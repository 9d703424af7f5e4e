// Ellipsoids of known shape and attitude, and sectional data cut from them,
// for the tests of the fit and the axes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "core/analysis.hpp"
#include "testsupport/geometry.hpp"
#include "testsupport/section_cutter.hpp"

namespace core::known {

using testsupport::Plane;
using testsupport::Vector;

// x'Qx = 1 for semi-axes `length` along the orthonormal `axis` vectors.
inline Matrix3 quadricOfAxes(const std::array<double, 3>& length, const std::array<Vector, 3>& axis) {
    Matrix3 q;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < 3; ++k) sum += axis[k][i] * axis[k][j] / (length[k] * length[k]);
            q(static_cast<int>(i), static_cast<int>(j)) = sum;
        }
    }
    return q;
}

// The six coefficients Q11, Q22, Q33, 2Q12, 2Q13, 2Q23 of q, times `scale`.
inline Tensor tensorOf(const Matrix3& q, double scale) {
    return {scale * q(0, 0),       scale * q(1, 1),       scale * q(2, 2),
            scale * 2.0 * q(0, 1), scale * 2.0 * q(0, 2), scale * 2.0 * q(1, 2)};
}

// A random orthonormal right-handed triple.
inline std::array<Vector, 3> randomAxes(std::mt19937& random) {
    std::normal_distribution<double> normal;
    const Vector first = testsupport::unit({normal(random), normal(random), normal(random)});
    const Vector second{normal(random), normal(random), normal(random)};
    const double along = testsupport::dot(first, second);
    // second - along * first, made a unit vector.
    const Vector orthogonal = testsupport::unit(testsupport::combine(1.0, second, -along, first));
    return {first, orthogonal, testsupport::cross(first, orthogonal)};
}

// A section of the given plane, axial ratio and rake (degrees), without
// errors, converted as the driver converts the sections it reads.
inline MeasuredSection measured(Plane plane, double ratio, double rake) {
    return {plane.dip, plane.dipDirection, ratio, 0.0, rake, 0.0};
}

// Sections cut from an ellipsoid, and the true short semi-axis of each.
struct CutData {
    FixedSections sections;
    SectionArray<fixedCapacity> shortSemiAxis{};
};

// Cuts every plane from x'Qx = 1; with `sixDecimals` the ratio and rake are
// rounded as the data file holds them (the planes are taken as given).
inline CutData cutData(const Matrix3& q, const std::vector<Plane>& planes, bool sixDecimals) {
    CutData data;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const testsupport::CutEllipse cut = testsupport::cutEllipse(q, planes[i].dip, planes[i].dipDirection);
        const double ratio = sixDecimals ? testsupport::sixDecimals(cut.eRatio) : cut.eRatio;
        const double rake = sixDecimals ? testsupport::sixDecimals(cut.rake) : cut.rake;
        data.sections.add(measured(planes[i], ratio, rake));
        data.shortSemiAxis[i] = cut.shortSemiAxis;
    }
    return data;
}

}  // namespace core::known
