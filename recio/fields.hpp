// The fixed-width fields: the text of one Iw or Fw.d value, out and in.
//
// Output starts from the exact decimal expansion of the value and rounds
// half-up; a value that does not fit (or is not finite) fills its field with
// asterisks. Input follows the rules of typed answers: blanks and tabs are
// ignored, an all-blank field is zero, a field without a decimal point gets
// d implied decimals, and the text is rounded once, straight to the target's
// precision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace recio {

// Significant digits printed for a value of each precision.
inline constexpr int singleDigits = 7;
inline constexpr int doubleDigits = 16;

// Writes `value` right-justified into exactly out.size() characters.
void formatInteger(std::span<char> out, long value);

// Writes `value` as Fw.d (w = out.size(), d = decimals) from at most
// `significantDigits` significant digits.
void formatFixed(std::span<char> out, int decimals, double value, int significantDigits);

enum class FieldResult { ok, invalid };

// The next Iw or Fw.d field of an input record, from `position`: `width`
// characters, fewer if a comma ends it early (the comma is consumed) or the
// record ends first. `next` is where the field after it begins.
struct InputField {
    std::string_view text;
    std::size_t next = 0;
};
[[nodiscard]] InputField takeNumericField(std::string_view record, std::size_t position, std::size_t width);

// Reads an Iw field (the characters before any ending comma).
[[nodiscard]] FieldResult parseInteger(std::string_view field, std::int16_t& value);

// Reads an Fw.d field into a float or a double, rounded once.
[[nodiscard]] FieldResult parseReal(std::string_view field, int decimals, float& value);
[[nodiscard]] FieldResult parseReal(std::string_view field, int decimals, double& value);

}  // namespace recio
