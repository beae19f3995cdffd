// The recent-file lists (order, duplicates, limits, menu items, settings section) and the
// drawing-information and four-choice dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

#include "document/Document.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "base/MessageTable.h"
#include "shell/DrawingInfo.h"
#include "shell/qt/DrawingInfoDlg.h"
#include "shell/qt/TaskDlg.h"
#include "platform/qt/QtText.h"
#include "support/TestEnv.h"

namespace {

using pvtest::J;
using Items = std::vector<std::string>;

TEST(RecentFiles, NewestFirstWithoutDuplicatesIgnoringCase) {
  TMRUFiles list(9);
  for (const char* p : {"/d/a.zu8", "/d/b.zu8", "/d/c.zu8", "/d/d.zu8", "/d/e.zu8"}) list.Add(p);
  EXPECT_EQ(list.Items(), (Items{"/d/e.zu8", "/d/d.zu8", "/d/c.zu8", "/d/b.zu8", "/d/a.zu8"}));
  list.Add("/D/B.ZU8");  // held at index 3 in other letters: it moves up, spelled as added
  EXPECT_EQ(list.Items(), (Items{"/D/B.ZU8", "/d/e.zu8", "/d/d.zu8", "/d/c.zu8", "/d/a.zu8"}));
  list.Add("");
  EXPECT_EQ(list.Count(), 5);
  // double-byte characters are not folded: their trail bytes may look like letters
  list.Add(J("/d/図a.zu8"));
  list.Add(J("/d/図A.zu8"));
  EXPECT_EQ(list.Items().front(), J("/d/図A.zu8"));
  EXPECT_EQ(list.Count(), 6);
}

TEST(RecentFiles, TheListsKeepNineAndFiveEntries) {
  TMRUFiles files(9);
  EXPECT_EQ(TheMainForm().MRUFiles.MaxEntries(), 9);
  EXPECT_EQ(TheMainForm().MRUFilesDXF.MaxEntries(), 5);
  TMRUFiles dxf(5);
  for (int i = 1; i <= 10; ++i) {
    files.Add("/f" + std::to_string(i));
    dxf.Add("/x" + std::to_string(i));
  }
  EXPECT_EQ(files.Count(), 9);
  EXPECT_EQ(files.Items().front(), "/f10");
  EXPECT_EQ(files.Items().back(), "/f2");  // the oldest went
  EXPECT_EQ(dxf.Items(), (Items{"/x10", "/x9", "/x8", "/x7", "/x6"}));
  // a lower maximum drops the oldest entries
  files.SetMaxEntries(3);
  EXPECT_EQ(files.Items(), (Items{"/f10", "/f9", "/f8"}));
}

TEST(RecentFiles, MenuItems) {
  TMRUFiles list(20);
  EXPECT_TRUE(list.MenuItems().empty());
  list.Add("/a.zu8");
  EXPECT_TRUE(list.MenuItems().empty());  // no anchor, no items
  int rebuilt = 0;
  list.OnMenuChanged = [&](TMRUFiles&) { ++rebuilt; };
  list.SetMenuItem("N3");
  EXPECT_GE(rebuilt, 1);
  ASSERT_EQ(list.MenuItems().size(), 2u);
  EXPECT_TRUE(list.MenuItems()[0].Separator);
  EXPECT_EQ(list.MenuItems()[1].Caption, "&1 /a.zu8");
  EXPECT_EQ(list.MenuItems()[1].Hint, "Opens /a.zu8");
  EXPECT_EQ(list.MenuItems()[1].Tag, 0);

  for (int i = 0; i < 11; ++i) list.Add("/p&q/" + std::to_string(i) + ".zu8");
  ASSERT_EQ(list.MenuItems().size(), 13u);
  EXPECT_EQ(list.MenuItems()[1].Caption, "&1 /p&&q/10.zu8");  // "&" shows as written
  EXPECT_EQ(list.MenuItems()[1].Hint, "Opens /p&q/10.zu8");
  EXPECT_EQ(list.MenuItems()[10].Caption, "&10 /p&&q/1.zu8");
  EXPECT_EQ(list.MenuItems()[11].Caption, "  /p&&q/0.zu8");  // the eleventh: no number
  list.SetFullPath(false);
  EXPECT_EQ(list.MenuItems()[1].Caption, "&1 10.zu8");
  list.SetNumbered(false);
  EXPECT_EQ(list.MenuItems()[1].Caption, "10.zu8");
  list.SetHint("Open %s now");
  EXPECT_EQ(list.MenuItems()[1].Hint, "Open /p&q/10.zu8 now");
  list.OnMenuItem = [](TMRUFiles&, int index, TMRUFiles::TMenuItem& item) { item.Caption += "*"; };
  list.RebuildMenu();
  EXPECT_EQ(list.MenuItems()[1].Caption, "10.zu8*");

  std::string clicked;
  list.OnClick = [&](TMRUFiles&, const std::string& p) { clicked = p; };
  list.ClickItem(list.MenuItems()[12].Tag);
  EXPECT_EQ(clicked, "/a.zu8");
  list.Clear();
  EXPECT_TRUE(list.MenuItems().empty());
}

TEST(RecentFiles, SettingsSection) {
  const std::string ini = pvtest::MakeTempDir("mru") + "/PELVORO9.ini";
  ASSERT_TRUE(platform::WriteFileAtomically(
      ini, "[FileHistory]\r\nFile1=/a.zu8\r\nFile2=/b.zu8\r\nFile4=/d.zu8\r\n[Other]\r\nKey=1\r\n"));
  TMRUFiles list(9);
  list.LoadFromIni(ini, "FileHistory");
  EXPECT_EQ(list.Items(), (Items{"/a.zu8", "/b.zu8"}));  // loading stops at the missing File3

  ASSERT_TRUE(platform::WriteFileAtomically(ini, "[FileHistory]\r\nFile1=/x/A.zu8\r\nFile2=/X/a.ZU8\r\nFile3=/y\r\n"));
  list.LoadFromIni(ini, "FileHistory");
  EXPECT_EQ(list.Items(), (Items{"/x/A.zu8", "/y"}));

  list.Add("/z");
  ASSERT_TRUE(list.SaveToIni(ini, "FileHistory"));
  platform::IniFile read(ini);
  EXPECT_EQ(read.ReadString("FileHistory", "File1", ""), "/z");
  EXPECT_EQ(read.ReadString("FileHistory", "File3", ""), "/y");
  TMRUFiles again(9);
  again.LoadFromIni(ini, "FileHistory");
  EXPECT_EQ(again.Items(), list.Items());

  // an empty list leaves the section empty
  TMRUFiles empty(9);
  ASSERT_TRUE(empty.SaveToIni(ini, "FileHistory"));
  EXPECT_TRUE(platform::IniFile(ini).ReadSection("FileHistory").empty());
  // the other prefix
  TMRUFiles dxf(5);
  dxf.Prefix = "Dxf";
  dxf.Add("/e.dxf");
  ASSERT_TRUE(dxf.SaveToIni(ini, "FileHistoryDXF"));
  EXPECT_EQ(platform::IniFile(ini).ReadString("FileHistoryDXF", "Dxf1", ""), "/e.dxf");
}

TEST(SpecDialog, Dates) {
  EXPECT_EQ(FormatOleDate(0.0), "");  // never set
  EXPECT_EQ(FormatOleDate(1.0), "");  // 31 December 1899
  EXPECT_EQ(FormatOleDate(2.0), "1900/01/01");
  EXPECT_EQ(FormatOleDate(45351.75), "2024/02/29");
  EXPECT_EQ(ParseOleDate("2024/02/29"), 45351.0);
  EXPECT_EQ(ParseOleDate("2023/02/29"), 0.0);
  EXPECT_EQ(ParseOleDate("    /  /  "), 0.0);
  EXPECT_EQ(ParseOleDate("2024/13/01"), 0.0);
  EXPECT_EQ(ParseOleDate("abc"), 0.0);
  EXPECT_EQ(FormatOleDate(ParseOleDate("1999/12/31")), "1999/12/31");
}

TEST(SpecDialog, ShowEditAndCancel) {
  TDocument d;
  d.DocHeader.Created = 0.0;
  d.DocHeader.Updated = 45351.0;
  std::strcpy(d.DocHeader.Title, "T");
  TSpecDlg dlg;
  dlg.FormCreate();
  EXPECT_EQ(dlg.Caption, LookupMessage(0x14000));
  dlg.FormShow(d);
  EXPECT_EQ(dlg.Title, "T");
  EXPECT_EQ(dlg.MakeDate, "");
  EXPECT_EQ(dlg.UpDate, "2024/02/29");
  // OK without typing keeps the empty date as 0.0 and marks the document modified
  dlg.BitBtn2Click();
  EXPECT_EQ(d.DocHeader.Created, 0.0);
  EXPECT_EQ(d.DocHeader.Updated, 45351.0);
  EXPECT_EQ(d.Modified, 1);

  // Today, then OK: today's date at midnight
  d.Modified = 0;
  dlg.FormShow(d);
  dlg.MakeDateNowClick();
  dlg.BitBtn2Click();
  EXPECT_EQ(d.DocHeader.Created, TodayOleDate());
  EXPECT_EQ(d.DocHeader.Created, static_cast<double>(static_cast<int64_t>(d.DocHeader.Created)));

  // Esc or Cancel changes nothing
  d.Modified = 0;
  TSpecDlg::ModalHook = [](TSpecDlg& s) {
    s.Title = "changed";
    s.FormKeyDown(27);
    return s.ModalResult;
  };
  EXPECT_EQ(dlg.ShowModal(d), 2);
  TSpecDlg::ModalHook = nullptr;
  EXPECT_STREQ(d.DocHeader.Title, "T");
  EXPECT_EQ(d.Modified, 0);

  // a memo longer than its field keeps 1023 bytes and no lone lead byte
  dlg.FormShow(d);
  std::string memo = "x";
  for (int i = 0; i < 600; ++i) memo += J("図");
  dlg.Memo = memo;
  dlg.BitBtn2Click();
  EXPECT_EQ(std::string(d.DocHeader.Memo), memo.substr(0, 1023));
  dlg.Memo = "y" + memo;
  dlg.BitBtn2Click();
  EXPECT_EQ(std::string(d.DocHeader.Memo), ("y" + memo).substr(0, 1022));
}

TEST(TaskDialog, SetupAndChoices) {
  TTaskDlg& t = TaskDlg();
  SetupTaskDialog("msg", "one", "two", "three", "", "check");
  EXPECT_FALSE(t.Button4Visible);
  EXPECT_EQ(t.Height, 200);
  EXPECT_EQ(t.CheckTop, 140);
  SetupTaskDialog("msg", "one", "two", "three", "four", "check");
  EXPECT_TRUE(t.Button4Visible);
  EXPECT_EQ(t.Height, 225);
  EXPECT_EQ(t.CheckTop, 165);

  TheMainForm().AppTitle = "Pelvoro Ver9";
  TTaskDlg::ModalHook = [](TTaskDlg& d) {
    EXPECT_FALSE(d.Checked);  // cleared at every showing
    EXPECT_EQ(d.Caption, "Pelvoro Ver9");
    d.Checked = true;
    d.ButtonClick(2);
    return d.ModalResult;
  };
  EXPECT_EQ(t.ShowModal(), 102);
  EXPECT_EQ(t.CheckState, 1);
  TTaskDlg::ModalHook = [](TTaskDlg& d) {
    d.ButtonClick(4);
    return d.ModalResult;
  };
  EXPECT_EQ(t.ShowModal(), 104);
  EXPECT_EQ(t.CheckState, 0);
  TTaskDlg::ModalHook = [](TTaskDlg&) { return 0; };  // closed by its close box
  EXPECT_EQ(t.ShowModal(), 2);
  EXPECT_EQ(t.CheckState, 0);  // kept from the last button
  TTaskDlg::ModalHook = nullptr;
}

// The Qt forms over the same state: what the user types and clicks reaches the logic.
TEST(TaskDialog, QtForm) {
  SetupTaskDialog("msg", "one", "two", "three", "", "check");
  int height = 0, checkTop = 0;
  bool fourth = true;
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    height = w->height();
    fourth = w->findChild<QPushButton*>("RzButton4")->isVisible();
    auto* check = w->findChild<QCheckBox*>("RzCheckBox1");
    checkTop = check->y();
    check->setChecked(true);
    w->findChild<QPushButton*>("RzButton3")->click();
  });
  EXPECT_EQ(TaskDlg().ShowModal(), 103);
  EXPECT_EQ(TaskDlg().CheckState, 1);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(checkTop, 140);
  EXPECT_FALSE(fourth);
}

TEST(SpecDialog, QtForm) {
  InstallDrawingInfoForm();
  TDocument d;
  std::strcpy(d.DocHeader.Title, "old");
  d.DocHeader.Created = 45351.0;
  QTimer::singleShot(0, [] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>("MakeDate")->text(), "2024/02/29");
    w->findChild<QLineEdit*>("Title")->setText(platform::ToQ(J("新しい題名")));
    w->findChild<QLineEdit*>("UpDate")->setText("2025/01/02");
    w->findChild<QPlainTextEdit*>("Memo")->setPlainText("a\nb");
    w->findChild<QPushButton*>("BitBtn2")->click();
  });
  EXPECT_EQ(SpecDlg().ShowModal(d), 1);
  EXPECT_EQ(std::string(d.DocHeader.Title), J("新しい題名"));
  EXPECT_EQ(FormatOleDate(d.DocHeader.Updated), "2025/01/02");
  EXPECT_EQ(d.DocHeader.Created, 45351.0);
  EXPECT_STREQ(d.DocHeader.Memo, "a\r\nb");
  EXPECT_EQ(d.Modified, 1);

  // Cancel keeps the header
  QTimer::singleShot(0, [] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    w->findChild<QLineEdit*>("Title")->setText("x");
    w->findChild<QPushButton*>("BitBtn1")->click();
  });
  EXPECT_EQ(SpecDlg().ShowModal(d), 2);
  EXPECT_EQ(std::string(d.DocHeader.Title), J("新しい題名"));
}

}  // namespace
