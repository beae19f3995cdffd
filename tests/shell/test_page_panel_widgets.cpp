// The page tab's widgets offscreen: the grids show the document's pages with their lamps,
// a click on a lamp or a name acts, Shift-drag moves a page, the wheel scrolls nothing, the
// panel writes into the page, and the playback runs on its timer.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdlib>
#include <string>

#include "base/Config.h"
#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "shell/PagePanel.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/PagePanelWidgets.h"
#include "support/Golden.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

namespace {

using pvtest::ExpectGolden;


// The three lamps side by side on white, four times enlarged: hidden, visible, current.
TEST(PageLamps, LookAsApproved) {
  // Each lamp is 16 pixels wide, so lamp i starts at x = 16 * i and three of them fill the 48
  // pixels.
  QImage strip(48, 16, QImage::Format_RGB32);
  strip.fill(Qt::white);
  {
    // The painter has a block of its own so that it has finished with the strip before the strip
    // is scaled and compared.
    QPainter p(&strip);
    for (int i = 0; i < 3; ++i) p.drawPixmap(16 * i, 0, LampPixmap(i));
  }
  // The fast transformation turns each pixel into a 4 by 4 block without blending, so the picture
  // holds only colours the lamps really have.
  ExpectGolden(strip.scaled(192, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation), "page_lamps.png");
}

// Fixture with a shown main window and a document of four pages. Page 0 is current and has three
// layers, while the added pages keep a single one; several tests tell the pages apart by that.
class PagePanelWidgetTest : public pvtest::FreshHomeTest {
 protected:
  void SetUp() override {
    FreshHomeTest::SetUp();
    PagePanel().Reset();
    TheMainForm().FormCreate();
    window_ = std::make_unique<TMainWindow>();
    InstallPagePanel(window_.get());
    window_->resize(1200, 900);
    window_->show();
    QApplication::processEvents();
    ASSERT_TRUE(TheMainForm().CreateDocumentWindow("/tmp/pages.zu8"));
    w = TheMainForm().ActiveChild;
    ASSERT_NE(w, nullptr);
    for (int p = 1; p < 4; ++p) w->AddPage("");
    // Back to page 0 before the layers are added, because AddLayer takes no page and the tests
    // expect the three layers there.
    w->CurrentPage = 0;
    w->AddLayer("");
    w->AddLayer("");
    // The document was changed directly, so both grids are refreshed before a test reads rows or
    // cell positions from them.
    w->RefreshPageGrid();
    w->RefreshLayerGrid();
    QApplication::processEvents();
    pages = window_->findChild<TLampGrid*>("PageGrid");
    layers = window_->findChild<TLampGrid*>("LayerGrid");
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(layers, nullptr);
  }
  // PagePanel() outlives the window, so it is reset and its hooks are emptied here; otherwise the
  // next test would start with what this one left.
  void TearDown() override {
    PagePanel().Reset();
    window_.reset();
    PagePanel().AskText = nullptr;
    PagePanel().ReadClipboardText = nullptr;
    PagePanel().WriteClipboardText = nullptr;
    PagePanel().ScheduleTick = nullptr;
    FreshHomeTest::TearDown();
  }
  // visualRect gives viewport coordinates, which is why the mouse and wheel events go to the
  // viewport and not to the grid itself.
  QPoint Cell(TLampGrid* g, int row, int column) { return g->visualRect(g->model()->index(row, column)).center(); }
  void Click(TLampGrid* g, int row, int column, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, Cell(g, row, column));
    QApplication::processEvents();
  }
  // The colour in the middle of a row's lamp.
  QColor LampColour(TLampGrid* g, int row) {
    // The grid is rendered as it stands now, so a colour must be taken again after a click. The
    // sample lies 11 pixels right of and 13 below the corner of column 0.
    const QImage image = g->viewport()->grab().toImage();
    const QRect r = g->visualRect(g->model()->index(row, 0));
    return image.pixelColor(r.topLeft() + QPoint(3 + 8, 3 + 10));
  }

  std::unique_ptr<TMainWindow> window_;
  // Borrowed pointers: the document window is reached through the main form, and the two grids are
  // children of window_ and die with it.
  TMDIChild* w = nullptr;
  TLampGrid* pages = nullptr;
  TLampGrid* layers = nullptr;
};

TEST_F(PagePanelWidgetTest, GridsShowThePagesWithTheirLamps) {
  // The hints come from the language file, applied at the first showing.
  EXPECT_EQ(window_->findChild<QToolButton*>("PageAddButton")->toolTip(), QString::fromUtf8("ページ追加"));
  EXPECT_EQ(window_->findChild<QToolButton*>("MovieButton")->toolTip(), QString::fromUtf8("レイヤー再生"));
  ASSERT_EQ(pages->rowCount(), 4);
  // The page number is padded on the left to six characters, here five blanks and the 0.
  EXPECT_EQ(pages->item(0, 0)->text(), "     0");
  EXPECT_EQ(pages->item(3, 1)->text(), "Page3");
  EXPECT_EQ(layers->rowCount(), 3);
  EXPECT_EQ(pages->currentRow(), 0);
  // Ranges instead of exact colours: the current lamp has to be clearly red, a shown one clearly
  // green.
  const QColor current = LampColour(pages, 0), shown = LampColour(pages, 1);
  EXPECT_GT(current.red(), 200);
  EXPECT_LT(current.green(), 80);
  EXPECT_GT(shown.green(), 150);
  EXPECT_LT(shown.red(), 100);
  // A lamp click hides page 1: its lamp turns grey; the current lamp ignores the click.
  Click(pages, 1, 0);
  EXPECT_EQ(w->Pages[1].Visible, 0);
  const QColor hidden = LampColour(pages, 1);
  // Equal red and green means grey here, since the two lit lamps differ widely in these channels.
  EXPECT_EQ(hidden.red(), hidden.green());
  Click(pages, 0, 0);
  EXPECT_EQ(w->Pages[0].Visible, 1);
  EXPECT_EQ(w->CurrentPage, 0);
}

TEST_F(PagePanelWidgetTest, ANameClickChoosesThePageAndEmptiesUndo) {
  // An undo step has to exist first, or the count of 0 after the click would prove nothing.
  w->RecordUndo(TDocument::kUndoAdded, w->AddPoint({.Color = 1}, {.X = 5, .Y = 5}, false));
  w->CloseUndoStep();
  Click(pages, 2, 1);
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(w->Pages[0].Visible, 0);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(pages->currentRow(), 2);
  // One row instead of three shows that the layer grid has followed to page 2.
  EXPECT_EQ(layers->rowCount(), 1);
  // With the next-show check down the page left stays shown.
  window_->findChild<QToolButton*>("PageNextShowCheck")->click();
  EXPECT_TRUE(PagePanel().PageNextShowCheck.Down);
  Click(pages, 3, 1);
  EXPECT_EQ(w->CurrentPage, 3);
  EXPECT_EQ(w->Pages[2].Visible, 1);
}

TEST_F(PagePanelWidgetTest, ShiftDragMovesPageZeroToRowTwo) {
  // The name marks the page, so it can be recognised after its index has changed from 0 to 2.
  w->Pages[0].Name = "First";
  w->RefreshPageGrid();
  // Press, moves and release are sent one by one because the drag has states in between: the press
  // records the source row, the moves turn it into a drag, and the release drops the page.
  QTest::mousePress(pages->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(pages, 0, 0));
  EXPECT_EQ(PagePanel().DragSourceRow, 0);
  QTest::mouseMove(pages->viewport(), Cell(pages, 1, 0));
  QTest::mouseMove(pages->viewport(), Cell(pages, 2, 0));
  EXPECT_TRUE(pages->Dragging());
  QTest::mouseRelease(pages->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(pages, 2, 0));
  QApplication::processEvents();
  EXPECT_EQ(w->Pages[2].Name, "First");
  // The current page follows the moved one, from index 0 to 2.
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(pages->item(2, 1)->text(), "First");
  EXPECT_EQ(pages->currentRow(), 2);
  // A Shift-press released without moving drops nothing.
  QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(pages, 0, 0));
  EXPECT_EQ(w->Pages[2].Name, "First");
  EXPECT_EQ(pvtest::Ui().beeps, 0);
}

TEST_F(PagePanelWidgetTest, TheWheelScrollsNeitherGrid) {
  // Forty more pages overflow the view; without a scroll range the wheel test would pass for the
  // wrong reason.
  for (int p = 0; p < 40; ++p) w->AddPage("");
  w->RefreshPageGrid();
  QApplication::processEvents();
  ASSERT_GT(pages->verticalScrollBar()->maximum(), 0);
  const QPoint at = Cell(pages, 1, 1);
  // An angle delta of -120 is one notch downwards, the only direction that could move a bar
  // standing at 0.
  QWheelEvent wheel(at, pages->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(pages->viewport(), &wheel);
  EXPECT_EQ(pages->verticalScrollBar()->value(), 0);
}

TEST_F(PagePanelWidgetTest, ThePanelWritesIntoThePageAndRefusesABadScale) {
  auto* drawScale = window_->findChild<QComboBox*>("DrawScaleCombo");
  auto* dimScale = window_->findChild<QComboBox*>("DimScaleCombo");
  auto* update = window_->findChild<QToolButton*>("PageUpdatingButton");
  ASSERT_TRUE(drawScale && dimScale && update);
  EXPECT_EQ(drawScale->currentText(), "1");
  EXPECT_FALSE(update->isEnabled());
  // Typing only enables the update button; the page gets the values when that button is clicked.
  drawScale->setEditText("0.75");
  EXPECT_TRUE(update->isEnabled());
  window_->findChild<QToolButton*>("CalcDimScaleButton")->click();
  // 1 / 0.75 is shown with six significant digits, and the page later receives this rounded text,
  // so it holds 1.33333 and not 4/3.
  EXPECT_EQ(dimScale->currentText(), "1.33333");
  window_->findChild<QLineEdit*>("WakuX")->setText("-5");
  update->click();
  EXPECT_EQ(w->Pages[0].DrawScale, 0.75);
  EXPECT_EQ(w->Pages[0].DimScale, 1.33333);
  EXPECT_EQ(w->Pages[0].OriginX, -5.0);
  EXPECT_FALSE(update->isEnabled());
  // A scale of 0: a beep, the page unchanged, the typed value kept.
  dimScale->setEditText("0");
  update->click();
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(w->Pages[0].DimScale, 1.33333);
  EXPECT_EQ(dimScale->currentText(), "0");
  EXPECT_TRUE(update->isEnabled());
}

TEST_F(PagePanelWidgetTest, TheTitleFrameComesFromTheFrameList) {
  TheMainForm().WakuNameItems = {"A3.WK8", "A4.WK8"};
  auto* combo = window_->findChild<QComboBox*>("WakuNameCombo");
  ASSERT_NE(combo, nullptr);
  // The names were set after the window was built, so the list is opened and closed once before
  // its entries are counted.
  combo->showPopup();
  combo->hidePopup();
  ASSERT_EQ(combo->count(), 2);
  combo->setCurrentIndex(1);
  window_->findChild<QToolButton*>("PageUpdatingButton")->click();
  EXPECT_EQ(w->Pages[0].TitleFrame, "A4.WK8");
}

TEST_F(PagePanelWidgetTest, PlaybackRunsOnItsTimerAndEndsOnTheLastLayer) {
  ConfigDlg().MovieTime = 10;
  auto* movie = window_->findChild<QToolButton*>("MovieButton");
  ASSERT_NE(movie, nullptr);
  movie->click();
  // The click returns while playback is still running; the layers advance later, from the event
  // loop.
  EXPECT_TRUE(TheMainForm().LayerPlaying);
  EXPECT_TRUE(movie->isChecked());
  // This wait keeps the event loop turning, which the timer needs, and gives up after 5000 ms.
  QTRY_VERIFY_WITH_TIMEOUT(!TheMainForm().LayerPlaying, 5000);
  EXPECT_FALSE(movie->isChecked());
  EXPECT_EQ(w->CurrentLayer, 2);
  EXPECT_EQ(layers->currentRow(), 2);
  EXPECT_EQ(w->Pages[0].Layers[0].Visible, 0);
  EXPECT_EQ(w->Pages[0].Layers[2].Visible, 1);
}

}  // namespace
