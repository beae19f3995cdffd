// A try statement in a loop's list whose protected statements may fail (a division or mod by
// zero, an element out of range): the loop still runs whole passes, and where a protected
// statement would fail, what the statements before it wrote in that pass is restored and the
// pass stops before the try statement, whose tokens raise the error at the statement that fails,
// run the except part or the finally part and go on (or end the run) as they do. Each program
// gives the token walk's lines (the error code and position the except part reads among them),
// error, variables, hook calls and Depth, unhooked and hooked with stops and quiet countdowns, at
// nesting limits and under hook events.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

#define CAUGHT "Writeln('caught ' + IntToStr(GetLastErrorCode) + ' at ' + IntToStr(GetLastErrorPosition))"

const TokenWalkCase kTryDivisions[] = {
    // 0: the divisor reaches zero at a later pass; statements before the division in the
    // protected part (restored, then run again by the tokens), the except part reads the error.
    {"var i, d, s, n: Longint;\n"
     "begin d := 5; for i := 1 to 12 do begin n := n + 1; try s := s + i; d := d - 1; s := s + 60 div d; n := n * 2 mod 1000\n"
     ";  except " CAUGHT "; d := 3 end; s := s + 1 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(n) + ' ' + IntToStr(d)) end.",
     0},
    // 1: mod by zero at the first pass, the division the try's only statement; never by zero.
    {"var i, d, s: Longint;\n"
     "begin d := 0; for i := 1 to 6 do try s := s + i mod d; except s := s + 100; d := i end;\n"
     "  for i := 1 to 30 do try s := s + 1000 div (i + 40); except s := -1 end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // 2: a finally part: it runs, then the error ends the loop, caught by a try around it; and
    // not caught at all.
    {"var i, d, s, f: Longint;\n"
     "begin d := 4; try for i := 1 to 10 do try s := s + 12 div d; d := d - 1; finally f := f + 1 end\n"
     ";  except " CAUGHT " end; Writeln(IntToStr(s) + ' ' + IntToStr(f) + ' ' + IntToStr(i)) end.",
     0},
    {"var i, d, s, f: Longint;\n"
     "begin d := 3; for i := 1 to 10 do begin try d := d - 1; s := s + 12 div d; finally f := f + 1 end; s := s + 1 end end.",
     script::EDivideByZero},
    // 4: a REAL division by zero, and EXTENDED targets beside.
    {"var i: Longint; x: Real; e: Extended; d: Double;\n"
     "begin for i := 1 to 9 do try e := e + i * 0.5; x := x + 1 / (i - 4); d := d + e; except e := e - 1 end;\n"
     "  Writeln(FloatToStr(x) + ' ' + FloatToStr(e) + ' ' + FloatToStr(d)) end.",
     0},
    // 5: an element out of range in the protected part, read and written.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 5); for i := 0 to 9 do try s := s + 1; a[i] := i * 3; s := s + a[9 - i]; except s := s + 100 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(a[4])) end.",
     0},
    // 6: a try inside the protected part, and an if statement there dividing (left to the
    // general path); a division in the except part itself.
    {"var i, d, s: Longint;\n"
     "begin d := 3; for i := 1 to 9 do try s := s + 1; try s := s + 6 div d; except s := s + 10 end; d := d - 1;\n"
     "  if s > 5 then s := s + 9 div d; except d := 2; s := s + 100 end;\n"
     "  for i := 1 to 5 do try s := s + 10 div (i - 3); except s := s + 1 div (i - 3) end;\n"
     "  Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // 7-8: while and repeat loops.
    {"var i, d, s: Longint;\n"
     "begin d := 6; i := 0; while i < 20 do begin i := i + 1; try d := d - 1; s := s + 30 div d; except d := 4; " CAUGHT " end end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(d)) end.",
     0},
    {"var i, d, s: Longint;\n"
     "begin d := 2; i := 0; repeat i := i + 1; try s := s + 7 mod d; d := d - 1; except d := 3 end until i > 15;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(d)) end.",
     0},
    // 9: in a routine called again and again, the divisor its parameter; the error leaves the
    // routine to the caller's try.
    {"var i, s: Longint;\n"
     "function F(k: Longint): Longint; var j, d: Longint;\n"
     "begin Result := 0; d := k; for j := 1 to 8 do try Result := Result + 24 div d; d := d - 1; except Result := Result + 1 end end;\n"
     "function G(k: Longint): Longint; var j: Longint;\n"
     "begin Result := 0; for j := 1 to 4 do try Result := Result + 10 div (k - j); finally Result := Result + 1 end end;\n"
     "begin for i := 1 to 20 do s := s + F(i mod 5);\n"
     "  try for i := 6 downto 0 do s := s + G(i); except " CAUGHT " end; Writeln(IntToStr(s)) end.",
     0},
};

TEST(TryDivisionPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kTryDivisions);
}

TEST(TryDivisionPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kTryDivisions[0].text, kTryDivisions[2].text, kTryDivisions[5].text, kTryDivisions[7].text,
       kTryDivisions[9].text},
      1, 30);
}

// A recursion whose every level runs such a loop, across nesting limits it meets at different
// levels and statements.
TEST(TryDivisionPasses, AgreeWithTheTokenWalkAcrossDeepLimits) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      "var n: Longint;\n"
      "function F(d: Longint): Longint; var i, k: Longint;\n"
      "begin Result := 0; k := d mod 4; for i := 1 to 6 do try k := k - 1; Result := Result + 12 div k; except Result := Result + 1 end;\n"
      "  if d > 0 then Result := Result + F(d - 1) end;\n"
      "begin n := F(40); Writeln(IntToStr(n)) end.",
      {});
}

// The hook's procedure changes the divisor and empties the array between the statements.
TEST(TryDivisionPasses, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var i, d, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 9 = 0 then d := 0 else if d = 0 then d := 2 end;\n"
      "begin d := 3; for i := 1 to 40 do try s := s + i; s := s + 100 div d; except s := s - 7 end; Writeln(IntToStr(s)) end.",
      "var a: array of Longint; i, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h = 30 then SetArrayLength(a, 0) end;\n"
      "begin SetArrayLength(a, 10); for i := 0 to 40 do try s := s + 1; s := s + a[i mod 10]; except s := s + 100 end;\n"
      "  Writeln(IntToStr(s)) end.",
  });
}

#undef CAUGHT

}  // namespace
