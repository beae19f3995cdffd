// Loops that cut words from a text by Pos and Copy, with counts the loop works out, and hand
// them on from one STRING variable to another (`line := word`) or onto a growing line: the
// passes bound each such text by the text it was cut from. Counts negative, zero, past the end
// and at the ends of LONGINT; a Pos that finds nothing (Copy(t, 1, -1)); a text given another's
// text, itself, or one that grows; a chain of texts that grow through each other; string limits
// small enough that a pass must stop before the statement that crosses them; the hook's own
// procedure changing the texts; small nesting limits. Each program runs compiled and as the
// token walk, unhooked, hooked with stops and with the engine let to skip statements.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using Case = scripttest::TokenWalkCase;

#define VARS "var txt, w, ln1, rest, s, t, u: string; i, k, n, p, lines, tot: Longint; c, d: Char;\n"

// Words of a text wrapped into lines of a width that changes, as an everyday script does it.
#define WRAP(words, turns)                                                                                  \
  VARS "begin txt := ''; for i := 1 to " words " do txt := txt + 'word' + IntToStr(i * 37 mod 1000) + ' ';\n" \
       "for k := 1 to " turns " do begin rest := txt; ln1 := ''; lines := 0;\n"                               \
       " while Length(rest) > 0 do begin p := Pos(' ', rest); w := Copy(rest, 1, p - 1);\n"                  \
       "  rest := Copy(rest, p + 1, Length(rest));\n"                                                         \
       "  if Length(ln1) + Length(w) + 1 > 20 + k mod 20 then begin lines := lines + 1; tot := tot + Length(ln1); ln1 := w end\n" \
       "  else if ln1 = '' then ln1 := w else ln1 := ln1 + ' ' + w end;\n"                                    \
       " tot := tot + lines end;\n"

const Case kCopyCounts[] = {
    // The text wrap itself.
    {WRAP("30", "12") " Writeln(IntToStr(tot) + ' ' + ln1) end.", 0},
    // Counts the loop works out: negative, zero, within, past the end; starts below 1 and past
    // the end; each part handed on to another text and onto a line.
    {VARS "begin t := 'abcdefghij'; for k := 1 to 40 do begin n := (k mod 9) * 3 - 7; w := Copy(t, k mod 13 - 2, n);\n"
          "s := w; u := u + s + '.'; tot := tot + Length(w) * 100 + Length(s) end; Writeln(u + ' ' + IntToStr(tot)) end.",
     0},
    // The largest and the smallest LONGINT as counts and starts.
    {VARS "begin t := 'abcdef'; n := 2147483647; for k := 1 to 30 do begin w := Copy(t, k mod 4, n); ln1 := ln1 + w;\n"
          "s := Copy(t, n, k); u := Copy(t, -2147483647 - 1, n); tot := tot + Length(u) + Length(s) end;\n"
          "n := -2147483647 - 1; for k := 1 to 30 do begin w := Copy(t, 2, n); s := Copy(t, n, n + k); ln1 := ln1 + w + s end;\n"
          "Writeln(ln1 + ' ' + IntToStr(tot) + ' ' + IntToStr(Length(ln1))) end.",
     0},
    // Pos finds nothing: Copy(rest, 1, -1) is empty and rest stays whole.
    {VARS "begin rest := 'no separator here'; for k := 1 to 25 do begin p := Pos('#', rest); w := Copy(rest, 1, p - 1);\n"
          "rest := Copy(rest, p + 1, Length(rest)); ln1 := ln1 + w + '|'; tot := tot + p + Length(rest) end;\n"
          "Writeln(ln1 + ' ' + rest + ' ' + IntToStr(tot)) end.",
     0},
    // A line given a word, and the word given the line: each bounded by the text cut.
    {VARS "begin txt := 'one two three four five six seven eight nine ten '; rest := txt;\n"
          "for k := 1 to 60 do begin if rest = '' then rest := txt; p := Pos(' ', rest); w := Copy(rest, 1, p - 1);\n"
          "rest := Copy(rest, p + 1, Length(rest)); if k mod 4 = 0 then ln1 := w else ln1 := ln1 + '-' + w;\n"
          "if k mod 7 = 0 then w := ln1; tot := tot + Length(ln1) + Length(w) end; Writeln(ln1 + ' ' + w + ' ' + IntToStr(tot)) end.",
     0},
    // A text given a text that grows at every pass: nothing bounds what it hands on.
    {VARS "begin for k := 1 to 50 do begin t := t + 'ab'; s := t; u := u + s; tot := tot + Length(u) end;\n"
          "Writeln(IntToStr(tot) + ' ' + IntToStr(Length(u))) end.",
     0},
    // Texts that grow through each other (a part cut from one, the other made from it): no
    // bound settles, whatever round it is looked for in.
    {VARS "begin s := 'xy'; for k := 1 to 30 do begin t := Copy(s, 1, k * 5); s := t + 'z'; u := u + t end;\n"
          "Writeln(s + ' ' + IntToStr(Length(u))) end.",
     0},
    // A text given itself, and a CHAR given another.
    {VARS "begin s := 'abc'; d := 'q'; for k := 1 to 30 do begin s := s; c := d; t := t + s + c; w := Copy(t, k, 2);\n"
          "ln1 := w end; Writeln(t + ' ' + ln1) end.",
     0},
    // Words handed on in a while loop that a break ends, the line reset by its if.
    {VARS "begin txt := 'aa bbb c dddd ee fff g hhhh ii jjj k llll '; rest := txt; n := 0;\n"
          "while Length(rest) > 0 do begin p := Pos(' ', rest); w := Copy(rest, 1, p - 1); rest := Copy(rest, p + 1, Length(rest));\n"
          "n := n + 1; if n > 9 then break; if Length(ln1) > 6 then ln1 := w else ln1 := ln1 + w end;\n"
          "Writeln(ln1 + '/' + rest + '/' + IntToStr(n)) end.",
     0},
    // A word cut from a text the loop shortens from the front, the count past its end.
    {VARS "begin t := 'the quick brown fox jumps over the lazy dog'; for k := 1 to 45 do begin w := Copy(t, 1, k);\n"
          "t := Copy(t, 2, 1000); s := w; ln1 := ln1 + s end; Writeln(IntToStr(Length(ln1)) + ' ' + t + ' ' + w) end.",
     0},
};

TEST(CopyCountPasses, GiveTheTokenWalksResult) {
  for (const Case& c : kCopyCounts) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(CopyCountPasses, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCopyCounts);
}

TEST(CopyCountPasses, GiveTheTokenWalksResultAtSmallNestingLimits) {
  for (const Case& c : kCopyCounts) scripttest::ExpectTheTokenWalksResultAtSmallLimits(c.text);
}

// The hook's procedure lengthens the text the words are cut from, changes the word and empties
// the line between statements.
TEST(CopyCountPasses, GiveTheTokenWalksResultWhereTheHookChangesTheTexts) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      VARS "procedure OnHook; begin i := i + 1; if i mod 7 = 0 then rest := rest + 'zz yyy ' end;\n"
           "begin rest := 'aa bb cc dd ee '; for k := 1 to 40 do begin if rest = '' then rest := 'q r '; p := Pos(' ', rest);\n"
           "w := Copy(rest, 1, p - 1); rest := Copy(rest, p + 1, Length(rest)); ln1 := ln1 + ' ' + w end; Writeln(ln1) end.",
      VARS "procedure OnHook; begin i := i + 1; if i mod 5 = 0 then w := 'longer word'; if i mod 11 = 0 then ln1 := '' end;\n"
           "begin txt := 'a b c d e f g h '; rest := txt; for k := 1 to 40 do begin if rest = '' then rest := txt;\n"
           "p := Pos(' ', rest); w := Copy(rest, 1, p - 1); rest := Copy(rest, p + 1, Length(rest));\n"
           "if Length(ln1) > 12 then ln1 := w else ln1 := ln1 + ',' + w end; Writeln(ln1) end.",
      WRAP("12", "4") " Writeln(IntToStr(tot)) end.\n",
  });
}

// A line that grows by the words past the string limit: out of memory at the same statement
// with the same values, the passes stopping short of it.
TEST(CopyCountPasses, LinesGrownPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      VARS "begin txt := 'aa bbb c dddd '; rest := txt; for k := 1 to 60 do begin if rest = '' then rest := txt;\n"
           "p := Pos(' ', rest); w := Copy(rest, 1, p - 1); rest := Copy(rest, p + 1, Length(rest)); ln1 := ln1 + ' ' + w end end.",
      VARS "begin t := 'abcdefgh'; for k := 1 to 60 do begin w := Copy(t, k mod 5, k mod 7 - 1); s := w; ln1 := ln1 + s end end.",
      VARS "begin t := 'abcdefgh'; for k := 1 to 60 do begin w := Copy(t, 2, k); if Length(ln1) > 40 then ln1 := w\n"
           "else ln1 := ln1 + w + '.' end end.",
      WRAP("6", "3") " end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 5, 8, 9, 13, 21, 34, 44, 55, 89, 144, 233, 400});
}

}  // namespace
