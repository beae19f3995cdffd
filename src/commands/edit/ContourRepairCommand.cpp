// Contour repair: closes the small gaps and overlaps between consecutive pieces of a contour.
#include "commands/edit/ContourRepairCommand.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ContourOffset.h"
#include "document/Edit.h"
#include "platform/Ui.h"

using namespace contour;

namespace {

constexpr int32_t kContourPickFilter = kPickLine | kPickArc;
// Joints closer than this already meet.
constexpr double kRepairGap = 0.0001;
// The chain and its two wrap-around copies must stay below the contour's room.
constexpr int32_t kRepairEntryLimit = 5000;

}  // namespace

void TCmdContourRepair::Run(TCommandContext& c) {
  // The chaining's result may arrive from inside ContourStartChaining: it belongs to step 3.
  if (c.Event < 0)
    Chaining = false;
  else if (Chaining)
    c.Step = 3;
  switch (c.Step) {
    case 0:
      c.Prompt(0x190510);
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, ContourRepairTolerance());
      c.Step = 1;
      return;
    case 1: {
      double v = 0;
      if (!c.TakeNumber(v)) return;
      if (!std::isfinite(v) || v < 0.001 || v > 1.0) {
        ShowOperationError(0x190520);
        return;
      }
      ContourRepairTolerance() = v;
      c.Prompt(0x190530);
      SetInputMode(&c.W, kContourPickFilter, 0);
      c.SetRepeatValue(false, 0.0);
      c.Step = 2;
      return;
    }
    case 2: {
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const double px = c.W.LastInputPoint.x, py = c.W.LastInputPoint.y;
      if (ContourBegin(&c.W, c.W.HoverState, px, py, false, false) != 1) return;
      c.Step = 3;
      Chaining = true;
      ContourStartChaining(&c.W);
      return;
    }
    case 3:
      if (c.Event == kEvContourClosed) {
        Chaining = false;
        Repair(c);
        c.Restart();
      } else if (c.Event == kEvContourOpenEnd) {
        Chaining = false;
        ShowOperationError(0x190540);
        c.Restart();
      } else if (c.Event == kEvContourFailed) {
        Chaining = false;
        c.Restart();
      }
      return;
    default:
      c.Restart();
      return;
  }
}

void TCmdContourRepair::Repair(TCommandContext& c) {
  TMDIChild& W = c.W;
  if (W.ContourCount + 2 >= kRepairEntryLimit) {
    ShowOperationError(0x190550);
    return;
  }
  const size_t n = std::min(W.ContourEntries.size(), size_t(std::max<int32_t>(W.ContourCount, 0)));
  TContourItems items(W.ContourEntries.begin(), W.ContourEntries.begin() + std::ptrdiff_t(n));
  std::vector<TJointMark> marks;
  const int32_t closed = CloseContourJoints(items, kRepairGap, TJointVariant::Repair, true, &marks);
  if (W.ContourEntries.size() < items.size()) W.ContourEntries.resize(items.size());
  std::copy(items.begin(), items.end(), W.ContourEntries.begin());
  W.ContourCount = int32_t(items.size());
  for (const TJointMark& m : marks) W.DrawSquareMarker(m.X, m.Y);
  if (closed == 0) return;

  TEdit e(c.Doc, TEdit::kMany);
  for (size_t k = 1; k + 1 < items.size(); ++k) {
    const tgContourEntry& t = items[k];
    if (t.Element < 0 || t.Element >= W.ElementCount) continue;
    tgDrawBase& el = W.Elements[size_t(t.Element)];
    e.Changing(t.Element);
    // A line is stored in the chain's direction of travel; an arc keeps its own angles.
    const int count = t.Kind == 1 ? 4 : 5;
    for (int g = 0; g < count; ++g) el.SetD(g, t.G[g]);
  }
  platform::MessageBox(LookupMessage(0x190560) + std::to_string(closed), LookupMessage(0x10), platform::MsgButtons::Ok,
                       platform::MsgIcon::Information);
  e.Commit();
}

namespace {
const TCommandRegistrar kRegisterContourRepair = TCommandRegistrar::Of<TCmdContourRepair>(8050, "ContDoctorButton");
}  // namespace
