// The settings-file reader and writer: reads of a CP932 CR LF file written by an earlier
// version, byte-exact writes, and the C-locale number forms.
#include <filesystem>

#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

using platform::IniFile;
using pvtest::J;

namespace {

std::string Fixture() {
  std::string bytes;
  EXPECT_TRUE(platform::ReadFile(std::string(PELVORO_TEST_DATA) + "/ini/sample.ini", bytes));
  return bytes;
}

// A copy of the fixture in a fresh folder; returns its path.
std::string CopyOfFixture(const std::string& name) {
  std::string dir = pvtest::MakeTempDir(name);
  std::string path = dir + "/PELVORO9.ini";
  EXPECT_TRUE(platform::WriteFileAtomically(path, Fixture()));
  return path;
}

std::string FileBytes(const std::string& path) {
  std::string b;
  platform::ReadFile(path, b);
  return b;
}

}  // namespace

TEST(IniFile, ReadsCp932FixtureWithCaseInsensitiveNamesAndFirstMatch) {
  IniFile ini(CopyOfFixture("ini_read"));
  EXPECT_EQ(ini.ReadFloat("config", "GRID", 0), 2.5);  // the first [CONFIG] wins over [config]
  EXPECT_EQ(ini.ReadString("Config", "font", ""), J("ＭＳ 明朝"));
  EXPECT_TRUE(ini.ReadBool("CONFIG", "ShowGrid", false));  // blanks around key and value
  EXPECT_EQ(ini.ReadInteger("CONFIG", "TempColor", 0), 0x00FF00);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "HexValue", 0), 16);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "Neg", 0), -7);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "Bad", 42), 42);
  EXPECT_EQ(ini.ReadFloat("CONFIG", "Bad", 1.25), 1.25);
  EXPECT_TRUE(ini.ReadBool("CONFIG", "Bad", true));
  EXPECT_EQ(ini.ReadString("TEXT", "QuickText0", ""), J("ソ表ポ|"));  // trail bytes 0x5C, 0x7C kept
  EXPECT_EQ(ini.ReadString("TEXT", "QuickText1", "x"), "");          // present and empty
  EXPECT_EQ(ini.ReadString("TEXT", "QuickText2", "x"), "x");
  EXPECT_EQ(ini.ReadString("last", "tail", ""), "x");  // last line without a line end
  EXPECT_TRUE(ini.SectionExists("text"));
  EXPECT_FALSE(ini.SectionExists("NOPE"));
  EXPECT_EQ(ini.ReadSection("CONFIG"),
            (std::vector<std::string>{"Grid", "Font", "ShowGrid", "TempColor", "HexValue", "Bad", "Neg"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"CONFIG", "config", "TEXT", "LAST"}));
}

TEST(IniFile, WritingOneKeyChangesOnlyItsLine) {
  const std::string path = CopyOfFixture("ini_write");
  const std::string before = Fixture();
  {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("config", "grid", "3"));
  }
  std::string expected = before;
  expected.replace(expected.find("Grid=2.5"), 8, "Grid=3");  // key keeps the file's spelling
  EXPECT_EQ(FileBytes(path), expected);

  // Writing the value it already has leaves the file as it is.
  IniFile again(path);
  EXPECT_TRUE(again.WriteString("CONFIG", "Grid", "3"));
  EXPECT_EQ(FileBytes(path), expected);
}

TEST(IniFile, NewKeysAndSectionsAreAddedWithoutTouchingOtherLines) {
  const std::string path = CopyOfFixture("ini_insert");
  const std::string before = Fixture();
  IniFile ini(path);
  ASSERT_TRUE(ini.WriteInteger("TEXT", "QuickText2", 5));
  std::string expected = before;
  size_t at = expected.find("QuickText1=\r\n") + std::string("QuickText1=\r\n").size();
  expected.insert(at, "QuickText2=5\r\n");  // after the section's last non-blank line
  EXPECT_EQ(FileBytes(path), expected);

  ASSERT_TRUE(ini.WriteFloat("NEW", "Value", 0.1));
  expected += "\r\n[NEW]\r\nValue=0.1\r\n";  // the last line had no line end
  EXPECT_EQ(FileBytes(path), expected);
  EXPECT_EQ(IniFile(path).ReadFloat("new", "value", 0), 0.1);
}

TEST(IniFile, EraseDeleteAndBatch) {
  const std::string path = CopyOfFixture("ini_erase");
  IniFile ini(path);
  ini.BeginBatch();
  ini.EraseSection("config");  // both sections of that name
  ini.DeleteKey("TEXT", "quicktextcount");
  EXPECT_EQ(FileBytes(path), Fixture());  // nothing written until the batch ends
  ASSERT_TRUE(ini.EndBatch());
  IniFile back(path);
  EXPECT_FALSE(back.SectionExists("CONFIG"));
  EXPECT_EQ(back.ReadInteger("TEXT", "QuickTextCount", -1), -1);
  EXPECT_EQ(back.ReadString("TEXT", "QuickText0", ""), J("ソ表ポ|"));
  EXPECT_EQ(FileBytes(path).substr(0, 33), "; written by an earlier version\r\n");
}

TEST(IniFile, LineBreaksInValuesCannotSplitTheLine) {
  IniFile ini = IniFile::FromBytes("");
  ini.WriteString("A", "K", "one\r\ntwo");
  EXPECT_EQ(ini.Bytes(), "[A]\r\nK=one  two\r\n");
  EXPECT_EQ(ini.ReadSection("A").size(), 1u);
}

TEST(IniFile, MissingOrUnreadableFileGivesDefaults) {
  std::string dir = pvtest::MakeTempDir("ini_missing");
  IniFile missing(dir + "/none.ini");
  EXPECT_EQ(missing.ReadInteger("CONFIG", "Grid", 7), 7);
  EXPECT_FALSE(missing.SectionExists("CONFIG"));
  IniFile folder(dir);  // a folder, not a file
  EXPECT_EQ(folder.ReadString("A", "B", "d"), "d");
  EXPECT_FALSE(folder.WriteString("A", "B", "c"));  // cannot replace a folder: reported
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(IniFile, OnlyLfAndOnlyCrLineEndsAreRead) {
  IniFile lf = IniFile::FromBytes("[S]\nA=1\nB=2\n");
  IniFile cr = IniFile::FromBytes("[S]\rA=1\rB=2");
  for (IniFile* f : {&lf, &cr}) {
    EXPECT_EQ(f->ReadInteger("s", "a", 0), 1);
    EXPECT_EQ(f->ReadInteger("s", "b", 0), 2);
  }
  lf.WriteInteger("S", "A", 3);
  EXPECT_EQ(lf.Bytes(), "[S]\nA=3\nB=2\n");  // the file's own line ends stay
}

TEST(IniFile, DoubleByteSectionNames) {
  // ゾ ends in the byte ']' (0x5D), which must not close the section name.
  IniFile f = IniFile::FromBytes(J("[ゾ]\r\nK=1\r\n"));
  EXPECT_EQ(f.ReadSections(), std::vector<std::string>{J("ゾ")});
  EXPECT_EQ(f.ReadInteger(J("ゾ"), "k", 0), 1);
}

TEST(Numbers, IntegerForms) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"12", true, 12},          {" -12 ", true, -12},        {"+5", true, 5},
      {"$FF", true, 255},        {"0x1f", true, 31},          {"0XFFFFFFFF", true, -1},
      {"-$10", true, -16},       {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},  {"$100000000", false, 0},     {"12a", false, 0},
      {"", false, 0},            {"0x", false, 0},             {"1 2", false, 0},
      {"1.5", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(platform::ParseInt32(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Numbers, RealForms) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5}, {" -0.25 ", true, -0.25}, {"+3", true, 3}, {".5", true, 0.5},
      {"5.", true, 5},    {"1e3", true, 1000},      {"1E-5", true, 1e-5}, {"1e-400", true, 0},
      {"1e400", false, 0}, {"inf", false, 0},       {"nan", false, 0}, {"1,5", false, 0},
      {"", false, 0},     {"abc", false, 0},        {"1.5x", false, 0}, {"e5", false, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(platform::ParseReal(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(platform::ParseLeadingReal("  12abc"), 12);
  EXPECT_EQ(platform::ParseLeadingReal("-1.5e2x"), -150);
  EXPECT_EQ(platform::ParseLeadingReal("3e"), 3);
  EXPECT_EQ(platform::ParseLeadingReal("abc"), 0);
}

TEST(Numbers, Formats) {
  struct Case {
    double v;
    const char* general;
  } general[] = {
      {1.5, "1.5"},   {10, "10"},        {0.01, "0.01"},       {0.1 + 0.2, "0.3"},
      {-2.5, "-2.5"}, {0, "0"},          {0.00001, "0.00001"}, {0.000001, "1E-6"},
      {1e15, "1E15"}, {123456789012345.0, "123456789012345"}, {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& c : general) EXPECT_EQ(platform::FormatReal(c.v), c.general) << c.v;

  struct Fixed {
    double v;
    int d;
    const char* text;
  } fixed[] = {
      {0.125, 2, "0.13"},   {-0.125, 2, "-0.13"}, {2.5, 0, "3"},        {-2.5, 0, "-3"},
      {1.005, 2, "1.00"},   {0.1, 5, "0.10000"},  {-0.000001, 5, "-0.00000"}, {9.9996, 3, "10.000"},
      {12, 0, "12"},        {1e20, 1, "100000000000000000000.0"},
  };
  for (const auto& c : fixed) EXPECT_EQ(platform::FormatFixed(c.v, c.d), c.text) << c.v << " " << c.d;
  // The extremes of the double range print whole.
  EXPECT_EQ(platform::FormatFixed(5e-324, 3), "0.000");
  EXPECT_EQ(platform::FormatFixed(-5e-324, 0), "-0");
  EXPECT_EQ(platform::FormatFixed(1.7976931348623157e308, 2).size(), 309u + 3u);
}

// Keys and sections are found through an index; every edit keeps it in step with the lines.
TEST(IniFile, LookupsStayRightThroughEdits) {
  platform::IniFile ini = platform::IniFile::FromBytes(
      "[A]\r\nk1=1\r\nk2=2\r\n\r\n[B]\r\nx=1\r\n[a]\r\nk1=shadowed\r\nk3=3\r\n");
  EXPECT_EQ(ini.ReadString("A", "K2", ""), "2");
  EXPECT_TRUE(ini.WriteString("a", "new", "n"));      // into the first [A], before its blank line
  EXPECT_EQ(ini.ReadString("A", "new", ""), "n");
  EXPECT_EQ(ini.ReadString("A", "k2", ""), "2");
  EXPECT_TRUE(ini.DeleteKey("A", "k1"));
  EXPECT_EQ(ini.ReadString("A", "k2", ""), "2");      // the lines after the deleted one moved
  EXPECT_EQ(ini.ReadString("A", "k1", "none"), "none");
  EXPECT_EQ(ini.ReadString("A", "k3", "none"), "none");  // the second [a] never counts
  EXPECT_TRUE(ini.EraseSection("B"));
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_TRUE(ini.WriteString("C", "c", "1"));
  EXPECT_EQ(ini.ReadString("c", "C", ""), "1");
  EXPECT_TRUE(ini.EraseSection("A"));                 // both sections of that name
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"C"});
  EXPECT_EQ(ini.Bytes(), "[C]\r\nc=1\r\n");
}

TEST(IniFile, AKeyAfterAHeaderWithoutLineEnd) {
  platform::IniFile ini = platform::IniFile::FromBytes("; note\r\n[S]");
  EXPECT_TRUE(ini.WriteString("S", "k", "v"));
  EXPECT_EQ(ini.Bytes(), "; note\r\n[S]\r\nk=v\r\n");
  platform::IniFile other = platform::IniFile::FromBytes("[S]\r\nk=v");
  EXPECT_TRUE(other.WriteString("T", "k", "w"));
  EXPECT_EQ(other.Bytes(), "[S]\r\nk=v\r\n[T]\r\nk=w\r\n");
}
