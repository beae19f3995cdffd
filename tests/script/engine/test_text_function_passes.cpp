// Script functions of texts whose bodies hold loops, called from whole loop passes: as
// `v := F(arguments)` into a STRING, LONGINT, BOOLEAN or CHAR variable, and as a LONGINT or
// BOOLEAN value among the operations of an assignment (in the loop's own list or a branch of its
// if statements), and as a STRING value compared. The pass makes the call on the native
// frame; where that run gives the call up (StrGet out of range, a division by zero, a text past
// the string limit, the nesting limit, a turn of the hook the quiet countdown does not answer)
// or an argument cannot be worked out, the pass stops before the statement and the general
// path runs it and raises the error where the token walk raises it. Each program must end as
// the token walk ends it: lines, error code and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kPassCalls[] = {
    // The padding loop, its text given by IntToStr of the loop variable, at loops of no pass,
    // one pass, two and many.
    {"var i, n, m: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for m := 0 to 3 do for i := 1 to m do begin r := PadLeft(IntToStr(i), 3); n := n + Length(r) end;\n"
     "  for i := 1 to 300 do begin r := PadLeft(IntToStr(i), 5); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Arguments of every shape: a literal, a STRING variable, a CHAR variable and a literal of
    // one character, IntToStr of operations, LONGINT operations with div and mod; the target
    // itself given as an argument.
    {"var i, n: Longint; r, t: string; c: Char;\n"
     "function Mix(s: string; ch: Char; w: Longint; u: string): string; var k: Longint;\n"
     "begin Result := u; for k := 1 to w do if k mod 2 = 0 then Result := Result + ch else Result := s + Result end;\n"
     "begin t := 'ab'; c := '-';\n"
     "  for i := 1 to 40 do begin r := Mix(t, c, i mod 4, IntToStr(i * 3 - 7)); r := Mix('', '+', (i div 7) mod 3, r);\n"
     "    r := Mix(r, c, 1, ''); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // LONGINT, BOOLEAN and CHAR targets, and the values among operations and in if statements.
    {"var i, n, p: Longint; b: Boolean; c: Char; r: string;\n"
     "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
     "function Has(s: string; t: string): Boolean; var k: Longint;\n"
     "begin Result := False; for k := 1 to Length(s) do if Copy(s, k, Length(t)) = t then Result := True end;\n"
     "function Last(s: string): Char; var k: Longint;\n"
     "begin Result := 'z'; for k := 1 to Length(s) do Result := StrGet(s, k) end;\n"
     "begin r := 'a1b22c333';\n"
     "  for i := 1 to 50 do begin p := Count(r, '2'); b := Has(r, IntToStr(i mod 4)); c := Last(Copy(r, 1, i mod 9));\n"
     "    n := n + p * 2 + Count(IntToStr(i), '1'); if b then n := n + 1000;\n"
     "    if Has(IntToStr(i), '3') then n := n + 7 else n := n - 1 end;\n"
     "  Writeln(IntToStr(n) + ' ' + c) end.",
     0},
    // An exit at the top, inside a while loop and in a branch, at some calls only.
    {"var i, n: Longint; r: string;\n"
     "function Cut(s: string; w: Longint): string; var k: Longint;\n"
     "begin Result := ''; if w = 0 then exit; k := 0;\n"
     "  while k < Length(s) do begin k := k + 1; if k > w then exit else Result := Result + Copy(s, k, 1) end;\n"
     "  Result := Result + '!' end;\n"
     "begin for i := 1 to 60 do begin r := Cut('abcdef', i mod 9); n := n + Length(r) end; Writeln(r + IntToStr(n)) end.",
     0},
    // StrGet out of range in the function at the first call.
    {"var i, n: Longint; c: Char;\n"
     "function At(s: string; k: Longint): Char; var j: Longint;\n"
     "begin Result := 'a'; for j := 1 to 2 do Result := StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do begin n := n + 1; c := At('abc', i + 5) end end.",
     script::EOutOfRange},
    // The same at a later call, after passes that ran it.
    {"var i, n: Longint; c: Char;\n"
     "function At(s: string; k: Longint): Char; var j: Longint;\n"
     "begin Result := 'a'; for j := 1 to 2 do Result := StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do begin n := n + 1; c := At('abcdefghij', i) end end.",
     script::EOutOfRange},
    // A division by zero inside the function at a later call, its value among operations.
    {"var i, n: Longint;\n"
     "function Per(s: string; d: Longint): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do Result := Result + 100 div d end;\n"
     "begin for i := 1 to 30 do n := n + Per('abc', 12 - i) end.",
     script::EDivideByZero},
    // A division by zero in an argument, before the call is made.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 30 do begin r := PadLeft(IntToStr(100 div (9 - i)), 4); n := n + Length(r) end end.",
     script::EDivideByZero},
    // A while loop and a repeat loop making the calls, their conditions reading the results; a
    // statement after the call in the same pass.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin i := 0; while i < 40 do begin i := i + 1; r := PadLeft(IntToStr(i), i mod 6); n := n + Length(r) end;\n"
     "  repeat i := i - 1; r := PadLeft(r, 7); n := n + Length(r) until i < 3;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // In a procedure's loop: its local variables as the target and the arguments.
    {"var n: Longint; g: string;\n"
     "function Rev(s: string): string; var k: Longint;\n"
     "begin Result := ''; for k := Length(s) downto 1 do Result := Result + Copy(s, k, 1) end;\n"
     "procedure Run(t: string); var i: Longint; u, v: string;\n"
     "begin u := t; for i := 1 to 25 do begin v := Rev(u); u := Rev(v + IntToStr(i mod 3)); n := n + Length(u) end;\n"
     "  g := u end;\n"
     "begin Run('xy'); Run(''); Writeln(g + ' ' + IntToStr(n)) end.",
     0},
    // A function that calls another script function, and a recursive one: the general path.
    {"var i, n: Longint; r: string;\n"
     "function Dots(w: Longint): string; begin Result := Copy('.......', 1, w) end;\n"
     "function Pad(s: string; w: Longint): string; var k: Longint;\n"
     "begin Result := s; for k := 1 to w do Result := Result + Dots(k mod 3) end;\n"
     "function Fold(s: string; d: Longint): string; var k: Longint;\n"
     "begin Result := s; for k := 1 to 1 do if d > 0 then Result := Fold(s + '*', d - 1) end;\n"
     "begin for i := 1 to 30 do begin r := Pad(IntToStr(i), i mod 4); n := n + Length(r);\n"
     "    r := Fold(r, i mod 3); n := n + Length(r) end; Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // The result grown by the loop's own statement after the call (a text the passes grow).
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 30 do begin r := PadLeft(IntToStr(i), 4); r := r + 'x'; n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A CHAR parameter given a text variable of one character, and a STRING one given a CHAR:
    // the general path converts them.
    {"var i, n: Longint; r, one: string; c: Char;\n"
     "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
     "begin one := 'b'; c := 'a'; r := 'abcabca';\n"
     "  for i := 1 to 20 do begin n := n + Count(r, one); n := n + Count(c, c) end; Writeln(IntToStr(n)) end.",
     0},
    // A CHAR parameter given a text variable that does not hold one character, at a later pass.
    {"var i, n: Longint; one: string;\n"
     "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
     "begin one := 'b';\n"
     "  for i := 1 to 20 do begin n := n + Count('abcb', one); if i = 9 then one := 'bb' end end.",
     script::ETypeMismatch},
};

TEST(TextFunctionPasses, CallsFromLoopPassesAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kPassCalls);
}

TEST(TextFunctionPasses, CallsFromLoopPassesAgreeUnderLongRunsAndCountdowns) {
  // Enough passes for several batches, stopped late and early, under countdowns shorter and
  // longer than what one call's loop takes.
  const char* const texts[] = {
      "var i, n: Longint; r: string;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
      "begin for i := 1 to 400 do begin r := PadLeft(IntToStr(i), 6); n := n + Length(r) end;\n"
      "  Writeln(r + ' ' + IntToStr(n)) end.",
      "var i, n: Longint;\n"
      "function CountChar(s: string; c: Char): Longint; var k: Longint;\n"
      "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
      "begin for i := 1 to 300 do n := n + CountChar('a,b,,c,d,e,,f', ','); Writeln(IntToStr(n)) end.",
  };
  for (const char* text : texts) {
    scripttest::Comparison how = scripttest::kLoopPassRuns;
    how.quiets = {0u, 1u, 2u, 7u, 9u, 30u, 64u, 200u, 5000u};
    how.stops = {-1, 0, 1, 2, 3, 4, 6, 9, 17, 40, 151, 700, 1500, 3001};
    scripttest::ExpectTheTokenWalksResult({text, 0}, how);
  }
}

TEST(TextFunctionPasses, CallsFromLoopPassesAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint; r: string;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 30 do begin r := PadLeft(IntToStr(i * (i - 2)), 4); n := n + Length(r) end end.",
       "var i, n: Longint;\n"
       "function CountChar(s: string; c: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
       "begin for i := 1 to 30 do n := n + ((CountChar('a,b,,c', ',') + (i mod 3)) * 2) end.",
       "var n: Longint; g: string;\n"
       "function Deep(s: string): string; var k: Longint;\n"
       "begin Result := s; for k := 1 to 2 do begin begin while Length(Result) < 4 do begin\n"
       "  if k = 1 then begin repeat Result := Result + '-' until Length(Result) > 2 end else Result := '+' + Result end end end end;\n"
       "procedure Run(d: Longint); var i: Longint; r: string;\n"
       "begin if d > 0 then Run(d - 1); for i := 1 to 12 do begin r := Deep(Copy('abc', 1, i mod 4)); n := n + Length(r) end end;\n"
       "begin Run(3) end.",
       // Blocks and brackets deep inside the called body: the general path meets the limit there.
       "var i, n: Longint; r: string;\n"
       "function Nest(s: string): string; var k: Longint;\n"
       "begin Result := s; for k := 1 to 2 do begin begin begin begin while Length(Result) < ((k + (3))) do\n"
       "  begin begin Result := (('<' + (Result))) end end end end end end end;\n"
       "begin for i := 1 to 30 do begin r := Nest(IntToStr(i)); n := n + Length(r) end end."},
      2, 40);
}

TEST(TextFunctionPasses, TextsMadeByCallsFromLoopPassesStopAtTheStringLimit) {
  const char* const texts[] = {
      // Grown inside the call, longer at each pass.
      "var i, n: Longint; r: string;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do begin r := Fill(IntToStr(i), i); n := n + Length(r) end end.",
      // The target given to the next call: it grows from pass to pass.
      "var i, n: Longint; r: string;\n"
      "function Wrap(s: string): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to 2 do Result := '<' + Result + '>' end;\n"
      "begin r := 'x'; for i := 1 to 40 do begin r := Wrap(r); n := n + Length(r) end end.",
      // An argument past the limit given by the caller, counted by the call.
      "var i, n: Longint; g: string;\n"
      "function Count(s: string): Longint; var k: Longint;\n"
      "begin Result := 0; for k := 1 to Length(s) do Result := Result + 1 end;\n"
      "begin for i := 1 to 40 do begin g := g + 'q'; n := n + Count(g) end end.",
      // The padding loop at a width past the limit.
      "var i, n: Longint; r: string;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
      "begin for i := 1 to 40 do begin r := PadLeft(IntToStr(i), i); n := n + Length(r) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 8, 16, 17, 25, 31, 64, 900});
}

TEST(TextFunctionPasses, ArgumentsAndGlobalsChangedByTheHookEventAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n, wd: Longint; g, r: string; c: Char;\n"
       "procedure OnHook; var t: string;\n"
       "begin t := 'ba'; g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 12 then g := ''; c := StrGet(t, n mod 2 + 1);\n"
       "  wd := (wd + 3) mod 11; r := 'h' end;\n"
       "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin g := 'a'; c := 'a'; for i := 1 to 60 do begin n := n + Count(g, c); r := PadLeft(g, wd);\n"
       "  n := n + Length(r) end end.",
       // The hook ends the run from inside the event at some call.
       "var i, n: Longint; r: string;\n"
       "procedure OnHook; var d: Longint; begin n := n + 1; if n = 37 then d := 1 div (n - n) end;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 60 do begin r := PadLeft(IntToStr(i), 4); n := n + Length(r) end end."});
}

// The same calls as `v := F(arguments)` in a branch of an if statement of the loop's own list
// (a single statement, or in a begin block, in the then or the else part): where the call is
// given up, what the branch wrote before it is restored and the pass stops before the if
// statement, which the general path runs from its condition.
const TokenWalkCase kBranchCalls[] = {
    // Then and else parts, a single statement and a block, at loops of no pass, one, two, many.
    {"var i, n, m: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for m := 0 to 3 do for i := 1 to m do if i mod 2 = 0 then r := PadLeft(IntToStr(i), 3) else r := 'q';\n"
     "  for i := 1 to 200 do begin if i mod 3 = 0 then r := PadLeft(IntToStr(i), 5)\n"
     "    else begin n := n + 1; r := PadLeft(IntToStr(i * 7), i mod 6) end; n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // LONGINT, BOOLEAN and CHAR targets in branches; a statement after the call in the block.
    {"var i, n, p: Longint; b: Boolean; c: Char; r: string;\n"
     "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
     "function Has(s: string; t: string): Boolean; var k: Longint;\n"
     "begin Result := False; for k := 1 to Length(s) do if Copy(s, k, Length(t)) = t then Result := True end;\n"
     "function Last(s: string): Char; var k: Longint;\n"
     "begin Result := 'z'; for k := 1 to Length(s) do Result := StrGet(s, k) end;\n"
     "begin r := 'a1b22c333';\n"
     "  for i := 1 to 60 do begin if i mod 2 = 0 then begin p := Count(r, '3'); n := n + p end\n"
     "    else begin b := Has(IntToStr(i), '1'); if b then n := n + 100 end;\n"
     "    if n > 50 then c := Last(Copy(r, 1, i mod 9)) else c := Last('xy'); n := n + Ord(c) mod 7 end;\n"
     "  Writeln(IntToStr(n) + ' ' + c) end.",
     0},
    // The call's target read by its own argument, before a later statement of the branch that
    // fails (a division by zero at i = 9): the pass stops before the if statement with the
    // target as it was, and the general path works the argument out from that value.
    {"var i, n, p, q: Longint;\n"
     "function Ones(s: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do Result := Result * 3 + 1 end;\n"
     "begin for i := 1 to 20 do if i > 2 then begin n := n + 1; p := Ones(IntToStr(p + i));\n"
     "    q := q + 100 div (9 - i) end else p := p + 1 end.",
     script::EDivideByZero},
    // A CHAR target read by its own argument, the same way.
    {"var i, n, q: Longint; c: Char;\n"
     "function Next(s: string; ch: Char): Char; var k: Longint;\n"
     "begin Result := ch; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := 'a' else Result := StrGet(s, k) end;\n"
     "begin c := 'a'; for i := 1 to 20 do if i > 2 then begin n := n + 1; c := Next(IntToStr(i), c);\n"
     "    q := q + 100 div (9 - i) end else c := 'b' end.",
     script::EDivideByZero},
    // The same where the later statement never fails.
    {"var i, n, p, q: Longint;\n"
     "function Ones(s: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do Result := (Result * 3 + 1) mod 1000 end;\n"
     "begin for i := 1 to 60 do if i > 2 then begin n := n + 1; p := Ones(IntToStr(p + i));\n"
     "    q := q + 100 div (99 - i); p := p mod 97 end else p := p + 1;\n"
     "  Writeln(IntToStr(n) + ' ' + IntToStr(p) + ' ' + IntToStr(q)) end.",
     0},
    // A text target before a later statement of the branch that may fail: the general path.
    {"var i, n, q: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 30 do if i > 2 then begin r := PadLeft(IntToStr(i), 4); q := q + 100 div (25 - i);\n"
     "    n := n + Length(r) end end.",
     script::EDivideByZero},
    // StrGet out of range in the function at the first call made in a branch.
    {"var i, n: Longint; c: Char;\n"
     "function At(s: string; k: Longint): Char; var j: Longint;\n"
     "begin Result := 'a'; for j := 1 to 2 do Result := StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do if i mod 2 = 1 then n := n + 1 else begin n := n + 10; c := At('abc', i + 5) end end.",
     script::EOutOfRange},
    // The same at a later call, after passes that ran it, the statements before it in the
    // block restored.
    {"var i, n, p: Longint; c: Char;\n"
     "function At(s: string; k: Longint): Char; var j: Longint;\n"
     "begin Result := 'a'; for j := 1 to 2 do Result := StrGet(s, k) end;\n"
     "begin for i := 1 to 30 do if i mod 3 <> 0 then begin n := n + i; p := p * 2 mod 1000 + n; c := At('abcdefghijklm', i) end\n"
     "  else n := n - 1 end.",
     script::EOutOfRange},
    // In the else part, a division by zero inside the function at a later call.
    {"var i, n, p: Longint;\n"
     "function Per(s: string; d: Longint): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do Result := Result + 100 div d end;\n"
     "begin for i := 1 to 30 do begin if i mod 4 = 0 then n := n + 1 else begin n := n + 2; p := Per('abc', 13 - i) end;\n"
     "  n := n + p end end.",
     script::EDivideByZero},
    // A branch ending at a continue, and a while and a repeat loop making the calls in
    // branches.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 40 do begin if i mod 3 = 0 then begin r := PadLeft(IntToStr(i), 4); continue end;\n"
     "    n := n + Length(r) end;\n"
     "  i := 0; while i < 40 do begin i := i + 1; if i mod 2 = 0 then r := PadLeft(IntToStr(i), i mod 6); n := n + Length(r) end;\n"
     "  repeat i := i - 1; if i > 20 then r := PadLeft(r, 7) else r := PadLeft('', i mod 3); n := n + Length(r) until i < 3;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Calls the passes leave to the general path: in an if statement inside a branch, in a
    // case statement's branch, in a try statement, and a branch's target grown by the loop.
    {"var i, n: Longint; r, t: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 30 do begin if i > 3 then begin if i mod 2 = 0 then r := PadLeft(IntToStr(i), 4) end;\n"
     "    case i mod 3 of 0: r := PadLeft(r, 6); 1: n := n + 1 end;\n"
     "    try t := PadLeft(IntToStr(i), 3); except n := n - 1 end;\n"
     "    if i mod 5 = 0 then t := PadLeft(t, 4); t := t + '.'; if Length(t) > 9 then t := '';\n"
     "    n := n + Length(r) + Length(t) end;\n"
     "  Writeln(r + ' ' + t + ' ' + IntToStr(n)) end.",
     0},
    // In a procedure's loop, its locals as the target and the arguments, the call in both parts.
    {"var n: Longint; g: string;\n"
     "function Rev(s: string): string; var k: Longint;\n"
     "begin Result := ''; for k := Length(s) downto 1 do Result := Result + Copy(s, k, 1) end;\n"
     "procedure Run(t: string); var i: Longint; u, v: string;\n"
     "begin u := t; for i := 1 to 25 do begin if Length(u) < 6 then v := Rev(u + IntToStr(i mod 3)) else v := Rev(Copy(u, 2, 3));\n"
     "    u := v; n := n + Length(u) end;\n"
     "  g := u end;\n"
     "begin Run('xy'); Run(''); Writeln(g + ' ' + IntToStr(n)) end.",
     0},
};

TEST(TextFunctionPasses, CallsInBranchesOfLoopPassesAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kBranchCalls);
  // Long enough for several batches, stopped late and early, under countdowns shorter and
  // longer than a call's loop takes.
  scripttest::Comparison how = scripttest::kLoopPassRuns;
  how.quiets = {0u, 1u, 2u, 7u, 9u, 30u, 64u, 200u, 5000u};
  how.stops = {-1, 0, 1, 2, 3, 4, 6, 9, 17, 40, 151, 700, 1500, 3001};
  scripttest::ExpectTheTokenWalksResult(
      {"var i, n, p: Longint; r: string;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "function Count(s: string; c: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
       "begin for i := 1 to 400 do begin if i mod 3 = 0 then r := PadLeft(IntToStr(i), 6)\n"
       "    else begin n := n + 1; p := Count(r, '0') end; n := n + Length(r) + p end;\n"
       "  Writeln(r + ' ' + IntToStr(n)) end.",
       0},
      how);
}

TEST(TextFunctionPasses, CallsInBranchesOfLoopPassesAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint; r: string;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 30 do begin if i mod 2 = 0 then r := PadLeft(IntToStr(i * (i - 2)), 4)\n"
       "  else begin n := n + 1; r := PadLeft(IntToStr(i), 3) end; n := n + Length(r) end end.",
       "var i, n, p: Longint;\n"
       "function CountChar(s: string; c: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = c then Result := Result + 1 end;\n"
       "begin for i := 1 to 30 do begin if i > 4 then begin begin p := CountChar(IntToStr(i * ((i + 1) * 3)), '1') end end;\n"
       "  n := n + p end end.",
       "var n: Longint; g: string;\n"
       "function Deep(s: string): string; var k: Longint;\n"
       "begin Result := s; for k := 1 to 2 do begin begin while Length(Result) < 4 do begin\n"
       "  if k = 1 then begin repeat Result := Result + '-' until Length(Result) > 2 end else Result := '+' + Result end end end end;\n"
       "procedure Run(d: Longint); var i: Longint; r: string;\n"
       "begin if d > 0 then Run(d - 1); for i := 1 to 12 do begin if i mod 3 > 0 then r := Deep(Copy('abc', 1, i mod 4))\n"
       "  else r := ''; n := n + Length(r) end end;\n"
       "begin Run(3) end."},
      2, 40);
}

TEST(TextFunctionPasses, TextsMadeByCallsInBranchesStopAtTheStringLimit) {
  const char* const texts[] = {
      // Grown inside the call, longer at each pass, in the else part.
      "var i, n: Longint; r: string;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do begin if i mod 4 = 0 then n := n + 1 else r := Fill(IntToStr(i), i); n := n + Length(r) end end.",
      // The target given to the next call in the then part: it grows from pass to pass.
      "var i, n: Longint; r: string;\n"
      "function Wrap(s: string): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to 2 do Result := '<' + Result + '>' end;\n"
      "begin r := 'x'; for i := 1 to 40 do begin if i > 1 then begin n := n + 1; r := Wrap(r) end; n := n + Length(r) end end.",
      // The target grown by another statement of the pass.
      "var i, n: Longint; r: string;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
      "begin for i := 1 to 40 do begin if i mod 7 = 0 then r := PadLeft(IntToStr(i), 3); r := r + 'ab'; n := n + Length(r) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 8, 16, 17, 25, 31, 64, 900});
}

TEST(TextFunctionPasses, ArgumentsChangedByTheHookEventAgreeForCallsInBranches) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n, wd: Longint; g, r: string; c: Char;\n"
       "procedure OnHook; var t: string;\n"
       "begin t := 'ba'; g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 12 then g := ''; c := StrGet(t, n mod 2 + 1);\n"
       "  wd := (wd + 3) mod 11; r := 'h' end;\n"
       "function Count(s: string; ch: Char): Longint; var k: Longint;\n"
       "begin Result := 0; for k := 1 to Length(s) do if StrGet(s, k) = ch then Result := Result + 1 end;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin g := 'a'; c := 'a'; for i := 1 to 60 do begin if i mod 2 = 0 then wd := Count(g, c)\n"
       "  else begin n := n + 1; r := PadLeft(g, wd) end; n := n + Length(r) end end.",
       // The hook ends the run from inside the event at some call.
       "var i, n: Longint; r: string;\n"
       "procedure OnHook; var d: Longint; begin n := n + 1; if n = 37 then d := 1 div (n - n) end;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 60 do begin if i > 5 then r := PadLeft(IntToStr(i), 4) else r := ''; n := n + Length(r) end end."});
}

// A function of texts' STRING value compared in a pass: in an if statement's condition of the
// loop's own list, or given to a BOOLEAN variable. The pass makes the call and compares its text;
// where the call is given up the pass stops before the statement.
const TokenWalkCase kComparedTexts[] = {
    // Each operator, the call on either side, at loops of no pass, one, two and many.
    {"var i, n, m: Longint; b: Boolean;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for m := 0 to 3 do for i := 1 to m do if PadLeft(IntToStr(i), 2) = '02' then n := n + 1;\n"
     "  for i := 1 to 150 do begin if PadLeft(IntToStr(i), 3) = '042' then n := n + 1000 else n := n + 1;\n"
     "    if PadLeft(IntToStr(i), 3) < '050' then n := n + 3; if '0100' <= PadLeft(IntToStr(i), 4) then n := n + 5;\n"
     "    if PadLeft(IntToStr(i mod 7), 2) <> '03' then n := n - 1 else n := n * 2;\n"
     "    b := PadLeft(IntToStr(i), 2) > '9'; if b then n := n + 11; b := PadLeft('', i mod 3) >= ''; if not b then n := 0 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // The call in a statement with other operations, and compared with an empty text.
    {"var i, n: Longint; r: string; b: Boolean;\n"
     "function Rev(s: string): string; var k: Longint;\n"
     "begin Result := ''; for k := Length(s) downto 1 do Result := Result + Copy(s, k, 1) end;\n"
     "begin r := 'abc';\n"
     "  for i := 1 to 60 do begin b := (Rev(IntToStr(i)) = IntToStr(i)) and (i > 3); if b then n := n + 1;\n"
     "    if (Rev(Copy(r, 1, i mod 4)) = '') or (n > 40) then n := n + 2 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // StrGet out of range in the function at the first call, and at a later one.
    {"var i, n: Longint;\n"
     "function Pick(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; for j := 1 to 2 do Result := Result + StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do begin n := n + 1; if Pick('abc', i + 5) = 'aa' then n := n + 1 end end.",
     script::EOutOfRange},
    {"var i, n: Longint;\n"
     "function Pick(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; for j := 1 to 2 do Result := Result + StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do begin n := n + 1; if Pick('abcdefghij', i) <> 'cc' then n := n + 1 else n := n + 5 end end.",
     script::EOutOfRange},
    // Where the passes leave it to the general path: a while condition, an if statement in a
    // branch, two calls compared, a variable compared with the call.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin r := ''; i := 0; while PadLeft(r, 2) <> 'xxxx' do begin i := i + 1; r := r + 'x' end;\n"
     "  for i := 1 to 30 do begin if i > 2 then begin if PadLeft(IntToStr(i), 3) = '010' then n := n + 7 end;\n"
     "    if PadLeft(IntToStr(i), 2) = PadLeft(IntToStr(i mod 10), 2) then n := n + 1;\n"
     "    if r = PadLeft(IntToStr(i), 1) then n := n + 100 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
};

// The same text given to a direct call the passes make (Length, Copy, Pos, UpperCase) among
// LONGINT operations and in conditions.
const TokenWalkCase kTextsGivenToDirectCalls[] = {
    {"var i, n, m: Longint; b: Boolean;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for m := 0 to 3 do for i := 1 to m do n := n + Length(PadLeft(IntToStr(i), m));\n"
     "  for i := 1 to 150 do begin n := n + Length(PadLeft(IntToStr(i), i mod 7)) * 2 + Pos('0', PadLeft(IntToStr(i), 4));\n"
     "    if Copy(PadLeft(IntToStr(i), 3), 1, 2) = '01' then n := n + 100;\n"
     "    b := UpperCase(PadLeft('ab', i mod 4)) = '0AB'; if b then n := n + 7 end;\n"
     "  Writeln(IntToStr(n)) end.",
     0},
    // In a branch, and StrGet out of range in the function at the first and at a later call.
    {"var i, n: Longint;\n"
     "function Pick(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; for j := 1 to k mod 3 + 1 do Result := Result + StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do if i mod 2 = 0 then n := n + Length(Pick('abcdefghijklmnopq', i)) else n := n + 1 end.",
     script::EOutOfRange},
    {"var i, n: Longint;\n"
     "function Pick(s: string; k: Longint): string; var j: Longint;\n"
     "begin Result := ''; for j := 1 to 2 do Result := Result + StrGet(s, k) end;\n"
     "begin for i := 1 to 20 do begin n := n + 1; n := n + Length(Pick('abc', i + 5)) end end.",
     script::EOutOfRange},
    // A text target given a direct call of the function's text, and texts put together with
    // it: the general path.
    {"var i, n: Longint; r, t: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 30 do begin r := UpperCase(PadLeft('a' + IntToStr(i), 4)); t := PadLeft(IntToStr(i), 3) + ';';\n"
     "    n := n + Length(r) + Length(t) + Length(PadLeft(r, 5) + t) end;\n"
     "  Writeln(r + t + IntToStr(n)) end.",
     0},
};

TEST(TextFunctionPasses, TextsOfCallsGivenToDirectCallsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kTextsGivenToDirectCalls);
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 30 do begin n := n + ((Length(PadLeft(IntToStr(i * (i - 2)), 4)) + 1) * 2);\n"
       "  if Pos('1', PadLeft(IntToStr(i), 3)) > 0 then n := n + 1 end end."},
      2, 40);
  const char* const limited[] = {
      "var i, n: Longint;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do n := n + Length(Fill(IntToStr(i), i)) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(limited, {1, 2, 3, 8, 16, 17, 25, 31, 64, 900});
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n, wd: Longint; g: string;\n"
       "procedure OnHook; begin g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 5 then g := ''; wd := (wd + 3) mod 7 end;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin g := 'a'; for i := 1 to 60 do n := n + Length(PadLeft(g, wd)) end."});
}

TEST(TextFunctionPasses, ComparedTextsOfCallsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kComparedTexts);
  scripttest::Comparison how = scripttest::kLoopPassRuns;
  how.quiets = {0u, 1u, 2u, 7u, 30u, 200u, 5000u};
  how.stops = {-1, 0, 1, 2, 3, 9, 40, 151, 700, 1500};
  scripttest::ExpectTheTokenWalksResult(
      {"var i, n: Longint;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 400 do if PadLeft(IntToStr(i mod 50), 3) = '007' then n := n + 1 else n := n + 2;\n"
       "  Writeln(IntToStr(n)) end.",
       0},
      how);
}

TEST(TextFunctionPasses, ComparedTextsOfCallsAgreeAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 30 do begin if ((PadLeft(IntToStr(i * (i - 2)), 4) = '0008')) then n := n + 1;\n"
       "  n := n + 1 end end.",
       "var n: Longint;\n"
       "function Deep(s: string): string; var k: Longint;\n"
       "begin Result := s; for k := 1 to 2 do begin begin while Length(Result) < 4 do begin\n"
       "  if k = 1 then begin repeat Result := Result + '-' until Length(Result) > 2 end else Result := '+' + Result end end end end;\n"
       "procedure Run(d: Longint); var i: Longint;\n"
       "begin if d > 0 then Run(d - 1); for i := 1 to 12 do if Deep(Copy('abc', 1, i mod 4)) = '+ab-' then n := n + 1 end;\n"
       "begin Run(3) end."},
      2, 40);
}

TEST(TextFunctionPasses, ComparedTextsOfCallsStopAtTheStringLimit) {
  const char* const texts[] = {
      "var i, n: Longint;\n"
      "function Fill(s: string; w: Longint): string; var k: Longint;\n"
      "begin Result := s; for k := 1 to w do Result := Result + '.' end;\n"
      "begin for i := 1 to 40 do if Fill(IntToStr(i), i) > '3' then n := n + 1 end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 8, 16, 17, 25, 31, 64, 900});
}

TEST(TextFunctionPasses, ComparedTextsOfCallsAgreeUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents(
      {"var i, n, wd: Longint; g: string;\n"
       "procedure OnHook; begin g := g + Copy('ab', n mod 2 + 1, 1); if Length(g) > 5 then g := ''; wd := (wd + 3) mod 7 end;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin g := 'a'; for i := 1 to 60 do if PadLeft(g, wd) = '00ab' then n := n + 5 else n := n + 1 end."});
}

}  // namespace
