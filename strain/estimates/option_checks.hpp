// Checks of option values that the error methods' settings and the
// subcommands share, with the messages of strain's usage errors.
#pragma once

namespace CLI {
class Validator;
}

namespace strain {

// The check of a --seed value: a whole number that fits 64 bits unsigned.
CLI::Validator seedValidator();

// The check of a decimal option from `low` to `high`, both included.
CLI::Validator decimalRange(double low, double high);

}  // namespace strain
