// Where every subcommand's output goes, and how: standard output, or the
// file named by -o, written under a temporary name beside it and renamed
// over it only once all of it is written, so that the file is either the
// whole output or what it was before. A run that fails before it has
// anything to write never commits, and an existing file stays as it was.
//
//     OutputFile out(options.output);
//     if (!out.open()) return exitWriteFailed;   // before the work: a directory that is not there
//     ...
//     if (!out.commit(bytes)) return exitWriteFailed;
//
// The rules of a file named by -o:
// - A symbolic link is followed: the file it names (at the end of a chain
//   of links) is replaced, and the link stays as it is.
// - A file replaced keeps its permission bits; a new file gets those of
//   any new file (0666 less the umask). A file that the user may not write
//   is not replaced ("Permission denied"), as if it were written in place.
// - The temporary file is ".NAME.XXXXXX" in the directory of the file, NAME
//   cut so that the temporary name is no longer than the longest name the
//   system allows (255 bytes): every name that can be written can be
//   replaced.
// - While it exists, SIGTERM, SIGINT and SIGHUP remove it before the
//   signal ends the process; only SIGKILL (or a crash) can leave it.
// - A name of something that is no regular file (a device such as
//   /dev/null, a named pipe, /dev/stdout onto a pipe or a terminal) is
//   opened and written as it is: it has no earlier content to keep, and
//   renaming a file over it would put a regular file in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strain {

class OutputFile {
public:
    // `path` empty or "-": standard output.
    explicit OutputFile(std::string path);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    [[nodiscard]] bool isStandardOutput() const { return path_.empty() || path_ == "-"; }

    // Whether the file is one of `inputs` (under any name or link; "-" is
    // standard input, compared by what descriptor 0 is open on): writing
    // it would destroy that input before it is read.
    [[nodiscard]] bool replacesAnInput(const std::vector<std::string>& inputs) const;

    // Makes the temporary file beside the target (nothing for standard
    // output). On failure says so on standard error.
    [[nodiscard]] bool open();

    // Writes all of `bytes` and, for a file, renames it over the target
    // (open must have succeeded). On failure says so on standard error
    // ("strain: PATH: cannot be written: why", "strain: standard output:
    // cannot be written: why") and leaves the target as it was.
    [[nodiscard]] bool commit(std::string_view bytes);

    // The same in pieces, for output written while it is made: append
    // writes one piece (to the temporary file, or to standard output) and
    // says nothing when it fails, errno telling why, so that the caller
    // reports it with fail() once the run is done; commit() ends the output
    // as commit(bytes) does, failures reported.
    [[nodiscard]] bool append(std::string_view bytes);
    [[nodiscard]] bool commit();

    // Says on standard error that the output cannot be written, with
    // errno's reason; false.
    bool fail() const;

private:
    friend std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

    // The policy for a library's caller: no signal watched, failures kept
    // in failure_ instead of said.
    struct Quiet {};
    OutputFile(std::string path, Quiet);

    std::string path_;
    std::string target_;     // the file replaced: path_ with its links followed
    std::string temporary_;  // its name, once open
    int descriptor_ = -1;
    bool committed_ = false;
    bool quiet_ = false;
    bool direct_ = false;    // written in place: no regular file (see above)
    mutable std::string failure_;  // quiet: what fail() would have said, without its line end
};

// `bytes` as the whole file `path` (not standard output), by the rules of a
// file named by -o, for a program that embeds the library: no signal
// handler is installed (the caller's stay; the temporary file goes when
// this returns, whatever happens), and nothing is said. None when written,
// else the message commit would print ("strain: PATH: cannot be written:
// why"), the file as it was.
[[nodiscard]] std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

// Flushes standard output and reports, as commit does, when anything
// written to it was lost; false then.
[[nodiscard]] bool standardOutputWritten();

}  // namespace strain
