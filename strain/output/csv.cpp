/*
 * Writes results as CSV from a table of columns, each a name with a function that reads its cell
 * from a result. The header and the rows walk that table in the same order, then the error
 * method's columns, then the warnings, so names and values line up as long as both are given the
 * same method. A cell travels as a variant and becomes characters only in text(), where strings
 * are guarded and quoted and numbers are written bare.
 */
#include "strain/output/csv.hpp"

#include <fmt/core.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "strain/output/common.hpp"

namespace strain {

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    // The text 5" bed comes out as "5"" bed".
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// A text cell of the results (a name, a label, a reason, warnings): valid
// UTF-8; with a ' before a first character that a spreadsheet would take as
// the start of a formula (= + - @, a tab or a carriage return), so that it
// is shown, never evaluated; then as a field.
std::string textCell(std::string_view text) {
    std::string cell = validUtf8(text);
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
        // The apostrophe goes in before quoting so that it ends up inside the quotes. The name "-"
        // of standard input is also caught and appears as '-.
        cell.insert(0, "'");
    }
    return csvField(cell);
}

// A cell of the fit's columns: empty, text, a whole number or a number
// (empty where not finite).
using Cell = std::variant<std::monostate, std::string, std::int64_t, double>;

// The plain {} format gives the shortest digits that read back as the same double, so 0.1 stays
// 0.1.
std::string csvNumber(double v) { return std::isfinite(v) ? fmt::format("{}", v) : std::string(); }

std::string text(const Cell& cell) {
    if (const auto* s = std::get_if<std::string>(&cell)) return textCell(*s);
    if (const auto* i = std::get_if<std::int64_t>(&cell)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&cell)) return csvNumber(*d);
    // An empty cell (monostate) ends here and leaves nothing between its commas.
    return {};
}

std::string text(const CsvCell& cell) {
    if (const auto* i = std::get_if<std::uint64_t>(&cell)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&cell)) return csvNumber(*d);
    return {};
}

// Keeps a value without meaning, such as Flinn's k of a shape too close to call, an empty cell
// instead of a 0.
Cell cell(const std::optional<double>& v) { return v ? Cell(*v) : Cell(); }

// The function is called for every row whatever its status, so it must itself return an empty cell
// where the result holds no such value.
struct Column {
    std::string name;
    std::function<Cell(const DataSetResult&)> value;
};

// A column with a value for an analysed data set only.
Column analysed(std::string name, std::function<Cell(const DataSetResult&)> value) {
    // The status is tested before the wrapped function runs. A row that is not analysed thus shows
    // empty cells, not the zeros its axes and shape start with. The function is moved into the
    // lambda because the column outlives this call.
    return {std::move(name), [value = std::move(value)](const DataSetResult& r) {
                return r.status == Status::analysed ? value(r) : Cell();
            }};
}

// The columns of the fit, in order.
std::vector<Column> fitColumns() {
    std::vector<Column> columns = {
        {"file", [](const DataSetResult& r) -> Cell { return r.input.file; }},
        {"set",
         [](const DataSetResult& r) -> Cell {
             if (r.status == Status::unreadable) return {};
             // A label takes the place of the number: a set labelled A7 prints A7, an unlabelled
             // second set prints 2.
             return r.input.label.empty() ? Cell(std::int64_t{r.input.set}) : Cell(r.input.label);
         }},
        {"sections",
         [](const DataSetResult& r) -> Cell {
             if (r.status == Status::unreadable) return {};
             return static_cast<std::int64_t>(r.input.sections.size());
         }},
        {"status", [](const DataSetResult& r) -> Cell { return std::string(statusName(r.status)); }},
        {"reason", [](const DataSetResult& r) -> Cell { return r.reason.empty() ? Cell() : Cell(r.reason); }},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        // k is captured by value, since the function runs long after the loop has ended.
        columns.push_back(analysed(axisNames[k], [k](const DataSetResult& r) -> Cell { return r.axes[k].length; }));
    }
    // A second loop keeps the three lengths side by side; the directions follow as X_trend,
    // X_plunge, Y_trend and so on.
    for (std::size_t k = 0; k < 3; ++k) {
        columns.push_back(analysed(fmt::format("{}_trend", axisNames[k]),
                                   [k](const DataSetResult& r) -> Cell { return r.axes[k].line.trend; }));
        columns.push_back(analysed(fmt::format("{}_plunge", axisNames[k]),
                                   [k](const DataSetResult& r) -> Cell { return r.axes[k].line.plunge; }));
    }
    // These lambdas capture nothing, so they convert to plain function pointers and fit in an
    // array.
    const std::pair<const char*, Cell (*)(const DataSetResult&)> values[] = {
        {"strike", [](const DataSetResult& r) -> Cell { return r.principalPlane.strike; }},
        {"dip_direction", [](const DataSetResult& r) -> Cell { return r.principalPlane.dipDirection; }},
        {"dip", [](const DataSetResult& r) -> Cell { return r.principalPlane.dip; }},
        {"rake", [](const DataSetResult& r) -> Cell { return r.rake; }},
        {"Rxy", [](const DataSetResult& r) -> Cell { return r.shape.rxy; }},
        {"Ryz", [](const DataSetResult& r) -> Cell { return r.shape.ryz; }},
        {"Rxz", [](const DataSetResult& r) -> Cell { return r.shape.rxz; }},
        {"flinn_k", [](const DataSetResult& r) -> Cell { return cell(r.shape.flinnK); }},
        {"lode", [](const DataSetResult& r) -> Cell { return cell(r.shape.lode); }},
        {"octahedral_shear_strain", [](const DataSetResult& r) -> Cell { return r.shape.octahedralShearStrain; }},
        {"jelinek_p", [](const DataSetResult& r) -> Cell { return r.shape.jelinekP; }},
    };
    for (const auto& [name, value] : values) columns.push_back(analysed(name, value));
    // The fit's quality, also of a fit that is no ellipsoid.
    columns.push_back({"chi_square", [](const DataSetResult& r) -> Cell {
                           // Empty in two cases: there is no fit, or the fit has no chi-square
                           // because some section states no errors.
                           return hasFit(r.status) ? cell(r.fit.chiSquare) : Cell();
                       }});
    columns.push_back({"dof", [](const DataSetResult& r) -> Cell {
                           // Without the test a row that has no fit would print the field's
                           // initial 0, which could pass for a real count. Four sections give 2 *
                           // 4 - 5 = 3.
                           return hasFit(r.status) ? Cell(std::int64_t{r.fit.degreesOfFreedom}) : Cell();
                       }});
    columns.push_back({"p_value", [](const DataSetResult& r) -> Cell {
                           return hasFit(r.status) ? cell(r.fit.pValue) : Cell();
                       }});
    columns.push_back({"method", [](const DataSetResult& r) -> Cell {
                           if (r.status == Status::unreadable) return {};
                           // Filled for every data set that was read, fitted or not. The spelling
                           // differs from the "maximum-likelihood" that --method takes.
                           return std::string(r.fit.method == FitMethod::legacy ? "legacy" : "maximumLikelihood");
                       }});
    columns.push_back({"iterations", [](const DataSetResult& r) -> Cell {
                           // No status test is needed, as the optional is itself empty when there
                           // is no count.
                           return r.fit.iterations ? Cell(std::int64_t{*r.fit.iterations}) : Cell();
                       }});
    return columns;
}

const std::vector<Column>& columns() {
    // Built on the first call and then shared by the header and all rows, which keeps their order
    // identical.
    static const std::vector<Column> table = fitColumns();
    return table;
}

// Without an error method the list is empty, so the loops over it in the header and the rows add
// nothing.
std::vector<CsvColumn> methodColumns(const ErrorMethod* method) {
    return method != nullptr ? method->csvColumns() : std::vector<CsvColumn>{};
}

// The last column: every warning of the row, each "line N: what", joined
// by " | ".
std::string warningsCell(const DataSetResult& r) {
    std::string all;
    for (const Problem& w : r.warnings) all += (all.empty() ? "" : " | ") + warningText(w);
    return all.empty() ? std::string() : textCell(all);
}

}  // namespace

std::string csvHeader(const ErrorMethod* method) {
    std::string header;
    // Names are written as they are, without csvField, so a column's name must hold no comma,
    // quote or line end.
    for (const Column& c : columns()) header += (header.empty() ? "" : ",") + c.name;
    for (const CsvColumn& c : methodColumns(method)) header += "," + c.name;
    return header + ",warnings\n";
}

std::string csvRow(const DataSetResult& r, const ErrorMethod* method) {
    std::string row;
    // A flag, not a test for an empty row: when the first cell is empty the row is still empty at
    // the second column, and its comma would be lost.
    bool first = true;
    for (const Column& c : columns()) {
        if (!first) row += ',';
        first = false;
        row += text(c.value(r));
    }
    // A result without an estimate still gets one comma per column, so that its warnings stay
    // under their heading.
    for (const CsvColumn& c : methodColumns(method)) row += "," + (r.errors ? text(c.value(*r.errors)) : std::string());
    return row + "," + warningsCell(r) + "\n";
}

std::string csvOutput(std::span<const DataSetResult> results, const ErrorMethod* method) {
    std::string out = csvHeader(method);
    for (const DataSetResult& r : results) out += csvRow(r, method);
    return out;
}

}  // namespace strain
