// The selection-set and group commands.
#include "commands/edit/SelectionCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Helpers.h"
#include "base/MainFormState.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "commands/edit/RangeTest.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

constexpr int32_t kAllKindsOfPage = 0x400FFFF;
// Corners closer than this give no window.
constexpr double kMinWindow = 0.01;
// Group numbers are stored in 16 bits.
constexpr int32_t kMaxGroup = 32767;

bool IsDimension(uint8_t kind) { return kind >= kDimLinear && kind <= kDimProgressive; }
bool IsNoteKind(uint8_t kind) { return kind >= kText && kind <= kFinish; }

void Trap(TMDIChild* W, int32_t i) {
  W->Elements[size_t(i)].Trap = 1;
  if (LayerVisible(W, W->Elements[size_t(i)])) W->DrawElement(i, kTrapColour, false);
}
void Release(TMDIChild* W, int32_t i) {
  W->Elements[size_t(i)].Trap = 0;
  DrawReleased(W, i);
}

// Step 0 of the yes/no commands.
void AskYesNo(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, 0, kInYesNo);
  MainForm().CommandStep = 1;
}
// The steps of the commands that ask once and then act on the set: step 0 asks `question`;
// in step 1 a yes runs `yes` (false keeps the command in its step, after an error message),
// a no ends the command and any other event beeps.
template <typename Yes>
void YesNoCommand(TMDIChild* W, int32_t InputEvent, int32_t question, Yes yes) {
  const int32_t step = MainForm().CommandStep;
  if (step == 0) {
    AskYesNo(W, question);
    return;
  }
  if (step == 1) {
    if (InputEvent == kEvYes) {
      if (!yes()) return;
    } else if (InputEvent != kEvNo) {
      platform::Beep();
      return;
    }
  }
  Restart(W);
}
// Step 0 of the commands that take a picked element.
void AskPick(TMDIChild* W, int32_t textId, int32_t filter) {
  ShowPrompt(W, textId);
  SetInputMode(W, filter, 0);
  MainForm().CommandStep = 1;
}

TRangeCorner g_window;  // the window trap's first corner

}  // namespace

void ClearTraps(TMDIChild* W) {
  for (int32_t i = 0; i < W->ElementCount && size_t(i) < W->Elements.size(); ++i) W->Elements[size_t(i)].Trap = 0;
}

int32_t NextGroupNumber(const TMDIChild* W) {
  if (W->GroupCount >= 0 && W->GroupCount < kMaxGroup) return W->GroupCount + 1;
  // The counter has run out of 16-bit numbers: a number no element (deleted ones included,
  // as undo may bring them back) carries.
  std::vector<bool> used(size_t(kMaxGroup) + 1, false);
  for (int32_t i = 0; i < W->ElementCount && size_t(i) < W->Elements.size(); ++i) {
    const int16_t g = W->Elements[size_t(i)].Group;
    if (g > 0) used[size_t(g)] = true;
  }
  for (int32_t g = 1; g <= kMaxGroup; ++g)
    if (!used[size_t(g)]) return g;
  return 0;
}

void WindowTrap(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  if (f.CommandStep < 0 || f.CommandStep > 2) {
    Restart(W);
    return;
  }
  static constexpr TRangeSteps kSteps{0x180010, 0x180020, kMinWindow};
  TRect rect;
  if (!TakeRange(W, InputEvent, kSteps, g_window, rect)) return;
  const bool release = CtrlHeld();
  const bool hideDims = f.ButtonDown(TButtonId::DimShowButton);
  const bool hideNotes = f.ButtonDown(TButtonId::TextShowButton);
  int32_t caught = 0;
  {
    platform::Hourglass busy;
    for (int32_t i = 0; i < W->ElementCount; ++i) {
      if (!IsCandidate(W, i) || !LayerVisible(W, W->Elements[size_t(i)])) continue;
      const uint8_t kind = W->Elements[size_t(i)].Kind;
      if ((hideDims && IsDimension(kind)) || (hideNotes && IsNoteKind(kind))) continue;
      if (!ElementTouchesRect(W, i, rect, true)) continue;
      if (release)
        Release(W, i);
      else
        Trap(W, i);
      ++caught;
    }
  }
  if (caught == 0) platform::Beep();
  Restart(W);
}

namespace {

// Whether candidate c belongs to the class of the picked element t.
bool SameClass(const tgDrawBase& t, const tgDrawBase& c) {
  auto geometric = [](uint8_t k) { return k == kLine || k == kCircle || k == kArc || k == kEllipse; };
  if (t.Kind == kPoint) return c.Kind == kPoint;
  if (geometric(t.Kind))
    return geometric(c.Kind) && c.Color == t.Color && c.LineType == t.LineType && c.Width == t.Width;
  if (IsDimension(t.Kind)) return IsDimension(c.Kind) && c.Color == t.Color && c.Width == t.Width;
  if (t.Kind >= kText && t.Kind <= kGeoTolerance)
    return c.Kind >= kText && c.Kind <= kGeoTolerance && c.Color == t.Color;
  return false;
}

}  // namespace

void SortTrap(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x180110, 0x400032F);
      return;
    case 1: {
      const int32_t t = edit::TakePickedElement(W, InputEvent);
      if (t < 0) return;
      const tgDrawBase picked = W->Elements[size_t(t)];
      {
        platform::Hourglass busy;
        for (int32_t i = 0; i < W->ElementCount; ++i) {
          if (!IsCandidate(W, i) || !LayerVisible(W, W->Elements[size_t(i)])) continue;
          if (!SameClass(picked, W->Elements[size_t(i)])) continue;
          if (picked.Trap)
            Release(W, i);
          else
            Trap(W, i);
        }
      }
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

namespace {
// The trap flag of the element the contour trap started from: a trapped start releases the
// contour, an untrapped one traps it.
uint8_t g_contourStartTrapped = 0;
}  // namespace

void ContourTrap(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x180210, kPickCurrentPage | kPickLine | kPickArc);
      return;
    case 1: {
      const int32_t t = edit::TakePickedElement(W, InputEvent);
      if (t < 0) return;
      if (ContourBegin(W, t, W->LastInputPoint.x, W->LastInputPoint.y, false, false) != 1) return;
      g_contourStartTrapped = W->Elements[size_t(t)].Trap;
      f.CommandStep = 2;
      // The window chains on by itself; the contour's end arrives as event 20, 21 or 9999.
      ContourStartChaining(W);
      return;
    }
    case 2:
      if (InputEvent == kEvContourClosed || InputEvent == kEvContourOpenEnd) {
        for (int32_t k = 0; k < W->ContourCount && size_t(k) < W->ContourEntries.size(); ++k) {
          const int32_t i = W->ContourEntries[size_t(k)].Element;
          if (i < 0 || i >= W->ElementCount || W->Elements[size_t(i)].Deleted) continue;
          if (g_contourStartTrapped)
            Release(W, i);
          else
            Trap(W, i);
        }
        Restart(W);
      } else if (InputEvent == kEvContourFailed) {
        // Given up: nothing changes, and the chain loses its marking.
        for (int32_t k = 0; k < W->ContourCount && size_t(k) < W->ContourEntries.size(); ++k) {
          const int32_t i = W->ContourEntries[size_t(k)].Element;
          if (i >= 0 && i < W->ElementCount && !W->Elements[size_t(i)].Deleted) DrawReleased(W, i);
        }
        Restart(W);
      }
      return;
    default:
      Restart(W);
      return;
  }
}

void ChangeTrap(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x180310, kAllKindsOfPage);
      return;
    case 1: {
      const int32_t t = edit::TakePickedElement(W, InputEvent);
      if (t < 0) return;
      const tgDrawBase picked = W->Elements[size_t(t)];
      if (picked.Group != 0) {
        for (int32_t i = 0; i < W->ElementCount; ++i) {
          if (!IsCandidate(W, i)) continue;
          const tgDrawBase& e = W->Elements[size_t(i)];
          if (e.Layer != W->CurrentLayer || e.Group != picked.Group) continue;
          if (picked.Trap)
            Release(W, i);
          else
            Trap(W, i);
        }
      } else if (picked.Trap) {
        Release(W, t);
      } else {
        Trap(W, t);
      }
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

void ReleaseTraps(TMDIChild* W, int32_t InputEvent) {
  YesNoCommand(W, InputEvent, 0x180410, [&] {
    platform::Hourglass busy;
    for (int32_t i = 0; i < W->ElementCount; ++i)
      if (IsCandidate(W, i) && W->Elements[size_t(i)].Trap) Release(W, i);
    return true;
  });
}

namespace {

// The trapped candidates on visible layers, in index order.
std::vector<int32_t> TrappedVisible(const TMDIChild* W) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < W->ElementCount; ++i) {
    if (!IsCandidate(W, i)) continue;
    const tgDrawBase& e = W->Elements[size_t(i)];
    if (e.Trap && LayerVisible(W, e)) out.push_back(i);
  }
  return out;
}

// The colour a change of the set gives element e: the current colour, or with AUTO the
// automatic pen of the element's family.
int32_t NewColour(const TMDIChild* W, const tgDrawBase& e) {
  if (MainForm().CurrentColor >= 0) return W->GetLinePen();
  if (IsDimension(e.Kind)) return W->GetDimPen();
  if (e.Kind == kRoughness || e.Kind == kFinish) return W->GetMarkPen();
  if (e.Kind >= kText && e.Kind <= kMultiText) return W->GetTextPen();
  return W->GetLinePen();
}

// Changes every trapped element of the set in one undo step; false when there was none.
template <typename Change>
bool ChangeTrapped(TMDIChild* W, Change change) {
  platform::Hourglass busy;
  int32_t recorded = 0;
  for (int32_t i : TrappedVisible(W)) {
    if (!BeginChange(W, i, TDocument::kUndoChangedMany)) continue;
    ++recorded;
    tgDrawBase& e = W->Elements[size_t(i)];
    e.Trap = 0;
    const int32_t colour = change(e);
    W->DrawElement(i, colour, false);
    e.Trap = 1;
  }
  if (recorded > 0) W->CloseUndoStep();
  return recorded > 0;
}

}  // namespace

void DeleteTraps(TMDIChild* W, int32_t InputEvent) {
  YesNoCommand(W, InputEvent, 0x180510, [&] {
    int32_t recorded = 0;
    {
      platform::Hourglass busy;
      for (int32_t i : TrappedVisible(W)) {
        if (!W->RecordUndo(TDocument::kUndoDeletedMany, i)) continue;
        ++recorded;
        W->Elements[size_t(i)].Trap = 0;
        W->EraseElement(i);
        W->Elements[size_t(i)].Deleted = 1;
      }
    }
    if (recorded > 0)
      W->CloseUndoStep();
    else
      ShowOperationError(0x180520);
    return true;
  });
}

void TrapLineType(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  YesNoCommand(W, InputEvent, 0x180610, [&] {
    const bool changed = ChangeTrapped(W, [&f](tgDrawBase& e) {
      if (e.Kind < 16) e.LineType = uint8_t(f.CurrentLineType);
      e.Width = uint8_t(f.CurrentLineWidth);
      return kTrapColour;
    });
    if (!changed) platform::Beep();
    return true;
  });
}

void TrapColour(TMDIChild* W, int32_t InputEvent) {
  YesNoCommand(W, InputEvent, 0x180710, [&] {
    const bool changed = ChangeTrapped(W, [W](tgDrawBase& e) {
      e.Color = uint8_t(NewColour(W, e));
      return int32_t(e.Color);
    });
    if (!changed) platform::Beep();
    return true;
  });
}

namespace {

// The members of group g on the current layer of the current page.
std::vector<int32_t> GroupMembers(const TMDIChild* W, int16_t g) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < W->ElementCount; ++i) {
    if (!IsCandidate(W, i)) continue;
    const tgDrawBase& e = W->Elements[size_t(i)];
    if (e.Layer == W->CurrentLayer && e.Group == g) out.push_back(i);
  }
  return out;
}

// Step 1 of group search and ungroup: the picked element's group, or a beep (and the element
// drawn again in its own colour) when it has none; 0 and nothing done for another event.
int16_t PickedGroup(TMDIChild* W, int32_t InputEvent) {
  const int32_t t = edit::TakePickedElement(W, InputEvent);
  if (t < 0) return 0;
  const int16_t g = W->Elements[size_t(t)].Group;
  if (g == 0) {
    platform::Beep();
    W->DrawElement(t, W->Elements[size_t(t)].Color, false);
  }
  return g;
}

}  // namespace

void GroupSearch(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x180810, kAllKindsOfPage);
      return;
    case 1: {
      if (InputEvent != kEvPick) {
        platform::Beep();
        return;
      }
      const int16_t g = PickedGroup(W, InputEvent);
      if (g != 0) {
        platform::Hourglass busy;
        for (int32_t i : GroupMembers(W, g)) W->DrawElement(i, kGroupColour, true);
      }
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

void GroupTraps(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  YesNoCommand(W, InputEvent, 0x180910, [&] {
    std::vector<int32_t> members;
    for (int32_t i = 0; i < W->ElementCount; ++i)
      if (IsCandidate(W, i) && W->Elements[size_t(i)].Trap && W->Elements[size_t(i)].Layer == W->CurrentLayer)
        members.push_back(i);
    if (members.empty()) {
      ShowOperationError(0x180920);
      return false;
    }
    const int32_t g = NextGroupNumber(W);
    if (g == 0) {
      ShowOperationError(0x180930);
      return false;
    }
    W->GroupCount = std::max(W->GroupCount, g);
    f.SetStatusPanel(10, "G " + std::to_string(g));
    platform::Hourglass busy;
    for (int32_t i : members) {
      tgDrawBase& e = W->Elements[size_t(i)];
      e.Group = int16_t(g);
      e.Trap = 0;
      W->DrawElement(i, kGroupColour, true);
    }
    W->Modified = 1;
    return true;
  });
}

void Ungroup(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x181010, kAllKindsOfPage);
      return;
    case 1: {
      if (InputEvent != kEvPick) {
        platform::Beep();
        return;
      }
      const int16_t g = PickedGroup(W, InputEvent);
      if (g != 0) {
        platform::Hourglass busy;
        for (int32_t i : GroupMembers(W, g)) {
          W->Elements[size_t(i)].Group = 0;
          W->DrawElement(i, kUngroupColour, true);
        }
        W->Modified = 1;
      }
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterWindowTrap(7000, WindowTrap);
const TCommandRegistrar kRegisterSortTrap(7010, SortTrap);
const TCommandRegistrar kRegisterContourTrap(7020, ContourTrap);
const TCommandRegistrar kRegisterChangeTrap(7030, ChangeTrap);
const TCommandRegistrar kRegisterReleaseTraps(7040, ReleaseTraps);
const TCommandRegistrar kRegisterDeleteTraps(7050, DeleteTraps);
const TCommandRegistrar kRegisterTrapLineType(7060, TrapLineType);
const TCommandRegistrar kRegisterTrapColour(7070, TrapColour);
const TCommandRegistrar kRegisterGroupSearch(7300, GroupSearch);
const TCommandRegistrar kRegisterGroupTraps(7310, GroupTraps);
const TCommandRegistrar kRegisterUngroup(7320, Ungroup);
}  // namespace
