// Contour offset with rounded outer corners (7160) and with sharp corners (7170).
#include "commands/edit/ContourOffsetCommands.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ContourOffset.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Cp932.h"
#include "platform/Ui.h"

using namespace contour;

namespace {

constexpr int32_t kContourPickFilter = kPickLine | kPickArc;
// A counter-clockwise arc shrunk below this radius has turned inside out.
constexpr double kSmallestRadius = 0.0005;

TContourItems ChainItems(const TMDIChild& W) {
  const size_t n = std::min(W.ContourEntries.size(), size_t(std::max<int32_t>(W.ContourCount, 0)));
  return TContourItems(W.ContourEntries.begin(), W.ContourEntries.begin() + std::ptrdiff_t(n));
}

// The chain keeps what the command made of it until the next chaining begins.
void StoreChain(TMDIChild& W, const TContourItems& items) {
  if (W.ContourEntries.size() < items.size()) W.ContourEntries.resize(std::max(items.size(), size_t(kContourCapacity)));
  std::copy(items.begin(), items.end(), W.ContourEntries.begin());
  W.ContourCount = int32_t(items.size());
}

// The range message carries a written line break ("\\n") that becomes a real one.
void ShowMessageWithBreak(int32_t id) {
  const std::string text = LookupMessage(id);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(ch) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (ch == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += char(ch);
    }
  }
  ShowOperationErrorText(out);
}

void ShowFault(TContourFault fault) {
  if (fault != TContourFault::None) ShowOperationErrorText(ContourFaultText(fault));
}

}  // namespace

TContourOffsetValues& ContourOffsetValues() {
  static TContourOffsetValues values;
  return values;
}

void TCmdContourOffsetBase::Run(TCommandContext& c) {
  // The chaining's result may come back from inside ContourStartChaining, while the step that
  // started it still runs: it belongs to step 2.
  if (c.Event < 0)
    Chaining = false;
  else if (Chaining)
    c.Step = 2;
  switch (c.Step) {
    case 0:
      c.Prompt(PickPromptId());
      SetInputMode(&c.W, kContourPickFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const double px = c.W.LastInputPoint.x, py = c.W.LastInputPoint.y;
      if (ContourBegin(&c.W, c.W.HoverState, px, py, false, false) != 1) return;
      c.Step = 2;
      Chaining = true;
      ContourStartChaining(&c.W);
      return;
    }
    case 2:
      if (c.Event == kEvContourClosed || c.Event == kEvContourOpenEnd) {
        Chaining = false;
        Closed = c.Event == kEvContourClosed;
        Chained(c);
      } else if (c.Event == kEvContourFailed) {
        Chaining = false;
        c.Restart();
      }
      return;
    case 3: {
      double v = 0;
      if (!c.TakeNumber(v)) return;
      Distance(c, v);
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdContourOffsetBase::AskDistance(TCommandContext& c, int32_t promptId) {
  c.Prompt(promptId);
  SetInputMode(&c.W, 0, kInNumber);
  c.SetRepeatValue(true, ContourOffsetValues().LastDistance);
  c.Step = 3;
}

void TCmdContourOffsetBase::AddChainElements(TCommandContext& c, int32_t from, int32_t to) {
  const TAttributeState& a = c.Attributes();
  const TPen pen{c.W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth};
  TEdit e(c.Doc, TEdit::kMany);
  for (int32_t k = std::max(from, 0); k < to && k < c.W.ContourCount; ++k) {
    const tgContourEntry& t = c.W.ContourEntries[size_t(k)];
    if (t.Kind == 1)
      e.Added(c.W.AddLine(pen, {.X1 = t.G[0], .Y1 = t.G[1], .X2 = t.G[2], .Y2 = t.G[3]}));
    else if (t.Kind == 2 || t.Kind == 3)
      e.Added(c.W.AddArc(pen, {.Cx = t.G[0], .Cy = t.G[1], .R = t.G[2], .Start = t.G[3], .End = t.G[4]}));
  }
  e.Commit();
}

// ------------------------------------------------------------------ 7160

void TCmdContourOffset::Chained(TCommandContext& c) { AskDistance(c, 0x181830); }

void TCmdContourOffset::Distance(TCommandContext& c, double value) {
  const double d = std::fabs(value);
  if (!std::isfinite(d) || d < 0.01 || d > 100.0) {
    ShowMessageWithBreak(0x181840);
    return;
  }
  ContourOffsetValues().LastDistance = d;
  std::optional<platform::Hourglass> busy(std::in_place);
  TContourItems items = ChainItems(c.W);
  TContourFault fault = TContourFault::None;
  bool crossing = false, done = false;
  if (Closed) {
    if (!BuildContourItem(items, fault)) {
      ShowFault(fault);
    } else if (!ContourIsFreeOfCrossings(items)) {
      crossing = true;
    } else if (!OffsetContour(items, d, fault)) {
      ShowFault(fault);
    } else {
      done = MergeSplitStart(items, fault);
      ShowFault(fault);
    }
  } else if (!ContourIsFreeOfCrossings(items)) {
    crossing = true;
  } else {
    done = OffsetContour(items, d, fault);
    ShowFault(fault);
  }
  StoreChain(c.W, items);
  if (done && items.size() > 1) AddChainElements(c, 0, int32_t(items.size()));
  busy.reset();
  if (crossing) ShowOperationError(0x181850);
  c.Restart();
}

// ------------------------------------------------------------------ 7170

void TCmdContourOffsetCorner::Chained(TCommandContext& c) {
  if (c.W.ContourCount > 1) {
    AskDistance(c, 0x181940);
    return;
  }
  ShowOperationError(0x181930);
  c.Restart();
}

void TCmdContourOffsetCorner::Distance(TCommandContext& c, double value) {
  const double d = std::fabs(value);
  if (!std::isfinite(d) || d > 100.0) {
    ShowOperationError(0x181950);
    return;
  }
  ContourOffsetValues().LastDistance = d;
  TContourItems items = ChainItems(c.W);
  for (tgContourEntry& t : items) {
    if (t.Kind == 1) {
      double ux, uy;
      UnitVector(t.G[0], t.G[1], t.G[2], t.G[3], ux, uy);
      t.G[0] -= uy * d, t.G[1] += ux * d, t.G[2] -= uy * d, t.G[3] += ux * d;
    } else if (t.Kind == 2) {
      t.G[2] += d;
    } else if (t.Kind == 3) {
      t.G[2] -= d;
      if (t.G[2] < kSmallestRadius) {
        ShowOperationError(0x181960);
        c.Restart();
        return;
      }
    }
  }
  CloseContourJoints(items, 0.0001, TJointVariant::SharpOffset, Closed);
  StoreChain(c.W, items);
  const int32_t n = int32_t(items.size());
  if (Closed)
    AddChainElements(c, 1, n - 1);
  else
    AddChainElements(c, 0, n);
  c.Restart();
}

namespace {
const TFamilyResetRegistrar kResetContourOffsetValues([] { ContourOffsetValues().Reset(); });
const TCommandRegistrar kRegisterContourOffset = TCommandRegistrar::Of<TCmdContourOffset>(7160, "ContOffsetButton");
const TCommandRegistrar kRegisterContourOffsetCorner =
    TCommandRegistrar::Of<TCmdContourOffsetCorner>(7170, "ContOffset2Button");
}  // namespace
