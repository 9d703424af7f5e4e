// The data file of a data entry, held by its run: two runs started in one
// directory must not both write "data_for.sfd", where the second would
// destroy what the first is being typed into.
//
// A run holds the file with an advisory lock (flock) from the moment it has
// opened it until it closes it at its end. Whatever the run decides about
// the file (to keep it as a backup, to take it as it is) is decided only
// once it holds the lock and has checked that the name still leads to the
// file it locked; a new file is created only where no entry of that name
// exists (O_EXCL), so a file that another run has just created is never
// shared or emptied. A run that finds the file held by another stops with
// the failure "File in use", having changed nothing.
#pragma once

#include <filesystem>

#include "recio/units.hpp"

namespace sectinput {

// Opens the data file `dataFile` for a new data entry and holds it:
// - a non-empty regular file that no run holds is an earlier run's
//   measurements: it is renamed to its next numbered backup, and a new empty
//   file is created in its place;
// - an empty one, or one missing, gives an empty file (a dangling symbolic
//   link is followed, as a creation always follows it);
// - anything but a regular file (a device, a pipe) is opened as it is, and
//   not held.
// Throws recio::IoFailure naming `dataFile`: "File in use" when another run
// holds it, else what the system refused (opening, reading the directory,
// renaming). On a file system that offers no lock the file is used unheld.
[[nodiscard]] recio::FileHandle openHeldDataFile(const std::filesystem::path& dataFile);

}  // namespace sectinput
