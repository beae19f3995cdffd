// One-key command shortcuts, the popup menu's actions and deleting by kind.
#include "docwindow/ShortCuts.h"

#include <string>

#include "base/MainFormState.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "platform/Ui.h"

namespace {

// Turns key presses and popup menu choices into commands or drawing settings, and marks the
// elements of one class as deleted. A key press enters at ShortCutKeyDown, which builds a key
// code, looks it up in a constant action table, checks the keyboard mode and runs the action
// through the main form. The line type, width and colour handlers instead store a value in the
// form and then set the button states to match. Deleting by class works on the window's element
// list and records its changes in one edit.
constexpr int32_t kPointTab = 0, kLineTab = 1, kCircleTab = 2, kSymbolTab = 3, kDimTab = 4, kTextTab = 5,
                  kEditTab = 7, kMoveTab = 8, kCaeTab = 9;

// Lookup compares the whole key code, so plain C gives AcChamfer while Shift+C gives AcDimC. The
// rows with ModeOnly false and a key, 46 and 219, work in either mode. A tab of -1 goes with an
// empty button name.
const std::vector<TShortCutAction> kActions = {
    {"AcDelete", 46, false, kEditTab, "DeleteButton"},
    {"AcPoint", 'P', true, kPointTab, "PointButton"},
    {"AcLine", 'L', true, kLineTab, "LineButton"},
    {"AcCircle", 'A', true, kCircleTab, "CircleButton"},
    {"AcSymbol", 'S', true, kSymbolTab, "SymbolButton"},
    {"AcEdit", 'E', true, kEditTab, "AjustButton"},
    {"AcTrap", 'T', true, kMoveTab, "TrapButton"},
    {"AcCae", 'Q', true, kCaeTab, "CaeButton"},
    {"AcOffset", 'O', true, kMoveTab, "OffsetButton"},
    {"AcDimHorizon", 'H', true, kDimTab, "DimHorizonButton"},
    {"AcDimVertical", 'V', true, kDimTab, "DimVerticalButton"},
    {"AcDimEdit", 'W', true, kDimTab, "DimEditButton"},
    {"AcDimC", kShortCutShift | 'C', true, kDimTab, "DimCButton"},
    {"AcDimR", kShortCutShift | 'R', true, kDimTab, "DimRButton"},
    {"AcTrim", 'M', true, kEditTab, "TrimButton"},
    {"AcLineBox", 'B', true, kLineTab, "LineBoxButton"},
    {"AcDimMove", 'X', true, kDimTab, "DimMoveButton"},
    {"AcText", 219, false, kTextTab, "TextButton"},
    {"AcTextMove", 221, true, kTextTab, "TextMoveButton"},
    {"AcDimFit", 'F', true, kDimTab, "DimFitButton"},
    {"AcFootKill", 'K', true, kDimTab, "DimFootKillButton"},
    {"AcChamfer", 'C', true, kEditTab, "ChamferButton"},
    {"AcRound", 'R', true, kEditTab, "RoundButton"},
    {"AcLength", 192, true, kCaeTab, "ContLengthButton"},
    {"AcGrid", 'G', true, -1, ""},
    {"AcLineType", 'I', true, kEditTab, "LineTypeChengeButton"},
    {"AcLineColor", 'J', true, kEditTab, "LineColorChengeButton"},
    {"AcSymbolTurn", 'U', true, kSymbolTab, "SymbolTurn180Button"},
    {"AcContTrap", 'Z', true, kMoveTab, "ContTrapButton"},
    {"AcShortCut", 0, false, -1, ""},
};

constexpr const char* kLineTypeButtons[] = {"SolidButton",    "DashButton",     "DotButton",     "DashDotButton",
                                            "DashDot2Button", "DashDot3Button", "TempLineButton"};
constexpr const char* kWidthButtons[] = {"Dot1Button", "Dot2Button", "Dot3Button"};

// Presses the named button of a group and releases the others.
template <size_t N>
void PressInGroup(TMainFormState& f, const char* const (&names)[N], int32_t chosen) {
  // Exactly one button ends up down if chosen is an index of the group; any other value releases
  // them all, so callers check the range first.
  for (size_t k = 0; k < N; ++k) f.SetControlDown(names[k], int32_t(k) == chosen);
}

// Tag -1 gives AutoPenButton, and tag 7 gives Pen7Button.
std::string ColorButton(int32_t tag) { return tag < 0 ? "AutoPenButton" : "Pen" + std::to_string(tag) + "Button"; }

// Kind 20 lies between the two dimension ranges and belongs to no class. An unknown class matches
// nothing, so deleting by it leaves the elements alone.
bool InClass(uint8_t kind, int32_t elementClass) {
  switch (elementClass) {
    case 0: return kind >= 32 && kind <= 38;
    case 1: return (kind >= 16 && kind <= 19) || (kind >= 21 && kind <= 25);
    case 2: return kind == 4;
    case 3: return kind == 48 || kind == 49;
    default: return false;
  }
}

}  // namespace

const std::vector<TShortCutAction>& ShortCutActions() { return kActions; }

const TShortCutAction* ShortCutForKey(int32_t keyCode) {
  // Code 0 means no shortcut, yet the AcShortCut row has key 0. Without this test a Ctrl or Alt
  // combination would match that row and be reported as taken.
  if (keyCode == 0) return nullptr;
  for (const TShortCutAction& a : kActions)
    if (a.Key == keyCode) return &a;
  return nullptr;
}

int32_t ShortCutKeyCode(int key, int shift) {
  if (shift & (TMDIChild::kCtrlKey | TMDIChild::kAltKey)) return 0;
  // Shift+C becomes 0x43 | 0x2000 = 0x2043. Shift+L becomes 0x204C, which no row holds, so it is
  // no shortcut.
  return key | ((shift & TMDIChild::kShiftKey) ? kShortCutShift : 0);
}

void AcShortCutExecute(TMDIChild* W, const TShortCutAction& action) {
  if (!W) return;
  TMainFormState& f = W->Form();
  // Tested before the grid branch, so a running script blocks the grid toggle as well.
  if (f.ScriptRunning) {
    platform::Beep();
    return;
  }
  if (std::string(action.Name) == "AcGrid") {
    const bool down = !f.ButtonDown(TButtonId::GridSwitchButton);
    f.SetControlDown("GridSwitchButton", down);
    if (W) {
      if (down) {
        W->DrawViewGrid();
        if (W->RequestRepaint) W->RequestRepaint();
      } else {
        W->RedrawView(false);
      }
    }
    return;
  }
  // Leaves before a tab of -1 can reach ShowCommandTab.
  if (action.Button[0] == '\0') return;
  f.ShowCommandTab(action.Tab);
  f.AcCommandExecute(action.Button);
}

void EnableKbdShortCuts(TMDIChild* W, bool enabled) {
  if (W) W->KbdShortCutsEnabled = enabled;
}

bool ShortCutKeyDown(TMDIChild* W, int key, int shift) {
  const TShortCutAction* a = ShortCutForKey(ShortCutKeyCode(key, shift));
  // A null window counts as the mode being off.
  if (!a || (a->ModeOnly && !(W && W->KbdShortCutsEnabled))) return false;
  AcShortCutExecute(W, *a);
  return true;
}

// ---------------------------------------------------------------- popup menu

const std::vector<TPopupItem>& PopupLineTypeItems() {
  static const std::vector<TPopupItem> items = {{0x10710, 0}, {0x10711, 1}, {0x10712, 2}, {0x10713, 3},
                                                {0x10714, 4}, {0x10715, 5}, {0x10716, 6}};
  return items;
}

const std::vector<TPopupItem>& PopupWidthItems() {
  static const std::vector<TPopupItem> items = {{0x10720, 1}, {0x10721, 2}, {0x10722, 3}};
  return items;
}

const std::vector<TPopupItem>& PopupColorItems() {
  static const std::vector<TPopupItem> items = [] {
    std::vector<TPopupItem> v = {{0x10730, -1}};
    // The text id runs in step with the tag: 0 has 0x10731 and 15 has 0x10740, following 0x10730
    // for -1.
    for (int32_t i = 0; i <= 15; ++i) v.push_back({0x10731 + i, i});
    return v;
  }();
  return items;
}

void EndItemClick(TMDIChild* W) {
  if (W) CommandDispatcher(W, kEvEnd);
}

void SpoideItemClick(TMDIChild* W) {
  if (W) W->Form().AcCommandExecute("SpoideButton");
}

void LineTypeItemClick(TMDIChild* W, int32_t tag) {
  if (!W || tag < 0 || tag > 6) return;
  W->Form().CurrentLineType = tag;
  PressInGroup(W->Form(), kLineTypeButtons, tag);
}

void WidthItemClick(TMDIChild* W, int32_t tag) {
  if (!W || tag < 1 || tag > 3) return;
  W->Form().CurrentLineWidth = tag;
  // Width tags start at 1 but the button array at 0, so tag 2 presses entry 1, Dot2Button.
  PressInGroup(W->Form(), kWidthButtons, tag - 1);
}

void ColorItemClick(TMDIChild* W, int32_t tag) {
  if (!W || tag < -1 || tag > 15) return;
  TMainFormState& f = W->Form();
  f.CurrentColor = tag;
  // Starts at -1 so that the automatic pen is released when a numbered one is chosen.
  for (int32_t t = -1; t <= 15; ++t) f.SetControlDown(ColorButton(t), t == tag);
}

// ---------------------------------------------------------------- deleting by kind

int32_t DeleteElementsOfKind(TMDIChild* W, int32_t elementClass) {
  if (!W) return 0;
  int32_t deleted = 0;
  // One undo step of "many deleted" records for all of them.
  TEdit edit(*W, TEdit::kMany);
  for (int32_t i = 0; i < W->ElementCount && size_t(i) < W->Elements.size(); ++i) {
    tgDrawBase& e = W->Elements[size_t(i)];
    // Skipping elements already deleted keeps them from being recorded and counted a second time.
    if (e.Deleted || e.Page != W->CurrentPage || e.Layer != W->CurrentLayer || !InClass(e.Kind, elementClass))
      continue;
    // Recorded as it was before the flag is set, as the undo log always held it.
    edit.Deleted(i);
    // The element is only flagged and stays in the list, so later indices do not shift during the
    // loop.
    W->Elements[size_t(i)].Deleted = 1;
    ++deleted;
  }
  edit.Commit();
  // With no match the window is neither marked modified nor redrawn.
  if (deleted > 0) {
    W->Modified = 1;
    W->RedrawView(false);
  }
  return deleted;
}
