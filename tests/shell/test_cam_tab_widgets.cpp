// The CAM tabs' widgets offscreen: the CUT grid shows the job's rows, follows the mode
// switch, drops the middle row through the delete button, reorders by a Shift drag with the
// mouse, and beeps at a drop on the row the drag started from.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "cam/CamJob.h"
#include "docwindow/MDIChild.h"
#include "document/WorkOffsets.h"
#include "render/DocView.h"
#include "shell/MainForm.h"
#include "shell/qt/CamTabWidgets.h"
#include "shell/qt/MainWindow.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

namespace {

using platform::MsgResult;

// Drives the real window with mouse events and reads the result back from the grid widget and the
// form. The form, the job and the work offsets are shared by the whole test program, so they are
// reset both before and after each test. Each test starts in a CUT job with four stages, s0 to s3.
class CamTabWidgetTest : public pvtest::FreshHomeTest {
 protected:
  void SetUp() override {
    FreshHomeTest::SetUp();
    ResetCamJob();
    ClearWorkOffsets();
    TDocView::WorkOffsetNumber = 54;
    // The tabs' values as at the program's start, whatever an earlier test left.
    static_cast<TCamState&>(TheMainForm()) = TCamState{};
    TheMainForm().FormCreate();
    window_ = std::make_unique<TMainWindow>();
    window_->resize(1200, 900);
    // The mouse positions come from the laid out grid, so the window has to be shown and its
    // events processed before At is used.
    window_->show();
    QApplication::processEvents();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the grid
    // without checking it.
    ASSERT_TRUE(TheMainForm().CreateDocumentWindow("/tmp/cam.zu8"));
    grid = window_->findChild<TCamGridWidget*>("CutGrid");
    ASSERT_NE(grid, nullptr);
    TMainForm& f = TheMainForm();
    f.CutGrid.Clear();
    f.SetCamMode(1);
    // The last argument that varies is 0, 10, 20 and 30 for the four stages; the delete test finds
    // the 30 again as the x of the job's end point.
    for (int i = 0; i < 4; ++i) {
      AppendCamStage();
      SetCamStageRow(f, "s" + std::to_string(i), 0, 0, 10.0 * i, 1, 1);
    }
    // The rows were written to the form's data, so the widget has to be told before it shows them.
    f.NotifyControl("CutGrid");
    QApplication::processEvents();
  }
  // The window goes before the state it displays is overwritten, and the base class cleans up
  // last. The grid pointer is dead once the window is reset.
  void TearDown() override {
    TheMainForm().SetCamMode(0);
    window_.reset();
    static_cast<TCamState&>(TheMainForm()) = TCamState{};
    ResetCamJob();
    ClearWorkOffsets();
    FreshHomeTest::TearDown();
  }
  // A cell without an item reads as an empty string, so it shows up as a mismatch in the
  // comparison and not as a crash.
  std::vector<std::string> Column(int c) const {
    std::vector<std::string> out;
    for (int r = 0; r < grid->rowCount(); ++r) out.push_back(grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "");
    return out;
  }
  // The point is in the viewport's coordinates, which is why the mouse events are sent to the
  // viewport and not to the grid.
  QPoint At(int row, int column) const { return grid->visualItemRect(grid->item(row, column)).center(); }
  // A page sits in the tab widget's inner stack, so the tab widget is two parents up. The tab's
  // own visibility is asked because a page that is merely not in front is hidden as well.
  bool TabShown(const char* name) const {
    QWidget* page = window_->Widget(name);
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs && tabs->isTabVisible(tabs->indexOf(page));
  }
  // A Shift press on column 0 of `from`, a move onto `to`, and the release there.
  void ShiftDrag(int from, int to) {
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, At(from, 0));
    // On a drop onto the starting row the pointer moves one pixel, so the move still differs from
    // the press.
    const QPoint target = At(to, 0) + QPoint(to == from ? 1 : 0, 0);
    // Built by hand because QTest::mouseMove takes neither a held button nor modifiers. The button
    // is none, as for any move, while the held buttons include the left one.
    QMouseEvent move(QEvent::MouseMove, target, grid->viewport()->mapToGlobal(target), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, target);
    QApplication::processEvents();
  }

  std::unique_ptr<TMainWindow> window_;
  // Owned by the window.
  TCamGridWidget* grid = nullptr;
};

TEST_F(CamTabWidgetTest, RowsAreShownAndTheTabsFollowTheMode) {
  EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>(4, "G54")));
  EXPECT_TRUE(TabShown("CutTab"));
  EXPECT_FALSE(TabShown("ScriptTab"));
  EXPECT_FALSE(TabShown("MillMainTab"));
  EXPECT_FALSE(window_->ToolButton("cutGoButton")->isEnabled());
  TheMainForm().SetCamMode(0);
  QApplication::processEvents();
  EXPECT_FALSE(TabShown("CutTab"));
  EXPECT_TRUE(TabShown("ScriptTab") && TabShown("MillMainTab"));
}

TEST_F(CamTabWidgetTest, TheDeleteButtonDropsTheRowClickedLast) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, At(1, 1));
  EXPECT_EQ(TheMainForm().CutGrid.Row, 1);
  // The answer is queued first, because the question is asked and answered inside the click.
  pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
  window_->ToolButton("cutDeleteButton")->click();
  QApplication::processEvents();
  // Stages keep their numbers when one is dropped: the column has a gap at 1 and is not
  // renumbered.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "2", "3"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"s0", "s2", "s3"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>(3, "G54")));
  EXPECT_EQ(CamJob().CamEndPoint.x, 30.0);
}

TEST_F(CamTabWidgetTest, AShiftDragMovesARowAndADropOnItselfBeeps) {
  ShiftDrag(0, 2);
  // The dragged row takes the place of the target, and the rows between move up: 0 1 2 3 becomes 1
  // 2 0 3.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "0", "3"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"s1", "s2", "s0", "s3"}));
  const int beeps = pvtest::Ui().beeps;
  ShiftDrag(1, 1);
  EXPECT_EQ(pvtest::Ui().beeps, beeps + 1);
  // A refused drop also ends the drag, so no source row stays behind for the next one.
  EXPECT_EQ(TheMainForm().DragSourceRow, -1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "0", "3"}));
  // Without Shift a press on column 0 starts no drag.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, At(0, 0));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, At(3, 0));
  EXPECT_FALSE(grid->Dragging());
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "0", "3"}));
}

TEST_F(CamTabWidgetTest, TheASwitchEnablesOnlyItsField) {
  auto* a = window_->findChild<QCheckBox*>("AcodeCheck");
  ASSERT_NE(a, nullptr);
  // One click has to switch it off, so this relies on the fresh state having the switch on.
  a->click();
  QApplication::processEvents();
  EXPECT_FALSE(TheMainForm().AcodeCheck);
  EXPECT_FALSE(window_->findChild<QLineEdit*>("AcodeEdit")->isEnabled());
  EXPECT_TRUE(window_->findChild<QLineEdit*>("DcodeEdit")->isEnabled());
}

}  // namespace
