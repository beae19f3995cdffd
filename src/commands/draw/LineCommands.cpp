// The line and rectangle commands.
#include "commands/draw/LineCommands.h"

#include <cmath>

#include "commands/draw/DrawValues.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

namespace {

// Input modes of the drawing commands.
constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kPointFlags = 0x11;   // snapped point, x,y pair
constexpr int32_t kPointFromBaseFlags = 0x15;
constexpr int32_t kPointOrNumberFlags = 0x09;

// The least length of a line the commands add.
constexpr double kMinLength = 0.0001;

// Step 0 of every command here: prompt for the first point and take snapped points.
void AskFirstPoint(TCommandContext& c, int32_t textId, const char* text) {
  c.Prompt(textId, text);
  SetInputMode(&c.W, kPointFilter, kPointFlags);
  c.Step = 1;
}

}  // namespace

double& LastHorizontalVerticalLength() { return DrawValues().HorizontalVerticalLength; }

int32_t AddCurrentPenLine(const TCommandContext& c, double x1, double y1, double x2, double y2) {
  const TAttributeState& a = c.Attributes();
  return c.W.AddLine({c.W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth},
                     {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2});
}

namespace {

// Step 1 of the two-point and continuous lines: the start point taken, prompt for the end
// with a rubber band from the start.
void AskLineEnd(TCommandContext& c, double& sx, double& sy, int32_t textId) {
  if (!c.TakePoint(sx, sy)) return;
  c.Prompt(textId, "終点を入力して下さい");
  SetInputMode(&c.W, kPointFilter, kPointFromBaseFlags, sx, sy);
  RubberBandLine(&c.W, sx, sy, 0x42);
  c.Step = 2;
}

// Takes the second point; one closer than the least length to (sx, sy) beeps and is refused.
bool TakeEndPoint(const TCommandContext& c, double sx, double sy, double& ex, double& ey) {
  if (!c.TakePoint(ex, ey)) return false;
  if (PointDistance(sx, sy, ex, ey) < kMinLength) {
    platform::Beep();
    return false;
  }
  return true;
}

// Ends the rubber band and adds the line as an undo step of its own.
void AddOneLine(const TCommandContext& c, double x1, double y1, double x2, double y2) {
  EraseRubberBand(&c.W);
  TEdit e(c.Doc);
  e.Added(AddCurrentPenLine(c, x1, y1, x2, y2));
  e.Commit();
}

// Each command's data: the point collected between steps.
class TCmdLineTwoPoints : public TCommand {
  double Sx = 0, Sy = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdLineHorizontalVertical : public TCommand {
  double Sx = 0, Sy = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdLineContinuous : public TCommand {
  double Sx = 0, Sy = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdRectangle : public TCommand {
  double Sx = 0, Sy = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdRectangleCenter : public TCommand {
  double Sx = 0, Sy = 0;
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

void TCmdLineTwoPoints::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirstPoint(c, 0x110010, "始点を入力して下さい");
      return;
    case 1:
      AskLineEnd(c, Sx, Sy, 0x110020);
      return;
    case 2: {
      double ex, ey;
      if (!TakeEndPoint(c, Sx, Sy, ex, ey)) return;
      AddOneLine(c, Sx, Sy, ex, ey);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdLineHorizontalVertical::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirstPoint(c, 0x110110, "始点を入力して下さい");
      c.SetRepeatValue(false, 0.0);
      return;
    case 1:
      if (!c.TakePoint(Sx, Sy)) return;
      c.Prompt(0x110120, "終点か長さを入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointOrNumberFlags);
      RubberBandOrthoLine(&c.W, Sx, Sy, 0x42);
      c.SetRepeatValue(true, DrawValues().HorizontalVerticalLength);
      c.Step = 2;
      return;
    case 2: {
      const double sx = Sx, sy = Sy;
      const double qx = c.W.LastInputPoint.x, qy = c.W.LastInputPoint.y;
      // Equal differences give a vertical line.
      const bool horizontal = std::fabs(sx - qx) > std::fabs(sy - qy);
      double ex = sx, ey = sy;
      switch (c.Event) {
        case kEvEntry: {
          const double len = c.W.InputValue;  // its sign kept
          DrawValues().HorizontalVerticalLength = len;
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
          const int32_t i = c.W.HoverState;
          if (i < 0 || i >= c.W.ElementCount) {
            platform::Beep();
            return;
          }
          // The cursor made axis-parallel to the start: the constrained line S-Q'.
          const double px = horizontal ? qx : sx;
          const double py = horizontal ? sy : qy;
          const tgDrawBase& e = c.W.Elements[i];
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
      AddOneLine(c, sx, sy, ex, ey);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdLineContinuous::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirstPoint(c, 0x110210, "始点を入力して下さい");
      return;
    case 1:
      // End and Backspace are not points: they beep here.
      AskLineEnd(c, Sx, Sy, 0x110220);
      return;
    case 2: {
      if (c.Event == kEvEnd) {
        c.Restart();
        return;
      }
      double ex, ey;
      if (!TakeEndPoint(c, Sx, Sy, ex, ey)) return;
      // One undo step per line of the chain.
      AddOneLine(c, Sx, Sy, ex, ey);
      Sx = ex;
      Sy = ey;
      // The base point of the input mode stays the chain's first start point.
      RubberBandLine(&c.W, Sx, Sy, 0x42);
      return;
    }
    default:
      return;
  }
}

namespace {
// Adds the four sides from (x[k], y[k]) to (x[k+1], y[k+1]) as one undo step; a side the
// adder refuses (shorter than 0.0001) is simply left out.
void AddFourSides(const TCommandContext& c, const double (&x)[5], const double (&y)[5]) {
  TEdit e(c.Doc, TEdit::kMany);
  for (int k = 0; k < 4; ++k) e.Added(AddCurrentPenLine(c, x[k], y[k], x[k + 1], y[k + 1]));
  e.Commit();
}
}  // namespace

void TCmdRectangle::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirstPoint(c, 0x110310, "対角１を入力して下さい");
      return;
    case 1:
      if (!c.TakePoint(Sx, Sy)) return;
      c.Prompt(0x110320, "対角２を入力して下さい");
      RubberBandRectangle(&c.W, Sx, Sy, 0x42);
      c.Step = 2;
      return;
    case 2: {
      const double ax = Sx, ay = Sy;
      double bx, by;
      if (!TakeEndPoint(c, ax, ay, bx, by)) return;
      EraseRubberBand(&c.W);
      AddFourSides(c, {ax, bx, bx, ax, ax}, {ay, ay, by, by, ay});
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdRectangleCenter::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirstPoint(c, 0x111110, "中心点を入力して下さい");
      return;
    case 1:
      if (!c.TakePoint(Sx, Sy)) return;
      c.Prompt(0x111120, "幅と高さを入力して下さい");
      RubberBandCentredRectangle(&c.W, Sx, Sy, 0x42);
      c.Step = 2;
      return;
    case 2: {
      const double mx = Sx, my = Sy;
      double w = 0, h = 0;
      switch (c.Event) {
        case kEvEntry: {
          // The pair as typed: the input line added the local origin, which is taken off again.
          double tw = c.W.LastInputPoint.x, th = c.W.LastInputPoint.y;
          if (c.W.LocalOriginOn) {
            tw -= c.W.LocalOrigin.x;
            th -= c.W.LocalOrigin.y;
          }
          w = tw * 0.5;
          h = th * 0.5;
          break;
        }
        case kEvSnapPoint:
        case kEvFreePoint:
        case kEvPick: {
          double qx, qy;
          if (!c.TakePoint(qx, qy)) return;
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
      EraseRubberBand(&c.W);
      AddFourSides(c, {mx - w, mx + w, mx + w, mx - w, mx - w}, {my + h, my + h, my - h, my - h, my + h});
      c.Restart();
      return;
    }
    default:
      return;
  }
}

namespace {
// The commands of this file, bound to their ids and tool buttons at program start.
const TCommandRegistrar kRegisterLine = TCommandRegistrar::Of<TCmdLineTwoPoints>(1000, "LineButton");
const TCommandRegistrar kRegisterHorizontalVertical =
    TCommandRegistrar::Of<TCmdLineHorizontalVertical>(1010, "LineHVlButton");
const TCommandRegistrar kRegisterContinuous = TCommandRegistrar::Of<TCmdLineContinuous>(1020, "LineNextButton");
const TCommandRegistrar kRegisterRectangle = TCommandRegistrar::Of<TCmdRectangle>(1030, "LineBoxButton");
const TCommandRegistrar kRegisterRectangleCenter = TCommandRegistrar::Of<TCmdRectangleCenter>(1170, "LineBox2Button");
}  // namespace
