// The line and rectangle commands.
#include "commands/draw/LineCommands.h"

#include <cmath>

#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

// Input modes of the drawing commands.
constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kPointFlags = 0x11;   // snapped point, x,y pair
constexpr int32_t kPointFromBaseFlags = 0x15;
constexpr int32_t kPointOrNumberFlags = 0x09;

// The least length of a line the commands add.
constexpr double kMinLength = 0.0001;

// Each command's variables: the point collected between steps.
struct TFirstPointState {
  double Sx = 0, Sy = 0;
};
TFirstPointState g_twoPoints, g_cont, g_rect, g_rectCentre;
// The horizontal or vertical line also offers its last length again.
struct THorizontalVerticalState {
  double Sx = 0, Sy = 0;
  double LastLength = 0.0;
} g_hv;

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

// Step 0 of every command here: prompt for the first point and take snapped points.
void AskFirstPoint(TMDIChild* W, int32_t textId, const char* text) {
  ShowPrompt(W, textId, text);
  SetInputMode(W, kPointFilter, kPointFlags);
  MainForm().CommandStep = 1;
}

}  // namespace

double& LastHorizontalVerticalLength() { return g_hv.LastLength; }

int32_t TakePick(TMDIChild* W, int32_t InputEvent, uint32_t kindMask) {
  const int32_t i = W->HoverState;
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || W->Elements[i].Kind > 31 ||
      !(kindMask & (1u << W->Elements[i].Kind))) {
    platform::Beep();
    return -1;
  }
  return i;
}

bool TakePointInput(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  switch (InputEvent) {
    case kEvEntry:
    case kEvSnapPoint:
    case kEvFreePoint:
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      return true;
    case kEvPick: {
      const int32_t i = W->HoverState;
      if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse || W->Elements[i].Kind == kCurve) {
        platform::Beep();
        return false;
      }
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      SnapToPickedElement(W, x, y);
      return true;
    }
    default:
      platform::Beep();
      return false;
  }
}

bool AddLineWithUndo(TMDIChild* W, double x1, double y1, double x2, double y2, uint8_t op) {
  const TMainFormState& f = MainForm();
  const int32_t i = W->AddLine(W->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth, x1, y1, x2, y2, true);
  return W->RecordUndo(op, i);
}

namespace {

// Step 1 of the two-point and continuous lines: the start point taken, prompt for the end
// with a rubber band from the start.
void AskLineEnd(TMDIChild* W, int32_t InputEvent, double& sx, double& sy, int32_t textId) {
  if (!TakePointInput(W, InputEvent, sx, sy)) return;
  ShowPrompt(W, textId, "終点を入力して下さい");
  SetInputMode(W, kPointFilter, kPointFromBaseFlags, sx, sy);
  RubberBandLine(W, sx, sy, 0x42);
  MainForm().CommandStep = 2;
}

// Takes the second point; one closer than the least length to (sx, sy) beeps and is refused.
bool TakeEndPoint(TMDIChild* W, int32_t InputEvent, double sx, double sy, double& ex, double& ey) {
  if (!TakePointInput(W, InputEvent, ex, ey)) return false;
  if (PointDistance(sx, sy, ex, ey) < kMinLength) {
    platform::Beep();
    return false;
  }
  return true;
}

// Ends the rubber band and adds the line as an undo step of its own.
void AddOneLine(TMDIChild* W, double x1, double y1, double x2, double y2) {
  EraseRubberBand(W);
  if (AddLineWithUndo(W, x1, y1, x2, y2, TDocument::kUndoAdded)) W->CloseUndoStep();
}

}  // namespace

void CmdLineTwoPoints(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_twoPoints;
  switch (f.CommandStep) {
    case 0:
      AskFirstPoint(W, 0x110010, "始点を入力して下さい");
      return;
    case 1:
      AskLineEnd(W, InputEvent, v.Sx, v.Sy, 0x110020);
      return;
    case 2: {
      double ex, ey;
      if (!TakeEndPoint(W, InputEvent, v.Sx, v.Sy, ex, ey)) return;
      AddOneLine(W, v.Sx, v.Sy, ex, ey);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdLineHorizontalVertical(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_hv;
  switch (f.CommandStep) {
    case 0:
      AskFirstPoint(W, 0x110110, "始点を入力して下さい");
      f.SetRepeatValue(false, 0.0);
      return;
    case 1:
      if (!TakePointInput(W, InputEvent, v.Sx, v.Sy)) return;
      ShowPrompt(W, 0x110120, "終点か長さを入力して下さい");
      SetInputMode(W, kPointFilter, kPointOrNumberFlags);
      RubberBandOrthoLine(W, v.Sx, v.Sy, 0x42);
      f.SetRepeatValue(true, g_hv.LastLength);
      f.CommandStep = 2;
      return;
    case 2: {
      const double sx = v.Sx, sy = v.Sy;
      const double qx = W->LastInputPoint.x, qy = W->LastInputPoint.y;
      // Equal differences give a vertical line.
      const bool horizontal = std::fabs(sx - qx) > std::fabs(sy - qy);
      double ex = sx, ey = sy;
      switch (InputEvent) {
        case kEvEntry: {
          const double len = W->InputValue;  // its sign kept
          g_hv.LastLength = len;
          if (horizontal)
            ex = sx >= qx ? sx - len : sx + len;
          else
            ey = sy >= qy ? sy - len : sy + len;
          break;
        }
        case kEvSnapPoint:
        case kEvFreePoint:
          ex = qx;
          ey = qy;
          break;
        case kEvPick: {
          const int32_t i = W->HoverState;
          if (i < 0 || i >= W->ElementCount) {
            platform::Beep();
            return;
          }
          // The cursor made axis-parallel to the start: the constrained line S-Q'.
          const double px = horizontal ? qx : sx;
          const double py = horizontal ? sy : qy;
          const tgDrawBase& e = W->Elements[i];
          switch (e.Kind) {
            case kPoint:
            case kSymbol:
            case kEllipse:
              ex = e.D(0);
              ey = e.D(1);
              break;
            case kLine:
              if (IntersectLines(e.D(0), e.D(1), e.D(2), e.D(3), sx, sy, px, py, ex, ey) == 0) {
                ex = sx;  // parallel: the end falls on the start and is refused below
                ey = sy;
              }
              break;
            case kCircle:
            case kArc: {
              double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
              const int n = IntersectLineCircle(sx, sy, px, py, e.D(0), e.D(1), e.D(2), x1, y1, x2, y2);
              if (n == 0) {
                ex = e.D(0);
                ey = e.D(1);
              } else if (n == 1) {
                ex = x1;
                ey = y1;
              } else {
                NearerPoint(x1, y1, x2, y2, px, py, ex, ey);
              }
              break;
            }
            default:
              platform::Beep();
              return;
          }
          break;
        }
        default:
          platform::Beep();
          return;
      }
      if (PointDistance(sx, sy, ex, ey) < kMinLength) {
        platform::Beep();
        return;
      }
      if (std::fabs(sx - ex) > std::fabs(sy - ey))
        ey = sy;
      else
        ex = sx;
      AddOneLine(W, sx, sy, ex, ey);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdLineContinuous(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_cont;
  switch (f.CommandStep) {
    case 0:
      AskFirstPoint(W, 0x110210, "始点を入力して下さい");
      return;
    case 1:
      // End and Backspace are not points: they beep here.
      AskLineEnd(W, InputEvent, v.Sx, v.Sy, 0x110220);
      return;
    case 2: {
      if (InputEvent == kEvEnd) {
        Restart(W);
        return;
      }
      double ex, ey;
      if (!TakeEndPoint(W, InputEvent, v.Sx, v.Sy, ex, ey)) return;
      // One undo step per line of the chain.
      AddOneLine(W, v.Sx, v.Sy, ex, ey);
      v.Sx = ex;
      v.Sy = ey;
      // The base point of the input mode stays the chain's first start point.
      RubberBandLine(W, v.Sx, v.Sy, 0x42);
      return;
    }
    default:
      return;
  }
}

namespace {
// Adds the four sides from (x[k], y[k]) to (x[k+1], y[k+1]) as one undo step; a side the
// adder refuses (shorter than 0.0001) is simply left out.
void AddFourSides(TMDIChild* W, const double (&x)[5], const double (&y)[5]) {
  bool recorded = false;
  for (int k = 0; k < 4; ++k)
    recorded |= AddLineWithUndo(W, x[k], y[k], x[k + 1], y[k + 1], TDocument::kUndoAddedMany);
  if (recorded) W->CloseUndoStep();
}
}  // namespace

void CmdRectangle(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_rect;
  switch (f.CommandStep) {
    case 0:
      AskFirstPoint(W, 0x110310, "対角１を入力して下さい");
      return;
    case 1:
      if (!TakePointInput(W, InputEvent, v.Sx, v.Sy)) return;
      ShowPrompt(W, 0x110320, "対角２を入力して下さい");
      RubberBandRectangle(W, v.Sx, v.Sy, 0x42);
      f.CommandStep = 2;
      return;
    case 2: {
      const double ax = v.Sx, ay = v.Sy;
      double bx, by;
      if (!TakeEndPoint(W, InputEvent, ax, ay, bx, by)) return;
      EraseRubberBand(W);
      AddFourSides(W, {ax, bx, bx, ax, ax}, {ay, ay, by, by, ay});
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdRectangleCenter(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_rectCentre;
  switch (f.CommandStep) {
    case 0:
      AskFirstPoint(W, 0x111110, "中心点を入力して下さい");
      return;
    case 1:
      if (!TakePointInput(W, InputEvent, v.Sx, v.Sy)) return;
      ShowPrompt(W, 0x111120, "幅と高さを入力して下さい");
      RubberBandCentredRectangle(W, v.Sx, v.Sy, 0x42);
      f.CommandStep = 2;
      return;
    case 2: {
      const double mx = v.Sx, my = v.Sy;
      double w = 0, h = 0;
      switch (InputEvent) {
        case kEvEntry: {
          // The pair as typed: the input line added the local origin, which is taken off again.
          double tw = W->LastInputPoint.x, th = W->LastInputPoint.y;
          if (W->LocalOriginOn) {
            tw -= W->LocalOrigin.x;
            th -= W->LocalOrigin.y;
          }
          w = tw * 0.5;
          h = th * 0.5;
          break;
        }
        case kEvSnapPoint:
        case kEvFreePoint:
        case kEvPick: {
          double qx, qy;
          if (!TakePointInput(W, InputEvent, qx, qy)) return;
          w = std::fabs(mx - qx);
          h = std::fabs(my - qy);
          break;
        }
        default:
          platform::Beep();
          return;
      }
      if (!(w >= kMinLength && h >= kMinLength)) {
        platform::Beep();
        return;
      }
      EraseRubberBand(W);
      AddFourSides(W, {mx - w, mx + w, mx + w, mx - w, mx - w}, {my + h, my + h, my - h, my - h, my + h});
      Restart(W);
      return;
    }
    default:
      return;
  }
}

namespace {
// The commands of this file, bound to their ids at program start.
const TCommandRegistrar kRegisterLine(1000, CmdLineTwoPoints);
const TCommandRegistrar kRegisterHorizontalVertical(1010, CmdLineHorizontalVertical);
const TCommandRegistrar kRegisterContinuous(1020, CmdLineContinuous);
const TCommandRegistrar kRegisterRectangle(1030, CmdRectangle);
const TCommandRegistrar kRegisterRectangleCenter(1170, CmdRectangleCenter);
}  // namespace
