// The parts of the numbered backup of the data file: which names count and
// how far, the next number, and the moves that never replace a name.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sectinput/data_file_backup.hpp"
#include "testsupport/transcript.hpp"

namespace {

namespace backup = sectinput::backup;
namespace fs = std::filesystem;
using testsupport::ScratchDir;

constexpr std::string_view dataFile = "data_for.sfd";

TEST(BackupNumber, OfAName) {
    const struct {
        std::string name;
        std::string number;  // empty: not a backup's name
    } cases[] = {
        {"data_for.sfd.~1~", "1"},
        {"data_for.sfd.~007~", "7"},
        {"data_for.sfd.~0~", "0"},
        {"data_for.sfd.~000~", "0"},
        {"data_for.sfd.~123456789012345678901234567890~", "123456789012345678901234567890"},
        {"data_for.sfd.~~", ""},
        {"data_for.sfd.~1a~", ""},
        {"data_for.sfd.~-3~", ""},
        {"data_for.sfd.~+3~", ""},
        {"data_for.sfd.~ 3~", ""},
        {"data_for.sfd.~3~x", ""},
        {"data_for.sfd.~3", ""},
        {"data_for.sfd~3~", ""},
        {"data_for.sfd.bak", ""},
        {"data_for.sfd", ""},
        {"xdata_for.sfd.~3~", ""},
        {"data_for.sfx.~3~", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(backup::numberOf(c.name, dataFile), c.number) << c.name;
}

TEST(BackupNumber, FollowingCarriesWithoutBound) {
    const struct {
        std::string number;
        std::string next;
    } cases[] = {
        {"0", "1"},
        {"7", "8"},
        {"9", "10"},
        {"1099", "1100"},
        {"18446744073709551615", "18446744073709551616"},  // past 64 bits
        {std::string(30, '9'), "1" + std::string(30, '0')},
    };
    for (const auto& c : cases) EXPECT_EQ(backup::following(c.number), c.next) << c.number;
}

// The next number is one more than the highest, compared as numbers, not
// as texts.
TEST(BackupNumber, NextAfterTheHighest) {
    const struct {
        std::vector<std::string> names;
        std::string next;
    } cases[] = {
        {{}, "1"},
        {{"data_for.sfd", "data_for.sfd.bak", "data_for.sfd.~x~"}, "1"},
        {{"data_for.sfd.~1~", "data_for.sfd.~7~"}, "8"},
        {{"data_for.sfd.~007~"}, "8"},
        {{"data_for.sfd.~10~", "data_for.sfd.~9~"}, "11"},
        {{"data_for.sfd.~0010~", "data_for.sfd.~2~"}, "11"},
        {{"data_for.sfd.~0~"}, "1"},
        {{"data_for.sfd.~99999999999999999999~", "data_for.sfd.~3~"}, "100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(backup::nextNumber(c.names, dataFile), c.next) << ::testing::PrintToString(c.names);
}

// ---------------------------------------------------------------------------
// Moves to a free name, by rename and by link + unlink (the way taken on a
// file system without the rename that refuses an existing name).

using Move = int (*)(const fs::path&, const fs::path&);

struct MoveCase {
    const char* name;
    Move move;
};

class MoveToFreeName : public ::testing::TestWithParam<MoveCase> {
protected:
    fs::path at(const char* name) const { return dir_.path() / name; }
    ScratchDir dir_;
};

TEST_P(MoveToFreeName, MovesToAFreeName) {
    dir_.writeFile("from", "measurements");
    EXPECT_EQ(GetParam().move(at("from"), at("to")), 0);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"to"});
    EXPECT_EQ(dir_.readFile("to"), "measurements");
}

// Whatever holds the name, the move is refused with EEXIST and nothing
// changes: no file, directory or link is replaced or followed.
TEST_P(MoveToFreeName, RefusesATakenName) {
    ScratchDir elsewhere;
    elsewhere.writeFile("precious", "older");
    const struct {
        const char* what;
        void (*take)(const fs::path& to, const fs::path& precious);
    } takers[] = {
        {"file", [](const fs::path& to, const fs::path&) { std::ofstream(to) << "older"; }},
        {"directory", [](const fs::path& to, const fs::path&) { fs::create_directory(to); }},
        {"link to a file", [](const fs::path& to, const fs::path& precious) { fs::create_symlink(precious, to); }},
        {"dangling link", [](const fs::path& to, const fs::path&) { fs::create_symlink("nowhere", to); }},
    };
    for (const auto& taker : takers) {
        SCOPED_TRACE(taker.what);
        fs::remove_all(at("to"));
        dir_.writeFile("from", "measurements");
        taker.take(at("to"), elsewhere.path() / "precious");
        const fs::file_status before = fs::symlink_status(at("to"));

        EXPECT_EQ(GetParam().move(at("from"), at("to")), EEXIST);

        EXPECT_EQ(dir_.readFile("from"), "measurements");
        EXPECT_EQ(fs::symlink_status(at("to")).type(), before.type());
        EXPECT_EQ(elsewhere.readFile("precious"), "older");
    }
}

// A symbolic link is moved itself; what it points to stays where it is.
TEST_P(MoveToFreeName, MovesALinkItself) {
    ScratchDir elsewhere;
    elsewhere.writeFile("measurements", "data");
    fs::create_symlink(elsewhere.path() / "measurements", at("from"));
    EXPECT_EQ(GetParam().move(at("from"), at("to")), 0);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"to"});
    EXPECT_EQ(fs::read_symlink(at("to")), elsewhere.path() / "measurements");
}

TEST_P(MoveToFreeName, MissingSourceIsAFailure) {
    EXPECT_EQ(GetParam().move(at("from"), at("to")), ENOENT);
    EXPECT_TRUE(dir_.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, MoveToFreeName,
                         ::testing::Values(MoveCase{"Rename", backup::renameToFreeName},
                                           MoveCase{"LinkAndUnlink", backup::linkToFreeName}),
                         [](const ::testing::TestParamInfo<MoveCase>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------
// Names taken after the next number was chosen, as by a second run started
// at the same moment: the backup goes to the first free number after them.

TEST(BackUpAs, PassesOverNamesTakenInTheMeantime) {
    ScratchDir dir;
    dir.writeFile(dataFile, "measurements");
    dir.writeFile("data_for.sfd.~3~", "other run");
    std::filesystem::create_directory(dir.path() / "data_for.sfd.~4~");

    EXPECT_EQ(backup::backUpAs(dir.path() / dataFile, "3"), dir.path() / "data_for.sfd.~5~");

    EXPECT_EQ(dir.readFile("data_for.sfd.~5~"), "measurements");
    EXPECT_EQ(dir.readFile("data_for.sfd.~3~"), "other run");
    EXPECT_FALSE(dir.exists(dataFile));
}

TEST(BackUp, ChoosesTheNextNumberBesideTheDataFile) {
    ScratchDir dir;
    dir.writeFile(dataFile, "measurements");
    dir.writeFile("data_for.sfd.~0041~", "older");
    EXPECT_EQ(backup::backUp(dir.path() / dataFile), dir.path() / "data_for.sfd.~42~");
    EXPECT_EQ(dir.readFile("data_for.sfd.~42~"), "measurements");
}

TEST(BackUp, NothingToKeep) {
    ScratchDir dir;
    EXPECT_EQ(backup::backUp(dir.path() / dataFile), fs::path());
    dir.writeFile(dataFile, "");
    EXPECT_EQ(backup::backUp(dir.path() / dataFile), fs::path());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{std::string(dataFile)});
}

}  // namespace
