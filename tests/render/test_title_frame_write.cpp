// Title-frame files written by the program: the records of a page, their exact bytes, strings
// cut where a reader can hold them, and the frame drawn again from the written file.
#include <cstring>
#include <string>

#include "document/Geometry.h"
#include "platform/Paths.h"
#include "render/TitleFrame.h"
#include "view_fixture.h"

using pvtest::J;

namespace {

constexpr double kTwoPi = 6.283185307179586;

class TitleFrameWriteTest : public pvtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ConfigDlg().TitleFolder = pvtest::MakeTempDir("title_write");
  }
};

double DoubleAt(const std::string& b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
int16_t Int16At(const std::string& b, size_t at) {
  int16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

TEST_F(TitleFrameWriteTest, APageOfEveryKindGivesTheExactFileAndIsDrawnFromIt) {
  pvtest::TestView v;
  ConfigDlg().ShowPaperSize = false;
  ASSERT_GE(v.AddPoint({.Color = 1}, {.X = 5, .Y = 6}, false), 0);
  ASSERT_GE(v.AddLine({2, 1, 2}, {.X1 = 0, .Y1 = 0, .X2 = 100, .Y2 = 50}, false), 0);
  ASSERT_GE(v.AddCircle({3, 0, 3}, {.Cx = 50, .Cy = 50, .R = 10}, false), 0);
  ASSERT_GE(v.AddArc({4, 2, 1}, {.Cx = 20, .Cy = 30, .R = 5, .Start = 0.5, .End = 2.0}, false), 0);
  ASSERT_GE(v.AddText({.Color = 5}, {.X = 10, .Y = 20, .Angle = 0.25, .Height = 3.5, .Text = "AB", .Font = "",
                                     .Slant = 1}, false), 0);
  ASSERT_GE(v.AddEllipse({6, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 20, .Minor = 10, .Start = 0,
                                     .End = kTwoPi}, false), 0);

  const std::string bytes = SerializeTitleFrame(TitleFrameFromPage(v, 0));
  // Header, five records (the ellipse is no frame element) and "AB" with its zero.
  ASSERT_EQ(bytes.size(), 294u);
  EXPECT_EQ(bytes.substr(0, 11), std::string("QVTITLE V8\0", 11));
  const size_t point = 11, line = 67, circle = 123, arc = 179, text = 235;
  EXPECT_EQ(bytes[point], 0);
  EXPECT_EQ(bytes[point + 1], 1);  // the colour
  EXPECT_EQ(DoubleAt(bytes, point + 16), 5);
  EXPECT_EQ(DoubleAt(bytes, point + 24), 6);
  EXPECT_EQ(bytes[line], 1);
  EXPECT_EQ(bytes[line + 2], 1);  // line type
  EXPECT_EQ(bytes[line + 3], 2);  // width
  EXPECT_EQ(DoubleAt(bytes, line + 32), 100);
  EXPECT_EQ(DoubleAt(bytes, line + 40), 50);
  EXPECT_EQ(bytes[circle], 2);
  EXPECT_EQ(DoubleAt(bytes, circle + 32), 10);
  EXPECT_EQ(DoubleAt(bytes, circle + 40), 0);
  EXPECT_EQ(DoubleAt(bytes, circle + 48), kTwoPi);
  EXPECT_EQ(bytes[arc], 3);
  EXPECT_EQ(DoubleAt(bytes, arc + 32), 5);
  EXPECT_EQ(DoubleAt(bytes, arc + 40), 0.5);
  EXPECT_EQ(DoubleAt(bytes, arc + 48), 2.0);
  EXPECT_EQ(bytes[text], 32);
  EXPECT_EQ(Int16At(bytes, text + 4), 2);
  EXPECT_EQ(Int16At(bytes, text + 6), 0);  // the base font: no font string
  EXPECT_EQ(bytes[text + 8], 1);
  EXPECT_EQ(DoubleAt(bytes, text + 32), 0.25);
  EXPECT_EQ(DoubleAt(bytes, text + 40), 3.5);
  EXPECT_EQ(DoubleAt(bytes, text + 48), 1.0);
  EXPECT_EQ(bytes.substr(291), std::string("AB\0", 3));
  // Byte 9 and the padding of every record are zero.
  for (size_t r : {point, line, circle, arc, text})
    for (size_t k = 9; k < 16; ++k) EXPECT_EQ(bytes[r + k], 0) << r << " " << k;

  // Written as a frame and named by the page, it is what the page's frame drawing shows.
  ASSERT_TRUE(WriteTitleFrameFile(ConfigDlg().PathInTitleFolder("PAGE.WK8"), TitleFrameFromPage(v, 0)));
  std::string onDisk;
  ASSERT_TRUE(platform::ReadFile(ConfigDlg().PathInTitleFolder("PAGE.WK8"), onDisk));
  EXPECT_EQ(onDisk, bytes);
  pvtest::TestView shown;
  shown.Pages[0].TitleFrame = "PAGE.WK8";
  shown.DrawTitleFrame(19);
  ASSERT_EQ(shown.FramePoints.size(), 1u);
  EXPECT_EQ(shown.FramePoints[0].x, 5);
  EXPECT_EQ(shown.FramePoints[0].y, 6);
  EXPECT_EQ(shown.canvas.Count("TextOut"), 1);
  EXPECT_FALSE(shown.canvas.Of("LineTo").empty());
}

TEST_F(TitleFrameWriteTest, PageSelectionAndStrings) {
  pvtest::TestView v;
  v.AddPage("P1");  // page 1, current
  v.CurrentPage = 0;
  const int32_t hiddenLayer = v.AddLayer("HIDDEN");
  v.CurrentLayer = hiddenLayer;
  v.Pages[0].Layers[size_t(hiddenLayer)].Visible = 0;
  v.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t deleted = v.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  v.Elements[size_t(deleted)].Deleted = 1;
  v.CurrentPage = 1;
  v.CurrentLayer = 0;
  v.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 30, .Y2 = 0}, false);  // another page
  v.CurrentPage = 0;
  v.CurrentLayer = 0;
  // A font and texts longer than a reader holds.
  const int32_t withFont = v.AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = J("図面"),
                                                    .Font = "", .Slant = 0}, false);
  v.Elements[size_t(withFont)].Str2 = v.AddString(J("ＭＳ 明朝"));
  const std::string wide(300, 'W');
  std::string doubleBytes;
  for (int k = 0; k < 150; ++k) doubleBytes += J("あ");
  v.AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = wide, .Font = "", .Slant = 0}, false);
  const int32_t dbl = v.AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = doubleBytes, .Font = "",
                                               .Slant = 0}, false);
  v.Elements[size_t(dbl)].Str2 = v.AddString(wide);

  const auto entries = TitleFrameFromPage(v, 0);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Rec.C, 10);  // the line on the hidden layer is written
  std::vector<TTitleEntry> back;
  ASSERT_EQ(ParseTitleFrame(SerializeTitleFrame(entries), back), TTitleRead::Ok);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1].Text, J("図面"));
  EXPECT_EQ(back[1].Font, J("ＭＳ 明朝"));
  EXPECT_EQ(back[2].Text, std::string(255, 'W'));
  EXPECT_EQ(back[2].Rec.TextLength, 255);
  // 127 double-byte characters: the 128th would end past byte 255.
  EXPECT_EQ(back[3].Text, doubleBytes.substr(0, 254));
  EXPECT_EQ(back[3].Font, std::string(255, 'W'));

  // An empty text carries no font either, so a reader keeps its place.
  TTitleEntry empty;
  empty.Rec.Kind = kTitleText;
  empty.Font = "FONT";
  TTitleEntry after;
  after.Rec.Kind = kTitleLine;
  after.Rec.C = 7;
  ASSERT_EQ(ParseTitleFrame(SerializeTitleFrame({empty, after}), back), TTitleRead::Ok);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Rec.FontLength, 0);
  EXPECT_EQ(back[1].Rec.C, 7);
}

TEST_F(TitleFrameWriteTest, CutAtCharBoundary) {
  const std::string a = J("あ");
  EXPECT_EQ(CutAtCharBoundary("ABC", 2), "AB");
  EXPECT_EQ(CutAtCharBoundary("A" + a, 2), "A");
  EXPECT_EQ(CutAtCharBoundary("A" + a, 3), "A" + a);
  EXPECT_EQ(CutAtCharBoundary(a + a, 3), a);
  // A lone lead byte at the end stays a byte of its own.
  EXPECT_EQ(CutAtCharBoundary(std::string("A\x82", 2), 5), std::string("A\x82", 2));
}

TEST_F(TitleFrameWriteTest, AFailedWriteReportsAndKeepsTheOldFile) {
  const std::string path = ConfigDlg().PathInTitleFolder("OLD.WK8");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "old"));
  EXPECT_FALSE(WriteTitleFrameFile(ConfigDlg().PathInTitleFolder("missing/NEW.WK8"), {}));
  EXPECT_FALSE(WriteTitleFrameFile("", {}));
  std::string kept;
  ASSERT_TRUE(platform::ReadFile(path, kept));
  EXPECT_EQ(kept, "old");
}

}  // namespace
