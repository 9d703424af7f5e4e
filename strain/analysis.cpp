/*
 * Turns one set of elliptical sections into a strain ellipsoid with its shape measures and misfit.
 * analyseDataSet drives the work: it rejects unusable input, fits six tensor coefficients through
 * sectfit, recomputes the equation residuals, tests the quadric, and only then derives axes, shape
 * and per-section misfits. Each later step relies on the earlier checks, so their order matters.
 * The helpers share no mutable state; everything passes through arguments and return values.
 */
#include "strain/analysis.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "sectfit/analysis.hpp"
#include "sectfit/least_squares.hpp"
#include "sectfit/principal_axes.hpp"
#include "sectfit/relative_scales.hpp"
#include "sectfit/section_frames.hpp"
#include "strain/input.hpp"

namespace strain {

namespace {

// ---------------------------------------------------------------------------
// Every call into sectfit's analysis core is in this section.

struct CoreFit {
    // Coefficients in the order quadricOf reads them: the three squares first, then the xy, xz and
    // yz cross terms.
    std::array<double, 6> tensor{};
    LegacyValues legacy;
};

sectfit::SectionTable sectionTable(const std::vector<Section>& sections) {
    sectfit::SectionTable table{};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // sectfit counts sections from 1, so element 0 goes to slot 1. The narrowing cast relies
        // on the caller having limited the section count.
        sectfit::storeSection(table, static_cast<std::int16_t>(i + 1), sections[i]);
    }
    return table;
}

// The fit, the principal axes and, when wanted, the error ranges, as sectfit
// computes them. Expects 1 to maxSections sections.
CoreFit fitAsSectfit(const std::vector<Section>& sections, bool errorsWanted) {
    const sectfit::SectionTable table = sectionTable(sections);
    sectfit::EllipsoidFit fit{};
    sectfit::analyseDataSet(static_cast<std::int16_t>(sections.size()), errorsWanted, table, fit);
    CoreFit result;
    std::copy(fit.tensor.begin(), fit.tensor.end(), result.tensor.begin());
    LegacyValues& legacy = result.legacy;
    // Lengths and cosines are copied in the fit's own axis order and scale; strainAxes does the
    // sorting and rescaling later. Both must keep the same order, since they are paired by index.
    legacy.relativeLengths = fit.axisLength;
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            legacy.directionCosines[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] =
                fit.directionCosine(k + 1, c + 1);
        }
    }
    legacy.strike = fit.strike;
    legacy.dip = fit.dip;
    legacy.rake = fit.rake;
    legacy.errorPlus = fit.errorPlus;
    legacy.errorMinus = fit.errorMinus;
    return result;
}

// The residuals 1 - a'tensor of the fit's 2N equations, built as the fit
// builds them.
std::vector<double> equationResiduals(const std::vector<Section>& sections, const std::array<double, 6>& tensor) {
    const sectfit::SectionTable t = sectionTable(sections);
    const auto n = static_cast<std::int16_t>(sections.size());
    sectfit::SectionFrames frames{};
    sectfit::SectionArray scale{};
    sectfit::sectionFrames(n, t.dipRad, t.dipDirAngleRad, t.rakeAngleRad, frames, sectfit::maxSections);
    sectfit::relativeScales(t.eRatio, t.dipRad, t.rakeAngleRad, t.dipDirAngleRad, n, sectfit::maxSections, scale);
    sectfit::SectionArray shortAxis{};
    shortAxis[0] = 1.0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        shortAxis[i] = scale[i] * shortAxis[0];
    }
    sectfit::DesignMatrix design{};
    sectfit::buildDesignMatrix(n, frames, t.eRatio, design, shortAxis, sectfit::maxSections, sectfit::maxEquations,
                               sectfit::parameterCount);
    std::vector<double> residuals(2 * sections.size());
    for (std::size_t m = 0; m < residuals.size(); ++m) {
        double sum = 0.0;
        for (std::size_t p = 0; p < tensor.size(); ++p) {
            // The design matrix is indexed from 1 and the tensor from 0, hence the shift on both
            // indices.
            sum += design(static_cast<int>(m + 1), static_cast<int>(p + 1)) * tensor[p];
        }
        residuals[m] = 1.0 - sum;
    }
    return residuals;
}

// ---------------------------------------------------------------------------

bool allFinite(const auto& values) {
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

// A difference of axial directions reduced to (-90, 90].
double axialDifference(double degrees) {
    // fmod keeps the sign of its argument, so d lies in (-180, 180) and one shift is enough. A
    // difference of 170 becomes -10, -170 becomes 10, and -90 becomes 90, because only the upper
    // end of the range is included.
    double d = std::fmod(degrees, 180.0);
    if (d > 90.0) d -= 180.0;
    if (d <= -90.0) d += 180.0;
    return d;
}

// Gives no value when the error is zero, negative or NaN, so a measurement without a usable error
// stays out of chi-square and cannot flag its section.
std::optional<double> divided(double residual, double error) {
    if (error > 0.0) return residual / error;
    return std::nullopt;
}

// An empty result means the set can go on to the fit; otherwise the first problem found is
// reported. A read error comes first, since the sections may then be incomplete. The count limits
// also protect the fit, which expects a bounded number of sections.
std::string notAnalysedReason(const InputDataSet& set) {
    if (!set.readError.empty()) return set.readError;
    const std::size_t n = set.sections.size();
    if (n < static_cast<std::size_t>(minSections)) {
        return fmt::format("{} section{}: at least {} are needed", n, n == 1 ? "" : "s", minSections);
    }
    if (n > static_cast<std::size_t>(maxSections)) {
        return fmt::format("{} sections: at most {} can be analysed", n, maxSections);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (set.sections[i].eRatio == 0.0) return fmt::format("section {} has a ratio of 0", i + 1);
    }
    return {};
}

}  // namespace

// Each cross coefficient is split over two symmetric entries, so that v'Qv gives back the full
// term: t[3] = 0.4 is stored as 0.2 twice and contributes 0.4xy.
Matrix3x3 quadricOf(const std::array<double, 6>& t) {
    return {{{t[0], t[3] / 2.0, t[4] / 2.0}, {t[3] / 2.0, t[1], t[5] / 2.0}, {t[4] / 2.0, t[5] / 2.0, t[2]}}};
}

bool isEllipsoid(const Matrix3x3& q, const std::array<Vector3, 3>& directions) {
    return std::all_of(directions.begin(), directions.end(), [&q](const Vector3& v) {
        // This is v'Qv, which for a unit principal direction is the eigenvalue along it. Three
        // positive values therefore mean a positive definite quadric, provided the directions are
        // its principal axes. A NaN or infinite value fails the test.
        const double w = dot(v, {dot(q[0], v), dot(q[1], v), dot(q[2], v)});
        return std::isfinite(w) && w > 0.0;
    });
}

std::array<PrincipalAxis, 3> strainAxes(const std::array<double, 3>& lengths, const std::array<Vector3, 3>& directions) {
    std::array<std::size_t, 3> order{0, 1, 2};
    // Indices are sorted rather than lengths, so each length keeps its direction. Lengths {1, 3,
    // 2} give the order {1, 2, 0}, and equal lengths keep the fit's order. The lengths must be
    // free of NaN, which would break the ordering the sort needs.
    std::stable_sort(order.begin(), order.end(), [&lengths](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
    // Dividing by the geometric mean makes the product of the three lengths 1, so only shape
    // remains. Lengths 3, 2, 1 become about 1.651, 1.101 and 0.550.
    const double scale = std::cbrt(lengths[0] * lengths[1] * lengths[2]);
    std::array<PrincipalAxis, 3> axes{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t j = order[k];
        axes[k].length = lengths[j] / scale;
        axes[k].cosines = downwardSense(directions[j]);
        axes[k].line = lineAttitude(directions[j]);
    }
    return axes;
}

// Expects positive lengths with x >= y >= z and a product of 1, as strainAxes delivers them.
Shape shapeOf(double x, double y, double z) {
    Shape s;
    s.rxy = x / y;
    s.ryz = y / z;
    s.rxz = x / z;
    // With y equal to z the quotient has a zero denominator, so flinnK is left unset. For 3 : 2 :
    // 1 it is (1.5 - 1) / (2 - 1) = 0.5.
    if (s.ryz != 1.0) {
        const double k = (s.rxy - 1.0) / (s.ryz - 1.0);
        if (std::isfinite(k)) s.flinnK = k;
    }
    const double ex = std::log(x);
    const double ey = std::log(y);
    const double ez = std::log(z);
    // A sphere has no defined value here, so lode stays unset. Otherwise it runs from -1 when y
    // equals z to +1 when x equals y; 3 : 2 : 1 gives about 0.26.
    if (ex != ez) {
        const double nu = (2.0 * ey - ex - ez) / (ex - ez);
        if (std::isfinite(nu)) s.lode = nu;
    }
    s.octahedralShearStrain =
        std::sqrt((ex - ey) * (ex - ey) + (ey - ez) * (ey - ez) + (ez - ex) * (ez - ex)) / std::sqrt(3.0);
    // The logarithms are used without subtracting their mean, which is right only because a
    // product of 1 makes that mean zero. The shear strain above uses differences and does not
    // depend on scale.
    s.jelinekP = std::exp(std::sqrt(2.0 * (ex * ex + ey * ey + ez * ez)));
    return s;
}

DataSetResult analyseDataSet(const InputDataSet& dataSet, const AnalysisOptions& options) {
    DataSetResult result;
    // Stored before any check, so that a rejected set still carries its input.
    result.input = dataSet;
    result.reason = notAnalysedReason(dataSet);
    if (!result.reason.empty()) {
        result.status = Status::notAnalysed;
        return result;
    }
    const std::vector<Section>& sections = dataSet.sections;
    const CoreFit core = fitAsSectfit(sections, options.errors == ErrorMethod::trials);
    // Must precede every use of the tensor, since a NaN here would spread through the residuals
    // and the quadric.
    if (!allFinite(core.tensor)) {
        result.status = Status::notAnalysed;
        result.reason = "the fit has no finite solution: the planes do not determine an ellipsoid";
        return result;
    }
    // Set before the ellipsoid test, as are the residual figures below, so a notEllipsoid result
    // still reports them.
    result.tensor = core.tensor;
    result.legacy = core.legacy;

    const std::vector<double> residuals = equationResiduals(sections, core.tensor);
    const double squares = std::inner_product(residuals.begin(), residuals.end(), residuals.begin(), 0.0);
    result.fit.rmsEquationResidual = std::sqrt(squares / static_cast<double>(residuals.size()));
    // Each section supplies two measurements, a ratio and a rake, and five is taken off the total:
    // 5 sections leave 5.
    result.fit.degreesOfFreedom = 2 * static_cast<int>(sections.size()) - 5;

    const Matrix3x3 q = quadricOf(core.tensor);
    // The lengths need their own test because isEllipsoid sees only the directions, while
    // strainAxes sorts and divides by the lengths.
    const bool finiteAxes = allFinite(core.legacy.relativeLengths) &&
                            std::all_of(core.legacy.directionCosines.begin(), core.legacy.directionCosines.end(),
                                        [](const Vector3& v) { return allFinite(v); });
    if (!finiteAxes || !isEllipsoid(q, core.legacy.directionCosines)) {
        result.status = Status::notEllipsoid;
        result.reason = "the fitted quadric is not positive definite";
        return result;
    }
    result.status = Status::analysed;

    result.axes = strainAxes(core.legacy.relativeLengths, core.legacy.directionCosines);
    // The axes are now sorted, so index 2 is the shortest, the normal of the plane holding the
    // other two. The rake of the longest axis is measured in that plane, which therefore has to be
    // found first.
    result.principalPlane = planeAttitude(result.axes[2].cosines);
    result.rake = rakeInPlane(result.axes[0].cosines, result.principalPlane.dip, result.principalPlane.dipDirection);
    result.shape = shapeOf(result.axes[0].length, result.axes[1].length, result.axes[2].length);

    double chiSquare = 0.0;
    bool anyDivided = false;
    for (const Section& s : sections) {
        const CentralSection predicted = centralSection(q, s.dip, s.dipDirection);
        SectionMisfit m;
        m.predictedRatio = predicted.ratio;
        m.predictedRake = predicted.rake;
        m.ratioResidual = s.eRatio - predicted.ratio;
        // Rakes are axial: a measured 178 against a predicted 2 is a misfit of -4 degrees, not
        // 176.
        m.rakeResidual = axialDifference(s.rake - predicted.rake);
        m.ratioNormalised = divided(m.ratioResidual, s.ratioError);
        m.rakeNormalised = divided(m.rakeResidual, s.rakeError);
        for (const std::optional<double>& d : {m.ratioNormalised, m.rakeNormalised}) {
            if (d) {
                chiSquare += *d * *d;
                anyDivided = true;
                m.flagged = m.flagged || std::fabs(*d) > flagLimit;
            }
        }
        // One entry is added per section, in input order, so misfit[i] belongs to sections[i].
        result.misfit.push_back(m);
    }
    // Left unset when no section has a usable error, which keeps "nothing to compare" distinct
    // from a perfect fit with chi-square 0.
    if (anyDivided) result.fit.chiSquare = chiSquare;

    if (options.errors == ErrorMethod::trials) {
        TrialErrors errors;
        errors.errorPlus = core.legacy.errorPlus;
        errors.errorMinus = core.legacy.errorMinus;
        result.errors = errors;
    }
    return result;
}

}  // namespace strain
