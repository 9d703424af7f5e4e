// Formats checked against the values of each call when it is compiled: a
// format whose field items do not match the values passed, in number or in
// kind, does not compile.
//
//   writeFormatted(reportUnit, axisRowFormat, axis, length, ...);  // "(i5,6f10.5)"
//
// takes its format as an OutputFormat<int, double, ...>, whose constructor
// runs at compile time and compares the items with the types. The compiler's
// message names what disagrees, as in "call to non-constexpr function
// recio::mismatch::realItemGivenANonRealValue()".
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "recio/format.hpp"

namespace recio {

// The values an Iw or Fw.d item prints.
template <class T>
concept IntegerValue = std::same_as<T, short> || std::same_as<T, int> || std::same_as<T, long>;
template <class T>
concept RealValue = std::same_as<T, float> || std::same_as<T, double>;
template <class T>
concept OutputValueType = IntegerValue<T> || RealValue<T>;

// The variables an Iw, Fw.d or Aw item fills: counts are 16-bit.
template <class T>
concept InputTargetType = std::same_as<T, std::int16_t> || RealValue<T> || std::same_as<T, char>;

// The first disagreement between a format and the values of a call.
enum class Mismatch {
    none,
    moreFieldItemsThanValues,
    fewerFieldItemsThanValues,
    integerItemGivenANonIntegerValue,
    realItemGivenANonRealValue,
    characterItemInAnOutputFormat,
    characterItemGivenANonCharacterTarget,
    literalInAnInputFormat,
};

// Each is called only where a format and the values of a call disagree. Not
// being constexpr, a call of one at compile time does not compile.
namespace mismatch {
inline void formatHasMoreFieldItemsThanValues() {}
inline void formatHasFewerFieldItemsThanValues() {}
inline void integerItemGivenANonIntegerValue() {}
inline void realItemGivenANonRealValue() {}
inline void characterItemInAnOutputFormat() {}
inline void characterItemGivenANonCharacterTarget() {}
inline void literalInAnInputFormat() {}
}  // namespace mismatch

namespace detail {

enum class ValueKind { integer, real, character };

template <class T>
constexpr ValueKind kindOf() {
    if constexpr (IntegerValue<T>) {
        return ValueKind::integer;
    } else if constexpr (RealValue<T>) {
        return ValueKind::real;
    } else {
        return ValueKind::character;
    }
}

// The kinds of the values or targets of a call, in order.
template <class... Types>
inline constexpr std::array<ValueKind, sizeof...(Types)> kindsOf{kindOf<Types>()...};

enum class Direction { output, input };

// Matches the field items of `format`, in order, with `kinds`.
template <std::size_t N>
constexpr Mismatch firstMismatch(const Format& format, const std::array<ValueKind, N>& kinds, Direction direction) {
    std::size_t next = 0;
    for (const FormatItem& item : format) {
        if (item.kind == FormatItem::Kind::literal && direction == Direction::input) {
            return Mismatch::literalInAnInputFormat;
        }
        if (!item.isField()) continue;
        if (next == N) return Mismatch::moreFieldItemsThanValues;
        const ValueKind kind = kinds[next++];
        switch (item.kind) {
            case FormatItem::Kind::integer:
                if (kind != ValueKind::integer) return Mismatch::integerItemGivenANonIntegerValue;
                break;
            case FormatItem::Kind::real:
                if (kind != ValueKind::real) return Mismatch::realItemGivenANonRealValue;
                break;
            default:
                if (direction == Direction::output) return Mismatch::characterItemInAnOutputFormat;
                if (kind != ValueKind::character) return Mismatch::characterItemGivenANonCharacterTarget;
                break;
        }
    }
    return next == N ? Mismatch::none : Mismatch::fewerFieldItemsThanValues;
}

consteval void refuse(Mismatch m) {
    switch (m) {
        case Mismatch::none: return;
        case Mismatch::moreFieldItemsThanValues: mismatch::formatHasMoreFieldItemsThanValues(); return;
        case Mismatch::fewerFieldItemsThanValues: mismatch::formatHasFewerFieldItemsThanValues(); return;
        case Mismatch::integerItemGivenANonIntegerValue: mismatch::integerItemGivenANonIntegerValue(); return;
        case Mismatch::realItemGivenANonRealValue: mismatch::realItemGivenANonRealValue(); return;
        case Mismatch::characterItemInAnOutputFormat: mismatch::characterItemInAnOutputFormat(); return;
        case Mismatch::characterItemGivenANonCharacterTarget: mismatch::characterItemGivenANonCharacterTarget(); return;
        case Mismatch::literalInAnInputFormat: mismatch::literalInAnInputFormat(); return;
    }
}

}  // namespace detail

// How `format` disagrees with the values of an output call, or with the
// targets of an input call.
template <OutputValueType... Values>
[[nodiscard]] constexpr Mismatch outputMismatch(const Format& format) {
    return detail::firstMismatch(format, detail::kindsOf<Values...>, detail::Direction::output);
}
template <InputTargetType... Targets>
[[nodiscard]] constexpr Mismatch inputMismatch(const Format& format) {
    return detail::firstMismatch(format, detail::kindsOf<Targets...>, detail::Direction::input);
}

// A format matched, at compile time, with the types of the values or
// targets of one call. It refers to the format, which must be a constant of
// static storage (a namespace-scope or static constexpr Format).
template <detail::Direction direction, class... Types>
class CheckedFormat {
public:
    consteval CheckedFormat(const Format& format)  // NOLINT(google-explicit-constructor): converts at the call
        : format_(&format) {
        detail::refuse(detail::firstMismatch(format, detail::kindsOf<Types...>, direction));
    }
    [[nodiscard]] constexpr const Format& format() const { return *format_; }

private:
    const Format* format_;
};

template <OutputValueType... Values>
using OutputFormat = CheckedFormat<detail::Direction::output, Values...>;
template <InputTargetType... Targets>
using InputFormat = CheckedFormat<detail::Direction::input, Targets...>;

}  // namespace recio
