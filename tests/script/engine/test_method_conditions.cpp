// Method bodies whose if and while conditions are not LONGINT comparisons: a BOOLEAN field, local
// or global alone (read where it lies), and conditions the token reading works out in the
// middle of the compiled body (not, and, or, texts compared, functions called, REAL values).
// Such a body used to be refused whole and read from the tokens at every call. Each program
// runs compiled and as the token walk, unhooked, hooked with stops and countdowns, at small
// nesting limits and with a hook procedure that frees, replaces or changes the object.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

class MethodConditions : public ::testing::TestWithParam<Case> {};

TEST_P(MethodConditions, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), scripttest::kMethodCallRuns);
}

#define STEP_CLASS \
  "type TC = class n, m: Longint; on: Boolean; tag: string; procedure Step(k: Longint);\n"
#define RUN_STEPS(count)                                                                       \
  "var c: TC; i: Longint; begin c := TC.Create; c.on := True; c.tag := 'ab';\n"              \
  "for i := 1 to " #count " do begin c.Step(i mod 5); if i mod 7 = 0 then c.on := not c.on end;\n" \
  "Writeln(IntToStr(c.n) + ' ' + IntToStr(c.m) + ' ' + c.tag); c.Free end."

const Case kCases[] = {
    // A BOOLEAN field alone, the last statement of the body; then with an else part.
    {STEP_CLASS "end;\n"
                "procedure TC.Step(k: Longint); begin n := n + k; if on then m := m + 1 end;\n" RUN_STEPS(60),
     0},
    {STEP_CLASS "end;\n"
                "procedure TC.Step(k: Longint); begin if on then begin n := n + k; on := n mod 3 <> 0 end\n"
                "else m := m - k; n := n + 1 end;\n" RUN_STEPS(60),
     0},
    // A BOOLEAN local and a global alone; a while loop on a BOOLEAN local.
    {STEP_CLASS "end; var g: Boolean;\n"
                "procedure TC.Step(k: Longint); var more: Boolean; j: Longint;\n"
                "begin more := k > 1; j := 0; while more do begin j := j + 1; more := j < k end;\n"
                "n := n + j; g := not g; if g then m := m + 2 end;\n" RUN_STEPS(50),
     0},
    // A BOOLEAN local set in the body, a global, and a field written by the body and read by
    // a later condition of the same call.
    {STEP_CLASS "end; var g: Boolean;\n"
                "procedure TC.Step(k: Longint); var big: Boolean;\n"
                "begin big := k > 2; if big then m := m + k else n := n + 1; g := k mod 2 = 0;\n"
                "if g then n := n + 10; on := m > n; if on then m := m - 1 else begin if big then n := n - 1 end end;\n"
                RUN_STEPS(60),
     0},
    // Conditions the token reading works out: not, and, or, texts compared, a function called,
    // a REAL compared.
    {STEP_CLASS "end; var r: Double;\n"
                "function Twice(x: Longint): Longint; begin Result := x * 2 end;\n"
                "procedure TC.Step(k: Longint);\n"
                "begin if not on then n := n + 1; if on and (k > 2) then m := m + k; if (k = 0) or on then n := n + 2;\n"
                "if tag = 'ab' then tag := 'cd' else if tag < 'zz' then tag := tag + 'x';\n"
                "if Twice(k) > 5 then m := m - 1; r := r + 0.5; if r > 3.0 then begin r := 0; n := n - 1 end end;\n"
                RUN_STEPS(40),
     0},
    // A BOOLEAN field's condition in a function called in an expression.
    {"type TC = class base: Longint; on: Boolean; function Get(k: Longint): Longint; end;\n"
     "function TC.Get(k: Longint): Longint; begin Result := base + k; if on then Result := Result * 2 end;\n"
     "var c: TC; i, s: Longint; begin c := TC.Create; c.base := 3;\n"
     "for i := 1 to 50 do begin s := s + c.Get(i mod 4); c.on := i mod 3 = 0 end; Writeln(IntToStr(s)); c.Free end.",
     0},
    // The object freed by its own method before the condition reads the field: the name is
    // no longer found.
    {STEP_CLASS "end;\n"
                "procedure TC.Step(k: Longint); begin n := n + k; if k = 4 then Free; if on then m := m + 1 end;\n"
                RUN_STEPS(10),
     script::EUnknownIdentifier},
    // The field is not BOOLEAN in a descendant's object read through the same method; a local
    // BOOLEAN named like a field of the class.
    {"type TA = class on: Boolean; n: Longint; procedure Step; end; TB = class(TA) m: Longint; end;\n"
     "procedure TA.Step; begin if on then n := n + 1 else n := n - 1 end;\n"
     "var a: TA; b: TB; i: Longint; begin a := TA.Create; b := TB.Create;\n"
     "for i := 1 to 30 do begin a.Step; b.Step; a.on := i mod 2 = 0; b.on := i mod 3 = 0 end;\n"
     "Writeln(IntToStr(a.n) + ' ' + IntToStr(b.n)); a.Free; b.Free end.",
     0},
    // Exit in the branch a BOOLEAN field chooses; a recursion through the condition.
    {"type TC = class on: Boolean; n: Longint; procedure Down(k: Longint); end;\n"
     "procedure TC.Down(k: Longint); begin n := n + 1; if on then exit; if k > 0 then Down(k - 1) end;\n"
     "var c: TC; i: Longint; begin c := TC.Create; for i := 1 to 20 do begin c.on := i mod 4 = 0; c.Down(i) end;\n"
     "Writeln(IntToStr(c.n)); c.Free end.",
     0},
    // A division by zero after the condition at a late call.
    {STEP_CLASS "end;\n"
                "procedure TC.Step(k: Longint); begin if on then m := m + 100 div (k - 3 + m mod 1) end;\n" RUN_STEPS(30),
     script::EDivideByZero},
};

INSTANTIATE_TEST_SUITE_P(Programs, MethodConditions, ::testing::ValuesIn(kCases));

TEST(MethodConditionsAtLimits, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {STEP_CLASS "end;\n"
                  "procedure TC.Step(k: Longint); begin n := n + k; if on then begin if not on then m := 0 else m := m + 1 end end;\n"
                  RUN_STEPS(20),
       "type TC = class on: Boolean; n: Longint; procedure Down(k: Longint); end;\n"
       "procedure TC.Down(k: Longint); begin n := n + 1; if on then begin if k > 0 then Down(k - 1) end end;\n"
       "var c: TC; i: Longint; begin c := TC.Create; c.on := True; for i := 1 to 5 do c.Down(i * 3);\n"
       "Writeln(IntToStr(c.n)); c.Free end."},
      2, 24);
}

// The hook's procedure frees the object, replaces it with a new one, or flips the field, while
// the method runs.
TEST(MethodConditionsUnderHookEvents, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      STEP_CLASS "end; var c: TC; h: Longint;\n"
                 "procedure OnHook; begin h := h + 1; if c <> nil then c.on := h mod 3 = 0 end;\n"
                 "procedure TC.Step(k: Longint); begin n := n + k; if on then m := m + 1 end;\n"
                 "var i: Longint; begin c := TC.Create; for i := 1 to 30 do c.Step(i);\n"
                 "Writeln(IntToStr(c.n) + ' ' + IntToStr(c.m)); c.Free end.",
      STEP_CLASS "end; var c: TC; h: Longint;\n"
                 "procedure OnHook; begin h := h + 1; if (h mod 11 = 0) and (c <> nil) then begin c.Free; c := TC.Create end end;\n"
                 "procedure TC.Step(k: Longint); begin n := n + k; if on then m := m + 1 else on := True end;\n"
                 "var i: Longint; begin c := TC.Create; for i := 1 to 30 do c.Step(i);\n"
                 "Writeln(IntToStr(c.n) + ' ' + IntToStr(c.m)); c.Free end.",
  });
}

}  // namespace
