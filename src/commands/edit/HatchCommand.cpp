// The hatch command.
#include "commands/edit/HatchCommand.h"

#include <cmath>
#include <vector>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "commands/edit/PickStep.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/PickSteps.h"
#include "document/Edit.h"
#include "document/HatchGeometry.h"
#include "platform/Ui.h"

// Fills the area bounded by a group of elements with parallel segments, stored as one hatch
// element. Run takes a pick, an angle and a pitch in successive steps; the pick marks the group
// through MarkGroup, and Generate later reads those marks, so they must survive the steps between.
// Angle and pitch live in one shared static object, which keeps them for the next start until the
// family reset restores the defaults.
THatchValues& HatchFamilyValues() {
  static THatchValues values;
  return values;
}

namespace {

const TFamilyResetRegistrar kResetHatchValues([] { HatchFamilyValues().Reset(); });

constexpr int32_t kConstructionLine = 6;
constexpr int32_t kDotted = 2;

// Marks the live elements of the current page and layer in group `group` (every other mark
// cleared); how many were marked.
int32_t MarkGroup(TMDIChild& W, int16_t group) {
  int32_t n = 0;
  for (int32_t i = 0; i < W.ElementCount; ++i) {
    tgDrawBase& e = W.Elements[size_t(i)];
    // Cleared before the tests, so that marks left by another command cannot reach Generate, which
    // checks only Mark and Deleted.
    e.Mark = 0;
    if (e.Deleted || e.Page != W.CurrentPage || e.Layer != W.CurrentLayer || e.Group != group) continue;
    e.Mark = 1;
    ++n;
  }
  return n;
}

void Generate(TCommandContext& c) {
  TMDIChild& W = c.W;
  TAttributeState& a = c.Attributes();
  // A hatch is never a construction line: it is drawn dotted instead, and the main window
  // shows the dotted line type chosen.
  if (a.CurrentLineType == kConstructionLine) {
    platform::MessageBox(LookupMessage(0x170980), LookupMessage(0x10), platform::MsgButtons::Ok,
                         platform::MsgIcon::Information);
    // The change stays in force after the hatch, so the two buttons are switched to match.
    a.CurrentLineType = kDotted;
    c.SetControlDown("TempLineButton", false);
    c.SetControlDown("DotButton", true);
  }
  std::vector<tgDrawBase> group;
  for (int32_t i = 0; i < W.ElementCount; ++i)
    if (W.Elements[size_t(i)].Mark && !W.Elements[size_t(i)].Deleted) group.push_back(W.Elements[size_t(i)]);
  const THatchValues& v = HatchFamilyValues();
  const hatch::TResult r = hatch::Generate(group, v.HatchAngle, v.HatchPitch);
  // The failures return before a TEdit exists, so they add no element and no undo step.
  switch (r.Status) {
    case hatch::TStatus::kTooManyCrossings:
      ShowOperationError(0x170990, "交差要素超過");
      return;
    case hatch::TStatus::kTooManySegments:
      ShowOperationError(0x1709a0, "ハッチング生成数超過");
      return;
    case hatch::TStatus::kNone:
      platform::Beep();
      return;
    case hatch::TStatus::kOk:
      break;
  }
  TEdit edit(W);
  edit.Added(W.AddHatch({W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth}, {.Segments = r.Segments}));
  edit.Commit();
}

}  // namespace

void TCmdHatch::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  THatchValues& v = HatchFamilyValues();
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170920, "グループ化済みのハッチング要素を選択して下さい",
              kPickCurrentLayer | kPickLine | kPickCircle | kPickArc);
      return;
    case 1: {
      const int32_t i = edit::TakePickedElement(c);
      if (i < 0) return;
      const int16_t group = W.Elements[size_t(i)].Group;
      // Group 0 stands for an ungrouped element; the step stays open for another pick.
      if (group == 0) {
        platform::Beep();
        return;
      }
      if (MarkGroup(W, group) == 0) {
        ShowOperationError(0x170930, "グループ要素が少なすぎます。");
        return;
      }
      c.Prompt(0x170940, "ハッチング角度を入力して下さい");
      SetInputMode(&W, 0, kInNumber);
      c.SetRepeatValue(true, v.HatchAngle);
      c.Step = 2;
      return;
    }
    case 2: {
      double a;
      if (!c.TakeNumber(a)) return;
      // The limits are inclusive: 90 and -90 pass, 90.5 does not. NaN would slip through the
      // comparison alone, hence the isfinite test.
      if (!std::isfinite(a) || std::fabs(a) > 90.0) {
        ShowOperationError(0x170950, "角度が範囲外です。");
        return;
      }
      // Stored at once and in degrees, so the angle is remembered even if no pitch follows.
      v.HatchAngle = a;
      c.Prompt(0x170960, "ハッチングピッチを入力して下さい");
      c.SetRepeatValue(true, v.HatchPitch);
      c.Step = 3;
      return;
    }
    case 3: {
      double p;
      if (!c.TakeNumber(p)) return;
      if (!std::isfinite(p) || std::fabs(p) < 0.1 || std::fabs(p) > 100.0) {
        ShowOperationError(0x170970, "ピッチが範囲外です。(0.1～100.0)");
        return;
      }
      // The sign is dropped: -5 is stored and used as 5.
      v.HatchPitch = std::fabs(p);
      Generate(c);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterHatch = TCommandRegistrar::Of<TCmdHatch>(6090, "HatchButton");
}  // namespace
