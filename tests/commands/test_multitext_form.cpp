// The Qt form of the multi-line text dialog, driven offscreen.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "commands/draw/MultiText.h"
#include "commands/draw/qt/MultiTextForm.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// Sends synthetic mouse and key events to the form and checks both ends of its link to
// TMultiTextDlg: what the widgets show, and what arrives in state. The fixture owns state and each
// test builds its own form on it, so state outlives the form and can still be read once the dialog
// has closed. Edits in the memo and clicks on the buttons go through the form into state, and
// result() tells how the dialog ended.
class MultiTextFormTest : public pvtest::AppTest {
 protected:
  TMultiTextDlg state;
};

TEST_F(MultiTextFormTest, ShowsTheStateAndHandsTypedLinesBackOnOk) {
  state.MemoLines = {J("一行目"), "2"};
  state.Alignment = 2;
  // FormShow presses the button that matches Alignment, so Alignment has to be set before this
  // call.
  state.FormShow();
  TMultiTextForm form(nullptr, state);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), QString("Multi Text Dialog"));
  EXPECT_EQ(form.Memo()->toPlainText(), QString::fromUtf8("一行目\n2"));
  EXPECT_TRUE(form.SpeedButton(2)->isChecked());
  EXPECT_FALSE(form.SpeedButton(0)->isChecked());
  EXPECT_EQ(form.SpeedButton(1)->toolTip(), QString("Center"));

  QTest::mouseClick(form.SpeedButton(1), Qt::LeftButton);
  EXPECT_EQ(state.Alignment, 1);
  EXPECT_TRUE(form.SpeedButton(1)->isChecked());
  EXPECT_FALSE(form.SpeedButton(2)->isChecked());

  // Return at the end opens a third line, so XY is appended instead of changing the "2".
  form.Memo()->moveCursor(QTextCursor::End);
  QTest::keyClick(form.Memo(), Qt::Key_Return);
  QTest::keyClicks(form.Memo(), "XY");
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(state.MemoLines, (std::vector<std::string>{J("一行目"), "2", "XY"}));
  EXPECT_EQ(state.MemoText(), J("一行目") + "\r\n2\r\nXY\r\n");
}

TEST_F(MultiTextFormTest, ClearEmptiesAndCancelKeepsWhatWasTyped) {
  state.MemoLines = {"old"};
  TMultiTextForm form(nullptr, state);
  form.show();
  QTest::mouseClick(form.ClearButton(), Qt::LeftButton);
  EXPECT_TRUE(form.Memo()->toPlainText().isEmpty());
  EXPECT_TRUE(state.MemoLines.empty());
  QTest::keyClicks(form.Memo(), "kept");
  QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  // Cancel only changes the result code; the typed text still reaches state.
  EXPECT_EQ(state.MemoLines, std::vector<std::string>{"kept"});
}

TEST_F(MultiTextFormTest, OkRefusesACharacterThatCp932CannotHold) {
  TMultiTextForm form(nullptr, state);
  form.show();
  // The leading A could be stored by itself, so the empty MemoLines below shows that one bad
  // character holds back the whole text.
  form.Memo()->setPlainText(QString::fromUtf8("A\xF0\x9F\x98\x80"));  // an emoji
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].text, J("無効な文字列です。"));
  EXPECT_TRUE(form.isVisible());  // still open for the correction
  EXPECT_TRUE(state.MemoLines.empty());
  form.Memo()->setPlainText("A");
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(state.MemoLines, std::vector<std::string>{"A"});
}

}  // namespace
