#include "strain/model/geometry.hpp"

#include <cmath>
#include <numbers>

namespace strain {

namespace {

constexpr double degree = std::numbers::pi / 180.0;

// Sections whose two axes differ relatively by less than this are circles:
// far above the rounding of the form (a few 1e-16) and far below any
// measurable ellipticity.
constexpr double circleTolerance = 1e-12;

double degrees(double radians) { return radians / degree; }

// An angle in degrees brought into [0, period).
double wrap(double angle, double period) {
    double r = std::fmod(angle, period);
    if (r < 0.0) {
        r += period;
    }
    // -tiny + period can round up to period; -0 becomes +0, never printed
    return r >= period ? 0.0 : r + 0.0;
}

}  // namespace

double dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double norm(const Vector3& a) { return std::sqrt(dot(a, a)); }

Vector3 normalised(const Vector3& a) {
    const double n = norm(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}

Vector3 lineVector(double trend, double plunge) {
    const double t = trend * degree;
    const double p = plunge * degree;
    return {std::cos(p) * std::sin(t), std::cos(p) * std::cos(t), -std::sin(p)};
}

Vector3 downwardSense(const Vector3& direction) {
    Vector3 v = normalised(direction);
    const bool reverse = v[2] > 0.0 || (v[2] == 0.0 && wrap(degrees(std::atan2(v[0], v[1])), 360.0) >= 180.0);
    if (reverse) {
        v = {-v[0], -v[1], -v[2]};
    }
    for (double& c : v) {
        c += 0.0;  // -0 becomes +0: a vertical line has trend 0, and no -0 is reported
    }
    return v;
}

LineAttitude lineAttitude(const Vector3& direction) {
    const Vector3 v = downwardSense(direction);
    const double horizontal = std::hypot(v[0], v[1]);
    // + 0.0: a horizontal line has plunge +0, not the -0 of atan2(-0, h)
    return {wrap(degrees(std::atan2(v[0], v[1])), 360.0), degrees(std::atan2(-v[2], horizontal)) + 0.0};
}

PlaneFrame planeFrame(double dip, double dipDirection) {
    const double d = dip * degree;
    const double a = dipDirection * degree;
    return {
        {-std::cos(a), std::sin(a), 0.0},
        {std::cos(d) * std::sin(a), std::cos(d) * std::cos(a), -std::sin(d)},
        {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)},
    };
}

PlaneAttitude planeAttitude(const Vector3& normal) {
    Vector3 n = normalised(normal);
    if (n[2] < 0.0) {
        n = {-n[0], -n[1], -n[2]};
    }
    const double horizontal = std::hypot(n[0], n[1]);
    double dipDirection = horizontal == 0.0 ? 0.0 : wrap(degrees(std::atan2(n[0], n[1])), 360.0);
    if (n[2] == 0.0 && dipDirection >= 180.0) {
        dipDirection -= 180.0;
    }
    return {wrap(dipDirection - 90.0, 360.0), dipDirection, degrees(std::atan2(horizontal, n[2]))};
}

Vector3 lineAtRake(double dip, double dipDirection, double rake) {
    const PlaneFrame f = planeFrame(dip, dipDirection);
    const double c = std::cos(rake * degree);
    const double s = std::sin(rake * degree);
    return {c * f.strike[0] + s * f.downDip[0], c * f.strike[1] + s * f.downDip[1],
            c * f.strike[2] + s * f.downDip[2]};
}

double rakeInPlane(const Vector3& line, double dip, double dipDirection) {
    const PlaneFrame f = planeFrame(dip, dipDirection);
    return wrap(degrees(std::atan2(dot(line, f.downDip), dot(line, f.strike))), 180.0);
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
    return {std::sqrt(most / least), wrap(theta, 180.0)};
}

}  // namespace strain
