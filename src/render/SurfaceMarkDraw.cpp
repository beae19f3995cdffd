// Surface roughness and finish symbol drawers.
#include "render/SurfaceMarkDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/Geometry.h"
#include "render/DisplayList.h"
#include "render/DocView.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;
constexpr double kQuarterTurn = 1.5707963267948966;

// Drawing in the mark's local frame.
struct TLocal {
  TDocView& v;
  const TMarkFrame& f;
  void Line(double h1, double l1, double h2, double l2) const {
    double x1, y1, x2, y2;
    f.At(h1, l1, x1, y1);
    f.At(h2, l2, x2, y2);
    v.AddToDisplayList(kDlLine, x1, y1, x2, y2, 0, 0, 0, 0);
  }
  // An arc of radius r (module units) about (h, l) from theta + a0 to theta + a1 (degrees).
  void Arc(double h, double l, double r, double a0, double a1) const {
    double x, y;
    f.At(h, l, x, y);
    double s = f.Theta + a0 * kDegree, e = f.Theta + a1 * kDegree;
    NormalizeArcAngles(s, e);
    v.AddToDisplayList(kDlArc, x, y, r * f.M, s, e, 0, 0, 0);
  }
  void Circle(double h, double l, double r) const {
    double x, y;
    f.At(h, l, x, y);
    v.AddToDisplayList(kDlCircle, x, y, r * f.M, 0, 0, 0, 0, 0);
  }
  // A text reading along the line when the mark stands upright, 2.5 paper millimetres high.
  void Text(double h, double l, const std::string& t) const {
    double x, y;
    f.At(h, l, x, y);
    v.AddToDisplayList(kDlText, x, y, f.Theta - kQuarterTurn, 2.5, 0, 0, 0, 0, t, 0);
  }
};

}  // namespace

void TMarkFrame::At(double h, double l, double& x, double& y) const {
  const double c = std::cos(Theta), s = std::sin(Theta);
  // dir(theta + 90) = (-sin, cos)
  x = Fx + M * (h * c - l * s);
  y = Fy + M * (h * s + l * c);
}

TMarkFrame MarkFrame(const TDocView& v, const tgDrawBase& e) {
  TMarkFrame f;
  const double px = e.D(0), py = e.D(1), ax = e.D(2), ay = e.D(3), bx = e.D(4), by = e.D(5);
  double a, b, c;
  LineNormalForm(ax, ay, bx, by, a, b, c);
  const double side = a * px + b * py + c;
  f.Fx = px - side * a;
  f.Fy = py - side * b;
  f.Theta = std::atan2(by - ay, bx - ax) + (side >= 0 ? kQuarterTurn : -kQuarterTurn);
  f.M = v.PageDimScale() * v.MetricCharSize * 0.3125;
  return f;
}

void RoughnessSymbolToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  const int form = e.Attr(0);
  if (form > 4) return;
  const TMarkFrame f = MarkFrame(v, e);
  const TLocal d{v, f};
  if (form == 0) {
    // The wave from the line at l = 3.02 through (1.07, 0) to (2.13, -3.02).
    d.Arc(0.53, 1.51, 1.6, -70.53, 109.47);
    d.Arc(1.6, -1.51, 1.6, 109.47, 289.47);
    return;
  }
  const int k = form;
  if (k == 1) {
    d.Line(0, 0, 3.2, 1.8);
    d.Line(3.2, 1.8, 3.2, -1.8);
    d.Line(3.2, -1.8, 0, 0);
    return;
  }
  // The zigzag from the first upper corner down to each apex and up to the next corner.
  double h = 3.2, l = 1.8 * k;
  for (int i = 0; i < k; ++i) {
    const double apex = (k - 1 - 2 * i) * 1.8;
    d.Line(h, l, 0, apex);
    d.Line(0, apex, 3.2, apex - 1.8);
    l = apex - 1.8;
  }
  d.Line(3.2, 1.8 * k, 3.2, -1.8 * k);
}

void FinishSymbolToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  const int form = e.Attr(0);
  if (form > 3) return;
  const TMarkFrame f = MarkFrame(v, e);
  const TLocal d{v, f};
  if (form <= 1) {
    d.Line(0, 0, 3.2, 1.85);
    d.Line(0, 0, 6.4, -3.7);
    if (form == 0) d.Circle(2.4, 0, 1.2);
    return;
  }
  d.Line(3.2, -1.85, 3.2, 1.85);
  d.Line(3.2, 1.85, 0, 0);
  d.Line(0, 0, 6.4, -3.7);
  const std::string finish = v.Doc.ElementString(e.Str1);
  const std::string lower = v.Doc.ElementString(e.Str2);
  const std::string upper = v.Doc.ElementString(e.Str3);
  if (!finish.empty()) d.Text(3.5, double(finish.size()) * 1.25 - 1.3, finish);
  if (!upper.empty()) d.Text(6.9, -4.2, upper);
  if (!lower.empty()) d.Text(3.5, -4.2, lower);
  if (!lower.empty() || !upper.empty()) {
    const double n = double(std::max(lower.size(), upper.size()));
    d.Line(6.4, -3.7, 6.4, -(n * 1.25 + 4.2));
  }
}
