// The distance, chamfer, diameter, radius, radius-shortening, angle and arc-length dimension
// commands, driven through the dispatcher with scripted events.
#include <cmath>
#include <map>
#include <string>

#include "docwindow/RubberBand.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/Soundness.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

constexpr double kPi = 3.141592653589793;

class DimElementTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TMainFormState& f = MainForm();
    f.DimRoundButton.Tag = 2;
    f.ArrowButton.Tag = 1;
    f.TextSlantButton.Down = false;
    f.DimCenterButton.Down = false;
    f.PseudoScale = 1.0;
    SetCtrlHeld(false);
  }
  void TearDown() override {
    SetCtrlHeld(false);
    SetShiftHeld(false);
    MainForm().PseudoScale = 1.0;
    EngineTest::TearDown();
  }
  void Start(const char* button) {
    static const std::map<std::string, int32_t> kIds = {
        {"DimDistanceButton", 4020}, {"DimCButton", 4030},   {"DimPiButton", 4040},     {"DimPi2Button", 4050},
        {"DimRButton", 4060},        {"DimREditButton", 4070}, {"DimInRButton", 4080}, {"DimR2Button", 4090},
        {"DimAnglButton", 4100},     {"DimArcLenButton", 4110}};
    TMainFormState& f = MainForm();
    f.CommandId = kIds.at(button);
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  void Pick(int32_t element, double x, double y) {
    w->HoverState = element;
    Point(x, y, kEvPick);
  }
  const tgDrawBase& El(int i) const { return w->Elements[i]; }
  const tgDrawBase& Last() const { return w->Elements[w->ElementCount - 1]; }
  std::string Value(const tgDrawBase& e) const { return w->ElementString(e.Str1); }
  int32_t Line(double x1, double y1, double x2, double y2) {
    return w->AddLine({0, 0, 1}, {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2}, false);
  }
  int32_t Circle(double cx, double cy, double r) { return w->AddCircle({0, 0, 1}, {.Cx = cx, .Cy = cy, .R = r}, false); }
  int32_t Arc(double cx, double cy, double r, double s, double e) {
    return w->AddArc({0, 0, 1}, {.Cx = cx, .Cy = cy, .R = r, .Start = s, .End = e}, false);
  }
};

// ------------------------------------------------------------------------ distance

TEST_F(DimElementTest, DistanceOfTwoPointsStepsAndDirection) {
  Start("DimDistanceButton");
  EXPECT_EQ(Prompt(), J("寸法要素１を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 1);
  Point(0, 0, kEvFreePoint);
  EXPECT_EQ(Beeps(), 1);
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->InputFlags, 5);  // the first point is the base of perpendicular snapping
  EXPECT_EQ(Prompt(), J("寸法要素２を選択して下さい"));
  Point(3, 4, kEvSnapPoint);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(w->RubberBandKind, 24);
  EXPECT_EQ(w->PickFilter, 0x1000000);
  EXPECT_EQ(Prompt(), J("寸法配置位置を指示して下さい"));
  Point(0, 5, kEvSnapPoint);
  EXPECT_EQ(Beeps(), 2);
  Point(0, 5);
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = El(0);
  EXPECT_EQ(e.Kind, kDimLinear);
  EXPECT_EQ(Value(e), "5");
  EXPECT_NEAR(e.D(6), 2.49809, 1e-5);
  EXPECT_NEAR(e.D(2), 0, 1e-12);
  EXPECT_NEAR(e.D(5), 4, 1e-12);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->RubberBandKind, 0);
  // A placement on the line between them: the right-hand side of M1->M2.
  Start("DimDistanceButton");
  Point(0, 0, kEvSnapPoint);
  Point(3, 4, kEvSnapPoint);
  Point(6, 8);
  EXPECT_NEAR(Last().D(6), std::atan2(-0.6, 0.8) + 2 * kPi, 1e-9);
  w->Undo();
  w->Undo();
  EXPECT_EQ(LiveElements(), 0);
}

TEST_F(DimElementTest, DistanceMeasuredPointsByElementClasses) {
  const int32_t line = Line(0, 0, 10, 0);
  const int32_t c1 = Circle(0, 0, 5);
  const int32_t c2 = Circle(20, 0, 5);
  const int32_t c8 = Circle(0, 0, 8);
  const int32_t top = Line(0, 10, 30, 10);
  const int32_t shortTop = Line(4, 10, 6, 10);
  const int32_t back = Line(20, 10, 0, 10);
  const struct {
    const char* name;
    int32_t e1;  // -1: a snapped point at (k1x, k1y)
    double k1x, k1y;
    bool shift1;
    int32_t e2;
    double k2x, k2y;
    double px, py;
    double x1, y1, x2, y2;
    const char* text;
  } cases[] = {
      {"point and line, placed beyond the end: the nearer end", -1, 5, 5, false, line, 5, 0, 20, 2, 5, 5, 10, 0, "5"},
      {"line first and a point: the point is M1", line, 5, 0, false, -1, 5, 5, 3, 20, 5, 5, 3, 0, "5"},
      {"circles on their facing sides", c1, 4, 1, false, c2, 16, 1, 10, 8, 5, 0, 15, 0, "10"},
      {"circles on their far sides", c1, -4, 1, false, c2, 24, 1, 10, 8, -5, 0, 25, 0, "30"},
      {"concentric circles along the placement ray", c1, 0, 5, false, c8, 0, 8, 0, 20, 0, 5, 0, 8, "3"},
      {"concentric circles placed at the centre: east", c1, 0, 5, false, c8, 0, 8, 0, 0, 5, 0, 8, 0, "3"},
      {"circle with Shift: its centre to the line", c2, 24, 0, true, top, 20, 10, 40, 5, 20, 0, 30, 10, "10"},
      {"line and circle picked on the far side", top, 15, 10, false, c2, 20, -5, 17, 20, 17, 10, 20, -5, "15"},
      {"point inside a circle", -1, 1, 0, false, c1, 4, 0.5, 3, 5, 1, 0, 5, 0, "4"},
      {"parallel lines placed level with the shorter middle", shortTop, 5, 10, false, line, 5, 0, 5, 30, 5, 10, 5, 0,
       "10"},
      {"parallel lines placed beyond the shorter", shortTop, 5, 10, false, line, 5, 0, 8, 30, 6, 10, 8, 0, "10"},
      {"anti-parallel lines", line, 5, 0, false, back, 5, 10, 5, 30, 5, 0, 5, 10, "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("DimDistanceButton");
    SetShiftHeld(c.shift1);
    if (c.e1 < 0)
      Point(c.k1x, c.k1y, kEvSnapPoint);
    else
      Pick(c.e1, c.k1x, c.k1y);
    SetShiftHeld(false);
    if (c.e2 < 0)
      Point(c.k2x, c.k2y, kEvSnapPoint);
    else
      Pick(c.e2, c.k2x, c.k2y);
    ASSERT_EQ(Step(), 3);
    const int before = w->ElementCount;
    Point(c.px, c.py);
    ASSERT_EQ(w->ElementCount, before + 1);
    const tgDrawBase& e = Last();
    EXPECT_EQ(Value(e), c.text);
    EXPECT_NEAR(e.D(2), c.x1, 1e-9);
    EXPECT_NEAR(e.D(3), c.y1, 1e-9);
    EXPECT_NEAR(e.D(4), c.x2, 1e-9);
    EXPECT_NEAR(e.D(5), c.y2, 1e-9);
  }
}

TEST_F(DimElementTest, DistanceRefusals) {
  const int32_t line = Line(0, 0, 10, 0);
  const int32_t slope = Line(0, 5, 10, 8);
  const int32_t c1 = Circle(0, 0, 5);
  const int32_t c1b = Circle(0, 0, 5.00001);
  // The same element at once.
  Start("DimDistanceButton");
  Pick(line, 5, 0);
  Pick(line, 6, 0);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("違う要素を選択して下さい。"));
  EXPECT_EQ(Step(), 2);
  // Lines that are not parallel at the second pick, then element 1 again.
  Pick(slope, 5, 6.5);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("この直線は平行ではありません。"));
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Prompt(), J("寸法要素１を選択して下さい"));
  // Two equal circles, and a point on a line, after the placement.
  Start("DimDistanceButton");
  Pick(c1, 5, 0);
  Pick(c1b, -5, 0);
  EXPECT_EQ(Step(), 3);
  Point(10, 10);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("違う要素を選択して下さい。"));
  EXPECT_EQ(Step(), 1);
  Start("DimDistanceButton");
  Point(4, 0, kEvSnapPoint);
  Pick(line, 4, 0);
  Point(10, 10);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("二つの要素に距離はありません。"));
  EXPECT_EQ(w->RubberBandKind, 0);
  // A point that is no number adds nothing.
  Start("DimDistanceButton");
  Point(std::nan(""), 0, kEvSnapPoint);
  Point(3, 4, kEvSnapPoint);
  Point(10, 10);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("二つの要素に距離はありません。"));
  EXPECT_EQ(w->ElementCount, 4);
  EXPECT_EQ(w->UndoCount, 0);
}

// ------------------------------------------------------------------------ chamfer, diameter, radius

TEST_F(DimElementTest, ChamferTextFollowsTheDecimals) {
  const int32_t line = Line(0, 0, 10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4));
  for (const auto& [tag, text] : {std::pair{2, "C7.07"}, std::pair{3, "C7.071"}}) {
    MainForm().DimRoundButton.Tag = tag;
    Start("DimCButton");
    EXPECT_EQ(Prompt(), J("面取り寸法要素を選択してください"));
    EXPECT_EQ(w->PickFilter, 0x2);
    Point(1, 1);
    EXPECT_EQ(Beeps(), 1);
    Pick(line, 3, 3);
    EXPECT_EQ(w->RubberBandKind, 25);
    EXPECT_EQ(Prompt(), J("寸法配置位置を指示して下さい"));
    Point(20, 0);
    const tgDrawBase& e = Last();
    EXPECT_EQ(e.Kind, kDimChamfer);
    EXPECT_EQ(Value(e), text);
    EXPECT_EQ(e.D(0), 20);
    EXPECT_EQ(e.D(4), El(line).D(2));
    EXPECT_EQ(e.Attr(0), 9);
    EXPECT_EQ(w->RubberBandKind, 0);
    EXPECT_EQ(Step(), 1);
    pvtest::Ui().beeps = 0;
  }
}

TEST_F(DimElementTest, CircleDimensionsByCommand) {
  const int32_t circle = Circle(10, 0, 5);
  const int32_t arc = Arc(40, 0, 5, 0.2, 0.6);
  const struct {
    const char* button;
    int32_t element;
    double px, py;
    uint8_t kind;
    const char* text;
    const char* prompt;
    int32_t band;
  } cases[] = {
      {"DimPiButton", circle, 20, 5, kDimDiameter, "φ10", "直径寸法要素を選択して下さい", 26},
      {"DimPiButton", arc, 50, 5, kDimDiameter, "φ10", "直径寸法要素を選択して下さい", 26},
      {"DimPi2Button", circle, 20, 5, kDimLeaderCircle, "φ10", "直径寸法要素を選択して下さい", 26},
      {"DimRButton", circle, 10, 0, kDimRadius, "R5", "半径寸法要素を選択して下さい", 27},
      {"DimInRButton", circle, 12, 1, kDimRadius, "R5", "半径寸法要素を選択して下さい", 27},
      {"DimR2Button", circle, 20, 5, kDimLeaderCircle, "R5", "半径寸法要素を選択して下さい", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Start(c.button);
    EXPECT_EQ(Prompt(), J(c.prompt));
    EXPECT_EQ(w->PickFilter, 0xC);
    Pick(c.element, 0, 0);
    EXPECT_EQ(w->RubberBandKind, c.band);
    Point(c.px, c.py);
    const tgDrawBase& e = Last();
    EXPECT_EQ(e.Kind, c.kind);
    EXPECT_EQ(Value(e), J(c.text));
    // On the centre the placement lies 1.0 to its right.
    EXPECT_EQ(e.D(0), c.px == El(c.element).D(0) && c.py == 0 ? c.px + 1.0 : c.px);
    EXPECT_EQ(e.D(2), El(c.element).D(0));
    EXPECT_EQ(e.D(4), 5);
    if (c.kind == kDimRadius) {
      EXPECT_EQ(e.D(5), 0);
      EXPECT_EQ(e.Attr(1), std::string(c.button) == "DimInRButton" ? 1 : 0);
    }
    EXPECT_EQ(w->UndoList[w->UndoCount - 1].Op, TDocument::kUndoAdded);
    EXPECT_EQ(Step(), 1);
  }
}

TEST_F(DimElementTest, RadiusShortening) {
  const int32_t circle = Circle(0, 0, 5);
  Start("DimRButton");
  Pick(circle, 5, 0);
  Point(10, 0);
  const int32_t radius = w->ElementCount - 1;
  Start("DimInRButton");
  Pick(circle, 5, 0);
  Point(2, 0);
  const int32_t inside = w->ElementCount - 1;
  Start("DimPiButton");
  Pick(circle, 5, 0);
  Point(2, 3);
  const int32_t diameter = w->ElementCount - 1;
  const int32_t undo = w->UndoCount;

  Start("DimREditButton");
  EXPECT_EQ(Prompt(), J("補助線短縮半径寸法を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x8000100);
  Pick(diameter, 2, 3);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("対象は半径寸法のみです。"));
  Pick(inside, 2, 0);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("内側半径は対象外です。"));
  EXPECT_EQ(Step(), 1);
  Pick(radius, 7, 0);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("短縮位置を入力して下さい。"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(0, 5, kEvEntry);  // exactly the radius
  EXPECT_EQ(pvtest::Ui().LastBox(), J("位置が適切でありません。"));
  EXPECT_EQ(Step(), 2);
  Point(3, 0, kEvSnapPoint);
  EXPECT_EQ(El(radius).D(5), 3);
  EXPECT_EQ(w->UndoCount, undo + 1);
  EXPECT_EQ(w->UndoList[w->UndoCount - 1].Op, TDocument::kUndoChanged);
  EXPECT_EQ(Step(), 1);
  Pick(radius, 7, 0);
  Point(0, 0);  // the centre: the line starts there again
  EXPECT_EQ(El(radius).D(5), 0);
  w->Undo();
  EXPECT_EQ(El(radius).D(5), 3);
  w->Undo();
  EXPECT_EQ(El(radius).D(5), 0);
}

// ------------------------------------------------------------------------ angle and arc length

TEST_F(DimElementTest, AngleBetweenTwoLinesDependsOnThePickOrder) {
  const int32_t h = Line(-10, 0, 10, 0);
  const int32_t v = Line(0, -10, 0, 10);
  const struct {
    const char* name;
    int32_t first;
    double k1x, k1y;
    int32_t second;
    double k2x, k2y;
    double scale;
    const char* text;
  } cases[] = {
      {"right then above", h, 5, 0.1, v, 0.1, 5, 1, "90ﾟ"},
      {"above then right", v, 0.1, 5, h, 5, 0.1, 1, "270ﾟ"},
      {"the pseudo-scale leaves angles alone", h, 5, 0.1, v, 0.1, 5, 2, "90ﾟ"},
      {"left then below", h, -5, 0.1, v, 0.1, -5, 1, "90ﾟ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainForm().PseudoScale = c.scale;
    Start("DimAnglButton");
    EXPECT_EQ(Prompt(), J("角度寸法直線１を選択して下さい"));
    EXPECT_EQ(w->PickFilter, 0x2);
    Pick(c.first, c.k1x, c.k1y);
    EXPECT_EQ(Prompt(), J("角度寸法直線２を選択して下さい"));
    Pick(c.second, c.k2x, c.k2y);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(w->RubberBandKind, 29);
    Point(3, 4);
    EXPECT_EQ(Last().Kind, kDimAngle);
    EXPECT_EQ(Value(Last()), J(c.text));
    EXPECT_LE(Last().D(4), Last().D(5));
    EXPECT_EQ(Step(), 1);
  }
}

TEST_F(DimElementTest, AngleExtensionLinesAndRefusals) {
  const int32_t h = Line(2, 0, 10, 0);
  const int32_t v = Line(0, 2, 0, 10);
  const int32_t parallel = Line(0, 5, 10, 5);
  Start("DimAnglButton");
  Pick(h, 5, 0);
  Pick(h, 6, 0);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("違う要素を選択して下さい。"));
  Pick(parallel, 6, 5);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("直線１と直線２は同じか平行です。"));
  EXPECT_EQ(Step(), 2);
  Pick(v, 0, 5);
  // Radius 5 meets both segments: no extension line; the vertex at the origin.
  Point(3, 4);
  EXPECT_NEAR(Last().D(2), 0, 1e-12);
  EXPECT_NEAR(Last().D(6), 5, 1e-9);
  EXPECT_NEAR(Last().D(7), 5, 1e-9);
  // Radius 1 misses them: the extension lines start at the nearer ends.
  Start("DimAnglButton");
  Pick(h, 5, 0);
  Pick(v, 0, 5);
  Point(0.6, 0.8);
  EXPECT_NEAR(Last().D(6), 2, 1e-9);
  EXPECT_NEAR(Last().D(7), 2, 1e-9);
  // Ctrl centres the text on the arc.
  Start("DimAnglButton");
  Pick(h, 5, 0);
  Pick(v, 0, 5);
  SetCtrlHeld(true);
  Point(5, 0.1);
  EXPECT_NEAR(Last().D(0), 5 * std::cos(kPi / 4), 1e-3);
  EXPECT_NEAR(Last().D(1), 5 * std::sin(kPi / 4), 1e-3);
}

TEST_F(DimElementTest, ArcLengthWithItsPrefixAndThePseudoScale) {
  const int32_t arc = Arc(0, 0, 10, -kPi / 18, kPi / 18);
  const int32_t line = Line(0, 0, 5, 5);
  for (const auto& [scale, text] : {std::pair{1.0, "弧3.49"}, std::pair{2.0, "弧6.98"}}) {
    MainForm().PseudoScale = scale;
    Start("DimArcLenButton");
    EXPECT_EQ(Prompt(), J("円弧を選択して下さい"));
    EXPECT_EQ(w->PickFilter, 0x8);
    Pick(line, 1, 1);
    EXPECT_EQ(Step(), 1);
    Pick(arc, 10, 0);
    EXPECT_EQ(w->RubberBandKind, 29);
    Point(15, 1);
    const tgDrawBase& e = Last();
    EXPECT_EQ(e.Kind, kDimAngle);
    EXPECT_EQ(Value(e), J(text));
    EXPECT_EQ(e.D(6), 10);
    EXPECT_EQ(e.D(7), 10);
    EXPECT_NEAR(e.D(4), -kPi / 18, 1e-12);
    EXPECT_EQ(w->UndoList[w->UndoCount - 1].Op, TDocument::kUndoAdded);
  }
}

}  // namespace
