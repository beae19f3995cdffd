// The shortcuts for shapes beyond the window (render::ShapeShortcuts): circles, arcs and texts
// tested by a box before their turned points are made, and the full redraw passing over the
// elements that would draw nothing. Each is run both ways on a table of shapes and views, and
// must leave the same canvas calls and the same state behind.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/CurveShortcuts.h"
#include "render/DrawHelpers.h"
#include "view_fixture.h"
#include "same_calls.h"

using pvtest::ExpectSameCalls;
using pvtest::TestView;
using pvtest::ViewTest;

namespace {

constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Restores the switch whatever a test does.
struct ShortcutsOn {
  ~ShortcutsOn() {
    render::ShapeShortcuts = true;
    render::OneChoiceOfKind = true;
  }
};

// Everything a drawing leaves behind on the view and its canvas.
struct TState {
  int32_t penColour = 0, penLineType = 0, penWidth = 0, phase = 0;
  bool penDown = false;
  double patternX = 0, patternY = 0, lastX = 0, lastY = 0;
  platform::DevPoint patternCanvasPos, canvasPos;
  platform::PenState pen;
  platform::BrushState brush;
  platform::FontSpec font;
  platform::Colour fontColour = 0;
  platform::HAlign hAlign{};
  platform::VAlign vAlign{};
  bool opaque = false;
  std::vector<tgDrawBuf> list;
};

TState StateOf(const TDocView& v) {
  TState s;
  s.penColour = v.PenColour, s.penLineType = v.PenLineType, s.penWidth = v.PenWidth, s.phase = v.DashPhase;
  s.penDown = v.DashPenDown;
  s.patternX = v.PatternX, s.patternY = v.PatternY, s.lastX = v.PolylineLastX, s.lastY = v.PolylineLastY;
  s.patternCanvasPos = v.PatternCanvasPos;
  const platform::Canvas& c = *v.DrawCanvas;
  s.canvasPos = c.PenPos();
  s.pen = c.Pen(), s.brush = c.Brush(), s.font = c.Font(), s.fontColour = c.FontColour();
  s.hAlign = c.TextHAlign(), s.vAlign = c.TextVAlign(), s.opaque = c.TextOpaque();
  s.list.assign(v.DisplayList.begin(), v.DisplayList.end());
  return s;
}

void ExpectSameState(const TState& a, const TState& b) {
  EXPECT_EQ(a.penColour, b.penColour);
  EXPECT_EQ(a.penLineType, b.penLineType);
  EXPECT_EQ(a.penWidth, b.penWidth);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.penDown, b.penDown);
  EXPECT_TRUE(Same(a.patternX, b.patternX) && Same(a.patternY, b.patternY));
  EXPECT_TRUE(Same(a.lastX, b.lastX) && Same(a.lastY, b.lastY));
  EXPECT_EQ(a.patternCanvasPos, b.patternCanvasPos);
  EXPECT_EQ(a.canvasPos, b.canvasPos);
  EXPECT_EQ(a.pen.colour, b.pen.colour);
  EXPECT_EQ(a.pen.width, b.pen.width);
  EXPECT_EQ(a.pen.style, b.pen.style);
  EXPECT_EQ(a.pen.mode, b.pen.mode);
  EXPECT_EQ(a.brush.colour, b.brush.colour);
  EXPECT_EQ(a.brush.style, b.brush.style);
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(a.fontColour, b.fontColour);
  EXPECT_EQ(a.hAlign, b.hAlign);
  EXPECT_EQ(a.vAlign, b.vAlign);
  EXPECT_EQ(a.opaque, b.opaque);
  ASSERT_EQ(a.list.size(), b.list.size());
  for (size_t i = 0; i < a.list.size(); ++i) {
    const tgDrawBuf &x = a.list[i], &y = b.list[i];
    EXPECT_EQ(x.Kind, y.Kind);
    EXPECT_EQ(x.Colour, y.Colour);
    EXPECT_EQ(x.LineType, y.LineType);
    EXPECT_EQ(x.Width, y.Width);
    EXPECT_EQ(x.Text, y.Text);
    EXPECT_EQ(x.TextAttr, y.TextAttr);
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(Same(x.Coord[k], y.Coord[k]));
  }
}

// One element of each kind the shortcuts know (and a few they do not) about a centre given in
// pixels from the window's centre, `size` pixels across, its numbers damaged when asked.
enum class TDamage { None, NaNAngle, NaNSize, InfPlace };

void AddShapes(TestView& v, double cx, double cy, double size, TDamage damage) {
  const double x = v.Mm(cx), y = v.Mm(-cy), r = v.Mm(size);
  const double angle = damage == TDamage::NaNAngle ? kNaN : 0.7;
  const double sz = damage == TDamage::NaNSize ? kNaN : r;
  const double px = damage == TDamage::InfPlace ? kInf : x;
  const TPen pens[] = {{1, 0, 1}, {2, 1, 1}, {3, 5, 3}, {4, 6, 2}, {5, 0, 4}};
  int p = 0;
  auto pen = [&] { return pens[p++ % 5]; };
  auto set = [&](int32_t i, std::initializer_list<std::pair<int, double>> values) {
    if (i < 0) return;
    for (const auto& [k, value] : values) v.Elements[size_t(i)].SetD(k, value);
  };
  set(v.AddPoint({.Color = 3}, {.X = x, .Y = y}, false), {{0, px}});
  set(v.AddLine(pen(), {.X1 = x - r, .Y1 = y, .X2 = x + r, .Y2 = y + r / 2}, false), {{0, px}, {3, y + sz}});
  set(v.AddLine(pen(), {.X1 = x, .Y1 = y, .X2 = x + r / 500, .Y2 = y}, false), {{0, px}});
  set(v.AddCircle(pen(), {.Cx = x, .Cy = y, .R = r}, false), {{0, px}, {2, sz}});
  set(v.AddArc(pen(), {.Cx = x, .Cy = y, .R = r, .Start = 0.3, .End = 2.5}, false), {{0, px}, {2, sz}, {3, angle}});
  set(v.AddArc(pen(), {.Cx = x, .Cy = y, .R = r / 40, .Start = 4.0, .End = 7.0}, false), {{0, px}});
  set(v.AddEllipse(pen(), {.Cx = x, .Cy = y, .Rotation = 0.4, .Major = 2 * r, .Minor = r, .Start = 0, .End = 2 * kPi},
                   false),
      {{0, px}, {2, angle}, {3, 2 * sz}});
  set(v.AddEllipse(pen(), {.Cx = x, .Cy = y, .Rotation = 0.4, .Major = r / 100, .Minor = r / 200, .Start = 0,
                           .End = 2 * kPi},
                   false),
      {{0, px}, {2, angle}});
  std::vector<tgP2> hatch;
  for (int k = 0; k < 5; ++k) hatch.push_back({x - r + k * r / 3, y - r, x - r / 2 + k * r / 3, y + r});
  set(v.AddHatch(pen(), {.Segments = hatch}, false), {});
  if (damage == TDamage::InfPlace && !hatch.empty()) {
    const int32_t h = v.Elements[size_t(v.ElementCount - 1)].HatchList();
    v.HatchLists[size_t(h)][2].x1 = kInf;
  }
  // Texts: a height of `size` pixels (at the dimension scale 1), turned and not, one empty.
  const double h = v.Mm(size / 4);
  set(v.AddText(pen(), {.X = x, .Y = y, .Angle = 0.7, .Height = h, .Text = "ABCDEFG", .Font = "", .Slant = 0}, false),
      {{0, px}, {2, angle}, {3, sz}});
  set(v.AddText(pen(), {.X = x, .Y = y, .Angle = 0, .Height = h, .Text = "T", .Font = "", .Slant = 1}, false), {});
  set(v.AddText(pen(), {.X = x, .Y = y, .Angle = 2.0, .Height = h, .Text = "", .Font = "", .Slant = 0}, false), {});
  set(v.AddMultiText(pen(), {.X = x, .Y = y, .Angle = 0, .Height = h, .Text = "AB\r\nC\r\n", .Font = "", .Align = 1,
                             .Slant = 0},
                     false),
      {{0, px}, {3, sz}});
  // Kinds the redraw never passes over: a curve and a dimension.
  const tgDPoint pts[4] = {{x, y}, {x + r, y + r}, {x + 2 * r, y}, {x + 3 * r, y + r / 2}};
  v.AddSpline(pen(), {.Points = pts, .Count = 4, .Closed = false}, false);
  v.AddLinearDim(pen(), {.Px = x + r / 2, .Py = y + r, .X1 = x, .Y1 = y, .X2 = x + r, .Y2 = y, .Direction = 0,
                         .Value = "10"},
                 false);
}

// The views the tables are drawn in: a window, a window whose clip rectangle is empty, and a
// window that has no surface at all (a drawing opened without a screen).
enum class TView { Window, EmptyClip, Headless };

void Prepare(TestView& v, TView view, bool noCanvas) {
  if (noCanvas || view == TView::Headless) v.SetWindowCanvas(nullptr);
  if (view == TView::EmptyClip) v.ClipLeft = v.ClipTop = v.ClipRight = v.ClipBottom = 0;
  if (view == TView::Headless) {
    v.SizeClientArea(0, 0);
    v.Zoom = 0.001;
    v.PanY = -2;
  }
}

std::vector<tgDPoint> Places(double size) {
  // Pixels from the window's centre: inside, across an edge, just beyond each edge, beside the
  // edges of the guard band and far beyond.
  std::vector<tgDPoint> places = {
      {0, 0},   {-395, 0},  {-430, 0},   {430, 0},  {0, -330}, {0, 330},    {-4500, 0},
      {4500, 0}, {0, 4400}, {-1e6, 3e5}, {3e9, -2e9}, {-5e12, 1e3}, {405, -305},
  };
  // A shape of `size` pixels whose far side lies a fraction of a pixel or two either side of
  // each edge of the 800 x 600 window's clip rectangle (1 to 799 across, 0 to 599 down).
  for (const double d : {-2.0, -0.6, -0.2, 0.2, 0.6, 2.0}) {
    places.push_back({-399 - size + d, 10});
    places.push_back({399 + size + d, -20});
    places.push_back({30, -300 - size + d});
    places.push_back({-40, 299 + size + d});
  }
  return places;
}

const double kSizes[] = {0.3, 1.5, 3.0, 6.0, 60.0, 5000.0};

// Each element of the table drawn by itself with the shortcuts on and off, its pen set as the
// redraw sets it, from the same state: the same answer, calls and state.
TEST_F(ViewTest, ShapesBeyondTheWindowDrawAsTheFullPath) {
  ShortcutsOn restore;
  for (const TView view : {TView::Window, TView::EmptyClip, TView::Headless})
    for (const bool noCanvas : {false, true})
      for (const double size : kSizes)
        for (const TDamage damage : {TDamage::None, TDamage::NaNAngle, TDamage::NaNSize, TDamage::InfPlace}) {
            SCOPED_TRACE(testing::Message() << "view " << int(view) << " no canvas " << noCanvas << " size " << size
                                            << " damage " << int(damage));
            TestView on, off;
            for (TestView* v : {&on, &off}) {
              Prepare(*v, view, noCanvas);
              for (const tgDPoint& at : Places(size)) AddShapes(*v, at.x, at.y, size, damage);
            }
            for (int32_t i = 0; i < on.ElementCount; ++i) {
              SCOPED_TRACE(testing::Message() << "element " << i << " kind " << int(on.Elements[size_t(i)].Kind));
              bool shown[2], unknown[2];
              for (int k = 0; k < 2; ++k) {
                TestView& v = k == 0 ? on : off;
                render::ShapeShortcuts = k == 0;
                v.canvas.Clear();
                v.SetRedrawPen(i, v.Elements[size_t(i)].Color);
                shown[k] = v.DrawElementByKind(i, unknown[k]);
              }
              render::ShapeShortcuts = true;
              EXPECT_EQ(shown[0], shown[1]);
              EXPECT_EQ(unknown[0], unknown[1]);
              ExpectSameCalls(on.canvas.calls, off.canvas.calls);
              ExpectSameState(StateOf(on), StateOf(off));
            }
          }
}

// What the redraw relies on to pass an element over: when ElementBeyondEdge says so, the full
// path draws nothing, answers that nothing showed and changes nothing, whatever the pen.
TEST_F(ViewTest, ElementsBeyondTheEdgeDrawNothingAndChangeNothing) {
  ShortcutsOn restore;
  render::ShapeShortcuts = false;
  int passed = 0, kept = 0;
  for (const TView view : {TView::Window, TView::EmptyClip, TView::Headless})
    for (const double size : kSizes)
      for (const TDamage damage : {TDamage::None, TDamage::NaNAngle, TDamage::NaNSize, TDamage::InfPlace}) {
          SCOPED_TRACE(testing::Message() << "view " << int(view) << " size " << size << " damage " << int(damage));
          TestView v;
          Prepare(v, view, false);
          for (const tgDPoint& at : Places(size)) AddShapes(v, at.x, at.y, size, damage);
          // Something in the list and a pattern walk under way, which a drawing could change.
          v.AddToDisplayList(kDlLine, 1, 2, 3, 4, 0, 0, 0, 0);
          v.PatternMoveTo(17, 23);
          for (int32_t i = 0; i < v.ElementCount; ++i) {
            if (!v.ElementBeyondEdge(i)) {
              ++kept;
              continue;
            }
            ++passed;
            SCOPED_TRACE(testing::Message() << "element " << i << " kind " << int(v.Elements[size_t(i)].Kind));
            for (const TPen& pen : {TPen{1, 0, 1}, TPen{2, 1, 1}, TPen{3, 5, 3}, TPen{17, 6, 2}}) {
              v.SetDrawPen(pen.Color, pen.LineType, pen.Width);
              v.canvas.Clear();
              const TState before = StateOf(v);
              bool unknown = true;
              EXPECT_FALSE(v.DrawElementByKind(i, unknown));
              EXPECT_FALSE(unknown);
              EXPECT_TRUE(v.canvas.calls.empty()) << v.canvas.Dump();
              ExpectSameState(before, StateOf(v));
            }
          }
        }
  // Both answers were met: the table does test something.
  EXPECT_GT(passed, 1000);
  EXPECT_GT(kept, 1000);
}

// What a full redraw leaves: the painting calls, the drawn flags and the state.
struct TOutcome {
  std::vector<platform::RecordingCanvas::Call> painted;
  std::vector<uint8_t> drawn;
  TState state;
};

// The full redraw of a drawing of every kind, its elements spread over the window and beyond
// its edges, on the current layer and behind it, in pens of every line type (and, when asked,
// with elements of kinds that have no drawing among them), with the switches given.
TOutcome RedrawOfTable(TView view, bool noCanvas, bool thin, double zoom, int order, bool shortcuts,
                       bool oneChoice = true, bool unknownKinds = false) {
  TestView v;
  Prepare(v, view, noCanvas);
  if (view != TView::Headless) v.Zoom = zoom;
  v.Options.ThinLines = thin;
  v.AddLayer("");
  // Some places, in an order that puts hidden elements before and after shown ones, and
  // elements of line type 6 after hidden ones of other types.
  int n = 0;
  for (const double size : {0.3, 3.0, 60.0}) {
    std::vector<tgDPoint> places = Places(size);
    if (order == 1) std::reverse(places.begin(), places.end());
    for (const tgDPoint& at : places) {
      v.CurrentLayer = (n++ % 3 == 0) ? 1 : 0;
      AddShapes(v, at.x, at.y, size, n % 7 == 0 ? TDamage::NaNAngle : TDamage::None);
    }
  }
  v.CurrentLayer = 0;
  for (int32_t i = 0; i < v.ElementCount; i += 5) v.Elements[size_t(i)].Trap = 1;
  if (order == 2) {
    // The last elements drawn are hidden, of line type 6 after one of another type.
    AddShapes(v, 5e4, 0, 6, TDamage::None);
    v.AddLine({9, 0, 2}, {.X1 = v.Mm(9e4), .Y1 = 0, .X2 = v.Mm(9e4 + 5), .Y2 = 0}, false);
    v.AddLine({11, 6, 1}, {.X1 = v.Mm(-9e4), .Y1 = 0, .X2 = v.Mm(-9e4 + 5), .Y2 = 0}, false);
  } else if (order == 3) {
    // Hidden elements of other line types, then a shown one of line type 6 (which keeps the
    // font colour they would have set) drawn last.
    v.AddLine({9, 0, 2}, {.X1 = v.Mm(9e4), .Y1 = 0, .X2 = v.Mm(9e4 + 5), .Y2 = 0}, false);
    v.AddCircle({12, 1, 1}, {.Cx = v.Mm(-9e4), .Cy = 0, .R = v.Mm(5)}, false);
    v.AddLine({11, 6, 1}, {.X1 = 0, .Y1 = 0, .X2 = v.Mm(50), .Y2 = v.Mm(20)}, false);
  }
  if (unknownKinds) {
    // Kinds without a drawing, between hidden and shown elements: a kind of the annotation
    // range whose drawer is not built and kinds no element has; their flags must stay.
    const uint8_t kinds[] = {20, 99, 200, 15};
    for (int32_t i = 3, k = 0; i < v.ElementCount; i += 11, ++k) {
      v.Elements[size_t(i)].Kind = kinds[k % 4];
      v.Elements[size_t(i)].Drawn = uint8_t(k % 2);
    }
  }
  render::ShapeShortcuts = shortcuts;
  render::OneChoiceOfKind = oneChoice;
  v.canvas.Clear();
  v.RedrawAll(true);
  render::ShapeShortcuts = true;
  render::OneChoiceOfKind = true;
  TOutcome o;
  o.painted = v.canvas.Drawing();
  for (int32_t i = 0; i < v.ElementCount; ++i) o.drawn.push_back(v.Elements[size_t(i)].Drawn);
  o.state = StateOf(v);
  return o;
}

// A drawing of every kind, its elements spread over the window and beyond its edges, on the
// current layer and behind it, in pens of every line type: the redraw with the shortcuts on
// and off paints the same (each painting call with the same pen, brush and font), sets the
// same drawn flags and leaves the same state.
TEST_F(ViewTest, RedrawPassingOverHiddenElementsPaintsTheSame) {
  ShortcutsOn restore;
  for (const TView view : {TView::Window, TView::EmptyClip, TView::Headless})
    for (const bool noCanvas : {false, true})
      for (const bool thin : {false, true})
        for (const double zoom : {1.0, 0.01, 40.0})
          for (const int order : {0, 1, 2, 3}) {
            if (view != TView::Window && zoom != 1.0) continue;  // the other zooms of a window only
            SCOPED_TRACE(testing::Message() << "view " << int(view) << " no canvas " << noCanvas << " thin " << thin
                                            << " zoom " << zoom << " order " << order);
            const TOutcome a = RedrawOfTable(view, noCanvas, thin, zoom, order, true);
            const TOutcome b = RedrawOfTable(view, noCanvas, thin, zoom, order, false);
            ExpectSameCalls(a.painted, b.painted);
            EXPECT_EQ(a.drawn, b.drawn);
            ExpectSameState(a.state, b.state);
          }
}

// The redraw's one choice of kind per element (its test of the edge and its drawing together)
// against ElementBeyondEdge followed by DrawElementByKind, and against the redraw without
// shortcuts, on the same table with kinds that have no drawing among the elements: the same
// painting calls with the same pens, drawn flags and state.
TEST_F(ViewTest, RedrawWithOneChoiceOfKindPaintsTheSame) {
  ShortcutsOn restore;
  for (const TView view : {TView::Window, TView::EmptyClip, TView::Headless})
    for (const bool noCanvas : {false, true})
      for (const bool thin : {false, true})
        for (const double zoom : {1.0, 0.01, 40.0})
          for (const int order : {0, 1, 2, 3})
            for (const bool unknownKinds : {false, true}) {
              if (view != TView::Window && zoom != 1.0) continue;  // the other zooms of a window only
              SCOPED_TRACE(testing::Message() << "view " << int(view) << " no canvas " << noCanvas << " thin "
                                              << thin << " zoom " << zoom << " order " << order << " unknown "
                                              << unknownKinds);
              const TOutcome one = RedrawOfTable(view, noCanvas, thin, zoom, order, true, true, unknownKinds);
              const TOutcome two = RedrawOfTable(view, noCanvas, thin, zoom, order, true, false, unknownKinds);
              const TOutcome none = RedrawOfTable(view, noCanvas, thin, zoom, order, false, true, unknownKinds);
              ExpectSameCalls(one.painted, two.painted);
              EXPECT_EQ(one.drawn, two.drawn);
              ExpectSameState(one.state, two.state);
              ExpectSameCalls(one.painted, none.painted);
              EXPECT_EQ(one.drawn, none.drawn);
              ExpectSameState(one.state, none.state);
            }
}

}  // namespace
