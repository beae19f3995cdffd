// The DG4 drawing file: files built here record by record read through the adders with the
// colour and full-width rules of the settings, curve and hatch runs, the rebuilt pages, the
// faults the reader survives, and what a drawing keeps when written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/DG4.h"
#include "document/Document.h"
#include "document/DocumentTexts.h"
#include "document/Edit.h"
#include "base/FileErrors.h"
#include "base/Helpers.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "support/TestEnv.h"
#include "document/report_boxes.h"

namespace {

using pvtest::J;

// Fixture for the tests below. SetUp starts from default settings and gives the line, dimension
// and text pens the values 2, 3 and 12, all different, so an expected colour shows which pen was
// taken. TearDown restores the defaults because the tests change the settings directly and a later
// test must not inherit them.
class Dg4Test : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
    ConfigDlg().AutoPenLine = 2;
    ConfigDlg().AutoPenDim = 3;
    ConfigDlg().AutoPenText = 12;
    dir_ = pvtest::MakeTempDir("dg4");
  }
  void TearDown() override { ConfigDlg().ResetDefaults(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// ---------------------------------------------------------------- an independent DG4 writer
template <class T>
void Put(std::string& out, T v) {
  // The object's bytes go out as they lie in memory, so T must be a plain number type and the byte
  // order is that of the host.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Narrows each value to single precision, four bytes apiece. A nonzero size then sets the length
// in bytes: six values with size 36 give 24 bytes of numbers and 12 zero bytes.
std::string Floats(std::initializer_list<double> v, size_t size = 0) {
  std::string s;
  for (double d : v) Put<float>(s, static_cast<float>(d));
  if (size) s.resize(size, '\0');
  return s;
}
std::string Doubles(std::initializer_list<double> v) {
  std::string s;
  for (double d : v) Put<double>(s, d);
  return s;
}
std::string Int(int32_t v) {
  std::string s;
  Put<int32_t>(s, v);
  return s;
}
// A string as the records carry it: its length with the NUL, the bytes, the NUL.
std::string Str(const std::string& t) { return std::string(1, static_cast<char>(t.size() + 1)) + t + '\0'; }

// The magic, the view block and a header block of the given format version.
std::string Dg4File(int32_t version = 6, const std::string& title = "") {
  // Nine characters and the NUL make 10 bytes. The five groups of three doubles that follow add
  // 120, so the header block starts at byte 130, the offset TheHeaderAndPageLayout counts from.
  std::string b = std::string("ZURURE V4") + '\0';
  for (int g = 0; g < 5; ++g) b += Doubles({0, 0, 1});
  std::string h(1024, '\0');
  // Replaces as many bytes as the title has, so the block stays 1024 bytes long and the version
  // keeps its place in the last four.
  h.replace(0, title.size(), title);
  std::memcpy(h.data() + 1020, &version, 4);
  return b + h;
}

// The fields of a record header before Head packs them. The order of the members matters, since
// some tests fill them by position: Rec{16, 0, 0, 5} is kind 16 on page 0 with line type 0 and
// colour 5. The defaults describe a thin line of colour 1 on page 0.
struct Rec {
  int kind = 1;
  int page = 0;
  int lineType = 0;
  int color = 1;
  int items = 0;
  bool more = false;
  int flag6 = 0;
  bool wide = false;
};
// Packs the header into four bytes: kind, page, then two bytes of bit fields. Line type 1 with
// colour 5 gives 1 + 5 * 8 = 41 in the third byte. Eight items with more and wide set give 8 +
// 0x10 + 0x80 = 0x98 in the fourth. The masks keep the line type within 0 to 7 and colour and
// items within 0 to 15.
std::string Head(const Rec& r) {
  std::string h(4, '\0');
  h[0] = static_cast<char>(r.kind);
  h[1] = static_cast<char>(r.page);
  h[2] = static_cast<char>((r.lineType & 7) | ((r.color & 15) << 3));
  h[3] = static_cast<char>((r.items & 15) | (r.more ? 0x10 : 0) | (r.flag6 << 6) | (r.wide ? 0x80 : 0));
  return h;
}
// Builds the record that fills one page slot. The slot travels in the page byte of the header, and
// the direction, origin and scales are fixed at 1, (5, 6), 2 and 0.5, which the tests compare
// against.
std::string PageRecord(int slot, int paper, const std::string& frame, const std::string& name) {
  Rec r;
  r.kind = 255;
  r.page = slot;
  r.color = 0;
  std::string p(4, '\0');
  p[0] = static_cast<char>(paper);
  p[1] = 1;
  p += Doubles({5, 6, 2, 0.5});
  // Both presence numbers come before either string. An absent string is -1 here and adds no bytes
  // later, so the length of the record depends on these two numbers.
  p += Int(frame.empty() ? -1 : 1) + Int(name.empty() ? -1 : 1);
  if (!frame.empty()) p += Str(frame);
  if (!name.empty()) p += Str(name);
  return Head(r) + p;
}
// Takes the header by value and forces kind 1, so a caller sets only what differs, such as the
// page, and its own Rec stays unchanged.
std::string LineRecord(double x1, double y1, double x2, double y2, Rec r = {}) {
  r.kind = 1;
  return Head(r) + Doubles({x1, y1, x2, y2});
}

// Deleted elements keep their place in the store and still count in ElementCount, so the ones left
// in the drawing have to be counted one by one.
int32_t Live(const TDocument& d) {
  int32_t n = 0;
  for (int32_t i = 0; i < d.ElementCount; ++i) n += d.Elements[i].Deleted ? 0 : 1;
  return n;
}

// ---------------------------------------------------------------- reading

TEST_F(Dg4Test, AFileEndingAfterItsHeaderGivesOneA3Page) {
  TDocument d;
  d.ResetDocument();
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, Dg4File(6, "Title"), MainForm().FontComboBox.GetValue())));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();
  EXPECT_STREQ(d.DocHeader.Title, "Title");
  EXPECT_EQ(d.DocHeader.Version, 6);
  ASSERT_EQ(d.Pages.size(), 1u);
  const tgPage& p = d.Pages[0];
  EXPECT_EQ(p.Name, "");
  EXPECT_EQ(p.TitleFrame, "");
  EXPECT_EQ(p.Paper, 3);
  EXPECT_EQ(p.Direction, 0);
  EXPECT_EQ(p.OriginX, 0.0);
  EXPECT_EQ(p.OriginY, 0.0);
  EXPECT_EQ(p.DrawScale, 1.0);
  EXPECT_EQ(p.DimScale, 1.0);
  ASSERT_EQ(p.Layers.size(), 1u);
  EXPECT_EQ(p.Layers[0].Name, "Layer0");
  EXPECT_EQ(p.Layers[0].Visible, 1);
  EXPECT_EQ(p.Visible, 1);
  EXPECT_EQ(d.ElementCount, 0);
  // even a file that ends inside its header blocks
  for (size_t n : {10, 60, 130, 700}) {
    TDocument c;
    // The lengths stop at different places: 10 is the magic alone, 60 lies inside the view block,
    // 130 is exactly its end and 700 lies inside the header block. Each must still succeed and
    // leave one page.
    EXPECT_TRUE(pvtest::Shown(ReadDG4Bytes(c, Dg4File().substr(0, n), MainForm().FontComboBox.GetValue()))) << n;
    EXPECT_EQ(c.Pages.size(), 1u);
  }
}

TEST_F(Dg4Test, AnotherMagicOrAMissingFile) {
  TDocument d;
  std::string b = Dg4File();
  // Byte 8 is the last character of the magic, so this turns V4 into V7 and leaves the rest of the
  // file valid.
  b[8] = '7';
  EXPECT_FALSE(pvtest::Shown(ReadDG4Bytes(d, b, MainForm().FontComboBox.GetValue())));
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  // Clears the beep of the first failure, so the counts below belong to the missing file alone.
  pvtest::Ui().Reset();
  EXPECT_FALSE(pvtest::Shown(ReadDG4(d, Path("none.dg4"), MainForm().FontComboBox.GetValue())));
  // A file that cannot be read says so once, with the file and the reason, and the beep of
  // an error as for a ZU8.
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().LastBox(), FileReadFailureText(J("ファイルが開けませんでした！"), Path("none.dg4"), ENOENT));
}

TEST_F(Dg4Test, PagesAreRebuiltFromTheUsedSlots) {
  Rec onSlot5;
  onSlot5.page = 5;
  Rec onSlot3;
  onSlot3.page = 3;  // no page record fills slot 3
  // Slots 0 and 5 are filled and the ones between are not, so the page list closes up: slot 5
  // becomes page 1. A line naming slot 5 must follow to page 1, and the line naming slot 3 has
  // nowhere to go.
  const std::string file = Dg4File() + PageRecord(0, 2, "A3.wk4", "first") + PageRecord(5, 4, "B.WK4", "fifth") +
                           LineRecord(0, 0, 1, 1, onSlot5) + LineRecord(0, 0, 2, 2, onSlot3) + LineRecord(0, 0, 3, 3);
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, file, MainForm().FontComboBox.GetValue())));
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_EQ(d.Pages[0].Name, "first");
  EXPECT_EQ(d.Pages[0].TitleFrame, "A3.WK8");
  EXPECT_EQ(d.Pages[0].Paper, 2);
  EXPECT_EQ(d.Pages[0].Direction, 1);
  EXPECT_EQ(d.Pages[0].OriginX, 5.0);
  EXPECT_EQ(d.Pages[0].DrawScale, 2.0);
  EXPECT_EQ(d.Pages[0].DimScale, 0.5);
  EXPECT_EQ(d.Pages[1].Name, "fifth");
  EXPECT_EQ(d.Pages[1].TitleFrame, "B.WK8");
  EXPECT_EQ(d.Pages[0].Visible, 1);
  // Only the first page is shown after reading, whichever slot the others came from.
  EXPECT_EQ(d.Pages[1].Visible, 0);
  ASSERT_EQ(d.ElementCount, 3);
  EXPECT_EQ(d.Elements[0].Page, 1);
  // the element of the unfilled slot lands on no page: it goes with the warning
  EXPECT_EQ(d.Elements[1].Deleted, 1);
  EXPECT_EQ(pvtest::Ui().LastBox(), J("ページオーバー要素を発見しましたが削除しました。"));
  EXPECT_EQ(d.Elements[2].Page, 0);
  EXPECT_EQ(d.Elements[2].Deleted, 0);
  EXPECT_EQ(d.CurrentPage, 0);
}

TEST_F(Dg4Test, ColoursFollowTheSettings) {
  // The fields up to lineType are the settings and the stored record. The last three, color,
  // readLineType and width, are what the element must hold after reading.
  struct Case {
    const char* what;
    bool autoColor, white, black;
    int32_t version;
    int kind, stored, lineType;
    int color, readLineType, width;
  };
  // Each row changes as little as possible. With automatic colours the stored 9 is ignored and the
  // family pen is used, 2 for a line, 3 for a dimension and 12 for text. The two conversions also
  // end at the pen of the family: a stored 0 or 7 on a line becomes 2.
  const Case cases[] = {
      {"auto: line family", true, false, false, 6, 1, 9, 1, 2, 1, 2},
      {"auto: dimension family", true, false, false, 6, 21, 9, 0, 3, 0, 1},
      {"auto: text family", true, false, false, 6, 32, 9, 0, 12, 0, 0},
      {"as stored", false, false, false, 6, 1, 9, 1, 9, 1, 2},
      {"version 0: colour 0 takes the family pen", false, false, false, 0, 21, 0, 0, 3, 0, 1},
      {"version 0: line type 5 of a line is solid and thin", false, false, false, 0, 1, 4, 5, 4, 0, 1},
      {"version 0: other colours stay", false, false, false, 0, 32, 6, 0, 6, 0, 0},
      {"white conversion turns 0", false, true, false, 6, 1, 0, 0, 2, 0, 2},
      {"black conversion turns 7", false, false, true, 6, 1, 7, 0, 2, 0, 2},
      {"no conversion", false, false, false, 6, 1, 7, 0, 7, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigDlg().Dg4AutoColor = c.autoColor;
    ConfigDlg().WhiteConvert = c.white;
    ConfigDlg().BlackConvert = c.black;
    Rec r;
    r.kind = c.kind;
    r.color = c.stored;
    r.lineType = c.lineType;
    // Every record asks for the wide pen, so the width column shows what each family makes of it:
    // 2 for a line, 1 for a dimension, 0 for text. The version 0 row with line type 5 is the one
    // line that comes out thin.
    r.wide = true;
    std::string rec;
    if (c.kind == 1) rec = Head(r) + Doubles({0, 0, 5, 5});
    // The first of the two strings is marked absent with -1, so just the second one follows.
    if (c.kind == 21) rec = Head(r) + Floats({1, 2, 3, 4}) + Int(-1) + Int(1) + Str("Y");
    if (c.kind == 32) rec = Head(r) + Floats({1, 2, 0, 3.5}) + Int(1) + Str("T");
    TDocument d;
    ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, Dg4File(c.version) + rec, MainForm().FontComboBox.GetValue())));
    ASSERT_EQ(d.ElementCount, 1);
    EXPECT_EQ(d.Elements[0].Color, c.color);
    EXPECT_EQ(d.Elements[0].LineType, c.readLineType);
    EXPECT_EQ(d.Elements[0].Width, c.width);
  }
  // symbols take no colour from the file
  ConfigDlg().Dg4AutoColor = true;
  // The stored colour 9 and the automatic colours are both in play here, yet the symbol must end
  // with colour 0.
  Rec s;
  s.kind = 4;
  s.color = 9;
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, Dg4File() + Head(s) + Doubles({1, 2, 0.5, 2}) + Int(1) + Str("BOLT.QVS"), MainForm().FontComboBox.GetValue())));
  ASSERT_EQ(d.ElementCount, 1);
  EXPECT_EQ(d.Elements[0].Color, 0);
  EXPECT_EQ(d.ElementString(d.Elements[0].Str1), "BOLT.QS7");
  // a symbol without a name is skipped
  TDocument none;
  // With the name marked absent the record ends after that number. The line behind it is found
  // only if the skipped symbol was read to its full length.
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(none, Dg4File() + Head(s) + Doubles({1, 2, 0.5, 2}) + Int(-1) + LineRecord(0, 0, 1, 1), MainForm().FontComboBox.GetValue())));
  ASSERT_EQ(none.ElementCount, 1);
  EXPECT_EQ(none.Elements[0].Kind, kLine);
}

TEST_F(Dg4Test, CurveAndHatchRuns) {
  ConfigDlg().Dg4AutoColor = false;
  ConfigDlg().WhiteConvert = ConfigDlg().BlackConvert = false;
  // Builds one curve record. It holds room for eight points whatever n says, first all x values
  // and then all y values. Point i is (base + i, half of that), so a coordinate read back names
  // both its record and its place in it.
  auto curveRecord = [](int n, bool more, int color, bool wide, double base) {
    Rec r;
    r.kind = 6;
    r.items = n;
    r.more = more;
    r.color = color;
    r.lineType = color % 7;
    r.wide = wide;
    std::string xs, ys;
    for (int i = 0; i < 8; ++i) {
      Put<float>(xs, static_cast<float>(base + i));
      Put<float>(ys, static_cast<float>(base + i) * 0.5f);
    }
    return Head(r) + xs + ys;
  };
  // 8 + 8 + 5: one open curve of 21 points; width from the first, pen from the last header
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, Dg4File() + curveRecord(8, true, 4, true, 0) + curveRecord(8, true, 5, false, 100) +
                                  curveRecord(5, false, 6, false, 200) + LineRecord(0, 0, 1, 0), MainForm().FontComboBox.GetValue())));
  ASSERT_EQ(d.ElementCount, 2);
  const tgDrawBase& c = d.Elements[0];
  EXPECT_EQ(c.Kind, kCurve);
  EXPECT_EQ(c.CurveCount(), 21);
  EXPECT_EQ(c.CurveClosed(), 0);
  EXPECT_EQ(c.Width, 2);
  EXPECT_EQ(c.Color, 6);
  EXPECT_EQ(c.LineType, 6);
  // Points 0 to 7 come from the first record, so point 8 is the first of the second one, at base
  // 100. Point 20 is 16 + 4, the fifth of the third record: x is 200 + 4 and y is half of 204.
  EXPECT_EQ(d.CurveBlocks.Point(c.CurveBlock(), 8).x, 100.0);
  EXPECT_EQ(d.CurveBlocks.Point(c.CurveBlock(), 20).x, 204.0);
  EXPECT_EQ(d.CurveBlocks.Point(c.CurveBlock(), 20).y, 102.0);
  EXPECT_EQ(d.Elements[1].Kind, kLine);

  // more items than a record holds, and a run longer than a curve holds, are cut to fit
  std::string longRun;
  // The first header claims 15 items but its record carries eight points. Thirteen records of
  // eight make 104 points, four more than the 100 the curve may keep.
  for (int k = 0; k < 13; ++k) longRun += curveRecord(k == 0 ? 15 : 8, k < 12, 1, false, k * 10);
  TDocument l;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(l, Dg4File() + longRun + LineRecord(0, 0, 1, 0), MainForm().FontComboBox.GetValue())));
  // The line after the run must still arrive, so the records whose points no longer fit have to be
  // consumed and not left to be taken for something new.
  ASSERT_EQ(l.ElementCount, 2);
  EXPECT_EQ(l.Elements[0].CurveCount(), 100);
  EXPECT_EQ(l.Elements[1].Kind, kLine);

  // a hatch of 4 + 1 segments
  auto hatchRecord = [](int n, bool more) {
    Rec r;
    r.kind = 7;
    r.items = n;
    r.more = more;
    std::string p;
    // The values lie by coordinate and not by segment: four x1, four y1, four x2, four y2. Each is
    // part * 10 + i, so segment 2 reads back as 2, 12, 22, 32.
    for (int part = 0; part < 4; ++part)
      for (int i = 0; i < 4; ++i) Put<float>(p, static_cast<float>(part * 10 + i));
    return Head(r) + p;
  };
  TDocument h;
  // The first two records join because the first has more set. The third starts a hatch of its
  // own, since the second ended the run.
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(h, Dg4File() + hatchRecord(4, true) + hatchRecord(1, false) + hatchRecord(9, false), MainForm().FontComboBox.GetValue())));
  EXPECT_EQ(h.Elements[0].Kind, kHatch);
  ASSERT_EQ(h.HatchLists[h.Elements[0].HatchList()].size(), 5u);
  const tgP2 s = h.HatchLists[0][2];  // the third segment of the first record
  EXPECT_EQ(s.x1, 2.0);
  EXPECT_EQ(s.y1, 12.0);
  EXPECT_EQ(s.x2, 22.0);
  EXPECT_EQ(s.y2, 32.0);
  // a record claiming more than four segments gives its four
  ASSERT_EQ(h.ElementCount, 2);
  EXPECT_EQ(h.HatchLists[h.Elements[1].HatchList()].size(), 4u);

  // a run cut by the end of the file keeps its whole records
  TDocument cut;
  const std::string two = curveRecord(8, true, 1, false, 0) + curveRecord(8, false, 1, false, 100);
  // A curve record is 4 + 64 bytes, so dropping 10 leaves 58 of the second one. It is given up
  // whole, and the first record's eight points become the curve although its header promised more.
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(cut, Dg4File() + two.substr(0, two.size() - 10), MainForm().FontComboBox.GetValue())));
  ASSERT_EQ(cut.ElementCount, 1);
  EXPECT_EQ(cut.Elements[0].CurveCount(), 8);
}

TEST_F(Dg4Test, UnknownKindsAreCountedAndReportedOnce) {
  // The unknown kinds 9 and 200 are bare headers with no payload, placed between lines so that
  // losing the place in the file would lose a line.
  const std::string file = Dg4File() + PageRecord(0, 3, "", "p") + LineRecord(0, 0, 1, 1) + Head(Rec{9}) +
                           LineRecord(0, 0, 2, 2) + Head(Rec{200}) + LineRecord(0, 0, 3, 3);
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, file, MainForm().FontComboBox.GetValue())));
  // There are two unknown records but one box. Its Count is 2, so it appears after the second one
  // was met, while its Lines stays at the position of the first.
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  // the page record, the line and the unknown record were read when the first error came
  EXPECT_EQ(pvtest::Ui().LastBox(), "DG4 Read Erroe... Count : 2 Lines : 3");
  EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Error);
  // reading went on right after each unknown header
  EXPECT_EQ(Live(d), 3);
}

// Each damaged tail follows one valid line. The test asks that reading returns, succeeds and keeps
// that line; whether the damaged record itself adds an element is left open.
TEST_F(Dg4Test, DamagedRecordsNeverHangNorOverrun) {
  const std::string valid = Dg4File() + LineRecord(0, 0, 1, 1);
  Rec arc;
  arc.kind = 3;
  Rec text;
  text.kind = 32;
  // The first case keeps the 4 header bytes and 16 of the 32 payload bytes. In the second the
  // length byte announces 32 bytes and none follow. The angles of 1e300 would keep a loop that
  // steps by whole turns busy for ever, and NaN fails every ordered comparison.
  const std::string cases[] = {
      LineRecord(0, 0, 5, 5).substr(0, 20),                                  // payload cut
      Head(text) + Floats({0, 0, 0, 3}) + Int(1) + std::string(1, '\x20'),  // string cut
      Head(arc) + Doubles({0, 0, 5, 1e300, -1e300}),                         // huge angles
      Head(arc) + Doubles({0, 0, 5, std::nan(""), 1}),
      std::string(3, '\x01'),  // a header cut
  };
  for (const std::string& tail : cases) {
    TDocument d;
    EXPECT_TRUE(pvtest::Shown(ReadDG4Bytes(d, valid + tail, MainForm().FontComboBox.GetValue())));
    EXPECT_GE(d.ElementCount, 1);
    EXPECT_EQ(d.Elements[0].Kind, kLine);
  }
}

TEST_F(Dg4Test, AnnotationsThroughTheAdders) {
  ConfigDlg().Dg4AutoColor = false;
  // Three presence numbers come first, then the strings as value, upper and lower. On the element
  // the value is Str1, the lower text Str2 and the upper text Str3, hence the crossed order in the
  // checks.
  const std::string dimStrings = Int(1) + Int(1) + Int(1) + Str("10") + Str("+1") + Str("-1");
  Rec r16{16, 0, 0, 5};
  Rec r18{18, 0, 0, 5};
  r18.flag6 = 1;
  Rec r21{21, 0, 0, 5};
  Rec r23{23, 0, 0, 5};
  Rec r24{24, 0, 0, 5};
  Rec r32{32, 0, 0, 5};
  Rec r37{37, 0, 0, 5};
  // One record for each annotation kind. The elements are checked by index, so element n comes
  // from record n and a record added in the middle shifts the indexes after it.
  const std::string file =
      Dg4File() +
      Head(r16) + Floats({1, 2, 3, 4, 5, 6, std::cos(4.0), std::sin(4.0)}) + Int(0) + Int(0) + dimStrings +
      Head(r18) + Floats({1, 2, 3, 4, 5, 6}) + Doubles({10}) + dimStrings +
      Head(r21) + Floats({1, 2, 3, 4}) + Int(1) + Int(1) + Str("U") + Str("L") +
      Head(r23) + Floats({1, 2, 3, 4, 5, 6}, 36) + dimStrings +
      Head(r24) + Floats({1, 2, 3, 4, 5, 6}, 36) + dimStrings +
      Head(r32) + Floats({1, 2, 0.5, 3.56789}) + Int(1) + Str("Ab1") +
      Head(r37) + Floats({1, 2, 3, 4, 5}) + Int(1) + Int(1) + Str("7") + Str("dropped");
  TDocument d;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(d, file, MainForm().FontComboBox.GetValue())));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();
  ASSERT_EQ(d.ElementCount, 7);
  const tgDrawBase& lin = d.Elements[0];
  EXPECT_EQ(lin.Kind, kDimLinear);
  // At 4.0 radians the cosine and the sine are both negative. A plain arctangent of the two gives
  // about -2.283, so the result has to be brought into the range from 0 to a full turn.
  EXPECT_NEAR(lin.D(6), 4.0, 1e-6);  // the direction from its cosine and a negative sine
  EXPECT_EQ(lin.Attr(1), 9);
  // strings stored first, third, second; full width unless the settings say single
  EXPECT_EQ(d.ElementString(lin.Str1), J("１０"));
  EXPECT_EQ(d.ElementString(lin.Str2), ToFullWidth("-1"));
  EXPECT_EQ(d.ElementString(lin.Str3), ToFullWidth("+1"));
  EXPECT_EQ(d.Elements[1].Kind, kDimRadius);
  EXPECT_EQ(d.Elements[1].D(5), 6.0);
  EXPECT_EQ(d.Elements[1].Attr(1), 1);
  EXPECT_EQ(d.Elements[2].Kind, kDimCoordinate);
  EXPECT_EQ(d.ElementString(d.Elements[2].Str2), J("Ｌ"));
  EXPECT_EQ(d.ElementString(d.Elements[2].Str3), J("Ｕ"));
  // kind 23 keeps only its value and puts the measuring point on its first point
  EXPECT_EQ(d.Elements[3].Kind, kDimBaseline);
  EXPECT_EQ(d.Elements[3].D(4), 1.0);
  EXPECT_EQ(d.Elements[3].Str2, -1);
  // Kind 24 also takes its measuring point from its first two values, 1 and 2, but unlike kind 23
  // it keeps its tolerance texts.
  EXPECT_EQ(d.Elements[4].D(5), 2.0);
  EXPECT_EQ(d.ElementString(d.Elements[4].Str2), ToFullWidth("-1"));
  const tgDrawBase& text = d.Elements[5];
  EXPECT_EQ(text.Kind, kText);
  // The height is cut and not rounded to four decimals: 3.56789 becomes 3.5678, where rounding
  // would give 3.5679.
  EXPECT_NEAR(text.D(3), 3.5678, 1e-6);
  EXPECT_EQ(d.ElementString(text.Str1), J("Ａｂ１"));
  EXPECT_EQ(d.Elements[6].Kind, kBalloon);
  // The balloon keeps the first of its two strings; the second does not become its text.
  EXPECT_EQ(d.ElementString(d.Elements[6].Str1), J("７"));

  // The same bytes are read again with both single settings on, so any difference in the strings
  // comes from the settings alone.
  ConfigDlg().Dg4DimSingle = true;
  ConfigDlg().Dg4TextSingle = true;
  TDocument s;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(s, file, MainForm().FontComboBox.GetValue())));
  EXPECT_EQ(s.ElementString(s.Elements[0].Str1), "10");
  EXPECT_EQ(s.ElementString(s.Elements[5].Str1), "Ab1");
}

// ---------------------------------------------------------------- writing and reading back

TEST_F(Dg4Test, TheHeaderAndPageLayout) {
  TDocument d;
  std::strcpy(d.DocHeader.Title, "Plan");
  std::strcpy(d.DocHeader.Author, "Me");
  d.DocHeader.Created = 45000.5;
  std::strcpy(d.DocHeader.Memo, "memo");
  d.Pages[0].Name = "first";
  d.Pages[0].TitleFrame = "A3.wk7";
  d.Pages[0].Paper = 2;
  d.Pages[0].Direction = 1;
  d.Pages[0].OriginX = 5;
  d.Pages[0].OriginY = 6;
  d.Pages[0].DrawScale = 2;
  d.Pages[0].DimScale = 0.5;
  const std::string b = WriteDG4Bytes(d);
  std::string head = Dg4File(6, "Plan");
  // 130 is the start of the header block, after the 10 bytes of magic and 120 of view. Within the
  // block the author is at 64, the creation time as a double at 96 and the memo at 112.
  head.replace(130 + 64, 2, "Me");
  const double created = 45000.5;
  head.replace(130 + 96, 8, std::string(reinterpret_cast<const char*>(&created), 8));
  head.replace(130 + 112, 4, "memo");
  // Comparing the whole file also shows that nothing follows the page record of an empty page, and
  // that the frame A3.wk7 is written with the old format's extension.
  EXPECT_EQ(b, head + PageRecord(0, 2, "A3.WK4", "first"));
}

// Draws shapes the format can hold next to ones it cannot, writes and reads them, and checks the
// result in drawing order. The checks from element 122 on go by position, so adding or moving a
// shape here shifts them.
TEST_F(Dg4Test, WhatADrawingKeepsThroughTheOldFormat) {
  ConfigDlg().Dg4AutoColor = false;
  ConfigDlg().Dg4DimSingle = ConfigDlg().Dg4TextSingle = true;
  TDocument d;
  d.Pages[0].Name = "one";
  d.Pages[0].TitleFrame = "F.wk7";
  d.AddLayer("second layer");
  d.AddPage("two");
  // New elements land on the current page, so it is set back to the first after a page was added.
  // It moves to the second only for the final line.
  d.CurrentPage = 0;
  d.CurrentLayer = 0;
  tgDPoint open[4] = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
  d.AddSpline({4, 1, 3}, {.Points = open, .Count = 4, .Closed = false},
              false);                       // 60 lines, width 3 as 2
  // Three points closed have three spans, the same as four points open. Both curves give 60 lines,
  // which is 20 lines to a span.
  d.AddSpline({4, 0, 1}, {.Points = open, .Count = 3, .Closed = true}, false);                        // 60 lines
  d.AddHatch({5, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 0}, {0, 1, 1, 1}}}, false);  // 2 lines
  d.AddSymbol({.X = 1, .Y = 2, .Angle = 0.5, .Scale = 2, .File = "BOLT.QS7"}, false);
  // The empty middle row gives no text of its own but keeps its height, so CD lies two rows below
  // AB. The angle of 0.3 is lost and the rows come back at 0.
  d.AddMultiText({.Color = 6}, {.X = 10, .Y = 20, .Angle = 0.3, .Height = 2, .Text = "AB\r\n\r\nCD", .Font = "",
                                .Align = 2, .Slant = 1}, false);  // 2 texts
  d.AddBaselineDim({.Color = 3, .Width = 1}, {.Tx = 1, .Ty = 2, .Mx = 3, .My = 4, .Ex = 3, .Ey = 8, .Slant = 0,
                                              .Value = "5", .Lower = "a", .Upper = "b"},
                   false);   // values 2 and 4 equal
  // Here values 2 and 4, 3 and 7, differ, so the tolerance texts survive, unlike those of the
  // dimension before it.
  d.AddProgressiveDim({.Color = 3, .Width = 1}, {.Tx = 1, .Ty = 2, .Mx = 3, .My = 4, .Ex = 7, .Ey = 8, .Slant = 0,
                                                 .Value = "6", .Lower = "c", .Upper = "e"}, false);
  d.AddRadiusDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Cx = 3, .Cy = 4, .R = 5, .StartDistance = 6.5, .Term = 1,
                                            .Inner = 1, .Slant = 0, .Value = "R5", .Lower = "lo", .Upper = "hi"},
                 false);
  d.AddChamferDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .X1 = 3, .Y1 = 4, .X2 = 5, .Y2 = 6, .Term = 1,
                                             .Slant = 0, .Value = "C1", .Lower = "lo", .Upper = "hi"}, false);
  d.AddLeaderCircleDim({.Color = 3, .Width = 1}, {.Px = 1, .Py = 2, .Cx = 3, .Cy = 4, .R = 5, .Term1 = 1, .Term2 = 1,
                                                  .Slant = 0, .Value = "R5", .Lower = "", .Upper = ""}, false);
  d.AddLinearDim({.Color = 3, .Width = 1}, {.Px = 0.1, .Py = 0.2, .X1 = 0.3, .Y1 = 0.4, .X2 = 10.5, .Y2 = 0.6,
                                            .Direction = 2.5, .Oblique = 0, .Term1 = 1, .Term2 = 1, .Hide1 = 0,
                                            .Hide2 = 0, .Slant = 0, .Value = "10", .Lower = "-", .Upper = "+"}, false);
  // The tolerance, the roughness mark and the picture leave nothing in the file. They vanish
  // without a box, and the element count at the end allows for none of them.
  d.AddGeometricTolerance({.Color = 12, .Width = 1}, {.Fx = 0, .Fy = 0, .Px = 5, .Py = 5, .Sx = 6, .Sy = 6,
                                                      .Text = "0.01", .Term = 1, .Slant = 0}, false);
  d.AddRoughnessSymbol({.Color = 9, .Width = 1}, {.MarkKind = 2, .Px = 0, .Py = 0, .X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2},
                       false);
  d.AddPicture({.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10, .Dpi = 96, .PixelWidth = 4, .PixelHeight = 2, .Path = "/x.bmp"},
               false);
  d.CurrentPage = 1;
  d.AddLine({7, 2, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);

  ASSERT_TRUE(pvtest::Shown(WriteDG4(d, Path("out.dg4"))));
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadDG4(r, Path("out.dg4"), MainForm().FontComboBox.GetValue())));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();

  ASSERT_EQ(r.Pages.size(), 2u);
  EXPECT_EQ(r.Pages[0].Name, "one");
  EXPECT_EQ(r.Pages[0].TitleFrame, "F.WK8");
  EXPECT_EQ(r.Pages[1].Name, "two");
  // The second layer is gone, since the page comes back with a single one.
  EXPECT_EQ(r.Pages[0].Layers.size(), 1u);
  EXPECT_EQ(r.Pages[1].Visible, 0);

  std::vector<int> kinds;
  for (int32_t i = 0; i < r.ElementCount; ++i) kinds.push_back(r.Elements[i].Kind);
  const auto count = [&kinds](int k) { return std::count(kinds.begin(), kinds.end(), k); };
  // 60 + 60 lines from the two curves, 2 from the hatch and the one line drawn on the second page.
  EXPECT_EQ(count(kLine), 60 + 60 + 2 + 1);
  EXPECT_EQ(count(kCurve), 0);
  EXPECT_EQ(count(kHatch), 0);
  EXPECT_EQ(count(kText), 2);
  // The progressive dimension returns as a baseline one, which makes two of that kind. In the same
  // way the leader circle returns as a diameter.
  EXPECT_EQ(count(kDimBaseline), 2);
  EXPECT_EQ(count(kDimProgressive), 0);
  EXPECT_EQ(count(kDimDiameter), 1);
  EXPECT_EQ(count(kDimLeaderCircle), 0);
  EXPECT_EQ(count(kGeoTolerance) + count(kRoughness) + count(kPicture), 0);
  // The header has one bit for the width, so width 3 can return only as the wide line width, 2.
  EXPECT_EQ(r.Elements[0].Width, 2);
  EXPECT_EQ(r.Elements[0].Color, 4);
  EXPECT_EQ(r.Elements[0].LineType, 1);
  // the open curve's lines run from its first to its last point
  EXPECT_EQ(r.Elements[0].D(0), 0.0);
  // Elements 0 to 59 are the open curve and 60 to 119 the closed one, so 59 and 119 hold the last
  // line of each.
  EXPECT_NEAR(r.Elements[59].D(2), 30.0, 1e-9);
  // the closed one comes back to its start
  EXPECT_NEAR(r.Elements[119].D(2), 0.0, 1e-9);
  EXPECT_NEAR(r.Elements[119].D(3), 0.0, 1e-9);

  // The first element after the 60 + 60 + 2 lines of the curves and the hatch. From here the index
  // steps through the remaining shapes in the order they were added.
  int at = 122;
  const tgDrawBase& sym = r.Elements[at++];
  EXPECT_EQ(r.ElementString(sym.Str1), "BOLT.QS7");
  const tgDrawBase& ab = r.Elements[at++];
  const tgDrawBase& cd = r.Elements[at++];
  EXPECT_EQ(r.ElementString(ab.Str1), "AB");
  EXPECT_EQ(ab.D(1), 20.0);
  EXPECT_EQ(ab.D(2), 0.0);
  EXPECT_EQ(r.ElementString(cd.Str1), "CD");
  EXPECT_EQ(cd.D(1), 16.0);  // two lines down: 20 - 1 * 2 * 2
  const tgDrawBase& step = r.Elements[at++];
  EXPECT_EQ(r.ElementString(step.Str1), "5");
  EXPECT_EQ(step.Str2, -1);  // values 2 and 4 equal: no tolerance texts
  EXPECT_EQ(step.D(4), 1.0);
  EXPECT_EQ(step.D(5), 2.0);
  const tgDrawBase& prog = r.Elements[at++];
  EXPECT_EQ(prog.Kind, kDimBaseline);
  EXPECT_EQ(r.ElementString(prog.Str2), "c");
  EXPECT_EQ(prog.D(4), 1.0);  // values 4 and 5 come back as values 0 and 1
  const tgDrawBase& rad = r.Elements[at++];
  EXPECT_EQ(rad.Kind, kDimRadius);
  // The sixth value was given as 6.5 and comes back as 0, and the lower text is dropped with it.
  EXPECT_EQ(rad.D(5), 0.0);
  EXPECT_EQ(rad.Str2, -1);
  EXPECT_EQ(rad.Attr(1), 1);
  const tgDrawBase& cham = r.Elements[at++];
  EXPECT_EQ(cham.Kind, kDimChamfer);
  EXPECT_EQ(cham.Str3, -1);
  EXPECT_EQ(r.Elements[at++].Kind, kDimDiameter);
  const tgDrawBase& lin = r.Elements[at++];
  EXPECT_EQ(lin.Kind, kDimLinear);
  // 0.1 has no exact binary form, and its float differs from its double. The expected value takes
  // the same cast, because a comparison with plain 0.1 would fail.
  EXPECT_EQ(lin.D(0), static_cast<double>(0.1f));  // single precision
  EXPECT_NEAR(lin.D(6), 2.5, 1e-6);
  EXPECT_EQ(r.ElementString(lin.Str2), "-");
  EXPECT_EQ(r.ElementString(lin.Str3), "+");
  const tgDrawBase& last = r.Elements[at++];
  EXPECT_EQ(last.Kind, kLine);
  EXPECT_EQ(last.Page, 1);
  // Ten elements follow the first 122, so both sides are 132. A shape that left an extra element
  // behind would show here.
  EXPECT_EQ(at, r.ElementCount);
}

TEST_F(Dg4Test, ThreeHundredPages) {
  TDocument d;
  for (int p = 1; p < 300; ++p) d.AddPage("");
  // These pages lie on both sides of the limit of 255: 0 and 254 are kept, 255 and 299 are dropped
  // with their lines. Each line ends at its page number plus one, so the end of 255 read back
  // proves it came from page 254.
  for (int p : {0, 254, 255, 299}) {
    d.CurrentPage = p;
    d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = static_cast<double>(p + 1), .Y2 = 0}, false);
  }
  // Dropping pages is not a failure: the write returns true and gives a single warning for all the
  // pages left out.
  ASSERT_TRUE(pvtest::Shown(WriteDG4(d, Path("many.dg4"))));
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Warning);
  pvtest::Ui().Reset();
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadDG4(r, Path("many.dg4"), MainForm().FontComboBox.GetValue())));
  EXPECT_TRUE(pvtest::Ui().boxes.empty()) << pvtest::Ui().LastBox();
  EXPECT_EQ(r.Pages.size(), 255u);
  ASSERT_EQ(r.ElementCount, 2);
  EXPECT_EQ(r.Elements[1].Page, 254);
  EXPECT_EQ(r.Elements[1].D(2), 255.0);
}

TEST_F(Dg4Test, LongStringsAndDegenerateCurves) {
  TDocument d;
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += J("図");
  // The length byte counts the closing NUL, so at most 254 bytes of text fit. The leading x shifts
  // the characters by one byte so that this limit falls inside one; the text must stop before it,
  // at 1 + 252 = 253 bytes.
  d.AddText({.Color = 1}, {.X = 0, .Y = 0, .Angle = 0, .Height = 3, .Text = "x" + kanji, .Font = "", .Slant = 0},
            false);
  // a curve with a repeated point: its zero-length span stays where its points are
  tgDPoint pts[4] = {{10, 10}, {20, 10}, {20, 10}, {30, 20}};
  d.AddSpline({1, 0, 1}, {.Points = pts, .Count = 4, .Closed = false}, false);
  tgDPoint one[1] = {{5, 5}};
  // A curve of one point has no span. Lines made from it would lie at x = 5, below the bound of 9
  // checked further down, so neither the closed nor the open one may leave any.
  d.AddSpline({1, 0, 1}, {.Points = one, .Count = 1, .Closed = true}, false);
  d.AddSpline({1, 0, 1}, {.Points = one, .Count = 1, .Closed = false}, false);
  // Set before reading, so the x and the characters come back as they were written and can be
  // compared byte for byte.
  ConfigDlg().Dg4TextSingle = true;
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadDG4Bytes(r, WriteDG4Bytes(d), MainForm().FontComboBox.GetValue())));
  ASSERT_GE(r.ElementCount, 1);
  EXPECT_EQ(r.ElementString(r.Elements[0].Str1), "x" + kanji.substr(0, 252));  // 254 would split a character
  for (int32_t i = 1; i < r.ElementCount; ++i) {
    const tgDrawBase& l = r.Elements[i];
    ASSERT_EQ(l.Kind, kLine);
    // k is 0 and then 2, the start and the end of the line. The bounds lie close around the
    // curve's points, and NaN from dividing by a zero length would fail them too.
    for (int k = 0; k < 4; k += 2) {
      EXPECT_GE(l.D(k), 9.0);
      EXPECT_LE(l.D(k), 31.0);
      EXPECT_GE(l.D(k + 1), 5.0);
      EXPECT_LE(l.D(k + 1), 21.0);
    }
  }
}

TEST_F(Dg4Test, AFailedWriteKeepsTheOldFile) {
  TDocument d;
  d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
  ASSERT_TRUE(pvtest::Shown(WriteDG4(d, Path("keep.dg4"))));
  std::string before;
  ASSERT_TRUE(platform::ReadFile(Path("keep.dg4"), before));
  // A folder standing under the target name makes the write fail for certain, with EISDIR as the
  // reason the box must name.
  ASSERT_TRUE(platform::MakeFolders(Path("folder.dg4")));
  EXPECT_FALSE(pvtest::Shown(WriteDG4(d, Path("folder.dg4"))));
  // The text, then the file and the reason.
  EXPECT_EQ(pvtest::Ui().LastBox(), FileFailureText(J("保存に失敗しました。"), Path("folder.dg4"), EISDIR));
  std::string after;
  ASSERT_TRUE(platform::ReadFile(Path("keep.dg4"), after));
  EXPECT_EQ(before, after);
}

}  // namespace

namespace {

// A store that fills up says so once and the reading stops there: not one box per element.
TEST_F(Dg4Test, AFullStoreSaysSoOnceAndTheReadingStops) {
  TDocument d;
  // The limit is a single growth step, and the file built below has 500 lines more than that, so
  // the store is sure to fill up during the reading.
  d.StoreLimit = TDocument::kStoreGrowth;
  std::vector<TReportMessage> said;
  // The messages are collected as they are reported. The counter below picks out the one about
  // memory, so other messages do not disturb the result.
  d.Messages = [&](const TReportMessage& m) { said.push_back(m); };
  std::string file = Dg4File();
  for (int i = 0; i < TDocument::kStoreGrowth + 500; ++i) file += LineRecord(0, 0, i + 1, 1);
  auto boxes = [&] { return std::count_if(said.begin(), said.end(), [](auto& m) { return m.TextId == kMsgDbMemory; }); };
  ReadDG4Bytes(d, file, MainForm().FontComboBox.GetValue());
  EXPECT_EQ(boxes(), 1);
  EXPECT_LE(d.ElementCount, TDocument::kStoreGrowth);
  // A later edit that finds no room says so again, once.
  said.clear();
  {
    // One thousand additions inside a single edit must give one message and not one for each line
    // that finds no room. The list was cleared first, so the message from the reading does not
    // count.
    TEdit e(d);
    for (int i = 0; i < 1000; ++i) d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = double(i)}, false);
    e.Commit();
  }
  EXPECT_EQ(boxes(), 1);
}

}  // namespace
