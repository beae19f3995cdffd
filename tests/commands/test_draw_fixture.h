#pragma once
// The engine fixture with every drawing command bound and the run-wide values at their start
// values, plus the inputs a user gives: a typed number or pair, a pick, a snapped point.
#include <cmath>
#include <map>
#include <string>

#include "commands/draw/CircleCommands.h"
#include "commands/draw/ConstructionLines.h"
#include "commands/draw/CurveCommands.h"
#include "commands/draw/EllipseCommands.h"
#include "commands/draw/PointCommands.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"

namespace pvtest {

class DrawCommandTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CurrentCircleRadius() = 5.0;
    LastAngleLineLength() = 0.0;
    LastRelativeAngle() = 0.0;
    LastCenterLineLength() = 0.0;
    LastCenterLineFactor() = 1.5;
    LastCurveResolution() = 10;
    LastDivisionCount() = 2;
    EllipseMajorDiameter() = 10.0;
    EllipseMinorDiameter() = 5.0;
    EllipsePlacementAngle() = 0.0;
    EllipseRotateAngle() = 0.0;
    EllipseDivisionCount() = 32;
    CloudPitch() = 10.0;
  }
  // Starts a command as its tool button does.
  void Start(const char* button) {
    static const std::map<std::string, int32_t> kIds = {
        {"PointButton", 0},           {"PointIncButton", 10},        {"PointCrossButton", 20},
        {"PointStatButton", 30},      {"PointDivButton", 40},        {"PointShowButton", 50},
        {"PointDelButton", 60},       {"LineAnglButton", 1040},      {"LineAnglIncButton", 1050},
        {"LineParaButton", 1060},     {"LineCrossButton", 1070},     {"LineTouchButton", 1080},
        {"LineAnglCenterButton", 1090}, {"CenterLineButton", 1100},  {"ArcCenterLineButton", 1110},
        {"LineEditButton", 1120},     {"OpenSplineButton", 1130},    {"CloseSplineButton", 1140},
        {"SplineEditButton", 1150},   {"SplineToLineButton", 1160},  {"CircleButton", 2000},
        {"CircleTouchButton", 2010},  {"Circle3LButton", 2020},      {"Circle3PButton", 2030},
        {"Arc2PButton", 2040},        {"Arc3PButton", 2050},         {"ElipseButton", 2060},
        {"ElipseRotButton", 2070},    {"Elipse2LineButton", 2080},   {"Arc2CircleButton", 2090},
        {"Circle2ArcButton", 2100},   {"Circle2PButton", 2110},      {"CircleMoveButton", 2120},
        {"CircleResizeButton", 2130}, {"CloudButton", 2140},
    };
    TMainFormState& f = MainForm();
    f.CommandId = kIds.at(button);
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  void Type(double v) {
    w->InputValue = v;
    CommandDispatcher(w.get(), kEvEntry);
  }
  // An x,y pair typed in the input line (the input line adds the local origin when set).
  void TypePair(double x, double y) {
    w->LastInputPoint = {x + (w->LocalOriginOn ? w->LocalOrigin.x : 0), y + (w->LocalOriginOn ? w->LocalOrigin.y : 0)};
    CommandDispatcher(w.get(), kEvEntry);
  }
  void Event(int32_t ev) { CommandDispatcher(w.get(), ev); }
  void Pick(int32_t i, double x = 0, double y = 0) {
    w->HoverState = i;
    Point(x, y, kEvPick);
  }
  void Snap(double x, double y) { Point(x, y, kEvSnapPoint); }
  const tgDrawBase& El(int i) const { return w->Elements[i]; }
  const tgDrawBase& Last() const { return w->Elements[w->ElementCount - 1]; }
  std::string LastBox() const { return Ui().LastBox(); }
  void ExpectLine(int i, double x1, double y1, double x2, double y2, double tol = 1e-6) const {
    ASSERT_LT(i, w->ElementCount);
    EXPECT_EQ(El(i).Kind, kLine);
    EXPECT_NEAR(El(i).D(0), x1, tol);
    EXPECT_NEAR(El(i).D(1), y1, tol);
    EXPECT_NEAR(El(i).D(2), x2, tol);
    EXPECT_NEAR(El(i).D(3), y2, tol);
  }
  void ExpectPoint(int i, double x, double y, double tol = 1e-9) const {
    ASSERT_LT(i, w->ElementCount);
    EXPECT_EQ(El(i).Kind, kPoint);
    EXPECT_NEAR(El(i).D(0), x, tol);
    EXPECT_NEAR(El(i).D(1), y, tol);
  }
};

}  // namespace pvtest
