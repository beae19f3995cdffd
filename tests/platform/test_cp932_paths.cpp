#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

using namespace platform;
using pvtest::J;

TEST(Cp932, RoundTripsTheCharactersShiftJisLacks) {
  for (const char* s : {"～", "①", "髙", "∥", "C:\\DRAW\\a.zu8", "表示"}) {
    std::string cp = Utf8ToCp932(s);
    EXPECT_EQ(Cp932ToUtf8(cp), s) << s;
  }
  EXPECT_EQ(Utf8ToCp932("\\"), "\\");
  EXPECT_EQ(Utf8ToCp932("表").size(), 2u);
}

TEST(Cp932, CutNeverSplitsADoubleByteCharacter) {
  std::string s = J("aあいう");  // 1 + 2 + 2 + 2 bytes
  EXPECT_EQ(CutBytes(s, 0), "");
  EXPECT_EQ(CutBytes(s, 1), "a");
  EXPECT_EQ(CutBytes(s, 2), "a");
  EXPECT_EQ(CutBytes(s, 3), J("aあ"));
  EXPECT_EQ(CutBytes(s, 4), J("aあ"));
  EXPECT_EQ(CutBytes(s, 100), s);
  EXPECT_EQ(CharCount(s), 4u);
  // A trailing lone lead byte counts as one character and is never read past.
  EXPECT_EQ(CharCount(std::string("a\x82")), 2u);
}

TEST(Cp932, UpperCaseLeavesDoubleByteCharactersAlone) {
  // 0x83 0x61 is a katakana whose trail byte is 'a'.
  std::string s = "ab\x83" "a";
  EXPECT_EQ(UpperCase(s), "AB\x83" "a");
}

TEST(Paths, ResolvesBackslashesAndCaseInsensitively) {
  std::string dir = pvtest::MakeTempDir("resolve");
  std::filesystem::create_directories(dir + "/Sub/Deep");
  std::ofstream(dir + "/Sub/Deep/File.ZU8") << "x";
  std::string stored = FromFsPath(dir) + "\\sub\\DEEP\\file.zu8";
  EXPECT_EQ(ResolvePath(stored), FromFsPath(dir) + "/Sub/Deep/File.ZU8");
  // A name that exists nowhere keeps its form with forward slashes.
  EXPECT_EQ(ResolvePath(FromFsPath(dir) + "\\new\\x.zu8"), FromFsPath(dir) + "/new/x.zu8");
}

TEST(Paths, ListsSortedCaseInsensitively) {
  std::string dir = pvtest::MakeTempDir("list");
  for (const char* n : {"b.zu8", "A.ZU8", "c.txt", "a2.zu8"}) std::ofstream(dir + "/" + n) << "x";
  std::vector<std::string> names = ListFolder(dir, "*.zu8");
  EXPECT_EQ(names, (std::vector<std::string>{"A.ZU8", "a2.zu8", "b.zu8"}));
}

TEST(Paths, NameParts) {
  EXPECT_EQ(ExtractFileName("C:\\a\\b.zu8"), "b.zu8");
  EXPECT_EQ(ExtractFileDir("/x/y/b.zu8"), "/x/y");
  EXPECT_EQ(ExtractFileExt("/x/y.z/b.ZU8"), ".ZU8");
  EXPECT_EQ(ChangeFileExt("/x/b.wk7", ".WK8"), "/x/b.WK8");
  // 0x5C as the trail byte of a double-byte character is no separator.
  std::string so = J("ソ");
  ASSERT_EQ(static_cast<unsigned char>(so[1]), 0x5C);
  EXPECT_EQ(ExtractFileName("/d/" + so + ".zu8"), so + ".zu8");
}

TEST(Paths, AtomicWriterKeepsTheOldFileOnFailure) {
  std::string dir = pvtest::MakeTempDir("atomic");
  std::string target = dir + "/f.bin";
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  {
    AtomicWriter w(target);
    w.Write("new, never committed");
  }
  std::string bytes;
  ASSERT_TRUE(ReadFile(target, bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_EQ(ListFolder(dir).size(), 1u);  // no temporary file left behind
  ASSERT_TRUE(WriteFileAtomically(target, "new"));
  ASSERT_TRUE(ReadFile(target, bytes));
  EXPECT_EQ(bytes, "new");
  EXPECT_FALSE(WriteFileAtomically(dir + "/missing/f.bin", "x"));
}

TEST(Paths, ProgramFolderFollowsTheEnvironment) {
  EXPECT_EQ(ProgramFolder(), pvtest::ProgramFolder());
}
