// The drawing libraries are opened only to make a PNG or PDF: with a
// librsvg that cannot be loaded found first on the library path, the
// commands that do not draw run as usual, and a PNG or PDF plot fails with
// the dynamic loader's own message, leaving the earlier file in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strain/tests/example_file.hpp"
#include "testsupport/transcript.hpp"

namespace strain {
namespace {

using testsupport::showBytes;

class BrokenDrawingLibrary : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;

    void SetUp() override {
        dir.writeFile("example.sfd", fixtures::exampleFile());
        // Not an ELF file: the loader stops at it.
        dir.writeFile("librsvg-2.so.2", "not a library\n");
    }

    // strain run with the broken librsvg first on the library path, or with
    // the usual library path.
    testsupport::RunResult run(bool broken, const std::vector<std::string>& arguments) {
        testsupport::RunOptions options;
        options.arguments = broken ? std::vector<std::string>{"LD_LIBRARY_PATH=" + dir.path().string()}
                                   : std::vector<std::string>{"-u", "LD_LIBRARY_PATH"};
        options.arguments.emplace_back(STRAIN_EXE);
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        return testsupport::runProgram("/usr/bin/env", dir, "", options);
    }
};

TEST_F(BrokenDrawingLibrary, CommandsThatDoNotDrawRunWithoutIt) {
    const std::vector<std::vector<std::string>> commands{
        {"--version"},
        {"fit", "example.sfd"},
        {"fit", "--format", "json", "example.sfd"},
        {"check", "example.sfd"},
        {"cut", "--ellipsoid", "3:2:1", "--attitude", "120/40/65", "--random-planes", "5", "--sets", "2"},
        {"plot", "flinn", "example.sfd"},  // SVG
    };
    for (const std::vector<std::string>& command : commands) {
        const testsupport::RunResult usual = run(false, command);
        ASSERT_EQ(usual.exitStatus, 0) << command.front() << ": " << showBytes(usual.errorOutput);
        const testsupport::RunResult r = run(true, command);
        EXPECT_EQ(r.exitStatus, 0) << command.front();
        EXPECT_EQ(r.errorOutput, usual.errorOutput) << command.front();
        EXPECT_EQ(r.console, usual.console) << command.front();
    }
}

TEST_F(BrokenDrawingLibrary, PngAndPdfFailWithTheLoadersMessage) {
    for (const std::string name : {"plot.png", "plot.pdf"}) {
        dir.writeFile(name, "earlier");
        const testsupport::RunResult r = run(true, {"plot", "nadai", "example.sfd", "-o", name});
        EXPECT_EQ(r.exitStatus, 1) << name;
        const std::string library = dir.path().string() + "/librsvg-2.so.2";
        EXPECT_EQ(r.errorOutput, "strain: error while loading shared libraries: " + library + ": file too short\n")
            << name;
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(dir.readFile(name), "earlier") << name;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"example.sfd", "librsvg-2.so.2", "plot.pdf", "plot.png"}))
        << "no temporary file left";
}

}  // namespace
}  // namespace strain
