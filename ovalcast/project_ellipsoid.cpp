#include "ovalcast/project_ellipsoid.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace ovalcast {

namespace {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the roundings of the projection are those of IEEE single and double precision");

// A float widened for a step evaluated in double. Writing it on the first
// operand of every product keeps the whole expression in double.
constexpr double wide(float x) { return x; }

// The roundings of the projection. `store` rounds a step evaluated in double
// once to float; the functions take a float argument and return the exact
// value rounded to float. Every value that passes is watched: one that is
// not finite marks the whole projection as undefined.
class Float32 {
public:
    float store(double exact) {
        const auto rounded = static_cast<float>(exact);
        finite_ = finite_ && std::isfinite(rounded);
        return rounded;
    }
    float square(float x) { return store(wide(x) * x); }
    float sin(float x) { return store(std::sin(wide(x))); }
    float cos(float x) { return store(std::cos(wide(x))); }
    float tan(float x) { return store(std::tan(wide(x))); }
    float atan(float x) { return store(std::atan(wide(x))); }
    float sqrt(float x) { return store(std::sqrt(wide(x))); }
    [[nodiscard]] bool allFinite() const { return finite_; }

private:
    bool finite_ = true;
};

constexpr double halfPi = wide(pi) / 2.0;  // exact: pi is a float

struct EulerAngles {
    float phi;
    float theta;
    float psi;
};

// Row i is the unit vector of body axis i (long, intermediate, short) in
// frame coordinates: orientation[i][j] is its component along frame axis j.
using Orientation = std::array<std::array<float, 3>, 3>;

struct ShapeEntries {
    float m12;
    float m22;
    float m23;
};

// The outline A u^2 + B u v + C v^2 = 1, u along axis 1 and v along axis 3.
struct Conic {
    float a;
    float b;
    float c;
};

struct ConicAxes {
    float t;     // radians from axis 1 towards axis 3: the direction of rad1
    float rad1;  // radius in the direction t
    float rad2;  // radius at right angles to it
};

// The Euler angles phi, theta, psi. theta is alpha. With equal angles
// (within the angle tolerance) psi is 0 and phi is beta, in either
// convention. Otherwise g = arcsin s with s = -(sin gamma / sin alpha);
// there is no such angle when q = 1 - s^2 is not positive.
std::optional<EulerAngles> eulerAngles(Float32& f32, float alphaR, float betaR, float gammaR, float angleDifference,
                                       AngleConvention convention) {
    if (angleDifference <= angleTolerance) return EulerAngles{betaR, alphaR, 0.0f};
    const float s = f32.store(-(wide(f32.sin(gammaR)) / f32.sin(alphaR)));
    const float q = f32.store(1.0 - f32.square(s));
    if (!(q > 0.0f)) return std::nullopt;
    const float g = f32.atan(f32.store(wide(s) / f32.sqrt(q)));  // in [-pi/2, pi/2]
    const float k = meansDipStrikePlunge(convention) ? 0.0f : f32.store(-(wide(f32.cos(alphaR)) * f32.tan(g)));
    const float phi = f32.store((wide(f32.atan(k)) - halfPi) + betaR);
    const float psi = f32.store(halfPi + g);
    return EulerAngles{phi, alphaR, psi};
}

// The z-y-z rotation: about axis 3 by phi, about axis 2 by theta, about the
// new axis 3 by psi. The products c1 c2 and c1 s2 stay in double.
Orientation orientation(Float32& f32, const EulerAngles& angles) {
    const float c1 = f32.cos(angles.theta);
    const float s1 = f32.sin(angles.theta);
    const float c2 = f32.cos(angles.phi);
    const float s2 = f32.sin(angles.phi);
    const float c3 = f32.cos(angles.psi);
    const float s3 = f32.sin(angles.psi);
    const double c1c2 = wide(c1) * c2;
    const double c1s2 = wide(c1) * s2;
    Orientation r{};
    r[0][0] = f32.store(c1c2 * c3 - wide(s3) * s2);
    r[0][1] = f32.store(c1s2 * c3 + wide(s3) * c2);
    r[0][2] = f32.store(-(wide(s1) * c3));
    r[1][0] = f32.store(-(c1c2 * s3) - wide(s2) * c3);
    r[1][1] = f32.store(-(c1s2 * s3) + wide(c2) * c3);
    r[1][2] = f32.store(wide(s1) * s3);
    r[2][0] = f32.store(wide(s1) * c2);
    r[2][1] = f32.store(wide(s1) * s2);
    r[2][2] = f32.cos(angles.theta);
    return r;
}

// M12, M22 and M23 of M = sum over i of (row i)^T (row i) / ai^2; each term
// is divided twice by its length, the terms added in axis order.
ShapeEntries shapeEntries(Float32& f32, const Orientation& r, const std::array<float, 3>& a) {
    ShapeEntries m{};
    m.m12 = f32.store(wide(r[0][0]) * r[0][1] / a[0] / a[0] + wide(r[1][0]) * r[1][1] / a[1] / a[1] +
                      wide(r[2][0]) * r[2][1] / a[2] / a[2]);
    m.m22 = f32.store(wide(f32.square(r[0][1])) / a[0] / a[0] + wide(f32.square(r[1][1])) / a[1] / a[1] +
                      wide(f32.square(r[2][1])) / a[2] / a[2]);
    m.m23 = f32.store(wide(r[0][1]) * r[0][2] / a[0] / a[0] + wide(r[1][1]) * r[1][2] / a[1] / a[1] +
                      wide(r[2][1]) * r[2][2] / a[2] / a[2]);
    return m;
}

// The outline seen along axis 2: A = M11 - M12^2/M22, B = 2 (M13 - M12 M23/M22),
// C = M33 - M23^2/M22, formed from Pi = Ri1 - Ri2 M12/M22 and
// Qi = Ri3 - Ri2 M23/M22, which stay in double.
Conic projectAlongAxis2(Float32& f32, const Orientation& r, const std::array<float, 3>& a, const ShapeEntries& m) {
    std::array<double, 3> p{};
    std::array<double, 3> q{};
    for (std::size_t i = 0; i < 3; ++i) {
        p[i] = wide(r[i][0]) - wide(r[i][1]) * m.m12 / m.m22;
        q[i] = wide(r[i][2]) - wide(r[i][1]) * m.m23 / m.m22;
    }
    Conic conic{};
    // A: each quotient Pi/ai rounded, squared; (first + second) + third.
    std::array<float, 3> pSquare{};
    std::array<float, 3> qSquare{};
    for (std::size_t i = 0; i < 3; ++i) {
        pSquare[i] = f32.square(f32.store(p[i] / a[i]));
        qSquare[i] = f32.square(f32.store(q[i] / a[i]));
    }
    conic.a = f32.store((wide(pSquare[0]) + pSquare[1]) + pSquare[2]);
    // B: terms ((Pi Qi) 2.0) / ai / ai; the running sum rounded after each term.
    conic.b = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) conic.b = f32.store(conic.b + p[i] * q[i] * 2.0 / a[i] / a[i]);
    // C: as A, but the sum of the first two squares is rounded before the third is added.
    conic.c = f32.store(wide(f32.store(wide(qSquare[0]) + qSquare[1])) + qSquare[2]);
    return conic;
}

// Radii of the outline along its principal directions.
ConicAxes axesOfConic(Float32& f32, const Conic& conic) {
    const float a = conic.a;
    const float b = conic.b;
    const float c = conic.c;
    const double d = wide(a) - c;
    ConicAxes axes{};
    if (f32.store(std::abs(d)) >= conicTolerance) {
        axes.t = f32.store(wide(f32.atan(f32.store(b / d))) / 2.0);
        const float twoT = f32.store(2.0 * axes.t);
        const float lambda1 = f32.store((wide(a) + c) / 2.0 + (d / 2.0) / f32.cos(twoT));
        axes.rad1 = f32.sqrt(f32.store(1.0 / lambda1));
        const float lambda2 = f32.store((a - 1.0 / axes.rad1 / axes.rad1) + c);
        axes.rad2 = f32.sqrt(f32.store(1.0 / lambda2));
    } else {
        // Nearly circular: A and C agree within the tolerance.
        axes.t = f32.store(wide(pi) / 4.0);
        axes.rad1 = f32.sqrt(f32.store(2.0 / ((wide(a) + b) + c)));
        axes.rad2 = f32.sqrt(f32.store(1.0 / ((a - 1.0 / axes.rad1 / axes.rad1) + c)));
    }
    return axes;
}

}  // namespace

Projection projectEllipsoid(const EllipsoidSample& sample, AngleConvention convention) {
    Float32 f32;

    // Radians.
    const float alphaR = f32.store(wide(sample.alpha) * degreeFactor);
    const float betaR = f32.store(wide(sample.beta) * degreeFactor);
    const float gammaR = f32.store(wide(sample.gamma) * degreeFactor);

    // Admissibility: gamma may not reach alpha in magnitude unless the two
    // are equal within the angle tolerance.
    const float angleDifference = f32.store(std::abs(wide(gammaR) - alphaR));
    if (std::abs(gammaR) >= std::abs(alphaR) && angleDifference > angleTolerance) {
        return Projection{ProjectionVerdict::rejected, {}};
    }

    const std::array<float, 3> axisLength{sample.longAxis, sample.intermediateAxis, sample.shortAxis};
    // Every length is divided by; an infinite one describes no ellipsoid.
    for (const float length : axisLength) {
        if (length == 0.0f || !std::isfinite(length)) return Projection{ProjectionVerdict::undefined, {}};
    }

    const std::optional<EulerAngles> angles = eulerAngles(f32, alphaR, betaR, gammaR, angleDifference, convention);
    if (!angles) return Projection{ProjectionVerdict::undefined, {}};

    const Orientation r = orientation(f32, *angles);
    const ShapeEntries m = shapeEntries(f32, r, axisLength);
    const Conic conic = projectAlongAxis2(f32, r, axisLength, m);
    const ConicAxes axes = axesOfConic(f32, conic);

    ProjectedEllipse ellipse{};
    ellipse.areaTerm = f32.store(wide(axes.rad1) * axes.rad2 * pi);

    // Ordering: equal radii are exchanged as well, so a circle has rake 135.
    ellipse.rake = f32.store(wide(axes.t) / degreeFactor);
    if (axes.rad2 < axes.rad1) {
        ellipse.longAxis = axes.rad1;
        ellipse.shortAxis = axes.rad2;
    } else {
        ellipse.longAxis = axes.rad2;
        ellipse.shortAxis = axes.rad1;
        ellipse.rake = f32.store(wide(ellipse.rake) + 90.0);
    }

    if (!f32.allFinite()) return Projection{ProjectionVerdict::undefined, {}};
    return Projection{ProjectionVerdict::projected, ellipse};
}

}  // namespace ovalcast
