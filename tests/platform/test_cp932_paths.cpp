#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

namespace {

bool IsAsciiForTest(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The conversion done the plain way: a converter opened for this one text, an invalid or cut
// sequence written as '?' one byte at a time, as the module's contract says.
std::string FreshConversion(const std::string& in, const char* to, const char* from, size_t* replaced) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    *dst++ = '?';
    --dstLeft;
    ++*replaced;
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(dst - out.data());
  iconv_close(cd);
  return out;
}

// Texts in both encodings, good and bad, in an order where a bad one comes before good ones.
std::vector<std::string> ConversionCases() {
  std::vector<std::string> cases = {"表示", "～①髙∥", "C:\\DRAW\\図面.zu8", "abc", "", "\x82", "a\x82", "\x82\xa0\x82",
                                    "\xff\xfe", "\xe3\x81", "\xe3\x81\x82\xe3", "半角ｶﾅ", "\x80\x81\x82\x83"};
  std::string longText;
  for (int i = 0; i < 400; ++i) longText += i % 7 ? "線" : "\x82";
  cases.push_back(longText);
  for (const char* s : {"表示", "～①髙∥", "半角ｶﾅ"}) cases.push_back(Utf8ToCp932(s));
  return cases;
}

void ExpectConversionsAsFreshOnes() {
  for (int round = 0; round < 2; ++round)
    for (const std::string& s : ConversionCases()) {
      size_t fresh = 0;
      const std::string toUtf8 = FreshConversion(s, "UTF-8", "CP932", &fresh);
      if (!IsAsciiForTest(s)) EXPECT_EQ(Cp932ToUtf8(s), toUtf8) << s;
      size_t freshBack = 0;
      const std::string toCp932 = FreshConversion(s, "CP932", "UTF-8", &freshBack);
      if (!IsAsciiForTest(s)) EXPECT_EQ(Utf8ToCp932(s), toCp932) << s;
      std::string exact;
      EXPECT_EQ(Utf8ToCp932Exact(s, exact), IsAsciiForTest(s) || freshBack == 0) << s;
      if (!IsAsciiForTest(s)) EXPECT_EQ(exact, toCp932) << s;
    }
}

}  // namespace

TEST(Cp932, EachConversionIsTheConversionOfAFreshConverter) {
  ExpectConversionsAsFreshOnes();
  // Another thread has converters of its own.
  std::thread other(ExpectConversionsAsFreshOnes);
  ExpectConversionsAsFreshOnes();
  other.join();
}
