// The settings store: defaults, loading, the bounds on writing and the confirmation.
#include <filesystem>

#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "support/TestEnv.h"

using platform::IniFile;
using pvtest::J;

namespace {

// Each test begins with no settings file and a newly built store, and the file is removed again
// afterwards. Tests write keys straight into the file with Write, which the store sees only after
// LoadSettings, and look at the saved result with Read.
class ConfigTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::filesystem::remove(platform::FsPath(SettingsFilePath()));
    // The store is one object shared by the whole test program, so values left by an earlier test
    // have to be replaced here.
    ConfigDlg() = TConfigDlg{};
  }
  void TearDown() override {
    std::filesystem::remove(platform::FsPath(SettingsFilePath()));
    ConfigDlg().ResetDefaults();
  }
  static void Write(const char* section, const char* key, const std::string& value) {
    IniFile(SettingsFilePath()).WriteString(section, key, value);
  }
  static std::string Read(const char* section, const char* key) {
    // The unusual fallback lets a test tell a missing key from one with an empty value.
    return IniFile(SettingsFilePath()).ReadString(section, key, "<absent>");
  }
  static std::string Prog(const char* sub) { return platform::JoinPath(platform::ProgramFolder(), sub); }
};

}  // namespace

TEST_F(ConfigTest, WithoutFileEverySettingHasItsDefault) {
  TConfigDlg& c = ConfigDlg();
  c.Grid = 1;  // changed, to see that loading puts the default back
  c.LoadSettings();
  EXPECT_EQ(c.Grid, 10.0);
  EXPECT_FALSE(c.ShowGrid);
  EXPECT_TRUE(c.ShowHint && c.ShowPaperSize && c.RememberWindow && c.ShowZokuseiPanel);
  EXPECT_FALSE(c.MaxMainWindow || c.MaxChildWindow);
  EXPECT_EQ(c.Language, "Japanese.ms9");
  EXPECT_EQ(c.ZoomFac, 1.5);
  EXPECT_EQ(c.ScrollFac, 150);
  EXPECT_EQ(c.PointSize, 0);
  EXPECT_EQ(c.Font, J("ＭＳ ゴシック"));
  EXPECT_EQ(c.MovieTime, 1000);
  const uint32_t colors[32] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
                               0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080,
                               0x008000, 0xFFFFFF, 0xC00000, 0xDEC4B0, 0xCBC0FF, 0x00D7FF, 0xB469FF, 0xEBCE87,
                               0x4763FF, 0xC0C0C0, 0x808000, 0x008000, 0x808080, 0, 0, 0};
  // The index is added to the message, as a failure would otherwise not tell which of the 32
  // colours differs.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(c.ColorTable[i], colors[i]) << i;
  EXPECT_EQ(c.PictureColor(), 0x808000u);
  EXPECT_EQ(c.AutoPenLine, 0);
  EXPECT_EQ(c.AutoPenDim, 3);
  EXPECT_EQ(c.AutoPenText, 12);
  EXPECT_EQ(c.AutoPenMark, 9);
  EXPECT_EQ(c.SymbolColor, 0);
  EXPECT_TRUE(c.BlackConvert && c.WhiteConvert);
  // AutoSave is a choice and AutoSaveCount the number that belongs to it: choice 2 means 100. The
  // table in the next test has 0 for 10 and 4 for 500.
  EXPECT_EQ(c.AutoSave, 2);
  EXPECT_EQ(c.AutoSaveCount, 100);
  EXPECT_EQ(c.PaperSize, 4);
  EXPECT_EQ(c.PaperDirection, 1);
  EXPECT_TRUE(c.VertPoint && c.CrossPoint && c.SidePoint && c.CenterPoint && c.AutoPoint);
  EXPECT_FALSE(c.PolePoint || c.OnPoint || c.BanMultiBoot);
  EXPECT_TRUE(c.CommandTabClick && c.ImeOff);
  EXPECT_EQ(c.ArrowLen, 2.5);
  EXPECT_EQ(c.ArrowWidth, 1.0);
  EXPECT_EQ(c.DimOutLen, 5.0);
  EXPECT_EQ(c.DimOverLen, 2.0);
  EXPECT_EQ(c.DimSpace, 1.0);
  EXPECT_EQ(c.DimTextShift, 0.5);
  EXPECT_EQ(c.DimDotDia, 2.0);
  EXPECT_EQ(c.DimCharSize, 3.2);
  EXPECT_EQ(c.DimExp, 2);
  EXPECT_FALSE(c.DimSetCenter);
  EXPECT_TRUE(c.DimOrdinateArrow);
  EXPECT_EQ(c.PrintWidthFac, 1);
  EXPECT_EQ(c.PrintDimWidthFac, 0);
  EXPECT_EQ(c.PrintMoveX, 0.0);
  EXPECT_EQ(c.PrintMoveY, 0.0);
  EXPECT_TRUE(c.ColorPrint);
  EXPECT_EQ(c.WindowsScale + c.QuickPrintSize + c.QuickPrintDir, 0);
  const double dashes[13] = {3, 1, 1, 2, 5, 1, 1, 5, 1, 1, 5, 1, 1};
  // Lists the members in the order of the dashes array; the two arrays are compared by position,
  // so they must be changed together.
  const double got[13] = {c.Dash1,       c.Dash2,       c.Dot1,           c.Dot2,          c.DashDot1,
                          c.DashDot2,    c.DashDot3,    c.DashDotDot1,    c.DashDotDot2,   c.DashDotDot3,
                          c.DashDotDotDot1, c.DashDotDotDot2, c.DashDotDotDot3};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(got[i], dashes[i]) << i;
  EXPECT_EQ(c.Ra7Folder, Prog("DRAW"));
  EXPECT_EQ(c.DxfFolder, Prog("DXF"));
  EXPECT_EQ(c.SymbolFolder, Prog("SYMBOL"));
  EXPECT_EQ(c.TitleFolder, Prog("TITLE"));
  EXPECT_EQ(c.NcFolder, Prog("NC"));
  EXPECT_EQ(c.ShellHomeFolder, "C:\\");
  EXPECT_TRUE(c.QuickText.empty());
  EXPECT_FALSE(c.TextAnglQuery);
  EXPECT_EQ(c.SymbolList, (std::vector<std::string>{"S.QS7", "1M.QS7", "2M.QS7", "3M.QS7", "3MG.QS7", "RaS.QS7",
                                                    "Ra25.QS7", "Ra63.QS7", "Ra16.QS7"}));
  // ASSERT stops the test here if the list is shorter, before entry 8 is read.
  ASSERT_EQ(c.ScriptList.size(), 9u);
  EXPECT_EQ(c.ScriptList[0], J(Prog("Script/") + "長穴.pas"));
  EXPECT_EQ(c.ScriptList[8], Prog("Script/gotoPage.pas"));
  EXPECT_EQ(c.ThickList, (std::vector<std::string>{"10.0", "20.0", "30.0", "40.0", "50.0", "60.0", "70.0", "90.0",
                                                   "100.0"}));
  EXPECT_FALSE(c.Dg4DimSingle || c.Dg4TextSingle);
  EXPECT_TRUE(c.Dg4AutoColor && c.ReadLayerOpen && c.DxfWriteTitle && c.DxfEllipseToLine);
  EXPECT_EQ(c.DxfTextFactor, 1.0);
  EXPECT_TRUE(c.NcEditorLoad && c.SpecComment);
  EXPECT_FALSE(c.NcViewExec || c.NcEditExec || c.FinePass);
  // The joined text is empty only if both tool names are.
  EXPECT_EQ(c.NcViewTool + c.NcEditTool, "");
  EXPECT_EQ(c.NcTextGap, 0.01);
  EXPECT_EQ(pvtest::Ui().boxes.size(), 0u);  // no message for a missing file
  // A fresh store holds the same defaults before any load.
  TConfigDlg fresh;
  EXPECT_EQ(fresh.SymbolList, c.SymbolList);
  EXPECT_EQ(fresh.ColorTable, c.ColorTable);
  EXPECT_EQ(fresh.Font, c.Font);
}

// Covers how a text in the file becomes a value: numbers in decimal or hexadecimal, flags, choices
// outside their range, and texts that are no number at all.
TEST_F(ConfigTest, ValuesReadAsTheirForms) {
  struct Case {
    const char *section, *key, *value;
    // A pointer to the member lets a row write one key and check another field: the AutoSave rows
    // look at AutoSaveCount, which follows from the key. In the PaperDirection rows anything but 0
    // reads as 1, even -1. "$20" and "0x20" both give 32, while "abc" and an empty text fall back
    // to the default.
    int32_t TConfigDlg::*member;
    int32_t expected;
  } ints[] = {
      {"CONFIG", "PaperDirection", "5", &TConfigDlg::PaperDirection, 1},
      {"CONFIG", "PaperDirection", "0", &TConfigDlg::PaperDirection, 0},
      {"CONFIG", "PaperDirection", "-1", &TConfigDlg::PaperDirection, 1},
      {"CONFIG", "AutoSave", "7", &TConfigDlg::AutoSaveCount, 1000},
      {"CONFIG", "AutoSave", "-1", &TConfigDlg::AutoSaveCount, 1000},
      {"CONFIG", "AutoSave", "0", &TConfigDlg::AutoSaveCount, 10},
      {"CONFIG", "AutoSave", "4", &TConfigDlg::AutoSaveCount, 500},
      {"CONFIG", "ScrollFac", "$20", &TConfigDlg::ScrollFac, 32},
      {"CONFIG", "ScrollFac", "0x20", &TConfigDlg::ScrollFac, 32},
      {"CONFIG", "ScrollFac", "abc", &TConfigDlg::ScrollFac, 150},
      {"DIM", "DimExp", "", &TConfigDlg::DimExp, 2},
  };
  // The file is not cleared between rows. A row overwrites its own key, and keys from earlier rows
  // stay beside it.
  for (const auto& c : ints) {
    Write(c.section, c.key, c.value);
    ConfigDlg().LoadSettings();
    EXPECT_EQ(ConfigDlg().*c.member, c.expected) << c.key << "=" << c.value;
  }
  // A number outside the edit's range is loaded as it stands, but the edit offers 10 instead, so
  // member and edit disagree until the next confirmation.
  Write("CONFIG", "Grid", "5000");
  Write("CONFIG", "ZoomFac", "x");
  Write("CONFIG", "ShowGrid", "2");
  Write("CONFIG", "TempColor", "255");
  Write("CONFIG", "PictureColor", "$123456");
  ConfigDlg().LoadSettings();
  EXPECT_EQ(ConfigDlg().Grid, 5000);  // new windows use it; the edit shows 10
  EXPECT_EQ(ConfigDlg().EditTexts()["Grid"], "10");
  EXPECT_EQ(ConfigDlg().ZoomFac, 1.5);
  EXPECT_TRUE(ConfigDlg().ShowGrid);
  EXPECT_EQ(ConfigDlg().TempColor(), 255u);
  EXPECT_EQ(ConfigDlg().PictureColor(), 0x123456u);
  // The next confirmation writes what the edit shows.
  ASSERT_TRUE(ConfigDlg().OkButtonClick(ConfigDlg().EditTexts()));
  EXPECT_EQ(Read("CONFIG", "Grid"), "10");
  EXPECT_EQ(Read("CONFIG", "PictureColor"), "$123456");  // never written
  // With the key gone, loading must bring back the default and not keep the 0x123456 read before.
  IniFile(SettingsFilePath()).DeleteKey("CONFIG", "PictureColor");
  ConfigDlg().LoadSettings();
  EXPECT_EQ(ConfigDlg().PictureColor(), 0x808000u);
}

TEST_F(ConfigTest, Lists) {
  // Symbol1 is left out on purpose: a gap below the count is filled from the built-in list, whose
  // entry 1 is "1M.QS7".
  Write("SYMBOL", "SymbolCount", "3");
  Write("SYMBOL", "Symbol0", "a.QS7");
  Write("SYMBOL", "Symbol2", "c.QS7");
  // The count goes beyond the nine built-in thicknesses. Entries 0 to 8 come from the defaults, 9
  // and 10 have neither key nor default and are empty, and 11 comes from the file.
  Write("THICKS", "ThickCount", "12");
  Write("THICKS", "Thick11", "5.5");
  // A count of 0 means an empty list and not a missing one, so the nine default scripts do not
  // come back.
  Write("SCRIPT", "ScriptCount", "0");
  Write("TEXT", "QuickTextCount", "2");
  Write("TEXT", "QuickText0", J("注記"));
  // Index 5 lies beyond the count of 2 and is not read. QuickText1 has no key and no default,
  // which gives the empty second entry.
  Write("TEXT", "QuickText5", "ignored");
  ConfigDlg().LoadSettings();
  EXPECT_EQ(ConfigDlg().SymbolList, (std::vector<std::string>{"a.QS7", "1M.QS7", "c.QS7"}));
  ASSERT_EQ(ConfigDlg().ThickList.size(), 12u);
  EXPECT_EQ(ConfigDlg().ThickList[8], "100.0");
  EXPECT_EQ(ConfigDlg().ThickList[10], "");
  EXPECT_EQ(ConfigDlg().ThickList[11], "5.5");
  EXPECT_TRUE(ConfigDlg().ScriptList.empty());
  EXPECT_EQ(ConfigDlg().QuickText, (std::vector<std::string>{J("注記"), ""}));

  // A shortened list leaves its higher keys; the count makes the reader ignore them.
  ConfigDlg().ThickList.resize(2);
  ASSERT_TRUE(ConfigDlg().SaveSettings());
  EXPECT_EQ(Read("THICKS", "ThickCount"), "2");
  EXPECT_EQ(Read("THICKS", "Thick11"), "5.5");
  ConfigDlg().LoadSettings();
  EXPECT_EQ(ConfigDlg().ThickList.size(), 2u);
}

// A count in the file decides how long a list becomes, so a damaged or edited file could ask for
// more than two thousand million entries. The reader stops at kMaxSettingsListCount, for all four
// lists.
TEST_F(ConfigTest, HostileCountsAreCapped) {
  for (const char* key : {"QuickTextCount", "SymbolCount", "ScriptCount", "ThickCount"}) {
    // Finds the section from the first letters of the key: Q is TEXT, Sy is SYMBOL, any other S is
    // SCRIPT, and the remaining ThickCount belongs to THICKS.
    const char* section = key[0] == 'Q' ? "TEXT" : key[0] == 'S' && key[1] == 'y' ? "SYMBOL"
                          : key[0] == 'S' ? "SCRIPT" : "THICKS";
    Write(section, key, "2147483647");
  }
  ConfigDlg().LoadSettings();
  EXPECT_EQ(ConfigDlg().QuickText.size(), size_t(kMaxSettingsListCount));
  EXPECT_EQ(ConfigDlg().SymbolList.size(), size_t(kMaxSettingsListCount));
  EXPECT_EQ(ConfigDlg().ScriptList.size(), size_t(kMaxSettingsListCount));
  EXPECT_EQ(ConfigDlg().ThickList.size(), size_t(kMaxSettingsListCount));
  // A negative count reads as 0 and gives an empty list, not the default symbols.
  Write("SYMBOL", "SymbolCount", "-5");
  ConfigDlg().LoadSettings();
  EXPECT_TRUE(ConfigDlg().SymbolList.empty());
}

// A value out of range is replaced without a message when the settings are confirmed. The
// replacement is mostly a fixed value and not the nearest bound: ArrowLen 12 becomes 2.5. It need
// not be the default either, as Dash1 starts at 3 but falls back to 1. MovieTime is limited
// instead: 20000.7 becomes 10000. The bounds themselves are allowed, as ArrowLen 0.1 and Dot2 100
// show.
TEST_F(ConfigTest, BoundsOnWriting) {
  struct Case {
    const char *section, *key, *typed, *written;
  } cases[] = {
      {"DIM", "ArrowLen", "0.05", "2.5"},     {"DIM", "ArrowLen", "12", "2.5"},
      {"DIM", "ArrowLen", "0.1", "0.1"},      {"DIM", "DimOutLen", "10", "10"},
      {"DIM", "DimCharSize", "6", "3.2"},     {"DIM", "DimCharSize", "2", "2"},
      {"CAM", "NcTextGap", "2", "0.01"},      {"CAM", "NcTextGap", "0.5", "0.5"},
      {"LINETYPE", "Dash1", "150", "1"},      {"LINETYPE", "Dash1", "x", "1"},
      {"LINETYPE", "DashDot1", "0.05", "1"},  {"LINETYPE", "Dot2", "100", "100"},
      {"CONFIG", "ZoomFac", "0.5", "0.5"},    {"CONFIG", "Grid", "5000", "5000"},
      {"PRINTER", "PrintMoveX", "-3.25", "-3.25"}, {"CONVERT", "DxfTextFactor", "50", "50"},
      {"CONFIG", "ScrollFac", " 640 ", "640"},  {"CONFIG", "MovieTime", "20000.7", "10000"},
  };
  for (const auto& c : cases) {
    // Only the edit under test is passed; the map does not have to name every field.
    ASSERT_TRUE(ConfigDlg().OkButtonClick({{c.key, c.typed}})) << c.key;
    EXPECT_EQ(Read(c.section, c.key), c.written) << c.key << " typed " << c.typed;
  }
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
}

TEST_F(ConfigTest, UnreadableNumberWritesNothingAndNamesTheField) {
  // Differs from the default of 1, so the check at the end can tell a kept value from a reset one.
  ConfigDlg().ArrowWidth = 4;
  // Writes a complete file first, which gives the refused confirmation something to leave
  // unchanged.
  ASSERT_TRUE(ConfigDlg().OkButtonClick());
  const std::string before = [] {
    std::string b;
    platform::ReadFile(SettingsFilePath(), b);
    return b;
  }();
  ConfigDlg().ShowGrid = true;  // an edit of a check box in the same confirmation
  // Grid and ZoomFac are readable and only "1,5" is not. One bad number refuses the whole
  // confirmation, so Grid must still be 10 afterwards.
  EXPECT_FALSE(ConfigDlg().OkButtonClick({{"Grid", "5"}, {"ArrowWidth", "1,5"}, {"ZoomFac", "1.2"}}));
  std::string after;
  platform::ReadFile(SettingsFilePath(), after);
  // Comparing the whole file also shows that the changed ShowGrid was not written.
  EXPECT_EQ(after, before);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_NE(pvtest::Ui().boxes[0].text.find("ArrowWidth"), std::string::npos);
  EXPECT_NE(pvtest::Ui().boxes[0].text.find("1,5"), std::string::npos);
  EXPECT_EQ(ConfigDlg().Grid, 10.0);  // members keep their values
  EXPECT_EQ(ConfigDlg().ArrowWidth, 4.0);
  // The wait cursor must be given back on the refused path too.
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);
}

TEST_F(ConfigTest, SaveThenLoadRoundTripsAndKeepsForeignKeys) {
  Write("WINDOW", "MainFormLeft", "12");  // the main window's own keys stay
  Write("CONFIG", "KbdShortCcut", "1");
  TConfigDlg& c = ConfigDlg();
  c.Language = "English.ms9";
  c.Font = J("ＭＳ 明朝");
  c.ScreenColor() = 0x102030;
  c.AutoPenMark = 15;
  c.PaperDirection = 0;
  // The sum is 0.30000000000000004 as a double. Saved with fifteen digits it becomes 0.3, so the
  // check below compares with 0.3 and not with the saved copy.
  c.PrintMoveY = 0.1 + 0.2;
  c.Ra7Folder = J("/tmp/図面");
  // The empty entry in the middle must keep its place. In CP932 the second byte of both ソ and 表 is
  // 5C, the code of the backslash, so the text would suffer if bytes were taken for characters.
  c.QuickText = {"a", "", J("ソ表")};
  c.NcViewTool = "/usr/bin/nc-view";
  c.OnPoint = true;
  c.DimExp = 5;
  // A real copy is needed: c refers to the store itself, which is replaced before loading.
  TConfigDlg expected = c;
  ASSERT_TRUE(c.SaveSettings());
  // Without a fresh store the checks would pass even if loading did nothing.
  ConfigDlg() = TConfigDlg{};
  ConfigDlg().LoadSettings();
  TConfigDlg& r = ConfigDlg();
  EXPECT_EQ(r.Language, expected.Language);
  EXPECT_EQ(r.Font, expected.Font);
  EXPECT_EQ(r.ScreenColor(), 0x102030u);
  EXPECT_EQ(r.AutoPenMark, 15);
  EXPECT_EQ(r.PaperDirection, 0);
  EXPECT_EQ(r.PrintMoveY, 0.3);  // fifteen digits
  EXPECT_EQ(r.Ra7Folder, expected.Ra7Folder);
  EXPECT_EQ(r.QuickText, expected.QuickText);
  EXPECT_EQ(r.NcViewTool, expected.NcViewTool);
  EXPECT_TRUE(r.OnPoint);
  EXPECT_EQ(r.DimExp, 5);
  EXPECT_EQ(r.ColorTable, expected.ColorTable);
  EXPECT_EQ(Read("WINDOW", "MainFormLeft"), "12");
  EXPECT_EQ(Read("CONFIG", "KbdShortCcut"), "1");
  EXPECT_EQ(r.PathInDrawingFolder("a.zu8"), J("/tmp/図面/a.zu8"));
}

// Starts without a file, so the order of sections and keys comes from the writer alone.
TEST_F(ConfigTest, NewFileIsWrittenInTheOrderOfTheSections) {
  ASSERT_TRUE(ConfigDlg().SaveSettings());
  EXPECT_EQ(IniFile(SettingsFilePath()).ReadSections(),
            (std::vector<std::string>{"CONFIG", "DIM", "PRINTER", "LINETYPE", "FOLDER", "TEXT", "SYMBOL", "SCRIPT",
                                      "CONVERT", "CAM", "THICKS"}));
  std::vector<std::string> keys = IniFile(SettingsFilePath()).ReadSection("CONFIG");
  // Guards the access to the first and last key below.
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "Grid");
  EXPECT_EQ(keys.back(), "BanMultiBoot");
  std::string bytes;
  platform::ReadFile(SettingsFilePath(), bytes);
  // The line breaks on both sides make this match a whole line, and they show that lines end in CR
  // LF and that a false flag is written as 0.
  EXPECT_NE(bytes.find("\r\nShowGrid=0\r\n"), std::string::npos);
  // The key is read if someone put it into the file, but saving does not create it.
  EXPECT_EQ(bytes.find("PictureColor"), std::string::npos);
}

TEST_F(ConfigTest, LoadedHookSeesTheNewValues) {
  int calls = 0;
  // Starts as the opposite of the expected value, so the check fails if the hook is not called or
  // runs before the file is read.
  bool panel = true;
  SetSettingsLoadedHook([&](TConfigDlg& c) {
    ++calls;
    panel = c.ShowZokuseiPanel;
  });
  Write("CONFIG", "ShowZokuseiPanel", "0");
  ConfigDlg().LoadSettings();
  // The hook refers to local variables of this test and has to be gone before they are.
  SetSettingsLoadedHook(nullptr);
  // One load calls the hook exactly once.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(panel);
}
