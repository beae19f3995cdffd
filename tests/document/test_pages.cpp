// Pages and layers: what each structural operation does to the elements' page and layer
// numbers, which page and layer are current afterwards, and the messages for bad numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Edit.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// Each test gets a fresh document, which starts with one page holding one layer. The helpers put
// lines on chosen pages and layers and give pages and layers known names, the test then runs one
// structural operation, and the checks read the same slots again. The indices returned by Line
// stay usable because deleting only sets a flag: an element keeps its slot. Messages and beeps are
// collected in the scripted UI, which is shared, so ExpectOneBox empties it after each look.
class PagesTest : public pvtest::UiTest {
 protected:
  TDocument doc;
  platform::ScriptedUi& ui = pvtest::Ui();

  // A line on the given page and layer, added the way a command adds it.
  int32_t Line(int page, int layer, double x = 0.0) {
    // AddLine has no page or layer argument and uses the current ones. They are switched for the
    // call and put back, because many tests check which page and layer are current afterwards.
    const int32_t keepPage = doc.CurrentPage, keepLayer = doc.CurrentLayer;
    doc.CurrentPage = page;
    doc.CurrentLayer = layer;
    const int32_t i = doc.AddLine({1, 0, 1}, {.X1 = x, .Y1 = 0.0, .X2 = x + 10.0, .Y2 = 5.0}, false);
    doc.CurrentPage = keepPage;
    doc.CurrentLayer = keepLayer;
    EXPECT_GE(i, 0);
    return i;
  }
  int32_t DeletedLine(int page, int layer) {
    const int32_t i = Line(page, layer);
    // The flag is set directly, so the slot stays in the element array with its page and layer
    // numbers intact. The tests use such slots to see whether an operation renumbers or copies
    // deleted elements.
    doc.Elements[i].Deleted = 1;
    return i;
  }
  const tgDrawBase& El(int32_t i) const { return doc.Elements[i]; }

  // Pages 0..n-1 named P0.. and every page with `layers` layers named L0..
  void MakePages(int n, int layers = 1) {
    while (doc.PageCount() < n) doc.AddPage("");
    for (int p = 0; p < n; ++p) {
      // Fixed names replace the automatic ones, so a name list after a move or a deletion shows
      // where each page went.
      doc.Pages[p].Name = "P" + std::to_string(p);
      // LayerCount and AddLayer work on the current page, so it has to be switched before the
      // layers of page p can be filled up. Pages and layers are only ever added here: a page that
      // already has more layers than asked for keeps them.
      doc.CurrentPage = p;
      while (doc.LayerCount() < layers) doc.AddLayer("");
      for (int l = 0; l < layers; ++l) doc.Pages[p].Layers[l].Name = "L" + std::to_string(l);
    }
    doc.CurrentPage = 0;
    doc.CurrentLayer = 0;
    // AddLayer sets Modified. Clearing it here means that a later 1 comes from the operation under
    // test.
    doc.Modified = 0;
  }
  std::vector<std::string> PageNames() const {
    std::vector<std::string> v;
    for (const tgPage& p : doc.Pages) v.push_back(p.Name);
    return v;
  }
  std::vector<std::string> LayerNames(int page) const {
    std::vector<std::string> v;
    for (const tgLayer& l : doc.Pages[page].Layers) v.push_back(l.Name);
    return v;
  }
  void ExpectOneBox(const std::string& utf8, platform::MsgIcon icon) {
    // A failed ASSERT leaves only this helper, not the calling test. The box list is then not
    // cleared, so later calls in the same test fail as well.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, J(utf8));
    EXPECT_EQ(ui.boxes[0].caption, MainForm().AppTitle);
    EXPECT_EQ(ui.boxes[0].icon, icon);
    // Cleared so that the next call again expects exactly one box, which lets the loops over bad
    // numbers check one message per round.
    ui.boxes.clear();
  }
};

TEST_F(PagesTest, NewDocumentHasOnePageWithOneLayer) {
  ASSERT_EQ(doc.PageCount(), 1);
  const tgPage& p = doc.Pages[0];
  EXPECT_EQ(p.Name, "Page0");
  EXPECT_EQ(p.TitleFrame, "");
  // Compared with the settings and not with fixed numbers, because a new page takes its paper size
  // and direction from there.
  EXPECT_EQ(p.Paper, ConfigDlg().PaperSize);
  EXPECT_EQ(p.Direction, ConfigDlg().PaperDirection);
  EXPECT_EQ(p.OriginX, 0.0);
  EXPECT_EQ(p.OriginY, 0.0);
  EXPECT_EQ(p.DrawScale, 1.0);
  EXPECT_EQ(p.DimScale, 1.0);
  EXPECT_EQ(p.Visible, 1);
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(p.Layers[0].Name, "Layer0");
  EXPECT_EQ(p.Layers[0].Visible, 1);
  EXPECT_EQ(doc.CurrentPage, 0);
  EXPECT_EQ(doc.CurrentLayer, 0);
  EXPECT_EQ(doc.Modified, 0);
  EXPECT_EQ(doc.UndoStep, 0);
}

TEST_F(PagesTest, AddPageNamesByIndexAndTakesThePaperFromTheSettings) {
  TConfigDlg& cfg = ConfigDlg();
  // The settings object is shared beyond this test, so the two values are saved here and put back
  // once the pages exist.
  const int32_t keepSize = cfg.PaperSize, keepDir = cfg.PaperDirection;
  cfg.PaperSize = 1;
  cfg.PaperDirection = 0;
  doc.AddPage("");
  doc.CurrentLayer = 0;
  doc.AddLayer("");
  // Moved away from 0 on purpose. AddPage leaves the current page alone but sets the current layer
  // back to 0, which the check at the end could not show if it had been 0 already.
  doc.CurrentLayer = 1;
  doc.Modified = 0;
  // The result is the index of the new page. Two pages exist at this point, so the new one is
  // number 2, and the empty name becomes Page2.
  EXPECT_EQ(doc.AddPage(""), 2);
  EXPECT_EQ(doc.AddPage("Plan"), 3);
  cfg.PaperSize = keepSize;
  cfg.PaperDirection = keepDir;

  EXPECT_EQ(PageNames(), (std::vector<std::string>{"Page0", "Page1", "Page2", "Plan"}));
  EXPECT_EQ(doc.Pages[2].Paper, 1);
  EXPECT_EQ(doc.Pages[2].Direction, 0);
  EXPECT_EQ(doc.CurrentPage, 0);  // the callers choose the page
  EXPECT_EQ(doc.CurrentLayer, 0);
  // Adding a page does not mark the document as modified, whereas AddLayer does.
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(PagesTest, DeletingTheMiddlePageRenumbersTheOnesAfterIt) {
  MakePages(3);
  // One live line on each page, plus a deleted one on the last page, which has to move down with
  // it.
  const int32_t a = Line(0, 0), b = Line(1, 0), c = Line(2, 0), gone = DeletedLine(2, 0);
  doc.CurrentPage = 1;
  ASSERT_TRUE(doc.DeletePage(1));
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P0", "P2"}));
  EXPECT_EQ(El(a).Page, 0);
  EXPECT_EQ(El(a).Deleted, 0);
  // The elements of the deleted page are flagged and keep their slots, while page 2 becomes page 1
  // and its elements go from 2 to 1.
  EXPECT_EQ(El(b).Deleted, 1);
  EXPECT_EQ(El(c).Page, 1);
  EXPECT_EQ(El(c).Deleted, 0);
  EXPECT_EQ(El(gone).Page, 1);  // every slot follows, deleted ones too
  // The number stays at 1 but now means P2, the page that moved up into the gap.
  EXPECT_EQ(doc.CurrentPage, 1);
  EXPECT_EQ(doc.Modified, 1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PagesTest, DeletingTheCurrentLastPageMakesTheNewLastOneCurrent) {
  MakePages(3);
  const int32_t a = Line(1, 0), c = Line(2, 0);
  // Hidden beforehand, so that the last check proves that the page which becomes current is also
  // made visible.
  doc.Pages[1].Visible = 0;
  doc.CurrentPage = 2;
  ASSERT_TRUE(doc.DeletePage(2));
  EXPECT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(El(c).Deleted, 1);
  EXPECT_EQ(El(a).Deleted, 0);
  // Number 2 no longer exists after the deletion, so the current page falls back to the last valid
  // one: 2 becomes 1.
  EXPECT_EQ(doc.CurrentPage, 1);
  EXPECT_EQ(doc.Pages[1].Visible, 1);
}

TEST_F(PagesTest, DeletePageRefusesBadNumbersAndTheLastPage) {
  EXPECT_FALSE(doc.DeletePage(0));  // the only page: refused without a message
  EXPECT_TRUE(ui.boxes.empty());

  MakePages(3);
  const int32_t a = Line(2, 0);
  // With three pages the valid numbers are 0 to 2, so 3 is the first one too high and -1 the first
  // one too low.
  for (int n : {3, -1}) {
    EXPECT_FALSE(doc.DeletePage(n));
    ExpectOneBox(std::to_string(n) + "：削除番号が不正です。", platform::MsgIcon::Error);
  }
  EXPECT_EQ(doc.PageCount(), 3);
  EXPECT_EQ(El(a).Page, 2);
  EXPECT_EQ(El(a).Deleted, 0);
  // Neither Line nor the refused calls set Modified, so it is still 0 from MakePages.
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(PagesTest, MovingPageZeroToTwo) {
  MakePages(3);
  const int32_t a = Line(0, 0), b = Line(1, 0), c = Line(2, 0);
  const int32_t da = DeletedLine(0, 0), db = DeletedLine(1, 0);
  // Page 0 starts hidden and has to be visible at the end, because the moved page becomes the
  // current one.
  doc.Pages[0].Visible = 0;
  doc.CurrentLayer = 0;
  // A move takes the page out and inserts it at the target. P0 goes from 0 to 2, and the pages
  // between close up by one: 1 becomes 0 and 2 becomes 1.
  doc.MovePage(0, 2);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P1", "P2", "P0"}));
  EXPECT_EQ(El(a).Page, 2);
  EXPECT_EQ(El(b).Page, 0);
  EXPECT_EQ(El(c).Page, 1);
  // This differs from DeletePage, where deleted slots are renumbered too. A move changes the page
  // number of live elements only.
  EXPECT_EQ(El(da).Page, 0);  // deleted elements keep their numbers
  EXPECT_EQ(El(db).Page, 1);
  EXPECT_EQ(El(da).Mark, 1);  // the work mark tells the moved page's slots
  EXPECT_EQ(El(b).Mark, 0);
  EXPECT_EQ(doc.CurrentPage, 2);
  EXPECT_EQ(doc.CurrentLayer, 0);
  EXPECT_EQ(doc.Pages[2].Visible, 1);
  EXPECT_EQ(doc.Modified, 1);
}

TEST_F(PagesTest, MovingPageTwoToZero) {
  MakePages(3, 2);
  const int32_t a = Line(0, 1), b = Line(1, 0), c = Line(2, 1);
  doc.CurrentPage = 2;
  // Set to 1 so that the reset to layer 0 shows after the move.
  doc.CurrentLayer = 1;
  // In this direction the other pages make room upwards: P0 goes from 0 to 1 and P1 from 1 to 2.
  doc.MovePage(2, 0);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P2", "P0", "P1"}));
  EXPECT_EQ(El(a).Page, 1);
  EXPECT_EQ(El(b).Page, 2);
  EXPECT_EQ(El(c).Page, 0);
  // Moving a page changes only the page number of its elements. The layer inside the page stays as
  // it was.
  EXPECT_EQ(El(c).Layer, 1);
  EXPECT_EQ(doc.CurrentPage, 0);
  EXPECT_EQ(doc.CurrentLayer, 0);
}

// The checks of a move, in their order: from, to, then equality; only the first failure.
struct BadMove {
  // Both numbers are indices from 0. The same rows serve pages and layers, since each of the two
  // tests sets up exactly three items and the message texts are the same.
  int from, to;
  const char* message;
};
// With three items, 0 to 2 are valid. The last two rows fix the order of the checks: 5 to 7 names
// only the source although both are wrong, and -2 to -2 is reported as a bad source and not as two
// equal numbers.
const BadMove kBadMoves[] = {
    {1, 1, "1：移動元と移動先の番号が同じです。"},
    {0, 5, "5：移動先の番号が不正です。"},
    {3, 0, "3：移動元の番号が不正です。"},
    {-1, 0, "-1：移動元の番号が不正です。"},
    {0, -1, "-1：移動先の番号が不正です。"},
    {5, 7, "5：移動元の番号が不正です。"},
    {-2, -2, "-2：移動元の番号が不正です。"},
};

TEST_F(PagesTest, MovePageReportsBadNumbersAndChangesNothing) {
  MakePages(3);
  const int32_t a = Line(0, 0), b = Line(2, 0);
  // A successful move makes the moved page current, so a page in the middle would show an unwanted
  // change.
  doc.CurrentPage = 1;
  for (const BadMove& m : kBadMoves) {
    SCOPED_TRACE(m.message);
    doc.MovePage(m.from, m.to);
    ExpectOneBox(m.message, platform::MsgIcon::Error);
  }
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P0", "P1", "P2"}));
  EXPECT_EQ(El(a).Page, 0);
  EXPECT_EQ(El(b).Page, 2);
  EXPECT_EQ(doc.CurrentPage, 1);
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(PagesTest, MoveLayerReportsBadNumbersAndChangesNothing) {
  // Three layers on one page, so that the limits are the ones the shared table was written for.
  MakePages(1, 3);
  const int32_t a = Line(0, 2);
  doc.CurrentLayer = 1;
  for (const BadMove& m : kBadMoves) {
    SCOPED_TRACE(m.message);
    doc.MoveLayer(m.from, m.to);
    ExpectOneBox(m.message, platform::MsgIcon::Error);
  }
  EXPECT_EQ(LayerNames(0), (std::vector<std::string>{"L0", "L1", "L2"}));
  EXPECT_EQ(El(a).Layer, 2);
  EXPECT_EQ(doc.CurrentLayer, 1);
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(PagesTest, CopyPageCopiesLiveElementsWithTheirOwnStringsAndBlocks) {
  MakePages(2, 2);
  // Page 1 gets values that differ from the defaults. Name, title frame and scale have to carry
  // over to the copy, while the hidden state and the reserved byte of its layer must not.
  doc.Pages[1].Name = "Sheet";
  doc.Pages[1].TitleFrame = "A3.WK8";
  doc.Pages[1].DrawScale = 0.5;
  doc.Pages[1].Layers[1].Visible = 0;
  doc.Pages[1].Layers[1].Reserved[0] = 7;
  doc.CurrentPage = 1;
  doc.CurrentLayer = 1;
  // The four kinds differ in what a copy has to duplicate: the line holds everything itself, the
  // symbol has a pooled string, the spline a curve block and the hatch a segment list. Sharing any
  // of these would let an edit of the copy change the original.
  const int32_t line = doc.AddLine({3, 2, 2}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
  const int32_t sym = doc.AddSymbol({.X = 5, .Y = 5, .Angle = 0.0, .Scale = 1.0, .File = "BOLT.QS7"}, false);
  const tgDPoint pts[3] = {{0, 0}, {5, 5}, {10, 0}};
  const int32_t curve = doc.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  const int32_t hatch = doc.AddHatch({1, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}, {1, 1, 2, 2}}}, false);
  // A deleted element on the copied page and a live one on another page. Neither may turn up among
  // the copies.
  const int32_t gone = DeletedLine(1, 0);
  const int32_t other = Line(0, 0);
  ASSERT_TRUE(line >= 0 && sym >= 0 && curve >= 0 && hatch >= 0);
  doc.Elements[line].Trap = 1;
  doc.Elements[line].Group = 4;
  const int32_t before = doc.ElementCount;
  const int32_t strings = doc.StringCount;
  doc.Modified = 0;

  EXPECT_EQ(doc.CopyPage(1), 2);
  EXPECT_EQ(doc.CurrentPage, 1);  // the callers choose the page
  EXPECT_EQ(doc.CurrentLayer, 1);
  EXPECT_EQ(doc.Modified, 1);
  const tgPage& copy = doc.Pages[2];
  EXPECT_EQ(copy.Name, "Sheet");
  EXPECT_EQ(copy.TitleFrame, "A3.WK8");
  EXPECT_EQ(copy.DrawScale, 0.5);
  EXPECT_EQ(copy.Visible, 1);
  ASSERT_EQ(copy.Layers.size(), 2u);
  EXPECT_EQ(copy.Layers[1].Visible, 1);  // every layer of the copy is shown
  EXPECT_EQ(copy.Layers[1].Reserved[0], 0);

  // Four live elements on page 1: four copies behind the old slots, in slot order.
  ASSERT_EQ(doc.ElementCount, before + 4);
  // Six slots are in use before the copy, 0 to 5, so the copies land in 6 to 9. The deleted line
  // and the line on page 0 leave no gap.
  const int32_t cl = before, cs = before + 1, cc = before + 2, ch = before + 3;
  EXPECT_EQ(El(cl).Page, 2);
  EXPECT_EQ(El(cl).Layer, 1);
  EXPECT_EQ(El(cl).Color, 3);
  EXPECT_EQ(El(cl).LineType, 2);
  EXPECT_EQ(El(cl).Group, 4);  // stays in its source's group
  // Trap is cleared in the copy while the source keeps its 1, as the checks further down show.
  EXPECT_EQ(El(cl).Trap, 0);
  EXPECT_EQ(El(cl).D(3), 10.0);
  // Fresh pool entries with the same text.
  EXPECT_EQ(doc.StringCount, strings + 1);
  EXPECT_NE(El(cs).Str1, El(sym).Str1);
  EXPECT_EQ(doc.ElementString(El(cs).Str1), "BOLT.QS7");
  // Fresh curve block and hatch list with the same contents.
  EXPECT_NE(El(cc).I32(0), El(curve).I32(0));
  // The second point of the source is (5, 5), so reading 5 from the new block shows that the
  // points were copied along with the block number.
  EXPECT_EQ(doc.CurveBlocks.Point(El(cc).I32(0), 1).x, 5.0);
  EXPECT_EQ(El(cc).I32(4), 3);
  EXPECT_NE(El(ch).I32(0), El(hatch).I32(0));
  EXPECT_EQ(doc.HatchLists[El(ch).I32(0)].size(), 2u);
  // Sources untouched.
  EXPECT_EQ(El(line).Page, 1);
  EXPECT_EQ(El(line).Trap, 1);
  EXPECT_EQ(El(gone).Page, 1);
  EXPECT_EQ(El(other).Page, 0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PagesTest, CopiesOfDamagedElementsGetEmptyBlocksInsteadOfReadingPastTheStores) {
  // A damaged file can leave a curve or hatch pointing at a block that does not exist, or a
  // string index beyond the pool: the copy must neither read outside nor share anything.
  const tgDPoint pts[3] = {{0, 0}, {5, 5}, {10, 0}};
  const int32_t curve = doc.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  const int32_t hatch = doc.AddHatch({1, 0, 1}, {.Segments = tgP2Array{{0, 0, 1, 1}}}, false);
  ASSERT_TRUE(curve >= 0 && hatch >= 0);
  // Only one curve block exists, so 99 points past the store, and the claimed 1000 points are far
  // more than the block holds. The hatch gets a negative list number and a string index beyond the
  // pool.
  doc.Elements[curve].SetI32(0, 99);
  doc.Elements[curve].SetI32(4, 1000);
  doc.Elements[hatch].SetI32(0, -5);
  doc.Elements[hatch].Str1 = 12345;
  const int32_t before = doc.ElementCount;
  doc.CopyLayer();
  ASSERT_EQ(doc.ElementCount, before + 2);
  const tgDrawBase& cc = El(before);
  const tgDrawBase& ch = El(before + 1);
  // The copy has to refer to the block added last, which means a new one was made for it. Its
  // second point reads 0 where the source's block has 5.
  ASSERT_EQ(cc.CurveBlock(), static_cast<int32_t>(doc.CurveBlocks.size()) - 1);
  EXPECT_EQ(doc.CurveBlocks.Point(cc.CurveBlock(), 1).x, 0.0);
  ASSERT_EQ(ch.HatchList(), static_cast<int32_t>(doc.HatchLists.size()) - 1);
  EXPECT_TRUE(doc.HatchLists[ch.HatchList()].empty());
  // A string index of -1 means that the element has no string. The invalid index is replaced by it
  // and not handed on.
  EXPECT_EQ(ch.Str1, -1);
}

TEST_F(PagesTest, CopyPageRefusesBadNumbers) {
  MakePages(2);
  for (int n : {2, -1}) {
    // -1 is the failure result. No page is added, as the count below confirms.
    EXPECT_EQ(doc.CopyPage(n), -1);
    ExpectOneBox(std::to_string(n) + "：複写元の番号が不正です。", platform::MsgIcon::Error);
  }
  EXPECT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(PagesTest, AddLayerNamesByIndex) {
  MakePages(1, 3);
  doc.CurrentLayer = 2;
  // The automatic name comes from the index of the new layer and ignores the names in use: the
  // fourth layer becomes Layer3 although the others are called L0 to L2.
  EXPECT_EQ(doc.AddLayer(""), 3);
  EXPECT_EQ(doc.AddLayer("Holes"), 4);
  EXPECT_EQ(doc.Pages[0].Layers[3].Name, "Layer3");
  EXPECT_EQ(doc.Pages[0].Layers[4].Name, "Holes");
  EXPECT_EQ(doc.Pages[0].Layers[3].Visible, 1);
  EXPECT_EQ(doc.CurrentLayer, 2);  // the callers choose the layer
  EXPECT_EQ(doc.Modified, 1);
}

TEST_F(PagesTest, CopyLayerAppendsANamedCopyAndMakesItCurrent) {
  MakePages(2, 2);
  doc.Pages[0].Layers[0].Name = "Layer0";
  // One line on the layer to be copied, one on another layer and one on another page. Together
  // with the deleted line they show that exactly one element is copied.
  const int32_t a = Line(0, 0), b = Line(0, 1), c = Line(1, 0);
  DeletedLine(0, 0);
  const int32_t before = doc.ElementCount;
  doc.CopyLayer();
  EXPECT_EQ(LayerNames(0), (std::vector<std::string>{"Layer0", "L1", "Layer01"}));
  EXPECT_EQ(doc.CurrentLayer, 2);
  EXPECT_EQ(doc.CurrentPage, 0);
  ASSERT_EQ(doc.ElementCount, before + 1);
  EXPECT_EQ(El(before).Page, 0);
  EXPECT_EQ(El(before).Layer, 2);
  EXPECT_EQ(El(a).Layer, 0);
  EXPECT_EQ(El(b).Layer, 1);
  EXPECT_EQ(El(c).Page, 1);
  EXPECT_EQ(doc.Modified, 1);

  doc.CopyLayer();  // a copy of the copy
  // The copy's name is the source name with a 1 put after it, not a number counted up: Layer0
  // gives Layer01, and that gives Layer011.
  EXPECT_EQ(doc.Pages[0].Layers[3].Name, "Layer011");
  EXPECT_EQ(doc.CurrentLayer, 3);
  EXPECT_EQ(El(before + 1).Layer, 3);
}

TEST_F(PagesTest, DeletingTheMiddleLayerRenumbersOnlyTheCurrentPage) {
  MakePages(2, 3);
  const int32_t a = Line(0, 0), b = Line(0, 1), c = Line(0, 2);
  // Lines with the same layer numbers on page 1. Layer numbers count within a page, so these must
  // not change.
  const int32_t o1 = Line(1, 1), o2 = Line(1, 2);
  doc.CurrentLayer = 1;
  ASSERT_TRUE(doc.DeleteLayer(1));
  EXPECT_EQ(LayerNames(0), (std::vector<std::string>{"L0", "L2"}));
  EXPECT_EQ(El(a).Layer, 0);
  EXPECT_EQ(El(b).Deleted, 1);
  // Layer 2 moves down to 1 and its line follows. The current layer stays at 1, which is now L2.
  EXPECT_EQ(El(c).Layer, 1);
  EXPECT_EQ(El(o1).Layer, 1);  // the same numbers on another page stay
  EXPECT_EQ(El(o1).Deleted, 0);
  EXPECT_EQ(El(o2).Layer, 2);
  EXPECT_EQ(doc.CurrentLayer, 1);
  EXPECT_EQ(doc.Modified, 1);
}

TEST_F(PagesTest, DeletingTheCurrentLastLayerMakesTheNewLastOneCurrent) {
  MakePages(1, 3);
  const int32_t c = Line(0, 2);
  // As with pages, the layer that becomes current has to be made visible, so it starts hidden.
  doc.Pages[0].Layers[1].Visible = 0;
  doc.CurrentLayer = 2;
  ASSERT_TRUE(doc.DeleteLayer(2));
  EXPECT_EQ(El(c).Deleted, 1);
  EXPECT_EQ(doc.CurrentLayer, 1);
  EXPECT_EQ(doc.Pages[0].Layers[1].Visible, 1);
}

TEST_F(PagesTest, DeleteLayerRefusesBadNumbersAndTheLastLayer) {
  // The new document has a single layer. It is refused without a box, because a page always keeps
  // at least one layer.
  EXPECT_FALSE(doc.DeleteLayer(0));
  EXPECT_TRUE(ui.boxes.empty());
  MakePages(1, 2);
  for (int n : {5, 2, -1}) {
    EXPECT_FALSE(doc.DeleteLayer(n));
    ExpectOneBox(std::to_string(n) + ":Invalid number", platform::MsgIcon::Error);
  }
  EXPECT_EQ(doc.LayerCount(), 2);
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(PagesTest, DeleteEmptyLayersKeepsLayerZeroAndResetsUndo) {
  MakePages(1, 4);
  const int32_t a = Line(0, 3);
  DeletedLine(0, 1);  // a layer of deleted elements counts as empty
  // One closed undo step is recorded so that its loss can be seen. The next test records the same
  // step and still has it afterwards.
  doc.RecordUndo(TDocument::kUndoAdded, a);
  doc.CloseUndoStep();
  doc.CurrentLayer = 3;
  doc.DeleteEmptyLayers();
  EXPECT_EQ(LayerNames(0), (std::vector<std::string>{"L0", "L3"}));
  // Layers 1 and 2 are removed, so L3 becomes layer 1 and its line goes from 3 to 1.
  EXPECT_EQ(El(a).Layer, 1);
  EXPECT_EQ(doc.CurrentLayer, 0);
  EXPECT_EQ(ui.beeps, 0);
  // The layers moved under the undo records: they were dropped.
  EXPECT_EQ(doc.UndoStep, 0);
  EXPECT_EQ(doc.UndoCount, 0);
  // With the records dropped this has nothing to take back. Undoing the recorded addition would
  // have removed the line.
  doc.Undo();
  EXPECT_EQ(El(a).Deleted, 0);
}

TEST_F(PagesTest, DeleteEmptyLayersWithNothingToDeleteBeepsAndKeepsUndo) {
  MakePages(1, 2);
  const int32_t a = Line(0, 1);  // layer 0 is empty but is never deleted
  doc.RecordUndo(TDocument::kUndoAdded, a);
  doc.CloseUndoStep();
  doc.Modified = 0;
  doc.CurrentLayer = 1;
  doc.DeleteEmptyLayers();
  EXPECT_EQ(doc.LayerCount(), 2);
  EXPECT_EQ(ui.beeps, 1);
  // The current layer goes to 0 even when nothing is deleted. The undo step stays, since no layer
  // number has changed.
  EXPECT_EQ(doc.CurrentLayer, 0);
  EXPECT_EQ(doc.UndoStep, 1);
  EXPECT_EQ(doc.Modified, 0);

  // A single layer: nothing at all, not even a beep.
  MakePages(2, 1);
  // MakePages only adds, so page 0 still has its two layers. The page with a single layer is the
  // new page 1.
  doc.CurrentPage = 1;
  doc.DeleteEmptyLayers();
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(PagesTest, MovingLayersWithinThePage) {
  MakePages(2, 3);
  const int32_t a = Line(0, 0), b = Line(0, 1), c = Line(0, 2), da = DeletedLine(0, 0);
  const int32_t o = Line(1, 0);
  // L2 is hidden at index 2 and has to be the hidden one at index 1 after the move, so the flag
  // travels with the layer and not with the position.
  doc.Pages[0].Layers[2].Visible = 0;
  doc.MoveLayer(0, 2);
  EXPECT_EQ(LayerNames(0), (std::vector<std::string>{"L1", "L2", "L0"}));
  EXPECT_EQ(El(a).Layer, 2);
  EXPECT_EQ(El(b).Layer, 0);
  EXPECT_EQ(El(c).Layer, 1);
  EXPECT_EQ(El(da).Layer, 0);
  EXPECT_EQ(El(o).Layer, 0);
  EXPECT_EQ(doc.Pages[0].Layers[1].Visible, 0);  // L2 carried its visibility
  EXPECT_EQ(doc.Pages[0].Layers[2].Visible, 1);
  // The moved layer becomes the current one, here at its new index 2.
  EXPECT_EQ(doc.CurrentLayer, 2);
  EXPECT_EQ(doc.CurrentPage, 0);
  EXPECT_EQ(doc.Modified, 1);

  doc.MoveLayer(2, 0);  // and back
  EXPECT_EQ(LayerNames(0), (std::vector<std::string>{"L0", "L1", "L2"}));
  EXPECT_EQ(El(a).Layer, 0);
  EXPECT_EQ(El(b).Layer, 1);
  EXPECT_EQ(El(c).Layer, 2);
  EXPECT_EQ(doc.CurrentLayer, 0);
}

TEST_F(PagesTest, OutOfRangeElementsAreDeletedWithOneWarning) {
  MakePages(2, 2);
  const int32_t ok = Line(1, 1);
  const int32_t page = Line(0, 0), layer = Line(0, 0), negative = Line(0, 0);
  // Two pages with two layers each allow 0 and 1 for both numbers. Each of the three lines breaks
  // one limit: page too high, layer too high, page below zero.
  doc.Elements[page].Page = 2;
  doc.Elements[layer].Layer = 2;
  doc.Elements[negative].Page = -1;
  doc.PurgeOutOfRangeElements();
  EXPECT_EQ(El(ok).Deleted, 0);
  EXPECT_EQ(El(page).Deleted, 1);
  EXPECT_EQ(El(layer).Deleted, 1);
  EXPECT_EQ(El(negative).Deleted, 1);
  // The last finding in slot order decides the text.
  ExpectOneBox("ページオーバー要素を発見しましたが削除しました。", platform::MsgIcon::Warning);

  const int32_t late = Line(1, 0);
  // The layer number is the only fault this time, so the box has to carry the layer text.
  doc.Elements[late].Layer = -3;
  doc.PurgeOutOfRangeElements();
  EXPECT_EQ(El(late).Deleted, 1);
  ExpectOneBox("レイヤオーバー要素を発見しましたが削除しました。", platform::MsgIcon::Warning);

  // The elements deleted by the earlier runs are not found again, so no box appears.
  doc.PurgeOutOfRangeElements();  // nothing left to find
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PagesTest, VisibilityIsAViewStateAndBadNumbersAreIgnored) {
  MakePages(2, 2);
  tgPage* p = doc.SetPageVisible(1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, &doc.Pages[1]);
  EXPECT_EQ(doc.Pages[1].Visible, 0);
  // SetLayerVisible takes no page number and works on the current page, which is page 0 here.
  tgLayer* l = doc.SetLayerVisible(1, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(doc.Pages[0].Layers[1].Visible, 0);
  EXPECT_EQ(doc.Modified, 0);
  // A bad number gives a null pointer, so a caller has to check the result before using it.
  EXPECT_EQ(doc.SetPageVisible(2, 0), nullptr);
  EXPECT_EQ(doc.SetPageVisible(-1, 0), nullptr);
  EXPECT_EQ(doc.SetLayerVisible(2, 0), nullptr);
  EXPECT_EQ(doc.SetLayerVisible(-1, 0), nullptr);
  EXPECT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.LayerCount(), 2);
}

}  // namespace

namespace {

TEST_F(PagesTest, ABadNumberGoesToTheDocumentsSinkAsAnErrorAndNotToTheDefault) {
  TDocument d;
  std::vector<TReportMessage> said;
  // With a sink of its own, the document hands each message to it as text and level. The box count
  // taken next must then stay the same, or the message would have been reported twice.
  d.Messages = [&](const TReportMessage& m) { said.push_back(m); };
  const size_t boxes = pvtest::Ui().boxes.size();
  EXPECT_FALSE(d.DeletePage(5));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].Text, "5" + J("：削除番号が不正です。"));
  EXPECT_EQ(said[0].Level, TReportMessage::kError);
  EXPECT_EQ(pvtest::Ui().boxes.size(), boxes);
}

TEST_F(PagesTest, DeletingEmptyLayersTellsTheListenerTheLayersWereTouched) {
  TDocument d;
  d.AddLayer("");
  std::vector<TChangeList> told;
  // Attached after AddLayer, so the list holds only what DeleteEmptyLayers reports. The new layer
  // has no elements and is the one removed.
  d.ChangeListener = [&](const TChangeList& c) { told.push_back(c); };
  d.DeleteEmptyLayers();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].LayersTouched);
  EXPECT_FALSE(told[0].PagesTouched);
  EXPECT_EQ(d.LayerCount(), 1);
}

}  // namespace
