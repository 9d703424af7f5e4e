// Keeping the previous data file: starting the data entry by mistake must
// not destroy the measurements of an earlier run, however often it happens.
//
// The backups are numbered: a data file "F" is kept as "F.~N~", N being one
// more than the highest N of the names "F.~N~" in its directory (N in
// decimal digits, leading zeros allowed), 1 when there is none. No backup is
// ever replaced or removed.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace sectinput {

namespace backup {

// Renames `dataFile` to its next numbered backup, whatever it is. A
// directory that cannot be read or a refused rename throws recio::IoFailure
// naming `dataFile`, which stays where it was. Returns the backup's path.
[[nodiscard]] std::filesystem::path moveAside(const std::filesystem::path& dataFile);

// The parts of the backup, also for the tests.

// The number N of the entry `name` if it is "<dataFileName>.~N~" with N one
// or more decimal digits, without its leading zeros ("0" for zero); an empty
// string if it is not such a name.
[[nodiscard]] std::string numberOf(std::string_view name, std::string_view dataFileName);

// The number after `number` (decimal digits without leading zeros), of any
// length.
[[nodiscard]] std::string following(std::string_view number);

// The number of the next backup of `dataFileName` among the entries `names`
// of its directory.
[[nodiscard]] std::string nextNumber(std::span<const std::string> names, std::string_view dataFileName);

// Moves `from` to `to` only if no entry named `to` exists, in one step, or
// by a hard link and the removal of `from` where the file system does not
// offer that rename. Returns 0, or the errno of the failure (EEXIST when
// `to` is taken); on failure `from` is where it was.
[[nodiscard]] int renameToFreeName(const std::filesystem::path& from, const std::filesystem::path& to);
[[nodiscard]] int linkToFreeName(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `dataFile` to its numbered backup, trying `firstNumber` first and
// passing over every name that is taken by then for the next number.
// Returns the backup's path; a refused rename throws recio::IoFailure.
[[nodiscard]] std::filesystem::path backUpAs(const std::filesystem::path& dataFile, std::string firstNumber);

// If `dataFile` is a regular file and not empty, moves it aside; a data
// file that may not be written is refused (recio::IoFailure) instead.
// Returns the backup's path, or an empty path when there was nothing to
// keep.
[[nodiscard]] std::filesystem::path backUp(const std::filesystem::path& dataFile);

}  // namespace backup

}  // namespace sectinput
