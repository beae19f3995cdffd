// Perimeter, area and centroid of a chained contour.
#include "commands/edit/PerimeterArea.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "base/state/InfoMemoState.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ContourMeasure.h"
#include "document/Edit.h"
#include "platform/Ui.h"

using namespace contour;

namespace {

constexpr int32_t kContourPickFilter = kPickLine | kPickArc;

std::span<tgContourEntry> Chain(TMDIChild& W) {
  const size_t n = std::min(W.ContourEntries.size(), size_t(std::max<int32_t>(W.ContourCount, 0)));
  return {W.ContourEntries.data(), n};
}

}  // namespace

void TCmdContourMeasure::Run(TCommandContext& c) {
  // The chaining's result can come back into this command from inside ContourStartChaining,
  // while the step that started the chaining still runs: it belongs to step 2.
  if (c.Event < 0)
    Chaining = false;
  else if (Chaining)
    c.Step = 2;
  switch (c.Step) {
    case 0:
      c.Prompt(PromptId());
      SetInputMode(&c.W, kContourPickFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const int32_t picked = c.W.HoverState;
      PickX = c.W.LastInputPoint.x;
      PickY = c.W.LastInputPoint.y;
      if (ContourBegin(&c.W, picked, PickX, PickY, false, false) != 1) return;
      c.Step = 2;
      Chaining = true;
      // The chaining may already deliver its result to this command from inside this call.
      ContourStartChaining(&c.W);
      return;
    }
    case 2:
      if (c.Event == kEvContourClosed || c.Event == kEvContourOpenEnd) {
        Measure(c, c.Event == kEvContourClosed);
        c.Restart();
      } else if (c.Event == kEvContourFailed) {
        c.Restart();
      }
      return;
    default:
      c.Restart();
      return;
  }
}

void TCmdPerimeter::Measure(TCommandContext& c, bool) {
  const double total = ContourPerimeter(Chain(c.W));
  InfoMemo().Insert(LookupMessage(0x190230) + FormatGrouped(total, 5) + LookupMessage(0x190240) +
                    std::to_string(c.W.ContourCount) + "\r\n");
}

void TCmdArea::Measure(TCommandContext& c, bool closed) {
  if (!closed) {
    ShowOperationError(0x190320);
    return;
  }
  const double a = std::abs(ContourSignedArea(Chain(c.W)));
  InfoMemo().Insert(LookupMessage(0x190330) + FormatGrouped(a, 2) + "mm2\r\n" + "     " + FormatGrouped(a * 0.01, 2) +
                    "cm2\r\n" + "     " + FormatGrouped(a * 1e-6, 2) + "m2\r\n");
}

void TCmdCentroid::Measure(TCommandContext& c, bool closed) {
  if (!closed) {
    ShowOperationError(0x190420);
    return;
  }
  const TCentroid g = ContourCentroid(Chain(c.W));
  if (g.Status == TCentroidStatus::TooManyVertices) {
    ShowOperationError(0x190430);
    return;
  }
  if (g.Status != TCentroidStatus::Ok) {
    ShowOperationError(0x190440);
    return;
  }
  TEdit e(c.Doc);
  e.Added(c.W.AddPoint({.Color = 1}, {.X = g.X, .Y = g.Y}));
  e.Commit();
  InfoMemo().Insert(LookupMessage(0x190450) + FormatFixedPoint(g.X, 5) + "," + FormatFixedPoint(g.Y, 5) + "\r\n");
}

namespace {
const TCommandRegistrar kRegisterPerimeter = TCommandRegistrar::Of<TCmdPerimeter>(8020, "ContLengthButton");
const TCommandRegistrar kRegisterArea = TCommandRegistrar::Of<TCmdArea>(8030, "AreaCalcButton");
const TCommandRegistrar kRegisterCentroid = TCommandRegistrar::Of<TCmdCentroid>(8040, "BalanceButton");
}  // namespace
