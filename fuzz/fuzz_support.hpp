// Shared pieces of the fuzz targets: a scratch working directory, a run of a
// main procedure with given console input, and the check that no printed
// text holds "nan" or "inf".
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "recio/record_io.hpp"

namespace fuzzsupport {

// The process works in a fresh directory for its whole life.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "strain-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    [[nodiscard]] std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

private:
    std::filesystem::path path_;
};

// Runs `procedure` as a program's main with `input` as its console; returns
// what it printed on the console.
template <class Procedure>
std::string runWithConsole(const std::string& input, Procedure procedure) {
    static Procedure stored = procedure;
    stored = procedure;
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    recio::attachConsole(in, out);
    const int status = recio::runProgram([] { stored(); });
    if (status != 0 && status != 1) std::abort();
    std::rewind(out);
    std::string console;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) console.append(buffer, n);
    recio::attachConsole(nullptr, nullptr);
    std::fclose(in);
    std::fclose(out);
    return console;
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
