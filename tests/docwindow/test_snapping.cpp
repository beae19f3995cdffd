// Snapping during point input: the rules and their order, the pick box, the free and grid
// point, the title-frame points, the Ctrl+click intersection and the characteristic points
// of picked elements.
#include <cmath>
#include <limits>

#include "docwindow/hit_fixture.h"
#include "document/Geometry.h"
#include "platform/RecordingCanvas.h"

using pvtest::RecordedEvents;

namespace {

constexpr int32_t kRecorderId = 99993;
constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPoint = kInSnapPoint | kInPair;  // 0x11
constexpr int32_t kPointFromBase = kPoint | kInBasePoint;

class SnapTest : public pvtest::HitWindowTest {
 protected:
  void SetUp() override {
    HitWindowTest::SetUp();
    RegisterStepFunction(kRecorderId, pvtest::RecordingStep);
    MainForm().CommandId = kRecorderId;
    RecordedEvents().clear();
    SetInputMode(w.get(), kPointFilter, kPoint);
    AllSnapButtons(true);
  }
  void TearDown() override {
    RegisterStepFunction(kRecorderId, nullptr);
    HitWindowTest::TearDown();
  }
  // Only the automatic recognition and the named snap button down.
  void Only(const char* button) {
    AllSnapButtons(false);
    Button("AutoPointButton", true);
    if (button) Button(button, true);
  }
  void ExpectMarked(double x, double y, int16_t cursor) {
    EXPECT_EQ(w->HoverState, -2);
    EXPECT_NEAR(w->LastInputPoint.x, x, 1e-9);
    EXPECT_NEAR(w->LastInputPoint.y, y, 1e-9);
    EXPECT_EQ(w->CursorId, cursor);
  }
  void Click(double x, double y, int shift = 0) {
    int32_t px, py;
    pw->Pixel(x, y, px, py);
    w->FormMouseDown(TMDIChild::kLeftButton, shift, px, py);
    w->FormMouseUp(TMDIChild::kLeftButton, shift, px, py);
  }
};

TEST_F(SnapTest, AnEndPointIsMarkedWithThePickBoxAndAClickGivesIt) {
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  Redraw();
  const auto before = Image();
  HoverAt(19.5, 0.5);
  ExpectMarked(20, 0, kCursorSide);
  EXPECT_EQ(w->CandidateCount, 0);
  EXPECT_NE(Image(), before) << "the pick box is shown";
  Click(19.5, 0.5);
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, kEvSnapPoint);
  EXPECT_EQ(w->LastInputPoint.x, 20);
  EXPECT_EQ(w->LastInputPoint.y, 0);
  EXPECT_EQ(w->HoverState, -1);
  EXPECT_EQ(Image(), before) << "the click takes the box off";
}

TEST_F(SnapTest, TheRulesApplyInTheirOrder) {
  struct Case {
    const char* what;
    const char* button;  // the one snap button down (null: all down)
    double px, py;
    double sx, sy;
    int16_t cursor;
  };
  // Lines crossing at (0, 0) and meeting at (30, 0); a circle of radius 10 about (60, 0).
  w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 0, .X2 = 30, .Y2 = 0}, false);
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = -20, .X2 = 0, .Y2 = 20}, false);
  w->AddLine({0, 0, 1}, {.X1 = 30, .Y1 = 0, .X2 = 30, .Y2 = 20}, false);
  w->AddCircle({0, 0, 1}, {.Cx = 60, .Cy = 0, .R = 10}, false);
  Redraw();
  const Case cases[] = {
      {"intersection, before the end point rule", nullptr, 0.5, 0.6, 0, 0, kCursorCross},
      {"intersection at common ends", nullptr, 30.4, 0.3, 30, 0, kCursorCross},
      {"end point without the intersection rule", "SidePointButton", 30.4, 0.3, 30, 0, kCursorSide},
      {"midpoint", "CenterPointButton", 5.3, 0.4, 5, 0, kCursorCenter},
      {"centre from anywhere near the outline", "CenterPointButton", 70.5, 0.9, 60, 0, kCursorArcCenter},
      {"quadrant", "PolePointButton", 60.4, 10.2, 60, 10, kCursorPole},
      {"point on a line", "OnPointButton", 12, 0.7, 12, 0, kCursorOn},
      {"point on a circle", "OnPointButton", 60, -10.5, 60, -10, kCursorOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->HoverState = -1;
    if (c.button)
      Only(c.button);
    else
      AllSnapButtons(true);
    HoverAt(c.px, c.py);
    ExpectMarked(c.sx, c.sy, c.cursor);
  }
  // Without any snap button the free point on the grid is taken.
  Only(nullptr);
  HoverAt(5.3, 0.4);
  EXPECT_EQ(w->HoverState, -3);
  EXPECT_EQ(w->LastInputPoint.x, 10);
  EXPECT_EQ(w->LastInputPoint.y, 0);
}

TEST_F(SnapTest, APointOrSymbolWinsOverEverySnapRule) {
  w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = -20, .X2 = 0, .Y2 = 20}, false);
  const int32_t p = w->AddPoint({.Color = 0}, {.X = 0.9, .Y = 0.9}, false);
  Redraw();
  HoverAt(0.7, 0.6);  // on the crossing's end and centre rules too, but nearest the point
  ExpectMarked(0.9, 0.9, kCursorArrow);
  // A point as the second candidate, behind a nearer line.
  w->Elements[size_t(p)].SetD(0, 5);
  w->Elements[size_t(p)].SetD(1, 1.5);
  w->TouchElement(p);
  w->HoverState = -1;
  HoverAt(5, 0.2);
  ExpectMarked(5, 1.5, kCursorArrow);
}

TEST_F(SnapTest, PerpendicularFootFromTheBasePoint) {
  w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 30, .R = 10}, false);
  Redraw();
  Only("VertPointButton");
  SetInputMode(w.get(), kPointFilter, kPointFromBase, 5, -10);
  HoverAt(5.5, 0.3);
  ExpectMarked(5, 0, kCursorVertical);
  // A foot beyond the tolerance of the cursor is not offered.
  w->HoverState = -1;
  HoverAt(12, 0.3);
  EXPECT_EQ(w->HoverState, -3);
  // On a circle, the nearer of the two points on the line from the base through the centre.
  SetInputMode(w.get(), kPointFilter, kPointFromBase, 0, 60);
  HoverAt(0.5, 39.5);
  ExpectMarked(0, 40, kCursorVertical);
  HoverAt(0.5, 20.5);
  ExpectMarked(0, 20, kCursorVertical);
  // Without the base-point flag the rule does not run.
  SetInputMode(w.get(), kPointFilter, kPoint);
  w->HoverState = -1;
  HoverAt(0.5, 20.5);
  EXPECT_EQ(w->HoverState, -3);
}

TEST_F(SnapTest, TheQuadrantRuleOffersAllFourPointsOfAnArc) {
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10, .Start = 0, .End = geom::kHalfPi}, false);
  w->Elements[size_t(arc)].Drawn = 1;
  Only("PolePointButton");
  // The arc as the nearest candidate, the cursor at the far side of its circle.
  w->Candidates[0] = {arc, 0.5};
  w->CandidateCount = 1;
  double sx, sy;
  int16_t cursor = 0;
  ASSERT_TRUE(snap::FindSnapPoint(w.get(), -10.5, 0.3, sx, sy, cursor));
  EXPECT_EQ(sx, -10);
  EXPECT_EQ(sy, 0);
  EXPECT_EQ(cursor, kCursorPole);
  // Every point within the tolerance: the first in the order right, top, left, bottom.
  w->Elements[size_t(arc)].SetD(2, 0.5);
  ASSERT_TRUE(snap::FindSnapPoint(w.get(), 0, 0, sx, sy, cursor));
  EXPECT_EQ(sx, 0.5);
  EXPECT_EQ(sy, 0);
}

TEST_F(SnapTest, ElementEndPointsAndAnnotations) {
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10, .Start = 0, .End = geom::kHalfPi}, false);
  const int32_t ell = w->AddEllipse({0, 0, 1}, {.Cx = 30, .Cy = 0, .Rotation = 0, .Major = 20, .Minor = 10, .Start = 0,
                                                .End = geom::kPi}, false);
  const int32_t full = w->AddEllipse({0, 0, 1}, {.Cx = 30, .Cy = -30, .Rotation = 0, .Major = 20, .Minor = 10,
                                                 .Start = 0, .End = geom::kTwoPi}, false);
  const int32_t dim = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = -20, .Py = -20, .X1 = -10, .Y1 = -20, .X2 = 0,
                                                                 .Y2 = 0, .Direction = 0, .Oblique = 0, .Term1 = 1,
                                                                 .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                                                 .Value = "10", .Lower = "", .Upper = ""}, false);
  Redraw();
  Only("SidePointButton");
  HoverAt(10.3, 0.4);
  ExpectMarked(10, 0, kCursorSide);  // the arc's start
  HoverAt(0.3, 10.4);
  ExpectMarked(0, 10, kCursorSide);  // its end
  HoverAt(20.4, 0.3);
  ExpectMarked(20, 0, kCursorSide);  // the elliptic arc's end (parameter pi)
  w->HoverState = -1;
  HoverAt(40.4, -30.3);  // a full ellipse has no end points
  EXPECT_EQ(w->HoverState, -3);
  // An annotation as the nearest candidate: the nearest point of its exploded lines.
  Only("OnPointButton");
  SetInputMode(w.get(), kPointFilter | kPickDimension, kPoint);
  HoverAt(-15, -19.6);
  ExpectMarked(-15, -20, kCursorOn);
  (void)arc, (void)ell, (void)full, (void)dim;
}

TEST_F(SnapTest, MovingLessThanAThousandthDoesNotRedrawTheBox) {
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  Redraw();
  platform::RecordingCanvas rec(kWidth, kHeight);
  w->SetWindowCanvas(&rec);
  HoverAt(19.5, 0.5);
  ExpectMarked(20, 0, kCursorSide);
  EXPECT_EQ(rec.Count("Rectangle"), 1);
  HoverAt(19.5004, 0.5003);  // snaps to the same end point
  HoverAt(19.6, 0.4);
  EXPECT_EQ(rec.Count("Rectangle"), 1);
  EXPECT_EQ(w->CandidateCount, 0);
  w->SetWindowCanvas(&pw->canvas);
}

TEST_F(SnapTest, FreeAndGridPointsAndTitleFramePoints) {
  Redraw();
  // Nothing under the cursor: the grid point, or the exact point with Shift.
  HoverAt(13, 6);
  EXPECT_EQ(w->HoverState, -3);
  EXPECT_EQ(w->LastInputPoint.x, 10);
  EXPECT_EQ(w->LastInputPoint.y, 10);
  HoverAt(13, 6, true);
  EXPECT_EQ(w->LastInputPoint.x, 13);
  EXPECT_EQ(w->LastInputPoint.y, 6);
  // A title-frame point within the tolerance is marked.
  w->FramePoints = {{50, 50}, {13.5, 6.5}};
  HoverAt(13, 6);
  ExpectMarked(13.5, 6.5, kCursorArrow);
  Click(13, 6);
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, kEvSnapPoint);
  EXPECT_EQ(w->LastInputPoint.x, 13.5);
  // Without automatic recognition title points are not offered.
  Button("AutoPointButton", false);
  HoverAt(13, 6);
  EXPECT_EQ(w->HoverState, -3);
  EXPECT_EQ(w->LastInputPoint.x, 10);
}

TEST_F(SnapTest, WithoutAutomaticRecognitionTheNearestElementIsPicked) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  Redraw();
  Button("AutoPointButton", false);
  HoverAt(19.5, 0.5);
  EXPECT_EQ(w->HoverState, line);
  Click(19.5, 0.5);
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, kEvPick);
  // The command takes the characteristic point of the picked element.
  double x = 0, y = 0;
  w->HoverState = line;
  w->LastInputPoint = {18, 1};
  SnapToPickedElement(w.get(), x, y);
  EXPECT_EQ(x, 20);
  // Filter bit 25: point input ignores elements and takes the grid point.
  SetInputMode(w.get(), kPointFilter | kPickGridWhenManual, kPoint);
  w->HoverState = -1;
  HoverAt(19.5, 0.5);
  EXPECT_EQ(w->HoverState, -3);
  EXPECT_EQ(w->LastInputPoint.x, 20);
}

TEST_F(SnapTest, ASnapMarkNeverOutlivesASwitchToPicking) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  Redraw();
  const auto before = Image();
  // A hovered element, then point input with automatic recognition: the hover mark goes.
  SetInputMode(w.get(), kPickLine, 0);
  HoverAt(10, 0.5);
  ASSERT_EQ(w->HoverState, line);
  SetInputMode(w.get(), kPointFilter, kPoint);
  HoverAt(19.5, 0.5);
  ExpectMarked(20, 0, kCursorSide);
  // A marked box, then a pick step: the box goes and the cursor point is not taken as marked.
  SetInputMode(w.get(), kPickLine, 0);
  HoverAt(10, 0.5);
  EXPECT_EQ(w->HoverState, line);
  HoverAt(10, 30);
  EXPECT_EQ(w->HoverState, -1);
  EXPECT_EQ(Image(), before);
}

TEST_F(SnapTest, DegenerateElementsSnapToTheirPoint) {
  const int32_t dot = w->AddLine({0, 0, 1}, {.X1 = 2, .Y1 = 2, .X2 = 3, .Y2 = 2}, false);
  w->Elements[size_t(dot)].SetD(2, 2.0);  // zero length
  const int32_t ring = w->AddCircle({0, 0, 1}, {.Cx = 2, .Cy = 2, .R = 0.0}, false);
  for (int32_t i : {dot, ring}) w->Elements[size_t(i)].Drawn = 1;
  SetInputMode(w.get(), kPointFilter, kPointFromBase, 10, 10);
  for (const char* b : {"VertPointButton", "CrossPointButton", "SidePointButton", "PolePointButton",
                        "CenterPointButton", "OnPointButton"}) {
    SCOPED_TRACE(b);
    Only(b);
    w->HoverState = -1;
    HoverAt(2.3, 2.4);
    EXPECT_TRUE(std::isfinite(w->LastInputPoint.x) && std::isfinite(w->LastInputPoint.y));
    if (w->HoverState == -2) {
      EXPECT_NEAR(w->LastInputPoint.x, 2, 1e-12);
      EXPECT_NEAR(w->LastInputPoint.y, 2, 1e-12);
    }
  }
  double x1, y1, x2, y2;
  EXPECT_EQ(snap::IntersectElements(w.get(), dot, ring, x1, y1, x2, y2), 0);
  EXPECT_EQ(snap::IntersectElements(w.get(), ring, ring, x1, y1, x2, y2), 0);
}

TEST_F(SnapTest, CtrlClickSnapsToTheNearerCrossing) {
  w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 2}, false);
  w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 30, .X2 = 20, .Y2 = 30}, false);
  Redraw();
  Button("AutoPointButton", false);
  int32_t px, py;
  pw->Pixel(1.5, 0.4, px, py);
  ASSERT_TRUE(SnapToIntersectionAtPoint(w.get(), px, py));
  EXPECT_NEAR(w->LastInputPoint.x, 2, 1e-9);
  EXPECT_NEAR(w->LastInputPoint.y, 0, 1e-9);
  pw->Pixel(-1.5, 0.4, px, py);
  ASSERT_TRUE(SnapToIntersectionAtPoint(w.get(), px, py));
  EXPECT_NEAR(w->LastInputPoint.x, -2, 1e-9);
  // Near one lone line: nothing, without a beep.
  pw->Pixel(10, 30.5, px, py);
  EXPECT_FALSE(SnapToIntersectionAtPoint(w.get(), px, py));
  EXPECT_EQ(Beeps(), 0);
  // On empty space: a beep.
  pw->Pixel(10, 15, px, py);
  EXPECT_FALSE(SnapToIntersectionAtPoint(w.get(), px, py));
  EXPECT_EQ(Beeps(), 1);
  // Through the mouse: Ctrl with a left click gives the snapped point.
  pw->Pixel(1.5, 0.4, px, py);
  w->FormMouseDown(TMDIChild::kLeftButton, TMDIChild::kCtrlKey, px, py);
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(RecordedEvents()[0].Event, kEvSnapPoint);
  EXPECT_NEAR(w->LastInputPoint.x, 2, 1e-9);
}

TEST_F(SnapTest, CharacteristicPointsOfPickedElements) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 4}, false);
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = 0, .End = geom::kHalfPi}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 1}, false);
  const int32_t hatch = w->AddHatch({0, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}}}, false);
  auto pick = [&](int32_t i, double ax, double ay, bool shift, bool angle, double& x, double& y) {
    w->HoverState = i;
    w->LastInputPoint = {ax, ay};
    SetShiftHeld(shift);
    if (angle)
      SnapToPickedElementAtAngle(w.get(), x, y);
    else
      SnapToPickedElement(w.get(), x, y);
    SetShiftHeld(false);
  };
  double x = -1, y = -1;
  pick(line, 1, 0, false, false, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  pick(line, 1, 0, true, false, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
  pick(line, 5, 2, false, false, x, y);  // a tie: the end point
  EXPECT_EQ(x, 10);
  pick(arc, 4, 1, false, false, x, y);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  pick(arc, 4, 1, true, false, x, y);
  EXPECT_EQ(x, 0);
  x = y = 7;
  pick(hatch, 0, 0, false, false, x, y);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(x, 7);
  // At the command angle: the touching point of a circle nearer the aimed point.
  w->CommandAngle = 0;
  pick(circle, 0, 5, false, true, x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  w->CommandAngle = geom::kHalfPi;
  pick(circle, 3, 0, false, true, x, y);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  pick(line, 1, 0, false, true, x, y);
  EXPECT_EQ(x, 0);
}

}  // namespace
