#include "strain/model/geometry.hpp"

#include <cmath>

#include "core/angles.hpp"

namespace strain {

namespace {

using core::degrees;
using core::radians;
using core::wrap180;
using core::wrap360;

// Sections whose two axes differ relatively by less than this are circles:
// far above the rounding of the form (a few 1e-16) and far below any
// measurable ellipticity.
constexpr double circleTolerance = 1e-12;

// The largest vertical component of a unit vector that counts as horizontal.
const double horizontalComponent = std::sin(radians(attitudeTolerance));

// An azimuth in [0, 360), one within the tolerance of 360 being 0.
double azimuth(double angle) {
    const double a = wrap360(angle);
    return a >= 360.0 - attitudeTolerance ? 0.0 : a;
}

// An axial direction (the two senses of a line are one) in [0, 180), one
// within the tolerance of 180 being 0.
double axialAzimuth(double angle) {
    const double a = wrap180(angle);
    return a >= 180.0 - attitudeTolerance ? 0.0 : a;
}

}  // namespace

Vector3 lineVector(double trend, double plunge) {
    const double t = radians(trend);
    const double p = radians(plunge);
    return {std::cos(p) * std::sin(t), std::cos(p) * std::cos(t), -std::sin(p)};
}

Vector3 downwardSense(const Vector3& direction) {
    Vector3 v = normalised(direction);
    bool reverse = v[2] > 0.0;
    if (std::fabs(v[2]) <= horizontalComponent) {
        // Horizontal: the sense whose trend is below 180, or within the
        // tolerance of 360 (trend 0).
        const double trend = wrap360(degrees(std::atan2(v[0], v[1])));
        reverse = trend >= 180.0 - attitudeTolerance && trend < 360.0 - attitudeTolerance;
    }
    if (reverse) {
        v = core::negated(v);
    }
    for (double& c : v) {
        c += 0.0;  // -0 becomes +0: no -0 is reported
    }
    return v;
}

LineAttitude lineAttitude(const Vector3& direction) {
    const Vector3 v = downwardSense(direction);
    const double trend = degrees(std::atan2(v[0], v[1]));
    // + 0.0: a horizontal line has plunge +0, not the -0 of atan2(-0, h)
    const double plunge = degrees(std::atan2(-v[2], std::hypot(v[0], v[1]))) + 0.0;
    if (std::fabs(plunge) <= attitudeTolerance) {
        return {axialAzimuth(trend), 0.0};
    }
    if (plunge >= 90.0 - attitudeTolerance) {
        return {0.0, 90.0};
    }
    return {azimuth(trend), plunge};
}

PlaneFrame planeFrame(double dip, double dipDirection) {
    const double d = radians(dip);
    const double a = radians(dipDirection);
    return {
        {-std::cos(a), std::sin(a), 0.0},
        {std::cos(d) * std::sin(a), std::cos(d) * std::cos(a), -std::sin(d)},
        {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)},
    };
}

PlaneAttitude planeAttitude(const Vector3& normal) {
    Vector3 n = normalised(normal);
    if (n[2] < 0.0) {
        n = core::negated(n);
    }
    const double dip = degrees(std::atan2(std::hypot(n[0], n[1]), n[2]));
    if (dip <= attitudeTolerance) {
        return {270.0, 0.0, 0.0};
    }
    const double trend = degrees(std::atan2(n[0], n[1]));
    const bool vertical = dip >= 90.0 - attitudeTolerance;
    const double dipDirection = vertical ? axialAzimuth(trend) : azimuth(trend);
    return {azimuth(dipDirection - 90.0), dipDirection, vertical ? 90.0 : dip};
}

Vector3 lineAtRake(double dip, double dipDirection, double rake) {
    const PlaneFrame f = planeFrame(dip, dipDirection);
    const double c = std::cos(radians(rake));
    const double s = std::sin(radians(rake));
    return {c * f.strike[0] + s * f.downDip[0], c * f.strike[1] + s * f.downDip[1],
            c * f.strike[2] + s * f.downDip[2]};
}

double rakeInPlane(const Vector3& line, double dip, double dipDirection) {
    const PlaneFrame f = planeFrame(dip, dipDirection);
    return axialAzimuth(degrees(std::atan2(dot(line, f.downDip), dot(line, f.strike))));
}

double angleBetweenLines(const Vector3& a, const Vector3& b) {
    return degrees(std::atan2(norm(cross(a, b)), std::fabs(dot(a, b))));
}

Matrix3x3 ellipsoidMatrix(const Vector3& lengths, const Matrix3x3& axes) {
    Matrix3x3 q{};
    for (std::size_t k = 0; k < 3; ++k) {
        const double w = 1.0 / (lengths[k] * lengths[k]);
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) {
                q[r][c] += w * axes[k][r] * axes[k][c];
            }
        }
    }
    return q;
}

Matrix3x3 axesFromAttitude(double dipDirection, double dip, double rakeOfX) {
    const Vector3 x = lineAtRake(dip, dipDirection, rakeOfX);
    const Vector3 z = planeFrame(dip, dipDirection).normal;
    return {x, cross(z, x), z};
}

CentralSection centralSection(const Matrix3x3& q, double dip, double dipDirection) {
    const PlaneFrame f = planeFrame(dip, dipDirection);
    const auto form = [&q](const Vector3& u, const Vector3& v) {
        double sum = 0.0;
        for (std::size_t r = 0; r < 3; ++r) {
            sum += u[r] * dot(q[r], v);
        }
        return sum;
    };
    // The section's ellipse is a s^2 + 2 b s d + c d^2 = 1 in the plane's
    // strike and down-dip coordinates. Its long axis lies where the form is
    // least: at 2 theta opposite to (a - c, 2 b).
    const double a = form(f.strike, f.strike);
    const double b = form(f.strike, f.downDip);
    const double c = form(f.downDip, f.downDip);
    const double mean = 0.5 * (a + c);
    const double radius = std::hypot(0.5 * (a - c), b);
    const double least = mean - radius;
    const double most = mean + radius;
    // A circle computed with rounding leaves a radius of a few ulps of the
    // mean, whose direction is noise: it is a circle.
    if (radius <= circleTolerance * mean) {
        return {1.0, 0.0};
    }
    const double theta = 0.5 * degrees(std::atan2(-2.0 * b, c - a));
    return {std::sqrt(most / least), wrap180(theta)};
}

}  // namespace strain
