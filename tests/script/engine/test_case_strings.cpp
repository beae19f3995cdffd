// Case statements over a string: branches whose labels are string literals of one token are
// compared with the selector without evaluating the labels once their branch has been read.
// Each program runs its case several times (the later runs take the kept labels) both ways,
// without a hook, with one that stops the run at its n-th call and with one that lets the
// engine skip statements; lines, error code and position, variables and hook calls must be the
// token walk's.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class CaseStrings : public ::testing::TestWithParam<Case> {};

TEST_P(CaseStrings, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), {.maxDepth = 200, .quiets = {0u, 3u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40}, .uses = scripttest::StdLibSystemUnit});
}

const Case kCases[] = {
    // Literal labels, several to a branch, the empty string, case and length telling apart.
    {"var i, s: Longint; t: string; begin for i := 0 to 9 do begin t := Copy('aAbB cc', i, 2);\n"
     "case t of 'aA', 'a': s := s + 1; '': s := s + 10; 'bB', 'B': s := s + 100; 'B ', 'b': s := s - 3\n"
     "else s := s + 1000 end end; Writeln(IntToStr(s)) end.",
     0},
    // Labels of two tokens (a doubled quote) or a character code, beside literal ones.
    {"var i, s: Longint; t: string; begin for i := 1 to 6 do begin\n"
     "if i mod 3 = 0 then t := 'it''s' else if i mod 3 = 1 then t := 'A' else t := 'x';\n"
     "case t of 'it''s': s := s + 1; #65: s := s + 10; 'x', 'y': s := s + 100 end end; Writeln(IntToStr(s)) end.",
     0},
    // A label read by calc between literal ones: its function runs (and writes) only while no
    // earlier label of the statement's branches matched, as the token walk runs it.
    {"var i, s: Longint; t: string; function L(k: Longint): string; begin Writeln('L' + IntToStr(k)); "
     "Result := Chr(96 + k) end;\n"
     "begin for i := 1 to 5 do begin t := Chr(96 + i);\n"
     "case t of 'a': s := s + 1; L(2), 'e': s := s + 10; 'c', 'd': s := s + 100 else s := s + 1000 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A selector of a character: its labels are left to calc.
    {"var i, s: Longint; c: Char; begin for i := 1 to 4 do begin c := Chr(96 + i);\n"
     "case c of 'a': s := s + 1; 'b', 'c': s := s + 10 else s := s + 100 end end; Writeln(IntToStr(s)) end.",
     0},
    // A string selector that becomes a number later: the kept literal labels must not answer.
    {"var i, s: Longint; t: string; begin t := 'a'; for i := 1 to 3 do begin\n"
     "case t of 'a': s := s + 1; 'b': s := s + 10 end; if i = 2 then s := s + 0 end;\n"
     "for i := 1 to 3 do case i of 1: s := s + 5; 2, 3: s := s + 7 end; Writeln(IntToStr(s)) end.",
     0},
    // A number label after literal ones: the mismatch where the token walk reports it, in the
    // run that first reaches it.
    {"var i, s: Longint; t: string; begin for i := 1 to 4 do begin t := Chr(96 + i);\n"
     "case t of 'a': s := s + 1; 'b', 'z': s := s + 10; 'c': s := s + 100; 4: s := 0 end end;\n"
     "Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
    // The case inside a routine called over and over, and one over a function's result.
    {"var r, i: Longint; function K(t: string): Longint; begin case t of 'one': Result := 1; 'two': Result := 2\n"
     "else Result := 0 end end;\n"
     "begin for i := 1 to 30 do begin r := r + K(Copy('one two six', 1 + (i mod 3) * 4, 3));\n"
     "case IntToStr(i) of '25': r := r - 1000; '7', '8': r := r + 100 end end; Writeln(IntToStr(r) + ' ' + IntToStr(i)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, CaseStrings, ::testing::ValuesIn(kCases));

// Loops whose body holds a case over a string, long enough for whole passes to take them: the
// selector a string variable or a direct call (with calls among its arguments), several labels
// to a branch, with and without an else part, a branch that is a begin block or an if
// statement, and statements the passes leave to the tokens. Hooked runs let the engine skip up
// to many statements, so the passes run under the hook too.
class CaseStringPasses : public ::testing::TestWithParam<Case> {};

TEST_P(CaseStringPasses, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(
      GetParam(), {.maxDepth = 200, .quiets = {0u, 3u, 40u, 5000u}, .stops = {-1, 0, 1, 2, 7, 60, 333},
                   .uses = scripttest::StdLibSystemUnit});
}

const Case kPassCases[] = {
    // The last digit of a number's text, as the benchmark reads it.
    {"var i, s: Longint; t: string; begin for i := 1 to 300 do begin t := IntToStr(i mod 1000);\n"
     "case Copy(t, Length(t), 1) of '0', '5': s := s + 5; '1', '3', '7', '9': s := s + Length(t); '2': s := s - 1\n"
     "else s := s + 2 end end; Writeln(IntToStr(s) + ' ' + t) end.",
     0},
    // A string variable as the selector, no else part, a begin block and an if statement as
    // branches.
    {"var i, s, u: Longint; t: string; begin for i := 1 to 200 do begin t := Chr(97 + i mod 5);\n"
     "case t of 'a': begin s := s + 1; u := u + i end; 'b', 'c': if i mod 2 = 0 then s := s + 10 else u := u - 1;\n"
     "'e': s := s * 3 mod 10007 end end; Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     0},
    // Labels of several characters and the empty string, a selector of Copy with a start past
    // the end, Pos among the arguments.
    {"var i, s: Longint; t, w: string; begin w := 'abcabcab'; for i := 0 to 150 do begin\n"
     "t := Copy(w, i mod 11, Pos('c', w) - 1);\n"
     "case t of 'ab', 'bc': s := s + 1; '': s := s + 100; 'ca': s := s + 10000 else s := s - 7 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // The selector's text written by the case's own branches (the next iteration reads it).
    {"var i, s: Longint; t: string; begin t := 'x'; for i := 1 to 120 do\n"
     "case t of 'x': begin t := Chr(121); s := s + 1 end; 'y': begin t := IntToStr(i mod 3); s := s + 2 end\n"
     "else begin t := Chr(120); s := s + Length(t) end end; Writeln(IntToStr(s) + t) end.",
     0},
    // A selector of a global string and a call with a global among its arguments, inside a
    // routine's loop (its locals), and a branch calling a routine (no passes there).
    {"var g: string; n: Longint; procedure P(k: Longint); begin n := n + k end;\n"
     "function F(m: Longint): Longint; var i, s: Longint; begin for i := 1 to m do begin g := IntToStr(i * 7);\n"
     "case Copy(g, 1, Length(g) - 1) of '1', '2': s := s + 1; '4': P(i) else s := s + 3 end end; Result := s end;\n"
     "begin Writeln(IntToStr(F(90)) + ' ' + IntToStr(n)) end.",
     0},
    // A branch that fails at its division by zero: the pass is refused and the tokens report it.
    {"var i, s, z: Longint; t: string; begin for i := 1 to 100 do begin t := IntToStr(i);\n"
     "case t of '1', '2': s := s + 1; '77': s := s div z else s := s + 2 end end; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // A while loop and a repeat loop around the case.
    {"var i, s: Longint; t: string; begin i := 0; while i < 80 do begin i := i + 1; t := IntToStr(i mod 4);\n"
     "case t of '0': s := s + 1; '1', '2': s := s + 2 end end;\n"
     "repeat i := i - 1; t := Chr(65 + i mod 3); case t of 'A': s := s + 5 else s := s - 1 end until i = 0;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // Integer and string labels in one statement: not for the passes, the tokens' mismatch.
    {"var i, s: Longint; t: string; begin for i := 1 to 50 do begin t := IntToStr(i);\n"
     "case t of '1': s := s + 1; '30': s := s + 2; 40: s := 0 end end; Writeln(IntToStr(s)) end.",
     script::ETypeMismatch},
};

INSTANTIATE_TEST_SUITE_P(Programs, CaseStringPasses, ::testing::ValuesIn(kPassCases));

// Direct library calls among another direct call's arguments, out of loops and in them, at
// nesting limits that the calls' arguments reach: the same values, errors and positions.
class NestedDirectCalls : public ::testing::TestWithParam<Case> {};

TEST_P(NestedDirectCalls, GiveTheTokenWalksResult) {
  for (const int32_t depth : {3, 4, 5, 6, 7, 8, 9, 10, 12, 200})
    scripttest::ExpectTheTokenWalksResult(
        GetParam(), {.maxDepth = depth, .quiets = {0u, 30u}, .stops = {-1, 0, 2, 9}, .uses = scripttest::StdLibSystemUnit});
}

const Case kNestedCases[] = {
    {"var t, r: string; n: Longint; begin t := 'hello world'; r := Copy(t, Pos('o', t) + 1, Length(t) - Pos('o', t));\n"
     "n := Length(Copy(Copy(t, 2, Length(t)), Pos('w', t), 3)) + Pos(Chr(Length(t) + 100), t);\n"
     "Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    {"var i, n: Longint; t, r: string; x: Extended; begin x := 2.75; for i := 1 to 60 do begin t := IntToStr(i * 13);\n"
     "r := r + Copy(t, Length(t) - 1, Trunc(x)); n := n + Pos(Copy(t, Length(t), 1), '0123456789') + Round(x * i)\n"
     "end; Writeln(IntToStr(n) + ' ' + IntToStr(Length(r)) + Copy(r, 1, 10)) end.",
     0},
    // Loops at every level of a recursion that ends at the nesting limit: the level where the
    // passes stop and the tokens meet the limit inside the calls' arguments.
    {"var n: Longint; t, r: string; procedure Rec(k: Longint); var i, s: Longint; begin\n"
     "for i := 1 to 20 do begin t := IntToStr(i + k); r := r + Chr(48 + Length(t));\n"
     "case Copy(t, Pos('1', t) + Length(t) - 1, Length(t) - 1) of '1', '5': s := s + 1 else s := s + Length(t) * 2 end end;\n"
     "n := n + s; if Length(r) > 100 then r := ''; Rec(k + 1) end;\n"
     "begin Rec(0) end.",
     script::EOutOfMemory},
    // A call among the arguments that is not a library one: the tokens' order of reading.
    {"var t: string; n: Longint; function L(s: string): Longint; begin n := n + 1; Result := Length(s) end;\n"
     "begin t := 'abcdef'; t := Copy(t, L(t) - 2, Length(t)); Writeln(t + IntToStr(n)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, NestedDirectCalls, ::testing::ValuesIn(kNestedCases));

// The recursion above at every limit of a range: each remainder of the levels one call takes
// puts the last loop's passes at another distance from the limit.
TEST(NestedDirectCallsAtTheLimit, GiveTheTokenWalksResult) {
  for (int32_t depth = 60; depth < 76; ++depth)
    scripttest::ExpectTheTokenWalksResult(kNestedCases[2], {.maxDepth = depth, .quiets = {0u, 30u}, .stops = {-1, 0},
                                                            .uses = scripttest::StdLibSystemUnit});
}

}  // namespace
