// The SXF reader: preparing a line (feature name, replacement sets, fields), the placement of
// composite figures, every drawing feature, and where a broken file stops.
#include <cmath>
#include <fstream>
#include <initializer_list>

#include <gtest/gtest.h>

#include "exchange/CADPanel.h"
#include "exchange/DxfReader.h"
#include "exchange/PanelGeometry.h"
#include "exchange/PanelReaders.h"
#include "exchange/SxfReader.h"
#include "support/TestEnv.h"

namespace {

using CADPanel::kPi;
constexpr double kDeg = kPi / 180.0;

// "#n = name('a','b',...)" with every argument in single quotes.
std::string Feature(const std::string& name, std::initializer_list<std::string> args) {
  std::string s = "#1 = " + name + "(";
  bool first = true;
  for (const std::string& a : args) {
    s += (first ? "'" : ",'") + a + "'";
    first = false;
  }
  return s + ")";
}

// A feature of n arguments, all '0' but the ones given.
std::string Wide(const std::string& name, int n, std::initializer_list<std::pair<int, std::string>> set) {
  std::vector<std::string> args(static_cast<size_t>(n), "0");
  for (const auto& [i, v] : set) args[static_cast<size_t>(i)] = v;
  std::string s = "#1 = " + name + "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ",'" : "'") + args[i] + "'";
  return s + ")";
}

class SxfReaderTest : public pvtest::AppTest {
 protected:
  TCADPanel panel;
  std::string Load(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return ReportText(LoadSxfBytes(bytes, panel).Report);
  }
  const TDrawBase& E(int i) const { return panel.Entity(i); }
  TDPoint V(int i, int k) const { return panel.Vertex(E(i).V[k]); }
  std::string Layer(int i) const { return panel.GetLayerName(E(i).LayerIndex); }
};

TEST_F(SxfReaderTest, FeatureNamesAreTheTokenBeforeTheParenthesis) {
  EXPECT_EQ(SxfFeatureName("#12 = line_feature('1')"), "line_feature");
  EXPECT_EQ(SxfFeatureName("#12 = polyline_feature('1')"), "polyline_feature");
  EXPECT_EQ(SxfFeatureName("#12=ellipse_arc_feature ('1')"), "ellipse_arc_feature");
  EXPECT_EQ(SxfFeatureName("/*SXF line_feature"), "");
}

TEST_F(SxfReaderTest, ReplacementSetsKeepTheSecondByteOfADoubleByteCharacter) {
  const std::string hyo = pvtest::J("表");  // 0x95 0x5C
  ASSERT_EQ(hyo[1], '\\');
  EXPECT_EQ(SxfReplace("'" + hyo + "\\A','x''y')", 1), "\"" + hyo + "A\",\"x\" y\")");
  EXPECT_EQ(SxfReplace("'1',('2','3'))", 2), "\"1\",\"2\",\"3\"");
  EXPECT_EQ(SxfReplace("'1','2')", 3), "1,2");
  EXPECT_EQ(SxfReplace("'a\\b',(1))", 4), "\"ab\",(1))");
  EXPECT_EQ(SxfReplace("'a\\b',(1))", 5), "\"ab\",1");
}

TEST_F(SxfReaderTest, FieldsSplitAtCommasAndBlanksAndKeepQuotedText) {
  const struct {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"a,b", {"a", "b"}},
      {"  a  b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"x, \"\"y\"\"\",z", {"x, \"y\"", "z"}},
      {"\"2\")", {"2", ")"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SxfSplitFields(c.in), c.out) << c.in;
}

TEST_F(SxfReaderTest, ALineBeforeTheFirstFigureTakesItsPlacement) {
  panel.SetDimScale(3);
  panel.ExtMinX = 7;
  EXPECT_EQ(Load({"/*SXF", Feature("layer_feature", {"First", "1"}), Feature("layer_feature", {"Second", "1"}),
                  Feature("line_feature", {"1", "2", "1", "3", "0.0", "0.0", "10.0", "5.0"}),
                  Feature("sfig_org_feature", {"FIG", "1"}),
                  Feature("sfig_locate_feature", {"1", "FIG", "100.0", "0.0", "0.0", "2.0", "2.0"}),
                  // after the last figure: unplaced
                  Feature("line_feature", {"2", "4", "1", "1", "0.0", "0.0", "1.0", "1.0"}), "SXF*/"}),
            "");
  EXPECT_EQ(panel.GetLayerList(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_EQ(panel.GetEntityCount(), 2);
  EXPECT_EQ(V(0, 0), (TDPoint{100, 0}));
  EXPECT_EQ(V(0, 1), (TDPoint{120, 10}));
  EXPECT_EQ(Layer(0), "First");
  EXPECT_EQ(E(0).Color, 2);
  EXPECT_EQ(E(0).Width, 3);
  EXPECT_EQ(E(0).LineType, 0);
  EXPECT_EQ(V(1, 1), (TDPoint{1, 1}));
  EXPECT_EQ(Layer(1), "Second");
  EXPECT_EQ(panel.DimScale(), 1.0);
  EXPECT_EQ(panel.ExtMinX, 0);
}

TEST_F(SxfReaderTest, AFileWithoutFiguresIsReadUnplaced) {
  EXPECT_EQ(Load({Feature("layer_feature", {"A", "1"}),
                  Feature("circle_feature", {"1", "5", "1", "2", "3.0", "4.0", "5.0"}),
                  Feature("line_feature", {"0", "1", "1", "1", "0.0", "0.0", "1.0", "0.0"}),
                  Feature("line_feature", {"9", "1", "1", "1", "0.0", "0.0", "1.0", "0.0"})}),
            "");
  ASSERT_EQ(panel.GetEntityCount(), 3);
  double cx, cy, r;
  ASSERT_TRUE(panel.GetCircle(0, cx, cy, r));
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(E(0).Color, 5);
  EXPECT_EQ(Layer(1), "-1");  // layer code 0
  EXPECT_EQ(Layer(2), "8");   // beyond the table
}

TEST_F(SxfReaderTest, ClockwiseArcsTurnCounterClockwise) {
  const struct {
    const char* flag;
    const char* start;
    const char* end;
    double s, e;
  } cases[] = {{"1", "30.0", "120.0", -240, 30}, {"1", "0.0", "90.0", -270, 0},
               {"1", "90.0", "0.0", 0, 90},      {"0", "30.0", "120.0", 30, 120}};
  for (const auto& c : cases) {
    panel.ClearEntities();
    EXPECT_EQ(Load({Feature("arc_feature", {"1", "1", "1", "1", "0.0", "0.0", "5.0", c.flag, c.start, c.end})}),
              "");
    double cx, cy, r, s, e;
    ASSERT_TRUE(panel.GetArc(0, cx, cy, r, s, e)) << c.start;
    EXPECT_NEAR(s, c.s * kDeg, 1e-12) << c.start << " " << c.flag;
    EXPECT_NEAR(e, c.e * kDeg, 1e-12) << c.start << " " << c.flag;
  }
}

TEST_F(SxfReaderTest, TextAnchorsMoveThePointToTheBottomLeftCorner) {
  const struct {
    const char* anchor;
    TDPoint at;
  } cases[] = {{"5", {-5, -2}}, {"3", {-10, 0}}, {"6", {-10, -2}}, {"1", {0, 0}}, {"0", {0, 0}}};
  const std::string hyo = pvtest::J("表");
  for (const auto& c : cases) {
    panel.ClearEntities();
    EXPECT_EQ(Load({Wide("text_string_feature", 12,
                         {{0, "1"}, {1, "1"}, {2, "3"}, {3, hyo + "\\A"}, {6, "4.0"}, {7, "10.0"}, {9, "90.0"},
                          {11, c.anchor}})}),
              "");
    double x, y, angle, height;
    std::string text;
    ASSERT_TRUE(panel.GetText(0, x, y, angle, height, text)) << c.anchor;
    EXPECT_EQ((TDPoint{x, y}), c.at) << c.anchor;
    EXPECT_EQ(height, 4);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    EXPECT_EQ(text, hyo + "A");
    EXPECT_EQ(E(0).Color, 3);
  }
}

TEST_F(SxfReaderTest, DimensionsAndLabelsArePlacedAndScaled) {
  EXPECT_EQ(Load({Feature("layer_feature", {"D", "1"}),
                  Wide("radius_dim_feature", 18,
                       {{0, "1"}, {1, "2"}, {8, "1"}, {10, "3.0"}, {11, "4.0"}, {15, "R5"}, {16, "6.0"}, {17, "8.0"}}),
                  Wide("diameter_dim_feature", 23,
                       {{0, "1"}, {1, "2"}, {8, "1"}, {13, "2"}, {15, "6.0"}, {16, "0.0"}, {20, "D6"}}),
                  Wide("angular_dim_feature", 38,
                       {{0, "1"}, {1, "2"}, {7, "300.0"}, {8, "30.0"}, {10, "1.0"}, {17, "0.0"}, {18, "2.0"},
                        {23, "1"}, {28, "1"}, {35, "90"}}),
                  Wide("linear_dim_feature", 39,
                       {{0, "1"}, {1, "2"}, {9, "0.0"}, {10, "0.0"}, {13, "0.0"}, {14, "1.0"}, {16, "10.0"},
                        {17, "0.0"}, {22, "1"}, {27, "1"}, {34, "10"}, {35, "5.0"}, {36, "3.0"}, {38, "4.0"}}),
                  "#9 = label_feature('1','3','0','0','2','(0.0,10.0)','(0.0,5.0)','2','0','0','0','NOTE')",
                  Feature("sfig_org_feature", {"F", "1"}),
                  Feature("sfig_locate_feature", {"1", "F", "10.0", "0.0", "0.0", "2.0", "2.0"})}),
            "");
  ASSERT_EQ(panel.GetEntityCount(), 5);
  double x1, y1, x2, y2, d1, d2, radius;
  int32_t a1, a2;
  std::string text;
  ASSERT_TRUE(panel.GetRadiusDim(0, x1, y1, x2, y2, d1, d2, a1, text));
  EXPECT_EQ((TDPoint{x1, y1}), (TDPoint{22, 16}));
  EXPECT_EQ((TDPoint{x2, y2}), (TDPoint{10, 0}));
  EXPECT_DOUBLE_EQ(d1, 10);  // 5 under scale 2
  EXPECT_EQ(text, "R5");
  EXPECT_EQ(Layer(0), "D");
  ASSERT_TRUE(panel.GetDiameterDim(1, x1, y1, x2, y2, radius, a1, a2, text));
  EXPECT_EQ((TDPoint{x2, y2}), (TDPoint{16, 0}));
  EXPECT_DOUBLE_EQ(radius, 6);
  EXPECT_EQ(a2, 2);
  EXPECT_EQ(E(2).Kind, TPanelKind::AngleDim);
  EXPECT_NEAR(E(2).D[0], -60 * kDeg, 1e-12);  // 300 taken 360 down
  EXPECT_NEAR(E(2).D[1], 30 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(E(2).D[2], 2);
  EXPECT_DOUBLE_EQ(E(2).D[3], 4);
  double angle;
  ASSERT_TRUE(panel.GetLinearDim(3, x1, y1, x2, y2, d1, d2, angle, a1, a2, text));
  // The text point moved back by half the text's width, then placed.
  EXPECT_NEAR(x1, 10 + 2 * 3, 1e-9);
  EXPECT_NEAR(y1, 6, 1e-9);
  EXPECT_NEAR(angle, kPi / 2, 1e-12);
  EXPECT_EQ(E(4).Kind, TPanelKind::ArrowText);
  EXPECT_EQ(V(4, 0), (TDPoint{30, 10}));
  EXPECT_EQ(V(4, 1), (TDPoint{10, 0}));
  EXPECT_EQ(E(4).Text, "NOTE");
  EXPECT_EQ(E(4).Color, 3);
}

TEST_F(SxfReaderTest, PolylinesAddOneLineASegment) {
  EXPECT_EQ(Load({"#1 = polyline_feature('1','1','1','1','3','(0.0,10.0,20.0)','(0.0,5.0,0.0)')",
                  "#2 = polyline_feature('1','1','1','1','1','0.0','0.0')",
                  "#3 = ellipse_arc_feature('1','1','1','1','0.0','0.0','5.0','1.0','0','0','90','0')"}),
            "");
  ASSERT_EQ(panel.GetEntityCount(), 2);
  EXPECT_EQ(E(0).Kind, TPanelKind::Line);
  EXPECT_EQ(V(1, 1), (TDPoint{20, 0}));
}

TEST_F(SxfReaderTest, ABrokenLineStopsTheReadAndSaysWhere) {
  const struct {
    std::vector<std::string> lines;
    std::string error;
    int entities;
  } cases[] = {
      // an unquoted y scale keeps its parenthesis
      {{Feature("layer_feature", {"A", "1"}), Feature("sfig_org_feature", {"F", "1"}),
        "#3 = sfig_locate_feature('1','F','0.0','0.0','0.0','1.0',1.0)"},
       "SXF Syntax Error Line is : 0", 0},
      {{Feature("line_feature", {"1", "1", "1", "1", "0", "0", "1", "1"}), "/* nothing */",
        Feature("line_feature", {"1", "1", "1", "1", "x", "0", "1", "1"})},
       "SXF Syntax Error Line is : 2", 1},
      {{"#1 = polyline_feature('1','1','1','1','3','0.0,10.0,20.0','0.0,5.0')"}, "SXF Syntax Error Line is : 0", 1},
      {{Feature("circle_feature", {"1", "1", "1"})}, "SXF Syntax Error Line is : 0", 0},
  };
  for (const auto& c : cases) {
    panel.ClearEntities();
    panel.SetDimScale(2);
    std::string bytes;
    for (const std::string& l : c.lines) bytes += l + "\n";
    const TReadResult r = LoadSxfBytes(bytes, panel);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(ReportText(r.Report), c.error) << c.lines.back();
    EXPECT_EQ(panel.GetEntityCount(), c.entities) << c.lines.back();
    EXPECT_EQ(panel.DimScale(), 1.0);
    if (&c == &cases[0]) EXPECT_EQ(panel.GetLayerList().size(), 1u);  // the first pass's layer stays
  }
}

TEST_F(SxfReaderTest, FilesAreReadByTheirExtension) {
  const std::string dir = pvtest::MakeTempDir("sxfext");
  std::ofstream(dir + "/Plan.SFC", std::ios::binary)
      << Feature("line_feature", {"1", "1", "1", "1", "0", "0", "1", "1"}) << "\n";
  EXPECT_TRUE(LoadPanelDrawing(panel, dir + "/plan.sfc").Ok);
  EXPECT_EQ(panel.GetEntityCount(), 1);
  panel.SetDimScale(2);
  EXPECT_EQ(ReportText(panel.LoadSxf(dir + "/none.sfc").Report), dir + "/none.sfcIs Not Found...");
  EXPECT_EQ(panel.DimScale(), 2.0);
}

}  // namespace
