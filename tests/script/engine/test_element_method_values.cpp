// Functions of objects held in an array's elements used as values (`t := t + L[i].Len`,
// `n := n + Length(L[i].Name)`, `if L[i].Len > 2 then`): the statements around them compiled,
// the element, its object and the call read as the token walk reads them at every run. A nil
// element, a freed object, an object of another class (derived, with the method overridden or
// not), an index out of range, a call that fails inside the method, a `case` on a field with
// no matching label and with or without else, all fail or run as the token walk does. Each
// program runs compiled and as the token walk, unhooked, hooked with stops and with the engine
// let to skip statements, at nesting limits and under hook events that free, replace or drop
// elements and resize the array.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

// Entities of several kinds in one class, dispatched by a case on the kind field; a derived
// class overriding nothing, another class with a method of the same name; Make(n) fills L.
#define ENTS                                                                                                 \
  "type TEnt = class kind, d: Longint; a, b, c: Real; function Len: Real; function Name: string;\n"             \
  "function Scaled(f: Longint): Real; function Code: Longint; end;\n"                                        \
  "TBig = class(TEnt) w: Longint; end; TOther = class kind: Longint; function Len: Real; end;\n"             \
  "function TEnt.Len: Real; begin case kind of 0: Result := Abs(b - a); 1: Result := 2 * PI * a;\n"          \
  "2: Result := a * c / 180 * PI; 3: Result := 2 * (a + b) else Result := 0 end end;\n"                      \
  "function TEnt.Name: string; begin case kind of 0: Result := 'LINE'; 1: Result := 'CIRCLE';\n"             \
  "2: Result := 'ARC'; 3, 4, 5: Result := 'RECT' end end;\n"                                                     \
  "function TEnt.Scaled(f: Longint): Real; begin Result := Len * f end;\n"                                   \
  "function TEnt.Code: Longint; begin case kind of 0, 2: Result := 12 div (kind + 1); 1: Result := 100 div d;\n" \
  "3, 4, 6: Result := kind * 7 else Result := -1 end end;\n"                                                    \
  "function TOther.Len: Real; begin Result := kind end;\n"                                                   \
  "var L: array of TEnt; i, k, n, c: Longint; t: Real; s: string;\n"                                         \
  "procedure Make(m: Longint); var j: Longint; begin SetArrayLength(L, m); for j := 0 to m - 1 do begin\n"   \
  "L[j] := TEnt.Create; L[j].kind := j mod 5; L[j].a := j mod 11 + 1; L[j].b := j mod 7; L[j].c := 30 + j mod 90; L[j].d := j + 1 end end;\n"

const Case kCases[] = {
    // The shape as it is written: sums of a real function and of a text function's length.
    {ENTS "begin Make(20); for k := 1 to 5 do for i := 0 to 19 do begin t := t + L[i].Len; n := n + Length(L[i].Name) end;\n"
          "Writeln(FloatToStr(t) + ' ' + IntToStr(n)); for i := 0 to 19 do L[i].Free end.",
     0},
    // In longer expressions, negated, with arguments, in conditions, twice in one statement.
    {ENTS "begin Make(12); for k := 1 to 4 do for i := 0 to 10 do begin t := t - L[i].Len * 2 + L[i + 1].Scaled(k);\n"
          "c := c + L[i].Code * k - -L[i + 1].Code; if L[i].Len > 3 then n := n + 1;\n"
          "s := L[i].Name + '/' + L[i + 1].Name end;\n"
          "Writeln(FloatToStr(t) + ' ' + IntToStr(c) + ' ' + IntToStr(n) + ' ' + s) end.",
     0},
    // Classes alternating in the elements: derived objects, whose method is the base's.
    {ENTS "begin Make(10); for i := 0 to 9 do if i mod 3 = 0 then begin L[i].Free; L[i] := TBig.Create; L[i].kind := i mod 4; L[i].d := i;\n"
          "L[i].a := i end; for k := 1 to 6 do for i := 0 to 9 do t := t + L[i].Len + L[i].Code;\n"
          "Writeln(FloatToStr(t)) end.",
     0},
    // A case with no matching label and no else: the result left as it was.
    {ENTS "begin Make(8); for i := 0 to 7 do L[i].kind := i + 3; for k := 1 to 3 do for i := 0 to 7 do begin\n"
          "s := s + L[i].Name; t := t + L[i].Len end; Writeln(s + ' ' + FloatToStr(t)) end.",
     0},
    // A division by zero inside the method, at the element where it happens.
    {ENTS "begin Make(8); L[6].d := 0; for k := 1 to 2 do for i := 0 to 7 do c := c + L[i].Code * 2 end.", script::EDivideByZero},
    // A nil element: at the first read, and after passes.
    {ENTS "begin Make(8); L[0] := nil; for i := 0 to 7 do t := t + L[i].Len end.", script::EClassNotCreated},
    {ENTS "begin Make(8); L[5] := nil; for k := 1 to 3 do for i := 0 to 7 do t := t + L[i].Len end.",
     script::EClassNotCreated},
    {ENTS "begin SetArrayLength(L, 4); for i := 0 to 3 do c := c + L[i].Code end.", script::EClassNotCreated},
    // A freed object, freed in the loop itself.
    {ENTS "begin Make(8); for k := 1 to 3 do for i := 0 to 7 do begin t := t + L[i].Len; if (k = 2) and (i = 4) then L[6].Free end end.",
     script::EClassAlreadyFreed},
    // An index out of range, at the first read and later.
    {ENTS "begin Make(8); for i := 0 to 7 do t := t + L[i - 1].Len end.", script::EOutOfRange},
    {ENTS "begin Make(8); for i := 0 to 9 do t := t + L[i].Len * 2 end.", script::EOutOfRange},
    // The array resized and refilled between reads.
    {ENTS "begin Make(8); for k := 1 to 4 do begin for i := 0 to High(L) do t := t + L[i].Len; Make(8 - k) end;\n"
          "Writeln(FloatToStr(t)) end.",
     0},
    // The element read from a function, where the function's frame holds the array.
    {ENTS "function Sum(var A: array of TEnt): Real; var j: Longint; begin Result := 0;\n"
          "for j := 0 to High(A) do Result := Result + A[j].Len end;\n"
          "begin Make(9); for k := 1 to 4 do t := t + Sum(L); Writeln(FloatToStr(t)) end.",
     0},
};

class ElementMethodValues : public ::testing::TestWithParam<Case> {};

TEST_P(ElementMethodValues, GiveTheTokenWalksResultInLoopPasses) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

TEST_P(ElementMethodValues, GiveTheTokenWalksResultUnderMethodCallRuns) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

INSTANTIATE_TEST_SUITE_P(Programs, ElementMethodValues, ::testing::ValuesIn(kCases));

// The hook's own procedure frees objects of the array, puts objects of other classes in their
// place, leaves elements nil or resizes the array while the reads go on.
TEST(ElementMethodValuesUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      ENTS "var e: Longint;\n"
           "procedure OnHook; begin e := e + 1; if e mod 13 = 0 then begin L[e mod 6].Free; L[e mod 6] := TBig.Create;\n"
           "L[e mod 6].kind := e mod 5; L[e mod 6].a := e end end;\n"
           "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do begin t := t + L[i].Len; n := n + Length(L[i].Name) end;\n"
           "Writeln(FloatToStr(t) + ' ' + IntToStr(n) + ' ' + IntToStr(e)) end.",
      ENTS "var e: Longint;\n"
           "procedure OnHook; begin e := e + 1; if e = 70 then L[3].Free end;\n"
           "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do t := t + L[i].Len end.",
      ENTS "var e: Longint;\n"
           "procedure OnHook; begin e := e + 1; if e = 90 then L[4] := nil else if e = 50 then SetArrayLength(L, 5) end;\n"
           "begin Make(6); for k := 1 to 40 do for i := 0 to 5 do c := c + L[i].Code end.",
      ENTS "var e: Longint;\n"
           "procedure OnHook; var w: TEnt; begin e := e + 1; if e mod 7 = 0 then begin w := L[e mod 6]; L[e mod 6] := L[(e + 1) mod 6];\n"
           "L[(e + 1) mod 6] := w end end;\n"
           "begin Make(6); for k := 1 to 50 do for i := 0 to 5 do begin t := t + L[i].Scaled(k) * L[i].Len; s := L[i].Name end;\n"
           "Writeln(FloatToStr(t) + ' ' + s + ' ' + IntToStr(e)) end.",
  });
}

// Reads of elements' methods at every nesting limit: in the main block and in a function called
// from a loop, where the method's own case meets the limit.
TEST(ElementMethodValuesAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {ENTS "begin Make(4); for k := 1 to 3 do for i := 0 to 3 do begin t := t + L[i].Scaled(2); s := s + L[i].Name end end.",
       ENTS "function F(j: Longint): Real; var m: Longint; begin Result := 0; for m := 0 to j do Result := Result + L[m].Len end;\n"
            "begin Make(4); for i := 0 to 4 do t := t + F(i) end."},
      1, 14);
}

}  // namespace
