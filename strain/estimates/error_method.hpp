// The error methods of strain behind one interface. A method takes the fit
// of one data set (the data set is in it) and the run's pool, and returns
// its estimate in the common view of strain/model/confidence.hpp: a cone
// around each fitted axis and an interval of each shape value, the words
// that name them, and its own extra values. Reports and plots read only
// that view and the method's name, so that a new method is one new file
// here and one line in registry.cpp.
//
// A method object holds its settings: each command that offers --errors
// makes every method of the registry, lets each add its options, and runs
// the one that --errors names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "strain/model/results.hpp"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace core {
class WorkPool;
}

namespace strain {

// What a method found for one fit.
struct Estimate {
    std::optional<ErrorEstimate> errors;  // empty: the method has no estimate of this fit
    // sectfit's error ranges, from a method that runs its error propagation.
    std::optional<SectfitErrorRanges> sectfitRanges;
    // Not empty: why the method cannot take this data set at all ("N
    // sections: the trials take at most M"); the data set is then not
    // analysed, and the other data sets of the run go on.
    std::string refusal;
};

// One CSV cell of a method's column: empty, a count or a number (not
// finite: empty).
using CsvCell = std::variant<std::monostate, std::uint64_t, double>;

// One CSV column of a method: its header and its value in an estimate of
// the method.
struct CsvColumn {
    std::string name;
    std::function<CsvCell(const ErrorEstimate&)> value;
};

class ErrorMethod {
public:
    virtual ~ErrorMethod() = default;

    // The name --errors takes ("trials", "monte-carlo").
    [[nodiscard]] virtual std::string_view name() const = 0;
    // What it does, in a few words for --help: "the measurements drawn ...".
    [[nodiscard]] virtual std::string_view description() const = 0;

    // Adds the options of the method's settings to `command` and returns
    // them: given with another method, they are a usage error.
    virtual std::vector<CLI::Option*> addOptions(CLI::App& command) = 0;

    // The estimate of `fit`, a data set analysed or found not to be an
    // ellipsoid (never one not analysed), its work shared among the pool's
    // workers; the same whatever their number.
    [[nodiscard]] virtual Estimate estimate(const DataSetResult& fit, core::WorkPool& pool) const = 0;

    // The columns it adds to a CSV report: for every row, empty where the
    // row has no estimate.
    [[nodiscard]] virtual std::vector<CsvColumn> csvColumns() const { return {}; }

    ErrorMethod() = default;
    ErrorMethod(const ErrorMethod&) = delete;
    ErrorMethod& operator=(const ErrorMethod&) = delete;
};

// The CSV columns of the common view: the cones X_SUFFIX, Y_SUFFIX,
// Z_SUFFIX (X_cone, ...), then the low and high end of every shape interval
// (Rxy_low, Rxy_high, ...).
[[nodiscard]] std::vector<CsvColumn> viewColumns(std::string_view coneSuffix = "cone");

// The CSV columns of an estimate's spreads (empty without them): X_plus,
// X_minus, Y_plus, Y_minus, Z_plus, Z_minus, strike_plus, strike_minus,
// dip_direction_plus, dip_direction_minus, dip_plus, dip_minus, rake_plus,
// rake_minus.
[[nodiscard]] std::vector<CsvColumn> spreadColumns();

// The CSV columns of the common view's elliptical regions: for each axis the
// semi-axes in degrees and the trend and plunge of the larger
// (X_region_major, X_region_minor, X_region_trend, X_region_plunge, ...;
// empty without regions).
[[nodiscard]] std::vector<CsvColumn> regionColumns();

}  // namespace strain
