// The element adders: refusals, the stored records byte by byte, and what they draw.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/Document.h"
#include "support/window_inputs.h"
#include "document/Geometry.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "support/TestEnv.h"

namespace {

using geom::kPi;
using geom::kTwoPi;

// A document that records the drawing calls of the adders.
class RecordingDoc : public TDocument, public TElementPainter {
 public:
  // The painter of its own new elements; the main window's controls read as the window does.
  RecordingDoc() {
    // The adders draw through Painter, so pointing it at the document itself sends their calls to
    // the overrides below.
    Painter = this;
    // The document is built before a test body runs, yet tests change the main window afterwards
    // and expect the adders to follow. What is set up here therefore has to read the controls when
    // an adder asks, not copy them now.
    pvtest::ReadMainWindowInputs(*this);
  }
  // One label per call in the order made, so a test can compare a whole sequence, such as pen,
  // clear, explode, list.
  std::vector<std::string> calls;
  // The numbers of the latest call that went through Rec. Pen, clear and explode calls leave it as
  // it was, so it may belong to an earlier entry than the last one in calls.
  std::vector<double> lastArgs;
  bool visible = true;  // what the drawing calls report

  // The three pen values go into the label itself, in the order color, line type, width: "pen 1 2
  // 2" is color 1, type 2, width 2.
  void SetDrawPen(int32_t c, int32_t t, int32_t w) override {
    calls.push_back("pen " + std::to_string(c) + " " + std::to_string(t) + " " + std::to_string(w));
  }
  // Like the other shape overrides, this hands its label and numbers to Rec and returns the
  // scripted visibility, which the adder turns into the element's Drawn flag.
  bool DrawWorldPoint(double x, double y) override { return Rec("point", {x, y}); }
  bool DrawWorldLine(double x1, double y1, double x2, double y2) override { return Rec("line", {x1, y1, x2, y2}); }
  bool DrawWorldArc(double cx, double cy, double r, double s, double e) override {
    return Rec("arc", {cx, cy, r, s, e});
  }
  bool DrawWorldEllipse(double cx, double cy, double rot, double a, double b, double s, double e) override {
    return Rec("ellipse", {cx, cy, rot, a, b, s, e});
  }
  // The integers and the flag are widened to double so that all calls share one argument list; a
  // 32-bit integer survives this exactly.
  bool DrawCurveElement(int32_t block, int32_t count, bool closed) override {
    return Rec("curve", {double(block), double(count), double(closed)});
  }
  bool DrawHatchElement(int32_t list) override { return Rec("hatch", {double(list)}); }
  // Text and font share the label, split by a bar, so "text A|" means that an empty font name
  // reached the painter.
  bool DrawTextElement(double x, double y, double a, double h, const std::string& t, const std::string& f,
                       bool slant) override {
    return Rec("text " + t + "|" + f, {x, y, a, h, double(slant)});
  }
  // Just the font goes into the label. The text is not recorded, so tests check it through the
  // string pool instead.
  bool DrawMultiTextElement(double x, double y, double a, double h, const std::string& t, const std::string& f,
                            int32_t longest, int32_t lines, int32_t align, bool slant) override {
    return Rec("mtext|" + f, {x, y, a, h, double(longest), double(lines), double(align), double(slant)});
  }
  bool DrawImageElement(double x1, double y1, double x2, double y2, int32_t w, int32_t h,
                        const std::string& path) override {
    return Rec("image " + path, {x1, y1, x2, y2, double(w), double(h)});
  }
  // This call reports no visibility, so the result of Rec is dropped. For a symbol it is the later
  // DrawDisplayList that decides the Drawn flag.
  void SymbolToDisplayList(double x, double y, double a, double s, const std::string& file, int32_t flag) override {
    Rec("symbol " + file, {x, y, a, s, double(flag)});
  }
  void ClearDisplayList() override { calls.push_back("clear"); }
  // Records the element's kind, not its index. The element must already be stored when the adder
  // calls this, because the kind is read back from Elements.
  void AnnotationToDisplayList(int32_t index) override {
    calls.push_back("explode " + std::to_string(Elements[index].Kind));
  }
  bool DrawDisplayList() override { return Rec("list", {}); }

 private:
  // Every call that can report visibility ends here. It returns the visible flag as it stands at
  // that moment, so a test must set the flag before it calls the adder.
  bool Rec(const std::string& what, std::vector<double> args) {
    calls.push_back(what);
    lastArgs = std::move(args);
    return visible;
  }
};

// Gives each test a fresh recording document and puts back the main window fields and the font
// that tests change, since those are shared and would carry over into later tests.
class AdderTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    pvtest::UiTest::SetUp();
    // Goes through Saved::operator=, which copies just the fields listed there, not the whole main
    // window state.
    saved_ = MainForm();
    savedFont_ = ConfigDlg().Font;
  }
  // Restores field by field. A test that changes another control needs it added in three places:
  // the members of Saved, its operator= and this list.
  void TearDown() override {
    TMainFormState& f = MainForm();
    f.CurrentColor = saved_.CurrentColor;
    f.FontComboBox = saved_.FontComboBox;
    f.KikaKousaButton = saved_.KikaKousaButton;
    f.SiageEdit = saved_.SiageEdit;
    f.SiageHiEdit = saved_.SiageHiEdit;
    f.SiageLoEdit = saved_.SiageLoEdit;
    ConfigDlg().Font = savedFont_;
  }
  struct Saved {
    int32_t CurrentColor;
    TMainFormState::TFontBoxValues FontComboBox;
    TMainFormState::TButtonValues KikaKousaButton;
    TMainFormState::TTextValues SiageEdit, SiageHiEdit, SiageLoEdit;
    Saved& operator=(const TMainFormState& f) {
      CurrentColor = f.CurrentColor;
      FontComboBox = f.FontComboBox;
      KikaKousaButton = f.KikaKousaButton;
      SiageEdit = f.SiageEdit;
      SiageHiEdit = f.SiageHiEdit;
      SiageLoEdit = f.SiageLoEdit;
      return *this;
    }
  } saved_{};
  std::string savedFont_;
  RecordingDoc doc_;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The limit lies between 0.00009 and 0.00011. A refused line returns -1, stores nothing and makes
// no drawing call, so the first accepted line still gets index 0.
TEST_F(AdderTest, LineShorterThanTheToleranceIsRefused) {
  EXPECT_EQ(doc_.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 0.00009, .Y2 = 0}), -1);
  EXPECT_EQ(doc_.ElementCount, 0);
  EXPECT_TRUE(doc_.calls.empty());
  const int32_t i = doc_.AddLine({2, 1, 3}, {.X1 = 0, .Y1 = 0, .X2 = 0.00011, .Y2 = 0}, false);
  ASSERT_EQ(i, 0);
  const tgDrawBase& e = doc_.Elements[i];
  EXPECT_EQ(e.Kind, kLine);
  EXPECT_EQ(e.Color, 2);
  EXPECT_EQ(e.LineType, 1);
  EXPECT_EQ(e.Width, 3);
  EXPECT_EQ(e.Group, 0);
  EXPECT_EQ(e.Str1, -1);
  EXPECT_EQ(e.Str2, -1);
  EXPECT_EQ(e.Str3, -1);
  // The flags are combined with a bitwise or, which is 0 only if all four are 0.
  EXPECT_EQ(e.Trap | e.Deleted | e.Drawn | e.Mark, 0);
  EXPECT_EQ(e.D(2), 0.00011);
}

// Infinity and NaN are refused wherever they occur: coordinates, radius, angles or text height. A
// refusal must leave no trace, neither an element nor a curve block.
TEST_F(AdderTest, NonFiniteInputIsRefused) {
  EXPECT_EQ(doc_.AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = kInf, .End = 1}, false), -1);
  EXPECT_EQ(doc_.AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = 0, .End = kNaN}, false), -1);
  EXPECT_EQ(doc_.AddLine({0, 0, 1}, {.X1 = kNaN, .Y1 = 0, .X2 = 1, .Y2 = 1}, false), -1);
  EXPECT_EQ(doc_.AddPoint({.Color = 0}, {.X = kInf, .Y = 0}, false), -1);
  EXPECT_EQ(doc_.AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = kNaN}, false), -1);
  EXPECT_EQ(doc_.AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = kInf, .Text = "A", .Font = "", .Slant = 0},
                         false), -1);
  // The bad value sits in the second point, so a check of the first point alone would let the
  // spline through.
  const tgDPoint bad[2] = {{0, 0}, {kNaN, 1}};
  EXPECT_EQ(doc_.AddSpline({0, 0, 1}, {.Points = bad, .Count = 2, .Closed = false}, false), -1);
  EXPECT_EQ(doc_.ElementCount, 0);
  EXPECT_TRUE(doc_.CurveBlocks.empty());
}

// A circle is stored and drawn as an arc from 0 to a full turn. Arc angles are folded into the
// range from minus to plus one full turn, with the start not above the end.
TEST_F(AdderTest, CircleAndArcAngles) {
  const int32_t c = doc_.AddCircle({0, 0, 1}, {.Cx = 1, .Cy = 2, .R = 3});
  EXPECT_EQ(doc_.Elements[c].D(3), 0.0);
  EXPECT_EQ(doc_.Elements[c].D(4), kTwoPi);
  EXPECT_EQ(doc_.calls.back(), "arc");
  EXPECT_EQ(doc_.lastArgs[4], kTwoPi);

  struct Case {
    double s, e, wantS, wantE;
  };
  // The first case loses one turn on both angles: 3 pi and 4 pi become pi and 2 pi. In the second
  // the start 1.0 is above the end 0.5, so the start alone drops by a turn. The third gains a turn
  // on both, and the full circle stays as it is rather than collapsing to 0.
  const Case cases[] = {
      {3 * kPi, 4 * kPi, kPi, kTwoPi},
      {1.0, 0.5, 1.0 - kTwoPi, 0.5},
      {-3 * kPi, -2.5 * kPi, -kPi, -0.5 * kPi},
      {0.0, kTwoPi, 0.0, kTwoPi},
  };
  for (const Case& k : cases) {
    // A negative radius is finite and therefore accepted, unlike the NaN radius refused above.
    const int32_t i = doc_.AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = -2.0, .Start = k.s, .End = k.e});
    ASSERT_GE(i, 0);
    EXPECT_NEAR(doc_.Elements[i].D(3), k.wantS, 1e-12) << k.s << "," << k.e;
    EXPECT_NEAR(doc_.Elements[i].D(4), k.wantE, 1e-12) << k.s << "," << k.e;
    EXPECT_EQ(doc_.Elements[i].D(2), -2.0);  // the radius is stored unchanged
    EXPECT_EQ(doc_.lastArgs[3], doc_.Elements[i].D(3));  // drawn with the folded angles
  }
  // Huge angles end in the stored range instead of folding for ever.
  const int32_t h = doc_.AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 1, .Start = 1e300, .End = 1e300}, false);
  ASSERT_GE(h, 0);
  // Near 1e300 the gap between neighbouring doubles is far larger than a turn, so subtracting 2 pi
  // changes nothing. No exact angle can be expected, so just the order and the range are checked.
  EXPECT_LE(doc_.Elements[h].D(3), doc_.Elements[h].D(4));
  EXPECT_GE(doc_.Elements[h].D(3), -kTwoPi);
  EXPECT_LE(doc_.Elements[h].D(4), kTwoPi);
}

// Page and layer are taken from the document, not from the caller. A point given just a color gets
// line type 0 and width 1, whereas a text given just a color is stored with width 0.
TEST_F(AdderTest, NewElementsLandOnTheCurrentPageAndLayer) {
  doc_.AddPage("");
  doc_.CurrentPage = 1;
  doc_.AddLayer("");
  doc_.AddLayer("");
  doc_.CurrentLayer = 2;
  const int32_t i = doc_.AddPoint({.Color = 4}, {.X = 1, .Y = 2}, false);
  EXPECT_EQ(doc_.Elements[i].Page, 1);
  EXPECT_EQ(doc_.Elements[i].Layer, 2);
  EXPECT_EQ(doc_.Elements[i].LineType, 0);
  EXPECT_EQ(doc_.Elements[i].Width, 1);
}

TEST_F(AdderTest, SymbolTakesNoPenAndPoolsItsFile) {
  // A color other than 0 is set so that the stored 0 shows that the symbol ignores the current
  // color.
  MainForm().CurrentColor = 5;
  const int32_t i = doc_.AddSymbol({.X = 1, .Y = 2, .Angle = 0.5, .Scale = 2.0, .File = "BOLT.QS7"});
  const tgDrawBase& e = doc_.Elements[i];
  EXPECT_EQ(e.Color, 0);
  EXPECT_EQ(e.LineType, 0);
  EXPECT_EQ(e.Width, 0);
  EXPECT_EQ(doc_.ElementString(e.Str1), "BOLT.QS7");
  // The pen comes first, then the symbol fills the display list, then the list is drawn. Unlike
  // the annotations, the symbol adder makes no separate clear call.
  EXPECT_EQ((std::vector<std::string>{"pen 0 0 0", "symbol BOLT.QS7", "list"}), doc_.calls);
  EXPECT_EQ(doc_.Elements[i].Drawn, 1);
  // An empty file name is no reason to refuse the symbol; it is stored as string index -1.
  EXPECT_EQ(doc_.Elements[doc_.AddSymbol({.X = 0, .Y = 0, .Angle = 0, .Scale = 1, .File = ""}, false)].Str1, -1);
}

TEST_F(AdderTest, CurvesAndHatches) {
  // One point more than a curve block holds, so that a count of 101 is refused for the block's
  // limit and not for lack of input.
  tgDPoint pts[101];
  // The x equals the index, so a stored point shows which input it came from.
  for (int k = 0; k < 101; ++k) pts[k] = {double(k), double(k % 7)};
  // A count the block cannot hold, or a negative one, appends nothing.
  for (int32_t bad : {-1, 101, 1000}) {
    // The count 1000 goes past the end of pts, so the adder must check the count before it reads a
    // point.
    EXPECT_EQ(doc_.AddSpline({0, 0, 1}, {.Points = pts, .Count = bad, .Closed = false}, false), -1) << bad;
  }
  EXPECT_EQ(doc_.ElementCount, 0);
  EXPECT_TRUE(doc_.CurveBlocks.empty());

  const int32_t a = doc_.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  const int32_t b = doc_.AddSpline({1, 0, 1}, {.Points = pts, .Count = 100, .Closed = true});
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // The refused splines used up no block, so the numbering starts at 0 and the next spline gets
  // block 1.
  EXPECT_EQ(doc_.Elements[a].CurveBlock(), 0);
  EXPECT_EQ(doc_.Elements[b].CurveBlock(), 1);
  EXPECT_EQ(doc_.Elements[b].CurveCount(), 100);
  EXPECT_EQ(doc_.Elements[b].CurveClosed(), 1);
  EXPECT_EQ(doc_.Elements[a].CurveClosed(), 0);
  // The last slot of a full block: 100 points take the indices 0 to 99.
  EXPECT_EQ(doc_.CurveBlocks.Point(1, 99).x, 99.0);
  EXPECT_EQ(doc_.CurveBlocks.Point(0, 2).y, 2.0);
  EXPECT_EQ(doc_.CurveBlocks.Point(0, 3).x, 0.0);  // beyond the count the block is empty
  EXPECT_EQ(doc_.calls.back(), "curve");

  // An empty hatch is accepted, unlike a blank text, and still takes a list of its own, so the
  // next hatch gets list 1.
  const int32_t h0 = doc_.AddHatch({0, 0, 1}, {.Segments = {}}, false);
  EXPECT_EQ(doc_.Elements[h0].HatchList(), 0);
  EXPECT_EQ(doc_.Elements[h0].HatchCount(), 0);
  EXPECT_TRUE(doc_.HatchLists[0].empty());
  tgP2Array segs{{0, 0, 1, 1}, {2, 2, 3, 3}};
  const int32_t h1 = doc_.AddHatch({0, 0, 1}, {.Segments = segs});
  segs[0].x1 = 99;  // the list is a copy
  EXPECT_EQ(doc_.Elements[h1].HatchList(), 1);
  EXPECT_EQ(doc_.Elements[h1].HatchCount(), 2);
  EXPECT_EQ(doc_.HatchLists[1][0].x1, 0.0);
  EXPECT_EQ(doc_.HatchLists[1][1].y2, 3.0);
  EXPECT_EQ(doc_.Elements[h1].Drawn, 1);
}

// Drawn needs two things: the caller asks for drawing and the painter reports the element visible.
// The three elements cover no request, a request with nothing visible, and a request with a
// visible result.
TEST_F(AdderTest, DrawFlag) {
  const int32_t quiet = doc_.AddEllipse({1, 2, 2}, {.Cx = 0, .Cy = 0, .Rotation = 0.3, .Major = 10, .Minor = 5,
                                                    .Start = 0, .End = kTwoPi}, false);
  EXPECT_TRUE(doc_.calls.empty());
  EXPECT_EQ(doc_.Elements[quiet].Drawn, 0);
  doc_.visible = false;
  const int32_t hidden = doc_.AddEllipse({1, 2, 2}, {.Cx = 0, .Cy = 0, .Rotation = 0.3, .Major = 10, .Minor = 5,
                                                     .Start = 0, .End = kTwoPi});
  // The quiet ellipse left no calls, so the whole record belongs to the second one: it was sent to
  // the painter although nothing was visible.
  EXPECT_EQ((std::vector<std::string>{"pen 1 2 2", "ellipse"}), doc_.calls);
  EXPECT_EQ(doc_.Elements[hidden].Drawn, 0);
  doc_.visible = true;
  const int32_t shown = doc_.AddPoint({.Color = 3}, {.X = 1, .Y = 1});
  EXPECT_EQ(doc_.Elements[shown].Drawn, 1);
  // The last call is the point itself; the pen must be set just before it.
  EXPECT_EQ(doc_.calls[doc_.calls.size() - 2], "pen 3 0 1");
}

TEST_F(AdderTest, PictureStoresItsFixedPenAndSizes) {
  // The sizes agree with each other: 300 and 600 pixels at 300 dots per inch are 1 and 2 inches,
  // or 25.4 and 50.8 mm. No pen is passed, so color 26 and width 1 come from the adder.
  const int32_t i = doc_.AddPicture({.X1 = 0, .Y1 = 0, .X2 = 25.4, .Y2 = 50.8, .Dpi = 300, .PixelWidth = 300,
                                     .PixelHeight = 600, .Path = "img/a.jpg"});
  const tgDrawBase& e = doc_.Elements[i];
  EXPECT_EQ(e.Color, 26);
  EXPECT_EQ(e.LineType, 0);
  EXPECT_EQ(e.Width, 1);
  EXPECT_EQ(e.PictureDpi(), 300);
  EXPECT_EQ(e.PictureWidth(), 300);
  EXPECT_EQ(e.PictureHeight(), 600);
  EXPECT_EQ(doc_.ElementString(e.Str1), "img/a.jpg");
  EXPECT_EQ(doc_.calls[0], "pen 26 0 1");
  EXPECT_EQ(doc_.calls[1], "image img/a.jpg");
}

// Refused are the empty text and runs of one to five blanks of a single sort, either all ASCII or
// all full-width. Six blanks, a mix of the two sorts, or a visible character make the text
// acceptable. Both text adders must follow the same rule.
TEST_F(AdderTest, BlankTextsAreRefused) {
  const std::string wide = pvtest::J("　");
  struct Case {
    std::string text;
    bool accepted;
  };
  std::vector<Case> cases = {{"", false}, {" a", true}, {"a ", true}, {std::string(6, ' '), true}};
  // Builds each refused length for both sorts. The limit counts characters, not bytes: five
  // full-width blanks take ten bytes here and are still refused.
  for (int n = 1; n <= 5; ++n) {
    cases.push_back({std::string(n, ' '), false});
    std::string w;
    for (int k = 0; k < n; ++k) w += wide;
    cases.push_back({w, false});
  }
  cases.push_back({wide + wide + wide + wide + wide + wide, true});
  cases.push_back({" " + wide, true});  // a mix of both blanks
  cases.push_back({wide + " ", true});
  cases.push_back({pvtest::J("　あ"), true});
  for (const Case& c : cases) {
    const int32_t before = doc_.ElementCount;
    const int32_t t = doc_.AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.2, .Text = c.text, .Font = "",
                                                  .Slant = 0}, false);
    const int32_t m = doc_.AddMultiText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3.2, .Text = c.text,
                                                       .Font = "", .Align = 0, .Slant = 0}, false);
    EXPECT_EQ(t >= 0, c.accepted) << "[" << c.text << "]";
    EXPECT_EQ(m >= 0, c.accepted) << "[" << c.text << "]";
    // An accepted case adds two elements, one from each adder; a refused one adds none.
    EXPECT_EQ(doc_.ElementCount - before, c.accepted ? 2 : 0);
  }
}

TEST_F(AdderTest, TextFontFollowsTheMainWindowFontBox) {
  ConfigDlg().Font = pvtest::J("ＭＳ ゴシック");
  // With the font box equal to the configured font, no name is stored and the painter gets an
  // empty one, although the caller passes another font.
  MainForm().FontComboBox.Value = ConfigDlg().Font;
  const int32_t a = doc_.AddText({.Color = 12}, {.X = 1, .Y = 2, .Angle = 0.5, .Height = 3.2, .Text = "A",
                                                 .Font = "IPAGothic", .Slant = 1});
  const tgDrawBase& ea = doc_.Elements[a];
  EXPECT_EQ(ea.Str2, -1);  // the argument is not what decides
  EXPECT_EQ(ea.Str3, -1);
  EXPECT_EQ(ea.Width, 0);
  EXPECT_EQ(ea.LineType, 0);
  EXPECT_EQ(ea.TextSlant(), 1);
  EXPECT_EQ(ea.D(3), 3.2);
  EXPECT_EQ(doc_.calls.back(), "text A|");
  // Now the box differs from the configured font, so its name is pooled in Str2 and passed to the
  // painter.
  MainForm().FontComboBox.Value = "IPAGothic";
  const int32_t b = doc_.AddText({.Color = 12}, {.X = 1, .Y = 2, .Angle = 0.5, .Height = 3.2, .Text = "B",
                                                 .Font = "IPAGothic", .Slant = 0});
  EXPECT_EQ(doc_.ElementString(doc_.Elements[b].Str2), "IPAGothic");
  EXPECT_EQ(doc_.calls.back(), "text B|IPAGothic");
}

TEST_F(AdderTest, MultiTextCountsLinesAndBytes) {
  struct Case {
    std::string text;
    int32_t longest, lines;
  };
  // A line break at the very end opens no further line, but an empty line in the middle counts,
  // which makes three in the second case. A lone \n or \r breaks a line just as the pair does. The
  // longest line is counted in bytes, so two full-width letters give 4, and a text of one break
  // alone gives 0 and 1.
  const Case cases[] = {
      {"AB\r\nABCDE\r\n", 5, 2},
      {"AB\r\n\r\nABCDE", 5, 3},
      {"AB\nABC\rA", 3, 3},
      {"ABC", 3, 1},
      {pvtest::J("ＡＢ"), 4, 1},
      {pvtest::J("ＡＢ\r\nxyz"), 4, 2},
      {"\r\n", 0, 1},
  };
  for (const Case& c : cases) {
    const int32_t i = doc_.AddMultiText({.Color = 1}, {.X = 5, .Y = 6, .Angle = 0.1, .Height = 2.5, .Text = c.text,
                                                       .Font = "", .Align = 2, .Slant = 1}, false);
    ASSERT_GE(i, 0);
    const tgDrawBase& e = doc_.Elements[i];
    EXPECT_EQ(e.MultiLongestLine(), c.longest) << c.text;
    EXPECT_EQ(e.MultiLineCount(), c.lines) << c.text;
    EXPECT_EQ(e.MultiAlign(), 2);
    EXPECT_EQ(e.MultiSlant(), 1);
    EXPECT_EQ(e.D(3), 2.5);
    // The height is stored twice, in D(3) and again in D(4).
    EXPECT_EQ(e.D(4), 2.5);
    EXPECT_EQ(doc_.ElementString(e.Str1), c.text);
  }
}

// The bytes of every annotation kind where the drawing files expect them.
TEST_F(AdderTest, AnnotationLayouts) {
  // Reads n raw bytes of the element's geometry from an offset. The small fields follow the
  // doubles of eight bytes each, so seven doubles put the first one at 56, six at 48 and five at
  // 40.
  auto bytes = [&](int32_t i, int from, int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(doc_.Elements[i].Geo[from + k]);
    return v;
  };
  using V = std::vector<int>;
  int32_t i = doc_.AddLinearDim({.Color = 3, .Width = 2}, {.Px = 1, .Py = 2, .X1 = 3, .Y1 = 4, .X2 = 5, .Y2 = 6,
                                                           .Direction = kPi / 2, .Oblique = 0, .Term1 = 9, .Term2 = 9,
                                                           .Hide1 = 0, .Hide2 = 1, .Slant = 0, .Value = "10",
                                                           .Lower = "-0.1", .Upper = "+0.2"}, false);
  EXPECT_EQ(doc_.Elements[i].D(6), kPi / 2);
  // In order: oblique angle, both terminators, both hide flags, slant. The three strings go to
  // Str1 for the value, Str2 for the lower and Str3 for the upper one.
  EXPECT_EQ(bytes(i, 56, 6), (V{0, 9, 9, 0, 1, 0}));
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str1), "10");
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str2), "-0.1");
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str3), "+0.2");
  EXPECT_EQ(doc_.Elements[i].LineType, 0);
  EXPECT_EQ(doc_.Elements[i].Width, 2);
  // A negative oblique angle is kept as its byte.
  i = doc_.AddLinearDim({.Color = 3, .Width = 1}, {.Px = 0, .Py = 0, .X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 0, .Direction = 0,
                                                   .Oblique = -30, .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0,
                                                   .Slant = 0, .Value = "1", .Lower = "", .Upper = ""}, false);
  // -30 is held as the byte 226, so it has to be read as signed to get the angle back.
  EXPECT_EQ(static_cast<int8_t>(doc_.Elements[i].Geo[56]), -30);
  EXPECT_EQ(doc_.Elements[i].Str2, -1);

  i = doc_.AddDiameterDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Cx = 3, .Cy = 4, .R = 5, .Term1 = 6, .Term2 = 7,
                                                     .Slant = 1, .Value = "", .Lower = "", .Upper = ""}, false);
  EXPECT_EQ(doc_.Elements[i].D(4), 5.0);
  EXPECT_EQ(bytes(i, 40, 3), (V{6, 7, 1}));
  EXPECT_EQ(doc_.Elements[i].Str1, -1);
  // The same layout as the diameter dimension; the kind is what tells the two apart.
  i = doc_.AddLeaderCircleDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Cx = 3, .Cy = 4, .R = 5, .Term1 = 9,
                                                         .Term2 = 9, .Slant = 1, .Value = "R5", .Lower = "",
                                                         .Upper = ""}, false);
  EXPECT_EQ(doc_.Elements[i].Kind, kDimLeaderCircle);
  EXPECT_EQ(bytes(i, 40, 3), (V{9, 9, 1}));
  i = doc_.AddRadiusDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Cx = 3, .Cy = 4, .R = 5, .StartDistance = 0.5,
                                                   .Term = 12, .Inner = 1, .Slant = 1, .Value = "R5", .Lower = "",
                                                   .Upper = ""}, false);
  EXPECT_EQ(doc_.Elements[i].D(5), 0.5);
  // Terminator, inner flag, slant. The start distance is the sixth double, which moves these bytes
  // from 40 to 48.
  EXPECT_EQ(bytes(i, 48, 3), (V{12, 1, 1}));
  i = doc_.AddChamferDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .X1 = 3, .Y1 = 4, .X2 = 5, .Y2 = 6, .Term = 10,
                                                    .Slant = 1, .Value = "C1", .Lower = "", .Upper = ""}, false);
  EXPECT_EQ(bytes(i, 48, 2), (V{10, 1}));
  i = doc_.AddAngleDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Vx = 3, .Vy = 4, .Angle1 = 0.1, .Angle2 = 0.2,
                                                  .Dist1 = 0.3, .Dist2 = 0.4, .Term1 = 3, .Term2 = 7, .Hide1 = 1,
                                                  .Hide2 = 0, .Slant = 1, .Value = "30", .Lower = "", .Upper = ""},
                       false);
  EXPECT_EQ(doc_.Elements[i].D(7), 0.4);
  // Eight doubles come first, so the two terminators, two hide flags and the slant start at 64.
  EXPECT_EQ(bytes(i, 64, 5), (V{3, 7, 1, 0, 1}));
  i = doc_.AddCoordinateDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Mx = 3, .My = 4, .Term = 13, .Slant = 1,
                                                       .Lower = "Y4", .Upper = "X3"}, false);
  EXPECT_EQ(bytes(i, 32, 2), (V{13, 1}));
  // A coordinate dimension has no value string: Str1 stays -1, the Y text goes to Str2 as the
  // lower and the X text to Str3 as the upper.
  EXPECT_EQ(doc_.Elements[i].Str1, -1);
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str2), "Y4");
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str3), "X3");
  i = doc_.AddBaselineDim({.Color = 3, .Width = 1}, {.Tx = 1, .Ty = 2, .Mx = 3, .My = 4, .Ex = 5, .Ey = 6, .Slant = 1,
                                                     .Value = "50", .Lower = "", .Upper = ""}, false);
  EXPECT_EQ(doc_.Elements[i].Kind, kDimBaseline);
  // Slant is the single byte here, as these dimensions take no terminator. The progressive kind
  // below shares this layout.
  EXPECT_EQ(bytes(i, 48, 1), (V{1}));
  i = doc_.AddProgressiveDim({.Color = 3, .Width = 1}, {.Tx = 1, .Ty = 2, .Mx = 3, .My = 4, .Ex = 5, .Ey = 6,
                                                        .Slant = 1, .Value = "60", .Lower = "", .Upper = ""}, false);
  EXPECT_EQ(doc_.Elements[i].Kind, kDimProgressive);
  EXPECT_EQ(bytes(i, 48, 1), (V{1}));

  i = doc_.AddArrowText({.Color = 12, .Width = 1}, {.Tx = 1, .Ty = 2, .Px = 3, .Py = 4, .Text = "NOTE", .Term = 9,
                                                    .Slant = 1}, false);
  EXPECT_EQ(bytes(i, 32, 2), (V{9, 1}));
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str1), "NOTE");
  i = doc_.AddArrow1Line({.Color = 12, .Width = 1}, {.Tx = 1, .Ty = 2, .Px = 3, .Py = 4, .Term = 6}, false);
  // The terminator sits at 64 for all three arrow lines, whether four, six or eight doubles are
  // used. The room for eight stays reserved, so the offset must not be worked out from the number
  // of points.
  EXPECT_EQ(bytes(i, 64, 1), (V{6}));
  i = doc_.AddArrow2Line({.Color = 12, .Width = 1}, {.Tx = 1, .Ty = 2, .Px = 3, .Py = 4, .Bx = 5, .By = 6, .Term = 7},
                         false);
  EXPECT_EQ(doc_.Elements[i].D(5), 6.0);
  EXPECT_EQ(bytes(i, 64, 1), (V{7}));
  i = doc_.AddArrow3Line({.Color = 12, .Width = 1}, {.Tx = 1, .Ty = 2, .Px = 3, .Py = 4, .B1x = 5, .B1y = 6, .B2x = 7,
                                                     .B2y = 8, .Term = 13}, false);
  EXPECT_EQ(doc_.Elements[i].D(7), 8.0);
  EXPECT_EQ(bytes(i, 64, 1), (V{13}));
  i = doc_.AddBalloon({.Color = 12, .Width = 1}, {.Cx = 1, .Cy = 2, .Px = 3, .Py = 4, .R = 5, .Text = "A,B", .Term = 3,
                                                  .Slant = 1}, false);
  EXPECT_EQ(doc_.Elements[i].D(4), 5.0);
  EXPECT_EQ(bytes(i, 40, 2), (V{3, 1}));

  // The adder takes the symbol from this button, not from its arguments, so the image has to be
  // set before the call. The stored byte is the image index less 20: 34 gives 14 and 20 gives 0.
  MainForm().KikaKousaButton.ImageIndex = 34;  // the datum image
  i = doc_.AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = 1, .Fy = 2, .Px = 3, .Py = 4, .Sx = 5, .Sy = 6,
                                                             .Text = "0.01,A", .Term = 1, .Slant = 0}, false);
  EXPECT_EQ(bytes(i, 48, 3), (V{14, 1, 0}));
  MainForm().KikaKousaButton.ImageIndex = 20;  // straightness
  i = doc_.AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = 1, .Fy = 2, .Px = 3, .Py = 4, .Sx = 5, .Sy = 6,
                                                             .Text = "0.01", .Term = 1, .Slant = 1}, false);
  EXPECT_EQ(bytes(i, 48, 3), (V{0, 1, 1}));

  i = doc_.AddRoughnessSymbol({.Color = 9, .Width = 1}, {.MarkKind = 4, .Px = 1, .Py = 2, .X1 = 3, .Y1 = 4, .X2 = 5,
                                                         .Y2 = 6}, false);
  // The caller passes six coordinates; the seventh double, 1.0, is filled in by the adder. That is
  // why the mark kind is found at 56 and not at 48.
  EXPECT_EQ(doc_.Elements[i].D(6), 1.0);
  EXPECT_EQ(bytes(i, 56, 2), (V{4, 0}));
  EXPECT_EQ(doc_.Elements[i].Str1, -1);

  // The strings of a finish symbol come from these three controls: SiageEdit goes to Str1,
  // SiageLoEdit to Str2 and SiageHiEdit to Str3. The empty one is stored as -1.
  MainForm().SiageEdit.Text = "G";
  MainForm().SiageHiEdit.Text = "";
  MainForm().SiageLoEdit.Text = "Ra1.6";
  i = doc_.AddFinishSymbol({.Color = 9, .Width = 1}, {.MarkKind = 2, .Px = 1, .Py = 2, .X1 = 3, .Y1 = 4, .X2 = 5,
                                                      .Y2 = 6}, false);
  EXPECT_EQ(doc_.Elements[i].D(6), 1.0);
  EXPECT_EQ(bytes(i, 56, 2), (V{2, 0}));
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str1), "G");
  EXPECT_EQ(doc_.ElementString(doc_.Elements[i].Str2), "Ra1.6");
  EXPECT_EQ(doc_.Elements[i].Str3, -1);
}

TEST_F(AdderTest, AnnotationsDrawThroughTheDisplayList) {
  doc_.visible = false;
  const int32_t i = doc_.AddBalloon({.Color = 12, .Width = 2}, {.Cx = 0, .Cy = 0, .Px = 5, .Py = 5, .R = 3, .Text = "1",
                                                                .Term = 9, .Slant = 0});
  // The list is cleared before the annotation is broken up into it, or pieces of an earlier one
  // would be drawn as well. The pen is set first, and 37 is the kind of the balloon.
  EXPECT_EQ((std::vector<std::string>{"pen 12 0 2", "clear", "explode 37", "list"}), doc_.calls);
  EXPECT_EQ(doc_.Elements[i].Drawn, 0);
  doc_.visible = true;
  const int32_t j = doc_.AddRoughnessSymbol({.Color = 9, .Width = 1}, {.MarkKind = 0, .Px = 0, .Py = 0, .X1 = 0,
                                                                       .Y1 = 0, .X2 = 10, .Y2 = 0});
  // For an annotation the result of drawing the list decides the flag: the balloon above stayed at
  // 0 with visible off, and this symbol gets 1.
  EXPECT_EQ(doc_.Elements[j].Drawn, 1);
  EXPECT_EQ(doc_.calls[doc_.calls.size() - 2], "explode 48");
}

}  // namespace
