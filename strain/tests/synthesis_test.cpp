// Synthetic sections and the noise of measurements: against central
// sections computed independently (central_section_goldens.hpp), the layout
// of the data files, and the distributions of the draws.
#include "strain/model/synthesis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/analysis.hpp"
#include "strain/model/measurement_noise.hpp"
#include "strain/tests/central_section_goldens.hpp"

namespace strain {
namespace {

// The difference of two rakes as lines: reduced to (-90, 90].
double rakeDifference(double a, double b) {
    double d = std::fmod(a - b, 180.0);
    if (d > 90.0) d -= 180.0;
    if (d <= -90.0) d += 180.0;
    return d;
}

Matrix3x3 goldenEllipsoid(const golden::CentralSectionCase& c) {
    return ellipsoidMatrix({c.x, c.y, c.z}, axesFromAttitude(c.dipDirection, c.dip, c.rakeOfX));
}

TEST(CentralSectionGoldens, GeneralAndSpecialPlanes) {
    for (const auto& c : golden::centralSections) {
        const CentralSection s = centralSection(goldenEllipsoid(c), c.planeDip, c.planeDipDirection);
        EXPECT_NEAR(s.ratio, c.ratio, 1e-12 * c.ratio) << c.what << ", plane " << c.planeDip << "/" << c.planeDipDirection;
        EXPECT_NEAR(rakeDifference(s.rake, c.rake), 0.0, 1e-9) << c.what << ", plane " << c.planeDip << "/"
                                                               << c.planeDipDirection;
        EXPECT_GE(s.rake, 0.0);
        EXPECT_LT(s.rake, 180.0);
    }
}

TEST(CutDataSets, ValuesAreTheGoldenSectionsToTheSixthDecimal) {
    for (const auto& c : golden::centralSections) {
        if (asWritten(c.planeDip) != c.planeDip) {
            continue;  // a plane the file cannot hold exactly: cut on its rounded attitude
        }
        CutPlan plan;
        plan.ellipsoid = {{c.x, c.y, c.z}, c.dipDirection, c.dip, c.rakeOfX};
        plan.planes = {{0.0, c.planeDipDirection, c.planeDip}};
        const Section s = cutDataSets(plan).at(0).at(0);
        EXPECT_EQ(s.dip, c.planeDip);
        EXPECT_EQ(s.dipDirection, c.planeDipDirection);
        EXPECT_NEAR(s.eRatio, c.ratio, 5e-7 + 1e-12) << c.what;
        EXPECT_NEAR(rakeDifference(s.rake, c.rake), 0.0, 5e-7 + 1e-9) << c.what;
        EXPECT_EQ(s.eRatio, asWritten(s.eRatio));
        EXPECT_EQ(s.rake, asWritten(s.rake));
        EXPECT_EQ(s.ratioError, 0.0);
        EXPECT_EQ(s.rakeError, 0.0);
    }
}

CutPlan threeTwoOne() {
    CutPlan plan;
    plan.ellipsoid = {{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0};
    return plan;
}

TEST(CutDataSets, AttitudesAreRoundedBeforeTheSectionIsCut) {
    CutPlan exact = threeTwoOne();
    exact.planes = {{0.0, 40.0, 30.0}, {0.0, 200.0, 70.0}};
    CutPlan typed = exact;
    typed.planes = {{0.0, 40.00000049, 29.9999996}, {0.0, 199.9999995, 70.0000004}};
    const Section a = cutDataSets(exact)[0][0];
    const Section b = cutDataSets(typed)[0][0];
    EXPECT_EQ(b.dip, 30.0);
    EXPECT_EQ(b.dipDirection, 40.0);
    EXPECT_EQ(a.eRatio, b.eRatio);
    EXPECT_EQ(a.rake, b.rake);
    EXPECT_EQ(cutDataSets(typed)[0][1].dipDirection, 200.0);
}

TEST(CutDataSets, NoiseOfTheStatedSizeAndTheErrorsThatSayIt) {
    CutPlan plan = threeTwoOne();
    plan.planes = {{0.0, 200.0, 70.0}};  // ratio 2.467511, rake 41.161005
    const Section exact = cutDataSets(plan)[0][0];
    plan.noise = {0.04, 3.0};
    plan.sets = 4000;
    const std::vector<std::vector<Section>> sets = cutDataSets(plan);
    double ratioSum = 0.0, ratioSquares = 0.0, rakeSum = 0.0, rakeSquares = 0.0;
    for (const std::vector<Section>& set : sets) {
        const Section& s = set[0];
        EXPECT_EQ(s.ratioError, asWritten(0.04 * 2.467510591610395));
        EXPECT_EQ(s.rakeError, 3.0);
        const double r = s.eRatio / exact.eRatio - 1.0;
        const double k = rakeDifference(s.rake, exact.rake);
        ratioSum += r;
        ratioSquares += r * r;
        rakeSum += k;
        rakeSquares += k * k;
    }
    const double n = static_cast<double>(sets.size());
    // Means within 4 standard errors of 0, standard deviations within 5 %
    // (their standard error is 1/sqrt(2n) = 1.1 %).
    EXPECT_NEAR(ratioSum / n, 0.0, 4 * 0.04 / std::sqrt(n));
    EXPECT_NEAR(rakeSum / n, 0.0, 4 * 3.0 / std::sqrt(n));
    EXPECT_NEAR(std::sqrt(ratioSquares / n), 0.04, 0.05 * 0.04);
    EXPECT_NEAR(std::sqrt(rakeSquares / n), 3.0, 0.05 * 3.0);
    // Each data set its own draws; the same seed the same draws.
    EXPECT_NE(sets[0][0].eRatio, sets[1][0].eRatio);
    EXPECT_EQ(cutDataSets(plan)[3999][0].rake, sets[3999][0].rake);
    plan.seed = 2;
    EXPECT_NE(cutDataSets(plan)[0][0].rake, sets[0][0].rake);
}

TEST(CutDataSets, RandomPlanesDifferBetweenDataSetsAndFollowTheGivenOnes) {
    CutPlan plan = threeTwoOne();
    plan.randomPlanes = 5;
    plan.sets = 2;
    const std::vector<std::vector<Section>> sets = cutDataSets(plan);
    ASSERT_EQ(sets.size(), 2U);
    ASSERT_EQ(sets[0].size(), 5U);
    EXPECT_NE(sets[0][0].dipDirection, sets[1][0].dipDirection);
    for (const Section& s : sets[0]) {
        EXPECT_GE(s.dip, 0.0);
        EXPECT_LE(s.dip, 90.0);
        EXPECT_EQ(s.dip, asWritten(s.dip));
        EXPECT_EQ(s.dipDirection, asWritten(s.dipDirection));
    }
}

TEST(RandomPlanes, PolesAreUniformOnTheSphere) {
    // Uniform poles have |cos dip| uniform in [0, 1] and the dip direction
    // uniform in [0, 360): each quarter below holds a quarter of them.
    RandomStream random(11);
    constexpr int count = 40000;
    int shallow = 0, steepHalf = 0, northEast = 0;
    for (int i = 0; i < count; ++i) {
        const PlaneAttitude p = randomPlane(random);
        const double c = std::cos(p.dip * std::numbers::pi / 180.0);
        shallow += c > 0.75 ? 1 : 0;
        steepHalf += c < 0.5 ? 1 : 0;
        northEast += p.dipDirection < 90.0 ? 1 : 0;
    }
    // Four standard errors of a fraction of 1/4 or 1/2 in 40000: 0.009, 0.01.
    EXPECT_NEAR(shallow / double(count), 0.25, 0.009);
    EXPECT_NEAR(steepHalf / double(count), 0.5, 0.01);
    EXPECT_NEAR(northEast / double(count), 0.25, 0.009);
}

TEST(MeasurementNoise, RatiosStayAtLeastOneAndTheRedrawsAreBounded) {
    RandomStream random(5);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_GE(drawRatio(random, 1.0, 50.0), 1.0);  // half of the draws fall below 1
    }
    // Far below 1 no draw is kept: the limit of the conditioned distribution.
    EXPECT_EQ(drawRatio(random, 0.2, 0.01), 1.0);
    // No error: the value itself, even below 1, and no draw is taken.
    RandomStream a(9), b(9);
    EXPECT_EQ(drawRatio(a, 0.8, 0.0), 0.8);
    EXPECT_EQ(drawRake(a, 179.5, 0.0), 179.5);
    EXPECT_EQ(a.next(), b.next());
}

TEST(MeasurementNoise, RakesStayWithin0To180) {
    RandomStream random(6);
    for (int i = 0; i < 2000; ++i) {
        const double rake = drawRake(random, i % 2 == 0 ? 179.0 : 1.0, 5.0);
        EXPECT_GE(rake, 0.0);
        EXPECT_LT(rake, 180.0);
    }
}

TEST(MeasurementNoise, PolesMoveByTheAngularStandardDeviation) {
    for (const double error : {0.5, 4.0, 15.0}) {
        RandomStream random(3);
        const PlaneAttitude plane{0.0, 300.0, 50.0};
        const Vector3 pole = planeFrame(plane.dip, plane.dipDirection).normal;
        constexpr int count = 20000;
        double squares = 0.0;
        for (int i = 0; i < count; ++i) {
            const PlaneAttitude moved = movePole(random, plane, error);
            const double angle = angleBetweenLines(pole, planeFrame(moved.dip, moved.dipDirection).normal);
            squares += angle * angle;
        }
        // The root mean square angle of the Fisher distribution with
        // kappa = 2 / error^2 is error (1 + O(1/kappa)); its standard error
        // here is under 1 %.
        EXPECT_NEAR(std::sqrt(squares / count), error, 0.03 * error) << error;
    }
    RandomStream random(3);
    const PlaneAttitude same = movePole(random, {0.0, 300.0, 50.0}, 0.0);
    EXPECT_EQ(same.dip, 50.0);
    EXPECT_EQ(same.dipDirection, 300.0);
}

TEST(DataFiles, SectionalDataFileAndCsvOfTheSameValues) {
    const std::vector<std::vector<Section>> sets = {
        {{30.0, 120.0, 2.5, 0.1, 45.0, 5.0}, {7.25, 0.5, 1.0, 0.0, 179.999999, 0.0}},
        {{90.0, 360.0, 12.345678, 0.617284, 0.000001, 2.0}},
    };
    EXPECT_EQ(sectionalDataFile(sets),
              "  2\r\n"
              "  2\r\n"
              "   30.000000  120.000000    2.500000     .100000   45.000000    5.000000\r\n"
              "    7.250000     .500000    1.000000     .000000  179.999999     .000000\r\n"
              "  1\r\n"
              "   90.000000  360.000000   12.345678     .617284     .000001    2.000000\r\n");
    EXPECT_EQ(sectionalDataCsv(sets),
              "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
              "1,30.000000,120.000000,2.500000,0.100000,45.000000,5.000000\n"
              "1,7.250000,0.500000,1.000000,0.000000,179.999999,0.000000\n"
              "2,90.000000,360.000000,12.345678,0.617284,0.000001,2.000000\n");
}

// Sections cut without noise and fitted by the analysis core give back the
// ellipsoid: lengths to the rounding of the six-decimal data, axes to a few
// thousandths of a degree.
TEST(CutDataSets, FitBackToTheEllipsoidTheyWereCutFrom) {
    struct Case {
        SourceEllipsoid ellipsoid;
        int planes;
    };
    const Case cases[] = {
        {{{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0}, 8},
        {{{5.0, 3.0, 1.2}, 10.0, 75.0, 150.0}, 20},
        {{{2.0, 1.9, 1.0}, 300.0, 5.0, 10.0}, 5},
        {{{1.3, 1.1, 1.05}, 45.0, 89.0, 179.0}, 12},
    };
    for (const Case& c : cases) {
        CutPlan plan;
        plan.ellipsoid = c.ellipsoid;
        plan.randomPlanes = c.planes;
        plan.sets = 5;
        const Matrix3x3 axes = axesFromAttitude(c.ellipsoid.dipDirection, c.ellipsoid.dip, c.ellipsoid.rakeOfX);
        for (const std::vector<Section>& set : cutDataSets(plan)) {
            const core::Axes fit = core::principalAxes(core::fitEllipsoid(core::DynamicSections(set)).tensor);
            const Vector3& l = c.ellipsoid.lengths;
            EXPECT_NEAR(fit.axisLength[0], l[0] / l[2], 2e-6 * l[0] / l[2]);
            EXPECT_NEAR(fit.axisLength[1], l[1] / l[2], 2e-6 * l[1] / l[2]);
            for (int k = 0; k < 3; ++k) {
                const Vector3 fitted = fit.directionCosine.row(k);
                EXPECT_LT(angleBetweenLines(fitted, axes[static_cast<std::size_t>(k)]), 0.003) << k;
            }
        }
    }
}

}  // namespace
}  // namespace strain
