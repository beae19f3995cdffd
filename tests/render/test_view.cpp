// View transform, zoom limits, fitting to the paper, view history and the scale display.
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(ViewTest, WorldToScreenRoundsHalfAwayFromZero) {
  TestView v;
  v.CentreX = v.CentreY = 0;
  v.Zoom = 0.28;  // one pixel per millimetre exactly
  struct Case {
    double world;
    int pixel;
  } cases[] = {{-0.4, 0}, {-0.6, -1}, {2.5, 3}, {-2.5, -3}, {10.5, 11}, {-10.5, -11}, {0.49, 0}, {7.0, 7}};
  for (const Case& c : cases) {
    double px, py;
    v.WorldToScreen(c.world, -c.world, px, py);  // y is turned over
    EXPECT_EQ(int(px), c.pixel) << c.world;
    EXPECT_EQ(int(py), c.pixel) << c.world;
    v.WorldToScreenExact(c.world, 0, px, py);
    EXPECT_DOUBLE_EQ(px, c.world);
  }
  // Centre and pan move the origin; ScreenToWorld undoes the exact transform.
  v.CentreX = 400, v.CentreY = 300, v.PanX = -17, v.PanY = 25, v.Zoom = 1.7;
  double px, py, x, y;
  v.WorldToScreenExact(12.25, -3.5, px, py);
  v.ScreenToWorld(int(px), int(py), x, y);
  double ex, ey;
  v.WorldToScreenExact(x, y, ex, ey);
  EXPECT_NEAR(ex, int(px), 1e-9);
  EXPECT_NEAR(ey, int(py), 1e-9);
}

TEST_F(ViewTest, GridRoundingAndTheGridStepsThatMeanNoGrid) {
  TestView v;
  v.Zoom = 0.28;
  double x, y;
  v.GridStep = 10;
  v.ScreenToWorldOnGrid(400 + 14, 300 - 26, x, y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 30);
  v.ScreenToWorldOnGrid(400 - 15, 300, x, y);
  EXPECT_DOUBLE_EQ(x, -20);  // -1.5 steps round away from zero
  for (double step : {0.0, -5.0, kNaN, kInf}) {
    v.GridStep = step;
    v.ScreenToWorldOnGrid(400 + 14, 300 - 26, x, y);
    EXPECT_DOUBLE_EQ(x, 14) << step;
    EXPECT_DOUBLE_EQ(y, 26) << step;
  }
}

TEST_F(ViewTest, ZoomLimitsAndTheCentreStaysPut) {
  TestView v;
  v.PanX = 37, v.PanY = -12;
  for (double z : {0.00001, 10000.0, 1.0}) EXPECT_TRUE(v.SetZoom(z)) << z;
  EXPECT_EQ(pvtest::Ui().beeps, 0);
  const int32_t panX = v.PanX, panY = v.PanY;
  for (double z : {10000.0001, 0.0000099, 0.0, -1.0, kNaN, kInf, -kInf}) {
    EXPECT_FALSE(v.SetZoom(z)) << z;
    EXPECT_EQ(v.Zoom, 1.0);
    EXPECT_EQ(v.PanX, panX);
    EXPECT_EQ(v.PanY, panY);
  }
  EXPECT_EQ(pvtest::Ui().beeps, 7);

  double wx, wy;
  v.ScreenToWorld(v.CentreX, v.CentreY, wx, wy);
  for (double z : {2.5, 0.013, 731.0, 1.0}) {
    ASSERT_TRUE(v.SetZoom(z));
    double px, py;
    v.WorldToScreen(wx, wy, px, py);
    EXPECT_NEAR(px, v.CentreX, 1.0) << z;
    EXPECT_NEAR(py, v.CentreY, 1.0) << z;
  }
}

TEST_F(ViewTest, OutCodesAndSegmentClipping) {
  TestView v;  // clip rectangle 1, 0, 799, 599
  EXPECT_EQ(v.ClipOutCode(1, 0), 0);
  EXPECT_EQ(v.ClipOutCode(799, 599), 0);
  EXPECT_EQ(v.ClipOutCode(0.9, 300), 1);
  EXPECT_EQ(v.ClipOutCode(800, -1), 2 | 4);
  EXPECT_EQ(v.ClipOutCode(-5, 700), 1 | 8);

  double x1 = -10, y1 = 5, x2 = -3, y2 = 1e300;  // both left: rejected without arithmetic
  EXPECT_FALSE(v.ClipSegment(x1, y1, x2, y2));

  x1 = 100, y1 = 100, x2 = 900, y2 = 100;  // inside to outside: cut at the right edge
  ASSERT_TRUE(v.ClipSegment(x1, y1, x2, y2));
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(x2, 799);
  EXPECT_EQ(y2, 100);

  x1 = -100, y1 = 200, x2 = 100, y2 = 200;  // outside to inside: comes back exchanged
  ASSERT_TRUE(v.ClipSegment(x1, y1, x2, y2));
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(x2, 1);

  x1 = -1e15, y1 = -1e15, x2 = 1e15, y2 = 1e15;  // far ends through the window
  ASSERT_TRUE(v.ClipSegment(x1, y1, x2, y2));
  EXPECT_EQ(v.ClipOutCode(x1, y1), 0);
  EXPECT_EQ(v.ClipOutCode(x2, y2), 0);

  for (double bad : {kNaN, kInf}) {  // no end that cannot be computed
    x1 = bad, y1 = 5, x2 = 100, y2 = 100;
    EXPECT_FALSE(v.ClipSegment(x1, y1, x2, y2));
  }
}

// The extremes an arc passes, as the fitting and the arc drawing add them: right, top, left,
// bottom.
TEST(ArcExtremes, QuadrantRule) {
  const double d = 3.141592653589793 / 180;
  struct Case {
    double a0, a1;
    bool r, t, l, b;
  } cases[] = {
      {80 * d, 100 * d, false, true, false, false},  {100 * d, 80 * d, true, false, true, true},
      {10 * d, 20 * d, false, false, false, false},  {10 * d, 350 * d, false, true, true, true},
      {0, 2 * 3.141592653589793, false, true, true, true},  // the end point is the right extreme
      {-0.1, 0.2, true, false, false, false},       {-6.0, 0.5, true, true, true, true},
  };
  for (const Case& c : cases) {
    bool e[4];
    ArcExtremes(c.a0, c.a1, e);
    EXPECT_EQ(e[0], c.r) << c.a0 << " " << c.a1;
    EXPECT_EQ(e[1], c.t) << c.a0 << " " << c.a1;
    EXPECT_EQ(e[2], c.l) << c.a0 << " " << c.a1;
    EXPECT_EQ(e[3], c.b) << c.a0 << " " << c.a1;
  }
}

tgDrawBase Element(uint8_t kind, std::initializer_list<double> geo, int16_t page = 0, int16_t layer = 0) {
  tgDrawBase e{};
  e.Kind = kind;
  e.Page = page;
  e.Layer = layer;
  e.Str1 = e.Str2 = e.Str3 = -1;
  int i = 0;
  for (double g : geo) e.SetD(i++, g);
  return e;
}

void Push(TDocView& view, const tgDrawBase& e) {
  TDocument& v = view.Doc;
  if (size_t(v.ElementCount) >= v.Elements.size()) v.Elements.resize(size_t(v.ElementCount) + 16);
  v.Elements[size_t(v.ElementCount++)] = e;
}

// Box of the view after fitting: the world rectangle that fills the window (98 %).
TEST_F(ViewTest, FitToAnEmptyPageShowsThePaperIn98PercentOfTheWindow) {
  TestView v;
  tgPage& page = v.Pages[0];
  page.Paper = 3;  // A3 landscape: 422.5 x 299.5
  page.Direction = 0;
  page.DrawScale = 1.0;
  v.FitViewToPaper();
  const double winW = 798 * 0.28, winH = 599 * 0.28;
  const double z = winW / 422.5 * 0.98;  // the width limits
  EXPECT_DOUBLE_EQ(v.Zoom, z);
  EXPECT_EQ(v.PanX, int32_t(-211.25 * z * TDocView::PixelsPerMm));
  EXPECT_EQ(v.PanY, int32_t(149.75 * z * TDocView::PixelsPerMm - 2));
  double px, py;
  v.WorldToScreenExact(211.25, 149.75, px, py);
  EXPECT_NEAR(px, 400, 1);
  EXPECT_NEAR(py, 298, 1);  // two pixels above the centre
  EXPECT_EQ(v.ScaleText.rfind("S 0.", 0), 0u);  // shown on the scale button
  EXPECT_EQ(v.ScaleText.size(), 7u);

  // Portrait exchanges the sides, so the height limits.
  page.Direction = 1;
  v.FitViewToPaper();
  EXPECT_DOUBLE_EQ(v.Zoom, winH / 422.5 * 0.98);
}

TEST_F(ViewTest, FitCountsVisibleElementsAndTreatsABadDrawingScaleAsOne) {
  TestView v;
  tgPage& page = v.Pages[0];
  page.Paper = 4;
  page.Direction = 0;
  page.Layers.push_back(page.Layers[0]);
  page.Layers[1].Visible = 0;
  v.FitViewToPaper();
  const double paperZoom = v.Zoom;
  for (double bad : {0.0, -2.0, kNaN, kInf}) {
    page.DrawScale = bad;
    v.FitViewToPaper();
    EXPECT_DOUBLE_EQ(v.Zoom, paperZoom) << bad;
  }
  page.DrawScale = 1.0;

  // Ignored: a deleted line, a line on a hidden layer, a line on another page, a kind that
  // does not count, a coordinate that is not a number.
  tgDrawBase gone = Element(kLine, {0, 0, 5000, 0});
  gone.Deleted = 1;
  Push(v, gone);
  Push(v, Element(kLine, {0, 0, 5000, 0}, 0, 1));
  Push(v, Element(kLine, {0, 0, 5000, 0}, 1, 0));
  Push(v, Element(kMultiText, {5000, 0}));
  Push(v, Element(kPoint, {kNaN, 7}));
  v.FitViewToPaper();
  EXPECT_DOUBLE_EQ(v.Zoom, paperZoom);

  // Counted: a circle reaching to the left, an arc from 80 to 100 degrees whose top is
  // counted, a text anchor.
  Push(v, Element(kCircle, {-200, 100, 100}));
  v.FitViewToPaper();
  double x1, y1, x2, y2;
  v.ClipRectToWorld(x1, y1, x2, y2);
  EXPECT_LE(x1, -300);
  const double d = 3.141592653589793 / 180;
  Push(v, Element(kArc, {100, 100, 1000, 80 * d, 100 * d}));
  v.FitViewToPaper();
  v.ClipRectToWorld(x1, y1, x2, y2);
  EXPECT_GE(y1, 1100 - 1);
  EXPECT_LE(y1, 1100 * 1.1);
}

// A drawing for fitting, described apart from the view that measures it.
struct FitDrawing {
  const char* name;
  std::vector<tgDrawBase> elements;
  int32_t count = -1;  // ElementCount when not every element is in use (or more are claimed)
  double originX = 0, originY = 0;
  std::vector<tgP100> curves;
  std::vector<tgP2Array> hatches;
};

tgDrawBase Curve(int32_t block, int32_t points) {
  tgDrawBase e = Element(kCurve, {});
  e.SetI32(0, block);
  e.SetI32(4, points);
  return e;
}

tgDrawBase Hatch(int32_t list) {
  tgDrawBase e = Element(kHatch, {});
  e.SetI32(0, list);
  return e;
}

std::vector<FitDrawing> FitDrawings() {
  const double d = 3.141592653589793 / 180;
  std::vector<FitDrawing> out;
  out.push_back({"empty", {}});
  out.push_back({"one line", {Element(kLine, {-5, 3, 700, 900})}});
  {
    FitDrawing f{"every kind", {}};
    f.curves.resize(1);
    for (int k = 0; k < 100; ++k) f.curves[0].P[k] = {-300.0 + k, 50.0 * std::sin(k)};
    f.hatches = {{{1, 2, 3, 4}, {-900, 5, 6, 1200}}};
    f.elements = {Element(kPoint, {12, -40}),     Element(kSymbol, {600, 7}),
                  Element(kLine, {1, 2, 3, 4}),   Element(kCircle, {100, 100, 250}),
                  Element(kArc, {0, 0, 500, 80 * d, 370 * d}), Element(kEllipse, {20, 30, 0.5, 900, 100}),
                  Curve(0, 100),                  Curve(0, 250),  // more points than a block holds
                  Curve(3, 5),                    Curve(-1, 5),   // blocks that do not exist
                  Hatch(0),                       Hatch(9),       Element(16, {-50, 2000}),
                  Element(32, {1500, -7}),        Element(37, {3, 3}),
                  Element(kMultiText, {5000, 5000})};  // a kind that does not count
    out.push_back(f);
  }
  {
    // Equal extremes of either sign of zero in different runs: the first met stays.
    FitDrawing f{"signed zeros", {}};
    f.originX = 10, f.originY = 10;
    for (int k = 0; k < 12; ++k) {
      const double z = k % 3 == 1 ? -0.0 : 0.0;
      f.elements.push_back(Element(kPoint, {z, -z}));
      f.elements.push_back(Element(kLine, {-z, z, z, -z}));
    }
    out.push_back(f);
  }
  {
    FitDrawing f{"signed zeros as maxima", {}};
    f.originX = -10, f.originY = -10;
    f.elements = {Element(kPoint, {-0.0, 0.0}), Element(kPoint, {0.0, -0.0}), Element(kPoint, {-0.0, -0.0})};
    out.push_back(f);
  }
  {
    const double big = std::numeric_limits<double>::max();
    FitDrawing f{"huge and not finite", {}};
    f.elements = {Element(kPoint, {1e300, -1e300}),     Element(kCircle, {big, big, big}),  // overflows: no extent
                  Element(kLine, {kNaN, 0, 5, 5}),      Element(kLine, {-big, 2, 3, big}),
                  Element(kArc, {0, 0, kInf, 0, 1}),    Element(kArc, {0, 0, 1e200, kNaN, 1}),
                  Element(kEllipse, {kNaN, 1, 0, 2, 1}), Element(kSymbol, {-kInf, 4}),
                  Element(kPoint, {-1e-310, 1e-310}),   Element(33, {4e307, -4e307})};
    out.push_back(f);
  }
  {
    FitDrawing f{"a damaged paper origin", {Element(kLine, {-3, -4, 8000, 9000}), Element(kPoint, {-9000, 1})}};
    f.originX = kNaN, f.originY = kInf;
    out.push_back(f);
  }
  {
    FitDrawing f{"left out", {}};
    tgDrawBase gone = Element(kLine, {-1e6, -1e6, 1e6, 1e6});
    gone.Deleted = 1;
    f.elements = {gone,
                  Element(kLine, {-1e6, 0, 1e6, 0}, 1, 0),  // another page
                  Element(kLine, {-1e6, 0, 1e6, 0}, 0, 1),  // a hidden layer
                  Element(kLine, {-1e6, 0, 1e6, 0}, 0, -1),
                  Element(kLine, {-1e6, 0, 1e6, 0}, 0, 7),  // no such layer
                  Element(kPoint, {5, 5})};
    out.push_back(f);
  }
  {
    FitDrawing f{"fewer in use than stored", {Element(kPoint, {1, 1}), Element(kPoint, {-1e5, 1e5})}};
    f.count = 1;
    out.push_back(f);
  }
  {
    FitDrawing f{"more claimed than stored", {Element(kPoint, {1, 1}), Element(kPoint, {-1e5, 1e5})}};
    f.count = 40;
    out.push_back(f);
  }
  {
    // Many elements of every kind over several pages and layers, with a few bad ones.
    FitDrawing f{"mixed", {}};
    f.curves.resize(3);
    for (int b = 0; b < 3; ++b)
      for (int k = 0; k < 100; ++k) f.curves[size_t(b)].P[k] = {b * 100.0 + k * 0.37, -k * 1.5};
    f.hatches = {{{0, 0, 1, 1}}, {}, {{-4, 8, 1e4, -2}, {kNaN, 0, 1, 1}}};
    const uint8_t kinds[] = {kPoint, kLine, kCircle, kArc, kEllipse, kSymbol, 16, 19, 24, 32, 36, kMultiText};
    uint32_t r = 12345;
    auto next = [&r] { return r = r * 1103515245u + 12345u; };
    auto coord = [&] { return (double(next() % 200001) - 100000.0) / 7.0; };
    for (int i = 0; i < 997; ++i) {
      const uint8_t kind = kinds[next() % std::size(kinds)];
      tgDrawBase e = Element(kind, {coord(), coord(), std::fabs(coord()), coord(), coord()}, int16_t(next() % 4 == 0),
                             int16_t(next() % 5 == 0));
      if (next() % 50 == 0) e.Deleted = 1;
      if (next() % 97 == 0) e.SetD(0, kNaN);
      f.elements.push_back(e);
      if (i % 31 == 0) f.elements.push_back(Curve(int32_t(next() % 4), int32_t(next() % 120)));
      if (i % 37 == 0) f.elements.push_back(Hatch(int32_t(next() % 4)));
    }
    out.push_back(f);
  }
  return out;
}

// Fitting a large drawing measures runs of its elements on several threads: the box and the
// view are exactly, bit for bit, those of one thread taking every element in order.
TEST_F(ViewTest, FitMeasuredInRunsOnSeveralThreadsIsOneThreadsFitToTheBit) {
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const FitDrawing& f : FitDrawings()) {
    for (int paper : {0, 4}) {
      struct Outcome {
        bool boxed;
        uint64_t box[4];
        uint64_t zoom;
        int32_t panX, panY;
        std::string scale;
      };
      auto fit = [&](int32_t run) {
        TestView v;
        tgPage& page = v.Pages[0];
        page.Paper = uint8_t(paper);
        page.OriginX = f.originX, page.OriginY = f.originY;
        page.Layers.push_back(page.Layers[0]);
        page.Layers[1].Visible = 0;
        v.Pages.push_back(v.Pages[0]);
        for (const tgP100& b : f.curves) v.CurveBlocks.Add(b, TCurveStore::kMaxPoints);
        v.HatchLists = f.hatches;
        v.Elements.assign(f.elements.begin(), f.elements.end());
        v.ElementCount = f.count >= 0 ? f.count : int32_t(f.elements.size());
        v.FitRunElements = run;
        Outcome o{};
        double box[4];
        o.boxed = v.PaperFitBox(box);
        for (int k = 0; k < 4; ++k) o.box[k] = bits(box[k]);
        v.FitViewToPaper();
        o.zoom = bits(v.Zoom);
        o.panX = v.PanX, o.panY = v.PanY;
        o.scale = v.ScaleText;
        return o;
      };
      const Outcome one = fit(INT32_MAX);
      EXPECT_TRUE(one.boxed) << f.name;
      for (int32_t run : {1, 2, 3, 5, 64}) {
        const Outcome runs = fit(run);
        const std::string at = std::string(f.name) + ", paper " + std::to_string(paper) + ", runs of " + std::to_string(run);
        EXPECT_EQ(runs.boxed, one.boxed) << at;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(runs.box[k], one.box[k]) << at << ", side " << k;
        EXPECT_EQ(runs.zoom, one.zoom) << at;
        EXPECT_EQ(runs.panX, one.panX) << at;
        EXPECT_EQ(runs.panY, one.panY) << at;
        EXPECT_EQ(runs.scale, one.scale) << at;
      }
    }
  }
}

// Arcs whose circles lie inside what was measured before them are passed over without their
// ends worked out: the box is, bit for bit, that of adding every arc's ends and extreme
// points in turn (arcs touching the box's edges, radii of either sign, numbers not finite).
TEST_F(ViewTest, FitPassesOverArcsInsideTheBoxToTheBit) {
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  std::vector<tgDrawBase> arcs = {Element(kLine, {-100, -100, 900, 700}),
                                  Element(kArc, {0, 0, 100, 1, 2}),            // touching the corner's edges
                                  Element(kArc, {850, 650, -100, 0, 7}),       // a negative radius, past the far edges
                                  Element(kArc, {400, 300, 399.99, 3, 4}),
                                  Element(kArc, {400, 300, kNaN, 0, 1}),
                                  Element(kArc, {400, 300, 10, kInf, 1}),
                                  Element(kArc, {850, 300, 60, -1, 1})};       // reaching past the box
  std::vector<tgDrawBase> many = arcs;
  uint32_t r = 777;
  auto next = [&r] { return r = r * 1103515245u + 12345u; };
  for (int i = 0; i < 400; ++i)
    many.push_back(Element(kArc, {double(next() % 1000) - 50, double(next() % 800) - 50, double(next() % 90) - 20,
                                  double(next() % 700) / 100, double(next() % 700) / 100}));
  for (const auto& [drawing, run] : {std::pair{&arcs, INT32_MAX}, std::pair{&many, INT32_MAX}, std::pair{&many, 7}}) {
    TestView v;
    v.FitRunElements = run;
    double want[4];
    ASSERT_TRUE(v.PaperFitBox(want));  // the paper alone
    for (const tgDrawBase& e : *drawing) {
      Push(v, e);
      const double cx = e.D(0), cy = e.D(1), rad = e.D(2), a0 = e.D(3), a1 = e.D(4);
      std::vector<std::pair<double, double>> pts = {{cx + rad * std::cos(a0), cy + rad * std::sin(a0)},
                                                    {cx + rad * std::cos(a1), cy + rad * std::sin(a1)}};
      if (e.Kind == kLine) pts = {{e.D(0), e.D(1)}, {e.D(2), e.D(3)}};
      if (e.Kind == kArc) {
        bool extreme[4];
        ArcExtremes(a0, a1, extreme);
        if (extreme[0]) pts.push_back({cx + rad, cy});
        if (extreme[1]) pts.push_back({cx, cy + rad});
        if (extreme[2]) pts.push_back({cx - rad, cy});
        if (extreme[3]) pts.push_back({cx, cy - rad});
      }
      for (const auto& [x, y] : pts) {
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        want[0] = std::min(want[0], x), want[2] = std::max(want[2], x);
        want[1] = std::min(want[1], y), want[3] = std::max(want[3], y);
      }
    }
    double box[4];
    ASSERT_TRUE(v.PaperFitBox(box));
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(bits(box[k]), bits(want[k])) << "side " << k << ", " << drawing->size() << " elements, runs of " << run;
  }
}

// The signed zeros above decide the box: the first zero met is kept however the runs fall.
TEST_F(ViewTest, FitKeepsTheFirstOfEqualExtremesOfEitherSign) {
  for (int32_t run : {INT32_MAX, 1, 2}) {
    TestView v;
    v.Pages[0].OriginX = 10, v.Pages[0].OriginY = 10;
    v.FitRunElements = run;
    Push(v, Element(kPoint, {-0.0, 0.0}));
    Push(v, Element(kPoint, {0.0, -0.0}));
    double box[4];
    ASSERT_TRUE(v.PaperFitBox(box));
    EXPECT_TRUE(std::signbit(box[0])) << run;
    EXPECT_FALSE(std::signbit(box[1])) << run;
    EXPECT_GT(box[2], 10) << run;  // the paper's far side
  }
}

TEST_F(ViewTest, FitWithoutACurrentPageLeavesTheViewAsItWas) {
  TestView v;
  v.CurrentPage = 5;
  v.Zoom = 1.25, v.PanX = 3, v.PanY = -4;
  double box[4] = {1, 2, 3, 4};
  EXPECT_FALSE(v.PaperFitBox(box));
  v.FitViewToPaper();
  EXPECT_EQ(v.Zoom, 1.25);
  EXPECT_EQ(v.PanX, 3);
  EXPECT_EQ(v.PanY, -4);
}

TEST_F(ViewTest, FitWithAZoomTooSmallTakesAThousandth) {
  TestView v;
  v.Pages[0].DrawScale = 1e-7;  // a paper of thousands of kilometres
  v.FitViewToPaper();
  EXPECT_EQ(v.Zoom, 0.001);
  // A window without area gives no zoom either.
  TestView w(0, 0);
  w.ClipLeft = w.ClipRight = w.ClipBottom = 0;
  w.FitViewToPaper();
  EXPECT_EQ(w.Zoom, 0.001);
}

TEST_F(ViewTest, DimensionMetricsFollowTheSettings) {
  TestView v;
  ConfigDlg().ArrowLen = 3.0;
  ConfigDlg().DimCharSize = 4.0;
  v.SetDimMetrics(2.0);
  EXPECT_DOUBLE_EQ(v.MetricArrowLen, 6.0);
  EXPECT_DOUBLE_EQ(v.MetricArrowHalfWidth, 1.0);
  EXPECT_DOUBLE_EQ(v.MetricDotRadius, 2.0);
  EXPECT_DOUBLE_EQ(v.MetricOutLen, 10.0);
  EXPECT_DOUBLE_EQ(v.MetricOverLen, 4.0);
  EXPECT_DOUBLE_EQ(v.MetricSpace, 2.0);
  EXPECT_DOUBLE_EQ(v.MetricTextShift, 1.0);
  EXPECT_DOUBLE_EQ(v.MetricCharHalf, 4.0);
  EXPECT_DOUBLE_EQ(v.MetricCharSize, 4.0);
  EXPECT_DOUBLE_EQ(v.MetricTolCharSize, 4.0 * 0.666);
}

TEST_F(ViewTest, ViewHistoryKeepsThe32LastViews) {
  TestView v;
  // 33 wheel steps, each saving the view before it.
  for (int i = 0; i < 33; ++i) {
    v.PushViewHistory();
    v.PanX = i + 1;
    v.Zoom = 1.0 + (i + 1) * 0.5;
  }
  EXPECT_EQ(v.ViewBackCount, 32);
  for (int i = 0; i < 32; ++i) v.ViewUndo();
  EXPECT_EQ(v.PanX, 1);  // the view before the second step
  EXPECT_DOUBLE_EQ(v.Zoom, 1.5);
  EXPECT_EQ(pvtest::Ui().beeps, 0);
  v.ViewUndo();
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(v.PanX, 1);
  // Forward again to the last view.
  for (int i = 0; i < 32; ++i) v.ViewRedo();
  EXPECT_EQ(v.PanX, 33);
  EXPECT_EQ(v.ScaleText, "S 17.500");
  v.ViewRedo();
  EXPECT_EQ(pvtest::Ui().beeps, 2);
}

TEST_F(ViewTest, UndoThenRedoReturnsAndAFreshWindowHasNothingToRedo) {
  TestView v;
  v.ViewRedo();
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  v.PanX = 5, v.PanY = 6, v.Zoom = 2.0;
  v.PushViewHistory();
  v.PanX = 50, v.PanY = 60, v.Zoom = 4.0;
  v.ViewUndo();
  EXPECT_EQ(v.PanX, 5);
  v.ViewRedo();
  EXPECT_EQ(v.PanX, 50);
  EXPECT_EQ(v.PanY, 60);
  EXPECT_EQ(v.Zoom, 4.0);
  // A new pan leaves the forward views alone.
  v.ViewUndo();
  v.PushViewHistory();
  v.ViewRedo();
  EXPECT_EQ(v.PanX, 50);
}

TEST_F(ViewTest, ABrokenSavedZoomComesBackAsOneWithAWarning) {
  TestView v;
  v.Zoom = 0.00002;
  v.PushViewHistory();
  v.Zoom = 3.0;
  v.ViewUndo();
  EXPECT_EQ(v.Zoom, 1.0);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].text, pvtest::J("Undo 何かへん？"));
  EXPECT_EQ(pvtest::Ui().boxes[0].caption, "ViewUndo Worninng");
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  v.Zoom = kNaN;
  v.PushViewHistory();
  v.ViewUndo();
  v.ViewRedo();
  EXPECT_EQ(pvtest::Ui().boxes.back().text, pvtest::J("Redo 何かへん？"));
  EXPECT_EQ(v.Zoom, 1.0);
  v.Zoom = kInf;
  v.PushViewHistory();
  v.Zoom = 2.0;
  v.ViewUndo();
  EXPECT_EQ(v.Zoom, 1.0);
}

TEST_F(ViewTest, ScaleDisplayAndFarPointsBroughtIntoView) {
  TestView v;
  v.Zoom = 1.5;
  v.ShowScale();
  EXPECT_EQ(v.ScaleText, "S 1.500");

  int redraws = 0;
  v.RedrawHook = [&](bool direct) { redraws += direct; };
  v.BringPointIntoView(0, 0);  // already visible: nothing
  EXPECT_EQ(redraws, 0);
  v.BringPointIntoView(1000, -2000);
  EXPECT_EQ(redraws, 1);
  double px, py;
  v.WorldToScreen(1000, -2000, px, py);
  EXPECT_NEAR(px, v.CentreX, 1);
  EXPECT_NEAR(py, v.CentreY, 1);
}

}  // namespace
