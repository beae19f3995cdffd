// The page tab's logic: the page information panel, the lamps and clicks of both grids, the
// Shift-drag moves, names and their clipboard, the tool-bar buttons and the layer playback.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "docwindow/test_dispatcher_fixture.h"
#include "base/EditorControl.h"
#include "document/Clipboard.h"
#include "platform/Cp932.h"
#include "shell/MainForm.h"
#include "shell/PagePanel.h"

using pvtest::EngineTest;
using pvtest::J;
using pvtest::Ui;

namespace {

// Drives the page panel against one document window, w, and checks what each click leaves behind.
// A test sets form fields or calls a panel handler directly, then reads three places: the pages
// and layers of w, the controls and grids of the main form, and the beeps and message boxes
// recorded by Ui(). The panel and the form are reached through global accessors and outlive a
// test, so SetUp resets the panel and points its hooks at the fixture's members, and TearDown
// detaches them again. Time moves when a test adds to now and calls PlaybackTick, so playback runs
// without a real timer.
class PagePanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TMainForm& f = TheMainForm();
    f.EnsureWindowControls();
    // The form gets a plain pointer to a window the fixture owns, which is why TearDown empties
    // this list before the base class tears down.
    f.DocumentWindows = {w.get()};
    panel().Reset();
    panel().Clock = [this] { return now; };
    // Nothing is started here: the requested delay is just recorded, and the test plays the timer
    // by calling PlaybackTick itself.
    panel().ScheduleTick = [this](int32_t ms) { scheduled.push_back(ms); };
    // No name prompt is installed by default; a test that reaches one supplies its own function.
    panel().AskText = nullptr;
    panel().ReadClipboardText = [this] { return clipboard; };
    panel().WriteClipboardText = [this](const std::string& t) { clipboard = t; };
    // Frame time in milliseconds at speed 1. The playback tests advance now by this amount to move
    // one frame on.
    ConfigDlg().MovieTime = 1000;
    w->RefreshPageGrid();
    w->RefreshLayerGrid();
  }
  void TearDown() override {
    // The hooks below capture this fixture, so they must be gone before it is destroyed; otherwise
    // a later call on the panel would reach a dead object.
    panel().Reset();
    panel().Clock = nullptr;
    panel().ScheduleTick = nullptr;
    panel().ReadClipboardText = nullptr;
    panel().WriteClipboardText = nullptr;
    TheMainForm().DocumentWindows.clear();
    EngineTest::TearDown();
  }
  static TPagePanel& panel() { return PagePanel(); }
  TMainForm& form() { return TheMainForm(); }

  // `pages` pages of `layers` layers each, one line on every layer; page 0 and layer 0 current.
  void Build(int pages, int layers) {
    for (int p = 0; p < pages; ++p) {
      // The document already has one page with one layer, so page 0 and layer 0 are not added; the
      // layer loop starts at 1 for the same reason.
      if (p > 0) w->AddPage("");
      w->CurrentPage = p;
      for (int l = 1; l < layers; ++l) w->AddLayer("");
      for (int l = 0; l < layers; ++l) {
        w->CurrentLayer = l;
        // The coordinates record where a line was made: page 2, layer 1 gives a line from (2, 1)
        // to (12, 1). The drag test reads x back to learn which page a line came from after the
        // pages are renumbered.
        w->AddLine({1, 0, 1}, {.X1 = static_cast<double>(p), .Y1 = static_cast<double>(l),
                               .X2 = static_cast<double>(p + 10), .Y2 = static_cast<double>(l)}, false);
      }
    }
    w->CurrentPage = 0;
    w->CurrentLayer = 0;
    // Building counts as editing, so the flag is cleared last; a later Modified of 1 then comes
    // from the step under test.
    w->Modified = 0;
    w->RefreshPageGrid();
    w->RefreshLayerGrid();
  }
  // An undoable step, so that a reset shows.
  void MakeUndo() {
    w->RecordUndo(TDocument::kUndoAdded, w->AddPoint({.Color = 1}, {.X = 5, .Y = 5}, false));
    w->CloseUndoStep();
    // A failed ASSERT in a helper leaves the helper, not the calling test, which would carry on
    // without an undo step.
    ASSERT_GT(w->UndoCount, 0);
  }
  int LinesOnPage(int p) const {
    int n = 0;
    // Deleted elements keep their place in the array and must be skipped. Elements of other kinds
    // are counted too, so a point from MakeUndo would add to the result.
    for (int32_t i = 0; i < w->ElementCount; ++i) n += !w->Elements[i].Deleted && w->Elements[i].Page == p;
    return n;
  }
  uint8_t PageVisible(int p) const { return w->Pages[size_t(p)].Visible; }
  // Looks at the current page, so the same layer number can give another answer once CurrentPage
  // has changed.
  uint8_t LayerVisible(int l) const { return w->Pages[size_t(w->CurrentPage)].Layers[size_t(l)].Visible; }
  std::vector<int> VisibleLayers() const {
    std::vector<int> v;
    for (int l = 0; l < w->LayerCount(); ++l)
      if (LayerVisible(l)) v.push_back(l);
    // Ascending layer numbers, so tests can compare with a literal list.
    return v;
  }

  // Milliseconds, as seen by the panel through Clock.
  int64_t now = 0;
  std::vector<int32_t> scheduled;
  // Empty optional means the clipboard holds no text, which is different from an empty string.
  std::optional<std::string> clipboard;
};

// ------------------------------------------------------------------ page information panel

TEST(CalcDimScaleText, IsTheReciprocalCutToFiveDecimals) {
  // The pair for 0.00001 tells cutting from rounding: the reciprocal in double arithmetic falls
  // just below 100000, so it is cut to 99999.99999 where rounding would give 100000.
  const std::pair<const char*, const char*> cases[] = {
      {"0.75", "1.33333"}, {"0.01", "100"}, {"50.0", "0.02"}, {"0.33333", "3"},
      {"1.0", "1"},        {"2", "0.5"},    {"0.00001", "99999.99999"}, {"10000", "0.0001"},
  };
  for (const auto& [in, out] : cases) {
    const std::optional<std::string> got = CalcDimScaleText(in);
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(got.has_value()) << in;
    EXPECT_EQ(*got, out) << in;
  }
  // Together with the cases above this brackets the accepted range: 10000 passes and 20000 fails,
  // 0.00001 passes and 0.000001 fails. The texts nan and inf are here because common number
  // parsers accept them.
  for (const char* bad : {"20000", "0.000001", "0", "-1", "abc", "", "nan", "inf"})
    EXPECT_FALSE(CalcDimScaleText(bad).has_value()) << bad;
}

TEST_F(PagePanelTest, CalcDimScaleFillsThePanelOnlyAndRefusesOutOfRange) {
  form().DrawScaleCombo.Text = "0.75";
  panel().CalcDimScaleButtonClick();
  EXPECT_EQ(form().DimScaleCombo.Text, "1.33333");
  EXPECT_TRUE(form().PageUpdatingButton.Enabled);
  EXPECT_EQ(w->Pages[0].DimScale, 1.0);  // the page waits for PageUpdatingButton

  form().DrawScaleCombo.Text = "20000";
  panel().CalcDimScaleButtonClick();
  EXPECT_EQ(Beeps(), 1);
  ASSERT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Ui().boxes[0].text, J("入力されている図面倍率の値が範囲外です。"));
  EXPECT_EQ(Ui().boxes[0].icon, platform::MsgIcon::Information);
  // The refused calculation leaves the result of the earlier one, for 0.75, in the field.
  EXPECT_EQ(form().DimScaleCombo.Text, "1.33333");
}

TEST_F(PagePanelTest, PageUpdatingWritesEveryValueIntoTheCurrentPage) {
  Build(2, 1);
  form().PaperSizeRadio.ItemIndex = 2;
  form().PaperDirctionRadio.ItemIndex = 0;
  form().WakuNameCombo.Text = "A3YOKO.WK8";
  form().WakuX.Text = "-12.5";
  form().WakuY.Text = "40";
  form().DrawScaleCombo.Text = "0.5";
  form().DimScaleCombo.Text = "2";
  // Assigning Text does not act as a user's edit, so the change handler is called by hand; it is
  // what enables the update button.
  panel().WakuNameComboChange();
  EXPECT_TRUE(form().PageUpdatingButton.Enabled);
  panel().PageUpdatingButtonClick();
  const tgPage& p = w->Pages[0];
  EXPECT_EQ(p.Paper, 2);
  EXPECT_EQ(p.Direction, 0);
  EXPECT_EQ(p.TitleFrame, "A3YOKO.WK8");
  EXPECT_EQ(p.OriginX, -12.5);
  EXPECT_EQ(p.OriginY, 40.0);
  EXPECT_EQ(p.DrawScale, 0.5);
  EXPECT_EQ(p.DimScale, 2.0);
  EXPECT_EQ(w->Modified, 1);
  EXPECT_FALSE(form().PageUpdatingButton.Enabled);  // the refreshed panel shows the page
  EXPECT_EQ(form().DrawScaleCombo.Text, "0.5");
  EXPECT_EQ(Beeps(), 0);
}

// Each case spoils one value and keeps the others valid. Had the handler written values while
// still parsing, a bad dimension scale would leave paper 2 and NEW.WK8 in the page, so all inputs
// have to be checked before the first write.
TEST_F(PagePanelTest, ABadPanelValueBeepsAndChangesNothing) {
  struct Case {
    const char* what;
    int paper, direction;
    const char *x, *y, *drawScale, *dimScale;
  } cases[] = {
      {"origin y no number", 2, 0, "5", "abc", "0.5", "2"},
      {"origin x empty", 2, 0, "", "1", "0.5", "2"},
      {"drawing scale 0", 2, 0, "5", "1", "0", "2"},
      {"dimension scale negative", 2, 0, "5", "1", "0.5", "-1"},
      {"drawing scale not finite", 2, 0, "5", "1", "inf", "2"},
      {"no paper chosen", -1, 0, "5", "1", "0.5", "2"},
      {"direction beyond portrait", 2, 2, "5", "1", "0.5", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the beep count, so each case can expect exactly one.
    Ui().Reset();
    w->Modified = 0;
    // A copy, not a reference: the comparison below would otherwise test the page against itself.
    const tgPage before = w->Pages[0];
    form().PaperSizeRadio.ItemIndex = c.paper;
    form().PaperDirctionRadio.ItemIndex = c.direction;
    form().WakuNameCombo.Text = "NEW.WK8";
    form().WakuX.Text = c.x;
    form().WakuY.Text = c.y;
    form().DrawScaleCombo.Text = c.drawScale;
    form().DimScaleCombo.Text = c.dimScale;
    form().PageUpdatingButton.Enabled = true;
    panel().PageUpdatingButtonClick();
    EXPECT_EQ(Beeps(), 1);
    const tgPage& p = w->Pages[0];
    EXPECT_EQ(p.Paper, before.Paper);
    EXPECT_EQ(p.Direction, before.Direction);
    EXPECT_EQ(p.TitleFrame, before.TitleFrame);
    EXPECT_EQ(p.OriginX, before.OriginX);
    EXPECT_EQ(p.OriginY, before.OriginY);
    EXPECT_EQ(p.DrawScale, before.DrawScale);
    EXPECT_EQ(p.DimScale, before.DimScale);
    EXPECT_EQ(w->Modified, 0);
    // The panel keeps what was typed, for correction.
    EXPECT_TRUE(form().PageUpdatingButton.Enabled);
    EXPECT_EQ(form().WakuX.Text, c.x);
  }
}

TEST_F(PagePanelTest, WithoutADocumentTheUpdateButtonDisablesItselfAndTheTitleButtonReleases) {
  form().ActiveChild = nullptr;
  form().PageUpdatingButton.Enabled = true;
  panel().PageUpdatingButtonClick();
  EXPECT_FALSE(form().PageUpdatingButton.Enabled);
  form().SetControlDown("TitleMoveButton", true);
  panel().TitleMoveButtonClick();
  EXPECT_FALSE(form().FindControl("TitleMoveButton")->Down);
  EXPECT_EQ(Beeps(), 0);
  // The buttons that act on a document beep; the name items and grid clicks do nothing.
  for (auto click : {&TPagePanel::PageCopyButtonClick, &TPagePanel::PageAddButtonClick,
                     &TPagePanel::PageDelButtonClick, &TPagePanel::PageAllDispButtonClick,
                     &TPagePanel::LayerAddButtonClick, &TPagePanel::EmptyLayerItemClick,
                     &TPagePanel::PageParPasteItemClick, &TPagePanel::PageEnvCopyItemClick})
    (panel().*click)();
  // One beep for each of the eight handlers in the list. The count is a running total, so the
  // unchanged 8 further down shows that the paste and the grid clicks stayed silent.
  EXPECT_EQ(Beeps(), 8);
  clipboard = "X";
  panel().PageGridPasteItemClick();
  EXPECT_FALSE(panel().PageGridMouseDown(0, 1, false));
  EXPECT_FALSE(panel().LayerGridMouseDown(0, 1, false));
  EXPECT_EQ(Beeps(), 8);
  // -1 means there is no lamp to draw, as opposed to 0 for a hidden page.
  EXPECT_EQ(panel().PageLamp(0), -1);
}

TEST_F(PagePanelTest, ThePanelShowsTheCurrentPageInShortestForm) {
  w->Pages[0].OriginX = 0.5;
  w->Pages[0].DrawScale = 1.0;
  w->Pages[0].DimScale = 1.0 / 3.0;
  w->Pages[0].TitleFrame = "FRAME.WK8";
  w->Pages[0].Paper = 3;
  w->ShowPageProperties();
  EXPECT_EQ(form().WakuX.Text, "0.5");
  EXPECT_EQ(form().DrawScaleCombo.Text, "1");
  // One third is written with 15 significant digits, which keeps the noise of the last binary
  // digits out of the panel.
  EXPECT_EQ(form().DimScaleCombo.Text, "0.333333333333333");
  EXPECT_EQ(form().WakuNameCombo.Text, "FRAME.WK8");
  EXPECT_EQ(form().PaperSizeRadio.ItemIndex, 3);
  EXPECT_EQ(form().PageGrid.Cells[0][0], "     0");
  EXPECT_EQ(form().PageGrid.Cells[0][1], "Page0");
}

// ------------------------------------------------------------------ grid clicks

TEST_F(PagePanelTest, TheCurrentLampIgnoresClicksAndAnotherLampToggles) {
  Build(3, 3);
  // Lamp values: 2 is the current page, 1 a shown page, 0 a hidden one. In the click calls the
  // arguments are row, column and Shift, with column 0 the lamp and column 1 the name.
  EXPECT_EQ(panel().PageLamp(0), 2);
  EXPECT_EQ(panel().PageLamp(1), 1);
  EXPECT_FALSE(panel().PageGridMouseDown(0, 0, false));
  EXPECT_EQ(PageVisible(0), 1);
  EXPECT_EQ(panel().PageLamp(0), 2);
  panel().PageGridMouseDown(1, 0, false);
  EXPECT_EQ(PageVisible(1), 0);
  EXPECT_EQ(panel().PageLamp(1), 0);
  EXPECT_EQ(w->CurrentPage, 0);  // toggled without becoming current
  panel().PageGridMouseDown(1, 0, false);
  EXPECT_EQ(PageVisible(1), 1);
  // The layer lamps alike.
  panel().LayerGridMouseDown(0, 0, false);
  EXPECT_EQ(LayerVisible(0), 1);
  EXPECT_EQ(panel().LayerLamp(0), 2);
  panel().LayerGridMouseDown(2, 0, false);
  EXPECT_EQ(LayerVisible(2), 0);
  EXPECT_EQ(panel().LayerLamp(2), 0);
  EXPECT_EQ(w->CurrentLayer, 0);
  EXPECT_EQ(w->Modified, 0);  // visibility is a view state
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(PagePanelTest, ChoosingAPageHidesThePreviousOneUnlessNextShowIsDown) {
  Build(3, 3);
  w->CurrentPage = 1;
  // SetLayerVisible acts on the current page, hence the brief switch to page 1 around it.
  w->SetLayerVisible(2, 0);  // a hidden layer on page 1
  w->CurrentPage = 0;
  w->Elements[0].Trap = 1;
  MakeUndo();
  panel().PageGridMouseDown(1, 1, false);
  EXPECT_EQ(w->CurrentPage, 1);
  EXPECT_EQ(w->CurrentLayer, 0);
  EXPECT_EQ(PageVisible(0), 0);
  EXPECT_EQ(PageVisible(1), 1);
  // Choosing the page brought back layer 2, hidden above: a page is entered with all its layers
  // shown.
  EXPECT_EQ(VisibleLayers(), (std::vector<int>{0, 1, 2}));
  // Changing page drops the undo steps, while changing layer keeps them, as the layer test checks.
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(w->Elements[0].Trap, 0);  // the selection stays with the page it was made on
  EXPECT_EQ(form().PageGrid.Row, 1);
  EXPECT_EQ(form().LayerGrid.Cells.size(), 3u);
  // With the next-show check down the page left stays shown.
  panel().PageNextShowCheck.Down = true;
  panel().PageNextShowCheckClick();
  EXPECT_EQ(panel().PageNextShowCheck.ImageIndex, 1);
  panel().PageGridMouseDown(2, 1, false);
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(PageVisible(1), 1);
  // The name of the current page does nothing.
  MakeUndo();
  panel().PageGridMouseDown(2, 1, false);
  // Choosing a different page would have emptied the undo list, so the surviving step proves that
  // the click returned early.
  EXPECT_GT(w->UndoCount, 0);
}

TEST_F(PagePanelTest, ChoosingALayerKeepsUndoAndHidesTheLayerLeftUnlessNextShowIsDown) {
  Build(1, 3);
  MakeUndo();
  panel().LayerGridMouseDown(2, 1, false);
  EXPECT_EQ(w->CurrentLayer, 2);
  // Layer 0, which was left, is hidden; layer 1 was not involved and keeps its state.
  EXPECT_EQ(VisibleLayers(), (std::vector<int>{1, 2}));
  EXPECT_GT(w->UndoCount, 0);
  panel().LayerNextShowCheck.Down = true;
  panel().LayerGridMouseDown(1, 1, false);
  EXPECT_EQ(w->CurrentLayer, 1);
  EXPECT_EQ(VisibleLayers(), (std::vector<int>{1, 2}));
}

TEST_F(PagePanelTest, PageSettingsCopyTakesTheClickedPagesSettings) {
  Build(2, 1);
  // This reference and the ones below stay valid because the test adds and removes no pages after
  // Build.
  tgPage& src = w->Pages[1];
  src.Paper = 0;
  src.Direction = 0;
  src.OriginX = 7;
  src.DrawScale = 0.2;
  src.DimScale = 5;
  src.TitleFrame = "BIG.WK8";
  // The copy takes two steps: the menu item arms the grid, shown by its cursor, and the next lamp
  // click picks the source page. That click must not also toggle the lamp.
  panel().PageEnvCopyItemClick();
  EXPECT_EQ(form().PageGrid.Cursor, kPageEnvCursor);
  panel().PageGridMouseDown(1, 0, false);
  const tgPage& cur = w->Pages[0];
  EXPECT_EQ(cur.Paper, 0);
  EXPECT_EQ(cur.OriginX, 7);
  EXPECT_EQ(cur.DrawScale, 0.2);
  EXPECT_EQ(cur.DimScale, 5);
  EXPECT_EQ(cur.TitleFrame, "BIG.WK8");
  EXPECT_EQ(w->CurrentPage, 0);
  EXPECT_EQ(PageVisible(1), 1);  // the clicked page is left as it was
  EXPECT_EQ(form().PageGrid.Cursor, 0);
  EXPECT_EQ(form().DrawScaleCombo.Text, "0.2");
  EXPECT_EQ(w->Modified, 1);
  // Armed, the current page's lamp and any name disarm with a beep.
  panel().PageEnvCopyItemClick();
  panel().PageGridMouseDown(0, 0, false);
  EXPECT_EQ(form().PageGrid.Cursor, 0);
  panel().PageEnvCopyItemClick();
  panel().PageGridMouseDown(1, 1, false);
  EXPECT_EQ(form().PageGrid.Cursor, 0);
  EXPECT_EQ(w->CurrentPage, 0);
  // One beep for each of the two disarming clicks; the successful copy made none.
  EXPECT_EQ(Beeps(), 2);
}

// ------------------------------------------------------------------ drag and drop

TEST_F(PagePanelTest, ShiftDragMovesPageZeroToRowTwo) {
  Build(3, 2);
  MakeUndo();
  EXPECT_TRUE(panel().PageGridMouseDown(0, 0, true));
  EXPECT_EQ(panel().DragSourceRow, 0);
  panel().PageGridDragDrop(true, 2);
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(w->CurrentLayer, 0);
  // The lines of old page 0 start at x 0, of page 1 at x 1, of page 2 at x 2.
  for (int32_t i = 0; i < w->ElementCount; ++i) {
    const tgDrawBase& e = w->Elements[i];
    if (e.Deleted || e.Kind != kLine) continue;
    const int oldPage = int(e.D(0));
    // Moving page 0 to row 2 shifts the pages between down by one: 0 becomes 2, 1 becomes 0 and 2
    // becomes 1. Elements carry their page number, so the move has to renumber them as well.
    EXPECT_EQ(e.Page, oldPage == 0 ? 2 : oldPage - 1);
  }
  EXPECT_EQ(form().PageGrid.Cells[2][1], "Page0");
  EXPECT_EQ(form().PageGrid.Row, 2);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(Beeps(), 0);
  // Dropping on the start row, below the rows, or coming from the other grid: refused.
  panel().PageGridMouseDown(1, 0, true);
  panel().PageGridDragDrop(true, 1);
  // A drop ends the drag even when it is refused; -1 means no drag is under way.
  EXPECT_EQ(panel().DragSourceRow, -1);
  panel().PageGridMouseDown(1, 0, true);
  panel().PageGridDragDrop(true, 3);
  panel().LayerGridMouseDown(0, 0, true);
  panel().PageGridDragDrop(false, 1);
  // Three refusals, three beeps: the start row, row 3 when the rows are 0 to 2, and a drag flagged
  // as coming from the other grid.
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(form().PageGrid.Cells[2][1], "Page0");
}

TEST_F(PagePanelTest, ShiftDragMovesALayerWithinThePage) {
  Build(1, 3);
  EXPECT_TRUE(panel().LayerGridMouseDown(2, 0, true));
  panel().LayerGridDragDrop(true, 0);
  EXPECT_EQ(w->CurrentLayer, 0);
  EXPECT_EQ(form().LayerGrid.Cells[0][1], "Layer2");
  EXPECT_EQ(form().LayerGrid.Cells[1][1], "Layer0");
}

// ------------------------------------------------------------------ tool bars

TEST_F(PagePanelTest, CopyingAPageHidesTheSourceAndShowsTheCopy) {
  Build(2, 2);
  Ui().boxAnswers = {platform::MsgResult::Ok};
  panel().PageCopyButtonClick();
  ASSERT_EQ(w->PageCount(), 3);
  // The copy goes to the end, so with pages 0 and 1 it becomes page 2, and it is made current.
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(w->CurrentLayer, 0);
  EXPECT_EQ(PageVisible(0), 0);
  EXPECT_EQ(LinesOnPage(2), LinesOnPage(0));
  EXPECT_EQ(w->Modified, 1);
  EXPECT_EQ(Ui().boxes[0].text, J("ページをコピーしますか？"));
  // Cancel copies nothing.
  Ui().boxAnswers = {platform::MsgResult::Cancel};
  panel().PageCopyButtonClick();
  EXPECT_EQ(w->PageCount(), 3);
}

TEST_F(PagePanelTest, InsertingOnPageTwoOfFourProposesItsNumberAndTakesItsPlace) {
  Build(4, 1);
  w->CurrentPage = 2;
  std::string proposed;
  // The string is both input and output: it arrives holding the proposed name and leaves holding
  // the chosen one. Returning true accepts it.
  panel().AskText = [&](const std::string& prompt, std::string& value) {
    EXPECT_EQ(prompt, J("ページを挿入しますか？"));
    proposed = value;
    return true;
  };
  panel().PageInsertItemClick();
  EXPECT_EQ(proposed, "Page2");
  ASSERT_EQ(w->PageCount(), 5);
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(w->Pages[2].Name, "Page2");
  EXPECT_EQ(w->Pages[3].Name, "Page2");  // the former page 2, now one place up
  EXPECT_EQ(LinesOnPage(2), 0);
  // Old page 2 is now page 3 and old page 3 is page 4. Their lines moved along, and the inserted
  // page is empty.
  EXPECT_EQ(LinesOnPage(3), 1);
  EXPECT_EQ(LinesOnPage(4), 1);
  // Adding proposes the page count and appends.
  panel().AskText = [&](const std::string&, std::string& value) {
    proposed = value;
    value = J("詳細図");
    return true;
  };
  panel().PageAddButtonClick();
  EXPECT_EQ(proposed, "Page5");
  EXPECT_EQ(w->CurrentPage, 5);
  EXPECT_EQ(w->Pages[5].Name, J("詳細図"));
}

TEST_F(PagePanelTest, TheLastPageAndLayerCannotBeDeleted) {
  panel().PageDelButtonClick();
  panel().LayerDelButtonClick();
  // Just the two error boxes: with a single page or layer left, no question is asked first.
  ASSERT_EQ(Ui().boxes.size(), 2u);
  EXPECT_EQ(Ui().boxes[0].text, J("最低１ページは必要です"));
  EXPECT_EQ(Ui().boxes[1].text, J("最低１レイヤは必要です"));
  EXPECT_EQ(Ui().boxes[1].icon, platform::MsgIcon::Error);
  Build(2, 2);  // adds to the one page there is
  Ui().boxAnswers = {platform::MsgResult::Ok};
  panel().PageDelButtonClick();
  EXPECT_EQ(w->PageCount(), 1);
}

TEST_F(PagePanelTest, DeletingEmptyLayersResetsUndoOnlyWhenItDeletedAny) {
  Build(1, 2);
  w->AddLayer("");
  w->AddLayer("");  // layers 2 and 3 empty
  MakeUndo();
  panel().EmptyLayerItemClick();
  EXPECT_EQ(w->LayerCount(), 2);
  EXPECT_EQ(w->UndoCount, 0);
  MakeUndo();
  panel().EmptyLayerItemClick();  // nothing to delete: a beep, undo kept
  EXPECT_EQ(Beeps(), 1);
  EXPECT_GT(w->UndoCount, 0);
}

TEST_F(PagePanelTest, RenamingChangesOnlyWhatDiffers) {
  Build(1, 2);
  std::string proposed;
  panel().AskText = [&](const std::string&, std::string& value) {
    proposed = value;
    return true;  // unchanged
  };
  panel().PageNameEditItemClick();
  EXPECT_EQ(proposed, "Page0");
  // The prompt was accepted, but with the same name, so the drawing does not count as changed.
  EXPECT_EQ(w->Modified, 0);
  panel().AskText = [&](const std::string& prompt, std::string& value) {
    EXPECT_EQ(prompt, J("レイヤ名を編集して下さい"));
    value = J("寸法");
    return true;
  };
  panel().LayerNameEditItemClick();
  EXPECT_EQ(w->Pages[0].Layers[0].Name, J("寸法"));
  EXPECT_EQ(form().LayerGrid.Cells[0][1], J("寸法"));
  EXPECT_EQ(w->Modified, 1);
}

TEST_F(PagePanelTest, NamesGoToAndComeFromTheClipboard) {
  Build(1, 2);
  panel().PageGridCopyItemClick();
  EXPECT_EQ(clipboard, "Page0");
  // No text on the clipboard: the paste is ignored.
  clipboard.reset();
  panel().LayerGridPasteItemClick();
  EXPECT_EQ(w->Pages[0].Layers[0].Name, "Layer0");
  EXPECT_EQ(w->Modified, 0);
  // A long text keeps 254 bytes, never half a character.
  clipboard = std::string(253, 'b') + J("図");
  panel().PageGridPasteItemClick();
  // The 253 letters are followed by a character of more than one byte. A plain cut at 254 would
  // keep just its first byte, so the whole character is dropped.
  EXPECT_EQ(w->Pages[0].Name.size(), 253u);
  EXPECT_EQ(form().PageGrid.Cells[0][1], w->Pages[0].Name);
  EXPECT_EQ(w->Modified, 1);
  clipboard = J("部品");
  panel().LayerGridPasteItemClick();
  EXPECT_EQ(w->Pages[0].Layers[0].Name, J("部品"));
}

TEST_F(PagePanelTest, AWholePageGoesThroughThePageClipboardFile) {
  Build(2, 2);
  panel().PageParCopyItemClick();
  // Selected after the copy was taken, so the check below shows that pasting clears the selection.
  w->Elements[0].Trap = 1;
  panel().PageParPasteItemClick();
  EXPECT_EQ(w->PageCount(), 3);
  EXPECT_EQ(w->Elements[0].Trap, 0);
}

TEST_F(PagePanelTest, ThePageListGoesIntoTheEditorTab) {
  Build(3, 1);
  TPlainEditor editor;
  SetEditor(&editor);
  panel().PageListItemClick();
  // The editor is a local variable, so the global pointer is withdrawn before it goes out of
  // scope.
  SetEditor(nullptr);
  EXPECT_EQ(editor.shown, 1);
  const std::string text = editor.Text();
  EXPECT_NE(text.find("\n"), std::string::npos);
  // one row per page below the header
  EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 3);
}

// ------------------------------------------------------------------ layer playback

TEST_F(PagePanelTest, PlaybackFromLayerTwoOfFiveLoopsUntilStoppedAndEndsOnTheLast) {
  Build(1, 5);
  w->CurrentLayer = 2;
  panel().MovieLoopItemClick();
  panel().MovieButtonClick();
  ASSERT_TRUE(form().LayerPlaying);
  EXPECT_TRUE(panel().MovieButton.Down);
  std::vector<int> shown{w->CurrentLayer};
  EXPECT_EQ(VisibleLayers(), (std::vector<int>{2}));
  for (int frame = 0; frame < 6; ++frame) {
    now += 1000;
    panel().PlaybackTick();
    shown.push_back(w->CurrentLayer);
    EXPECT_EQ(VisibleLayers().size(), 1u);  // one layer at a time
  }
  // The loop returns to layer 2, where playback began, and not to layer 0.
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 2, 3, 4, 2}));
  // A second click stops after the frame on show.
  panel().MovieButtonClick();
  EXPECT_EQ(Beeps(), 1);
  // The second click clears LayerPlaying at once but leaves the frame standing. The next due tick
  // ends the playback, moving to the last layer, 4, and releasing the button.
  EXPECT_FALSE(form().LayerPlaying);
  EXPECT_EQ(w->CurrentLayer, 2);
  now += 1000;
  panel().PlaybackTick();
  EXPECT_FALSE(panel().Playing());
  EXPECT_EQ(w->CurrentLayer, 4);
  EXPECT_EQ(VisibleLayers(), (std::vector<int>{4}));
  EXPECT_FALSE(panel().MovieButton.Down);
  EXPECT_EQ(form().LayerGrid.Row, 4);
  EXPECT_EQ(panel().PlaybackStartLayer, 2);
}

TEST_F(PagePanelTest, PlaybackHoldsEachFrameForTheWholeFrameTime) {
  Build(1, 3);
  panel().PlaySpeedItemClick(16);
  EXPECT_EQ(panel().MovieButton.Tag, 16);
  panel().MovieButtonClick();
  ASSERT_EQ(scheduled.size(), 1u);
  // Delays are rounded up; with 62 the timer would come before the frame is over.
  EXPECT_EQ(scheduled[0], 63);  // 1000 / 16 = 62.5 ms
  now += 62;
  panel().PlaybackTick();  // early: the frame stays and the timer is asked again
  EXPECT_EQ(w->CurrentLayer, 0);
  ASSERT_EQ(scheduled.size(), 2u);
  // After 62 of 62.5 ms half a millisecond is left, again rounded up to 1. At 63 the frame is over
  // and layer 1 follows.
  EXPECT_EQ(scheduled[1], 1);
  now += 1;
  panel().PlaybackTick();
  EXPECT_EQ(w->CurrentLayer, 1);
  // Without loop the pass ends on the last layer.
  now += 63;
  panel().PlaybackTick();
  EXPECT_EQ(w->CurrentLayer, 2);
  now += 63;
  panel().PlaybackTick();
  // The last layer is held for a full frame too, so the pass over three layers ends at the third
  // tick that is due.
  EXPECT_FALSE(form().LayerPlaying);
  EXPECT_EQ(VisibleLayers(), (std::vector<int>{2}));
  // The setting is read at every look: a longer time holds the frame longer.
  ConfigDlg().MovieTime = 5000;
  panel().PlaySpeedItemClick(1);
  // The first pass ended on layer 2, so the starting layer is set back.
  w->CurrentLayer = 0;
  panel().MovieButtonClick();
  now += 4999;
  panel().PlaybackTick();
  EXPECT_EQ(w->CurrentLayer, 0);
}

TEST_F(PagePanelTest, StructureChangesAndGridClicksWaitForThePlayback) {
  Build(2, 3);
  panel().MovieButtonClick();
  ASSERT_TRUE(form().LayerPlaying);
  // Answers and names are supplied so that a handler which got past its playback check would
  // really change the document. That no box appeared shows the refusal comes before the question.
  Ui().boxAnswers.assign(10, platform::MsgResult::Ok);
  panel().AskText = [](const std::string&, std::string&) { return true; };
  for (auto click : {&TPagePanel::PageCopyButtonClick, &TPagePanel::PageAddButtonClick,
                     &TPagePanel::PageInsertItemClick, &TPagePanel::PageDelButtonClick,
                     &TPagePanel::LayerCopylButtonClick, &TPagePanel::LayerAddButtonClick,
                     &TPagePanel::LayerDelButtonClick, &TPagePanel::EmptyLayerItemClick,
                     &TPagePanel::PageParPasteItemClick})
    (panel().*click)();
  EXPECT_EQ(Beeps(), 9);
  EXPECT_TRUE(Ui().boxes.empty());
  EXPECT_EQ(w->PageCount(), 2);
  EXPECT_EQ(w->LayerCount(), 3);
  panel().PageGridMouseDown(1, 1, false);
  panel().LayerGridMouseDown(2, 1, false);
  // The two grid clicks add to the nine beeps above.
  EXPECT_EQ(Beeps(), 11);
  EXPECT_EQ(w->CurrentPage, 0);
  // The window also refuses to close during playback.
  EXPECT_FALSE(w->FormCloseQuery());
  // A page with one layer has nothing to play.
  panel().MovieButtonClick();  // stop
  now += 1000;
  panel().PlaybackTick();
  w->CurrentPage = 1;
  // The remaining layers move down after a deletion, so deleting layer 0 twice leaves one of the
  // three.
  w->DeleteLayer(0);
  w->DeleteLayer(0);
  // Stopping the playback may have beeped as well, so the count is taken afresh.
  const int beeps = Beeps();
  panel().MovieButtonClick();
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_FALSE(form().LayerPlaying);
}

TEST_F(PagePanelTest, PlaybackEndsQuietlyWhenItsLayersChangeUnderIt) {
  Build(1, 3);
  panel().MovieButtonClick();
  w->AddLayer("");  // a command of another part changed the page
  now += 1000;
  panel().PlaybackTick();
  // Playback started with three layers and the tick finds four. It ends in that one tick, without
  // first finishing the pass, and the form's flag and the button are reset along with it.
  EXPECT_FALSE(panel().Playing());
  EXPECT_FALSE(form().LayerPlaying);
  EXPECT_FALSE(panel().MovieButton.Down);
}

}  // namespace
