// Methods of the script called as statements on objects held in array elements
// (`a[i].Bump(k + i)`, `a[i + 1].Reset`), by the listed statements' object path: each call finds
// the element afresh and takes the method found for the element's declared class and its
// object's class; anything else (a nil element, a freed object, an index out of range, another
// class, a member that is a field or the root Free with arguments) is left to the general path,
// which raises the error where the token walk does. Each program runs compiled and as the token
// walk, unhooked, hooked with stops and quiet countdowns, under the hook's events that free,
// replace or nil the objects or shrink the array, and at nesting limits.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class ElementMethodStatements : public ::testing::TestWithParam<Case> {};

TEST_P(ElementMethodStatements, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

TEST_P(ElementMethodStatements, GiveTheTokenWalksResultInLoopPasses) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kLoopPassRuns);
}

// An item class, one derived from it with a Bump of its own and its version of the virtual
// Turn, another class of the same member names, the array a of items made by Make(n) and Total
// summing them.
#define ITEMS                                                                                          \
  "type TItem = class v: Longint; procedure Bump(d: Longint); function Get: Longint; procedure Reset;\n" \
  "procedure Twice(d: Longint); procedure Turn(d: Longint); virtual; end;\n"                                                                 \
  "TItem2 = class(TItem) w: Longint; procedure Bump(d: Longint); procedure Turn(d: Longint); override; end;\n"                                \
  "TOther = class v: Longint; procedure Bump(d: Longint); end;\n"                                       \
  "var a: array of TItem; i, k, s: Longint; o: TOther;\n"                                               \
  "procedure TItem.Bump(d: Longint); begin v := v + d mod 7 end;\n"                                     \
  "function TItem.Get: Longint; begin Result := v end;\n"                                               \
  "procedure TItem.Reset; begin v := 0 end;\n"                                                          \
  "procedure TItem.Twice(d: Longint); begin Bump(d); Bump(d + 1) end;\n"                                \
  "procedure TItem2.Bump(d: Longint); begin w := w + 1; v := v + 100 end;\n"                            \
  "procedure TItem.Turn(d: Longint); begin v := v * 3 mod 1000 + d end;\n" \
  "procedure TItem2.Turn(d: Longint); begin v := v - d; w := w + 2 end;\n" \
  "procedure TOther.Bump(d: Longint); begin v := v - d end;\n"                                          \
  "procedure Make(n: Longint); var j: Longint; begin SetArrayLength(a, n); for j := 0 to n - 1 do\n"    \
  "a[j] := TItem.Create end;\n"                                                                         \
  "function Total: Longint; var j: Longint; begin Result := 0; for j := 0 to High(a) do\n"              \
  "if a[j] <> nil then Result := Result + a[j].Get * (j + 1) end;\n"

const Case kCases[] = {
    // The everyday shape: every object bumped over and over.
    {ITEMS "begin Make(20); for k := 1 to 30 do for i := 0 to 19 do a[i].Bump(k + i);\n"
           "Writeln(IntToStr(Total)); for i := 0 to 19 do a[i].Free end.",
     0},
    // Neighbours by an index plus or minus a literal, a method without arguments, one calling
    // the class's own methods, a function's result left unused.
    {ITEMS "begin Make(12); for k := 1 to 20 do for i := 1 to 10 do begin a[i + 1].Bump(k); a[i - 1].Twice(i * k);\n"
           "if k mod 5 = 0 then a[i].Reset; a[i].Get end; Writeln(IntToStr(Total)) end.",
     0},
    // Objects of the derived class among the items: their own Bump where the element's object is
    // of that class (the method found again for each pair of classes).
    {ITEMS "begin Make(10); for i := 0 to 9 do if i mod 3 = 0 then begin a[i].Free; a[i] := TItem2.Create end;\n"
           "for k := 1 to 25 do begin for i := 0 to 9 do a[i].Bump(k);\n"
           "if k = 12 then begin a[4].Free; a[4] := TItem2.Create end end; Writeln(IntToStr(Total)) end.",
     0},
    // A virtual method: the version of each element's object's class, objects of both classes
    // in turn in one element.
    {ITEMS "begin Make(8); for k := 1 to 30 do for i := 0 to 7 do begin a[i].Turn(k + i);\n"
           "if (i + k) mod 6 = 0 then begin a[i].Free; if k mod 2 = 0 then a[i] := TItem2.Create else a[i] := TItem.Create end end;\n"
           "Writeln(IntToStr(Total)) end.",
     0},
    // A nil element met at a late pass: the error where the tokens raise it.
    {ITEMS "begin Make(10); for k := 1 to 30 do begin if k = 17 then a[6] := nil; for i := 0 to 9 do a[i].Bump(k) end;\n"
           "Writeln(IntToStr(Total)) end.",
     script::EClassNotCreated},
    // A freed object met later.
    {ITEMS "begin Make(10); for k := 1 to 30 do begin for i := 0 to 9 do a[i].Bump(k + i); if k = 21 then a[9].Free end;\n"
           "Writeln(IntToStr(Total)) end.",
     script::EClassAlreadyFreed},
    // An index out of range at the last element of every pass.
    {ITEMS "begin Make(10); for k := 1 to 5 do for i := 0 to 10 do a[i].Bump(k); Writeln(IntToStr(Total)) end.",
     script::EOutOfRange},
    // Out of range below zero, after passes that ran.
    {ITEMS "begin Make(6); for k := 1 to 9 do for i := 5 downto 0 do a[i - (k div 8)].Bump(k); Writeln(IntToStr(Total)) end.",
     script::EOutOfRange},
    // The method frees the next element's object and makes another: every call finds its
    // element afresh.
    {ITEMS "procedure Renew(j: Longint); begin if (j >= 0) and (j <= High(a)) then begin a[j].Free;\n"
           "a[j] := TItem.Create end end;\n"
           "begin Make(8); for k := 1 to 20 do for i := 0 to 7 do begin a[i].Bump(k); if (i + k) mod 5 = 0 then Renew(i + 1) end;\n"
           "Writeln(IntToStr(Total)) end.",
     0},
    // A member that is a field, the root Free given arguments: the tokens' errors.
    {ITEMS "begin Make(4); for k := 1 to 10 do for i := 0 to 3 do a[i].Bump(k); a[1].v; Writeln(IntToStr(Total)) end.",
     script::EAssignmentExpected},
    {ITEMS "begin Make(4); for k := 1 to 10 do for i := 0 to 3 do a[i].Bump(k); for i := 0 to 3 do a[i].Free(1);\n"
           "Writeln(IntToStr(Total)) end.",
     script::ECloseRoundExpected},
    // The array a routine's local, the loops inside it, an argument of a call and of a division
    // that fails at a late pass.
    {"type TC = class n: Longint; procedure Add(d: Longint); end;\n"
     "procedure TC.Add(d: Longint); begin n := n + 1000 div d end;\n"
     "function Run(m: Longint): Longint; var b: array of TC; j, r: Longint; begin SetArrayLength(b, 5);\n"
     "for j := 0 to 4 do b[j] := TC.Create; for r := 1 to m do for j := 0 to 4 do b[j].Add(Length(IntToStr(r)) * (m - r));\n"
     "Result := 0; for j := 0 to 4 do begin Result := Result + b[j].n; b[j].Free end end;\n"
     "begin Writeln(IntToStr(Run(5))); Writeln(IntToStr(Run(40))) end.",
     script::EDivideByZero},
    // Inside a with statement, and an element given an object of another class through a
    // variable of TObject: left to the tokens.
    {ITEMS "begin Make(5); o := TOther.Create; for k := 1 to 12 do with o do for i := 0 to 4 do begin a[i].Bump(k); Bump(1) end;\n"
           "Writeln(IntToStr(Total) + ' ' + IntToStr(o.v)); o.Free end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, ElementMethodStatements, ::testing::ValuesIn(kCases));

// The hook's procedure frees an object, puts another (of the derived class) in its place, nils
// an element, shrinks the array: the next call on that element is the tokens'.
TEST(ElementMethodStatementsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h mod 41 = 0 then begin a[h mod 10].Free;\n"
            "a[h mod 10] := TItem2.Create end end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Bump(k + i); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 250 then a[3].Free end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Bump(k); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 180 then a[7] := nil end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Twice(k); Writeln(IntToStr(Total)) end.",
      ITEMS "var h: Longint; procedure OnHook; begin h := h + 1; if h = 300 then SetArrayLength(a, 4) end;\n"
            "begin Make(10); for k := 1 to 60 do for i := 0 to 9 do a[i].Bump(k); Writeln(IntToStr(Total)) end.",
  });
}

// A recursion whose every level calls methods on the elements, ending at the nesting limit, and
// the everyday shape at small limits, where the call's levels meet the limit.
TEST(ElementMethodStatementsAtNestingLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAcrossDeepLimits(
      ITEMS "procedure Rec(d: Longint); var j: Longint; begin for j := 0 to 4 do a[j].Twice(d + j); Rec(d + 1) end;\n"
            "begin Make(5); Rec(0) end.",
      scripttest::kMethodCallRuns);
  scripttest::ExpectTheTokenWalksResultAtSmallLimits(
      ITEMS "begin Make(4); for k := 1 to 6 do for i := 0 to 3 do a[i].Twice(k + i); Writeln(IntToStr(Total)) end.");
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {ITEMS "begin Make(3); for k := 1 to 4 do for i := 0 to 2 do begin a[i].Bump(k); a[i].Twice(i) end;\n"
             "Writeln(IntToStr(Total)) end."},
      2, 14);
}

}  // namespace
