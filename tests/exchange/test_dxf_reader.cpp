// The DXF reader: lines and codes, numbers, sections, layers and attributes, every entity
// kind, texts and their encodings, and what a broken file leaves behind.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dxf_fixture.h"
#include "exchange/PanelGeometry.h"
#include "exchange/PanelJson.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

using namespace dxftest;

namespace {

constexpr double kPi = CADPanel::kPi;
constexpr double kDeg = kPi / 180.0;

class DxfReaderTest : public pvtest::AppTest {
 protected:
  TPanelStore store;
  std::string Load(const std::string& dxf) { return Read(dxf, store); }
  TDrawBase E(int i) const { return store.Entity(i); }
  TDPoint V(int i, int k) const { return store.Vertex(store.Entity(i).V[k]); }
  std::string Layer(int i) const { return store.GetLayerName(store.Entity(i).LayerIndex); }
};

const std::string kLine = Lines({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});

TEST_F(DxfReaderTest, ReadsALineWithPenWidthOne) {
  EXPECT_EQ(Load(Entities(kLine)), "");
  ASSERT_EQ(store.GetEntityCount(), 1);
  EXPECT_EQ(E(0).Kind, TPanelKind::Line);
  EXPECT_EQ(E(0).Width, 1);
  EXPECT_EQ(V(0, 0), (TDPoint{1, 2}));
  EXPECT_EQ(V(0, 1), (TDPoint{3, 4}));
}

TEST_F(DxfReaderTest, SyntaxErrorOnLineSevenKeepsWhatCameBefore) {
  const std::string dxf = Lines({"  0", "POINT", "10", "5", "20", "6", "X", "LINE"});
  EXPECT_EQ(Load(Lines({"0", "SECTION", "2", "ENTITIES"}) + dxf), "DXF Syntax Error Line is : 11");
  EXPECT_EQ(store.GetEntityCount(), 0);  // the point was not finished
  TPanelStore second;
  EXPECT_EQ(Read(Lines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "X"}), second),
            "DXF Syntax Error Line is : 7");
}

TEST_F(DxfReaderTest, EntitiesBeforeTheFailingLineStay) {
  const std::string dxf = Lines({"0", "SECTION", "2", "ENTITIES"}) + kLine + Lines({"0", "CIRCLE", "40", "abc"});
  EXPECT_EQ(Load(dxf), "DXF Syntax Error Line is : 20");
  EXPECT_EQ(store.GetEntityCount(), 1);
}

TEST_F(DxfReaderTest, BinaryFileFailsOnLineOne) {
  const std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x08SECTION";
  EXPECT_EQ(Load(binary), "DXF Syntax Error Line is : 1");
}

TEST_F(DxfReaderTest, NumbersParseStrictlyInTheCLocale) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"1e+20", true}, {"-2.5", true},  {" 7 ", true}, {".5", true},   {"5.", true},
               {"nan", false},  {"inf", false},  {"0x10", false}, {"1,5", false}, {"", false},
               {"1e", false},   {"--1", false},  {"1e999", false}};
  for (const Case& c : cases) {
    TPanelStore s;
    const std::string err = Read(Entities(Lines({"0", "CIRCLE", "10", c.text, "20", "0", "40", "1"})), s);
    EXPECT_EQ(err.empty(), c.ok) << c.text << ": " << err;
    if (c.ok) EXPECT_EQ(s.GetEntityCount(), 1) << c.text;
  }
}

TEST_F(DxfReaderTest, CodesWithBlanksAndCrLf) {
  std::string dxf = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10 \r\n1.5\r\n 20\r\n2\r\n  0\r\nENDSEC\r\n";
  EXPECT_EQ(Load(dxf), "");
  ASSERT_EQ(store.GetEntityCount(), 1);
  EXPECT_EQ(V(0, 0), (TDPoint{1.5, 2}));
}

TEST_F(DxfReaderTest, CtrlZEndsTheFileWithoutError) {
  std::string dxf = Lines({"0", "SECTION", "2", "ENTITIES"}) + kLine + Lines({"0", "ENDSEC"}) + "\x1a" + "garbage";
  EXPECT_EQ(Load(dxf), "");
  EXPECT_EQ(store.GetEntityCount(), 1);
}

TEST_F(DxfReaderTest, FileEndingInsideAnEntityKeepsWhatWasReadAndSaysSo) {
  std::string dxf = Lines({"0", "SECTION", "2", "ENTITIES"}) + kLine + Lines({"0", "LINE", "10", "0", "20"});
  EXPECT_EQ(Load(dxf), "DXF Syntax Error Line is : 21");  // the code 20 without its value
  EXPECT_EQ(store.GetEntityCount(), 1);
}

TEST_F(DxfReaderTest, MissingFileNamesIt) {
  EXPECT_EQ(ReportText(LoadDxfFile("/no/such/file.dxf", store).Report), "/no/such/file.dxfIs Not Found...");
}

TEST_F(DxfReaderTest, ExtMinIsResetByTheNextFile) {
  const std::string header = Section("HEADER", Lines({"9", "$ACADVER", "1", "AC1009", "9", "$EXTMIN", "10", "100",
                                                      "20", "50", "30", "0", "9", "$EXTMAX", "10", "7", "20", "8"}));
  EXPECT_EQ(Load(header + Entities(kLine)), "");
  EXPECT_EQ(store.ExtMinX, 100);
  EXPECT_EQ(store.ExtMinY, 50);
  EXPECT_EQ(Load(Entities(kLine)), "");
  EXPECT_EQ(store.ExtMinX, 0);
  EXPECT_EQ(store.ExtMinY, 0);
  EXPECT_EQ(store.GetEntityCount(), 2);  // the reader adds; it never empties
}

TEST_F(DxfReaderTest, LayerTableComesFirstAndResolvesByLayer) {
  const std::string tables = Tables({{"WALL", 1, "DASHED"}, {"UNUSED", 3, "CONTINUOUS"}, {"OFF", -5, "CENTER"}});
  auto line = [](std::initializer_list<std::string> extra) {
    std::string s = Lines({"0", "LINE", "8", "WALL", "10", "0", "20", "0", "11", "1", "21", "0"});
    for (const std::string& e : extra) s += e + "\n";
    return s;
  };
  const std::string body = line({}) + line({"62", "256"}) + line({"6", "BYLAYER"}) + line({"62", "3", "6", "DOT"}) +
                           Lines({"0", "LINE", "8", "NOWHERE", "10", "0", "20", "0", "11", "1", "21", "0"}) +
                           Lines({"0", "LINE", "8", "OFF", "10", "0", "20", "0", "11", "1", "21", "0"}) +
                           Lines({"0", "LWPOLYLINE", "8", "WALL", "62", "1", "10", "0", "20", "0", "10", "1", "20", "0"}) +
                           Lines({"0", "MTEXT", "8", "WALL", "62", "256", "10", "0", "20", "0", "40", "1", "1", "M"});
  EXPECT_EQ(Load(tables + Entities(body)), "");
  EXPECT_EQ(store.GetLayerList(), (std::vector<std::string>{"WALL", "UNUSED", "OFF", "NOWHERE"}));
  ASSERT_EQ(store.GetEntityCount(), 8);
  struct Want {
    int lineType, color;
  } want[] = {{1, 2}, {1, 2}, {1, 2}, {2, 3}, {0, 0}, {3, 4}, {1, 2}, {0, 2}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(E(i).LineType, want[i].lineType) << i;
    EXPECT_EQ(E(i).Color, want[i].color) << i;
  }
}

TEST_F(DxfReaderTest, PaperSpaceFlag) {
  const std::string body =
      Lines({"0", "LINE", "67", "0", "10", "0", "20", "0", "11", "1", "21", "0"}) +  // 0 changes nothing
      Lines({"0", "LINE", "67", "1", "10", "0", "20", "0", "11", "2", "21", "0"}) +
      Lines({"0", "SOLID", "67", "1", "10", "0", "20", "0", "11", "1", "21", "0", "12", "0", "22", "1"}) +
      Lines({"0", "POLYLINE", "67", "0", "70", "1", "0", "VERTEX", "10", "0", "20", "0", "0", "VERTEX", "10", "5",
             "20", "0", "0", "VERTEX", "10", "5", "20", "5", "0", "SEQEND"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 4);  // the line in model space and the closed polyline's three sides
  EXPECT_EQ(V(0, 1).X, 1);
}

TEST_F(DxfReaderTest, ArcAngles) {
  struct Case {
    double a50, a51, start, end;
  } cases[] = {{350, 10, -10, 10}, {30, 370, -330, 10}, {0, 90, 0, 90}, {0, 360, 0, 360},
               {-10, -350, -10, 10}, {1e300, 1e300 + 1, 0, 0}};
  for (const Case& c : cases) {
    TPanelStore s;
    char a[64], b[64];
    std::snprintf(a, sizeof a, "%.17g", c.a50);
    std::snprintf(b, sizeof b, "%.17g", c.a51);
    ASSERT_EQ(Read(Entities(Lines({"0", "ARC", "10", "1", "20", "2", "40", "3", "50", a, "51", b})), s), "");
    ASSERT_EQ(s.GetEntityCount(), 1) << c.a50;
    double cx, cy, r, s0, s1;
    ASSERT_TRUE(s.GetArc(0, cx, cy, r, s0, s1));
    if (c.a50 > 1e10) {  // so large that no fraction is left: any one arc, in bounded time
      EXPECT_LE(s1 - s0, CADPanel::kTwoPi);
      continue;
    }
    EXPECT_NEAR(s0, c.start * kDeg, 1e-12) << c.a50;
    EXPECT_NEAR(s1, c.end * kDeg, 1e-12) << c.a50;
  }
}

TEST_F(DxfReaderTest, PolylineClosingAndBulges) {
  auto lw = [](const std::string& flags, const std::string& bulge) {
    return Lines({"0", "LWPOLYLINE", "90", "3", "70", flags, "10", "0", "20", "0", "42", bulge, "10", "10", "20", "0",
                  "10", "10", "20", "10"});
  };
  struct Case {
    std::string flags;
    int count;
  } cases[] = {{"1", 3}, {"0", 2}, {"128", 2}, {"129", 3}};
  for (const Case& c : cases) {
    TPanelStore s;
    ASSERT_EQ(Read(Entities(lw(c.flags, "0")), s), "");
    EXPECT_EQ(s.GetEntityCount(), c.count) << c.flags;
  }
  for (const char* bulge : {"1", "-1"}) {
    TPanelStore s;
    ASSERT_EQ(Read(Entities(lw("0", bulge)), s), "");
    ASSERT_EQ(s.GetEntityCount(), 2);
    ASSERT_EQ(s.Entity(0).Kind, TPanelKind::Arc);
    double cx, cy, r, a0, a1;
    s.GetArc(0, cx, cy, r, a0, a1);
    EXPECT_NEAR(cx, 5, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_NEAR(r, 5, 1e-9);
    const double mid = (a0 + a1) / 2;  // bulge 1 passes (5, -5), bulge -1 passes (5, 5)
    EXPECT_NEAR(cy + r * std::sin(mid), bulge[0] == '-' ? 5 : -5, 1e-9) << bulge;
  }
}

TEST_F(DxfReaderTest, PolylineOddities) {
  // Vertex groups before any 10, a POLYLINE without SEQEND followed by a LINE.
  const std::string body =
      Lines({"0", "LWPOLYLINE", "42", "1", "20", "5", "10", "0", "20", "0", "10", "1", "20", "0"}) +
      Lines({"0", "POLYLINE", "70", "0", "0", "VERTEX", "10", "0", "20", "0", "0", "VERTEX", "10", "3", "20", "0"}) +
      kLine;
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 3);
  EXPECT_EQ(E(1).Kind, TPanelKind::Line);
  EXPECT_EQ(V(1, 1).X, 3);
  EXPECT_EQ(V(2, 0), (TDPoint{1, 2}));
}

TEST_F(DxfReaderTest, SplineFramesAndFaceRecordsAreNoOutlinePoints) {
  const std::string body = Lines({"0", "POLYLINE", "70", "4", "0", "VERTEX", "70", "16", "10", "50", "20", "50", "0",
                                  "VERTEX", "70", "8", "10", "0", "20", "0", "0", "VERTEX", "70", "8", "10", "4", "20",
                                  "0", "0", "VERTEX", "70", "128", "10", "0", "20", "0", "0", "SEQEND"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 1);
  EXPECT_EQ(V(0, 0), (TDPoint{0, 0}));
  EXPECT_EQ(V(0, 1), (TDPoint{4, 0}));
}

TEST_F(DxfReaderTest, ExtrusionDownwardsMirrors) {
  const std::string body =
      Lines({"0", "CIRCLE", "10", "5", "20", "1", "40", "2", "230", "-1"}) +
      Lines({"0", "ARC", "10", "5", "20", "1", "40", "2", "50", "0", "51", "90", "230", "-1.0"}) +
      Lines({"0", "LWPOLYLINE", "70", "0", "10", "1", "20", "1", "10", "4", "20", "1", "230", "-1"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 3);
  double cx, cy, r, a0, a1;
  store.GetCircle(0, cx, cy, r);
  EXPECT_EQ(cx, -5);
  store.GetArc(1, cx, cy, r, a0, a1);
  EXPECT_EQ(cx, -5);
  EXPECT_NEAR(std::fmod(a0 + 4 * kPi, 2 * kPi), 90 * kDeg, 1e-12);
  EXPECT_NEAR(a1 - a0, 90 * kDeg, 1e-12);
  EXPECT_NEAR(std::cos(a0), 0, 1e-12);
  EXPECT_NEAR(std::cos(a1), -1, 1e-12);  // the arc now runs from 90 to 180 degrees
  EXPECT_EQ(V(2, 0).X, -1);
  EXPECT_EQ(V(2, 1).X, -4);
}

TEST_F(DxfReaderTest, EllipseThroughParameterZeroIsKept) {
  const std::string body =
      Lines({"0", "ELLIPSE", "10", "0", "20", "0", "11", "10", "21", "0", "40", "0.5", "41", "5.5", "42", "0.5"}) +
      Lines({"0", "ELLIPSE", "10", "0", "20", "0", "11", "0", "21", "4", "40", "0.5", "41", "0", "42",
             "6.283185307179586"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 2);
  double cx, cy, axis, a, b, t0, t1;
  store.GetEllipse(0, cx, cy, axis, a, b, t0, t1);
  EXPECT_NEAR(a, 10, 1e-12);
  EXPECT_NEAR(b, 5, 1e-12);
  EXPECT_NEAR(t0, 5.5, 1e-12);
  EXPECT_NEAR(t1, 2 * kPi + 0.5, 1e-12);
  store.GetEllipse(1, cx, cy, axis, a, b, t0, t1);
  EXPECT_NEAR(axis, kPi / 2, 1e-12);
  EXPECT_NEAR(a, 4, 1e-12);
  EXPECT_NEAR(t1 - t0, 2 * kPi, 1e-12);
}

TEST_F(DxfReaderTest, SolidsSplinesAndHatches) {
  const std::string body =
      Lines({"0", "SOLID", "10", "0", "20", "0", "11", "10", "21", "0", "12", "0", "22", "10", "13", "10", "23", "10"}) +
      Lines({"0", "SOLID", "10", "0", "20", "0", "11", "10", "21", "0", "12", "0", "22", "10"}) +  // a triangle
      Lines({"0", "SPLINE", "70", "8", "10", "0", "20", "0", "10", "10", "20", "10", "10", "20", "20", "0"}) +
      Lines({"0", "SPLINE", "70", "8", "10", "0", "20", "0", "10", "10", "20", "10"}) +  // two points: nothing
      Lines({"0", "SPLINE", "70", "1", "10", "0", "20", "0", "10", "10", "20", "10", "10", "20", "20", "0", "10", "0",
             "20", "0"}) +
      Lines({"0", "SPLINE", "70", "0", "11", "0", "21", "0", "11", "1", "21", "1", "11", "2", "21", "0", "11", "3",
             "21", "1"}) +  // fit points only
      Lines({"0", "HATCH", "10", "0", "20", "0", "30", "0", "91", "1", "92", "1", "93", "4", "72", "1", "10", "0",
             "20", "0", "11", "10", "21", "0", "72", "1", "10", "10", "20", "0", "11", "10", "21", "10", "72", "1",
             "10", "10", "20", "10", "11", "0", "21", "10", "72", "1", "10", "0", "20", "10", "11", "0", "21", "0",
             "97", "0", "75", "0", "98", "1", "10", "99", "20", "99"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 6);
  EXPECT_EQ(V(0, 2), (TDPoint{10, 10}));  // third and fourth corner taken in outline order
  EXPECT_EQ(V(0, 3), (TDPoint{0, 10}));
  EXPECT_EQ(V(1, 2), (TDPoint{0, 10}));
  EXPECT_EQ(V(1, 3), (TDPoint{0, 10}));
  TArrayDPoint pts;
  bool closed;
  store.GetPointList(2, pts, closed);
  EXPECT_EQ(pts, (TArrayDPoint{{0, 0}, {10, 10}, {20, 0}}));
  store.GetPointList(3, pts, closed);
  EXPECT_EQ(pts, (TArrayDPoint{{0, 0}, {10, 10}, {20, 0}}));  // the repeated first point dropped
  EXPECT_TRUE(closed);
  store.GetPointList(4, pts, closed);
  EXPECT_EQ(pts.size(), 4u);
  EXPECT_EQ(E(5).Kind, TPanelKind::Hatch);
  store.GetPointList(5, pts, closed);
  EXPECT_EQ(pts, (TArrayDPoint{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST_F(DxfReaderTest, HatchArcEdgesAreFlattened) {
  // A half disc: a line edge and a counter-clockwise arc edge from 0 to 180 degrees.
  const std::string body = Lines({"0", "HATCH", "10", "0", "20", "0", "91", "1", "92", "1", "93", "2", "72", "1", "10",
                                  "-5", "20", "0", "11", "5", "21", "0", "72", "2", "10", "0", "20", "0", "40", "5",
                                  "50", "0", "51", "180", "73", "1", "97", "0"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 1);
  TArrayDPoint pts;
  bool closed;
  store.GetPointList(0, pts, closed);
  ASSERT_GE(pts.size(), 10u);
  for (size_t i = 1; i < pts.size(); ++i) {
    EXPECT_NEAR(std::hypot(pts[i].X, pts[i].Y), 5, 1e-9);
    EXPECT_GE(pts[i].Y, -1e-9);
  }
}

TEST_F(DxfReaderTest, TextsAndTheirCodes) {
  const std::string body =
      Lines({"0", "TEXT", "10", "1", "20", "2", "40", "2.5", "50", "90", "1", "%%c20"}) +
      Lines({"0", "TEXT", "10", "1", "20", "2", "40", "2.5", "1", "%%C20 %%d %%p %%%"}) +
      Lines({"0", "MTEXT", "10", "1", "20", "2", "40", "2.5", "1", "\\W0.8;ABC"}) +
      Lines({"0", "MTEXT", "10", "1", "20", "2", "40", "2.5", "1", "AB\\W0.8;CD"}) +
      Lines({"0", "MTEXT", "10", "1", "20", "2", "40", "2.5", "11", "0", "21", "1", "3", "first ", "3", "second ",
             "1", "last"}) +
      Lines({"0", "TEXT", "10", "0", "20", "0", "40", "1", "1", "\\U+2205 \\U+00B0 \\U+00B1 \\U+3042"});
  EXPECT_EQ(Load(Entities(body)), "");
  ASSERT_EQ(store.GetEntityCount(), 6);
  EXPECT_EQ(E(0).Text, pvtest::J("φ20"));
  EXPECT_NEAR(E(0).D[0], kPi / 2, 1e-15);
  EXPECT_EQ(E(0).D[1], 2.5);
  EXPECT_EQ(E(1).Text, pvtest::J("φ20 ° ± %"));
  EXPECT_EQ(E(2).Text, "ABC");
  EXPECT_EQ(E(3).Text, "ABCD");
  EXPECT_EQ(E(4).Text, "first second last");
  EXPECT_NEAR(E(4).D[0], kPi / 2, 1e-15);
  EXPECT_EQ(E(5).Text, pvtest::J("φ ° ± あ"));
}

TEST_F(DxfReaderTest, TextEncodings) {
  const std::string jp = "日本語ソ表";  // ソ and 表 end in a backslash byte in code page 932
  struct Case {
    std::string header, text, want;
    int replaced;
  } cases[] = {
      {"", pvtest::J(jp), pvtest::J(jp), 0},
      {Lines({"9", "$DWGCODEPAGE", "3", "ANSI_932"}), pvtest::J(jp + "\\U+00B1"), pvtest::J(jp + "±"), 0},
      {Lines({"9", "$ACADVER", "1", "AC1021"}), jp + "\xF0\x9F\x98\x80" + "한", pvtest::J(jp) + "??", 2},
      {Lines({"9", "$ACADVER", "1", "AC1032"}), "\xE2\x88\x85" "20", pvtest::J("φ20"), 0},
      {Lines({"9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3", "ANSI_1252"}), "caf\xE9", "caf?", 1},
      {Lines({"9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3", "ANSI_1252"}), "\\U+65E5", pvtest::J("日"), 0},
  };
  for (const Case& c : cases) {
    TPanelStore s;
    TDxfReadInfo info;
    const std::string dxf = Section("HEADER", c.header) +
                            Entities(Lines({"0", "TEXT", "8", c.text, "10", "0", "20", "0", "40", "1", "1", c.text}));
    ASSERT_EQ(Read(dxf, s, &info), "");
    ASSERT_EQ(s.GetEntityCount(), 1);
    EXPECT_EQ(s.Entity(0).Text, c.want) << c.header;
    EXPECT_EQ(s.GetLayerName(0), c.want);
    EXPECT_EQ(info.ReplacedChars, 2 * c.replaced) << c.header;  // the layer name and the text
  }
}

// ---------------------------------------------------------------------------- blocks

std::string Blocks(const std::string& body) { return Section("BLOCKS", body); }
std::string Block(const std::string& name, double bx, double by, const std::string& body) {
  char x[32], y[32];
  std::snprintf(x, sizeof x, "%g", bx);
  std::snprintf(y, sizeof y, "%g", by);
  return Lines({"0", "BLOCK", "8", "0", "2", name, "70", "0", "10", x, "20", y}) + body + Lines({"0", "ENDBLK"});
}
std::string Insert(const std::string& name, const std::string& extra) {
  return Lines({"0", "INSERT", "8", "PARTS", "2", name}) + extra;
}

TEST_F(DxfReaderTest, InsertScalesInBlockCoordinatesThenTurnsThenMoves) {
  const std::string blocks = Blocks(
      Block("B", 0, 0,
            Lines({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "10", "21", "0"}) +
                Lines({"0", "TEXT", "8", "0", "10", "0", "20", "0", "40", "2.5", "1", "T"})));
  struct Case {
    const char* sx;
    const char* sy;
    const char* rot;
    TDPoint end;
    double height;
  } cases[] = {{"2", "2", "90", {100, 70}, 5}, {"2", "1", "90", {100, 70}, 2.5}, {"4", "4", "0", {140, 50}, 10}};
  for (const Case& c : cases) {
    TPanelStore s;
    ASSERT_EQ(Read(blocks + Entities(Insert("B", Lines({"10", "100", "20", "50", "41", c.sx, "42", c.sy, "50", c.rot}))),
                   s),
              "");
    ASSERT_EQ(s.GetEntityCount(), 2);
    double x1, y1, x2, y2;
    s.GetLine(0, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 100, 1e-9);
    EXPECT_NEAR(y1, 50, 1e-9);
    EXPECT_NEAR(x2, c.end.X, 1e-9) << c.sx << c.sy << c.rot;
    EXPECT_NEAR(y2, c.end.Y, 1e-9) << c.sx << c.sy << c.rot;
    EXPECT_NEAR(s.Entity(1).D[1], c.height, 1e-9);
    EXPECT_EQ(s.GetLayerName(s.Entity(0).LayerIndex), "PARTS");  // layer 0 pieces take the insert's
  }
}

TEST_F(DxfReaderTest, BasePointArcsCirclesAndMirroring) {
  const std::string blocks = Blocks(
      Block("B", 5, 5,
            Lines({"0", "POINT", "10", "5", "20", "5"}) +
                Lines({"0", "ARC", "10", "5", "20", "5", "40", "1", "50", "0", "51", "90"}) +
                Lines({"0", "CIRCLE", "10", "5", "20", "5", "40", "3"})));
  ASSERT_EQ(Load(blocks + Entities(Insert("B", Lines({"10", "1", "20", "2", "50", "90"})) +
                                    Insert("B", Lines({"10", "0", "20", "0", "41", "-2", "42", "2"})))),
            "");
  ASSERT_EQ(store.GetEntityCount(), 6);
  EXPECT_EQ(V(0, 0), (TDPoint{1, 2}));
  double cx, cy, r, a0, a1;
  store.GetArc(1, cx, cy, r, a0, a1);
  EXPECT_NEAR(std::cos(a0), 0, 1e-12);   // 90 degrees
  EXPECT_NEAR(std::cos(a1), -1, 1e-12);  // 180 degrees
  store.GetCircle(5, cx, cy, r);
  EXPECT_NEAR(r, 6, 1e-12);
  // The mirrored insert turns the quarter arc round: it now runs from 90 to 180 degrees too.
  store.GetArc(4, cx, cy, r, a0, a1);
  EXPECT_NEAR(r, 2, 1e-12);
  EXPECT_NEAR(std::sin(a0), 1, 1e-12);
  EXPECT_NEAR(std::cos(a1), -1, 1e-12);
}

TEST_F(DxfReaderTest, ByLayerAndByBlockInsideBlocks) {
  const std::string tables = Tables({{"0", 7, "CONTINUOUS"}, {"PARTS", 3, "HIDDEN"}, {"OWN", 5, "CENTER"}});
  const std::string blocks = Blocks(Block(
      "B", 0, 0,
      Lines({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0"}) +                   // by layer on 0
      Lines({"0", "LINE", "8", "OWN", "10", "0", "20", "0", "11", "1", "21", "0"}) +                 // by layer, own
      Lines({"0", "LINE", "8", "OWN", "62", "0", "6", "BYBLOCK", "10", "0", "20", "0", "11", "1", "21", "0"}) +
      Lines({"0", "LINE", "8", "0", "62", "1", "10", "0", "20", "0", "11", "1", "21", "0"})));
  ASSERT_EQ(Load(tables + blocks + Entities(Insert("B", Lines({"62", "6", "6", "DOT", "10", "0", "20", "0"})))), "");
  ASSERT_EQ(store.GetEntityCount(), 4);
  struct Want {
    int color, lineType;
    const char* layer;
  } want[] = {{3, 1, "PARTS"}, {4, 3, "OWN"}, {6, 2, "OWN"}, {2, 1, "PARTS"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(E(i).Color, want[i].color) << i;
    EXPECT_EQ(E(i).LineType, want[i].lineType) << i;
    EXPECT_EQ(Layer(i), want[i].layer) << i;
    EXPECT_EQ(E(i).Width, 0) << i;
  }
}

TEST_F(DxfReaderTest, NestedInsertsAndCycles) {
  const std::string blocks =
      Blocks(Block("INNER", 0, 0, Lines({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0"})) +
             Block("OUTER", 0, 0, Insert("INNER", Lines({"10", "10", "20", "0", "41", "2"}))) +
             Block("SELF", 0, 0, Insert("SELF", Lines({"10", "1", "20", "0"})) + Lines({"0", "POINT", "10", "0", "20", "0"})) +
             Block("TWICE", 0, 0, Lines({"0", "POINT", "10", "1", "20", "1"})) +
             Block("TWICE", 0, 0, Lines({"0", "POINT", "10", "2", "20", "2"})));
  ASSERT_EQ(Load(blocks + Entities(Insert("outer", Lines({"10", "100", "20", "0", "50", "90"})) +
                                    Insert("SELF", Lines({"10", "0", "20", "0"})) + Insert("TWICE", "") +
                                    Insert("NONE", ""))),
            "");
  ASSERT_EQ(store.GetEntityCount(), 4);
  double x1, y1, x2, y2;
  store.GetLine(0, x1, y1, x2, y2);
  EXPECT_NEAR(x1, 100, 1e-9);
  EXPECT_NEAR(y1, 10, 1e-9);
  EXPECT_NEAR(x2, 100, 1e-9);
  EXPECT_NEAR(y2, 12, 1e-9);
  EXPECT_EQ(E(1).Kind, TPanelKind::Point);  // the self-reference is cut, its point stays
  EXPECT_EQ(V(2, 0), (TDPoint{1, 1}));
  EXPECT_EQ(V(3, 0), (TDPoint{2, 2}));
}

TEST_F(DxfReaderTest, DeepNestingStopsAtSixteen) {
  std::string blocks;
  for (int i = 0; i < 20; ++i) {
    const std::string inner = "L" + std::to_string(i + 1);
    blocks += Block("L" + std::to_string(i), 0, 0,
                    Lines({"0", "POINT", "10", std::to_string(i), "20", "0"}) + Insert(inner, Lines({"10", "0", "20", "0"})));
  }
  ASSERT_EQ(Load(Blocks(blocks) + Entities(Insert("L0", ""))), "");
  EXPECT_EQ(store.GetEntityCount(), 16);
}

TEST_F(DxfReaderTest, ExponentialNestingGivesUp) {
  std::string blocks = Block("B0", 0, 0, Lines({"0", "LINE", "10", "0", "20", "0", "11", "0", "21", "0"}));
  for (int i = 1; i < 15; ++i) {
    std::string body;
    for (int k = 0; k < 10; ++k) body += Insert("B" + std::to_string(i - 1), "");
    blocks += Block("B" + std::to_string(i), 0, 0, body);
  }
  TDxfReadInfo info;
  info.ExpansionBudget = 100000;
  const std::string err = Read(Blocks(blocks) + Entities(Insert("B14", "")), store, &info);
  EXPECT_NE(err.find(" : "), std::string::npos) << err;
  EXPECT_EQ(store.GetEntityCount(), 0);  // every piece was a zero-length line
}

TEST_F(DxfReaderTest, DimensionsDrawTheirBlockWhereItStands) {
  const std::string tables = Tables({{"DIM", 3, "CONTINUOUS"}});
  const std::string blocks = Blocks(Block("*D1", 0, 0,
                                          Lines({"0", "LINE", "8", "0", "62", "0", "10", "10", "20", "10", "11", "20",
                                                 "21", "10"}) +
                                              Lines({"0", "TEXT", "8", "0", "10", "12", "20", "11", "40", "2.5", "1",
                                                     "10"})));
  ASSERT_EQ(Load(tables + blocks + Entities(Lines({"0", "DIMENSION", "8", "DIM", "62", "1", "2", "*D1"}))), "");
  ASSERT_EQ(store.GetEntityCount(), 2);
  EXPECT_EQ(V(0, 0), (TDPoint{10, 10}));
  EXPECT_EQ(E(0).Color, 2);  // by block: the dimension's own colour
  EXPECT_EQ(E(1).Color, 3);  // by layer: the dimension's layer
  EXPECT_EQ(Layer(1), "DIM");
}

TEST_F(DxfReaderTest, AFullStoreStopsTheReaderWithAnErrorText) {
  store.SetCapacityLimit(3);
  std::string body;
  for (int i = 0; i < 5; ++i) body += Lines({"0", "POINT", "10", std::to_string(i), "20", "0"});
  const std::string err = Load(Entities(body));
  EXPECT_FALSE(err.empty());
  EXPECT_NE(err.find(" : "), std::string::npos);
  EXPECT_EQ(store.GetEntityCount(), 3);
}

TEST_F(DxfReaderTest, JsonOfTheStore) {
  ASSERT_EQ(Load(Entities(kLine + Lines({"0", "TEXT", "8", pvtest::J("層"), "10", "0.1", "20", "0", "40", "2",
                                          "1", pvtest::J("あ\"")}) +
                          Lines({"0", "ARC", "10", "0", "20", "0", "40", "1", "50", "0", "51", "90"}))),
            "");
  const std::string json = PanelStoreToJson(store, "");
  EXPECT_EQ(json,
            "{\"error_text\": \"\", \"ExtMinX\": 0, \"ExtMinY\": 0, \"layers\": [\"0\", \"層\"], \"entities\": ["
            "{\"kind\": \"line\", \"lineType\": 0, \"width\": 1, \"color\": 0, \"layer\": \"0\", \"p1\": [1, 2], "
            "\"p2\": [3, 4]},\n "
            "{\"kind\": \"text\", \"lineType\": 0, \"width\": 0, \"color\": 0, \"layer\": \"層\", \"p\": "
            "[0.10000000000000001, 0], \"angle\": 0, \"height\": 2, \"text\": \"あ\\\"\", \"text_hex\": \"82A022\"},\n "
            "{\"kind\": \"arc\", \"lineType\": 0, \"width\": 1, \"color\": 0, \"layer\": \"0\", \"c\": [0, 0], "
            "\"r\": 1, \"a0\": 0, \"a1\": 1.5707963267948966}]}\n");
}

}  // namespace
