/*
 * Builds the CSV columns that error methods can share, each a header paired with a function that
 * reads one cell from an ErrorEstimate. The functions are stored and called after the builders
 * have returned, so they capture indices, member pointers and pickers by value. A part that an
 * estimate lacks gives an empty cell, so the number of columns does not depend on the data.
 */
#include "strain/estimates/error_method.hpp"

#include <functional>
#include <string>
#include <utility>

#include "strain/model/geometry.hpp"

namespace strain {

std::vector<CsvColumn> viewColumns(std::string_view coneSuffix) {
    std::vector<CsvColumn> columns;
    for (std::size_t k = 0; k < 3; ++k) {
        // The index picks the letter, so k = 0 with the suffix "cone" gives "X_cone".
        columns.push_back({std::string(1, "XYZ"[k]) + "_" + std::string(coneSuffix),
                           [k](const ErrorEstimate& e) -> CsvCell { return e.view.cones[k]; }});
    }
    for (const ShapeValueName& v : shapeValueNames) {
        const auto end = [&v](bool high) {
            // Copies the pointer to the interval's member, so one function body serves every shape
            // value and both ends.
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

std::vector<CsvColumn> regionColumns() {
    std::vector<CsvColumn> columns;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto part = [k](int which) {
            return [k, which](const ErrorEstimate& e) -> CsvCell {
                if (!e.view.regions) return std::monostate{};
                const ConfidenceRegion& r = (*e.view.regions)[k];
                const LineAttitude major = lineAttitude(r.majorDirection);
                // The order must match `names` below: which = 2 is the trend of the major
                // direction, under "X_region_trend" for the first axis.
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

std::vector<CsvColumn> spreadColumns() {
    using Pick = std::function<const Spread&(const ValueSpreads&)>;
    // The order of this list is the order of the columns.
    std::vector<std::pair<std::string, Pick>> values;
    for (std::size_t k = 0; k < 3; ++k) {
        // The return type is spelled out because a lambda would otherwise return a copy, and the
        // reference that Pick hands on would then dangle.
        values.emplace_back(std::string(1, "XYZ"[k]), [k](const ValueSpreads& s) -> const Spread& { return s.lengths[k]; });
    }
    values.emplace_back("strike", [](const ValueSpreads& s) -> const Spread& { return s.strike; });
    values.emplace_back("dip_direction", [](const ValueSpreads& s) -> const Spread& { return s.dipDirection; });
    values.emplace_back("dip", [](const ValueSpreads& s) -> const Spread& { return s.dip; });
    values.emplace_back("rake", [](const ValueSpreads& s) -> const Spread& { return s.rake; });
    std::vector<CsvColumn> columns;
    for (const auto& [name, pick] : values) {
        for (const bool plus : {true, false}) {
            // The picker is copied into the function, since `values` is gone once this returns.
            columns.push_back({name + (plus ? "_plus" : "_minus"), [pick = pick, plus](const ErrorEstimate& e) -> CsvCell {
                                   if (!e.spreads) return std::monostate{};
                                   const Spread& s = pick(*e.spreads);
                                   return plus ? s.plus : s.minus;
                               }});
        }
    }
    return columns;
}

}  // namespace strain
