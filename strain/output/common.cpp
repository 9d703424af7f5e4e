/*
 * Supplies the words and text that the report formats have in common: a status as a name or a
 * phrase, a warning as a line, and text with ill-formed UTF-8 replaced. Nothing here keeps state,
 * and the status strings are literals, so their pointers stay valid for the whole run.
 */
#include "strain/output/common.hpp"

#include <fmt/core.h>

#include <optional>

#include "strain/model/printable.hpp"

namespace strain {

const char* statusName(Status status) {
    switch (status) {
        case Status::analysed: return "analysed";
        case Status::notEllipsoid: return "notEllipsoid";
        case Status::underdetermined: return "underdetermined";
        case Status::unreadable: return "unreadable";
        case Status::notConverged: return "notConverged";
        // Leaves the switch for the final return, which also answers for a value outside the
        // enumeration.
        case Status::notAnalysed: break;
    }
    return "notAnalysed";
}

const char* statusPhrase(Status status) {
    switch (status) {
        case Status::analysed: return "is analysed";
        case Status::notEllipsoid: return "is not an ellipsoid";
        case Status::notConverged: return "did not converge";
        case Status::underdetermined: return "is underdetermined";
        case Status::unreadable: return "is not read";
        case Status::notAnalysed: break;
    }
    return "is not analysed";
}

std::string warningText(const Problem& warning) {
    return warning.line > 0 ? fmt::format("line {}: {}", warning.line, warning.what) : warning.what;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    // Only a first guess: one bad byte becomes three, so the result can outgrow it.
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Sequence s = utf8SequenceAt(text);
        out += s.character ? text.substr(0, s.length) : std::string_view("\xEF\xBF\xBD");
        // The length counts for ill-formed parts too; it must be at least 1 for the loop to end.
        text.remove_prefix(s.length);
    }
    return out;
}

}  // namespace strain
