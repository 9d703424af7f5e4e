#include "testsupport/section_cutter.hpp"

#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>

#include "recio/fields.hpp"
#include "testsupport/geometry.hpp"

namespace testsupport {
namespace {

double form(const core::Matrix3& q, const Vector& x, const Vector& y) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            sum += x[static_cast<std::size_t>(i)] * q(i, j) * y[static_cast<std::size_t>(j)];
        }
    }
    return sum;
}

}  // namespace

CutEllipse cutEllipse(const core::Matrix3& q, double dip, double dipDirection,
                      double radiansPerDegree) {
    const double a = dip * radiansPerDegree;
    const double b = (90.0 - dipDirection) * radiansPerDegree;
    const Vector strike{-std::sin(b), std::cos(b), 0.0};
    const Vector downDip{std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), -std::sin(a)};

    // Along cos(psi) strike + sin(psi) downDip the form is
    // mean + half cos(2 psi - phi): smallest, on the long axis, at
    // psi = (phi + pi) / 2.
    const double p = form(q, strike, strike);
    const double t = form(q, downDip, downDip);
    const double r = form(q, strike, downDip);
    const double mean = (p + t) / 2.0;
    const double half = std::hypot((p - t) / 2.0, r);
    const double phi = std::atan2(r, (p - t) / 2.0);

    // The angle of the long axis from the down-dip line towards the strike
    // line, pi/2 - psi = -phi/2, taken in (-pi/2, pi/2].
    double fromDownDip = -phi / 2.0;
    if (fromDownDip <= -std::numbers::pi / 2.0) {
        fromDownDip += std::numbers::pi;
    }
    return {std::sqrt((mean + half) / (mean - half)), 90.0 - fromDownDip / radiansPerDegree,
            1.0 / std::sqrt(mean + half)};
}

std::string sixDecimalField(double value) {
    std::string field(12, ' ');
    recio::formatFixed(std::span<char>(field), 6, value, recio::doubleDigits);
    return field;
}

double sixDecimals(double value) {
    double read = 0.0;
    if (recio::parseReal(sixDecimalField(value), 6, read) != recio::FieldResult::ok) {
        throw std::invalid_argument("value does not fit an f12.6 field");
    }
    return read;
}

}  // namespace testsupport
