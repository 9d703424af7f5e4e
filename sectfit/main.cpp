/*
 * Passes the command line, the program's name and usage text, and the analysis function to a
 * shared runner, which decides what happens with them.
 */
#include "recio/program.hpp"
#include "sectfit/driver.hpp"

namespace {

// The literals after the name join into one string, so each line needs its own newline and no
// comma between them.
constexpr recio::ProgramInfo programInfo{
    "sectfit",
    "Usage: sectfit\n"
    "Fits, for every data set of data_for.sfd in the current directory, the strain\n"
    "ellipsoid whose sections best match the measured ellipses, and writes the\n"
    "report rslt.sfd (replacing an earlier one). Asks first, on standard input,\n"
    "whether the errors in the data are to be carried into error ranges of the\n"
    "results (Y/N). The answer can come from a file: sectfit < answers.txt\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"};

}  // namespace

// The runner's return value becomes the exit status of the process.
int main(int argc, char** argv) { return recio::runProgram(argc, argv, programInfo, sectfit::analyseSections); }
