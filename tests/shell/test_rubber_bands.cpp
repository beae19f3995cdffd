// The rubber bands, the highlight list and the pick box: every kind comes off the window as
// it went on, bit for bit, through mouse moves, full redraws and interrupting commands; and
// the shapes the kinds draw.
#include <QImage>
#include <cmath>
#include <functional>

#include "shell/MainForm.h"
#include "docwindow/hit_fixture.h"
#include "document/Geometry.h"
#include "platform/qt/QImageCanvas.h"

namespace {

using Starter = std::function<void(TMDIChild* W, double dx, double dy)>;

struct KindCase {
  int32_t kind;
  const char* name;
  Starter start;  // starts the kind with its fixed inputs moved by (dx, dy)
};

// The document elements some kinds preview are added by the test before it starts them.
int32_t g_dim = -1, g_arrow = -1, g_text = -1, g_multi = -1, g_symbol = -1;

std::vector<KindCase> Kinds() {
  using W_ = TMDIChild*;
  return {
      {2, "line", [](W_ W, double dx, double dy) { RubberBandLine(W, -10 + dx, -5 + dy, 0x42); }},
      {3, "ortho line", [](W_ W, double dx, double dy) { RubberBandOrthoLine(W, -10 + dx, -5 + dy, 0x42); }},
      {4, "rectangle", [](W_ W, double dx, double dy) { RubberBandRectangle(W, -10 + dx, -5 + dy, 0x42); }},
      {5, "zoom rectangle", [](W_ W, double dx, double dy) { RubberBandZoomRectangle(W, -10 + dx, -5 + dy, 0x42); }},
      {6, "centred rectangle",
       [](W_ W, double dx, double dy) { RubberBandCentredRectangle(W, -10 + dx, -5 + dy, 0x42); }},
      {7, "aspect rectangle",
       [](W_ W, double dx, double dy) {
         W->ImageAspect = 0.75;
         RubberBandAspectRectangle(W, -10 + dx, -5 + dy, 0x42);
       }},
      {8, "line at angle",
       [](W_ W, double dx, double dy) {
         W->CommandAngle = 0.5;
         RubberBandLineAtAngle(W, -10 + dx, -5 + dy, 0x42);
       }},
      {9, "curve",
       [](W_ W, double dx, double dy) {
         W->EnteredPoints[0] = {-30 + dx, -20 + dy};
         W->EnteredPoints[1] = {-20 + dx, 10 + dy};
         W->EnteredPoints[2] = {0 + dx, -10 + dy};
         W->EnteredCount = 3;
         W->EnteredClosed = 0;
         RubberBandCurve(W, 0.1 + dx, -9.9 + dy, 0x42);
       }},
      {10, "curve point",
       [](W_ W, double dx, double dy) {
         W->EnteredPoints[0] = {-30 + dx, -20 + dy};
         W->EnteredPoints[1] = {-20 + dx, 10 + dy};
         W->EnteredPoints[2] = {0 + dx, -10 + dy};
         W->EnteredPoints[3] = {20 + dx, 5 + dy};
         W->EnteredCount = 4;
         W->EnteredClosed = 1;
         W->EditedPassPoint = 1;
         RubberBandCurvePoint(W, -20 + dx, 10 + dy, 0x42);
       }},
      {11, "circle by centre", [](W_ W, double dx, double dy) { RubberBandCircleByCentre(W, dx, dy, 0x42); }},
      {13, "circle by diameter", [](W_ W, double dx, double dy) { RubberBandCircleByDiameter(W, dx, dy, 0x02); }},
      {14, "circle by 3 points",
       [](W_ W, double dx, double dy) {
         RubberBandCircleBy3Points(W, -10 + dx, 0 + dy, 0x02);
         RubberBandCircleBy3Points(W, 0 + dx, 8 + dy, 0x44);
       }},
      {15, "arc radius", [](W_ W, double dx, double dy) { RubberBandArcRadius(W, dx, dy, 0x42, 0.3, 2.0); }},
      {16, "move circle", [](W_ W, double dx, double dy) { RubberBandMoveCircle(W, dx, dy, 0x42, 6, -1, 1.5); }},
      {17, "arc by 3 points",
       [](W_ W, double dx, double dy) {
         RubberBandArcBy3Points(W, -10 + dx, 0 + dy, 0x02);
         RubberBandArcBy3Points(W, 0 + dx, 8 + dy, 0x44);
       }},
      {18, "move dimension", [](W_ W, double, double) { RubberBandMoveDimension(W, 0, 0, 0x42, g_dim); }},
      {19, "annotation",
       [](W_ W, double, double) {
         W->DragPointIndex = 1;
         RubberBandAnnotation(W, 0, 0, 0x42, g_arrow);
       }},
      {19, "text", [](W_ W, double, double) { RubberBandAnnotation(W, 0, 0, 0x42, g_text); }},
      {19, "multi-line text", [](W_ W, double, double) { RubberBandAnnotation(W, 0, 0, 0x42, g_multi); }},
      {20, "symbol",
       [](W_ W, double dx, double dy) {
         SetSymbolPreviewFile("S.qs7");
         RubberBandSymbol(W, dx, dy, 0x42, 0.3, 1.5);
       }},
      {21, "move symbol", [](W_ W, double dx, double dy) { RubberBandMoveSymbol(W, dx, dy, 0x42, g_symbol); }},
      {23, "length dimension",
       [](W_ W, double dx, double dy) {
         RubberBandLengthDimension(W, -10 + dx, -5 + dy, 0x02);
         RubberBandLengthDimension(W, 10 + dx, 3 + dy, 0x44);
       }},
      {24, "linear dimension",
       [](W_ W, double dx, double dy) {
         RubberBandLinearDimension(W, -10 + dx, -5 + dy, 0x02);
         RubberBandLinearDimension(W, 0.4, 0, 0x08);
         RubberBandLinearDimension(W, 10 + dx, 3 + dy, 0x44);
       }},
      {25, "chamfer dimension",
       [](W_ W, double dx, double dy) {
         RubberBandChamferDimension(W, -10 + dx, -5 + dy, 0x02);
         RubberBandChamferDimension(W, 10 + dx, 3 + dy, 0x44);
       }},
      {26, "diameter dimension",
       [](W_ W, double dx, double dy) {
         RubberBandDiameterDimension(W, 6, 0, 0x10);
         RubberBandDiameterDimension(W, dx, dy, 0x42);
       }},
      {27, "radius dimension",
       [](W_ W, double dx, double dy) {
         RubberBandRadiusDimension(W, 6, 0, 0x10);
         RubberBandRadiusDimension(W, dx, dy, 0x42);
       }},
      {29, "angle dimension",
       [](W_ W, double dx, double dy) {
         RubberBandAngleDimension(W, 0.2, 2.5, 0x08);
         RubberBandAngleDimension(W, dx, dy, 0x42);
       }},
      {30, "coordinate dimension", [](W_ W, double dx, double dy) { RubberBandCoordinateDimension(W, dx, dy, 0x42); }},
      {31, "progressive dimension",
       [](W_ W, double dx, double dy) {
         RubberBandProgressiveDimension(W, -10 + dx, -5 + dy, 0x02);
         RubberBandProgressiveDimension(W, 10 + dx, 3 + dy, 0x44);
       }},
  };
}

// Twenty cursor points: ordinary ones, repeats, the fixed points themselves, collinear and
// nearly coincident ones, and points far outside the window.
const tgDPoint kPath[20] = {{5, 3},      {5, 3},       {12, -7},   {-10, -5}, {0, 0},     {-20, 15},  {30.5, 20.25},
                            {0.0004, 0}, {40, -30},    {10, 16},   {-45, 35}, {250, -3},  {0, -400},  {-10, 0},
                            {10, 3},     {-20, 10.05}, {-19.95, 10}, {3, 3},  {7.5, -2.5}, {-33, -12}};

enum class Scenario { Plain, Redraw, Interrupt, SameKindInterrupt, RedrawWhileInterrupted };
const char* ScenarioName(Scenario s) {
  switch (s) {
    case Scenario::Plain: return "plain";
    case Scenario::Redraw: return "full redraw";
    case Scenario::Interrupt: return "interruption";
    case Scenario::SameKindInterrupt: return "interruption by the same kind";
    case Scenario::RedrawWhileInterrupted: return "full redraw while interrupted";
  }
  return "";
}

const KindCase* g_interruptingKind = nullptr;
void NoStep(TMDIChild*, int32_t) {}
// The interrupting command: on its start it shows its own band (the zoom window's, or the
// suspended command's kind with other inputs).
void InterruptingStep(TMDIChild* W, int32_t e) {
  if (e != kEvStart) return;
  if (g_interruptingKind)
    g_interruptingKind->start(W, 3.5, -2.25);
  else
    RubberBandZoomRectangle(W, 8, 8, 0x42);
}

class RubberBandTest : public pvtest::HitWindowTest {
 protected:
  void SetUp() override {
    HitWindowTest::SetUp();
    RegisterStepFunction(1000, NoStep);
    RegisterStepFunction(-1, InterruptingStep);
    TheMainForm().AcCommandExecute("LineButton");
    // A drawing under the bands: lines, a circle, a text and the elements some kinds move.
    w->AddLine({0, 0, 1}, {.X1 = -50, .Y1 = -40, .X2 = 50, .Y2 = 40}, false);
    w->AddLine({2, 0, 3}, {.X1 = -50, .Y1 = 0, .X2 = 50, .Y2 = 0}, false);
    w->AddCircle({4, 2, 1}, {.Cx = 0, .Cy = 0, .R = 12}, false);
    g_text = w->AddText({.Color = 5}, {.X = -30, .Y = 20, .Angle = 0.2, .Height = 5, .Text = "AB", .Font = "",
                                       .Slant = 0}, false);
    g_multi = w->AddMultiText({.Color = 6}, {.X = 20, .Y = 30, .Angle = 0, .Height = 4, .Text = "ABC\r\nD", .Font = "",
                                             .Align = 0, .Slant = 0}, false);
    g_dim = w->AddLinearDim({.Color = 1, .Width = 1}, {.Px = -20, .Py = -25, .X1 = 15, .Y1 = -25, .X2 = 0, .Y2 = 0,
                                                       .Direction = 0, .Oblique = 0, .Term1 = 1, .Term2 = 1, .Hide1 = 0,
                                                       .Hide2 = 0, .Slant = 0, .Value = "35", .Lower = "", .Upper = ""},
                            false);
    g_arrow = w->AddArrow1Line({.Color = 3, .Width = 1}, {.Tx = 25, .Ty = -10, .Px = 35, .Py = -20, .Term = 1}, false);
    g_symbol = w->AddSymbol({.X = -35, .Y = -30, .Angle = 0.5, .Scale = 2, .File = "S.qs7"}, false);
    g_interruptingKind = nullptr;
  }
  void TearDown() override {
    RegisterStepFunction(1000, nullptr);
    RegisterStepFunction(-1, nullptr);
    g_interruptingKind = nullptr;
    HitWindowTest::TearDown();
  }
  // The window's picture: the pixel buffer, or the Qt image while one is the canvas.
  std::vector<uint32_t> Shot() const {
    if (!qimage) return Image();
    std::vector<uint32_t> v;
    for (int y = 0; y < qimage->height(); ++y)
      for (int x = 0; x < qimage->width(); ++x) v.push_back(qimage->pixel(x, y));
    return v;
  }
  QImage* qimage = nullptr;
  void Move(double x, double y) {
    w->LastInputPoint = {x, y};
    DrawRubberBand(w.get(), 0x60);
  }
  // Start, 20 moves with the scenario's event after the tenth, erase.
  void Run(const KindCase& k, Scenario s) {
    k.start(w.get(), 0, 0);
    for (int i = 0; i < 20; ++i) {
      Move(kPath[i].x, kPath[i].y);
      if (i != 10) continue;
      switch (s) {
        case Scenario::Plain: break;
        case Scenario::Redraw: w->RedrawAll(true); break;
        case Scenario::Interrupt:
        case Scenario::SameKindInterrupt:
        case Scenario::RedrawWhileInterrupted: {
          g_interruptingKind = s == Scenario::SameKindInterrupt ? &k : nullptr;
          const auto suspended = Shot();
          TheMainForm().AcCommandExecute("BoxZoomButton");
          Move(1, 2);
          Move(-7, 4);
          if (s == Scenario::RedrawWhileInterrupted) w->RedrawAll(true);
          Move(9, 9);
          w->FormKeyDown(TMDIChild::kKeyEscape, 0);  // back to the suspended command
          ASSERT_EQ(TheMainForm().CommandId, 1000);
          ASSERT_EQ(w->RubberBandKind, k.kind);
          // The resumed command's own band is back, exactly as it was.
          ASSERT_EQ(Shot(), suspended);
          break;
        }
      }
    }
    EraseRubberBand(w.get());
  }
};

TEST_F(RubberBandTest, EveryKindLeavesTheWindowAsItWas) {
  for (Scenario s : {Scenario::Plain, Scenario::Redraw, Scenario::Interrupt, Scenario::SameKindInterrupt,
                     Scenario::RedrawWhileInterrupted}) {
    for (const KindCase& k : Kinds()) {
      SCOPED_TRACE(std::string(k.name) + ", " + ScenarioName(s));
      Redraw();
      const auto before = Image();
      k.start(w.get(), 0, 0);
      EXPECT_EQ(w->RubberBandKind, k.kind);
      Move(5, 3);
      EXPECT_NE(Image(), before) << "the band shows";
      EraseRubberBand(w.get());
      ASSERT_EQ(Image(), before);
      Run(k, s);
      EXPECT_EQ(w->RubberBandKind, 0);
      EXPECT_EQ(w->DrawCanvas->Pen().mode, platform::PenMode::Copy);
      ASSERT_EQ(Image(), before);
    }
  }
}

TEST_F(RubberBandTest, EveryKindLeavesAQtImageAsItWas) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  platform::QImageCanvas qc(&image);
  w->SetWindowCanvas(&qc);
  qimage = &image;
  for (Scenario s : {Scenario::Plain, Scenario::Redraw, Scenario::SameKindInterrupt}) {
    for (const KindCase& k : Kinds()) {
      SCOPED_TRACE(std::string(k.name) + ", " + ScenarioName(s));
      Redraw();
      const QImage before = image.copy();
      Run(k, s);
      ASSERT_TRUE(image == before);
    }
  }
  qimage = nullptr;
  w->SetWindowCanvas(&pw->canvas);
}

TEST_F(RubberBandTest, RedrawShowsTheBandOnceAndRepeatedMovesLeaveOneShape) {
  Redraw();
  const auto before = Image();
  RubberBandLine(w.get(), -10, -5, 0x42);
  Move(20, 10);
  const auto one = Image();
  Move(20, 10);
  EXPECT_EQ(Image(), one) << "two moves to the same point leave one shape";
  w->LastInputPoint = {20, 10};
  w->RedrawAll(true);
  EXPECT_EQ(Image(), one) << "the redraw puts the band back once";
  Move(-30, 10);
  Move(20, 10);
  EXPECT_EQ(Image(), one);
  EraseRubberBand(w.get());
  EXPECT_EQ(Image(), before);
  // Kind 0 draws nothing; erasing it only leaves the pen in copy mode.
  w->DrawCanvas->SetPenMode(platform::PenMode::NotXor);
  DrawRubberBand(w.get(), 0x60);
  EraseRubberBand(w.get());
  EXPECT_EQ(w->DrawCanvas->Pen().mode, platform::PenMode::Copy);
  EXPECT_EQ(Image(), before);
}

TEST_F(RubberBandTest, TheShapesOfTheKinds) {
  auto remembered = [](int32_t kind) { return RubberBandRemembered(kind); };
  using Seg = std::array<double, 4>;
  // Kind 3: a cursor exactly diagonal from the start gives the vertical segment.
  RubberBandOrthoLine(w.get(), 0, 0, 0x42);
  Move(5, 5);
  EXPECT_EQ(remembered(3).Segments, (std::vector<Seg>{{0, 0, 0, 5}}));
  Move(6, 5);
  EXPECT_EQ(remembered(3).Segments, (std::vector<Seg>{{0, 0, 6, 0}}));
  EraseRubberBand(w.get());
  // Kind 7: on the horizontal through the corner dy counts as 0.00005.
  w->ImageAspect = 0.5;
  RubberBandAspectRectangle(w.get(), 0, 0, 0x42);
  Move(10, 0);
  EXPECT_EQ(remembered(7).Segments[1], (Seg{10, 0, 10, 5}));
  EraseRubberBand(w.get());
  // Kind 8: the foot of the cursor on the line from the start along the command angle.
  w->CommandAngle = geom::kHalfPi / 2;
  RubberBandLineAtAngle(w.get(), 0, 0, 0x42);
  Move(10, 0);
  ASSERT_EQ(remembered(8).Segments.size(), 1u);
  EXPECT_NEAR(remembered(8).Segments[0][2], 5, 1e-12);
  EXPECT_NEAR(remembered(8).Segments[0][3], 5, 1e-12);
  EraseRubberBand(w.get());
  // Kind 13: nothing within 0.001 of the first point.
  RubberBandCircleByDiameter(w.get(), 0, 0, 0x02);
  Move(0.0005, 0);
  EXPECT_TRUE(remembered(13).Arcs.empty());
  EXPECT_FALSE(RubberBandShown(13));
  Move(10, 0);
  EXPECT_EQ(remembered(13).Arcs, (std::vector<std::array<double, 5>>{{5, 0, 5, 0, geom::kTwoPi}}));
  EraseRubberBand(w.get());
  // Kind 14: nothing for a cursor on the line through the first two points.
  RubberBandCircleBy3Points(w.get(), 0, 0, 0x02);
  RubberBandCircleBy3Points(w.get(), 10, 0, 0x44);
  Move(20, 0);
  EXPECT_TRUE(remembered(14).Arcs.empty());
  Move(5, 5);
  ASSERT_EQ(remembered(14).Arcs.size(), 1u);
  EXPECT_NEAR(remembered(14).Arcs[0][0], 5, 1e-12);
  EXPECT_NEAR(remembered(14).Arcs[0][2], 5, 1e-12);
  EraseRubberBand(w.get());
  // Kind 17: the arc always passes through M, and flips with the side of S->M.
  RubberBandArcBy3Points(w.get(), 0, 0, 0x02);
  RubberBandArcBy3Points(w.get(), 5, 5, 0x44);
  for (tgDPoint p : {tgDPoint{10, 0}, tgDPoint{10, 8}, tgDPoint{-3, 9}, tgDPoint{8, 1}}) {
    SCOPED_TRACE(p.x);
    Move(p.x, p.y);
    ASSERT_EQ(remembered(17).Arcs.size(), 1u);
    const auto a = remembered(17).Arcs[0];
    double m = std::atan2(5 - a[1], 5 - a[0]);
    while (m < a[3]) m += geom::kTwoPi;
    EXPECT_LE(m, a[4] + 1e-9) << "M lies on the arc";
  }
  Move(10, 0);  // right of S->M: from P's angle to S's
  EXPECT_NEAR(remembered(17).Arcs[0][3], 0, 1e-9);
  EXPECT_NEAR(remembered(17).Arcs[0][4], geom::kPi, 1e-9);
  EraseRubberBand(w.get());
  // Kind 23: P.x exactly at x1 gives the vertical form.
  RubberBandLengthDimension(w.get(), 0, 0, 0x02);
  RubberBandLengthDimension(w.get(), 10, 4, 0x44);
  Move(5, 20);
  EXPECT_EQ(remembered(23).Segments[2], (Seg{0, 20, 10, 20}));
  Move(0, 20);
  EXPECT_EQ(remembered(23).Segments[2], (Seg{0, 0, 0, 4}));
  EraseRubberBand(w.get());
  // Kind 24: across pi/2 the extension lines are vertical and the dimension line horizontal.
  RubberBandLinearDimension(w.get(), 0, 0, 0x02);
  RubberBandLinearDimension(w.get(), geom::kHalfPi, 0, 0x08);
  RubberBandLinearDimension(w.get(), 10, 4, 0x44);
  Move(5, 20);
  ASSERT_EQ(remembered(24).Segments.size(), 3u);
  EXPECT_NEAR(remembered(24).Segments[2][1], 20, 1e-9);
  EXPECT_NEAR(remembered(24).Segments[2][3], 20, 1e-9);
  EXPECT_NEAR(remembered(24).Segments[0][2], 0, 1e-9);
  EraseRubberBand(w.get());
  // Kind 26: inside the circle the whole diameter towards the cursor; outside from the cursor
  // through the centre to the far side.
  RubberBandDiameterDimension(w.get(), 5, 0, 0x10);
  RubberBandDiameterDimension(w.get(), 0, 0, 0x42);
  Move(0, 2);
  EXPECT_EQ(remembered(26).Segments, (std::vector<Seg>{{0, 5, 0, -5}}));
  Move(0, 8);
  EXPECT_EQ(remembered(26).Segments, (std::vector<Seg>{{0, 8, 0, -5}}));
  EraseRubberBand(w.get());
  // Kind 27 under the radius command (4060): inside, from the centre towards the cursor.
  TheMainForm().CommandId = 4060;
  RubberBandRadiusDimension(w.get(), 5, 0, 0x10);
  RubberBandRadiusDimension(w.get(), 0, 0, 0x42);
  Move(2, 0);
  EXPECT_EQ(remembered(27).Segments, (std::vector<Seg>{{0, 0, 5, 0}}));
  Move(8, 0);
  EXPECT_EQ(remembered(27).Segments, (std::vector<Seg>{{0, 0, 8, 0}}));
  EraseRubberBand(w.get());
  TheMainForm().CommandId = 4080;  // another radius command: from the cursor's foot to the far side
  RubberBandRadiusDimension(w.get(), 5, 0, 0x10);
  RubberBandRadiusDimension(w.get(), 0, 0, 0x42);
  Move(8, 0);
  EXPECT_EQ(remembered(27).Segments, (std::vector<Seg>{{8, 0, -5, 0}}));
  EraseRubberBand(w.get());
  TheMainForm().CommandId = 1000;
  // Kind 29: nothing within 0.01 of the centre.
  RubberBandAngleDimension(w.get(), 0, 1, 0x08);
  RubberBandAngleDimension(w.get(), 0, 0, 0x42);
  Move(0.005, 0);
  EXPECT_TRUE(remembered(29).Arcs.empty());
  EraseRubberBand(w.get());
}

TEST_F(RubberBandTest, TheCurvePreview) {
  Redraw();
  const auto before = Image();
  w->EnteredPoints[0] = {-30, -20};
  w->EnteredPoints[1] = {-20, 10};
  w->EnteredPoints[2] = {0, -10};
  w->EnteredCount = 3;
  RubberBandCurve(w.get(), 0.1, -9.9, 0x42);
  Move(20, 10);
  EXPECT_EQ(RubberBandRemembered(9).CurvePoints, 4u);
  EXPECT_EQ(w->EnteredPoints[3].x, 20);
  const auto shown = Image();
  // On a collected point the preview stays as it is.
  Move(-20, 10);
  EXPECT_EQ(Image(), shown);
  EXPECT_EQ(w->EnteredPoints[3].x, 20);
  // Within 0.1 of the last collected point: the curve through the collected points only.
  Move(0.05, -9.95);
  EXPECT_EQ(RubberBandRemembered(9).CurvePoints, 3u);
  // A full redraw with the cursor on a collected point shows no preview, and the next move
  // takes off nothing that is not there.
  w->LastInputPoint = {-20, 10};
  w->RedrawAll(true);
  EXPECT_EQ(Image(), before);
  Move(20, 10);
  EXPECT_EQ(Image(), shown);
  // The list erased after points were dropped still takes off what was drawn.
  w->EnteredCount = 2;
  EraseRubberBand(w.get());
  EXPECT_EQ(Image(), before);
}

TEST_F(RubberBandTest, AFullCurveListKeepsThePreviewPointInItsOwnSlot) {
  for (int i = 0; i < 100; ++i) w->EnteredPoints[i] = {i * 0.5 - 25, (i % 7) * 2.0};
  w->EnteredCount = 100;
  w->EnteredClosed = 0;
  w->EditedPassPoint = 7;
  RubberBandCurve(w.get(), 30, 30, 0x42);
  Move(31, 32);
  EXPECT_EQ(w->EnteredCount, 100);
  EXPECT_EQ(w->EnteredClosed, 0);
  EXPECT_EQ(w->EditedPassPoint, 7);
  EXPECT_EQ(w->EnteredPoints[100].x, 31);
  EXPECT_EQ(RubberBandRemembered(9).CurvePoints, 101u);
  EraseRubberBand(w.get());
}

TEST_F(RubberBandTest, HighlightsAndThePickBox) {
  Redraw();
  const auto before = Image();
  ClearHighlights(w.get());
  for (int i = 0; i < 9; ++i) PushHighlight(w.get(), 1 + i % 3, -30 + 5 * i, -20, 3, 0.5, 2.5);
  EXPECT_EQ(w->HighlightCount, 8);
  DrawHighlights(w.get());
  const auto shown = Image();
  EXPECT_NE(shown, before);
  // The ninth was ignored: drawing the list again takes every shape off.
  ClearHighlights(w.get());
  w->HighlightCount = 0;
  DrawHighlights(w.get());
  EXPECT_EQ(Image(), shown);
  for (int i = 0; i < 8; ++i) PushHighlight(w.get(), 1 + i % 3, -30 + 5 * i, -20, 3, 0.5, 2.5);
  DrawHighlights(w.get());
  EXPECT_EQ(Image(), before);
  // A full redraw draws the list again after repainting.
  w->RedrawAll(true);
  EXPECT_EQ(Image(), shown);
  DrawHighlights(w.get());
  ClearHighlights(w.get());
  EXPECT_EQ(Image(), before);
  // A code other than 1 to 3 is kept but never drawn.
  PushHighlight(w.get(), 7, 0, 0, 10, 10, 0);
  DrawHighlights(w.get());
  EXPECT_EQ(Image(), before);
  ClearHighlights(w.get());
  // The pick box twice: nothing changes.
  DrawPickBox(w.get(), 3, 4);
  EXPECT_NE(Image(), before);
  DrawPickBox(w.get(), 3, 4);
  EXPECT_EQ(Image(), before);
}

TEST_F(RubberBandTest, ARestartLeavesNoHighlightBandOrPickBox) {
  w->AddLine({0, 0, 1}, {.X1 = 10, .Y1 = 20, .X2 = 30, .Y2 = 20}, false);
  Redraw();
  const auto before = Image();
  ClearHighlights(w.get());
  PushHighlight(w.get(), 2, 0, 0, 7, 0, 0);
  DrawHighlights(w.get());
  RubberBandRectangle(w.get(), -5, -5, 0x42);
  Move(20, 10);
  // A snap mark from point input with automatic recognition.
  AllSnapButtons(true);
  SetInputMode(w.get(), 0x3F, 0x11);
  HoverAt(29.5, 20.5);
  ASSERT_EQ(w->HoverState, -2);
  EXPECT_NE(Image(), before);
  CommandDispatcher(w.get(), kEvStart);
  EXPECT_EQ(w->HighlightCount, 0);
  EXPECT_EQ(w->RubberBandKind, 0);
  EXPECT_EQ(w->HoverState, -1);
  EXPECT_EQ(Image(), before);
}

}  // namespace
