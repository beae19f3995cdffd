// The arrow, balloon and tolerance commands.
#include "commands/draw/ArrowCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

using namespace notes;

namespace {

// The least distance between two successive points of a leader.
constexpr double kMinSegment = 0.1;
// The balloon diameters accepted.
constexpr double kMinDiameter = 0.05;
constexpr double kMaxDiameter = 300.0;

double g_balloonDiameter = 10.0;

// Points collected between the steps: the leader point, two bends, the end or placement.
struct TLeaderPoints {
  tgDPoint Leader{}, Bend1{}, Bend2{}, End{};
};
TLeaderPoints g_arrow, g_arrow2, g_arrow3, g_balloon, g_tolerance;

void AskFirst(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, kLeaderFilter, kPointFlags);
  MainForm().CommandStep = 1;
}

// A point at least the least segment away from `from`; otherwise a beep and false.
bool TakeNext(TMDIChild* W, int32_t InputEvent, const tgDPoint& from, tgDPoint& p) {
  double x, y;
  if (!TakePoint(W, InputEvent, x, y)) return false;
  if (PointDistance(from.x, from.y, x, y) < kMinSegment) {
    platform::Beep();
    return false;
  }
  p = {x, y};
  return true;
}

bool TakeFirst(TMDIChild* W, int32_t InputEvent, tgDPoint& p) { return TakePoint(W, InputEvent, p.x, p.y); }

// The next prompt with the same input mode, and the step after.
void Next(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  ++MainForm().CommandStep;
}

void RecordAdded(TMDIChild* W, int32_t index) {
  if (W->RecordUndo(TDocument::kUndoAdded, index)) W->CloseUndoStep();
}

// A message whose text marks its line breaks with a backslash and n (a language file holds
// one line per text); a backslash that is the second byte of a double-byte character stays.
void ShowMessageWithBreaks(int32_t id) {
  const std::string text = LookupMessage(id);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(c) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  ShowOperationErrorText(out);
}

// A typed diameter within range; otherwise the message of `outOfRangeId` and false.
bool TakeDiameter(TMDIChild* W, int32_t InputEvent, int32_t outOfRangeId) {
  TMainFormState& f = MainForm();
  f.SetRepeatValue(false, 0.0);
  if (InputEvent != kEvEntry) {
    platform::Beep();
    return false;
  }
  const double d = W->InputValue;
  if (!(d >= kMinDiameter && d <= kMaxDiameter)) {
    ShowMessageWithBreaks(outOfRangeId);
    return false;
  }
  g_balloonDiameter = std::fabs(d);
  return true;
}

void AskDiameter(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, 0, kNumberFlags);
  MainForm().SetRepeatValue(true, g_balloonDiameter);
  ++MainForm().CommandStep;
}

void AskText(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, kTextPickFilter, kTextFlags);
  MainForm().FillInputList(1);
  ++MainForm().CommandStep;
}

}  // namespace

double& BalloonDiameter() { return g_balloonDiameter; }

void CmdArrow(TMDIChild* W, int32_t InputEvent) {
  auto& v = g_arrow;
  switch (MainForm().CommandStep) {
    case 0: AskFirst(W, 0x150210); return;
    case 1:
      if (TakeFirst(W, InputEvent, v.Leader)) Next(W, 0x150220);
      return;
    case 2:
      if (!TakeNext(W, InputEvent, v.Leader, v.End)) return;
      RecordAdded(W, W->AddArrow1Line(Colour(W), LineWidth(), v.End.x, v.End.y, v.Leader.x, v.Leader.y, ArrowCode(),
                                      true));
      Restart(W);
      return;
    default: return;
  }
}

void CmdArrowTwoLines(TMDIChild* W, int32_t InputEvent) {
  auto& v = g_arrow2;
  switch (MainForm().CommandStep) {
    case 0: AskFirst(W, 0x150310); return;
    case 1:
      if (TakeFirst(W, InputEvent, v.Leader)) Next(W, 0x150320);
      return;
    case 2:
      if (TakeNext(W, InputEvent, v.Leader, v.Bend1)) Next(W, 0x150330);
      return;
    case 3:
      if (!TakeNext(W, InputEvent, v.Bend1, v.End)) return;
      RecordAdded(W, W->AddArrow2Line(Colour(W), LineWidth(), v.End.x, v.End.y, v.Leader.x, v.Leader.y, v.Bend1.x,
                                      v.Bend1.y, ArrowCode(), true));
      Restart(W);
      return;
    default: return;
  }
}

void CmdArrowThreeLines(TMDIChild* W, int32_t InputEvent) {
  auto& v = g_arrow3;
  switch (MainForm().CommandStep) {
    case 0: AskFirst(W, 0x150410); return;
    case 1:
      if (TakeFirst(W, InputEvent, v.Leader)) Next(W, 0x150420);
      return;
    case 2:
      if (TakeNext(W, InputEvent, v.Leader, v.Bend1)) Next(W, 0x150430);
      return;
    case 3:
      if (TakeNext(W, InputEvent, v.Bend1, v.Bend2)) Next(W, 0x150440);
      return;
    case 4:
      if (!TakeNext(W, InputEvent, v.Bend2, v.End)) return;
      RecordAdded(W, W->AddArrow3Line(Colour(W), LineWidth(), v.End.x, v.End.y, v.Leader.x, v.Leader.y, v.Bend1.x,
                                      v.Bend1.y, v.Bend2.x, v.Bend2.y, ArrowCode(), true));
      Restart(W);
      return;
    default: return;
  }
}

void CmdBalloon(TMDIChild* W, int32_t InputEvent) {
  auto& v = g_balloon;
  switch (MainForm().CommandStep) {
    case 0: AskFirst(W, 0x150510); return;
    case 1:
      if (TakeFirst(W, InputEvent, v.Leader)) Next(W, 0x150520);
      return;
    case 2:
      if (TakeNext(W, InputEvent, v.Leader, v.End)) AskDiameter(W, 0x150530);
      return;
    case 3:
      if (TakeDiameter(W, InputEvent, 0x150540)) AskText(W, 0x150550);
      return;
    case 4: {
      std::string text;
      if (!TakeText(W, InputEvent, true, kUnusableTextId, 0x150060, text)) return;
      RecordAdded(W, W->AddBalloon(Colour(W), LineWidth(), v.End.x, v.End.y, v.Leader.x, v.Leader.y,
                                   g_balloonDiameter / 2, text, ArrowCode(), Slant(), true));
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdBalloonDiameter(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x150610);
      SetInputMode(W, kNotePickFilter, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = W->HoverState;
      if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount) {
        platform::Beep();
        return;
      }
      if (W->Elements[size_t(i)].Kind != kBalloon) {
        ShowOperationError(0x150620);
        return;
      }
      W->RefIndex1 = i;
      AskDiameter(W, 0x150630);
      return;
    }
    case 2: {
      if (!TakeDiameter(W, InputEvent, 0x150640)) return;
      const int32_t i = W->RefIndex1;
      if (i >= 0 && i < W->ElementCount) {
        const double r = g_balloonDiameter / 2;
        ChangeElement(W, i, [&] { W->Elements[size_t(i)].SetD(4, r); });
      }
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdGeometricTolerance(TMDIChild* W, int32_t InputEvent) {
  auto& v = g_tolerance;
  switch (MainForm().CommandStep) {
    case 0: AskFirst(W, 0x150710); return;
    case 1:
      if (TakeFirst(W, InputEvent, v.Leader)) Next(W, 0x150720);
      return;
    case 2:
      if (TakeNext(W, InputEvent, v.Leader, v.Bend1)) Next(W, 0x150730);
      return;
    case 3:
      // Measured from the leader point: the frame may stand on its bend.
      if (TakeNext(W, InputEvent, v.Leader, v.End)) AskText(W, 0x150740);
      return;
    case 4: {
      std::string text;
      if (!TakeText(W, InputEvent, true, 0x150750, 0x150760, text)) return;
      RecordAdded(W, W->AddGeometricTolerance(Colour(W), LineWidth(), v.End.x, v.End.y, v.Leader.x, v.Leader.y,
                                              v.Bend1.x, v.Bend1.y, text, ArrowCode(), Slant(), true));
      Restart(W);
      return;
    }
    default: return;
  }
}

const TCommandRegistrar kRegisterArrow(5020, CmdArrow);
const TCommandRegistrar kRegisterArrowTwoLines(5030, CmdArrowTwoLines);
const TCommandRegistrar kRegisterArrowThreeLines(5040, CmdArrowThreeLines);
const TCommandRegistrar kRegisterBalloon(5050, CmdBalloon);
const TCommandRegistrar kRegisterBalloonDiameter(5060, CmdBalloonDiameter);
const TCommandRegistrar kRegisterGeometricTolerance(5070, CmdGeometricTolerance);
