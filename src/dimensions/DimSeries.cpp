// Dimensions of a series of points against one reference given once: the coordinate
// dimension (4120) from an origin, the progressive dimension (4130) from a start point along
// a horizontal, vertical or angled line, and the baseline dimension (4140) from a picked
// horizontal or vertical line. After each dimension they ask for the next point; the
// reference lives on the command object, so a restart asks for it again.
#include <cmath>
#include <string>

#include "base/Config.h"
#include "base/Helpers.h"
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

// Closer than this an extension line would not show.
constexpr double kShortest = 0.01;

bool Finite(const tgDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

TPen DimPen(const TCommandContext& c) { return {.Color = c.W.GetDimPen(), .Width = c.Attributes().CurrentLineWidth}; }
int SlantFlag(const TCommandContext& c) { return c.Annotation().TextSlantButton.Down ? 1 : 0; }

std::string ValueText(const TCommandContext& c, double value, bool strip) {
  return FormatDimValue(value, strip, c.CommandValues().PseudoScale, c.Annotation().DimRoundButton.Tag);
}

void CommitAdded(TCommandContext& c, int32_t i) {
  TEdit e(c.Doc);
  e.Added(i);
  e.Commit();
}

// A point from a typed pair or a snapped point (and, with `free`, a free point), or the
// characteristic point of a picked element; false after a beep for any other event.
bool TakeSeriesPoint(const TCommandContext& c, tgDPoint& p, bool free = false) {
  TMDIChild* W = &c.W;
  if (c.Event == kEvEntry || c.Event == kEvSnapPoint || (free && c.Event == kEvFreePoint)) {
    p = W->LastInputPoint;
    return true;
  }
  if (c.Event == kEvPick) {
    p = W->LastInputPoint;
    SnapToPickedElement(W, p.x, p.y);
    return true;
  }
  platform::Beep();
  return false;
}

// ------------------------------------------------------------------------ coordinate

class TCmdDimCoordinate final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141210, "寸法原点を入力して下さい");
        SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
        c.Step = 1;
        return;
      case 1:
        if (!TakeSeriesPoint(c, Origin)) return;
        c.Prompt(0x141220, "座標寸法要素を選択して下さい");
        c.Step = 2;
        return;
      case 2:
        if (!TakeSeriesPoint(c, Q)) return;
        c.Prompt(0x140020, "寸法配置位置を指示して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        RubberBandCoordinateDimension(W, Q.x, Q.y, 0x42);
        c.Step = 3;
        return;
      case 3: {
        if (c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        const tgDPoint P = W->LastInputPoint;
        std::string x = ValueText(c, Q.x - Origin.x, false);
        std::string y = ValueText(c, Q.y - Origin.y, false);
        // The shorter text is padded on the left so that the two stand right-aligned.
        if (x.size() < y.size()) x = SpaceString(int32_t(y.size() - x.size())) + x;
        if (y.size() < x.size()) y = SpaceString(int32_t(x.size() - y.size())) + y;
        EraseRubberBand(W);
        if (Finite(P) && Finite(Q) && Finite(Origin)) {
          const int32_t i = W->AddCoordinateDim(
              DimPen(c), {.Px = P.x, .Py = P.y, .Mx = Q.x, .My = Q.y,
                          .Term = ArrowCodeFromIndex(c.Annotation().ArrowButton.Tag), .Slant = SlantFlag(c),
                          .Lower = "Y" + y, .Upper = "X" + x});
          CommitAdded(c, i);
        }
        c.Prompt(0x141220, "座標寸法要素を選択して下さい");
        SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
        c.Step = 2;
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  tgDPoint Origin{0, 0}, Q{0, 0};
};

// ------------------------------------------------------------------------ progressive

class TCmdDimProgressive final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    const int32_t mode = c.Annotation().DimRuisinButton.ImageIndex;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141310, "起点座標を入力して下さい");
        SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
        c.Step = 1;
        return;
      case 1:
        if (!TakeSeriesPoint(c, S)) return;
        RubberBandProgressiveDimension(W, S.x, S.y, 0x02);
        if (mode == 15) {
          c.Prompt(0x141320, "進行角度を入力か参照直線を選択して下さい");
          SetInputMode(W, 0x2, kInNumber);
          c.SetRepeatValue(true, RadiansToDegrees(W->CommandAngle));
          c.Step = 2;
          return;
        }
        AskPoint(c, mode);
        return;
      case 2:
        if (c.Event == kEvEntry) {
          Theta = DegreesToRadians(W->InputValue);
        } else if (c.Event == kEvPick && W->HoverState >= 0 && W->HoverState < W->ElementCount &&
                   W->Elements[size_t(W->HoverState)].Kind == kLine) {
          const tgDrawBase& l = W->Elements[size_t(W->HoverState)];
          Theta = AngleOfPseudoAngle(PseudoAngleOfVector(l.D(0), l.D(1), l.D(2), l.D(3)));
        } else {
          platform::Beep();
          return;
        }
        AskPoint(c, mode);
        return;
      case 3: {
        tgDPoint q;
        if (!TakeSeriesPoint(c, q)) return;
        const double h = ConfigDlg().DimCharSize;
        tgDPoint f, text, ext;
        double value = 0;
        if (mode == 14) {
          f = {S.x, q.y};
          const double side = q.x >= S.x ? -1 : 1;
          text = {S.x + side * h, q.y};
          ext = {S.x + side * h / 2, q.y};
          value = std::fabs(S.y - q.y);
        } else if (mode == 15) {
          const double c0 = std::cos(Theta), s0 = std::sin(Theta);
          const double cn = std::cos(Theta + geom::kHalfPi), sn = std::sin(Theta + geom::kHalfPi);
          if (IntersectLines(S.x, S.y, S.x + 100 * c0, S.y + 100 * s0, q.x, q.y, q.x + 100 * cn, q.y + 100 * sn, f.x,
                             f.y) == 0)
            f = q;
          tgDPoint u;
          if (PointDistance(q.x, q.y, f.x, f.y) < geom::kTol)
            u = {std::cos(Theta - geom::kHalfPi), std::sin(Theta - geom::kHalfPi)};
          else
            UnitVector(q.x, q.y, f.x, f.y, u.x, u.y);
          ext = {f.x + h / 2 * u.x, f.y + h / 2 * u.y};
          text = {f.x + h * u.x, f.y + h * u.y};
          value = PointDistance(S.x, S.y, f.x, f.y);
        } else {
          f = {q.x, S.y};
          const double side = q.y >= S.y ? -1 : 1;
          text = {q.x, S.y + side * h};
          ext = {q.x, S.y + side * h / 2};
          value = std::fabs(S.x - q.x);
        }
        if (!(PointDistance(q.x, q.y, ext.x, ext.y) >= kShortest) || !Finite(text) || !Finite(ext) ||
            !std::isfinite(value)) {
          platform::Beep();
          return;
        }
        const int32_t i = W->AddProgressiveDim(DimPen(c), {.Tx = text.x, .Ty = text.y, .Mx = q.x, .My = q.y,
                                                           .Ex = ext.x, .Ey = ext.y, .Slant = SlantFlag(c),
                                                           .Value = ValueText(c, value, true), .Lower = "",
                                                           .Upper = ""});
        CommitAdded(c, i);
        if (ConfigDlg().DimOrdinateArrow && PointDistance(S.x, S.y, f.x, f.y) > geom::kTol) {
          const int32_t a = W->AddArrow1Line(
              DimPen(c), {.Tx = S.x, .Ty = S.y, .Px = f.x, .Py = f.y,
                          .Term = ArrowCodeFromIndex(c.Annotation().ArrowButton.Tag)});
          CommitAdded(c, a);
        }
        EraseRubberBand(W);
        RubberBandProgressiveDimension(W, S.x, S.y, 0x02);
        AskPoint(c, mode);
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  // The series prompt: the preview shows the perpendicular from the cursor onto the
  // progression line.
  void AskPoint(TCommandContext& c, int32_t mode) {
    TMDIChild* W = &c.W;
    c.Prompt(0x141330, "寸法座標を選択して下さい");
    SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
    tgDPoint e = mode == 14 ? tgDPoint{S.x, S.y + 100}
                 : mode == 15 ? tgDPoint{S.x + 100 * std::cos(Theta), S.y + 100 * std::sin(Theta)}
                              : tgDPoint{S.x + 100, S.y};
    RubberBandProgressiveDimension(W, e.x, e.y, 0x44);
    c.Step = 3;
  }
  tgDPoint S{0, 0};
  double Theta = 0;
};

// ------------------------------------------------------------------------ baseline

class TCmdDimBaseline final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141410, "基準直線を選択して下さい");
        SetInputMode(W, 0x2, 0);
        c.Step = 1;
        return;
      case 1: {
        const int32_t i = c.TakePick(1u << kLine);
        if (i < 0) return;
        const tgDrawBase& l = W->Elements[size_t(i)];
        if (std::fabs(l.D(0) - l.D(2)) < geom::kTol) {
          Vertical = true;
          Reference = l.D(0);
        } else if (std::fabs(l.D(1) - l.D(3)) < geom::kTol) {
          Vertical = false;
          Reference = l.D(1);
        } else {
          ShowOperationError(0x141420, "基準直線が水平か垂直でない。");
          return;
        }
        AskPoint(c);
        return;
      }
      case 2:
        if (!TakeSeriesPoint(c, Q, true)) return;
        c.Prompt(0x141440, "寸法配置位置を指示して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        c.Step = 3;
        return;
      case 3: {
        if (c.Event != kEvSnapPoint && c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        const tgDPoint P = W->LastInputPoint;
        const tgDPoint end = Vertical ? tgDPoint{Q.x, P.y} : tgDPoint{P.x, Q.y};
        const double value = Vertical ? std::fabs(Reference - Q.x) : std::fabs(Reference - Q.y);
        if (!(PointDistance(Q.x, Q.y, end.x, end.y) >= kShortest) || !Finite(end) || !Finite(Q) ||
            !std::isfinite(value)) {
          platform::Beep();
          return;
        }
        const int32_t i = W->AddBaselineDim(DimPen(c), {.Tx = end.x, .Ty = end.y, .Mx = Q.x, .My = Q.y, .Ex = end.x,
                                                        .Ey = end.y, .Slant = SlantFlag(c),
                                                        .Value = ValueText(c, value, true), .Lower = "", .Upper = ""});
        CommitAdded(c, i);
        AskPoint(c);
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  void AskPoint(TCommandContext& c) {
    c.Prompt(0x141430, "寸法座標を選択して下さい");
    SetInputMode(&c.W, 0x3F, kInSnapPoint | kInPair);
    c.Step = 2;
  }
  bool Vertical = true;
  double Reference = 0;  // the reference line's x (vertical) or y (horizontal)
  tgDPoint Q{0, 0};
};

}  // namespace

const TCommandRegistrar kRegisterDimCoordinate = TCommandRegistrar::Of<TCmdDimCoordinate>(4120, "DimPosButton");
const TCommandRegistrar kRegisterDimProgressive = TCommandRegistrar::Of<TCmdDimProgressive>(4130, "DimRuisinButton");
const TCommandRegistrar kRegisterDimBaseline = TCommandRegistrar::Of<TCmdDimBaseline>(4140, "DimBasisButton");
