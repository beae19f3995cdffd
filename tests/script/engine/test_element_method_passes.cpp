// Methods of the script called as statements on objects held in array elements inside whole
// loop passes (`for i := 0 to n do a[i].Bump(k + i)`): each pass finds its element afresh before
// it runs, and a pass whose element is out of range, nil, freed, of another class than the one
// the passes were made for, or freed earlier in the same pass, is left to the statements' own
// way, which raises the error where the token walk raises it. An index other than the loop's
// variable is taken only where nothing in the pass writes it. Each program runs compiled and as
// the token walk, unhooked, hooked with stops and quiet countdowns, under the hook's events that
// free, replace or nil the objects or shrink the array, and at nesting limits.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class ElementMethodPasses : public ::testing::TestWithParam<Case> {};

TEST_P(ElementMethodPasses, GiveTheTokenWalksResultInLoopPasses) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

TEST_P(ElementMethodPasses, GiveTheTokenWalksResultUnderMethodCallRuns) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

// An item class with straight methods (one with a local variable and branches, one writing a
// global), a derived class overriding two of them, the array a of items made by Make(n), Mixed(n)
// making items of both classes in turn, and Total summing them.
#define ITEMS                                                                                                     \
  "type TItem = class v: Longint; procedure Bump(d: Longint); function Get: Longint;\n"                        \
  "procedure Turn(d: Longint); virtual; procedure Mix(d: Longint); procedure Walk(d: Longint);\n"              \
  "procedure Drop(d: Longint); procedure Side(d: Longint); constructor Fresh(d: Longint);\n"                  \
  "function Scaled(d: Longint): Longint; virtual; end;\n"                                                                          \
  "TItem2 = class(TItem) w: Longint; procedure Bump(d: Longint); procedure Turn(d: Longint); override;\n"      \
  "function Scaled(d: Longint): Longint; override; end;\n" \
  "var a: array of TItem; i, j, k, s: Longint; o: TItem;\n"                                                     \
  "procedure TItem.Bump(d: Longint); begin v := v + d mod 7 end;\n"                                            \
  "function TItem.Get: Longint; begin Result := v end;\n"                                                      \
  "procedure TItem.Turn(d: Longint); begin v := (v * 3 + d) mod 1000 end;\n"                                    \
  "procedure TItem.Mix(d: Longint); var t, u: Longint; begin t := d * 3; u := t mod 5;\n"                     \
  "if t mod 2 = 0 then v := v + t - u else begin v := v - 1; if v < -50 then v := 50 end end;\n"              \
  "procedure TItem.Walk(d: Longint); begin v := v + d; j := j + 1 end;\n"                                       \
  "constructor TItem.Fresh(d: Longint); begin v := d end;\n"                                                   \
  "function TItem.Scaled(d: Longint): Longint; begin Result := v * 2 + d end;\n"                                \
  "function TItem2.Scaled(d: Longint): Longint; begin Result := w - d end;\n"                                   \
  "procedure TItem.Side(d: Longint); begin if d mod 3 = 0 then v := v + d else if v > 40 then v := v - 7\n"    \
  "else begin v := v * 2; j := j + 1 end end;\n"                                                                \
  "procedure TItem.Drop(d: Longint); begin v := v + d; if v > 300 then Free end;\n"                            \
  "procedure TItem2.Bump(d: Longint); begin w := w + 1; v := v + 100 end;\n"                                    \
  "procedure TItem2.Turn(d: Longint); begin v := v - d; w := w + 2 end;\n"                                      \
  "procedure Make(n: Longint); var m: Longint; begin SetArrayLength(a, n); for m := 0 to n - 1 do\n"            \
  "a[m] := TItem.Create end;\n"                                                                                 \
  "procedure Mixed(n: Longint); var m: Longint; begin SetArrayLength(a, n); for m := 0 to n - 1 do\n"           \
  "if m mod 2 = 0 then a[m] := TItem.Create else a[m] := TItem2.Create end;\n"                                  \
  "function Total: Longint; var m: Longint; begin Result := 0; for m := 0 to High(a) do\n"                      \
  "if a[m] <> nil then Result := Result + a[m].Get * (m + 1) end;\n"

const Case kCases[] = {
    // The everyday shape, the sum read back with the method function.
    {ITEMS "begin Make(30); for k := 1 to 40 do for i := 0 to 29 do a[i].Bump(k * 3 + i * i);\n"
           "Writeln(IntToStr(Total)); for i := 0 to 29 do begin s := s + a[i].Get; a[i].Free end; Writeln(IntToStr(s)) end.",
     0},
    // A body of branches, one writing a global; two calls on neighbours in one pass.
    {ITEMS "begin Make(12); for k := 1 to 30 do for i := 0 to 10 do begin a[i].Side(k + i); a[i + 1].Side(k * i) end;\n"
           "Writeln(IntToStr(Total) + ' ' + IntToStr(j)) end.",
     0},
    // A method function's value read in a sum inside the passes, beside a call on the element.
    {ITEMS "begin Make(12); for k := 1 to 30 do for i := 0 to 11 do begin s := s + a[i].Get; a[i].Bump(k * i) end;\n"
           "Writeln(IntToStr(s) + ' ' + IntToStr(Total)) end.",
     0},
    // Method functions of the elements read in sums: with arguments, an index plus a literal, a
    // virtual one over both classes in turn, beside statements of numbers and of objects.
    {ITEMS "begin Make(10); for k := 1 to 30 do for i := 0 to 8 do begin s := (s + a[i + 1].Scaled(k - i)) mod 100000;\n"
           "a[i].Bump(s) end; Writeln(IntToStr(s) + ' ' + IntToStr(Total)) end.",
     0},
    {ITEMS "begin Mixed(8); for k := 1 to 30 do for i := 0 to 7 do begin j := j + a[i].Scaled(k) * 3 - i; a[i].Turn(j) end;\n"
           "Writeln(IntToStr(j) + ' ' + IntToStr(Total)) end.",
     0},
    {ITEMS "begin Make(10); for k := 1 to 20 do for i := 9 downto 0 do begin s := s + i; s := s - a[i].Get * 2 end;\n"
           "Writeln(IntToStr(s)) end.",
     0},
    // A method function of an element nil at a late pass, out of range, freed by the pass.
    {ITEMS "begin Make(10); for k := 1 to 30 do begin if k = 19 then a[3] := nil; for i := 0 to 9 do s := s + a[i].Scaled(k) end;\n"
           "Writeln(IntToStr(s)) end.",
     script::EClassNotCreated},
    {ITEMS "begin Make(10); for k := 1 to 4 do for i := 0 to 9 do s := s + a[i + 1].Get; Writeln(IntToStr(s)) end.",
     script::EOutOfRange},
    {ITEMS "begin Make(6); o := TItem.Create; for k := 1 to 4 do begin if k = 3 then o := a[0];\n"
           "for i := 0 to 5 do begin o.Free; s := s + a[i].Get; o := TItem.Fresh(k) end end; Writeln(IntToStr(s)) end.",
     script::EClassAlreadyFreed},
    // A body with local variables (no straight one: the statement's own way), beside one that
    // is; neighbours by an index plus or minus a literal; down to.
    {ITEMS "begin Make(16); for k := 1 to 25 do for i := 14 downto 1 do begin a[i + 1].Mix(k - i); a[i - 1].Bump(i) end;\n"
           "Writeln(IntToStr(Total)) end.",
     0},
    // A virtual method, the two classes alternating in the array: each pass of the other class
    // is left to the statement, which finds the other version.
    {ITEMS "begin Mixed(10); for k := 1 to 30 do for i := 0 to 9 do a[i].Turn(k + i); Writeln(IntToStr(Total)) end.",
     0},
    // The derived class's own Bump in a few elements only, one element changing class late.
    {ITEMS "begin Make(20); a[7].Free; a[7] := TItem2.Create; for k := 1 to 30 do begin for i := 0 to 19 do a[i].Bump(k);\n"
           "if k = 20 then begin a[15].Free; a[15] := TItem2.Create end end; Writeln(IntToStr(Total)) end.",
     0},
    // A nil element met at a late pass.
    {ITEMS "begin Make(10); for k := 1 to 30 do begin if k = 17 then a[6] := nil; for i := 0 to 9 do a[i].Bump(k) end;\n"
           "Writeln(IntToStr(Total)) end.",
     script::EClassNotCreated},
    // An element never given an object.
    {ITEMS "begin Make(10); a[9] := nil; for k := 1 to 3 do for i := 0 to 9 do a[i].Bump(k); Writeln(IntToStr(Total)) end.",
     script::EClassNotCreated},
    // An object freed by its own method (its body is no straight one): the next call on it.
    {ITEMS "begin Make(8); for k := 1 to 30 do for i := 0 to 7 do a[i].Drop(k + i); Writeln(IntToStr(Total)) end.",
     script::EClassAlreadyFreed},
    // The same object freed earlier in the pass through a variable, then called in the element.
    {ITEMS "begin Make(6); o := a[2]; for k := 1 to 4 do for i := 0 to 5 do begin a[i].Bump(k); o.Free; o := TItem.Fresh(i) end;\n"
           "Writeln(IntToStr(Total)) end.",
     script::EClassAlreadyFreed},
    {ITEMS "begin Make(6); o := a[0]; for k := 1 to 4 do for i := 0 to 5 do begin o.Free; o := TItem.Fresh(k); a[i].Bump(k) end;\n"
           "Writeln(IntToStr(Total)) end.",
     script::EClassAlreadyFreed},
    {ITEMS "begin Make(6); o := TItem.Create; for k := 1 to 4 do begin if k = 3 then o := a[0];\n"
           "for i := 0 to 5 do begin o.Free; a[i].Bump(k); o := TItem.Fresh(k) end end; Writeln(IntToStr(Total)) end.",
     script::EClassAlreadyFreed},
    {ITEMS "begin Make(6); o := TItem.Create; for k := 1 to 40 do begin if k = 30 then o := a[3];\n"
           "for i := 0 to 5 do begin o.Bump(i); a[i].Side(k); o.Free; o := TItem.Fresh(k + i) end end;\n"
           "Writeln(IntToStr(Total)) end.",
     script::EClassAlreadyFreed},
    // A variable's object and an element's in one pass, objects made and freed beside them.
    {ITEMS "begin Make(9); o := TItem.Create; for k := 1 to 20 do for i := 0 to 8 do begin o.Bump(i); a[i].Turn(k);\n"
           "o.Free; o := TItem.Fresh(i); a[8 - i].Bump(o.v + k) end; Writeln(IntToStr(Total) + ' ' + IntToStr(o.v)) end.",
     0},
    // An index out of range at the last pass of every entry, above and below.
    {ITEMS "begin Make(10); for k := 1 to 5 do for i := 0 to 10 do a[i].Bump(k); Writeln(IntToStr(Total)) end.",
     script::EOutOfRange},
    {ITEMS "begin Make(6); for k := 1 to 9 do for i := 5 downto 0 do a[i - 1].Bump(k); Writeln(IntToStr(Total)) end.",
     script::EOutOfRange},
    // The index another variable: the outer loop's, one a plain assignment of the pass writes,
    // one the method itself writes (a global), growing out of range.
    {ITEMS "begin Make(10); for k := 0 to 9 do for i := 1 to 20 do a[k].Bump(i); Writeln(IntToStr(Total)) end.",
     0},
    {ITEMS "begin Make(10); for k := 1 to 20 do for i := 0 to 9 do begin j := 9 - i; a[j].Bump(k + j) end;\n"
           "Writeln(IntToStr(Total)) end.",
     0},
    {ITEMS "begin Make(10); for k := 1 to 5 do for i := 0 to 9 do begin a[j].Walk(i); a[j].Bump(k) end;\n"
           "Writeln(IntToStr(Total) + ' ' + IntToStr(j)) end.",
     script::EOutOfRange},
    {ITEMS "begin Make(10); for k := 1 to 3 do for i := 0 to 2 do a[j].Walk(k); Writeln(IntToStr(Total) + ' ' + IntToStr(j)) end.",
     0},
    // The array a routine's local, its passes in a function called again and again.
    {"type TC = class n: Longint; procedure Add(d: Longint); function Get: Longint; end;\n"
     "procedure TC.Add(d: Longint); begin n := n + d mod 11 end;\n"
     "function TC.Get: Longint; begin Result := n end;\n"
     "function Run(m: Longint): Longint; var b: array of TC; j, r: Longint; begin SetArrayLength(b, 7);\n"
     "for j := 0 to 6 do b[j] := TC.Create; for r := 1 to m do for j := 0 to 6 do b[j].Add(r * j);\n"
     "Result := 0; for j := 0 to 6 do begin Result := Result + b[j].Get; b[j].Free end end;\n"
     "var t, q: Longint; begin for q := 1 to 12 do t := t + Run(q * 5); Writeln(IntToStr(t)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, ElementMethodPasses, ::testing::ValuesIn(kCases));

// The hook's procedure frees an element's object, puts one of the derived class in its place,
// nils an element, shrinks the array, while the loop calls methods on the elements.
TEST(ElementMethodPassesUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h mod 37 = 0 then begin a[h mod 10].Free;\n"
            "a[h mod 10] := TItem2.Create end end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Bump(k + i); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 230 then a[4].Free end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Mix(k); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 170 then a[8] := nil end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Turn(k); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 310 then SetArrayLength(a, 4) end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Bump(k); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 120 then begin a[2].Free; a[2] := TItem.Create end end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do begin s := s + a[i].Get; a[i].Bump(k) end;\n"
            "Writeln(IntToStr(Total) + ' ' + IntToStr(s)) end.",
  });
}

// A recursion whose every level runs passes over the elements, ending at the nesting limit, and
// the everyday shape at every small limit, where the call's levels meet the limit.
TEST(ElementMethodPassesAtNestingLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      ITEMS "procedure Rec(d: Longint); var m: Longint; begin for m := 0 to 4 do a[m].Mix(d + m); Rec(d + 1) end;\n"
            "begin Make(5); Rec(0) end.",
      scripttest::kLoopPassRuns);
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {ITEMS "begin Make(4); for k := 1 to 6 do for i := 0 to 3 do begin a[i].Bump(k); a[3 - i].Turn(i) end;\n"
             "Writeln(IntToStr(Total)) end."},
      2, 14);
}

}  // namespace
