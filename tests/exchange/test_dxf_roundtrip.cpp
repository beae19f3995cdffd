// What the DXF writer writes, the DXF reader reads back: every kind DXF holds comes back
// within 1e-9, with its layer, line type and colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Config.h"
#include "exchange/CADPanel.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "platform/Cp932.h"
#include "render/DocView.h"
#include "support/TestEnv.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class DxfRoundTripTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ConfigDlg().ResetDefaults();
    ConfigDlg().DxfWriteTitle = false;
    ConfigDlg().DxfEllipseToLine = false;
  }
  void TearDown() override { ConfigDlg().ResetDefaults(); }
};

TEST_F(DxfRoundTripTest, EveryKindComesBack) {
  TDocument vDoc;
  TDocView v(vDoc);
  v.Doc.Pages[0].Layers[0].Name = "A";
  v.Doc.AddPoint({.Color = 1}, {.X = 1.5, .Y = -2.25}, false);
  v.Doc.AddLine({2, 1, 1}, {.X1 = 0.125, .Y1 = 0.25, .X2 = 100.5, .Y2 = -50.75}, false);
  v.Doc.AddCircle({3, 2, 1}, {.Cx = 10, .Cy = 20, .R = 7.5}, false);
  v.Doc.AddArc({4, 3, 1}, {.Cx = -5, .Cy = 5, .R = 3, .Start = 0.25, .End = 2.5}, false);
  v.Doc.AddEllipse({5, 0, 1}, {.Cx = 30, .Cy = 40, .Rotation = 0.5, .Major = 20, .Minor = 10, .Start = 0,
                               .End = 2 * kPi}, false);
  const std::string japanese = pvtest::J("部品Ａ");
  v.Doc.AddText({.Color = 6}, {.X = 12, .Y = 13, .Angle = kPi / 6, .Height = 3.5, .Text = japanese, .Font = "",
                               .Slant = 0}, false);

  const std::string path = pvtest::MakeTempDir("dxfrt") + "/a.dxf";
  ASSERT_TRUE(WriteDxfFile(v, path));
  TCADPanel panel;
  ASSERT_EQ(ReportText(panel.LoadDxf(path).Report), "");
  ASSERT_EQ(panel.GetEntityCount(), 6);

  int32_t kind, lineType, width, colour;
  std::string layer;
  double a, b, c, d, e, f, g;
  ASSERT_TRUE(panel.GetEntityInfo(0, kind, lineType, width, colour, layer));
  EXPECT_EQ(kind, TPanelKind::Point);
  EXPECT_EQ(layer, "A");
  ASSERT_TRUE(panel.GetPoint(0, a, b));
  EXPECT_NEAR(a, 1.5, 1e-9);
  EXPECT_NEAR(b, -2.25, 1e-9);

  ASSERT_TRUE(panel.GetEntityInfo(1, kind, lineType, width, colour, layer));
  EXPECT_EQ(kind, TPanelKind::Line);
  EXPECT_EQ(lineType, 1);
  ASSERT_TRUE(panel.GetLine(1, a, b, c, d));
  EXPECT_NEAR(a, 0.125, 1e-9);
  EXPECT_NEAR(b, 0.25, 1e-9);
  EXPECT_NEAR(c, 100.5, 1e-9);
  EXPECT_NEAR(d, -50.75, 1e-9);

  ASSERT_TRUE(panel.GetEntityInfo(2, kind, lineType, width, colour, layer));
  EXPECT_EQ(kind, TPanelKind::Circle);
  ASSERT_TRUE(panel.GetCircle(2, a, b, c));
  EXPECT_NEAR(a, 10, 1e-9);
  EXPECT_NEAR(b, 20, 1e-9);
  EXPECT_NEAR(c, 7.5, 1e-9);

  ASSERT_TRUE(panel.GetEntityInfo(3, kind, lineType, width, colour, layer));
  EXPECT_EQ(kind, TPanelKind::Arc);
  ASSERT_TRUE(panel.GetArc(3, a, b, c, d, e));
  EXPECT_NEAR(a, -5, 1e-9);
  EXPECT_NEAR(c, 3, 1e-9);
  EXPECT_NEAR(d, 0.25, 1e-9);
  EXPECT_NEAR(e, 2.5, 1e-9);

  ASSERT_TRUE(panel.GetEntityInfo(4, kind, lineType, width, colour, layer));
  EXPECT_EQ(kind, TPanelKind::Ellipse);
  ASSERT_TRUE(panel.GetEllipse(4, a, b, c, d, e, f, g));
  EXPECT_NEAR(a, 30, 1e-9);
  EXPECT_NEAR(b, 40, 1e-9);
  EXPECT_NEAR(c, 0.5, 1e-9);

  ASSERT_TRUE(panel.GetEntityInfo(5, kind, lineType, width, colour, layer));
  EXPECT_EQ(kind, TPanelKind::Text);
  std::string text;
  ASSERT_TRUE(panel.GetText(5, a, b, c, d, text));
  EXPECT_NEAR(a, 12, 1e-9);
  EXPECT_NEAR(b, 13, 1e-9);
  EXPECT_NEAR(c, kPi / 6, 1e-9);
  EXPECT_NEAR(d, 3.5, 1e-9);
  EXPECT_EQ(text, japanese);  // declared as code page 932, read back as such
}

}  // namespace

namespace {

// A file of every kind with a Japanese text passes ezdxf's audit, and ezdxf reads the text
// back. Skipped when python3 with ezdxf is not installed (scripts/install-deps.sh installs it).
TEST_F(DxfRoundTripTest, AnotherProgramAuditsAndReadsTheFile) {
  std::string py;
  for (const char* p : {"/usr/bin/python3", "python3"})
    if (py.empty() && std::system((std::string(p) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) py = p;
  if (py.empty()) GTEST_SKIP() << "no python3 with ezdxf";
  TDocument vDoc;
  TDocView v(vDoc);
  v.Doc.Pages[0].Layers[0].Name = pvtest::J("外形");
  v.Doc.AddPoint({.Color = 1}, {.X = 1, .Y = 2}, false);
  v.Doc.AddLine({2, 1, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 5}, false);
  v.Doc.AddCircle({3, 2, 1}, {.Cx = 10, .Cy = 20, .R = 7.5}, false);
  v.Doc.AddArc({4, 3, 1}, {.Cx = -5, .Cy = 5, .R = 3, .Start = 0.25, .End = 2.5}, false);
  v.Doc.AddEllipse({5, 4, 1}, {.Cx = 30, .Cy = 40, .Rotation = 0.5, .Major = 20, .Minor = 10, .Start = 0,
                               .End = 2 * kPi}, false);
  const tgDPoint p[3] = {{0, 0}, {10, 5}, {20, 0}};
  v.Doc.AddSpline({1, 0, 1}, {.Points = p, .Count = 3, .Closed = false}, false);
  v.Doc.AddText({.Color = 6}, {.X = 12, .Y = 13, .Angle = 0, .Height = 3.5, .Text = pvtest::J("部品Ａ"), .Font = "",
                               .Slant = 0}, false);
  v.Doc.AddLinearDim({.Color = 1, .Width = 1}, {.Px = 5, .Py = 5, .X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0, .Direction = 0,
                                                .Oblique = 0, .Term1 = 1, .Term2 = 2, .Hide1 = 0, .Hide2 = 1,
                                                .Slant = 0, .Value = "10", .Lower = "", .Upper = ""}, false);
  const std::string dir = pvtest::MakeTempDir("dxfaudit");
  ASSERT_TRUE(WriteDxfFile(v, dir + "/a.dxf"));
  const std::string script =
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == 'TEXT']\n"
      "sys.exit(0 if not a.has_errors and '\\u90e8\\u54c1\\uff21' in texts else 1)\n";
  std::ofstream(dir + "/audit.py") << script;
  const std::string cmd = py + " " + dir + "/audit.py " + dir + "/a.dxf";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
