// Reading the language file into the message table, and the lookups.
#include <string>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

class MessageTableTest : public pvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    saved_ = MessageTable();
  }
  void TearDown() override { MessageTable() = saved_; }

  // Writes the language file and reads it into the table.
  bool Load(const std::string& bytes) {
    std::string path = pvtest::MakeTempDir("lang") + "/Test.ms9";
    EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
    return LoadMessageTableFrom(path);
  }
  int WarningBoxes() const {
    int n = 0;
    for (const auto& b : pvtest::Ui().boxes)
      if (b.text.rfind("Language Files Not Found...", 0) == 0 && b.caption.empty() &&
          b.icon == platform::MsgIcon::Warning)
        ++n;
    return n;
  }

  std::vector<tgMessageBuf> saved_;
};

}  // namespace

TEST_F(MessageTableTest, ReadingRules) {
  std::string file = J(
      "110010 始点を入力して下さい\r\n"
      "110010 別の文\r\n"            // a later entry of the same id is never found
      "12345\r\n"                    // shorter than 7 bytes
      "12345 \r\n"                   // 6 bytes
      "120000\r\n"                   // 6 bytes: skipped too
      "130000 \r\n"                  // exactly 7 bytes: empty text
      "140000 see http://example\r\n"  // holds "//": a comment
      "// a comment line\r\n"
      "abcdef lower\n"               // LF alone ends a line too
      "ABCDE0 upper\r"               // CR alone as well
      "150000 ") + std::string(300, 'x') + "\r\n";
  ASSERT_TRUE(Load(file));
  EXPECT_EQ(WarningBoxes(), 0);
  EXPECT_EQ(LookupMessage(0x110010, "default"), J("始点を入力して下さい"));
  EXPECT_STREQ(LookupMessagePtr(0x110010), J("始点を入力して下さい").c_str());
  EXPECT_EQ(LookupMessage(0x120000), "***");
  EXPECT_EQ(LookupMessage(0x130000), "");
  EXPECT_EQ(LookupMessage(0x140000), "***");
  EXPECT_EQ(LookupMessage(0xABCDEF), "lower");
  EXPECT_EQ(LookupMessage(0xABCDE0), "upper");
  EXPECT_EQ(LookupMessage(0x150000), std::string(300, 'x'));
  EXPECT_EQ(MessageTable().size(), 6u);
}

TEST_F(MessageTableTest, BadIdAfterHundredLinesKeepsWhatWasRead) {
  std::string file;
  for (int i = 0; i < 100; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%06X text%d\r\n", 0x1000 + i, i);
    file += line;
  }
  file += "12G456 bad\r\n200000 after\r\n";
  EXPECT_FALSE(Load(file));
  EXPECT_EQ(WarningBoxes(), 1);
  EXPECT_EQ(MessageTable().size(), 100u);
  EXPECT_EQ(LookupMessage(0x1000 + 99), "text99");
  EXPECT_EQ(LookupMessage(0x200000), "***");
}

TEST_F(MessageTableTest, SignsAndBlanksAreNoHexDigits) {
  EXPECT_FALSE(Load("000010 ok\r\n+12345 x\r\n"));
  EXPECT_EQ(MessageTable().size(), 1u);
  EXPECT_FALSE(Load(" 12345 x\r\n"));
  EXPECT_TRUE(MessageTable().empty());
}

// An empty or cut-short file leaves the program without its texts: it warns as a missing
// one does, with the file and the reason, and keeps what it could read.
TEST_F(MessageTableTest, EmptyOrCutShortFileWarnsAsAMissingOne) {
  struct Case {
    std::string bytes;
    const char* why;
    size_t kept;
  };
  const Case cases[] = {
      {"", "The file holds no text.", 0},
      {"// only a comment\r\n\r\n", "The file holds no text.", 0},
      {"000010 Title\r\n000020 Abo", "The file ends in the middle of a line: it seems cut short.", 2},
      {"000010 Title\r\n00", "The file ends in the middle of a line: it seems cut short.", 1},
      {"000010 Title\r\nxyz bad line\r\n", "Line 2 does not begin with six hexadecimal digits.", 1},
  };
  for (const Case& c : cases) {
    pvtest::Ui().Reset();
    const std::string path = pvtest::MakeTempDir("cutlang") + "/Cut.ms9";
    ASSERT_TRUE(platform::WriteFileAtomically(path, c.bytes));
    EXPECT_FALSE(LoadMessageTableFrom(path)) << c.why;
    ASSERT_EQ(WarningBoxes(), 1) << c.why;
    EXPECT_EQ(pvtest::Ui().LastBox(), "Language Files Not Found...\n" + path + "\n" + c.why);
    EXPECT_EQ(MessageTable().size(), c.kept) << c.why;
  }
  EXPECT_EQ(LookupMessage(0x10), "Title");
  EXPECT_STREQ(LookupMessagePtr(0x30), "***");
}

TEST_F(MessageTableTest, MissingFileWarnsAndLookupsGivePlaceholder) {
  MessageTable().clear();
  EXPECT_FALSE(LoadMessageTableFrom(pvtest::MakeTempDir("nolang") + "/None.ms9"));
  EXPECT_FALSE(LoadMessageTableFrom(pvtest::MakeTempDir("langdir")));  // a folder
  EXPECT_EQ(WarningBoxes(), 2);
  EXPECT_EQ(LookupMessage(0x90000), "***");
  EXPECT_STREQ(LookupMessagePtr(0x90000, "x"), "***");
}

TEST_F(MessageTableTest, LanguageSettingChoosesTheFile) {
  // The settings name a language file in the program's Lang folder.
  std::string dir = platform::JoinPath(platform::ProgramFolder(), "Lang");
  platform::MakeFolders(dir);
  ASSERT_TRUE(platform::WriteFileAtomically(dir + "/Mine.ms9", "000090 Mine\r\n"));
  {
    platform::IniFile ini(SettingsFilePath());
    ini.WriteString("CONFIG", "Language", "Mine.ms9");
  }
  EXPECT_TRUE(LoadMessageTable());
  EXPECT_EQ(LookupMessage(0x90), "Mine");
  {
    platform::IniFile ini(SettingsFilePath());
    ini.WriteString("CONFIG", "Language", "Missing.ms9");
  }
  EXPECT_FALSE(LoadMessageTable());
  EXPECT_EQ(WarningBoxes(), 1);
  platform::IniFile(SettingsFilePath()).EraseSection("CONFIG");
}

TEST_F(MessageTableTest, ShippedJapaneseFileReads) {
  // The build's language file is found from an empty program folder.
  EXPECT_TRUE(LoadMessageTable());
  EXPECT_EQ(WarningBoxes(), 0);
  EXPECT_EQ(LookupMessage(0x90000), J("オペレーションエラー"));
}
