// Shared pieces of the fuzz targets: a scratch working directory and a run of
// a main procedure with given console input (both from testsupport), and the
// check that no printed text holds "nan" or "inf".
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/function_ref.hpp"
#include "testsupport/in_process_run.hpp"
#include "testsupport/transcript.hpp"

namespace fuzzsupport {

// The process works in a fresh directory for its whole life.
struct Scratch {
    testsupport::ScratchDir dir;
    testsupport::WorkingDirectory inside{dir.path()};
};

// Runs `procedure` as a program's main with `input` as its console; returns
// what it printed on the console. A program ends with status 0 or 1.
inline std::string runWithConsole(std::string_view input, core::FunctionRef<void()> procedure) {
    const testsupport::InProcessRun run = testsupport::runInProcess(input, procedure);
    if (run.exitStatus != 0 && run.exitStatus != 1) std::abort();
    return run.console;
}

// Printed numbers never show "nan" or "inf": no word of the printed text
// may be one of those (the programs' own texts hold neither word).
inline void checkPrintable(std::string_view text) {
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        std::string word;
        while (j < text.size() && isLetter(text[j])) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[j])));
            ++j;
        }
        if (word == "nan" || word == "inf" || word == "infinity") {
            std::fprintf(stderr, "printed text holds '%s':\n%.*s\n", word.c_str(), static_cast<int>(text.size()),
                         text.data());
            std::abort();
        }
        i = j;
    }
}

}  // namespace fuzzsupport
