// Measurements drawn from their error distributions: the noise of synthetic
// data and the samples of the Monte Carlo confidence.
#pragma once

#include "strain/model/geometry.hpp"
#include "strain/model/random.hpp"

namespace strain {

// An axial ratio drawn from the normal distribution of mean `ratio` and
// standard deviation `error`, conditioned on being at least 1 (long over
// short): a draw below 1 is drawn again. For a ratio of at least 1 each draw
// is kept with probability at least 1/2, so after `maxRatioDraws` draws the
// chance of none kept is below 2^-64. Only a ratio far below 1 exhausts
// them; its conditioned distribution then lies within error^2 / (1 - ratio)
// of 1, and 1 is returned. An error of 0 (or below) returns `ratio` itself.
inline constexpr int maxRatioDraws = 64;
[[nodiscard]] double drawRatio(RandomStream& random, double ratio, double error);

// A rake moved by a normal draw of standard deviation `error` degrees,
// brought into [0, 180). An error of 0 (or below) returns `rake` itself.
[[nodiscard]] double drawRake(RandomStream& random, double rake, double error);

// A plane whose pole is moved by an angle of the Fisher distribution with
// angular standard deviation `error` degrees around the given pole, towards
// a uniformly drawn azimuth. The angular standard deviation is the root mean
// square of the angle for a concentrated distribution: the concentration is
// kappa = 2 / error^2 (error in radians), that is error = 81.03 / sqrt(kappa)
// degrees. An error of 0 (or below) returns the plane itself.
[[nodiscard]] PlaneAttitude movePole(RandomStream& random, const PlaneAttitude& plane, double error);

// A plane whose pole is uniform on the sphere.
[[nodiscard]] PlaneAttitude randomPlane(RandomStream& random);

}  // namespace strain
