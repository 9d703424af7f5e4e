#include "sectinput/data_file_backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "recio/failure.hpp"

namespace sectinput {

namespace {

// The failure of a backup that the system refused with `error`: those of
// creating the new data file, from the one table of recio.
[[noreturn]] void failBackup(int error, const std::filesystem::path& dataFile) {
    throw recio::systemFailure(recio::SystemRequest::create, error, dataFile.string());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the number `a` is below the number `b`, both without leading zeros.
bool below(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::filesystem::path backupPath(const std::filesystem::path& dataFile, std::string_view number) {
    std::filesystem::path backup = dataFile;
    backup += ".~";
    backup += number;
    backup += "~";
    return backup;
}

// The names of the entries of the directory that holds `dataFile`.
std::vector<std::string> entriesBeside(const std::filesystem::path& dataFile) {
    const std::filesystem::path directory = dataFile.has_parent_path() ? dataFile.parent_path() : ".";
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    if (error) failBackup(error.value(), dataFile);
    return names;
}

}  // namespace

namespace backup {

std::string numberOf(std::string_view name, std::string_view dataFileName) {
    if (!name.starts_with(dataFileName)) return {};
    name.remove_prefix(dataFileName.size());
    if (!name.starts_with(".~") || !name.ends_with('~') || name.size() < 4) return {};
    std::string_view digits = name.substr(2, name.size() - 3);
    if (!std::ranges::all_of(digits, isDigit)) return {};
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return std::string(digits);
}

std::string following(std::string_view number) {
    std::string next(number);
    auto digit = next.rbegin();
    for (; digit != next.rend() && *digit == '9'; ++digit) *digit = '0';
    if (digit == next.rend()) {
        next.insert(next.begin(), '1');
    } else {
        ++*digit;
    }
    return next;
}

std::string nextNumber(std::span<const std::string> names, std::string_view dataFileName) {
    std::string highest = "0";
    for (const std::string& name : names) {
        std::string number = numberOf(name, dataFileName);
        if (!number.empty() && below(highest, number)) highest = std::move(number);
    }
    return following(highest);
}

int linkToFreeName(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link() fails on an existing name and, like rename, does not follow a
    // symbolic link at `from`: the link itself gets the second name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        // `from` must not stay a second name of the backup: the new data
        // file that replaces it would empty the backup too.
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

int renameToFreeName(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // A file system without this rename refuses the flag.
    if (errno == EINVAL || errno == ENOSYS) return linkToFreeName(from, to);
    return errno;
}

std::filesystem::path backUpAs(const std::filesystem::path& dataFile, std::string firstNumber) {
    // Two runs started at the same moment may both pick the same number;
    // the one that comes second finds the name taken and tries the next.
    for (std::string number = std::move(firstNumber);; number = following(number)) {
        std::filesystem::path backup = backupPath(dataFile, number);
        const int error = renameToFreeName(dataFile, backup);
        if (error == 0) return backup;
        if (error != EEXIST) failBackup(error, dataFile);
    }
}

std::filesystem::path backUp(const std::filesystem::path& dataFile) {
    // Only a regular file with contents has anything to lose. Anything else
    // (no file, an empty one, a directory) is left to the creation of the
    // new file, which reports what it cannot replace. A symbolic link to a
    // data file counts as that file; the rename moves the link itself.
    struct stat info {};
    if (::stat(dataFile.c_str(), &info) != 0) return {};
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return {};

    // A data file that may not be written is one its user protected: it is
    // refused, as replacing it would be, rather than moved aside.
    if (::access(dataFile.c_str(), W_OK) != 0) failBackup(errno, dataFile);

    return moveAside(dataFile);
}

std::filesystem::path moveAside(const std::filesystem::path& dataFile) {
    return backUpAs(dataFile, nextNumber(entriesBeside(dataFile), dataFile.filename().string()));
}

}  // namespace backup

}  // namespace sectinput
