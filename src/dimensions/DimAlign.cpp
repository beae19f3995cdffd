// Commands that change existing dimensions: alignment (4170) moves the dimension lines or
// texts of further dimensions onto the line or arc of a reference dimension, the
// extension-line toggle (4190) hides or shows the extension line nearer to the pick, and the
// edit (4200) opens the dimension edit dialog on a picked dimension. Every change is one undo
// step recorded before it is made.
#include <cmath>
#include <exception>

#include "base/Helpers.h"
#include "dimensions/DimEdit.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/DimensionText.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

namespace {

// Angle dimensions count as concentric within this distance.
constexpr double kSameCentre = 0.01;

// The dimension under a pick event, or -1 (after a beep) for any other event.
int32_t TakeDimension(const TCommandContext& c) { return c.TakePick(~0u); }

// The feet of a length dimension's extension lines on its dimension line.
void DimensionLine(const tgDrawBase& e, tgDPoint& a1, tgDPoint& a2) { LinearDimFeet(e, a1.x, a1.y, a2.x, a2.y); }

// The dimension arc's ends of an angular dimension.
void ArcEnds(const tgDrawBase& e, tgDPoint& s, tgDPoint& t) {
  const double r = PointDistance(e.D(2), e.D(3), e.D(0), e.D(1));
  s = {e.D(2) + r * std::cos(e.D(4)), e.D(3) + r * std::sin(e.D(4))};
  t = {e.D(2) + r * std::cos(e.D(5)), e.D(3) + r * std::sin(e.D(5))};
}

// The line through a step or progressive dimension's text point across its extension.
void StepReferenceLine(const tgDrawBase& e, tgDPoint& p, tgDPoint& q) {
  double ux = 0, uy = 0;
  UnitVector(e.D(2), e.D(3), e.D(4), e.D(5), ux, uy);
  p = {e.D(0) - 100 * uy, e.D(1) + 100 * ux};
  q = {e.D(0) + 100 * uy, e.D(1) - 100 * ux};
}

bool IsStep(uint8_t kind) { return kind == kDimBaseline || kind == kDimProgressive; }

// Erases the element, records it, lets `change` change it and draws it again: one undo step.
template <class F>
void ChangeElement(TCommandContext& c, int32_t i, F change) {
  TMDIChild& W = c.W;
  TEdit e(c.Doc);
  W.DrawElement(i, 17, false);
  e.Changing(i);
  tgDrawBase& el = W.Elements[size_t(i)];
  change(el);
  W.DrawElement(i, el.Color, false);
  e.Commit();
}

// ------------------------------------------------------------------------ alignment

class TCmdDimAlign final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141710, "整列基準になる寸法線を選択して下さい");
        SetInputMode(W, 0x8000100, 0);
        c.Step = 1;
        return;
      case 1: {
        const int32_t i = TakeDimension(c);
        if (i < 0) return;
        const tgDrawBase& e = W->Elements[size_t(i)];
        if (e.Kind == kDimLinear) {
          DimensionLine(e, A1, A2);
          Phi = AngleOfPseudoAngle(PseudoAngleOfVector(A1.x, A1.y, A2.x, A2.y));
        } else if (e.Kind == kDimAngle) {
          A1 = {e.D(2), e.D(3)};
          Radius = PointDistance(e.D(2), e.D(3), e.D(0), e.D(1));
        } else if (IsStep(e.Kind)) {
          StepReferenceLine(e, A1, A2);
        } else {
          ShowOperationError(0x141720, "寸法整列の対象外要素です。");
          return;
        }
        Reference = i;
        RefKind = e.Kind;
        c.Prompt(0x141730, "整列する寸法線を選択して下さい");
        c.Step = 2;
        return;
      }
      case 2: {
        const int32_t i = TakeDimension(c);
        if (i < 0) return;
        if (i == Reference) {
          platform::Beep();
          return;
        }
        Align(c, i);
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  void Align(TCommandContext& c, int32_t i) {
    const tgDrawBase& d = c.W.Elements[size_t(i)];
    tgDPoint p{};
    if (d.Kind == kDimLinear) {
      if (RefKind != kDimLinear) return Differs();
      const double g1 = Phi - geom::kHalfPi, g2 = Phi + geom::kHalfPi;
      if (IntersectLines(A1.x, A1.y, A2.x, A2.y, d.D(0) + 100 * std::cos(g1), d.D(1) + 100 * std::sin(g1),
                         d.D(0) + 100 * std::cos(g2), d.D(1) + 100 * std::sin(g2), p.x, p.y) == 0) {
        platform::Beep();
        return;
      }
    } else if (d.Kind == kDimAngle) {
      if (RefKind != kDimAngle) return Differs();
      if (!(PointDistance(A1.x, A1.y, d.D(2), d.D(3)) <= kSameCentre)) {
        ShowOperationError(0x141750, "基準になる寸法と中心位置が違います");
        return;
      }
      double ux = 0, uy = 0;
      UnitVector(A1.x, A1.y, d.D(0), d.D(1), ux, uy);
      p = {A1.x + Radius * ux, A1.y + Radius * uy};
    } else if (IsStep(d.Kind)) {
      if (!IsStep(RefKind)) return Differs();
      // D's extension line moved sideways through its text point.
      const double s = SignedLineDistance(d.D(2), d.D(3), d.D(4), d.D(5), d.D(0), d.D(1));
      double ux = 0, uy = 0;
      UnitVector(d.D(2), d.D(3), d.D(4), d.D(5), ux, uy);
      const double nx = -uy * s, ny = ux * s;
      if (IntersectLines(d.D(2) + nx, d.D(3) + ny, d.D(4) + nx, d.D(5) + ny, A1.x, A1.y, A2.x, A2.y, p.x, p.y) == 0) {
        platform::Beep();
        return;
      }
    } else {
      ShowOperationError(0x141720, "寸法整列の対象外要素です");
      return;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      platform::Beep();
      return;
    }
    ChangeElement(c, i, [&](tgDrawBase& e) {
      e.SetD(0, p.x);
      e.SetD(1, p.y);
    });
  }
  static void Differs() { ShowOperationError(0x141740, "基準と異なる要素です。"); }

  int32_t Reference = -1;
  uint8_t RefKind = 0;
  tgDPoint A1{0, 0}, A2{0, 0};  // the reference's line (kind 22: A1 its centre)
  double Phi = 0;               // kind 16: the direction of its dimension line
  double Radius = 0;            // kind 22: its arc radius
};

// ------------------------------------------------------------------------ extension-line toggle

class TCmdDimToggleExtensionLine final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141910, "引き出し線を消す寸法線を選択して下さい");
        SetInputMode(W, 0x8000100, 0);
        c.Step = 1;
        return;
      case 1: {
        const int32_t i = TakeDimension(c);
        if (i < 0) return;
        const tgDrawBase& e = W->Elements[size_t(i)];
        if (e.Kind != kDimLinear && e.Kind != kDimAngle) {
          ShowOperationError(0x141920, "対象は水平・垂直・距離・角度寸法のみです。");
          return;
        }
        tgDPoint a, b;
        if (e.Kind == kDimLinear)
          DimensionLine(e, a, b);
        else
          ArcEnds(e, a, b);
        const tgDPoint P = W->LastInputPoint;
        const double d1 = PointDistance(P.x, P.y, a.x, a.y), d2 = PointDistance(P.x, P.y, b.x, b.y);
        // The hide flags follow the terminators: bytes 3 and 4 of a length dimension (after
        // its oblique angle), 2 and 3 of an angular one.
        const int first = e.Kind == kDimLinear ? 3 : 2;
        const int flag = d1 < d2 ? first : first + 1;
        ChangeElement(c, i, [&](tgDrawBase& el) { el.SetAttr(flag, el.Attr(flag) == 0 ? 1 : 0); });
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }
};

// ------------------------------------------------------------------------ edit

class TCmdDimEdit final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x142010, "編集する寸法線を選択して下さい");
        SetInputMode(W, 0x8000100, 0);
        c.Step = 1;
        return;
      case 1: {
        if (c.Event != kEvPick) return;  // other events are ignored, without a beep
        const int32_t i = W->HoverState;
        if (i >= 0 && i < W->ElementCount && size_t(i) < W->Elements.size()) {
          int result = kDimEditCancel;
          try {
            result = ShowDimEditDialog(*W, i);
          } catch (const std::exception&) {
            result = kDimEditCancel;  // a failed dialog counts as a cancel
          } catch (...) {
            result = kDimEditCancel;
          }
          if (result == kDimEditOk && i < W->ElementCount && !W->Elements[size_t(i)].Deleted)
            W->DrawElement(i, W->Elements[size_t(i)].Color, false);
        }
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }
};

}  // namespace

const TCommandRegistrar kRegisterDimAlign = TCommandRegistrar::Of<TCmdDimAlign>(4170, "DimFitButton");
const TCommandRegistrar kRegisterDimToggleExtensionLine =
    TCommandRegistrar::Of<TCmdDimToggleExtensionLine>(4190, "DimFootKillButton");
const TCommandRegistrar kRegisterDimEdit = TCommandRegistrar::Of<TCmdDimEdit>(4200, "DimEditButton");
