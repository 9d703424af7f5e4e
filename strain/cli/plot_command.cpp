// strain plot stereonet | flinn | nadai.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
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
#include "strain/cli/plot_output.hpp"
#include "strain/plot/shape_diagrams.hpp"
#include "strain/plot/stereonet.hpp"

namespace strain {

namespace {

// Draws one of three diagrams from data files and writes it as a single plot. addPlotCommand
// registers a subcommand per diagram, and addDiagram binds its options to a PlotOptions and stores
// an action that calls runPlot. runPlot settles the format and the output first, then reads,
// analyses and reports on the files, and only then draws and commits. Problems with one data set
// do not stop the others from being drawn, but they do show in the exit status. A return before
// the commit leaves an existing output file as it was.
enum class Diagram { stereonet, flinn, nadai };

// The options of all three diagrams in one struct. addDiagram binds only those a diagram offers,
// so the rest keep the defaults given here: a stereonet never changes labels or group, for
// example.
struct PlotOptions {
    std::vector<std::string> files;
    ReadOptions input;
    FitSettings settings;
    ErrorChoice errors;
    std::string output;  // empty or "-": the SVG on standard output
    // The help texts in addDiagram spell out this default and those below by hand, so a change
    // here needs the same change there.
    int dotsPerInch = 300;
    std::string set = "1";  // stereonet: the data set of the file, by its label or number
    bool grid = false;      // stereonet
    bool logarithmic = false;  // Flinn
    std::string labels = "auto";  // Flinn and Hsu-Nadai
    std::string group = "file";
};

void print(const std::vector<std::string>& messages) {
    for (const std::string& m : messages) {
        fmt::print(stderr, "{}\n", m);
    }
}

// Keeps only the data set that `set` names (by its label or number) with
// its own problems; the problems of the file as a whole move to `fileProblems`.
// False if the file holds no such data set.
bool keepOnly(ReadResult& read, const std::string& set, std::vector<Problem>& fileProblems) {
    // When the set is not found, the read is left untouched, so that runPlot can still report
    // every problem in it.
    const std::optional<std::size_t> index = findDataSet(read, set);
    if (!index) {
        return false;
    }
    // The chosen set is moved into the new list before the old elements are destroyed, so taking
    // it from the very vector being assigned is sound.
    read.dataSets = {std::move(read.dataSets[*index])};
    fileProblems = std::move(read.problems);
    read.problems.clear();
    return true;
}

// Turns the option strings into the enums of the plot library and makes the SVG. Both option
// structs are filled whatever the diagram, and the switch picks the one that applies. `results`
// must not be empty, because the stereonet takes its first element.
std::string drawn(Diagram diagram, const std::vector<DataSetResult>& results, const PlotOptions& options,
                  std::size_t dataSets) {
    ShapePlotOptions shape;
    shape.logarithmic = options.logarithmic;
    // The parser has already limited the strings to auto, all and none, so what is left after the
    // two comparisons is auto.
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

// The order of the steps matters: cheap refusals come before the work, and nothing reaches the
// target until the whole plot exists in memory.
int runPlot(Diagram diagram, const PlotOptions& options) {
    // Without a format there is nothing to render, so an unknown extension is refused before any
    // file is read or created.
    const std::optional<PlotFormat> format = plotFormatOf(options.output);
    if (!format) {
        fmt::print(stderr, "{}\n", unknownPlotFormat(options.output));
        return exitUsage;
    }
    OutputFile output(options.output);
    // Comes before open, since a target that is no regular file is opened directly there.
    if (output.replacesAnInput(options.files)) {
        fmt::print(stderr, "strain: {}: the output would replace an input file\n", options.output);
        return exitUsage;
    }
    if (!output.open()) {
        return exitWriteFailed;
    }
    // One pool serves both the reading and the analysis.
    core::WorkPool pool(core::threadCountFromEnvironment());
    std::vector<ReadResult> reads = readFiles(options.files, options.input, pool);
    // The stereonet of a data set is made when that data set is sound,
    // whatever the rest of its file holds.
    std::vector<Problem> fileProblems;
    // keepOnly runs for a stereonet alone. For the other diagrams fileProblems stays empty, and
    // the problems of a file stay in its ReadResult for fitMessages to report.
    if (diagram == Diagram::stereonet && !keepOnly(reads.front(), options.set, fileProblems)) {
        print(fitMessages({FileResults{reads.front(), {}}}).messages);
        const std::string missing = noSuchDataSet(reads.front(), options.set);
        // When this text is empty, the messages just printed are all that is said.
        if (!missing.empty()) {
            print({problemMessage({options.files.front(), 0, Severity::error, missing})});
        }
        return exitBadInput;
    }
    bool fileFailed = false;
    // keepOnly took these problems out of the read, so they are printed here, and an error among
    // them is remembered for the exit status.
    for (const Problem& p : fileProblems) {
        print({problemMessage(p)});
        fileFailed = fileFailed || p.severity == Severity::error;
    }
    // Counted now because the next statement moves `reads` away.
    const std::size_t dataSets = dataSetCount(reads);
    std::atomic<std::size_t> done{0};
    const std::vector<FileResults> files =
        analyseFiles(std::move(reads), options.settings, options.errors.chosen, pool, done);
    const FitReport checked = fitMessages(files);
    print(checked.messages);
    // A plot shows every data set that gave an ellipsoid; the messages and
    // the exit status tell of the others.
    std::vector<DataSetResult> results;
    for (const FileResults& file : files) {
        std::copy_if(file.results.begin(), file.results.end(), std::back_inserter(results),
                     [](const DataSetResult& r) { return r.status == Status::analysed; });
    }
    // Also guards drawn, which needs at least one result.
    if (results.empty()) {
        fmt::print(stderr, "strain: no plot was made\n");
        return exitBadInput;
    }
    // If rendering throws, the output is still uncommitted and its destructor removes the
    // temporary file.
    const std::string bytes = plotBytes(*format, drawn(diagram, results, options, dataSets), options.dotsPerInch);
    if (!output.commit(bytes)) return exitWriteFailed;
    // A plot can be written and the status still be exitBadInput: with three data sets of which
    // one fails, the other two are drawn and the status reports the third.
    return fileFailed || checked.exitStatus != exitSuccess ? exitBadInput : exitSuccess;
}

void addDiagram(CLI::App& plot, CommandAction& action, Diagram diagram, const char* name, const char* description) {
    addCommand(plot, name, description, [&action, diagram](CLI::App* command) {
        // Shared, because the parser writes into these options after this function has returned,
        // and the stored action reads them later still.
        auto options = std::make_shared<PlotOptions>();
        addFileOptions(*command, options->files, options->input);
        addFitOptions(*command, options->settings);
        addErrorOptions(*command, options->errors);
        command
            ->add_option("-o,--output", options->output,
                         "The plot: a name ending in .svg, .png or .pdf; without it, the SVG goes to standard output")
            ->option_text("OUT");
        command->add_option("--dpi", options->dotsPerInch, "Resolution of a PNG, in dots per inch, 10 to 1200")
            ->check(wholeNumberRange(10, 1200))
            ->option_text("N  (default 300)");
        if (diagram == Diagram::stereonet) {
            // addFileOptions must have added FILE by now, as get_option throws for an unknown
            // name. Limiting it to one file is what lets runPlot look at the first read alone.
            command->get_option("FILE")
                ->expected(1)
                ->option_text("")
                ->description("The data file: the sectional data file, or CSV (a name ending in .csv); - is standard input");
            command->add_option("--set", options->set, "The data set of the file to plot: its set value in CSV, or its "
                                                      "number from 1")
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
        // The callback runs while the command line is parsed and only stores the work. The action
        // holds its own share of the options, whereas `action` is a reference and must outlive the
        // parse.
        command->callback([&action, diagram, options] { action = [diagram, options] { return runPlot(diagram, *options); }; });
    });
}

}  // namespace

void addPlotCommand(CLI::App& app, CommandAction& action) {
    addCommand(app, "plot", "Draw a stereonet, a Flinn or a Hsu-Nadai diagram as SVG, PNG or PDF.", [&action](CLI::App* plot) {
        // A bare "strain plot" is a usage error: exactly one diagram has to be named.
        plot->require_subcommand(1);
        addDiagram(*plot, action, Diagram::stereonet, "stereonet",
                   "The planes, poles and long axes of one data set with the fitted axes, on an equal-area net");
        addDiagram(*plot, action, Diagram::flinn, "flinn", "Rxy against Ryz for every data set of every file");
        addDiagram(*plot, action, Diagram::nadai, "nadai",
                   "The octahedral shear strain and the Lode parameter of every data set of every file");
    });
}

}  // namespace strain
