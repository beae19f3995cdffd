#pragma once
// Texts the main window shows in its status bar and entries that are not built yet.
#include <cstdint>
#include <string>

enum : int32_t {
  kTxtCommandNotBuilt = 0x200B0,  // a command button whose steps are not part of the program yet
  kTxtCharacterNotHeld = 0x20C10,  // the input line holds a character a drawing cannot keep (%s: "U+XXXX")
};

// "L%7d": status panel 9, the element count right-aligned in seven places.
std::string ElementCountText(int32_t n);
