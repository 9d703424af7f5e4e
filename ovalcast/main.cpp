#include "ovalcast/driver.hpp"
#include "recio/record_io.hpp"

int main() { return recio::runProgram(ovalcast::mainProcedure); }
