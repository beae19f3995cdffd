// Automatic dimensioning (4150): an origin, two corners, then one step dimension (kind 24)
// for every distinct x and y of the visible points and symbols of the current page inside
// the rectangle. The points are split into the four quadrants about the origin; each
// quadrant's x dimensions stand above or below the rectangle and its y dimensions right or
// left of it, their texts kept at least the spacing apart. The whole run is one undo step.
#include "dimensions/AutoDimension.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/Helpers.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

namespace autodim {

namespace {

// Two coordinates closer than this are one.
constexpr double kSameKey = 0.00005;

std::string Fixed(double v, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// One list: sorted by `first`, then each run of close `first` values reduced to its last
// entry carrying the run's smallest `second`.
void ReduceRuns(std::vector<TOffset> v, double TOffset::*first, double TOffset::*second, std::vector<TOffset>& out) {
  out.clear();
  // Stable, as the exchange of neighbours on a strictly larger value is.
  std::stable_sort(v.begin(), v.end(), [&](const TOffset& a, const TOffset& b) { return a.*first < b.*first; });
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    if (std::fabs(v[i].*first - v[i + 1].*first) >= kSameKey)
      out.push_back(v[i]);
    else if (v[i].*second < v[i + 1].*second)
      std::swap(v[i].*second, v[i + 1].*second);
  }
  if (!v.empty()) out.push_back(v.back());
}

}  // namespace

std::string FormatAutoDimKey(double value, bool strip, double scale, int32_t decimals) {
  const double v = value * scale;
  if (!std::isfinite(v)) return "";
  std::string text;
  if (decimals == 0) {
    if (std::fabs(v) < 9.0e18) {
      const int64_t n = v >= 0 ? static_cast<int64_t>(v + 0.5) : static_cast<int64_t>(v - 0.5);
      text = std::to_string(n);
    } else {
      text = Fixed(v, 0);
    }
  } else if (decimals >= 1 && decimals <= 5) {
    text = Fixed(v, decimals);
  } else {
    return "";
  }
  if (strip) StripTrailingZeros(text);
  return text;
}

void TAutoDimKeys::WidenAutoDimKeyWidth(double dx, double dy) {
  Width = std::max({Width, static_cast<int32_t>(FormatAutoDimKey(dx, false, Scale, Decimals).size()),
                    static_cast<int32_t>(FormatAutoDimKey(dy, false, Scale, Decimals).size())});
}

std::string TAutoDimKeys::PadAutoDimKey(double value) const {
  std::string key = FormatAutoDimKey(value, false, Scale, Decimals);
  const int32_t n = static_cast<int32_t>(key.size());
  return n >= Width ? key : std::string(size_t(Width - n), ' ') + key;
}

void SortAutoDimPoints(const std::vector<TOffset>& quadrant, std::vector<TOffset>& xs, std::vector<TOffset>& ys) {
  std::vector<TOffset> abs;
  abs.reserve(quadrant.size());
  for (const TOffset& p : quadrant) abs.push_back({std::fabs(p.X), std::fabs(p.Y)});
  ReduceRuns(abs, &TOffset::X, &TOffset::Y, xs);
  ReduceRuns(abs, &TOffset::Y, &TOffset::X, ys);
}

}  // namespace autodim

namespace {

using autodim::TOffset;

// How one quadrant lays out its two series.
struct TQuadrant {
  double Sx, Sy;          // the signs of its offsets
  bool XAtTop;            // x extensions to the top edge (else the bottom)
  double XStart;          // the X series' first running position
  bool XLarger;           // the X series' rule: larger (else smaller)
  bool YAtRight;          // y extensions to the right edge (else the left)
  double YStart;
  bool YLarger;
};

constexpr TQuadrant kQuadrants[4] = {
    {1, 1, true, 0, true, true, 0, true},
    {-1, 1, true, -5, false, false, 0, true},
    {-1, -1, false, 0, false, false, -5, false},
    {1, -1, false, 5, true, true, -5, false},
};

int QuadrantOf(double dx, double dy) {
  if (dx >= 0 && dy >= 0) return 0;
  if (dx < 0 && dy >= 0) return 1;
  if (dx <= 0 && dy < 0) return 2;
  return 3;
}

class TCmdAutoDimension final : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    TMDIChild* W = &c.W;
    switch (c.Step) {
      case 0:
        c.Prompt(0x141510, "自動寸法原点を入力して下さい");
        SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
        c.Step = 1;
        return;
      case 1:
        if (!TakePoint(c, Origin, true)) return;
        c.Prompt(0x141520, "自動寸法範囲１を入力して下さい");
        SetInputMode(W, kPickFreeClick, 0);
        c.Step = 2;
        return;
      case 2:
        if (!TakePoint(c, Corner1, false)) return;
        c.Prompt(0x141530, "自動寸法範囲２を入力して下さい");
        RubberBandRectangle(W, Corner1.x, Corner1.y, 0x42);
        c.Step = 3;
        return;
      case 3: {
        tgDPoint corner2;
        if (!TakePoint(c, corner2, false)) return;
        if (!(PointDistance(Corner1.x, Corner1.y, corner2.x, corner2.y) >= 0.01)) {
          platform::Beep();
          return;
        }
        Dimension(c, corner2);
        c.Restart();
        return;
      }
      default:
        c.Restart();
        return;
    }
  }

 private:
  // A point from a snapped or free point (and a typed pair with `entry`), or a picked
  // element's characteristic point.
  static bool TakePoint(const TCommandContext& c, tgDPoint& p, bool entry) {
    TMDIChild* W = &c.W;
    if (c.Event == kEvSnapPoint || c.Event == kEvFreePoint || (entry && c.Event == kEvEntry)) {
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

  void Dimension(TCommandContext& c, const tgDPoint& corner2) {
    TMDIChild& W = c.W;
    EraseRubberBand(&W);
    const tgDPoint O = Origin;
    const double xMin = std::min(Corner1.x, corner2.x), xMax = std::max(Corner1.x, corner2.x);
    const double yMin = std::min(Corner1.y, corner2.y), yMax = std::max(Corner1.y, corner2.y);
    const double left = xMin - O.x, right = xMax - O.x, bottom = yMin - O.y, top = yMax - O.y;
    autodim::TAutoDimKeys keys{c.CommandValues().PseudoScale, c.Annotation().DimRoundButton.Tag, 0};
    // Every point of a quadrant is kept, however many there are.
    std::vector<TOffset> quadrants[4];
    for (int32_t i = 0; i < W.ElementCount && size_t(i) < W.Elements.size(); ++i) {
      const tgDrawBase& e = W.Elements[size_t(i)];
      if (!e.Drawn || e.Deleted || e.Page != W.CurrentPage || (e.Kind != kPoint && e.Kind != kSymbol)) continue;
      const double x = e.D(0), y = e.D(1);
      if (!(x >= xMin && x <= xMax && y >= yMin && y <= yMax)) continue;
      const double dx = x - O.x, dy = y - O.y;
      keys.WidenAutoDimKeyWidth(dx, dy);
      quadrants[QuadrantOf(dx, dy)].push_back({dx, dy});
    }
    const double s = 5.0 * W.PageDimScale();
    const TPen pen{.Color = W.GetDimPen(), .Width = c.Attributes().CurrentLineWidth};
    const int slant = c.Annotation().TextSlantButton.Down ? 1 : 0;
    TEdit edit(c.Doc, TEdit::kMany);
    auto add = [&](tgDPoint text, tgDPoint m, tgDPoint ext, double key) {
      edit.Added(W.AddBaselineDim(pen, {.Tx = text.x + O.x, .Ty = text.y + O.y, .Mx = m.x + O.x, .My = m.y + O.y,
                                        .Ex = ext.x + O.x, .Ey = ext.y + O.y, .Slant = slant,
                                        .Value = keys.PadAutoDimKey(key), .Lower = "", .Upper = ""}));
    };
    auto next = [&](double& run, double cc, bool larger) {
      const double t = larger ? (run > cc ? run : cc) : (run < cc ? run : cc);
      run = larger ? t + s : t - s;
      return t;
    };
    for (int q = 0; q < 4; ++q) {
      if (quadrants[q].empty()) continue;
      const TQuadrant& Q = kQuadrants[q];
      std::vector<TOffset> xs, ys;
      autodim::SortAutoDimPoints(quadrants[q], xs, ys);
      double run = Q.XStart;
      const double xEdge = Q.XAtTop ? top : bottom;
      for (const TOffset& p : xs) {
        const double cc = Q.Sx * p.X;
        const double t = next(run, cc, Q.XLarger);
        add({t, Q.XAtTop ? top + 10 : bottom - 10}, {cc, Q.Sy * p.Y}, {cc, xEdge}, cc);
      }
      run = Q.YStart;
      const double yEdge = Q.YAtRight ? right : left;
      for (const TOffset& p : ys) {
        const double cc = Q.Sy * p.Y;
        const double t = next(run, cc, Q.YLarger);
        add({Q.YAtRight ? right + 10 : left - 10, t}, {Q.Sx * p.X, cc}, {yEdge, cc}, cc);
      }
    }
    edit.Commit();
  }

  tgDPoint Origin{0, 0}, Corner1{0, 0};
};

}  // namespace

const TCommandRegistrar kRegisterAutoDimension = TCommandRegistrar::Of<TCmdAutoDimension>(4150, "DimAutoButton");
