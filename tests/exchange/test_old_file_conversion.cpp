// The conversions of old symbol files (".qvs") and old title frames (".wk7") into the current
// layouts, byte for byte against files laid out by hand (tests/data/oldfiles/make_fixtures.py),
// and the folder passes: what is converted, renamed, skipped and counted.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "exchange/OldFileConversion.h"
#include "platform/AtomicWriter.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

namespace {

std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadFile(std::string(PELVORO_TEST_DATA) + "/oldfiles/" + name, bytes)) << name;
  return bytes;
}

std::string Read(const std::string& path) {
  std::string bytes;
  platform::ReadFile(path, bytes);
  return bytes;
}

TEST(OldSymbolConversion, RecordsAsLaidOutByHand) {
  std::string out;
  ASSERT_TRUE(ConvertOldSymbolBytes(Fixture("symbols.qvs"), 5, out));
  // Line type 5 becomes 0, kind 4 is dropped, widths are code + 1 up to 3, the short tail is
  // ignored: all of it is in the expected file.
  EXPECT_EQ(out, Fixture("symbols_pen5.QS7"));
}

TEST(OldSymbolConversion, AutoColourGivesPenTwo) {
  std::string out;
  ASSERT_TRUE(ConvertOldSymbolBytes(Fixture("symbols.qvs"), -1, out));
  ASSERT_EQ(out.size(), kOldSymbolHeaderSize + 4 * kSymbolRecordSize);
  for (size_t at = kOldSymbolHeaderSize; at < out.size(); at += kSymbolRecordSize) EXPECT_EQ(out[at + 1], 2);
  // Only the pen differs from the conversion with pen 5.
  std::string five = Fixture("symbols_pen5.QS7");
  for (size_t at = kOldSymbolHeaderSize; at < five.size(); at += kSymbolRecordSize) five[at + 1] = 2;
  EXPECT_EQ(out, five);
}

TEST(OldSymbolConversion, SingleRecordsAndHeaders) {
  struct Case {
    const char* what;
    std::string in;
    bool ok;
    std::string firstRecordHead;  // kind, pen, line type, width; "" for no record
  };
  auto file = [](uint8_t b0, uint8_t b1) {
    return std::string("DOZUDORI V1\x7F", 12) + char(b0) + char(b1) + std::string(40, '\0');
  };
  const Case cases[] = {
      {"0x51: a line of line type 0", file(0x51, 0x00), true, std::string("\x01\x07\x00\x01", 4)},
      {"0x24: kind 4 is dropped", file(0x24, 0x00), true, ""},
      {"0xF3: type 15 counts as 0", file(0xF3, 0x30), true, std::string("\x03\x07\x00\x03", 4)},
      {"0x00: kind 0 is dropped", file(0x00, 0x00), true, ""},
      {"another version", std::string("DOZUDORI V2\0", 12) + std::string(42, '\x01'), false, ""},
      {"shorter than a header", std::string("DOZUDORI"), false, ""},
      {"nothing", std::string(), false, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ConvertOldSymbolBytes(c.in, 7, out), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(out.substr(0, 12), std::string("DOZUDORI V7\0", 12)) << c.what;
    EXPECT_EQ(out.size(), 12 + (c.firstRecordHead.empty() ? 0 : kSymbolRecordSize)) << c.what;
    if (!c.firstRecordHead.empty()) EXPECT_EQ(out.substr(12, 4), c.firstRecordHead) << c.what;
  }
}

TEST(OldTitleConversion, RecordsAsLaidOutByHand) {
  std::string out;
  ASSERT_TRUE(ConvertOldTitleBytes(Fixture("frame.wk7"), out));
  // The empty text is dropped and the line after it read in step; kind 7 is dropped; the
  // text keeps its bytes and terminating zero.
  EXPECT_EQ(out, Fixture("frame.WK8"));
}

TEST(OldTitleConversion, ATextLengthThatCannotBeTrueStopsTheFile) {
  auto text = [](int16_t n, const std::string& after) {
    std::string r(48, '\0');
    r[0] = 32;
    r[4] = char(uint16_t(n) & 0xFF);
    r[5] = char(uint16_t(n) >> 8);
    return std::string("QVTITLE V7\0", 11) + r + after;
  };
  struct Case {
    const char* what;
    std::string in;
    bool ok;
  };
  const Case cases[] = {
      {"negative length", text(-2, "xyz"), false},
      {"text past the end", text(5, "abc"), false},
      {"zero missing after the text", text(3, "abc"), false},
      {"text to the last byte", text(3, std::string("abc\0", 4)), true},
      {"another version", std::string("QVTITLE V6\0", 11), false},
      {"header only", std::string("QVTITLE V7", 10) + "x", true},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ConvertOldTitleBytes(c.in, out), c.ok) << c.what;
  }
}

class OldFolderConversion : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pvtest::MakeTempDir("oldfolders"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomically(dir_ + "/" + name, bytes));
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }
  std::string dir_;
};

TEST_F(OldFolderConversion, SymbolsRenamedConvertedAndCounted) {
  Put("a.QVS7", "DOZUDORI V7 current");
  Put("b.qvs", Fixture("symbols.qvs"));
  Put("c.qvs", std::string("DOZUDORI V2\0", 12));
  Put(".hidden.qvs", Fixture("symbols.qvs"));
  std::filesystem::create_directories(dir_ + "/sub");
  Put("sub/s.qvs", Fixture("symbols.qvs"));
  // A target that cannot be written (a folder stands in its place) is skipped, not counted.
  Put("d.qvs", Fixture("symbols.qvs"));
  std::filesystem::create_directories(dir_ + "/d.QS7");
  // A taken name keeps its file and the old file stays.
  Put("e.QVS7", "new");
  Put("e.QS7", "taken");

  EXPECT_EQ(RenameQvs7Files(dir_), 1);
  EXPECT_EQ(ConvertOldSymbolFolder(dir_, 5), 1);
  EXPECT_FALSE(Has("a.QVS7"));
  EXPECT_EQ(Read(dir_ + "/a.QS7"), "DOZUDORI V7 current");
  EXPECT_EQ(Read(dir_ + "/b.QS7"), Fixture("symbols_pen5.QS7"));
  EXPECT_TRUE(Has("b.qvs"));  // the old files stay
  EXPECT_FALSE(Has("c.QS7"));
  EXPECT_FALSE(Has(".hidden.QS7"));
  EXPECT_FALSE(Has("sub/s.QS7"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/d.QS7"));
  EXPECT_EQ(Read(dir_ + "/e.QS7"), "taken");
  EXPECT_TRUE(Has("e.QVS7"));
}

TEST_F(OldFolderConversion, TitleFramesConvertedOverTheOldTargetAndCounted) {
  Put("frame.wk7", Fixture("frame.wk7"));
  Put("frame.WK8", "an older conversion");
  std::string bad = Fixture("frame.wk7");
  bad[11 + 48 + 4] = char(0xFF);  // the empty text's length becomes -1
  bad[11 + 48 + 5] = char(0xFF);
  Put("bad.wk7", bad);
  Put("other.wk7", std::string("QVTITLE V6\0", 11));
  EXPECT_EQ(ConvertOldTitleFolder(dir_), 1);
  EXPECT_EQ(Read(dir_ + "/frame.WK8"), Fixture("frame.WK8"));
  EXPECT_FALSE(Has("bad.WK8"));
  EXPECT_FALSE(Has("other.WK8"));
  // Nothing of the writes is left beside the targets.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"bad.wk7", "frame.WK8", "frame.wk7", "other.wk7"}));
}

}  // namespace
