// The example data file of the repository, for the tests of strain.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace strain::fixtures {

// The bytes of examples/data_for.sfd: two data sets cut from a 3 : 2 : 1
// ellipsoid whose principal plane dips 40 towards 120, X at rake 25; the
// first exact to six decimals with errors 0, the second as measured.
inline std::string exampleFile() {
    std::ifstream in(EXAMPLES_DIR "/data_for.sfd", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace strain::fixtures
