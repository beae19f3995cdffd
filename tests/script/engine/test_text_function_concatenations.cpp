// Script functions of texts whose bodies hold loops, their texts put together with others in
// whole loop passes: a string grown by a call's text (`t := t + F(x)`, `t := t + F(x) + ','`),
// given a text built of parts among which calls stand (`v := 'x=' + F(x) + ';'`), and such texts
// compared or given to a direct call. The pass makes each call on the native frame, in the order
// of the parts, and measures the text before it writes anything; where a call is given up (StrGet
// out of range, a division by zero, the nesting limit, a turn of the hook the quiet countdown does
// not answer) or the text would pass the string limit, the pass stops before the statement and
// the general path runs it, raising the error where the token walk raises it. Each program must
// end as the token walk ends it: lines, error code and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

#define PAD_FUNCTION                                        \
  "function Pad(x: string; w: Longint): string;\n"          \
  "begin Result := x; while Length(Result) < w do Result := '0' + Result end;\n"

const TokenWalkCase kConcatenatedCalls[] = {
    // The string grown by the call's text, at loops of no pass, one pass, two and many.
    {"var i, m: Longint; t: string;\n" PAD_FUNCTION
     "begin for m := 0 to 3 do for i := 1 to m do t := t + Pad(IntToStr(i), 2);\n"
     "  for i := 1 to 300 do t := t + Pad(IntToStr(i mod 100), 3);\n"
     "  Writeln(IntToStr(Length(t)) + ' ' + Copy(t, Length(t) - 11, 12)) end.",
     0},
    // Grown by the call and a literal after it, and by a literal, the call and another literal.
    {"var i: Longint; t, u: string;\n" PAD_FUNCTION
     "begin for i := 1 to 200 do begin t := t + Pad(IntToStr(i mod 100), 3) + ','; u := u + '<' + Pad(IntToStr(i), 4) + '>' end;\n"
     "  Writeln(Copy(t, 1, 16) + ' ' + Copy(u, Length(u) - 11, 12)) end.",
     0},
    // Given a text built of parts, the call in the middle, first, last, and alone with the
    // target after it (made aside, then moved in).
    {"var i, n: Longint; line, a, b, t: string;\n" PAD_FUNCTION
     "begin for i := 1 to 150 do begin line := 'x=' + Pad(IntToStr(i mod 100), 3) + ';'; a := Pad(IntToStr(i), 2) + '|';\n"
     "    b := 'k' + IntToStr(i) + Pad(IntToStr(i * 3), 5); if i mod 10 = 0 then t := '';\n"
     "    t := Pad(IntToStr(i mod 7), 2) + t; n := n + Length(line) + Length(a) + Length(b) end;\n"
     "  Writeln(line + a + b + t + IntToStr(n)) end.",
     0},
    // Two calls in one text, of two functions and of the same one, with the target among them.
    {"var i: Longint; line, t: string;\n" PAD_FUNCTION
     "function Rev(s: string): string; var k: Longint;\n"
     "begin Result := ''; for k := Length(s) downto 1 do Result := Result + Copy(s, k, 1) end;\n"
     "begin for i := 1 to 120 do begin line := Pad(IntToStr(i), 3) + '-' + Rev(IntToStr(i * 7)) + Pad('', i mod 3);\n"
     "    if i mod 20 = 0 then t := ''; t := t + Rev(line) + Pad(IntToStr(i), 4) end;\n"
     "  Writeln(line + ' ' + t) end.",
     0},
    // The texts compared, and given to Length, Pos and Copy: the call first, last and twice.
    {"var i, n: Longint; b: Boolean;\n" PAD_FUNCTION
     "begin for i := 1 to 200 do begin if Pad(IntToStr(i), 6) + 'a' = '000012a' then n := n + 1000;\n"
     "    if 'a' + Pad(IntToStr(i mod 9), 2) + 'b' <> 'a03b' then n := n + 1 else n := n * 2;\n"
     "    b := Pad(IntToStr(i mod 4), 2) + Pad(IntToStr(i mod 3), 2) = '0102'; if b then n := n + 7;\n"
     "    n := n + Length(Pad(IntToStr(i), 3) + 'xy') + Pos('1', 'a' + Pad(IntToStr(i), 4));\n"
     "    if Copy('q' + Pad(IntToStr(i), 3), 2, 2) = '01' then n := n + 5;\n"
     "    if 'k' + Pad(IntToStr(i mod 5), 2) = Pad(IntToStr(i mod 3), 2) + 'k' then n := n + 3 else n := n - 1 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // The target given to the call as its argument, grown by the call's text.
    {"var i: Longint; t: string;\n"
     "function Tail(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; j := Length(s); while (j > 0) and (Length(Result) < k) do begin\n"
     "  Result := Copy(s, j, 1) + Result; j := j - 1 end end;\n"
     "begin t := 'ab'; for i := 1 to 80 do begin t := t + Tail(t, 2) + IntToStr(i mod 10);\n"
     "    if Length(t) > 60 then t := Copy(t, Length(t) - 4, 5) end;\n"
     "  Writeln(t) end.",
     0},
    // StrGet out of range in the function at the first pass, the call after the target.
    {"var i, n: Longint; t: string;\n"
     "function Pick(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; for j := 1 to 2 do Result := Result + StrGet(s, k) end;\n"
     "begin t := 'x'; for i := 1 to 20 do begin n := n + 1; t := t + Pick('abc', i + 5) + ';' end end.",
     script::EOutOfRange},
    // The same at a later pass, the failing call the second of two in one text: nothing of the
    // text written, the first call's made again by the general path.
    {"var i, n: Longint; line: string;\n" PAD_FUNCTION
     "function Pick(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; for j := 1 to 2 do Result := Result + StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do begin n := n + 1; line := Pad(IntToStr(i), 3) + '=' + Pick('abcdefghij', i) end end.",
     script::EOutOfRange},
    // A division by zero inside the function at a later pass, the string grown by its text.
    {"var i, n: Longint; t: string;\n"
     "function Per(s: string; d: Longint): string; var k: Longint;\n"
     "begin Result := ''; for k := 1 to Length(s) do Result := Result + IntToStr(100 div d) end;\n"
     "begin for i := 1 to 30 do begin t := t + Per('ab', 12 - i); n := n + Length(t) end end.",
     script::EDivideByZero},
    // A division by zero in a call's argument, compared.
    {"var i, n: Longint;\n" PAD_FUNCTION
     "begin for i := 1 to 30 do if Pad(IntToStr(100 div (9 - i)), 4) + 'z' = '0014z' then n := n + 1 end.",
     script::EDivideByZero},
    // A while and a repeat loop making the calls; a statement after the call in the same pass.
    {"var i, n: Longint; t, line: string;\n" PAD_FUNCTION
     "begin i := 0; while i < 60 do begin i := i + 1; t := t + Pad(IntToStr(i), 3) + ','; n := n + Length(t) end;\n"
     "  repeat i := i - 1; line := '[' + Pad(IntToStr(i), 4) + ']'; n := n + Length(line); t := t + Pad(line, 1) until i < 3;\n"
     "  Writeln(line + ' ' + IntToStr(n) + ' ' + IntToStr(Length(t))) end.",
     0},
    // In a procedure's loop: its local variables as the target, the parts and the arguments.
    {"var n: Longint; g: string;\n" PAD_FUNCTION
     "procedure Run(w: Longint); var i: Longint; u, v: string;\n"
     "begin u := 'p'; for i := 1 to 40 do begin u := u + Pad(IntToStr(i), w); v := 'x=' + Pad(v, w + 1) + u;\n"
     "    if Length(v) > 30 then v := ''; n := n + Length(u) + Length(v) end;\n"
     "  g := g + u + '/' + v end;\n"
     "begin Run(2); Run(4); Writeln(g + ' ' + IntToStr(n)) end.",
     0},
    // Another string grown in the same pass, read as a part; the target grown again by a literal
    // after the call, and given a literal.
    {"var i, n: Longint; t, u, line: string;\n" PAD_FUNCTION
     "begin for i := 1 to 150 do begin u := u + 'ab'; line := u + Pad(IntToStr(i), 3); t := t + Pad(IntToStr(i), 2);\n"
     "    t := t + '.'; if i mod 40 = 0 then u := 'c'; n := n + Length(line) end;\n"
     "  Writeln(t + ' ' + line + ' ' + IntToStr(n)) end.",
     0},
    // The same string compared with the call's text after it and given with it to Pos.
    {"var i, n: Longint; u: string;\n" PAD_FUNCTION
     "begin for i := 1 to 150 do begin u := u + 'b'; if u + Pad(IntToStr(i), 3) > 'bb0' then n := n + 1 else n := n + 5;\n"
     "    n := n + Pos('9', Pad(IntToStr(i), 3) + u); if i mod 30 = 0 then u := '' end;\n"
     "  Writeln(u + ' ' + IntToStr(n)) end.",
     0},
    // In the branches of an if statement of the loop's list.
    {"var i, n: Longint; t, line: string;\n" PAD_FUNCTION
     "begin for i := 1 to 150 do begin if i mod 2 = 0 then t := t + Pad(IntToStr(i), 3)\n"
     "    else begin n := n + 1; line := 'x' + Pad(IntToStr(i), 4) + 'y' end; n := n + Length(line) end;\n"
     "  Writeln(t + ' ' + line + ' ' + IntToStr(n)) end.",
     0},
    // Where the passes leave it to the general path: a function whose body they do not take (a
    // script call in it), the call inside a direct call's argument among the parts, a call given
    // to another, the same text grown by two statements with calls.
    {"var i: Longint; t, line: string;\n" PAD_FUNCTION
     "function Dots(w: Longint): string; begin Result := Copy('.......', 1, w) end;\n"
     "function Wide(s: string; w: Longint): string; var k: Longint;\n"
     "begin Result := s; for k := 1 to w do Result := Result + Dots(k mod 3) end;\n"
     "begin for i := 1 to 40 do begin t := t + Wide(IntToStr(i), 2); line := 'a' + UpperCase(Pad('b', 3)) + 'c' end;\n"
     "  for i := 1 to 40 do line := line + Pad(Pad(IntToStr(i), 2), 3);\n"
     "  for i := 1 to 40 do begin t := t + Pad(IntToStr(i), 2); if Length(t) > 50 then t := Pad(IntToStr(i), 3) + t end;\n"
     "  Writeln(t + ' ' + line) end.",
     0},
};

TEST(TextFunctionConcatenations, TextsPutTogetherWithCallsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kConcatenatedCalls);
}

TEST(TextFunctionConcatenations, LongRunsAgreeUnderStopsAndCountdowns) {
  // Enough passes for several batches, stopped late and early, under countdowns shorter and
  // longer than what one call's loop takes.
  const char* const texts[] = {
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin for i := 1 to 400 do t := t + Pad(IntToStr(i mod 100), 3); Writeln(Copy(t, 1, 30)) end.",
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin for i := 1 to 400 do t := t + Pad(IntToStr(i mod 100), 3) + ','; Writeln(Copy(t, 1, 30)) end.",
      "var i, n: Longint; line: string;\n" PAD_FUNCTION
      "begin for i := 1 to 400 do begin line := 'x=' + Pad(IntToStr(i mod 100), 3) + ';';\n"
      "  if Pad(IntToStr(i), 6) + 'a' = '000012a' then n := n + 1 end; Writeln(line + IntToStr(n)) end.",
  };
  for (const char* text : texts) {
    scripttest::Comparison how = scripttest::kLoopPassRuns;
    how.quiets = {0u, 1u, 2u, 7u, 9u, 30u, 64u, 200u, 5000u};
    how.stops = {-1, 0, 1, 2, 3, 4, 6, 9, 17, 40, 151, 700, 1500, 3001};
    scripttest::ExpectTheTokenWalksResult({text, 0}, how);
  }
}

TEST(TextFunctionConcatenations, TextsPutTogetherWithCallsAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i: Longint; t, line: string;\n" PAD_FUNCTION
       "begin for i := 1 to 30 do begin t := t + Pad(IntToStr(i * (i - 2)), 4); line := 'a' + Pad(IntToStr(i), 3) + 'b' end end.",
       "var i, n: Longint;\n" PAD_FUNCTION
       "begin for i := 1 to 30 do begin if ((Pad(IntToStr(i), 3) + 'a' = '007a')) then n := n + 1;\n"
       "  n := n + Length('x' + Pad(IntToStr((i + (1)) * 2), 4)) end end.",
       "var n: Longint; g: string;\n"
       "function Deep(s: string): string; var k: Longint;\n"
       "begin Result := s; for k := 1 to 2 do begin begin while Length(Result) < 4 do begin\n"
       "  if k = 1 then begin repeat Result := Result + '-' until Length(Result) > 2 end else Result := '+' + Result end end end end;\n"
       "procedure Run(d: Longint); var i: Longint; r: string;\n"
       "begin if d > 0 then Run(d - 1); for i := 1 to 12 do begin r := r + Deep(Copy('abc', 1, i mod 4)) + '.';\n"
       "  n := n + Length(r) end end;\n"
       "begin Run(3) end."},
      2, 40);
}

TEST(TextFunctionConcatenations, TextsPutTogetherWithCallsStopAtTheStringLimit) {
  const char* const texts[] = {
      // The string grown by the call's text, and by it and a literal.
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin for i := 1 to 40 do t := t + Pad(IntToStr(i), 3) end.",
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin for i := 1 to 40 do t := t + Pad(IntToStr(i), 2) + ',' end.",
      // A text given the call's growing text among literals; compared; given to Length.
      "var i, n: Longint; line: string;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do begin line := 'x=' + Fill(IntToStr(i), i) + ';'; n := n + Length(line) end end.",
      "var i, n: Longint;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do begin if Fill(IntToStr(i), i) + 'ab' > '3' then n := n + 1;\n"
      "  n := n + Length('q' + Fill('', i)) end end.",
      // The target grown by another statement of the pass too; another string grown and read.
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin for i := 1 to 40 do begin t := t + Pad(IntToStr(i), 2); t := t + '.' end end.",
      "var i, n: Longint; u, line: string;\n" PAD_FUNCTION
      "begin for i := 1 to 40 do begin u := u + 'q'; line := u + Pad(IntToStr(i), 3); n := n + Length(line) end end.",
      // A string grown by the pass read beside the call's text in a comparison and an argument.
      "var i, n: Longint; u: string;\n" PAD_FUNCTION
      "begin for i := 1 to 40 do begin u := u + 'ab'; if u + Pad(IntToStr(i), 2) > 'ab' then n := n + 1;\n"
      "  n := n + Pos('9', Pad(IntToStr(i), 3) + u) end end.",
      // The target given to the call, its text doubled at each pass; the call's text before the
      // target's (made aside); the target given the call's text by the statement before.
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin t := 'a'; for i := 1 to 40 do t := t + Pad(t, 1) end.",
      "var i: Longint; t: string;\n" PAD_FUNCTION
      "begin t := 'a'; for i := 1 to 40 do t := Pad(t, Length(t) + 2) + t end.",
      "var i: Longint; r: string;\n" PAD_FUNCTION
      "begin for i := 1 to 40 do begin r := Pad(IntToStr(i), i); r := r + Pad(r, 3) + '.' end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 8, 16, 17, 25, 31, 64, 900});
}

TEST(TextFunctionConcatenations, GlobalsChangedByTheHookEventAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n, wd: Longint; g, t, line: string;\n"
       "procedure OnHook;\n"
       "begin g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 12 then g := ''; wd := (wd + 3) mod 11;\n"
       "  if Length(t) > 40 then t := 'h' end;\n" PAD_FUNCTION
       "begin g := 'a'; for i := 1 to 60 do begin t := t + Pad(g, wd); line := g + Pad(g, wd) + ';';\n"
       "  n := n + Length(line); if Pad(g, wd) + 'x' = '00abx' then n := n + 100 end end.",
       // The hook ends the run from inside the event at some call.
       "var i, n: Longint; t: string;\n"
       "procedure OnHook; var d: Longint; begin n := n + 1; if n = 37 then d := 1 div (n - n) end;\n" PAD_FUNCTION
       "begin for i := 1 to 60 do t := t + Pad(IntToStr(i), 4) + ',' end."});
}

}  // namespace
