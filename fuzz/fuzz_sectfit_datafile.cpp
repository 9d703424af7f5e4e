// Arbitrary bytes as the sectional data file, analysed with and without the
// error propagation: no crash, no hang, no "nan" or "inf" in the console or
// the report, and the report made of whole CR LF lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "sectfit/driver.hpp"

// The error ranges run on a pool of two workers (unless the environment
// says otherwise): threads at work under the sanitizers, without starting
// one per core for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("STRAIN_THREADS", "2", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::Scratch scratch;
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (const char* answer : {"N\n", "Y\n"}) {
        scratch.dir.clear();
        scratch.dir.writeFile("data_for.sfd", file);
        fuzzsupport::checkPrintable(fuzzsupport::runWithConsole(answer, sectfit::analyseSections));
        const std::string report = scratch.dir.readFile("rslt.sfd");
        fuzzsupport::checkPrintable(report);
        if (!report.empty() && report.size() < 2) std::abort();
        if (!report.empty() && report.compare(report.size() - 2, 2, "\r\n") != 0) std::abort();
    }
    return 0;
}
