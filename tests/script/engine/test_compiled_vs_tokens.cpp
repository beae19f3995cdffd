// Programs on which a compiled or kept form once gave another result than the plain token walk
// (every compiled form off): each runs both ways without a hook, and with a hook that records
// every position and Depth it is called with and stops the run at its n-th call, and both ways
// must give the same lines, error code and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"
#include "compared_runs.h"

namespace {

using Case = scripttest::TokenWalkCase;

class CompiledVsTokens : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledVsTokens, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), {.maxDepth = 200, .quiets = {0u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13}});
}

const Case kCases[] = {
    // A prefix operator that refuses its operand records 14; a library function called later in
    // the expression on a plain variable must not run and clear it (the token walk's argument
    // reading fails on the recorded error).
    {"var x: Real; i: Longint; s: string; begin if not x <> Length(s) then i := 1 else i := 2; "
     "Writeln(IntToStr(i)) end.",
     14},
    {"var x: Real; s: string; t: Boolean; begin t := not x <> Length(s) end.", 14},
    // ... nor a method's argument worked out from its compiled form, so that the method runs.
    {"type TB = class f: Longint; function V(k: Longint): Longint; end; var o: TB; x: Real; i: Longint; "
     "function TB.V(k: Longint): Longint; begin Result := f + k end; "
     "begin o := TB.Create; if not x <> o.V(1) then i := 1 else i := 2; Writeln(IntToStr(i)) end.",
     14},
    // A method without arguments runs its body while 14 is pending; the hook's answer of 0 before
    // the body's statement must not clear it, or the run would end as a success under a hook.
    {"type TB = class f: Longint; function A: Longint; end; var o: TB; x: Real; i: Longint; "
     "function TB.A: Longint; begin Result := f + 1 end; "
     "begin o := TB.Create; if not x <> o.A then i := 1 else i := 2; Writeln(IntToStr(i)) end.",
     14},
};

INSTANTIATE_TEST_SUITE_P(Programs, CompiledVsTokens, ::testing::ValuesIn(kCases));

}  // namespace
