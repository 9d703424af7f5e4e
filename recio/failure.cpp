/*
 * Turns a refused system request and its errno into an IoFailure, and builds the two report lines
 * from one. systemFailure asks outcome for the class and code; outcome finds the errno's row in
 * errorTable and picks the column for the request. The result keeps the class, the code and its
 * own copy of the file name, and the report lines are built from these on each call.
 */
#include "recio/failure.hpp"

#include <array>
#include <cerrno>
#include <utility>

#include "recio/fields.hpp"

namespace recio {

namespace {

struct Outcome {
    FailureClass failureClass;
    int code;
};

constexpr Outcome hardData{FailureClass::hardData, code::otherSystemFailure};
constexpr Outcome notFound{FailureClass::fileNotFound, code::fileNotFound};
constexpr Outcome openRefused{FailureClass::protectedFile, code::accessRefused};
constexpr Outcome writeRefused{FailureClass::protectedFile, code::writeRefused};
constexpr Outcome noMoreFiles{FailureClass::fileSystem, code::fileSystemFull};
constexpr Outcome full{FailureClass::deviceFull, code::deviceFull};
constexpr Outcome inUse{FailureClass::fileInUse, code::fileInUse};

// The rows of errorTable are filled by position, so the member order here must match its columns.
// Reads need no column because outcome answers them with hardData.
struct ErrorRow {
    int error;
    Outcome openToRead;
    Outcome create;
    Outcome write;
};

// Every errno with a failure of its own; any other, and any refused read,
// is a hard data failure. A missing file is "File not found" only when it
// was to be read: on creation it means a missing directory. A file to be
// created that another process holds locked is refused with EWOULDBLOCK.
constexpr auto errorTable = std::to_array<ErrorRow>({
    //  errno     open to read  create       write
    {ENOENT, notFound, hardData, hardData},
    {EACCES, openRefused, openRefused, writeRefused},
    {EPERM, openRefused, openRefused, writeRefused},
    {EROFS, openRefused, openRefused, writeRefused},
    {EBADF, hardData, hardData, writeRefused},
    {EMFILE, noMoreFiles, noMoreFiles, hardData},
    {ENFILE, noMoreFiles, noMoreFiles, hardData},
    {ENOSPC, full, full, full},
    {EDQUOT, full, full, full},
    {EFBIG, hardData, hardData, full},
    {EWOULDBLOCK, hardData, inUse, hardData},
});

// ENOENT gives class 10, code 1032 for openToRead, but class 1, code 1100 for create.
Outcome outcome(SystemRequest request, int error) {
    for (const ErrorRow& row : errorTable) {
        if (row.error != error) continue;
        switch (request) {
            case SystemRequest::openToRead: return row.openToRead;
            case SystemRequest::create: return row.create;
            case SystemRequest::write: return row.write;
            case SystemRequest::read: return hardData;
        }
    }
    // Reached when no row holds the errno.
    return hardData;
}

}  // namespace

std::string_view failureClassName(FailureClass failureClass) {
    // Indexed by class number, so the order must follow FailureClass; the empty first entry makes
    // hardData (1) land on "Hard data".
    static constexpr std::array<std::string_view, 19> names = {
        "",               "Hard data",      "Device name",    "Operation",    "File system",
        "Device offline", "Lost file",      "File name",      "Device full",  "Unknown device",
        "File not found", "Protected file", "File in use",    "File not open", "Data format",
        "Line too long",  "Locking",        "List directed",  "Blocking",
    };
    // A negative class becomes a huge unsigned index, so the single comparison below rejects both
    // ends.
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
    // Right-justified in five characters, 1032 becomes " 1032", whose blank separates it from the
    // label; a code wider than five would show as asterisks.
    std::array<char, 5> codeText{};
    formatInteger(codeText, code_);
    std::string line = "  Error Code";
    line.append(codeText.data(), codeText.size());
    const int classNumber = static_cast<int>(failureClass_);
    if (classNumber != 0) {
        static constexpr char hex[] = "0123456789ABCDEF";
        line += ", Status ";
        line += ' ';
        // Takes four bits at a time from the highest, so class 11 prints as 000B; bits above the
        // low 16 are not shown.
        for (int shift = 12; shift >= 0; shift -= 4) line += hex[(classNumber >> shift) & 0xF];
    }
    return line;
}

// Returns the failure without throwing it; that is left to the caller.
IoFailure systemFailure(SystemRequest request, int error, std::string_view fileName) {
    const Outcome o = outcome(request, error);
    return IoFailure(o.failureClass, o.code, std::string(fileName));
}

}  // namespace recio
