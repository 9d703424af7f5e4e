#include "strain/cli/command.hpp"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <fmt/ranges.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "strain/cli/output_file.hpp"
#include "strain/model/printable.hpp"

#ifndef STRAIN_VERSION
#define STRAIN_VERSION "0"
#endif

namespace strain {

namespace {

// The command a usage error belongs to, as typed: the app that failed with
// its parents, and the subcommands given below it (an option checked once
// "strain cut" is parsed fails in the whole application).
std::string commandPath(const CLI::App* failed) {
    std::string path = failed->get_name();
    for (const CLI::App* a = failed->get_parent(); a != nullptr; a = a->get_parent()) {
        path = a->get_name() + " " + path;
    }
    for (const CLI::App* a = failed; !a->get_subcommands().empty();) {
        a = a->get_subcommands().front();
        path += " " + a->get_name();
    }
    return path;
}

// Descriptors 0 to 2 that the caller left closed are opened on /dev/null,
// so that no file this run opens gets one of their numbers (a file opened
// as descriptor 2 would take every message). Standard output is opened for
// reading only, so that writing to it still fails as it would have when
// closed: output meant for a closed standard output is reported lost, not
// silently thrown away. Messages meant for a closed standard error have no
// one to tell and are dropped.
void openClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        // open takes the lowest free number, which is fd; anything else is
        // not ours to keep.
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

// A last message, which must not fail again where standard error cannot
// be written.
void lastMessage(const std::string& line) {
    const std::string text = "strain: " + line + "\n";
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
}

// The edit distance of two words (insertions, deletions, substitutions and
// swaps of neighbours each count 1).
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The candidate nearest to `word`, if one is near enough to be what was
// meant: at most a third of the word's letters away (at least 1, at most 3),
// or the word a prefix of it.
std::optional<std::string> closest(std::string_view word, const std::vector<std::string>& candidates) {
    std::optional<std::string> best;
    std::size_t bestDistance = std::clamp<std::size_t>(word.size() / 3, 1, 3) + 1;
    for (const std::string& c : candidates) {
        const std::size_t distance = c.starts_with(word) && word.size() >= 2 ? 1 : editDistance(word, c);
        if (distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}

// The names of the subcommands of `app`, and the long options of `app`
// (with their dashes).
std::vector<std::string> subcommandNames(const CLI::App* app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app->get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(sub->get_name());
    }
    return names;
}

std::vector<std::string> optionNames(const CLI::App* app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

// The words of the command line that `e` names as not expected, or the
// first word that is not an option where a subcommand was wanted.
std::vector<std::string> unknownWords(const CLI::App* failed, const CLI::Error& e) {
    std::vector<std::string> words = failed->remaining();
    if (const auto* extras = dynamic_cast<const CLI::ExtrasError*>(&e); extras != nullptr) {
        const std::string_view what = e.what();
        const std::size_t colon = what.find(": ");
        if (colon != std::string_view::npos) {
            std::string_view list = what.substr(colon + 2);
            while (!list.empty()) {
                const std::size_t blank = list.find(' ');
                words.emplace_back(list.substr(0, blank));
                list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
            }
        }
    }
    return words;
}

// What a usage error says, naming the command or option nearest to a word
// that is not one.
std::string usageMessage(const CLI::App* app, const CLI::Error& e) {
    // The deepest subcommand given: its commands and options are the ones
    // meant.
    const CLI::App* failed = app;
    while (!failed->get_subcommands().empty()) failed = failed->get_subcommands().front();
    const std::vector<std::string> words = unknownWords(failed, e);
    const std::vector<std::string> commands = subcommandNames(failed);
    if (!commands.empty() && failed->get_subcommands().empty()) {
        // No subcommand was given: the first word that is not an option is
        // the one meant as a command.
        const auto word = std::find_if(words.begin(), words.end(), [](const std::string& w) { return !w.starts_with("-"); });
        if (word != words.end()) {
            const std::optional<std::string> near = closest(*word, commands);
            return fmt::format("'{}' is not a command of {}; {}", printable(*word), commandPath(app),
                               near ? fmt::format("did you mean '{}'?", *near)
                                    : fmt::format("the commands are {}", fmt::join(commands, ", ")));
        }
        if (words.empty() && dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
            return fmt::format("a command is required: {}", fmt::join(commands, ", "));
        }
    }
    // The one positional of a count (the stereonet's FILE), or an option of
    // one value, given more than once.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        const std::string_view what = e.what();
        const std::string_view atMostOne = ": At Most 1 required but received ";
        const std::size_t at = what.find(atMostOne);
        if (at != std::string_view::npos) {
            const std::string_view name = what.substr(0, at);
            const std::string_view count = what.substr(at + atMostOne.size());
            if (name == "FILE") {
                return fmt::format("FILE: {} files given: {} draws one data set of one file", count,
                                   commandPath(failed));
            }
            return fmt::format("{}: given {} times: give it once", name, count);
        }
    }
    // A word that is no option of the command is the fault, whatever else
    // the parser found missing after it: "--atitude" is answered with
    // "--attitude", not with "--attitude is required".
    const bool extras = dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr;
    std::string message = e.what();
    for (const std::string& word : words) {
        if (!word.starts_with("--")) continue;
        const std::optional<std::string> near = closest(word.substr(0, word.find('=')), optionNames(failed));
        const std::string hint = near ? fmt::format("; did you mean {}?", *near) : "";
        if (!extras) return fmt::format("The following argument was not expected: {}{}", printable(word), hint);
        if (near) return message + hint;
    }
    // A value that is none of its option's choices ("--errors: trial not in
    // {monte-carlo,none,trials}"): the nearest choice.
    const std::size_t notIn = message.find(" not in {");
    const std::size_t colon = message.find(": ");
    if (notIn != std::string::npos && colon < notIn && message.ends_with("}")) {
        std::vector<std::string> choices;
        std::string_view list = std::string_view(message).substr(notIn + 9);
        list.remove_suffix(1);
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            choices.emplace_back(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        const std::optional<std::string> near = closest(message.substr(colon + 2, notIn - colon - 2), choices);
        if (near) return fmt::format("{}; did you mean {}?", message, *near);
    }
    return message;
}

// The work of the subcommand the command line chose, as an out-of-memory
// message names it.
std::string_view workOf(const CLI::App& app) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    const std::string name = chosen.empty() ? "" : chosen.front()->get_name();
    if (name == "fit") return "analysing the data sets";
    if (name == "check") return "checking the files";
    if (name == "cut") return "cutting the sections";
    if (name == "plot") return "drawing the figure";
    return "running";
}

}  // namespace

void addCommand(CLI::App& parent, const char* name, const char* description, std::function<void(CLI::App*)> build) {
    CLI::App* command = parent.add_subcommand(name, description);
    // Called once, when the command is met and before its own words are
    // parsed.
    command->preparse_callback([command, build = std::move(build)](std::size_t) { build(command); });
}

int run(int argc, char** argv) {
    openClosedStandardDescriptors();
    CLI::App app{"Finite strain from ellipses measured on plane sections: fit the strain ellipsoid, "
                 "cut synthetic sections, and plot the results.",
                 "strain"};
    app.set_version_flag("--version", "strain " STRAIN_VERSION);
    app.require_subcommand(1);
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return fmt::format("strain: {}\nRun '{} --help' for more information.\n", usageMessage(failed, e),
                           commandPath(failed));
    });

    CommandAction action;
    addFitCommand(app, action);
    addCheckCommand(app, action);
    addCutCommand(app, action);
    addPlotCommand(app, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with status 0; anything else is a
        // usage error.
        const int status = app.exit(e);
        if (status != 0) return exitUsage;
        return standardOutputWritten() ? exitSuccess : exitWriteFailed;
    }
    if (!action) {
        return exitUsage;
    }
    int status = exitSuccess;
    try {
        status = action();
    } catch (const std::bad_alloc&) {
        // Reading names its file where it runs short; past the reading, the
        // message says which work it was.
        lastMessage(fmt::format("out of memory while {}", workOf(app)));
        return exitBadInput;
    } catch (const std::exception& e) {
        lastMessage(printable(e.what()));
        return exitBadInput;
    }
    // Whatever a subcommand printed must have reached its reader. (A write
    // that failed has been reported where it failed.)
    if (status == exitSuccess && !standardOutputWritten()) return exitWriteFailed;
    return status;
}

}  // namespace strain
