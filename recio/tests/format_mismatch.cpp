// Calls whose format does not match their values must not compile. Each
// case is compiled on its own by a test (recio/CMakeLists.txt) that expects
// the compiler to refuse it with the name of the disagreement; case 0, with
// every call right, must compile. The names stand on the #elif lines, which
// no diagnostic quotes, so that only the check itself can print them.
#include <cstdint>

#include "recio/record_io.hpp"
#include "recio/sectional_data.hpp"

namespace {

constexpr recio::Format answer{"(A1)"};
constexpr recio::Format line{"(' or Dip Direction ',f11.5,' degrees')"};
constexpr recio::Format labelled{"('n = ',i3)"};

[[maybe_unused]] void calls() {
    std::int16_t count = 0;
    double value = 0.0;
    char c = ' ';
#if MISMATCH == 0
    recio::writeFormatted(1, recio::countFormat, count);
    recio::writeFormatted(1, line, value);
    recio::readFormatted(1, recio::countFormat, count);
    recio::readFormatted(1, answer, c);
    recio::writeListed(0, "n = ", 3);
#elif MISMATCH == 1  // formatHasFewerFieldItemsThanValues
    recio::writeFormatted(1, line, value, value);
#elif MISMATCH == 2  // formatHasMoreFieldItemsThanValues
    recio::writeFormatted(1, line);
#elif MISMATCH == 3  // integerItemGivenANonIntegerValue
    recio::writeFormatted(1, recio::countFormat, value);
#elif MISMATCH == 4  // realItemGivenANonRealValue
    recio::writeFormatted(1, line, 3);
#elif MISMATCH == 5  // characterItemGivenANonCharacterTarget
    recio::readFormatted(1, answer, count);
#elif MISMATCH == 6  // literalInAnInputFormat
    recio::readFormatted(1, labelled, count);
#endif
    (void)count;
    (void)value;
    (void)c;
}

}  // namespace
