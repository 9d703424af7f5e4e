// The ovalcast program: asks for the axis lengths and orientation of one or
// more ellipsoids, then writes, for each, the outline of its projection onto
// the Y-Z plane to the console and to the report "rslt.elp".
#pragma once

#include <cstddef>
#include <string_view>

#include "recio/format.hpp"

namespace ovalcast {

inline constexpr recio::Format answerFormat{"(i2)"};               // angle convention, sample count
inline constexpr recio::Format sampleFormat{"(6f12.6)"};           // the six values of one sample
inline constexpr recio::Format resultRowFormat{"('   ',i2,4f12.6)"};  // number, rake, axes, area

inline constexpr int reportUnit = 2;
inline constexpr std::string_view reportFileName = "rslt.elp";

// Every count that a two-column integer field can hold has its place.
inline constexpr std::size_t maxSamples = 99;

// The whole run: the report is created, every sample read, then every
// sample projected and written; ends with the stop message.
void mainProcedure();

}  // namespace ovalcast
