// The information memo in the main window: what a measurement command lists shows in
// InfoEditor, newest on top, and brings InfoTab forward; the calculator's tapes join the same
// memo without moving the tab; the popup menu copies the memo or empties it with its state.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <string>

#include "base/state/InfoMemoState.h"
#include "commands/edit/ElementInfo.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/qt/MainWindow.h"
#include "fresh_home_fixture.h"
#include "support/TestEnv.h"

namespace {

class InfoMemoWindowTest : public pvtest::FreshHomeTest {
 protected:
  void SetUp() override {
    FreshHomeTest::SetUp();
    InfoMemo().Clear();
  }
  void TearDown() override {
    InfoMemo().Clear();
    FreshHomeTest::TearDown();
  }
  // The whole listing ElementInfoText gives for element i, as the widget would show it.
  static QString Listing(TMDIChild& w, int32_t i) {
    QString s = platform::ToQ(edit::ElementInfoText(w, i));
    s.replace("\r\n", "\n");
    if (s.endsWith('\n')) s.chop(1);
    return s;
  }
};

TEST_F(InfoMemoWindowTest, AListingShowsOnTopAndBringsTheInfoTabForward) {
  TMainForm& form = TheMainForm();
  form.FormCreate();
  TMainWindow win;
  win.show();
  QApplication::processEvents();
  QPlainTextEdit* editor = win.InfoEditor();
  ASSERT_NE(editor, nullptr);
  QTabWidget* tabs = win.ToolPageControl();
  QWidget* infoTab = tabs->findChild<QWidget*>("InfoTab");
  ASSERT_NE(infoTab, nullptr);

  // A tape lands in the memo without taking the tab.
  tabs->setCurrentIndex(0);
  ASSERT_NE(tabs->currentWidget(), infoTab);
  form.CalcTapeWriter("5+3=8");
  EXPECT_EQ(editor->toPlainText(), "5+3=8");
  EXPECT_NE(tabs->currentWidget(), infoTab);

  ASSERT_TRUE(form.CreateDocumentWindow("/tmp/info.zu8"));
  TMDIChild* child = form.ActiveChild;
  const int32_t line = child->AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 5}, false);
  const QString listing = Listing(*child, line);
  ASSERT_FALSE(listing.isEmpty());

  win.Click("CaeButton");
  child->HoverState = line;
  child->LastInputPoint = {5, 2.5};
  CommandDispatcher(child, kEvPick);
  ASSERT_FALSE(InfoMemo().Lines.empty());
  const QString top = platform::ToQ(InfoMemo().Lines.front());
  EXPECT_TRUE(editor->toPlainText().startsWith(top + "\n")) << editor->toPlainText().toStdString();
  EXPECT_EQ(editor->toPlainText(), listing + "\n5+3=8");  // the older tape below
  EXPECT_EQ(tabs->currentWidget(), infoTab);

  // Copy without a selection takes the whole memo.
  QApplication::clipboard()->clear();
  win.Click("InfoEditorCopy");
  EXPECT_EQ(QApplication::clipboard()->text(), editor->toPlainText());

  win.Click("InfoEditorClean");
  EXPECT_TRUE(InfoMemo().Lines.empty());
  EXPECT_TRUE(editor->toPlainText().isEmpty());

  form.DestroyDocumentWindow(child);
  QApplication::processEvents();
}

TEST_F(InfoMemoWindowTest, TheWindowShowsWhatTheMemoHeldBeforeItAndCopiesASelection) {
  InfoMemo().Insert("older\r\nolder 2\r\n");
  InfoMemo().Insert("newer\r\n");
  TheMainForm().FormCreate();
  TMainWindow win;
  QPlainTextEdit* editor = win.InfoEditor();
  EXPECT_EQ(editor->toPlainText(), "newer\nolder\nolder 2");

  QTextCursor c = editor->textCursor();
  c.movePosition(QTextCursor::Start);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  editor->setTextCursor(c);
  win.Click("InfoEditorCopy");
  EXPECT_EQ(QApplication::clipboard()->text(), "newer");
}

}  // namespace
