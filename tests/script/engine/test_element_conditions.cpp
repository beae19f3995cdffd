// While and repeat loops whose condition reads elements of arrays (LONGINT, BOOLEAN, REAL and
// records' fields), the linear searches `repeat i := i + 1 until a[i] = x` and
// `while (i < n) and (a[i] <> x) do ...`: whole passes of the body work the condition out after
// each pass through the elements as they stand at that read. Where the condition fails (an index
// out of range at either end, a division by an element that is zero) the passes end after the
// body that ran and the loop statement works the condition out from its tokens, which raise the
// error at its position. Each program runs compiled and as the token walk, without a hook,
// hooked with stops and quiet countdowns, at small nesting limits: lines, error and position,
// variables, hook calls and Depth agree.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

const scripttest::Comparison& kHow = scripttest::kLoopPassRuns;

class ElementConditions : public ::testing::TestWithParam<Case> {};

TEST_P(ElementConditions, GiveTheTokenWalksResult) { scripttest::ExpectTheTokenWalksResult(GetParam(), kHow); }

const Case kCases[] = {
    // The repeat search: found inside, or stopped by the bound.
    {"var a: array of Longint; i, k, n: Longint;\n"
     "begin SetArrayLength(a, 100); for i := 0 to 99 do a[i] := i * 3;\n"
     "for k := 1 to 40 do begin i := 0; repeat i := i + 1 until (i >= 99) or (a[i] = k * 3); n := n + i end;\n"
     "Writeln(IntToStr(n) + ' ' + IntToStr(i)) end.",
     0},
    // The while search with and, the same with the operands the other way round.
    {"var a: array of Longint; i, k, n, x: Longint;\n"
     "begin SetArrayLength(a, 60); for i := 0 to 59 do a[i] := (i * 7) mod 61;\n"
     "for k := 0 to 70 do begin x := k; i := 0; while (i < 60) and (a[i mod 60] <> x) do i := i + 1; n := n + i end;\n"
     "Writeln(IntToStr(n)) end.",
     0},
    {"var a: array of Longint; i, k, n: Longint;\n"
     "begin SetArrayLength(a, 50); for i := 0 to 49 do a[i] := 49 - i;\n"
     "for k := 0 to 30 do begin i := 49; while (a[i] < k) and (i > 0) do begin i := i - 1; n := n + a[i] mod 3 end end;\n"
     "Writeln(IntToStr(n) + ' ' + IntToStr(i)) end.",
     0},
    // Searches that never find: the index runs off the end, or below zero, at a later pass.
    {"var a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 40); i := 0; while a[i] <> 99 do i := i + 1; Writeln(IntToStr(i)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 30); for i := 0 to 29 do a[i] := i + 1; i := 29;\n"
     "repeat s := s + a[i]; i := i - 1 until a[i] = 0; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Out of range at the first pass the passes run (the second iteration), and at the first
    // iteration (the tokens' own).
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 5); i := 3; repeat s := s + 1; i := i + 1 until a[i] > 0 end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 5); i := 4; repeat s := s + 1; i := i + 1 until a[i] > 0 end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 5); i := 2; while a[i] >= 0 do begin s := s + 1; i := i + 1 end end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 5); i := 1; while a[i - 2] >= 0 do begin s := s + 1; i := i - 1 end end.",
     script::EOutOfRange},
    // Negative indexes read in place (a variable minus a literal), and through an expression.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 20); for i := 0 to 19 do a[i] := i mod 4; i := 19;\n"
     "while (i > 4) and (a[i - 4] + a[i - 3] <> 7) do begin s := s + a[i - 1]; i := i - 1 end; Writeln(IntToStr(s)) end.",
     0},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 20); i := 25; repeat i := i - 2; s := s + i until a[(i * 3) mod 20] < 0 end.",
     script::EOutOfRange},
    // Elements as indexes of elements, several arrays, a condition with not and or.
    {"var a, b: array of Longint; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 16); SetArrayLength(b, 16); for i := 0 to 15 do begin a[i] := (i * 5) mod 16; b[i] := i mod 3 end;\n"
     "for k := 0 to 15 do begin i := k; repeat i := a[i]; s := s + b[i] until (a[a[i]] = k) or not (b[i] < 2) or (s > 400) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     0},
    // BOOLEAN elements, alone and beside comparisons.
    {"var f: array of Boolean; i, k, s: Longint;\n"
     "begin SetArrayLength(f, 64); for i := 0 to 63 do f[i] := (i mod 7 = 0) or (i mod 11 = 0);\n"
     "for k := 1 to 50 do begin i := k; while not f[i] do i := i + 1; s := s + i; i := k;\n"
     "repeat i := i - 1; s := s + 1 until f[i] or (i <= 1) end; Writeln(IntToStr(s)) end.",
     0},
    {"var f: array of Boolean; i: Longint;\n"
     "begin SetArrayLength(f, 10); i := 0; while not f[i] do i := i + 1 end.",
     script::EOutOfRange},
    // REAL elements compared with literals and with REAL variables; NaN never holds.
    {"var r: array of Real; i, k, s: Longint; lim: Real;\n"
     "begin SetArrayLength(r, 40); for i := 0 to 39 do r[i] := i * 0.75;\n"
     "for k := 1 to 25 do begin lim := k * 1.1; i := 0; while (i < 39) and (r[i] < lim) do i := i + 1; s := s + i;\n"
     "repeat i := i - 1 until (i = 0) or (r[i] <= 2.5) end; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     0},
    {"var r: array of Real; i, s: Longint; z: Real;\n"
     "begin SetArrayLength(r, 10); z := -1; r[6] := Sqrt(z); i := 0; while (i < 9) and not (r[i] > 5) do begin s := s + i; i := i + 1 end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     0},
    {"var r: array of Double; e: array of Extended; i: Longint;\n"
     "begin SetArrayLength(r, 8); SetArrayLength(e, 8); for i := 0 to 7 do begin r[i] := i / 3; e[i] := i * 1.5 end;\n"
     "i := 0; while r[i] + e[i] < 100 do i := i + 1 end.",
     script::EOutOfRange},
    // Records' fields of elements in the condition.
    {"type TP = record x, y: Longint; r: Real; f: Boolean; end; var p: array of TP; i, k, s: Longint;\n"
     "begin SetArrayLength(p, 30); for i := 0 to 29 do begin p[i].x := (i * 11) mod 30; p[i].r := i / 2; p[i].f := i mod 9 = 8 end;\n"
     "for k := 0 to 20 do begin i := 0; while (i < 29) and (p[i].x <> k) and not p[i + 1].f do i := i + 1; s := s + i;\n"
     "repeat i := i + 1; p[i mod 30].y := p[i mod 30].y + 1 until (p[i mod 30].r > 12.5) or (i > 60) end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(p[5].y)) end.",
     0},
    {"type TP = record x: Longint; end; var p: array of TP; i: Longint;\n"
     "begin SetArrayLength(p, 6); i := 0; repeat i := i + 1 until p[i].x > 0 end.",
     script::EOutOfRange},
    // Division by an element in the condition: zero at a later pass.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 12); for i := 0 to 11 do a[i] := 11 - i; i := 0;\n"
     "while 100 div a[i] < 50 do begin s := s + i; i := i + 1 end; Writeln(IntToStr(s)) end.",
     0},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 12); for i := 0 to 11 do a[i] := 11 - i; i := 0;\n"
     "repeat s := s + i; i := i + 1 until 100 div a[i] > 500; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // The body writes the elements the condition reads.
    {"var a: array of Longint; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 25); for k := 1 to 30 do begin i := 0;\n"
     "while (i < 24) and (a[i] < k) do begin a[i] := a[i] + 1; a[i + 1] := a[i + 1] + a[i] mod 2; i := i + 1 end; s := s + i end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(a[3]) + ' ' + IntToStr(a[20])) end.",
     0},
    // The array resized or emptied in the body, by SetArrayLength and by a called procedure.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 20); i := 0; while (i < 30) and (a[i] = 0) do begin i := i + 1; s := s + i;\n"
     "if i = 12 then SetArrayLength(a, 8) end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 20); i := 0; repeat i := i + 1; s := s + i; if i = 9 then SetArrayLength(a, 0); until a[i] <> 0 end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, s: Longint;\n"
     "procedure Cut(n: Longint); begin if n mod 10 = 7 then SetArrayLength(a, n div 2) end;\n"
     "begin SetArrayLength(a, 40); i := 0; while a[i] = 0 do begin s := s + i; Cut(i); i := i + 1 end end.",
     script::EOutOfRange},
    {"var a: array of Longint; i, k, s: Longint;\n"
     "procedure Grow(n: Longint); begin SetArrayLength(a, n) end;\n"
     "begin for k := 1 to 12 do begin Grow(k * 3); i := 0; repeat s := s + a[i]; i := i + 1 until (i >= k * 3 - 1) or (a[i] <> 0);\n"
     "a[k] := k end; Writeln(IntToStr(s)) end.",
     0},
    // The loop in a routine over a var and a const parameter array, called again and again
    // (its passes kept), two arrays in turn, one resized between the calls.
    {"type TA = array of Longint; var g, h: TA; k, s: Longint;\n"
     "function Find(var v: TA; x: Longint): Longint; var i: Longint;\n"
     "begin i := 0; while (i < GetArrayLength(v) - 1) and (v[i] <> x) do i := i + 1; Result := i end;\n"
     "function Last(const v: TA; x: Longint): Longint; var i: Longint;\n"
     "begin i := High(v) + 1; repeat i := i - 1 until (i <= 0) or (v[i] = x); Result := i end;\n"
     "begin SetArrayLength(g, 30); SetArrayLength(h, 12); for k := 0 to 29 do g[k] := k * k mod 17;\n"
     "for k := 0 to 11 do h[k] := k mod 5;\n"
     "for k := 0 to 40 do begin s := s + Find(g, k mod 17) + Find(h, k mod 6) * 100 + Last(g, k mod 13) + Last(h, k mod 5) * 7;\n"
     "if k = 20 then SetArrayLength(h, 4) end; Writeln(IntToStr(s)) end.",
     0},
    {"type TA = array of Longint; var g: TA; k, s: Longint;\n"
     "procedure Scan(var v: TA; x: Longint); var i: Longint;\n"
     "begin i := 0; while v[i] <> x do i := i + 1; s := s + i end;\n"
     "begin SetArrayLength(g, 10); for k := 0 to 9 do g[k] := k; for k := 0 to 12 do Scan(g, k) end.",
     script::EOutOfRange},
    // Nested loops: repeat in while in for, while in repeat, each reading elements.
    {"var a: array of Longint; i, j, k, s: Longint;\n"
     "begin SetArrayLength(a, 32); for i := 0 to 31 do a[i] := (i * 13) mod 32;\n"
     "for k := 0 to 9 do begin i := 0; while (i < 31) and (a[i] <> k) do begin j := i;\n"
     "repeat j := j + 1; s := s + 1 until (j >= 31) or (a[j] < a[i]); i := i + 1 end end;\n"
     "i := 0; repeat j := 31; while (j > i) and (a[j] > a[i]) do j := j - 1; s := s + j; i := i + 1 until (i >= 31) or (a[i] = 0);\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // The loop entered again from an outer loop, its condition failing at entry at the last.
    {"var a: array of Longint; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 10); for k := 0 to 12 do begin i := k; while a[i] = 0 do begin s := s + 1; i := i + 3 end end end.",
     script::EOutOfRange},
    // An if statement with elements in the body beside the condition's.
    {"var a: array of Longint; i, k, s: Longint;\n"
     "begin SetArrayLength(a, 50); for i := 0 to 49 do a[i] := (i * 17) mod 50;\n"
     "for k := 0 to 20 do begin i := 0; while (i < 49) and (a[i] <> k) do begin if a[i + 1] > a[i] then s := s + 1 else s := s - a[i] mod 3; i := i + 1 end end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, ElementConditions, ::testing::ValuesIn(kCases));

// A search at every depth of a recursion, under the nesting limits around the depth it reaches:
// the limit is met where the token walk meets it.
TEST(ElementConditionsNesting, ReachTheLimitWhereTheTokenWalkDoes) {
  const char* text =
      "var v: array of Longint; f: array of Boolean; s: Longint;\n"
      "procedure D(n: Longint); var i: Longint; begin\n"
      "  i := 0; while (i < 15) and (v[i] <> n mod 9) do i := i + 1; s := s + i;\n"
      "  repeat i := i - 1; s := s + 1 until (i <= 0) or f[i];\n"
      "  if n > 0 then D(n - 1); i := 2; while v[i + 1] > 0 do i := i + 1; s := s + i end;\n"
      "begin SetArrayLength(v, 16); SetArrayLength(f, 16); for s := 0 to 15 do begin v[s] := (s * 7) mod 16; f[s] := s mod 5 = 0 end;\n"
      "s := 0; D(3); D(12); Writeln(IntToStr(s)) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(text, kHow);
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({text}, 2, 14);
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(
      "var a: array of Longint; i, k: Longint; begin SetArrayLength(a, 30);\n"
      "for k := 1 to 9 do begin i := 0; repeat i := i + 1 until (i > 25) or (a[i] <> 0); a[k] := 1 end end.");
}

// A hook whose procedure resizes the arrays, empties them and writes their elements between
// the batches of passes whose conditions read them.
TEST(ElementConditionsUnderHookEvents, FindTheElementsAfresh) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of Longint; r: array of Real; n, i, k, s: Longint;\n"
      "procedure OnHook; begin n := n + 1; if n mod 5 = 0 then SetArrayLength(a, 20 + n mod 30);\n"
      "if n mod 7 = 0 then a[n mod 20] := n; if n mod 11 = 0 then SetArrayLength(r, n mod 40) end;\n"
      "begin SetArrayLength(a, 50); SetArrayLength(r, 40); for k := 1 to 40 do begin i := 0;\n"
      "while (i < 19) and (a[i] <> k) do i := i + 1; s := s + i; i := 0;\n"
      "repeat i := i + 1; s := s + 1 until (i > 30) or (r[i] > 0) end; Writeln(IntToStr(s)) end.",
      "var a: array of Longint; n, i, s: Longint;\n"
      "procedure OnHook; begin n := n + 1; if n = 40 then SetArrayLength(a, 0) end;\n"
      "begin SetArrayLength(a, 100); i := 0; while a[i] = 0 do begin s := s + i; i := i + 1 end end.",
  });
}

}  // namespace
