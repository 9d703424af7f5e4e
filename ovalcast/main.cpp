/*
 * Passes the command line, the program's texts and the projection dialogue to the shared program
 * runner and returns its result as the exit status.
 */
#include "ovalcast/driver.hpp"
#include "recio/program.hpp"

namespace {

// The literals join into one text, so each line carries its own \n; the order of answers and the
// report name must match mainProcedure and reportFileName.
constexpr recio::ProgramInfo programInfo{
    "ovalcast",
    "Usage: ovalcast\n"
    "Asks, on standard input, for the angular measure (1: alpha, beta, gamma;\n"
    "2: dip, strike, plunge), the number of samples, and for each sample its long,\n"
    "intermediate and short axis and three angles; then writes, for each, the\n"
    "ellipse of the ellipsoid projected onto the Y-Z plane (rake, long axis, short\n"
    "axis, area) to the console and to rslt.elp in the current directory\n"
    "(replacing an earlier one). The answers can come from a file:\n"
    "ovalcast < answers.txt\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"};

}  // namespace

// The procedure is handed over uncalled, since its first step already replaces an earlier
// rslt.elp.
int main(int argc, char** argv) { return recio::runProgram(argc, argv, programInfo, ovalcast::mainProcedure); }
