#include "strain/model/likelihood_fit.hpp"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <boost/math/distributions/chi_squared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/angles.hpp"

namespace strain {

namespace {

constexpr double degree = core::radiansPerDegree;

// A stretch beyond exp(6) = 403 times the sphere of the same volume (so an
// axial ratio X/Z beyond e^9 = 8103) is no rock's: the sections are not
// those of any one ellipsoid, and the fit runs away towards a degenerate
// one, chi-square falling ever more slowly.
constexpr double largestLogStretch = 6.0;

using Vector5 = Eigen::Matrix<double, 5, 1>;
using Matrix5 = Eigen::Matrix<double, 5, 5>;
using Vector6 = Eigen::Matrix<double, 6, 1>;
using Row6 = Eigen::Matrix<double, 1, 6>;

// The coefficients of (u'Qv + v'Qu) / 2 in Q11, Q22, Q33, Q12, Q13, Q23.
Row6 formRow(const Vector3& u, const Vector3& v) {
    Row6 row;
    row << u[0] * v[0], u[1] * v[1], u[2] * v[2], u[0] * v[1] + u[1] * v[0], u[0] * v[2] + u[2] * v[0],
        u[1] * v[2] + u[2] * v[1];
    return row;
}

// x'Ey for the five basis matrices E of a traceless symmetric matrix, in
// the order of its parameters.
Vector5 basisForm(const Eigen::Vector3d& x, const Eigen::Vector3d& y) {
    Vector5 f;
    f << x(0) * y(0) - x(2) * y(2), x(1) * y(1) - x(2) * y(2), x(0) * y(1) + x(1) * y(0), x(0) * y(2) + x(2) * y(0),
        x(1) * y(2) + x(2) * y(1);
    return f;
}

Eigen::Matrix3d quadricMatrix(const Eigen::Matrix3d& logStretch) {
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eigen(logStretch);
    const Eigen::Vector3d f = (-2.0 * eigen.eigenvalues()).array().exp();
    return eigen.eigenvectors() * f.asDiagonal() * eigen.eigenvectors().transpose();
}

// An ellipsoid Q = L L' with its Cholesky factor; `valid` when Q is
// positive definite.
struct Chart {
    Eigen::Matrix3d q;
    Eigen::Matrix3d l;
    bool valid = false;
};

Chart chartAt(const Eigen::Matrix3d& q) {
    const Eigen::LLT<Eigen::Matrix3d> cholesky(q);
    Chart c;
    c.q = q;
    c.l = cholesky.matrixL();
    c.valid = cholesky.info() == Eigen::Success && c.l.allFinite() && c.l.diagonal().minCoeff() > 0.0;
    return c;
}

// The ellipsoid L (I - 2D + 2D^2) L' of the step d, scaled to determinant 1.
Chart stepped(const Chart& from, const Vector5& d) {
    const Eigen::Matrix3d dm = logStretchMatrix(d);
    const Eigen::Matrix3d r = Eigen::Matrix3d::Identity() - 2.0 * dm + 2.0 * dm * dm;
    Eigen::Matrix3d q = from.l * r * from.l.transpose();
    q = 0.5 * (q + q.transpose()).eval();
    const double determinant = q.determinant();
    if (!(determinant > 0.0)) {
        return {};
    }
    return chartAt(q / std::cbrt(determinant));
}

// The largest |log-stretch| of an ellipsoid of determinant 1 is at most
// half the logarithm of the larger of trace Q and trace Q^-1 (the trace of
// its adjugate).
double stretchBound(const Eigen::Matrix3d& q) {
    const double adjugate = q(0, 0) * q(1, 1) - q(0, 1) * q(0, 1) + q(0, 0) * q(2, 2) - q(0, 2) * q(0, 2) +
                            q(1, 1) * q(2, 2) - q(1, 2) * q(1, 2);
    return 0.5 * std::log(std::max(q.trace(), adjugate));
}

// atanh(e) / e and its derivative over e, for the eccentricity e of a
// restricted form, from e^2 and 1 - e^2 (computed apart, from the
// determinant, for forms near degenerate).
struct Gain {
    double g;  // atanh(e) / e
    double h;  // g'(e) / e
};
Gain gainOf(double e2, double oneLessE2) {
    if (e2 < 1e-4) {
        // The series to e^6: the next terms are below 1e-16.
        return {1.0 + e2 * (1.0 / 3.0 + e2 * (1.0 / 5.0 + e2 / 7.0)),
                2.0 / 3.0 + e2 * (4.0 / 5.0 + e2 * (6.0 / 7.0 + e2 * 8.0 / 9.0))};
    }
    const double e = std::sqrt(e2);
    const double onePlusE = 1.0 + e;
    const double g = 0.5 * std::log(onePlusE * onePlusE / oneLessE2) / e;
    return {g, (1.0 / oneLessE2 - g) / e2};
}

// The two divided parts of one section and, when wanted, their
// derivatives with respect to a step D from the chart's ellipsoid. Parts
// that are not finite make chi-square so, and a step that is not finite is
// refused: the derivatives are not checked apart.
struct SectionParts {
    double u = 0.0;
    double t = 0.0;
    Vector5 du;
    Vector5 dt;
    bool finite = true;
};

template <bool withDerivatives>
SectionParts sectionParts(const LikelihoodProblem::Plane& plane, const LikelihoodProblem::Measured& m,
                          const Eigen::Matrix3d& l) {
    // The restricted form a, b, c of Q = L L' on the plane's strike and
    // down-dip vectors: the products of their images under L'.
    const auto image = [&l](const Vector3& x) {
        return Eigen::Vector3d(l(0, 0) * x[0] + l(1, 0) * x[1] + l(2, 0) * x[2], l(1, 1) * x[1] + l(2, 1) * x[2],
                               l(2, 2) * x[2]);
    };
    const Eigen::Vector3d s = image(plane.strike);
    const Eigen::Vector3d d = image(plane.downDip);
    const double a = s.squaredNorm();
    const double b = s.dot(d);
    const double c = d.squaredNorm();
    const double sum = a + c;
    const double determinant = a * c - b * b;
    // The predicted log-shape in the plane's frame is -g(e) w, w the
    // traceless part of the form over its mean.
    const double w0 = (a - c) / sum;
    const double w1 = 2.0 * b / sum;
    const double e2 = w0 * w0 + w1 * w1;
    const Gain gain = gainOf(e2, 4.0 * determinant / (sum * sum));
    const double difference0 = m.logRatio * m.cos2 + gain.g * w0;
    const double difference1 = m.logRatio * m.sin2 + gain.g * w1;
    SectionParts parts;
    parts.u = (m.cos2 * difference0 + m.sin2 * difference1) * m.inverseSigmaR;
    parts.t = (-m.sin2 * difference0 + m.cos2 * difference1) * m.inverseSigmaT;
    parts.finite = sum > 0.0 && determinant > 0.0 && std::isfinite(parts.u) && std::isfinite(parts.t);
    if constexpr (withDerivatives) {
        // d(difference)/dw = g I + h w w', dw/d(a, b, c) from the quotients,
        // and d(a, b, c)/dD = -2 (s'Es, s'Ed, d'Ed) for each basis matrix E.
        const double g = gain.g;
        const double h = gain.h;
        const double m00 = g + h * w0 * w0;
        const double m01 = h * w0 * w1;
        const double m11 = g + h * w1 * w1;
        const double su = m.cos2 * m.inverseSigmaR;
        const double sv = m.sin2 * m.inverseSigmaR;
        const double tu = -m.sin2 * m.inverseSigmaT;
        const double tv = m.cos2 * m.inverseSigmaT;
        // Rows u and t of split * (g I + h w w').
        const double u0 = su * m00 + sv * m01;
        const double u1 = su * m01 + sv * m11;
        const double t0 = tu * m00 + tv * m01;
        const double t1 = tu * m01 + tv * m11;
        const double sum2 = sum * sum;
        // dw0 = (2c da - 2a dc) / sum^2, dw1 = (-2b da + 2 sum db - 2b dc) / sum^2;
        // the factor -2 of d(a, b, c) is folded in.
        const double k = -4.0 / sum2;
        const double ua = k * (u0 * c - u1 * b);
        const double ub = k * (u1 * sum);
        const double uc = k * (-u0 * a - u1 * b);
        const double ta = k * (t0 * c - t1 * b);
        const double tb = k * (t1 * sum);
        const double tc = k * (-t0 * a - t1 * b);
        const Vector5 fa = basisForm(s, s);
        const Vector5 fb = basisForm(s, d);
        const Vector5 fc = basisForm(d, d);
        parts.du = ua * fa + ub * fb + uc * fc;
        parts.dt = ta * fa + tb * fb + tc * fc;
    }
    return parts;
}

// chi-square with its gradient terms J'r and J'J.
struct Evaluation {
    double chiSquare = 0.0;
    Vector5 jtr = Vector5::Zero();
    Matrix5 jtj = Matrix5::Zero();
    bool finite = true;
};

Evaluation evaluate(const LikelihoodProblem& problem, const Chart& chart) {
    Evaluation e;
    for (int i = 0; i < problem.size(); ++i) {
        const SectionParts p = sectionParts<true>(problem.plane(i), problem.measured(i), chart.l);
        e.finite = e.finite && p.finite;
        e.chiSquare += p.u * p.u + p.t * p.t;
        e.jtr += p.u * p.du + p.t * p.dt;
        for (int c = 0; c < 5; ++c) {
            for (int r = c; r < 5; ++r) e.jtj(r, c) += p.du(r) * p.du(c) + p.dt(r) * p.dt(c);
        }
    }
    e.jtj.triangularView<Eigen::StrictlyUpper>() = e.jtj.transpose();
    e.finite = e.finite && std::isfinite(e.chiSquare);
    return e;
}

double twiceRake(double rake) { return 2.0 * rake * degree; }

// H = -log(Q) / 2 made traceless.
Eigen::Matrix3d logStretchOf(const Eigen::Matrix3d& q) {
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eigen(q);
    const Eigen::Vector3d eta = -0.5 * eigen.eigenvalues().array().log();
    const Eigen::Matrix3d h = eigen.eigenvectors() * eta.asDiagonal() * eigen.eigenvectors().transpose();
    return logStretchMatrix(logStretchParameters(h));
}

}  // namespace

Eigen::Matrix3d logStretchMatrix(const LogStretchParameters& h) {
    Eigen::Matrix3d m;
    m << h(0), h(2), h(3), h(2), h(1), h(4), h(3), h(4), -h(0) - h(1);
    return m;
}

LogStretchParameters logStretchParameters(const Eigen::Matrix3d& logStretch) {
    const Eigen::Matrix3d t = logStretch - Eigen::Matrix3d::Identity() * (logStretch.trace() / 3.0);
    LogStretchParameters h;
    h << t(0, 0), t(1, 1), 0.5 * (t(0, 1) + t(1, 0)), 0.5 * (t(0, 2) + t(2, 0)), 0.5 * (t(1, 2) + t(2, 1));
    return h;
}

Matrix3x3 quadricOfLogStretch(const Eigen::Matrix3d& logStretch) {
    const Eigen::Matrix3d q = quadricMatrix(logStretch);
    return {{{q(0, 0), q(0, 1), q(0, 2)}, {q(1, 0), q(1, 1), q(1, 2)}, {q(2, 0), q(2, 1), q(2, 2)}}};
}

LikelihoodProblem::LikelihoodProblem(std::span<const Section> sections, const DefaultErrors& defaults)
    : defaults_(defaults), planes_(sections.size()), measured_(sections.size()) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        place(static_cast<int>(i), s.dip, s.dipDirection);
        Measured& m = measured_[i];
        m.ratioError = s.ratioError;
        m.rakeError = s.rakeError;
        m.stated = s.ratioError > 0.0 && s.rakeError > 0.0;
        allStated_ = allStated_ && m.stated;
        measure(static_cast<int>(i), s.eRatio, s.rake);
    }
}

void LikelihoodProblem::place(int i, double dip, double dipDirection) {
    const PlaneFrame f = planeFrame(dip, dipDirection);
    planes_[index(i)] = {f.strike, f.downDip, dip, dipDirection};
}

void LikelihoodProblem::measure(int i, double ratio, double rake) {
    Measured& m = measured_[index(i)];
    m.ratio = ratio;
    m.rake = rake;
    m.logRatio = std::log(ratio);
    m.cos2 = std::cos(twiceRake(rake));
    m.sin2 = std::sin(twiceRake(rake));
    const double ratioError = m.ratioError > 0.0 ? m.ratioError : defaults_.ratioFraction * ratio;
    const double rakeError = (m.rakeError > 0.0 ? m.rakeError : defaults_.rakeDegrees) * degree;
    const double sigmaR = ratioError / ratio;
    const double sigmaT = std::max(2.0 * std::fabs(m.logRatio) * rakeError, sigmaR);
    m.inverseSigmaR = 1.0 / sigmaR;
    m.inverseSigmaT = 1.0 / sigmaT;
}

Eigen::Matrix3d linearStart(const LikelihoodProblem& problem) {
    // In the frame of the measured axes (u long, v short) the restricted
    // form is a, b, c with b = 0 and c = R^2 a. The two conditions are
    // scaled to approximate the divided parts for a form of mean 1.
    Eigen::Matrix<double, 6, 6> normal = Eigen::Matrix<double, 6, 6>::Zero();
    for (int i = 0; i < problem.size(); ++i) {
        const LikelihoodProblem::Measured& m = problem.measured(i);
        const LikelihoodProblem::Plane& plane = problem.plane(i);
        const Row6 a = formRow(plane.strike, plane.strike);
        const Row6 b = formRow(plane.strike, plane.downDip);
        const Row6 c = formRow(plane.downDip, plane.downDip);
        const Row6 mean = 0.5 * (a + c);
        const Row6 half = 0.5 * (a - c);
        const Row6 alongU = mean + m.cos2 * half + m.sin2 * b;
        const Row6 alongV = mean - m.cos2 * half - m.sin2 * b;
        const Row6 cross = -m.sin2 * half + m.cos2 * b;
        const double r2 = m.ratio * m.ratio;
        const double lnR = std::fabs(m.logRatio);
        const double g = lnR < 1e-8 ? 1.0 : lnR / std::tanh(lnR);
        const Row6 ratioRow = (r2 * alongU - alongV) * ((1.0 + r2) / (4.0 * r2) * m.inverseSigmaR);
        const Row6 rakeRow = cross * (g * m.inverseSigmaT);
        normal.noalias() += ratioRow.transpose().lazyProduct(ratioRow) + rakeRow.transpose().lazyProduct(rakeRow);
    }
    // The quadric of trace 3 with the least sum of squares: q = N^-1 t
    // scaled, t = (1, 1, 1, 0, 0, 0). A small ridge keeps N invertible when
    // the equations are met exactly.
    Vector6 trace;
    trace << 1.0, 1.0, 1.0, 0.0, 0.0, 0.0;
    normal.diagonal().array() += 1e-12 * (normal.trace() / 6.0 + 1e-300);
    const Vector6 x = normal.llt().solve(trace);
    const double scale = trace.dot(x);
    if (!(scale > 0.0) || !x.allFinite()) {
        return Eigen::Matrix3d::Zero();
    }
    const Vector6 q = x * (3.0 / scale);
    Eigen::Matrix3d quadric;
    quadric << q(0), q(3), q(4), q(3), q(1), q(5), q(4), q(5), q(2);
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eigen(quadric);
    const double largest = eigen.eigenvalues().maxCoeff();
    if (!(largest > 0.0)) {
        return Eigen::Matrix3d::Zero();
    }
    const Eigen::Vector3d lambda = eigen.eigenvalues().cwiseMax(1e-3 * largest);
    return logStretchOf(eigen.eigenvectors() * lambda.asDiagonal() * eigen.eigenvectors().transpose());
}

LikelihoodFit fitLikelihood(const LikelihoodProblem& problem, const LikelihoodOptions& options) {
    return fitLikelihood(problem, linearStart(problem), options);
}

LikelihoodFit fitLikelihood(const LikelihoodProblem& problem, const Eigen::Matrix3d& start,
                            const LikelihoodOptions& options) {
    LikelihoodFit fit;
    Chart chart = chartAt(quadricMatrix(logStretchMatrix(logStretchParameters(start))));
    Evaluation current = evaluate(problem, chart);
    const auto result = [&fit, &chart, &current](std::string_view reason) {
        fit.status = reason.empty() ? FitStatus::converged : FitStatus::notConverged;
        fit.reason = reason;
        fit.logStretch = logStretchOf(chart.q);
        fit.chiSquare = current.chiSquare;
        return fit;
    };
    if (!chart.valid || !current.finite) {
        return result("chi-square is not finite at the start");
    }
    // Marquardt's damping as Nielsen adapts it: lambda follows the ratio of
    // the actual to the predicted decrease.
    double lambda = 1e-3 * std::max(current.jtj.diagonal().maxCoeff(), std::numeric_limits<double>::min());
    double growth = 2.0;
    for (int iteration = 1; iteration <= options.maxIterations; ++iteration) {
        fit.iterations = iteration;
        Matrix5 damped = current.jtj;
        damped.diagonal().array() += lambda;
        const Vector5 step = damped.ldlt().solve(-current.jtr);
        const double stepSize = step.cwiseAbs().maxCoeff();
        const Chart moved = stepped(chart, step);
        Evaluation next;
        next.finite = false;
        if (moved.valid && step.allFinite()) {
            next = evaluate(problem, moved);
        }
        const double decrease = current.chiSquare - next.chiSquare;
        if (next.finite && decrease > 0.0) {
            const double predicted = step.dot(lambda * step - current.jtr);
            const double rho = decrease / predicted;
            const double previous = current.chiSquare;
            chart = moved;
            current = next;
            if (stretchBound(chart.q) > largestLogStretch) {
                return result("a principal stretch grows without bound: the sections do not determine the ellipsoid");
            }
            if (stepSize <= options.stepTolerance && decrease <= options.chiSquareTolerance * previous) {
                return result({});
            }
            const double t = 2.0 * rho - 1.0;
            lambda *= std::max(1.0 / 3.0, 1.0 - t * t * t);
            growth = 2.0;
        } else {
            // No step of at most the tolerance lowers chi-square: its
            // minimum to the rounding.
            if (stepSize <= options.stepTolerance) {
                return result({});
            }
            lambda *= growth;
            growth *= 2.0;
        }
    }
    return result("no convergence within the iteration limit");
}

Residuals residuals(const LikelihoodProblem& problem, const Eigen::Matrix3d& logStretch,
                    const LogStretchParameters& d) {
    const Chart chart = stepped(chartAt(quadricMatrix(logStretch)), d);
    Residuals r;
    r.parts.resize(2 * problem.size());
    r.jacobian.resize(2 * problem.size(), 5);
    for (int i = 0; i < problem.size(); ++i) {
        const SectionParts p = sectionParts<true>(problem.plane(i), problem.measured(i), chart.l);
        r.parts(2 * i) = p.u;
        r.parts(2 * i + 1) = p.t;
        r.jacobian.row(2 * i) = p.du.transpose();
        r.jacobian.row(2 * i + 1) = p.dt.transpose();
    }
    return r;
}

double chiSquareAt(const LikelihoodProblem& problem, const Eigen::Matrix3d& logStretch) {
    const Chart chart = chartAt(quadricMatrix(logStretch));
    double sum = 0.0;
    for (int i = 0; i < problem.size(); ++i) {
        const SectionParts p = sectionParts<false>(problem.plane(i), problem.measured(i), chart.l);
        sum += p.u * p.u + p.t * p.t;
    }
    return sum;
}

SectionPrediction predictSection(const LikelihoodProblem& problem, const Eigen::Matrix3d& logStretch, int i) {
    return predictSection(problem, quadricOfLogStretch(logStretch), i);
}

SectionPrediction predictSection(const LikelihoodProblem& problem, const Matrix3x3& quadric, int i) {
    const LikelihoodProblem::Plane& plane = problem.plane(i);
    const CentralSection central = centralSection(quadric, plane.dip, plane.dipDirection);
    Eigen::Matrix3d q;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) q(r, c) = quadric[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
    const SectionParts parts = sectionParts<false>(plane, problem.measured(i), chartAt(0.5 * (q + q.transpose())).l);
    return {central.ratio, central.rake, parts.u, parts.t};
}

Stretches principalStretches(const Eigen::Matrix3d& logStretch) {
    const Eigen::Matrix3d h = logStretchMatrix(logStretchParameters(logStretch));
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eigen(h);
    Stretches s;
    // Eigenvalues come in increasing order: X is the last.
    for (int k = 0; k < 3; ++k) {
        const int j = 2 - k;
        s.lengths[static_cast<std::size_t>(k)] = std::exp(eigen.eigenvalues()(j));
        const Eigen::Vector3d v = eigen.eigenvectors().col(j);
        s.axes[static_cast<std::size_t>(k)] = {v(0), v(1), v(2)};
    }
    return s;
}

Eigen::Matrix3d logStretchOf(const Stretches& stretches) {
    Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
    for (std::size_t k = 0; k < 3; ++k) {
        const Eigen::Vector3d v = Eigen::Vector3d(stretches.axes[k][0], stretches.axes[k][1], stretches.axes[k][2]).normalized();
        h += std::log(stretches.lengths[k]) * v * v.transpose();
    }
    return logStretchMatrix(logStretchParameters(h));
}

double chiSquarePValue(double chiSquare, int degreesOfFreedom) {
    if (!std::isfinite(chiSquare) || degreesOfFreedom < 1) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const boost::math::chi_squared_distribution<double> distribution(degreesOfFreedom);
    return boost::math::cdf(boost::math::complement(distribution, std::max(chiSquare, 0.0)));
}

}  // namespace strain
