// The analysis of a data set against values worked out by formula: a data
// set cut exactly from a 3 : 2 : 1 ellipsoid in a known attitude, the shape
// values where they lose their meaning, the data sets that are not analysed
// or give no ellipsoid, and the same results from CSV as from the fixed
// columns.
#include "strain/model/analysis.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <numbers>

#include "strain/model/input.hpp"
#include "core/work_pool.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/output/json.hpp"
#include "strain/output/text.hpp"
#include "strain/tests/example_file.hpp"

namespace strain {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180.0;

using fixtures::exampleFile;

const FitSettings legacyFit{FitMethod::legacy, {}};

// The analysis of a data set by sectfit's fit with the trials of its error
// propagation.
DataSetResult withTrials(const InputDataSet& set, const FitSettings& settings = legacyFit) {
    core::WorkPool pool(2);
    return withErrors(analyseDataSet(set, settings), TrialsMethod{}, pool);
}

InputDataSet exampleDataSet(int k) {
    const ReadResult r = readSectionalData("data_for.sfd", exampleFile());
    EXPECT_TRUE(r.problems.empty());
    return r.dataSets.at(static_cast<std::size_t>(k - 1));
}

// The unit vector of the line at `rake` in the plane (dip direction, dip),
// from the strike direction towards down-dip; and the plane's upward pole.
Vector3 lineInPlane(double dipDirection, double dip, double rake) {
    const double a = dipDirection * degree;
    const double d = dip * degree;
    const double r = rake * degree;
    const Vector3 strike{std::sin(a - pi / 2), std::cos(a - pi / 2), 0.0};
    const Vector3 downDip{std::cos(d) * std::sin(a), std::cos(d) * std::cos(a), -std::sin(d)};
    return {std::cos(r) * strike[0] + std::sin(r) * downDip[0], std::cos(r) * strike[1] + std::sin(r) * downDip[1],
            std::cos(r) * strike[2] + std::sin(r) * downDip[2]};
}
Vector3 upwardPole(double dipDirection, double dip) {
    return {std::sin(dip * degree) * std::sin(dipDirection * degree),
            std::sin(dip * degree) * std::cos(dipDirection * degree), std::cos(dip * degree)};
}

TEST(Analysis, SectionsCutExactlyFromA321EllipsoidGiveItBack) {
    // examples/data_for.sfd, data set 1: five planes cut from semi-axes
    // 3 : 2 : 1, principal plane dipping 40 towards 120, X at rake 25,
    // ratios and rakes to six decimals, errors 0.
    const DataSetResult r = analyseDataSet(exampleDataSet(1));
    ASSERT_EQ(r.status, Status::analysed) << r.reason;

    // Stretches at constant volume.
    const double unit = std::cbrt(6.0);
    const double lengths[] = {3.0 / unit, 2.0 / unit, 1.0 / unit};
    // Directions by hand: X in the plane at rake 25, Z the pole, Y = Z x X;
    // each turned to point down.
    const Vector3 x = lineInPlane(120, 40, 25);
    const Vector3 z = upwardPole(120, 40);
    const Vector3 y = cross(z, x);
    const auto down = [](const Vector3& v) { return v[2] > 0 ? Vector3{-v[0], -v[1], -v[2]} : v; };
    const Vector3 directions[] = {down(x), down(y), down(z)};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Vector3& v = directions[k];
        EXPECT_NEAR(r.axes[k].length, lengths[k], 1e-6);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(r.axes[k].cosines[c], v[c], 1e-6);
        double trend = std::atan2(v[0], v[1]) / degree;
        if (trend < 0) trend += 360;
        EXPECT_NEAR(r.axes[k].line.trend, trend, 1e-4);
        EXPECT_NEAR(r.axes[k].line.plunge, std::asin(-v[2]) / degree, 1e-4);
    }
    EXPECT_NEAR(r.axes[2].line.trend, 300.0, 1e-4);  // the pole of a plane dipping towards 120
    EXPECT_NEAR(r.axes[2].line.plunge, 50.0, 1e-4);
    EXPECT_NEAR(r.principalPlane.dipDirection, 120.0, 1e-4);
    EXPECT_NEAR(r.principalPlane.strike, 30.0, 1e-4);
    EXPECT_NEAR(r.principalPlane.dip, 40.0, 1e-4);
    EXPECT_NEAR(r.rake, 25.0, 1e-4);

    EXPECT_NEAR(r.shape.rxy, 1.5, 1e-6);
    EXPECT_NEAR(r.shape.ryz, 2.0, 1e-6);
    EXPECT_NEAR(r.shape.rxz, 3.0, 1e-6);
    ASSERT_TRUE(r.shape.flinnK && r.shape.lode);
    EXPECT_NEAR(*r.shape.flinnK, 0.5, 1e-6);
    EXPECT_NEAR(*r.shape.lode, (2 * std::log(2.0) - std::log(3.0)) / std::log(3.0), 1e-6);
    EXPECT_NEAR(*r.shape.lode, 0.2619, 1e-4);
    const double l15 = std::log(1.5), l2 = std::log(2.0), l3 = std::log(3.0);
    EXPECT_NEAR(r.shape.octahedralShearStrain, std::sqrt(l15 * l15 + l2 * l2 + l3 * l3) / std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(r.shape.octahedralShearStrain, 0.7856, 1e-4);
    double sum = 0;
    for (const double l : lengths) sum += std::log(l) * std::log(l);
    EXPECT_NEAR(r.shape.jelinekP, std::exp(std::sqrt(2 * sum)), 1e-6);

    // Every section is met to the rounding of its six decimals.
    ASSERT_EQ(r.misfit.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const SectionMisfit& m = r.misfit[i];
        EXPECT_NEAR(m.predictedRatio, r.input.sections[i].eRatio, 1e-6);
        EXPECT_NEAR(m.ratioResidual, 0.0, 1e-6);
        EXPECT_NEAR(m.rakeResidual, 0.0, 1e-5);
        EXPECT_FALSE(m.ratioNormalised || m.rakeNormalised);  // no stated errors
        EXPECT_FALSE(m.flagged);
    }
    EXPECT_FALSE(r.fit.chiSquare);
    EXPECT_EQ(r.fit.degreesOfFreedom, 5);
    EXPECT_LT(r.fit.rmsEquationResidual, 1e-6);
}

// The parts of the misfit against their formulas from the measured and
// predicted sections: along the measured axes ln R - ln R^ cos 2d and across
// them ln R^ sin 2d (d = rake - predicted rake), over sigma_r = e_R / R and
// sigma_t = max(2 ln R e_phi, sigma_r); flagged above 3; chi-square their
// sum of squares, for either fit.
TEST(Analysis, MisfitPartsOfEverySectionAndTheirFlags) {
    InputDataSet set = exampleDataSet(1);
    for (Section& s : set.sections) {
        s.ratioError = 0.05;
        s.rakeError = 3.0;
    }
    set.sections[1].ratioError = 0.1;
    set.sections[1].eRatio += 1.0;  // 10 errors off
    set.sections[2].rakeError = 0.5;
    set.sections[2].rake -= 160.0;  // 20 degrees as an axial difference
    for (const FitMethod method : {FitMethod::maximumLikelihood, FitMethod::legacy}) {
        const DataSetResult r = analyseDataSet(set, {method, {}});
        ASSERT_EQ(r.status, Status::analysed);
        ASSERT_TRUE(r.fit.errorsStated);
        double chiSquare = 0.0;
        for (std::size_t i = 0; i < r.misfit.size(); ++i) {
            const Section& s = set.sections[i];
            const SectionMisfit& m = r.misfit[i];
            ASSERT_TRUE(m.ratioNormalised && m.rakeNormalised && m.flagged);
            EXPECT_NEAR(m.ratioResidual, s.eRatio - m.predictedRatio, 1e-15);
            EXPECT_GT(m.rakeResidual, -90.0);
            EXPECT_LE(m.rakeResidual, 90.0);
            EXPECT_NEAR(std::remainder(m.predictedRake + m.rakeResidual - s.rake, 180.0), 0.0, 1e-9);
            const double d = 2.0 * m.rakeResidual * degree;
            const double sigmaR = s.ratioError / s.eRatio;
            const double sigmaT = std::max(2.0 * std::log(s.eRatio) * s.rakeError * degree, sigmaR);
            EXPECT_NEAR(*m.ratioNormalised, (std::log(s.eRatio) - std::log(m.predictedRatio) * std::cos(d)) / sigmaR,
                        1e-9);
            EXPECT_NEAR(*m.rakeNormalised, std::log(m.predictedRatio) * std::sin(d) / sigmaT, 1e-9);
            EXPECT_EQ(*m.flagged, std::fabs(*m.ratioNormalised) > 3.0 || std::fabs(*m.rakeNormalised) > 3.0);
            chiSquare += *m.ratioNormalised * *m.ratioNormalised + *m.rakeNormalised * *m.rakeNormalised;
        }
        // The fit may spread the two sections' misfit over the others, but
        // not hide it: with five parameters and ten parts, some are flagged.
        EXPECT_TRUE(std::any_of(r.misfit.begin(), r.misfit.end(), [](const SectionMisfit& m) { return *m.flagged; }));
        ASSERT_TRUE(r.fit.chiSquare && r.fit.pValue);
        EXPECT_NEAR(*r.fit.chiSquare, chiSquare, 1e-9 * chiSquare);
        EXPECT_LT(*r.fit.pValue, 1e-6);
    }
    // A section that states no error: its parts, the flags and chi-square are
    // not given.
    set.sections[3].rakeError = 0.0;
    const DataSetResult r = analyseDataSet(set);
    EXPECT_FALSE(r.fit.errorsStated || r.fit.chiSquare || r.fit.pValue);
    EXPECT_FALSE(r.misfit[3].ratioNormalised || r.misfit[3].rakeNormalised);
    EXPECT_TRUE(r.misfit[1].ratioNormalised && r.misfit[1].rakeNormalised);
    for (const SectionMisfit& m : r.misfit) EXPECT_FALSE(m.flagged);
}

TEST(Analysis, TrialsGiveTheAnglesOfTheTrialAxesAndTheRangesOfTheShape) {
    // Errors of 0: every trial is the fit itself.
    const DataSetResult exact = withTrials(exampleDataSet(1));
    ASSERT_TRUE(exact.errors);
    EXPECT_EQ(exact.errors->method, "trials");
    EXPECT_FALSE(exact.errors->view.level);
    const ShapeIntervals& none = exact.errors->view.intervals;
    for (const double angle : exact.errors->view.cones) EXPECT_LT(angle, 1e-6);
    ASSERT_TRUE(none.rxy && none.lode);
    EXPECT_NEAR(none.rxy->low, exact.shape.rxy, 1e-9);
    EXPECT_NEAR(none.rxy->high, exact.shape.rxy, 1e-9);
    EXPECT_NEAR(none.lode->low, *exact.shape.lode, 1e-9);
    EXPECT_NEAR(none.lode->high, *exact.shape.lode, 1e-9);

    // Measured data with their errors.
    const DataSetResult measured = withTrials(exampleDataSet(2));
    core::WorkPool pool(3);
    const TrialErrors trials = trialErrors(measured, pool);
    const TrialErrors* t = &trials;
    EXPECT_EQ(t->sectfit.errorPlus, measured.legacy.errorPlus);
    EXPECT_EQ(t->sectfit.errorMinus, measured.legacy.errorMinus);
    ASSERT_TRUE(measured.errors);
    EXPECT_EQ(measured.errors->view.cones, t->largestAxisAngle);
    // The angle between two poles is at least the difference of their
    // dips, and the largest of the dip differences is sectfit's dip range.
    const double dipRange = std::max(t->sectfit.errorPlus[3], -t->sectfit.errorMinus[3]);
    EXPECT_GT(dipRange, 0.1);
    EXPECT_GE(t->largestAxisAngle[2], dipRange * (1 - 1e-6));
    for (const auto& range : {t->shapeRanges.rxy, t->shapeRanges.ryz, t->shapeRanges.flinnK, t->shapeRanges.lode,
                              t->shapeRanges.octahedralShearStrain, t->shapeRanges.jelinekP}) {
        ASSERT_TRUE(range);
        EXPECT_LT(range->low, range->high);
    }
}

TEST(Shape, ValuesWithoutMeaningAreEmpty) {
    struct Case {
        double x, y, z;
        std::optional<double> k, lode;
        double shear;
    };
    const double l4 = std::log(4.0);
    // The definition: the spread of the logarithmic stretches.
    const auto shear = [](double x, double y, double z) {
        const double a = std::log(x), b = std::log(y), c = std::log(z);
        return std::sqrt((a - b) * (a - b) + (b - c) * (b - c) + (c - a) * (c - a)) / std::sqrt(3.0);
    };
    const Case cases[] = {
        {2, 1, 0.5, 1.0, 0.0, std::sqrt(6.0) * std::log(2.0) / std::sqrt(3.0)},  // plane strain
        {4, 1, 1, std::nullopt, -1.0, std::sqrt(2.0) * l4 / std::sqrt(3.0)},      // prolate: Ryz = 1
        {2, 2, 0.25, 0.0, 1.0, std::sqrt(2.0) * std::log(8.0) / std::sqrt(3.0)},  // oblate: Rxy = 1
        {1, 1, 1, std::nullopt, std::nullopt, 0.0},                               // a sphere
        // as fitted: equal to the rounding of the fit, no shape to speak of
        {4, 1 + 3e-13, 1, std::nullopt, -1.0, std::sqrt(2.0) * l4 / std::sqrt(3.0)},
        {1 + 2e-13, 1 - 6e-14, 1 - 1.4e-13, std::nullopt, std::nullopt, 0.0},
        // Ryz - 1 below what six-decimal data resolve (1e-5): an exactly
        // prolate ellipsoid cut to six decimals fits Ryz = 1 + 5.6e-8, whose
        // k of 8.9e6 is no shape; at 1.1e-5 k is a number again.
        {3, 1 + 5.6e-8, 1, std::nullopt, (2 * std::log(1 + 5.6e-8) - std::log(3.0)) / std::log(3.0),
         shear(3, 1 + 5.6e-8, 1)},
        {2, 1 + 9.9e-6, 1, std::nullopt, (2 * std::log(1 + 9.9e-6) - std::log(2.0)) / std::log(2.0),
         shear(2, 1 + 9.9e-6, 1)},
        {2, 1 + 1.1e-5, 1, (2 / (1 + 1.1e-5) - 1) / 1.1e-5, (2 * std::log(1 + 1.1e-5) - std::log(2.0)) / std::log(2.0),
         shear(2, 1 + 1.1e-5, 1)},
        // a sphere to within the resolution: no Lode parameter either
        {1 + 9e-6, 1 + 4e-6, 1, std::nullopt, std::nullopt, shear(1 + 9e-6, 1 + 4e-6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const Shape s = shapeOf(c.x, c.y, c.z);
        EXPECT_EQ(s.flinnK.has_value(), c.k.has_value());
        if (c.k && s.flinnK) {
            EXPECT_NEAR(*s.flinnK, *c.k, 1e-9 * std::max(1.0, std::fabs(*c.k)));  // relative: k divides by Ryz - 1
        }
        EXPECT_EQ(s.lode.has_value(), c.lode.has_value());
        if (c.lode && s.lode) {
            EXPECT_NEAR(*s.lode, *c.lode, 1e-12);
        }
        EXPECT_NEAR(s.octahedralShearStrain, c.shear, 1e-12);
    }
    EXPECT_EQ(shapeOf(1, 1, 1).jelinekP, 1.0);
}

TEST(Analysis, DataSetsThatCannotBeAnalysedOrGiveNoEllipsoidSaySo) {
    const InputDataSet sound = exampleDataSet(1);
    InputDataSet twoSections = sound;
    twoSections.sections.resize(2);
    InputDataSet zeroRatio = sound;
    zeroRatio.sections[3].eRatio = 0.0;
    InputDataSet unread = sound;
    unread.readError = "ratio '2.2x' is not a number";
    // Inconsistent ratios and rakes whose best quadric is a hyperboloid.
    InputDataSet hyperboloid = sound;
    hyperboloid.sections = {{30, 40, 5, 0.1, 10, 5}, {70, 200, 1.1, 0.1, 80, 5}, {55, 310, 4, 0.1, 170, 5},
                            {80, 120, 6, 0.1, 95, 5}};
    struct Case {
        const InputDataSet& set;
        const FitSettings& settings;
        Status status;
        const char* reason;
    };
    const FitSettings likelihood;
    const Case cases[] = {
        {twoSections, likelihood, Status::notAnalysed, "2 sections: at least 3 are needed"},
        {zeroRatio, likelihood, Status::notAnalysed, "section 4 has a ratio of 0"},
        {unread, likelihood, Status::notAnalysed, "ratio '2.2x' is not a number"},
        {hyperboloid, legacyFit, Status::notEllipsoid, "the fitted quadric is not positive definite"},
        {hyperboloid, likelihood, Status::notConverged,
         "a principal stretch grows without bound: the sections do not determine the ellipsoid ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const DataSetResult r = withTrials(c.set, c.settings);
        EXPECT_EQ(r.status, c.status);
        // The iterations of a fit that did not converge follow the reason.
        EXPECT_TRUE(r.reason == c.reason || (r.reason.starts_with(c.reason) && r.reason.ends_with(" iterations)")))
            << r.reason;
        EXPECT_TRUE(r.misfit.empty());
        EXPECT_FALSE(r.errors);
        // Neither a shape nor axes in any report.
        const auto j = toJson(r);
        EXPECT_TRUE(j["shape"].is_null() && j["axes"].is_null() && j["principalPlane"].is_null());
        EXPECT_EQ(j["tensor"].is_null(), c.status == Status::notAnalysed);
    }
}

// The JSON of a result without where it was read from.
nlohmann::ordered_json withoutOrigin(const DataSetResult& r) {
    nlohmann::ordered_json j = toJson(r);
    for (const char* key : {"file", "label", "line"}) j.erase(key);
    for (auto& s : j["sections"]) s.erase("line");
    return j;
}

TEST(Analysis, CsvAndFixedColumnsOfTheSameDataGiveTheSameResults) {
    const std::string csv =
        "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n"
        "1,30,40,2.197918,0,110.478222,0\n1,70,200,1.939488,0,41.484309,0\n1,55,310,2.848029,0,173.37138,0\n"
        "1,80,120,2.040788,0,5.62952,0\n1,15,255,2.06931,0,40.064769,0\n"
        "2,25,15,2.57,.1,129,5\n2,65,140,1.87,.1,18.5,5\n2,45,180,1.48,.15,58,4\n2,75,250,1.94,.15,25.5,6\n"
        "2,35,330,2.89,.1,164,5\n2,85,45,1.92,.12,137.5,4\n";
    const ReadResult fromCsv = readCsv("f.csv", csv);
    const ReadResult fromFile = readSectionalData("data_for.sfd", exampleFile());
    ASSERT_TRUE(fromCsv.problems.empty());
    ASSERT_EQ(fromCsv.dataSets.size(), fromFile.dataSets.size());
    for (std::size_t k = 0; k < fromFile.dataSets.size(); ++k) {
        EXPECT_EQ(withoutOrigin(withTrials(fromCsv.dataSets[k])).dump(),
                  withoutOrigin(withTrials(fromFile.dataSets[k])).dump());
    }
}

TEST(TextReport, TitleNamesTheSetValueOfCsvOnlyWhereItIsNotTheNumber) {
    const struct {
        const char* label;
        const char* title;
    } cases[] = {
        {"", "f.sfd: data set 2 (line 8):"},
        {"2", "f.sfd: data set 2 (line 8):"},
        {"north wall", "f.sfd: data set 2 (set north wall) (line 8):"},
    };
    for (const auto& c : cases) {
        InputDataSet set = exampleDataSet(2);
        set.file = "f.sfd";
        set.label = c.label;
        const std::string report = textReport(analyseDataSet(set));
        EXPECT_TRUE(report.starts_with(std::string(c.title) + " ")) << report;
    }
}

TEST(TextReport, TrialsGiveTheRangeOfEveryShapeValue) {
    const std::string report = textReport(withTrials(exampleDataSet(2)));
    const std::size_t at = report.find("  ranges over the trials:");
    ASSERT_NE(at, std::string::npos) << report;
    const std::string line = report.substr(at, report.find('\n', at) - at);
    for (const char* value : {" Rxy ", ", Ryz ", ", k ", ", Lode ", ", octahedral shear strain ", ", Jelinek P' "}) {
        EXPECT_NE(line.find(value), std::string::npos) << value << " in " << line;
    }
}

TEST(TextReport, TheFitLineNamesTheMethodAndSaysWhyAChiSquareIsMissing) {
    const std::string exact = textReport(analyseDataSet(exampleDataSet(1), legacyFit));
    EXPECT_NE(exact.find("  fit: sectfit's (legacy); chi-square - (errors not all stated: the defaults ratio 5 %, rake "
                         "5 degrees taken) with 5 degrees of freedom; RMS equation residual of sectfit's fit "),
              std::string::npos)
        << exact;
    const DataSetResult fit = analyseDataSet(exampleDataSet(2));
    const std::string measured = textReport(fit);
    ASSERT_TRUE(fit.fit.iterations && fit.fit.chiSquare && fit.fit.pValue);
    EXPECT_NE(measured.find(fmt::format("  fit: maximum likelihood in {} iterations; chi-square {:.2f} with 7 degrees "
                                        "of freedom, p-value {:.3f}; ",
                                        *fit.fit.iterations, *fit.fit.chiSquare, *fit.fit.pValue)),
              std::string::npos)
        << measured;
}

}  // namespace
}  // namespace strain
