/*
 * Hands the command line to strain::run and returns its result as the exit status.
 */
#include "strain/cli/command.hpp"

int main(int argc, char** argv) { return strain::run(argc, argv); }
