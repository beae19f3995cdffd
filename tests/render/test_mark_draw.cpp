// The geometric tolerance frame drawer and the surface roughness and finish mark drawers.
#include <cmath>
#include <string>
#include <vector>

#include "render/DisplayList.h"
#include "render/SurfaceMarkDraw.h"
#include "base/MainFormState.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

class MarkDrawTest : public ViewTest {
 protected:
  TestView v;
  void SetUp() override {
    ViewTest::SetUp();
    v.SetDimMetrics(1.0);  // DimCharSize 3.2: the module is 1 mm
    TMainFormState& f = MainForm();
    f.SiageEdit.Text.clear();
    f.SiageLoEdit.Text.clear();
    f.SiageHiEdit.Text.clear();
    f.KikaKousaButton.ImageIndex = 34;
  }
  const tgDrawBuf& At(int i) const { return v.DisplayList[i]; }
  int32_t Tolerance(int characteristic, double fx, double fy, double bx, double by, const std::string& text) {
    MainForm().KikaKousaButton.ImageIndex = 20 + characteristic;
    return v.AddGeometricTolerance({.Color = 0, .Width = 1}, {.Fx = fx, .Fy = fy, .Px = bx - 5, .Py = by - 5, .Sx = bx,
                                                              .Sy = by, .Text = text, .Term = 0, .Slant = 0}, false);
  }
  // x of the vertical lines (walls) among the entries, in order.
  std::vector<double> Walls() const {
    std::vector<double> x;
    for (const tgDrawBuf& e : v.DisplayList)
      if (e.Kind == kDlLine && e.Coord[0] == e.Coord[2] && std::fabs(e.Coord[3] - e.Coord[1]) > 4.99) x.push_back(e.Coord[0]);
    return x;
  }
  void ExpectWalls(const std::vector<double>& expected) const {
    const std::vector<double> walls = Walls();
    ASSERT_EQ(walls.size(), expected.size());
    for (size_t i = 0; i < walls.size(); ++i) EXPECT_NEAR(walls[i], expected[i], 1e-9) << i;
  }
  std::vector<const tgDrawBuf*> Texts() const {
    std::vector<const tgDrawBuf*> t;
    for (const tgDrawBuf& e : v.DisplayList)
      if (e.Kind == kDlText) t.push_back(&e);
    return t;
  }
};

// ---------------------------------------------------------------- tolerance frames

TEST_F(MarkDrawTest, FrameWithoutCommaIsAsWideAsItsText) {
  v.AnnotationToDisplayList(Tolerance(0, 100, 50, 90, 50, "0.01"));
  // Leader, line from the bend to the frame, left edge, wall, top, bottom, right edge, text,
  // symbol.
  ASSERT_EQ(v.DisplayCount(), 9);
  ExpectWalls({100, 105, 113});
  const auto t = Texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0]->Coord[0], 105.8, 1e-12);
  EXPECT_NEAR(t[0]->Coord[1], 48.4, 1e-12);
  EXPECT_EQ(t[0]->Coord[3], 3.2);
  // The frame is 5 mm high about its centre line.
  EXPECT_NEAR(At(2).Coord[1], 47.5, 1e-12);
  EXPECT_NEAR(At(2).Coord[3], 52.5, 1e-12);
}

TEST_F(MarkDrawTest, FrameWithCommasHasACompartmentPerPart) {
  v.AnnotationToDisplayList(Tolerance(0, 0, 0, -10, 0, "0.01,A"));
  ExpectWalls({0, 5, 13, 16.2});
  const auto t = Texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->Text, "0.01");
  EXPECT_NEAR(t[0]->Coord[0], 5.8, 1e-12);
  EXPECT_EQ(t[1]->Text, "A");
  EXPECT_NEAR(t[1]->Coord[0], 13.8, 1e-12);
  // Empty parts keep their compartments.
  v.AnnotationToDisplayList(Tolerance(0, 0, 0, -10, 0, ",,A"));
  EXPECT_EQ(Walls().size(), 5u);
}

TEST_F(MarkDrawTest, FrameLeftOfItsBendEndsAtTheFramePoint) {
  v.AnnotationToDisplayList(Tolerance(0, 50, 0, 60, 0, "0.01"));
  ExpectWalls({37, 42, 50});
}

TEST_F(MarkDrawTest, ModuleFollowsThePageScaleAndTheDimensionTextSize) {
  v.Pages[0].DimScale = 2;
  ConfigDlg().DimCharSize = 4.8;
  v.SetDimMetrics(2);
  v.AnnotationToDisplayList(Tolerance(0, 0, 0, -10, 0, "1"));
  const double m = 2 * 4.8 * 0.3125;
  const std::vector<double> walls = Walls();
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_NEAR(walls[1], 5 * m, 1e-12);
  EXPECT_NEAR(walls[2], (1.6 + 6.6) * m, 1e-12);
  EXPECT_EQ(Texts()[0]->Coord[3], 4.8);  // unscaled: the text entry multiplies by the page scale
}

TEST_F(MarkDrawTest, EachCharacteristicDrawsItsSymbolParts) {
  // Lines, circles and arcs of each symbol, after the nine entries of a one-compartment frame.
  const int parts[15][3] = {{1, 0, 0}, {4, 0, 0}, {0, 1, 0}, {2, 1, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {2, 0, 0},
                            {2, 0, 0}, {2, 1, 0}, {0, 2, 0}, {3, 0, 0}, {3, 0, 0}, {7, 0, 0}, {0, 0, 0}};
  for (int c = 0; c < 14; ++c) {
    v.AnnotationToDisplayList(Tolerance(c, 0, 0, -10, 0, "0.1"));
    int lines = 0, circles = 0, arcs = 0;
    for (int i = 8; i < v.DisplayCount(); ++i) {
      lines += At(i).Kind == kDlLine;
      circles += At(i).Kind == kDlCircle;
      arcs += At(i).Kind == kDlArc;
    }
    EXPECT_EQ(lines, parts[c][0]) << c;
    EXPECT_EQ(circles, parts[c][1]) << c;
    EXPECT_EQ(arcs, parts[c][2]) << c;
  }
  // Position: the circle about the compartment's centre, radius 1.2 m.
  v.AnnotationToDisplayList(Tolerance(9, 10, 20, 0, 20, "0.1"));
  EXPECT_EQ(At(8).Kind, kDlCircle);
  EXPECT_NEAR(At(8).Coord[0], 12.5, 1e-12);
  EXPECT_NEAR(At(8).Coord[1], 20, 1e-12);
  EXPECT_NEAR(At(8).Coord[2], 1.2, 1e-12);
  // A characteristic above 14 draws a frame without a symbol.
  MainForm().KikaKousaButton.ImageIndex = 20 + 15;
  v.AnnotationToDisplayList(v.AddGeometricTolerance({.Color = 0, .Width = 1},
                                                    {.Fx = 0, .Fy = 0, .Px = -5, .Py = -5, .Sx = -10, .Sy = 0,
                                                     .Text = "1", .Term = 0, .Slant = 0}, false));
  EXPECT_EQ(v.DisplayCount(), 8);
}

TEST_F(MarkDrawTest, DatumBoxConnectsToTheSideFacingTheBend) {
  struct Case {
    double bx, by;
    bool connector;
    double ex, ey;
  } cases[] = {
      {-10, 0, true, -2.5, 0}, {10, 3, true, 2.5, 0}, {1, -10, true, 0, -2.5},
      {-1, 10, true, 0, 2.5},  {1, 1, false, 0, 0},   {2.5, 2.5, true, 0, 2.5},
  };
  for (const Case& c : cases) {
    v.AnnotationToDisplayList(Tolerance(14, 0, 0, c.bx, c.by, "A"));
    // Leader (line only, code 0), four sides, the connector, the letter.
    ASSERT_EQ(v.DisplayCount(), c.connector ? 7 : 6) << c.bx << "," << c.by;
    if (c.connector) {
      EXPECT_EQ(At(5).Coord[0], c.bx);
      EXPECT_EQ(At(5).Coord[1], c.by);
      EXPECT_NEAR(At(5).Coord[2], c.ex, 1e-12);
      EXPECT_NEAR(At(5).Coord[3], c.ey, 1e-12);
    }
  }
}

TEST_F(MarkDrawTest, DatumLetterIsCutToTwoBytesNeverInsideACharacter) {
  struct Case {
    std::string text, shown;
    double x;
  } cases[] = {
      {"A", "A", -0.8},
      {"AB", "AB", -1.6},
      {"ABC", "AB", -1.6},
      {pvtest::J("あい"), pvtest::J("あ"), -1.6},
      {"A" + pvtest::J("あ"), "A", -0.8},
  };
  for (const Case& c : cases) {
    v.AnnotationToDisplayList(Tolerance(14, 0, 0, -10, 0, c.text));
    const auto t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->Text, c.shown);
    EXPECT_NEAR(t[0]->Coord[0], c.x, 1e-12);
    EXPECT_NEAR(t[0]->Coord[1], -1.6, 1e-12);
  }
}

// ---------------------------------------------------------------- surface marks

class SurfaceMarkDrawTest : public MarkDrawTest {
 protected:
  int32_t Roughness(int form, double px, double py, double x1 = 0, double y1 = 0, double x2 = 10, double y2 = 0) {
    return v.AddRoughnessSymbol({.Color = 0, .Width = 1}, {.MarkKind = form, .Px = px, .Py = py, .X1 = x1, .Y1 = y1,
                                                           .X2 = x2, .Y2 = y2}, false);
  }
  int32_t Finish(int form, double px, double py) { return v.AddFinishSymbol({.Color = 0, .Width = 1},
                                                                            {.MarkKind = form, .Px = px, .Py = py,
                                                                             .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0},
                                                                            false); }
  static void ExpectPoint(const double* c, double x, double y) {
    EXPECT_NEAR(c[0], x, 1e-9);
    EXPECT_NEAR(c[1], y, 1e-9);
  }
};

TEST_F(SurfaceMarkDrawTest, MarkStandsOnTheFootAndFacesTheSideOfTheClick) {
  v.AnnotationToDisplayList(Finish(1, 5, 4));
  ASSERT_EQ(v.DisplayCount(), 2);
  ExpectPoint(At(0).Coord, 5, 0);
  // Upright: the short stroke goes up and to the left (+l is to the left).
  EXPECT_NEAR(At(0).Coord[2], 5 - 1.85, 1e-9);
  EXPECT_NEAR(At(0).Coord[3], 3.2, 1e-9);
  // Clicked below: turned by half a turn.
  v.AnnotationToDisplayList(Finish(1, 5, -4));
  EXPECT_NEAR(At(0).Coord[2], 5 + 1.85, 1e-9);
  EXPECT_NEAR(At(0).Coord[3], -3.2, 1e-9);
  // On the line: the left side.
  v.AnnotationToDisplayList(Finish(1, 5, 0));
  EXPECT_NEAR(At(0).Coord[3], 3.2, 1e-9);
  // A line the other way round: left is below.
  const TMarkFrame f = MarkFrame(v, v.Elements[size_t(Roughness(1, 5, 4, 10, 0, 0, 0))]);
  EXPECT_NEAR(f.Theta, M_PI / 2, 1e-12);
}

TEST_F(SurfaceMarkDrawTest, RoughnessTrianglesStandOnTheirApexes) {
  v.AnnotationToDisplayList(Roughness(3, 0, 4));
  // Six zigzag lines and the top line; with the mark upright +l is -x.
  ASSERT_EQ(v.DisplayCount(), 7);
  ExpectPoint(At(0).Coord, -5.4, 3.2);
  std::vector<double> apexes;
  for (int i = 0; i < 6; ++i)
    if (std::fabs(At(i).Coord[3]) < 1e-9) apexes.push_back(At(i).Coord[2]);
  ASSERT_EQ(apexes.size(), 3u);
  EXPECT_NEAR(apexes[0], -3.6, 1e-9);
  EXPECT_NEAR(apexes[1], 0, 1e-9);
  EXPECT_NEAR(apexes[2], 3.6, 1e-9);
  ExpectPoint(At(6).Coord, -5.4, 3.2);
  EXPECT_NEAR(At(6).Coord[2], 5.4, 1e-9);
  // One triangle: three lines from the apex.
  v.AnnotationToDisplayList(Roughness(1, 0, 4));
  ASSERT_EQ(v.DisplayCount(), 3);
  ExpectPoint(At(0).Coord, 0, 0);
}

TEST_F(SurfaceMarkDrawTest, WaveRunsThroughItsThreePoints) {
  v.AnnotationToDisplayList(Roughness(0, 0, 4));
  ASSERT_EQ(v.DisplayCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const double* a = At(i).Coord;
    EXPECT_EQ(At(i).Kind, kDlArc);
    EXPECT_NEAR(a[2], 1.6, 1e-12);
    EXPECT_LE(a[3], a[4]);
  }
  // The first arc's ends: (0, 3.02) and (1.07, 0) in the local frame, i.e. x = -3.02 and 0 on
  // the line's left.
  const double* a = At(0).Coord;
  const double ex = a[0] + a[2] * std::cos(a[3]), ey = a[1] + a[2] * std::sin(a[3]);
  const double sx = a[0] + a[2] * std::cos(a[4]), sy = a[1] + a[2] * std::sin(a[4]);
  EXPECT_NEAR(ex, 0, 0.01);
  EXPECT_NEAR(ey, 1.07, 0.01);
  EXPECT_NEAR(sx, -3.02, 0.01);
  EXPECT_NEAR(sy, 0, 0.01);
}

TEST_F(SurfaceMarkDrawTest, DetailedFinishPlacesItsTextsAndTheExtensionBar) {
  v.AnnotationToDisplayList(Finish(2, 5, 4));
  EXPECT_EQ(v.DisplayCount(), 3);  // the bar and the two strokes only
  MainForm().SiageEdit.Text = "G";
  MainForm().SiageLoEdit.Text = "1234";
  MainForm().SiageHiEdit.Text = "123456";
  v.AnnotationToDisplayList(Finish(2, 0, 4));
  ASSERT_EQ(v.DisplayCount(), 7);
  const auto t = Texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0]->Text, "G");
  ExpectPoint(t[0]->Coord, -(1.25 - 1.3), 3.5);
  EXPECT_EQ(t[1]->Text, "123456");
  ExpectPoint(t[1]->Coord, 4.2, 6.9);
  EXPECT_EQ(t[2]->Text, "1234");
  ExpectPoint(t[2]->Coord, 4.2, 3.5);
  for (const tgDrawBuf* e : t) {
    EXPECT_NEAR(e->Coord[2], 0.0, 1e-12);  // reads along the line
    EXPECT_EQ(e->Coord[3], 2.5);
    EXPECT_EQ(e->TextAttr, 0);
  }
  // The extension bar to l = -(6 x 1.25 + 4.2) = -11.7.
  ExpectPoint(At(6).Coord, 3.7, 6.4);
  EXPECT_NEAR(At(6).Coord[2], 11.7, 1e-9);
  EXPECT_NEAR(At(6).Coord[3], 6.4, 1e-9);
  MainForm().SiageEdit.Text.clear();
  MainForm().SiageLoEdit.Text.clear();
  MainForm().SiageHiEdit.Text.clear();
}

TEST_F(SurfaceMarkDrawTest, FormsWithoutAShapeLeaveTheListEmpty) {
  v.AddToDisplayList(kDlLine, 0, 0, 1, 1, 0, 0, 0, 0);
  v.AnnotationToDisplayList(Roughness(5, 0, 4));
  EXPECT_EQ(v.DisplayCount(), 0);
  v.AnnotationToDisplayList(Finish(4, 0, 4));
  EXPECT_EQ(v.DisplayCount(), 0);
  v.AnnotationToDisplayList(Finish(0, 0, 4));
  EXPECT_EQ(v.DisplayCount(), 3);
  EXPECT_EQ(At(2).Kind, kDlCircle);
  v.AnnotationToDisplayList(Finish(3, 0, 4));
  EXPECT_EQ(v.DisplayCount(), 3);
}

}  // namespace
