// Writes the example data file to standard output:
//   make_example_data > examples/data_for.sfd
#include <cstdio>

#include "core/tests/example_data.hpp"

int main() {
    const std::string bytes = core::example::exampleDataFile();
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
