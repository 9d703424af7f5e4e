// The analysis program on arbitrary standard-input bytes, with the example
// data file in its directory: it asks until an answer is valid, then
// analyses; no crash, no hang, no "nan" or "inf".
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "sectfit/driver.hpp"

namespace {

// Two small data sets: one cut from a 3 : 2 : 1 ellipsoid, one with errors.
constexpr const char* dataFile =
    "  2\r\n"
    "  3\r\n"
    "   30.000000   40.000000    2.197918     .100000  110.478222    5.000000\r\n"
    "   70.000000  200.000000    1.939488     .100000   41.484309    5.000000\r\n"
    "   55.000000  310.000000    2.848029     .100000  173.371380    5.000000\r\n"
    "  4\r\n"
    "   25.000000   15.000000    2.570000     .100000  129.000000    5.000000\r\n"
    "   65.000000  140.000000    1.870000     .100000   18.500000    5.000000\r\n"
    "   45.000000  180.000000    1.480000     .150000   58.000000    4.000000\r\n"
    "   75.000000  250.000000    1.940000     .150000   25.500000    6.000000\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::Scratch scratch;
    scratch.dir.clear();
    scratch.dir.writeFile("data_for.sfd", dataFile);
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzzsupport::checkPrintable(fuzzsupport::runWithConsole(input, sectfit::analyseSections));
    // The report exists once the answer has been given.
    if (scratch.dir.exists("rslt.sfd")) fuzzsupport::checkPrintable(scratch.dir.readFile("rslt.sfd"));
    return 0;
}
