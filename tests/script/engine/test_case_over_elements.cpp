// Case statements over an element of an array of strings (`case w[i mod 4] of 'LINE': ...`),
// which whole loop passes take where the pass can stop before the statement: each pass reads the
// element afresh, and where its index is out of range (at the first pass, a late one, after the
// hook's procedure shrank the array) the pass stops before the case and the tokens raise the
// error at their position. Several labels to a branch, duplicated labels (the first branch
// wins), the empty text, an else part or none, branches of blocks, words the branches or the
// hook's procedure change, and shapes the passes leave to the tokens (a case inside an if
// statement's branch, a selector of a character element, labels read by calc). Each program runs
// compiled and as the token walk, unhooked, hooked with stops and quiet countdowns, under the
// hook's events, and at nesting limits.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class CaseOverElements : public ::testing::TestWithParam<Case> {};

TEST_P(CaseOverElements, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

TEST_P(CaseOverElements, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// The words of the drawing commands, and Fill(n) making n of them.
#define WORDS                                                                                        \
  "var w: array of string; i, k, s, u: Longint; t: string;\n"                                        \
  "procedure Fill(n: Longint); var j: Longint; begin SetArrayLength(w, n); for j := 0 to n - 1 do\n" \
  "case j mod 4 of 0: w[j] := 'LINE'; 1: w[j] := 'ARC'; 2: w[j] := 'CIRCLE' else w[j] := 'TEXT' end end;\n"

const Case kCases[] = {
    // The everyday shape: several labels to a branch and an else part.
    {WORDS "begin Fill(4); for i := 1 to 300 do case w[i mod 4] of 'LINE': s := s + 1; 'ARC', 'CIRCLE': s := s + 2\n"
           "else s := s - 1 end; Writeln(IntToStr(s)) end.",
     0},
    // No else part, labels in another order, a label twice (the first branch takes it), the
    // empty text, case and length telling the words apart.
    {WORDS "begin Fill(9); w[4] := ''; w[5] := 'line'; w[6] := 'ARCS'; for i := 1 to 250 do\n"
           "case w[(i * 7) mod 9] of 'CIRCLE', 'ARC': s := s + 3; 'ARC', 'LINE': s := s + 100; '': u := u + 1;\n"
           "'line': begin s := s - 1; u := u + i end end; Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     0},
    // An index out of range at a late pass (i div 60 reaches the array's length): the error at
    // the selector, where the tokens raise it.
    {WORDS "begin Fill(4); for i := 1 to 300 do case w[i div 60] of 'LINE': s := s + 1; 'ARC': s := s + 2\n"
           "else s := s + 5 end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Out of range at the first pass, below zero.
    {WORDS "begin Fill(4); for i := 1 to 100 do case w[i - 2] of 'ARC': s := s + 1 else s := s + 2 end;\n"
           "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // Statements around the case in the loop's block: a pass stopping before the case has run
    // those before it; the index is a variable the block changes.
    {WORDS "begin Fill(6); k := 0; for i := 1 to 400 do begin s := s + 1; k := (k + 5) mod 7;\n"
           "case w[k] of 'TEXT': u := u + 1; 'ARC', 'LINE': begin u := u + 2; s := s - 1 end end; s := s + k end;\n"
           "Writeln(IntToStr(s) + ' ' + IntToStr(u) + ' ' + IntToStr(k)) end.",
     script::EOutOfRange},
    // The branches change the words the later passes read (left to the tokens, the element
    // written), and a string variable's text.
    {WORDS "begin Fill(4); for i := 1 to 200 do case w[i mod 4] of 'LINE': w[(i + 1) mod 4] := 'LINE';\n"
           "'ARC': w[i mod 4] := 'TEXT'; 'TEXT': t := t + 'x' else s := s + 1 end;\n"
           "Writeln(IntToStr(s) + ' ' + IntToStr(Length(t)) + w[0] + w[1] + w[2] + w[3]) end.",
     0},
    // A while loop and a repeat loop, the selector's index the loop's own variable.
    {WORDS "begin Fill(5); i := 0; while i < 300 do begin i := i + 1;\n"
           "case w[i mod 5] of 'LINE', 'TEXT': s := s + i mod 3; 'CIRCLE': u := u + 1 end end;\n"
           "repeat i := i - 1; case w[i mod 4] of 'ARC': s := s - 1 else u := u + 2 end until i = 0;\n"
           "Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     0},
    // The array a routine's local, filled there, the case in the routine's loop; an if
    // statement and a begin block as branches.
    {"var r: Longint; function Count(n: Longint): Longint; var a: array of string; j, c: Longint; begin\n"
     "SetArrayLength(a, 3); a[0] := 'x'; a[1] := 'yy'; a[2] := '';\n"
     "for j := 1 to n do case a[j mod 3] of 'x': if j mod 2 = 0 then c := c + 1 else c := c + 10;\n"
     "'yy', 'z': begin c := c * 3 mod 1009; c := c + 1 end else c := c - 2 end; Result := c end;\n"
     "begin r := Count(500); Writeln(IntToStr(r) + ' ' + IntToStr(Count(7))) end.",
     0},
    // A case inside an if statement's branch, and a selector of a CHAR element: the tokens'.
    {"var c: array of Char; w: array of string; i, s: Longint; begin SetArrayLength(c, 3); SetArrayLength(w, 2);\n"
     "c[0] := 'a'; c[1] := 'b'; c[2] := 'c'; w[0] := 'p'; w[1] := 'q'; for i := 1 to 200 do begin\n"
     "if i mod 3 = 0 then case w[i mod 2] of 'p': s := s + 1 else s := s + 2 end;\n"
     "case c[i mod 3] of 'a': s := s + 10; 'b', 'c': s := s + 20 end end; Writeln(IntToStr(s)) end.",
     0},
    // A label read by calc (a function's text): its function runs only while no earlier label
    // matched; and a number label among the texts, the tokens' mismatch when first reached.
    {WORDS "function L: string; begin u := u + 1; Result := 'ARC' end;\n"
           "begin Fill(4); for i := 1 to 120 do case w[i mod 4] of 'LINE': s := s + 1; L, 'TEXT': s := s + 2 end;\n"
           "for i := 1 to 120 do case w[i mod 4] of 'LINE': s := s + 1; 'TEXT': s := s + 2; 3: s := 0 end;\n"
           "Writeln(IntToStr(s) + ' ' + IntToStr(u)) end.",
     script::ETypeMismatch},
    // A branch's division by zero late in the loop: the pass is refused and the tokens report it.
    {WORDS "begin Fill(4); k := 3; for i := 1 to 200 do begin if i = 150 then k := 0;\n"
           "case w[i mod 4] of 'CIRCLE': s := s + 12 div k else s := s + 1 end end; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
    // The array nil (never sized): out of range at once.
    {"var w: array of string; i, s: Longint; begin for i := 1 to 50 do case w[0] of 'a': s := s + 1 end;\n"
     "Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
};

INSTANTIATE_TEST_SUITE_P(Programs, CaseOverElements, ::testing::ValuesIn(kCases));

// The hook's procedure changes the words the passes read between their batches: a word
// replaced, the array shrunk so that the selector's index falls out of range, grown, emptied.
TEST(CaseOverElementsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      WORDS "var h: Longint; procedure OnHook; begin h := h + 1; if h mod 37 = 0 then w[h mod 4] := 'ARC' end;\n"
            "begin Fill(4); for i := 1 to 2000 do case w[i mod 4] of 'LINE': s := s + 1; 'ARC', 'CIRCLE': s := s + 2\n"
            "else s := s - 1 end; Writeln(IntToStr(s) + ' ' + IntToStr(h)) end.",
      WORDS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 300 then SetArrayLength(w, 2) end;\n"
            "begin Fill(4); for i := 1 to 2000 do case w[i mod 4] of 'LINE': s := s + 1 else s := s + 3 end;\n"
            "Writeln(IntToStr(s)) end.",
      WORDS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 100 then Fill(8);\n"
            "if h = 500 then SetArrayLength(w, 0) end;\n"
            "begin Fill(4); for i := 1 to 2000 do begin k := i mod 8; if k > 3 then k := k - 4;\n"
            "case w[k + (h mod 2) * 4] of 'ARC': s := s + 1; 'TEXT', 'LINE': s := s + 2 end end;\n"
            "Writeln(IntToStr(s)) end.",
  });
}

// A recursion whose every level runs a loop of such cases, ending at the nesting limit: the
// level where the passes stop and the tokens meet the limit, and small limits for the loop
// itself.
TEST(CaseOverElementsAtNestingLimits, GiveTheTokenWalksResult) {
  const char* deep =
      WORDS "procedure Rec(d: Longint); var j: Longint; begin for j := 1 to 30 do case w[(j + d) mod 4] of\n"
            "'LINE': s := s + 1; 'ARC', 'CIRCLE': u := u + d else s := s - 1 end; Rec(d + 1) end;\n"
            "begin Fill(4); Rec(0) end.";
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(deep, scripttest::kLoopPassRuns);
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(
      WORDS "begin Fill(4); for i := 1 to 100 do case w[i mod 4] of 'LINE': s := s + 1; 'ARC', 'CIRCLE': s := s + 2\n"
            "else s := s - 1 end; Writeln(IntToStr(s)) end.");
}

}  // namespace
