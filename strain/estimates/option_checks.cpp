/*
 * Checks option text in stages: first its characters, then its conversion by std::from_chars, then
 * any bounds. The character check comes first because the conversion alone takes spellings that
 * these options refuse. Each validator answers as CLI11 expects, with an empty string to accept
 * the text and a message to refuse it.
 */
#include "strain/estimates/option_checks.hpp"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace strain {

namespace {

// [+-] digits [. digits] [e [+-] digits], with digits before or after the
// point.
bool plainDecimal(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    const std::size_t exponent = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, exponent);
    if (exponent != std::string_view::npos) {
        std::string_view power = text.substr(exponent + 1);
        if (!power.empty() && (power[0] == '+' || power[0] == '-')) power.remove_prefix(1);
        // An exponent mark needs digits after it: "1e" and "1e-" leave an empty power, which
        // decimalDigits refuses.
        if (!decimalDigits(power)) return false;
    }
    const std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) return decimalDigits(mantissa);
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction = mantissa.substr(point + 1);
    // One side of the point may be empty but not both: "5." and ".5" pass, "." fails. A second
    // point fails too, since "1.2.3" leaves the fraction "2.3".
    return (whole.empty() || decimalDigits(whole)) && (fraction.empty() || decimalDigits(fraction)) &&
           !(whole.empty() && fraction.empty());
}

// The number that the whole of `text` spells, or none: nothing before or
// after it, and within the range of T.
template <typename T>
std::optional<T> spelledNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character it cannot use, so "12x" yields 12
    // and only the end test refuses it; a value out of T's range sets the error.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

bool decimalDigits(std::string_view text) {
    // all_of is true of an empty range, hence the separate test for empty text.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CLI::Validator seedValidator() {
    return CLI::Validator(
        [](const std::string& text) {
            return decimalDigits(text) && spelledNumber<std::uint64_t>(text)
                       ? std::string()
                       : std::string("the seed is a whole number from 0 to 2^64 - 1");
        },
        "");
}

CLI::Validator decimalRange(double low, double high) {
    return CLI::Validator(
        [low, high](const std::string& text) {
            // plainDecimal must come first, as from_chars by itself reads "inf" and "nan" as
            // doubles.
            const std::optional<double> value = plainDecimal(text) ? spelledNumber<double>(text) : std::nullopt;
            return value && *value >= low && *value <= high
                       ? std::string()
                       : fmt::format("{} is not a number from {:g} to {:g}", text, low, high);
        },
        "");
}

CLI::Validator wholeNumberRange(std::uint64_t low, std::uint64_t high) {
    return CLI::Validator(
        [low, high](const std::string& text) {
            const std::optional<std::uint64_t> value = decimalDigits(text) ? spelledNumber<std::uint64_t>(text) : std::nullopt;
            return value && *value >= low && *value <= high
                       ? std::string()
                       : fmt::format("{} is not a whole number from {} to {}", text, low, high);
        },
        "");
}

}  // namespace strain
