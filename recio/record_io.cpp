/*
 * Joins the record editor to its destinations: each completed record goes to a unit or onto a
 * string, and input records are pulled from a unit on request.
 */
#include "recio/record_io.hpp"

namespace recio::detail {

void writeFormatted(int unit, const Format& format, std::span<const OutputValue> values) {
    // The lambda is a temporary that lives until this call ends, which suffices because the editor
    // uses the sink only during it.
    editor::writeFormatted(format, values, [unit](std::string_view record) { writeRecord(unit, record); });
}

void readFormatted(int unit, const Format& format, std::span<const InputTarget> targets) {
    const std::string_view name = unitName(unit);
    editor::readFormatted(format, targets, [unit] { return readRecord(unit); }, name);
}

void writeListed(int unit, std::span<const ListItem> items) {
    editor::writeListed(items, [unit](std::string_view record) { writeRecord(unit, record); });
}

void appendFormatted(std::string& out, const Format& format, std::span<const OutputValue> values) {
    editor::writeFormatted(format, values, [&out](std::string_view record) {
        out += record;
        out += fileLineEnd;
    });
}

}  // namespace recio::detail
