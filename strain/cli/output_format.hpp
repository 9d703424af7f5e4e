// The one rule by which every subcommand chooses the format of what it
// writes: the one --format names, else the one the extension of -o names
// (in any case), else the subcommand's default.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace strain {

struct FormatExtension {
    std::string_view extension;  // with its dot: ".csv"
    std::string_view format;     // the name --format takes: "csv"
};

// The format that the extension of `output` names among `known`; none for
// standard output, no extension or one not known.
[[nodiscard]] inline std::optional<std::string_view> formatByExtension(const std::string& output,
                                                                     std::span<const FormatExtension> known) {
    if (output.empty() || output == "-") return std::nullopt;
    std::string extension = std::filesystem::path(output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = std::find_if(known.begin(), known.end(),
                                     [&extension](const FormatExtension& k) { return k.extension == extension; });
    if (found == known.end()) return std::nullopt;
    return found->format;
}

}  // namespace strain
