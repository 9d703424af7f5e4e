#include "strain/estimates/error_method.hpp"

#include <string>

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
    return columns;
}

}  // namespace strain
