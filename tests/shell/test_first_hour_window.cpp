// What a draftsman meets in the real main window in the first hour: typed text kept whole or
// refused with a reason, kanji committed into the drawing, keys typed after a tool control,
// every tool bar control reachable, the panels following the drawing in front, and the
// redo keys of other programs. Runs offscreen with the other tests and once more on a
// virtual X display (ctest Shell.KeysUnderXvfb).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <set>

#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "docwindow/qt/MDIChildWidget.h"
#include "platform/Cp932.h"
#include "shell/CommandStart.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/PrintForm.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

class FirstHour : public pvtest::FreshHomeTest {
 protected:
  void TearDown() override {
    window_.reset();
    FreshHomeTest::TearDown();
  }
  TMainWindow& Start(QSize size) {
    TheMainForm().FormCreate();
    window_ = std::make_unique<TMainWindow>();
    InstallPrintForm(window_.get());
    window_->show();
    window_->resize(size);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
    return *window_;
  }
  MDIChildWidget* DocWidget() {
    QMdiSubWindow* sw = window_->SubWindowOf(TheMainForm().ActiveChild);
    return sw ? qobject_cast<MDIChildWidget*>(sw->widget()) : nullptr;
  }
  QLineEdit* Line() { return window_->InputComboBox()->lineEdit(); }
  // Types `text` into `w` key by key. QTest has key codes for ASCII only: any other
  // character arrives as a key event that carries just its text, as a keyboard layout with
  // that character (or a compose sequence) delivers it.
  static void Type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(w, ch.toLatin1());
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &release);
    }
  }
  // Types into the input line and presses Enter.
  void Enter(const QString& text) {
    Line()->setFocus();
    Line()->clear();
    Type(Line(), text);
    QTest::keyClick(Line(), Qt::Key_Return);
    QApplication::processEvents();
  }
  std::unique_ptr<TMainWindow> window_;
};

}  // namespace

TEST_F(FirstHour, ACharacterADrawingCannotHoldIsNamedAndTheLineStaysAsTyped) {
  Start(QSize(1024, 768));
  TMainForm& f = TheMainForm();
  f.AcFileNewExecute();
  QApplication::processEvents();
  // A text prompt: what Enter sends is what the command gets.
  TMDIChild* doc = f.ActiveChild;
  ASSERT_NE(doc, nullptr);
  doc->InputFlags = 0x20;
  Enter(QString::fromUtf8("R5 ✓"));
  EXPECT_EQ(Line()->text(), QString::fromUtf8("R5 ✓"));
  ASSERT_FALSE(pvtest::Ui().boxes.empty());
  EXPECT_NE(platform::Cp932ToUtf8(pvtest::Ui().boxes.back().text).find("U+2713"), std::string::npos);
  // Ø and ⌀ are the diameter: they are sent as φ.
  doc->InputFlags = 0x20;
  Line()->setFocus();
  Line()->clear();
  Type(Line(), QString::fromUtf8("φ50 Ø50 ⌀50 ±0.1"));
  EXPECT_EQ(f.InputComboBox.Text, J("φ50 φ50 φ50 ±0.1"));
  EXPECT_FALSE(f.InputComboBox.Unconvertible);
}

TEST_F(FirstHour, KanjiCommittedIntoTheDrawingAndKeysAfterAToolControlGoToTheInputLine) {
  TMainWindow& w = Start(QSize(1024, 768));
  TMainForm& f = TheMainForm();
  f.AcFileNewExecute();
  QApplication::processEvents();
  ASSERT_NE(DocWidget(), nullptr);
  f.ActiveChild->InputFlags = 0x20;
  DocWidget()->setFocus();
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("材質"));
  QApplication::sendEvent(DocWidget(), &commit);
  QApplication::processEvents();
  QTest::keyClicks(QApplication::focusWidget(), ": SS400");
  EXPECT_EQ(Line()->text(), QString::fromUtf8("材質: SS400"));

  // A click on the attribute palette leaves the focus on its panel; typing goes on in the
  // input line.
  Line()->clear();
  auto* palette = w.findChild<QScrollArea*>("PageScroller1");
  ASSERT_NE(palette, nullptr);
  palette->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), palette);
  QTest::keyClicks(palette, "80,110");
  EXPECT_EQ(Line()->text(), QString("80,110"));
  // The editable box is the focus proxy of its line: the focus widget is the box itself.
  EXPECT_TRUE(Line()->hasFocus());
}

TEST_F(FirstHour, CtrlShiftZAndCtrlYRedo) {
  TMainWindow& w = Start(QSize(1024, 768));
  TMainForm& f = TheMainForm();
  f.AcFileNewExecute();
  QApplication::processEvents();
  w.Click("LineButton");
  Enter("0,0");
  Enter("30,20");
  TMDIChild* doc = f.ActiveChild;
  ASSERT_EQ(doc->UndoStep, 1);
  QTest::qWait(300);
  for (auto redo : {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z),
                    QKeyCombination(Qt::ControlModifier, Qt::Key_Y)}) {
    DocWidget()->setFocus();
    QTest::keyClick(DocWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(doc->UndoStep, 0);
    QTest::keyClick(DocWidget(), redo.key(), redo.keyboardModifiers());
    QApplication::processEvents();
    EXPECT_EQ(doc->UndoStep, 1) << QKeySequence(redo).toString().toStdString();
  }
}

TEST_F(FirstHour, EveryToolBarControlIsReachableAt1024And1600Pixels) {
  TMainWindow& w = Start(QSize(1024, 768));
  for (int width : {1024, 1600}) {
    w.resize(width, 800);
    QApplication::processEvents();
    std::set<std::string> unreachable;
    QTabWidget* tabs = w.CommandPanel();
    for (int t = 0; t < tabs->count(); ++t) {
      tabs->setCurrentIndex(t);
      QApplication::processEvents();
      for (QToolBar* bar : tabs->widget(t)->findChildren<QToolBar*>()) {
        QMenu* overflow = nullptr;
        for (QAction* a : bar->actions()) {
          auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
          if (!b) continue;
          const QRect inWindow(b->mapTo(&w, QPoint(0, 0)), b->size());
          if (b->isVisible() && w.rect().contains(inWindow) && bar->rect().contains(b->geometry())) continue;
          if (!overflow) {
            auto* ext = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
            if (ext && ext->isVisible()) {
              ext->click();
              overflow = bar->findChild<QMenu*>("ToolBarOverflowMenu", Qt::FindDirectChildrenOnly);
            }
          }
          bool listed = false;
          if (overflow)
            for (QAction* item : overflow->actions()) listed = listed || item->data().toString() == b->objectName();
          if (!listed) unreachable.insert(b->objectName().toStdString());
        }
        if (overflow) overflow->close();
      }
    }
    EXPECT_TRUE(unreachable.empty()) << width << " px: " << *unreachable.begin();
  }
}

TEST_F(FirstHour, PanelsShowTheDrawingInFrontAfterNewAndClose) {
  TMainWindow& w = Start(QSize(1024, 768));
  TMainForm& f = TheMainForm();
  f.AcFileNewExecute();
  QApplication::processEvents();
  TMDIChild* first = f.ActiveChild;
  w.Click("LineButton");
  Enter("0,0");
  Enter("30,20");
  first->AddPage("second");
  first->RefreshPageGrid();
  ASSERT_EQ(f.PageGrid.Cells.size(), 2u);
  ASSERT_EQ(f.StatusPanelText[9], "L      1");
  // A new drawing: its own single page and no elements.
  f.AcFileNewExecute();
  QApplication::processEvents();
  ASSERT_NE(f.ActiveChild, first);
  EXPECT_EQ(f.PageGrid.Cells.size(), 1u);
  EXPECT_EQ(f.StatusPanelText[9], "L      0");
  // Closed again: the first drawing's pages and count are back.
  f.ActiveChild->Modified = 0;
  f.AcFileCloseExecute();
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(f.ActiveChild, first);
  EXPECT_EQ(f.PageGrid.Cells.size(), 2u);
  EXPECT_EQ(f.StatusPanelText[9], "L      1");
}
