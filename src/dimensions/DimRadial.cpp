// Dimensions of one picked element: the chamfer dimension of a 45 degree chamfer line
// (4030), the diameter dimension plain (4040) and with a leader (4050), the radius dimension
// outside (4060), inside (4080) and with a leader (4090), and the shortening of an existing
// radius dimension's line (4070). Each asks for the element, then for the placement point
// that carries the text, adds the dimension as one undo step and starts again.
#include <cmath>
#include <string>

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

// "φ" in the program's code page.
constexpr const char* kDiameterPrefix = "\x83\xD3";

bool Finite(double v) { return std::isfinite(v); }

// The value text of a measured length with the current decimals and pseudo-scale.
std::string ValueText(const TCommandContext& c, double value) {
  // The measured length goes in bare: the callers put "C", "R" or the diameter sign in front of
  // the finished text, so the prefix takes no part in scaling or rounding.
  return FormatDimValue(value, true, c.CommandValues().PseudoScale, c.Annotation().DimRoundButton.Tag);
}

// The button's Tag holds a list index, while a dimension stores an arrow code, so the index is
// converted here before it reaches an adder.
int ArrowCode(const TCommandContext& c) { return ArrowCodeFromIndex(c.Annotation().ArrowButton.Tag); }
int SlantFlag(const TCommandContext& c) { return c.Annotation().TextSlantButton.Down ? 1 : 0; }
// Colour and width come from different places, the window's dimension pen and the current line
// attributes; the line type is not set and keeps TPen's default.
TPen DimPen(const TCommandContext& c) { return {.Color = c.W.GetDimPen(), .Width = c.Attributes().CurrentLineWidth}; }

// One undo step for a new dimension; a store that refused it (-1) records nothing.
void CommitAdded(TCommandContext& c, int32_t i) {
  TEdit e(c.Doc);
  e.Added(i);
  e.Commit();
}

// The picked element of a pick event whose kind is in `kinds` (bit n = kind n; with `any`
// every kind); beeps otherwise.
bool TakeElement(const TCommandContext& c, uint32_t kinds, tgDrawBase& out, int32_t* index = nullptr,
                 bool any = false) {
  // On a refused pick `out` and `index` stay untouched, so a caller that returns at once remains
  // in its step and waits for the next event.
  const int32_t i = c.TakePick(any ? ~0u : kinds);
  if (i < 0) return false;
  out = c.W.Elements[size_t(i)];
  if (index) *index = i;
  return true;
}

// ------------------------------------------------------------------------ chamfer

class TCmdDimChamfer final : public TCommand {
 public:
  // Step moves on only after an accepted event. A return without changing it repeats the same
  // step, so a wrong pick or click loses nothing entered before.
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x140310, "面取り寸法要素を選択してください");
        SetInputMode(W, 0x2, 0);
        c.Step = 1;
        return;
      case 1:
        if (!TakeElement(c, 1u << kLine, Line)) return;
        c.Prompt(0x140020, "寸法配置位置を指示して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        RubberBandChamferDimension(W, Line.D(0), Line.D(1), 0x02);
        RubberBandChamferDimension(W, Line.D(2), Line.D(3), 0x44);
        c.Step = 2;
        return;
      case 2: {
        if (c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        const tgDPoint P = W->LastInputPoint;
        // The length of a 45 degree chamfer line times cos 45° is the leg cut from each side,
        // which is what a "C" value states. A line from (0,0) to (5,5) is 7.071 long and gives 5.
        const double value =
            PointDistance(Line.D(0), Line.D(1), Line.D(2), Line.D(3)) * std::cos(0.7853981633974483);
        // The preview goes first and unconditionally, so it also disappears when the check below
        // refuses the values and no dimension is added.
        EraseRubberBand(W);
        // An infinite or NaN value must not enter the document; in that case the command starts
        // again without a message.
        if (Finite(value) && Finite(P.x) && Finite(P.y)) {
          const int32_t i = W->AddChamferDim(DimPen(c), {.Px = P.x, .Py = P.y, .X1 = Line.D(0), .Y1 = Line.D(1),
                                                         .X2 = Line.D(2), .Y2 = Line.D(3), .Term = ArrowCode(c),
                                                         .Slant = SlantFlag(c), .Value = "C" + ValueText(c, value),
                                                         .Lower = "", .Upper = ""});
          CommitAdded(c, i);
        }
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  // A copy taken at the pick: the value and the end points in step 2 come from it, not from a
  // second look into the document.
  tgDrawBase Line{};
};

// ------------------------------------------------------------------------ diameter and radius

// What tells the five circle dimensions apart.
struct TCircleDimKind {
  int32_t Prompt;
  bool Radius;  // the radius rubber band, prefix "R" and value r; else "φ" and 2r
  // Selects the window's Add call. Leader serves both the diameter and the radius, whose records
  // then differ in the value text alone.
  enum { Diameter, Leader, RadiusLine } Adder;
  // Read by the RadiusLine adder alone; the other kinds carry 0 here.
  int Inner;  // the radius line's inside flag
};

class TCircleDimCommand : public TCommand {
 public:
  explicit TCircleDimCommand(const TCircleDimKind& kind) : Kind(kind) {}
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(Kind.Prompt, "直径寸法要素を選択して下さい");
        SetInputMode(W, 0xC, 0);
        c.Step = 1;
        return;
      case 1: {
        if (!TakeElement(c, (1u << kCircle) | (1u << kArc), Circle)) return;
        c.Prompt(0x140020, "寸法配置位置を指示して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        // Both rubber band functions take the same arguments, so one pointer serves both kinds:
        // the radius is handed over first, then the centre.
        auto band = Kind.Radius ? RubberBandRadiusDimension : RubberBandDiameterDimension;
        band(W, Circle.D(2), 0.0, 0x10);
        band(W, Circle.D(0), Circle.D(1), 0x42);
        c.Step = 2;
        return;
      }
      case 2: {
        if (c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        const double cx = Circle.D(0), cy = Circle.D(1), r = Circle.D(2);
        // Local copies, so that the shift below leaves the window's LastInputPoint as it was.
        double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
        // A placement on the centre has no direction: the text goes 1.0 to its right.
        if (px == cx && py == cy) px += 1.0;
        EraseRubberBand(W);
        if (Finite(cx) && Finite(cy) && Finite(r) && Finite(px) && Finite(py)) {
          // With r = 12.5 the radius kinds format 12.5 behind "R" and the diameter kinds format 25
          // behind the diameter sign.
          const std::string text = Kind.Radius ? "R" + ValueText(c, r) : kDiameterPrefix + ValueText(c, 2 * r);
          const int code = ArrowCode(c);
          // Stays -1 unless an adder stores the element, which CommitAdded takes as nothing to
          // record.
          int32_t i = -1;
          switch (Kind.Adder) {
            case TCircleDimKind::Diameter:
              i = W->AddDiameterDim(DimPen(c), {.Px = px, .Py = py, .Cx = cx, .Cy = cy, .R = r, .Term1 = code,
                                                .Term2 = code, .Slant = SlantFlag(c), .Value = text, .Lower = "",
                                                .Upper = ""});
              break;
            case TCircleDimKind::Leader:
              i = W->AddLeaderCircleDim(DimPen(c), {.Px = px, .Py = py, .Cx = cx, .Cy = cy, .R = r, .Term1 = code,
                                                    .Term2 = code, .Slant = SlantFlag(c), .Value = text, .Lower = "",
                                                    .Upper = ""});
              break;
            case TCircleDimKind::RadiusLine:
              i = W->AddRadiusDim(DimPen(c), {.Px = px, .Py = py, .Cx = cx, .Cy = cy, .R = r, .StartDistance = 0,
                                              .Term = code, .Inner = Kind.Inner, .Slant = SlantFlag(c), .Value = text,
                                              .Lower = "", .Upper = ""});
              break;
          }
          CommitAdded(c, i);
        }
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  // A reference, not a copy: the kind must outlive the command. The constants below do, a
  // temporary passed to the constructor would not.
  const TCircleDimKind& Kind;
  tgDrawBase Circle{};
};

// Each row is one command. The two diameter rows differ only in the adder, kRadius and
// kInsideRadius only in the inside flag.
const TCircleDimKind kDiameter{0x140410, false, TCircleDimKind::Diameter, 0};
const TCircleDimKind kLeaderDiameter{0x140410, false, TCircleDimKind::Leader, 0};
const TCircleDimKind kRadius{0x140610, true, TCircleDimKind::RadiusLine, 0};
const TCircleDimKind kInsideRadius{0x140610, true, TCircleDimKind::RadiusLine, 1};
const TCircleDimKind kLeaderRadius{0x140910, true, TCircleDimKind::Leader, 0};

// TCommandRegistrar::Of takes a type and no constructor arguments here, so each kind gets a small
// class that binds its row.
class TCmdDimDiameter final : public TCircleDimCommand {
 public:
  TCmdDimDiameter() : TCircleDimCommand(kDiameter) {}
};
class TCmdDimLeaderDiameter final : public TCircleDimCommand {
 public:
  TCmdDimLeaderDiameter() : TCircleDimCommand(kLeaderDiameter) {}
};
class TCmdDimRadius final : public TCircleDimCommand {
 public:
  TCmdDimRadius() : TCircleDimCommand(kRadius) {}
};
class TCmdDimInsideRadius final : public TCircleDimCommand {
 public:
  TCmdDimInsideRadius() : TCircleDimCommand(kInsideRadius) {}
};
class TCmdDimRadiusLeader final : public TCircleDimCommand {
 public:
  TCmdDimRadiusLeader() : TCircleDimCommand(kLeaderRadius) {}
};

// ------------------------------------------------------------------------ radius shortening

class TCmdDimRadiusShorten final : public TCommand {
 public:
  // Unlike the commands above, this one changes an existing element, so it keeps the index and
  // writes into the document itself.
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x140710, "補助線短縮半径寸法を選択して下さい");
        SetInputMode(W, 0x8000100, 0);
        c.Step = 1;
        return;
      case 1: {
        tgDrawBase e{};
        int32_t i = -1;
        // With `any` set the mask 0 is ignored and every kind comes through, so that a wrong
        // element gets the message below instead of a mere beep.
        if (!TakeElement(c, 0, e, &i, true)) return;
        if (e.Kind != kDimRadius) {
          ShowOperationError(0x140720, "対象は半径寸法のみです。");
          return;
        }
        // Attribute 1 is not 0 for an inside radius dimension. The step stays 1, so another one
        // can be picked straight away.
        if (e.Attr(1) != 0) {
          ShowOperationError(0x140730, "内側半径は対象外です。");
          return;
        }
        Element = i;
        c.Prompt(0x140740, "短縮位置を入力して下さい。");
        SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
        c.Step = 2;
        return;
      }
      case 2: {
        double qx = W->LastInputPoint.x, qy = W->LastInputPoint.y;
        if (c.Event == kEvPick) {
          // A picked element replaces the click position by its own characteristic point; entries,
          // snapped and free points are used as they are.
          SnapToPickedElement(W, qx, qy);
        } else if (c.Event != kEvEntry && c.Event != kEvSnapPoint && c.Event != kEvFreePoint) {
          platform::Beep();
          return;
        }
        // The index was stored in an earlier step, so it is checked again before use; if it no
        // longer names a live radius dimension, the command starts over without a message.
        if (Element < 0 || Element >= W->ElementCount || size_t(Element) >= W->Elements.size() ||
            W->Elements[size_t(Element)].Deleted || W->Elements[size_t(Element)].Kind != kDimRadius) {
          c.Restart();
          return;
        }
        const tgDrawBase& e = W->Elements[size_t(Element)];
        // Only the distance from the centre counts, not the direction. With centre (0,0) and
        // radius 10, the point (3,4) gives 5 and is accepted, while (6,8) gives 10 and is refused.
        const double d = PointDistance(e.D(2), e.D(3), qx, qy);
        // Not smaller than the radius (or no number): no line would be left to draw.
        if (!(d < e.D(4)) || !Finite(d)) {
          ShowOperationError(0x140750, "位置が適切でありません。");
          return;
        }
        TEdit edit(c.Doc);
        // Announced before the element is touched, so that the undo step can hold its former
        // state.
        edit.Changing(Element);
        // Has to come before SetD: DrawElement works from the stored element, so the old picture
        // can be drawn over only while the old distance is still there.
        W->DrawElement(Element, 17, false);
        tgDrawBase& changed = W->Elements[size_t(Element)];
        // The distance is the one field changed; placement point, radius and value text stay, so
        // the dimension still states the same measure.
        changed.SetD(5, d);
        W->DrawElement(Element, changed.Color, false);
        edit.Commit();
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  // An index, not a copy as in the commands above, because the element itself is to be changed.
  int32_t Element = -1;
};

}  // namespace

// Initialising these constants registers the commands, each under its number and button name;
// nothing else here refers to them.
const TCommandRegistrar kRegisterDimChamfer = TCommandRegistrar::Of<TCmdDimChamfer>(4030, "DimCButton");
const TCommandRegistrar kRegisterDimDiameter = TCommandRegistrar::Of<TCmdDimDiameter>(4040, "DimPiButton");
const TCommandRegistrar kRegisterDimLeaderDiameter = TCommandRegistrar::Of<TCmdDimLeaderDiameter>(4050, "DimPi2Button");
const TCommandRegistrar kRegisterDimRadius = TCommandRegistrar::Of<TCmdDimRadius>(4060, "DimRButton");
const TCommandRegistrar kRegisterDimRadiusShorten = TCommandRegistrar::Of<TCmdDimRadiusShorten>(4070, "DimREditButton");
const TCommandRegistrar kRegisterDimInsideRadius = TCommandRegistrar::Of<TCmdDimInsideRadius>(4080, "DimInRButton");
const TCommandRegistrar kRegisterDimRadiusLeader = TCommandRegistrar::Of<TCmdDimRadiusLeader>(4090, "DimR2Button");
