// The README's worked examples of strain, run as printed: every command
// line after "$ " (a line ending in a backslash goes on with the next) runs
// in a shell with strain on the path, in a scratch directory holding the
// example data as examples/data_for.sfd, and must print the lines that
// follow it in the README; a line that begins with "…" there stands for any
// lines. So must the JSON document shown after the paragraph naming its
// command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/transcript.hpp"

namespace strain {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of `text`, a CR before the LF taken as part of the line end
// (the data file's lines end in CR LF).
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct Example {
    std::string command;
    std::vector<std::string> output;
    int line = 0;  // in the README
};

// The examples of the README's indented blocks, in order.
std::vector<Example> examples(const std::vector<std::string>& readme) {
    std::vector<Example> found;
    bool inBlock = false;
    for (std::size_t i = 0; i < readme.size(); ++i) {
        const std::string& line = readme[i];
        const bool indented = line.starts_with("    ");
        if (indented && line.starts_with("    $ ")) {
            Example e{line.substr(6), {}, static_cast<int>(i + 1)};
            while (e.command.ends_with("\\") && i + 1 < readme.size()) {
                ++i;
                e.command.pop_back();
                e.command += " " + readme[i].substr(readme[i].find_first_not_of(' '));
            }
            found.push_back(e);
            inBlock = true;
        } else if (inBlock && (indented || line.empty()) && !found.empty()) {
            found.back().output.push_back(line.empty() ? line : line.substr(4));
        } else {
            inBlock = false;
        }
    }
    return found;
}

// Whether `actual` is `expected`, a line that begins with "…" in it
// ("…", "… data set 2 …") standing for any lines.
bool matches(const std::vector<std::string>& actual, std::size_t a, const std::vector<std::string>& expected,
             std::size_t e) {
    if (e == expected.size()) return a == actual.size();
    const std::size_t text = expected[e].find_first_not_of(' ');
    if (text != std::string::npos && expected[e].substr(text).starts_with("…")) {
        for (std::size_t skip = a; skip <= actual.size(); ++skip) {
            if (matches(actual, skip, expected, e + 1)) return true;
        }
        return false;
    }
    return a < actual.size() && actual[a] == expected[e] && matches(actual, a + 1, expected, e + 1);
}

TEST(ReadmeExamples, PrintWhatTheReadmeShows) {
    const std::vector<Example> all = examples(linesOf(readText(README_PATH)));
    std::size_t ofStrain = 0;
    testsupport::ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "examples");
    dir.writeFile("examples/data_for.sfd", readText(EXAMPLES_DIR "/data_for.sfd"));
    const std::string bin = std::filesystem::path(STRAIN_EXE).parent_path().string();
    for (const Example& e : all) {
        if (!e.command.starts_with("strain ") && !e.command.starts_with("head ")) continue;
        ofStrain += e.command.starts_with("strain ") ? 1 : 0;
        SCOPED_TRACE("README.md:" + std::to_string(e.line) + ": " + e.command);
        testsupport::RunOptions shell;
        shell.arguments = {"-c", "PATH='" + bin + "':\"$PATH\"; " + e.command};
        const testsupport::RunResult r = testsupport::runProgram("/bin/sh", dir, "", shell);
        EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
        EXPECT_EQ(r.errorOutput, "");
        // Blank lines at the end, which also end the README's block, are not
        // compared.
        std::vector<std::string> expected = e.output;
        std::vector<std::string> printed = linesOf(r.console);
        while (!expected.empty() && expected.back().empty()) expected.pop_back();
        while (!printed.empty() && printed.back().empty()) printed.pop_back();
        EXPECT_TRUE(matches(printed, 0, expected, 0)) << "printed:\n" << r.console;
    }
    EXPECT_GE(ofStrain, 4U);  // check, fit, cut and fit with Monte Carlo
}

// The README's JSON of the example's first data set, the block after the
// paragraph that names its command, is what the command prints.
TEST(ReadmeExamples, TheJsonShownIsTheJsonPrinted) {
    const std::vector<std::string> readme = linesOf(readText(README_PATH));
    // The paragraph wraps the command after "json".
    const std::string command = "strain fit --format json";
    std::size_t i = 0;
    while (i < readme.size() && readme[i].find("In JSON (`" + command) == std::string::npos) ++i;
    while (i < readme.size() && !readme[i].starts_with("    ")) ++i;
    std::vector<std::string> shown;
    for (; i < readme.size() && (readme[i].starts_with("    ") || readme[i].empty()); ++i) {
        shown.push_back(readme[i].empty() ? readme[i] : readme[i].substr(4));
    }
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    ASSERT_GT(shown.size(), 50U) << "no JSON block after the paragraph naming " << command;

    testsupport::ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "examples");
    dir.writeFile("examples/data_for.sfd", readText(EXAMPLES_DIR "/data_for.sfd"));
    testsupport::RunOptions options;
    options.arguments = {"fit", "--format", "json", "examples/data_for.sfd"};
    const testsupport::RunResult r = testsupport::runProgram(STRAIN_EXE, dir, "", options);
    ASSERT_EQ(r.exitStatus, 0) << r.errorOutput;
    EXPECT_TRUE(matches(linesOf(r.console), 0, shown, 0)) << "printed:\n" << r.console;
}

}  // namespace
}  // namespace strain
