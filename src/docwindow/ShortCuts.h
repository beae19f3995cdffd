#pragma once
// One-key command shortcuts of the document window, its popup menu and deleting elements by
// kind.
//
// A key (a virtual key code, 0x2000 added for Shift) bound to an action shows the action's
// command tab and starts its command as a click on the command's button does. In the
// keyboard-shortcut mode (the main window's KbdShortCutButton, F12) every action works;
// otherwise only Del and the note key [.
#include <cstdint>
#include <vector>

class TMDIChild;

struct TShortCutAction {
  const char* Name;    // AcLine, AcGrid, ...
  int32_t Key;         // virtual key code; 0x2000 marks Shift
  bool ModeOnly;       // works only in the keyboard-shortcut mode
  int32_t Tab;         // the command tab to show, -1 none
  const char* Button;  // the command button pressed, "" for none (AcGrid toggles the grid)
};

inline constexpr int32_t kShortCutShift = 0x2000;

// The window's action list, in its order.
const std::vector<TShortCutAction>& ShortCutActions();
// The action bound to a key code, or null.
const TShortCutAction* ShortCutForKey(int32_t keyCode);
// The key code of a key with its modifiers (TMDIChild::TShift bits), or 0 when Ctrl or Alt is
// held (those shortcuts belong to the main window).
int32_t ShortCutKeyCode(int key, int shift);

// Runs an action: while a script runs only a beep; AcGrid toggles the grid; any other shows
// its tab and starts its command.
void AcShortCutExecute(TMDIChild* W, const TShortCutAction& action);
// Enables the actions of the keyboard-shortcut mode (Del and [ stay enabled).
void EnableKbdShortCuts(TMDIChild* W, bool enabled);
// A key pressed in the window: true when an enabled action took it (the key then types
// nothing).
bool ShortCutKeyDown(TMDIChild* W, int key, int shift);

// ---- the popup menu
// The items of the line-type, width and colour submenus: their caption's text id and value.
struct TPopupItem {
  int32_t TextId;
  int32_t Tag;
};
const std::vector<TPopupItem>& PopupLineTypeItems();
const std::vector<TPopupItem>& PopupWidthItems();
const std::vector<TPopupItem>& PopupColorItems();
// "完了": the End event to the running command.
void EndItemClick(TMDIChild* W);
// "属性取得": starts the attribute pick (SpoideButton).
void SpoideItemClick(TMDIChild* W);
// Set the current line type, width or colour and press the matching button, whose own click
// handler does not run.
void LineTypeItemClick(TMDIChild* W, int32_t tag);
void WidthItemClick(TMDIChild* W, int32_t tag);
void ColorItemClick(TMDIChild* W, int32_t tag);

// ---- deleting by kind
// Deletes every live element of a class on the current page and layer: 0 texts and notes
// (kinds 32 to 38), 1 dimensions (16 to 19, 21 to 25), 2 symbols (4), 3 surface marks (48,
// 49); one undo step. Answers how many were deleted.
int32_t DeleteElementsOfKind(TMDIChild* W, int32_t elementClass);
