// strain fit and strain check.
#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/work_pool.hpp"
#include "strain/cli/command.hpp"
#include "strain/cli/command_options.hpp"
#include "strain/cli/background_writer.hpp"
#include "strain/cli/fit_run.hpp"
#include "strain/cli/fit_stream.hpp"
#include "strain/cli/output_file.hpp"
#include "strain/cli/output_format.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/model/printable.hpp"
#include "strain/output/common.hpp"
#include "strain/output/formats.hpp"

namespace strain {

namespace {

// The choices of an option, from the table of their names.
template <class Value, std::size_t N>
std::map<std::string, Value> choiceMap(const std::array<Named<Value>, N>& table) {
    // The map sorts the choices by name, which is the order the help shows them in, not that of
    // the table. Of two entries with the same name the first would stay.
    std::map<std::string, Value> named;
    for (const Named<Value>& entry : table) named.emplace(std::string(entry.name), entry.value);
    return named;
}

// The options of strain fit are bound to these fields by reference, so the object must stay at one
// address from the making of the options until runFit returns; addFitCommand holds it in a
// shared_ptr.
struct FitOptions {
    std::vector<std::string> files;  // "-" is standard input
    ReadOptions input;
    FitSettings settings;
    // Owns the error methods that errors.chosen points into, so it has to live as long as the fit
    // runs.
    ErrorChoice errors;
    // The first entry of the report formats is the default. addChoice shows it in the help, and a
    // typed --format or the extension of the output replaces it.
    const ReportFormat* format = &reportFormats().front();
    std::string output;  // empty or "-": standard output
};

// An option whose value is one of the names of `choices` (in any case);
// `target` gets the choice named.
template <class Choice>
CLI::Option* addChoice(CLI::App& command, const std::string& name, Choice& target,
                       const std::map<std::string, Choice>& choices, const std::string& description) {
    // The value that target holds at the time of this call is shown as the default, so set it
    // first. The option keeps a reference to target, which must outlive parsing, but its own copy
    // of choices, so callers may pass a temporary map.
    std::vector<std::string> names;
    for (const auto& [key, value] : choices) names.push_back(key);
    std::string shown;
    for (const auto& [key, value] : choices) {
        if (value == target) shown = key;
    }
    return command
        .add_option_function<std::string>(
            name, [&target, choices](const std::string& value) { target = choices.at(value); }, description)
        ->transform(CLI::IsMember(names, CLI::ignore_case).description(""))
        ->option_text(fmt::format("{}  (default {})", fmt::join(names, "|"), shown));
}

// Shows "strain: N of M data sets" on standard error while a long run goes
// on, when standard error is a terminal; clears it at the end. Where the
// system starts no thread for it, the run goes on without it.
class ProgressLine {
public:
    explicit ProgressLine(const FitProgress& progress) {
        // Without a terminal no thread is started, so a log file or pipe never receives the
        // carriage returns. The destructor recognises this case, and that of a failed start, by
        // thread_ not being joinable.
        if (::isatty(STDERR_FILENO) == 0) return;
        try {
            startThread(progress);
        } catch (const std::system_error&) {
        }
    }
    ~ProgressLine() {
        if (!thread_.joinable()) return;
        {
            // The flag is set under the mutex so that the change can't fall between the thread's
            // look at it and its going to sleep, where the notification would be lost and the end
            // put off until the next timeout.
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        wake_.notify_one();
        // Joining makes sure that the line is cleared and that the thread no longer uses progress
        // or the members when the destructor returns.
        thread_.join();
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    void startThread(const FitProgress& progress) {
        // The thread keeps a reference to progress, which must therefore outlive this object;
        // runFit declares it first.
        thread_ = std::thread([this, &progress] {
            const auto start = std::chrono::steady_clock::now();
            std::unique_lock lock(mutex_);
            bool shown = false;
            // wait_for returns the predicate's value: false after 200 ms without an end, which
            // makes another round, and true once finished_ is set, which leaves the loop at once.
            // A short run is thus not held up by the interval.
            while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return finished_; })) {
                const std::size_t total = progress.found.load();
                // Nothing is shown in the first second or before a data set has been found, so
                // quick runs leave the terminal untouched and "0 of 0" doesn't appear.
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1) || total == 0) continue;
                std::fprintf(stderr, "\rstrain: %zu of %zu data sets", progress.done.load(), total);
                std::fflush(stderr);
                shown = true;
            }
            // Goes back to the start of the line and erases it, so that the messages runFit prints
            // next start on an empty line. If nothing was shown, nothing is sent.
            if (shown) {
                std::fprintf(stderr, "\r\033[K");
                std::fflush(stderr);
            }
        });
    }

    // Declared ahead of the mutex and the condition it uses, which works because the thread starts
    // in the constructor's body, when all members exist, and is joined in the destructor's body,
    // before any is destroyed.
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Read and written only with mutex_ held.
    bool finished_ = false;
};

// The results go from streamFit to the writer, from there to output.append, and count as delivered
// only with the commit at the end. Declaration order matters: output, pool and progress are used
// by the objects declared after them and so must be destroyed later.
int runFit(const FitOptions& options) {
    OutputFile output(options.output);
    // This check has to precede open(), so that a run whose output names one of its inputs ends as
    // a usage error with the output not yet opened.
    if (output.replacesAnInput(options.files)) {
        fmt::print(stderr, "strain: {}: the output would replace an input file\n", options.output);
        return exitUsage;
    }
    if (!output.open()) return exitWriteFailed;
    core::WorkPool pool(core::threadCountFromEnvironment());
    FitProgress progress;
    BackgroundWriter writer([&output](std::string_view bytes) { return output.append(bytes); });
    StreamedFit run;
    {
        // The block ends the progress line before anything else is printed; otherwise its thread
        // could write between the messages below.
        const ProgressLine line(progress);
        run = streamFit(options.files, options.input, options.settings, options.errors.chosen, *options.format, pool,
                        writer, progress);
    }
    // The writer has to be finished before the output is committed or failed, as only then is it
    // known whether every append succeeded. The messages are printed in either case, so a write
    // error doesn't hide the problems of the data.
    const bool written = writer.finish();
    for (const std::string& message : run.messages) fmt::print(stderr, "{}\n", message);
    if (!written) {
        output.fail();
        return exitWriteFailed;
    }
    // When the run wrote no output, the commit is skipped and the status of the run is passed on.
    if (!run.wroteOutput) return run.exitStatus;
    // A failed commit outranks the status of the fit, even a successful one.
    if (!output.commit()) return exitWriteFailed;
    return run.exitStatus;
}

// The problems of a file as strain fit finds them before it fits: the
// readers', and what the planes of each sound data set say of it (an
// underdetermined data set, a plane measured twice), in line order. The
// data sets are looked at side by side on the pool.
std::vector<Problem> checkProblems(const ReadResult& read, core::WorkPool& pool) {
    // The readers' problems come first and those of the geometry are added behind them, so the two
    // are out of order until inLineOrder sorts them at the end.
    std::vector<Problem> problems = allProblems(read);
    // One slot per data set: each task writes only its own, so no lock is needed, and the result
    // doesn't depend on the order in which the pool runs them.
    std::vector<std::vector<Problem>> geometry(read.dataSets.size());
    pool.forEach(read.dataSets.size(), [&](std::size_t i, std::size_t) {
        // A data set with a read error keeps an empty slot, as its sections can't be relied on;
        // allProblems already reports what the reader found.
        if (read.dataSets[i].readError.empty()) geometry[i] = geometryProblems(read.dataSets[i]);
    });
    for (std::size_t i = 0; i < read.dataSets.size(); ++i) {
        const InputDataSet& set = read.dataSets[i];
        for (Problem& p : geometry[i]) {
            // Only errors get the number of the data set and the "underdetermined" phrase in
            // front; warnings keep their own text.
            if (p.severity == Severity::error) {
                p.what = fmt::format("data set {} {}: {}", set.set, statusPhrase(Status::underdetermined), p.what);
            }
            problems.push_back(std::move(p));
        }
    }
    return inLineOrder(std::move(problems));
}

// Problems (errors) make the exit status 1, warnings do not, as in strain fit.
int runCheck(const std::vector<std::string>& files, const ReadOptions& options) {
    // The summary is gathered for all files and written in one commit at the end, while the
    // problems go to standard error file by file.
    OutputFile output("-");
    int status = exitSuccess;
    std::string summary;
    core::WorkPool pool(core::threadCountFromEnvironment());
    // All files are read before the first is reported; reads[i] belongs to files[i].
    const std::vector<ReadResult> reads = readFiles(files, options, pool);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ReadResult& read = reads[i];
        const std::vector<Problem> problems = checkProblems(read, pool);
        for (const Problem& p : problems) fmt::print(stderr, "{}\n", problemMessage(p));
        std::size_t sections = 0;
        for (const InputDataSet& set : read.dataSets) sections += set.sections.size();
        const auto count = [&problems](Severity severity) {
            return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(),
                                                          [severity](const Problem& p) { return p.severity == severity; }));
        };
        // Errors and warnings are counted apart, and only errors are called problems. A file with
        // 2 data sets, 1 section and a single warning gives "2 data sets, 1 section, no problems,
        // 1 warning".
        const std::size_t n = count(Severity::error);
        const std::size_t warnings = count(Severity::warning);
        summary += fmt::format("{}: {} data set{}, {} section{}, {}{}\n", printable(files[i]), read.dataSets.size(),
                               read.dataSets.size() == 1 ? "" : "s", sections, sections == 1 ? "" : "s",
                               n == 0 ? std::string("no problems") : fmt::format("{} problem{}", n, n == 1 ? "" : "s"),
                               warnings == 0 ? std::string()
                                             : fmt::format(", {} warning{}", warnings, warnings == 1 ? "" : "s"));
        // The status is only ever raised, so one bad file among good ones decides it, wherever it
        // stands in the list.
        if (n > 0) status = exitBadInput;
    }
    if (!output.commit(summary)) return exitWriteFailed;
    return status;
}

}  // namespace

void addFileOptions(CLI::App& command, std::vector<std::string>& files, ReadOptions& read) {
    command
        .add_option_function<std::vector<std::string>>(
            "FILE",
            [&files](const std::vector<std::string>& given) {
                // Checked on the complete list and before it is stored, so a refused command line
                // leaves files unchanged.
                if (std::count(given.begin(), given.end(), "-") > 1) {
                    throw CLI::ValidationError("FILE", "- (standard input) is given twice: it can be read once");
                }
                files = given;
            },
            "Data files: the sectional data file, or CSV (a name ending in .csv); - is standard input")
        ->required()
        ->option_text("...");
    // files and read are bound by reference and must live until parsing is over. The defaults in
    // the help are the values read holds on entry.
    addChoice(command, "--input", read.format, choiceMap(inputFormatNames),
              fmt::format("Format of the files: auto (CSV for a name ending in .csv, else the sectional data file), "
                          "sfd or csv (a header row naming the columns {} and optionally {}, then a row per section)",
                          fmt::join(csvValueColumns, ", "), csvSetColumn));
    addChoice(command, "--delimiter", read.delimiter, choiceMap(delimiterNames),
              "CSV: the separator of the fields; auto takes the one of comma, semicolon and tab that makes the "
              "header row");
    command.add_flag("--implied-decimals", read.impliedDecimals,
                     "Sectional data file: a value without a decimal point has six implied decimals (80 reads as "
                     "0.00008), as the file format defines; without this option such a value is refused");
}

void addFitOptions(CLI::App& command, FitSettings& settings) {
    addChoice(command, "--method", settings.method, choiceMap(fitMethodNames),
              "How the ellipsoid is fitted: maximum-likelihood (the ellipsoid of least chi-square of the sections' "
              "log-shapes with their stated errors) or legacy (sectfit's fit)");
    command
        .add_option_function<std::string>(
            "--default-errors",
            [&settings](const std::string& text) {
                // ratio=FRACTION and rake=DEGREES, either or both, each above 0.
                std::string_view rest(text);
                // Takes one item per round. For "ratio=0.1,rake=8" the first item is the 9
                // characters before the comma, and removing 10 leaves "rake=8", which is as long
                // as the rest and ends the loop. A trailing comma leaves an empty item, which is
                // refused.
                for (;;) {
                    const std::string_view item = rest.substr(0, rest.find(','));
                    const std::size_t equals = item.find('=');
                    const std::string_view key = item.substr(0, equals);
                    const std::string_view number = equals == std::string_view::npos ? "" : item.substr(equals + 1);
                    double value = 0.0;
                    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
                    // Unlike --noise, this refuses 0, since the value replaces a stated error of
                    // 0. The comparison of stop with the end refuses trailing characters, as in
                    // "5deg".
                    if ((key != "ratio" && key != "rake") || number.empty() || error != std::errc{} ||
                        stop != number.data() + number.size() || !std::isfinite(value) || !(value > 0.0)) {
                        throw CLI::ValidationError(
                            "--default-errors",
                            fmt::format("'{}' is not ratio=FRACTION or rake=DEGREES with a value above 0", item));
                    }
                    (key == "ratio" ? settings.defaults.ratioFraction : settings.defaults.rakeDegrees) = value;
                    if (item.size() == rest.size()) break;
                    rest.remove_prefix(item.size() + 1);
                }
            },
            "The standard errors taken where a section states an error of 0: of its ratio as a fraction of the ratio, "
            "of its rake in degrees; chi-square, its p-value and the flags are then not given")
        ->option_text("ratio=F,rake=D  (default ratio=0.05,rake=5)");
}

// chosen stays nullptr, which stands for "none", until --errors is parsed.
ErrorChoice::ErrorChoice() : methods(makeErrorMethods()) {}

void addErrorOptions(CLI::App& command, ErrorChoice& errors) {
    // The entry for nullptr makes "none" a choice like the others, and as chosen starts out as
    // nullptr it is also the default shown.
    std::map<std::string, const ErrorMethod*> choices = {{"none", nullptr}};
    std::string help = "Error estimates: none";
    std::vector<std::pair<const ErrorMethod*, std::vector<CLI::Option*>>> options;
    for (const std::unique_ptr<ErrorMethod>& method : errors.methods) {
        choices.emplace(std::string(method->name()), method.get());
        // Comparing addresses finds the last method, which gets the "or " in front, however many
        // the registry holds.
        help += fmt::format("; {}{} ({})", &method == &errors.methods.back() ? "or " : "", method->name(),
                            method->description());
    }
    addChoice(command, "--errors", errors.chosen, choices, help);
    for (const std::unique_ptr<ErrorMethod>& method : errors.methods) {
        // Every method adds its options whether chosen or not, because --errors may come after
        // them on the command line. The list remembers which option belongs to which method for
        // the check below.
        options.emplace_back(method.get(), method->addOptions(command));
    }
    // Once the command is parsed, when --errors is known.
    command.parse_complete_callback([&command, &errors, options] {
        for (const auto& [method, list] : options) {
            if (method == errors.chosen) continue;
            for (const CLI::Option* option : list) {
                // Counts what was typed, so an option left at its default is no error.
                if (command.count(option->get_name()) > 0) {
                    throw CLI::ValidationError(option->get_name(),
                                               fmt::format("is an option of --errors {}", method->name()));
                }
            }
        }
    });
}

void addFitCommand(CLI::App& app, CommandAction& action) {
    addCommand(app, "fit", "Fit the strain ellipsoid of every data set of every file.", [&action](CLI::App* fit) {
        auto options = std::make_shared<FitOptions>();
        addFileOptions(*fit, options->files, options->input);
        addFitOptions(*fit, options->settings);
        addErrorOptions(*fit, options->errors);
        std::map<std::string, const ReportFormat*> formats;
        // The map holds pointers to the entries of the table, not copies, and options->format is
        // set to one of them.
        for (const ReportFormat& format : reportFormats()) formats.emplace(std::string(format.name), &format);
        addChoice(*fit, "--format", options->format, formats, "Output format");
        fit->add_option("-o,--output", options->output,
                        "Write the results to this file instead of standard output; without --format, a name ending "
                        "in .json or .csv chooses that format")
            ->option_text("FILE");
        fit->callback([fit, &action, options] {
            std::vector<FormatExtension> extensions;
            for (const ReportFormat& format : reportFormats()) extensions.push_back({format.extension, format.name});
            // The extension decides only if --format wasn't typed: -o out.json alone gives JSON,
            // but --format csv -o out.json writes CSV. This has to wait for the callback, when
            // both options are known in whatever order they came.
            if (fit->count("--format") == 0) {
                if (const auto named = formatByExtension(options->output, extensions)) {
                    options->format = &reportFormat(*named);
                }
            }
            // The action shares ownership of the options, and with them of the error methods, so
            // both are still there when it runs after parsing.
            action = [options] { return runFit(*options); };
        });
    });
}

void addCheckCommand(CLI::App& app, CommandAction& action) {
    addCommand(app, "check", "Read and validate data files without analysing them.", [&action](CLI::App* check) {
        // Held by shared pointers because the options write to them after this function has
        // returned, and runCheck reads them later still.
        auto files = std::make_shared<std::vector<std::string>>();
        auto read = std::make_shared<ReadOptions>();
        addFileOptions(*check, *files, *read);
        // Taken and checked as fit and plot take them, so that one command
        // line's options serve all three; reading does not depend on them.
        auto settings = std::make_shared<FitSettings>();
        addFitOptions(*check, *settings);
        // These are the two options that addFitOptions has just added; get_option throws if a name
        // is not found, so a renamed option must be renamed here too.
        for (const char* name : {"--method", "--default-errors"}) {
            CLI::Option* option = check->get_option(name);
            option->description(option->get_description() + "; check reads without fitting and only checks the value");
        }
        // The options write into settings while the command line is parsed:
        // the callback holds it until then.
        check->callback([&action, files, read, settings] { action = [files, read] { return runCheck(*files, *read); }; });
    });
}

}  // namespace strain
