// A division or mod by a variable in a loop's statement may fail (by zero), as an element out
// of range may: the loop still runs whole passes, and a pass stops before the statement that
// would divide by zero, so that the tokens raise the error at its own position with nothing of
// the statement done. Each program gives the token walk's lines, error, variables, hook calls
// and Depth, whether the divisor reaches zero in the first pass, a later one or never.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kDivisions[] = {
    // Euclid's loop in a function called again and again: a value parameter divides.
    {"var i, s: Longint;\n"
     "function Gcd(a, b: Longint): Longint; var t: Longint;\n"
     "begin while b <> 0 do begin t := a mod b; a := b; b := t end; Result := a end;\n"
     "begin for i := 1 to 200 do s := s + Gcd(i, 360); Writeln(IntToStr(s)) end.",
     0},
    // The divisor reaches zero in a later pass: what the earlier statements of that pass wrote
    // stays, the failing statement writes nothing.
    {"var i, s, t: Longint;\n"
     "begin for i := 1 to 50 do begin s := s + i; t := t + 1000 div (30 - i); s := s - 1 end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // In the first pass.
    {"var i, d, s: Longint;\n"
     "begin for i := 1 to 50 do begin s := s + 7 mod d; d := d + 1 end end.",
     script::EDivideByZero},
    // Never zero: div, mod and REAL division by variables, downto, negative operands.
    {"var i, s: Longint; x: Real;\n"
     "begin for i := 40 downto 1 do begin s := s + (s - 500) div i + i mod (i mod 7 + 1); x := x + s / i end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(Trunc(x))) end.",
     0},
    // A REAL divisor that reaches zero.
    {"var i: Longint; x, y: Real;\n"
     "begin y := 3; for i := 1 to 20 do begin x := x + 1 / y; y := y - 0.5 end end.",
     script::EDivideByZero},
    // In an if statement's branches and its condition: the branch's earlier statements undone
    // where the division fails, the condition's division stopping the pass before the if.
    {"var i, s, t, d: Longint;\n"
     "begin d := 12; for i := 1 to 40 do begin if i mod 3 = 0 then begin s := s + 1; t := t + 60 div d; d := d - 1 end\n"
     "  else s := s + 2; end; Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     script::EDivideByZero},
    {"var i, s, d: Longint;\n"
     "begin d := 5; for i := 1 to 40 do begin if 100 mod d > 2 then s := s + 1 else s := s - 1; d := d - 1 end end.",
     script::EDivideByZero},
    // A while loop and a repeat loop whose statements divide, in a routine with locals.
    {"var r: Longint;\n"
     "procedure P(n: Longint; var res: Longint); var k, q: Longint;\n"
     "begin k := n; while k > 0 do begin q := 1000 div k; res := res + q mod 7; k := k - 3 end;\n"
     "  repeat res := res + res mod (k + 5); k := k + 1 until k > 4 end;\n"
     "begin P(20, r); P(7, r); Writeln(IntToStr(r)) end.",
     0},
    // The loop's counter as the divisor passes through zero.
    {"var i, s: Longint;\n"
     "begin for i := -3 to 3 do s := s + 10 div i end.",
     script::EDivideByZero},
    // A division inside a try statement's loop: the error is caught, the loop resumes after.
    {"var i, s, d: Longint;\n"
     "begin d := 4; try for i := 1 to 10 do begin s := s + 8 div d; d := d - 1 end except s := s + 1000 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(d)) end.",
     0},
    // A try statement inside the loop whose statement divides: the division by zero is the
    // try's to catch, pass after pass.
    {"var i, s, d: Longint;\n"
     "begin d := 3; for i := 1 to 8 do begin try s := s + 12 div d; d := d - 1; except s := s + 1000; d := 2 end end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(d)) end.",
     0},
};

TEST(DivisionPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kDivisions);
}

TEST(DivisionPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kDivisions[0].text, kDivisions[5].text, kDivisions[7].text}, 3,
                                                    30);
}

}  // namespace
