// Loop passes near the nesting limit: if statements whose branches are begin blocks nested several
// deep, case statements inside them, elements, strings and a with statement, each run in a
// recursion that ends at the limit. Every limit from very small up must give the token walk's
// result, error and position, hooked or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"

namespace {

using Case = scripttest::TokenWalkCase;

class PassNestingLimits : public ::testing::TestWithParam<Case> {};

TEST_P(PassNestingLimits, GiveTheTokenWalksResultAtEveryLimit) {
  std::vector<int32_t> limits;
  for (int32_t limit = 3; limit <= 40; ++limit) limits.push_back(limit);
  scripttest::ExpectTheTokenWalksResultAtLimits(GetParam().text, limits, {.quiets = {0u, 5000u}, .stops = {-1, 0, 4}});
}

const Case kCases[] = {
    // Begin blocks nested four deep in both branches.
    {"var s: Longint;\n"
     "procedure R(d: Longint); var i: Longint;\n"
     "begin for i := 1 to 30 do if i mod 2 = 0 then begin if i mod 3 = 0 then begin if i mod 5 = 0 then\n"
     "  begin if i mod 7 = 0 then begin s := s + 1 end else begin s := s - 1 end end end end\n"
     "  else begin begin begin s := s + 2 end end end;\n"
     "  if d < 50 then R(d + 1) end;\n"
     "begin R(0); Writeln(IntToStr(s)) end.",
     0},
    // A case statement over a string and one over a number inside if branches.
    {"var s: Longint; t: string;\n"
     "procedure R(d: Longint); var i: Longint;\n"
     "begin for i := 1 to 40 do begin t := IntToStr(i mod 13);\n"
     "  if i mod 2 = 0 then begin case Copy(t, Length(t), 1) of '1', '3': s := s + 1; '2': begin s := s - 1 end\n"
     "  else s := s + 3 end end else case i mod 4 of 0: s := s + 5; 1: begin s := s - 2 end end end;\n"
     "  if d < 50 then R(d + 1) end;\n"
     "begin R(0); Writeln(IntToStr(s)) end.",
     0},
    // Elements read and written under nested branches; strings grown and cut.
    {"var a: array of Longint; s: Longint; w: string;\n"
     "procedure R(d: Longint); var i: Longint;\n"
     "begin for i := 0 to 19 do begin if a[i] > 3 then begin if (a[(i + 1) mod 20] + i) mod 3 = 0 then\n"
     "  begin a[i] := a[i] - 1; w := w + Copy('abc', 1, 2) end else a[(i * 7) mod 20] := a[i] + 1 end\n"
     "  else begin a[i] := a[i] + 2; if Length(w) > 8 then w := '' end end;\n"
     "  if d < 50 then R(d + 1) end;\n"
     "begin SetArrayLength(a, 20); R(0); Writeln(IntToStr(a[3]) + w) end.",
     0},
    // A with statement as the loop's body, and a try around nested branches.
    {"type TPt = class x, y: Longint; end; var p: TPt; s: Longint;\n"
     "procedure R(d: Longint); var i: Longint;\n"
     "begin for i := 1 to 25 do with p do begin x := x + i mod 7; if x > 50 then begin if y > 3 then begin x := 0 end\n"
     "  else y := y + 1 end end;\n"
     "  for i := 1 to 25 do try if i mod 2 = 0 then begin if i mod 3 = 0 then begin s := s + 1 end end; s := s + 1; except end;\n"
     "  if d < 50 then R(d + 1) end;\n"
     "begin p := TPt.Create; R(0); Writeln(IntToStr(p.x + p.y + s)); p.Free end.",
     0},
    // While and repeat loops with BOOLEAN chains in nested branches.
    {"var s: Longint; ok: Boolean;\n"
     "procedure R(d: Longint); var i: Longint;\n"
     "begin i := 0; while i < 30 do begin i := i + 1; ok := (i mod 3 = 0) or not (i mod 5 = 0);\n"
     "  if ok then begin if not ok or (s > 5) then begin s := s - 1 end else begin s := s + 2 end end end;\n"
     "  repeat i := i - 1; if i mod 2 = 0 then begin begin s := s + 1 end end until i <= 0;\n"
     "  if d < 50 then R(d + 1) end;\n"
     "begin R(0); Writeln(IntToStr(s)) end.",
     0},
};

INSTANTIATE_TEST_SUITE_P(Programs, PassNestingLimits, ::testing::ValuesIn(kCases));

}  // namespace
