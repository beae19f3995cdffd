// The angle dimension between two picked lines (4100) and the arc-length dimension of a
// picked arc (4110). Both make the angular dimension (kind 22): an arc about a centre with
// terminators at its ends, extension lines along its end directions and a text; the arc
// length reads "弧" (message 0x141120) in front of its value, which is how the dimension
// edit tells the two apart.
#include <cmath>
#include <string>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/DimensionText.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Ui.h"
#include "render/DisplayList.h"

namespace {

// "ﾟ" in the program's code page: the degree mark of an angle text.
constexpr const char* kDegreeMark = "\xDF";

bool Finite(double v) { return std::isfinite(v); }

// The angle of the ray of a line on the side where it was picked: the direction from the
// vertex to the foot of the pick point on the infinite line, in [0, 2 pi).
double RayAngle(const tgDrawBase& line, const tgDPoint& pick, const tgDPoint& v) {
  double a = 0, b = 0, cc = 0;
  LineNormalForm(line.D(0), line.D(1), line.D(2), line.D(3), a, b, cc);
  const double s = a * pick.x + b * pick.y + cc;
  const double fx = pick.x - s * a, fy = pick.y - s * b;
  return AngleOfPseudoAngle(PseudoAngleOfVector(v.x, v.y, fx, fy));
}

// Both ray angles, the first lowered by a turn when above the second, so that the dimension
// runs counter-clockwise from the ray of line 1 to that of line 2.
void RayAngles(const tgDrawBase& l1, const tgDPoint& k1, const tgDrawBase& l2, const tgDPoint& k2, const tgDPoint& v,
               double& a1, double& a2) {
  a1 = RayAngle(l1, k1, v);
  a2 = RayAngle(l2, k2, v);
  if (a1 > a2) a1 -= 6.283185307179586;
}

// Where extension line i starts: on the dimension arc itself while the arc meets the line
// within its segment, otherwise at the line's end nearer to where it was picked.
double ExtensionStart(const tgDrawBase& line, const tgDPoint& pick, const tgDPoint& v, double r, double angle) {
  const double qx = v.x + r * std::cos(angle), qy = v.y + r * std::sin(angle);
  if (FootWithinSegment(line.D(0), line.D(1), line.D(2), line.D(3), qx, qy)) return r;
  double ex = 0, ey = 0;
  NearerPoint(line.D(0), line.D(1), line.D(2), line.D(3), pick.x, pick.y, ex, ey);
  return PointDistance(v.x, v.y, ex, ey);
}

// Adds the angular dimension (its text centred first when DimCenterButton is down or Ctrl is
// held) as one undo step, ending the preview. Geometry that is no number adds nothing.
void AddAngular(TCommandContext& c, const tgDPoint& P, const tgDPoint& V, double a1, double a2, double d1, double d2,
                const std::string& text) {
  TMDIChild& W = c.W;
  const TAnnotationControls& an = c.Annotation();
  tgDrawBase rec{};
  rec.Kind = kDimAngle;
  const double d[6] = {P.x, P.y, V.x, V.y, a1, a2};
  for (int i = 0; i < 6; ++i) rec.SetD(i, d[i]);
  if (an.DimCenterButton.Down || CtrlHeld()) CenterAngleDimText(rec);
  EraseRubberBand(&W);
  for (double x : {rec.D(0), rec.D(1), V.x, V.y, a1, a2, d1, d2})
    if (!Finite(x)) return;
  const int code = ArrowCodeFromIndex(an.ArrowButton.Tag);
  const int32_t i =
      W.AddAngleDim({.Color = W.GetDimPen(), .Width = c.Attributes().CurrentLineWidth},
                    {.Px = rec.D(0), .Py = rec.D(1), .Vx = V.x, .Vy = V.y, .Angle1 = a1, .Angle2 = a2, .Dist1 = d1,
                     .Dist2 = d2, .Term1 = code, .Term2 = code, .Hide1 = 0, .Hide2 = 0,
                     .Slant = an.TextSlantButton.Down ? 1 : 0, .Value = text, .Lower = "", .Upper = ""});
  TEdit e(c.Doc);
  e.Added(i);
  e.Commit();
}

bool TakeLine(const TCommandContext& c, uint8_t kind, tgDrawBase& out, int32_t& index, tgDPoint& pick) {
  const int32_t i = c.TakePick(1u << kind);
  if (i < 0) return false;
  out = c.W.Elements[size_t(i)];
  index = i;
  pick = c.W.LastInputPoint;
  return true;
}

class TCmdDimAngle final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141010, "角度寸法直線１を選択して下さい");
        SetInputMode(W, 0x2, 0);
        c.Step = 1;
        return;
      case 1:
        if (!TakeLine(c, kLine, L1, I1, K1)) return;
        c.Prompt(0x141020, "角度寸法直線２を選択して下さい");
        c.Step = 2;
        return;
      case 2: {
        if (c.Event == kEvPick && W->HoverState == I1) {
          ShowOperationError(0x141030, "違う要素を選択して下さい。");
          return;
        }
        tgDrawBase l2{};
        int32_t i2 = -1;
        tgDPoint k2{};
        if (!TakeLine(c, kLine, l2, i2, k2)) return;
        tgDPoint v{};
        if (IntersectLines(L1.D(0), L1.D(1), L1.D(2), L1.D(3), l2.D(0), l2.D(1), l2.D(2), l2.D(3), v.x, v.y) == 0 ||
            !Finite(v.x) || !Finite(v.y)) {
          ShowOperationError(0x141040, "直線１と直線２は同じか平行です。");
          return;
        }
        L2 = l2;
        K2 = k2;
        V = v;
        c.Prompt(0x140020, "寸法配置位置を指示して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        double a1 = 0, a2 = 0;
        RayAngles(L1, K1, L2, K2, V, a1, a2);
        RubberBandAngleDimension(W, a1, a2, 0x08);
        RubberBandAngleDimension(W, V.x, V.y, 0x42);
        c.Step = 3;
        return;
      }
      case 3: {
        if (c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        const tgDPoint P = W->LastInputPoint;
        double a1 = 0, a2 = 0;
        RayAngles(L1, K1, L2, K2, V, a1, a2);
        const double r = PointDistance(V.x, V.y, P.x, P.y);
        const double d1 = ExtensionStart(L1, K1, V, r, a1);
        const double d2 = ExtensionStart(L2, K2, V, r, a2);
        // Angles are never scaled: the pseudo-scale factor applies to lengths only.
        const std::string text =
            FormatDimValue(RadiansToDegrees(std::fabs(a2 - a1)), true, 1.0, c.Annotation().DimRoundButton.Tag) +
            kDegreeMark;
        AddAngular(c, P, V, a1, a2, d1, d2, text);
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  tgDrawBase L1{}, L2{};
  int32_t I1 = -1;
  tgDPoint K1{0, 0}, K2{0, 0}, V{0, 0};
};

class TCmdDimArcLength final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141110, "円弧を選択して下さい");
        SetInputMode(W, 0x8, 0);
        c.Step = 1;
        return;
      case 1: {
        int32_t index = -1;
        tgDPoint pick{};
        if (!TakeLine(c, kArc, Arc, index, pick)) return;
        c.Prompt(0x140020, "寸法配置位置を指示して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        RubberBandAngleDimension(W, Arc.D(3), Arc.D(4), 0x08);
        RubberBandAngleDimension(W, Arc.D(0), Arc.D(1), 0x42);
        c.Step = 2;
        return;
      }
      case 2: {
        if (c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        const double r = Arc.D(2), start = Arc.D(3), end = Arc.D(4);
        const double length =
            r * 3.141592653589793 * 0.005555555555555556 * std::fabs(RadiansToDegrees(end) - RadiansToDegrees(start));
        const std::string text =
            LookupMessage(0x141120, "弧") +
            FormatDimValue(length, true, c.CommandValues().PseudoScale, c.Annotation().DimRoundButton.Tag);
        AddAngular(c, W->LastInputPoint, {Arc.D(0), Arc.D(1)}, start, end, r, r, text);
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  tgDrawBase Arc{};
};

}  // namespace

const TCommandRegistrar kRegisterDimAngle = TCommandRegistrar::Of<TCmdDimAngle>(4100, "DimAnglButton");
const TCommandRegistrar kRegisterDimArcLength = TCommandRegistrar::Of<TCmdDimArcLength>(4110, "DimArcLenButton");
