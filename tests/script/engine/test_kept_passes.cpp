// A loop inside a routine keeps its resolved passes from one call to the next while its frame
// is the one it was resolved in. Whatever the resolution read may differ at the next call: the
// variable a var parameter refers to, a const parameter's read-only entry, another call site's
// frame, a recursive call's new frame, the text a loop grows, the nesting left. Each program
// gives the token walk's lines, error, variables, hook calls and Depth, and each case stands
// where a kept resolution would go wrong if the frame were not checked.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::Comparison;
using scripttest::ExpectTheTokenWalksResult;
using scripttest::ExpectTheTokenWalksResultAtLimits;
using scripttest::TokenWalkCase;

const TokenWalkCase kKeptPasses[] = {
    // A var parameter bound to a different variable at alternate calls from one call site (its
    // frame kept there): the passes write through the one this call gave.
    {"var x, y, i: Longint;\n"
     "procedure P(var a: Longint; n: Longint); var k: Longint; begin for k := 1 to n do a := a + k end;\n"
     "procedure Outer(var z: Longint; n: Longint); begin P(z, n) end;\n"
     "begin for i := 1 to 40 do if i mod 2 = 0 then Outer(x, i) else Outer(y, i);\n"
     "  Writeln(IntToStr(x) + ' ' + IntToStr(y)) end.",
     0},
    // The same with the var parameter bound to elements of two arrays and to a global in turn.
    {"type TA = array of Longint; var a, b: TA; g, i: Longint;\n"
     "procedure P(var v: Longint; n: Longint); var k: Longint; begin for k := 1 to n do v := v * 3 mod 1000 + k end;\n"
     "procedure Outer(var z: Longint); begin P(z, 4) end;\n"
     "begin SetArrayLength(a, 3); SetArrayLength(b, 3); for i := 1 to 30 do case i mod 3 of\n"
     "  0: Outer(a[i mod 2]); 1: Outer(b[2]); 2: Outer(g) end;\n"
     "  Writeln(IntToStr(a[0] + a[1]) + ' ' + IntToStr(b[2]) + ' ' + IntToStr(g)) end.",
     0},
    // The same routine from two call sites (two kept frames) in turn, one loop a function's.
    {"var i, s: Longint; r: Real;\n"
     "function Mean(n: Longint): Real; var k: Longint; t: Real;\n"
     "begin t := 0; for k := 1 to n do t := t + k * 0.5; Result := t / n end;\n"
     "begin for i := 1 to 30 do begin r := r + Mean(i mod 7 + 1); s := s + Trunc(Mean(i) * 10) end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(Trunc(r * 1000))) end.",
     0},
    // A recursive call makes a new frame while the outer one's loop was resolved.
    {"var r: Longint;\n"
     "function F(n: Longint): Longint; var k, s: Longint;\n"
     "begin s := 0; for k := 1 to 5 do s := s + k * n; if n > 0 then Result := s + F(n - 1) else Result := s end;\n"
     "begin r := F(12) + F(3) + F(12); Writeln(IntToStr(r)) end.",
     0},
    // A while and a repeat loop of a routine called again and again, their conditions read in
    // the frame of each call.
    {"var i, t: Longint;\n"
     "function Steps(n: Longint): Longint; var c: Longint;\n"
     "begin c := 0; while n > 1 do begin if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1; c := c + 1 end;\n"
     "  repeat c := c + 2 until c > 5; Result := c end;\n"
     "begin for i := 1 to 60 do t := t + Steps(i); Writeln(IntToStr(t)) end.",
     0},
    // A loop writing a var parameter that a later call binds to a const variable: the second call
    // must fail where the token walk fails, not write through the kept resolution.
    {"const K = 5; var x, i: Longint;\n"
     "procedure P(var a: Longint); var k: Longint; begin for k := 1 to 3 do a := a + k end;\n"
     "procedure Q(const c: Longint); var k, s: Longint; begin for k := 1 to 3 do s := s + c; x := x + s end;\n"
     "begin for i := 1 to 6 do begin P(x); Q(x); Q(K) end; Writeln(IntToStr(x)) end.",
     0},
    // Texts grown by a routine's loop, called until the string limit is near: each entry works
    // out afresh how far its passes may grow the text.
    {"var i: Longint; s: string;\n"
     "procedure Grow(var t: string; n: Longint); var k: Longint; begin for k := 1 to n do t := t + 'ab' end;\n"
     "begin for i := 1 to 20 do Grow(s, i * 3); Writeln(IntToStr(Length(s))) end.",
     0},
    // Elements of an array resized between calls, read and written by the routine's loop, one
    // index past the end at the last call.
    {"type TA = array of Longint; var a: TA; i: Longint;\n"
     "procedure Fill(var v: TA; n: Longint); var j: Longint; begin for j := 0 to n do v[j] := j * 2 end;\n"
     "begin for i := 1 to 8 do begin SetArrayLength(a, 10 - i + 1); Fill(a, 10 - i) end;\n"
     "  SetArrayLength(a, 3); Fill(a, 3); Writeln('not reached') end.",
     32770},
    // Loops of one iteration and of none between longer ones.
    {"var i, s: Longint;\n"
     "function G(n: Longint): Longint; var k: Longint; begin Result := 0; for k := 1 to n do Result := Result + k end;\n"
     "begin for i := 0 to 40 do s := s + G(i mod 4); Writeln(IntToStr(s)) end.",
     0},
};

TEST(KeptPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  Comparison how;
  how.quiets = {0, 1, 3, 40, 5000};
  how.stops = {-1, 0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233};
  for (const TokenWalkCase& c : kKeptPasses) ExpectTheTokenWalksResult(c, how);
}

TEST(KeptPasses, AgreeWithTheTokenWalkAtEveryNestingLimitNearTheCalls) {
  // The kept resolution is checked against the nesting left at each entry, the recursion's
  // deeper calls meeting the limit at different statements.
  std::vector<int32_t> limits;
  for (int32_t d = 3; d <= 40; ++d) limits.push_back(d);
  Comparison how;
  how.stops = {-1, 0, 7};
  ExpectTheTokenWalksResultAtLimits(kKeptPasses[3].text, limits, how);
  ExpectTheTokenWalksResultAtLimits(kKeptPasses[4].text, limits, how);
}

}  // namespace
