// sectionalstrain._native: strain's readers, analysis, error methods, JSON
// document, synthesis and plots for Python. The Python package around it
// (sectionalstrain/__init__.py) checks the arguments, turns tables into
// data sets and results into objects; everything numerical happens here,
// through the same library calls as the strain program, so that the module
// and `strain fit --format json` give the same numbers.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/cli/fit_run.hpp"
#include "strain/cli/output_file.hpp"
#include "strain/cli/plot_output.hpp"
#include "strain/estimates/error_method.hpp"
#include "strain/estimates/monte_carlo.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/model/input.hpp"
#include "strain/model/results.hpp"
#include "strain/model/synthesis.hpp"
#include "strain/output/csv.hpp"
#include "strain/output/formats.hpp"
#include "strain/output/json.hpp"
#include "strain/output/text.hpp"
#include "strain/plot/render.hpp"
#include "strain/plot/shape_diagrams.hpp"
#include "strain/plot/stereonet.hpp"

namespace py = pybind11;

namespace {

using strain::DataSetResult;
using strain::InputDataSet;
using strain::ReadResult;
using strain::Section;

constexpr py::ssize_t valueCount = 6;

// ---------------------------------------------------------------------------
// Values from C++ to Python.

// A JSON value as the Python objects json.loads makes of its text: the
// doubles are the same doubles, as the JSON's shortest round-trip text reads
// back to them.
py::object toPython(const nlohmann::ordered_json& j) {
    using Type = nlohmann::ordered_json::value_t;
    switch (j.type()) {
        case Type::null: return py::none();
        case Type::boolean: return py::bool_(j.get<bool>());
        case Type::number_integer: return py::int_(j.get<std::int64_t>());
        case Type::number_unsigned: return py::int_(j.get<std::uint64_t>());
        case Type::number_float: return py::float_(j.get<double>());
        case Type::string: return py::str(j.get_ref<const std::string&>());
        case Type::array: {
            py::list list;
            for (const auto& e : j) list.append(toPython(e));
            return list;
        }
        case Type::object: {
            py::dict dict;
            for (const auto& [key, value] : j.items()) dict[py::str(key)] = toPython(value);
            return dict;
        }
        case Type::binary:
        case Type::discarded: break;
    }
    throw std::logic_error("a JSON value of no JSON type");
}

// The sections as an (N, 6) array: dip, dip direction, ratio, ratio error,
// rake, rake error.
py::array_t<double> sectionArray(const std::vector<Section>& sections) {
    py::array_t<double> array({static_cast<py::ssize_t>(sections.size()), valueCount});
    auto out = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        const auto row = static_cast<py::ssize_t>(i);
        const std::array<double, valueCount> values = {s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake,
                                                       s.rakeError};
        for (py::ssize_t k = 0; k < valueCount; ++k) out(row, k) = values[static_cast<std::size_t>(k)];
    }
    return array;
}

const char* severityName(strain::Severity severity) {
    return severity == strain::Severity::warning ? "warning" : "error";
}

// (data sets, problems); a problem is (file, line, severity, what, message),
// the message as strain prints it.
py::tuple readResultToPython(ReadResult read) {
    py::list problems;
    for (const strain::Problem& p : strain::allProblems(read)) {
        problems.append(py::make_tuple(p.file, p.line, severityName(p.severity), p.what, strain::problemMessage(p)));
    }
    return py::make_tuple(std::move(read.dataSets), problems);
}

// ---------------------------------------------------------------------------
// Reading.

// The options of `strain fit --input FORMAT --delimiter DELIMITER
// [--implied-decimals]`.
strain::ReadOptions readOptions(const std::string& format, const std::string& delimiter, bool impliedDecimals) {
    strain::ReadOptions options;
    const auto named = strain::valueNamed(strain::inputFormatNames, format);
    if (!named) {
        throw std::invalid_argument(
            fmt::format("format '{}': {} expected", format, strain::nameList(strain::inputFormatNames)));
    }
    options.format = *named;
    const auto separator = strain::valueNamed(strain::delimiterNames, delimiter);
    if (!separator) {
        throw std::invalid_argument(
            fmt::format("delimiter '{}': {} expected", delimiter, strain::nameList(strain::delimiterNames)));
    }
    options.delimiter = *separator;
    options.impliedDecimals = impliedDecimals;
    return options;
}

py::tuple readFile(const std::string& path, const std::string& format, const std::string& delimiter,
                   bool impliedDecimals) {
    const strain::ReadOptions options = readOptions(format, delimiter, impliedDecimals);
    ReadResult read;
    {
        const py::gil_scoped_release unlocked;
        read = strain::readInput(path, options);
    }
    return readResultToPython(std::move(read));
}

py::tuple readText(const py::bytes& bytes, const std::string& name, const std::string& format,
                   const std::string& delimiter, bool impliedDecimals) {
    return readResultToPython(
        strain::readData(name, std::string_view(bytes), readOptions(format, delimiter, impliedDecimals)));
}

// The rows of a table, values in the order dip, dip direction, ratio, ratio
// error, rake, rake error, as data sets: read by strain's CSV reader, so
// that a table gets the same checks and messages as a CSV file. Each value
// is written as the shortest text that reads back to the same double, and
// read back to it. `labels` (one per row, or none) give the data set of each
// row as a set column does. Line L of the problems is row L of the table,
// from 1; 0 is the table as a whole. With `numbered`, the labels only
// number the data sets in order and are not kept.
py::tuple readTable(const py::array_t<double, py::array::c_style | py::array::forcecast>& values,
                    const std::optional<std::vector<std::string>>& labels, const std::string& name, bool numbered) {
    if (values.ndim() != 2 || values.shape(1) != valueCount) {
        throw std::invalid_argument("the table must have 6 columns");
    }
    const py::ssize_t rows = values.shape(0);
    if (labels && static_cast<py::ssize_t>(labels->size()) != rows) {
        throw std::invalid_argument("one set label per row expected");
    }
    const auto v = values.unchecked<2>();
    std::string csv = labels ? "set," : "";
    csv += "dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    for (py::ssize_t r = 0; r < rows; ++r) {
        if (labels) {
            const std::string& label = (*labels)[static_cast<std::size_t>(r)];
            if (label.find_first_of("\r\n") != std::string::npos) {
                throw std::invalid_argument(fmt::format("the set label of row {} holds a line end", r + 1));
            }
            csv += strain::csvField(label) + ',';
        }
        for (py::ssize_t k = 0; k < valueCount; ++k) {
            if (k > 0) csv += ',';
            csv += fmt::format("{}", v(r, k));
        }
        csv += '\n';
    }
    ReadResult read = strain::readCsv(name, csv);
    // The header is line 1 of the CSV text: row r is line r + 1.
    const auto rowOf = [](int line) { return line > 0 ? line - 1 : 0; };
    for (strain::Problem& p : read.problems) p.line = rowOf(p.line);
    for (InputDataSet& set : read.dataSets) {
        for (strain::Problem& p : set.problems) p.line = rowOf(p.line);
        if (numbered) set.label.clear();
        set.line = rowOf(set.line);
        for (int& line : set.sectionLines) line = rowOf(line);
    }
    return readResultToPython(std::move(read));
}

// ---------------------------------------------------------------------------
// Fitting.

// What fit() was asked for.
struct FitRequest {
    std::string method;  // "maximum-likelihood", "legacy"
    std::array<double, 2> defaultErrors{};  // ratio fraction, rake degrees
    std::string errors;  // "none", "trials", "monte-carlo"
    std::size_t samples = 1000;
    std::uint64_t seed = 1;
    double confidence = 0.95;
    std::optional<double> attitudeError;
    std::size_t threads = 1;
};

// The error method of the settings, from the methods strain offers;
// none for "none".
std::unique_ptr<strain::ErrorMethod> errorMethod(const FitRequest& settings) {
    if (settings.errors == "none") return nullptr;
    if (settings.errors == "monte-carlo") {
        if (settings.samples < 1 || settings.samples > strain::maxSamples) {
            throw std::invalid_argument(fmt::format("samples: 1 to {} expected", strain::maxSamples));
        }
        if (!(settings.confidence > 0.0 && settings.confidence < 1.0)) {
            throw std::invalid_argument("confidence: a fraction above 0 and below 1 expected");
        }
        if (settings.attitudeError && !(*settings.attitudeError >= 0.0 && *settings.attitudeError <= 90.0)) {
            throw std::invalid_argument("attitude_error: 0 to 90 degrees expected");
        }
        strain::MonteCarloOptions options;
        options.samples = settings.samples;
        options.seed = settings.seed;
        options.confidence = settings.confidence;
        options.attitudeError = settings.attitudeError;
        return std::make_unique<strain::MonteCarloMethod>(options);
    }
    for (std::unique_ptr<strain::ErrorMethod>& method : strain::makeErrorMethods()) {
        if (method->name() == settings.errors) return std::move(method);
    }
    throw std::invalid_argument(fmt::format("errors '{}': not a method of strain", settings.errors));
}

// The names of the error methods, as --errors takes them.
std::vector<std::string> errorMethodNames() {
    std::vector<std::string> names;
    for (const std::unique_ptr<strain::ErrorMethod>& method : strain::makeErrorMethods()) {
        names.emplace_back(method->name());
    }
    return names;
}

// The fit of --method and --default-errors.
strain::FitSettings fitSettings(const FitRequest& request) {
    strain::FitSettings settings;
    const auto named = strain::valueNamed(strain::fitMethodNames, request.method);
    if (!named) {
        throw std::invalid_argument(
            fmt::format("method '{}': {} expected", request.method, strain::nameList(strain::fitMethodNames)));
    }
    settings.method = *named;
    const auto [ratio, rake] = request.defaultErrors;
    if (!(ratio > 0.0 && rake > 0.0 && std::isfinite(ratio) && std::isfinite(rake))) {
        throw std::invalid_argument("default_errors: a ratio fraction and a rake in degrees above 0 expected");
    }
    settings.defaults.ratioFraction = ratio;
    settings.defaults.rakeDegrees = rake;
    return settings;
}

// Every data set analysed as strain fit analyses the data sets of one file,
// the errors estimated as it estimates them, with the interpreter free to
// run other threads meanwhile.
std::vector<DataSetResult> fit(std::vector<InputDataSet> dataSets, const FitRequest& settings) {
    const strain::FitSettings fitting = fitSettings(settings);
    const std::unique_ptr<strain::ErrorMethod> method = errorMethod(settings);
    if (settings.threads < 1) throw std::invalid_argument("threads: at least 1 expected");
    const py::gil_scoped_release unlocked;
    core::WorkPool pool(settings.threads);
    std::vector<ReadResult> reads(1);
    reads.front().dataSets = std::move(dataSets);
    std::atomic<std::size_t> done{0};
    std::vector<strain::FileResults> files = strain::analyseFiles(std::move(reads), fitting, method.get(), pool, done);
    return std::move(files.front().results);
}

// The lines strain prints of the analysis of each result, in its order:
// its warnings (planes measured twice; the result is still analysed),
// then the line of a result that gave no ellipsoid, each with whether it
// is that line.
std::vector<std::pair<std::string, bool>> fitMessages(const std::vector<DataSetResult>& results) {
    std::vector<std::pair<std::string, bool>> lines;
    for (const DataSetResult& r : results) {
        for (std::string& w : strain::analysisWarnings(r)) lines.emplace_back(std::move(w), false);
        if (std::optional<std::string> failed = strain::dataSetMessage(r)) lines.emplace_back(std::move(*failed), true);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Synthesis.

// The data sets cut, as one (sets, N, 6) array, and the warnings of strain
// cut about them (planes named as the keyword names them).
py::tuple cut(const std::array<double, 3>& lengths, const std::array<double, 3>& attitude,
              const std::vector<std::array<double, 2>>& planes, int randomPlanes, const std::array<double, 2>& noise,
              int sets, std::uint64_t seed) {
    strain::CutPlan plan;
    plan.ellipsoid.lengths = {lengths[0], lengths[1], lengths[2]};
    plan.ellipsoid.dipDirection = attitude[0];
    plan.ellipsoid.dip = attitude[1];
    plan.ellipsoid.rakeOfX = attitude[2];
    for (const auto& [dip, dipDirection] : planes) plan.planes.push_back({0.0, dipDirection, dip});
    plan.randomPlanes = randomPlanes;
    plan.noise = {noise[0], noise[1]};
    plan.sets = sets;
    plan.seed = seed;
    if (sets < 1 || randomPlanes < 0 || (plan.planes.empty() && randomPlanes == 0)) {
        throw std::invalid_argument("a cut needs at least one plane and one data set");
    }
    std::vector<std::vector<Section>> dataSets;
    {
        const py::gil_scoped_release unlocked;
        dataSets = strain::cutDataSets(plan);
    }
    const auto n = static_cast<py::ssize_t>(dataSets.front().size());
    py::array_t<double> array({static_cast<py::ssize_t>(sets), n, valueCount});
    auto out = array.mutable_unchecked<3>();
    for (std::size_t k = 0; k < dataSets.size(); ++k) {
        const py::array_t<double> one = sectionArray(dataSets[k]);
        const auto in = one.unchecked<2>();
        for (py::ssize_t i = 0; i < n; ++i) {
            for (py::ssize_t c = 0; c < valueCount; ++c) out(static_cast<py::ssize_t>(k), i, c) = in(i, c);
        }
    }
    return py::make_tuple(array, strain::repeatedPlaneWarnings(plan, dataSets, "planes"));
}

// ---------------------------------------------------------------------------
// Plots.

void requireAnalysed(const std::vector<const DataSetResult*>& results) {
    if (results.empty()) throw std::invalid_argument("a plot needs at least one result");
    for (const DataSetResult* r : results) {
        if (r->status != strain::Status::analysed) {
            throw std::invalid_argument("a plot shows only results that are an ellipsoid");
        }
    }
}

// The options of strain plot flinn | nadai: --log, --labels, --group.
strain::ShapePlotOptions shapeOptions(bool logarithmic, const std::string& labels, const std::string& group) {
    strain::ShapePlotOptions options;
    options.logarithmic = logarithmic;
    const auto mode = strain::valueNamed(strain::labelModeNames, labels);
    if (!mode) {
        throw std::invalid_argument(
            fmt::format("labels '{}': {} expected", labels, strain::nameList(strain::labelModeNames)));
    }
    options.labels = *mode;
    const auto grouping = strain::valueNamed(strain::groupingNames, group);
    if (!grouping) {
        throw std::invalid_argument(
            fmt::format("group '{}': {} expected", group, strain::nameList(strain::groupingNames)));
    }
    options.group = *grouping;
    return options;
}

// The plot written as strain plot -o PATH writes it: in the format of the
// name's ending, the whole file or none of it.
void writePlot(const std::string& svg, const std::string& path, int dotsPerInch) {
    const std::optional<strain::PlotFormat> format = strain::plotFormatOf(path);
    if (!format || path.empty() || path == "-") throw std::invalid_argument(strain::unknownPlotFormat(path));
    std::optional<std::string> failed;
    {
        const py::gil_scoped_release unlocked;
        failed = strain::writeWholeFile(path, strain::plotBytes(*format, svg, dotsPerInch));
    }
    if (failed) {
        PyErr_SetString(PyExc_OSError, failed->c_str());
        throw py::error_already_set();
    }
}

std::vector<DataSetResult> copies(const std::vector<const DataSetResult*>& results) {
    std::vector<DataSetResult> all;
    all.reserve(results.size());
    for (const DataSetResult* r : results) all.push_back(*r);
    return all;
}

}  // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "The compiled part of sectionalstrain: strain's library for Python.";

    py::class_<InputDataSet>(m, "DataSet")
        .def_readonly("file", &InputDataSet::file)
        .def_readonly("set", &InputDataSet::set)
        .def_readonly("label", &InputDataSet::label)
        .def_readonly("line", &InputDataSet::line)
        .def_property_readonly("sections", [](const InputDataSet& d) { return sectionArray(d.sections); })
        .def_readonly("lines", &InputDataSet::sectionLines)
        .def_readonly("read_error", &InputDataSet::readError)
        .def("renamed", [](const InputDataSet& d, const std::string& file) {
            InputDataSet copy = d;
            copy.file = file;
            return copy;
        });

    py::class_<DataSetResult>(m, "Result")
        .def_property_readonly("input", [](const DataSetResult& r) { return r.input; })
        .def("to_dict", [](const DataSetResult& r) { return toPython(strain::toJson(r)); })
        .def("text", [](const DataSetResult& r) { return strain::textReport(r); });

    m.def("read_file", &readFile, py::arg("path"), py::arg("format"), py::arg("delimiter"),
          py::arg("implied_decimals"));
    m.def("read_text", &readText, py::arg("text"), py::arg("name"), py::arg("format"), py::arg("delimiter"),
          py::arg("implied_decimals"));
    m.def("read_table", &readTable, py::arg("values"), py::arg("labels"), py::arg("name"),
          py::arg("numbered"));

    m.def(
        "fit",
        [](std::vector<InputDataSet> dataSets, const std::string& method, const std::array<double, 2>& defaultErrors,
           const std::string& errors, std::size_t samples, std::uint64_t seed, double confidence,
           std::optional<double> attitudeError, std::size_t threads) {
            return fit(std::move(dataSets),
                       {method, defaultErrors, errors, samples, seed, confidence, attitudeError, threads});
        },
        py::arg("data_sets"), py::arg("method"), py::arg("default_errors"), py::arg("errors"), py::arg("samples"),
        py::arg("seed"), py::arg("confidence"), py::arg("attitude_error"), py::arg("threads"));
    m.def("fit_messages", &fitMessages, py::arg("results"));
    m.def(
        "json_document",
        [](const std::vector<const DataSetResult*>& results) {
            return toPython(strain::jsonDocument(copies(results)));
        },
        py::arg("results"));
    m.def(
        "json_text",
        [](const std::vector<const DataSetResult*>& results) {
            return strain::reportFormat("json").write(copies(results), nullptr);
        },
        py::arg("results"));
    // STRAIN_THREADS as strain takes it: the count, and the warning of a
    // value it ignores (empty if none) for the module to give as Python's.
    m.def("default_threads", [] {
        core::ThreadSetting setting = core::threadSetting(std::getenv("STRAIN_THREADS"), core::availableCores());
        return std::make_pair(setting.count, std::move(setting.warning));
    });
    m.attr("MAX_THREADS") = core::maxThreadCount;
    m.attr("MAX_NOISE") = py::make_tuple(strain::maxRatioNoise, strain::maxRakeNoise);
    m.def("fit_methods", [] {
        std::vector<std::string> names;
        for (const auto& entry : strain::fitMethodNames) names.emplace_back(entry.name);
        return names;
    });
    m.def("default_errors", [] {
        const strain::DefaultErrors defaults;
        return std::array<double, 2>{defaults.ratioFraction, defaults.rakeDegrees};
    });
    m.def("error_methods", &errorMethodNames);

    m.def("cut", &cut, py::arg("lengths"), py::arg("attitude"), py::arg("planes"), py::arg("random_planes"),
          py::arg("noise"), py::arg("sets"), py::arg("seed"));

    m.def(
        "stereonet_svg",
        [](const DataSetResult& result, bool grid) {
            requireAnalysed({&result});
            strain::StereonetOptions options;
            options.grid = grid;
            return strain::stereonetSvg(result, options);
        },
        py::arg("result"), py::arg("grid"));
    m.def(
        "flinn_svg",
        [](const std::vector<const DataSetResult*>& results, bool logarithmic, const std::string& labels,
           const std::string& group) {
            requireAnalysed(results);
            return strain::flinnSvg(copies(results), shapeOptions(logarithmic, labels, group));
        },
        py::arg("results"), py::arg("log"), py::arg("labels"), py::arg("group"));
    m.def(
        "nadai_svg",
        [](const std::vector<const DataSetResult*>& results, const std::string& labels, const std::string& group) {
            requireAnalysed(results);
            return strain::nadaiSvg(copies(results), shapeOptions(false, labels, group));
        },
        py::arg("results"), py::arg("labels"), py::arg("group"));
    m.def("write_plot", &writePlot, py::arg("svg"), py::arg("path"), py::arg("dpi"));

    py::register_exception<strain::RenderError>(m, "RenderError", PyExc_RuntimeError);
}
