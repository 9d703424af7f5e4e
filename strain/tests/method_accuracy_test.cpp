// Both fit methods on the same synthetic data: 1000 data sets of 10 random
// planes cut from four known ellipsoids, with 5 % noise on the ratios and
// 5 degrees on the rakes. For each method: how far its axes lie from the
// truth, the bias of its Rxy and Ryz, the chi-square at its solution, how
// often the misfit test rejects these correctly modelled data sets at 5 %,
// and how many sections it flags. The table is printed; the maximum-
// likelihood fit's test is held to its nominal level.
//
//   build/bin/strain_tests --gtest_filter='MethodAccuracy.*'
#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "strain/model/analysis.hpp"
#include "strain/model/synthesis.hpp"

namespace strain {
namespace {

constexpr int setsPerEllipsoid = 250;
constexpr int planes = 10;

const SourceEllipsoid truths[] = {
    {{3.0, 2.0, 1.0}, 120.0, 40.0, 65.0},
    {{2.0, 1.6, 1.0}, 10.0, 75.0, 150.0},
    {{2.5, 1.2, 1.0}, 300.0, 15.0, 20.0},
    {{4.0, 2.0, 1.0}, 200.0, 60.0, 100.0},
};

// Sums over the data sets of one method.
struct Tally {
    int sets = 0;
    int sections = 0;
    std::array<double, 3> angle{};  // degrees, X Y Z
    double rxyBias = 0.0;           // fitted / true - 1
    double ryzBias = 0.0;
    double chiSquare = 0.0;
    int rejected = 0;  // p-value below 0.05
    int flagged = 0;   // sections
    int failed = 0;    // data sets not analysed

    void add(const DataSetResult& r, const SourceEllipsoid& truth) {
        const Matrix3x3 axes = axesFromAttitude(truth.dipDirection, truth.dip, truth.rakeOfX);
        ++sets;
        for (std::size_t k = 0; k < 3; ++k) angle[k] += angleBetweenLines(r.axes[k].cosines, axes[k]);
        rxyBias += r.shape.rxy / (truth.lengths[0] / truth.lengths[1]) - 1.0;
        ryzBias += r.shape.ryz / (truth.lengths[1] / truth.lengths[2]) - 1.0;
        chiSquare += r.fit.chiSquare.value();
        rejected += r.fit.pValue.value() < 0.05 ? 1 : 0;
        for (const SectionMisfit& m : r.misfit) {
            ++sections;
            flagged += m.flagged.value() ? 1 : 0;
        }
    }
    [[nodiscard]] double per(double sum) const { return sum / sets; }
};

DataSetResult analysed(const std::vector<Section>& sections, FitMethod method) {
    InputDataSet set;
    set.file = "synthetic";
    set.set = 1;
    set.sections = sections;
    set.sectionLines.assign(sections.size(), 1);
    FitSettings settings;
    settings.method = method;
    return analyseDataSet(set, settings);
}

TEST(MethodAccuracy, BothMethodsOnTheSameSyntheticData) {
    Tally likelihood;
    Tally legacy;
    int tested = 0;  // data sets the maximum-likelihood fit analysed, and of them
    int rejected = 0;  // those its test rejects at 5 %
    for (std::size_t e = 0; e < std::size(truths); ++e) {
        CutPlan plan;
        plan.ellipsoid = truths[e];
        plan.randomPlanes = planes;
        plan.noise = {0.05, 5.0};
        plan.sets = setsPerEllipsoid;
        plan.seed = 1900 + e;
        for (const std::vector<Section>& sections : cutDataSets(plan)) {
            const DataSetResult m = analysed(sections, FitMethod::maximumLikelihood);
            const DataSetResult l = analysed(sections, FitMethod::legacy);
            // A data set that either method cannot give an ellipsoid of is
            // counted apart: the two are compared on the same data sets.
            likelihood.failed += m.status == Status::analysed ? 0 : 1;
            if (m.status == Status::analysed) {
                ++tested;
                rejected += m.fit.pValue.value() < 0.05 ? 1 : 0;
            }
            legacy.failed += l.status == Status::analysed ? 0 : 1;
            if (m.status != Status::analysed || l.status != Status::analysed) continue;
            likelihood.add(m, truths[e]);
            legacy.add(l, truths[e]);
        }
    }
    std::printf("%d data sets of %d planes analysed by both methods, noise 5 %% and 5 degrees\n", likelihood.sets,
                planes);
    std::printf("%-20s %7s %7s %7s %8s %8s %9s %9s %9s %7s\n", "method", "X deg", "Y deg", "Z deg", "Rxy bias",
                "Ryz bias", "mean chi2", "p < 0.05", "flagged", "failed");
    for (const auto& [name, t] : {std::pair<const char*, const Tally&>{"maximum likelihood", likelihood},
                                  std::pair<const char*, const Tally&>{"legacy", legacy}}) {
        std::printf("%-20s %7.2f %7.2f %7.2f %7.2f%% %7.2f%% %9.2f %8.1f%% %8.2f%% %7d\n", name, t.per(t.angle[0]),
                    t.per(t.angle[1]), t.per(t.angle[2]), 100.0 * t.per(t.rxyBias), 100.0 * t.per(t.ryzBias),
                    t.per(t.chiSquare), 100.0 * t.rejected / t.sets, 100.0 * t.flagged / t.sections, t.failed);
    }
    std::printf("degrees of freedom %d; 5 %% critical value %.2f\n", 2 * planes - 5,
                boost::math::quantile(boost::math::complement(boost::math::chi_squared(2 * planes - 5), 0.05)));

    // Of all the data sets it fits (not only those the legacy fit analyses
    // too), the rejections of correctly modelled data sets are binomial with
    // n = 1000, p = 0.05: mean 50, standard deviation 6.9. A window of 50 +-
    // 23 (3.3 standard deviations) holds a test of the right level with
    // probability 0.9992; a test that rejects at 10 % (mean 100) falls
    // outside it with probability 0.998, at 8 % with 0.77, at 2.5 % with
    // 0.63.
    EXPECT_EQ(tested, 1000);
    EXPECT_GE(rejected, 27);
    EXPECT_LE(rejected, 73);
    // The mean of 1000 chi-squares of 15 degrees of freedom (variance 30)
    // is 15 with a standard error of 0.17.
    EXPECT_NEAR(likelihood.per(likelihood.chiSquare), 15.0, 0.6);
    // The least chi-square is at most the legacy one in every data set, so
    // in the mean; the legacy axes, from unweighted equations, lie further
    // from the truth.
    EXPECT_LT(likelihood.chiSquare, legacy.chiSquare);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_LT(likelihood.angle[k], legacy.angle[k]) << k;
}

// The misfit test of the maximum-likelihood fit against the number of
// sections: 1000 data sets each of the 3 : 2 : 1 ellipsoid, noise as
// above, the rejections at 5 % and the mean chi-square printed for 5, 10,
// 20 and 40 sections. Only the level at 5 sections is asserted (the window
// argued above). With more sections of this strongly elliptical ellipsoid
// the test rejects more often than its level: the ratio part is measured
// along the measured ellipse's axis, so a rake error d shifts it by
// ln R^ (1 - cos 2d), a second-order term that is not small beside sigma_r
// when 2 ln R e_phi is several times sigma_r (here, 5 degrees against 5 %).
// At the true ellipsoid this raises the mean square of the ratio parts to
// about 1.25 for ratios above 2; with 0.5 degrees of rake noise it is 1.0.
TEST(MethodAccuracy, TheMisfitTestAgainstTheNumberOfSections) {
    for (const int n : {5, 10, 20, 40}) {
        CutPlan plan;
        plan.ellipsoid = truths[0];
        plan.randomPlanes = n;
        plan.noise = {0.05, 5.0};
        plan.sets = 1000;
        plan.seed = 1919 + static_cast<std::uint64_t>(n);
        int tested = 0;
        int rejected = 0;
        double chiSquare = 0.0;
        for (const std::vector<Section>& sections : cutDataSets(plan)) {
            const DataSetResult r = analysed(sections, FitMethod::maximumLikelihood);
            if (r.status != Status::analysed) continue;
            ++tested;
            rejected += r.fit.pValue.value() < 0.05 ? 1 : 0;
            chiSquare += r.fit.chiSquare.value();
        }
        std::printf("%2d sections: %3d of %d data sets rejected at 5 %%, mean chi-square %6.2f for %d degrees of "
                    "freedom\n",
                    n, rejected, tested, chiSquare / tested, 2 * n - 5);
        EXPECT_GE(tested, 990) << n;
        if (n == 5) {
            EXPECT_GE(rejected, 27);
            EXPECT_LE(rejected, 73);
        }
    }
}

}  // namespace
}  // namespace strain
