// The settings dialog: its tabs and captions, OK that writes the settings file in its order
// and refuses a value that is no number, Cancel that writes nothing, the colour presets, the
// pickers, the script buttons and the symbol icons.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Config.h"
#include "base/MessageTable.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/qt/QtText.h"
#include "shell/MainForm.h"
#include "shell/SettingsDialog.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/SettingsDialog.h"
#include "shell/qt/SymbolIcons.h"
#include "support/TestEnv.h"

using platform::MsgResult;
using platform::ToQ;
using pvtest::J;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened also gives the empty string, so a missing file and an empty one
// look alike here. Tests that keep the text as a yardstick therefore first assert that it is not
// empty. Binary mode keeps "\r\n" as it stands in the file.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, because an ofstream does not create them. The stream is a
// temporary, so the bytes are flushed and the file closed before the function returns. An existing
// file is replaced.
void Touch(const fs::path& p, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class SettingsDialogTest : public pvtest::AppTest {
 protected:
  // The environment variable is set before ResetProgramFolder, so that a folder worked out from
  // then on is the test's own. The store and the form go back to their defaults because all tests
  // of the process share them.
  void SetUp() override {
    AppTest::SetUp();
    // The old value is copied into a string at once, since a later setenv may make the pointer
    // from getenv invalid.
    const char* old = std::getenv("PELVORO9_HOME");
    oldHome_ = old ? old : "";
    home_ = pvtest::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("PELVORO9_HOME", home_.c_str(), 1);
    platform::ResetProgramFolder();
    LoadMessageTable();
    ConfigDlg().ResetDefaults();
    TheMainForm().ResetWindowState();
  }
  void TearDown() override {
    // The chooser is set on the class, not on one dialog, so it would outlive the test that
    // installed it.
    TSettingsDialog::SetColorChooser(nullptr);
    ConfigDlg().ResetDefaults();
    TheMainForm().ResetWindowState();
    setenv("PELVORO9_HOME", oldHome_.c_str(), 1);
    platform::ResetProgramFolder();
  }
  // Tests read and write this path directly. Its absence after a step is their proof that nothing
  // was stored.
  fs::path Ini() const { return fs::path(home_) / "PELVORO9.ini"; }
  // Puts the values that depend on the test folder at fixed texts, so the written file can be
  // compared with a stored one.
  static void FixPaths(TSettingsDialog& d) {
    // These texts also stand in the stored ok_written.ini, so changing one here means changing it
    // there.
    const std::pair<const char*, const char*> folders[] = {
        {"Ra7FolderEdit", "/data/DRAW"},     {"DxfFolderEdit", "/data/DXF"}, {"SymbolFolderEdit", "/data/SYMBOL"},
        {"TitleFolderEdit", "/data/TITLE"},  {"NcFolderEdit", "/data/NC"},
    };
    for (auto [name, text] : folders) d.Control<QLineEdit>(name)->setText(text);
    d.Control<QPlainTextEdit>("ScriptList")->setPlainText("/data/Script/a.pas\n/data/Script/b.pas");
  }
  std::string home_, oldHome_;
};

TEST_F(SettingsDialogTest, TwelveTabsAndEveryCaptionFromItsId) {
  TSettingsDialog d;
  ASSERT_EQ(d.PageControl()->count(), 12);
  const auto& tabs = settings::Tabs();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(tabs[static_cast<size_t>(i)].Name);
    EXPECT_EQ(d.PageControl()->widget(i)->objectName(), QString(tabs[static_cast<size_t>(i)].Name));
    EXPECT_EQ(d.PageControl()->tabText(i), ToQ(LookupMessage(tabs[static_cast<size_t>(i)].Id)));
    // The comparison above would also hold if both sides were the placeholder for a text that was
    // not found, so the placeholder is ruled out separately.
    EXPECT_NE(d.PageControl()->tabText(i), "***");
  }
  // The loop checks the dialog against the tab table, which would not notice a wrong id in the
  // table itself. Literal texts for the first and last tab, and for the window title, do.
  EXPECT_EQ(d.PageControl()->tabText(0), QString::fromUtf8("表示"));
  EXPECT_EQ(d.PageControl()->tabText(11), QString("CAM"));
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("環境設定"));
  // Every captioned control is there, and the language file has its text.
  for (const settings::TCaptionInfo& c : settings::Captions()) {
    SCOPED_TRACE(c.Control);
    EXPECT_NE(d.findChild<QWidget*>(c.Control), nullptr);
    EXPECT_NE(LookupMessage(c.Id), "***");
  }
  EXPECT_EQ(d.Control<QPushButton>("InitColorButton")->text(), QString::fromUtf8("規定色"));
  EXPECT_EQ(d.findChild<QLabel*>("ArrowLenEditLabel")->text(), QString::fromUtf8("（Ａ）矢印の長さ"));
  // The orientation items come from their texts.
  EXPECT_EQ(d.findChild<QAbstractButton*>("PaperDirectionRadioItem1")->text(), QString::fromUtf8("縦"));
  // Cancel is the default button.
  EXPECT_TRUE(d.Control<QPushButton>("CancelButton")->isDefault());
  EXPECT_FALSE(d.Control<QPushButton>("OkButton")->isDefault());
}

TEST_F(SettingsDialogTest, OkWritesEveryKeyInItsOrder) {
  ConfigDlg().LoadSettings();
  TSettingsDialog d;
  d.FormShow();
  // Comes after FormShow, which loads the settings into the controls and would overwrite texts set
  // earlier.
  FixPaths(d);
  // A few values changed by hand, one of each kind of control.
  d.Control<QLineEdit>("GridEdit")->setText("5");
  d.Control<QLineEdit>("ArrowLenEdit")->setText("12");  // outside 0.1..10: its default
  d.Control<QLineEdit>("Dash1Edit")->setText("x");      // no number: 1
  d.Control<QCheckBox>("ShowGridCheck")->setChecked(true);
  d.SetRadioIndex("AutoSaveRadio", 4);
  d.Control<QComboBox>("AutoPenMarkCombo")->setCurrentIndex(5);
  d.Control<QSpinBox>("MovieTimeRzSpinEdit")->setValue(250);
  d.Control<QPlainTextEdit>("QuickText")->setPlainText(QString::fromUtf8("φ10\n\nキリ"));
  d.Control<QComboBox>("LangCombo")->setEditText("English.ms9");
  d.OkButtonClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // Two of the typed values cannot be used as they are, "12" for the arrow length and "x" for the
  // dash, yet no message appears. Such values are replaced silently, unlike the texts that the
  // next test expects to be refused.
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
  const std::string expected = Slurp(fs::path(PELVORO_TEST_DATA) / "settings" / "ok_written.ini");
  // Without this, a missing yardstick and a missing settings file would both read as "" and
  // compare equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Slurp(Ini()), expected);
  // The store took them, and the controls show the store again.
  EXPECT_EQ(ConfigDlg().Grid, 5.0);
  // The store holds the count that the radio item stands for, not its position: index 4 becomes
  // 500.
  EXPECT_EQ(ConfigDlg().AutoSaveCount, 500);
  // "φ10", an empty line and "キリ" make three entries, so a blank line in the middle is kept.
  EXPECT_EQ(ConfigDlg().QuickText.size(), 3u);
  // The typed "12" has become 2.5, which shows both the replacement by the default and that the
  // controls were filled again after OK.
  EXPECT_EQ(d.Control<QLineEdit>("ArrowLenEdit")->text(), "2.5");
}

TEST_F(SettingsDialogTest, OkWithATextThatIsNoNumberNamesTheFieldAndWritesNothing) {
  struct Case {
    const char* edit;
    const char* text;
    const char* named;  // the caption that the message names
  };
  const Case cases[] = {
      {"GridEdit", "abc", "グリッド初期値"},
      {"ZoomFacEdit", "1,5", "ズーム係数"},
      {"ScrollFacEdit", "1.5", "スクロール量"},  // a whole number is wanted
      {"ArrowLenEdit", "", "（Ａ）矢印の長さ"},
      {"PrintMoveYEdit", "2mm", "縦方向出力補正量"},
      {"DxfTextFactorEdit", "x", "出力文字係数"},
      {"NcTextGapEdit", "-", "NC注記矢印の隙間"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // Clears the boxes recorded for the previous case, so that the count of exactly one below
    // belongs to this case.
    pvtest::Ui().Reset();
    fs::remove(Ini());
    ConfigDlg().ResetDefaults();
    TSettingsDialog d;
    d.FormShow();
    // A valid change made beside the bad one. If OK took over values one at a time before finding
    // the bad text, the store would show this switch as true.
    d.Control<QCheckBox>("ShowGridCheck")->setChecked(true);
    d.Control<QLineEdit>(c.edit)->setText(QString::fromUtf8(c.text));
    d.OkButtonClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FALSE(fs::exists(Ini()));
    EXPECT_FALSE(ConfigDlg().ShowGrid);  // the store keeps its values
    ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
    const std::string& text = pvtest::Ui().boxes[0].text;
    // The recorded text is in code page 932, so the caption is converted with J before the search.
    // The conversion to UTF-8 serves the failure output.
    EXPECT_NE(text.find(J(c.named)), std::string::npos) << platform::Cp932ToUtf8(text);
    EXPECT_NE(text.find(LookupMessage(settings::kTxtNotANumber)), std::string::npos);
    EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Error);
  }
}

TEST_F(SettingsDialogTest, CancelWritesNothingAndTheNextShowingReloads) {
  ConfigDlg().LoadSettings();
  TSettingsDialog d;
  d.FormShow();
  FixPaths(d);
  d.OkButtonClick();
  // The file from a first OK is the yardstick: after the cancelled changes it must still be the
  // same byte for byte.
  const std::string written = Slurp(Ini());
  ASSERT_FALSE(written.empty());

  d.FormShow();
  // The answer is queued before the click because the question is asked and answered inside the
  // handler.
  pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
  d.BlackColorTypeButtonClick();
  d.Control<QLineEdit>("GridEdit")->setText("77");
  d.Control<QPlainTextEdit>("SymbolList")->setPlainText("X.QS7");
  EXPECT_EQ(d.ButtonColor("ScreenColorButton"), 0x000000u);
  d.Control<QPushButton>("CancelButton")->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(Slurp(Ini()), written);
  // The button showed black (0x000000) a moment ago while the store still holds white. Changes
  // stay in the controls until OK.
  EXPECT_EQ(ConfigDlg().ScreenColor(), 0xFFFFFFu);

  d.FormShow();
  EXPECT_EQ(d.ButtonColor("ScreenColorButton"), 0xFFFFFFu);
  EXPECT_EQ(d.Control<QLineEdit>("GridEdit")->text(), "10");
  // The list typed before Cancel had one line. Nine lines mean that the stored list came back.
  EXPECT_EQ(d.Control<QPlainTextEdit>("SymbolList")->toPlainText().split('\n').size(), 9);
  // The stored setting has this box checked, whereas the Default colour preset in the next test
  // unchecks it. The preset is thus not the same as resetting the settings.
  EXPECT_TRUE(d.Control<QCheckBox>("BlackConvertCheck")->isChecked());
}

TEST_F(SettingsDialogTest, ColourPresetsSetTheirTableAndNothingElse) {
  struct Case {
    settings::TColorPreset preset;
    const char* question;
    uint32_t screen, xorColor;
    int autoPenLine;
    bool black, white;
  };
  const Case cases[] = {
      {settings::TColorPreset::BlackBased, "黒系に設定しますか？", 0x000000, 0x4B9600, 7, true, false},
      {settings::TColorPreset::Default, "既定色に戻しますか？", 0xFFFFFF, 0xB469FF, 0, false, true},
  };
  for (const Case& c : cases) {
    pvtest::Ui().Reset();
    TSettingsDialog d;
    d.FormShow();
    // Other values first, so that the preset shows what it sets.
    d.Control<QComboBox>("AutoPenLineCombo")->setCurrentIndex(3);
    d.Control<QComboBox>("AutoPenDimCombo")->setCurrentIndex(4);
    d.Control<QComboBox>("SymbolColorCombo")->setCurrentIndex(6);
    // Both boxes start opposite to what the preset should give, so a preset that leaves them alone
    // fails.
    d.Control<QCheckBox>("BlackConvertCheck")->setChecked(!c.black);
    d.Control<QCheckBox>("WhiteConvertCheck")->setChecked(!c.white);
    // Stands in for the colour dialog, which would wait for a user. Every button clicked below
    // gets 0x123456, a value that neither preset sets.
    TSettingsDialog::SetColorChooser([](uint32_t, QWidget*) { return std::optional<uint32_t>(0x123456); });
    for (const char* b : {"ScreenColorButton", "GridColorButton", "SeekColorButton"})
      d.ScreenColorButtonClick(d.Control<QPushButton>(b));
    EXPECT_EQ(d.ButtonColor("GridColorButton"), 0x123456u);

    // No: nothing changes.
    pvtest::Ui().boxAnswers.push_back(MsgResult::No);
    // The preset picks which handler runs. With No queued, the handler must return with the chosen
    // colours still in place.
    c.preset == settings::TColorPreset::BlackBased ? d.BlackColorTypeButtonClick() : d.InitColorButtonClick();
    EXPECT_EQ(d.ButtonColor("ScreenColorButton"), 0x123456u);
    ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
    EXPECT_EQ(pvtest::Ui().boxes[0].text, J(c.question));
    EXPECT_EQ(pvtest::Ui().boxes[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Question);

    pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
    c.preset == settings::TColorPreset::BlackBased ? d.BlackColorTypeButtonClick() : d.InitColorButtonClick();
    // The two presets differ here in the screen and xor colours; the other eight entries are the
    // same for both.
    const std::pair<const char*, uint32_t> colours[] = {
        {"TempColorButton", 0x008000},        {"ScreenColorButton", c.screen},    {"GridColorButton", 0xC00000},
        {"TitleColorButton", 0xDEC4B0},       {"TrapColorButton", 0xCBC0FF},      {"HitColorButton", 0x00D7FF},
        {"XorColorButton", c.xorColor},       {"BackPageColorButton", 0xEBCE87},  {"SeekColorButton", 0x4763FF},
        {"CrossCursorColorButton", 0xC0C0C0},
    };
    for (auto [name, colour] : colours) EXPECT_EQ(d.ButtonColor(name), colour) << name;
    EXPECT_EQ(d.Control<QComboBox>("AutoPenLineCombo")->currentIndex(), c.autoPenLine);
    // Checks the item's text as well as its index, so a reordered list, where 7 is no longer
    // "White", is noticed.
    EXPECT_EQ(d.Control<QComboBox>("AutoPenLineCombo")->currentText(), c.autoPenLine == 7 ? "White" : "Black");
    EXPECT_EQ(d.Control<QCheckBox>("BlackConvertCheck")->isChecked(), c.black);
    EXPECT_EQ(d.Control<QCheckBox>("WhiteConvertCheck")->isChecked(), c.white);
    // The values 4 and 6 were set before the preset and must survive it: of the pen combos checked
    // here, the line pen alone follows the preset.
    EXPECT_EQ(d.Control<QComboBox>("AutoPenDimCombo")->currentIndex(), 4);
    EXPECT_EQ(d.Control<QComboBox>("SymbolColorCombo")->currentIndex(), 6);
    // Nothing is stored before OK.
    EXPECT_FALSE(fs::exists(Ini()));
    // After the black preset the combo shows 7 while the store still has 0. For the default preset
    // both are 0, so it is the first case that tells them apart.
    EXPECT_EQ(ConfigDlg().AutoPenLine, 0);
  }
}

TEST_F(SettingsDialogTest, PickersAddExistingFilesAndFillTheEdits) {
  TSettingsDialog d;
  d.FormShow();
  const std::string symbols = home_ + "/SYMBOL";
  Touch(fs::path(symbols) / "Bolt.qs7");
  d.Control<QLineEdit>("SymbolFolderEdit")->setText(ToQ(symbols));
  d.Control<QPlainTextEdit>("SymbolList")->setPlainText("S.QS7");
  auto& ui = pvtest::Ui();
  // One answer for each of the two clicks: the first names a file that exists, the second one that
  // does not.
  ui.fileAnswers = {symbols + "/Bolt.qs7", symbols + "/Missing.qs7"};
  d.Control<QPushButton>("SymbolSelectButton")->click();
  d.Control<QPushButton>("SymbolSelectButton")->click();
  // The picked symbol is added by file name without its folder, and the missing one is not added.
  // "S.QS7" stays although no such file was made: the entries already in the list are not checked
  // by a pick.
  EXPECT_EQ(d.Control<QPlainTextEdit>("SymbolList")->toPlainText(), "S.QS7\nBolt.qs7");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, J("ファイルが見つかりません。"));
  EXPECT_EQ(ui.boxes[0].icon, platform::MsgIcon::Error);

  const std::string script = home_ + "/Script/Slot.pas";
  Touch(script);
  d.Control<QPlainTextEdit>("ScriptList")->setPlainText("");
  ui.fileAnswers = {script};
  d.Control<QPushButton>("ScriptFileInsertButton")->click();
  // A script is kept with its full path, unlike a symbol. Starting from an empty list leaves no
  // blank line in front.
  EXPECT_EQ(d.Control<QPlainTextEdit>("ScriptList")->toPlainText(), ToQ(script));

  // A folder button titles the chooser with its label's text; the NC folder's keeps the last.
  ui.chooserCaptions.clear();
  ui.fileAnswers = {"/tmp/b", "", "/tmp/nc"};
  d.findChild<QToolButton*>("DxfFolderEditButton")->click();
  d.findChild<QToolButton*>("TitleFolderEditButton")->click();  // cancelled: the edit keeps its text
  d.findChild<QToolButton*>("NcFolderEditButton")->click();
  ASSERT_EQ(ui.chooserCaptions.size(), 3u);
  EXPECT_EQ(ui.chooserCaptions[0], J("DXFフォルダ"));
  // The title folder's button was clicked just before, and its caption remains although that
  // choice was cancelled.
  EXPECT_EQ(ui.chooserCaptions[2], J("図枠フォルダ"));
  EXPECT_EQ(d.Control<QLineEdit>("DxfFolderEdit")->text(), "/tmp/b");
  EXPECT_EQ(d.Control<QLineEdit>("TitleFolderEdit")->text(), ToQ(ConfigDlg().TitleFolder));
  EXPECT_EQ(d.Control<QLineEdit>("NcFolderEdit")->text(), "/tmp/nc");

  // The space in the folder name must reach the edit unchanged, without quotes or a cut.
  ui.fileAnswers = {"/opt/nc viewer/view"};
  d.findChild<QToolButton*>("NcViewToolEditButton")->click();
  EXPECT_EQ(d.Control<QLineEdit>("NcViewToolEdit")->text(), "/opt/nc viewer/view");
}

TEST_F(SettingsDialogTest, LanguageListComesFromTheLangFolder) {
  // A program folder without its own "Lang" lists the files the program was built with.
  TSettingsDialog d;
  d.FormShow();
  // The pointer is used again after the second FormShow: the combo is refilled, not replaced.
  auto* lang = d.Control<QComboBox>("LangCombo");
  EXPECT_GE(lang->findText("Japanese.ms9"), 0);
  EXPECT_EQ(lang->currentText(), "Japanese.ms9");
  // One of its own replaces them.
  Touch(fs::path(home_) / "Lang" / "Deutsch.ms9");
  d.FormShow();
  EXPECT_EQ(lang->count(), 1);
  EXPECT_EQ(lang->itemText(0), "Deutsch.ms9");
  EXPECT_EQ(lang->currentText(), "Japanese.ms9");  // the stored name stays shown
}

TEST_F(SettingsDialogTest, TheToolsMenuShowsTheDialogAndTheStartMakesTheConstructionLineIcon) {
  TMainForm& form = TheMainForm();
  form.FormCreate();
  TMainWindow w;
  // The construction-line colour of the settings file, at start.
  std::ofstream(Ini()) << "[CONFIG]\r\nTempColor=255\r\n";
  ConfigDlgFormCreate(&w);
  const QImage icon = w.ToolButton("TempLineButton")->icon().pixmap(24, 16).toImage();
  // Colours in the settings file carry red in the lowest byte, so 255 is pure red. The line
  // crosses the 24 by 16 icon at mid height; column 23 and row 3 stay transparent.
  EXPECT_EQ(icon.pixelColor(5, 7), QColor(255, 0, 0));
  EXPECT_EQ(icon.pixelColor(22, 8), QColor(255, 0, 0));
  EXPECT_EQ(icon.pixelColor(23, 8).alpha(), 0);
  EXPECT_EQ(icon.pixelColor(5, 3).alpha(), 0);

  QAction* item = w.Action("EnvItem");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  bool shown = false;
  QString caption;
  // Triggering the item runs the dialog modally and does not return until it closes. The timer
  // fires inside that inner event loop, reads the caption and rejects the dialog. The flag shows
  // that it really was this dialog.
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<TSettingsDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      caption = d->Control<QPushButton>("BlackColorTypeButton")->text();
      d->reject();
    }
  });
  item->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(caption, QString::fromUtf8("黒系"));
  // Closed without OK: nothing written.
  EXPECT_EQ(Slurp(Ini()), "[CONFIG]\r\nTempColor=255\r\n");
  // The attribute panel follows its switch at once.
  w.show();
  QApplication::processEvents();
  ASSERT_NE(w.Widget("Panel1"), nullptr);
  EXPECT_TRUE(w.Widget("Panel1")->isVisible());
  TSettingsDialog& d = TSettingsDialog::Instance(&w);
  d.FormShow();
  d.Control<QCheckBox>("ShowZokuseiPanelCheck")->setChecked(false);
  d.OkButtonClick();
  EXPECT_FALSE(w.Widget("Panel1")->isVisible());
  EXPECT_FALSE(ConfigDlg().ShowZokuseiPanel);
}

TEST_F(SettingsDialogTest, EveryLoadEmptiesTheInputListAndSetsTheFontBox) {
  TMainForm& form = TheMainForm();
  std::ofstream(Ini()) << "[CONFIG]\r\nFont=Serif Face\r\n";
  // A leftover item, so that an empty list afterwards is the work of the load and not the starting
  // state.
  form.InputComboBox.Items = {"old quick text"};
  ConfigDlgFormCreate(nullptr);
  EXPECT_TRUE(form.InputComboBox.Items.empty());
  EXPECT_EQ(form.FontComboBox.GetValue(), "Serif Face");
  // A later load (the dialog's showing) follows the file again.
  std::ofstream(Ini()) << "[CONFIG]\r\nFont=Mono Face\r\n";
  form.InputComboBox.Items = {"again"};
  // The load is called directly on the store, with no dialog involved. The form still follows,
  // through the hook that runs after a load.
  ConfigDlg().LoadSettings();
  EXPECT_TRUE(form.InputComboBox.Items.empty());
  EXPECT_EQ(form.FontComboBox.GetValue(), "Mono Face");
  // Removes the hook so that loads in later tests do not go on changing the form.
  SetSettingsLoadedHook(nullptr);
}

TEST_F(SettingsDialogTest, EveryControlOfEveryTabLiesInsideTheDialog) {
  TSettingsDialog d;
  d.FormShow();
  d.adjustSize();
  d.show();
  const char* keep = std::getenv("PELVORO_KEEP_SNAPSHOT");  // a folder: one picture per tab
  for (int i = 0; i < d.PageControl()->count(); ++i) {
    // Each page is made current and its events are processed before measuring, because Qt may
    // leave the layout of a hidden page undone.
    d.PageControl()->setCurrentIndex(i);
    QApplication::processEvents();
    QWidget* page = d.PageControl()->widget(i);
    SCOPED_TRACE(page->objectName().toStdString());
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Our named controls (Qt names its own parts "qt_...").
      if (!w->isVisibleTo(page) || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
      // Controls may sit inside nested containers, so their position is mapped to the page before
      // it is compared with the page's rectangle.
      const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
      EXPECT_TRUE(page->rect().contains(r)) << w->objectName().toStdString();
      // Nothing squeezed below the size it needs to show itself.
      if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
    // Without the variable, or with an empty one, no picture is written. Files are named after the
    // page's object name.
    if (keep && *keep) d.grab().save(QString("%1/%2.png").arg(keep).arg(page->objectName()));
  }
  d.hide();
}

TEST(SettingsDashLength, NumbersInRangeElseOne) {
  // Both ends of the range are allowed. A value outside it becomes 1 and is not moved to the
  // nearest end: 150 gives 1, not 100.
  const std::pair<const char*, double> cases[] = {
      {"3", 3.0}, {"0.1", 0.1}, {"100", 100.0}, {"0.05", 1.0}, {"150", 1.0}, {"x", 1.0}, {"", 1.0}, {"-2", 1.0},
  };
  for (auto [text, value] : cases) EXPECT_EQ(settings::ParseDashLength(text), value) << text;
}

TEST_F(SettingsDialogTest, ScriptButtonsForTheFirstFiftyExistingScripts) {
  TConfigDlg cfg;
  cfg.ScriptList.clear();
  for (int i = 0; i < 60; ++i) {
    const std::string path = home_ + "/Script/s" + std::to_string(i) + ".pas";
    // Script 3 is left out to show what a gap does, and scripts 1 and 5 get icons on either side
    // of it.
    if (i != 3) Touch(path);
    if (i == 1 || i == 5) Touch(home_ + "/Script/s" + std::to_string(i) + ".bmp");
    cfg.ScriptList.push_back(path);
  }
  TMainForm& form = TheMainForm();
  settings::MakeScriptButtons(form, cfg);
  int used = 0;
  for (const auto& b : form.ScriptButtons) used += b.Used ? 1 : 0;
  EXPECT_EQ(used, 49);  // 50 looked at, one missing
  // A missing script leaves its slot unused and does not pull the later ones forward: s4 still
  // sits in slot 4 and s5 in slot 5, with their own names and icons.
  EXPECT_FALSE(form.ScriptButtons[3].Used);
  EXPECT_EQ(form.ScriptButtons[4].Hint, "s4");
  EXPECT_EQ(form.ScriptButtons[4].Caption, home_ + "/Script/s4.pas");
  // Each button shows the icon of its own script.
  EXPECT_EQ(form.ScriptButtons[5].IconPath, home_ + "/Script/s5.bmp");
  EXPECT_EQ(form.ScriptButtons[1].IconPath, home_ + "/Script/s1.bmp");
  EXPECT_TRUE(form.ScriptButtons[4].IconPath.empty());
}

TEST_F(SettingsDialogTest, SymbolIconsForTheFirstFiftyNeverRedrawn) {
  // A real symbol file is needed because the test looks at what gets drawn; the placeholder bytes
  // of Touch would not do.
  const fs::path shipped = fs::path(PELVORO_SOURCE_DIR) / "data" / "SYMBOL" / "1M.QS7";
  ASSERT_TRUE(fs::exists(shipped));
  TConfigDlg cfg;
  cfg.SymbolFolder = home_ + "/SYM";
  cfg.SymbolList.clear();
  fs::create_directories(cfg.SymbolFolder);
  for (int i = 0; i < 60; ++i) {
    const std::string name = "s" + std::to_string(i) + ".QS7";
    fs::copy_file(shipped, fs::path(cfg.SymbolFolder) / name);
    cfg.SymbolList.push_back(name);
  }
  cfg.SymbolList.push_back("missing.QS7");
  // Stands for an icon that is already there. Its content is no picture, so any redrawing would
  // show.
  Touch(fs::path(cfg.SymbolFolder) / "s2.BMP", "mine");
  // Of the first 50 symbols, s2 has its icon already, which leaves 49 to make. The missing symbol
  // comes at position 61, beyond that limit.
  EXPECT_EQ(MakeSymbolIcons(cfg), 49);
  EXPECT_EQ(Slurp(fs::path(cfg.SymbolFolder) / "s2.BMP"), "mine");
  // s50 is the fifty-first symbol, the first one past the limit.
  EXPECT_FALSE(fs::exists(fs::path(cfg.SymbolFolder) / "s50.BMP"));
  QImage icon(QString::fromStdString(cfg.SymbolFolder + "/s0.BMP"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(24, 24));
  // Something of the symbol is drawn on the white ground.
  int dark = 0;
  // A blank white icon would count no dark pixel. The test asks for at least one and leaves the
  // exact drawing open.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) dark += qGray(icon.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, 0);
}

}  // namespace
