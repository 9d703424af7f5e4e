/*
 * Takes one data set through a row of gates (readable input, enough distinct planes, a finite
 * solution, a usable ellipsoid), then derives axes, shape and misfit from the fit that passed. A
 * gate that fails returns at once with a status and a reason, and the result keeps what was filled
 * in before it. Later steps rely on earlier gates, so their order matters. Warnings are gathered
 * along the way and put back in line order after each merge. The functions at the end combine what
 * the reader said of a whole file with the results of its data sets.
 */
#include "strain/model/analysis.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "core/angles.hpp"
#include "strain/model/core_fit.hpp"
#include "strain/model/input.hpp"
#include "strain/model/likelihood_fit.hpp"

namespace strain {

namespace {

bool allFinite(const auto& values) {
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

// An empty string means that the fit may go ahead. A read error comes first, because the sections
// behind it may be incomplete and their count would mislead.
std::string notAnalysedReason(const InputDataSet& set) {
    if (!set.readError.empty()) return set.readError;
    const std::size_t n = set.sections.size();
    if (n < static_cast<std::size_t>(minSections)) {
        return fmt::format("{} section{}: at least {} are needed", n, n == 1 ? "" : "s", minSections);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (set.sections[i].eRatio == 0.0) return fmt::format("section {} has a ratio of 0", i + 1);
    }
    return {};
}

// Falls back to the line of the data set when no line was recorded for the section.
int sectionLine(const InputDataSet& set, std::size_t index) {
    return index < set.sectionLines.size() ? set.sectionLines[index] : set.line;
}

}  // namespace

std::string numberList(const std::vector<std::size_t>& indices) {
    std::string list;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The separator goes before each number but the first, and the last one gets the word:
        // with two indices, i = 1 is already the last, so no comma appears.
        if (i > 0) list += i + 1 == indices.size() ? " and " : ", ";
        list += std::to_string(indices[i] + 1);
    }
    return list;
}

// A section is compared with the pole of a group's first section, not with its other members. With
// poles at 0, 0.9 and 1.8 tolerances along an arc, the second joins the first, but the third
// starts a group of its own although it is close to the second.
std::vector<std::vector<std::size_t>> planeGroups(std::span<const Section> sections) {
    // Each group's pole is filed in a grid of cubes much wider than the
    // chord of attitudeTolerance (1.7e-6), so that a pole within the
    // tolerance of it lies in the cube of that pole or of its opposite, or
    // in a neighbour: the groups that comparing every pole with every
    // group's pole gives (the first group that matches), in time that grows
    // with the number of sections, not with its square.
    constexpr double cube = 1e-4;
    // floor, not a plain cast, keeps the cubes equally wide across zero: -0.00005 falls in cube -1
    // and 0.00005 in cube 0, where a cast would put both in 0.
    const auto cubeOf = [](const Vector3& v) {
        std::array<std::int64_t, 3> c{};
        for (std::size_t k = 0; k < 3; ++k) c[k] = static_cast<std::int64_t>(std::floor(v[k] / cube));
        return c;
    };
    // Packs three cube numbers into 21 bits each. For a unit pole they run from about -10001 to
    // 10001, neighbours included; adding 2^20 makes them positive and leaves them below 2^21, so
    // the fields cannot overlap and different cubes get different keys. A much smaller cube would
    // break this.
    const auto key = [](const std::array<std::int64_t, 3>& c) {
        constexpr std::int64_t offset = std::int64_t{1} << 20;  // beyond 1 / cube
        return (static_cast<std::uint64_t>(c[0] + offset) << 42) | (static_cast<std::uint64_t>(c[1] + offset) << 21) |
               static_cast<std::uint64_t>(c[2] + offset);
    };
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;  // cube: the groups whose pole lies in it
    std::vector<std::vector<std::size_t>> groups;
    std::vector<Vector3> poles;  // of each group's first section
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Vector3 pole = planeFrame(sections[i].dip, sections[i].dipDirection).normal;
        // A pole that is not finite matches none, and none matches it.
        const bool finite = allFinite(pole);
        // groups.size() stands for no match yet. Keeping the lowest matching number makes the
        // result independent of the order in which cubes are visited.
        std::size_t same = groups.size();
        // A pole is filed in one sense only, so the search has to look around both it and its
        // opposite to find the same plane.
        for (const double sense : {1.0, -1.0}) {
            if (!finite) break;
            const std::array<std::int64_t, 3> c = cubeOf({sense * pole[0], sense * pole[1], sense * pole[2]});
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        const auto filed = grid.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
                        if (filed == grid.end()) continue;
                        for (const std::size_t g : filed->second) {
                            if (g < same && angleBetweenLines(poles[g], pole) <= attitudeTolerance) same = g;
                        }
                    }
                }
            }
        }
        // A pole that is not finite still gets a group and an entry in `poles`, which must stay
        // parallel to `groups`. It is not filed in the grid, since converting a NaN to an integer
        // cube number is undefined.
        if (same == groups.size()) {
            if (finite) grid[key(cubeOf(pole))].push_back(groups.size());
            poles.push_back(pole);
            groups.push_back({i});
        } else {
            groups[same].push_back(i);
        }
    }
    return groups;
}

namespace {

// geometryProblems, with the singular values of the fit's equations (largest
// first) from singularValues(), which is called only when the sections lie
// on three or more planes.
template <class SingularValues>
std::vector<Problem> geometryProblemsOf(const InputDataSet& set, const SingularValues& singularValues) {
    std::vector<Problem> problems;
    const std::vector<std::vector<std::size_t>> groups = planeGroups(set.sections);
    const auto sections = [](const std::vector<std::size_t>& group) {
        return fmt::format("section{} {}", group.size() == 1 ? "" : "s", numberList(group));
    };
    if (groups.size() == 1) {
        problems.push_back({set.file, set.line, Severity::error,
                            fmt::format("all {} sections lie on one plane: at least 3 distinct planes are needed",
                                        set.sections.size())});
    } else if (groups.size() == 2) {
        problems.push_back({set.file, set.line, Severity::error,
                            fmt::format("the sections lie on only 2 distinct planes ({} on one, {} on the other): "
                                        "at least 3 are needed",
                                        sections(groups[0]), sections(groups[1]))});
    } else {
        // Repeated planes are worth only a warning here, because at least three distinct ones
        // remain.
        for (const std::vector<std::size_t>& group : groups) {
            if (group.size() < 2) continue;
            problems.push_back({set.file, sectionLine(set, group[1]), Severity::warning,
                                fmt::format("data set {}: {} lie on one plane", set.set, sections(group))});
        }
        const std::array<double, 6> singular = singularValues();
        // Written as a negated comparison so that a NaN counts as rank-deficient, as do equations
        // that are all zero. With a largest value of 2 the limit is 2e-7: a smallest value of 1e-8
        // fails and is reported as 5e-09. The message guards its own division against a largest
        // value of 0.
        if (!(singular[5] > rankTolerance * singular[0])) {
            problems.push_back({set.file, set.line, Severity::error,
                                fmt::format("the fit's equations are rank-deficient (smallest singular value {:.2g} "
                                            "of the largest): the sections do not determine an ellipsoid",
                                            singular[0] > 0.0 ? singular[5] / singular[0] : 0.0)});
        }
    }
    // Groups come in the order of their first sections, but a warning stands at the second. Groups
    // of sections 1 and 5 and of sections 2 and 3 give warnings for section 5, then 3, which the
    // sort puts right.
    return inLineOrder(std::move(problems));
}

}  // namespace

// No fit is at hand here, so the singular values are computed on their own, and only if the plane
// count calls for them.
std::vector<Problem> geometryProblems(const InputDataSet& set, FitPath path) {
    return geometryProblemsOf(set, [&] { return equationSingularValues(set.sections, path); });
}

// Takes v'Qv along each direction. Three positive values prove Q positive definite only because
// the directions are its eigenvectors; for other directions they would not. Q = diag(1, 1, -0.5)
// gives -0.5 along the third axis and fails. A value that is not finite fails too.
bool isEllipsoid(const Matrix3x3& q, const std::array<Vector3, 3>& directions) {
    return std::all_of(directions.begin(), directions.end(), [&q](const Vector3& v) {
        const double w = dot(v, {dot(q[0], v), dot(q[1], v), dot(q[2], v)});
        return std::isfinite(w) && w > 0.0;
    });
}

// The lengths must be positive and finite: the cube root of their product is the divisor, and a
// NaN would break the ordering that the sort requires. Lengths 1, 4, 2 have the product 8 and the
// scale 2, and come out as 2, 1, 0.5.
std::array<PrincipalAxis, 3> strainAxes(const std::array<double, 3>& lengths, const std::array<Vector3, 3>& directions) {
    std::array<std::size_t, 3> order{0, 1, 2};
    // Sorts indices, so that each length keeps its direction; equal lengths stay in the order
    // given.
    std::stable_sort(order.begin(), order.end(), [&lengths](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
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

// The stretches must be positive, with x y z = 1: the ratios, k, the Lode parameter and the
// octahedral shear do not depend on scale, but jelinekP takes the logarithms as deviations from a
// mean of 0. For 2, 1, 0.5 the ratios are 2, 2 and 4, k is 1, the Lode parameter 0 and jelinekP 4.
Shape shapeOf(double x, double y, double z) {
    Shape s;
    s.rxy = x / y;
    s.ryz = y / z;
    s.rxz = x / z;
    const double ex = std::log(x);
    const double ey = std::log(y);
    const double ez = std::log(z);
    // k divides by Ryz - 1, which vanishes when Y equals Z, so such a shape has no k.
    if (s.ryz - 1.0 >= resolvableRatio) {
        const double k = (s.rxy - 1.0) / (s.ryz - 1.0);
        if (std::isfinite(k)) s.flinnK = k;
    }
    // The Lode parameter runs from -1 where Y equals Z to 1 where X equals Y. It loses its meaning
    // only when all three stretches agree, hence the test on Rxz.
    if (s.rxz - 1.0 >= resolvableRatio) {
        const double nu = (2.0 * ey - ex - ez) / (ex - ez);
        if (std::isfinite(nu)) s.lode = nu;
    }
    s.octahedralShearStrain =
        std::sqrt((ex - ey) * (ex - ey) + (ey - ez) * (ey - ez) + (ez - ex) * (ez - ex)) / std::sqrt(3.0);
    s.jelinekP = std::exp(std::sqrt(2.0 * (ex * ex + ey * ey + ez * ez)));
    return s;
}

// The order must follow shapeValueNames, since values are matched to names by position. The
// compiler rejects a value too many, but a missing one would silently become an empty entry.
std::array<std::optional<double>, shapeValueNames.size()> shapeValues(const Shape& s) {
    return {s.rxy, s.ryz, s.rxz, s.flinnK, s.lode, s.octahedralShearStrain, s.jelinekP};
}

Matrix3x3 reportedQuadric(const DataSetResult& result) {
    const Vector3 lengths{result.axes[0].length, result.axes[1].length, result.axes[2].length};
    return ellipsoidMatrix(lengths, {result.axes[0].cosines, result.axes[1].cosines, result.axes[2].cosines});
}

// The divided residuals are shown for each section that states its errors, but flags, chi-square
// and its probability need every section to state them.
Misfit misfitOf(std::span<const Section> sections, const Matrix3x3& quadric, const DefaultErrors& defaults) {
    const LikelihoodProblem problem(sections, defaults);
    Misfit misfit;
    misfit.errorsStated = problem.errorsStated();
    double chiSquare = 0.0;
    for (int i = 0; i < problem.size(); ++i) {
        const Section& s = sections[static_cast<std::size_t>(i)];
        const SectionPrediction p = predictSection(problem, quadric, i);
        SectionMisfit m;
        m.predictedRatio = p.ratio;
        m.predictedRake = p.rake;
        m.ratioResidual = s.eRatio - p.ratio;
        // Rakes are those of lines, which repeat after 180 degrees: 179 and 1 differ by 2, not by
        // 178.
        m.rakeResidual = core::axialDifference(s.rake - p.rake);
        if (problem.errorsStated(i)) {
            m.ratioNormalised = p.ratioPart;
            m.rakeNormalised = p.rakePart;
        }
        if (misfit.errorsStated) {
            m.flagged = std::fabs(p.ratioPart) > flagLimit || std::fabs(p.rakePart) > flagLimit;
        }
        chiSquare += p.ratioPart * p.ratioPart + p.rakePart * p.rakePart;
        misfit.sections.push_back(m);
    }
    // A sum that is not finite leaves both chi-square and its probability empty, so the two are
    // present or absent together.
    if (misfit.errorsStated && std::isfinite(chiSquare)) {
        misfit.chiSquare = chiSquare;
        misfit.pValue = chiSquarePValue(chiSquare, problem.degreesOfFreedom());
    }
    return misfit;
}

DataSetResult analyseDataSet(const InputDataSet& dataSet, const FitSettings& settings, FitPath path) {
    DataSetResult result;
    result.input = dataSet;
    for (const Problem& p : dataSet.problems) {
        if (p.severity == Severity::warning) result.warnings.push_back(p);
    }
    result.fit.method = settings.method;
    result.fit.defaults = settings.defaults;
    result.reason = notAnalysedReason(dataSet);
    if (!result.reason.empty()) {
        result.status = Status::notAnalysed;
        return result;
    }
    // The fit, made once: its decomposition also gives the singular values
    // that the geometry's rank test asks for.
    const std::vector<Section>& sections = dataSet.sections;
    std::optional<SectfitFit> made;
    // The fit is made at the first call and kept in `made`, so the returned reference stays valid
    // for the rest of the function. With one or two planes it is never called, as the data set is
    // returned as underdetermined first.
    const auto fitOnce = [&]() -> const SectfitFit& {
        if (!made) made = sectfitFit(sections, path);
        return *made;
    };
    for (Problem& p : geometryProblemsOf(dataSet, [&] { return fitOnce().singularValues; })) {
        if (p.severity == Severity::warning) {
            result.warnings.push_back(std::move(p));
        } else if (result.reason.empty()) {
            result.reason = std::move(p.what);
        }
    }
    // Sorted before the return below, so that an underdetermined result also lists the reader's
    // and the geometry's warnings in order.
    result.warnings = inLineOrder(std::move(result.warnings));
    if (!result.reason.empty()) {
        result.status = Status::underdetermined;
        return result;
    }
    const SectfitFit& fitted = fitOnce();
    if (!allFinite(fitted.tensor)) {
        result.status = Status::notAnalysed;
        result.reason = "the fit has no finite solution: the planes do not determine an ellipsoid";
        return result;
    }
    // Set before the method is chosen: a result that does not converge, or is no ellipsoid, still
    // carries sectfit's tensor and values.
    result.tensor = fitted.tensor;
    result.legacy = fitted.legacy;

    // These residuals belong to sectfit's equations and tensor under either method, so they do not
    // measure the maximum-likelihood ellipsoid.
    const std::vector<double> residuals = equationResiduals(sections, fitted.tensor);
    const double squares = std::inner_product(residuals.begin(), residuals.end(), residuals.begin(), 0.0);
    result.fit.rmsEquationResidual = std::sqrt(squares / static_cast<double>(residuals.size()));
    // Each section gives two measurements, a ratio and a rake; an ellipsoid of fixed volume takes
    // five numbers, two for its shape and three for its attitude. Four sections leave 8 - 5 = 3.
    result.fit.degreesOfFreedom = 2 * static_cast<int>(sections.size()) - 5;

    if (settings.method == FitMethod::maximumLikelihood) {
        const LikelihoodProblem problem(sections, settings.defaults);
        const LikelihoodFit fit = fitLikelihood(problem);
        result.fit.iterations = fit.iterations;
        if (fit.status != FitStatus::converged) {
            result.status = Status::notConverged;
            result.reason = fmt::format("{} ({} iterations)", fit.reason, fit.iterations);
            return result;
        }
        const Stretches stretches = principalStretches(fit.logStretch);
        result.axes = strainAxes(stretches.lengths, stretches.axes);
    } else {
        const Matrix3x3 q = quadricOf(fitted.tensor);
        const LegacyValues& legacy = result.legacy;
        // isEllipsoid sees only Q and the directions, so the relative lengths need this test of
        // their own before they are sorted and scaled.
        const bool finiteAxes = allFinite(legacy.relativeLengths) &&
                                std::all_of(legacy.directionCosines.begin(), legacy.directionCosines.end(),
                                            [](const Vector3& v) { return allFinite(v); });
        if (!finiteAxes || !isEllipsoid(q, legacy.directionCosines)) {
            result.status = Status::notEllipsoid;
            result.reason = "the fitted quadric is not positive definite";
            return result;
        }
        result.axes = strainAxes(legacy.relativeLengths, legacy.directionCosines);
    }
    result.status = Status::analysed;
    // The axes are ordered X, Y, Z: the principal plane is the one whose pole is Z, and it must be
    // known before the rake of X can be measured within it.
    result.principalPlane = planeAttitude(result.axes[2].cosines);
    result.rake = rakeInPlane(result.axes[0].cosines, result.principalPlane.dip, result.principalPlane.dipDirection);
    result.shape = shapeOf(result.axes[0].length, result.axes[1].length, result.axes[2].length);

    // sectfit's own quadric for its fit, so that its predicted sections are
    // those it has always had.
    const Matrix3x3 q = settings.method == FitMethod::legacy ? quadricOf(fitted.tensor) : reportedQuadric(result);
    Misfit misfit = misfitOf(sections, q, settings.defaults);
    result.misfit = std::move(misfit.sections);
    result.fit.errorsStated = misfit.errorsStated;
    result.fit.chiSquare = misfit.chiSquare;
    result.fit.pValue = misfit.pValue;
    return result;
}

std::vector<Problem> fileWarnings(const ReadResult& read) {
    std::vector<Problem> warnings;
    for (const Problem& p : read.problems) {
        if (p.severity == Severity::warning) warnings.push_back(p);
    }
    return warnings;
}

DataSetResult withFileWarnings(DataSetResult result, const std::vector<Problem>& warnings) {
    if (warnings.empty()) return result;
    result.warnings.insert(result.warnings.begin(), warnings.begin(), warnings.end());
    result.warnings = inLineOrder(std::move(result.warnings));
    return result;
}

// Gives a record only if there is no data set at all and the reader stated an error. A file that
// is merely empty of data sets gives none.
std::optional<DataSetResult> unreadableRecord(const ReadResult& read) {
    if (!read.dataSets.empty() || read.readError.empty()) return std::nullopt;
    DataSetResult unreadable;
    unreadable.status = Status::unreadable;
    unreadable.reason = read.readError;
    unreadable.warnings = fileWarnings(read);
    // Finds the problem that stopped the reader by its text, to place the record at its line.
    // Failing that, the first problem still names the file, and the line keeps its default.
    const auto stop = std::find_if(read.problems.begin(), read.problems.end(), [&read](const Problem& p) {
        return p.severity == Severity::error && p.what == read.readError;
    });
    if (stop != read.problems.end()) {
        unreadable.input.file = stop->file;
        unreadable.input.line = stop->line;
    } else if (!read.problems.empty()) {
        unreadable.input.file = read.problems.front().file;
    }
    return unreadable;
}

// A record for an unreadable file is appended, as there are then no data sets whose results it
// could accompany. Otherwise the file's warnings are collected once and merged into each result.
std::vector<DataSetResult> fileResults(const ReadResult& read, std::vector<DataSetResult> results) {
    if (std::optional<DataSetResult> record = unreadableRecord(read)) {
        results.push_back(std::move(*record));
        return results;
    }
    const std::vector<Problem> warnings = fileWarnings(read);
    for (DataSetResult& r : results) r = withFileWarnings(std::move(r), warnings);
    return results;
}

}  // namespace strain
