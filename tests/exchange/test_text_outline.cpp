// The stroke text over outline fonts, the outline-text and vector-text dialogs, the
// single-stroke font made at build time and the clipboard file both dialogs write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/MessageTable.h"
#include "document/Clipboard.h"
#include "exchange/CADPanel.h"
#include "exchange/StrokeFontData.h"
#include "exchange/TrueTypeText.h"
#include "exchange/TtText.h"
#include "exchange/VectorFont.h"
#include "exchange/qt/CADPanelWidget.h"
#include "exchange/qt/TextDialogs.h"
#include "import_window_fixture.h"

namespace {

using pvtest::J;

// A file that cannot be opened gives an empty string, just like an empty file, so a test that has
// to tell the two apart needs Exists as well.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
bool Exists(const std::string& path) { return std::ifstream(path).good(); }
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Seg {
  double x1, y1, x2, y2;
};
// Takes the line entities in store order and leaves out every other kind. Position i of the result
// is therefore entity i just as long as the store holds nothing but lines, and the tests that
// compare line i with stroke i rest on that.
std::vector<Seg> Lines(const TPanelStore& p) {
  std::vector<Seg> out;
  for (int32_t i = 0; i < p.GetEntityCount(); ++i) {
    Seg s{};
    if (p.Entity(i).Kind == TPanelKind::Line && p.GetLine(i, s.x1, s.y1, s.x2, s.y2)) out.push_back(s);
  }
  return out;
}
// Refusals arrive as messages with BeepOnly set and are counted here. Messages with a wording are
// looked for with Said, which skips the beeps.
int Beeps(const TReport& r) {
  int n = 0;
  for (const TReportMessage& m : r.Messages) n += m.BeepOnly ? 1 : 0;
  return n;
}
// Compares with the text looked up in the message table, so a change of wording there does not
// break the tests.
bool Said(const TReport& r, int32_t id) {
  for (const TReportMessage& m : r.Messages)
    if (!m.BeepOnly && m.Text == LookupMessage(id)) return true;
  return false;
}

// ------------------------------------------------------------------ flattening
TEST(StrokeFlattening, EachQuadraticPieceGivesPrecisionStrokesEndingExactlyAtItsEnd) {
  for (int32_t precision : {1, 2, 3, 5, 7, 10}) {
    TStrokeCollection c;
    double cx = 0.25, cy = 10.5;
    // cx and cy are the pen, passed by reference: the piece starts where they stand and leaves
    // them at its end, ready for the next piece of the contour.
    truetype::FlattenQuadratic(c, 3, precision, cx, cy, 100.3, 400.7, 901.5, 17.25);
    ASSERT_EQ(c.Count(), precision) << precision;
    // Compared without a tolerance. The pen has to be the given end point itself and keep its
    // fraction (901.5), while the stroke holds a rounded copy (902). Were the pen rounded too, the
    // error would be carried into the next piece.
    EXPECT_EQ(cx, 901.5);
    EXPECT_EQ(cy, 17.25);
    TStroke last;
    ASSERT_TRUE(c.GetStroke(precision - 1, last));
    EXPECT_EQ(last.X2, 902);  // 901.5 to even
    EXPECT_EQ(last.Y2, 17);
    EXPECT_EQ(last.Contour, 3);
    TStroke first;
    c.GetStroke(0, first);
    EXPECT_EQ(first.X1, 0);  // 0.25 to the nearest
    EXPECT_EQ(first.Y1, 10);  // 10.5 to even
  }
}

TEST(StrokeFlattening, CubicPiecesAreFlattenedToo) {
  TStrokeCollection c;
  double cx = 0, cy = 0;
  truetype::FlattenCubic(c, 0, 5, cx, cy, 0, 100, 100, 100, 100, 0);
  ASSERT_EQ(c.Count(), 5);
  TStroke mid;
  // Stroke i of n starts at t = i/n, so stroke 2 of 5 starts at t = 2/5.
  c.GetStroke(2, mid);
  EXPECT_EQ(mid.X1, 35);  // t = 0.4: x = 3*0.6*0.16*100 + 0.064*100 = 35.2
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 0);
}

TEST(StrokeFlattening, StrokesWithEqualEndsAreNotKeptAndBoundsSpanEveryEnd) {
  TStrokeCollection c;
  c.Add(0, 5, 5, 5, 5);
  EXPECT_EQ(c.Count(), 0);
  // Filled with values that add up to 10, so the zero sum below shows that Bounds writes the
  // rectangle even when there is no stroke.
  TStrokeRect r{1, 2, 3, 4};
  c.Bounds(r);
  EXPECT_EQ(r.Left + r.Top + r.Right + r.Bottom, 0);
  c.Add(0, 10, 20, -5, 7);
  c.Add(1, 3, 40, 12, 2);
  // Top is the smallest y and Bottom the largest. The extremes come from both contours and from
  // starts as well as ends: Left -5 is the end of the first stroke, Bottom 40 the start of the
  // second.
  c.Bounds(r);
  EXPECT_EQ(r.Left, -5);
  EXPECT_EQ(r.Right, 12);
  EXPECT_EQ(r.Top, 2);
  EXPECT_EQ(r.Bottom, 40);
}

// ------------------------------------------------------------------ the panel's stroke text
class StrokeTextTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TPanelFont f;
    f.Name = "IPAGothic";
    panel.SetTTFont(f);
  }
  TCADPanel panel;
};

// The limit is set first and the value beyond it second, so the getter must still give the limit
// afterwards. That holds for a setter that clamps as well as for one that ignores the call.
TEST_F(StrokeTextTest, SettersKeepTheirRanges) {
  struct Case {
    void (TCADPanel::*set)(int32_t);
    int32_t (TCADPanel::*get)() const;
    int32_t below, lowest, highest, above;
  };
  const Case cases[] = {
      {&TCADPanel::SetPrecision, &TCADPanel::Precision, 0, 1, 10, 11},
      {&TCADPanel::SetTTInterval, &TCADPanel::TTInterval, 40, 50, 150, 151},
      {&TCADPanel::SetTTXfac, &TCADPanel::TTXfac, 49, 50, 150, 151},
      {&TCADPanel::SetTTYfac, &TCADPanel::TTYfac, 49, 50, 150, 151},
  };
  for (const Case& c : cases) {
    (panel.*c.set)(c.lowest);
    (panel.*c.set)(c.below);
    EXPECT_EQ((panel.*c.get)(), c.lowest);
    (panel.*c.set)(c.highest);
    (panel.*c.set)(c.above);
    EXPECT_EQ((panel.*c.get)(), c.highest);
  }
}

TEST_F(StrokeTextTest, PitchFollowsIntervalAndHorizontalFactor) {
  panel.SetTTInterval(150);
  panel.SetTTXfac(50);
  // 600 units are 60 mm at a tenth each; an interval of 150 % and a width of 50 % give 60 * 1.5 *
  // 0.5 = 45.
  EXPECT_DOUBLE_EQ(panel.TrueTypePitch(600), 45.0);
}

TEST_F(StrokeTextTest, GlyphsComeInDeviceUnitsOfTheThousandPointFont) {
  // 1024 points at 96 dpi make an em of 1024 * 96 / 72 = 1365 pixels, of which a capital takes up
  // roughly three quarters. The limits are wide because the exact height belongs to the font.
  auto a = panel.GlyphStrokes(u'A');
  ASSERT_TRUE(a);
  TStrokeRect r;
  a->Bounds(r);
  // A capital of a font at 1024 points, 96 dpi, stands about 1000 pixels high.
  EXPECT_GT(r.Bottom - r.Top, 800);
  EXPECT_LT(r.Bottom - r.Top, 1300);
  // A character without an outline gives a null pointer and not an empty collection, so callers
  // must test the result before they use it.
  EXPECT_EQ(panel.GlyphStrokes(u' '), nullptr);
}

TEST_F(StrokeTextTest, SpaceKeepsItsPlaceAndTheTextGoesOn) {
  // "AB CD": four characters drawn, the space only moving the pen.
  panel.AddTrueTypeText(u"AB CD");
  size_t expected = 0;
  // Each stroke becomes one line entity, so the stroke counts add up to the entity count. The
  // space is left out of this string because its GlyphStrokes result is null and must not be
  // dereferenced.
  for (char16_t ch : std::u16string(u"ABCD")) expected += size_t(panel.GlyphStrokes(ch)->Count());
  EXPECT_EQ(Lines(panel).size(), expected);

  TCADPanel lone;
  lone.SetTTFont(panel.TTFont());
  lone.AddTrueTypeText(u"A");
  TCADPanel spaced;
  spaced.SetTTFont(panel.TTFont());
  spaced.AddTrueTypeText(u" A");
  // The font is opened directly because the advance is needed here and GlyphStrokes returns
  // strokes alone. NoOutline still fills in the advance, which is what lets the text go on after a
  // space.
  truetype::TOutlineFont font("IPAGothic");
  TStrokeCollection none;
  double advance = 0;
  ASSERT_EQ(font.Glyph(u' ', 5, none, advance), truetype::GlyphResult::NoOutline);
  ASSERT_GT(advance, 0);
  const auto a = Lines(lone), b = Lines(spaced);
  ASSERT_EQ(a.size(), b.size());
  // Both texts draw the same A, so their first lines differ just by the pen movement of the space:
  // its advance turned into millimetres by TrueTypePitch.
  EXPECT_NEAR(b[0].x1 - a[0].x1, spaced.TrueTypePitch(advance), 1e-9);
}

TEST_F(StrokeTextTest, CharacterTheFontLacksKeepsAPlaceAndIsNotDrawn) {
  // IPAGothic has no Thai: glyph 0 is no outline of the character.
  panel.AddTrueTypeText(u"A\u0E01A");
  // Twice the strokes of A: both letters are drawn, the one after the missing character too, and
  // glyph 0 adds no lines of its own.
  EXPECT_EQ(Lines(panel).size(), size_t(panel.GlyphStrokes(u'A')->Count()) * 2);
  EXPECT_EQ(panel.GlyphStrokes(u'\u0E01'), nullptr);
}

// A missing font differs from a missing character: nothing at all is drawn, where the text of the
// previous test went on to its last letter.
TEST_F(StrokeTextTest, FontWithoutOutlinesEndsTheText) {
  TPanelFont f;
  f.Name = "/nowhere/no-such-font.ttf";
  panel.SetTTFont(f);
  panel.AddTrueTypeText(u"AB");
  EXPECT_EQ(panel.GetEntityCount(), 0);
  EXPECT_EQ(panel.GlyphStrokes(u'A'), nullptr);
}

TEST_F(StrokeTextTest, FaceNamesThisSystemLacksAreMatchedByFontconfig) {
  TPanelFont f;
  f.Name = "Arial";
  panel.SetTTFont(f);
  EXPECT_NE(panel.GlyphStrokes(u'A'), nullptr);
  f.Name = J("ＭＳ Ｐゴシック");
  panel.SetTTFont(f);
  EXPECT_NE(panel.GlyphStrokes(u'\u3042'), nullptr);  // あ
}

TEST_F(StrokeTextTest, LinesAreTenthsOfGlyphUnitsTimesTheFactorsOnLayerZero) {
  panel.SetTTXfac(50);
  panel.SetTTYfac(150);
  // One character, so the pen is still at the origin and the line ends are the scaled stroke ends
  // with no offset. The two factors differ, so a swap of the horizontal and the vertical one would
  // show.
  panel.AddTrueTypeText(u"I");
  auto g = panel.GlyphStrokes(u'I');
  const auto lines = Lines(panel);
  ASSERT_EQ(lines.size(), size_t(g->Count()));
  TStroke s;
  g->GetStroke(0, s);
  // A stroke end of 100 would come out as 100 / 10 * 0.5 = 5 mm across, and as 100 / 10 * 1.5 = 15
  // mm upwards.
  EXPECT_DOUBLE_EQ(lines[0].x1, s.X1 / 10.0 * 0.5);
  EXPECT_DOUBLE_EQ(lines[0].y1, s.Y1 / 10.0 * 1.5);
  int32_t kind, lt, width, colour;
  std::string layer;
  panel.GetEntityInfo(0, kind, lt, width, colour, layer);
  EXPECT_EQ(layer, "0");
  EXPECT_EQ(width, 1);
  EXPECT_EQ(colour, 0);
}

// ------------------------------------------------------------------ the clipboard file
class TextClipboardTest : public pvtest::ImportWindowTest {
 protected:
  // Declared before path, which is built from it: members are initialised in the order of their
  // declaration.
  std::string dir = pvtest::MakeTempDir("text_clip");
  std::string path = dir + "/DOVA8.DAT";
};

TEST_F(TextClipboardTest, OutlineOkScalesByFontSizeOver120) {
  TCADPanel panel;
  TTtTextDlg dlg(panel);
  dlg.FormCreate();
  dlg.FontDialog1.Size = 24;
  // The line is put into the panel directly, so the result does not depend on a font. Its end at
  // 60 must come out as 60 * 24 / 120 = 12.
  panel.AddLine(0, 1, 0, 0, 60, 0, 0, "0");
  ASSERT_TRUE(dlg.OKBtnClick(path, 5));
  const std::string bytes = Slurp(path);
  // A line record is a header of 24 bytes followed by four doubles, 56 bytes in all. The fields
  // are copied out with memcpy because the string gives no alignment for wider types.
  ASSERT_EQ(bytes.size(), 24u + 32u);
  uint16_t kind, lineType, width;
  uint32_t colour;
  std::memcpy(&kind, bytes.data(), 2);
  std::memcpy(&lineType, bytes.data() + 8, 2);
  std::memcpy(&width, bytes.data() + 10, 2);
  std::memcpy(&colour, bytes.data() + 20, 4);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(lineType, 0);
  EXPECT_EQ(width, 1);
  // The colour is the one handed to OKBtnClick, not the 0 the line has in the panel. Line type and
  // width are those of the entity.
  EXPECT_EQ(colour, 5u);
  double g[4];
  std::memcpy(g, bytes.data() + 24, 32);
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[1], 0);
  EXPECT_EQ(g[2], 12);
  EXPECT_EQ(g[3], 0);
  // The paste command reads it back whole.
  TClipboardContents contents;
  ASSERT_TRUE(LoadClipboard(path, contents));
  EXPECT_FALSE(contents.Damaged);
  ASSERT_EQ(contents.Records.size(), 1u);
}

TEST_F(TextClipboardTest, OutlineEmptyTextBeepsAndLeavesTheFile) {
  Put(path, "before");
  TCADPanel panel;
  TTtTextDlg dlg(panel);
  dlg.ThisTextEdit.clear();
  EXPECT_FALSE(dlg.UpdateButtonClick());
  EXPECT_FALSE(dlg.OKBtnClick(path, 0));
  // The report holds one beep after both refused calls, not one for each.
  EXPECT_EQ(Beeps(dlg.Report), 1);
  EXPECT_EQ(Slurp(path), "before");
}

TEST_F(TextClipboardTest, FailedWriteReportsAndLeavesNoFile) {
  // The folder does not exist, so the file cannot be created and the write fails on any system.
  const std::string bad = dir + "/missing-folder/DOVA8.DAT";
  TCADPanel panel;
  TTtTextDlg tt(panel);
  tt.ThisTextEdit = "A";
  // There must be something to write, or the dialog could refuse before it reaches the file. The
  // vector dialog below is drawn first for the same reason. The two dialogs report the failure
  // with different messages.
  panel.AddLine(0, 1, 0, 0, 1, 1, 0, "0");
  EXPECT_FALSE(tt.OKBtnClick(bad, 0));
  EXPECT_TRUE(Said(tt.Report, 0x40190));
  TPanelStore store;
  TVectorFontDlg vf(store);
  vf.TextEdit = J("Ａ");
  ASSERT_TRUE(vf.DrawOnLine());
  EXPECT_FALSE(vf.OkButtonClick(bad, 0));
  EXPECT_TRUE(Said(vf.Report, 0x40290));
  EXPECT_FALSE(Exists(bad));
}

TEST_F(TextClipboardTest, OutlineDialogCancelLeavesTheFileAndOkWritesIt) {
  Put(path, "before");
  TtTextWidget dlg([this] { return w.get(); }, "");
  dlg.ClipboardFile = path;
  dlg.TextEdit()->setText("AB");
  dlg.UpdateButtonClick();
  EXPECT_GT(dlg.Panel().Panel().GetEntityCount(), 0);
  dlg.reject();
  EXPECT_EQ(Slurp(path), "before");
  // The same dialog object is used again after reject, and its panel still holds the drawing. The
  // file then has 56 bytes for each entity, as text gives nothing but lines.
  dlg.OKBtnClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Slurp(path).size(), size_t(dlg.Panel().Panel().GetEntityCount()) * 56);
}

// ------------------------------------------------------------------ the vector text
class VectorTextTest : public pvtest::AppTest {
 protected:
  TPanelStore store;
  // Works on the store above, which must be declared first: it is then built before the dialog and
  // destroyed after it. The tests read the drawing straight from the store.
  TVectorFontDlg dlg{store};
  // The values are passed as text because the dialog keeps its fields as the user typed them and
  // converts them when it draws.
  void Shape(const char* w, const char* h, const char* p) {
    dlg.WidthEdit = w;
    dlg.HeighEdit = h;
    dlg.PitchEdit = p;
  }
};

TEST_F(VectorTextTest, FontKeepsTheThreeGivenGlyphs) {
  const std::vector<unsigned char> space = {0x80, 0x80};
  const std::vector<unsigned char> a = {5, 0x80 | 17, 43, 94, 81, 17, 18, 0x80 | 43, 0x80 | 68, 43};
  const std::vector<unsigned char> one = {0, 0x80 | 54, 0x80 | 88, 54};
  const struct {
    uint16_t code;
    const std::vector<unsigned char>& bytes;
  } cases[] = {{0x8140, space}, {0x8260, a}, {0x88EA, one}};
  for (const auto& c : cases) {
    // The pointer leads into the shared font data and carries no length, so the comparison takes
    // as many bytes as the expected glyph has.
    const unsigned char* g = vectorfont::Glyph(c.code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(g, g + c.bytes.size()), c.bytes) << std::hex << c.code;
  }
}

TEST_F(VectorTextTest, EveryGlyphStartsWithAMoveAndEndsInsideTheData) {
  // Runs over the whole span of two-byte codes. Codes without a glyph give null and are skipped.
  for (uint32_t code = 0x8140; code <= 0xFCFC; ++code) {
    const unsigned char* g = vectorfont::Glyph(uint16_t(code));
    if (!g) continue;
    ASSERT_TRUE(g[1] & 0x80) << std::hex << code;
    const unsigned char* end = strokefont::kData + strokefont::kDataSize;
    // Glyphs are read in pairs. The mark 0x80 on the first byte of a pair ends the glyph; on the
    // second byte it means a move. The bound p + 1 < end stops the search at the end of the data
    // when the ending mark is absent, and the assertion then fails.
    const unsigned char* p = g;
    while (p + 1 < end && !(p[0] & 0x80)) p += 2;
    ASSERT_LT(p + 1, end) << std::hex << code;
  }
}

TEST_F(VectorTextTest, KanaLatinAndKanjiOfBothLevelsHaveStrokes) {
  const char* samples[] = {"あ", "ア", "Ｚ", "ｑ", "９", "亜", "漢", "字", "腕", "弌", "熙", "凜", "堯", "遙"};
  for (const char* s : samples) {
    const std::string c = J(s);
    ASSERT_EQ(c.size(), 2u) << s;
    // J gives the two bytes of the character, lead byte first. The casts to unsigned char are
    // needed because a lead byte is above 0x7F: where char is signed it would be negative and
    // spoil the code when shifted.
    const unsigned char* g = vectorfont::Glyph(uint16_t((unsigned char)c[0] << 8 | (unsigned char)c[1]));
    ASSERT_NE(g, nullptr) << s;
    // Emptied for each character, so strokes of an earlier sample cannot stand in for a glyph that
    // draws nothing.
    store.ClearEntities();
    vectorfont::PlaceGlyph(store, uint16_t((unsigned char)c[0] << 8 | (unsigned char)c[1]), {});
    EXPECT_GT(store.GetEntityCount(), 0) << s;
  }
  EXPECT_EQ(vectorfont::Glyph(0x8540), nullptr);  // outside the JIS rows
  EXPECT_EQ(vectorfont::Glyph(0x817F), nullptr);  // no trail byte 0x7F
}

TEST_F(VectorTextTest, FullWidthABOnALine) {
  Shape("10", "10", "10");
  dlg.TextEdit = J("ＡＢ");
  ASSERT_TRUE(dlg.DrawOnLine());
  const auto lines = Lines(store);
  ASSERT_GE(lines.size(), 5u);
  // The cell is divided into hundredths of the given size, so 10 mm makes a unit 0.1 mm. The first
  // stroke of the letter runs from 5, 17 to 43, 94 in the cell, hence 0.5, 1.7 to 4.3, 9.4.
  EXPECT_NEAR(lines[0].x1, 0.5, 1e-12);
  EXPECT_NEAR(lines[0].y1, 1.7, 1e-12);
  EXPECT_NEAR(lines[0].x2, 4.3, 1e-12);
  EXPECT_NEAR(lines[0].y2, 9.4, 1e-12);
  // B starts 10 mm to the right of where it starts alone.
  TPanelStore alone;
  TVectorFontDlg b(alone);
  b.WidthEdit = b.HeighEdit = b.PitchEdit = "10";
  b.TextEdit = J("Ｂ");
  ASSERT_TRUE(b.DrawOnLine());
  EXPECT_NEAR(lines[3].x1, Lines(alone)[0].x1 + 10, 1e-12);
  EXPECT_NEAR(lines[3].y1, Lines(alone)[0].y1, 1e-12);
}

TEST_F(VectorTextTest, SlantIsItsAbsoluteValueCappedAtTen) {
  // Returns a copy of the lines, since every DrawOnLine replaces the contents of the store.
  auto draw = [&](const char* slant) {
    dlg.TextEdit = J("Ａ");
    dlg.SlantEdit = slant;
    dlg.DrawOnLine();
    return Lines(store);
  };
  const auto ten = draw("10"), minus20 = draw("-20"), none = draw("0");
  ASSERT_EQ(ten.size(), minus20.size());
  for (size_t i = 0; i < ten.size(); ++i) EXPECT_DOUBLE_EQ(ten[i].x2, minus20[i].x2);
  // The slant moves a point sideways by its height times the tangent of the angle and leaves the
  // foot of the letter in place. At 10 degrees, a point 3 mm up moves by about 0.53 mm.
  EXPECT_NEAR(ten[0].x2 - none[0].x2, std::tan(10 * M_PI / 180) * none[0].y2, 1e-12);
}

TEST_F(VectorTextTest, HalfWidthIsDrawnFullWidthAndALoneLeadByteDrawsNothing) {
  dlg.TextEdit = J("Ａ");
  dlg.DrawOnLine();
  const auto full = Lines(store);
  dlg.TextEdit = "A";
  dlg.DrawOnLine();
  const auto half = Lines(store);
  ASSERT_EQ(full.size(), half.size());
  for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(full[i].x1, half[i].x1);
  dlg.TextEdit = "A\x82";
  dlg.DrawOnLine();
  // The last byte announces a second one that is not there. It is skipped, and the letter before
  // it is still drawn.
  EXPECT_EQ(Lines(store).size(), full.size());
}

TEST_F(VectorTextTest, TextsOfAnyLength) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += J("Ａ");  // 1400 bytes
  dlg.TextEdit = text;
  ASSERT_TRUE(dlg.DrawOnLine());
  EXPECT_EQ(store.GetEntityCount(), 700 * 3);
  const auto lines = Lines(store);
  // The last character starts 699 pitches of 3.2 mm along, and its third stroke begins 18 units of
  // 0.032 mm further: 2236.8 + 0.576 = 2237.376.
  EXPECT_NEAR(lines.back().x1, 699 * 3.2 + 18 * 0.032, 1e-9);
}

TEST_F(VectorTextTest, TwoCharactersOnTheHalfCircle) {
  dlg.TextEdit = J("一一");
  for (bool inner : {true, false}) {
    dlg.InnerCheckBox = inner;
    ASSERT_TRUE(dlg.DrawArcButtonClick());
    const auto lines = Lines(store);
    ASSERT_EQ(lines.size(), 2u);
    // "一" is the stroke (0, 54)-(88, 54) of the cell, 3.2 mm high: 1.728 above the circle.
    const double up = 54 * 0.032;
    // Two characters stand at the two ends of the half circle of radius 32. Inside, their tops
    // point to the centre, so the stroke lies at 32 - 1.728 = 30.272 and the text starts on the
    // right. Outside, it lies at 33.728 and starts on the left.
    const double firstX = inner ? 32 - up : -32 - up;
    const double secondX = inner ? -32 + up : 32 + up;
    EXPECT_NEAR(lines[0].x1, firstX, 1e-9) << inner;
    EXPECT_NEAR(lines[0].y1, 0, 1e-9);
    EXPECT_NEAR(lines[1].x1, secondX, 1e-9) << inner;
    EXPECT_NEAR(lines[1].y1, 0, 1e-9);
  }
}

TEST_F(VectorTextTest, RefusalsBeepAndLeaveTheStoreEmpty) {
  struct Case {
    const char* text;
    const char* width;
    bool arc;
  } cases[] = {{"", "3.2", false}, {"A", "3.2", true}, {"AB", "x", false}, {"AB", "", true}};
  for (const Case& c : cases) {
    dlg.Report = {};
    dlg.TextEdit = c.text;
    dlg.WidthEdit = c.width;
    // A glyph is placed in the store beforehand, so the count of 0 below shows that a refusal also
    // clears the previous drawing.
    vectorfont::PlaceGlyph(store, 0x8260, {});
    EXPECT_FALSE(c.arc ? dlg.DrawArcButtonClick() : dlg.DrawOnLine()) << c.text;
    EXPECT_EQ(Beeps(dlg.Report), 1) << c.text;
    EXPECT_EQ(store.GetEntityCount(), 0) << c.text;
  }
}

TEST_F(VectorTextTest, OkAddsTheOriginAndWritesEveryEntityUnscaled) {
  const std::string path = pvtest::MakeTempDir("vector_clip") + "/DOVA8.DAT";
  EXPECT_FALSE(dlg.OkButtonClick(path, 0));  // nothing generated yet
  EXPECT_EQ(Beeps(dlg.Report), 1);
  EXPECT_FALSE(Exists(path));
  dlg.TextEdit = J("一");
  ASSERT_TRUE(dlg.DrawOnLine());
  ASSERT_TRUE(dlg.OkButtonClick(path, 3));
  std::string bytes = Slurp(path);
  // The line takes 56 bytes, and the origin point after it 40: the header of 24 and two doubles.
  ASSERT_EQ(bytes.size(), 56u + 40u);
  double g[2];
  // Skips the line record and the header of the point.
  std::memcpy(g, bytes.data() + 56 + 24, 16);
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[1], 0);
  double x2;
  // The end x follows the header and the two start coordinates. It is 88 * 0.032 = 2.816 mm, the
  // size as drawn, where the outline dialog would scale it.
  std::memcpy(&x2, bytes.data() + 24 + 16, 8);
  EXPECT_DOUBLE_EQ(x2, 88 * 0.032);
  ASSERT_TRUE(dlg.OkButtonClick(path, 3));  // a second origin point
  // The point is added to the store itself, so the one from the first OK is still there and is
  // written again along with the new one.
  EXPECT_EQ(Slurp(path).size(), 56u + 40u + 40u);
}

TEST_F(VectorTextTest, DialogDrawsWhatItsControlsSay) {
  VectorFontWidget w(nullptr, "");
  w.Edit("TextEdit")->setText(QString::fromUtf8("一一"));
  w.InnerCheckBox()->setChecked(true);
  w.DrawArcButtonClick();
  EXPECT_EQ(w.Panel().Panel().GetEntityCount(), 2);
  EXPECT_TRUE(w.Form().InnerCheckBox);
  w.DrawLineButtonClick();
  // Still two and not four: drawing on a line replaces the text on the arc.
  EXPECT_EQ(w.Panel().Panel().GetEntityCount(), 2);
}

}  // namespace
