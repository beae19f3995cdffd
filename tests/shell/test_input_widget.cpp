// Real Qt mouse, wheel and key events on the document window widget reach the window's
// handlers and become the dispatcher's events.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "shell/MainForm.h"
#include "docwindow/qt/MDIChildWidget.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "platform/Cp932.h"

using pvtest::RecordedEvents;

namespace {

// Only the key test registers a step function under this id, but TearDown clears it after every
// test.
constexpr int32_t kRecorderId = 99993;

// Each test drives a shown widget wrapped around the fixture's window `w`, then reads the outcome
// from `w`, the main form or the recorded events.
class InputWidgetTest : public pvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A command must be running before any click: the line command starts waiting for its start
    // point.
    TheMainForm().AcCommandExecute("LineButton");
    widget = std::make_unique<MDIChildWidget>(w.get());
    widget->resize(800, 600);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    QApplication::processEvents();
    // Showing the widget may already have asked for a redraw, so the flag is cleared and each test
    // begins without one.
    TheMainForm().RedrawPending = false;
  }
  void TearDown() override {
    RegisterStepFunction(kRecorderId, nullptr);
    // The widget was built on the raw pointer `w.get()`, so it is detached and destroyed before
    // the base fixture tears down.
    widget->DetachChild();
    widget.reset();
    EngineTest::TearDown();
  }
  void MoveTo(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent ev(QEvent::MouseMove, QPointF(p), widget->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                   mods);
    QApplication::sendEvent(widget.get(), &ev);
  }
  void Click(QPoint p) {
    // Coming from the neighbouring pixel makes the second move a real change of position, even if
    // the pointer already stood at p.
    MoveTo(p + QPoint(1, 0));
    MoveTo(p);
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, p);
  }
  void Wheel(QPoint p, int delta) {
    // Only the angle delta is filled in, the pixel delta stays null; 120 is one notch of an
    // ordinary wheel.
    QWheelEvent ev(QPointF(p), widget->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &ev);
  }
  std::unique_ptr<MDIChildWidget> widget;
};

TEST_F(InputWidgetTest, TwoClicksDrawALine) {
  EXPECT_EQ(w->ClientWidth, 800);
  EXPECT_EQ(w->ClientHeight, 600);
  // The centre of the 800 x 600 client area is the world origin here, hence the 0, 0 start point
  // below.
  Click(QPoint(400, 300));
  EXPECT_EQ(Step(), 2);
  // 36 pixels make 10 world units, and screen y grows downwards, so subtracting 36 gives y = +10.
  Click(QPoint(400 + 36, 300 - 36));
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(w->Elements[0].D(0), 0);
  EXPECT_EQ(w->Elements[0].D(1), 0);
  EXPECT_EQ(w->Elements[0].D(2), 10);
  EXPECT_EQ(w->Elements[0].D(3), 10);
  EXPECT_EQ(TheMainForm().StatusPanelText[7], "X 10.000");
}

TEST_F(InputWidgetTest, CtrlZAndCtrlAUndoAndRedoTheDrawing) {
  Click(QPoint(400, 300));
  Click(QPoint(400 + 36, 300));
  ASSERT_EQ(w->ElementCount, 1);
  QTest::keyClick(widget.get(), Qt::Key_Z, Qt::ControlModifier);
  // Undo only marks the element, which keeps its slot, so index 0 stays valid for the redo check.
  EXPECT_TRUE(w->Elements[0].Deleted);
  QTest::keyClick(widget.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(w->Elements[0].Deleted);
  // The command was restarted by each: it waits for a start point, with no text typed.
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(TheMainForm().InputComboBox.Text, "");
}

TEST_F(InputWidgetTest, KeysAndTypedCharactersReachTheWindow) {
  RegisterStepFunction(kRecorderId, pvtest::RecordingStep);
  TheMainForm().CommandId = kRecorderId;
  QTest::keyClick(widget.get(), Qt::Key_Backspace);
  QTest::keyClick(widget.get(), Qt::Key_End);
  QTest::keyClick(widget.get(), Qt::Key_Escape);
  // The answer mode has to be set before Y and N are pressed; they then arrive as events 5 and 6.
  SetInputMode(w.get(), 0, 0x40);
  QTest::keyClick(widget.get(), Qt::Key_Y);
  QTest::keyClick(widget.get(), Qt::Key_N);
  std::vector<int32_t> events;
  for (const auto& r : RecordedEvents()) events.push_back(r.Event);
  EXPECT_EQ(events, (std::vector<int32_t>{8, 7, -1, 5, 6}));
  // A digit starts typing in the input line.
  SetInputMode(w.get(), 0, 0x8);
  QTest::keyClicks(widget.get(), "7");
  EXPECT_EQ(TheMainForm().InputComboBox.Text, "7");
  // Shift+Left pans by twice the scroll step.
  QTest::keyClick(widget.get(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(w->PanX, 300);
  // The yes/no cursor and the pan cursor follow the window.
  SetInputMode(w.get(), 0, 0x40);
  QTest::mousePress(widget.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(widget->cursor().shape(), Qt::SizeAllCursor);
  QTest::mouseRelease(widget.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  // The mode is still 0x40, so releasing the middle button brings back the answer cursor, not a
  // default one.
  EXPECT_EQ(w->CursorId, kCursorAnswer);
}

TEST_F(InputWidgetTest, WheelZoomsAboutTheCursor) {
  // A point away from the centre is needed: at the centre, zooming about the window's middle would
  // pass as well.
  const QPoint p(150, 120);
  double bx, by, ax, ay;
  w->ScreenToWorld(p.x(), p.y(), bx, by);
  Wheel(p, 120);
  EXPECT_DOUBLE_EQ(w->Zoom, 1.5);
  w->ScreenToWorld(p.x(), p.y(), ax, ay);
  // One and a half pixels expressed in world units at the new zoom, with a sliver added for
  // rounding.
  const double tol = 1.5001 / (w->Zoom * TDocView::PixelsPerMm);
  EXPECT_NEAR(ax, bx, tol);
  EXPECT_NEAR(ay, by, tol);
  Wheel(p, -120);
  EXPECT_DOUBLE_EQ(w->Zoom, 1.0);
  // Zooming back out is a view change of its own, so two earlier views are counted although the
  // zoom is 1.0 again.
  EXPECT_EQ(w->ViewBackCount, 2);
}

}  // namespace
