// The data entry dialogue: asks, question by question on the console, for
// one or more data sets of plane sections and writes each count and each
// section to the sectional data file as soon as it has been typed.
#pragma once

namespace sectinput {

// The main procedure of sectinput.
void dataEntryDialogue();

}  // namespace sectinput
