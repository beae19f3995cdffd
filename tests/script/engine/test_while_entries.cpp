// While loops entered again and again (from for, while and repeat loops, from routines called
// again) keep their condition's compiled expression and the skip of their body once the loop
// is done. Each program gives the token walk's lines, error and position, variables, hook calls
// and Depth: loops of no iteration at entry, conditions that call functions or fail, breaks and
// continues, conditions whose variables a called routine changes, recursion into the same loop.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kWhiles[] = {
    // The greatest common divisor in a function called again; b = 0 runs no iteration.
    {"var i, s: Longint;\n"
     "function Gcd(a, b: Longint): Longint; var t: Longint;\n"
     "begin while b <> 0 do begin t := a mod b; a := b; b := t end; Result := a end;\n"
     "begin for i := 0 to 40 do s := s + Gcd(i, 36 * (i mod 3)); Writeln(IntToStr(s)) end.",
     0},
    // Entered from a for loop, two conditions; no iteration at some entries.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 60 do begin j := i mod 5 * 3; while (j < 10) and (s >= 0) do begin s := s + j; j := j + 1 end end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(j)) end.",
     0},
    // A single statement body, entered from a while loop and from a repeat loop.
    {"var i, j, s: Longint;\n"
     "begin i := 0; while i < 30 do begin j := i mod 4; while j < 6 do j := j + 2; s := s + j; i := i + 1 end;\n"
     "  repeat j := i mod 3; while j > 0 do begin s := s - j; j := j - 1 end; i := i - 1 until i = 0;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A condition calling a script function.
    {"var i, j, s: Longint;\n"
     "function Lim(k: Longint): Longint; begin Result := k mod 7 + 1 end;\n"
     "begin for i := 1 to 30 do begin j := 0; while j < Lim(i) do begin s := s + j; j := j + 1 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // The condition divides by zero at the 12th entry (an iteration's end, then at entry).
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 20 do begin j := 0; while 24 div (i - 12 + j) > j do begin s := s + j; j := j + 1 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    {"var i, j, s: Longint;\n"
     "begin for i := 20 downto 1 do begin j := 2; while 36 div (i - 9) > j do begin s := s + j; j := j + 3 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // The condition reads an element out of range.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "begin SetArrayLength(a, 8); for i := 0 to 7 do a[i] := i;\n"
     "  for i := 1 to 12 do begin j := i - 4; while a[j] < 6 do begin s := s + a[j]; j := j + 2 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Break and continue in the body.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 40 do begin j := 0;\n"
     "  while j < 12 do begin j := j + 1; if j = i mod 9 then continue; if j > i mod 11 then break; s := s + j end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // The condition's variables changed by routines: a global and a var parameter.
    {"var i, g, s: Longint;\n"
     "procedure Bump; begin g := g + 3 end;\n"
     "procedure Step(var k: Longint); begin k := k + 2; s := s + k end;\n"
     "function W(n: Longint): Longint; var j: Longint; begin j := 0; while j < n do Step(j); Result := j end;\n"
     "begin for i := 1 to 25 do begin g := i mod 4; while g < 10 do Bump; s := s + g + W(i mod 6) end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // Boolean and real conditions.
    {"var i: Longint; x: Double; ok: Boolean; s: Longint;\n"
     "begin for i := 1 to 30 do begin x := i / 10; ok := i mod 3 <> 0;\n"
     "  while ok do begin s := s + 1; ok := s mod 5 <> 0 end; while x < 2.5 do begin x := x + 0.7; s := s + 1 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A recursive function whose loop is entered again in another frame inside its own body.
    {"var s: Longint;\n"
     "function R(n: Longint): Longint; var j: Longint;\n"
     "begin Result := 0; j := 0; while j < n do begin if n > 1 then Result := Result + R(n - 2); j := j + 1 end;\n"
     "  Result := Result + j end;\n"
     "begin s := R(7) + R(6); Writeln(IntToStr(s)) end.",
     0},
    // The condition reads elements of an array resized between entries: out of range at some
    // entries, at the first iteration and later.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "begin for i := 1 to 24 do begin SetArrayLength(a, i mod 6 + 2); a[0] := 1; j := i mod 4;\n"
     "  try while a[j] + j < 5 do begin s := s + j; a[j] := s mod 3; j := j + 1 end except s := s + 100 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // ... and indexes out of range before the loop, at its first iteration and later.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := i mod 4;\n"
     "  for i := 1 to 40 do begin j := i mod 13 - 2;\n"
     "  try while a[j] < 3 do begin a[j] := a[j] + 1; s := s + j; j := j + 1 end except s := s + 100 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // A text's length in the condition, the text grown in the body; inside a with statement.
    {"type TP = record x: Longint; end; var p: TP; i, s: Longint; t: string;\n"
     "begin for i := 1 to 30 do begin t := Copy('abcdef', 1, i mod 4); while Length(t) < 5 do begin t := t + 'z'; s := s + 1 end;\n"
     "  with p do begin x := i mod 3; while x < 4 do begin x := x + 1; s := s + x end end end;\n"
     "  Writeln(IntToStr(s) + t) end.",
     0},
    // The loop's own variable grows past LONGINT in its condition's operand.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 5 do begin j := 2147483600 + i; while j + 10 > 0 do begin j := j + 20; s := s + 1 end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
};

TEST(WhileEntries, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kWhiles);
}

TEST(WhileEntries, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kWhiles[0].text, kWhiles[2].text, kWhiles[4].text, kWhiles[8].text, kWhiles[10].text}, 2, 30);
}

}  // namespace
