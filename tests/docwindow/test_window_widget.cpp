// The document window's widget: its picture is the window's canvas, resizing reaches the
// view, painting shows what was drawn, and closing asks the close question.
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <stdexcept>
#include <string>

#include "docwindow/MDIChild.h"
#include "docwindow/qt/MDIChildWidget.h"
#include "render/DrawHelpers.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

namespace {

class WidgetTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    MainForm().ScriptRunning = false;
    MainForm().LayerPlaying = false;
  }
};

TEST_F(WidgetTest, ThePictureIsTheWindowsCanvas) {
  TMDIChild child;
  MDIChildWidget w(&child);
  w.resize(300, 200);
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.Image().width(), 300);
  EXPECT_EQ(child.ClipRight, 299);
  EXPECT_EQ(child.ClipBottom, 199);
  EXPECT_EQ(child.CentreX, 150);
  EXPECT_EQ(child.WindowCanvas, &w.Canvas());
  EXPECT_EQ(child.DrawCanvas, &w.Canvas());

  // A line drawn by the logic lands in the picture at once.
  child.SetDrawPen(1, 0, 1);
  EXPECT_TRUE(child.DrawWorldLine(0, 0, 10, 0));
  EXPECT_EQ(w.Canvas().GetPixel(150, 100), ColourOf(1));
  // Rubber bands in not-XOR see the pixels beneath and take themselves away again.
  const QImage before = w.Image().copy();
  w.Canvas().SetPenMode(platform::PenMode::NotXor);
  child.SetDrawPen(22, 0, 1);
  child.DrawWorldRectangle(-20, -20, 20, 20);
  EXPECT_NE(w.Image(), before);
  child.DrawWorldRectangle(-20, -20, 20, 20);
  EXPECT_EQ(w.Image(), before);

  // The cursor is read through the widget.
  int32_t x = -1, y = -1;
  ASSERT_TRUE(child.CursorClientPos);
  EXPECT_TRUE(child.CursorClientPos(x, y));

  w.DetachChild();
  EXPECT_EQ(child.WindowCanvas, &child.NoCanvas);
}

TEST_F(WidgetTest, CloseAsksAndCancelKeepsTheWindow) {
  TMDIChild child;
  child.Caption = "/tmp/b.zu8";
  MDIChildWidget w(&child);
  w.show();
  child.Modified = 1;
  pvtest::Ui().boxAnswers.push_back(platform::MsgResult::Cancel);
  EXPECT_FALSE(w.close());
  EXPECT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(w.Child(), &child);
  pvtest::Ui().boxAnswers.push_back(platform::MsgResult::No);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.Child(), nullptr);
  EXPECT_EQ(child.WindowCanvas, &child.NoCanvas);
  QApplication::processEvents();
}

// A close question that ends in an exception (the save after a yes could not go on) leaves
// the close refused: the application shows the exception and goes on from the event, which,
// left accepted as events start, closed the window and freed its drawing unsaved.
TEST_F(WidgetTest, AnExceptionInTheCloseQuestionKeepsTheWindow) {
  TMDIChild child;
  child.Caption = "/tmp/c.zu8";
  MDIChildWidget w(&child);
  w.show();
  child.Modified = 1;
  TMDIChild::SaveDocumentHook = [](TMDIChild&, const std::string&) -> bool { throw std::runtime_error("save"); };
  pvtest::Ui().boxAnswers.push_back(platform::MsgResult::Yes);
  QCloseEvent e;
  EXPECT_THROW(QCoreApplication::sendEvent(&w, &e), std::runtime_error);
  TMDIChild::SaveDocumentHook = nullptr;
  EXPECT_FALSE(e.isAccepted());
  EXPECT_EQ(w.Child(), &child);
  EXPECT_EQ(child.Modified, 1);
  pvtest::Ui().boxAnswers.push_back(platform::MsgResult::No);
  EXPECT_TRUE(w.close());
  QApplication::processEvents();
}

TEST_F(WidgetTest, ActivationInsideAnMdiArea) {
  QMdiArea area;
  area.resize(800, 600);
  TMDIChild a, b;
  auto* wa = new MDIChildWidget(&a);
  auto* wb = new MDIChildWidget(&b);
  QMdiSubWindow* sa = area.addSubWindow(wa);
  QMdiSubWindow* sb = area.addSubWindow(wb);
  area.show();
  sa->show();
  sb->show();
  area.setActiveSubWindow(sa);
  QApplication::processEvents();
  area.setActiveSubWindow(sb);
  QApplication::processEvents();
  EXPECT_EQ(MainForm().ActiveChild, &b);
  EXPECT_EQ(TMDIChild::PreviousDeactivated, &a);
  wa->DetachChild();
  wb->DetachChild();
  MainForm().ActiveChild = nullptr;
}

}  // namespace
