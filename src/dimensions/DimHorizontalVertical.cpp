// The horizontal (4000) and vertical (4010) dimensions: element 1, element 2, then the
// placement point. Each picked element gives one measured point, chosen by its kind, where
// it was picked and the placement point. The two commands are one design with the axes
// exchanged: the horizontal one measures x, the vertical one y.
#include <cmath>
#include <utility>

#include "dimensions/DimensionCommands.h"
#include "dimensions/LinearDimAdd.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/DimensionText.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"

namespace dimcmd {

// The texts and the measured axis of one of the two commands.
struct TAxis {
  int M;  // the measured coordinate: 0 x (horizontal), 1 y (vertical)
  int32_t FirstPrompt, SecondPrompt;
  double DirectionDegrees;  // the direction angle stored in the dimension
  double Direction() const { return DegreesToRadians(DirectionDegrees); }
};

}  // namespace dimcmd

namespace {

using dimcmd::kTol;
using dimcmd::TAxis;
using TPicked = TAxisDimensionCommand::TPicked;

const TAxis kHorizontal{0, 0x140010, 0x140030, 90.0};
const TAxis kVertical{1, 0x140110, 0x140120, 0.0};

tgDrawBase PointRecord(double x, double y) {
  tgDrawBase e{};
  e.Kind = kPoint;
  e.SetD(0, x);
  e.SetD(1, y);
  return e;
}

double Coord(const tgDPoint& p, int i) { return i == 0 ? p.x : p.y; }

// The coordinate i (0 x, 1 y) of a line end j (0 first, 1 second).
double LineCoord(const tgDrawBase& e, int j, int i) { return e.D(2 * j + i); }

// Reduces the copy of a picked element as the rules have it: a line not perpendicular to
// the measured axis becomes its end nearer to the pick point; a circle or arc picked with
// Shift its centre.
void Reduce(const TAxis& c, TPicked& p) {
  tgDrawBase& e = p.E;
  if (e.Kind == kLine && std::fabs(LineCoord(e, 0, c.M) - LineCoord(e, 1, c.M)) > kTol) {
    double x, y;
    NearerPoint(e.D(0), e.D(1), e.D(2), e.D(3), p.K.x, p.K.y, x, y);
    e = PointRecord(x, y);
  } else if ((e.Kind == kCircle || e.Kind == kArc) && p.Shift) {
    e = PointRecord(e.D(0), e.D(1));
  }
}

// The point a reduced element contributes for the placement point P.
tgDPoint Contribution(const TAxis& c, const TPicked& p, const tgDPoint& P) {
  const tgDrawBase& e = p.E;
  const int m = c.M, o = 1 - c.M;  // measured and other axis
  double r[2];
  switch (e.Kind) {
    case kLine: {
      // A line across the measured axis: its position there, and P's height on it (or the
      // nearer end), so that the extension line stays short.
      r[m] = LineCoord(e, 0, m);
      r[o] = FootWithinSegment(e.D(0), e.D(1), e.D(2), e.D(3), P.x, P.y)
                 ? Coord(P, o)
                 : NearerValue(Coord(P, o), LineCoord(e, 0, o), LineCoord(e, 1, o));
      break;
    }
    case kCircle:
    case kArc: {
      // The extreme of the full circle on the side where it was picked.
      const double centre = e.D(m), rad = e.D(2);
      r[m] = NearerValue(Coord(p.K, m), centre - rad, centre + rad);
      r[o] = e.D(o);
      break;
    }
    default:  // point, symbol, ellipse: position, insertion point, centre
      r[0] = e.D(0);
      r[1] = e.D(1);
      break;
  }
  return {r[0], r[1]};
}

bool IsPlacePoint(uint8_t k) { return k == kPoint || k == kSymbol || k == kEllipse; }

// Reduces both copies and answers the two measured points for the placement point P.
void MeasuredPoints(const TAxis& c, TPicked& p1, TPicked& p2, const tgDPoint& P, tgDPoint& m1, tgDPoint& m2) {
  Reduce(c, p1);
  Reduce(c, p2);
  m1 = Contribution(c, p1, P);
  m2 = Contribution(c, p2, P);
  // A line left as element 1 with a point as element 2: the point is measured first.
  if (p1.E.Kind == kLine && IsPlacePoint(p2.E.Kind)) std::swap(m1, m2);
}

// Takes element `p` from a snapped point or a picked element; false after a beep otherwise.
bool TakeElement(const TCommandContext& c, TPicked& p) {
  const TMDIChild& W = c.W;
  if (c.Event == kEvSnapPoint) {
    p.E = PointRecord(W.LastInputPoint.x, W.LastInputPoint.y);
    return true;
  }
  if (c.Event == kEvPick && W.HoverState >= 0 && W.HoverState < W.ElementCount) {
    p.Shift = ShiftHeld();
    p.K = W.LastInputPoint;
    p.E = W.Elements[size_t(W.HoverState)];
    return true;
  }
  platform::Beep();
  return false;
}

void AskPlacement(TCommandContext& c) {
  c.Prompt(0x140020, "寸法配置位置を指示して下さい");
  SetInputMode(&c.W, kPickFreeClick, 0);
  c.Step = 3;
}

void StartPreview(TMDIChild* W, const TAxis& c, const tgDPoint& m1, const tgDPoint& m2) {
  RubberBandLinearDimension(W, m1.x, m1.y, 0x02);
  RubberBandLinearDimension(W, c.Direction(), 0.0, 0x08);
  RubberBandLinearDimension(W, m2.x, m2.y, 0x44);
}

}  // namespace

void TAxisDimensionCommand::Run(TCommandContext& c) {
  const TAxis& a = Axis;
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(a.FirstPrompt, "寸法要素１を選択して下さい");
      SetInputMode(W, 0x3F, kInSnapPoint);
      c.Step = 1;
      return;
    case 1: {
      if (!TakeElement(c, P1)) return;
      const tgDrawBase& e = P1.E;
      const int o = 1 - a.M;
      if (c.Event == kEvPick && e.Kind == kLine && std::fabs(LineCoord(e, 0, o) - LineCoord(e, 1, o)) < kTol) {
        // A line along the measured axis is dimensioned by itself, end to end.
        const tgDPoint p{e.D(0), e.D(1)}, q{e.D(2), e.D(3)};
        P1 = {PointRecord(p.x, p.y), p, false};
        P2 = {PointRecord(q.x, q.y), q, false};
        StartPreview(W, a, p, q);
        AskPlacement(c);
        return;
      }
      c.Prompt(a.SecondPrompt, "寸法要素２を選択して下さい");
      c.Step = 2;
      return;
    }
    case 2: {
      if (!TakeElement(c, P2)) return;
      AskPlacement(c);
      tgDPoint m1, m2;
      MeasuredPoints(a, P1, P2, W->LastInputPoint, m1, m2);
      StartPreview(W, a, m1, m2);
      return;
    }
    case 3: {
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const tgDPoint P = W->LastInputPoint;
      tgDPoint m1, m2;
      MeasuredPoints(a, P1, P2, P, m1, m2);
      const double value = std::fabs(Coord(m2, a.M) - Coord(m1, a.M));
      if (value > kTol) {
        dimcmd::AddLinearDimension(c, dimcmd::LinearRecord(P.x, P.y, m1.x, m1.y, m2.x, m2.y, a.Direction()), value);
      } else {
        ShowOperationError(0x140040, "二つの要素に距離はありません。");
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

TCmdDimHorizontal::TCmdDimHorizontal() : TAxisDimensionCommand(kHorizontal) {}
TCmdDimVertical::TCmdDimVertical() : TAxisDimensionCommand(kVertical) {}

const TCommandRegistrar kRegisterDimHorizontal = TCommandRegistrar::Of<TCmdDimHorizontal>(4000, "DimHorizonButton");
const TCommandRegistrar kRegisterDimVertical = TCommandRegistrar::Of<TCmdDimVertical>(4010, "DimVerticalButton");
