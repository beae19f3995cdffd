// Calls of script routines on the general call path from several call sites, each site with a
// frame of its own, so that the callee's statement list is entered in turn with different
// frames: what the list keeps between entries (the frames it was checked with) must leave every
// call as the token walk leaves it: lines, error code and position, variables, hook calls and
// Depth, also where the callee's frame layout or the tables it reads change between calls.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kCalls[] = {
    // The stack of Push/Pop called from many sites, in expressions and as statements.
    {"var st: array of Longint; sp: Longint; i, k, r: Longint;\n"
     "procedure Push(v: Longint); begin st[sp] := v; sp := sp + 1 end;\n"
     "function Pop: Longint; begin sp := sp - 1; Result := st[sp] end;\n"
     "begin SetArrayLength(st, 100); r := 0;\n"
     " for i := 1 to 40 do begin sp := 0; Push(i); Push(7); Push(Pop + Pop); Push(3); Push(Pop * Pop);\n"
     "  Push(i mod 5 + 1); k := Pop; Push(Pop div k); r := (r + Pop) mod 1000003 end;\n"
     " Writeln(IntToStr(r)) end.",
     0},
    // A Boolean function of REAL value parameters and var REAL parameters, with locals and exit.
    {"function Cross(ax, ay, bx, by: Real; var px, py: Real): Boolean; var d, t: Real;\n"
     "begin d := ax * by - ay * bx; if Abs(d) < 0.001 then begin Result := False; exit end;\n"
     " t := (ax + bx) / d; px := ax + t; py := ay - t; Result := t >= 0 end;\n"
     "var i, j, n: Longint; px, py, sx: Real;\n"
     "begin n := 0; sx := 0;\n"
     " for i := 0 to 9 do for j := 0 to 7 do begin\n"
     "  if Cross(i mod 3, j, i - j, 2, px, py) then begin n := n + 1; sx := sx + px + py end;\n"
     "  if not Cross(j, i mod 4, 1, j - i, py, px) then sx := sx - px end;\n"
     " Writeln(IntToStr(n) + ' ' + IntToStr(Round(sx * 1000))) end.",
     0},
    // Value, var and const parameters of several types: strings, chars, Boolean, Extended.
    {"var s, t: string; c: Char; b: Boolean; x: Extended; n, i: Longint;\n"
     "procedure Mix(const a: string; var o: string; ch: Char; f: Boolean; e: Extended; var m: Longint);\n"
     "var k: Longint; begin for k := 1 to Length(a) do if f then o := o + ch else o := ch + o;\n"
     " m := m + Round(e * 10) + Length(o) end;\n"
     "function Twice(const a: string; k: Longint): string; begin Result := a + IntToStr(k) + a end;\n"
     "begin s := 'ab'; t := ''; c := 'x'; b := True; x := 0.25; n := 0;\n"
     " for i := 1 to 6 do begin Mix(s, t, c, b, x, n); b := not b; c := Chr(Ord(c) + 1); x := x * 2;\n"
     "  s := Copy(Twice(s, i), 2, 9); Mix(t, s, c, b, x, n) end;\n"
     " Writeln(t + ' ' + s + ' ' + IntToStr(n)) end.",
     0},
    // Recursion beside calls of the same routine from the main program's sites.
    {"var r, k: Longint; x: Real;\n"
     "function Sum(n: Longint; w: Real): Real; var h: Real;\n"
     "begin h := w / 2; if n <= 0 then Result := w else Result := w + Sum(n - 1, h) + Sum(n - 2, h) end;\n"
     "begin x := 0; for k := 0 to 8 do begin x := x + Sum(k, 1.5); x := x - Sum(k div 2, 0.5) end;\n"
     " r := Round(x * 1000); Writeln(IntToStr(r)) end.",
     0},
    // A callee whose frame layout changes between calls: a routine declared after the first
    // calls changes the procedure table the var section is read against.
    {"var g, i: Longint;\n"
     "function F(a: Longint): Longint; var loc: Longint; s: string;\n"
     "begin loc := a * 2; s := IntToStr(loc); Result := loc + Length(s) end;\n"
     "procedure P(var q: Longint); var z: Longint; begin z := F(q); q := z + F(1) end;\n"
     "begin g := 1; for i := 1 to 12 do begin P(g); g := g mod 1000 + F(i) end; Writeln(IntToStr(g)) end.",
     0},
    // An error inside the callee: an index out of range reached from the second site only.
    {"var a: array of Longint; i, r: Longint;\n"
     "function At(k: Longint): Longint; begin Result := a[k] end;\n"
     "procedure Put(k, v: Longint); begin a[k] := v end;\n"
     "begin SetArrayLength(a, 5); for i := 0 to 4 do Put(i, i * i);\n"
     " for i := 0 to 6 do begin r := r + At(i mod 5); r := r + At(i) end; Writeln(IntToStr(r)) end.",
     script::EOutOfRange},
    // An error in the callee caught by the caller, then the same sites called again.
    {"var a: array of Longint; i, r, bad: Longint;\n"
     "function At(k: Longint): Longint; begin Result := a[k] end;\n"
     "begin SetArrayLength(a, 3); a[0] := 4; a[1] := 5; a[2] := 6;\n"
     " for i := 0 to 7 do begin try r := r + At(i mod 5); except bad := bad + 1; end; r := r + At(i mod 3) end;\n"
     " Writeln(IntToStr(r) + ' ' + IntToStr(bad)) end.",
     0},
    // A call as a statement whose argument reading fails (a var argument of the wrong type).
    {"var n: Longint; x: Real;\n"
     "procedure Inc2(var v: Longint); begin v := v + 2 end;\n"
     "procedure Bump(var v: Real); begin v := v + 1 end;\n"
     "begin n := 1; Inc2(n); Bump(x); Inc2(n); Bump(n); Writeln(IntToStr(n)) end.",
     script::ETypeMismatch},
    // Division by zero inside a callee's REAL body, from a site called before without it.
    {"var i: Longint; s: Real;\n"
     "function Q(a, b: Real): Real; var t: Real; begin t := a - b; Result := a / t end;\n"
     "begin s := 0; for i := 1 to 5 do begin s := s + Q(i + 1, i mod 4); s := s + Q(i, 3) end;\n"
     " Writeln(FloatToStr(s)) end.",
     script::EDivideByZero},
    // Values of integers and EXTENDED numbers given to SINGLE, DOUBLE and REAL parameters and
    // variables: each rounded to its own kind, as the general store rounds it.
    {"var s: Single; d: Double; r: Real; i: Longint; t, u: Extended;\n"
     "function Sum3(a: Single; b: Double; c: Real): Extended; begin Result := a + b + c end;\n"
     "procedure Keep(a: Single; b: Double; var o: Extended); begin o := o + (a - b) * 1e9 end;\n"
     "begin t := 0; u := 0; for i := 1 to 9 do begin s := i / 7; d := i / 7; r := 1 / i + i;\n"
     "  t := t + Sum3(i / 3, i / 3, -i / 9) + (s - d) * 1e9 + Sum3(s, d, r) * 1e7;\n"
     "  Keep(i / 11, i / 11, u); Keep(i * 0.1 + 1 / 3, (i - 1) div 2, u) end;\n"
     " Writeln(FloatToStr(t) + ' ' + FloatToStr(u) + ' ' + FloatToStr(s) + ' ' + FloatToStr(d)) end.",
     0},
    // Two routines calling each other's sites in turn, one with a string local growing.
    {"var i, r: Longint; out: string;\n"
     "function Len(const s: string): Longint; var k: Longint; begin k := Length(s); Result := k end;\n"
     "procedure Add(var t: string; w: Longint); var p: string; begin p := IntToStr(w); t := t + p; r := r + Len(t) end;\n"
     "begin out := ''; for i := 1 to 15 do begin Add(out, i); if Len(out) > 12 then out := Copy(out, 3, 100) end;\n"
     " Writeln(out + ' ' + IntToStr(r)) end.",
     0},
};

TEST(CallCosts, CallsFromManySitesAgreeWithTheTokenWalk) {
  for (const TokenWalkCase& c : kCalls) scripttest::ExpectTheTokenWalksResult(c, {});
}

TEST(CallCosts, CallsFromManySitesAgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCalls);
}

TEST(CallCosts, CallsFromManySitesAgreeWithTheTokenWalkAtNestingLimits) {
  for (const TokenWalkCase& c : kCalls) scripttest::ExpectTheTokenWalksResultAtSmallLimits(c.text);
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kCalls[0].text, kCalls[3].text, kCalls[5].text}, 4, 30);
}

}  // namespace
