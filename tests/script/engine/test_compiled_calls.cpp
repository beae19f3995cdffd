// Calls of script functions inside for loops, which may run as whole passes with the call made
// in the frame its call site keeps. Each program runs once with compiled statement lists and
// once with every list read from the tokens, under a hook that records every position and depth
// it is called with (and, in further runs, stops the run at its n-th call or asks to be skipped
// for a number of statements), and both runs must give the same lines, error code, error
// position, variables, hook calls and depth afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "compared_runs.h"

using namespace script;

namespace {

using scripttest::Outcome;

Outcome RunOnce(const std::string& text, bool compiled, int32_t maxDepth, int32_t stopAt, uint32_t quiet,
                bool hooked) {
  return scripttest::RunRecorded(
      text, {.compiled = compiled, .hooked = hooked, .maxDepth = maxDepth, .stopAt = stopAt, .quiet = quiet});
}

void ExpectSame(const std::string& text, int32_t maxDepth, int32_t stopAt, uint32_t quiet, bool hooked,
                const Outcome& a, const Outcome& b) {
  const std::string where = text + " depth " + std::to_string(maxDepth) + " stop at " + std::to_string(stopAt) +
                            " quiet " + std::to_string(quiet) + (hooked ? "" : " no hook");
  scripttest::ExpectSameOutcome(a, b, where);
}

struct Case {
  const char* text;
  int32_t maxDepth;
  uint16_t code;        // the error code both runs end with
  const char* printed;  // the last line printed, when the run prints
};

constexpr int32_t kDeep = 2147483647;

class CompiledCalls : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledCalls, MatchTheTokens) {
  const Case& c = GetParam();
  // Without a hook; a run that only the hook ends is not made.
  if (c.code != 255) {
    const Outcome a = RunOnce(c.text, true, c.maxDepth, 0, 0, false);
    const Outcome b = RunOnce(c.text, false, c.maxDepth, 0, 0, false);
    ExpectSame(c.text, c.maxDepth, 0, 0, false, a, b);
    EXPECT_EQ(a.code, c.code) << c.text;
    if (c.printed) {
      ASSERT_FALSE(a.lines.empty()) << c.text;
      EXPECT_EQ(a.lines.back(), c.printed) << c.text;
    }
  }
  // Without a stop the run ends by itself. One that would not is stopped at its 3,000th hook
  // call: with the quietest countdown that is 300,000 statements, well past the passes' first
  // batches, where 10^5 calls made each such program take minutes in the sanitizer build.
  const int32_t last = c.code == 255 ? 3000 : 100000;
  for (int32_t stopAt : {last, 1, 2, 3, 5, 8, 13, 21, 50, 200}) {
    for (uint32_t quiet : {0u, 2u, 3u, 7u, 100u}) {
      const Outcome a = RunOnce(c.text, true, c.maxDepth, stopAt, quiet, true);
      const Outcome b = RunOnce(c.text, false, c.maxDepth, stopAt, quiet, true);
      ExpectSame(c.text, c.maxDepth, stopAt, quiet, true, a, b);
      if (stopAt == last) EXPECT_EQ(a.code, c.code) << c.text << " quiet " << quiet;
    }
  }
}

const Case kCases[] = {
    // the one-line function of the benchmarks, RESULT and the function's own name
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 1000 do s := F(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, "1000"},
    {"function F(x: Longint): Longint; begin F := x + 1 end; var i, s: Longint; "
     "begin for i := 1 to 300 do s := F(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, "300"},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 10 downto 1 do begin s := F(s); s := F(s) end; Writeln(IntToStr(F(s))) end.",
     kDeep, 0, "21"},
    // LONGINT wrapping, EXTENDED parameters, results and locals, arguments that are expressions
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x * 65536 + 7 - x div 3 end; "
     "begin s := 3; for i := 1 to 200 do s := F(s + i * 3); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; e: Extended; function G(a: Extended; b: Longint): Extended; var t: Extended; "
     "begin t := t + a * 0.5; Result := t + b / 4 - 1.25 end; "
     "begin for i := 1 to 100 do e := G(e - i / 3, i mod 5) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; e: Extended; function F(x: Longint): Longint; begin Result := -x + 1 end; "
     "begin for i := 1 to 50 do begin s := s + i; s := F(s); e := e + s * 0.25 end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    // a function reading the for variable and globals, and writing a global
    {"var i, s, g: Longint; function H(x: Longint): Longint; begin g := g + i; Result := x * 3 mod 1000 - i end; "
     "begin for i := 1 to 200 do s := H(s + g); Writeln(IntToStr(s + g)) end.",
     kDeep, 0, nullptr},
    // locals start from zero at every call, during the loop and after it
    {"var i, s: Longint; function L(x: Longint): Longint; var t, u: Longint; e: Extended; "
     "begin t := t + x; u := u + t; e := e + u; Result := u + t end; "
     "begin for i := 1 to 100 do s := L(i); Writeln(IntToStr(s)); Writeln(IntToStr(L(7))) end.",
     kDeep, 0, "14"},
    {"var i, s: Longint; function Z(x: Longint): Longint; begin x := x + 1 end; "
     "begin s := 5; for i := 1 to 40 do s := Z(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, "0"},
    {"var i, s: Longint; function C: Longint; begin Result := Result + 7 end; "
     "begin for i := 1 to 40 do s := s + C; for i := 1 to 40 do s := C(); for i := 1 to 40 do s := C; "
     "Writeln(IntToStr(s)) end.",
     kDeep, 0, "7"},
    // two functions, a call of each in the same pass
    {"var i, s, t: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "function G(a, b: Longint): Longint; begin Result := a * 2 - b end; "
     "begin for i := 1 to 100 do begin s := F(s); t := G(t mod 1000, s) end; Writeln(IntToStr(s + t)) end.",
     kDeep, 0, nullptr},
    // inside a procedure, on its own variables, and recursion of the procedure around the loop
    {"var s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "procedure P(n: Longint); var j, acc: Longint; begin for j := 1 to 30 do acc := F(acc + j); s := s + acc; "
     "if n > 0 then P(n - 1) end; begin P(4); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    // results and targets of other kinds, the general path
    {"var i, s: Longint; e: Extended; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 30 do e := F(i) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; b: Byte; function F(x: Byte): Byte; begin Result := x + 100 end; "
     "begin for i := 1 to 30 do b := F(b); Writeln(IntToStr(b)) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; c: Boolean; function B(x: Longint): Boolean; begin Result := x > 5 end; "
     "begin for i := 1 to 30 do c := B(i) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function V(var x: Longint): Longint; begin x := x + 1; Result := x end; "
     "begin for i := 1 to 30 do s := V(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function K(const x: Longint): Longint; begin Result := x + 2 end; "
     "begin for i := 1 to 30 do s := K(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 30 do s := F(F(s)); Writeln(IntToStr(s)) end.",
     kDeep, 0, "60"},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1; exit; Result := 0 end; "
     "begin for i := 1 to 30 do s := F(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, "30"},
    {"var i, s: Longint; function F(x: Longint): Longint; begin if x > 10 then Result := x else Result := x + 2 end; "
     "begin for i := 1 to 30 do s := F(s); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1; i := i + 0 end; "
     "begin for i := 1 to 30 do s := F(s) end.",
     kDeep, 18, nullptr},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 30 do i := F(i) end.",
     kDeep, 18, nullptr},
    // procedures called as statements, var parameters bound to globals and locals, the same
    // variable twice, a function's value dropped
    {"var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b end; "
     "begin for i := 1 to 300 do P(s, i mod 7); Writeln(IntToStr(s)) end.",
     kDeep, 0, "903"},
    {"var i, s, t: Longint; procedure P(var a, b: Longint; c: Longint); var k: Longint; begin k := k + c; "
     "a := a + k; b := b * 3 mod 1000 + a end; "
     "begin t := 1; for i := 1 to 100 do P(s, t, i); for i := 1 to 50 do P(t, t, i - 20); "
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     kDeep, 0, nullptr},
    {"var s: Longint; procedure P(var a: Longint; b: Longint); begin a := a * 7 + b end; "
     "procedure Q; var j, acc: Longint; e: Extended; begin for j := 1 to 60 do P(acc, j); s := acc end; "
     "begin Q; Q; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; e: Extended; procedure P(var a: Extended; b: Longint); begin a := a + b / 4 end; "
     "begin for i := 1 to 100 do P(e, i) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function G(var a: Longint; b: Longint): Longint; begin a := a + 1; Result := a + b end; "
     "begin for i := 1 to 100 do G(s, i); Writeln(IntToStr(s)) end.",
     kDeep, 0, "100"},
    {"var i, s: Longint; procedure P(var a: Longint); begin a := a + 1 end; "
     "begin for i := 1 to 30 do P(i) end.",
     kDeep, 18, nullptr},
    {"var i, s: Longint; b: Byte; procedure P(var a: Longint); begin a := a + 1 end; "
     "begin for i := 1 to 30 do P(b) end.",
     kDeep, 14, nullptr},
    {"var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + 100 div b end; "
     "begin for i := 1 to 30 do P(s, 20 - i) end.",
     kDeep, 32771, nullptr},
    {"var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b; i := i + 0 end; "
     "begin for i := 1 to 30 do P(s, i) end.",
     kDeep, 18, nullptr},
    // const parameters: bound to the for variable, to locals, written (an error), of strings
    {"var i, s: Longint; function K(const x: Longint; y: Longint): Longint; begin Result := x * 2 + y end; "
     "begin for i := 1 to 200 do s := (s + K(i, 3)) mod 10000; for i := 1 to 50 do s := K(s, i) mod 1000; "
     "Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; procedure P(const x: Longint; var a: Longint); begin a := a + x end; "
     "procedure Q; var j, t: Longint; begin for j := 1 to 40 do P(j, t); for j := 1 to 40 do P(t, s) end; "
     "begin Q; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; procedure P(const x: Longint); begin s := s + x; x := 1 end; "
     "begin for i := 1 to 40 do P(s) end.",
     kDeep, 18, nullptr},
    {"var i, s: Longint; t: string; function L(const u: string; n: Longint): Longint; begin Result := Length(u) + n "
     "end; begin t := 'abc'; for i := 1 to 40 do s := s + L(t, i); for i := 1 to 3 do s := s + L(i, i) end.",
     kDeep, 14, nullptr},
    // script functions among numbers: in brackets, twice in one expression, with var
    // parameters, writing a global the expression also reads, with a LONGINT read as EXTENDED
    {"var i, s: Longint; function F(a, b: Longint): Longint; begin Result := a * 2 + b end; "
     "begin for i := 1 to 300 do s := (s + F(i mod 100, 3)) mod 1000000; Writeln(IntToStr(s)) end.",
     kDeep, 0, "30600"},
    {"var i, s, k: Longint; function G(var a: Longint; b: Longint): Longint; begin a := a + 1; Result := a + b end; "
     "begin for i := 1 to 300 do s := (s + G(k, i)) mod 1000; Writeln(IntToStr(s) + ' ' + IntToStr(k)) end.",
     kDeep, 0, nullptr},
    {"var i, s, g: Longint; function F(a: Longint): Longint; begin g := g + a; Result := g mod 97 end; "
     "begin for i := 1 to 200 do s := g - F(i) * 3 + g + -F(s mod 10) - (F(1) - g); "
     "Writeln(IntToStr(s) + ' ' + IntToStr(g)) end.",
     kDeep, 0, nullptr},
    {"var i, s, k: Longint; function G(var a: Longint): Longint; begin a := a + 3; Result := a end; "
     "begin for i := 1 to 100 do s := k + G(k) * 2 - k + G(k); Writeln(IntToStr(s) + ' ' + IntToStr(k)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; e: Extended; function F(a: Longint): Longint; begin Result := a + 1 end; "
     "begin for i := 1 to 100 do begin e := e + F(i) / 2; s := s + F(i) * 2 - (F(s mod 7) > 3) end end.",
     kDeep, 14, nullptr},
    {"var i, s: Longint; e: Extended; function F(a: Longint): Longint; begin Result := a + 1 end; "
     "function X(a: Longint): Extended; begin Result := a / 3 end; "
     "begin for i := 1 to 100 do begin e := e + F(i) / 2 + X(i); s := s + F(i) * 2 end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function F(a: Longint): Longint; begin Result := 100 div (a - 50) end; "
     "begin for i := 1 to 100 do s := s + (F(i) + 1) * 2 end.",
     kDeep, 32771, nullptr},
    {"var i, s: Longint; function F(a: Longint): Longint; var t: Longint; begin t := t + a; Result := t * 2 end; "
     "function H(a: Longint): Longint; begin Result := F(a) + 1 end; "
     "begin for i := 1 to 100 do s := (s + H(i) + F(i)) mod 10007; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    // functions of string results: appended, assigned, built from empty in their bodies, with
    // string locals, writing a global text, writing the very text their value is appended to
    {"var i: Longint; s: string; function F(n: Longint): string; begin Result := Chr(97 + n mod 26) end; "
     "begin for i := 1 to 300 do s := s + F(i); Writeln(s) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s, t: string; function F(n: Longint): string; var u: string; begin u := u + 'x'; "
     "Result := IntToStr(n * 3); Result := Result + u; Result := Result + Chr(n + 64) end; "
     "begin for i := 1 to 100 do begin s := s + F(i); t := F(i mod 7) end; Writeln(s + t) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s, g: string; function F(n: Longint): string; begin g := g + 'q'; Result := IntToStr(n) end; "
     "begin for i := 1 to 60 do s := s + F(i) + ''; for i := 1 to 60 do s := s + F(i); Writeln(s + g) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s: string; function F(n: Longint): string; begin s := s + '#'; Result := Chr(n + 64) end; "
     "begin for i := 1 to 40 do s := s + F(i); Writeln(s) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s, t: string; function F(n: Longint): string; begin Result := Copy(t, n mod 5, 3) end; "
     "begin t := 'abcdefgh'; for i := 1 to 40 do s := s + F(i); Writeln(s) end.",
     kDeep, 0, nullptr},
    {"var i, k: Longint; s: string; function F(var a: Longint; n: Longint): string; begin a := a + n; "
     "Result := IntToStr(a) end; begin for i := 1 to 50 do s := s + F(k, i); Writeln(s) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s: string; function F(n: Longint): string; begin if n > 3 then Result := 'x' end; "
     "begin for i := 1 to 50 do s := s + F(i); Writeln(s) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s: string; function F(n: Longint): string; begin Result := Chr(n); n := 100 div (n - 30) end; "
     "begin for i := 1 to 50 do s := s + F(i) end.",
     kDeep, 32771, nullptr},
    {"var i: Longint; s: string; c: Char; function F(n: Longint): string; begin Result := Chr(n + 64) end; "
     "begin for i := 1 to 50 do begin s := Chr(i + 64); c := F(i) end end.",
     kDeep, 0, nullptr},
    {"var i: Longint; s: string; function F(n: Longint): string; begin Result := Chr(97 + n mod 26) end; "
     "procedure P; var j: Longint; t: string; begin for j := 1 to 80 do t := t + F(j); s := s + t end; "
     "begin P; P; Writeln(s) end.",
     kDeep, 0, nullptr},
    // if statements in called bodies and in the loop's own list: with and without else, on
    // numbers, texts and calls, a branch never or always taken, conditions the passes leave
    // to the general path, branches that fail
    {"var i, s: Longint; procedure Q(b: Longint); begin if b mod 2 = 0 then s := s + b else s := s - 1 end; "
     "begin for i := 1 to 300 do Q(i); Writeln(IntToStr(s)) end.",
     kDeep, 0, "22500"},
    {"var i, s, n: Longint; procedure Q(b: Longint); begin n := n + 1; if b mod 3 = 0 then s := s + b; n := n * 1 end; "
     "begin for i := 1 to 200 do Q(i); Writeln(IntToStr(s) + ' ' + IntToStr(n)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; e: Extended; function F(b: Longint): Longint; var t: Longint; begin t := b * 2; "
     "if t > 50 then Result := t - 50 else Result := -t; if e < 20.5 then e := e + 0.75 end; "
     "begin for i := 1 to 100 do s := (s + F(i)) mod 1000; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s, k: Longint; t: string; procedure P(var a: Longint; b: Longint); begin a := a + b end; "
     "begin for i := 1 to 120 do begin if i mod 4 = 1 then P(s, i) else P(k, 1); "
     "if i > 60 then t := t + 'x' else t := t + IntToStr(i mod 10); if i < 0 then s := 0 end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(k) + ' ' + t) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; b: Boolean; procedure Q(x: Longint); begin if b then s := s + x else s := s - x; "
     "b := x mod 3 = 0 end; begin for i := 1 to 100 do Q(i); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x mod 5 end; "
     "begin for i := 1 to 100 do if F(i) = 2 then s := s + i else s := s + 1; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; procedure Q(b: Longint); begin if b > 3 then if b > 50 then s := s + 2 else s := s + 1 "
     "end; begin for i := 1 to 100 do Q(i); Writeln(IntToStr(s)) end.",
     kDeep, 0, "147"},
    {"var i, s: Longint; procedure Q(b: Longint); begin if b mod 2 = 0 then begin s := s + b; s := s * 1 end "
     "else s := s - 1 end; begin for i := 1 to 100 do Q(i); Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; procedure Q(b: Longint); begin if b mod 2 = 0 then s := s + b else s := s + 100 div "
     "(b - 41) end; begin for i := 1 to 100 do Q(i) end.",
     kDeep, 32771, nullptr},
    {"var i, s: Longint; procedure Q(b: Longint); begin if b > 40 then i := b else s := s + 1 end; "
     "begin for i := 1 to 100 do Q(i) end.",
     kDeep, 18, nullptr},
    {"var i, s: Longint; begin for i := 1 to 100 do begin if i > 40 then break; s := s + i end; "
     "for i := 1 to 100 do if i mod 7 = 0 then s := s + 1 else if i mod 5 = 0 then s := s + 2; "
     "Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin for i := 1 to 10 do if i > 0 s := s + 1 end.", kDeep, 15, nullptr},
    // EXTENDED functions among numbers, one writing what its neighbours read
    {"var i: Longint; e, g: Extended; function F(a: Extended): Extended; begin g := g + a; Result := g * 0.5 end; "
     "begin for i := 1 to 100 do e := g + F(i) * 2 - (g + F(1) / 4) + g; Writeln(FloatToStr(e) + ' ' + "
     "FloatToStr(g)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; e: Extended; function F(a: Extended; b: Longint): Extended; var t: Extended; "
     "begin t := a / 4; Result := t + b end; function G(a: Longint): Longint; begin s := s + a; Result := s mod 7 end; "
     "begin for i := 1 to 100 do begin e := e + F(i, G(i)) * 0.5; e := e - (F(s, 2) - G(1)) end; "
     "Writeln(FloatToStr(e)) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; e: Extended; function F(a: Extended): Extended; begin Result := 1 / (a - 50) end; "
     "begin for i := 1 to 100 do e := e + F(i) end.",
     kDeep, 32771, nullptr},
    // while loops: their condition worked out after each pass, ending mid-batch, failing,
    // never holding, a break, nested in a for loop
    {"var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b end; "
     "begin i := 1; while i <= 300 do begin P(s, i mod 7); i := i + 1 end; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     kDeep, 0, "903 301"},
    {"var i, s: Longint; t: string; begin i := 7; while i * 3 < 400 + s do begin t := t + Chr(65 + i mod 26); "
     "i := i + 2; if i mod 5 = 0 then s := s + 1 end; Writeln(t + ' ' + IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; e: Extended; begin while e < 37.5 do begin e := e + 0.75; s := s + 1 end; "
     "while s > 0 do s := s - 3; Writeln(IntToStr(s)) end.",
     kDeep, 0, "-1"},
    {"var i, s: Longint; begin i := 40; while 100 div (i - 10) > 0 do i := i - 1 end.", kDeep, 32771, nullptr},
    {"var i, s: Longint; begin i := 40; while i > 100 do i := i - 1; while i > 0 do begin i := i - 1; "
     "if i = 13 then s := i; s := s + 1 end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin while i < 100 do begin i := i + 1; if i > 60 then break; s := s + i end; "
     "Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, j, s: Longint; t: string; begin for i := 1 to 20 do begin j := 0; while j < i do begin j := j + 1; "
     "s := s + j end; t := t + IntToStr(j) end; Writeln(t + ' ' + IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; t: string; begin t := 'abcabc'; while Pos('c', t) > 0 do begin i := i + 1; "
     "t := Copy(t, 2, 100) end; Writeln(IntToStr(i) + t) end.",
     kDeep, 0, "6"},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x * 2 end; "
     "begin while F(i) < 100 do i := i + 1; while i < 200 do i := F(i) + 1; Writeln(IntToStr(i)) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; begin i := 1; while i < 1000000 do i := i + 0 end.", kDeep, 255, nullptr},
    // repeat loops: their condition after each pass, ending mid-batch, failing, a break
    {"var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b end; "
     "begin i := 1; repeat P(s, i mod 7); i := i + 1 until i > 300; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     kDeep, 0, "903 301"},
    {"var i, s: Longint; t: string; begin repeat t := t + IntToStr(i mod 10); i := i + 3; if i mod 4 = 0 then "
     "s := s + i; until (Length(t) >= 90); Writeln(t + ' ' + IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin i := 40; repeat i := i - 1 until 100 div (i - 10) < 0 end.", kDeep, 32771, nullptr},
    {"var i, s: Longint; begin repeat i := i + 1; if i > 60 then break; s := s + i until i > 100; "
     "repeat s := s - 1 until True; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, j, s: Longint; begin for i := 1 to 20 do begin j := 0; repeat j := j + 2; s := s + j until j >= i "
     "end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i: Longint; begin repeat i := i + 0 until i > 0 end.", kDeep, 255, nullptr},
    // errors inside the function, at their positions
    {"var i, s: Longint; function D(x: Longint): Longint; begin Result := 100 div (x - 25) end; "
     "begin for i := 1 to 30 do s := D(i) end.",
     kDeep, 32771, nullptr},
    {"var i, s: Longint; e: Extended; function D(x: Longint): Longint; begin Result := x; Result := e end; "
     "begin for i := 1 to 30 do s := D(i) end.",
     kDeep, 14, nullptr},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 30 do s := F(s, 1) end.",
     kDeep, 17, nullptr},
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 30 do s := F(s + ) end.",
     kDeep, 15, nullptr},
    // calls beside string appends and library calls in one body, the plan kept across entries
    {"var i, s, n: Longint; t: string; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin for i := 1 to 50 do begin t := t + 'ab'; s := F(s); n := n + Pos('b', t) end; "
     "for i := 1 to 3 do begin s := F(s); t := Copy(t, 2, 5) end; Writeln(IntToStr(s) + ' ' + t + ' ' + IntToStr(n)) end.",
     kDeep, 0, "53 bab 100"},
    // a loop that is stopped by the hook only
    {"var i, s: Longint; function F(x: Longint): Longint; begin Result := x + 1 end; "
     "begin while True do for i := 1 to 1000 do s := F(s) end.",
     kDeep, 255, nullptr},
    // object statements kept in a compiled list beside compiled assignments, read from the
    // tokens each (a method's value, a field store, Create and Free), and their errors mid-list
    {"type TS = class side: Longint; function Area: Longint; virtual; end; TQ = class(TS) function Area: Longint; "
     "override; end; function TS.Area: Longint; begin Result := 0 end; function TQ.Area: Longint; begin Result := "
     "side * side end; var i, s: Longint; o: TS; begin for i := 1 to 30 do begin o := TQ.Create; o.side := i mod 10; "
     "s := s + o.Area; o.Free end; Writeln(IntToStr(s)) end.",
     kDeep, 0, "855"},
    {"type TS = class side: Longint; function Area: Longint; virtual; end; TQ = class(TS) function Area: Longint; "
     "override; end; function TS.Area: Longint; begin Result := 0 end; function TQ.Area: Longint; begin Result := "
     "side * side end; var i, s: Longint; o: TS; procedure P; var k: Longint; begin for i := 1 to 20 do begin "
     "k := i * 2; o := TQ.Create; o.side := k; s := s + o.Area - k; o.Free; k := k + 1 end end; "
     "begin P; Writeln(IntToStr(s)) end.",
     kDeep, 0, "11060"},
    {"type TS = class side: Longint; function Area: Longint; virtual; end; TQ = class(TS) function Area: Longint; "
     "override; end; function TS.Area: Longint; begin Result := 0 end; function TQ.Area: Longint; begin Result := "
     "side * side end; var i, s: Longint; o: TS; begin for i := 1 to 10 do begin o := TQ.Create; o.side := i; "
     "if i = 5 then o.Free; s := s + o.Area; o.Free end end.",
     kDeep, 32774, nullptr},
    {"type TS = class side: Longint; function Area: Longint; virtual; end; TQ = class(TS) function Area: Longint; "
     "override; end; function TS.Area: Longint; begin Result := 0 end; function TQ.Area: Longint; begin Result := "
     "side * side end; var i, s: Longint; o: TS; begin for i := 1 to 10 do begin o := TQ.Create; o.side := i; "
     "s := s + o.Area; o := nil; s := s + o.Area end end.",
     kDeep, 32769, nullptr},
    {"type TS = class side: Longint; function Area: Longint; virtual; end; TQ = class(TS) function Area: Longint; "
     "override; end; function TS.Area: Longint; begin Result := 0 end; function TQ.Area: Longint; begin Result := "
     "side * side end; var i, s: Longint; o: TS; begin for i := 1 to 10 do begin o := TQ.Create; with o do side := i; "
     "o.Area; s := s + o.Area * 2; o.Free end; Writeln(IntToStr(s)) end.",
     kDeep, 0, "770"},
    // methods and with statements: the object's fields read in compiled expressions, found
    // before globals of the same names, as the tokens find them
    {"type TC = class n: Longint; procedure Step(k: Longint); end; procedure TC.Step(k: Longint); begin if k mod 3 "
     "= 0 then n := n + k else n := n - 1 end; var i: Longint; o: TC; begin o := TC.Create; for i := 1 to 300 do "
     "o.Step(i); Writeln(IntToStr(o.n)); o.Free end.",
     kDeep, 0, "14950"},
    {"type TC = class n: Longint; function Get(k: Longint): Longint; end; function TC.Get(k: Longint): Longint; "
     "begin n := n + 1; if n > k then Result := n - k else Result := k end; var i, s: Longint; o: TC; begin "
     "o := TC.Create; for i := 1 to 200 do s := (s + o.Get(i mod 50)) mod 1000; Writeln(IntToStr(s)); o.Free end.",
     kDeep, 0, "425"},
    {"var n: Longint; type TC = class n: Longint; function Get(k: Longint): Longint; end; function TC.Get(k: "
     "Longint): Longint; var m: Longint; begin m := k * 10; n := n + 2; Result := n + m end; var i, s: Longint; "
     "o: TC; begin n := 1000; o := TC.Create; for i := 1 to 20 do s := s + o.Get(i); Writeln(IntToStr(s) + ' ' + "
     "IntToStr(n) + ' ' + IntToStr(o.n)); o.Free end.",
     kDeep, 0, "2520 1000 40"},
    {"var n, s, i: Longint; type TC = class n: Longint; x: Extended; t: string; end; var o: TC; begin n := 7; "
     "o := TC.Create; for i := 1 to 30 do with o do begin n := n * 2 + 1 - n; x := x + 0.5; t := t + 'a'; "
     "s := s + n end; Writeln(IntToStr(s) + ' ' + FloatToStr(o.x) + ' ' + IntToStr(Length(o.t))); "
     "with o do begin o.Free; s := n + 1 end; Writeln(IntToStr(s)) end.",
     kDeep, 0, "8"},
    {"type TA = class a: Longint; function Get(k: Longint): Longint; end; TB = class(TA) b: Longint; end; "
     "function TA.Get(k: Longint): Longint; begin a := a + k; Result := a * 2 end; var i, s: Longint; x: TA; "
     "y: TB; begin x := TA.Create; y := TB.Create; for i := 1 to 20 do begin s := s + x.Get(i); s := s + "
     "y.Get(i * 2) end; Writeln(IntToStr(s)); x.Free; y.Free end.",
     kDeep, 0, "9240"},
    {"type TC = class n: Longint; function Get(k: Longint): Longint; end; function F(v: Longint): Longint; "
     "begin Result := v + 1 end; function TC.Get(k: Longint): Longint; begin n := F(n) + 100 div (k - 5); "
     "Result := n end; var i, s: Longint; o: TC; begin o := TC.Create; for i := 1 to 10 do s := s + o.Get(i); "
     "o.Free end.",
     kDeep, 32771, nullptr},
    // an object's members inside compiled expressions: methods with arguments, fields, brackets
    // without arguments, a method that changes the variable the expression appends to, a
    // procedure where a value is wanted, a nil object
    {"type TP = class x, y: Longint; constructor Make(ax, ay: Longint); function Sum: Longint; function Mul(k, "
     "j: Longint): Longint; end; constructor TP.Make(ax, ay: Longint); begin x := ax; y := ay end; function "
     "TP.Sum: Longint; begin Result := x + y end; function TP.Mul(k, j: Longint): Longint; begin Result := x * k "
     "- j end; var i, s: Longint; o: TP; begin for i := 1 to 50 do begin o := TP.Make(i, 2); s := (s + o.Sum) mod "
     "1000 + o.Mul((i mod 3) + 1, o.y) - o.x + o.Sum(); o.Free end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var g: string; type TC = class n: Longint; function Name(k: Longint): string; end; function TC.Name(k: "
     "Longint): string; begin g := g + 'x'; Result := IntToStr(k) end; var i: Longint; o: TC; begin "
     "o := TC.Create; for i := 1 to 20 do g := g + o.Name(i mod 10); Writeln(g); o.Free end.",
     kDeep, 0, nullptr},
    {"type TC = class n: Longint; procedure P(k: Longint); end; procedure TC.P(k: Longint); begin n := k end; "
     "var i, s: Longint; o: TC; begin o := TC.Create; for i := 1 to 5 do s := s + o.P(i) end.",
     kDeep, 14, nullptr},
    {"type TC = class n: Longint; function Get(k: Longint): Longint; end; function TC.Get(k: Longint): Longint; "
     "begin Result := n + k end; var i, s: Longint; o: TC; begin o := TC.Create; for i := 1 to 5 do begin "
     "s := s + o.Get(i) * 2; if i = 3 then begin o.Free; o := nil end end end.",
     kDeep, 32769, nullptr},
    // methods with value arguments of several kinds, in expressions and as statements, one
    // recursing, one failing in its body
    {"type TC = class n: Longint; t: string; function Mix(k: Longint; b: Byte; c: string): Longint; procedure Put("
     "k: Longint; c: string); function Down(k: Longint): Longint; end; function TC.Mix(k: Longint; b: Byte; c: "
     "string): Longint; begin k := k + b; c := c + 'z'; t := t + c; Result := k * 2 + Length(t) end; procedure "
     "TC.Put(k: Longint; c: string); begin if k mod 2 = 0 then n := n + k else t := t + c end; function TC.Down(k: "
     "Longint): Longint; begin if k > 0 then Result := Down(k - 1) + 1 else Result := 100 div k end; var i, s: "
     "Longint; o: TC; begin o := TC.Create; for i := 1 to 40 do begin s := (s + o.Mix(i, i + 250, 'a')) mod 1000; "
     "o.Put(i, 'q') end; Writeln(IntToStr(s) + ' ' + IntToStr(o.n) + ' ' + IntToStr(Length(o.t))); for i := 1 to 3 "
     "do s := s + o.Down(i) end.",
     kDeep, 32771, nullptr},
    // if statements of begin blocks, nested ifs, break and continue in a loop's passes, and
    // branches the passes leave to the tokens (a host call, a call in a branch not yet run): the
    // pass stops before the if statement and the iteration goes on from there
    {"var i, s: Longint; procedure P(var a: Longint; b: Longint); begin a := a + b end; begin for i := 1 to 300 "
     "do begin P(s, i mod 7); if s mod 50 = 0 then Writeln('x' + IntToStr(i)) end; Writeln(IntToStr(s)) end.",
     kDeep, 0, "903"},
    {"var i, s, t: Longint; begin for i := 1 to 300 do begin if i mod 3 = 0 then begin s := s + i; t := t + 1 end "
     "else begin s := s - 1; if s < -5 then s := 0 end; if t > 60 then break end; Writeln(IntToStr(s) + ' ' + "
     "IntToStr(t) + ' ' + IntToStr(i)) end.",
     kDeep, 0, nullptr},
    {"var i, s, t: Longint; begin for i := 1 to 200 do begin s := s + 1; if i mod 4 = 0 then continue else "
     "t := t + i; if i mod 9 = 0 then if i mod 2 = 0 then begin s := s * 2 mod 1000 end else s := s + 3 end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin i := 0; while i < 300 do begin i := i + 1; if i mod 64 = 0 then Writeln(IntToStr(i)) "
     "else begin s := s + i; if s > 1000 then s := s - 1000 end end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin repeat i := i + 1; if i mod 50 = 7 then begin Writeln(IntToStr(i)); s := s + 1 end; "
     "s := s + 2 until i >= 300; Writeln(IntToStr(s)) end.",
     kDeep, 0, "606"},
    {"var i, s: Longint; procedure Q(b: Longint); begin s := s + b end; begin for i := 1 to 200 do begin s := s + 1; "
     "if i = 150 then Q(i) else if i > 180 then begin s := s - 1; if s > 10 then break end end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin for i := 1 to 200 do begin s := s + 1; if i = 120 then s := s div (i - 120) end end.",
     kDeep, 32771, nullptr},
    {"var i, s: Longint; begin for i := 1 to 100 do begin s := s + 1; if i > 0 then Writeln(IntToStr(s)) end end.",
     kDeep, 0, "100"},
    {"var i, s: Longint; begin for i := 1 to 100 do if i mod 10 = 0 then begin s := s + 1; if s = 7 then break "
     "end else s := s + 2; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin i := 0; repeat i := i + 1; if i mod 7 = 0 then begin s := s + 1 end else if i > "
     "250 then break; s := s + 1 until i > 300; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; begin while True do begin i := i + 1; if i mod 3 = 0 then begin s := s + 1 end else "
     "if i mod 1000 = 999 then Writeln('x') end end.",
     kDeep, 255, nullptr},
    // BYTE targets in passes: the LONGINT value cut to its low byte, negative and large values,
    // in the loop's list, in a called body, as a value argument, beside a branch left to the tokens
    {"var i, s: Longint; b: Byte; function F(x: Longint): Longint; begin Result := x * 3 + 1 end; begin for i := 1 "
     "to 300 do begin b := F(i) + s; s := (s + i) mod 1000 - 500 end; Writeln(IntToStr(b) + ' ' + IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; b, c: Byte; procedure P(x: Longint); begin b := x * 77 - 1000 end; begin i := 0; while "
     "i < 300 do begin i := i + 1; P(i); c := i - 600; s := s + c; if b = 7 then Writeln(IntToStr(i)) end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(b)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; function G(x: Longint; k: Byte): Longint; begin Result := x + 1 end; begin for i := 1 to "
     "200 do s := G(s, i * 9) mod 100000; Writeln(IntToStr(s)) end.",
     kDeep, 0, "200"},
    {"var i: Longint; b: Byte; begin for i := 1 to 100 do b := 1000 div (i - 50) end.", kDeep, 32771, nullptr},
    // BOOLEAN variables in passes: as an if statement's condition, a while loop's, copied to
    // another, given a comparison's value, in a called body
    {"var i, s: Longint; f, g: Boolean; procedure P(x: Longint); begin f := x mod 3 = 0 end; begin for i := 1 to "
     "300 do begin P(i); g := f; if g then s := s + i else s := s - 1 end; Writeln(IntToStr(s)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; go: Boolean; begin go := True; while go do begin i := i + 1; s := s + i; go := i < 250 end; "
     "Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     kDeep, 0, nullptr},
    {"var i, s: Longint; f: Boolean; begin for i := 1 to 200 do begin f := i > 150; if f then begin s := s + 2; "
     "if s > 60 then break end end; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     kDeep, 0, nullptr},
    // recursion under the depth limit
    {"var x: Longint; function F(n: Longint): Longint; begin if n > 0 then Result := F(n - 1) + 1 else Result := 0 "
     "end; begin x := F(2000) end.",
     1000, 32778, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Programs, CompiledCalls, ::testing::ValuesIn(kCases));

// The loop nested in blocks and calls under every depth limit around the one it needs.
TEST(CompiledCallsDepth, MatchTheTokensNearTheLimit) {
  for (const std::string text : {
           "var i, s: Longint; function F(x: Longint): Longint; var t: Longint; begin t := x * 2; Result := t - x + 1 "
           "end; procedure P(n: Longint); begin if n > 0 then P(n - 1) else for i := 1 to 60 do s := F(s) end; "
           "begin begin begin P(3); Writeln(IntToStr(s)) end end end.",
           // a procedure with a var parameter as a statement, a function among numbers
           "var i, s, k: Longint; procedure Q(var a: Longint; b: Longint); begin a := a + b end; "
           "function G(var a: Longint; b: Longint): Longint; begin a := a + 1; Result := a + b end; "
           "procedure P(n: Longint); begin if n > 0 then P(n - 1) else for i := 1 to 60 do begin Q(s, i mod 7); "
           "s := (s + G(k, i)) mod 1000 end end; begin begin P(3); Writeln(IntToStr(s)) end end.",
           // an if statement in a called body, its branches
           "var i, s: Longint; procedure Q(b: Longint); begin if b mod 2 = 0 then s := s + b else s := s - 1 end; "
           "procedure P(n: Longint); begin if n > 0 then P(n - 1) else for i := 1 to 60 do Q(i) end; "
           "begin begin P(3); Writeln(IntToStr(s)) end end.",
           // a while loop's passes
           "var i, s: Longint; procedure P(n: Longint); begin if n > 0 then P(n - 1) else begin i := 0; "
           "while i < 60 do begin s := s + i; i := i + 1 end end end; begin begin P(3); Writeln(IntToStr(s)) end end.",
           // a repeat loop's passes
           "var i, s: Longint; procedure P(n: Longint); begin if n > 0 then P(n - 1) else begin i := 0; "
           "repeat s := s + i; i := i + 1 until i >= 60 end end; begin begin P(3); Writeln(IntToStr(s)) end end.",
           // if statements of begin blocks and nested ifs, a break and a host call the passes stop before
           "var i, s: Longint; procedure Q(b: Longint); begin s := s + b end; procedure P(n: Longint); begin if n > 0 "
           "then P(n - 1) else for i := 1 to 60 do begin Q(i); if i mod 3 = 0 then begin s := s + 1; if s > 5000 "
           "then break end else if i = 40 then Writeln(IntToStr(s)) end end; begin begin P(3); "
           "Writeln(IntToStr(s)) end end.",
           // a function's text appended
           "var i: Longint; t: string; function F(n: Longint): string; begin Result := Chr(97 + n mod 26) end; "
           "procedure P(n: Longint); begin if n > 0 then P(n - 1) else for i := 1 to 60 do t := t + F(i) end; "
           "begin begin P(3); Writeln(t) end end.",
       })
  for (int32_t depth = 2; depth <= 48; ++depth) {
    for (uint32_t quiet : {0u, 7u, 1000u}) {
      const Outcome a = RunOnce(text, true, depth, 100000, quiet, true);
      const Outcome b = RunOnce(text, false, depth, 100000, quiet, true);
      ExpectSame(text, depth, 100000, quiet, true, a, b);
    }
    const Outcome a = RunOnce(text, true, depth, 0, 0, false);
    const Outcome b = RunOnce(text, false, depth, 0, 0, false);
    ExpectSame(text, depth, 0, 0, false, a, b);
  }
}

}  // namespace
