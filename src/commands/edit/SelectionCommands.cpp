// The selection-set and group commands.
#include "commands/edit/SelectionCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Helpers.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "commands/edit/RangeTest.h"
#include "docwindow/PickSteps.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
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
void Release(const TCommandContext& c, int32_t i) {
  c.W.Elements[size_t(i)].Trap = 0;
  DrawReleased(c, i);
}

// Step 0 of the yes/no commands.
void AskYesNo(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  SetInputMode(&c.W, 0, kInYesNo);
  c.Step = 1;
}
// The steps of the commands that ask once and then act on the set: step 0 asks `question`;
// in step 1 a yes runs `yes` (false keeps the command in its step, after an error message),
// a no ends the command and any other event beeps.
template <typename Yes>
void YesNoCommand(TCommandContext& c, int32_t question, Yes yes) {
  const int32_t step = c.Step;
  if (step == 0) {
    AskYesNo(c, question);
    return;
  }
  if (step == 1) {
    if (c.Event == kEvYes) {
      if (!yes()) return;
    } else if (c.Event != kEvNo) {
      platform::Beep();
      return;
    }
  }
  c.Restart();
}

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

void TCmdWindowTrap::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  if (c.Step < 0 || c.Step > 2) {
    c.Restart();
    return;
  }
  static constexpr TRangeSteps kSteps{0x180010, 0x180020, kMinWindow};
  TRect rect;
  if (!TakeRange(c, kSteps, First, rect)) return;
  const bool release = CtrlHeld();
  const bool hideDims = c.ButtonDown(TButtonId::DimShowButton);
  const bool hideNotes = c.ButtonDown(TButtonId::TextShowButton);
  int32_t caught = 0;
  {
    platform::Hourglass busy;
    for (int32_t i = 0; i < W->ElementCount; ++i) {
      if (!IsCandidate(W, i) || !LayerVisible(W, W->Elements[size_t(i)])) continue;
      const uint8_t kind = W->Elements[size_t(i)].Kind;
      if ((hideDims && IsDimension(kind)) || (hideNotes && IsNoteKind(kind))) continue;
      if (!ElementTouchesRect(W, i, rect, true)) continue;
      if (release)
        Release(c, i);
      else
        Trap(W, i);
      ++caught;
    }
  }
  if (caught == 0) platform::Beep();
  c.Restart();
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

void TCmdSortTrap::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x180110, {}, 0x400032F);
      return;
    case 1: {
      const int32_t t = edit::TakePickedElement(c);
      if (t < 0) return;
      const tgDrawBase picked = W->Elements[size_t(t)];
      {
        platform::Hourglass busy;
        for (int32_t i = 0; i < W->ElementCount; ++i) {
          if (!IsCandidate(W, i) || !LayerVisible(W, W->Elements[size_t(i)])) continue;
          if (!SameClass(picked, W->Elements[size_t(i)])) continue;
          if (picked.Trap)
            Release(c, i);
          else
            Trap(W, i);
        }
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdContourTrap::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  // The contour's end can come back into this command from inside ContourStartChaining,
  // while the step that started the chaining is still running: the chaining is step 2
  // whatever step the event arrives with.
  if (c.Event < 0)
    Chaining = false;
  else if (Chaining)
    c.Step = 2;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x180210, {}, kPickCurrentPage | kPickLine | kPickArc);
      return;
    case 1: {
      const int32_t t = edit::TakePickedElement(c);
      if (t < 0) return;
      if (ContourBegin(W, t, W->LastInputPoint.x, W->LastInputPoint.y, false, false) != 1) return;
      StartTrapped = W->Elements[size_t(t)].Trap;
      c.Step = 2;
      Chaining = true;
      // The window chains on by itself; the contour's end arrives as event 20, 21 or 9999.
      ContourStartChaining(W);
      return;
    }
    case 2:
      if (c.Event == kEvContourClosed || c.Event == kEvContourOpenEnd) {
        for (int32_t k = 0; k < W->ContourCount && size_t(k) < W->ContourEntries.size(); ++k) {
          const int32_t i = W->ContourEntries[size_t(k)].Element;
          if (i < 0 || i >= W->ElementCount || W->Elements[size_t(i)].Deleted) continue;
          if (StartTrapped)
            Release(c, i);
          else
            Trap(W, i);
        }
        Chaining = false;
        c.Restart();
      } else if (c.Event == kEvContourFailed) {
        // Given up: nothing changes, and the chain loses its marking.
        for (int32_t k = 0; k < W->ContourCount && size_t(k) < W->ContourEntries.size(); ++k) {
          const int32_t i = W->ContourEntries[size_t(k)].Element;
          if (i >= 0 && i < W->ElementCount && !W->Elements[size_t(i)].Deleted) DrawReleased(c, i);
        }
        Chaining = false;
        c.Restart();
      }
      return;
    default:
      c.Restart();
      return;
  }
}

void TCmdChangeTrap::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x180310, {}, kAllKindsOfPage);
      return;
    case 1: {
      const int32_t t = edit::TakePickedElement(c);
      if (t < 0) return;
      const tgDrawBase picked = W->Elements[size_t(t)];
      if (picked.Group != 0) {
        for (int32_t i = 0; i < W->ElementCount; ++i) {
          if (!IsCandidate(W, i)) continue;
          const tgDrawBase& e = W->Elements[size_t(i)];
          if (e.Layer != W->CurrentLayer || e.Group != picked.Group) continue;
          if (picked.Trap)
            Release(c, i);
          else
            Trap(W, i);
        }
      } else if (picked.Trap) {
        Release(c, t);
      } else {
        Trap(W, t);
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdReleaseTraps::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  YesNoCommand(c, 0x180410, [&] {
    platform::Hourglass busy;
    for (int32_t i = 0; i < W->ElementCount; ++i)
      if (IsCandidate(W, i) && W->Elements[size_t(i)].Trap) Release(c, i);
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
int32_t NewColour(const TCommandContext& c, const tgDrawBase& e) {
  const TMDIChild* W = &c.W;
  if (c.Attributes().CurrentColor >= 0) return W->GetLinePen();
  if (IsDimension(e.Kind)) return W->GetDimPen();
  if (e.Kind == kRoughness || e.Kind == kFinish) return W->GetMarkPen();
  if (e.Kind >= kText && e.Kind <= kMultiText) return W->GetTextPen();
  return W->GetLinePen();
}

// Changes every trapped element of the set in one undo step; false when there was none.
template <typename Change>
bool ChangeTrapped(TMDIChild* W, Change change) {
  platform::Hourglass busy;
  TEdit edit(*W, TEdit::kMany);
  for (int32_t i : TrappedVisible(W)) {
    if (!BeginChange(edit, W, i)) continue;
    tgDrawBase& e = W->Elements[size_t(i)];
    e.Trap = 0;
    const int32_t colour = change(e);
    W->DrawElement(i, colour, false);
    e.Trap = 1;
  }
  return edit.Commit();
}

}  // namespace

void TCmdDeleteTraps::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  YesNoCommand(c, 0x180510, [&] {
    TEdit edit(c.Doc, TEdit::kMany);
    {
      platform::Hourglass busy;
      for (int32_t i : TrappedVisible(W)) {
        W->Elements[size_t(i)].Trap = 0;
        DeleteElement(edit, W, i);
      }
    }
    if (!edit.Commit()) ShowOperationError(0x180520);
    return true;
  });
}

void TCmdTrapLineType::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  const TAttributeState& f = c.Attributes();
  YesNoCommand(c, 0x180610, [&] {
    const bool changed = ChangeTrapped(W, [&f](tgDrawBase& e) {
      if (e.Kind < 16) e.LineType = uint8_t(f.CurrentLineType);
      e.Width = uint8_t(f.CurrentLineWidth);
      return kTrapColour;
    });
    if (!changed) platform::Beep();
    return true;
  });
}

void TCmdTrapColour::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  YesNoCommand(c, 0x180710, [&] {
    const bool changed = ChangeTrapped(W, [&c](tgDrawBase& e) {
      e.Color = uint8_t(NewColour(c, e));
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
int16_t PickedGroup(const TCommandContext& c) {
  TMDIChild* W = &c.W;
  const int32_t t = edit::TakePickedElement(c);
  if (t < 0) return 0;
  const int16_t g = W->Elements[size_t(t)].Group;
  if (g == 0) {
    platform::Beep();
    W->DrawElement(t, W->Elements[size_t(t)].Color, false);
  }
  return g;
}

}  // namespace

void TCmdGroupSearch::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x180810, {}, kAllKindsOfPage);
      return;
    case 1: {
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const int16_t g = PickedGroup(c);
      if (g != 0) {
        platform::Hourglass busy;
        for (int32_t i : GroupMembers(W, g)) W->DrawElement(i, kGroupColour, true);
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdGroupTraps::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  YesNoCommand(c, 0x180910, [&] {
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
    c.Status(10, "G " + std::to_string(g));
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

void TCmdUngroup::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x181010, {}, kAllKindsOfPage);
      return;
    case 1: {
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const int16_t g = PickedGroup(c);
      if (g != 0) {
        platform::Hourglass busy;
        for (int32_t i : GroupMembers(W, g)) {
          W->Elements[size_t(i)].Group = 0;
          W->DrawElement(i, kUngroupColour, true);
        }
        W->Modified = 1;
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterWindowTrap = TCommandRegistrar::Of<TCmdWindowTrap>(7000, "TrapButton");
const TCommandRegistrar kRegisterSortTrap = TCommandRegistrar::Of<TCmdSortTrap>(7010, "TrapFilterButton");
const TCommandRegistrar kRegisterContourTrap = TCommandRegistrar::Of<TCmdContourTrap>(7020, "ContTrapButton");
const TCommandRegistrar kRegisterChangeTrap = TCommandRegistrar::Of<TCmdChangeTrap>(7030, "TrapChengeButton");
const TCommandRegistrar kRegisterReleaseTraps = TCommandRegistrar::Of<TCmdReleaseTraps>(7040, "TrapOffButton");
const TCommandRegistrar kRegisterDeleteTraps = TCommandRegistrar::Of<TCmdDeleteTraps>(7050, "TrapDelButton");
const TCommandRegistrar kRegisterTrapLineType = TCommandRegistrar::Of<TCmdTrapLineType>(7060, "TrapLineTypeButton");
const TCommandRegistrar kRegisterTrapColour = TCommandRegistrar::Of<TCmdTrapColour>(7070, "TrapColorChengeButton");
const TCommandRegistrar kRegisterGroupSearch = TCommandRegistrar::Of<TCmdGroupSearch>(7300, "GroupHotButton");
const TCommandRegistrar kRegisterGroupTraps = TCommandRegistrar::Of<TCmdGroupTraps>(7310, "GroupAddButton");
const TCommandRegistrar kRegisterUngroup = TCommandRegistrar::Of<TCmdUngroup>(7320, "GroupOffButton");
}  // namespace
