#pragma once
// Input modes, prompts and the status text. At every step a command declares what it takes
// next: which element kinds a click may pick (PickFilter), which inputs are accepted
// (InputFlags) and a base point for the perpendicular snap; its prompt goes to panel 1 of
// the main window's status bar.
#include <cstdint>
#include <string>

class TMDIChild;

// Pick-filter bits: element kinds that may be picked, and the click and page rules.
enum : int32_t {
  kPickPoint = 0x1,
  kPickLine = 0x2,
  kPickCircle = 0x4,
  kPickArc = 0x8,
  kPickSymbol = 0x10,
  kPickEllipse = 0x20,
  kPickCurve = 0x40,
  kPickHatch = 0x80,
  kPickDimension = 0x100,
  kPickText = 0x200,
  kPickRoughness = 0x400,
  kPickFinish = 0x800,
  kPickPicture = 0x1000,
  kPickFreeClick = 0x1000000,     // a click on nothing is a free point instead of a beep
  kPickGridWhenManual = 0x2000000,  // without automatic recognition: the free or grid point
  kPickCurrentPage = 0x4000000,
  kPickCurrentLayer = 0x8000000,
};

// Input-flag bits.
enum : int32_t {
  kInSnapPoint = 0x1,   // a click gives a (snapped) point
  kInExactPoint = 0x2,  // a click gives the exact cursor position
  kInBasePoint = 0x4,   // the mode carries a base point
  kInNumber = 0x8,      // the input line takes a number or an expression
  kInPair = 0x10,       // the input line takes an x,y pair
  kInText = 0x20,       // the input line takes a text
  kInYesNo = 0x40,      // y/n keys and left/right clicks answer
  kInBrowseOpen = 0x80,   // the browse button opens the CAD open dialog
  kInBrowseSave = 0x100,  // the browse button opens the save dialog
};

// Cursor ids of the document window: the program's cursors by number, 0 the arrow and
// kCursorPan the pan cursor (the system's size-all cursor).
enum : int16_t {
  kCursorArrow = 0,
  kCursorNext = 1,
  kCursorPage = 2,
  kCursorVertical = 3,
  kCursorCross = 4,
  kCursorSide = 5,
  kCursorOn = 6,
  kCursorCenter = 7,
  kCursorArcCenter = 8,
  kCursorPole = 9,
  kCursorAnswer = 12,
  kCursorPageEnv = 13,
  kCursorPan = 100,
};

void SetInputMode(TMDIChild* W, int32_t pickFilter, int32_t inputFlags, double baseX = 0.0, double baseY = 0.0);
// Panel 1 shows the message text of textId (> 0; "***" when the table lacks it), or the
// given text for an id of 0 or below. The default text passed with an id is never shown.
void ShowPrompt(TMDIChild* W, int32_t textId, const std::string& defaultText = {});
void ShowStatusText(TMDIChild* W, const std::string& text);
