// The element dump and the page list: their exact lines, deleted slots, curves and hatches,
// kinds without a word, dates and the rules between page rows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Reports.h"
#include "platform/Numbers.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// Splits a report at its newlines and keeps a trailing newline visible as an extra empty entry,
// which getline alone would drop: "a\nb" gives two entries, "a\nb\n" gives three. The size checks
// below therefore also catch a stray newline at the end of a report.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  // An empty text has to return here, because back() on an empty string is undefined.
  if (text.empty()) return out;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) out.push_back(line);
  if (text.back() == '\n') out.push_back("");
  return out;
}

class ReportsTest : public pvtest::UiTest {
 protected:
  TDocument doc;
};

// The labels end in a digit and no blank follows them: X2 with 10.00 prints as X210.00, and Y2
// with 5.00 as Y25.00.
TEST_F(ReportsTest, LineLabelsRunIntoTheNumbers) {
  ASSERT_EQ(doc.AddLine({1, 0, 1}, {.X1 = 0.0, .Y1 = 0.0, .X2 = 10.0, .Y2 = 5.0}, false), 0);
  EXPECT_EQ(ElementDumpText(doc), "ID:0000 P0 L0 LINE X10.00 Y10.00 X210.00 Y25.00");
}

TEST_F(ReportsTest, EmptyDocumentDumpsNothing) { EXPECT_EQ(ElementDumpText(doc), ""); }

// Circles and arcs print their radius after the label R2, so a radius of 2 reads R22.00 and one of
// 5 reads R25.00. Angles are in radians, hence EA1.57 for pi / 2. The ellipse's values are not
// printed at all.
TEST_F(ReportsTest, EveryGeometricKindWithItsValues) {
  doc.CurrentPage = 0;
  doc.CurrentLayer = 0;
  doc.AddPoint({.Color = 1}, {.X = 1.5, .Y = -0.25}, false);
  doc.AddCircle({1, 0, 1}, {.Cx = 3.0, .Cy = 4.0, .R = 2.0}, false);
  doc.AddArc({1, 0, 1}, {.Cx = 0.0, .Cy = 0.0, .R = 5.0, .Start = 0.0, .End = M_PI / 2}, false);
  doc.AddSymbol({.X = 7.0, .Y = 8.0, .Angle = 0.0, .Scale = 1.0, .File = "A.qs7"}, false);
  doc.AddEllipse({1, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 10, .Minor = 5, .Start = 0, .End = 2 * M_PI},
                 false);
  const auto lines = Lines(ElementDumpText(doc));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "ID:0000 P0 L0 POINT X1.50 Y-0.25");
  EXPECT_EQ(lines[1], "ID:0001 P0 L0 CIRCLE X3.00 Y4.00 R22.00");
  EXPECT_EQ(lines[2], "ID:0002 P0 L0 ARC X0.00 Y0.00 R25.00 SA0.00 EA1.57");
  EXPECT_EQ(lines[3], "ID:0003 P0 L0 SYMBOL X7.00 Y8.00");
  EXPECT_EQ(lines[4], "ID:0004 P0 L0 ELLIPSE");
}

TEST_F(ReportsTest, DeletedSlotsKeepTheirLineAndEndWithAStar) {
  doc.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
  doc.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 2, .Y2 = 2}, false);
  // The flag is set directly, without an undo record. The ID is the slot index, so the second line
  // must still read 0001 although the first is deleted.
  doc.Elements[0].Deleted = 1;
  const auto lines = Lines(ElementDumpText(doc));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ID:0000 P0 L0 LINE X10.00 Y10.00 X21.00 Y21.00 *");
  EXPECT_EQ(lines[1], "ID:0001 P0 L0 LINE X10.00 Y10.00 X22.00 Y22.00");
}

TEST_F(ReportsTest, DeletedCurveStarsItsHeaderAndStillListsItsPoints) {
  const tgDPoint pts[3] = {{0, 0}, {1.25, 2}, {3, -4}};
  const int32_t i = doc.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  ASSERT_EQ(i, 0);
  doc.Elements[i].Deleted = 1;
  // Only the header carries the star. The point lines follow unmarked, and the text ends without a
  // newline.
  EXPECT_EQ(ElementDumpText(doc),
            "ID:0000 P0 L0 SPLINE *\n"
            "   X0.00 Y0.00\n"
            "   X1.25 Y2.00\n"
            "   X3.00 Y-4.00");
}

TEST_F(ReportsTest, HatchListsEverySegment) {
  // The second segment shows the labels at work: Y1 with 1.00 reads Y11.00 and Y2 with 1.00 reads
  // Y21.00.
  tgP2Array segs = {{0, 0, 10, 0}, {0, 1, 10, 1}};
  doc.AddHatch({1, 0, 1}, {.Segments = segs}, false);
  doc.AddPoint({.Color = 1}, {.X = 2, .Y = 3}, false);
  EXPECT_EQ(ElementDumpText(doc),
            "ID:0000 P0 L0 HATCH\n"
            "   X10.00 Y10.00 X210.00 Y20.00\n"
            "   X10.00 Y11.00 X210.00 Y21.00\n"
            "ID:0001 P0 L0 POINT X2.00 Y3.00");
}

TEST_F(ReportsTest, DamagedCurveAndHatchIndicesListNothingBeyondTheStore) {
  const tgDPoint pts[2] = {{0, 0}, {1, 1}};
  doc.AddSpline({1, 0, 1}, {.Points = pts, .Count = 2, .Closed = false}, false);
  doc.AddHatch({1, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}}}, false);
  doc.Elements[0].SetI32(0, 999);   // block out of range
  doc.Elements[1].SetI32(0, -5);    // list out of range
  EXPECT_EQ(ElementDumpText(doc), "ID:0000 P0 L0 SPLINE\nID:0001 P0 L0 HATCH");
  // The block is valid again, which leaves the count as the curve's only damage; the hatch keeps
  // its list of -5.
  doc.Elements[0].SetI32(0, 0);
  doc.Elements[0].SetI32(4, 5000);  // count beyond a block: at most its 100 points
  // One curve header, 100 points and the bare hatch header.
  EXPECT_EQ(Lines(ElementDumpText(doc)).size(), 1u + 100u + 1u);
}

TEST_F(ReportsTest, KindsWithoutAWordGetTheirHeaderAlone) {
  // For a kind without a word the expected line still ends in the blank after the layer, so
  // trimming the header would break these cases.
  struct Case {
    int kind;
    const char* line;
  } cases[] = {
      {39, "ID:0000 P0 L0 "}, {25, "ID:0000 P0 L0 "}, {64, "ID:0000 P0 L0 "}, {48, "ID:0000 P0 L0 "},
      {49, "ID:0000 P0 L0 "}, {20, "ID:0000 P0 L0 "}, {16, "ID:0000 P0 L0 DIM"}, {17, "ID:0000 P0 L0 PIE"},
      {18, "ID:0000 P0 L0 PIE2"}, {19, "ID:0000 P0 L0 R"}, {21, "ID:0000 P0 L0 C"}, {22, "ID:0000 P0 L0 ANGL"},
      {23, "ID:0000 P0 L0 POS"}, {24, "ID:0000 P0 L0 STEP"}, {32, "ID:0000 P0 L0 TEXT"},
      {33, "ID:0000 P0 L0 TEXTA"}, {34, "ID:0000 P0 L0 ARROW"}, {35, "ID:0000 P0 L0 ARROW2"},
      {36, "ID:0000 P0 L0 ARROW3"}, {37, "ID:0000 P0 L0 BALOON"}, {38, "ID:0000 P0 L0 DATUM"},
      {200, "ID:0000 P0 L0 "},
  };
  doc.AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
  for (const Case& c : cases) {
    // One point is relabelled for each case, so its stored values stay those of a point. None of
    // them may show up under another kind.
    doc.Elements[0].Kind = static_cast<uint8_t>(c.kind);
    EXPECT_EQ(ElementDumpText(doc), c.line) << "kind " << c.kind;
  }
}

TEST_F(ReportsTest, IndexPageAndLayerOfTheHeader) {
  doc.AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
  // The document has no page 12; the header prints the stored fields as they are.
  doc.Elements[0].Page = 12;
  doc.Elements[0].Layer = 3;
  EXPECT_EQ(DumpHeaderLine(doc, 0), "ID:0000 P12 L3 POINT X0.00 Y0.00");
  // Indices beyond four digits keep every digit.
  doc.ElementCount = 0;
  // With the count back at 0 the adds start again at slot 0, and 12346 of them make 12345 the last
  // index.
  for (int i = 0; i < 12346; ++i) doc.AddPoint({.Color = 1}, {.X = 0, .Y = 0}, false);
  EXPECT_EQ(DumpHeaderLine(doc, 12345), "ID:12345 P0 L0 POINT X0.00 Y0.00");
  EXPECT_EQ(DumpHeaderLine(doc, 7), "ID:0007 P0 L0 POINT X0.00 Y0.00");
}

// ------------------------------------------------------------------ page list

class PageListTest : public ReportsTest {
 protected:
  std::string Caption() const { return "/home/u/DRAW/a.zu8"; }
  std::vector<std::string> List() { return Lines(PageListText(doc, Caption())); }
  // Replaces all pages by n default ones, which the rows below show as A3, landscape, with both
  // scales 1.000.
  void Pages(int n) {
    doc.Pages.assign(n, tgPage{});
    for (int i = 0; i < n; ++i) doc.Pages[i].Name = "Page" + std::to_string(i);
  }
};

TEST_F(PageListTest, HeaderOfADocumentWithoutDatesShowsTheLabelsAlone) {
  const auto l = List();
  // Nine header lines and one page row. A newline after the last row would make it 11.
  ASSERT_EQ(l.size(), 10u);  // one page
  EXPECT_EQ(l[0], J("Pelvoroページリスト ") + Caption());
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], J("題名 : "));
  EXPECT_EQ(l[3], J("作者 : "));
  EXPECT_EQ(l[4], J("作成日 : "));
  EXPECT_EQ(l[5], J("更新日 : "));
  EXPECT_EQ(l[6], "");
  EXPECT_EQ(l[7], J("番号 用紙  倍率    寸法    ページ名                             図枠名"));
  EXPECT_EQ(l[8], std::string(80, '-'));
}

TEST_F(PageListTest, TitleAuthorAndDates) {
  std::strcpy(doc.DocHeader.Title, J("軸受").c_str());
  std::strcpy(doc.DocHeader.Author, "Sato");
  doc.DocHeader.Created = 45000.0;  // 2023/03/15
  // Dates count days from 1899/12/30, so 1.0 is 1899/12/31 and 2.0 is 1900/01/01, the first day
  // that prints. Not-a-number and values far out of range give an empty text as well.
  doc.DocHeader.Updated = 1.0;      // 1899/12/31: before 1900, no date
  const auto l = List();
  EXPECT_EQ(l[2], J("題名 : 軸受"));
  EXPECT_EQ(l[3], J("作者 : Sato"));
  EXPECT_EQ(l[4], J("作成日 : 2023/03/15"));
  EXPECT_EQ(l[5], J("更新日 : "));
  EXPECT_EQ(ReportDate(2.0), "1900/01/01");
  EXPECT_EQ(ReportDate(NAN), "");
  EXPECT_EQ(ReportDate(1e300), "");
}

TEST_F(PageListTest, PortraitA3RowWithItsColumns) {
  Pages(4);
  tgPage& p = doc.Pages[3];
  p.Paper = 3;
  p.Direction = 1;
  p.DrawScale = 1.0;
  p.DimScale = 0.5;
  p.Name = "Front";
  p.TitleFrame = "A3.wk8";
  const auto l = List();
  // Page 3 is entry 12, after the nine header lines. The name is padded to 36 columns (5 letters
  // and 31 blanks), and one more blank precedes the title frame.
  EXPECT_EQ(l[12], "003  A3R   1.000   0.500   Front" + std::string(31, ' ') + " A3.wk8");
  // Landscape: a blank after the paper; wide scales keep every digit.
  doc.Pages[0].Paper = 4;
  doc.Pages[0].Direction = 0;
  doc.Pages[0].DrawScale = 12345.5;
  // The nine characters of 12345.500 push the later columns to the right. With no title frame the
  // row still ends in its separating blank.
  EXPECT_EQ(List()[9], "000  A4  12345.500   1.000   Page0" + std::string(31, ' ') + " ");
}

TEST_F(PageListTest, LongNamesAreWrittenWhole) {
  Pages(1);
  // The 36 columns are a minimum width: a longer name is not cut, and a single blank still
  // separates it from the frame.
  doc.Pages[0].Name = std::string(200, 'n');
  doc.Pages[0].TitleFrame = std::string(150, 't');
  EXPECT_EQ(List()[9], "000  A3    1.000   1.000   " + std::string(200, 'n') + " " + std::string(150, 't'));
}

// A rule follows rows 9 and 19, also when no row comes after it, so lists of 10 or 20 pages end in
// a rule while one of 21 does not.
TEST_F(PageListTest, RuleAfterEveryTenthRowOnly) {
  struct Case {
    int pages;
    std::vector<int> rulesAfterRow;  // rows counted from 0
  } cases[] = {{1, {}}, {10, {9}}, {12, {9}}, {20, {9, 19}}, {21, {9, 19}}};
  for (const Case& c : cases) {
    Pages(c.pages);
    const auto l = List();
    std::vector<int> rules;
    int row = -1;
    // Starts past the header, whose own rule at entry 8 would otherwise be counted.
    for (size_t k = 9; k < l.size(); ++k) {
      if (l[k] == std::string(80, '-'))
        rules.push_back(row);
      else
        ++row;
    }
    EXPECT_EQ(row, c.pages - 1) << c.pages;
    EXPECT_EQ(rules, c.rulesAfterRow) << c.pages;
    EXPECT_EQ(l.back() == std::string(80, '-'), c.pages % 10 == 0) << c.pages;
  }
}

}  // namespace

namespace {

// 0.125 is exact in binary, a true tie, and gives 0.13. 1.005 is stored slightly below its decimal
// value and gives 1.00, while 0.005 is stored slightly above and gives 0.01. Negative values that
// round to zero keep their sign.
TEST(ReportNumbers, TwoDecimalsAsTheProgramsFormatterMakesThem) {
  // Ties (exact halves of a hundredth) go away from zero; everything else is the correctly
  // rounded value; the results agree with platform::FormatFixed everywhere.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0.125, "0.13"}, {-0.125, "-0.13"}, {0.375, "0.38"}, {2.625, "2.63"}, {0.005, "0.01"},
               {1.005, "1.00"}, {-0.001, "-0.00"}, {-0.0, "-0.00"}, {1e20, "100000000000000000000.00"},
               {1.57079632679, "1.57"}, {12345.675, "12345.67"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed2(c.v), c.text) << c.v;
    EXPECT_EQ(Fixed2(c.v), platform::FormatFixed(c.v, 2)) << c.v;
  }
  // A fixed seed makes every run test the same values, so a failure can be repeated.
  uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits, which a double holds exactly; dividing by 2 to the 53rd gives a
    // value from 0 up to but not including 1. Odd rounds then span about -1000 to 1000, even ones
    // -0.04 to 0.04, where results near zero and their signs matter.
    const double v = (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * (i % 2 ? 2000.0 : 0.08);
    // Multiples of 1/800 include exact ties such as 100/800 = 0.125, which the raw random values
    // would hardly ever hit.
    const double q = std::round(v * 800.0) / 800.0;  // many exact eighths and other ties
    for (double x : {v, q}) ASSERT_EQ(Fixed2(x), platform::FormatFixed(x, 2)) << x;
  }
}

}  // namespace
