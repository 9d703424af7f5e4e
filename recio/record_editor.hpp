// The record editor: values to the text of records as a format or the
// list-directed layout says, and the text of records back into variables.
// It works on records in memory only; the units (recio/units.hpp) carry the
// records to and from the console and the files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "recio/format.hpp"
#include "core/function_ref.hpp"

namespace recio {

// A value written through an output field. Its precision is part of it: a
// float prints from at most 7 significant digits, a double from 16.
using OutputValue = std::variant<long, float, double>;

// A variable filled by an input field.
using InputTarget = std::variant<std::int16_t*, float*, double*, char*>;

// An item of a list-directed record: a text or an integer.
using ListItem = std::variant<std::string_view, long>;

// Where completed records go, and where records to read come from. A source
// that has no more records throws IoFailure.
using RecordSink = core::FunctionRef<void(std::string_view record)>;
using RecordSource = core::FunctionRef<std::string_view()>;

namespace editor {

// Performs `format` with `values`: each value takes the next field item,
// literals and slashes are performed as they are reached, and when the
// values are used up the format goes on to its next field item or its end.
// Every record completed (by a slash, or by the end) goes to `sink`.
//
// An item that cannot show the value given for it (the callers of the
// checked interface in recio/record_io.hpp never give one) prints as
// asterisks, or as blanks for an Aw item.
void writeFormatted(const Format& format, std::span<const OutputValue> values, RecordSink sink);

// One list-directed record, or more when the items overflow 80 columns.
void writeListed(std::span<const ListItem> items, RecordSink sink);

// Reads the next record from `source` and fills the targets in order, as
// `format` says; a slash reads the following record. A field that does not
// read as its item fails with the "Data format" class, naming `sourceName`.
// A target of a kind other than its item's gets nothing; the field is
// still checked.
void readFormatted(const Format& format, std::span<const InputTarget> targets, RecordSource source,
                   std::string_view sourceName);

}  // namespace editor

}  // namespace recio
