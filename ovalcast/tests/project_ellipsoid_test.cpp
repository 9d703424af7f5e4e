// The projection of one ellipsoid: its documented rows, the angle rules
// (admission, equal angles, conventions), and a double-precision reference
// of the geometry that every admitted result must match.
#include "ovalcast/project_ellipsoid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "recio/fields.hpp"
#include "testsupport/same_bits.hpp"

namespace ovalcast {
namespace {

constexpr AngleConvention alphaBetaGamma = 1;
constexpr AngleConvention dipStrikePlunge = 2;

EllipsoidSample sample(float a1, float a2, float a3, float alpha, float beta, float gamma) {
    return EllipsoidSample{a1, a2, a3, alpha, beta, gamma};
}

// A value as the report prints it (f12.6 of a float), without its leading blanks.
std::string printed(float value) {
    std::string field(12, '?');
    recio::formatFixed(field, 6, static_cast<double>(value), recio::singleDigits);
    return field.substr(field.find_first_not_of(' '));
}

struct PrintedRow {
    std::string rake;
    std::string longAxis;
    std::string shortAxis;
    std::string area;  // area term / 4
    bool operator==(const PrintedRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PrintedRow& row) {
    return out << row.rake << ", " << row.longAxis << ", " << row.shortAxis << ", " << row.area;
}

PrintedRow printedRow(const ProjectedEllipse& e) {
    return {printed(e.rake), printed(e.longAxis), printed(e.shortAxis),
            printed(static_cast<float>(static_cast<double>(e.areaTerm) / 4.0))};
}

// Projects a sample that must be admitted.
ProjectedEllipse projected(const EllipsoidSample& s, AngleConvention convention) {
    const Projection p = projectEllipsoid(s, convention);
    EXPECT_EQ(p.verdict, ProjectionVerdict::projected);
    return p.ellipse;
}

// The four results of two projections, bit for bit: -0 and +0 differ.
::testing::AssertionResult sameBits(const ProjectedEllipse& x, const ProjectedEllipse& y) {
    const struct {
        const char* name;
        float x;
        float y;
    } fields[] = {{"rake", x.rake, y.rake},
                  {"long axis", x.longAxis, y.longAxis},
                  {"short axis", x.shortAxis, y.shortAxis},
                  {"area term", x.areaTerm, y.areaTerm}};
    for (const auto& f : fields) {
        if (::testing::AssertionResult same = testsupport::sameBits(f.x, f.y); !same) return same << " (" << f.name << ")";
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Reference: the same ellipsoid built from what its angles mean, projected in
// double precision through the eigenvalues of the outline's 2 x 2 form.

using Vec = std::array<double, 3>;

Vec cross(const Vec& x, const Vec& y) {
    return {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
}

struct Outline {
    double rake;       // degrees, of the long axis, in [-45, 135)
    double longAxis;
    double shortAxis;
    double anisotropy; // (lambdaMax - lambdaMin) / (lambdaMax + lambdaMin); 0 for a circle
    // |B| / |A - C|: when A and C nearly agree, the axes follow from d / cos 2t
    // with both small, and the float roundings of A, C and 2t grow by this factor.
    double amplification;
};

Outline referenceOutline(const EllipsoidSample& s, bool dsp) {
    constexpr double rad = std::numbers::pi / 180.0;
    const double alpha = s.alpha * rad;
    const double beta = s.beta * rad;
    const double gamma = s.gamma * rad;
    Vec longDir{};
    Vec shortDir{};
    if (std::abs(gamma - alpha) < 1e-6 || !dsp) {
        // Long axis at azimuth beta with plunge gamma; short axis tilted alpha
        // from the vertical, on the side at azimuth beta - arccos(tan gamma / tan alpha).
        longDir = {std::cos(gamma) * std::cos(beta), std::cos(gamma) * std::sin(beta), -std::sin(gamma)};
        const double ratio = std::abs(gamma - alpha) < 1e-6 ? 1.0 : std::tan(gamma) / std::tan(alpha);
        const double phi = beta - std::acos(ratio);
        shortDir = {std::sin(alpha) * std::cos(phi), std::sin(alpha) * std::sin(phi), std::cos(alpha)};
    } else {
        // Plane striking at beta and dipping alpha (pole at azimuth beta - 90);
        // the long axis is the line in it with plunge gamma, rake asin(sin gamma / sin alpha)
        // from the strike direction.
        const double phi = beta - std::numbers::pi / 2.0;
        shortDir = {std::sin(alpha) * std::cos(phi), std::sin(alpha) * std::sin(phi), std::cos(alpha)};
        const Vec strike{std::cos(beta), std::sin(beta), 0.0};
        const Vec downDip{std::cos(alpha) * std::cos(phi), std::cos(alpha) * std::sin(phi), -std::sin(alpha)};
        const double pitch = std::asin(std::sin(gamma) / std::sin(alpha));
        for (std::size_t j = 0; j < 3; ++j) longDir[j] = std::cos(pitch) * strike[j] + std::sin(pitch) * downDip[j];
    }
    const std::array<Vec, 3> axis{longDir, cross(shortDir, longDir), shortDir};
    const std::array<double, 3> length{s.longAxis, s.intermediateAxis, s.shortAxis};
    std::array<std::array<double, 3>, 3> m{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) m[j][k] += axis[i][j] * axis[i][k] / (length[i] * length[i]);
    const double a = m[0][0] - m[0][1] * m[0][1] / m[1][1];
    const double b = 2.0 * (m[0][2] - m[0][1] * m[1][2] / m[1][1]);
    const double c = m[2][2] - m[1][2] * m[1][2] / m[1][1];
    const double mean = (a + c) / 2.0;
    const double spread = std::hypot((a - c) / 2.0, b / 2.0);
    // The form is largest (shortest radius) at 0.5 atan2(B, A - C); the long axis is at right angles.
    double rake = 0.5 * std::atan2(b, a - c) / rad + 90.0;
    if (rake >= 135.0) rake -= 180.0;
    return {rake, 1.0 / std::sqrt(mean - spread), 1.0 / std::sqrt(mean + spread), spread / mean,
            std::abs(b) / std::max(std::abs(a - c), 1e-5)};
}

// Difference of two axis directions in degrees, modulo 180.
double directionDifference(double x, double y) {
    const double d = std::fmod(std::abs(x - y), 180.0);
    return std::min(d, 180.0 - d);
}

void expectMatchesReference(const EllipsoidSample& s, AngleConvention convention) {
    const Projection p = projectEllipsoid(s, convention);
    ASSERT_EQ(p.verdict, ProjectionVerdict::projected);
    const Outline ref = referenceOutline(s, meansDipStrikePlunge(convention));
    const double relative = 4e-6 * (1.0 + ref.amplification);
    EXPECT_NEAR(p.ellipse.longAxis, ref.longAxis, relative * ref.longAxis);
    EXPECT_NEAR(p.ellipse.shortAxis, ref.shortAxis, relative * ref.shortAxis);
    EXPECT_NEAR(p.ellipse.areaTerm, std::numbers::pi * ref.longAxis * ref.shortAxis,
                2.0 * relative * ref.longAxis * ref.shortAxis * std::numbers::pi);
    EXPECT_GE(p.ellipse.rake, -45.0f);
    EXPECT_LE(p.ellipse.rake, 135.0f);
    // The direction of a nearly circular outline is poorly determined.
    if (ref.anisotropy > 1e-3) {
        EXPECT_LT(directionDifference(p.ellipse.rake, ref.rake), 2e-3);
    }
}

std::string describe(const EllipsoidSample& s, AngleConvention convention) {
    return "lengths " + std::to_string(s.longAxis) + ", " + std::to_string(s.intermediateAxis) + ", " +
           std::to_string(s.shortAxis) + " angles " + std::to_string(s.alpha) + ", " + std::to_string(s.beta) +
           ", " + std::to_string(s.gamma) + " convention " + std::to_string(convention);
}

// ---------------------------------------------------------------------------

TEST(ProjectEllipsoid, SphereIsACircleReportedAtRake135) {
    for (const AngleConvention convention : {alphaBetaGamma, dipStrikePlunge}) {
        SCOPED_TRACE(convention);
        const ProjectedEllipse e = projected(sample(2, 2, 2, 0, 0, 0), convention);
        EXPECT_EQ(e.longAxis, 2.0f);
        EXPECT_EQ(e.shortAxis, 2.0f);
        // Equal radii are exchanged too: 45 + 90.
        EXPECT_EQ(printedRow(e), (PrintedRow{"135.000000", "2.000000", "2.000000", "3.141593"}));
    }
}

TEST(ProjectEllipsoid, VerticalLongAxisWithIntermediateAlongAxis1) {
    // 90, 90, 90: long axis vertical, intermediate along axis 1, short along
    // the direction of projection; the outline is 3 by 2, long axis at 90.
    for (const AngleConvention convention : {alphaBetaGamma, dipStrikePlunge}) {
        SCOPED_TRACE(convention);
        const ProjectedEllipse e = projected(sample(3, 2, 1, 90, 90, 90), convention);
        EXPECT_EQ(printedRow(e), (PrintedRow{"90.000000", "3.000000", "2.000000", "4.712389"}));
    }
}

TEST(ProjectEllipsoid, DipStrikePlungeOf421At45_90_30IsNearlyCircularCase) {
    const EllipsoidSample s = sample(4, 2, 1, 45, 90, 30);
    const ProjectedEllipse abg = projected(s, alphaBetaGamma);
    const ProjectedEllipse dsp = projected(s, dipStrikePlunge);
    EXPECT_FALSE(sameBits(abg, dsp));
    // A and C agree within the conic tolerance: t is exactly pi/4 and the
    // radii are exchanged, so the rake is 135 to the last digit.
    EXPECT_EQ(printed(dsp.rake), "135.000000");
    expectMatchesReference(s, alphaBetaGamma);
    expectMatchesReference(s, dipStrikePlunge);
}

TEST(ProjectEllipsoid, EqualAnglesIgnoreTheConvention) {
    const EllipsoidSample equal = sample(3, 2, 1, 30, 40, 30);
    const ProjectedEllipse abg = projected(equal, alphaBetaGamma);
    EXPECT_TRUE(sameBits(abg, projected(equal, dipStrikePlunge)));
    EXPECT_LT(abg.rake, 0.0f);
    expectMatchesReference(equal, alphaBetaGamma);

    // A tenth of a degree apart, the general case applies and the conventions differ.
    const EllipsoidSample close = sample(3, 2, 1, 30, 40, 29.9f);
    EXPECT_FALSE(sameBits(projected(close, alphaBetaGamma), projected(close, dipStrikePlunge)));
    expectMatchesReference(close, alphaBetaGamma);
    expectMatchesReference(close, dipStrikePlunge);
}

TEST(ProjectEllipsoid, AnswersSelectConventionByThreshold2) {
    // A sample whose rows differ between the two conventions.
    const EllipsoidSample s = sample(3, 2, 1, 30, 40, 29.9f);
    const ProjectedEllipse abg = projected(s, 1);
    const ProjectedEllipse dsp = projected(s, 2);
    ASSERT_FALSE(sameBits(abg, dsp));
    struct Case {
        AngleConvention answer;
        const ProjectedEllipse* expected;
    };
    for (const Case& c : {Case{3, &dsp}, Case{9, &dsp}, Case{0, &abg}, Case{-1, &abg}}) {
        SCOPED_TRACE(c.answer);
        EXPECT_TRUE(sameBits(projected(s, c.answer), *c.expected));
    }
}

TEST(ProjectEllipsoid, RejectsGammaReachingAlpha) {
    struct Case {
        float alpha;
        float gamma;
    };
    const Case rejected[] = {
        {30, 40},      // gamma beyond alpha
        {30, -30},     // gamma = -alpha
        {60, -60},
        {-45, 45},
        {0, 5},        // alpha = 0 admits only gamma = 0
        {0, -5},
        {0, 0.0001f},  // 1.7E-6 radians: beyond the angle tolerance
    };
    for (const AngleConvention convention : {alphaBetaGamma, dipStrikePlunge}) {
        for (const Case& c : rejected) {
            SCOPED_TRACE(std::to_string(c.alpha) + ", " + std::to_string(c.gamma));
            EXPECT_EQ(projectEllipsoid(sample(3, 2, 1, c.alpha, 40, c.gamma), convention).verdict,
                      ProjectionVerdict::rejected);
        }
    }
}

TEST(ProjectEllipsoid, AnglesWithinToleranceTakeTheEqualAngleCase) {
    // Within 1.0E-6 radians (about 5.7E-5 degrees) gamma counts as alpha:
    // the row is exactly that of gamma = alpha, even when gamma is the smaller.
    const ProjectedEllipse at30 = projected(sample(3, 2, 1, 30, 40, 30), alphaBetaGamma);
    const ProjectedEllipse at0 = projected(sample(3, 2, 1, 0, 40, 0), alphaBetaGamma);
    struct Case {
        float alpha;
        float gamma;
        const ProjectedEllipse* expected;
    };
    const Case cases[] = {
        {30, 30.00005f, &at30},
        {30, 29.99995f, &at30},
        {0, 0.00005f, &at0},
        {0, -0.00005f, &at0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gamma));
        EXPECT_TRUE(sameBits(projected(sample(3, 2, 1, c.alpha, 40, c.gamma), dipStrikePlunge), *c.expected));
    }
    EXPECT_EQ(projectEllipsoid(sample(3, 2, 1, 30, 40, 30.00007f), alphaBetaGamma).verdict,
              ProjectionVerdict::rejected);
}

TEST(ProjectEllipsoid, NegativeLengthActsAsItsMagnitude) {
    const EllipsoidSample positive = sample(3, 2, 1, 50, 20, 35);
    for (const AngleConvention convention : {alphaBetaGamma, dipStrikePlunge}) {
        const ProjectedEllipse expected = projected(positive, convention);
        for (const EllipsoidSample& s : {sample(-3, 2, 1, 50, 20, 35), sample(3, -2, 1, 50, 20, 35),
                                         sample(3, 2, -1, 50, 20, 35), sample(-3, -2, -1, 50, 20, 35)}) {
            SCOPED_TRACE(describe(s, convention));
            EXPECT_TRUE(sameBits(projected(s, convention), expected));
        }
    }
}

TEST(ProjectEllipsoid, AdmittedSampleWithoutOutlineIsUndefined) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        EllipsoidSample sample;
    };
    const Case cases[] = {
        {"zero long axis", sample(0, 2, 1, 30, 40, 20)},
        {"zero intermediate axis", sample(3, 0, 1, 30, 40, 20)},
        {"zero short axis", sample(3, 2, 0, 30, 40, 20)},
        {"zero length, equal angles", sample(3, 2, 0, 30, 40, 30)},
        {"|sin gamma| > |sin alpha| although |gamma| < |alpha|", sample(3, 2, 1, 150, 40, 60)},
        {"both sines round to 1.0, so q is 0", sample(3, 2, 1, 90, 40, 89.99f)},
        {"1/a^2 beyond the float range", sample(3, 2, 1e-20f, 30, 40, 20)},
        {"infinite length", sample(infinity, 2, 1, 30, 40, 20)},
        {"infinite length along the direction of projection", sample(3, -infinity, 1, 0, 0, 0)},
        {"infinite angle", sample(3, 2, 1, infinity, 40, 20)},
    };
    for (const AngleConvention convention : {alphaBetaGamma, dipStrikePlunge}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(projectEllipsoid(c.sample, convention).verdict, ProjectionVerdict::undefined);
        }
    }
}

// Rows pinned to the last printed digit. Each sample's row changes when one
// of the roundings of the float steps is dropped or added: computing C like A
// (its first two squares not rounded), rounding B only once, squaring Pi/ai
// unrounded, squaring s in double for q, taking the square root of an
// unrounded 1.0/lambda1, rounding the products c1 c2 and c1 s2, multiplying
// two floats in float arithmetic, a float sine instead of the rounded double
// one, or rounding rad2 x pi before the area product.
TEST(ProjectEllipsoid, PrintedRowsKeepEveryRounding) {
    struct Case {
        EllipsoidSample sample;
        PrintedRow alphaBetaGamma;
        PrintedRow dipStrikePlunge;
    };
    const Case cases[] = {
        {{2.6f, 2.1f, 2.1f, -40, 273, -10},
         {"73.468510", "2.118279", "2.100000", "3.493753"},
         {"131.985300", "2.130317", "2.100000", "3.513609"}},
        {{1.3f, 2, 3.9f, -36, 48, 1},
         {"115.293000", "3.626918", "1.787176", "5.090903"},
         {"115.938400", "3.640115", "1.801629", "5.150749"}},
        {{3.2f, 3.3f, 0.6f, -63, 354, -52},
         {"47.568280", "3.200982", "2.450763", "6.161328"},
         {"-14.602350", "3.294713", "2.853722", "7.384467"}},
        {{2.6f, 3.5f, 4.3f, 61, -110, 6},
         {"-33.404580", "4.218563", "3.443286", "11.408470"},
         {"-35.086410", "4.185456", "3.428014", "11.268740"}},
        {{2.2f, 2.1f, 2.1f, 19, 294, 11},
         {"-25.543180", "2.119953", "2.100000", "3.496516"},
         {"47.200980", "2.106912", "2.100000", "3.475006"}},
        {{1.2f, 3.1f, 1.3f, 48, 11, -19},
         {"117.926400", "2.499988", "1.205745", "2.367464"},
         {"128.657700", "2.749114", "1.228994", "2.653581"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.sample, alphaBetaGamma));
        EXPECT_EQ(printedRow(projected(c.sample, alphaBetaGamma)), c.alphaBetaGamma);
        EXPECT_EQ(printedRow(projected(c.sample, dipStrikePlunge)), c.dipStrikePlunge);
        expectMatchesReference(c.sample, alphaBetaGamma);
        expectMatchesReference(c.sample, dipStrikePlunge);
    }
}

TEST(ProjectEllipsoid, MatchesDoublePrecisionGeometry) {
    const std::array<std::array<float, 3>, 4> lengths{{{3, 2, 1}, {4, 2, 1}, {5, 3, 0.5f}, {1.5f, 1.2f, 1}}};
    const std::array<float, 7> alphas{10, 30, 45, 60, 80, 90, -40};
    const std::array<float, 6> betas{0, 40, 90, 135, -70, 200};
    const std::array<float, 5> gammaFractions{0.0f, 0.2f, 0.5f, 0.9f, -0.6f};  // of alpha
    for (const AngleConvention convention : {alphaBetaGamma, dipStrikePlunge}) {
        for (const auto& a : lengths) {
            for (const float alpha : alphas) {
                for (const float beta : betas) {
                    for (const float fraction : gammaFractions) {
                        const EllipsoidSample s = sample(a[0], a[1], a[2], alpha, beta, fraction * alpha);
                        SCOPED_TRACE(describe(s, convention));
                        expectMatchesReference(s, convention);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovalcast
