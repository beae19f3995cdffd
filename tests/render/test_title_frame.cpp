// Title-frame files: the reader on hand-made files (sound and damaged), and the paper
// outline and frame on the screen.
#include <cmath>

#include "print_fixture.h"
#include "render/DrawHelpers.h"
#include "render/TitleFrame.h"
#include "view_fixture.h"

using pvtest::J;
using pvtest::Wk8Writer;

namespace {

constexpr double kPi = 3.141592653589793;

class TitleFrameTest : public pvtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ConfigDlg().TitleFolder = pvtest::MakeTempDir("title");
  }
};

TEST_F(TitleFrameTest, ReaderTakesRecordsAndTheirStrings) {
  Wk8Writer w;
  w.Point(1, 2).Line(0, 0, 10, 0, 2, 3).Circle(5, 5, 2).Arc(5, 5, 3, 0.5, 1.5);
  w.Text(10, 20, 0.25, 5, J("図面名"), J("ＭＳ 明朝"), 1).Text(1, 1, 0, 3, "NOFONT");
  std::vector<TTitleEntry> r;
  ASSERT_EQ(ParseTitleFrame(w.bytes, r), TTitleRead::Ok);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[1].Rec.Kind, kTitleLine);
  EXPECT_EQ(r[1].Rec.LineType, 2);
  EXPECT_EQ(r[1].Rec.Width, 3);
  EXPECT_EQ(r[1].Rec.C, 10);
  EXPECT_EQ(r[3].Rec.E, 1.5);
  EXPECT_EQ(r[4].Text, J("図面名"));
  EXPECT_EQ(r[4].Font, J("ＭＳ 明朝"));
  EXPECT_EQ(r[4].Rec.Italic, 1);
  EXPECT_EQ(r[4].Rec.D, 5);
  EXPECT_EQ(r[5].Text, "NOFONT");
  EXPECT_EQ(r[5].Font, "");
}

TEST_F(TitleFrameTest, ReaderNeverTrustsStoredLengths) {
  std::vector<TTitleEntry> r;
  // Header problems.
  EXPECT_EQ(ParseTitleFrame("", r), TTitleRead::BadHeader);
  EXPECT_EQ(ParseTitleFrame("QVTITLE V", r), TTitleRead::BadHeader);
  EXPECT_EQ(ParseTitleFrame(Wk8Writer("QVTITLE V7").bytes, r), TTitleRead::BadHeader);
  EXPECT_EQ(ParseTitleFrame(Wk8Writer().bytes, r), TTitleRead::Ok);
  EXPECT_TRUE(r.empty());

  // A record cut short ends the reading; the records before it stay.
  Wk8Writer cut;
  cut.Line(0, 0, 1, 1).Line(0, 0, 2, 2);
  std::string bytes = cut.bytes.substr(0, cut.bytes.size() - 1);
  ASSERT_EQ(ParseTitleFrame(bytes, r), TTitleRead::Ok);
  EXPECT_EQ(r.size(), 1u);

  // A text length running past the end of the file: the record and everything after it are
  // dropped, nothing is read beyond the file.
  Wk8Writer lie;
  lie.Line(0, 0, 1, 1).Record(32, 0, 1, 0, 0, 0, 3, 0, 30000, 0);
  lie.bytes += "ABC";
  ASSERT_EQ(ParseTitleFrame(lie.bytes, r), TTitleRead::Ok);
  EXPECT_EQ(r.size(), 1u);
  // The same for the font name.
  Wk8Writer lieFont;
  lieFont.Record(32, 0, 1, 0, 0, 0, 3, 0, 3, 32767);
  lieFont.bytes += std::string("ABC\0XY", 6);
  ASSERT_EQ(ParseTitleFrame(lieFont.bytes, r), TTitleRead::Ok);
  EXPECT_TRUE(r.empty());

  // Negative and zero lengths read no strings; other kinds read no strings whatever their
  // lengths say.
  Wk8Writer neg;
  neg.Record(32, 0, 1, 0, 0, 0, 3, 0, -5, -5).Record(32, 0, 1, 0, 0, 0, 3, 0, 0, 9).Record(7, 0, 1, 0, 0, 0, 0, 0, 40, 40);
  neg.Line(1, 2, 3, 4);
  ASSERT_EQ(ParseTitleFrame(neg.bytes, r), TTitleRead::Ok);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[3].Rec.Kind, kTitleLine);
  EXPECT_EQ(r[3].Rec.D, 4);

  // A zero inside a stored text ends it.
  Wk8Writer z;
  z.Record(32, 0, 1, 0, 0, 0, 3, 0, 5, 0);
  z.bytes += std::string("AB\0CD\0", 6);
  z.Line(0, 0, 1, 1);
  ASSERT_EQ(ParseTitleFrame(z.bytes, r), TTitleRead::Ok);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Text, "AB");

  // Files that cannot be opened.
  EXPECT_EQ(ReadTitleFrameFile("", r), TTitleRead::NoFile);
  EXPECT_EQ(ReadTitleFrameFile(ConfigDlg().TitleFolder, r), TTitleRead::NoFile);
  EXPECT_EQ(ReadTitleFrameFile(ConfigDlg().PathInTitleFolder("missing.wk8"), r), TTitleRead::NoFile);
  // Names are found whatever their case.
  Wk8Writer().Line(0, 0, 1, 1).Save("Frame.WK8");
  EXPECT_EQ(ReadTitleFrameFile(ConfigDlg().PathInTitleFolder("FRAME.wk8"), r), TTitleRead::Ok);
  EXPECT_EQ(r.size(), 1u);
}

TEST_F(TitleFrameTest, PaperSizes) {
  const double expected[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
  for (int p = 0; p < 5; ++p) {
    double w, h;
    PaperExtentMm(p, 0, w, h);
    EXPECT_EQ(w, expected[p][0]);
    EXPECT_EQ(h, expected[p][1]);
    PaperExtentMm(p, 1, w, h);
    EXPECT_EQ(w, expected[p][1]);
    EXPECT_EQ(h, expected[p][0]);
  }
}

// The screen's line ends in pixels for a world point.
std::pair<int64_t, int64_t> Px(const pvtest::TestView& v, double x, double y) {
  double px, py;
  v.WorldToScreen(x, y, px, py);
  return {TruncToInt(px), TruncToInt(py)};
}

TEST_F(TitleFrameTest, PaperOutlineOnScreen) {
  pvtest::TestView v;
  v.Zoom = 0.5;
  tgPage& page = v.Pages[0];
  page.Paper = 4;
  page.Direction = 1;  // portrait
  page.DrawScale = 2;
  page.OriginX = 10;
  page.OriginY = -100;
  page.TitleFrame = "";  // no frame: the outline only
  v.DrawTitleFrame(19);
  auto lines = v.canvas.Of("LineTo");
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.pen.style, platform::PenStyle::Dot);
    EXPECT_EQ(l.pen.colour, ColourOf(19));
  }
  // 105 x 148.5 mm from the frame origin.
  std::set<std::pair<int64_t, int64_t>> ends;
  for (const auto& c : v.canvas.calls)
    if (c.op == "LineTo" || c.op == "MoveTo") ends.insert({c.args[0], c.args[1]});
  EXPECT_TRUE(ends.count(Px(v, 10, -100)));
  EXPECT_TRUE(ends.count(Px(v, 115, 48.5)));
  EXPECT_TRUE(ends.count(Px(v, 115, -100)));
  EXPECT_TRUE(ends.count(Px(v, 10, 48.5)));

  ConfigDlg().ShowPaperSize = false;
  v.canvas.Clear();
  v.DrawTitleFrame(19);
  EXPECT_TRUE(v.canvas.Drawing().empty());
}

TEST_F(TitleFrameTest, FrameOnScreenAndItsSnapPoints) {
  pvtest::TestView v;
  ConfigDlg().ShowPaperSize = false;
  tgPage& page = v.Pages[0];
  page.DrawScale = 2;
  page.DimScale = 3;
  page.OriginX = 5;
  page.OriginY = 7;
  page.TitleFrame = "a3.wk8";
  Wk8Writer w;
  w.Point(10, 20).Line(0, 0, 100, 0).Record(9, 0, 1, 0, 0).Point(-4, 6).Text(20, 20, 0, 7, "TITLE");
  w.Save("A3.WK8");
  v.FramePoints = {{99, 99}};
  v.DrawTitleFrame(19);
  // The point records, placed on the drawing: P(u, v) = (u / 2 + 5, v / 2 + 7).
  ASSERT_EQ(v.FramePoints.size(), 2u);
  EXPECT_EQ(v.FramePoints[0].x, 10);
  EXPECT_EQ(v.FramePoints[0].y, 17);
  EXPECT_EQ(v.FramePoints[1].x, 3);
  EXPECT_EQ(v.FramePoints[1].y, 10);
  // The line from P(0, 0) to P(100, 0).
  std::set<std::pair<int64_t, int64_t>> ends;
  for (const auto& c : v.canvas.calls)
    if (c.op == "LineTo" || c.op == "MoveTo") ends.insert({c.args[0], c.args[1]});
  EXPECT_TRUE(ends.count(Px(v, 5, 7)));
  EXPECT_TRUE(ends.count(Px(v, 55, 7)));
  // A text record of height 7 at drawing scale 2 is 3.5 mm high whatever the dimension scale.
  ASSERT_EQ(v.canvas.Count("TextOut"), 1);
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.height, TruncToInt(RoundAway(3.5 * v.Zoom * TDocView::PixelsPerMm)));

  // Another version's file draws nothing (and leaves no snap points).
  Wk8Writer("QVTITLE V7").Point(1, 1).Line(0, 0, 100, 0).Save("A3.WK8");
  v.canvas.Clear();
  v.DrawTitleFrame(19);
  EXPECT_TRUE(v.canvas.Drawing().empty());
  EXPECT_TRUE(v.FramePoints.empty());
}

TEST_F(TitleFrameTest, FrameTextWithItsOwnFontOnScreen) {
  pvtest::TestView v;
  v.Zoom = 2;
  ConfigDlg().ShowPaperSize = false;
  v.Pages[0].TitleFrame = "f.wk8";
  Wk8Writer().Text(0, 0, 0, 5, "NAME", J("ＭＳ 明朝")).Save("f.wk8");
  v.DrawTitleFrame(19);
  ASSERT_GE(v.canvas.Count("TextOut"), 1);
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.face, J("ＭＳ 明朝"));
  EXPECT_EQ(v.canvas.Of("TextOut")[0].fontColour, ColourOf(19));
}

}  // namespace
