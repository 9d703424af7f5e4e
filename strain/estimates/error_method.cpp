#include "strain/estimates/error_method.hpp"

#include <string>

#include "strain/model/geometry.hpp"

namespace strain {

std::vector<CsvColumn> viewColumns() {
    std::vector<CsvColumn> columns;
    for (std::size_t k = 0; k < 3; ++k) {
        columns.push_back({std::string(1, "XYZ"[k]) + "_cone",
                           [k](const ErrorEstimate& e) -> CsvCell { return e.view.cones[k]; }});
    }
    for (const ShapeValueName& v : shapeValueNames) {
        const auto end = [&v](bool high) {
            return [interval = v.interval, high](const ErrorEstimate& e) -> CsvCell {
                const std::optional<Interval>& i = e.view.intervals.*interval;
                if (!i) return std::monostate{};
                return high ? i->high : i->low;
            };
        };
        columns.push_back({std::string(v.csv) + "_low", end(false)});
        columns.push_back({std::string(v.csv) + "_high", end(true)});
    }
    // The elliptical regions, empty where the method has none.
    for (std::size_t k = 0; k < 3; ++k) {
        const auto part = [k](int which) {
            return [k, which](const ErrorEstimate& e) -> CsvCell {
                if (!e.view.regions) return std::monostate{};
                const ConfidenceRegion& r = (*e.view.regions)[k];
                const LineAttitude major = lineAttitude(r.majorDirection);
                const double values[] = {r.major, r.minor, major.trend, major.plunge};
                return values[which];
            };
        };
        const std::string axis(1, "XYZ"[k]);
        const char* names[] = {"_region_major", "_region_minor", "_region_trend", "_region_plunge"};
        for (int which = 0; which < 4; ++which) columns.push_back({axis + names[which], part(which)});
    }
    return columns;
}

}  // namespace strain
