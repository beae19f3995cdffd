// Alignment, the extension-line toggle and the dimension edit command on existing dimensions.
#include <cmath>
#include <stdexcept>
#include <string>

#include "dimensions/DimEdit.h"
#include "docwindow/test_dispatcher_fixture.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

constexpr double kPi = 3.141592653589793;

class DimChangeTest : public EngineTest {
 protected:
  void TearDown() override {
    DimEditDlg().ModalForm = nullptr;
    EngineTest::TearDown();
  }
  void Start(int32_t id, const char* button) {
    TMainFormState& f = MainForm();
    f.CommandId = id;
    f.CommandStep = 0;
    f.CommandButtonName = button;
    CommandDispatcher(w.get(), kEvStart);
  }
  void Pick(int32_t element, double x, double y) {
    w->HoverState = element;
    Point(x, y, kEvPick);
  }
  int32_t Linear(double px, double py, double x1, double y1, double x2, double y2, double dir) {
    return w->AddLinearDim({.Color = 0, .Width = 1},
                           {.Px = px, .Py = py, .X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2, .Direction = dir,
                            .Oblique = 0, .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "1",
                            .Lower = "", .Upper = ""},
                           false);
  }
  int32_t Angle(double px, double py, double vx, double vy) {
    return w->AddAngleDim({.Color = 0, .Width = 1},
                          {.Px = px, .Py = py, .Vx = vx, .Vy = vy, .Angle1 = 0, .Angle2 = kPi / 2, .Dist1 = 5,
                           .Dist2 = 5, .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0, .Value = "90",
                           .Lower = "", .Upper = ""},
                          false);
  }
  const tgDrawBase& El(int i) const { return w->Elements[i]; }
};

TEST_F(DimChangeTest, AlignsLengthDimensionsOntoTheReferenceLine) {
  const int32_t reference = Linear(20, 15, 0, 0, 50, 0, kPi / 2);
  const int32_t vertical = Linear(70, 10, 60, 0, 60, 30, 0);
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 5}, false);
  const int32_t angle = Angle(5, 5, 0, 0);
  Start(4170, "DimFitButton");
  EXPECT_EQ(Prompt(), J("整列基準になる寸法線を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x8000100);
  Pick(line, 1, 1);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("寸法整列の対象外要素です。"));
  EXPECT_EQ(Step(), 1);
  Pick(reference, 20, 15);
  EXPECT_EQ(Prompt(), J("整列する寸法線を選択して下さい"));
  const int beeps = Beeps();
  const size_t boxes = pvtest::Ui().boxes.size();
  Pick(reference, 20, 15);  // the reference itself only beeps
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(pvtest::Ui().boxes.size(), boxes);
  Pick(angle, 5, 5);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("基準と異なる要素です。"));
  Pick(vertical, 70, 10);
  EXPECT_NEAR(El(vertical).D(0), 70, 1e-9);
  EXPECT_NEAR(El(vertical).D(1), 15, 1e-9);
  EXPECT_EQ(El(vertical).D(6), 0);  // it still measures along its own direction
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->UndoList[w->UndoCount - 1].Op, TDocument::kUndoChanged);
  w->Undo();
  EXPECT_EQ(El(vertical).D(1), 10);
}

TEST_F(DimChangeTest, AngleDimensionsAlignOnlyAboutTheSameCentre) {
  const int32_t reference = Angle(8, 6, 0, 0);  // arc radius 10
  const int32_t far = Angle(3, 4, 0.02, 0);
  const int32_t near = Angle(3, 4, 0.005, 0);
  Start(4170, "DimFitButton");
  Pick(reference, 8, 6);
  Pick(far, 3, 4);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("基準になる寸法と中心位置が違います"));
  EXPECT_EQ(El(far).D(0), 3);
  Pick(near, 3, 4);
  EXPECT_NEAR(std::hypot(El(near).D(0), El(near).D(1)), 10, 1e-9);
  EXPECT_NEAR(El(near).D(1) / El(near).D(0), 4.0 / 3.0, 1e-9);
}

TEST_F(DimChangeTest, StepAndProgressiveDimensionsAlignWithEachOther) {
  const int32_t step = w->AddBaselineDim({.Color = 0, .Width = 1}, {.Tx = 10, .Ty = 30, .Mx = 10, .My = 0, .Ex = 10,
                                                                    .Ey = 30, .Slant = 0, .Value = "10", .Lower = "",
                                                                    .Upper = ""}, false);
  const int32_t progressive = w->AddProgressiveDim({.Color = 0, .Width = 1},
                                                   {.Tx = 25, .Ty = -3.2, .Mx = 25, .My = 5, .Ex = 25, .Ey = -1.6,
                                                    .Slant = 0, .Value = "25", .Lower = "", .Upper = ""}, false);
  const int32_t across = w->AddBaselineDim({.Color = 0, .Width = 1}, {.Tx = 40, .Ty = 20, .Mx = 0, .My = 20,
                                                                      .Ex = 40, .Ey = 20, .Slant = 0, .Value = "20",
                                                                      .Lower = "", .Upper = ""}, false);
  Start(4170, "DimFitButton");
  Pick(step, 10, 30);
  Pick(progressive, 25, -3.2);
  EXPECT_NEAR(El(progressive).D(0), 25, 1e-9);
  EXPECT_NEAR(El(progressive).D(1), 30, 1e-9);
  // An extension across the reference's: the lines are parallel, a beep and no change.
  const int beeps = Beeps();
  Pick(across, 40, 20);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(El(across).D(0), 40);
}

TEST_F(DimChangeTest, ToggleFlipsTheNearerExtensionLine) {
  const int32_t dim = Linear(20, 15, 0, 0, 50, 0, kPi / 2);  // feet (0,15) and (50,15)
  const int32_t angle = Angle(10, 0, 0, 0);                  // arc ends (10,0) and (0,10)
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 5}, false);
  Start(4190, "DimFootKillButton");
  EXPECT_EQ(Prompt(), J("引き出し線を消す寸法線を選択して下さい"));
  Pick(line, 1, 1);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("対象は水平・垂直・距離・角度寸法のみです。"));
  Pick(dim, 5, 15);
  EXPECT_EQ(El(dim).Attr(3), 1);
  EXPECT_EQ(El(dim).Attr(4), 0);
  EXPECT_EQ(Step(), 1);
  Pick(dim, 5, 15);
  EXPECT_EQ(El(dim).Attr(3), 0);
  Pick(dim, 25, 15);  // halfway: line 2
  EXPECT_EQ(El(dim).Attr(4), 1);
  Pick(angle, 1, 9);
  EXPECT_EQ(El(angle).Attr(3), 1);
  EXPECT_EQ(El(angle).Attr(2), 0);
  w->Undo();
  w->Undo();
  EXPECT_EQ(El(dim).Attr(4), 0);
  w->Undo();
  EXPECT_EQ(El(dim).Attr(3), 1);
}

TEST_F(DimChangeTest, EditShowsTheDialogAndCancelLeavesTheElement) {
  const int32_t dim = Linear(20, 15, 0, 0, 50, 0, kPi / 2);
  Start(4200, "DimEditButton");
  EXPECT_EQ(Prompt(), J("編集する寸法線を選択して下さい"));
  Point(3, 3);
  EXPECT_EQ(Beeps(), 0);  // ignored without a beep
  EXPECT_EQ(Step(), 1);
  // Without a form the dialog closes with Cancel.
  Pick(dim, 20, 15);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->UndoCount, 0);
  int32_t seen = -1;
  DimEditDlg().ModalForm = [&](TDimEditDlg& d) {
    seen = d.ElementIndex;
    return kDimEditOk;
  };
  Pick(dim, 20, 15);
  EXPECT_EQ(seen, dim);
  // A dialog that fails counts as a cancel and the command goes on.
  DimEditDlg().ModalForm = [](TDimEditDlg&) -> int { throw std::runtime_error("broken"); };
  Pick(dim, 20, 15);
  EXPECT_EQ(Step(), 1);
  EXPECT_FALSE(El(dim).Deleted);
}

}  // namespace
