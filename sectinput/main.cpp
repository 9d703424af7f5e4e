/*
 * Hands the dialogue and the program's descriptive texts to the shared runner, whose result
 * becomes the exit status.
 */
#include "recio/program.hpp"
#include "sectinput/data_entry.hpp"

namespace {

// Adjacent literals join into one usage string, so a comma between them would start another field.
constexpr recio::ProgramInfo programInfo{
    "sectinput",
    "Usage: sectinput\n"
    "Asks, question by question on standard input, for one or more data sets of\n"
    "plane sections and writes them to data_for.sfd in the current directory.\n"
    "A non-empty data_for.sfd of an earlier run is first renamed to the next\n"
    "numbered backup, data_for.sfd.~N~ (~1~, ~2~, ...); no backup is ever\n"
    "replaced. While a run writes data_for.sfd, another one started in the same\n"
    "directory stops at once (File in use) and changes nothing.\n"
    "The answers can come from a file: sectinput < answers.txt\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"};

}  // namespace

// The dialogue is passed uncalled, so `--help` can be answered before the data file is touched.
int main(int argc, char** argv) { return recio::runProgram(argc, argv, programInfo, sectinput::dataEntryDialogue); }
