// Ellipsoids of known shape and attitude, and sectional data cut from them,
// for the tests of the fit and the axes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "sectfit/analysis.hpp"
#include "sectfit/arrays.hpp"
#include "testsupport/section_cutter.hpp"

namespace sectfit::testing {

using Vector = std::array<double, 3>;

struct Plane {
    double dip, dipDirection;  // degrees
};

// x'Qx = 1 for semi-axes `length` along the orthonormal `axis` vectors.
inline Matrix3 quadricOf(const std::array<double, 3>& length, const std::array<Vector, 3>& axis) {
    Matrix3 q{};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                sum += axis[k][static_cast<std::size_t>(i - 1)] * axis[k][static_cast<std::size_t>(j - 1)] /
                       (length[k] * length[k]);
            }
            q(i, j) = sum;
        }
    }
    return q;
}

// The six coefficients Q11, Q22, Q33, 2Q12, 2Q13, 2Q23 of q, times `scale`.
inline Tensor tensorOf(const Matrix3& q, double scale) {
    return {scale * q(1, 1),       scale * q(2, 2),       scale * q(3, 3),
            scale * 2.0 * q(1, 2), scale * 2.0 * q(1, 3), scale * 2.0 * q(2, 3)};
}

inline double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline Vector row(const Matrix3& m, int k) { return {m(k, 1), m(k, 2), m(k, 3)}; }

// A random orthonormal right-handed triple.
inline std::array<Vector, 3> randomAxes(std::mt19937& random) {
    std::normal_distribution<double> normal;
    const auto unit = [](Vector v) {
        const double length = std::sqrt(dot(v, v));
        return Vector{v[0] / length, v[1] / length, v[2] / length};
    };
    const Vector first = unit({normal(random), normal(random), normal(random)});
    Vector second{normal(random), normal(random), normal(random)};
    const double along = dot(first, second);
    second = unit({second[0] - along * first[0], second[1] - along * first[1], second[2] - along * first[2]});
    return {first, second, cross(first, second)};
}

// Sections as the analysis driver hands them to the fit: angles in radians
// converted with the program's degree factor, ratios as read.
struct SectionData {
    std::int16_t count = 0;
    SectionArray dipRad{};
    SectionArray dipDirAngleRad{};
    SectionArray rakeAngleRad{};
    SectionArray eRatio{};
    SectionArray shortSemiAxis{};  // true lengths, for the checks

    // Section i (0-based) of the given plane, axial ratio and rake (degrees).
    void set(std::size_t i, Plane plane, double ratio, double rake) {
        const SectionAngles angles = convertAngles(plane.dip, plane.dipDirection, rake, 0.0);
        dipRad[i] = angles.dipRad;
        dipDirAngleRad[i] = angles.dipDirAngleRad;
        rakeAngleRad[i] = angles.rakeAngleRad;
        eRatio[i] = ratio;
    }
};

// Cuts every plane from x'Qx = 1; with `sixDecimals` the ratio and rake are
// rounded as the data file holds them (the planes are taken as given).
inline SectionData cutData(const Matrix3& q, const std::vector<Plane>& planes, bool sixDecimals) {
    SectionData data;
    data.count = static_cast<std::int16_t>(planes.size());
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const testsupport::CutEllipse cut = testsupport::cutSection(q, planes[i].dip, planes[i].dipDirection);
        const double ratio = sixDecimals ? testsupport::sixDecimals(cut.eRatio) : cut.eRatio;
        const double rake = sixDecimals ? testsupport::sixDecimals(cut.rake) : cut.rake;
        data.set(i, planes[i], ratio, rake);
        data.shortSemiAxis[i] = cut.shortSemiAxis;
    }
    return data;
}

}  // namespace sectfit::testing
