// A number variable given operations on functions of objects held in an array's elements
// (`t := t + L[i].Len`, `n := n + Length(L[i].Name)`, `t := L[i].Len * 2 - u`), which a statement
// list runs without the general assignment path around the methods' native runs. Each program
// runs compiled and as the token walk: the same results, errors and positions, hook calls with
// their Depth, and Depth after. The cases reach what that run must match or leave to the
// general path: targets of each real kind and LONGINT, local and global, a var parameter and the
// for variable; the method first, last and between literals and variables of other kinds; two
// methods in one statement; subtraction, multiplication, division (by zero too), div and mod,
// a comparison, a text given to a number and the length of a REAL (type mismatches), LONGINT
// sums wrapping, reals overflowing; nil and freed elements, an index out of range, derived
// classes overriding the methods, a field of a derived class hiding one; hook procedures
// freeing, replacing and swapping elements and shrinking the array mid-loop; every nesting limit
// and small string limits.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

// Entities of several kinds; TArc overrides Len and Name, TBox overrides nothing, THid hides
// Len behind a field of its own.
#define ENTS                                                                                                      \
  "type TEnt = class kind, d: Longint; a, b: Real; x: Extended; w: Double;\n"                                     \
  "function Len: Real; virtual; function Name: string; virtual; function Big: Extended; function Wide: Double;\n"  \
  "function Tag: Char; end;\n"                                                                                    \
  "TArc = class(TEnt) r: Real; function Len: Real; override; function Name: string; override; end;\n"            \
  "TBox = class(TEnt) h: Longint; end;\n"                                                                          \
  "THid = class(TEnt) Len: Real; end;\n"                                                                           \
  "function TEnt.Len: Real; begin case kind of 0: Result := Abs(b - a); 1: Result := 2 * PI * a;\n"               \
  "2: Result := a * 30 / 180 * PI; 3: Result := 2 * (a + b) else Result := 0 end end;\n"                         \
  "function TEnt.Name: string; begin case kind of 0: Result := 'LINE'; 1: Result := 'CIRCLE';\n"                  \
  "2: Result := 'ARC'; 3: Result := 'RECT' else Result := '' end end;\n"                                          \
  "function TEnt.Big: Extended; begin case kind of 0, 1: Result := x * 3 else Result := x / 7 + d end end;\n"      \
  "function TEnt.Wide: Double; begin case d mod 3 of 0: Result := w * Pi; 1: Result := -w else Result := w end end;\n" \
  "function TEnt.Tag: Char; begin case kind of 0: Result := 'L' else Result := 'R' end end;\n"                    \
  "function TArc.Len: Real; begin case kind of 2: Result := r / 180 * PI else Result := -1 end end;\n"            \
  "function TArc.Name: string; begin Result := 'ARC' + IntToStr(kind) end;\n"                                   \
  "var L: array of TEnt; i, k, n, m: Longint; t, u: Real; z, y: Extended; w: Double; q: Single; s: string;\n"        \
  "procedure Make(c: Longint); var j: Longint; begin SetArrayLength(L, c); for j := 0 to c - 1 do begin\n"        \
  "L[j] := TEnt.Create; L[j].kind := j mod 5; L[j].a := j mod 11 + 0.1; L[j].b := j mod 7; L[j].d := j + 1;\n"    \
  "L[j].x := j / 3; L[j].w := j * 1.5 + 0.2 end end;\n"

const Case kCases[] = {
    // The shape as loops write it, and with the method first, subtracted and scaled.
    {ENTS "begin Make(15); for k := 1 to 6 do for i := 0 to 14 do begin t := t + L[i].Len; n := n + Length(L[i].Name) end;\n"
          "Writeln(FloatToStr(t) + ' ' + IntToStr(n)) end.",
     0},
    {ENTS "begin Make(15); u := 0.3; for k := 1 to 4 do for i := 0 to 14 do begin t := L[i].Len - t; u := 1.5 * L[i].Len - u;\n"
          "n := Length(L[i].Name) - n; m := m * 3 + Length(L[i].Name) * 2 - k end;\n"
          "Writeln(FloatToStr(t) + ' ' + FloatToStr(u) + ' ' + IntToStr(n) + ' ' + IntToStr(m)) end.",
     0},
    // Targets of each real kind, given REAL, DOUBLE and EXTENDED results and LONGINT, real and
    // literal left operands: each rounding where the general path rounds.
    {ENTS "begin Make(12); for k := 1 to 3 do for i := 0 to 11 do begin z := z + L[i].Len; w := w + L[i].Big;\n"
          "q := q + L[i].Wide; t := k + L[i].Big; u := u + 0.1 * L[i].Wide + 1.7; z := z - L[i].Wide;\n"
          "w := k * L[i].Len; t := t + 2.5 + L[i].Len; y := w + L[i].Big; z := 1.1 + L[i].Big end;\n"
          "Writeln(FloatToStr(y) + ' ' + FloatToStr(z) + ' ' + FloatToStr(w) + ' ' + FloatToStr(q) + ' ' + FloatToStr(t) + ' ' + FloatToStr(u)) end.",
     0},
    // Two methods in one statement, a text method's length times a REAL one, division.
    {ENTS "begin Make(10); for k := 1 to 3 do for i := 0 to 9 do begin t := L[i].Len + L[i].Big;\n"
          "n := Length(L[i].Name) + Length(L[(i + 1) mod 10].Name); u := u + Length(L[i].Name) * L[i].Wide;\n"
          "z := z + L[i].Big / (k + 0.5); u := u / (L[i].Wide + 100) end;\n"
          "Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + FloatToStr(u) + ' ' + FloatToStr(z)) end.",
     0},
    // div and mod by a text's length, zero where the name is empty.
    {ENTS "begin Make(10); n := 1000; for k := 1 to 3 do for i := 0 to 3 do begin m := m + n div Length(L[i].Name);\n"
          "n := n mod Length(L[i].Name) + 997 end; Writeln(IntToStr(m) + ' ' + IntToStr(n)) end.",
     0},
    {ENTS "begin Make(10); n := 1000; for k := 1 to 3 do for i := 0 to 9 do m := m + n div Length(L[i].Name) end.",
     script::EDivideByZero},
    {ENTS "begin Make(10); for k := 1 to 3 do for i := 0 to 9 do t := t + 1 / L[i].Len end.", script::EDivideByZero},
    // A REAL result given to a LONGINT, a comparison's BOOLEAN to a REAL, a text added to a number.
    {ENTS "begin Make(6); for k := 1 to 2 do for i := 0 to 5 do n := n + L[i].Len end.", script::ETypeMismatch},
    {ENTS "begin Make(6); for k := 1 to 2 do for i := 0 to 5 do t := t < L[i].Len end.", script::ETypeMismatch},
    {ENTS "begin Make(6); s := 'a'; for k := 1 to 2 do for i := 0 to 5 do t := s + L[i].Len end.", script::ETypeMismatch},
    {ENTS "begin Make(6); for k := 1 to 2 do for i := 0 to 5 do n := n + L[i].Tag end.", script::ETypeMismatch},
    {ENTS "begin Make(6); for k := 1 to 2 do for i := 0 to 5 do n := n + Length(L[i].Len) end.", script::ETypeMismatch},
    // LONGINT sums wrapping past the largest value; REAL products overflowing to infinity.
    {ENTS "begin Make(8); n := 2147483600; for k := 1 to 4 do for i := 0 to 7 do n := n + Length(L[i].Name) * 3;\n"
          "t := 1; u := 1; for k := 1 to 60 do for i := 1 to 7 do begin t := t * L[i].Wide * 1000; u := u * L[i].Wide end;\n"
          "Writeln(IntToStr(n) + ' ' + FloatToStr(t) + ' ' + FloatToStr(u)) end.",
     0},
    // Local targets and operands, a var parameter as the target, the array local too.
    {ENTS "procedure Acc(var v: Real; var c: Longint); var j: Longint; begin for j := 0 to High(L) do begin\n"
          "v := v + L[j].Len; c := c + Length(L[j].Name) end end;\n"
          "function Sum: Real; var B: array of TEnt; j, c: Longint; h: Real; begin SetArrayLength(B, 4); for j := 0 to 3 do\n"
          "B[j] := L[j + 2]; h := 0.5; c := 0; for j := 0 to 3 do begin h := h + B[j].Big; c := c + Length(B[j].Name);\n"
          "h := B[j].Wide * 2 + h end; Result := h + c end;\n"
          "begin Make(9); for k := 1 to 4 do begin Acc(t, n); u := u + Sum end;\n"
          "Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + FloatToStr(u)) end.",
     0},
    // The for variable as the target.
    {ENTS "begin Make(6); for i := 0 to 5 do i := i + Length(L[i].Name); Writeln(IntToStr(i)) end.",
     script::EVariableExpected},
    // Derived objects overriding the methods or not, and one whose field hides Len.
    {ENTS "var g: TArc;\n"
          "begin Make(10); for i := 0 to 9 do if i mod 3 = 0 then begin L[i].Free; g := TArc.Create; g.r := i * 7; L[i] := g;\n"
          "L[i].kind := i mod 4 end else if i mod 3 = 1 then begin L[i].Free; L[i] := TBox.Create; L[i].kind := i mod 5;\n"
          "L[i].a := i end;\n"
          "for k := 1 to 4 do for i := 0 to 9 do begin t := t + L[i].Len; n := n + Length(L[i].Name); u := L[i].Len * k - u end;\n"
          "Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + FloatToStr(u)) end.",
     0},
    {ENTS "var h: THid;\n"
          "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do begin t := t + L[i].Len; if (k = 2) and (i = 3) then begin\n"
          "L[4].Free; h := THid.Create; h.Len := 40.5; h.kind := 1; L[4] := h end end; Writeln(FloatToStr(t)) end.",
     0},
    // A nil element, a freed object, an index out of range, the array shrunk between passes.
    {ENTS "begin Make(6); L[3] := nil; for k := 1 to 2 do for i := 0 to 5 do t := L[i].Len + t end.", script::EClassNotCreated},
    {ENTS "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do begin n := n + Length(L[i].Name); if (k = 2) and (i = 2) then\n"
          "L[4].Free end end.",
     script::EClassAlreadyFreed},
    {ENTS "begin Make(6); for k := 1 to 2 do for i := 0 to 6 do u := u * 0.5 + L[i].Big end.", script::EOutOfRange},
    {ENTS "begin Make(6); for k := 1 to 3 do begin for i := 0 to High(L) do z := z + L[i].Big; Make(5 - k) end;\n"
          "Writeln(FloatToStr(z)) end.",
     0},
};

class ElementMethodAssignments : public ::testing::TestWithParam<Case> {};

TEST_P(ElementMethodAssignments, GiveTheTokenWalksResultInLoopPasses) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

TEST_P(ElementMethodAssignments, GiveTheTokenWalksResultUnderMethodCallRuns) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

INSTANTIATE_TEST_SUITE_P(Programs, ElementMethodAssignments, ::testing::ValuesIn(kCases));

// The hook's own procedure frees elements, puts derived objects or nil in their place, swaps
// them, changes the fields the methods' cases read and shrinks the array while the sums go on.
TEST(ElementMethodAssignmentsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      ENTS "var e: Longint;\n"
           "procedure OnHook; begin e := e + 1; if e mod 13 = 0 then begin L[e mod 6].Free; L[e mod 6] := TArc.Create;\n"
           "L[e mod 6].kind := e mod 4 end else if e mod 19 = 0 then begin L[e mod 6].Free; L[e mod 6] := TBox.Create;\n"
           "L[e mod 6].kind := e mod 5; L[e mod 6].a := e end else if e mod 7 = 0 then L[e mod 6].kind := e mod 5 end;\n"
           "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do begin t := t + L[i].Len; n := Length(L[i].Name) + n;\n"
           "z := z * 0.5 + L[i].Big end; Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + FloatToStr(z) + ' ' + IntToStr(e)) end.",
      ENTS "var e: Longint;\n"
           "procedure OnHook; begin e := e + 1; if e = 60 then SetArrayLength(L, 4) else if e = 85 then L[2] := nil end;\n"
           "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do begin u := u + L[i].Wide; n := n + Length(L[i].Name) end end.",
      ENTS "var e: Longint;\n"
           "procedure OnHook; var g: TEnt; begin e := e + 1; if e mod 5 = 0 then begin g := L[e mod 6];\n"
           "L[e mod 6] := L[(e + 1) mod 6]; L[(e + 1) mod 6] := g end else if e = 77 then L[1].Free end;\n"
           "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do begin t := L[i].Len * 2 - t; m := m + Length(L[i].Name) end end.",
      ENTS "var e: Longint;\n"
           "procedure OnHook; var h: THid; begin e := e + 1; if e = 40 then begin h := THid.Create; h.Len := 2.5; L[0] := h end end;\n"
           "begin Make(6); for k := 1 to 30 do for i := 0 to 5 do begin t := t + L[i].Len; u := L[i].Len + L[i].Big end;\n"
           "Writeln(FloatToStr(t) + ' ' + FloatToStr(u) + ' ' + IntToStr(e)) end.",
  });
}

// At every nesting limit: in the main block and in routines called from a loop.
TEST(ElementMethodAssignmentsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {ENTS "begin Make(4); for k := 1 to 3 do for i := 0 to 3 do begin t := t + L[i].Len; n := Length(L[i].Name) + n;\n"
            "z := k * L[i].Big - z; u := L[i].Len + L[i].Wide end end.",
       ENTS "function F(j: Longint): Real; var c: Longint; h: Real; begin h := 0; for c := 0 to j do begin h := h + L[c].Len;\n"
            "h := Length(L[c].Name) + h end; Result := h end;\n"
            "begin Make(4); for i := 0 to 3 do t := t + F(i) end."},
      1, 16);
}

// Texts of the methods against small string limits, their lengths summed.
TEST(ElementMethodAssignmentsAtStringLimits, GiveTheTokenWalksResult) {
  const char* const texts[] = {
      ENTS "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do begin n := n + Length(L[i].Name); m := Length(L[i].Name) * 2 + m end end.",
      ENTS "var g: TArc; begin Make(6); g := TArc.Create; g.kind := 123456; L[2] := g; for k := 1 to 3 do for i := 0 to 5 do\n"
           "n := n + Length(L[i].Name) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 4, 5, 6, 7, 9, 40, 1000});
}

}  // namespace
