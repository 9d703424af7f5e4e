// The projection program on arbitrary standard-input bytes: no crash, no
// hang, and no "nan" or "inf" on the console or in the report.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ovalcast/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::Scratch scratch;
    scratch.dir.clear();
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzzsupport::checkPrintable(fuzzsupport::runWithConsole(input, ovalcast::mainProcedure));
    fuzzsupport::checkPrintable(scratch.dir.readFile("rslt.elp"));
    return 0;
}
