// Results of the analysis made by hand for the tests of the plots: a data
// set cut exactly from an ellipsoid of known lengths and attitude.
#pragma once

#include <cmath>
#include <string>

#include "strain/estimates/monte_carlo.hpp"
#include "strain/model/geometry.hpp"
#include "strain/model/results.hpp"

namespace strain::fixtures {

struct PlotEllipsoid {
    Vector3 lengths{3.0, 2.0, 1.0};  // X >= Y >= Z, any volume
    double dipDirection = 120.0;     // of the principal plane
    double dip = 40.0;
    double rake = 30.0;              // of X
};

// `sections` planes spread over the sphere, cut from the ellipsoid; the
// result as the analysis would report it, without errors (the fit predicts
// each section as measured).
inline DataSetResult knownResult(const PlotEllipsoid& e, int sections, std::string file = "known.sfd", int set = 1) {
    DataSetResult r;
    r.input.file = std::move(file);
    r.input.set = set;
    r.status = Status::analysed;
    const Matrix3x3 axes = axesFromAttitude(e.dipDirection, e.dip, e.rake);
    const Matrix3x3 q = ellipsoidMatrix(e.lengths, axes);
    for (int i = 0; i < sections; ++i) {
        Section s;
        s.dip = 5.0 + std::fmod(37.0 * i, 86.0);
        s.dipDirection = std::fmod(11.0 + 73.0 * i, 360.0);
        const CentralSection c = centralSection(q, s.dip, s.dipDirection);
        s.eRatio = c.ratio;
        s.rake = c.rake;
        s.ratioError = 0.1;
        s.rakeError = 5.0;
        r.input.sections.push_back(s);
        SectionMisfit m;
        m.predictedRatio = c.ratio;
        m.predictedRake = c.rake;
        r.misfit.push_back(m);
    }
    const double volume = std::cbrt(e.lengths[0] * e.lengths[1] * e.lengths[2]);
    for (std::size_t k = 0; k < 3; ++k) {
        r.axes[k].length = e.lengths[k] / volume;
        r.axes[k].line = lineAttitude(axes[k]);
        r.axes[k].cosines = downwardSense(axes[k]);
    }
    r.principalPlane = {std::fmod(e.dipDirection + 270.0, 360.0), e.dipDirection, e.dip};
    r.rake = e.rake;
    const double x = std::log(r.axes[0].length);
    const double y = std::log(r.axes[1].length);
    const double z = std::log(r.axes[2].length);
    r.shape.rxy = e.lengths[0] / e.lengths[1];
    r.shape.ryz = e.lengths[1] / e.lengths[2];
    r.shape.rxz = e.lengths[0] / e.lengths[2];
    if (r.shape.ryz != 1.0) {
        r.shape.flinnK = (r.shape.rxy - 1.0) / (r.shape.ryz - 1.0);
    }
    if (x != z) {
        r.shape.lode = (2.0 * y - x - z) / (x - z);
    }
    r.shape.octahedralShearStrain = std::sqrt((x - y) * (x - y) + (y - z) * (y - z) + (z - x) * (z - x)) / std::sqrt(3.0);
    r.shape.jelinekP = std::exp(std::sqrt(2.0 * (x * x + y * y + z * z)));
    return r;
}

// Monte Carlo errors with the given cones and intervals of +-10 % around
// the shape values.
inline ErrorEstimate monteCarloAround(const DataSetResult& r, std::array<double, 3> cones) {
    MonteCarloErrors mc;
    mc.samples = 1000;
    mc.seed = 1;
    mc.confidence = 0.95;
    mc.cones = cones;
    for (std::size_t k = 0; k < 3; ++k) mc.regions[k] = {cones[k], cones[k], {}};  // round, as the cones
    const auto around = [](double v) { return Interval{0.9 * v, 1.1 * v}; };
    mc.intervals.rxy = around(r.shape.rxy);
    mc.intervals.ryz = around(r.shape.ryz);
    mc.intervals.octahedralShearStrain = around(r.shape.octahedralShearStrain);
    if (r.shape.lode) {
        mc.intervals.lode = Interval{*r.shape.lode - 0.2, *r.shape.lode + 0.2};
    }
    return monteCarloEstimate(mc);
}

}  // namespace strain::fixtures
