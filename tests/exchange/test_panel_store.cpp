// The preview panel's entity store: what each adder stores or refuses, layer positions,
// clearing, the getters' bounds, and what happens when the store cannot grow.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "exchange/PanelGeometry.h"
#include "exchange/PanelStore.h"
#include "support/TestEnv.h"

namespace {

// The beeps a store or panel left in its report for whoever shows it.
inline int Beeps(const TReport& r) {
  int n = 0;
  for (const TReportMessage& m : r.Messages) n += m.BeepOnly ? 1 : 0;
  return n;
}

constexpr double kPi = CADPanel::kPi;
constexpr double kDeg = kPi / 180.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class PanelStoreTest : public pvtest::UiTest {};

TEST_F(PanelStoreTest, RefusalTable) {
  struct Case {
    const char* what;
    bool (*add)(TPanelStore&);
    bool stored;
  };
  const Case cases[] = {
      {"line of 0.00004", [](TPanelStore& s) { return s.AddLine(0, 1, 0, 0, 0.00004, 0, 1, "L"); }, false},
      {"line of 0.00005", [](TPanelStore& s) { return s.AddLine(0, 1, 0, 0, 0.00005, 0, 1, "L"); }, true},
      {"circle r 0.00004", [](TPanelStore& s) { return s.AddCircle(0, 1, 0, 0, 0.00004, 1, "L"); }, false},
      {"circle r 0.00005", [](TPanelStore& s) { return s.AddCircle(0, 1, 0, 0, 0.00005, 1, "L"); }, true},
      {"arc 350 to 10", [](TPanelStore& s) { return s.AddArc(0, 1, 0, 0, 1, 350 * kDeg, 10 * kDeg, 1, "L"); }, true},
      {"arc start more than a turn above end",
       [](TPanelStore& s) { return s.AddArc(0, 1, 0, 0, 1, 400 * kDeg, 10 * kDeg, 1, "L"); }, false},
      {"ellipse start above end",
       [](TPanelStore& s) { return s.AddEllipse(0, 1, 0, 0, 0, 2, 1, 1, 0.5, 1, "L"); }, false},
      {"ellipse thin", [](TPanelStore& s) { return s.AddEllipse(0, 1, 0, 0, 0, 2, 0.00004, 0, 1, 1, "L"); }, false},
      {"ellipse", [](TPanelStore& s) { return s.AddEllipse(0, 1, 0, 0, 0, 2, 1, 0, 1, 1, "L"); }, true},
      {"curve of 2 points",
       [](TPanelStore& s) { return s.AddPolyline({{0, 0}, {1, 1}}, false, 0, 1, 1, "L"); }, false},
      {"curve of 3 points",
       [](TPanelStore& s) { return s.AddPolyline({{0, 0}, {1, 1}, {2, 0}}, false, 0, 1, 1, "L"); }, true},
      {"hatch of 2 points", [](TPanelStore& s) { return s.AddHatch({{0, 0}, {1, 1}}, 1, "L"); }, true},
      {"hatch with a repeated point",
       [](TPanelStore& s) { return s.AddHatch({{0, 0}, {1, 1}, {1, 1}, {2, 0}}, 1, "L"); }, false},
      {"curve with a repeated point",
       [](TPanelStore& s) { return s.AddPolyline({{0, 0}, {1, 1}, {1, 1}, {2, 0}}, true, 0, 1, 1, "L"); }, false},
      {"solid corner 1 = corner 2", [](TPanelStore& s) { return s.AddSolid(1, "L", 0, 0, 0, 0, 1, 1, 0, 1); }, false},
      {"solid corner 2 = corner 3", [](TPanelStore& s) { return s.AddSolid(1, "L", 0, 0, 1, 0, 1, 0, 0, 1); }, false},
      {"solid corner 3 = corner 4", [](TPanelStore& s) { return s.AddSolid(1, "L", 0, 0, 1, 0, 1, 1, 1, 1); }, true},
      {"solid corner 1 = corner 3", [](TPanelStore& s) { return s.AddSolid(1, "L", 0, 0, 1, 0, 0, 0, 0, 1); }, true},
      {"linear dim on one point",
       [](TPanelStore& s) { return s.AddLinearDim(6, 6, 0, 5, 1, 0, 1.00004, 0, 0, 1, "10", "L"); }, false},
      {"NaN point", [](TPanelStore& s) { return s.AddPoint(1, "L", kNaN, 0); }, false},
      {"infinite line end", [](TPanelStore& s) { return s.AddLine(0, 1, 0, 0, kInf, 0, 1, "L"); }, false},
      {"NaN radius", [](TPanelStore& s) { return s.AddCircle(0, 1, 0, 0, kNaN, 1, "L"); }, false},
      {"NaN text height", [](TPanelStore& s) { return s.AddText(1, "A", 0, 0, 0, kNaN, "L"); }, false},
      {"infinite hatch point", [](TPanelStore& s) { return s.AddHatch({{0, 0}, {kInf, 1}, {2, 0}}, 1, "L"); }, false},
      {"text never refused", [](TPanelStore& s) { return s.AddText(1, "", 0, 0, 0, 0, "L"); }, true},
  };
  for (const Case& c : cases) {
    TPanelStore s;
    EXPECT_EQ(c.add(s), c.stored) << c.what;
    EXPECT_EQ(s.GetEntityCount(), c.stored ? 1 : 0) << c.what;
    // A refused entity leaves no trace at all: no vertex, no point list, no layer name.
    if (!c.stored) {
      EXPECT_EQ(s.VertexCount(), 0) << c.what;
      EXPECT_EQ(s.PointListCount(), 0) << c.what;
      EXPECT_TRUE(s.GetLayerList().empty()) << c.what;
    }
  }
}

TEST_F(PanelStoreTest, ArcFromAboveEndIsTakenOneTurnDown) {
  TPanelStore s;
  ASSERT_TRUE(s.AddArc(2, 3, 1, 2, 5, 350 * kDeg, 10 * kDeg, 4, "A"));
  double cx, cy, r, a0, a1;
  ASSERT_TRUE(s.GetArc(0, cx, cy, r, a0, a1));
  EXPECT_NEAR(a0, -10 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(a1, 10 * kDeg);
  int32_t kind, lt, w, col;
  std::string layer;
  ASSERT_TRUE(s.GetEntityInfo(0, kind, lt, w, col, layer));
  EXPECT_EQ(kind, TPanelKind::Arc);
  EXPECT_EQ(lt, 2);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(col, 4);
  EXPECT_EQ(layer, "A");
}

TEST_F(PanelStoreTest, LayerPositionsAndCase) {
  TPanelStore s;
  s.AddPoint(1, "WALL", 0, 0);
  s.AddPoint(1, "WALL", 1, 0);
  s.AddPoint(1, "wall", 2, 0);
  s.AddPoint(1, "", 3, 0);
  EXPECT_EQ(s.Entity(0).LayerIndex, 0);
  EXPECT_EQ(s.Entity(1).LayerIndex, 0);
  EXPECT_EQ(s.Entity(2).LayerIndex, 1);  // names differing in case are two layers
  EXPECT_EQ(s.Entity(3).LayerIndex, 2);  // an empty name is a name like any other
  EXPECT_EQ(s.GetLayerList(), (std::vector<std::string>{"WALL", "wall", ""}));
  EXPECT_EQ(s.GetLayerName(1), "wall");
  EXPECT_EQ(s.GetLayerName(3), "");
  EXPECT_EQ(s.GetLayerName(-1), "");
}

TEST_F(PanelStoreTest, ClearingEmptiesEverythingButTheExtent) {
  TPanelStore s;
  s.ExtMinX = 100, s.ExtMinY = 50;
  s.AddLine(0, 1, 0, 0, 10, 0, 1, "A");
  s.AddHatch({{0, 0}, {1, 0}, {1, 1}}, 1, "B");
  s.ClearEntities();
  EXPECT_EQ(s.GetEntityCount(), 0);
  EXPECT_EQ(s.VertexCount(), 0);
  EXPECT_EQ(s.PointListCount(), 0);
  double x1 = 7, y1, x2, y2;
  EXPECT_FALSE(s.GetLine(0, x1, y1, x2, y2));
  EXPECT_EQ(x1, 7);
  EXPECT_EQ(s.ExtMinX, 100);
  EXPECT_EQ(s.ExtMinY, 50);
  s.AddPoint(1, "C", 0, 0);
  EXPECT_EQ(s.Entity(0).LayerIndex, 0);  // the next new name takes position 0
}

TEST_F(PanelStoreTest, GettersAnswerFalseOutsideTheStore) {
  TPanelStore s;
  s.AddText(3, "AB", 1, 2, 0.5, 2.5, "T");
  int32_t kind, lt, w, col;
  std::string layer;
  EXPECT_FALSE(s.GetEntityInfo(1, kind, lt, w, col, layer));
  EXPECT_FALSE(s.GetEntityInfo(-1, kind, lt, w, col, layer));
  double x, y, angle, height;
  std::string text;
  ASSERT_TRUE(s.GetText(0, x, y, angle, height, text));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(height, 2.5);
  EXPECT_FALSE(s.GetText(1, x, y, angle, height, text));
}

TEST_F(PanelStoreTest, PointListsAreCopiedAndReadBack) {
  TPanelStore s;
  TArrayDPoint pts{{0, 0}, {5, 0}, {5, 5}};
  ASSERT_TRUE(s.AddPolyline(pts, true, 1, 1, 2, "C"));
  pts[0] = {9, 9};
  TArrayDPoint back;
  bool closed = false;
  ASSERT_TRUE(s.GetPointList(0, back, closed));
  EXPECT_EQ(back, (TArrayDPoint{{0, 0}, {5, 0}, {5, 5}}));
  EXPECT_TRUE(closed);
  EXPECT_EQ(s.Entity(0).Width, 0);  // a curve's width is not stored
  EXPECT_EQ(s.Entity(0).LineType, 1);
}

TEST_F(PanelStoreTest, AFullStoreBeepsOnceAndRefusesWithoutTrace) {
  TPanelStore s;
  s.SetCapacityLimit(3);
  EXPECT_TRUE(s.AddPoint(1, "A", 0, 0));
  EXPECT_TRUE(s.AddPoint(1, "A", 1, 0));
  // A line needs two vertices: only one is left.
  EXPECT_FALSE(s.AddLine(0, 1, 0, 0, 1, 1, 1, "B"));
  EXPECT_TRUE(s.Full());
  EXPECT_EQ(Beeps(s.Report), 1);
  EXPECT_EQ(s.GetEntityCount(), 2);
  EXPECT_EQ(s.VertexCount(), 2);
  EXPECT_EQ(s.GetLayerList().size(), 1u);
  EXPECT_FALSE(s.AddPoint(1, "A", 2, 0) && s.AddPoint(1, "A", 3, 0));
  EXPECT_EQ(Beeps(s.Report), 1);
  s.ClearEntities();
  EXPECT_FALSE(s.Full());
}

TEST(PanelGeometry, RoundAwayAndFolding) {
  EXPECT_EQ(CADPanel::RoundAway(35.714285), 36);
  EXPECT_EQ(CADPanel::RoundAway(-2.5), -3);
  EXPECT_EQ(CADPanel::RoundAway(2.5), 3);
  EXPECT_EQ(CADPanel::RoundAway(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CADPanel::RoundAway(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(CADPanel::RoundAway(kNaN), 0);
  double s = 350 * kDeg, e = 10 * kDeg;
  CADPanel::NormalizeArcAngles(s, e);
  EXPECT_NEAR(s, -10 * kDeg, 1e-12);
  EXPECT_EQ(CADPanel::FootSide(0, 0, 10, 0, -1, 3), -1);
  EXPECT_EQ(CADPanel::FootSide(0, 0, 10, 0, 11, 3), 1);
  EXPECT_EQ(CADPanel::FootSide(0, 0, 10, 0, 5, 3), 0);
  EXPECT_EQ(CADPanel::FootSide(0, 0, 0.001, 0, 5, 3), 0);  // too short to have sides
  EXPECT_NEAR(CADPanel::DirectionAngle(0, 0, 0, -1), 1.5 * kPi, 1e-12);
  EXPECT_NEAR(CADPanel::CircleStep(15.9), 20 * kDeg, 1e-15);
  EXPECT_NEAR(CADPanel::CircleStep(12800), 0.25 * kDeg, 1e-15);
}

}  // namespace
