#include "recio/record_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>

#include "recio/fields.hpp"

namespace recio {

namespace {

constexpr std::size_t listRecordLength = 80;
constexpr std::size_t listIntegerWidth = 13;

// ---------------------------------------------------------------------------
// Units: the console and the two file units. This table is the library's
// only state.

struct FileUnit {
    bool connected = false;
    bool writing = false;
    int fd = -1;
    std::string name;
    off_t recordEnd = 0;  // writing: file size after the last complete record
    // reading: a buffer over the file
    std::array<char, 4096> buffer{};
    std::size_t position = 0;
    std::size_t filled = 0;
    bool atEnd = false;  // physical end or Ctrl-Z seen
};

struct Console {
    std::FILE* input = nullptr;   // nullptr: standard input
    std::FILE* output = nullptr;  // nullptr: standard output
    bool owedBreak = false;

    [[nodiscard]] std::FILE* in() const { return input != nullptr ? input : stdin; }
    [[nodiscard]] std::FILE* out() const { return output != nullptr ? output : stdout; }
};

Console console;
std::array<FileUnit, 3> fileUnits;  // index 1 and 2 used

// A record being read or built.
struct Record {
    std::array<char, Format::maxRecordLength + 2> text{};
    std::size_t length = 0;
    std::size_t position = 0;

    [[nodiscard]] std::string_view view() const { return {text.data(), length}; }
    void append(std::string_view s) {
        std::memcpy(text.data() + length, s.data(), s.size());
        length += s.size();
    }
};

[[noreturn]] void fail(FailureClass failureClass, int code, std::string_view fileName) {
    throw IoFailure(failureClass, code, std::string(fileName));
}

FileUnit& fileUnit(int unit) {
    if (unit != 1 && unit != 2) fail(FailureClass::unknownDevice, code::otherSystemFailure, "UNIT");
    return fileUnits[static_cast<std::size_t>(unit)];
}

FileUnit& connectedUnit(int unit) {
    FileUnit& u = fileUnit(unit);
    if (!u.connected) fail(FailureClass::fileNotOpen, code::otherSystemFailure, "UNIT");
    return u;
}

// The failure of a write refused by the system.
[[noreturn]] void failWrite(int error, std::string_view name) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            fail(FailureClass::deviceFull, code::deviceFull, name);
        case EACCES:
        case EPERM:
        case EROFS:
        case EBADF:
            fail(FailureClass::protectedFile, code::writeRefused, name);
        default:
            fail(FailureClass::hardData, code::otherSystemFailure, name);
    }
}

// ---------------------------------------------------------------------------
// The console.

void consolePut(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), console.out()); }

void emitOwedBreak() {
    if (console.owedBreak) consolePut("\n");
    console.owedBreak = false;
}

// Shows a record on the console: its first character is carriage control.
void writeConsoleRecord(std::string_view record) {
    const char control = record.empty() ? ' ' : record.front();
    switch (control) {
        case '0':
            emitOwedBreak();
            consolePut("\n");
            break;
        case '1':
            emitOwedBreak();
            consolePut("\f");
            break;
        case '+':
            if (console.owedBreak) consolePut("\r");
            console.owedBreak = false;
            break;
        default:
            emitOwedBreak();
            break;
    }
    if (!record.empty()) consolePut(record.substr(1));
    console.owedBreak = true;
}

// Reads one line of standard input into `record`.
void readConsoleRecord(Record& record) {
    emitOwedBreak();
    std::fflush(console.out());
    std::FILE* in = console.in();
    record.length = 0;
    record.position = 0;
    bool sawAny = false;
    bool endedByLineFeed = false;
    for (;;) {
        const int c = std::getc(in);
        if (c == EOF) break;
        sawAny = true;
        if (c == '\n') {
            endedByLineFeed = true;
            break;
        }
        if (record.length == maxInputRecordLength + 1) {
            fail(FailureClass::dataFormat, code::recordTooLong, consoleFileName);
        }
        record.text[record.length++] = static_cast<char>(c);
    }
    if (!sawAny) {
        // A read error other than a closed input is a failure of its own.
        if (std::ferror(in) != 0 && errno != EBADF) {
            fail(FailureClass::hardData, code::otherSystemFailure, consoleFileName);
        }
        fail(FailureClass::operation, code::pastEnd, consoleFileName);
    }
    if (endedByLineFeed && record.length > 0 && record.text[record.length - 1] == '\r') --record.length;
    if (record.length > maxInputRecordLength) {
        fail(FailureClass::dataFormat, code::recordTooLong, consoleFileName);
    }
}

// ---------------------------------------------------------------------------
// Disk files.

// Next byte of a file being read, or -1 at its end (physical end or Ctrl-Z).
int nextFileByte(FileUnit& u) {
    if (u.atEnd) return -1;
    if (u.position == u.filled) {
        ssize_t n = 0;
        do {
            n = ::read(u.fd, u.buffer.data(), u.buffer.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) fail(FailureClass::hardData, code::otherSystemFailure, u.name);
        if (n == 0) {
            u.atEnd = true;
            return -1;
        }
        u.position = 0;
        u.filled = static_cast<std::size_t>(n);
    }
    const char c = u.buffer[u.position++];
    if (c == endOfFileMark) {
        u.atEnd = true;
        return -1;
    }
    return static_cast<unsigned char>(c);
}

void readFileRecord(FileUnit& u, Record& record) {
    record.length = 0;
    record.position = 0;
    bool sawAny = false;
    bool endedByLineFeed = false;
    for (;;) {
        const int c = nextFileByte(u);
        if (c < 0) break;
        sawAny = true;
        if (c == '\n') {
            endedByLineFeed = true;
            break;
        }
        if (record.length == maxInputRecordLength + 1) {
            fail(FailureClass::dataFormat, code::recordTooLong, u.name);
        }
        record.text[record.length++] = static_cast<char>(c);
    }
    if (!sawAny) fail(FailureClass::operation, code::pastEnd, u.name);
    if (endedByLineFeed && record.length > 0 && record.text[record.length - 1] == '\r') --record.length;
    if (record.length > maxInputRecordLength) fail(FailureClass::dataFormat, code::recordTooLong, u.name);
}

// Writes the record and its CR LF with one system call, so that it is with
// the operating system as soon as it is complete. If the write fails, the
// file is cut back to its last complete record.
void writeFileRecord(FileUnit& u, std::string_view record) {
    std::array<char, Format::maxRecordLength + 2> bytes{};
    std::memcpy(bytes.data(), record.data(), record.size());
    bytes[record.size()] = '\r';
    bytes[record.size() + 1] = '\n';
    const std::size_t total = record.size() + 2;
    std::size_t done = 0;
    while (done < total) {
        const ssize_t n = ::write(u.fd, bytes.data() + done, total - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            if (done > 0) {
                // Best effort: a device such as /dev/full cannot be truncated.
                [[maybe_unused]] const int ignored = ::ftruncate(u.fd, u.recordEnd);
            }
            failWrite(error, u.name);
        }
        done += static_cast<std::size_t>(n);
    }
    u.recordEnd += static_cast<off_t>(total);
}

void writeRecord(int unit, std::string_view record) {
    if (unit == consoleUnit) {
        writeConsoleRecord(record);
        return;
    }
    FileUnit& u = connectedUnit(unit);
    if (!u.writing) fail(FailureClass::operation, code::otherSystemFailure, u.name);
    writeFileRecord(u, record);
}

void readRecord(int unit, Record& record) {
    if (unit == consoleUnit) {
        readConsoleRecord(record);
        return;
    }
    FileUnit& u = connectedUnit(unit);
    if (u.writing) fail(FailureClass::operation, code::otherSystemFailure, u.name);
    readFileRecord(u, record);
}

std::string_view unitName(int unit) {
    if (unit == consoleUnit) return consoleFileName;
    return fileUnit(unit).name;
}

void closeFile(FileUnit& u) noexcept {
    if (u.connected && u.fd >= 0) ::close(u.fd);
    u.connected = false;
    u.fd = -1;
    u.position = 0;
    u.filled = 0;
    u.atEnd = false;
    u.recordEnd = 0;
}

// ---------------------------------------------------------------------------
// Fields of a record being read.

std::string_view takeNumericField(Record& record, std::size_t width) {
    const InputField field = recio::takeNumericField(record.view(), record.position, width);
    record.position = field.next;
    return field.text;
}

void readField(Record& record, const FormatItem& item, const InputTarget& target, std::string_view name) {
    switch (item.kind) {
        case FormatItem::Kind::integer: {
            const std::string_view field = takeNumericField(record, item.width);
            std::int16_t value = 0;
            if (parseInteger(field, value) != FieldResult::ok) fail(FailureClass::dataFormat, code::integerField, name);
            if (target.kind() == InputTarget::Kind::integer16) *static_cast<std::int16_t*>(target.target()) = value;
            break;
        }
        case FormatItem::Kind::real: {
            const std::string_view field = takeNumericField(record, item.width);
            bool ok = false;
            if (target.kind() == InputTarget::Kind::single) {
                ok = parseReal(field, item.decimals, *static_cast<float*>(target.target())) == FieldResult::ok;
            } else {
                double value = 0.0;
                ok = parseReal(field, item.decimals, value) == FieldResult::ok;
                if (ok && target.kind() == InputTarget::Kind::double_) *static_cast<double*>(target.target()) = value;
            }
            if (!ok) fail(FailureClass::dataFormat, code::realField, name);
            break;
        }
        case FormatItem::Kind::character: {
            // The rightmost character of the w-character field; missing
            // characters are blanks.
            const std::size_t start = std::min(record.position, record.length);
            const std::size_t last = start + item.width - 1;
            const char c = last < record.length ? record.text[last] : ' ';
            record.position = std::min(start + item.width, record.length);
            if (target.kind() == InputTarget::Kind::character) *static_cast<char*>(target.target()) = c;
            break;
        }
        case FormatItem::Kind::literal:
        case FormatItem::Kind::slash:
            break;
    }
}

// Appends a literal's text, two apostrophes standing for one.
void appendLiteral(Record& record, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        record.text[record.length++] = text[i];
        if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
    }
}

void appendField(Record& record, const FormatItem& item, const OutputValue& value) {
    const std::span<char> field(record.text.data() + record.length, item.width);
    record.length += item.width;
    if (item.kind == FormatItem::Kind::integer) {
        if (value.kind() == OutputValue::Kind::integer) {
            formatInteger(field, value.integer());
        } else {
            std::fill(field.begin(), field.end(), '*');
        }
        return;
    }
    if (item.kind == FormatItem::Kind::real) {
        switch (value.kind()) {
            case OutputValue::Kind::single: formatFixed(field, item.decimals, value.real(), singleDigits); break;
            case OutputValue::Kind::double_: formatFixed(field, item.decimals, value.real(), doubleDigits); break;
            case OutputValue::Kind::integer:
                formatFixed(field, item.decimals, static_cast<double>(value.integer()), doubleDigits);
                break;
        }
        return;
    }
    std::fill(field.begin(), field.end(), ' ');  // Aw is not used for output
}

// Builds the records of a format from the values and hands each complete
// record to `emit`; a slash ends a record.
template <class Emit>
void buildRecords(const Format& format, std::initializer_list<OutputValue> values, Emit emit) {
    Record record;
    auto value = values.begin();
    for (const FormatItem& item : format) {
        if (item.isField()) {
            if (value == values.end()) break;
            appendField(record, item, *value);
            ++value;
        } else if (item.kind == FormatItem::Kind::literal) {
            appendLiteral(record, format.literalText(item));
        } else {
            emit(record.view());
            record.length = 0;
        }
    }
    emit(record.view());
}

}  // namespace

// ---------------------------------------------------------------------------

std::string_view failureClassName(FailureClass failureClass) {
    static constexpr std::array<std::string_view, 19> names = {
        "",               "Hard data",      "Device name",    "Operation",    "File system",
        "Device offline", "Lost file",      "File name",      "Device full",  "Unknown device",
        "File not found", "Protected file", "File in use",    "File not open", "Data format",
        "Line too long",  "Locking",        "List directed",  "Blocking",
    };
    const auto index = static_cast<std::size_t>(failureClass);
    return index < names.size() ? names[index] : std::string_view{};
}

IoFailure::IoFailure(FailureClass failureClass, int code, std::string fileName)
    : failureClass_(failureClass), code_(code), fileName_(std::move(fileName)) {}

std::string IoFailure::reportLine1() const {
    std::string line = "? Error: ";
    line += failureClassName(failureClass_);
    line += " error in file ";
    line += fileName_;
    return line;
}

std::string IoFailure::reportLine2() const {
    std::array<char, 5> codeText{};
    formatInteger(codeText, code_);
    std::string line = "  Error Code";
    line.append(codeText.data(), codeText.size());
    const int classNumber = static_cast<int>(failureClass_);
    if (classNumber != 0) {
        static constexpr char hex[] = "0123456789ABCDEF";
        line += ", Status ";
        line += ' ';
        for (int shift = 12; shift >= 0; shift -= 4) line += hex[(classNumber >> shift) & 0xF];
    }
    return line;
}

void openUnit(int unit, std::string_view fileName, OpenMode mode) {
    FileUnit& u = fileUnit(unit);
    closeFile(u);
    u.name.assign(fileName);
    const std::string path(fileName);
    int fd = -1;
    do {
        fd = mode == OpenMode::mustExist
                 ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        switch (errno) {
            case ENOENT:
                if (mode == OpenMode::mustExist) fail(FailureClass::fileNotFound, code::fileNotFound, u.name);
                fail(FailureClass::hardData, code::otherSystemFailure, u.name);
            case EACCES:
            case EPERM:
            case EROFS:
                fail(FailureClass::protectedFile, code::accessRefused, u.name);
            case EMFILE:
            case ENFILE:
                fail(FailureClass::fileSystem, code::fileSystemFull, u.name);
            case ENOSPC:
            case EDQUOT:
                fail(FailureClass::deviceFull, code::deviceFull, u.name);
            default:
                fail(FailureClass::hardData, code::otherSystemFailure, u.name);
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail(FailureClass::hardData, code::otherSystemFailure, u.name);
    }
    u.fd = fd;
    u.connected = true;
    u.writing = mode == OpenMode::createOrReplace;
}

void closeUnit(int unit) {
    FileUnit& u = connectedUnit(unit);
    // Records are written through as they are completed: nothing is pending.
    const int fd = u.fd;
    const std::string name = u.name;
    u.fd = -1;
    closeFile(u);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) failWrite(errno, name);
}

void closeAllUnits() noexcept {
    for (std::size_t i = 1; i < fileUnits.size(); ++i) closeFile(fileUnits[i]);
}

void readFormatted(int unit, const Format& format, std::initializer_list<InputTarget> targets) {
    const std::string_view name = unitName(unit);
    Record record;
    readRecord(unit, record);
    auto target = targets.begin();
    for (const FormatItem& item : format) {
        if (item.kind == FormatItem::Kind::slash) {
            readRecord(unit, record);
            continue;
        }
        if (!item.isField()) continue;
        if (target == targets.end()) break;
        readField(record, item, *target, name);
        ++target;
    }
}

void writeFormatted(int unit, const Format& format, std::initializer_list<OutputValue> values) {
    buildRecords(format, values, [unit](std::string_view record) { writeRecord(unit, record); });
}

void appendFormatted(std::string& out, const Format& format, std::initializer_list<OutputValue> values) {
    buildRecords(format, values, [&out](std::string_view record) {
        out += record;
        out += "\r\n";
    });
}

void writeListed(int unit, std::initializer_list<ListItem> items) {
    Record record;
    record.append(" ");
    for (const ListItem& item : items) {
        if (item.isText()) {
            std::string_view rest = item.text();
            while (record.length + rest.size() > listRecordLength) {
                const std::size_t fits = listRecordLength - record.length;
                record.append(rest.substr(0, fits));
                rest.remove_prefix(fits);
                writeRecord(unit, record.view());
                record.length = 0;
                record.append(" ");
            }
            record.append(rest);
        } else {
            if (listRecordLength - record.length < listIntegerWidth) {
                writeRecord(unit, record.view());
                record.length = 0;
                record.append(" ");
            }
            formatInteger(std::span<char>(record.text.data() + record.length, listIntegerWidth), item.integer());
            record.length += listIntegerWidth;
        }
    }
    writeRecord(unit, record.view());
}

void stopProgram() { stopProgram(0); }

void stopProgram(int exitStatus) {
    emitOwedBreak();
    consolePut("Stop - Program terminated.");
    console.owedBreak = true;
    closeAllUnits();
    throw ProgramStop{exitStatus};
}

// A program started with standard input, output or error closed would hand
// that descriptor to the first file it opens, and console traffic would then
// go into the file. Such a descriptor is connected to /dev/null instead: a
// closed input reads as its end.
void connectClosedStandardStreams() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

int runProgram(void (*mainProcedure)()) noexcept {
    connectClosedStandardStreams();
    // A console that has gone away must not kill the program before its
    // files are closed; its write errors are seen at the end instead.
    std::signal(SIGPIPE, SIG_IGN);
    int status = 0;
    try {
        try {
            mainProcedure();
        } catch (const ProgramStop& stop) {
            status = stop.exitStatus;
        }
    } catch (const IoFailure& failure) {
        emitOwedBreak();
        consolePut("\n");
        consolePut(failure.reportLine1());
        consolePut("\n");
        consolePut(failure.reportLine2());
        consolePut("\n");
        status = 1;
    } catch (...) {
        // Nothing else is expected (the library allocates only file names);
        // end as a failure rather than abort with files open.
        emitOwedBreak();
        status = 1;
    }
    closeAllUnits();
    emitOwedBreak();
    if (std::fflush(console.out()) != 0 || std::ferror(console.out()) != 0) {
        if (status == 0) status = 1;
    }
    return status;
}

std::string_view suiteVersion() { return STRAIN_VERSION; }

int runProgram(int argc, const char* const* argv, const ProgramInfo& info, void (*mainProcedure)()) noexcept {
    if (argc <= 1) return runProgram(mainProcedure);
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") {
        std::fwrite(info.usage.data(), 1, info.usage.size(), console.out());
        return std::fflush(console.out()) == 0 ? 0 : 1;
    }
    if (argc == 2 && first == "--version") {
        std::fprintf(console.out(), "%.*s %.*s\n", static_cast<int>(info.name.size()), info.name.data(),
                     static_cast<int>(suiteVersion().size()), suiteVersion().data());
        return std::fflush(console.out()) == 0 ? 0 : 1;
    }
    const bool firstAloneIsValid = first == "--help" || first == "--version";
    const char* unexpected = argc > 2 && firstAloneIsValid ? argv[2] : argv[1];
    std::fprintf(stderr, "%.*s: unexpected argument '%s' (the program takes no arguments; see --help)\n",
                 static_cast<int>(info.name.size()), info.name.data(), unexpected);
    return 2;
}

void attachConsole(std::FILE* input, std::FILE* output) noexcept {
    console.input = input;
    console.output = output;
    console.owedBreak = false;
}

}  // namespace recio
