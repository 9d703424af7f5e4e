// The maximum-likelihood fit of the strain ellipsoid to measured sections.
//
// Objective. Each section's ellipse is the log-shape vector
//     m = ln R (cos 2 phi, sin 2 phi)
// of its ratio R (long over short) and the rake phi of its long axis, in
// the plane's frame (strike, down-dip). The fitted ellipsoid predicts m^ from
// its central section on the same plane. The difference m - m^ is split along
//     u = (cos 2 phi, sin 2 phi)  and  t = (-sin 2 phi, cos 2 phi)
// of the measured ellipse, and the two parts are divided by
//     sigma_r = e_R / R  and  sigma_t = max(2 |ln R| e_phi, sigma_r)
// (e_R the ratio error, e_phi the rake error in radians). chi-square is the
// sum of the 2N squared parts, and the fit is the ellipsoid that minimises
// it. Away from circular sections the parts are (ln R - ln R^) / (e_R / R)
// and, to first order, (phi - phi^) / e_phi; near a circle, where the rake
// means little, they stay smooth.
//
// Parametrisation. The ellipsoid is x' exp(-2H) x = 1 with H symmetric and
// traceless: its semi-axes are exp(eta) along the eigenvectors of H
// (eigenvalues eta, summing to 0, the logarithmic stretches at constant
// volume), and the five numbers
//     h = (H11, H22, H12, H13, H23),   H33 = -H11 - H22
// are its shape and orientation; the size is not measured. The fit moves
// from an ellipsoid Q = L L' (L its Cholesky factor) to
//     L (I - 2D + 2D^2) L',   D traceless symmetric, five numbers as h,
// the exponential exp(-2D) to second order: 1 - 2x + 2x^2 > 0 for every x,
// so every step gives an ellipsoid, and a step D changes the logarithmic
// stretches by about D. The result is reported as H.
//
// Solution. Levenberg-Marquardt on the 2N parts with their analytic
// Jacobian with respect to D, from the linear fit below or a given start.
// Converged when a step whose largest element is at most stepTolerance
// changes chi-square relatively by at most chiSquareTolerance (or no longer
// lowers it); not converged within maxIterations, or with a stretch growing
// without bound, the fit says so and why.
#pragma once

#include <Eigen/Core>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"

namespace strain {

// Five numbers: H11, H22, H12, H13, H23 of the traceless symmetric H.
using LogStretchParameters = Eigen::Matrix<double, 5, 1>;

[[nodiscard]] Eigen::Matrix3d logStretchMatrix(const LogStretchParameters& h);
[[nodiscard]] LogStretchParameters logStretchParameters(const Eigen::Matrix3d& logStretch);

// The ellipsoid's matrix exp(-2H): x'Qx = 1 at constant volume.
[[nodiscard]] Matrix3x3 quadricOfLogStretch(const Eigen::Matrix3d& logStretch);

// The sections as the objective takes them: per section the coefficients
// that give its plane's restricted form from the quadric, and the measured
// log-shape with its two standard errors. Built once per data set.
class LikelihoodProblem {
public:
    LikelihoodProblem(std::span<const Section> sections, const DefaultErrors& defaults);

    [[nodiscard]] int size() const { return static_cast<int>(planes_.size()); }
    [[nodiscard]] int degreesOfFreedom() const { return 2 * size() - 5; }

    // Whether section i states both its errors (above 0), and whether every
    // section does: only then are chi-square and the divided parts a test.
    [[nodiscard]] bool errorsStated(int i) const { return measured_[index(i)].stated; }
    [[nodiscard]] bool errorsStated() const { return allStated_; }

    // Section i measured again on the same plane with the same stated errors
    // (or defaults): its ratio and rake in degrees.
    void measure(int i, double ratio, double rake);
    // Section i on another plane (its measurement kept).
    void place(int i, double dip, double dipDirection);

    // The terms of section i, for the fit and the misfit report: the unit
    // vectors along the strike and down the dip of its plane.
    struct Plane {
        Vector3 strike{};
        Vector3 downDip{};
        double dip = 0.0;
        double dipDirection = 0.0;
    };
    struct Measured {
        double ratio = 1.0;
        double rake = 0.0;      // degrees
        double logRatio = 0.0;  // ln R
        double cos2 = 1.0;      // of twice the rake
        double sin2 = 0.0;
        double inverseSigmaR = 0.0;  // 1 / sigma_r
        double inverseSigmaT = 0.0;  // 1 / sigma_t
        double ratioError = 0.0;     // as stated, 0 for the default
        double rakeError = 0.0;
        bool stated = false;
    };
    [[nodiscard]] const Plane& plane(int i) const { return planes_[index(i)]; }
    [[nodiscard]] const Measured& measured(int i) const { return measured_[index(i)]; }

private:
    [[nodiscard]] std::size_t index(int i) const { return static_cast<std::size_t>(i); }

    DefaultErrors defaults_;
    std::vector<Plane> planes_;
    std::vector<Measured> measured_;
    bool allStated_ = true;
};

struct LikelihoodOptions {
    int maxIterations = 100;
    double chiSquareTolerance = 1e-10;  // relative change of chi-square
    double stepTolerance = 1e-8;        // largest change of h, in natural-log units of stretch
};

enum class FitStatus { converged, notConverged };

struct LikelihoodFit {
    FitStatus status = FitStatus::notConverged;
    std::string_view reason;  // why not converged; empty when converged
    Eigen::Matrix3d logStretch = Eigen::Matrix3d::Zero();  // H
    double chiSquare = 0.0;
    int iterations = 0;  // Levenberg-Marquardt steps tried
};

// The linear start: the quadric whose restricted forms best satisfy, in the
// least-squares sense with each equation divided by its part's standard
// error, the two conditions of every measured ellipse (no cross term along
// its axes, and their ratio), scaled to trace 3; made an ellipsoid by raising
// eigenvalues below 1e-3 of the largest to that, and returned as H.
[[nodiscard]] Eigen::Matrix3d linearStart(const LikelihoodProblem& problem);

[[nodiscard]] LikelihoodFit fitLikelihood(const LikelihoodProblem& problem, const Eigen::Matrix3d& start,
                                          const LikelihoodOptions& options = {});
// From the linear start.
[[nodiscard]] LikelihoodFit fitLikelihood(const LikelihoodProblem& problem, const LikelihoodOptions& options = {});

// The 2N divided parts (u then t of each section in turn) at the ellipsoid
// moved from exp(-2H) by the step d, and their derivatives with respect to
// the step at d = 0: for the tests of the Jacobian.
struct Residuals {
    Eigen::VectorXd parts;
    Eigen::Matrix<double, Eigen::Dynamic, 5> jacobian;
};
[[nodiscard]] Residuals residuals(const LikelihoodProblem& problem, const Eigen::Matrix3d& logStretch,
                                  const LogStretchParameters& d);
[[nodiscard]] double chiSquareAt(const LikelihoodProblem& problem, const Eigen::Matrix3d& logStretch);

// What the ellipsoid H predicts for section i: the ratio and rake of its
// central section, and the divided parts of measured - predicted along u
// (ratioPart) and t (rakePart).
struct SectionPrediction {
    double ratio = 1.0;
    double rake = 0.0;
    double ratioPart = 0.0;
    double rakePart = 0.0;
};
[[nodiscard]] SectionPrediction predictSection(const LikelihoodProblem& problem, const Eigen::Matrix3d& logStretch,
                                               int i);
// The same of any ellipsoid x'Qx = 1 (Q positive definite, any scale).
[[nodiscard]] SectionPrediction predictSection(const LikelihoodProblem& problem, const Matrix3x3& quadric, int i);

// The principal stretches X >= Y >= Z of H (product 1) and their unit
// vectors, any sense.
struct Stretches {
    std::array<double, 3> lengths{};
    std::array<Vector3, 3> axes{};
};
[[nodiscard]] Stretches principalStretches(const Eigen::Matrix3d& logStretch);
// H of stretches along unit vectors (any scale: made traceless).
[[nodiscard]] Eigen::Matrix3d logStretchOf(const Stretches& stretches);

// P(chi-square with `degreesOfFreedom` >= chiSquare); not a number for a
// chi-square that is not finite or fewer than 1 degree of freedom.
[[nodiscard]] double chiSquarePValue(double chiSquare, int degreesOfFreedom);

}  // namespace strain
