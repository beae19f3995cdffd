// Text drawing on a recording canvas: when a text is a box, its font, where each piece is
// written, colours, and the multi-line layout; and the device-independent layout helpers.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/DrawHelpers.h"
#include "render/TextDraw.h"
#include "view_fixture.h"

using pvtest::J;
using pvtest::TestView;
using pvtest::ViewTest;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPpm = TDocView::PixelsPerMm;

// The pieces a drawing wrote: (x, y, text).
struct Piece {
  int64_t x, y;
  std::string text;
  bool operator==(const Piece&) const = default;
};
std::vector<Piece> Pieces(const platform::RecordingCanvas& c) {
  std::vector<Piece> out;
  for (const auto& call : c.Of("TextOut")) out.push_back({call.args[0], call.args[1], call.text});
  return out;
}

// The biased pixel WorldToScreen gives, rounded once more (where a piece is written).
int64_t Again(double biased) { return int64_t(RoundAway(biased)); }

TEST(TextLayout, SplitCharsAndHalfCells) {
  const std::string mixed = J("日本") + "ABC";
  const auto chars = textdraw::SplitChars(mixed);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_TRUE(chars[0].wide);
  EXPECT_TRUE(chars[1].wide);
  EXPECT_EQ(chars[1].offset, 2u);
  EXPECT_FALSE(chars[2].wide);
  EXPECT_EQ(textdraw::HalfCells(mixed), 7);
  // Lead bytes of the layout: 0x81-0x9F and 0xE0-0xFF (0xFD-0xFF included); a lead byte at the
  // very end is a character of its own.
  EXPECT_TRUE(textdraw::IsWideLead(0xFF));
  EXPECT_FALSE(textdraw::IsWideLead(0xA0));
  const std::string cut = std::string("A") + char(0x82);
  const auto c2 = textdraw::SplitChars(cut);
  ASSERT_EQ(c2.size(), 2u);
  EXPECT_FALSE(c2[1].wide);
  EXPECT_EQ(textdraw::HalfCells(cut), 2);
}

TEST(TextLayout, SplitLinesLikeTheStoredLineCount) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"ABCD\r\nAB\r\n", {"ABCD", "AB"}},
      {"A\nB", {"A", "B"}},
      {"A\rB\r\n\r\nC", {"A", "B", "", "C"}},
      {"", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = textdraw::SplitLines(c.text);
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(std::string(got[i]), c.lines[i]);
  }
}

// The walk of lines against the list of them, on every text of up to 7 characters of "A", CR
// and LF, stopped after each count of lines: the same lines, in turn, the same views.
TEST(TextLayout, ForEachLineWalksTheLinesOfSplitLines) {
  const char alphabet[] = {'A', '\r', '\n'};
  for (size_t length = 0; length <= 7; ++length) {
    size_t total = 1;
    for (size_t k = 0; k < length; ++k) total *= 3;
    for (size_t code = 0; code < total; ++code) {
      std::string text;
      for (size_t k = 0, c = code; k < length; ++k, c /= 3) text += alphabet[c % 3];
      SCOPED_TRACE(testing::PrintToString(text));
      const std::vector<std::string_view> all = textdraw::SplitLines(text);
      for (size_t stop = 1; stop <= all.size() + 1; ++stop) {
        std::vector<std::string_view> walked;
        textdraw::ForEachLine(text, [&](std::string_view line) {
          walked.push_back(line);
          return walked.size() < stop;
        });
        const size_t expected = std::min(stop, all.size());
        ASSERT_EQ(walked.size(), expected);
        for (size_t i = 0; i < expected; ++i) {
          EXPECT_EQ(walked[i].data(), all[i].data());
          EXPECT_EQ(walked[i].size(), all[i].size());
        }
      }
    }
  }
}

TEST(TextLayout, EscapementAndLineShift) {
  EXPECT_EQ(textdraw::Escapement(-kPi / 2), 2700);
  EXPECT_EQ(textdraw::Escapement(0.0), 0);
  EXPECT_EQ(textdraw::Escapement(kPi / 6), 300);
  EXPECT_EQ(textdraw::Escapement(2 * kPi - 1e-9), 0);  // rounds up to a whole turn
  EXPECT_EQ(textdraw::Escapement(std::nan("")), 0);
  EXPECT_EQ(textdraw::Escapement(HUGE_VAL), 0);
  EXPECT_EQ(textdraw::Escapement(-HUGE_VAL), 0);
  // Centred: a quarter cell per missing byte; right: half a cell; left and full lines: none.
  EXPECT_DOUBLE_EQ(textdraw::LineShift(1, 10, 4, 20.0), 30.0);
  EXPECT_DOUBLE_EQ(textdraw::LineShift(2, 10, 4, 20.0), 60.0);
  EXPECT_DOUBLE_EQ(textdraw::LineShift(0, 10, 4, 20.0), 0.0);
  EXPECT_DOUBLE_EQ(textdraw::LineShift(1, 4, 6, 20.0), 0.0);
}

// The escapement of an angle within one turn is taken without the remainder of a division;
// against the rule with the remainder on angles across the turn, at the roundings to whole
// tenths, below zero, over many turns and at the ends of the range. Every answer lies in one
// turn, also for angles whose tenths are beyond a double (folded as angles first).
TEST(TextLayout, EscapementWithinATurnIsTheRemainderRule) {
  auto general = [](double angle) {
    if (!std::isfinite(angle)) return 0;
    if (angle < 0) angle += 2 * kPi;
    double tenths = RoundAway(angle * 1800.0 / kPi);
    if (!std::isfinite(tenths)) tenths = RoundAway(std::fmod(angle, 2 * kPi) * 1800.0 / kPi);
    tenths = std::fmod(tenths, 3600.0);
    return static_cast<int32_t>(tenths < 0 ? tenths + 3600.0 : tenths);
  };
  std::vector<double> angles = {0.0,      -0.0,        1e-300,   -1e-300,  kPi / 4, kPi / 2, kPi,      3 * kPi / 2,
                                2 * kPi,  -2 * kPi,    4 * kPi,  -4 * kPi, 7 * kPi, 1e6,     -1e6,     1e15,
                                -1e15,    1e300,       -1e300,   2 * kPi - 1e-9, 2 * kPi + 1e-9, -1e-9,    1e-9,
                                1e306,    -1e306,      DBL_MAX,  -DBL_MAX, 2147483648.0 * kPi / 1800.0,
                                -2147483649.0 * kPi / 1800.0};
  // Either side of each whole tenth's rounding edge, and of the turn's.
  for (int t = 0; t <= 3601; t += 97)
    for (const double d : {-0.5000001, -0.5, -0.4999999, 0.4999999, 0.5, 0.5000001}) {
      const double a = (t + d) * kPi / 1800.0;
      angles.push_back(a);
      angles.push_back(-a);
      angles.push_back(std::nextafter(a, 0.0));
      angles.push_back(std::nextafter(a, 10.0));
    }
  for (const double a : angles) {
    const int32_t e = textdraw::Escapement(a);
    EXPECT_EQ(e, general(a)) << a;
    EXPECT_TRUE(e >= 0 && e < 3600) << a << " gives " << e;
  }
}

// The layout's character by character walk against SplitChars on texts of every byte: as a
// lead byte before others, at the very end (a cut text), in runs, and in texts of random
// bytes; the same pieces, each at the place the advances before it give.
TEST(TextLayout, LayOutSplitsAsSplitChars) {
  std::vector<std::string> texts;
  for (int b = 0; b < 256; ++b) {
    const char c = char(b);
    texts.push_back(std::string(1, c) + "ABCDEFG");
    texts.push_back("ABCDEF" + std::string(1, c));
    texts.push_back(std::string(9, c));
    texts.push_back("AB" + std::string(1, c) + std::string(1, c) + "CDEF" + std::string(1, c));
  }
  std::mt19937 rng(3);
  for (int k = 0; k < 2000; ++k) {
    std::string t(7 + rng() % 14, ' ');
    for (char& c : t) c = char(rng() % 4 == 0 ? 0x81 + rng() % 0x1F : rng() % 4 == 1 ? 0xE0 + rng() % 0x20 : rng() % 256);
    texts.push_back(t);
  }
  const double advance = 3.25, angle = 0.6;
  for (const std::string& t : texts) {
    const std::vector<textdraw::TTextChar> chars = textdraw::SplitChars(t);
    const std::vector<textdraw::TTextPiece> pieces = textdraw::LayOut(5, 7, angle, advance, t);
    ASSERT_EQ(pieces.size(), chars.size());
    double x = 5, y = 7;
    for (size_t i = 0; i < chars.size(); ++i) {
      EXPECT_EQ(pieces[i].text, t.substr(chars[i].offset, chars[i].length));
      EXPECT_EQ(pieces[i].x, x);
      EXPECT_EQ(pieces[i].y, y);
      const double d = chars[i].wide ? 2.0 * advance : advance;
      x += d * std::cos(angle);
      y += d * -std::sin(angle);
    }
  }
}

TEST(TextLayout, LayOutInOnePieceOrByCharacter) {
  auto one = textdraw::LayOut(10, 20, 0.3, 5, "ABCDEF");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "ABCDEF");
  // Upwards (pi/2): y decreases on the device.
  auto up = textdraw::LayOut(10, 20, kPi / 2, 5, J("日") + "ABCDEF");
  ASSERT_EQ(up.size(), 7u);
  EXPECT_NEAR(up[1].y, 10.0, 1e-9);
  EXPECT_NEAR(up[2].y, 5.0, 1e-9);
  EXPECT_NEAR(up[1].x, 10.0, 1e-9);
}

class TextDrawTest : public ViewTest {
 protected:
  TestView v;
  void SetUp() override {
    ViewTest::SetUp();
    v.SetDrawPen(0, 0, 1);
    v.canvas.Clear();
  }
  // A height in mm whose pixel height at zoom 1 is `pixels`.
  static double HeightFor(double pixels) { return pixels / kPpm; }
};

TEST_F(TextDrawTest, SmallTextsAreBoxes) {
  // Rounded pixel height 3: the outline box (four lines), no font made.
  EXPECT_TRUE(v.DrawWorldText(0, 0, 0, HeightFor(3.0), "ABC", false));
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
  EXPECT_EQ(v.canvas.Count("SetFont"), 0);
  EXPECT_EQ(v.canvas.Count("LineTo"), 4);
  // 4: rendered at cell height 4.
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawWorldText(0, 0, 0, HeightFor(4.0), "ABC", false));
  ASSERT_EQ(v.canvas.Count("TextOut"), 1);
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.height, 4);
  // Over 1000 pixels: the box again.
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawWorldText(0, 0, 0, HeightFor(1001.0), "A", false));
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
  EXPECT_EQ(v.canvas.Count("SetFont"), 0);
  EXPECT_GT(v.canvas.Count("LineTo"), 0);  // the sides that cross the window
  // The text element tests the unrounded height: 3.9 pixels is a box there.
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawTextElement(0, 0, 0, HeightFor(3.9), "ABC", "", false));
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
}

TEST_F(TextDrawTest, CellHeightRoundedOrTruncated) {
  struct Case {
    double mm;
    int world, element;
  } cases[] = {{3.2, 11, 11}, {3.3, 12, 11}, {5.0, 18, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mm);
    v.canvas.Clear();
    v.DrawWorldText(0, 0, 0, c.mm, "AB", false);
    ASSERT_EQ(v.canvas.Count("TextOut"), 1);
    EXPECT_EQ(v.canvas.Of("TextOut")[0].font.height, c.world);
    v.canvas.Clear();
    v.DrawTextElement(0, 0, 0, c.mm, "AB", "", false);
    ASSERT_EQ(v.canvas.Count("TextOut"), 1);
    EXPECT_EQ(v.canvas.Of("TextOut")[0].font.height, c.element);
  }
  // The page's dimension scale multiplies the height: 3.2 mm at scale 2 is 22.86 -> 23.
  v.Pages[0].DimScale = 2.0;
  v.canvas.Clear();
  v.DrawWorldText(0, 0, 0, 3.2, "AB", false);
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.height, 23);
}

TEST_F(TextDrawTest, FontEscapementItalicFaceAndAlignment) {
  ConfigDlg().Font = J("ＭＳ ゴシック");
  EXPECT_TRUE(v.DrawTextElement(0, 0, -kPi / 2, 5.0, "AB", "", true));
  auto out = v.canvas.Of("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].font.escapement, 2700);
  EXPECT_TRUE(out[0].font.italic);
  // The stored name goes to the canvas unchanged; the backend maps it to an installed face.
  EXPECT_EQ(out[0].font.face, J("ＭＳ ゴシック"));
  EXPECT_EQ(v.canvas.TextHAlign(), platform::HAlign::Left);
  EXPECT_EQ(v.canvas.TextVAlign(), platform::VAlign::Bottom);
  // The element's own face wins; DrawWorldText always takes the settings' face.
  v.canvas.Clear();
  v.DrawTextElement(0, 0, 0, 5.0, "AB", J("ＭＳ 明朝"), false);
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.face, J("ＭＳ 明朝"));
  EXPECT_FALSE(v.canvas.Of("TextOut")[0].font.italic);
  v.canvas.Clear();
  v.DrawWorldText(0, 0, kPi / 6, 5.0, "AB", false);
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.face, J("ＭＳ ゴシック"));
  EXPECT_EQ(v.canvas.Of("TextOut")[0].font.escapement, 300);
}

// A damaged angle of many turns, so large that its tenths of a degree are beyond a double,
// still draws with a font turned within one turn.
TEST_F(TextDrawTest, AngleOfManyTurnsTurnsTheFontWithinOneTurn) {
  for (const double a : {1e15, -1e15, 1e306, -1e306, DBL_MAX, -DBL_MAX}) {
    SCOPED_TRACE(a);
    v.canvas.Clear();
    v.DrawTextElement(0, 0, a, 5.0, "AB", "", false);
    v.DrawWorldText(0, 0, a, 5.0, "AB", false);
    const auto out = v.canvas.Of("TextOut");
    ASSERT_EQ(out.size(), 2u);
    for (const auto& t : out) {
      EXPECT_EQ(t.font.escapement, textdraw::Escapement(a));
      EXPECT_TRUE(t.font.escapement >= 0 && t.font.escapement < 3600) << t.font.escapement;
    }
  }
}

TEST_F(TextDrawTest, ShortTextsInOneCallLongOnesByCharacter) {
  double px, py;
  v.WorldToScreen(10, 20, px, py);
  v.DrawWorldText(10, 20, 0, 5.0, "ABCDEF", false);
  EXPECT_EQ(Pieces(v.canvas), (std::vector<Piece>{{Again(px), Again(py), "ABCDEF"}}));

  v.canvas.Clear();
  v.DrawWorldText(10, 20, 0, 5.0, "ABCDEFG", false);
  const auto p = Pieces(v.canvas);
  ASSERT_EQ(p.size(), 7u);
  const double d = 1.79 * 5.0;  // the advance of a single-byte character at zoom 1
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].text, std::string(1, char('A' + i)));
    EXPECT_EQ(p[i].x, Again(px + double(i) * d));
    EXPECT_EQ(p[i].y, Again(py));
  }
}

TEST_F(TextDrawTest, DoubleByteCharactersAdvanceTwice) {
  // Two double-byte characters and five single-byte ones: 2 x 2d + 5 x d in all.
  const std::string text = J("日本") + "ABCDE";
  double px, py;
  v.WorldToScreen(0, 0, px, py);
  v.DrawTextElement(0, 0, 0, 4.0, text, "", false);
  const auto p = Pieces(v.canvas);
  ASSERT_EQ(p.size(), 7u);
  const double d = 1.79 * 4.0;
  EXPECT_EQ(p[0].text, J("日"));
  EXPECT_EQ(p[1].x, Again(px + 2 * d));
  EXPECT_EQ(p[2].x, Again(px + 4 * d));
  EXPECT_EQ(p[6].x, Again(px + 8 * d));  // the last starts 1 d before the end at 9 d
  // Along -pi/2 (downwards on the screen) the pieces move down instead.
  v.canvas.Clear();
  v.DrawTextElement(0, 0, -kPi / 2, 4.0, text, "", false);
  const auto q = Pieces(v.canvas);
  ASSERT_EQ(q.size(), 7u);
  EXPECT_EQ(q[2].y, Again(py + 4 * d));
  EXPECT_EQ(q[2].x, Again(px));
}

TEST_F(TextDrawTest, NotXorAlwaysBoxes) {
  v.canvas.SetPenMode(platform::PenMode::NotXor);
  EXPECT_TRUE(v.DrawWorldText(0, 0, 0, 5.0, "ABC", false));
  EXPECT_TRUE(v.DrawTextElement(0, 0, 0, 5.0, "ABC", "", false));
  EXPECT_TRUE(v.DrawMultiTextElement(0, 0, 0, 5.0, "AB\r\nC\r\n", "", 2, 2, 0, false));
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
  // Two boxes of four sides and the multi-line box with its two diagonals.
  EXPECT_EQ(v.canvas.Count("LineTo"), 4 + 4 + 6);
}

TEST_F(TextDrawTest, BackgroundColourPaintsTheCells) {
  v.SetDrawPen(17, 0, 1);
  v.DrawWorldText(0, 0, 0, 5.0, "ABC", false);
  auto out = v.canvas.Of("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(v.canvas.TextOpaque());
  EXPECT_EQ(out[0].brush.colour, ColourOf(17));
  EXPECT_EQ(out[0].brush.style, platform::BrushStyle::Solid);
  EXPECT_EQ(out[0].fontColour, ColourOf(17));
  // Any other colour: transparent, in the pen's colour.
  v.SetDrawPen(1, 0, 1);
  v.canvas.Clear();
  v.DrawWorldText(0, 0, 0, 5.0, "ABC", false);
  EXPECT_FALSE(v.canvas.TextOpaque());
  EXPECT_EQ(v.canvas.Of("TextOut")[0].fontColour, ColourOf(1));
}

TEST_F(TextDrawTest, EmptyAndOffScreenTextsDrawNothing) {
  EXPECT_FALSE(v.DrawWorldText(0, 0, 0, 5.0, "", false));
  EXPECT_FALSE(v.DrawTextElement(0, 0, 0, 5.0, "", "", false));
  EXPECT_FALSE(v.DrawMultiTextElement(0, 0, 0, 5.0, "", "", 0, 0, 0, false));
  // Wholly left of the window: rejected before any font is made.
  EXPECT_FALSE(v.DrawWorldText(v.Mm(-1000), 0, 0, 5.0, "ABC", false));
  EXPECT_TRUE(v.canvas.calls.empty()) << v.canvas.Dump();
  // Anchor outside, but the box reaches in: drawn.
  EXPECT_TRUE(v.DrawWorldText(v.Mm(-410), 0, 0, 5.0, "ABCDEFGHIJ", false));
  EXPECT_EQ(v.canvas.Count("TextOut"), 10);
  // A height that is not a number draws nothing and makes no font.
  v.canvas.Clear();
  v.DrawWorldText(0, 0, 0, std::nan(""), "ABC", false);
  EXPECT_EQ(v.canvas.Count("SetFont"), 0);
}

TEST_F(TextDrawTest, MultiLineAlignment) {
  // H = 20 pixels; columns 10; "ABCD" and "AB" centred: shifted by 1.5 H and 2 H.
  const double h = HeightFor(20.0);
  double px, py;
  v.WorldToScreen(0, 0, px, py);
  EXPECT_TRUE(v.DrawMultiTextElement(0, 0, 0.7, h, "ABCD\r\nAB\r\n", "", 10, 2, 1, false));
  EXPECT_EQ(Pieces(v.canvas), (std::vector<Piece>{{Again(px + 30), Again(py), "ABCD"},
                                                  {Again(px + 40), Again(py + 20), "AB"}}));
  auto out = v.canvas.Of("TextOut");
  EXPECT_EQ(out[0].font.escapement, 0);  // upright whatever the element's angle
  EXPECT_EQ(out[0].font.height, 20);
  EXPECT_EQ(v.canvas.TextVAlign(), platform::VAlign::Top);
  // The dotted frame: four sides.
  EXPECT_EQ(v.canvas.Count("LineTo"), 4);
  EXPECT_EQ(v.canvas.Of("LineTo")[0].pen.style, platform::PenStyle::Dot);
  // Right-aligned: 3 H and 4 H.
  v.canvas.Clear();
  v.DrawMultiTextElement(0, 0, 0, h, "ABCD\r\nAB\r\n", "", 10, 2, 2, false);
  const auto r = Pieces(v.canvas);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].x, Again(px + 60));
  EXPECT_EQ(r[1].x, Again(px + 80));
}

TEST_F(TextDrawTest, MultiLineSkipsEmptyLinesAndLaysOutLongOnes) {
  const double h = HeightFor(20.0);
  double px, py;
  v.WorldToScreen(0, 0, px, py);
  v.DrawMultiTextElement(0, 0, 0, h, "A\r\n\r\nABCDEFG\r\n", "", 7, 3, 0, false);
  const auto p = Pieces(v.canvas);
  ASSERT_EQ(p.size(), 1u + 7u);
  EXPECT_EQ(p[1].y, Again(py + 40));  // the third line; the empty second one wrote nothing
  EXPECT_EQ(p[2].x, Again(px + 1.79 * h));
}

TEST_F(TextDrawTest, MultiLineCountBeyondTheTextDrawsTheLinesThereAre) {
  // A damaged element claims 50 lines; its text has two. Only those two are written, and no
  // earlier text turns up in the missing ones.
  const double h = HeightFor(10.0);
  v.DrawMultiTextElement(0, 0, 0, h, "AB\r\nCD\r\n", "", 2, 50, 0, false);
  const auto p = Pieces(v.canvas);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].text, "AB");
  EXPECT_EQ(p[1].text, "CD");
  // A negative count writes nothing (the frame is still drawn).
  v.canvas.Clear();
  v.DrawMultiTextElement(0, 0, 0, h, "AB\r\nCD\r\n", "", 2, -3, 0, false);
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
}

TEST_F(TextDrawTest, LabelSitsBesideThePoint) {
  double px, py;
  v.WorldToScreen(5, 5, px, py);
  v.DrawWorldLabel(5, 5, 15, 12, "G54");
  auto out = v.canvas.Of("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].args, (std::vector<int64_t>{int64_t(px) + 3, int64_t(py) - 3}));
  EXPECT_EQ(out[0].font.height, 15);
  EXPECT_EQ(out[0].fontColour, ColourOf(12));
  // Outside the window: nothing.
  v.canvas.Clear();
  v.DrawWorldLabel(v.Mm(-500), 0, 15, 12, "G54");
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
}

}  // namespace
