// The user dialog a script lays out: placement by number and by order, the counters, what a
// run start keeps, and the Qt dialog's layout and entries read back.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/Paths.h"
#include "script/host/ScriptHostFixture.h"
#include "script/host/UserDlg.h"
#include "script/host/qt/ScriptWindow.h"
#include "script/host/qt/UserDlgQt.h"

namespace {

// Answers ShowDlg without a window and remembers what it was shown.
class FakeView : public TUserDlgView {
 public:
  bool ShowModal(TUserDlg& d) override {
    ++shown;
    okLeft = d.OkBtn.Left, okTop = d.OkBtn.Top, cancelLeft = d.CanBtn.Left, cancelTop = d.CanBtn.Top;
    return answer;
  }
  bool PictureSize(const std::string&, int32_t& w, int32_t& h) override {
    w = 16, h = 8;
    return true;
  }
  int shown = 0;
  bool answer = true;
  int okLeft = 0, okTop = 0, cancelLeft = 0, cancelTop = 0;
};

class UserDialog : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    dlg.UserDlg().View = &view;
  }
  void TearDown() override {
    dlg.UserDlg().View = nullptr;
    ScriptHostTest::TearDown();
  }
  TUserDlg& U() { return dlg.UserDlg(); }
  FakeView view;
};

TEST_F(UserDialog, LabelsAreTakenInOrderUpToTwenty) {
  ASSERT_TRUE(Run("begin InitDlg; AddLabel(100, 50, 30, 13, 'a'); AddLabel(10, 5, 40, 13, 'b'); end."));
  EXPECT_TRUE(U().Label[0].Visible);
  EXPECT_EQ(U().Label[0].Text, "a");
  EXPECT_EQ(U().Label[0].Left, 100);
  EXPECT_EQ(U().Label[1].Text, "b");
  EXPECT_EQ(U().Label[1].Top, 5);
  EXPECT_FALSE(U().Label[2].Visible);
  EXPECT_EQ(dlg.LabelCount, 2);

  ASSERT_TRUE(Run("var i: integer; begin InitDlg; for i := 1 to 20 do AddLabel(i, 0, 10, 10, 'x'); "
                  "AddLabel(999, 0, 10, 10, 'extra'); end."));
  EXPECT_EQ(dlg.LabelCount, 21);
  for (const TUserDlgControl& l : U().Label) EXPECT_EQ(l.Text, "x");
  EXPECT_EQ(U().Label[19].Left, 20);
  ASSERT_TRUE(Run("begin InitDlg; AddLabel(1, 1, 1, 1, 'again'); end."));
  EXPECT_EQ(U().Label[0].Text, "again");
  EXPECT_EQ(U().Label[1].Text, "");
  EXPECT_FALSE(U().Label[1].Visible);
}

TEST_F(UserDialog, EditsAndCheckBoxesByNumber) {
  ASSERT_TRUE(Run("begin InitDlg; AddEdit(3, 1, 2, 60, 21, '0'); AddEdit(21, 1, 2, 3, 4, 'no'); "
                  "AddCheckBox(2, 7, 8, true, 'abcd'); AddCheckBox(11, 7, 8, true, 'no'); "
                  "AddCheckBox(1, 7, 8, false, '中心'); "
                  "Writeln(GetDlgText(3)); Writeln('[' + GetDlgText(0) + ']'); "
                  "if CheckBoxChecked(2) then Writeln('on'); if not CheckBoxChecked(11) then Writeln('none'); end."));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0", "[]", "on", "none"}));
  EXPECT_TRUE(U().Edit[2].Visible);
  EXPECT_EQ(U().CheckBox[1].Width, 45);  // 7 x 4 bytes + 17
  EXPECT_EQ(U().CheckBox[0].Width, 45);  // two double-byte characters are four bytes
  EXPECT_TRUE(U().CheckBox[1].Visible);
}

TEST_F(UserDialog, ShowDlgPlacesTheButtonsFromTheClientSize) {
  ASSERT_TRUE(Run("begin if ShowDlg(400, 300, 'T') then Writeln('ok'); end."));
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"ok"});
  EXPECT_EQ(view.okLeft, 200);
  EXPECT_EQ(view.okTop, 268);
  EXPECT_EQ(view.cancelLeft, 290);
  EXPECT_EQ(view.cancelTop, 268);
  EXPECT_EQ(U().Bevel1.Width, 384);
  EXPECT_EQ(U().Bevel1.Height, 250);
  EXPECT_EQ(U().Caption, "T");
}

TEST_F(UserDialog, RadioItemsNeverChosenGiveMinusOneAndNothing) {
  ASSERT_TRUE(Run("begin InitDlg; AddRadio('r', 1, 2, 100, 60, 2); RadioItemsAdd('p'); RadioItemsAdd('q'); "
                  "Writeln(IntToStr(GetRadioIndex)); Writeln('[' + GetRadioItemsText + ']'); end."));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"-1", "[]"}));
  // A run start keeps the items; placing the group again chooses the first.
  SetLines({});
  ASSERT_TRUE(Run("begin AddRadio('r', 1, 2, 100, 60, 2); Writeln(GetRadioItemsText); end."));
  EXPECT_EQ(Lines(), std::vector<std::string>{"p"});
  EXPECT_EQ(U().RadioGroup.Items.size(), 2u);
}

TEST_F(UserDialog, ARunStartHidesThePlacedControlsButKeepsTheirTexts) {
  ASSERT_TRUE(Run("begin InitDlg; AddLabel(1, 1, 1, 1, 'a'); AddEdit(1, 1, 1, 1, 1, 'e'); end."));
  ASSERT_TRUE(Run("begin end."));
  EXPECT_FALSE(U().Label[0].Visible);
  EXPECT_FALSE(U().Edit[0].Visible);
  EXPECT_EQ(U().Label[0].Text, "a");
  EXPECT_EQ(U().Edit[0].Text, "e");
  EXPECT_EQ(dlg.LabelCount, 0);
}

TEST_F(UserDialog, AMissingPictureIsReportedAndCountsNothing) {
  const std::string folder = pvtest::MakeTempDir("user_dlg_images") + "/";
  platform::MakeFolders(folder + "script");
  {
    FILE* f = std::fopen((folder + "script/pic.bmp").c_str(), "wb");
    std::fputs("x", f);
    std::fclose(f);
  }
  const std::string kept = dlg.Form().ProgramFolder;
  dlg.Form().ProgramFolder = folder;
  const bool ran = Run("begin InitDlg; AddImage(1, 2, 'missing.bmp'); AddImage(3, 4, 'pic.bmp'); end.");
  dlg.Form().ProgramFolder = kept;
  ASSERT_TRUE(ran);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  // "Script" is found whatever its case on disk.
  EXPECT_EQ(pvtest::Ui().boxes[0].text, folder + "script/missing.bmp Not Found");
  EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Error);
  EXPECT_EQ(dlg.ImageCount, 1);
  EXPECT_TRUE(U().Image[0].Visible);
  EXPECT_EQ(U().Image[0].Left, 3);
  EXPECT_EQ(U().Image[0].Width, 16);
}

using UserDialogQt = ScriptHostTest;

TEST_F(UserDialogQt, TheDialogShowsTheLayoutAndGivesTheEntriesBack) {
  TScriptWindow window(dlg);
  QPoint ok, cancel;
  QString firstFocus;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QDialog* d = window.UserDlgView()->Current();
    if (!d) return;
    poll.stop();
    ok = d->findChild<QPushButton*>("OkBtn")->pos();
    cancel = d->findChild<QPushButton*>("CanBtn")->pos();
    d->findChild<QLineEdit*>("Edit2")->setText("42");
    d->findChild<QPushButton*>("OkBtn")->click();
  });
  poll.start();
  // The window's editor holds the script a run takes.
  window.Edit()->setPlainText(
      "begin InitDlg; AddEdit(1, 10, 10, 50, 21, '0'); AddEdit(2, 10, 40, 50, 21, '0'); "
      "AddRadio('r', 100, 10, 100, 60, 1); RadioItemsAdd('p'); "
      "if ShowDlg(400, 300, 'T') then Writeln('ok'); "
      "Writeln(GetDlgText(1)); Writeln(GetDlgText(2)); "
      "Writeln(IntToStr(GetRadioIndex)); Writeln('[' + GetRadioItemsText + ']'); end.");
  ASSERT_TRUE(dlg.ExecuteScript());
  EXPECT_EQ(ok, QPoint(200, 268));
  EXPECT_EQ(cancel, QPoint(290, 268));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ok", "0", "42", "-1", "[]"}));
}

}  // namespace
