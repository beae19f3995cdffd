// While loops whose if statement ends a branch at a break, entered again and again: the passes
// run the branch and end the loop after that pass, as the break ends it. Each program gives the
// token walk's lines, error, variables, hook calls and Depth while what the loop reads changes
// between entries (a global written before it, the condition's variable written in the branch,
// a routine's locals in a recursion, an array the hook's procedure resizes).
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kBreaks[] = {
    // A search of sorted words: the then part of an if with an else ends at a break.
    {"var a: array of string; i, lo, hi, mid, f, k, g: Longint; key: string;\n"
     "begin SetArrayLength(a, 50); for i := 0 to 49 do a[i] := 'k' + IntToStr(1000 + i);\n"
     "for k := 1 to 200 do begin key := 'k' + IntToStr(1000 + (k * 7) mod 60); lo := 0; hi := 49;\n"
     "while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + 1; break end\n"
     "else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end; g := g + lo end;\n"
     "Writeln(IntToStr(f) + ' ' + IntToStr(g) + ' ' + IntToStr(mid)) end.",
     0},
    // A break alone as the then part, statements after the if in the body (their hook calls
    // not made on the last pass), and a global the outer loop writes as the bound.
    {"var i, j, s, t, lim: Longint;\n"
     "begin for i := 1 to 80 do begin lim := (i * 13) mod 17; j := 0;\n"
     "while j < 30 do begin j := j + 1; if j * j > i + lim then break; s := s + j; t := t + 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(t) + ' ' + IntToStr(j)) end.",
     0},
    // The else part ends at a break after changing the condition's own variable; a statement
    // after the if.
    {"var i, n, s, t: Longint;\n"
     "begin for i := 1 to 60 do begin n := 25;\n"
     "while n > 0 do begin n := n - 1; if n mod 7 <> i mod 7 then s := s + n else begin n := n + 100; s := s - 1; break end;\n"
     "t := t + n end end; Writeln(IntToStr(s) + ' ' + IntToStr(t) + ' ' + IntToStr(n)) end.",
     0},
    // A routine's loop in a recursion: each level's frame its own, the break's branch writing
    // a local and a global.
    {"var i, g, h: Longint;\n"
     "function R(d: Longint): Longint; var j, s: Longint;\n"
     "begin j := 0; s := 0; while j < 50 do begin j := j + 1; if j > d * 3 then begin s := s + j; h := h + 1; break end;\n"
     "s := s + 1 end; if d > 0 then Result := s + R(d - 1) else Result := s end;\n"
     "begin for i := 1 to 30 do g := g + R(i mod 8); Writeln(IntToStr(g) + ' ' + IntToStr(h)) end.",
     0},
    // The break's branch reads an element out of range at one entry: the pass stops before the
    // if statement and the tokens raise the error there.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "begin SetArrayLength(a, 12); for i := 0 to 11 do a[i] := i;\n"
     "for i := 1 to 40 do begin j := 0; while j < 12 do begin if a[j] > 5 then begin s := s + a[j + i mod 8]; break end;\n"
     "j := j + 1 end end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A break inside a nested if (left to the tokens) beside one in the outer if's then part.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 50 do begin j := 0; while j < 40 do begin j := j + 1;\n"
     "if j > i then begin s := s + 2; break end else if j * 3 = i then break else s := s + 1 end end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(j)) end.",
     0},
    // The same shape in a for loop and in a repeat loop (their breaks left to the tokens).
    {"var i, j, k, s: Longint;\n"
     "begin for i := 1 to 40 do begin for j := 1 to 30 do begin s := s + j; if j * 2 > i then begin s := s - 1; break end end;\n"
     "k := 0; repeat k := k + 1; if k > i mod 9 then begin s := s + k; break end; s := s + 1 until k > 20 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // A loop whose first pass breaks at once, and one whose condition never holds at entry.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 30 do begin j := i mod 3; while j < 5 do begin if j >= 0 then begin s := s + i; break end;\n"
     "j := j + 1 end; while j > 10 do begin if j = 11 then break; j := j - 1 end end; Writeln(IntToStr(s)) end.",
     0},
    // A body of the if statement alone, its then part a break alone before an else part.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 40 do begin j := 0; while j < 25 do if j * j >= i then break else j := j + 1; s := s + j end;\n"
     "Writeln(IntToStr(s) + ' ' + IntToStr(j)) end.",
     0},
    // A division by zero in the branch before its break.
    {"var i, j, s: Longint;\n"
     "begin for i := 1 to 30 do begin j := 0; while j < 10 do begin j := j + 1;\n"
     "if j = 4 then begin s := s + 100 div (i - 17); break end end end; Writeln(IntToStr(s)) end.",
     script::EDivideByZero},
};

TEST(WhileBreakPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kBreaks);
}

TEST(WhileBreakPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kBreaks[1].text, kBreaks[2].text, kBreaks[3].text}, 3, 30);
}

// The hook's procedure resizes the array the loop reads, or writes the bound it compares, between
// the passes' batches.
TEST(WhileBreakPassesUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of Longint; i, j, s, h: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 50 = 0 then SetArrayLength(a, 5 + h mod 9) end;\n"
      "begin SetArrayLength(a, 12); for i := 1 to 300 do begin j := 0; while j < 20 do begin\n"
      "if a[j mod 12] > 3 then begin s := s + j; break end; a[j mod 12] := a[j mod 12] + 1; j := j + 1 end end;\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(h)) end.",
      "var i, j, s, h, lim: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then lim := h mod 13 end;\n"
      "begin for i := 1 to 300 do begin j := 0; while j < 20 do begin j := j + 1;\n"
      "if j > lim then begin s := s + j; break end else s := s + 1 end end;\n"
      "Writeln(IntToStr(s) + ' ' + IntToStr(h)) end.",
  });
}

}  // namespace
