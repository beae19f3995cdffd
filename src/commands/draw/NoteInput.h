#pragma once
// What the note, arrow, balloon, tolerance and note-edit commands share: the attributes a
// new note takes from the main window's text tab, the reading of the text height, the text
// input of a step, and the change pattern of an existing note. The main window's values come
// through the running command's context.
#include <cstdint>
#include <functional>
#include <string>

class TMDIChild;
class TCommandContext;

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
int32_t Slant(const TCommandContext& c);
int32_t ArrowCode(const TCommandContext& c);
const std::string& FontName(const TCommandContext& c);
int32_t Colour(const TCommandContext& c);
int32_t LineWidth(const TCommandContext& c);

// The height in TextSizeCombo. False (after the size message) when it is not a positive
// number: the caller changes nothing then.
bool ReadTextHeight(const TCommandContext& c, double& height);

// The text input of a step: event 1 the entered text, event 4 (when picking is allowed) the
// text of the picked note, which also becomes the window's input text; any other event beeps.
// An empty text, or one holding a character CP932 cannot, is refused with `emptyId`, a text
// of more than 255 bytes with `longId`; after a refusal the input line keeps the text and
// takes the focus. True with the text when it is usable.
bool TakeText(const TCommandContext& c, bool pickAllowed, int32_t emptyId, int32_t longId, std::string& text);

// Refuses a typed entry for correction: the input line keeps its text and takes the focus.
void KeepEntryForCorrection(const TCommandContext& c);

// The change pattern as one edit: the element is recorded (operation 2), erased (colour 17),
// changed by `change` and drawn again in its own colour; the edit closes its undo step when
// the element was recorded.
void ChangeElement(const TCommandContext& c, int32_t index, const std::function<void()>& change);
void EraseElement(TMDIChild* W, int32_t index);
void RedrawElement(TMDIChild* W, int32_t index);

}  // namespace notes
