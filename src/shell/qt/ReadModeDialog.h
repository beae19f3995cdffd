#pragma once
// The read-mode question of the foreign-drawing reads, asked in the four-choice dialog: the
// kind word and "how to read", the buttons new file (101), new page (102) and cancel (103),
// the fourth button hidden, and the check box "take the file's layers over".
#include <string>

// The dialog's answer (101 to 103, 2 when closed by its close box); `layers` gets the check
// box as it was when a button was clicked.
int ShowReadModeDialog(const std::string& kind, bool& layers);
