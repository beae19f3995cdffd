// The curve commands.
#include "commands/draw/CurveCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/LineCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

namespace {

constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kMaxPassPoints = 100;

int32_t g_resolution = 10;
int32_t g_toLinesCurve = -1;

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

// "<lead-in><number of the next point><tail>" in the status line.
void ShowNextPointText(TMDIChild* W) {
  ShowStatusText(W, LookupMessage(0x110D10) + std::to_string(W->EnteredCount + 1) + LookupMessage(0x110D20));
}

bool IsCollected(const TMDIChild* W, double x, double y) {
  for (int32_t k = 0; k < W->EnteredCount && k < kMaxPassPoints; ++k)
    if (W->EnteredPoints[k].x == x && W->EnteredPoints[k].y == y) return true;
  return false;
}

// A curve element's pass points, or null when its block is not there.
const tgP100* CurveBlockOf(const TMDIChild* W, const tgDrawBase& e) {
  const int32_t b = e.CurveBlock();
  if (e.Kind != kCurve || b < 0 || static_cast<size_t>(b) >= W->CurveBlocks.size()) return nullptr;
  return &W->CurveBlocks[static_cast<size_t>(b)];
}

int32_t PassPointCount(const tgDrawBase& e) {
  const int32_t n = e.CurveCount();
  return n < 0 ? 0 : n > kMaxPassPoints ? kMaxPassPoints : n;
}

}  // namespace

int32_t& LastCurveResolution() { return g_resolution; }

void CmdSpline(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  W->EnteredClosed = f.CommandId == 1140 ? 1 : 0;
  switch (f.CommandStep) {
    case 0:
      W->EnteredCount = 0;
      ShowNextPointText(W);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1:
      break;
    default:
      return;
  }
  int32_t& count = W->EnteredCount;
  if (count < 0 || count > kMaxPassPoints) count = 0;
  switch (InputEvent) {
    case kEvEntry:
    case kEvSnapPoint:
    case kEvFreePoint:
    case kEvPick: {
      double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      if (InputEvent == kEvPick) {
        const int32_t i = W->HoverState;
        if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse) {
          platform::Beep();
          return;
        }
        SnapToPickedElement(W, px, py);
        if (IsCollected(W, px, py)) {
          platform::Beep();
          return;
        }
        // The preview moves from the cursor to the element's point.
        W->LastInputPoint = {px, py};
        if (W->RubberBandKind == 9) DrawRubberBand(W, 0x60);
      }
      // The list holds 100 pass points; the slot after them is the preview's.
      if (count >= kMaxPassPoints || IsCollected(W, px, py)) {
        platform::Beep();
        return;
      }
      W->EnteredPoints[count] = {px, py};
      ++count;
      W->EnteredPoints[count] = {px, py};
      if (count == 3) RubberBandCurve(W, px + 0.1, py + 0.1, 0x42);
      ShowNextPointText(W);
      return;
    }
    case kEvEnd: {
      if (count < 3) {
        ShowOperationError(0x110D30, "曲線の生成には３点以上必要です。");
        return;
      }
      EraseRubberBand(W);
      const int32_t i =
          W->AddSpline(W->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth, W->EnteredPoints, count,
                       W->EnteredClosed != 0, true);
      if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
      Restart(W);
      return;
    }
    case kEvBackspace:
      if (count >= 3) {
        RubberBandCurve(W, W->LastInputPoint.x, W->LastInputPoint.y, 0x20);
        --count;
        RubberBandCurve(W, W->LastInputPoint.x, W->LastInputPoint.y, 0x40);
      } else if (count == 2) {
        if (W->RubberBandKind == 9) EraseRubberBand(W);
        count = 1;
      } else if (count == 1) {
        count = 0;
      } else {
        platform::Beep();
      }
      ShowNextPointText(W);
      return;
    default:
      platform::Beep();
      return;
  }
}

void CmdSplineEditPoint(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      W->EnteredCount = 0;
      ShowPrompt(W, 0x110F10, "編集する曲線の経由点を選択して下さい");
      SetInputMode(W, kPickCurve | kPickCurrentLayer, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = W->HoverState;
      const tgP100* block = nullptr;
      if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || W->Elements[i].Kind != kCurve ||
          !(block = CurveBlockOf(W, W->Elements[i])) || PassPointCount(W->Elements[i]) < 1) {
        platform::Beep();
        return;
      }
      const tgDrawBase& e = W->Elements[i];
      W->HeldElement = i;
      W->DrawElement(i, 17, false);
      const int32_t n = PassPointCount(e);
      for (int32_t k = 0; k < n; ++k) W->EnteredPoints[k] = block->P[k];
      W->EnteredCount = n;
      W->EnteredClosed = e.CurveClosed() ? 1 : 0;
      double best = 9999999.0;
      int32_t chosen = 0;
      for (int32_t k = 0; k < n; ++k) {
        const double d = PointDistance(block->P[k].x, block->P[k].y, W->LastInputPoint.x, W->LastInputPoint.y);
        if (d < best) {
          best = d;
          chosen = k;
        }
      }
      W->EditedPassPoint = chosen;
      RubberBandCurvePoint(W, block->P[chosen].x, block->P[chosen].y, 0x42);
      ShowPrompt(W, 0x110F20, "移動先を入力して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      if (InputEvent != kEvEntry && InputEvent != kEvSnapPoint && InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const int32_t i = W->HeldElement;
      if (i < 0 || i >= W->ElementCount || !CurveBlockOf(W, W->Elements[i])) {
        Restart(W);
        return;
      }
      EraseRubberBand(W);
      // The edit is an undoable change: the curve gets a new point block holding the moved
      // point, and undo gives it back its old block.
      tgP100 moved = *CurveBlockOf(W, W->Elements[i]);
      const int32_t k = W->EditedPassPoint;
      if (k >= 0 && k < kMaxPassPoints) moved.P[k] = W->LastInputPoint;
      const bool recorded = W->RecordUndo(TDocument::kUndoChanged, i);
      W->CurveBlocks.push_back(moved);
      W->Elements[i].SetI32(0, static_cast<int32_t>(W->CurveBlocks.size() - 1));
      if (recorded) W->CloseUndoStep();
      W->DrawElement(i, W->Elements[i].Color, false);
      W->HeldElement = -1;  // drawn already
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void ConvertCurveToLines(TMDIChild* W, int32_t index, int32_t count, int32_t resolution) {
  if (index < 0 || index >= W->ElementCount || resolution < 1) return;
  const tgDrawBase e = W->Elements[index];
  const tgP100* block = CurveBlockOf(W, e);
  const int32_t n = count < 0 ? 0 : count > kMaxPassPoints ? kMaxPassPoints : count;
  if (!block || n < 2) return;
  const tgP100 pts = *block;  // the adders may move the document's arrays
  const bool closed = e.CurveClosed() != 0;
  // The pass points with their neighbours: wrapped round on a closed curve, the ends
  // doubled on an open one.
  const auto at = [&](int32_t k) -> const tgDPoint& {
    if (closed) return pts.P[((k % n) + n) % n];
    return pts.P[k < 0 ? 0 : k > n - 1 ? n - 1 : k];
  };
  const int32_t spans = closed ? n : n - 1;
  tgDPoint cur = pts.P[0];
  bool recorded = false;
  for (int32_t s = 0; s < spans; ++s) {
    tgDPoint q[4];
    CurveSpanBezier(at(s - 1), at(s), at(s + 1), at(s + 2), q);
    for (int32_t k = 1; k <= resolution; ++k) {
      const tgDPoint p = CubicBezierPoint(q, static_cast<double>(k) / resolution);
      const int32_t li = W->AddLine(e.Color, e.LineType, e.Width, cur.x, cur.y, p.x, p.y, true);
      recorded |= W->RecordUndo(TDocument::kUndoAddedMany, li);
      cur = p;
    }
  }
  if (recorded) W->CloseUndoStep();
}

void CmdSplineToLines(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x111010, "直線化する曲線を選択して下さい");
      SetInputMode(W, kPickCurve, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = W->HoverState;
      if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || W->Elements[i].Kind != kCurve) {
        platform::Beep();
        return;
      }
      g_toLinesCurve = i;
      ShowPrompt(W, 0x111020, "分解能を入力して下さい(3～20)");
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, g_resolution);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      if (InputEvent != kEvEntry || !std::isfinite(W->InputValue)) {
        platform::Beep();
        return;
      }
      const double v = std::fabs(W->InputValue);
      if (v > 20.0 || v < 3.0) {
        ShowOperationError(0x111030, "分解能の値が範囲外です。");
        return;
      }
      g_resolution = static_cast<int32_t>(v);
      const int32_t i = g_toLinesCurve;
      if (i >= 0 && i < W->ElementCount && W->Elements[i].Kind == kCurve && !W->Elements[i].Deleted) {
        // The curve goes off the screen first, so that erasing it leaves its lines whole.
        W->DrawElement(i, 17, false);
        ConvertCurveToLines(W, i, W->Elements[i].CurveCount(), g_resolution);
        if (W->RecordUndo(TDocument::kUndoDeleted, i)) W->CloseUndoStep();
        W->Elements[i].Deleted = 1;
      }
      Restart(W);
      return;
    }
    default:
      return;
  }
}

// The commands bind themselves to their ids at program start.
const TCommandRegistrar kRegisterOpenSpline(1130, CmdSpline);
const TCommandRegistrar kRegisterClosedSpline(1140, CmdSpline);
const TCommandRegistrar kRegisterSplineEditPoint(1150, CmdSplineEditPoint);
const TCommandRegistrar kRegisterSplineToLines(1160, CmdSplineToLines);
