// Checks of option values that the error methods' settings and the
// subcommands share, with the messages of strain's usage errors.
#pragma once

#include <cstdint>
#include <string_view>

namespace CLI {
class Validator;
}

namespace strain {

// Whether `text` is one or more decimal digits and nothing else: how every
// whole-number option is written ("10", not "0x10", "1e1", "+10" or " 10").
bool decimalDigits(std::string_view text);

// The check of a --seed value: a whole number that fits 64 bits unsigned.
CLI::Validator seedValidator();

// The check of a decimal option from `low` to `high`, both included: a
// number in plain decimal notation (digits with an optional sign, decimal
// point and exponent: "300", "0.5", "1e-3"), not a hexadecimal one, not
// "inf" or "nan", nothing around it.
CLI::Validator decimalRange(double low, double high);

// The check of a whole-number option from `low` to `high`, both included:
// decimal digits only ("10", not "0x10", "1e1", "+10" or " 10").
CLI::Validator wholeNumberRange(std::uint64_t low, std::uint64_t high);

}  // namespace strain
