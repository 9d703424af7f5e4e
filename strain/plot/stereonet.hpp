// The stereonet of one data set: an equal-area net, lower hemisphere, north
// up, with every section's plane, pole and measured long axis, the fitted
// axes X, Y and Z, the principal plane, and the axes' confidence cones.
#pragma once

#include <string>

#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"
#include "strain/plot/svg.hpp"

namespace strain {

struct StereonetOptions {
    bool grid = false;  // a 10 degree net of great and small circles
};

// Where the equal-area projection of the lower hemisphere puts a line, on a
// net of radius 1 with x east and y north. An upward vector stands for the
// same line pointing down; a horizontal one is projected as it points.
[[nodiscard]] svg::Point equalAreaProjection(const Vector3& line);

// The stereonet as an SVG document. `result` must hold an ellipsoid
// (Status::analysed); the cones are drawn for Monte Carlo errors, the
// largest deviations of the trials for trial errors.
[[nodiscard]] std::string stereonetSvg(const DataSetResult& result, const StereonetOptions& options = {});

}  // namespace strain
