// The tokenizer over CP932 bytes, the token stream and the shared utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "script/engine/IfsUtl.h"
#include "script/engine/Tokenizer.h"
#include "support/TestEnv.h"

using namespace script;

namespace {

// "SYMBOL[text]@pos" per token, blank separated; or "error<kind>@pos".
std::string Tokens(const std::string& text) {
  // Indexed by the token's Kind, so the order of the entries must match the token constants: entry
  // 2 is the end of the text, entry 3 an identifier, entry 29 the caret.
  static const char* const kNames[] = {"",   "",   "EOF", "ID", ";",  ",",  ".",    ":",   "(",   ")",
                                       "[",  "]",  ":=",  "=",  "<>", ">",  ">=",   "<",   "<=",  "+",
                                       "-",  "/",  "*",   "INT", "REAL", "STR", "CHAR", "HEX", "@", "^"};
  TIfPascalParser p;
  TIFParserError err;
  // A refused text yields only the error, so a case cannot show which tokens were read before it.
  if (!p.SetText(text, err)) return "error" + std::to_string(err.Kind) + "@" + std::to_string(err.Position);
  std::string out;
  for (const TIFToken& t : p.Tokens()) {
    if (!out.empty()) out += ' ';
    // The table has 30 entries; kinds from 30 up are printed by number, so "begin" shows as kw32
    // and a renumbered keyword constant fails the cases that name it.
    if (t.Kind < 30)
      out += kNames[t.Kind];
    else
      out += "kw" + std::to_string(t.Kind);
    // Symbols, keywords and the end token carry no text and so get no brackets.
    if (!t.Text.empty()) out += "[" + t.Text + "]";
    out += "@" + std::to_string(t.Pos);
  }
  return out;
}

// Both fields are built from plain literals, so a text stops at its first NUL: the "a\0b" case
// really hands over just "a".
struct TokenCase {
  std::string text;
  std::string tokens;
};

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, GivesTheTokensOrTheError) { EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens); }

// Positions are byte offsets from 0, and an unclosed comment or string is reported where it opens:
// "x { y" fails at 2, not at its end. Strings keep their quotes, so a doubled quote comes out as
// two adjacent STR tokens. A number takes one point even before another point, which is why "1..5"
// reads as REAL[1.], a point and 5. In the double-byte comment case, byte 2 closes the comment and
// the real brace at 3 is the unknown character.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, TokenTable,
    ::testing::Values(
        TokenCase{"a:=b", "ID[A]@0 :=@1 ID[B]@3 EOF@4"},
        TokenCase{"a : = b", "ID[A]@0 :@2 =@4 ID[B]@6 EOF@7"},
        TokenCase{"", "EOF@0"},
        TokenCase{"(*)", "EOF@3"},
        TokenCase{"(* x", "error1@0"},
        TokenCase{"x { y", "error1@2"},
        TokenCase{"a // last line", "ID[A]@0 EOF@14"},
        TokenCase{"a // c\r\nb", "ID[A]@0 ID[B]@8 EOF@9"},
        TokenCase{"x := 'abc\n'", "error2@5"},
        TokenCase{"'abc", "error2@0"},
        TokenCase{"'it''s'", "STR['it']@0 STR['s']@4 EOF@7"},
        TokenCase{"#13#10", "CHAR[#13]@0 CHAR[#10]@3 EOF@6"},
        TokenCase{"#65x", "error3@0"},
        TokenCase{"#$41", "CHAR[#$41]@0 EOF@4"},
        TokenCase{"$", "HEX[$]@0 EOF@1"},
        TokenCase{"$1fZ", "HEX[$1f]@0 ID[Z]@3 EOF@4"},
        TokenCase{"12.5.3", "REAL[12.5]@0 .@4 INT[3]@5 EOF@6"},
        TokenCase{"1..5", "REAL[1.]@0 .@2 INT[5]@3 EOF@4"},
        TokenCase{"12.5e3", "REAL[12.5e3]@0 EOF@6"},
        TokenCase{"1.5E-3", "REAL[1.5E-3]@0 EOF@6"},
        TokenCase{"2E-3", "REAL[2E-3]@0 EOF@4"},
        TokenCase{"x := 2E;", "error4@5"},
        TokenCase{"myVar", "ID[MYVAR]@0 EOF@5"},
        TokenCase{"begin BEGIN Begin", "kw32@0 kw32@6 kw32@12 EOF@17"},
        TokenCase{"<><=>=<>< >", "<>@0 <=@2 >=@4 <>@6 <@8 >@10 EOF@11"},
        TokenCase{"a\0b", "ID[A]@0 EOF@1"},
        TokenCase{"x := \x93\xfa;", "error4@5"},
        TokenCase{"'\x93\xfa\x96\x7b' {\x83\x40}", "STR['\x93\xfa\x96\x7b']@0 EOF@11"},
        // The scanner knows no double-byte characters: a trail byte "}" ends the comment.
        TokenCase{"{\x83\x7d}", "error4@3"},
        TokenCase{"a ! b", "error4@2"},
        TokenCase{"xor Forward", "kw63@0 kw85@4 EOF@11"}));

TEST(Tokenizer, TheNulCaseReallyHoldsANul) {
  // The explicit length 3 carries the NUL into the text, which the table's literal cannot do.
  std::string text("a\0b", 3);
  TIfPascalParser p;
  TIFParserError err;
  ASSERT_TRUE(p.SetText(text, err));
  // Only A and the end token come out, so the scanner takes the NUL at offset 1 as the end of the
  // text and never reaches the b.
  ASSERT_EQ(p.Tokens().size(), 2u);
  EXPECT_EQ(p.Tokens()[1].Pos, 1);
}

TEST(Tokenizer, EveryKeywordIsFoundAndOthersAreIdentifiers) {
  // Paired by index with the constants below; a keyword added to one array needs its partner at
  // the same place in the other, and the loop's bound of 56 raised. The words are in capitals
  // because identifiers are folded before they get here, as the mixed-case "begin" case of the
  // table shows.
  const char* words[] = {"AND", "ARRAY", "AS", "BEGIN", "BREAK", "CASE", "CLASS", "CONST", "CONSTRUCTOR", "CONTINUE",
                         "DESTRUCTOR", "DIV", "DO", "DOWNTO", "ELSE", "END", "EXCEPT", "EXIT", "EXTERNAL", "FINALLY",
                         "FOR", "FORWARD", "FUNCTION", "IF", "IN", "INHERITED", "IS", "MOD", "NOT", "OF", "OR",
                         "OVERRIDE", "PRIVATE", "PROCEDURE", "PROGRAM", "PROPERTY", "PROTECTED", "PUBLIC",
                         "PUBLISHED", "RECORD", "REPEAT", "SET", "SHL", "SHR", "THEN", "TO", "TRY", "TYPE", "UNIT",
                         "UNTIL", "USES", "VAR", "VIRTUAL", "WHILE", "WITH", "XOR"};
  int expected[] = {CSTII_and, CSTII_array, CSTII_As, CSTII_begin, CSTII_break, CSTII_case, CSTII_class,
                    CSTII_const, CSTII_constructor, CSTII_Continue, CSTII_destructor, CSTII_div, CSTII_do,
                    CSTII_downto, CSTII_else, CSTII_end, CSTII_Except, CSTII_exit, CSTII_External, CSTII_Finally,
                    CSTII_for, CSTII_Forward, CSTII_function, CSTII_if, CSTII_in, CSTII_inherited, CSTII_Is,
                    CSTII_mod, CSTII_not, CSTII_of, CSTII_or, CSTII_override, CSTII_private, CSTII_procedure,
                    CSTII_program, CSTII_property, CSTII_protected, CSTII_public, CSTII_published, CSTII_record,
                    CSTII_repeat, CSTII_set, CSTII_shl, CSTII_shr, CSTII_then, CSTII_to, CSTII_Try, CSTII_type,
                    CSTII_Unit, CSTII_until, CSTII_uses, CSTII_var, CSTII_virtual, CSTII_while, CSTII_with,
                    CSTII_xor};
  for (size_t i = 0; i < 56; ++i) EXPECT_EQ(KeywordId(words[i]), expected[i]) << words[i];
  // Near misses: a keyword with letters added, words before the first and after the last keyword,
  // and type names, which are ordinary identifiers to the tokenizer.
  for (const char* w : {"A", "BEGINS", "STRING", "INTEGER", "ENDX", "CONSTRUCTORS", "Z"})
    EXPECT_EQ(KeywordId(w), CSTI_Identifier) << w;
}

TEST(Tokenizer, MovingThroughTheList) {
  TIfPascalParser p;
  TIFParserError err;
  // The tokens lie at A 0, B 14, C 16 and the end at 17; the comment from 2 to 12 leaves none.
  ASSERT_TRUE(p.SetText("a { comment } b c", err));
  EXPECT_EQ(p.GetToken(), "A");
  // A position between tokens selects the last token that starts at or before it: for 5 that is A
  // at 0, since B starts only at 14.
  p.SetCurrTokenPos(5);  // inside the dropped comment
  EXPECT_EQ(p.GetToken(), "A");
  p.SetCurrTokenPos(14);
  EXPECT_EQ(p.GetToken(), "B");
  p.Next();
  p.Next();
  EXPECT_EQ(p.CurrTokenID(), CSTI_EOF);
  // Stepping on from the end token leaves the list: the index becomes -1, where the kind still
  // reads as the end and the text is empty, so a loop waiting for the end token still stops.
  p.Next();
  EXPECT_EQ(p.CurrentIndex(), -1);
  EXPECT_EQ(p.CurrTokenID(), CSTI_EOF);
  EXPECT_EQ(p.GetToken(), "");
  EXPECT_EQ(p.GetCurrTokenPos(), 17);  // outside: the last token's
  // From -1 the next step lands on index 0, so moving past the end wraps round to the first token.
  p.Next();
  EXPECT_EQ(p.GetToken(), "A");
  // No token starts at or before -5, so the cursor goes outside the list again.
  p.SetCurrTokenPos(-5);
  EXPECT_EQ(p.CurrentIndex(), -1);
}

TEST(TokenStream, RoundTripsAndRefusesDamage) {
  TIfPascalParser p;
  TIFParserError err;
  ASSERT_TRUE(p.SetText("x := 'a' + #13 + $FF + 1.5; begin end.", err));
  std::string data;
  ASSERT_TRUE(p.GetData(data));
  // The header starts with a NUL byte, so the expected string needs its length of 4; without it
  // the literal would be empty.
  EXPECT_EQ(data.substr(0, 4), std::string("\x00\x53\x46\x49", 4));
  TIfPascalParser q;
  ASSERT_TRUE(q.SetData(data));
  ASSERT_EQ(q.Tokens().size(), p.Tokens().size());
  for (size_t i = 0; i < p.Tokens().size(); ++i) {
    EXPECT_EQ(q.Tokens()[i].Pos, p.Tokens()[i].Pos);
    EXPECT_EQ(q.Tokens()[i].Kind, p.Tokens()[i].Kind);
    EXPECT_EQ(q.Tokens()[i].Text, p.Tokens()[i].Text);
  }
  std::string badMagic = data;
  // Byte 0 of the header is the NUL, so byte 1 is the first one that a letter visibly damages.
  badMagic[1] = 'X';
  EXPECT_FALSE(q.SetData(badMagic));
  // The tokens loaded by the successful call are gone: a refused header empties the list and does
  // not leave the old contents.
  EXPECT_TRUE(q.Tokens().empty());
  // The last token (EOF, five bytes) cut short: the tokens before it stay.
  EXPECT_FALSE(q.SetData(data.substr(0, data.size() - 2)));
  EXPECT_EQ(q.Tokens().size(), p.Tokens().size() - 1);
  // A text length beyond the bytes left.
  std::string longText = std::string("\x00\x53\x46\x49", 4) + std::string("\0\0\0\0\x03\xff\xff\xff\x7f", 9) + "AB";
  // After the header come a position of 0, kind 3 (an identifier) and the length 7f ff ff ff,
  // lowest byte first, with only two bytes of text behind it. The length has to be checked against
  // the bytes left before anything is copied; as this is the first token, none stays.
  EXPECT_FALSE(q.SetData(longText));
  EXPECT_TRUE(q.Tokens().empty());
  EXPECT_FALSE(q.SetData(""));
}

TEST(Utilities, HashFoldingWordsAndPadding) {
  EXPECT_EQ(MKHash(""), 0u);
  EXPECT_EQ(MKHash("A"), 65u);
  // Each step rotates the 32-bit hash left by 7 and adds the byte: 65 * 128 + 66 = 8386. From the
  // fifth letter on, bits leave the top and come back at the bottom.
  EXPECT_EQ(MKHash("AB"), 8386u);
  EXPECT_EQ(MKHash("ABCDEFG"), 949119323u);  // the bits rotate round, none is lost
  EXPECT_EQ(FastUpperCase("abc\x82\xa0xyz"), "ABC\x82\xa0XYZ");
  // A double-byte character stays whole, whatever its second byte: アイウ, then letters.
  EXPECT_EQ(FastLowerCase("ABC\x83\x41\x83\x43\x83\x45Z"), "abc\x83\x41\x83\x43\x83\x45z");
  // The second bytes 61 and 7a are also the letters a and z, and must not be raised; the single a
  // and b must. The literal is split because a hex escape would swallow a following "a" or "b" as
  // another digit.
  EXPECT_EQ(FastUpperCase("\x83\x61\x82\x60" "a\xe0\x7a" "b"), "\x83\x61\x82\x60" "A\xe0\x7a" "B");
  EXPECT_EQ(Fw("one two"), "one");
  EXPECT_EQ(Fw("alone"), "alone");
  std::string s = "one   two three";
  // The whole run of blanks after the first word goes with it; a text of one word becomes empty.
  RFw(s);
  EXPECT_EQ(s, "two three");
  s = "alone";
  RFw(s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(Padl("7", 3), "  7");
  EXPECT_EQ(Padr("7", 3), "7  ");
  EXPECT_EQ(Padz("7", 3), "007");
  // Padding only lengthens: a text already wider than the width comes back uncut.
  EXPECT_EQ(Padz("1234", 3), "1234");
  // The lowest byte comes first, whatever the value means as a number.
  EXPECT_EQ(mi2s(0x04030201), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(ms2i(mi2s(0xfffffffe)), -2);
  // Fewer than four bytes are not read as a partial number but give 0.
  EXPECT_EQ(ms2i("ab"), 0);
}

TEST(Utilities, StrToRealReadsWholeDecimalsOnly) {
  EXPECT_EQ(StrToReal("12.5"), 12.5L);
  EXPECT_EQ(StrToReal("1."), 1.0L);
  EXPECT_EQ(StrToReal("12.5e3"), 12500.0L);
  EXPECT_EQ(StrToReal("2E-3"), 2E-3L);
  // -1 is the answer for any text that is not a number to its last character, so the exponent
  // without digits and the decimal comma both fail whole, without returning the part that could be
  // read.
  EXPECT_EQ(StrToReal("2E"), -1.0L);
  EXPECT_EQ(StrToReal("1,5"), -1.0L);
  EXPECT_EQ(StrToReal(""), -1.0L);
  EXPECT_EQ(StrToReal("abc"), -1.0L);
  // A number too large is still a well-formed one: it gives infinity, not the -1 of a bad text.
  EXPECT_EQ(StrToReal("1e99999"), HUGE_VALL);
}

TEST(Utilities, ListGrowsAndFitsItselfAfter129Changes) {
  TIfList list;
  // The steps that follow are 16, 48, 80, 112 and 144, each taken when an item no longer fits.
  EXPECT_EQ(list.Capacity(), 16u);
  int dummy[200];
  for (int i = 0; i < 128; ++i) list.Add(&dummy[i]);
  EXPECT_EQ(list.Capacity(), 144u);  // grown by 32 four times
  list.Add(&dummy[128]);
  EXPECT_EQ(list.Capacity(), 160u);  // the 129th change fits it to 129 rounded up
  for (int i = 129; i < 200; ++i) list.Add(&dummy[i]);
  // From 160 the list grows by 32 at items 161 and 193, giving 224; the next fitting would come
  // only after another 129 changes.
  EXPECT_EQ(list.Capacity(), 224u);
  EXPECT_EQ(list.Count(), 200u);
  EXPECT_EQ(list.GetItem(199), &dummy[199]);
  // The cast gives the largest unsigned index, so a caller passing on a "not found" of -1 gets
  // null and no read before the array.
  EXPECT_EQ(list.GetItem(static_cast<uint32_t>(-1)), nullptr);
  list.Insert(&dummy[0], 1);
  EXPECT_EQ(list.GetItem(1), &dummy[0]);
  EXPECT_EQ(list.GetItem(2), &dummy[1]);
  // The pointer is in the list twice here, at 0 and 1; one Remove takes out a single copy, so it
  // is still found at 0.
  list.Remove(&dummy[0]);
  EXPECT_EQ(list.GetItem(0), &dummy[0]);
  EXPECT_EQ(list.GetItem(1), &dummy[1]);
  list.Delete(5000);
  EXPECT_EQ(list.Count(), 200u);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  // An emptied list keeps 64 slots, more than the 16 it was created with.
  EXPECT_EQ(list.Capacity(), 64u);
}

// A list grown one item at a time past the sizes kept in the heap's small blocks, the way an
// array grown by one element a pass grows: every item stays where it was put through the
// re-allocations, and the capacity follows the same rule as for a small list.
TEST(Utilities, ListGrownOneByOneKeepsEveryItem) {
  TIfList list;
  constexpr uint32_t kItems = 300000;
  std::vector<char> marks(kItems);
  for (uint32_t i = 0; i < kItems; ++i) {
    list.Add(&marks[i]);
    // Checked at each step because a late growth would write the item past the end of the block.
    ASSERT_GE(list.Capacity(), list.Count());
  }
  EXPECT_EQ(list.Count(), kItems);
  EXPECT_EQ(list.Capacity() % 32, 0u);
  // The slack stays bounded by a constant however long the list is, which a capacity that doubled
  // would break.
  EXPECT_LE(list.Capacity(), kItems + 160);
  for (uint32_t i = 0; i < kItems; ++i) ASSERT_EQ(list.GetItem(i), &marks[i]) << i;
  // 37500 of 300000 items is an eighth, under the quarter at which the list is fitted: 37500
  // rounds up to 37504 slots.
  list.DeleteTail(kItems / 8);
  EXPECT_EQ(list.Capacity(), (kItems / 8 + 31) / 32 * 32);
  for (uint32_t i = 0; i < kItems / 8; ++i) ASSERT_EQ(list.GetItem(i), &marks[i]) << i;
  // The append after the shrink must use the new, smaller block and its count.
  list.Add(&marks[0]);
  EXPECT_EQ(list.GetItem(kItems / 8), &marks[0]);
}

// A tail taken off in one step: one change, the items before it kept, the list fitted where it
// is left a quarter full or less; a count at or past the end changes nothing.
TEST(Utilities, ListTailGoesInOneStep) {
  TIfList list;
  int dummy[1000];
  for (int i = 0; i < 1000; ++i) list.Add(&dummy[i]);
  const uint32_t grown = list.Capacity();
  uint64_t version = list.Version();
  // The count equals the length, so there is no tail to take; the version must stand still for
  // this call and the next, since a new version means that the contents changed.
  list.DeleteTail(1000);
  list.DeleteTail(2000);
  EXPECT_EQ(list.Version(), version);
  list.DeleteTail(600);
  EXPECT_EQ(list.Count(), 600u);
  // 600 items are well over a quarter of the slots, so the block is kept.
  EXPECT_EQ(list.Capacity(), grown);
  EXPECT_NE(list.Version(), version);
  EXPECT_EQ(list.GetItem(599), &dummy[599]);
  // The slot still exists in the unshrunk block, but reads are bounded by the count, not the
  // capacity.
  EXPECT_EQ(list.GetItem(600), nullptr);
  list.DeleteTail(3);
  EXPECT_EQ(list.Count(), 3u);
  // Three items would round up to 32, but fitting stops at 64 slots.
  EXPECT_EQ(list.Capacity(), 64u);
  EXPECT_EQ(list.GetItem(2), &dummy[2]);
  list.Add(&dummy[3]);
  EXPECT_EQ(list.GetItem(3), &dummy[3]);
  list.DeleteTail(0);
  EXPECT_EQ(list.Count(), 0u);
}

TEST(Utilities, StringListIgnoresIndexesOutside) {
  StringList l;
  l.Add("a");
  l.Add("b");
  // Writing past the end neither stores the text nor lengthens the list, as the final count of 1
  // shows.
  l.SetItem(5, "x");
  l.Delete(7);
  EXPECT_EQ(l.GetItem(9), "");
  l.Delete(0);
  EXPECT_EQ(l.GetItem(0), "b");
  EXPECT_EQ(l.Count(), 1u);
}

}  // namespace
