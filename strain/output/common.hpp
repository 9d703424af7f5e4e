// What the report formats share: the names of the axes and of a status, the
// text of a warning, and text from files and command lines made valid for
// a format.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "strain/model/results.hpp"

namespace strain {

inline constexpr std::array<const char*, 3> axisNames = {"X", "Y", "Z"};

// The name of a status as the reports print it.
[[nodiscard]] const char* statusName(Status status);

// What a message says of a data set without an ellipsoid: "is not
// analysed", "is underdetermined", "is not an ellipsoid".
[[nodiscard]] const char* statusPhrase(Status status);

// A warning as one line of text: "line 12: what", or "what" for the file as
// a whole.
[[nodiscard]] std::string warningText(const Problem& warning);

// `text` with each ill-formed UTF-8 part (see utf8SequenceAt) replaced by
// one U+FFFD, as JSON and CSV write names and labels (and SVG, which also
// replaces what XML forbids).
[[nodiscard]] std::string validUtf8(std::string_view text);

}  // namespace strain
