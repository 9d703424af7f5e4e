// The stereonet of one data set: an equal-area net, lower hemisphere, north
// up, with every section's plane, pole, measured long axis and the long
// axis the fitted ellipsoid predicts on its plane, the fitted axes X, Y
// and Z, the principal plane, and the axes' confidence regions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"
#include "strain/plot/svg.hpp"

namespace strain {

// Where the equal-area projection of the lower hemisphere puts a line, on a
// net of radius 1 with x east and y north. An upward vector stands for the
// same line pointing down; a horizontal one is projected as it points.
[[nodiscard]] svg::Point equalAreaProjection(const Vector3& line);

// A region of lines around an axis: in the direction at angle phi from
// `majorDirection` (towards axis x majorDirection), the lines within the
// radius, at that angle, of the ellipse of semi-axes `major` and `minor`
// (degrees). A circular cone has equal semi-axes, and any direction at
// right angles to the axis.
struct AxisRegion {
    double major = 0.0;
    double minor = 0.0;
    Vector3 majorDirection{};  // at right angles to the axis; zero: any
    [[nodiscard]] bool circular() const { return major == minor; }
};

// The regions of X, Y and Z and what they stand for.
struct AxisRegions {
    std::array<AxisRegion, 3> axes;  // X, Y, Z
    std::string kind;                // the class of their elements
    std::string legend;              // what the legend calls them
    double confidence = 0.0;         // their confidence level; 0: none
};

// The regions that a result's error estimate gives its axes: the
// elliptical confidence regions of Monte Carlo, the largest deviations of
// the trials as cones; none without errors.
[[nodiscard]] std::optional<AxisRegions> regionsOf(const DataSetResult& result);

// The boundary of `region` around `axis`, `steps` lines round, as unit
// vectors that may point up or down.
[[nodiscard]] std::vector<Vector3> regionBoundary(const Vector3& axis, const AxisRegion& region, int steps = 180);

struct StereonetOptions {
    bool grid = false;  // a 10 degree net of great and small circles
    // The regions drawn around X, Y and Z; without them, those of the
    // result's error estimate (regionsOf).
    std::optional<AxisRegions> regions;
};

// The stereonet as an SVG document. `result` must hold an ellipsoid
// (Status::analysed).
[[nodiscard]] std::string stereonetSvg(const DataSetResult& result, const StereonetOptions& options = {});

}  // namespace strain
