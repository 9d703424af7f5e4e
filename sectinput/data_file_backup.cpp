#include "sectinput/data_file_backup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "recio/failure.hpp"
#include "recio/sectional_data.hpp"

namespace sectinput {

void backUpPreviousDataFile() {
    const std::string dataFile(recio::dataFileName);
    const std::string backupFile(backupFileName);

    // Only a regular file with contents has anything to lose. Anything else
    // (no file, an empty one, a directory) is left to the creation of the
    // new file, which reports what it cannot replace. A symbolic link to a
    // data file counts as that file; the rename moves the link itself.
    struct stat info {};
    if (::stat(dataFile.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return;

    // A data file that may not be written is refused as its replacement
    // would be. Moving it aside instead would let the next run replace the
    // backup, and the file protected by its user would be lost.
    // The failures are those of creating the new file.
    if (::access(dataFile.c_str(), W_OK) != 0) {
        throw recio::systemFailure(recio::SystemRequest::create, errno, dataFile);
    }

    // rename replaces an older backup in one step and never follows a link
    // of the backup's name; if it fails, the data file is where it was.
    if (std::rename(dataFile.c_str(), backupFile.c_str()) != 0) {
        throw recio::systemFailure(recio::SystemRequest::create, errno, dataFile);
    }
}

}  // namespace sectinput
