// The interrupting view commands and the work-offset command, driven through the dispatcher.
// The command they interrupt is stood in for by a saved step and prompt, as the main
// window's AcCommandExecute saves them.
#include <cmath>
#include <string>

#include "commands/draw/ViewCommands.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "document/WorkOffsets.h"
#include "platform/Paths.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::Ui;

namespace {

class ViewCommandTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    w->SizeClientArea(800, 600);
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
    MainForm().TextSizeCombo.Text = "3.2";
  }
  // Interrupts a command that waits in step 2 with the prompt "SUSPENDED".
  void Interrupt(int32_t id) {
    TMainFormState& f = MainForm();
    f.SavedStep = 2;
    f.SavedPrompt = "SUSPENDED";
    f.CommandId = id;
    f.CommandStep = 0;
    CommandDispatcher(w.get(), kEvStart);
  }
  bool Resumed() const { return Step() == 2 && Prompt() == "SUSPENDED"; }
  // A free click at a client pixel.
  void ClickPixel(int32_t px, int32_t py) {
    double x, y;
    w->ScreenToWorld(px, py, x, y);
    Point(x, y);
  }
  void Pick(int32_t i, double x = 0, double y = 0) {
    w->HoverState = i;
    Point(x, y, kEvPick);
  }
};

TEST_F(ViewCommandTest, ZoomWindowFitsTheRectangleAndCentresIt) {
  Interrupt(-1);
  EXPECT_EQ(Prompt(), J("画面拡大対角１を指示して下さい"));
  CommandDispatcher(w.get(), kEvSnapPoint);  // only free clicks are corners
  EXPECT_EQ(Beeps(), 1);
  ClickPixel(100, 200);
  EXPECT_EQ(Prompt(), J("画面拡大対角２を指示して下さい"));
  EXPECT_EQ(w->RubberBandKind, 5);
  // A flat rectangle is refused.
  ClickPixel(100, 400);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(MainForm().CommandId, -1);
  // Twice the window's width and half its height: factors 0.5 and 2, the smaller wins.
  double cx, cy;
  w->ScreenToWorld(900, 350, cx, cy);
  ClickPixel(1700, 500);
  EXPECT_DOUBLE_EQ(w->Zoom, 0.5);
  EXPECT_EQ(w->ViewBackCount, 1);
  double px, py;
  w->WorldToScreen(cx, cy, px, py);
  EXPECT_NEAR(px, 400, 1.0);
  EXPECT_NEAR(py, 300, 1.0);
  EXPECT_TRUE(Resumed());
  EXPECT_EQ(w->RubberBandKind, 0);

  // Half the width and twice the height: factors 2 and 0.5 again give 0.5.
  Interrupt(-1);
  ClickPixel(100, 100);
  ClickPixel(500, 1300);
  EXPECT_DOUBLE_EQ(w->Zoom, 0.25);
  // A small window zooms in by the smaller factor.
  Interrupt(-1);
  ClickPixel(0, 0);
  ClickPixel(400, 200);
  EXPECT_DOUBLE_EQ(w->Zoom, 0.25 * 2);
}

TEST_F(ViewCommandTest, AZoomWindowBeyondTheLimitChangesNothing) {
  w->Zoom = 5000;
  w->PanX = 7, w->PanY = -3;
  Interrupt(-1);
  ClickPixel(100, 100);
  ClickPixel(140, 130);  // factor 20: zoom 100000
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(w->Zoom, 5000);
  EXPECT_EQ(w->PanX, 7);
  EXPECT_EQ(w->PanY, -3);
  EXPECT_TRUE(Resumed());
}

TEST_F(ViewCommandTest, LocalOriginOnAndOff) {
  Interrupt(-5);
  EXPECT_EQ(Prompt(), J("ローカル原点を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(5, 7, kEvEntry);
  EXPECT_EQ(w->LocalOriginOn, 1);
  EXPECT_EQ(w->LocalOrigin.x, 5);
  EXPECT_EQ(w->LocalOrigin.y, 7);
  EXPECT_TRUE(MainForm().ButtonDown(TButtonId::OriginButton));
  EXPECT_TRUE(Resumed());
  // The typed point 0,0 switches it off.
  Interrupt(-5);
  Point(0, 0, kEvEntry);
  EXPECT_EQ(w->LocalOriginOn, 0);
  EXPECT_FALSE(MainForm().ButtonDown(TButtonId::OriginButton));
  EXPECT_TRUE(Resumed());
}

TEST_F(ViewCommandTest, PickAttributes) {
  TMainFormState& f = MainForm();
  const int32_t line = w->AddLine({5, 3, 2}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t image = w->AddPicture({.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10, .Dpi = 96, .PixelWidth = 10,
                                       .PixelHeight = 10, .Path = "x.bmp"}, false);
  const int32_t text = w->AddText({.Color = 2}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.5, .Text = "T", .Font = "",
                                                 .Slant = 0}, false);
  Interrupt(-6);
  EXPECT_EQ(Prompt(), J("属性を取得する要素を選択して下さい"));
  Point(1, 1);  // a free click is no pick
  EXPECT_EQ(Beeps(), 1);
  Pick(line);
  EXPECT_EQ(f.CurrentLineType, 3);
  EXPECT_EQ(f.CurrentLineWidth, 2);
  EXPECT_EQ(f.CurrentColor, 5);
  EXPECT_TRUE(Resumed());
  // An image: line type 0, width 1; its role colour 26 leaves the colour.
  Interrupt(-6);
  Pick(image);
  EXPECT_EQ(f.CurrentLineType, 0);
  EXPECT_EQ(f.CurrentLineWidth, 1);
  EXPECT_EQ(f.CurrentColor, 5);
  EXPECT_EQ(f.TextSizeCombo.Text, "3.2");
  // A text: width 0 becomes the thin line; its size goes to the size box.
  Interrupt(-6);
  Pick(text);
  EXPECT_EQ(f.CurrentLineWidth, 1);
  EXPECT_EQ(f.CurrentColor, 2);
  EXPECT_EQ(f.TextSizeCombo.Text, "3.5");
  // Another line type value than 1..6 gives solid.
  w->Elements[size_t(line)].LineType = 9;
  Interrupt(-6);
  Pick(line);
  EXPECT_EQ(f.CurrentLineType, 0);
}

TEST_F(ViewCommandTest, HidingThePageOrLayerOfAPickedElement) {
  const int32_t here = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t page1 = w->AddPage("");
  w->CurrentPage = page1;
  w->CurrentLayer = 0;
  const int32_t there = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  w->CurrentPage = 0;
  const int32_t layer1 = w->AddLayer("");
  w->CurrentLayer = layer1;
  const int32_t onLayer1 = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  w->CurrentLayer = 0;
  w->Modified = 0;

  Interrupt(-10);
  EXPECT_EQ(Prompt(), J("非表示にするページの要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0xFFFF);
  Pick(here);  // the current page cannot be hidden
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 1);
  Pick(there);
  EXPECT_EQ(w->Pages[size_t(page1)].Visible, 0);
  EXPECT_EQ(w->Modified, 0);
  EXPECT_TRUE(Resumed());

  Interrupt(-11);
  EXPECT_EQ(w->PickFilter, 0x400FFFF);
  Pick(here);
  EXPECT_EQ(Beeps(), 2);
  Pick(onLayer1);
  EXPECT_EQ(w->Pages[0].Layers[size_t(layer1)].Visible, 0);
  EXPECT_EQ(w->Pages[0].Layers[0].Visible, 1);
  EXPECT_TRUE(Resumed());
}

TEST_F(ViewCommandTest, MoveTitleFrameMovesAtEveryPointAndStays) {
  Interrupt(-12);
  EXPECT_EQ(Prompt(), J("図枠配置基準座標を入力して下さい"));
  for (double x : {10.0, 20.0, -30.5}) {
    Point(x, x / 2, kEvEntry);
    EXPECT_EQ(w->Pages[0].OriginX, x);
    EXPECT_EQ(w->Pages[0].OriginY, x / 2);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(MainForm().CommandId, -12);
  }
  EXPECT_EQ(w->Modified, 1);
}

TEST_F(ViewCommandTest, WorkOffsets) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 3.25, .Y1 = 4, .X2 = 50, .Y2 = 4}, false);
  w->LocalOriginOn = 1;
  Interrupt(-57);
  EXPECT_EQ(Prompt(), J("ワーク座標値【G57】を入力して下さい"));
  EXPECT_EQ(w->LocalOriginOn, 0);
  EXPECT_EQ(w->InputFlags, 0x11);
  CommandDispatcher(w.get(), kEvYes);
  EXPECT_EQ(Beeps(), 1);
  Point(10, 20.5, kEvEntry);
  EXPECT_EQ(WorkOffsets()[3].Set, 1);
  EXPECT_EQ(WorkOffsets()[3].X, 10);
  EXPECT_EQ(WorkOffsets()[3].Y, 20.5);
  EXPECT_EQ(TDocView::WorkOffsetNumber, 57);
  EXPECT_EQ(w->LocalOrigin.x, 10);
  EXPECT_EQ(w->LocalOriginOn, 0);
  EXPECT_TRUE(Resumed());
  // Again: the point is replaced; a pick near a line end takes that end exactly.
  Interrupt(-57);
  Pick(line, 3.3, 4.1);
  EXPECT_EQ(WorkOffsets()[3].X, 3.25);
  EXPECT_EQ(WorkOffsets()[3].Y, 4);
  for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(WorkOffsets()[i].Set, 0) << i;
  // G54 is fixed when the CAM mode starts: a point under it changes nothing.
  Interrupt(-54);
  Point(1, 1, kEvEntry);
  EXPECT_EQ(WorkOffsets()[0].Set, 0);
  EXPECT_TRUE(Resumed());
}

TEST(WorkOffsetHint, LabelsXAndY) {
  EXPECT_EQ(WorkOffsetHint(10, 20.5), "X10 : Y20.5");
  EXPECT_EQ(WorkOffsetHint(-0.125, 1e-7), "X-0.125 : Y1E-7");
}

}  // namespace
