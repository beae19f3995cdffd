// The editor tab's widget: it is the program's editor while it lives, its toolbar and menu
// carry the texts and keys of the tab, its dialogs drive the search, and it prints.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QTextCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>

#include "base/EditorControl.h"
#include "base/MessageTable.h"
#include "platform/qt/QtText.h"
#include "shell/TextEditor.h"
#include "shell/qt/TextEditorTab.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// The tests build a real TTextEditorTab and reach it in three ways: through the program-wide
// Editor, through the commands of the shared TextEditor, and through the Qt widgets, and check
// that all three see the same text and selection. The find and replace settings live in the shared
// TextEditor and would outlast a test, so they are put back to defaults before each one. Tests
// that send keys or read pixels must first show the tab and wait until it is exposed.
class TextEditorTabTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TextEditor().FindDialog = {};
    TextEditor().ReplaceDialog = {};
  }
};

TEST_F(TextEditorTabTest, TheTabIsTheProgramsEditorWhileItLives) {
  int shown = 0;
  {
    // The inner block ends the tab's life before the last check of the test.
    TTextEditorTab tab(nullptr, [&] { ++shown; });
    EXPECT_EQ(&Editor(), &tab.Control());
    EXPECT_EQ(tab.Control().FileName(), "noname.txt");
    Editor().SetText(J("一行目\n二行目"));
    EXPECT_EQ(tab.Editor()->toPlainText(), QString::fromUtf8("一行目\n二行目"));
    EXPECT_TRUE(tab.Editor()->document()->isModified());
    Editor().Show();
    EXPECT_EQ(shown, 1);
    // The whole text replaced by the program is one step the user can take back.
    tab.Editor()->undo();
    EXPECT_EQ(tab.Editor()->toPlainText(), "");
  }
  // With the tab gone, Editor must give a plain editor again and not the destroyed control.
  EXPECT_NE(dynamic_cast<TPlainEditor*>(&Editor()), nullptr);
}

TEST_F(TextEditorTabTest, ToolbarHintsAndMenuCaptionsAndKeys) {
  TTextEditorTab tab(nullptr);
  const char* names[] = {"EditFileNew", "EditFileOpen", "EditFileSave", "EditFileSaveAs",
                         "EditFind",    "EditFindNext", "EditReplace",  "EditPrint"};
  // The hints lie 0x10 apart, from 0x12610 for New to 0x12680 for Print, so the order of the names
  // has to match the message table.
  int id = 0x12610;
  for (const char* n : names) {
    auto* a = tab.ToolBar()->findChild<QAction*>(n);
    ASSERT_NE(a, nullptr) << n;
    EXPECT_EQ(a->toolTip(), platform::ToQ(LookupMessage(id))) << n;
    EXPECT_TRUE(a->text().isEmpty());
    id += 0x10;
  }
  struct Item {
    const char* name;
    const char* key;
  } items[] = {{"EditorUndoItem", "Ctrl+Z"}, {"EditorRedoItem", "Ctrl+A"},    {"EditorCutItem", "Ctrl+X"},
               {"EditorCopyItem", "Ctrl+C"}, {"EditorPasteItem", "Ctrl+V"}, {"EditorSelectAllItem", "Ctrl+Alt+A"}};
  // The menu captions lie one apart, from 0x126A0 to 0x126A5, again in the order of the items.
  id = 0x126A0;
  for (const Item& it : items) {
    auto* a = tab.EditPopupMenu()->findChild<QAction*>(it.name);
    ASSERT_NE(a, nullptr) << it.name;
    EXPECT_EQ(a->text(), platform::ToQ(LookupMessage(id++)));
    EXPECT_EQ(a->shortcut(), QKeySequence(it.key)) << it.name;
  }
}

TEST_F(TextEditorTabTest, CtrlARedoesAndCtrlAltASelectsAll) {
  TTextEditorTab tab(nullptr);
  tab.show();
  tab.Editor()->setFocus();
  // Key events and shortcuts depend on a shown window with the focus, so the test waits here
  // before typing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  QTest::keyClicks(tab.Editor(), "abc");
  tab.Editor()->undo();
  // How much of the typing one undo takes back is left open. It only has to change something, so
  // that the redo has something to restore.
  const QString afterUndo = tab.Editor()->toPlainText();
  ASSERT_NE(afterUndo, "abc");
  QTest::keyClick(tab.Editor(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(tab.Editor()->toPlainText(), "abc");
  // Shows that Ctrl+A did not also reach the usual select-all of the text widget.
  EXPECT_FALSE(tab.Editor()->textCursor().hasSelection());
  QTest::keyClick(tab.Editor(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(tab.Editor()->textCursor().selectedText(), "abc");
}

TEST_F(TextEditorTabTest, FindDialogSearchesUpAndReplaceDialogReplacesAll) {
  TTextEditorTab tab(nullptr);
  tab.Control().LoadChars(u"X1\nX2\nX3");
  // The text is eight characters long, so the caret stands at its end and a search up meets the X
  // at 6 first, then the one at 3.
  tab.Control().Select(8, 8);
  TextEditor().EditFindClick();
  EXPECT_TRUE(tab.FindDialog()->isVisible());
  tab.FindDialog()->FindEdit()->setText("x");
  tab.FindDialog()->Up()->setChecked(true);
  tab.FindDialog()->findChild<QPushButton*>("FindNextButton")->click();
  EXPECT_EQ(tab.Editor()->textCursor().selectionStart(), 6);
  // Goes on upwards, as Find Next takes over the direction chosen in the dialog.
  TextEditor().EditFindNextClick();
  EXPECT_EQ(tab.Editor()->textCursor().selectionStart(), 3);

  TextEditor().EditReplaceClick();
  tab.ReplaceDialog()->FindEdit()->setText("X");
  tab.ReplaceDialog()->ReplaceEdit()->setText(QString::fromUtf8("Ｙ"));
  // The search before left the selection at 3. Replacing down from there would miss X1.
  tab.Control().Select(0, 0);
  tab.ReplaceDialog()->findChild<QPushButton*>("ReplaceAllButton")->click();
  EXPECT_EQ(tab.Editor()->toPlainText(), QString::fromUtf8("Ｙ1\nＹ2\nＹ3"));
  EXPECT_FALSE(tab.ReplaceDialog()->isVisible());
  tab.Editor()->undo();
  EXPECT_EQ(tab.Editor()->toPlainText(), "X1\nX2\nX3");
}

TEST_F(TextEditorTabTest, GutterGrowsWithTheLineCount) {
  TTextEditorTab tab(nullptr);
  const int two = tab.Editor()->GutterWidth();
  std::u16string lines;
  // The line feed after the last G01 opens one more line, so the text has 1001 lines.
  for (int i = 0; i < 1000; ++i) lines += u"G01\n";
  tab.Control().LoadChars(lines);
  EXPECT_GT(tab.Editor()->GutterWidth(), two);  // four digits now
}

TEST_F(TextEditorTabTest, PrintsTheTextToAPdf) {
  TTextEditorTab tab(nullptr);
  tab.Control().SetText(J("印刷する\nテキスト"));
  QTemporaryDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("out.pdf"));
  ASSERT_TRUE(PrintEditorText(*tab.Editor(), printer, "noname.txt"));
  // A low limit that only shows that something was written, not how the page looks.
  EXPECT_GT(std::filesystem::file_size(dir.filePath("out.pdf").toStdString()), 500u);
  EXPECT_EQ(printer.docName(), "noname.txt");
}

}  // namespace

namespace {

TEST_F(TextEditorTabTest, CaretLineAndGutterArePaintedCream) {
  TTextEditorTab tab(nullptr);
  tab.resize(300, 200);
  tab.Control().LoadChars(u"first\nsecond\nthird");
  // The second line covers offsets 6 to 12, so 8 lies inside it.
  tab.Control().Select(8, 8);  // on the second line
  tab.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  const QImage view = tab.Editor()->viewport()->grab().toImage();
  const QRect caret = tab.Editor()->cursorRect();
  const QColor cream(255, 255, 221);
  // Three pixels from the right edge lies far beyond the short text, so the colour read is the
  // background and not a letter.
  EXPECT_EQ(view.pixelColor(view.width() - 3, caret.center().y()), cream);  // the whole line's width
  const QRect first = tab.Editor()->cursorRect(QTextCursor(tab.Editor()->document()));
  EXPECT_NE(view.pixelColor(view.width() - 3, first.center().y()), cream);
  // The gutter left of the text: cream shades, darker digits.
  const QImage whole = tab.Editor()->grab().toImage();
  // Near the bottom left corner, below the numbers of the three lines, so no digit is hit.
  const QColor gutter = whole.pixelColor(2, whole.height() - 3);
  EXPECT_GE(gutter.red(), 250);
  EXPECT_GE(gutter.green(), 250);
  EXPECT_LT(gutter.blue(), 245);
  // PELVORO_KEEP_SNAPSHOT=<file.png> keeps the picture of the tab for a look.
  if (const char* keep = std::getenv("PELVORO_KEEP_SNAPSHOT")) tab.grab().save(keep);
}

}  // namespace
