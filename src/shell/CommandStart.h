#pragma once
// Command start: the table of the main window's command buttons (each carries its command
// id as its Tag and the command's name as its Hint), the interrupting commands, the drawing
// attribute buttons and the snap-mode buttons. The handlers themselves are members of
// TMainForm (shell/MainForm.h, block "command engine and input line").
#include <cstdint>
#include <string>
#include <vector>

enum class TButtonRole : uint8_t {
  Command,       // a command tool button; its Tag is the command id (>= 0)
  Interrupting,  // a button of an interrupting command (negative Tag)
  LineType,      // a line-type button; its Tag is the line type 0..6
  Width,         // a width button; its Tag is the width 1..3
  Color,         // a colour button; its Tag is -1 (AUTO) or the pen 0..15
  Snap,          // a snap-mode button of the pointing tool bar
  Other,         // any other button whose state the program reads (CrossCursorButton, ...)
};

struct TCommandButtonInfo {
  const char* Name;
  int32_t Tag;
  const char* Hint;  // default hint, UTF-8 (the language file replaces it)
  const char* Tab;   // the command tab the button sits on, "" for buttons elsewhere
  TButtonRole Role;
};

// Every button the main window creates for the command engine, in tab order. The ids of the
// command buttons are those of the commands' registrations (docwindow/Command.h).

const std::vector<TCommandButtonInfo>& CommandButtonTable();
// The id of the command a tool button starts: its registration's, else the old table's (0 for
// a name neither knows).
int32_t CommandIdOfButton(const std::string& buttonName);

// The button of an interrupting command by its id (-1 BoxZoomButton ... -12 TitleMoveButton),
// or "" for ids without a button of their own.
std::string InterruptingButtonName(int32_t id);

// Names of the ten work-offset buttons G55 to G59 of both CAM tabs.
const std::vector<std::string>& WorkOffsetButtonNames();
