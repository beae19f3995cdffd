// The CAD import kit and the import of what it walks: pens from colours, pen styles, solids,
// arcs and lines inside block references (turned, mirrored, nested, scaled), polylines, text
// codes, layers, and files that cannot be loaded changing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "exchange/KitImport.h"
#include "exchange/KitLayer.h"
#include "platform/Paths.h"
#include "import_window_fixture.h"
#include "support/TestEnv.h"

namespace {

using pvtest::J;

std::string Fixture(const std::string& name) { return std::string(PELVORO_TEST_DATA) + "/kit/" + name; }

// Degrees of an angle in radians, folded into [0, 360).
double Deg(double radians) {
  double d = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
  if (d < 0) d += 360.0;
  if (d > 360.0 - 1e-7) d -= 360.0;
  return d;
}

// A DXF text of "code value" lines, the code first, one group per line.
std::string Dxf(std::initializer_list<const char*> groups) {
  std::string s;
  for (const char* g : groups) {
    const std::string line(g);
    const size_t sp = line.find(' ');
    s += line.substr(0, sp) + "\n" + (sp == std::string::npos ? "" : line.substr(sp + 1)) + "\n";
  }
  return s;
}

class KitImportTest : public pvtest::ImportWindowTest {
 protected:
  // Imports DXF bytes through the kit.
  void Import(const std::string& dxf, bool layers = false) {
    TKitImage image;
    ASSERT_EQ(image.LoadDxf(dxf), "");
    ImportCadKitImage(*w, image, "/d/kit.dxf", layers, MainForm().FontComboBox.GetValue());
  }
  const tgDrawBase& E(int i) const { return w->Elements[size_t(i)]; }
  void ExpectLine(int i, double x1, double y1, double x2, double y2) const {
    SCOPED_TRACE("element " + std::to_string(i));
    ASSERT_LT(i, w->ElementCount);
    EXPECT_EQ(E(i).Kind, 1);
    EXPECT_NEAR(E(i).D(0), x1, 1e-9);
    EXPECT_NEAR(E(i).D(1), y1, 1e-9);
    EXPECT_NEAR(E(i).D(2), x2, 1e-9);
    EXPECT_NEAR(E(i).D(3), y2, 1e-9);
  }
  void ExpectArc(int i, double cx, double cy, double r, double startDeg, double endDeg) const {
    SCOPED_TRACE("element " + std::to_string(i));
    ASSERT_LT(i, w->ElementCount);
    EXPECT_EQ(E(i).Kind, 3);
    EXPECT_NEAR(E(i).D(0), cx, 1e-9);
    EXPECT_NEAR(E(i).D(1), cy, 1e-9);
    EXPECT_NEAR(E(i).D(2), r, 1e-9);
    EXPECT_NEAR(Deg(E(i).D(3)), startDeg, 1e-6);
    EXPECT_NEAR(Deg(E(i).D(4)), endDeg, 1e-6);
  }
};

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

TEST_F(KitImportTest, PensFromColoursFollowTheTableAndTheConversionSettings) {
  ConfigDlg().AutoPenLine = 9;
  struct Case {
    uint32_t rgb;
    bool black, white;
    int pen;
  } cases[] = {
      {Rgb(255, 0, 0), true, true, 1},       {Rgb(204, 0, 0), true, true, 1},
      {Rgb(0, 0, 0), true, true, 9},         {Rgb(0, 0, 0), false, true, 0},
      {Rgb(128, 128, 128), true, true, 9},   {Rgb(255, 255, 255), true, true, 9},
      {Rgb(255, 255, 255), true, false, 7},  {Rgb(10, 20, 30), true, true, 9},
      {Rgb(10, 20, 30), false, false, 9},    {Rgb(51, 51, 51), true, true, 15},
      {Rgb(176, 196, 222), true, true, 12},  {Rgb(255, 0, 0) | 0xAB000000u, true, true, 1},  // high byte ignored
  };
  for (const Case& c : cases) {
    ConfigDlg().BlackConvert = c.black;
    ConfigDlg().WhiteConvert = c.white;
    // Through a whole file: a line of that true colour (the file holds red in the high byte).
    const uint32_t rgb = c.rgb & 0xFFFFFF;
    const uint32_t fileColour = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    const std::string colour = "420 " + std::to_string(fileColour);
    const int before = w->ElementCount;
    Import(Dxf({"0 SECTION", "2 ENTITIES", "0 LINE", "8 0", colour.c_str(), "10 0", "20 0", "11 5", "21 0",
                "0 ENDSEC", "0 EOF"}));
    ASSERT_EQ(w->ElementCount, before + 1);
    EXPECT_EQ(E(before).Color, c.pen) << std::hex << c.rgb << " black " << c.black << " white " << c.white;
  }
  // The colour index: 1 red, 3 green, 7 white (converted), 8 grey (black's pen, converted).
  ConfigDlg().BlackConvert = ConfigDlg().WhiteConvert = true;
  EXPECT_EQ(PaletteIndexFromRgb(KitColorOfIndex(1)), 1);
  EXPECT_EQ(PaletteIndexFromRgb(KitColorOfIndex(3)), 2);
  EXPECT_EQ(PaletteIndexFromRgb(KitColorOfIndex(7)), 7);
  EXPECT_EQ(PaletteIndexFromRgb(KitColorOfIndex(12)), 1);   // (204, 0, 0)
  EXPECT_EQ(PaletteIndexFromRgb(KitColorOfIndex(250)), 15);  // (51, 51, 51)
}

TEST_F(KitImportTest, SolidsFacesPolylinesAndTextCodes) {
  TKitImage image;
  ASSERT_EQ(image.LoadFromFile(Fixture("kit_shapes.dxf")), "");
  ImportCadKitImage(*w, image, Fixture("kit_shapes.dxf"), false, MainForm().FontComboBox.GetValue());
  ASSERT_EQ(w->ElementCount, 20);
  // The square solid (corners given crosswise) and its outline.
  ExpectLine(0, 0, 0, 10, 0);
  ExpectLine(1, 10, 0, 10, 10);
  ExpectLine(2, 10, 10, 0, 10);
  ExpectLine(3, 0, 10, 0, 0);
  // A triangle: third and fourth corner equal give three lines.
  ExpectLine(4, 20, 0, 30, 0);
  ExpectLine(5, 30, 0, 20, 10);
  ExpectLine(6, 20, 10, 20, 0);
  // A 3D face lists its corners round the face: the same outline, not a bow tie.
  ExpectLine(7, 40, 0, 50, 0);
  ExpectLine(8, 50, 0, 50, 10);
  ExpectLine(9, 50, 10, 40, 10);
  ExpectLine(10, 40, 10, 40, 0);
  // The polyline of one vertex adds nothing; the closed one of four adds four straight lines
  // (its bulge is not used); the open one of three vertices two lines.
  ExpectLine(11, 0, 20, 10, 20);
  ExpectLine(12, 10, 20, 10, 30);
  ExpectLine(13, 10, 30, 0, 30);
  ExpectLine(14, 0, 30, 0, 20);
  ExpectLine(15, 0, 40, 10, 40);
  ExpectLine(16, 10, 40, 10, 50);
  // Texts with the codes replaced; the paper-space circle and the multi-line text add nothing.
  const std::string expect[3] = {J("φ") + "10", "30\xDF", J("±") + "0.1"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(E(17 + i).Kind, 32);
    EXPECT_EQ(w->ElementString(E(17 + i).Str1), expect[i]);
  }
  EXPECT_NEAR(E(18).D(2), std::numbers::pi / 2, 1e-12);  // rotation 90 degrees
  EXPECT_NEAR(E(18).D(3), 3.5, 1e-12);
  EXPECT_EQ(w->Pages[0].Name, "kit_shapes.dxf");
  EXPECT_EQ(w->CurrentLayer, 0);
}

TEST_F(KitImportTest, ArcsAndLinesInsideReferences) {
  ConfigDlg().AutoPenLine = 4;
  TKitImage image;
  ASSERT_EQ(image.LoadFromFile(Fixture("kit_inserts.dxf")), "");
  ImportCadKitImage(*w, image, "kit_inserts.dxf", true, MainForm().FontComboBox.GetValue());
  ASSERT_EQ(w->ElementCount, 6);
  // Turned by 30: the arc of 0 to 90 runs from 30 to 120; its colour comes from the reference
  // (by block, red), the line's from the reference's layer (by layer, green), both dashed.
  ExpectArc(0, 100, 0, 10, 30, 120);
  EXPECT_EQ(E(0).Color, 1);
  EXPECT_EQ(E(0).LineType, 1);
  ExpectLine(1, 100, 0, 100 + 10 * std::cos(std::numbers::pi / 6), 5);
  EXPECT_EQ(E(1).Color, 2);
  EXPECT_EQ(E(1).LineType, 1);
  // Mirrored: the transformed ends do not lie at the turned angles; the arc ends at the
  // direction of the transformed start point and keeps its sweep of 90.
  ExpectArc(2, 200, 0, 10, 90, 180);
  ExpectLine(3, 200, 0, 190, 0);
  // Nested and scaled by 2: the inner reference turns by 90 inside the outer one; the radius
  // follows the scale; white by layer "0" becomes AutoPenLine.
  ExpectArc(4, 300, 0, 20, 90, 180);
  EXPECT_EQ(E(4).Color, 4);
  ExpectLine(5, 300, 0, 300, 20);
  // Pieces on layer "0" take the reference's layer; a reference to a missing block adds nothing.
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"PARTS", "0"}));
  EXPECT_EQ(E(0).Layer, 0);
  EXPECT_EQ(E(4).Layer, 1);
}

TEST_F(KitImportTest, EllipsesFollowTheReferencesTurnScaleAndMirror) {
  // A quarter of an ellipse (centre (10, 0), major semi-axis 5 along x, ratio 0.5) in a block.
  struct Case {
    const char* placement[3];
    double cx, cy, axisDeg, major, startDeg, endDeg;
  } cases[] = {
      {{"50 90", "41 1", "42 1"}, 0, 10, 90, 10, 0, 90},
      {{"50 0", "41 2", "42 2"}, 20, 0, 0, 20, 0, 90},
      {{"50 0", "41 -1", "42 1"}, -10, 0, 180, 10, 270, 360},  // mirrored: runs the other way
  };
  for (const Case& c : cases) {
    const int before = w->ElementCount;
    Import(Dxf({"0 SECTION", "2 BLOCKS", "0 BLOCK", "2 E", "10 0", "20 0", "0 ELLIPSE", "10 10", "20 0", "11 5",
                "21 0", "40 0.5", "41 0", "42 1.5707963267948966", "0 ENDBLK", "0 ENDSEC", "0 SECTION", "2 ENTITIES",
                "0 INSERT", "2 E", "10 0", "20 0", c.placement[0], c.placement[1], c.placement[2], "0 ENDSEC",
                "0 EOF"}));
    ASSERT_EQ(w->ElementCount, before + 1);
    const tgDrawBase& e = E(before);
    SCOPED_TRACE(c.placement[0] + std::string(" ") + c.placement[1]);
    EXPECT_EQ(e.Kind, 5);
    EXPECT_NEAR(e.D(0), c.cx, 1e-9);
    EXPECT_NEAR(e.D(1), c.cy, 1e-9);
    EXPECT_NEAR(Deg(e.D(2)), c.axisDeg, 1e-9);
    EXPECT_NEAR(e.D(3), c.major, 1e-9);
    EXPECT_NEAR(e.D(4), c.major / 2, 1e-9);
    EXPECT_NEAR(e.D(5) * 180 / std::numbers::pi, c.startDeg, 1e-9);
    EXPECT_NEAR(e.D(6) * 180 / std::numbers::pi, c.endDeg, 1e-9);
  }
}

TEST_F(KitImportTest, AnEllipseSeenFromBelowKeepsItsWorldPlaceAndRunsTheOtherWay) {
  // Centre (10, 0), axis 5 along x, ratio 0.5, parameters 0..90 on a plane seen from below:
  // the quarter that lies below the x axis, that is 270..360 seen from above.
  Import(Dxf({"0 SECTION", "2 ENTITIES", "0 ELLIPSE", "10 10", "20 0", "11 5", "21 0", "40 0.5", "41 0",
              "42 1.5707963267948966", "210 0", "220 0", "230 -1", "0 ENDSEC", "0 EOF"}));
  ASSERT_EQ(w->ElementCount, 1);
  const tgDrawBase& e = E(0);
  EXPECT_EQ(e.Kind, 5);
  EXPECT_NEAR(e.D(0), 10, 1e-9);
  EXPECT_NEAR(e.D(1), 0, 1e-9);
  EXPECT_NEAR(Deg(e.D(2)), 0, 1e-9);
  EXPECT_NEAR(e.D(3), 10, 1e-9);
  EXPECT_NEAR(e.D(5) * 180 / std::numbers::pi, 270, 1e-9);
  EXPECT_NEAR(e.D(6) * 180 / std::numbers::pi, 360, 1e-9);
}

TEST_F(KitImportTest, AnEmptyDrawingWithLayersLeavesOneUnnamedLayer) {
  w->Pages[0].Name = "before";
  Import(Dxf({"0 SECTION", "2 ENTITIES", "0 ENDSEC", "0 EOF"}), true);
  EXPECT_EQ(w->Pages[0].Name, "kit.dxf");
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{""}));
  EXPECT_EQ(w->Pages[0].Layers[0].Visible, 1);
}

TEST_F(KitImportTest, AFileThatDoesNotLoadChangesNothing) {
  w->Pages[0].Name = "mine";
  w->AddLayer("keep");
  const auto layers = LayerNames();
  struct Case {
    std::string path;
    std::string reasonStart;
  } cases[] = {
      {Fixture("drawing.dwg"), "DWG"},
      {Fixture("drawing.dwf"), "DWF"},
      {Fixture("truncated.dxf"), "DXF Syntax Error Line is : "},
      {Fixture("no_such_file.dxf"), ""},
      {Fixture("not_a_drawing.dxf"), ""},
  };
  for (const Case& c : cases) {
    const std::string reason = ImportCadKitFile(*w, c.path, true, MainForm().FontComboBox.GetValue());
    EXPECT_FALSE(reason.empty()) << c.path;
    EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
    EXPECT_EQ(w->Pages[0].Name, "mine");
    EXPECT_EQ(LayerNames(), layers);
    EXPECT_EQ(w->ElementCount, 0);
  }
}

TEST(KitLayer, WalkHandsEveryEntityWithItsTransform) {
  TKitImage image;
  ASSERT_EQ(image.LoadFromFile(Fixture("kit_inserts.dxf")), "");
  std::vector<int32_t> kinds;
  std::vector<double> angles;
  TKitIterate it;
  EXPECT_TRUE(image.Iterate(
      it,
      [&](const TKitEntity& e, const TKitIterate& at) {
        kinds.push_back(e.GetEntType());
        TKitIterate copy = at;
        DoScale2D(copy);
        angles.push_back(copy.Angle);
      },
      [](const TKitEntity& e) { return e.GetEntType() == kKitViewport; }));
  // Each reference comes first, then its block's pieces.
  EXPECT_EQ(kinds, (std::vector<int32_t>{kKitInsert, kKitArc, kKitLine, kKitInsert, kKitArc, kKitLine, kKitInsert,
                                         kKitInsert, kKitArc, kKitLine, kKitInsert}));
  EXPECT_NEAR(angles[1], 30, 1e-9);
  EXPECT_NEAR(angles[4], 180, 1e-9);
  EXPECT_NEAR(angles[8], 90, 1e-9);
}

TEST(KitLayer, BlocksThatContainThemselvesOrMultiplyEndTheWalk) {
  // A block holding a reference to itself is entered once.
  TKitImage image;
  ASSERT_EQ(image.LoadDxf(Dxf({"0 SECTION", "2 BLOCKS", "0 BLOCK", "2 SELF", "10 0", "20 0", "0 INSERT", "2 SELF",
                               "10 1", "20 0", "0 LINE", "10 0", "20 0", "11 1", "21 0", "0 ENDBLK", "0 ENDSEC",
                               "0 SECTION", "2 ENTITIES", "0 INSERT", "2 SELF", "10 0", "20 0", "0 ENDSEC",
                               "0 EOF"})),
            "");
  int count = 0;
  TKitIterate it;
  EXPECT_TRUE(image.Iterate(it, [&](const TKitEntity&, const TKitIterate&) { ++count; }, nullptr));
  EXPECT_EQ(count, 3);
  // A grid of a million places stops at the budget.
  TKitImage grid;
  ASSERT_EQ(grid.LoadDxf(Dxf({"0 SECTION", "2 BLOCKS", "0 BLOCK", "2 B", "10 0", "20 0", "0 LINE", "10 0", "20 0",
                              "11 1", "21 0", "0 ENDBLK", "0 ENDSEC", "0 SECTION", "2 ENTITIES", "0 INSERT", "2 B",
                              "70 1000", "71 1000", "44 1", "45 1", "0 ENDSEC", "0 EOF"})),
            "");
  grid.ExpansionBudget = 1000;
  count = 0;
  EXPECT_FALSE(grid.Iterate(it, [&](const TKitEntity&, const TKitIterate&) { ++count; }, nullptr));
  EXPECT_LE(count, 1001);
  // So does a grid of a billion by a billion places of an empty block.
  TKitImage empty;
  ASSERT_EQ(empty.LoadDxf(Dxf({"0 SECTION", "2 BLOCKS", "0 BLOCK", "2 B", "10 0", "20 0", "0 ENDBLK", "0 ENDSEC",
                               "0 SECTION", "2 ENTITIES", "0 INSERT", "2 B", "70 1000000000", "71 1000000000",
                               "0 ENDSEC", "0 EOF"})),
            "");
  empty.ExpansionBudget = 1000;
  EXPECT_FALSE(empty.Iterate(it, [&](const TKitEntity&, const TKitIterate&) {}, nullptr));
}

}  // namespace
