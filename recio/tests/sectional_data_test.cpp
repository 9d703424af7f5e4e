// The sectional data file: what the writer stores is what the reader gets
// back, as seven-significant-digit decimal text.
#include "recio/sectional_data.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "recio/record_io.hpp"
#include "testsupport/in_process_run.hpp"
#include "testsupport/transcript.hpp"

namespace recio {
namespace {

using testsupport::runInProcess;

// Each test runs in its own scratch directory.
class DataFile : public ::testing::Test {
protected:
    // The functions under test take no file name and use data_for.sfd in the current directory, so
    // a separate directory keeps the tests from seeing each other's file.
    testsupport::ScratchDir dir_;
    testsupport::WorkingDirectory inDir_{dir_.path()};
};

TEST_F(DataFile, WrittenThenRead) {
    ASSERT_EQ(runInProcess("",
                           [] {
                               createDataFile();
                               writeCount(1);
                               writeCount(2);
                               writePlaneSection({30.0F, 120.0F, 2.5F, 0.1F, 45.0F, 5.0F});
                               writePlaneSection({30.123456F, -0.25F, 1.23456789F, 0.05F, 179.9999F, 0.0F});
                               closeDataFile();
                           })
                  .exitStatus,
              0);
    // Counts take three columns and each section is one record of six 12-column fields, 72
    // characters before the CR LF.
    EXPECT_EQ(dir_.readFile("data_for.sfd"),
              "  1\r\n"
              "  2\r\n"
              "   30.000000  120.000000    2.500000     .100000   45.000000    5.000000\r\n"
              "   30.123460    -.250000    1.234568     .050000  179.999900     .000000\r\n");

    // Declared outside the run and captured by reference, so that the values can be checked after
    // it ends.
    PlaneSection<double> first;
    PlaneSection<double> second;
    std::int16_t setCount = 0;
    std::int16_t sectionCount = 0;
    ASSERT_EQ(runInProcess("",
                           [&] {
                               openDataFile();
                               // Records carry no labels, so the reads must follow the order of
                               // the writes: both counts, then the sections.
                               setCount = readCount();
                               sectionCount = readCount();
                               first = readPlaneSection();
                               second = readPlaneSection();
                               closeUnit(dataFileUnit);
                           })
                  .exitStatus,
              0);
    EXPECT_EQ(setCount, 1);
    EXPECT_EQ(sectionCount, 2);
    // Exact equality holds because the double is converted from the text .100000. Widening the
    // writer's 0.1F instead would give about 0.1000000015.
    EXPECT_EQ(first.ratioError, 0.1);
    // The reader computes with the printed decimals, not the writer's floats.
    EXPECT_EQ(second.dip, 30.12346);
    EXPECT_EQ(second.dipDirection, -0.25);
    EXPECT_EQ(second.eRatio, 1.234568);
    EXPECT_EQ(second.rake, 179.9999);
}

TEST_F(DataFile, HandMadeRecordsReadLikeWrittenOnes) {
    // These records break the written layout on purpose: LF alone as line end, counts at the left
    // of their columns, and commas that end a field early. Blanks after a digit do not count as
    // zeros, so "3   " is 3. For 45 the six implied decimals give 45 / 1000000.
    dir_.writeFile("data_for.sfd", "1\n3   \n30.,120.,2.5,.1,45.,5.\n45\n   30.000000  120.000000\r\n");
    std::array<std::int16_t, 2> counts{};
    std::array<PlaneSection<double>, 3> s{};
    ASSERT_EQ(runInProcess("",
                           [&] {
                               openDataFile();
                               for (auto& count : counts) count = readCount();
                               for (auto& section : s) section = readPlaneSection();
                           })
                  .exitStatus,
              0);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(s[0].dipDirection, 120.0);
    EXPECT_EQ(s[0].ratioError, 0.1);
    EXPECT_EQ(s[1].dip, 0.000045) << "no decimal point: six implied decimals";
    EXPECT_EQ(s[2].dipDirection, 120.0);
    EXPECT_EQ(s[2].eRatio, 0.0) << "a short record: missing values read as 0";
}

TEST_F(DataFile, AsteriskFieldWrittenForATooWideValueIsRefusedOnReading) {
    ASSERT_EQ(runInProcess("",
                           [] {
                               createDataFile();
                               // With six decimals 100000 needs 13 characters, one more than the
                               // field has. The writer fills the field with asterisks and the run
                               // still ends with status 0; the loss shows only on reading.
                               writePlaneSection({100000.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F});
                           })
                  .exitStatus,
              0);
    // The file can be checked although the run did not close it, because each record is written
    // through as it is completed.
    EXPECT_EQ(dir_.readFile("data_for.sfd").substr(0, 12), "************");
    const auto r = runInProcess("", [] {
        openDataFile();
        (void)readPlaneSection();
    });
    EXPECT_EQ(r.exitStatus, 1);
    // The first field already fails, so no section is returned, and the report names the data
    // file.
    EXPECT_EQ(r.console, "\n? Error: Data format error in file data_for.sfd\n  Error Code 1236, Status  000E\n");
}

}  // namespace
}  // namespace recio
