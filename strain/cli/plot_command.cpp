// strain plot stereonet | flinn | nadai.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/cli/command.hpp"
#include "strain/estimates/option_checks.hpp"
#include "strain/cli/command_options.hpp"
#include "strain/cli/fit_run.hpp"
#include "strain/cli/output_file.hpp"
#include "strain/plot/render.hpp"
#include "strain/plot/shape_diagrams.hpp"
#include "strain/plot/stereonet.hpp"

namespace strain {

namespace {

enum class Diagram { stereonet, flinn, nadai };
enum class PlotFormat { svg, png, pdf };

struct PlotOptions {
    std::vector<std::string> files;
    InputFormat input = InputFormat::automatic;
    ErrorChoice errors;
    std::string output;  // empty or "-": the SVG on standard output
    int dotsPerInch = 300;
    std::string set = "1";  // stereonet: the data set, by its CSV set value or its number
    bool grid = false;      // stereonet
    bool logarithmic = false;  // Flinn
    std::string labels = "auto";  // Flinn and Hsu-Nadai
    std::string group = "file";
};

// The format of the file named `output`, by its extension.
std::optional<PlotFormat> formatOf(const std::string& output) {
    if (output.empty() || output == "-") {
        return PlotFormat::svg;
    }
    std::string extension = std::filesystem::path(output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".svg") {
        return PlotFormat::svg;
    }
    if (extension == ".png") {
        return PlotFormat::png;
    }
    if (extension == ".pdf") {
        return PlotFormat::pdf;
    }
    return std::nullopt;
}

// The check of a whole-number option from `low` to `high`: decimal digits
// only (no sign, no 0x, no exponent).
CLI::Validator wholeNumberRange(int low, int high) {
    return CLI::Validator(
        [low, high](const std::string& text) {
            int value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            return digits && error == std::errc{} && stop == end && value >= low && value <= high
                       ? std::string()
                       : fmt::format("{} is not a whole number from {} to {}", text, low, high);
        },
        "");
}

void print(const std::vector<std::string>& messages) {
    for (const std::string& m : messages) {
        fmt::print(stderr, "{}\n", m);
    }
}

// The data set that `set` names: the one whose CSV set value it is, else
// the one of that number (decimal digits only).
std::optional<std::size_t> findSet(const ReadResult& read, const std::string& set) {
    for (std::size_t i = 0; i < read.dataSets.size(); ++i) {
        if (!read.dataSets[i].label.empty() && read.dataSets[i].label == set) {
            return i;
        }
    }
    std::size_t number = 0;
    const char* end = set.data() + set.size();
    const auto [stop, error] = std::from_chars(set.data(), end, number);
    const bool digits = !set.empty() && std::all_of(set.begin(), set.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && error == std::errc{} && stop == end && number >= 1 && number <= read.dataSets.size()) {
        return number - 1;
    }
    return std::nullopt;
}

// Keeps only data set `index` of the file, with its own problems and those
// of the file as a whole: a problem on a line of another data set is that
// data set's, wherever its lines lie in the file.
void keepOnly(ReadResult& read, std::size_t index) {
    const auto lineOf = [](const InputDataSet& set, int line) {
        return line == set.line || std::find(set.sectionLines.begin(), set.sectionLines.end(), line) != set.sectionLines.end();
    };
    std::erase_if(read.problems, [&](const Problem& p) {
        if (p.line == 0 || lineOf(read.dataSets[index], p.line)) {
            return false;
        }
        for (std::size_t i = 0; i < read.dataSets.size(); ++i) {
            if (i != index && lineOf(read.dataSets[i], p.line)) {
                return true;
            }
        }
        return false;
    });
    read.dataSets = {read.dataSets[index]};
}

std::string drawn(Diagram diagram, const std::vector<DataSetResult>& results, const PlotOptions& options,
                  std::size_t dataSets) {
    ShapePlotOptions shape;
    shape.logarithmic = options.logarithmic;
    shape.labels = options.labels == "all" ? LabelMode::all : options.labels == "none" ? LabelMode::none : LabelMode::automatic;
    shape.group = options.group == "set" ? Grouping::set : Grouping::file;
    shape.files = options.files;
    shape.dataSets = dataSets;
    StereonetOptions stereonet;
    stereonet.grid = options.grid;
    switch (diagram) {
        case Diagram::stereonet: return stereonetSvg(results.front(), stereonet);
        case Diagram::flinn: return flinnSvg(results, shape);
        case Diagram::nadai: return nadaiSvg(results, shape);
    }
    return {};
}

std::string inFormat(PlotFormat format, std::string svg, int dotsPerInch) {
    switch (format) {
        case PlotFormat::svg: return svg;
        case PlotFormat::png: return renderPng(svg, dotsPerInch);
        case PlotFormat::pdf: return renderPdf(svg);
    }
    return {};
}

int runPlot(Diagram diagram, const PlotOptions& options) {
    const std::optional<PlotFormat> format = formatOf(options.output);
    if (!format) {
        fmt::print(stderr, "strain: {}: unknown output format: the name must end in .svg, .png or .pdf\n",
                   options.output);
        return exitUsage;
    }
    OutputFile output(options.output);
    if (output.replacesAnInput(options.files)) {
        fmt::print(stderr, "strain: {}: the output would replace an input file\n", options.output);
        return exitUsage;
    }
    if (!output.open()) {
        return exitWriteFailed;
    }
    core::WorkPool pool(core::threadCountFromEnvironment());
    std::vector<ReadResult> reads = readFiles(options.files, options.input, pool);
    if (diagram == Diagram::stereonet) {
        ReadResult& read = reads.front();
        const std::optional<std::size_t> index = findSet(read, options.set);
        if (!index) {
            const FitReport checked = fitMessages({FileResults{read, {}}});
            print(checked.messages);
            const std::size_t count = read.dataSets.size();
            if (count == 0 && checked.exitStatus != exitSuccess) {
                fmt::print(stderr, "strain: no plot was made\n");  // the file's own message says why
            } else {
                fmt::print(stderr, "strain: {}: there is no data set {}: the file holds {} data set{}\n",
                           options.files.front(), options.set, count, count == 1 ? "" : "s");
            }
            return exitBadInput;
        }
        keepOnly(read, *index);
    }
    const std::size_t dataSets = dataSetCount(reads);
    std::atomic<std::size_t> done{0};
    const std::vector<FileResults> files = analyseFiles(std::move(reads), options.errors.chosen, pool, done);
    const FitReport checked = fitMessages(files);
    print(checked.messages);
    // A plot shows every data set that gave an ellipsoid; the messages and
    // the exit status tell of the others.
    std::vector<DataSetResult> results;
    for (const FileResults& file : files) {
        std::copy_if(file.results.begin(), file.results.end(), std::back_inserter(results),
                     [](const DataSetResult& r) { return r.status == Status::analysed; });
    }
    if (results.empty()) {
        fmt::print(stderr, "strain: no plot was made\n");
        return exitBadInput;
    }
    const std::string bytes = inFormat(*format, drawn(diagram, results, options, dataSets), options.dotsPerInch);
    return output.commit(bytes) ? checked.exitStatus : exitWriteFailed;
}

CLI::App* addDiagram(CLI::App& plot, CommandAction& action, Diagram diagram, const char* name, const char* description) {
    auto* command = plot.add_subcommand(name, description);
    auto options = std::make_shared<PlotOptions>();
    addFileOptions(*command, options->files, options->input);
    addErrorOptions(*command, options->errors);
    command
        ->add_option("-o,--output", options->output,
                     "The plot: a name ending in .svg, .png or .pdf; without it, the SVG goes to standard output")
        ->option_text("OUT");
    command->add_option("--dpi", options->dotsPerInch, "Resolution of a PNG, in dots per inch, 10 to 1200")
        ->check(wholeNumberRange(10, 1200))
        ->option_text("N  (default 300)");
    if (diagram == Diagram::stereonet) {
        command->get_option("FILE")
            ->expected(1)
            ->option_text("")
            ->description("The data file: the sectional data file, or CSV (a name ending in .csv); - is standard input");
        command->add_option("--set", options->set, "The data set of the file to plot: its CSV set value, or its number from 1")
            ->check(CLI::Validator([](const std::string& text) { return text.empty() ? std::string("--set is empty") : std::string(); }, ""))
            ->option_text("K  (default 1)");
        command->add_flag("--grid", options->grid, "Draw a 10 degree equal-area net under the data");
    } else {
        command->add_option("--labels", options->labels,
                            "Label each point with its data set: auto (where a label covers nothing; the legend counts "
                            "those left out), all, or none")
            ->check(CLI::IsMember({"auto", "all", "none"}))
            ->option_text("auto|all|none  (default auto)");
        command->add_option("--group", options->group, "A colour and marker for each file, or for each data set")
            ->check(CLI::IsMember({"file", "set"}))
            ->option_text("file|set  (default file)");
    }
    if (diagram == Diagram::flinn) {
        command->add_flag("--log", options->logarithmic, "Logarithmic axes");
    }
    command->callback([&action, diagram, options] { action = [diagram, options] { return runPlot(diagram, *options); }; });
    return command;
}

}  // namespace

void addPlotCommand(CLI::App& app, CommandAction& action) {
    auto* plot = app.add_subcommand("plot", "Draw a stereonet, a Flinn or a Hsu-Nadai diagram as SVG, PNG or PDF.");
    plot->require_subcommand(1);
    addDiagram(*plot, action, Diagram::stereonet, "stereonet",
               "The planes, poles and long axes of one data set with the fitted axes, on an equal-area net");
    addDiagram(*plot, action, Diagram::flinn, "flinn", "Rxy against Ryz for every data set of every file");
    addDiagram(*plot, action, Diagram::nadai, "nadai",
               "The octahedral shear strain and the Lode parameter of every data set of every file");
}

}  // namespace strain
