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

}  // namespace
