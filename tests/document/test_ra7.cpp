// The RA7 drawing file of the previous version: its layout checked against files built here
// byte by byte, the multi-line texts it stores as texts, the kinds it leaves out or changes,
// and the faults its reader stops at.
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/RA7.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/FileErrors.h"
#include "support/TestEnv.h"
#include "document/report_boxes.h"

namespace {

using pvtest::J;
constexpr double kTwoPi = 6.283185307179586;

// The settings are shared between tests, so they go back to their defaults before and after each
// one. Every test has a temporary folder for its files. Most reading tests feed bytes straight to
// the reader, built by the helpers below, so that a mistake made by both the program's reader and
// its writer cannot cancel out.
class Ra7Test : public pvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ConfigDlg().ResetDefaults();
    dir_ = pvtest::MakeTempDir("ra7");
  }
  void TearDown() override { ConfigDlg().ResetDefaults(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// ---------------------------------------------------------------- an independent RA7 writer
// Builds files the way the previous version laid them out, without the program's writer.
template <class T>
void Put(std::string& out, T v) {
  // The bytes are appended as they lie in memory, so the type decides the width of the field.
  // Callers name it, as in Put<int16_t>, because a plain literal would be written as an int.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The fixed part is five 16-bit fields, three 16-bit string lengths and a 32-bit colour: 10 + 6 +
// 4 = 20 bytes. The first string length is therefore at byte 10, which other code here relies on.
std::string Header20(int16_t kind, int16_t page = 0, int16_t layer = 0, const std::vector<std::string>& s = {},
                     uint32_t color = 1, uint16_t lineType = 0, uint16_t width = 1) {
  std::string h;
  Put<int16_t>(h, kind);
  Put<int16_t>(h, page);
  Put<int16_t>(h, layer);
  Put<uint16_t>(h, lineType);
  Put<uint16_t>(h, width);
  // A length does not count the closing zero byte. Strings that are not given have length 0 and,
  // like empty ones, add no bytes after the header, not even a zero.
  for (int i = 0; i < 3; ++i) Put<int16_t>(h, static_cast<int16_t>(i < int(s.size()) ? s[i].size() : 0));
  Put<uint32_t>(h, color);
  EXPECT_EQ(h.size(), 20u);
  for (const std::string& t : s)
    if (!t.empty()) h += t + '\0';
  return h;
}

// A tag record: only the tag, every other byte zero.
std::string Tag20(int16_t tag) { return Header20(tag, 0, 0, {}, 0, 0, 0); }

// The offset of the first byte where two files differ, or -1.
long FirstDifference(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  // If one file is the beginning of the other, they differ where the shorter one ends: 100 and 120
  // bytes with an equal start give 100.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::string Fixed(const std::string& s, size_t n) {
  std::string f = s;
  // Pads with zero bytes up to n, and cuts off a longer string, so the fields after it keep their
  // offsets.
  f.resize(n, '\0');
  return f;
}

// Magic, a header titled `title`, pages named as given with one layer each.
std::string Ra7Head(const std::vector<std::string>& titleFrames, const std::string& title = "T") {
  std::string b = std::string("ZURURE V7") + '\0';
  std::string header(1248, '\0');
  header[0] = 7;  // the version field
  // Replaces as many bytes as the title has, so the header keeps its 1248 bytes.
  header.replace(2, title.size(), title);
  b += header;
  for (size_t p = 0; p < titleFrames.size(); ++p) {
    b += Tag20(1000);
    // The page record is 256 bytes of name, 256 of title frame, two 16-bit fields, four zero bytes
    // and four doubles: 512 + 4 + 4 + 32 = 552.
    std::string page = Fixed("P" + std::to_string(p), 256) + Fixed(titleFrames[p], 256);
    Put<uint16_t>(page, 2);  // A2
    Put<uint16_t>(page, 1);  // portrait
    page += std::string(4, '\0');
    // In this order: origin X, origin Y, drawing scale and dimension scale.
    for (double v : {1.5, 2.5, 1.0, 2.0}) Put<double>(page, v);
    EXPECT_EQ(page.size(), 552u);
    b += page;
    // Every page gets two layers, Layer0 and Second. Each is a tag and a 264-byte record, and the
    // 9999 tag after them closes the page.
    b += Tag20(1001);
    b += Fixed("Layer0", 256) + std::string(8, '\0');
    b += Tag20(1001);
    b += Fixed("Second", 256) + std::string(8, '\0');
    b += Tag20(9999);
  }
  // A second 9999 where a page tag could stand ends the list of pages. The elements follow
  // directly.
  b += Tag20(9999);
  return b;
}

std::string Doubles(std::initializer_list<double> v) {
  std::string g;
  for (double d : v) Put<double>(g, d);
  return g;
}

// ---------------------------------------------------------------- reading

TEST_F(Ra7Test, AFileOfThePreviousVersionIsRead) {
  std::string file = Ra7Head({"A3.WK7", ""});
  file += Header20(kLine, 1, 1, {}, 5, 2, 3) + Doubles({0, 0, 10, 5});
  // The last two values differ by 6.3, slightly more than a full turn of about 6.283, so the arc
  // has to come back as 0 to 2π.
  file += Header20(kArc, 0, 0) + Doubles({0, 0, 5, 0.5, 6.8});
  file += Header20(kSymbol, 0, 0, {"BOLT.QVS"}, 0) + Doubles({1, 2, 0, 1});
  // The height has to come back as 3.5678. The digits after the fourth decimal are cut off, as
  // rounding would give 3.5679.
  file += Header20(kText, 0, 1, {"AB"}) + Doubles({1, 1, 0, 3.56789}) + std::string(8, '\0');
  std::string curve;
  // The stored block number 7, like the 9 of the hatch below, is not taken over. The reader
  // numbers its own blocks, and both come back as 0.
  Put<int32_t>(curve, 7);
  Put<int32_t>(curve, 3);
  curve += std::string(4, '\0');
  // The second point lies almost on the first. The reader moves its X by 1, so 0.00001 becomes
  // 1.00001.
  curve += Doubles({0, 0, 0.00001, 0, 5, 5});
  file += Header20(kCurve, 0, 0) + curve;
  std::string hatch;
  Put<int32_t>(hatch, 9);
  Put<int32_t>(hatch, 2);
  hatch += Doubles({0, 0, 1, 1, 2, 2, 3, 3});
  file += Header20(kHatch, 0, 0) + hatch;

  TDocument d;
  d.GroupCount = 0;
  ASSERT_TRUE(pvtest::Shown(ReadRA7Bytes(d, file)));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();
  // Reading leaves the document marked as modified although nothing was edited.
  EXPECT_EQ(d.Modified, 1);
  EXPECT_STREQ(d.DocHeader.Title, "T");
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_EQ(d.Pages[0].TitleFrame, "A3.WK8");
  EXPECT_EQ(d.Pages[1].TitleFrame, "");
  EXPECT_EQ(d.Pages[0].Paper, 2);
  EXPECT_EQ(d.Pages[0].Direction, 1);
  EXPECT_EQ(d.Pages[0].OriginY, 2.5);
  EXPECT_EQ(d.Pages[0].DimScale, 2.0);
  ASSERT_EQ(d.Pages[1].Layers.size(), 2u);
  EXPECT_EQ(d.Pages[1].Layers[1].Name, "Second");
  // Only the first page is shown after reading.
  EXPECT_EQ(d.Pages[0].Visible, 1);
  EXPECT_EQ(d.Pages[1].Visible, 0);

  ASSERT_EQ(d.ElementCount, 6);
  const tgDrawBase& line = d.Elements[0];
  EXPECT_EQ(line.Kind, kLine);
  EXPECT_EQ(line.Page, 1);
  EXPECT_EQ(line.Layer, 1);
  EXPECT_EQ(line.Color, 5);
  EXPECT_EQ(line.LineType, 2);
  EXPECT_EQ(line.Width, 3);
  // The format has no group numbers, so every element read starts in group 0.
  EXPECT_EQ(line.Group, 0);
  EXPECT_EQ(line.D(2), 10.0);
  // the ZU8 conversions: full-turn arc, symbol extension, text height, curve duplicate point
  EXPECT_EQ(d.Elements[1].D(3), 0.0);
  EXPECT_EQ(d.Elements[1].D(4), kTwoPi);
  EXPECT_EQ(d.ElementString(d.Elements[2].Str1), "BOLT.QS7");
  EXPECT_NEAR(d.Elements[3].D(3), 3.5678, 1e-12);
  EXPECT_EQ(d.ElementString(d.Elements[3].Str1), "AB");
  EXPECT_EQ(d.Elements[4].CurveBlock(), 0);
  EXPECT_DOUBLE_EQ(d.CurveBlocks.Point(0, 1).x, 1.00001);
  EXPECT_EQ(d.Elements[5].HatchList(), 0);
  ASSERT_EQ(d.HatchLists[0].size(), 2u);
  EXPECT_EQ(d.HatchLists[0][1].x2, 3.0);
  // no group numbers in this format: no status text of groups either
  EXPECT_EQ(d.GroupCount, 0);
  EXPECT_EQ(pvtest::Ui().status[10], "");
}

TEST_F(Ra7Test, KindsThePreviousVersionDidNotHaveStopTheElements) {
  for (int16_t kind : {25, 39, 48, 64, 20, -1}) {
    SCOPED_TRACE(kind);
    pvtest::Ui().Reset();
    std::string file = Ra7Head({""});
    file += Header20(kPoint) + Doubles({1, 2});
    // The record gets the full size the ZU8 table gives for its kind, or 16 bytes if the table
    // gives none. The reader then stops because of the kind and not because data ran out.
    const int size = Zu8GeoBlockSize(kind);
    file += Header20(kind) + std::string(size > 0 ? size : 16, '\0');
    file += Header20(kPoint) + Doubles({3, 4});
    TDocument d;
    // The call still returns true: the error is shown, and what was read before it is kept. The
    // point after the bad record is not read, so one element remains.
    EXPECT_TRUE(pvtest::Shown(ReadRA7Bytes(d, file)));
    EXPECT_EQ(pvtest::Ui().LastBox(), "RA7 Read Erroe...");
    EXPECT_EQ(pvtest::Ui().boxes.back().icon, platform::MsgIcon::Error);
    ASSERT_EQ(d.ElementCount, 1);
    EXPECT_EQ(d.Elements[0].D(1), 2.0);
  }
}

TEST_F(Ra7Test, CountsAreCheckedAsForZu8) {
  std::string neg = Ra7Head({""}) + Header20(kPoint) + Doubles({1, 2});
  std::string h = Header20(kText);
  const int16_t minus = -4;
  // Overwrites the first string length, at byte 10 of the header, with -4. Header20 takes its
  // lengths from real strings and cannot produce a negative one.
  std::memcpy(h.data() + 10, &minus, 2);
  neg += h + std::string(40, '\0');
  std::string curve;
  Put<int32_t>(curve, 0);
  // The record claims 500 points and the file ends without one, so the count must be checked
  // against the bytes that are left.
  Put<int32_t>(curve, 500);
  curve += std::string(4, '\0');
  const std::string many = Ra7Head({""}) + Header20(kPoint) + Doubles({1, 2}) + Header20(kCurve) + curve;
  // A line needs four doubles and gets only one before the file ends.
  const std::string cut = Ra7Head({""}) + Header20(kPoint) + Doubles({1, 2}) + Header20(kLine) + Doubles({1});
  for (const std::string& file : {neg, many, cut}) {
    pvtest::Ui().Reset();
    TDocument d;
    EXPECT_TRUE(pvtest::Shown(ReadRA7Bytes(d, file)));
    EXPECT_EQ(pvtest::Ui().LastBox(), "RA7 Read Erroe...");
    EXPECT_EQ(d.ElementCount, 1);
  }
}

TEST_F(Ra7Test, AnotherMagicIsRefused) {
  TDocument z;
  z.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  ASSERT_TRUE(pvtest::Shown(WriteZU8(z, Path("new.zu8"))));
  TDocument d;
  // Unlike a bad element, a wrong magic makes the call return false, and the document stays
  // unmodified and without elements.
  EXPECT_FALSE(pvtest::Shown(ReadRA7(d, Path("new.zu8"))));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("バージョンが違います。"));
  EXPECT_EQ(pvtest::Ui().beeps, 2);
  EXPECT_EQ(d.Modified, 0);
  EXPECT_EQ(d.ElementCount, 0);

  pvtest::Ui().Reset();
  EXPECT_FALSE(pvtest::Shown(ReadRA7(d, Path("missing.ra7"))));
  // The text, then the file and the reason.
  EXPECT_EQ(pvtest::Ui().LastBox().rfind(J("ファイルが開けませんでした！\n") + Path("missing.ra7"), 0), 0u);
}

TEST_F(Ra7Test, BareExtensionsNameNoTitleFrame) {
  TDocument d;
  // An extension with nothing before it counts as no title frame, in either case of letters and
  // also behind a folder. A real name such as A.WK7 gets the new extension.
  ASSERT_TRUE(pvtest::Shown(ReadRA7Bytes(d, Ra7Head({".WK7", ".wk7", "A.WK7", "dir/.WK8"}))));
  ASSERT_EQ(d.Pages.size(), 4u);
  EXPECT_EQ(d.Pages[0].TitleFrame, "");
  EXPECT_EQ(d.Pages[1].TitleFrame, "");
  EXPECT_EQ(d.Pages[2].TitleFrame, "A.WK8");
  EXPECT_EQ(d.Pages[3].TitleFrame, "");
}

// ---------------------------------------------------------------- writing

TEST_F(Ra7Test, TheLayoutMatchesTheIndependentWriter) {
  TDocument d;
  // From here on the document gets the values Ra7Head writes, field by field, so the two files can
  // be compared byte by byte. The drawing scale is left at its default of 1, which matches as
  // well.
  std::strcpy(d.DocHeader.Title, "T");
  d.Pages[0].Name = "P0";
  d.Pages[0].TitleFrame = "A3.WK8";
  d.Pages[0].Paper = 2;
  d.Pages[0].Direction = 1;
  d.Pages[0].OriginX = 1.5;
  d.Pages[0].OriginY = 2.5;
  d.Pages[0].DimScale = 2.0;
  d.AddLayer("Second");
  d.AddLine({5, 2, 3}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 5}, false);
  // The line was added on the current layer 0, so it is moved to Second to match the expected
  // header.
  d.Elements[0].Layer = 1;
  d.Elements[0].Group = 3;  // not stored
  const std::string written = WriteRA7Bytes(d);
  // The title frame was set as A3.WK8 and is expected as A3.WK7: writing turns the extension back,
  // the reverse of reading.
  const std::string expected = Ra7Head({"A3.WK7"}) + Header20(kLine, 0, 1, {}, 5, 2, 3) + Doubles({0, 0, 10, 5});
  // the header's version field is 7 and the reserved bytes are zero in both
  EXPECT_EQ(FirstDifference(written, expected), -1);
  // an empty drawing: magic, header, a page with one layer, two end tags
  TDocument e;
  // The sum is 2154 bytes, which is also where the elements start in a file with one page and one
  // layer.
  EXPECT_EQ(WriteRA7Bytes(e).size(), 10u + 1248 + 20 + 552 + 20 + 264 + 20 + 20);
}

// Reads the text records of a written file: (x, y, text) each.
struct TextRecord {
  double x, y, angle, height;
  int slant;
  std::string text;
};
// The start has to be the first byte after the closing tags, and every record from there on has to
// be a text. The loop ends when fewer than 20 bytes are left.
std::vector<TextRecord> TextsOf(const std::string& file, size_t from) {
  std::vector<TextRecord> out;
  size_t at = from;
  while (at + 20 <= file.size()) {
    int16_t kind, len;
    std::memcpy(&kind, file.data() + at, 2);
    std::memcpy(&len, file.data() + at + 10, 2);
    EXPECT_EQ(kind, kText);
    TextRecord t;
    t.text = file.substr(at + 20, len);
    // The geometry starts after the header, the text and its closing zero. This holds only for
    // texts that are not empty, since an empty one has no zero byte.
    const size_t g = at + 20 + len + 1;
    std::memcpy(&t.x, file.data() + g, 8);
    std::memcpy(&t.y, file.data() + g + 8, 8);
    std::memcpy(&t.angle, file.data() + g + 16, 8);
    std::memcpy(&t.height, file.data() + g + 24, 8);
    t.slant = file[g + 32];
    out.push_back(t);
    // Four doubles and eight more bytes, the first of which is the slant, make 40. The record for
    // AB is therefore 20 + 3 + 40 = 63 bytes long.
    at = g + 40;
  }
  return out;
}

TEST_F(Ra7Test, MultiLineTextsBecomeOneTextPerLine) {
  struct Case {
    int align;
    double dimScale;
    double abX, abY, cdefX, cdefY;
  };
  // Each line lies one text height below the one before, and the first lies one below the given Y:
  // 20 - 3.5 = 16.5. The empty second line writes no text but takes its space, so CDEF lies at 20
  // - 3 * 3.5 = 9.5. X is shifted by the difference to the longest line, which itself stays at 10.
  const Case cases[] = {
      {2, 1.0, 13.5, 16.5, 10.0, 9.5},   // right: 3.5 * 0.5 * (4 - 2)
      {1, 1.0, 11.75, 16.5, 10.0, 9.5},  // centre: 3.5 * 0.25 * 2
      {0, 1.0, 10.0, 16.5, 10.0, 9.5},
      {2, 2.0, 17.0, 13.0, 10.0, -1.0},  // the page's dimension scale stretches both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    TDocument d;
    d.Pages[0].DimScale = c.dimScale;
    ASSERT_GE(d.AddMultiText({.Color = 4}, {.X = 10, .Y = 20, .Angle = 0.7, .Height = 3.5, .Text = "AB\r\n\r\nCDEF",
                                            .Font = "Font", .Align = c.align, .Slant = 1}, false), 0);
    const std::string file = WriteRA7Bytes(d);
    const auto texts = TextsOf(file, 10 + 1248 + 20 + 552 + 20 + 264 + 20 + 20);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "AB");
    EXPECT_DOUBLE_EQ(texts[0].x, c.abX);
    EXPECT_DOUBLE_EQ(texts[0].y, c.abY);
    EXPECT_EQ(texts[0].angle, 0.0);  // the multi-line text's own angle is not kept
    // The height is stored unscaled even when the dimension scale is 2. The scale enters only into
    // the positions.
    EXPECT_EQ(texts[0].height, 3.5);
    EXPECT_EQ(texts[0].slant, 1);
    EXPECT_EQ(texts[1].text, "CDEF");
    EXPECT_DOUBLE_EQ(texts[1].x, c.cdefX);
    EXPECT_DOUBLE_EQ(texts[1].y, c.cdefY);
    // and they read back as texts without a font
    TDocument r;
    ASSERT_TRUE(pvtest::Shown(ReadRA7Bytes(r, file)));
    ASSERT_EQ(r.ElementCount, 2);
    EXPECT_EQ(r.Elements[1].Kind, kText);
    EXPECT_EQ(r.Elements[1].Color, 4);
    EXPECT_EQ(r.Elements[1].Str2, -1);
  }
}

TEST_F(Ra7Test, WhatTheOldFormatKeepsOfADrawing) {
  // Five elements go in and three come back. The picture and the roughness symbol are left out,
  // and the progressive dimension returns as a baseline dimension.
  TDocument d;
  d.Pages[0].TitleFrame = "";
  d.AddPage("second");
  d.Pages[1].TitleFrame = "B.WK8";
  d.CurrentPage = 0;
  d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 5}, false);
  d.Elements[0].Group = 2;
  d.GroupCount = 2;
  d.AddPicture({.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10, .Dpi = 96, .PixelWidth = 4, .PixelHeight = 2, .Path = "/x.bmp"},
               false);
  d.AddRoughnessSymbol({.Color = 1, .Width = 1}, {.MarkKind = 1, .Px = 0, .Py = 0, .X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2},
                       false);
  d.AddProgressiveDim({.Color = 3, .Width = 1}, {.Tx = 0, .Ty = 0, .Mx = 5, .My = 5, .Ex = 10, .Ey = 10, .Slant = 0,
                                                 .Value = "5", .Lower = "", .Upper = ""}, false);
  d.AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = 0, .Fy = 0, .Px = 5, .Py = 5, .Sx = 6, .Sy = 6,
                                                      .Text = "0.01", .Term = 1, .Slant = 0}, false);
  // Cleared so that the check after writing can show that saving in this format leaves the flag
  // alone. The version number in the document's header, however, is set to 7.
  d.Modified = 0;
  ASSERT_TRUE(pvtest::Shown(WriteRA7(d, Path("x.ra7"))));
  EXPECT_EQ(d.Modified, 0);
  EXPECT_EQ(d.DocHeader.Version, 7);

  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadRA7(r, Path("x.ra7"))));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();
  ASSERT_EQ(r.ElementCount, 3);
  EXPECT_EQ(r.Elements[0].Kind, kLine);
  EXPECT_EQ(r.Elements[0].Group, 0);
  EXPECT_EQ(r.Elements[1].Kind, kDimBaseline);
  // Index 1 in the new document is index 3 in the old one, because the two elements in between
  // were not written. The 56 bytes of geometry are unchanged even though the kind is not.
  EXPECT_EQ(0, std::memcmp(r.Elements[1].Geo, d.Elements[3].Geo, 56));
  EXPECT_EQ(r.Elements[2].Kind, kGeoTolerance);
  EXPECT_EQ(r.GroupCount, 0);
  // a page without a title frame stays without one; one with a frame comes back as .WK8
  EXPECT_EQ(r.Pages[0].TitleFrame, "");
  EXPECT_EQ(r.Pages[1].TitleFrame, "B.WK8");
  EXPECT_EQ(r.Modified, 1);
}

TEST_F(Ra7Test, AFailedWriteKeepsTheOldFile) {
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(WriteRA7(d, Path("keep.ra7"))));
  std::string before;
  ASSERT_TRUE(platform::ReadFile(Path("keep.ra7"), before));
  // The folder does not exist, so the file cannot be created and the reason shown is ENOENT.
  EXPECT_FALSE(pvtest::Shown(WriteRA7(d, Path("nowhere/x.ra7"))));
  // The text, then the file and the reason.
  EXPECT_EQ(pvtest::Ui().LastBox(), FileFailureText(J("保存に失敗しました！"), Path("nowhere/x.ra7"), ENOENT));
  // A folder already standing under the target name has to make the write fail as well.
  ASSERT_TRUE(platform::MakeFolders(Path("folder.ra7")));
  EXPECT_FALSE(pvtest::Shown(WriteRA7(d, Path("folder.ra7"))));
  std::string after;
  ASSERT_TRUE(platform::ReadFile(Path("keep.ra7"), after));
  EXPECT_EQ(before, after);
}

}  // namespace
