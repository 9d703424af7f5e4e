// The data entry dialogue on arbitrary standard-input bytes: it must end
// with its closing line or a failure report, and every record in the data
// file must be complete and printable.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "sectinput/data_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::Scratch scratch;
    scratch.dir.clear();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string console = fuzzsupport::runWithConsole(input, sectinput::dataEntryDialogue);
    fuzzsupport::checkPrintable(console);
    const std::string file = scratch.dir.readFile("data_for.sfd");
    fuzzsupport::checkPrintable(file);
    // Every record is whole: the file is a sequence of CR LF lines of 3 or
    // 72 characters.
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos) std::abort();
        const std::size_t length = end - start;
        if (length != 3 && length != 72) std::abort();
        start = end + 2;
    }
    return 0;
}
