// Symbol files: reading damaged and odd files, writing, placement of records and names.
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "document/Document.h"
#include "document/SymbolFile.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"

using pvtest::J;

namespace {

// Builds symbol files byte by byte from a 12-byte header and raw records, parses them and checks
// the resulting entries; the way back serializes entries and parses them again. Further tests turn
// document elements into records, place points and arc angles, derive and compare symbol names,
// and load files through a store that keeps what it has parsed. The store's kept files and its
// read counter outlive a single load, so that test clears the first and measures differences of
// the second.
constexpr double kTwoPi = 6.283185307179586;

// The record starts zeroed, so fields not set here, such as Slant, are 0. The text length is
// stored as given and not tied to any text, which lets a test state a length that disagrees with
// the bytes that follow.
tgSymbolRecord Rec(uint8_t kind, double x, double y, double d3, double d4, double d5, int16_t textLength = 0) {
  tgSymbolRecord r{};
  r.Kind = kind;
  r.Color = 3;
  r.LineType = 1;
  r.Width = 2;
  r.TextLength = textLength;
  r.X = x, r.Y = y, r.D3 = d3, r.D4 = d4, r.D5 = d5;
  return r;
}

// The explicit count of 11 plus the appended zero make the 12 bytes after which the first record
// begins.
std::string Header() { return std::string("DOZUDORI V7", 11) + '\0'; }
// Copies the record's memory as it lies, so these tests rely on the struct having exactly the
// layout of a record in the file.
std::string Bytes(const tgSymbolRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

TEST(SymbolFileTest, MagicOnlyIsAnEmptySymbolAndTheTwelfthByteIsNotExamined) {
  std::vector<TSymbolEntry> out;
  EXPECT_EQ(ParseSymbolFile(Header(), out), TSymbolRead::Ok);
  EXPECT_TRUE(out.empty());
  // The record after the odd twelfth byte must still be found at offset 12.
  std::string odd = std::string("DOZUDORI V7", 11) + 'X' + Bytes(Rec(kSymbolLine, 0, 0, 1, 1, 0));
  ASSERT_EQ(ParseSymbolFile(odd, out), TSymbolRead::Ok);
  EXPECT_EQ(out.size(), 1u);
}

TEST(SymbolFileTest, ForeignAndShortHeadersAreNoSymbolFiles) {
  std::vector<TSymbolEntry> out;
  // In turn: no bytes, one byte short of a header, a full-length header with another version
  // digit, and a foreign magic in a file long enough for a header.
  for (const std::string& bytes : {std::string(), std::string("DOZUDORI V7", 11), std::string("DOZUDORI V6") + '\0',
                                   std::string("QVTITLE V8") + std::string(60, '\0')})
    EXPECT_EQ(ParseSymbolFile(bytes, out), TSymbolRead::BadHeader) << bytes;
}

TEST(SymbolFileTest, ATruncatedTailIsIgnored) {
  std::string bytes = Header();
  for (int i = 0; i < 3; ++i) bytes += Bytes(Rec(kSymbolCircle, i, 0, 1, 0, kTwoPi));
  // A record takes 48 bytes, so 47 is the longest tail that is still not a whole record.
  for (size_t k : {1u, 20u, 47u}) {
    std::vector<TSymbolEntry> out;
    ASSERT_EQ(ParseSymbolFile(bytes + std::string(k, '\x01'), out), TSymbolRead::Ok);
    ASSERT_EQ(out.size(), 3u) << k;
    EXPECT_EQ(out[2].Rec.X, 2.0);
  }
}

TEST(SymbolFileTest, TextLengthsAreCheckedAgainstTheFile) {
  // A text of length 0, a record of another kind and a negative length consume no bytes:
  // the line after each is read correctly.
  std::string bytes = Header();
  bytes += Bytes(Rec(kSymbolText, 0, 0, 0, 3.5, 0, 0));
  bytes += Bytes(Rec(kSymbolLine, 1, 2, 3, 4, 0));
  // The length 5 belongs to a record that is not a text. If it were honoured, five bytes of the
  // next record would be swallowed and all later records read out of step.
  bytes += Bytes(Rec(4, 0, 0, 0, 0, 0, 5));
  bytes += Bytes(Rec(kSymbolText, 0, 0, 0, 3.5, 0, -7));
  bytes += Bytes(Rec(kSymbolLine, 5, 6, 7, 8, 0));
  // A text above 255 bytes that the file holds: passed over, its text not kept.
  bytes += Bytes(Rec(kSymbolText, 0, 0, 0, 3.5, 0, 300)) + std::string(300, 'A') + '\0';
  bytes += Bytes(Rec(kSymbolText, 9, 9, 0, 3.5, 0, 3)) + "ABC" + '\0';
  std::vector<TSymbolEntry> out;
  ASSERT_EQ(ParseSymbolFile(bytes, out), TSymbolRead::Ok);
  // Each of the seven records gives an entry, including the unknown kind 4 and the text that was
  // too long; the indices below count on that.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[1].Rec.Kind, kSymbolLine);
  EXPECT_EQ(out[1].Rec.D4, 4.0);
  // This line follows the length -7; a correct X shows that the reading position did not move
  // back.
  EXPECT_EQ(out[4].Rec.X, 5.0);
  EXPECT_EQ(out[5].Text, "");
  EXPECT_EQ(out[6].Text, "ABC");

  // A length that runs past the end stops the reading; what came before stays.
  std::string cut = Header() + Bytes(Rec(kSymbolLine, 1, 2, 3, 4, 0)) + Bytes(Rec(kSymbolText, 0, 0, 0, 1, 0, 200)) +
                    std::string(100, 'B');
  // The list still holds the seven entries from above, so a size of 1 also shows that parsing
  // replaces the old content instead of appending to it.
  ASSERT_EQ(ParseSymbolFile(cut, out), TSymbolRead::Ok);
  ASSERT_EQ(out.size(), 1u);
  // Exactly the text without its zero is not enough either.
  std::string noZero = Header() + Bytes(Rec(kSymbolText, 0, 0, 0, 1, 0, 3)) + "ABC";
  // The record asks for 3 + 1 bytes and 3 are left, so the text record itself is dropped too, yet
  // the status stays Ok.
  ASSERT_EQ(ParseSymbolFile(noZero, out), TSymbolRead::Ok);
  EXPECT_TRUE(out.empty());
}

TEST(SymbolFileTest, OneArcGivesSixtyBytesAndTextsRoundTrip) {
  std::vector<TSymbolEntry> in(1);
  in[0].Rec = Rec(kSymbolArc, 1, 2, 3, 0.5, 2.5);
  EXPECT_EQ(SerializeSymbol(in).size(), 60u);

  TSymbolEntry t;
  // The text length is left at 0 here, so the right length read back below must have been derived
  // from Text while serializing.
  t.Rec = Rec(kSymbolText, 4, 5, 0.25, 3.5, 0);
  t.Rec.Slant = 1;
  t.Text = J("記号テキスト");
  in.push_back(t);
  const std::string bytes = SerializeSymbol(in);
  // Header, two records of 48 bytes, the text and its closing zero; the stored length leaves that
  // zero out.
  EXPECT_EQ(bytes.size(), 12u + 96u + t.Text.size() + 1u);
  std::vector<TSymbolEntry> out;
  ASSERT_EQ(ParseSymbolFile(bytes, out), TSymbolRead::Ok);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Rec.D5, 2.5);
  EXPECT_EQ(out[1].Text, t.Text);
  EXPECT_EQ(out[1].Rec.TextLength, int16_t(t.Text.size()));
  EXPECT_EQ(out[1].Rec.Slant, 1);
}

TEST(SymbolFileTest, LongTextsAreCutAtACharacterBoundary) {
  // 128 single-byte characters and then double-byte ones: byte 255 would split one.
  const std::string text = std::string(128, 'x') +
                           J("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                             "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよ");
  // Guards the test itself: with a shorter text nothing would be cut and the checks below would
  // prove nothing.
  ASSERT_GT(text.size(), 255u);
  TDocument doc;
  const int32_t i = doc.AddText({.Color = 0}, {.X = 10, .Y = 20, .Angle = 0, .Height = 3.5, .Text = text, .Font = "",
                                               .Slant = 0}, false);
  ASSERT_GE(i, 0);
  TSymbolEntry e;
  ASSERT_TRUE(SymbolRecordFromElement(doc, i, 10, 10, e));
  EXPECT_EQ(e.Text.size(), 254u);  // 128 + 2 x 63: the 64th character would end at 256
  EXPECT_EQ(e.Text, text.substr(0, 254));
  std::vector<TSymbolEntry> out;
  // The cut text must stay within the reader's limit of 255 bytes, above which the text would be
  // lost on reading.
  ASSERT_EQ(ParseSymbolFile(SerializeSymbol({e}), out), TSymbolRead::Ok);
  EXPECT_EQ(out[0].Text, e.Text);
  // The text's Y of 20 less the base point's 10.
  EXPECT_EQ(out[0].Rec.Y, 10.0);
}

TEST(SymbolFileTest, RecordsFromElementsAreRelativeToTheBasePoint) {
  TDocument doc;
  const int32_t line = doc.AddLine({5, 2, 3}, {.X1 = 11, .Y1 = 12, .X2 = 21, .Y2 = 22}, false);
  const int32_t circle = doc.AddCircle({1, 0, 1}, {.Cx = 15, .Cy = 15, .R = 4}, false);
  const int32_t arc = doc.AddArc({2, 0, 1}, {.Cx = 15, .Cy = 15, .R = 4, .Start = 0.5, .End = 2.0}, false);
  const int32_t point = doc.AddPoint({.Color = 0}, {.X = 1, .Y = 1}, false);
  TSymbolEntry e;
  ASSERT_TRUE(SymbolRecordFromElement(doc, line, 10, 10, e));
  EXPECT_EQ(e.Rec.Kind, kSymbolLine);
  EXPECT_EQ(e.Rec.Color, 5);
  EXPECT_EQ(e.Rec.LineType, 2);
  EXPECT_EQ(e.Rec.Width, 3);
  EXPECT_EQ(e.Rec.X, 1.0);
  // For a line D3 and D4 hold the second end, also relative to the base point: 22 - 10 = 12.
  EXPECT_EQ(e.Rec.D4, 12.0);
  EXPECT_EQ(e.Rec.D5, 0.0);
  ASSERT_TRUE(SymbolRecordFromElement(doc, circle, 10, 10, e));
  // The radius is a length and is not shifted by the base point.
  EXPECT_EQ(e.Rec.D3, 4.0);
  // A circle is stored with an end angle of a full turn, where an arc has its start in D4 and its
  // end in D5.
  EXPECT_EQ(e.Rec.D5, kTwoPi);
  ASSERT_TRUE(SymbolRecordFromElement(doc, arc, 10, 10, e));
  EXPECT_EQ(e.Rec.D4, 0.5);
  EXPECT_EQ(e.Rec.D5, 2.0);
  EXPECT_FALSE(SymbolRecordFromElement(doc, point, 0, 0, e));
  // The document holds four elements; an index beyond them is refused just like an element kind
  // that has no record.
  EXPECT_FALSE(SymbolRecordFromElement(doc, 99, 0, 0, e));
}

TEST(SymbolPlacementTest, PointsAndArcAnglesFollowTheInsertion) {
  double x, y;
  // Scale and turn come before the shift: (1, 0) grows to (2, 0), turns a quarter to (0, 2) and
  // lands on (10, 12).
  const TSymbolPlacement turned(10, 10, kTwoPi / 4, 2);
  turned.Point(1, 0, x, y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 12, 1e-12);
  turned.Point(2, 0, x, y);
  EXPECT_NEAR(y, 14, 1e-12);

  const TSymbolPlacement plain(3, 4, 0.0, 1.0);
  // Compared exactly, not nearly: with angle 0 and scale 1 the placement must add no rounding
  // beyond the plain sum.
  plain.Point(0.1, 0.2, x, y);
  EXPECT_EQ(x, 3 + 0.1);
  EXPECT_EQ(y, 4 + 0.2);
  double a0 = 0.1, a1 = 7.0;  // stored angles stay as they are with the angle 0
  plain.ArcAngles(a0, a1);
  EXPECT_EQ(a0, 0.1);
  EXPECT_EQ(a1, 7.0);

  // A full turn: start 0 and end pi/2 come back as they were.
  const TSymbolPlacement full(0, 0, kTwoPi, 1);
  // Turning gives 2 pi and 2.5 pi; taking one whole turn from both keeps the sweep of a quarter
  // turn.
  a0 = 0, a1 = kTwoPi / 4;
  full.ArcAngles(a0, a1);
  EXPECT_NEAR(a0, 0, 1e-12);
  EXPECT_NEAR(a1, kTwoPi / 4, 1e-12);
  // Turned back below -2 pi: both get 2 pi added.
  const TSymbolPlacement back(0, 0, -kTwoPi, 1);
  // Turning gives about -6.78 and -5.78. The end alone is not below -2 pi, but it must move
  // together with the start or the sweep would change.
  a0 = -0.5, a1 = 0.5;
  back.ArcAngles(a0, a1);
  EXPECT_NEAR(a0, -0.5, 1e-12);
  EXPECT_NEAR(a1, 0.5, 1e-12);
}

TEST(SymbolNameTest, ChosenFilesMustLieInsideTheSymbolFolder) {
  std::string name;
  EXPECT_TRUE(SymbolNameFromChosenPath("/p/SYMBOL", "/p/SYMBOL/BOLT.QS7", name));
  EXPECT_EQ(name, "BOLT.QS7");
  EXPECT_TRUE(SymbolNameFromChosenPath("/p/SYMBOL/", "/p/SYMBOL/sub/NUT.QS7", name));
  EXPECT_EQ(name, "sub/NUT.QS7");
  // The folder and the chosen path use different separators and must still match.
  EXPECT_TRUE(SymbolNameFromChosenPath("C:\\p\\SYMBOL", "C:/p/SYMBOL/A.QS7", name));
  EXPECT_EQ(name, "A.QS7");
  // Refused are a folder in other letter case, a longer folder name with the same beginning, the
  // folder found in mid-path, and the folder itself with and without its slash.
  for (const char* chosen : {"/p/symbol/BOLT.QS7", "/p/SYMBOLS/BOLT.QS7", "/x/p/SYMBOL/BOLT.QS7", "/p/SYMBOL/",
                             "/p/SYMBOL"})
    EXPECT_FALSE(SymbolNameFromChosenPath("/p/SYMBOL", chosen, name)) << chosen;
  EXPECT_EQ(SymbolNameFromTyped("BOLT"), "BOLT.QS7");
}

TEST(SymbolNameTest, NamesCompareWithoutLetterCaseButDoubleByteCharactersAsTheyAre) {
  EXPECT_TRUE(SymbolNamesEqual("bolt.qs7", "BOLT.QS7"));
  EXPECT_TRUE(SymbolNamesEqual("sub\\Bolt.QS7", "SUB/bolt.qs7"));
  EXPECT_FALSE(SymbolNamesEqual("BOLT.QS7", "BOLT2.QS7"));
  // The trail byte 0x61 ('a') is no letter: a different character.
  EXPECT_FALSE(SymbolNamesEqual("\x83\x61.QS7", "\x83\x41.QS7"));
  // A single-byte letter after double-byte characters still ignores case, so the comparison must
  // keep in step with the character boundaries.
  EXPECT_TRUE(SymbolNamesEqual(J("記号a.QS7"), J("記号A.qs7")));
}

class SymbolFileStoreTest : public pvtest::UiTest {};

TEST_F(SymbolFileStoreTest, ParsedFilesAreKeptUntilTheFileChanges) {
  ForgetSymbolFiles();
  const std::string dir = pvtest::MakeTempDir("symbol_store");
  const std::string path = platform::JoinPath(dir, "A.QS7");
  std::vector<TSymbolEntry> one(1);
  one[0].Rec = Rec(kSymbolLine, 0, 0, 1, 1, 0);
  ASSERT_TRUE(WriteSymbolFile(path, one));
  // The counter runs on across loads, so the checks use its difference from here.
  const int64_t before = SymbolFileReads();
  auto a = LoadSymbolFile(path);
  auto b = LoadSymbolFile(path);
  EXPECT_EQ(SymbolFileReads() - before, 1);
  // The same object comes back, not merely equal content.
  EXPECT_EQ(a.get(), b.get());
  ASSERT_EQ(a->Entries.size(), 1u);

  // Another record: another size.
  one.push_back(one[0]);
  // The file grows from 60 to 108 bytes.
  ASSERT_TRUE(platform::WriteFileAtomically(path, SerializeSymbol(one)));
  EXPECT_EQ(LoadSymbolFile(path)->Entries.size(), 2u);
  // The same size with another time: read again.
  one[1].Rec.X = 5;
  ASSERT_TRUE(platform::WriteFileAtomically(path, SerializeSymbol(one)));
  namespace fs = std::filesystem;
  // Both writes may fall within one step of the file clock, and the size is equal, so the time is
  // moved on by hand to make the change visible.
  fs::last_write_time(platform::FsPath(path), fs::last_write_time(platform::FsPath(path)) + std::chrono::seconds(5));
  EXPECT_EQ(LoadSymbolFile(path)->Entries[1].Rec.X, 5.0);
  // One read for the first load, one for the new size and one for the new time.
  EXPECT_EQ(SymbolFileReads() - before, 3);

  // A file that is gone is missing, whatever was kept of it.
  fs::remove(platform::FsPath(path));
  EXPECT_EQ(LoadSymbolFile(path)->Status, TSymbolRead::NoFile);
  // A folder is reported like a missing file.
  EXPECT_EQ(LoadSymbolFile(dir)->Status, TSymbolRead::NoFile);
}

}  // namespace
