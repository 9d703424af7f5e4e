#include "strain/estimates/option_checks.hpp"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace strain {

CLI::Validator seedValidator() {
    return CLI::Validator(
        [](const std::string& text) {
            std::uint64_t seed = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, seed);
            const bool whole = !text.empty() && text[0] != '-' && error == std::errc{} && stop == end;
            return whole ? std::string() : std::string("the seed is a whole number from 0 to 2^64 - 1");
        },
        "");
}

CLI::Validator decimalRange(double low, double high) {
    return CLI::Validator(
        [low, high](const std::string& text) {
            double value = 0.0;
            return CLI::detail::lexical_cast(text, value) && value >= low && value <= high
                       ? std::string()
                       : fmt::format("{} is not a number from {:g} to {:g}", text, low, high);
        },
        "");
}

}  // namespace strain
