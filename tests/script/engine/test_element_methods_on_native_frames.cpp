// Functions of objects held in an array's elements, used as values without arguments
// (`t := t + L[i].Len`, `n := n + Length(L[i].Name)`), whose bodies dispatch by a case on a field:
// worked out on native frames where nothing can fail, and read by the tokens otherwise. Each
// program runs compiled and as the token walk: the same results, errors and positions, hook
// calls with their Depth, and Depth after. The cases reach what the native frames must refuse or
// match exactly: REAL, DOUBLE and EXTENDED results and fields, Abs and Pi (and names that hide
// them), case statements with and without else, several labels, no label matching, arms of
// blocks and of if statements, derived classes overriding the methods or not, a nil or freed
// element, an index out of range, a division by zero, a real literal inside Abs, and CHAR
// results given to Length; under hook events that free, replace or swap elements, at every
// nesting limit, and at small string limits.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

// Entities of several kinds in one class, dispatched by a case on the kind field; TArc derives
// from it and overrides Len and Name (virtual), TBox derives and overrides nothing.
#define KINDS                                                                                                    \
  "type TEnt = class kind, d: Longint; a, b, c: Real; x: Extended; w: Double; on: Boolean;\n"                    \
  "function Len: Real; virtual; function Name: string; virtual; function Big: Extended; function Wide: Double;\n" \
  "function Letter: Char; function Rough: Real; end;\n"                                                          \
  "TArc = class(TEnt) r: Real; function Len: Real; override; function Name: string; override; end;\n"           \
  "TBox = class(TEnt) h: Longint; end;\n"                                                                         \
  "function TEnt.Len: Real; begin case kind of 0: Result := Abs(b - a); 1: Result := 2 * PI * a;\n"              \
  "2: Result := a * c / 180 * PI; 3: Result := 2 * (a + b) else Result := 0 end end;\n"                          \
  "function TEnt.Name: string; begin case kind of 0: Result := 'LINE'; 1: Result := 'CIRCLE';\n"                 \
  "2: Result := 'ARC'; 3, 4, -7: Result := 'RECT' end end;\n"                                                    \
  "function TEnt.Big: Extended; var q: Extended; k: Longint; begin q := x; case kind of\n"                      \
  "0, 1: begin q := q * 3; if on then q := q + d end; 2: if a > b then q := a - b else q := b / 3;\n"          \
  "3: for k := 1 to d mod 4 do q := q + Abs(k - a) end; Result := q / 7 end;\n"                                  \
  "function TEnt.Wide: Double; begin Result := w; case d mod 3 of 0: Result := w * Pi; 1: Result := -w end end;\n" \
  "function TEnt.Letter: Char; begin case kind of 0: Result := 'L'; 1: Result := 'C' else Result := 'R' end end;\n" \
  "function TEnt.Rough: Real; begin Result := Abs(a - 0.5) + 12 / d end;\n"                                      \
  "function TArc.Len: Real; begin case kind of 2: Result := r * c / 180 * PI else Result := -1 end end;\n"        \
  "function TArc.Name: string; begin Result := 'ARC' + IntToStr(kind) end;\n"                                  \
  "var L: array of TEnt; i, k, n, m: Longint; t, u: Real; z: Extended; s: string;\n"                             \
  "procedure Make(q: Longint); var j: Longint; begin SetArrayLength(L, q); for j := 0 to q - 1 do begin\n"       \
  "L[j] := TEnt.Create; L[j].kind := j mod 5; L[j].a := j mod 11 + 1; L[j].b := j mod 7; L[j].c := 30 + j mod 90;\n" \
  "L[j].d := j + 1; L[j].x := j / 3; L[j].w := j * 1.5; L[j].on := j mod 2 = 0 end end;\n"

// Methods whose bodies exit, take square roots, and call a script function of their fields.
#define QUADS                                                                                                  \
  "type TQ = class kind: Longint; a, b: Real; function Len: Real; function Far: Extended; end;\n"               \
  "function Half(v: Real): Real; begin Result := v / 2 end;\n"                                                   \
  "function TQ.Len: Real; begin if kind = 4 then exit; Result := Sqrt(a * a + b * b); case kind of\n"          \
  "1: begin Result := Result * 2; exit end; 2: Result := -Result; 3: Result := 1 / a end;\n"                  \
  "if kind = 0 then exit; Result := Result + Pi end;\n"                                                         \
  "function TQ.Far: Extended; begin Result := Half(a) + Abs(b - a) end;\n"                                      \
  "var L: array of TQ; i, k: Longint; t: Real; z: Extended;\n"                                                  \
  "procedure Make(q: Longint); var j: Longint; begin SetArrayLength(L, q); for j := 0 to q - 1 do begin\n"       \
  "L[j] := TQ.Create; L[j].kind := j mod 5; L[j].a := j + 0.5; L[j].b := 3 - j end end;\n"

const Case kCases[] = {
    // The shape as it is written: sums of a REAL method and of a text method's length.
    {KINDS "begin Make(20); for k := 1 to 5 do for i := 0 to 19 do begin t := t + L[i].Len; n := n + Length(L[i].Name) end;\n"
           "Writeln(FloatToStr(t) + ' ' + IntToStr(n)); for i := 0 to 19 do L[i].Free end.",
     0},
    // EXTENDED and DOUBLE results and fields, arms of blocks, if statements and for loops, a
    // var section; the results in longer expressions, negated, compared, concatenated.
    {KINDS "begin Make(12); for k := 1 to 3 do for i := 0 to 11 do begin z := z + L[i].Big * k - -L[i].Wide;\n"
           "if L[i].Len > 3 then m := m + 1; s := L[i].Name + '/' + s; u := u + L[i].Wide end;\n"
           "Writeln(FloatToStr(z) + ' ' + FloatToStr(u) + ' ' + IntToStr(m) + ' ' + s) end.",
     0},
    // No label matching and no else: RESULT left as it was made (empty), a label of a negative
    // number matching.
    {KINDS "begin Make(8); for i := 0 to 7 do L[i].kind := i + 3; L[7].kind := -7; for k := 1 to 3 do for i := 0 to 7 do\n"
           "begin s := s + L[i].Name; n := n + Length(L[i].Name); t := t + L[i].Len end;\n"
           "Writeln(s + ' ' + IntToStr(n) + ' ' + FloatToStr(t)) end.",
     0},
    // Derived objects in the elements: TArc overriding both methods (made there, or held by a
    // variable of its class first), TBox overriding neither.
    {KINDS "var g: TArc;\n"
           "begin Make(10); for i := 0 to 9 do if i mod 3 = 0 then begin L[i].Free; g := TArc.Create; g.r := i; L[i] := g;\n"
           "L[i].kind := i mod 4; L[i].c := 40 + i end else if i mod 3 = 1 then begin L[i].Free; L[i] := TBox.Create;\n"
           "L[i].kind := i mod 5; L[i].a := i; L[i].b := 2 end else if i mod 2 = 0 then begin L[i].Free; L[i] := TArc.Create;\n"
           "L[i].kind := 2; L[i].c := 33 + i end;\n"
           "for k := 1 to 4 do for i := 0 to 9 do begin t := t + L[i].Len; n := n + Length(L[i].Name); s := L[i].Name end;\n"
           "Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + s) end.",
     0},
    // A CHAR result given to Length and concatenated.
    {KINDS "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do begin n := n + Length(L[i].Letter); s := s + L[i].Letter end;\n"
           "Writeln(IntToStr(n) + ' ' + s) end.",
     0},
    // A real literal inside Abs, and a division by zero at the element whose d is 0.
    {KINDS "begin Make(6); for k := 1 to 2 do for i := 0 to 5 do t := t + L[i].Rough; Writeln(FloatToStr(t)) end.", 0},
    {KINDS "begin Make(6); L[4].d := 0; for k := 1 to 2 do for i := 0 to 5 do t := t + L[i].Rough end.",
     script::EDivideByZero},
    // A nil element, a freed object, an index out of range, an array emptied: each where it is met.
    {KINDS "begin Make(6); L[3] := nil; for k := 1 to 2 do for i := 0 to 5 do t := t + L[i].Len end.",
     script::EClassNotCreated},
    {KINDS "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do begin n := n + Length(L[i].Name); if (k = 2) and (i = 2) then L[4].Free end end.",
     script::EClassAlreadyFreed},
    {KINDS "begin Make(6); for k := 1 to 2 do for i := 0 to 6 do t := t + L[i].Len end.", script::EOutOfRange},
    {KINDS "begin Make(6); for k := 1 to 3 do begin for i := 0 to High(L) do z := z + L[i].Big; Make(4 - k) end;\n"
           "Writeln(FloatToStr(z)) end.",
     0},
    // A field named as Pi, and a global named as Abs's function: the names the body reads are
    // theirs, as the tokens find them.
    {"type TP = class Pi: Real; kind: Longint; function Len: Real; end;\n"
     "function TP.Len: Real; begin case kind of 0: Result := Pi * 2 else Result := Pi end end;\n"
     "var L: array of TP; i, k: Longint; t: Real;\n"
     "begin SetArrayLength(L, 4); for i := 0 to 3 do begin L[i] := TP.Create; L[i].Pi := i + 0.25; L[i].kind := i mod 2 end;\n"
     "for k := 1 to 3 do for i := 0 to 3 do t := t + L[i].Len; Writeln(FloatToStr(t)) end.",
     0},
    // Functions of REAL results (not methods) with a case statement, Abs and Pi, called with
    // numbers from loops: the same native frames, the same outcome.
    {"function Area(k: Longint; a, b: Real): Real; begin case k of 0: Result := Abs(a - b); 1: Result := Pi * a * a;\n"
     "2, 3: begin Result := a * b; if k = 3 then Result := Result / 2 end; -1: Result := Abs(k) else Result := -a end end;\n"
     "function Turn(k: Longint; a: Extended): Extended; var q: Extended; begin q := a; case k mod 3 of 0: q := q * Pi;\n"
     "1: q := Abs(q - k) / 7 end; Result := q end;\n"
     "var i, k: Longint; t: Real; z: Extended;\n"
     "begin for k := 1 to 4 do for i := -2 to 6 do begin t := t + Area(i, k * 1.5, i); z := z + Turn(i, t) end;\n"
     "Writeln(FloatToStr(t) + ' ' + FloatToStr(z)) end.",
     0},
    {"function Area(k: Longint; a, b: Real): Real; begin case k of 0: Result := Abs(a - b) / (k - 0); 1: Result := Pi * a\n"
     " end end;\n"
     "var i, k: Longint; t: Real;\n"
     "begin for k := 1 to 3 do for i := 1 downto -1 do t := t + Area(i, k, i) end.",
     script::EDivideByZero},
    // A literal index and an index held by a local variable of a function; the array local too.
    {KINDS "function Sum(var A: array of TEnt): Real; var j: Longint; begin Result := 0;\n"
           "for j := 0 to High(A) do Result := Result + A[j].Len + Length(A[j].Name) + A[0].Wide end;\n"
           "function Local: Real; var B: array of TEnt; j: Longint; begin SetArrayLength(B, 3); for j := 0 to 2 do B[j] := L[j + 1];\n"
           "Result := 0; for j := 0 to 2 do Result := Result + B[j].Big + B[1].Len end;\n"
           "begin Make(9); for k := 1 to 4 do t := t + Sum(L) + Local; Writeln(FloatToStr(t)) end.",
     0},
    // Method bodies with exit (at the top, inside a case arm's block, under an if) and Sqrt, and
    // a method calling a script function of its fields: each as the tokens run it.
    {QUADS "begin Make(7); for k := 1 to 3 do for i := 0 to 6 do begin t := t + L[i].Len; z := z + L[i].Far end;\n"
           "Writeln(FloatToStr(t) + ' ' + FloatToStr(z)) end.",
     0},
    {QUADS "begin Make(7); L[5].a := 0; L[5].kind := 3; for k := 1 to 3 do for i := 0 to 6 do t := t + L[i].Len end.",
     script::EDivideByZero},
    // Functions of REAL results with a case statement whose arms exit, call other such functions
    // and Sqrt, Abs and Pi, and a var parameter written before an exit in a case arm.
    {"function Sq(x: Real): Real; begin Result := x * x end;\n"
     "function Pick(k: Longint; a, b: Real): Real; begin Result := Sq(a); case k of 0: exit;\n"
     "1: Result := Sqrt(Sq(a) + Sq(b)); 2: begin Result := Abs(a - b); exit end else Result := Pi * Sq(b) end;\n"
     "Result := Result + 1 end;\n"
     "function Step(var v: Real; k: Longint): Real; begin case k mod 3 of 0: v := v + 1; 1: begin v := v * 2; exit end end;\n"
     "Result := Sq(v) / (k - 5) end;\n"
     "var i, k: Longint; t, u: Real;\n"
     "begin u := 1; for k := 1 to 3 do for i := 0 to 4 do begin t := t + Pick(i mod 4, i * 0.5, k - i) + Step(u, i);\n"
     "if u > 1000 then u := 1 end; Writeln(FloatToStr(t) + ' ' + FloatToStr(u)) end.",
     0},
    {"function Sq(x: Real): Real; begin Result := x * x end;\n"
     "function Step(var v: Real; k: Longint): Real; begin case k mod 3 of 0: v := v + 1; 1: begin v := v * 2; exit end end;\n"
     "Result := Sq(v) / (k - 5) end;\n"
     "var i, k: Longint; t, u: Real;\n"
     "begin u := 1; for k := 1 to 3 do for i := 0 to 8 do t := t + Step(u, i) end.",
     script::EDivideByZero},
};

class ElementMethodsOnNativeFrames : public ::testing::TestWithParam<Case> {};

TEST_P(ElementMethodsOnNativeFrames, GiveTheTokenWalksResultInLoopPasses) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

TEST_P(ElementMethodsOnNativeFrames, GiveTheTokenWalksResultUnderMethodCallRuns) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

INSTANTIATE_TEST_SUITE_P(Programs, ElementMethodsOnNativeFrames, ::testing::ValuesIn(kCases));

// The hook's own procedure frees objects of the array, puts objects of the derived classes in
// their place, leaves elements nil, swaps them or shrinks the array while the reads go on.
TEST(ElementMethodsOnNativeFramesUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      KINDS "var e: Longint;\n"
            "procedure OnHook; begin e := e + 1; if e mod 11 = 0 then begin L[e mod 6].Free; L[e mod 6] := TArc.Create;\n"
            "L[e mod 6].kind := e mod 4; L[e mod 6].c := e end else if e mod 17 = 0 then begin L[e mod 6].Free;\n"
            "L[e mod 6] := TBox.Create; L[e mod 6].kind := e mod 5; L[e mod 6].a := e end end;\n"
            "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do begin t := t + L[i].Len; n := n + Length(L[i].Name) end;\n"
            "Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + IntToStr(e)) end.",
      KINDS "var e: Longint;\n"
            "procedure OnHook; begin e := e + 1; if e = 70 then L[3].Free end;\n"
            "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do begin z := z + L[i].Big; s := L[i].Name end end.",
      KINDS "var e: Longint;\n"
            "procedure OnHook; begin e := e + 1; if e = 90 then L[4] := nil else if e = 50 then SetArrayLength(L, 5) end;\n"
            "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do n := n + Length(L[i].Name) end.",
      KINDS "var e: Longint;\n"
            "procedure OnHook; var w: TEnt; begin e := e + 1; if e mod 7 = 0 then begin w := L[e mod 6]; L[e mod 6] := L[(e + 1) mod 6];\n"
            "L[(e + 1) mod 6] := w; w.kind := e mod 5; w.a := e / 4 end end;\n"
            "begin Make(6); for k := 1 to 50 do for i := 0 to 5 do begin t := t + L[i].Len * L[i].Wide; s := L[i].Name end;\n"
            "Writeln(FloatToStr(t) + ' ' + s + ' ' + IntToStr(e)) end.",
      // The hook changes the fields a method's exits and case depend on while the reads go on.
      QUADS "var e: Longint;\n"
            "procedure OnHook; begin e := e + 1; if e mod 5 = 0 then L[e mod 7].kind := e mod 6 else if e mod 9 = 0 then\n"
            "L[e mod 7].a := e / 3 end;\n"
            "begin Make(7); for k := 1 to 30 do for i := 0 to 6 do begin t := t + L[i].Len; z := z + L[i].Far end;\n"
            "Writeln(FloatToStr(t) + ' ' + FloatToStr(z) + ' ' + IntToStr(e)) end.",
  });
}

// The reads at every nesting limit: in the main block, in a function called from a loop, and
// inside Length's argument, where the method's own case meets the limit.
TEST(ElementMethodsOnNativeFramesAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {KINDS "begin Make(4); for k := 1 to 3 do for i := 0 to 3 do begin t := t + L[i].Len; n := n + Length(L[i].Name);\n"
             "z := z + L[i].Big end end.",
       KINDS "function F(j: Longint): Real; var q: Longint; begin Result := 0; for q := 0 to j do Result := Result + L[q].Len\n"
             " + Length(L[q].Name) end;\n"
             "begin Make(4); for i := 0 to 3 do t := t + F(i) end.",
       QUADS "begin Make(5); for k := 1 to 3 do for i := 0 to 4 do begin t := t + L[i].Len; z := z + L[i].Far end end."},
      1, 16);
}

// Texts of the methods against small string limits, concatenated after.
TEST(ElementMethodsOnNativeFramesAtStringLimits, GiveTheTokenWalksResult) {
  const char* const texts[] = {
      KINDS "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do begin s := L[i].Name; n := n + Length(L[i].Name) end end.",
      KINDS "begin Make(6); for k := 1 to 3 do for i := 0 to 5 do s := s + L[i].Name end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 3, 4, 5, 6, 7, 12, 40, 1000});
}

}  // namespace
