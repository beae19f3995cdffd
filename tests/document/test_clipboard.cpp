// The clipboard exchange files: what cut and copy write, what paste adds, the page copy and
// paste, and the damaged or missing files they meet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/Clipboard.h"
#include "document/Document.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "support/TestEnv.h"
#include "document/report_boxes.h"

namespace {

using platform::MsgResult;
using pvtest::J;

// The tests build documents in memory, send them through an exchange file in the fixture's
// temporary directory, and check the result as raw bytes, as records from LoadClipboard or as
// pasted elements. Calls made through the pvtest helpers leave their messages in pvtest::Ui(),
// where an answer to a question has to be queued before the call that asks it. WriteClipboardTo
// called directly hands back a report instead and raises no box. Selection is the Trap field of an
// element, and coordinates travel relative to the base point given to the copy.
class ClipboardTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = pvtest::MakeTempDir("clipboard");
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Bytes(const std::string& path) {
    std::string b;
    platform::ReadFile(path, b);
    return b;
  }
  // Deleted elements keep their slot and still count in ElementCount, so what a cut removed can be
  // seen only by the Deleted flags.
  static int32_t Live(const TDocument& d) {
    int32_t n = 0;
    for (int32_t i = 0; i < d.ElementCount; ++i) n += d.Elements[i].Deleted ? 0 : 1;
    return n;
  }
  std::string dir_;
};

TEST_F(ClipboardTest, ALineCopiedAndPastedElsewhere) {
  TDocument src;
  const int32_t line = src.AddLine({5, 2, 3}, {.X1 = 10, .Y1 = 10, .X2 = 20, .Y2 = 10}, false);
  // Trap marks the line as selected; without it the copy would ask about taking everything.
  src.Elements[line].Trap = 1;
  // A group number is set so that the check for group 0 after the paste has something to lose.
  src.Elements[line].Group = 7;
  ASSERT_TRUE(pvtest::ClipboardWritten(src, Path("DOVA8.DAT"), 10, 10, false));
  const std::string b = Bytes(Path("DOVA8.DAT"));
  // The whole file is one 24-byte header and four 8-byte coordinates, with no end record after
  // them.
  ASSERT_EQ(b.size(), 24u + 32);
  tgZu8RecordHeader h;
  std::memcpy(&h, b.data(), 24);
  EXPECT_EQ(h.Kind, kLine);
  EXPECT_EQ(h.Color, 5u);
  EXPECT_EQ(h.LineType, 2);
  EXPECT_EQ(h.Width, 3);
  double g[4];
  std::memcpy(g, b.data() + 24, 32);
  // The base point (10,10) is subtracted: (10,10)-(20,10) is stored as (0,0)-(10,0).
  EXPECT_EQ(g[0], 0.0);
  EXPECT_EQ(g[1], 0.0);
  EXPECT_EQ(g[2], 10.0);
  EXPECT_EQ(g[3], 0.0);
  // a copy changes nothing
  EXPECT_EQ(src.Elements[line].Trap, 1);
  EXPECT_EQ(src.UndoCount, 0);

  // Page 1 and layer 1 are made current here because the line was drawn on page 0, layer 0; the
  // checks below then prove that a paste goes to the target's current page and layer.
  TDocument dst;
  dst.AddPage("");
  dst.AddLayer("second");
  dst.CurrentPage = 1;
  dst.CurrentLayer = 1;
  ASSERT_TRUE(pvtest::Shown(PasteClipboardFile(dst, Path("DOVA8.DAT"), 100, 50)));
  ASSERT_EQ(dst.ElementCount, 1);
  const tgDrawBase& e = dst.Elements[0];
  // The paste point (100,50) is added to the stored (0,0)-(10,0), which gives (100,50)-(110,50).
  EXPECT_EQ(e.D(0), 100.0);
  EXPECT_EQ(e.D(1), 50.0);
  EXPECT_EQ(e.D(2), 110.0);
  EXPECT_EQ(e.D(3), 50.0);
  EXPECT_EQ(e.Page, 1);
  EXPECT_EQ(e.Layer, 1);
  EXPECT_EQ(e.Color, 5);
  EXPECT_EQ(e.Group, 0);
  EXPECT_EQ(dst.UndoCount, 1);
  EXPECT_EQ(dst.UndoList[0].Op, TDocument::kUndoAddedMany);
  // the same contents paste again, anywhere
  ASSERT_TRUE(pvtest::Shown(PasteClipboardFile(dst, Path("DOVA8.DAT"), 0, 0)));
  EXPECT_EQ(dst.Elements[1].D(2), 10.0);
}

// Of the four points only those at x = 1 and x = 4 lie on the current page and a visible layer, so
// these two make up "everything shown".
TEST_F(ClipboardTest, NothingSelectedAsksForEverythingShown) {
  TDocument d;
  d.AddLayer("hidden");
  d.Pages[0].Layers[1].Visible = 0;
  d.AddPage("other");
  d.CurrentPage = 0;
  d.CurrentLayer = 0;
  d.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  d.CurrentLayer = 1;
  d.AddPoint({.Color = 1}, {.X = 2, .Y = 2}, false);  // on a hidden layer
  d.CurrentLayer = 0;
  d.CurrentPage = 1;
  d.AddPoint({.Color = 1}, {.X = 3, .Y = 3}, false);  // on another page
  d.CurrentPage = 0;
  d.AddPoint({.Color = 1}, {.X = 4, .Y = 4}, false);
  // Known old contents let the test see that a refusal leaves the file untouched.
  ASSERT_TRUE(platform::WriteFileAtomically(Path("DOVA8.DAT"), "old"));

  pvtest::Ui().boxAnswers.push_back(MsgResult::No);
  // The last argument asks for a cut, so the count of 4 below also shows that answering No deletes
  // nothing.
  EXPECT_FALSE(pvtest::ClipboardWritten(d, Path("DOVA8.DAT"), 0, 0, true));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("トラップ要素が見つかりませんが、すべてを対象にしますか？"));
  EXPECT_EQ(Bytes(Path("DOVA8.DAT")), "old");
  EXPECT_EQ(Live(d), 4);

  pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
  ASSERT_TRUE(pvtest::ClipboardWritten(d, Path("DOVA8.DAT"), 0, 0, false));
  TClipboardContents c;
  ASSERT_TRUE(LoadClipboard(Path("DOVA8.DAT"), c));
  ASSERT_EQ(c.Records.size(), 2u);
  EXPECT_EQ(c.Records[0].e.D(0), 1.0);
  EXPECT_EQ(c.Records[1].e.D(0), 4.0);
}

TEST_F(ClipboardTest, TheWriterAsksNothingAndTakesAllOnlyWhenTold) {
  TDocument d;
  d.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  d.AddPoint({.Color = 1}, {.X = 2, .Y = 2}, false);
  ASSERT_TRUE(platform::WriteFileAtomically(Path("DOVA8.DAT"), "old"));
  // nothing selected and no Yes from the caller: no box, no file, nothing cut
  const TWriteResult refused = WriteClipboardTo(d, Path("DOVA8.DAT"), 0, 0, true);
  EXPECT_FALSE(refused);
  // A refusal for want of a selection is not an error: the result is false, but the report stays
  // empty and the caller has to tell the two apart.
  EXPECT_TRUE(refused.Report.Empty());
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  EXPECT_EQ(Bytes(Path("DOVA8.DAT")), "old");
  EXPECT_EQ(Live(d), 2);
  // the caller's Yes takes both, still without a box
  const TWriteResult taken = WriteClipboardTo(d, Path("DOVA8.DAT"), 0, 0, true, true);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(taken.Report.Empty());
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  EXPECT_EQ(Live(d), 0);
  TClipboardContents c;
  ASSERT_TRUE(LoadClipboard(Path("DOVA8.DAT"), c));
  EXPECT_EQ(c.Records.size(), 2u);
}

TEST_F(ClipboardTest, AFailedWriteIsReportedAsAnOperationError) {
  TDocument d;
  d.Elements[d.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false)].Trap = 1;
  // The directory "missing" is not created, so the file cannot be written.
  const TWriteResult failed = WriteClipboardTo(d, Path("missing/DOVA8.DAT"), 0, 0, false);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());  // reported, not shown
  // The report holds a beep without text first and the warning text second, in the order they are
  // to be presented.
  ASSERT_EQ(failed.Report.Messages.size(), 2u);
  EXPECT_TRUE(failed.Report.Messages[0].BeepOnly);
  EXPECT_EQ(failed.Report.Messages[1].Text, J("作業領域の確保に失敗しました。"));
  EXPECT_EQ(failed.Report.Messages[1].Level, TReportMessage::kWarning);
}

TEST_F(ClipboardTest, ACutIsOneUndoStepAndNeedsAWholeFile) {
  TDocument d;
  for (int i = 0; i < 4; ++i) d.AddLine({1, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 0, .X2 = static_cast<double>(i),
                                                    .Y2 = 5}, false);
  // The selected elements leave a gap at index 2, so undo has to bring back separate elements and
  // not one run.
  for (int i : {0, 1, 3}) d.Elements[i].Trap = 1;
  // a clipboard that cannot be written takes nothing away
  EXPECT_FALSE(pvtest::ClipboardWritten(d, Path("missing/DOVA8.DAT"), 0, 0, true));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("作業領域の確保に失敗しました。"));
  EXPECT_EQ(Live(d), 4);
  EXPECT_EQ(d.UndoCount, 0);

  ASSERT_TRUE(pvtest::ClipboardWritten(d, Path("DOVA8.DAT"), 0, 0, true));
  EXPECT_EQ(Live(d), 1);
  EXPECT_EQ(d.Elements[0].Trap, 0);
  // UndoCount counts entries, not steps: the cut leaves three, one for each element, and the
  // single Undo below takes back all of them.
  EXPECT_EQ(d.UndoCount, 3);
  d.Undo();
  EXPECT_EQ(Live(d), 4);
}

// A curve's points and a hatch's segments live in tables of the document, and the element holds
// only an index. A paste that reused the index would tie the copy to the original's geometry.
TEST_F(ClipboardTest, APastedCurveAndHatchGetTheirOwnBlocks) {
  TDocument d;
  tgDPoint pts[3] = {{1, 1}, {2, 3}, {4, 1}};
  d.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  d.AddHatch({1, 0, 1}, {.Segments = tgP2Array{{1, 1, 2, 2}}}, false);
  d.Elements[0].Trap = d.Elements[1].Trap = 1;
  ASSERT_TRUE(pvtest::ClipboardWritten(d, Path("DOVA8.DAT"), 1, 1, false));
  ASSERT_TRUE(pvtest::Shown(PasteClipboardFile(d, Path("DOVA8.DAT"), 10, 20)));
  ASSERT_EQ(d.ElementCount, 4);
  EXPECT_EQ(d.Elements[2].CurveBlock(), 1);
  // Base point (1,1) and paste point (10,20) shift by (9,19): the curve's third point (4,1) lands
  // on (13,20), and the hatch end (2,2) on (11,21).
  EXPECT_EQ(d.CurveBlocks.Point(1, 2).x, 13.0);
  EXPECT_EQ(d.CurveBlocks.Point(1, 2).y, 20.0);
  EXPECT_EQ(d.CurveBlocks.Point(0, 2).x, 4.0);  // the copied curve's block is not shared
  EXPECT_EQ(d.Elements[3].HatchList(), 1);
  EXPECT_EQ(d.HatchLists[1][0].x2, 11.0);
  EXPECT_EQ(d.HatchLists[1][0].y2, 21.0);
}

TEST_F(ClipboardTest, MissingAndDamagedClipboards) {
  TDocument d;
  EXPECT_FALSE(pvtest::Shown(PasteClipboardFile(d, Path("none.DAT"), 0, 0)));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("保管要素が有りません。"));

  TDocument src;
  src.AddPoint({.Color = 1}, {.X = 1, .Y = 2}, false);
  src.Elements[0].Trap = 1;
  ASSERT_TRUE(pvtest::ClipboardWritten(src, Path("DOVA8.DAT"), 0, 0, false));
  const std::string good = Bytes(Path("DOVA8.DAT"));
  tgZu8RecordHeader h{};
  h.Kind = kText;
  h.Len[0] = 3000;  // a string beyond the file
  const std::string badString = good + std::string(reinterpret_cast<const char*>(&h), 24) + "abc";
  // The length goes back to 0 so that the kind is the only thing wrong with the second sample.
  h.Len[0] = 0;
  h.Kind = 20;  // a kind without geometry
  // A good record follows the bad one; the count of 1 below shows that reading stops at the damage
  // and does not skip over it.
  const std::string badKind = good + std::string(reinterpret_cast<const char*>(&h), 24) + good;
  // The third sample ends 30 bytes into its second record, six bytes after the header.
  for (const std::string& file : {badString, badKind, good + good.substr(0, 30)}) {
    pvtest::Ui().Reset();
    ASSERT_TRUE(platform::WriteFileAtomically(Path("bad.DAT"), file));
    TDocument t;
    // Paste still returns true here, since the good record before the damage is kept; the box
    // alone tells of the loss.
    EXPECT_TRUE(pvtest::Shown(PasteClipboardFile(t, Path("bad.DAT"), 0, 0)));
    EXPECT_EQ(pvtest::Ui().LastBox(), "ClipBord Read Erroe...");
    EXPECT_EQ(t.ElementCount, 1);
  }
}

TEST_F(ClipboardTest, APageCopiedAndPastedBeforeTheCurrentPage) {
  TDocument d;
  d.Pages[0].Name = "A";
  d.AddPage("B");
  d.AddPage("C");
  d.Pages[2].TitleFrame = "A3.wk7";
  d.CurrentPage = 2;
  d.AddLayer("second");
  d.CurrentLayer = 1;
  const int32_t l = d.AddLine({3, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 5}, false);
  d.Elements[l].Group = 4;
  d.CurrentLayer = 0;
  d.AddText({.Color = 2}, {.X = 1, .Y = 1, .Angle = 0, .Height = 3.56789, .Text = "T", .Font = "", .Slant = 0}, false);
  d.CurrentPage = 0;
  d.AddPoint({.Color = 1}, {.X = 9, .Y = 9}, false);
  d.CurrentPage = 2;
  ASSERT_TRUE(pvtest::Shown(CopyPageToClipboardTo(d, Path("DOVA8P.DAT"))));

  d.CurrentPage = 0;
  d.AddPoint({.Color = 1}, {.X = 8, .Y = 8}, false);
  // An undo step is recorded by hand so that UndoCount 0 after the paste shows the history being
  // dropped. Inserting a page renumbers the others.
  d.RecordUndo(TDocument::kUndoAdded, d.ElementCount - 1);
  d.CloseUndoStep();
  ASSERT_TRUE(pvtest::Shown(PastePageFrom(d, Path("DOVA8P.DAT"))));
  ASSERT_EQ(d.Pages.size(), 4u);
  // The copied page goes in front of current page 0, so A, B, C becomes C, A, B, C.
  EXPECT_EQ(d.Pages[0].Name, "C");
  // The frame name comes back in capitals and with the extension changed from wk7 to WK8.
  EXPECT_EQ(d.Pages[0].TitleFrame, "A3.WK8");
  EXPECT_EQ(d.Pages[1].Name, "A");
  EXPECT_EQ(d.Pages[3].Name, "C");
  EXPECT_EQ(d.Pages[0].Layers.size(), 2u);
  EXPECT_EQ(d.CurrentPage, 0);
  EXPECT_EQ(d.CurrentLayer, 0);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(d.Pages[p].Visible, p == 0 ? 1 : 0) << p;
  EXPECT_EQ(d.UndoCount, 0);
  EXPECT_EQ(d.Modified, 1);
  // the old page 0's points moved to page 1; the pasted elements are on page 0
  EXPECT_EQ(d.Elements[2].Page, 1);
  EXPECT_EQ(d.Elements[3].Page, 1);
  ASSERT_EQ(d.ElementCount, 6);
  EXPECT_EQ(d.Elements[4].Page, 0);
  // Unlike an element paste, a page paste keeps the layer numbers, because the page brings its own
  // layers.
  EXPECT_EQ(d.Elements[4].Layer, 1);
  EXPECT_EQ(d.Elements[4].Group, 0);
  EXPECT_EQ(d.Elements[4].Color, 3);
  // The text height is cut to four decimals, not rounded: 3.56789 gives 3.5678, where rounding
  // would give 3.5679.
  EXPECT_NEAR(d.Elements[5].D(3), 3.5678, 1e-12);
}

TEST_F(ClipboardTest, APageClipboardWithoutAPageIsRefused) {
  TDocument d;
  d.AddPoint({.Color = 1}, {.X = 1, .Y = 1}, false);
  tgZu8RecordHeader end{};
  end.Kind = kZu8TagEnd;
  // The file is well formed but holds just an end record, so there is no page to insert.
  ASSERT_TRUE(platform::WriteFileAtomically(Path("DOVA8P.DAT"), std::string(reinterpret_cast<const char*>(&end), 24)));
  EXPECT_FALSE(pvtest::Shown(PastePageFrom(d, Path("DOVA8P.DAT"))));
  EXPECT_EQ(pvtest::Ui().LastBox(), "ZU8 Read Erroe...");
  // The refusal must come before any page is inserted or element renumbered, and the document must
  // not count as modified.
  EXPECT_EQ(d.Pages.size(), 1u);
  EXPECT_EQ(d.Elements[0].Page, 0);
  EXPECT_EQ(d.Modified, 0);
  pvtest::Ui().Reset();
  EXPECT_FALSE(pvtest::Shown(PastePageFrom(d, Path("nothing.DAT"))));
  // The message names DOVA8P.DAT whatever path was passed in.
  EXPECT_EQ(pvtest::Ui().LastBox(), "DOVA8P.DAT Not Found");
}

}  // namespace
