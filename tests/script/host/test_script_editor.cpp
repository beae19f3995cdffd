// The script window's editing commands: opening and saving with their questions, find and
// replace with their beeps, the window's own keys and the wheel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/MessageTable.h"
#include "platform/Paths.h"
#include "script/host/ScriptHostFixture.h"
#include "script/host/qt/ScriptHighlighter.h"
#include "script/host/qt/ScriptWindow.h"

namespace {

using ScriptEditor = ScriptHostTest;

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

TEST_F(ScriptEditor, OpeningAsksOnlyAboutAChangedTextAndACancelKeepsIt) {
  const std::string path = pvtest::MakeTempDir("script_editor_open") + "/a.pas";
  WriteAll(path, "begin end.\r\n");
  TScriptWindow window(dlg);
  auto& ui = pvtest::Ui();
  ui.fileAnswers.push_back(path);
  window.OpenScriptFile();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_EQ(window.Edit()->toPlainText(), QString("begin end.\n"));
  EXPECT_EQ(window.windowTitle().toStdString(), path);

  window.Edit()->setPlainText("changed");
  window.Edit()->document()->setModified(true);
  ui.boxAnswers.push_back(platform::MsgResult::Cancel);
  ui.fileAnswers.push_back(path);
  window.OpenScriptFile();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, path + LookupMessage(0x20060));
  EXPECT_EQ(ui.boxes[0].buttons, platform::MsgButtons::OkCancel);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(window.Edit()->toPlainText(), QString("changed"));
  EXPECT_EQ(ui.fileAnswers.size(), 1u);  // no file was asked for
}

TEST_F(ScriptEditor, SavingANeverNamedScriptAsksForAName) {
  const std::string folder = pvtest::MakeTempDir("script_editor_save");
  TScriptWindow window(dlg);
  window.Edit()->setPlainText("begin\nend.");
  window.Edit()->document()->setModified(true);
  auto& ui = pvtest::Ui();
  // Cancelled: nothing written anywhere, caption unchanged.
  window.SaveItemClick();
  EXPECT_EQ(window.windowTitle(), QString("noname.pas"));
  EXPECT_FALSE(platform::FileExists("noname.pas"));
  EXPECT_TRUE(window.Edit()->document()->isModified());
  // Named: written with CR LF, the default extension added, the caption follows.
  ui.fileAnswers.push_back(folder + "/first");
  window.SaveItemClick();
  EXPECT_EQ(ReadAll(folder + "/first.PAS"), "begin\r\nend.");
  EXPECT_EQ(window.windowTitle().toStdString(), folder + "/first.PAS");
  EXPECT_FALSE(window.Edit()->document()->isModified());
  // From now on Save writes to that file without asking.
  window.Edit()->setPlainText("x");
  window.SaveItemClick();
  EXPECT_EQ(ReadAll(folder + "/first.PAS"), "x");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ScriptEditor, SaveAsAsksBeforeOverwritingAndCancelChangesNothing) {
  const std::string folder = pvtest::MakeTempDir("script_editor_saveas");
  const std::string path = folder + "/old.pas";
  WriteAll(path, "old");
  TScriptWindow window(dlg);
  window.Edit()->setPlainText("new");
  auto& ui = pvtest::Ui();
  window.SaveAsItemClick();  // the chooser cancelled
  ui.fileAnswers.push_back(path);
  ui.boxAnswers.push_back(platform::MsgResult::Cancel);
  window.SaveAsItemClick();  // the overwrite question cancelled
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(window.windowTitle(), QString("noname.pas"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, path + LookupMessage(0x20050));
  ui.fileAnswers.push_back(path);
  ui.boxAnswers.push_back(platform::MsgResult::Ok);
  window.SaveAsItemClick();
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(window.windowTitle().toStdString(), path);
}

TEST_F(ScriptEditor, FindSelectsTheNextMatchOrBeeps) {
  TScriptWindow window(dlg);
  window.Edit()->setPlainText("Line a; line b; LINE c");
  TFindRequest r;
  r.FindText = "line";
  EXPECT_TRUE(window.DoFindText(r));
  EXPECT_EQ(window.Edit()->textCursor().selectionStart(), 0);
  EXPECT_TRUE(window.DoFindText(r));
  EXPECT_EQ(window.Edit()->textCursor().selectionStart(), 8);
  r.MatchCase = true;
  EXPECT_FALSE(window.DoFindText(r));
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  r.MatchCase = false;
  r.Down = false;
  EXPECT_TRUE(window.DoFindText(r));
  EXPECT_EQ(window.Edit()->textCursor().selectionStart(), 0);
}

TEST_F(ScriptEditor, ReplaceNeedsASelectionAndReplaceAllClosesTheDialog) {
  TScriptWindow window(dlg);
  window.Edit()->setPlainText("a x a x a x");
  TFindRequest r;
  r.FindText = "x";
  r.ReplaceText = "yy";
  window.DoReplaceText(r);  // nothing selected
  EXPECT_EQ(pvtest::Ui().beeps, 1);
  EXPECT_EQ(window.Edit()->toPlainText(), QString("a x a x a x"));
  // One replace leaves the next match selected.
  ASSERT_TRUE(window.DoFindText(r));
  window.DoReplaceText(r);
  EXPECT_EQ(window.Edit()->toPlainText(), QString("a yy a x a x"));
  EXPECT_EQ(window.Edit()->textCursor().selectedText(), QString("x"));
  EXPECT_EQ(window.Edit()->textCursor().selectionStart(), 7);
  // Replace all from the first match on: every later match, then the dialog closes.
  window.Edit()->setPlainText("x a x a x a x");
  QTextCursor c = window.Edit()->textCursor();
  c.setPosition(4);
  c.setPosition(5, QTextCursor::KeepAnchor);
  window.Edit()->setTextCursor(c);
  window.ReplaceItemClick();
  ASSERT_TRUE(window.ReplaceDialog()->isVisible());
  r.ReplaceAll = true;
  window.DoReplaceText(r);
  EXPECT_EQ(window.Edit()->toPlainText(), QString("x a yy a yy a yy"));
  EXPECT_FALSE(window.ReplaceDialog()->isVisible());
  // One undo takes the whole replace-all back.
  window.Edit()->undo();
  EXPECT_EQ(window.Edit()->toPlainText(), QString("x a x a x a x"));
}

void Key(QWidget* w, Qt::KeyboardModifiers mods) {
  QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_A, mods);
  QApplication::sendEvent(w, &over);
  EXPECT_TRUE(over.isAccepted());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, mods);
  QApplication::sendEvent(w, &press);
}

TEST_F(ScriptEditor, CtrlAIsRedoAndCtrlAltAIsSelectAll) {
  TScriptWindow window(dlg);
  QPlainTextEdit* edit = window.Edit();
  edit->setPlainText("abc");
  edit->moveCursor(QTextCursor::End);
  edit->insertPlainText("d");
  edit->undo();
  EXPECT_EQ(edit->toPlainText(), QString("abc"));
  Key(edit, Qt::ControlModifier);
  EXPECT_EQ(edit->toPlainText(), QString("abcd"));
  EXPECT_FALSE(edit->textCursor().hasSelection());
  Key(edit, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(edit->textCursor().selectedText(), QString("abcd"));
  EXPECT_EQ(window.Action("AcRedo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_EQ(window.Action("AcSelectAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
  EXPECT_EQ(window.Action("ExitItem")->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(window.Action("ReplaceItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

TEST_F(ScriptEditor, EachWheelStepScrollsOneLine) {
  TScriptWindow window(dlg);
  QString text;
  for (int i = 0; i < 200; ++i) text += QString("line %1\n").arg(i);
  window.Edit()->setPlainText(text);
  window.show();
  QScrollBar* bar = window.Edit()->verticalScrollBar();
  bar->setValue(50);
  auto wheel = [&](int dy) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(window.Edit()->viewport(), &e);
  };
  wheel(-120);
  EXPECT_EQ(bar->value(), 51);
  wheel(360);
  EXPECT_EQ(bar->value(), 50);
}

TEST_F(ScriptEditor, TheWindowColoursItsEditor) {
  TScriptWindow window(dlg);
  ASSERT_NE(window.SynCorvelSyn1(), nullptr);
  EXPECT_EQ(window.SynCorvelSyn1()->document(), window.Edit()->document());
  TScriptWindow plain(dlg, nullptr, false);
  EXPECT_EQ(plain.SynCorvelSyn1(), nullptr);
}

}  // namespace
