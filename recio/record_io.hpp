// Record I/O: every line that the programs read or write goes through here.
//
//   recio/units.hpp          the console and the file units
//   recio/record_editor.hpp  formats and list-directed items to records and back
//   recio/checked_format.hpp formats matched with the values of each call
//   recio/failure.hpp        I/O failures and their report
//   recio/program.hpp        running and stopping a program
//
// The calls below carry records between the editor and a unit. A format is
// matched with the values or targets of each call when the call is
// compiled; no operation returns an error (a failure throws IoFailure).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "recio/checked_format.hpp"
#include "recio/failure.hpp"
#include "recio/format.hpp"
#include "recio/program.hpp"
#include "recio/record_editor.hpp"
#include "recio/units.hpp"

namespace recio {

// What a list-directed record takes: texts and integers.
template <class T>
concept ListItemType = IntegerValue<T> || std::is_convertible_v<const T&, std::string_view>;

namespace detail {

void writeFormatted(int unit, const Format& format, std::span<const OutputValue> values);
void readFormatted(int unit, const Format& format, std::span<const InputTarget> targets);
void writeListed(int unit, std::span<const ListItem> items);
void appendFormatted(std::string& out, const Format& format, std::span<const OutputValue> values);

template <OutputValueType T>
constexpr OutputValue outputValue(T value) {
    if constexpr (IntegerValue<T>) {
        return OutputValue(std::in_place_type<long>, value);
    } else {
        return OutputValue(std::in_place_type<T>, value);
    }
}

template <ListItemType T>
constexpr ListItem listItem(const T& item) {
    if constexpr (IntegerValue<T>) {
        return ListItem(std::in_place_type<long>, item);
    } else {
        return ListItem(std::in_place_type<std::string_view>, item);
    }
}

}  // namespace detail

// Builds one or more records from the values, as the format says, and
// writes them to the unit.
template <OutputValueType... Values>
void writeFormatted(int unit, OutputFormat<std::type_identity_t<Values>...> format, const Values&... values) {
    const std::array<OutputValue, sizeof...(Values)> list{detail::outputValue(values)...};
    detail::writeFormatted(unit, format.format(), list);
}

// The records writeFormatted would write to a file, each with its CR LF,
// appended to `out`: a file built in memory is byte for byte the file
// written through a unit.
template <OutputValueType... Values>
void appendFormatted(std::string& out, OutputFormat<std::type_identity_t<Values>...> format, const Values&... values) {
    const std::array<OutputValue, sizeof...(Values)> list{detail::outputValue(values)...};
    detail::appendFormatted(out, format.format(), list);
}

// Reads the next record(s) of the unit into the targets, as the format says.
template <InputTargetType... Targets>
void readFormatted(int unit, InputFormat<std::type_identity_t<Targets>...> format, Targets&... targets) {
    const std::array<InputTarget, sizeof...(Targets)> list{InputTarget(&targets)...};
    detail::readFormatted(unit, format.format(), list);
}

// Writes one list-directed record (two or more if the items overflow 80
// columns); with no items, a record of one blank.
template <ListItemType... Items>
void writeListed(int unit, const Items&... items) {
    const std::array<ListItem, sizeof...(Items)> list{detail::listItem(items)...};
    detail::writeListed(unit, list);
}

}  // namespace recio
