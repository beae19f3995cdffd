#pragma once
// What the note, arrow, balloon, tolerance and note-edit commands share: the attributes a
// new note takes from the main window's text tab, the reading of the text height, the text
// input of a step, and the change pattern of an existing note.
#include <cstdint>
#include <string>

class TMDIChild;

namespace notes {

// The longest note text in bytes (CP932).
constexpr size_t kMaxTextBytes = 255;

// Input modes of the note commands.
constexpr int32_t kPointFilter = 0x3F;   // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kLeaderFilter = 0x33F; // the same, dimensions and notes
constexpr int32_t kPointFlags = 0x11;    // snapped point, x,y pair
constexpr int32_t kTextPickFilter = 0x200;
constexpr int32_t kTextFlags = 0x20;
constexpr int32_t kNumberFlags = 0x08;
// Notes of the current page and layer.
constexpr int32_t kNotePickFilter = 0x8000200;

// The unusable-text message: an empty text, or one with a character CP932 cannot hold.
constexpr int32_t kUnusableTextId = 0x150050;
// The message of a text height that is not a positive number.
constexpr int32_t kSizeNotNumberId = 0x150070;

// Attributes of a new note from the main window: slant (TextSlantButton down), terminator
// code (ArrowButton's menu index through ArrowCodeFromIndex), font (FontComboBox), colour
// (the text pen) and line width.
int32_t Slant();
int32_t ArrowCode();
const std::string& FontName();
int32_t Colour(const TMDIChild* W);
int32_t LineWidth();

// The height in TextSizeCombo. False (after the size message) when it is not a positive
// number: the caller changes nothing then.
bool ReadTextHeight(double& height);

// A point input of the annotation commands: events 1 to 3 the window's last input point,
// event 4 the picked element's characteristic point; anything else beeps (false).
bool TakePoint(TMDIChild* W, int32_t InputEvent, double& x, double& y);

// The text input of a step: event 1 the entered text, event 4 (when picking is allowed) the
// text of the picked note, which also becomes the window's input text; any other event beeps.
// An empty text, or one holding a character CP932 cannot, is refused with `emptyId`, a text
// of more than 255 bytes with `longId`; after a refusal the input line keeps the text and
// takes the focus. True with the text when it is usable.
bool TakeText(TMDIChild* W, int32_t InputEvent, bool pickAllowed, int32_t emptyId, int32_t longId,
              std::string& text);

// Refuses a typed entry for correction: the input line keeps its text and takes the focus.
void KeepEntryForCorrection();

// The change pattern: records the element for undo (operation 2) and, when recorded, closes
// the undo step, erases it (colour 17), lets `change` alter it and draws it again in its
// own colour.
template <class F>
void ChangeElement(TMDIChild* W, int32_t index, F&& change);
void EraseElement(TMDIChild* W, int32_t index);
void RedrawElement(TMDIChild* W, int32_t index);
bool RecordChange(TMDIChild* W, int32_t index);

template <class F>
void ChangeElement(TMDIChild* W, int32_t index, F&& change) {
  RecordChange(W, index);
  EraseElement(W, index);
  change();
  RedrawElement(W, index);
}

// Restarts the running command (event -1).
void Restart(TMDIChild* W);

}  // namespace notes
