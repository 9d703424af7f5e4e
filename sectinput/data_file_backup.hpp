// Keeping the previous data file: starting the data entry by mistake must
// not destroy the measurements of an earlier run.
#pragma once

#include <string_view>

namespace sectinput {

inline constexpr std::string_view backupFileName = "data_for.sfd.bak";

// If "data_for.sfd" exists and is not empty, renames it to
// "data_for.sfd.bak", replacing an older backup. An empty or missing data
// file is left to be created afresh. A data file that may not be written,
// or a refused rename, ends the program (recio::IoFailure naming
// "data_for.sfd") with the old file untouched.
void backUpPreviousDataFile();

}  // namespace sectinput
