// Loops entered again and again from an outer loop whose body also gives a string variable texts
// put together (`w := 'w' + IntToStr(i * 31 mod 97)`) and bounds the inner loop by a library
// call (`for j := 1 to Length(w)`): the list puts the text together from a program of its parts
// and the for statement works its last bound out from one, instead of the compiled expressions'
// values. Each program gives the token walk's lines, error and position, variables, hook calls
// and Depth: texts and bounds that change between entries (by the loop, by a hook's event),
// parts and bounds that fail at a late entry, targets the program must not write, break and
// continue in the inner loops, elements out of range late, nesting and string limits.
#include <gtest/gtest.h>

#include "compared_runs.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kEntries[] = {
    // A binary search over words, entered once per key: found (break) and not found.
    {"var a: array of string; i, lo, hi, mid, f, k: Longint; key: string;\n"
     "begin SetArrayLength(a, 40); for i := 0 to 39 do a[i] := 'k' + IntToStr(100 + i);\n"
     "for k := 1 to 30 do begin key := 'k' + IntToStr(100 + (k * 7) mod 48); lo := 0; hi := 39;\n"
     "while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + 1; break end\n"
     "else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end end; Writeln(IntToStr(f) + key) end.",
     0},
    // A scan of a text's characters whose length changes at every entry, empty at some.
    {"var i, j, n: Longint; w: string; c: Char;\n"
     "begin n := 0; for i := 1 to 40 do begin w := 'w' + IntToStr(i * 31 mod 97);\n"
     "if i mod 9 = 0 then w := '';\n"
     "for j := 1 to Length(w) do begin c := StrGet(w, j); if (c = '1') or (c = '3') or (c = '7') then n := n + 1 end end;\n"
     "Writeln(IntToStr(n) + w) end.",
     0},
    // A bound of a call and operations, below the first at some entries (no iteration), the for
    // variable read in the bound (the first bound stored there), a continue and a break inside.
    {"var i, j, n: Longint; w: string;\n"
     "begin for i := 1 to 30 do begin w := IntToStr(i * i) + '-' + IntToStr(i);\n"
     "for j := 2 to Length(w) - i mod 4 + j - 2 do begin if j = 3 then continue; if StrGet(w, j) = '-' then break; n := n + j end end;\n"
     "Writeln(IntToStr(n) + ' ' + IntToStr(j) + w) end.",
     0},
    // A part that fails at a late entry (a division by zero in IntToStr's argument): the error
    // where the tokens raise it, the target as it was.
    {"var i, j, n: Longint; w: string;\n"
     "begin w := 'start'; for i := 1 to 20 do begin w := 'v' + IntToStr(100 div (i - 12)) + 'x';\n"
     "for j := 1 to Length(w) do n := n + Ord(StrGet(w, j)) end; Writeln(w) end.",
     script::EDivideByZero},
    // A bound that fails at a late entry.
    {"var i, j, n: Longint; w: string;\n"
     "begin for i := 1 to 20 do begin w := 'ab' + IntToStr(i);\n"
     "for j := 1 to Length(w) div (i - 15) do n := n + j end; Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
    // The target among its own parts, a variable part, and a character's call.
    {"var i, j, n: Longint; w, p: string;\n"
     "begin p := 'q'; for i := 1 to 25 do begin w := Chr(65 + i mod 26) + p + IntToStr(i) + w;\n"
     "if Length(w) > 30 then w := Copy(w, 1, 5); p := IntToStr(i mod 3);\n"
     "for j := 1 to Length(p + w) do if StrGet(w, (j - 1) mod Length(w) + 1) = '1' then n := n + 1 end;\n"
     "Writeln(IntToStr(n) + w) end.",
     0},
    // Targets the program may not write: a CHAR variable, a LONGINT, the for variable of an
    // outer loop (refused where the tokens refuse it).
    {"var i, j: Longint; c: Char; w: string;\n"
     "begin for i := 1 to 5 do begin w := 'a' + IntToStr(i); c := 'b' + IntToStr(i); j := 0 end; Writeln(w) end.",
     script::ETypeMismatch},
    {"var i, j: Longint; w: string;\n"
     "begin for i := 1 to 5 do begin w := 'a' + IntToStr(i); j := 'b' + IntToStr(i) end; Writeln(w) end.",
     script::ETypeMismatch},
    // In a routine: a local target and a var parameter's, the bound a parameter's length.
    {"var g: string; n: Longint;\n"
     "procedure P(var t: string; k: Longint); var s: string; i, j: Longint;\n"
     "begin for i := 1 to k do begin s := 'x' + IntToStr(i * 13 mod 7); t := s + '.' + IntToStr(k);\n"
     "for j := 1 to Length(t) do if StrGet(t, j) = '3' then n := n + 1 end end;\n"
     "var i: Longint; begin for i := 1 to 12 do P(g, i); Writeln(g + ' ' + IntToStr(n)) end.",
     0},
    // The inner loop's element index out of range at a late entry.
    {"var a: array of Longint; i, j, s: Longint; w: string;\n"
     "begin SetArrayLength(a, 10); for i := 1 to 30 do begin w := 'k' + IntToStr(i div 3);\n"
     "for j := 1 to Length(w) + i div 8 do s := s + a[j * 2] + j end; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    // A loop counting down from a length (the first bound's call), a BYTE loop variable bounded
    // by a length (stored as the tokens store it), a bound past the text at a late entry.
    {"var i, n: Longint; j: Byte; k: Longint; w: string;\n"
     "begin for i := 1 to 20 do begin w := 'd' + IntToStr(i * 37 mod 101);\n"
     "for k := Length(w) downto 1 do n := n + Ord(StrGet(w, k)) mod 7;\n"
     "for j := 1 to Length(w) do n := n + j;\n"
     "for k := 1 to Length(w) + i div 15 do n := n + Ord(StrGet(w, k)) end; Writeln(IntToStr(n)) end.",
     script::EOutOfRange},
    // The target a var parameter's variable, which is also among the parts (under another name).
    {"var g: string; i: Longint;\n"
     "procedure Q(var t: string; k: Longint); var j, n: Longint;\n"
     "begin t := IntToStr(k) + g + '|'; for j := 1 to Length(g) do if StrGet(g, j) = '|' then n := n + 1;\n"
     "  if n > 3 then g := 'r' end;\n"
     "begin g := 'a'; for i := 1 to 12 do Q(g, i); Writeln(g) end.",
     0},
    // Bounds and texts changed between entries by the inner loop itself.
    {"var i, j, n: Longint; w: string;\n"
     "begin w := 'abc'; for i := 1 to 15 do begin\n"
     "for j := 1 to Length(w) do begin n := n + j; if j = 2 then w := w + 'z' end;\n"
     "w := 'r' + IntToStr(n mod 1000) end; Writeln(IntToStr(n) + w) end.",
     0},
};

TEST(InnerLoopEntries, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kEntries);
}

TEST(InnerLoopEntries, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit({kEntries[0].text, kEntries[1].text, kEntries[8].text, kEntries[11].text},
                                                     2, 16);
}

// A hook event that changes the array, the texts and the bound's variable between entries (and
// in the middle of them: the hook is called at every statement).
TEST(InnerLoopEntries, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a: array of string; i, lo, hi, mid, f, k, t: Longint; key: string;\n"
      "procedure OnHook; begin t := t + 1; if t mod 37 = 0 then a[t mod 20] := 'k' + IntToStr(t);\n"
      "  if t mod 53 = 0 then key := 'k105'; if t mod 71 = 0 then SetArrayLength(a, 20 + t mod 7) end;\n"
      "begin SetArrayLength(a, 20); for i := 0 to 19 do a[i] := 'k' + IntToStr(100 + i);\n"
      "for k := 1 to 25 do begin key := 'k' + IntToStr(100 + (k * 7) mod 24); lo := 0; hi := 19;\n"
      "while lo <= hi do begin mid := (lo + hi) div 2; if a[mid] = key then begin f := f + 1; break end\n"
      "else if a[mid] < key then lo := mid + 1 else hi := mid - 1 end end; Writeln(IntToStr(f)) end.",
      "var i, j, n, t: Longint; w: string; c: Char;\n"
      "procedure OnHook; begin t := t + 1; if t mod 11 = 0 then w := w + '1';\n"
      "  if t mod 29 = 0 then w := '' end;\n"
      "begin for i := 1 to 30 do begin w := 'w' + IntToStr(i * 31 mod 97);\n"
      "for j := 1 to Length(w) do begin c := StrGet(w, j); if (c = '1') or (c = '7') then n := n + 1 end end;\n"
      "Writeln(IntToStr(n) + w) end.",
  });
}

// Texts put together past a small string limit at a late entry: the error where the tokens'
// step crosses it, the target as it was.
TEST(InnerLoopEntries, AgreeWithTheTokenWalkAtStringLimits) {
  const char* const texts[] = {
      "var i, j, n: Longint; w, p: string;\n"
      "begin for i := 1 to 30 do begin p := p + 'ab'; w := 'w' + IntToStr(i * 1000) + p;\n"
      "for j := 1 to Length(w) do n := n + 1 end end.",
      "var i, j, n: Longint; w: string;\n"
      "begin for i := 1 to 30 do begin w := w + IntToStr(i); w := 'z' + w + IntToStr(i);\n"
      "for j := 1 to Length(w) do n := n + 1 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {8, 16, 17, 40, 41, 64, 100});
}

}  // namespace
