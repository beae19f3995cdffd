// Shapes of everyday programs that the compiled statement lists used to hand to the tokens:
// a routine that calls itself in the middle of its own statement list (a memo of Fibonacci
// numbers, a quicksort, a recursive walk) goes on compiled after the call, since the list
// checked for this frame still holds for it whatever frame the inner call stamped it with;
// and an if statement whose condition reads elements of arrays (`if memo[n] >= 0 then`,
// `if a[i] > p then`, `if names[k] = w then`) runs from its compiled condition, a read that
// fails leaving the statement to the tokens, which report it. Each program runs compiled and as
// the token walk, unhooked, hooked with stops and with the engine let to skip statements, and
// at nesting limits. So are case statements whose branches are passed over under a hook.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;
using namespace script;

class RecursionInOwnList : public ::testing::TestWithParam<Case> {};

TEST_P(RecursionInOwnList, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

const Case kRecursions[] = {
    // A memo filled after the recursive calls, statements after them in the same list.
    {"var memo: array of Longint;\n"
     "function Fib(n: Longint): Longint; begin if n < 2 then Result := n else if memo[n] >= 0 then Result := memo[n]\n"
     "else begin Result := (Fib(n - 1) + Fib(n - 2)) mod 1000000; memo[n] := Result end end;\n"
     "var i, k, s: Longint;\n"
     "begin SetArrayLength(memo, 40); for k := 1 to 3 do begin for i := 0 to 39 do memo[i] := -1;\n"
     "s := s + Fib(30 + k) end; Writeln(IntToStr(s)) end.",
     0},
    // Statements after the call read and write the frame's own variables and a global.
    {"var g: Longint;\n"
     "function F(n: Longint): Longint; var a, b: Longint; begin if n < 2 then begin Result := n; exit end;\n"
     "a := F(n - 1); b := F(n - 2); Result := a + b; g := g + a - b end;\n"
     "begin Writeln(IntToStr(F(14))); Writeln(IntToStr(g)) end.",
     0},
    // A quicksort of REAL elements: the second call after the first, in the same list.
    {"var a: array of Real; i: Longint; s: Real;\n"
     "procedure QS(lo, hi: Longint); var i, j: Longint; p, t: Real;\n"
     "begin i := lo; j := hi; p := a[(lo + hi) div 2];\n"
     " repeat while a[i] < p do i := i + 1; while a[j] > p do j := j - 1;\n"
     "  if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end until i > j;\n"
     " if lo < j then QS(lo, j); if i < hi then QS(i, hi) end;\n"
     "begin SetArrayLength(a, 60); for i := 0 to 59 do a[i] := ((i * 37) mod 61) / 7; QS(0, 59);\n"
     "for i := 0 to 59 do s := s + a[i] * i; Writeln(IntToStr(Round(s))) end.",
     0},
    // The inner call fails deep down (an index out of range) after the outer frames ran
    // statements: the error where the tokens report it.
    {"var memo: array of Longint;\n"
     "function F(n: Longint): Longint; begin if n < 1 then Result := memo[n - 5] else begin Result := F(n - 1) + 1;\n"
     "memo[n] := Result end end;\n"
     "begin SetArrayLength(memo, 20); Writeln(IntToStr(F(6))) end.",
     EOutOfRange},
    // A var parameter given the caller's own variable, changed by the inner frames.
    {"procedure Walk(n: Longint; var acc: Longint); var t: Longint; begin if n = 0 then exit; t := n;\n"
     "Walk(n - 1, acc); acc := acc + t; t := acc mod 7; Walk(n div 2, t); acc := acc + t end;\n"
     "var s: Longint; begin s := 0; Walk(9, s); Writeln(IntToStr(s)) end.",
     0},
    // A method calling itself, with statements after the call on its fields.
    {"type TN = class depth, total: Longint; procedure Go(n: Longint); end;\n"
     "procedure TN.Go(n: Longint); var k: Longint; begin if n <= 0 then exit; k := n * 2; Go(n - 1);\n"
     "total := total + k; depth := depth + 1; Go(n - 3); total := total - 1 end;\n"
     "var o: TN; begin o := TN.Create; o.Go(8); Writeln(IntToStr(o.total) + ' ' + IntToStr(o.depth)); o.Free end.",
     0},
    // Strings built after the call in the same list.
    {"function Bin(n: Longint): string; var d: string; begin if n = 0 then begin Result := ''; exit end;\n"
     "Result := Bin(n div 2); if n mod 2 = 0 then d := '0' else d := '1'; Result := Result + d end;\n"
     "var i, n: Longint; begin for i := 1 to 40 do n := n + Length(Bin(i * 37)); Writeln(IntToStr(n) + Bin(77)) end.",
     0},
    // Two routines calling each other.
    {"function IsOdd(n: Longint): Boolean; forward;\n"
     "function IsEven(n: Longint): Boolean; var t: Boolean; begin if n = 0 then begin Result := True; exit end;\n"
     "t := IsOdd(n - 1); Result := t end;\n"
     "function IsOdd(n: Longint): Boolean; var t: Boolean; begin if n = 0 then begin Result := False; exit end;\n"
     "t := IsEven(n - 1); Result := t end;\n"
     "var i, c: Longint; begin for i := 0 to 30 do if IsEven(i) then c := c + 1; Writeln(IntToStr(c)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, RecursionInOwnList, ::testing::ValuesIn(kRecursions));

// A call site keeps the frames of a recursion's levels as they return, for the next descent:
// each level must find its frame as a new one (parameters, RESULT and variables of several
// kinds fresh), whether the recursion is shallower than the kept frames, as deep or deeper.
TEST(RecursionFramesKept, GiveTheTokenWalksResult) {
  scripttest::Comparison how = scripttest::kMethodCallRuns;
  how.maxDepth = 2000;
  for (const char* text : {
           "function Deep(n: Longint; s: string): string; var t: string; x: Real; k: Longint; b: Boolean;\n"
           "begin if n = 0 then begin Result := s; exit end; if k <> 0 then Result := 'dirty'; if b then Result := 'dirty';\n"
           "if t <> '' then Result := 'dirty'; if x <> 0 then Result := 'dirty'; x := n / 2; k := n mod 7; b := k = 3;\n"
           "t := s + IntToStr(n mod 10); Result := Deep(n - 1, t) + Result; if b then Result := Result + '.' end;\n"
           "var i: Longint; begin for i := 1 to 3 do Writeln(IntToStr(Length(Deep(3 + i * 35, ''))));\n"
           "Writeln(Copy(Deep(30, 'a'), 1, 40)); Writeln(Deep(2, 'b')); Writeln(IntToStr(Length(Deep(90, 'c')))) end.",
           "var calls: Longint;\n"
           "function Sum(n: Longint; var acc: Longint): Longint; var own: Longint; begin calls := calls + 1;\n"
           "if own <> 0 then acc := -1000000; own := n; if n > 0 then Result := n + Sum(n - 1, acc) else Result := 0;\n"
           "acc := acc + own end;\n"
           "var a, i: Longint; begin for i := 1 to 4 do begin a := 0; Writeln(IntToStr(Sum(i * 30, a)) + ' ' + IntToStr(a)) end;\n"
           "Writeln(IntToStr(calls)) end.",
       })
    scripttest::CompareBothWays(text, how, nullptr);
}

// The recursion nears every nesting limit at a different statement of its list.
TEST(RecursionInOwnListAtLimits, GivesTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(kRecursions[0].text, scripttest::kMethodCallRuns);
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(kRecursions[1].text, scripttest::kMethodCallRuns);
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(kRecursions[4].text, scripttest::kMethodCallRuns);
}

class ElementConditionsInLists : public ::testing::TestWithParam<Case> {};

TEST_P(ElementConditionsInLists, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

const Case kElementConditions[] = {
    // Global and local arrays of numbers, in a routine and in the main block, then and else.
    {"var a: array of Longint;\n"
     "function Count(lim: Longint): Longint; var b: array of Longint; k: Longint; begin SetArrayLength(b, 5);\n"
     "b[2] := lim; Result := 0; k := 3; if a[k] > lim then Result := 1 else Result := 2;\n"
     "if b[2] = lim then Result := Result + 10; if a[k + 1] + b[2] < 0 then Result := -1 end;\n"
     "var i, s: Longint; begin SetArrayLength(a, 10); for i := 0 to 9 do a[i] := i * 3;\n"
     "s := Count(5) + Count(20); if a[9] = 27 then s := s + 100; Writeln(IntToStr(s)) end.",
     0},
    // An index out of range in the condition: the error and its position as the tokens give them.
    {"var a: array of Longint;\n"
     "function F(n: Longint): Longint; begin if a[n] > 0 then Result := 1 else Result := 2 end;\n"
     "begin SetArrayLength(a, 4); Writeln(IntToStr(F(3))); Writeln(IntToStr(F(4))) end.",
     EOutOfRange},
    {"var a: array of Longint; n: Longint;\n"
     "begin SetArrayLength(a, 3); n := -1; if (n < 0) or (a[n] = 0) then Writeln('x') end.",
     EOutOfRange},
    // The array shrunk in a branch between two runs of the condition.
    {"var a: array of Longint;\n"
     "procedure P(k: Longint); begin if a[k] >= 0 then SetArrayLength(a, k) else a[k] := 1 end;\n"
     "begin SetArrayLength(a, 6); P(5); P(4); P(3); Writeln(IntToStr(GetArrayLength(a))); P(3) end.",
     EOutOfRange},
    // Strings compared with an element, and a library call over an element.
    {"var names: array of string;\n"
     "function Find(w: string): Longint; var j: Longint; begin Result := -1; j := 0;\n"
     "while j < GetArrayLength(names) do begin if names[j] = w then Result := j; j := j + 1 end;\n"
     "if Length(names[0]) > 2 then Result := Result + 100 end;\n"
     "begin SetArrayLength(names, 4); names[0] := 'ab'; names[1] := 'cde'; names[2] := 'x'; names[3] := 'cde';\n"
     "Writeln(IntToStr(Find('cde')) + ' ' + IntToStr(Find('zz'))); names[0] := 'long';\n"
     "Writeln(IntToStr(Find('x'))) end.",
     0},
    // REAL elements, BOOLEAN elements, a record element's field and an object element's field.
    {"type TP = record x, y: Double; end; TOb = class v: Longint; end;\n"
     "var p: array of TP; f: array of Boolean; r: array of Real; o: array of TOb; i, s: Longint;\n"
     "begin SetArrayLength(p, 3); SetArrayLength(f, 3); SetArrayLength(r, 3); SetArrayLength(o, 3);\n"
     "for i := 0 to 2 do begin p[i].x := i / 2; f[i] := i = 1; r[i] := i * 1.5; o[i] := TOb.Create; o[i].v := i end;\n"
     "for i := 0 to 2 do begin if p[i].x > 0.4 then s := s + 1; if f[i] then s := s + 10;\n"
     "if r[i] >= 1.5 then s := s + 100; if o[i].v = 2 then s := s + 1000 end;\n"
     "o[2].Free; o[2] := nil; Writeln(IntToStr(s)); if o[2].v = 2 then s := 0 end.",
     EClassNotCreated},
    // else-if chains over elements in a routine called from a loop.
    {"var a: array of Longint;\n"
     "function Kind(i: Longint): Longint; begin if a[i] < 0 then Result := 0 else if a[i] = 0 then Result := 1\n"
     "else if a[i] mod 2 = 0 then Result := 2 else Result := 3 end;\n"
     "var i, s: Longint; begin SetArrayLength(a, 20); for i := 0 to 19 do a[i] := i * 7 mod 11 - 3;\n"
     "for i := 0 to 19 do s := s * 3 mod 1000003 + Kind(i); Writeln(IntToStr(s)) end.",
     0},
    // A division by an element that is zero in the condition.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 4); a[0] := 2; a[1] := 1; a[3] := 5;\n"
     "for i := 0 to 3 do if 10 div a[i] > 3 then s := s + 1 else s := s + 2; Writeln(IntToStr(s)) end.",
     EDivideByZero},
};

INSTANTIATE_TEST_SUITE_P(Programs, ElementConditionsInLists, ::testing::ValuesIn(kElementConditions));

// An element's brackets are levels of nesting for the tokens: a condition reading elements at
// every nesting limit, in a routine called from a routine.
TEST(ElementConditionsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var a: array of Longint;\n"
       "function G(n: Longint): Longint; begin if a[a[n mod 3] mod 3] > (a[(n + 1) mod 3] + 1) then Result := 1\n"
       "else Result := 2 end;\n"
       "function F(n: Longint): Longint; begin if n <= 0 then Result := 0 else if a[n mod 3] >= 0 then\n"
       "Result := G(n) + F(n - 1) else Result := 0 end;\n"
       "begin SetArrayLength(a, 3); a[0] := 1; a[1] := 2; a[2] := 0; Writeln(IntToStr(F(6))) end."},
      2, 40);
}

}  // namespace

namespace {

// A case statement's branches passed over under a hook: the jump over a branch takes from the
// quiet countdown the hook's turns the skipping would take (an if statement whose then part is a
// block, a case or a repeat inside the branch asks the hook as it is passed over), and where the
// countdown cannot answer them the tokens skip the branch and ask the hook.
const scripttest::TokenWalkCase kCasesSkippedUnderHook[] = {
    // Simple branches, in a method called on elements inside expressions.
    {"type TE = class kind: Longint; a: Real; function Len: Real; end;\n"
     "function TE.Len: Real; begin case kind of 0: Result := a; 1: Result := 2 * a; 2: Result := a * a\n"
     "else Result := 0 end end;\n"
     "var e: array of TE; i, k: Longint; t: Real;\n"
     "begin SetArrayLength(e, 6); for i := 0 to 5 do begin e[i] := TE.Create; e[i].kind := i mod 4; e[i].a := i end;\n"
     "for k := 1 to 4 do for i := 0 to 5 do t := t + e[i].Len; Writeln(IntToStr(Round(t)));\n"
     "for i := 0 to 5 do e[i].Free end.",
     0},
    // Branches that ask the hook while passed over: an if statement whose then part is a block,
    // a nested case, a repeat loop, a try statement; the else part too.
    {"var i, s, t: Longint;\n"
     "begin for i := 1 to 24 do case i mod 6 of\n"
     "0: if s > 3 then begin s := s + 1; t := t + 2 end else s := s - 1;\n"
     "1: case s mod 3 of 0: t := t + 1; 1: begin t := t - 1 end else t := t + 5 end;\n"
     "2: begin s := s + i end;\n"
     "3: repeat t := t + 1 until t mod 4 = 0;\n"
     "4: try s := s * 2 mod 1000; except s := 0; end\n"
     "else if t > 10 then begin t := t - 10; s := s + 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // A string selector, and a function of a case with an if branch called in a condition.
    {"function MonthLen(y, m: Longint): Longint; begin case m of 2: if ((y mod 4 = 0) and (y mod 100 <> 0)) or (y mod 400 = 0)\n"
     "then Result := 29 else Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end;\n"
     "function Code(w: string): Longint; begin case w of 'LINE': Result := 1; 'ARC': begin Result := 2 end else Result := 0 end end;\n"
     "var y, m, d, i, n: Longint;\n"
     "begin y := 1999; m := 11; d := 1; for i := 1 to 150 do begin d := d + 1; if d > MonthLen(y, m) then begin d := 1;\n"
     "m := m + 1; if m > 12 then begin m := 1; y := y + 1 end end end;\n"
     "for i := 1 to 9 do case i mod 3 of 0: n := n + Code('LINE'); 1: n := n + Code('ARC') else n := n + Code('X') end;\n"
     "Writeln(IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(d) + ' ' + IntToStr(n)) end.",
     0},
    // A branch that fails after others were passed over.
    {"var i, s: Longint; a: array of Longint;\n"
     "begin SetArrayLength(a, 3); for i := 0 to 9 do case i mod 4 of 0: s := s + 1; 1: begin s := s + a[i] end;\n"
     "2: if s > 0 then begin s := s - 1 end else s := s + 2 else s := s + 3 end end.",
     EOutOfRange},
};

TEST(CasesSkippedUnderHook, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kCasesSkippedUnderHook);
}

}  // namespace
