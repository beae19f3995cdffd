// Arrays grown by SetArrayLength and copied by assignment and by value parameters: their new
// elements are made in one block, so lengths across the list's growth steps (16 at first, 32 more
// at a time, refitted after 129 changes) and long arrays must keep every element, in order, with
// the copies independent of their sources; the compiled forms and the token walk agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "writeln_lines.h"

namespace {

using scripttest::ExpectSameOutcome;
using scripttest::RunRecorded;

scripttest::RunSetup Way(bool compiled, bool hooked, uint32_t quiet = 0) {
  scripttest::RunSetup s;
  s.compiled = compiled;
  s.hooked = hooked;
  s.quiet = quiet;
  return s;
}

std::string ArrayProgram(int n) {
  const std::string N = std::to_string(n);
  return "type TArr = array of Longint; TStrs = array of string;\n"
         "var a, b: TArr; s, t: TStrs;\n"
         "procedure Bump(v: TArr); var j: Longint; begin for j := 0 to GetArrayLength(v) - 1 do v[j] := v[j] + 1;\n"
         "  Writeln(IntToStr(v[0])) end;\n"
         "procedure Fill(var v: TArr; m: Longint); var j: Longint; begin SetArrayLength(v, m);\n"
         "  for j := 0 to m - 1 do v[j] := j * 3 end;\n"
         "function Sum(v: TArr): Longint; var j: Longint; begin Result := 0;\n"
         "  for j := 0 to GetArrayLength(v) - 1 do Result := (Result + v[j]) mod 1000003 end;\n"
         "begin\n"
         "  Fill(a, " + N + "); Writeln(IntToStr(GetArrayLength(a)) + ' ' + IntToStr(Sum(a)) + ' ' + IntToStr(a[" + N + " - 1]));\n"
         "  SetArrayLength(a, " + N + " + 40);\n"
         "  Writeln(IntToStr(a[" + N + " - 1]) + ' ' + IntToStr(a[" + N + " + 39]) + ' ' + IntToStr(Sum(a)));\n"
         "  b := a; b[0] := 99;\n"
         "  Writeln(IntToStr(a[0]) + ' ' + IntToStr(b[0]) + ' ' + IntToStr(GetArrayLength(b)) + ' ' + IntToStr(Sum(b)));\n"
         "  Bump(a); Writeln(IntToStr(a[0]));\n"
         "  SetArrayLength(b, " + N + " div 2); SetArrayLength(b, " + N + ");\n"
         "  Writeln(IntToStr(b[" + N + " - 1]) + ' ' + IntToStr(Sum(b)));\n"
         "  SetArrayLength(s, " + N + "); s[" + N + " - 1] := 'z'; t := s; s[" + N + " - 1] := 'y';\n"
         "  Writeln(t[" + N + " - 1] + s[" + N + " - 1] + IntToStr(GetArrayLength(t)))\n"
         "end.\n";
}

// What ArrayProgram(n) writes, worked out here by plain loops.
std::vector<std::string> ArrayLines(int n) {
  auto sum = [](long long from, long long to) {  // 3j for j in [from, to), as the script sums it
    long long s = 0;
    for (long long j = from; j < to; ++j) s = (s + 3 * j) % 1000003;
    return s;
  };
  const long long all = sum(0, n);
  const std::string N = std::to_string(n);
  return {N + " " + std::to_string(all) + " " + std::to_string(3 * (n - 1)),
          std::to_string(3 * (n - 1)) + " 0 " + std::to_string(all),
          "0 99 " + std::to_string(n + 40) + " " + std::to_string((all + 99) % 1000003),
          "1",
          "0",
          "0 " + std::to_string((99 + sum(1, n / 2)) % 1000003),
          "zy" + N};
}

TEST(ScriptArrayBlocks, GrowCopyAndShrinkKeepEveryElementAcrossGrowthSteps) {
  for (const int n : {2, 15, 16, 17, 33, 48, 129, 130, 258, 4100, 40000}) {
    const std::string text = ArrayProgram(n);
    const auto compiled = RunRecorded(text, Way(true, false));
    ASSERT_EQ(compiled.code, 0) << "n=" << n << " at " << compiled.position;
    EXPECT_EQ(compiled.lines, ArrayLines(n)) << "n=" << n;
    if (n > 4100) continue;  // the token walk of the long one adds nothing but time
    ExpectSameOutcome(compiled, RunRecorded(text, Way(false, false)), "n=" + std::to_string(n));
    if (n <= 258)
      ExpectSameOutcome(RunRecorded(text, Way(true, true, 7)),
                        RunRecorded(text, Way(false, true, 7)),
                        "hooked n=" + std::to_string(n));
  }
}

// Records and nested arrays copied element by element: each copy its own, the source's values
// where they were.
TEST(ScriptArrayBlocks, CopiesOfRecordAndNestedArraysAreIndependent) {
  const std::string text =
      "type TR = record x: Longint; s: string; end; TRs = array of TR; TRow = array of Longint;\n"
      "  TGrid = array of TRow;\n"
      "var r, q: TRs; g, h: TGrid; i: Longint;\n"
      "procedure Touch(v: TGrid); begin v[1][2] := -5; Writeln(IntToStr(v[1][2])) end;\n"
      "begin\n"
      "  SetArrayLength(r, 200); for i := 0 to 199 do begin r[i].x := i; r[i].s := IntToStr(i) end;\n"
      "  q := r; q[150].x := 0; q[150].s := 'q';\n"
      "  Writeln(IntToStr(r[150].x) + r[150].s + ' ' + IntToStr(q[150].x) + q[150].s + ' ' + IntToStr(q[199].x));\n"
      "  SetArrayLength(g, 40); for i := 0 to 39 do begin SetArrayLength(g[i], i + 3); g[i][i + 2] := i end;\n"
      "  h := g; h[39][41] := 7; Touch(g);\n"
      "  Writeln(IntToStr(g[39][41]) + ' ' + IntToStr(h[39][41]) + ' ' + IntToStr(g[1][2]) + ' ' +\n"
      "    IntToStr(GetArrayLength(h[20])))\n"
      "end.\n";
  const auto compiled = RunRecorded(text, Way(true, false));
  ASSERT_EQ(compiled.code, 0) << compiled.position;
  EXPECT_EQ(compiled.lines, (std::vector<std::string>{"150150 0q 199", "-5", "39 7 0 23"}));
  ExpectSameOutcome(compiled, RunRecorded(text, Way(false, false)), "records and grids");
}

// A length past the engine's limit fails with its error, the array as it was.
TEST(ScriptArrayBlocks, LengthPastTheLimitFailsAndKeepsTheArray) {
  const std::string text =
      "var a: array of Longint; begin SetArrayLength(a, 100); a[99] := 4; Writeln(IntToStr(GetArrayLength(a)));\n"
      "try SetArrayLength(a, 100001) except Writeln('limit') end;\n"
      "Writeln(IntToStr(GetArrayLength(a)) + ' ' + IntToStr(a[99])) end.";
  scripttest::RunBothWays(
      text, [](script::TIfPasScript& e) { e.MaxArrayLength = 100000; },
      [](script::TIfPasScript& e, bool compiled) {
        EXPECT_EQ(e.GetErrorCode(), 0) << compiled;
        EXPECT_EQ(static_cast<scripttest::Host*>(e.Id)->lines,
                  (std::vector<std::string>{"100", "limit", "100 4"}))
            << compiled;
      });
}

}  // namespace
