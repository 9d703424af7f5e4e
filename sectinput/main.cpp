#include "recio/record_io.hpp"
#include "sectinput/data_entry.hpp"

int main() { return recio::runProgram(sectinput::dataEntryDialogue); }
