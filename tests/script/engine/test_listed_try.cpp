// Try statements among the statements of compiled lists and of whole loop passes: protected
// parts that cannot fail (taken by the passes), ones that fail at some iterations (a division by
// zero, a raised error, a range error), except and finally parts, nested try statements, break,
// continue and exit inside them. Each program runs both ways, without a hook, with one that stops
// the run at its n-th call and with one that lets the engine skip statements (a few, and enough
// for whole passes), at a small nesting limit and at one the programs reach.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"
#include "writeln_lines.h"

namespace {

using namespace script;
using Case = scripttest::TokenWalkCase;

class ListedTry : public ::testing::TestWithParam<Case> {};

TEST_P(ListedTry, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 60, .quiets = {0u, 3u, 5000u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40, 301}});
}

// Near the nesting limit: the levels the protected part and the skipped except part enter.
TEST_P(ListedTry, GivesTheTokenWalksResultAtSmallNestingLimits) {
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                                {.quiets = {0u}, .stops = {-1, 0, 3}});
}

const Case kCases[] = {
    // Listed if statements with calls beside a try whose protected part cannot fail.
    {"var i, s: Longint; t: string;\n"
     "begin s := 0; for i := 1 to 300 do begin t := IntToStr(i);\n"
     "  if Pos('7', t) > 0 then s := s + Length(t) else s := s - 1;\n"
     "  if (Length(t) > 2) and (Copy(t, 1, 1) = '2') then s := s + 2; try s := s + 1; except end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // Protected parts of several statements, an except part with statements, a finally part;
    // a try as the loop's whole body; strings grown inside the protected part.
    {"var i, a, b: Longint; w: string;\n"
     "begin for i := 1 to 200 do begin a := a + i; try b := b + a mod 7; a := a xor b; except a := 0; b := 0 end;\n"
     "  try w := w + 'x'; if Length(w) > 9 then w := ''; finally b := b - 1; a := a + 2 end end;\n"
     "for i := 1 to 50 do try a := a + i * 3; except b := 1 end;\n"
     "for i := 1 to 50 do try a := a - 1; finally b := b + a end;\n"
     "Writeln(IntToStr(a) + ' ' + IntToStr(b) + ' ' + w) end.",
     0},
    // A division by zero inside the protected part at some iterations: the except part runs,
    // reads the error, and the loop goes on.
    {"var i, x, n, c: Longint;\n"
     "begin for i := 1 to 40 do begin x := x + 1; try n := i mod 5; x := x + 100 div n; x := x + 1; except\n"
     "  c := c + GetLastErrorCode; x := x - 3 end; x := x + 2 end; Writeln(IntToStr(x) + ' ' + IntToStr(c)) end.",
     0},
    // An error raised in the protected part, in a branch of an if statement there.
    {"var i, x: Longint; t: string;\n"
     "begin for i := 1 to 30 do begin t := IntToStr(i); try x := x + Length(t);\n"
     "  if Pos('3', t) > 0 then RaiseError(32777, t); x := x * 2 mod 1000; except\n"
     "  Writeln(GetLastErrorParam + ' at ' + IntToStr(GetLastErrorPosition)) end end; Writeln(IntToStr(x)) end.",
     0},
    // A failure inside a try..finally: the finally part runs and the error ends the program.
    {"var i, x, d: Longint;\n"
     "begin d := 5; for i := 1 to 20 do begin try x := x + 10 div d; d := d - 1; finally x := x + 1; Writeln(IntToStr(x)) end end end.",
     EDivideByZero},
    // A failure in the except part, and in the finally part.
    {"var i, x, d: Longint;\n"
     "begin d := 3; for i := 1 to 20 do begin try x := x + 1; if i = 7 then x := x div 0; except x := x div (d - 3) end end end.",
     EDivideByZero},
    {"var i, x, d: Longint;\n"
     "begin d := 9; for i := 1 to 20 do begin try x := x + 1; finally x := x + 100 div (d - i) end end end.",
     EDivideByZero},
    // Nested try statements, in a loop and in a branch of an if statement.
    {"var i, x, y: Longint;\n"
     "begin for i := 1 to 60 do begin try x := x + 1; try y := y + x; except y := 0 end; x := x + y mod 3\n"
     " ; finally y := y - 1 end;\n"
     "  if i mod 3 = 0 then begin try x := x - 2; except end end else try y := y + 1; finally x := x + 1 end end;\n"
     "Writeln(IntToStr(x) + ' ' + IntToStr(y)) end.",
     0},
    // Nested try statements, the inner one failing: caught inside, or passed to the outer one.
    {"var i, x, d: Longint;\n"
     "begin for i := 1 to 12 do begin d := i mod 4;\n"
     "  try try x := x + 12 div d; except x := x + 1000; if i > 6 then x := x div d end; x := x + 1\n"
     " ; except x := x - 7 end end; Writeln(IntToStr(x)) end.",
     0},
    // Break and continue inside protected parts, and in finally parts' loops.
    {"var i, x: Longint;\n"
     "begin for i := 1 to 20 do begin try x := x + 1; if i = 15 then break; x := x + 2; except end end;\n"
     "for i := 1 to 20 do begin try x := x + 1; if i mod 4 = 0 then continue; x := x * 3 mod 97; finally x := x + 1 end end;\n"
     "i := 0; while i < 30 do begin i := i + 1; try x := x + i; except x := 0 end end;\n"
     "repeat i := i - 1; try x := x - 1; finally x := x + 3 end until i < 10;\n"
     "Writeln(IntToStr(x)) end.",
     0},
    // Empty parts: a protected part of nothing, an empty finally part.
    {"var i, x: Longint;\n"
     "begin for i := 1 to 25 do begin try except x := 0 end; try x := x + i; finally end; try finally x := x + 1 end end;\n"
     "Writeln(IntToStr(x)) end.",
     0},
    // Try statements nested four deep in a loop, each level a finally part or an except part.
    {"var i, x, y: Longint;\n"
     "begin for i := 1 to 40 do begin try x := x + 1; try y := y + 2; try x := x + y mod 5; try y := y - 1;\n"
     "  except y := 0 end; finally x := x + 3 end; except end; finally y := y + 1 end end;\n"
     "Writeln(IntToStr(x) + ' ' + IntToStr(y)) end.",
     0},
    // Seven deep.
    {"var i, x, y: Longint;\n"
     "begin for i := 1 to 30 do begin try x := x + 1; try y := y + 1; try x := x + 1; try y := y + 1; try x := x + 1; try y := y + 1; try x := x + 1; x := x + 1; except end; finally x := x + 2 end; except end; finally x := x + 2 end; except end; finally x := x + 2 end; except end; end;\n"
     "Writeln(IntToStr(x) + ' ' + IntToStr(y)) end.",
     0},
    // Outside loops, in a procedure with exit inside the protected part, and a function with a
    // try in its loop called from a loop.
    {"var x, k: Longint;\n"
     "procedure P(n: Longint); begin try x := x + n; if n > 2 then exit; x := x * 2; except x := -1 end; x := x + 1 end;\n"
     "function F(n: Longint): Longint; var j, s: Longint; begin s := 0;\n"
     "  for j := 1 to n do try s := s + j; except s := 0 end; Result := s end;\n"
     "begin try x := 1; x := x + 2; except end; P(1); P(3);\n"
     "for k := 1 to 30 do x := x + F(k mod 7); Writeln(IntToStr(x)) end.",
     0},
    // A range error inside a protected part.
    {"var i, x: Longint; a: array of Longint;\n"
     "begin SetArrayLength(a, 5); for i := 1 to 8 do begin try a[i] := i; x := x + a[i]; except x := x + 100 end end;\n"
     "Writeln(IntToStr(x)) end.",
     0},
    // A recursion that reaches the nesting limit inside a protected part of a loop (one call a
    // level: each level's error is caught and the loop goes on).
    {"var x: Longint;\n"
     "procedure R(n: Longint); var i: Longint; begin for i := 1 to 2 do try x := x + 1; if i = 1 then R(n + 1); except x := x + 1000 end end;\n"
     "begin R(1); Writeln(IntToStr(x)) end.",
     0},
    // Unfinished try statements: a missing except, the text ending inside.
    {"var i, x: Longint;\nbegin for i := 1 to 5 do begin try x := x + 1; end end end.", EExceptExpected},
    {"var i, x: Longint;\nbegin for i := 1 to 5 do begin try x := x + 1; except x := 2", EUnexpectedEndOfFile},
};

INSTANTIATE_TEST_SUITE_P(Programs, ListedTry, ::testing::ValuesIn(kCases));

}  // namespace
