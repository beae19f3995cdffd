// The drawing family of the script API: the current page and layer, the attributes new
// elements take, the page's scales and the dimension settings, and the functions that add
// and erase elements. Every function works on the main window's active document window as
// it is at that call (a script may run while the user switches windows), and everything a
// run adds or erases goes into the run's one undo step.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Config.h"
#include "base/Helpers.h"
#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "platform/Numbers.h"
#include "render/DisplayList.h"
#include "script/host/ApiHelpers.h"
#include "script/host/ApiRegistration.h"

using namespace script;
using geom::kHalfPi;
using geom::kPi;
using geom::kTwoPi;

namespace {

constexpr const char* kLineTypeButtons[] = {"SolidButton",    "DashButton",     "DotButton",     "DashDotButton",
                                            "DashDot2Button", "DashDot3Button", "TempLineButton"};
constexpr const char* kWidthButtons[] = {"Dot1Button", "Dot2Button", "Dot3Button"};
constexpr const char* kColorButtons[] = {"AutoPenButton", "Pen0Button",  "Pen1Button",  "Pen2Button",
                                         "Pen3Button",    "Pen4Button",  "Pen5Button",  "Pen6Button",
                                         "Pen7Button",    "Pen8Button",  "Pen9Button",  "Pen10Button",
                                         "Pen11Button",   "Pen12Button", "Pen13Button", "Pen14Button",
                                         "Pen15Button"};

// The highest page or layer index an element's 16-bit Page and Layer fields hold.
constexpr int32_t kMaxStoredIndex = 32767;
// The view's colour index of the trap colour (TrapColor).
constexpr int32_t kTrapColour = 20;

template <size_t N>
void PressInGroup(TMainFormState& f, const char* const (&names)[N], size_t chosen) {
  for (size_t k = 0; k < N; ++k) f.SetControlDown(names[k], k == chosen);
}

// "%3d"
std::string Width3(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

class TDrawingCall {
 public:
  TDrawingCall(TScriptDlg& dlg, TIfList* params, TIfVariant* res) : dlg_(dlg), params_(params), res_(res) {}

  void Run(const std::string& n);

 private:
  // The active document window now; a run without one cannot draw.
  TMDIChild& W() const {
    TMDIChild* w = dlg_.Form().ActiveChild;
    if (!w) throw THostError("no drawing window");
    return *w;
  }
  TMainFormState& F() const { return dlg_.Form(); }
  double D(uint32_t i) const { return ArgReal(params_, i); }
  int32_t I(uint32_t i) const { return ArgInt(params_, i); }
  std::string S(uint32_t i) const { return ArgStr(params_, i); }
  bool Rotated() const { return dlg_.RotationAngle != 0.0; }
  void Rotate(double& x, double& y) const {
    if (Rotated()) dlg_.RotatePoint(x, y);
  }
  double Turned(double angle) const { return Rotated() ? angle + dlg_.RotationAngle : angle; }
  int Slant() const { return F().TextSlantButton.Down ? 1 : 0; }
  int ArrowCode() const { return ArrowCodeFromIndex(F().ArrowButton.Tag); }
  TPen LinePen(TMDIChild& w) const { return {w.GetLinePen(), F().CurrentLineType, F().CurrentLineWidth}; }

  // The adder's index as the result; a new element is recorded in the run's step.
  void Added(int32_t index) {
    if (index >= 0) dlg_.RunEdit().Added(index);
    SetInteger(res_, index);
  }
  void Refused() { SetInteger(res_, -1); }

  void ActivePage(int32_t n);
  void ActiveLayer(int32_t n);
  void HotLayer(int32_t n);
  void LinearDim(int kind);
  bool Erase(int32_t id);
  void Mark(bool circle);

  TScriptDlg& dlg_;
  TIfList* params_;
  TIfVariant* res_;
};

void TDrawingCall::ActivePage(int32_t n) {
  TMDIChild& w = W();
  if (n >= 0 && n <= kMaxStoredIndex) {
    // Appending a page makes its layer 0 current; the layer stays where the script had it,
    // as far as the page it goes to has that layer.
    const int32_t layer = w.CurrentLayer;
    while (w.PageCount() <= n) w.AddPage("");
    w.SetPageVisible(n, 1);
    w.CurrentPage = n;
    const int32_t last = std::max<int32_t>(0, w.LayerCount() - 1);
    w.CurrentLayer = std::min(std::max(layer, 0), last);
    // What the run recorded so far is closed as a step of its own before the logs go.
    dlg_.RestartRunEdit();
    w.ResetUndo();
  }
  w.RedrawAll(false);
}

void TDrawingCall::ActiveLayer(int32_t n) {
  TMDIChild& w = W();
  if (n >= 0 && n <= kMaxStoredIndex) {
    while (w.LayerCount() <= n)
      if (w.AddLayer("") < 0) break;
    if (w.SetLayerVisible(n, 1)) {
      w.CurrentLayer = n;
      dlg_.RestartRunEdit();
      w.ResetUndo();
    }
  }
  w.RedrawAll(false);
}

void TDrawingCall::HotLayer(int32_t n) {
  TMDIChild& w = W();
  const int32_t count = w.LayerCount();
  if (n < 0 || n >= count) return;
  TPagePanelState::TGridValues& g = F().LayerGrid;
  if (g.Cells.size() < size_t(count)) g.Cells.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    w.SetLayerVisible(i, 0);
    g.Cells[size_t(i)][0] = "<IMG src=\"idx:0\">" + Width3(i);
  }
  w.SetLayerVisible(n, 1);
  g.Cells[size_t(n)][0] = "<IMG src=\"idx:2\">" + Width3(n);
  g.Row = n;
  F().NotifyControl("LayerGrid");
  w.CurrentLayer = n;
  w.RedrawAll(false);
}

// kind 0 horizontal, 1 vertical, 2 aligned. Dimensions measure what they are given: the
// rotation leaves them alone.
void TDrawingCall::LinearDim(int kind) {
  const double x1 = D(0), y1 = D(1), x2 = D(2), y2 = D(3), tx = D(4), ty = D(5);
  double direction = 0.0;
  if (kind == 0) {
    if (std::fabs(x2 - x1) < 0.001) return Refused();
    direction = kHalfPi;
  } else if (kind == 1) {
    if (std::fabs(y2 - y1) < 0.001) return Refused();
  } else {
    if (PointDistance(x1, y1, x2, y2) < 0.001) return Refused();
    double fx = 0.0, fy = 0.0;
    FootOfPerpendicular(x1, y1, x2, y2, tx, ty, fx, fy);
    if (PointDistance(fx, fy, tx, ty) < 0.00005) return Refused();
    direction = AngleOfPseudoAngle(PseudoAngleOfVector(fx, fy, tx, ty));
  }
  TMDIChild& w = W();
  TLinearDimDesc d;
  d.Px = tx;
  d.Py = ty;
  d.X1 = x1;
  d.Y1 = y1;
  d.X2 = x2;
  d.Y2 = y2;
  d.Direction = direction;
  d.Term1 = d.Term2 = ArrowCode();
  d.Slant = Slant();
  d.Value = S(6);
  Added(w.AddLinearDim({.Color = w.GetDimPen(), .Width = F().CurrentLineWidth}, d));
}

bool TDrawingCall::Erase(int32_t id) {
  TMDIChild& w = W();
  if (id < 0 || id >= w.ElementCount) return false;
  const tgDrawBase& e = w.Elements[size_t(id)];
  if (e.Page != w.CurrentPage) return false;
  if (e.Kind == kCurve || e.Kind == kHatch) return false;
  // Erasing it again changes nothing: no record, which undo would take for a deletion of
  // this run and bring back what an earlier step deleted.
  if (e.Deleted) return true;
  w.EraseElement(id);
  dlg_.RunEdit().Delete(id);
  w.Modified = 1;
  return true;
}

void TDrawingCall::Mark(bool circle) {
  TMDIChild& w = W();
  const double x = D(0), y = D(1);
  w.SetDrawPen(kTrapColour, 0, 1);
  w.DrawWorldPoint(x, y);
  if (circle) w.DrawWorldArc(x, y, D(2), 0.0, kTwoPi);
  if (w.RequestRepaint) w.RequestRepaint();
}

void TDrawingCall::Run(const std::string& n) {
  TMainFormState& f = F();
  if (n == "ACTIVEPAGE") {
    ActivePage(I(0));
  } else if (n == "GETACTIVEPAGE") {
    SetInteger(res_, W().CurrentPage);
  } else if (n == "GETPAGEMAX") {
    SetInteger(res_, W().PageCount());
  } else if (n == "ACTIVELAYER") {
    ActiveLayer(I(0));
  } else if (n == "HOTLAYER") {
    HotLayer(I(0));
  } else if (n == "GETACTIVELAYER") {
    SetInteger(res_, W().CurrentLayer);
  } else if (n == "GETLAYERMAX") {
    SetInteger(res_, W().LayerCount());
  } else if (n == "LINETYPE") {
    const int32_t t = I(0);
    f.CurrentLineType = t >= 0 && t <= 6 ? t : 0;
    PressInGroup(f, kLineTypeButtons, size_t(f.CurrentLineType));
  } else if (n == "LINEWIDTH") {
    // The program draws widths 1 to 3 only; another value leaves the width as it is.
    const int32_t v = I(0);
    if (v < 1 || v > 3) return;
    f.CurrentLineWidth = v;
    PressInGroup(f, kWidthButtons, size_t(v - 1));
  } else if (n == "PENNO" || n == "COLOR") {
    const int32_t k = I(0);
    if (k < 0 || k > 16) return;
    f.CurrentColor = k - 1;
    PressInGroup(f, kColorButtons, size_t(k));
  } else if (n == "SETTEXTSIZE") {
    const double s = TruncateTo4Decimals(D(0));
    if (!(s >= 0.1 && s < 1000.0)) return;
    f.TextSizeCombo.Text = platform::FormatReal(s);
    f.NotifyControl("TextSizeCombo");
  } else if (n == "POINT") {
    double x = D(0), y = D(1);
    Rotate(x, y);
    TMDIChild& w = W();
    Added(w.AddPoint({.Color = w.GetLinePen()}, {.X = x, .Y = y}));
  } else if (n == "LINE") {
    double x1 = D(0), y1 = D(1), x2 = D(2), y2 = D(3);
    if (PointDistance(x1, y1, x2, y2) < 0.00005) return Refused();
    Rotate(x1, y1);
    Rotate(x2, y2);
    TMDIChild& w = W();
    Added(w.AddLine(LinePen(w), {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2}));
  } else if (n == "CIRCLE") {
    double x = D(0), y = D(1);
    const double r = D(2);
    if (!(r >= 0.00005)) return Refused();
    Rotate(x, y);
    TMDIChild& w = W();
    Added(w.AddCircle(LinePen(w), {.Cx = x, .Cy = y, .R = r}));
  } else if (n == "ARC") {
    double x = D(0), y = D(1);
    const double r = D(2);
    const double sa = D(3) * kPi / 180.0, ea = D(4) * kPi / 180.0;
    if (!(r >= 0.00005)) return Refused();
    Rotate(x, y);
    TMDIChild& w = W();
    Added(w.AddArc(LinePen(w), {.Cx = x, .Cy = y, .R = r, .Start = Turned(sa), .End = Turned(ea)}));
  } else if (n == "DIMHORIZON") {
    LinearDim(0);
  } else if (n == "DIMVERTICAL") {
    LinearDim(1);
  } else if (n == "DIMDISTANCE") {
    LinearDim(2);
  } else if (n == "SYMBOL") {
    double x = D(0), y = D(1);
    const double a = D(2) * kPi / 180.0, s = D(3);
    const std::string file = S(4);
    if (file.empty()) return Refused();
    Rotate(x, y);
    Added(W().AddSymbol({.X = x, .Y = y, .Angle = Turned(a), .Scale = s, .File = file}));
  } else if (n == "TEXT") {
    double x = D(0), y = D(1);
    const double a = D(2) * kPi / 180.0, s = D(3);
    const std::string text = S(4);
    if (!(s >= 0.01 && s <= 100.0) || text.size() > 255) return Refused();
    Rotate(x, y);
    TMDIChild& w = W();
    Added(w.AddText({.Color = w.GetTextPen()}, {.X = x,
                                                .Y = y,
                                                .Angle = Turned(a),
                                                .Height = s,
                                                .Text = text,
                                                .Font = f.FontComboBox.GetValue(),
                                                .Slant = Slant()}));
  } else if (n == "ARROWTEXT") {
    double ax = D(0), ay = D(1), tx = D(2), ty = D(3);
    const std::string text = S(4);
    if (!(std::hypot(tx - ax, ty - ay) >= 0.01) || text.empty()) return Refused();
    Rotate(ax, ay);
    Rotate(tx, ty);
    TMDIChild& w = W();
    Added(w.AddArrowText({.Color = w.GetTextPen(), .Width = f.CurrentLineWidth},
                         {.Tx = tx, .Ty = ty, .Px = ax, .Py = ay, .Text = text, .Term = ArrowCode(), .Slant = Slant()}));
  } else if (n == "ROTATION") {
    dlg_.RotationX = D(0);
    dlg_.RotationY = D(1);
    dlg_.RotationAngle = D(2) * kPi / 180.0;
  } else if (n == "GETSCALE" || n == "GETDIMSCALE") {
    TMDIChild& w = W();
    if (w.CurrentPage < 0 || w.CurrentPage >= w.PageCount()) return SetReal(res_, 1.0);
    const tgPage& p = w.Pages[size_t(w.CurrentPage)];
    SetReal(res_, n == "GETSCALE" ? p.DrawScale : p.DimScale);
  } else if (n == "GETDIMPARMA") {
    SetReal(res_, ConfigDlg().ArrowLen);
  } else if (n == "GETDIMPARMB") {
    SetReal(res_, ConfigDlg().ArrowWidth);
  } else if (n == "GETDIMPARMC") {
    SetReal(res_, ConfigDlg().DimOutLen);
  } else if (n == "GETDIMPARMD") {
    SetReal(res_, ConfigDlg().DimOverLen);
  } else if (n == "GETDIMPARME") {
    SetReal(res_, ConfigDlg().DimSpace);
  } else if (n == "GETDIMPARMF") {
    SetReal(res_, ConfigDlg().DimTextShift);
  } else if (n == "GETLOCALX") {
    SetReal(res_, W().LocalOrigin.x);
  } else if (n == "GETLOCALY") {
    SetReal(res_, W().LocalOrigin.y);
  } else if (n == "ERASE") {
    SetBoolean(res_, Erase(I(0)));
  } else if (n == "ENTITYCOUNT") {
    SetInteger(res_, W().CountLayerElements());
  } else if (n == "DOT") {
    Mark(false);
  } else if (n == "DOTARC") {
    Mark(true);
  }
}

}  // namespace

uint16_t ScriptApiDrawing(void*, void* scriptId, TProcedure* proc, TIfList* params, TIfVariant* res) {
  TScriptDlg& dlg = DlgOf(scriptId);
  return GuardHost(dlg, [&] { TDrawingCall(dlg, params, res).Run(proc->Name); });
}
