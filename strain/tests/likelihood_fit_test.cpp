// The maximum-likelihood fit: the ellipsoid back from exact sections, the
// standard errors and their defaults, the divided parts against their
// formulas, the Jacobian against finite differences, a minimum that another
// minimiser cannot lower, the iteration limit, and the chi-square
// probability against closed forms.
#include "strain/model/likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "strain/model/synthesis.hpp"
#include "strain/tests/likelihood_goldens.hpp"

namespace strain {
namespace {

constexpr double degree = std::numbers::pi / 180.0;

CutPlan plan(const SourceEllipsoid& ellipsoid, int planes, Noise noise, int sets = 1, std::uint64_t seed = 1) {
    CutPlan p;
    p.ellipsoid = ellipsoid;
    p.randomPlanes = planes;
    p.noise = noise;
    p.sets = sets;
    p.seed = seed;
    return p;
}

// The largest angle between the fitted axes and the ellipsoid's, and the
// largest relative difference of the stretches (both at constant volume).
struct Agreement {
    double angle = 0.0;
    double stretch = 0.0;
};
Agreement agreement(const Stretches& fitted, const SourceEllipsoid& e) {
    const Matrix3x3 axes = axesFromAttitude(e.dipDirection, e.dip, e.rakeOfX);
    const double unit = std::cbrt(e.lengths[0] * e.lengths[1] * e.lengths[2]);
    Agreement a;
    for (std::size_t k = 0; k < 3; ++k) {
        a.angle = std::max(a.angle, angleBetweenLines(fitted.axes[k], axes[k]));
        a.stretch = std::max(a.stretch, std::fabs(fitted.lengths[k] / (e.lengths[k] / unit) - 1.0));
    }
    return a;
}

TEST(LikelihoodFit, ExactSectionsGiveTheEllipsoidBack) {
    struct Case {
        SourceEllipsoid ellipsoid;
        int planes;
        double angle;  // degrees
    };
    const Case cases[] = {
        {{{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0}, 3, 1e-3},    // each plane's rounding weighs most
        {{{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0}, 10, 1e-4},
        {{{2.0, 1.9, 1.0}, 10.0, 80.0, 150.0}, 6, 1e-3},    // nearly oblate: X and Y close
        {{{4.0, 1.2, 1.0}, 300.0, 5.0, 20.0}, 8, 1e-3},     // nearly prolate: Y and Z close
        {{{1.3, 1.15, 1.0}, 200.0, 60.0, 100.0}, 20, 1e-4}, // weak strain
        {{{8.0, 3.0, 1.0}, 45.0, 30.0, 0.0}, 100, 1e-5},
    };
    for (const Case& c : cases) {
        const std::vector<Section> sections = cutDataSets(plan(c.ellipsoid, c.planes, {})).front();
        const LikelihoodProblem problem(sections, {});
        EXPECT_FALSE(problem.errorsStated());  // exact: errors 0, the defaults are taken
        const LikelihoodFit fit = fitLikelihood(problem);
        ASSERT_EQ(fit.status, FitStatus::converged) << fit.reason;
        const Agreement a = agreement(principalStretches(fit.logStretch), c.ellipsoid);
        // Six decimals in the file: the axes to a few 1e-4 degrees at most.
        std::printf("%d planes: %.3g degrees, %.3g in the stretches, %d iterations\n", c.planes, a.angle, a.stretch, fit.iterations);
        EXPECT_LT(a.angle, c.angle) << c.planes;
        EXPECT_LT(a.stretch, 2e-5) << c.planes;
        EXPECT_LT(fit.chiSquare, 1e-6);
        EXPECT_LE(fit.iterations, 20);
    }
}

TEST(LikelihoodProblem, StandardErrorsOfThePartsAndTheirDefaults) {
    struct Case {
        double ratio, ratioError, rakeError;
        double sigmaR, sigmaT;
        bool stated;
    };
    const double ln2 = std::log(2.0);
    const Case cases[] = {
        {2.0, 0.1, 3.0, 0.05, 2.0 * ln2 * 3.0 * degree, true},
        {2.0, 0.0, 3.0, 0.05, 2.0 * ln2 * 3.0 * degree, false},            // ratio: 5 % of it
        {2.0, 0.1, 0.0, 0.05, 2.0 * ln2 * 5.0 * degree, false},            // rake: 5 degrees
        {1.01, 0.05, 5.0, 0.05 / 1.01, 0.05 / 1.01, true},                 // near a circle: sigma_r
        {1.0, 0.02, 4.0, 0.02, 0.02, true},
        {0.5, 0.05, 6.0, 0.1, 2.0 * ln2 * 6.0 * degree, true},             // short over long: |ln R|
    };
    for (const Case& c : cases) {
        const Section s{30.0, 100.0, c.ratio, c.ratioError, 45.0, c.rakeError};
        const LikelihoodProblem problem(std::vector<Section>{s}, {});
        EXPECT_DOUBLE_EQ(1.0 / problem.measured(0).inverseSigmaR, c.sigmaR) << c.ratio;
        EXPECT_DOUBLE_EQ(1.0 / problem.measured(0).inverseSigmaT, c.sigmaT) << c.ratio;
        EXPECT_EQ(problem.errorsStated(0), c.stated);
        EXPECT_EQ(problem.errorsStated(), c.stated);
    }
    // Other defaults.
    const Section s{30.0, 100.0, 3.0, 0.0, 45.0, 0.0};
    const LikelihoodProblem problem(std::vector<Section>{s}, {0.1, 6.0});
    EXPECT_DOUBLE_EQ(1.0 / problem.measured(0).inverseSigmaR, 0.1);
    EXPECT_DOUBLE_EQ(1.0 / problem.measured(0).inverseSigmaT, 2.0 * std::log(3.0) * 6.0 * degree);
}

// A section measured off the ellipsoid's own by a known ratio and rake:
// the parts of measured - predicted along the measured axes are
//     u: ln R - ln R^ cos 2d,   t: ln R^ sin 2d   (d = phi - phi^)
// over sigma_r and sigma_t, whatever the ellipsoid.
TEST(LikelihoodFit, DividedPartsOfAMeasuredSection) {
    const SourceEllipsoid e{{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0};
    const Matrix3x3 q = ellipsoidMatrix(e.lengths, axesFromAttitude(e.dipDirection, e.dip, e.rakeOfX));
    const double unit = std::cbrt(6.0);
    Eigen::Matrix3d logStretch = Eigen::Matrix3d::Zero();
    const Matrix3x3 axes = axesFromAttitude(e.dipDirection, e.dip, e.rakeOfX);
    for (std::size_t k = 0; k < 3; ++k) {
        const Eigen::Vector3d v(axes[k][0], axes[k][1], axes[k][2]);
        logStretch += std::log(e.lengths[k] / unit) * v * v.transpose();
    }
    struct Case {
        double factor;  // measured ratio over the predicted one
        double offset;  // measured rake - predicted, degrees
    };
    for (const Case& c : {Case{1.0, 0.0}, Case{1.1, 0.0}, Case{0.95, 0.0}, Case{1.0, 4.0}, Case{1.0, -7.0},
                          Case{1.2, 10.0}, Case{1.0, 89.0}}) {
        const double dip = 70.0;
        const double dipDirection = 10.0;
        const CentralSection exact = centralSection(q, dip, dipDirection);
        const Section s{dip, dipDirection, exact.ratio * c.factor, 0.08, exact.rake + c.offset, 3.0};
        const LikelihoodProblem problem(std::vector<Section>{s}, {});
        const SectionPrediction p = predictSection(problem, logStretch, 0);
        EXPECT_NEAR(p.ratio, exact.ratio, 1e-12);
        EXPECT_NEAR(p.rake, exact.rake, 1e-10);
        const double lnR = std::log(s.eRatio);
        const double lnPredicted = std::log(exact.ratio);
        const double d = 2.0 * c.offset * degree;
        const double sigmaR = 0.08 / s.eRatio;
        const double sigmaT = std::max(2.0 * lnR * 3.0 * degree, sigmaR);
        EXPECT_NEAR(p.ratioPart, (lnR - lnPredicted * std::cos(d)) / sigmaR, 1e-9) << c.factor << " " << c.offset;
        EXPECT_NEAR(p.rakePart, lnPredicted * std::sin(d) / sigmaT, 1e-9) << c.factor << " " << c.offset;
    }
}

// Data sets whose sections are noisy, one of them on a plane near a
// circular section of the ellipsoid, where the rake means little.
std::vector<Section> noisySections(int planes, std::uint64_t seed) {
    std::vector<Section> sections =
        cutDataSets(plan({{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0}, planes, {0.05, 5.0}, 1, seed)).front();
    return sections;
}

TEST(LikelihoodFit, JacobianAgreesWithCentralDifferences) {
    std::vector<Section> sections = noisySections(8, 3);
    sections.push_back({50.0, 200.0, 1.0005, 0.05, 33.0, 5.0});  // nearly a circle
    sections.push_back({85.0, 10.0, 6.0, 0.3, 170.0, 2.0});
    const LikelihoodProblem problem(sections, {});
    LogStretchParameters h;
    const LogStretchParameters none = LogStretchParameters::Zero();
    for (const Eigen::Matrix3d& at :
         {Eigen::Matrix3d(Eigen::Matrix3d::Zero()), logStretchMatrix((h << 0.3, -0.1, 0.2, -0.15, 0.05).finished()),
          logStretchMatrix((h << 1.2, 0.4, -0.6, 0.3, 0.2).finished()), fitLikelihood(problem).logStretch}) {
        const Residuals r = residuals(problem, at, none);
        for (int p = 0; p < 5; ++p) {
            constexpr double step = 1e-6;
            LogStretchParameters up = none;
            LogStretchParameters down = none;
            up(p) += step;
            down(p) -= step;
            const Eigen::VectorXd numeric =
                (residuals(problem, at, up).parts - residuals(problem, at, down).parts) / (2 * step);
            for (int k = 0; k < numeric.size(); ++k) {
                EXPECT_NEAR(r.jacobian(k, p), numeric(k), 1e-6 * (1.0 + std::fabs(numeric(k)))) << p << " " << k;
            }
        }
    }
}

TEST(LikelihoodFit, ConvergesWithinItsLimitOrSaysItDidNot) {
    const LikelihoodProblem problem(noisySections(10, 5), {});
    const LikelihoodFit fit = fitLikelihood(problem);
    ASSERT_EQ(fit.status, FitStatus::converged);
    EXPECT_TRUE(fit.reason.empty());
    EXPECT_NEAR(fit.chiSquare, chiSquareAt(problem, fit.logStretch), 1e-12 * fit.chiSquare);
    LikelihoodOptions few;
    few.maxIterations = 2;
    const LikelihoodFit stopped = fitLikelihood(problem, few);
    EXPECT_EQ(stopped.status, FitStatus::notConverged);
    EXPECT_EQ(stopped.reason, "no convergence within the iteration limit");
    EXPECT_EQ(stopped.iterations, 2);
    EXPECT_GT(stopped.chiSquare, fit.chiSquare);
}

// Nelder and Mead's simplex on chi-square over the five numbers of H, from
// `start` with steps of `scale`: the least value it finds.
double simplexMinimum(const LikelihoodProblem& problem, const LogStretchParameters& start, double scale) {
    const auto f = [&problem](const LogStretchParameters& h) { return chiSquareAt(problem, logStretchMatrix(h)); };
    std::array<LogStretchParameters, 6> x;
    std::array<double, 6> v{};
    for (std::size_t i = 0; i < 6; ++i) {
        x[i] = start;
        if (i > 0) x[i](static_cast<int>(i - 1)) += scale;
        v[i] = f(x[i]);
    }
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::array<std::size_t, 6> order{0, 1, 2, 3, 4, 5};
        std::sort(order.begin(), order.end(), [&v](std::size_t a, std::size_t b) { return v[a] < v[b]; });
        const std::size_t best = order[0];
        const std::size_t worst = order[5];
        LogStretchParameters centroid = LogStretchParameters::Zero();
        for (std::size_t k = 0; k < 5; ++k) centroid += x[order[k]] / 5.0;
        const LogStretchParameters reflected = 2.0 * centroid - x[worst];
        const double fr = f(reflected);
        if (fr < v[best]) {
            const LogStretchParameters expanded = 3.0 * centroid - 2.0 * x[worst];
            const double fe = f(expanded);
            x[worst] = fe < fr ? expanded : reflected;
            v[worst] = std::min(fe, fr);
        } else if (fr < v[order[4]]) {
            x[worst] = reflected;
            v[worst] = fr;
        } else {
            const LogStretchParameters contracted = 0.5 * (centroid + x[worst]);
            const double fc = f(contracted);
            if (fc < v[worst]) {
                x[worst] = contracted;
                v[worst] = fc;
            } else {
                for (std::size_t k = 1; k < 6; ++k) {
                    x[order[k]] = 0.5 * (x[best] + x[order[k]]);
                    v[order[k]] = f(x[order[k]]);
                }
            }
        }
    }
    return *std::min_element(v.begin(), v.end());
}

// Data sets whose least chi-square an independent program found (another
// parametrisation and objective code, a simplex from many starts): the fit
// reaches it, and a simplex started from the fit's answer finds nothing
// lower.
TEST(LikelihoodFit, FindsTheLeastChiSquareThatAnIndependentSearchFinds) {
    for (const golden::LikelihoodCase& c : golden::likelihoodCases) {
        std::vector<Section> sections;
        for (int i = 0; i < c.count; ++i) {
            const auto& s = c.sections[static_cast<std::size_t>(i)];
            sections.push_back({s[0], s[1], s[2], s[3], s[4], s[5]});
        }
        const LikelihoodProblem problem(sections, {});
        const LikelihoodFit fit = fitLikelihood(problem);
        ASSERT_EQ(fit.status, FitStatus::converged) << c.what;
        EXPECT_NEAR(fit.chiSquare, c.chiSquare, 1e-9 * c.chiSquare) << c.what;
        const Stretches stretches = principalStretches(fit.logStretch);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(stretches.lengths[k], c.stretches[k], 1e-6) << c.what;
            EXPECT_LT(angleBetweenLines(stretches.axes[k], c.axes[k]), 1e-3) << c.what << " axis " << k;
        }
        for (const double scale : {0.05, 1e-3}) {
            EXPECT_GE(simplexMinimum(problem, logStretchParameters(fit.logStretch), scale),
                      fit.chiSquare * (1.0 - 1e-12))
                << c.what;
        }
    }
}

TEST(LikelihoodFit, SectionsOfNoEllipsoidMakeTheFitRunAwayAndSaySo) {
    // Inconsistent ratios and rakes: chi-square falls without end towards a
    // degenerate ellipsoid.
    const std::vector<Section> sections = {
        {30, 40, 5, 0.1, 10, 5}, {70, 200, 1.1, 0.1, 80, 5}, {55, 310, 4, 0.1, 170, 5}, {80, 120, 6, 0.1, 95, 5}};
    const LikelihoodFit fit = fitLikelihood(LikelihoodProblem(sections, {}));
    EXPECT_EQ(fit.status, FitStatus::notConverged);
    EXPECT_EQ(fit.reason, "a principal stretch grows without bound: the sections do not determine the ellipsoid");
    EXPECT_LT(fit.iterations, 100);
}

TEST(ChiSquarePValue, ClosedFormsOfFewDegreesOfFreedom) {
    for (const double x : {0.0, 0.5, 3.0, 15.0, 40.0}) {
        EXPECT_NEAR(chiSquarePValue(x, 1), std::erfc(std::sqrt(x / 2.0)), 1e-15) << x;
        EXPECT_NEAR(chiSquarePValue(x, 2), std::exp(-x / 2.0), 1e-15) << x;
        EXPECT_NEAR(chiSquarePValue(x, 4), std::exp(-x / 2.0) * (1.0 + x / 2.0), 1e-15) << x;
    }
    EXPECT_TRUE(std::isnan(chiSquarePValue(std::nan(""), 5)));
    EXPECT_TRUE(std::isnan(chiSquarePValue(3.0, 0)));
}

}  // namespace
}  // namespace strain
