// The readers of strain: the sectional data file as sectfit reads it, and
// CSV from spreadsheets. Both return every data set they could locate and
// every problem they found, each problem with its line and, where it has
// one, its data set, so that `strain check` can report them all and
// `strain fit` can analyse what is sound.
//
// Both read their input as a stream, in blocks, holding the values of the
// data sets but never the whole file: a line (a CSV record, with the line
// breaks of its quoted fields) holds at most maxLineBytes bytes, and a
// longer one ends the reading there. Given a pool, the lines of each block
// are parsed on its workers; the data sets and problems are the same, in
// the same order, as without one.
//
// Line ends are LF, CR LF or CR alone. A file that begins with the UTF-16
// byte-order mark, or whose first characters are UTF-16, is refused with
// a message; a UTF-8 byte-order mark is skipped.
//
// Sectional data file: the set count, then for each data set its section
// count and one record per section, read by the same field rules as sectfit
// (fixed columns or values ended by commas; missing values read as 0). A
// value typed without a decimal point, which the file format reads with six
// implied decimals (80 as 0.00008), is refused unless the options say that
// the file means it so. The file ends at a Ctrl-Z.
//
// CSV: `#` comment lines and blank lines, then a header row naming the
// columns dip, dip_direction, ratio, ratio_error, rake and rake_error in any
// order, and optionally set (other columns are ignored with a warning,
// columns without a name silently); then one row per section. The separator
// is a comma, a semicolon or a tab, the one that makes the most known
// columns of the header row, unless the options name one. Rows with the
// same set value form a data set, in the order of first appearance; without
// a set column the file is one data set. Numbers are plain decimals (no
// implied decimals); with a semicolon or a tab as separator the decimal
// separator may also be a comma (2,5). A field may be quoted ("a ""b""");
// a quoted field may hold separators and line breaks. Blank lines, lines
// beginning with # and rows of empty fields are skipped.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "strain/model/names.hpp"
#include "strain/model/problem.hpp"
#include "strain/model/results.hpp"

namespace core {
class WorkPool;
}

namespace strain {

// The fewest sections a data set may have to be analysed. There is no
// most: the sectional data file's count holds up to 999, CSV any number.
inline constexpr int minSections = 3;

// The columns of CSV: the six values of a section, in the order of
// Section's fields, and the optional column of the data set.
inline constexpr std::array<std::string_view, 6> csvValueColumns = {"dip",         "dip_direction", "ratio",
                                                                  "ratio_error", "rake",          "rake_error"};
inline constexpr std::string_view csvSetColumn = "set";

// The longest line the readers take, in bytes without its line end; for
// CSV, the longest record, the line breaks within its quoted fields
// included.
inline constexpr std::size_t maxLineBytes = 65536;

struct ReadResult {
    // In file order. A data set with an error has `readError` set and must
    // not be analysed; each holds its own problems.
    std::vector<InputDataSet> dataSets;
    // The problems of the file as a whole, or of lines that belong to no
    // data set (the header, the counts, lines after the last data set), in
    // line order.
    std::vector<Problem> problems;
    // Why the file, or the rest of it from some line on, could not be read
    // (it cannot be opened, is UTF-16, has no usable header or set count,
    // its counts do not match its lines, a line is too long); empty when it
    // was read to its end. Its problem is among `problems`.
    std::string readError;
};

enum class InputFormat {
    automatic,  // CSV for a name ending in .csv, else the sectional data file
    sectional,
    csv,
};

enum class Delimiter {
    automatic,  // CSV: from the header row
    comma,
    semicolon,
    tab,
};

// As --input and --delimiter take them.
inline constexpr std::array<Named<InputFormat>, 3> inputFormatNames{
    {{"auto", InputFormat::automatic}, {"sfd", InputFormat::sectional}, {"csv", InputFormat::csv}}};
inline constexpr std::array<Named<Delimiter>, 4> delimiterNames{{{"auto", Delimiter::automatic},
                                                                 {"comma", Delimiter::comma},
                                                                 {"semicolon", Delimiter::semicolon},
                                                                 {"tab", Delimiter::tab}}};

struct ReadOptions {
    InputFormat format = InputFormat::automatic;
    Delimiter delimiter = Delimiter::automatic;  // CSV
    // Sectional data file: a value without a decimal point carries six
    // implied decimals, as the file format defines, and is not refused.
    bool impliedDecimals = false;
    // When given, the lines of each block are parsed on its workers.
    core::WorkPool* pool = nullptr;
    // The bytes read at a time (at least 1); the default suits files of any
    // size, small values serve the tests of block boundaries.
    std::size_t blockBytes = std::size_t{4} << 20U;
};

// Where a stream reader takes its bytes from: read() fills the start of the
// buffer with up to its size of the next bytes and returns how many, 0 at
// the end; it throws ReadFailure when the bytes cannot be read.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(std::span<char> buffer) = 0;
};

struct ReadFailure {
    int error = 0;  // errno
};

// The readers on a stream, and on bytes in memory; `file` names the input
// in the results and messages.
[[nodiscard]] ReadResult readSectionalData(std::string_view file, ByteSource& source, const ReadOptions& options = {});
[[nodiscard]] ReadResult readCsv(std::string_view file, ByteSource& source, const ReadOptions& options = {});
[[nodiscard]] ReadResult readSectionalData(std::string_view file, std::string_view bytes,
                                           const ReadOptions& options = {});
[[nodiscard]] ReadResult readCsv(std::string_view file, std::string_view bytes, const ReadOptions& options = {});

// The reader that options.format chooses for `file`. CSV given where the
// sectional data file is read (standard input, a name not ending in .csv)
// gets a hint at its first problem. Running out of memory ends the reading
// with one problem and no data set.
[[nodiscard]] ReadResult readData(std::string_view file, ByteSource& source, const ReadOptions& options);
[[nodiscard]] ReadResult readData(std::string_view file, std::string_view bytes, const ReadOptions& options);

// Reads the file (standard input for "-"). A file that cannot be read gives
// one problem and no data set.
[[nodiscard]] ReadResult readInput(const std::string& file, const ReadOptions& options);

// A CSV file read a few data sets at a time. A first pass over the file
// finds the line of each data set's last row; the reading then hands on
// each data set as soon as that line has been read, in order of first
// appearance, and so holds only the data sets still open. The pieces, in
// turn, hold what readInput returns.
class CsvDataSetStream {
public:
    // Nothing when `file` is not a regular file read as CSV, or when its
    // first pass finds no data set, a row of no data set or a part of the
    // file that is not read (which spoil every data set): such a file is
    // read whole.
    [[nodiscard]] static std::unique_ptr<CsvDataSetStream> open(const std::string& file, const ReadOptions& options);
    ~CsvDataSetStream();
    CsvDataSetStream(const CsvDataSetStream&) = delete;
    CsvDataSetStream& operator=(const CsvDataSetStream&) = delete;

    // The next block read: the data sets it completed and the problems of
    // the file as a whole it found; the last piece has the readError.
    [[nodiscard]] ReadResult next();
    [[nodiscard]] bool ended() const;

private:
    struct State;
    explicit CsvDataSetStream(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Every problem of the file and of its data sets, in line order (on one
// line, the file's own first).
[[nodiscard]] std::vector<Problem> allProblems(const ReadResult& read);

// How many of allProblems are of the given severity.
[[nodiscard]] std::size_t problemCount(const ReadResult& read, Severity severity);

// The index of the data set that `name` names: the data set whose label (a
// CSV set value) it is, else the data set of that number, from 1. Nothing
// when the file holds no such data set.
[[nodiscard]] std::optional<std::size_t> findDataSet(const ReadResult& read, std::string_view name);

// Why findDataSet found nothing, for a message of the file ("there is no
// data set 7: the file holds 2 data sets"); empty when the file could not
// be read at all, whose problem already says so.
[[nodiscard]] std::string noSuchDataSet(const ReadResult& read, std::string_view name);

}  // namespace strain
