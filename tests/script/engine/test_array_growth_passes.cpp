// SetArrayLength called alone inside loops, which whole loop passes make as the library makes it
// and after which they read the resized array's elements through its list as it now stands:
// every program must end as the token walk ends it (lines, error and position, variables, hook
// calls and Depth), grown by one and by more, shrunk, given negative and far too large lengths,
// past the engine's array limit, on arrays of every plain element type and of strings and
// records, locals, globals and var parameters, in loops entered again and again, under hook
// events that resize or replace the array, near the nesting limit.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kGrowth[] = {
    // Grown by one at every pass, the new element written at once, then summed by another loop.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin for i := 0 to 299 do begin SetArrayLength(a, i + 1); a[i] := i mod 7 end;\n"
     "  for i := 0 to 299 do s := s + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a))) end.",
     0},
    // Grown by more than one, its far elements written, elements read both before and after the
    // resizing in the same pass (the list moves while the pass reads it).
    {"var a: array of Longint; i, s, t: Longint;\n"
     "begin SetArrayLength(a, 1); for i := 1 to 200 do begin t := t + a[i div 2]; SetArrayLength(a, i * 3); a[i * 3 - 1] := i;\n"
     "  a[i] := a[i] + a[i div 2] + 1; s := (s * 7 + a[i * 3 - 1] + a[i * 2]) mod 1000003 end;\n"
     "  for i := 0 to GetArrayLength(a) - 1 do s := (s * 3 + a[i]) mod 1000003; Writeln(IntToStr(s) + ' ' + IntToStr(t)) end.",
     0},
    // Shrunk and grown again in the loop: what is cut off is gone, what grows back is zero; then
    // an element past the shrunk end read: the tokens' error where they raise it.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 60); for i := 0 to 59 do a[i] := i + 1;\n"
     "  for i := 0 to 80 do begin SetArrayLength(a, 60 - (i mod 9) * 5); s := (s * 5 + a[59 - (i mod 9) * 5] + a[3]) mod 1000003;\n"
     "    a[59 - (i mod 9) * 5] := i end; Writeln(IntToStr(s));\n"
     "  for i := 0 to 40 do begin SetArrayLength(a, 30 - i); s := s + a[30 - i - 1] end end.",
     script::EOutOfRange},
    // Shrunk to nothing and written at once: the index out of range at the first pass.
    {"var a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 10); for i := 0 to 9 do begin SetArrayLength(a, 9 - i); a[i div 2] := i end end.",
     script::EOutOfRange},
    // Negative lengths: the array emptied, no error; what grows back after is zero.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin for i := 0 to 40 do begin SetArrayLength(a, 5 - i mod 11); SetArrayLength(a, 3); s := (s * 3 + a[0] + a[2]) mod 1000003;\n"
     "  a[0] := i; SetArrayLength(a, (i mod 4) - 2); SetArrayLength(a, i mod 5 + 1); a[i mod 5] := i + 1 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a)));\n"
     "  for i := 0 to 9 do begin SetArrayLength(a, -2147483647 - 1 + i); s := s + i end; Writeln(IntToStr(GetArrayLength(a))) end.",
     0},
    // A length far beyond what the machine can hold at a late pass: out of memory where the
    // tokens raise it, the array as the earlier passes left it.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin for i := 1 to 30 do begin SetArrayLength(a, i + (i div 17) * 2000000000); a[i - 1] := i; s := s + a[i div 2] end end.",
     script::EOutOfMemory},
    {"var a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 5); for i := 1 to 30 do begin a[0] := i; SetArrayLength(a, i + (i div 25) * 2147483600) end end.",
     script::EOutOfMemory},
    // Caught by a try statement around the loop, the loop's array then read.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin try for i := 1 to 30 do begin SetArrayLength(a, i + (i div 13) * 2147483000); a[i - 1] := i end\n"
     "  except s := -1 end; for i := 0 to GetArrayLength(a) - 1 do s := s + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(i)) end.",
     0},
    // Arrays of every plain element type: the new elements as the library makes them, written
    // and read back.
    {"var b: array of Byte; c: array of Char; f: array of Boolean; d: array of Double; e: array of Extended;\n"
     "  r: array of Real; w: array of Word; h: array of Shortint; i, s: Longint; x: Extended;\n"
     "begin SetArrayLength(e, 1); for i := 0 to 90 do begin SetArrayLength(b, i + 1); b[i] := i * 3; SetArrayLength(f, i + 1); f[i] := i mod 3 = 0;\n"
     "  SetArrayLength(d, i + 1); d[i] := i / 4 + e[i div 2]; SetArrayLength(e, i + 1);\n"
     "  e[i] := i / 3 + d[i div 3]; SetArrayLength(r, i + 2); r[i] := i * 1.5; SetArrayLength(f, i + 2); f[i + 1] := not f[i div 2] end;\n"
     "  for i := 0 to 90 do begin SetArrayLength(b, i + 2); b[i + 1] := b[i div 2] + 1 end;\n"
     "  for i := 0 to 90 do begin SetArrayLength(c, i + 2); c[i] := Chr(65 + i mod 26); SetArrayLength(w, i + 1); w[i] := i * 700;\n"
     "  SetArrayLength(h, i + 1); h[i] := i - 60 end;\n"
     "  for i := 0 to 90 do begin s := (s * 3 + b[i] + Ord(c[i]) + Ord(c[i + 1]) + w[i] + h[i]) mod 1000003; if f[i] then s := s + 1;\n"
     "    x := x + d[i] + e[i] + r[i] end; Writeln(IntToStr(s) + ' ' + FloatToStr(x)) end.",
     0},
    // Arrays of strings and of records (left to the tokens with their loops) beside one of numbers.
    {"type TP = record x, y: Longint; n: string end;\n"
     "var t: array of string; p: array of TP; a: array of Longint; i, s: Longint; all: string;\n"
     "begin for i := 0 to 60 do begin SetArrayLength(t, i + 1); t[i] := IntToStr(i); SetArrayLength(a, i + 1); a[i] := i end;\n"
     "  for i := 0 to 60 do begin SetArrayLength(p, i + 1); p[i].x := i; p[i].n := t[i]; s := s + p[i].x + a[i] end;\n"
     "  for i := 0 to 60 do begin SetArrayLength(t, 60 - i); all := all + IntToStr(GetArrayLength(t)) end;\n"
     "  Writeln(IntToStr(s) + ' ' + all + ' ' + p[7].n) end.",
     0},
    // Arrays of arrays: the outer one grown (left to the tokens), the inner ones too.
    {"type TRow = array of Longint; var g: array of TRow; i, s: Longint;\n"
     "begin for i := 0 to 30 do begin SetArrayLength(g, i + 1); SetArrayLength(g[i], i + 2); g[i][i + 1] := i end;\n"
     "  for i := 0 to 30 do s := s + g[i][i + 1] + GetArrayLength(g[i]); Writeln(IntToStr(s)) end.",
     0},
    // Two arrays, one resized while the other's elements are read and written, one resized by the
    // other's element count.
    {"var a, b: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(b, 100); for i := 0 to 99 do b[i] := i * i;\n"
     "  for i := 0 to 99 do begin SetArrayLength(a, i + 1); a[i] := b[99 - i] + a[i div 3]; SetArrayLength(b, 100 - i div 2);\n"
     "    b[i div 2] := a[i]; SetArrayLength(a, i + 3) end;\n"
     "  for i := 0 to GetArrayLength(a) - 1 do s := (s * 3 + a[i]) mod 1000003;\n"
     "  for i := 0 to GetArrayLength(b) - 1 do s := (s * 5 + b[i]) mod 1000003; Writeln(IntToStr(s)) end.",
     0},
    // While and repeat loops whose conditions read the resized array's elements.
    {"var a: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(a, 1); a[0] := 1; i := 0;\n"
     "  while a[i] < 500 do begin SetArrayLength(a, i + 2); a[i + 1] := a[i] * 2 + 1; i := i + 1 end;\n"
     "  repeat SetArrayLength(a, i); i := i - 1; s := s + a[i] until a[i] < 20;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(i) + ' ' + IntToStr(GetArrayLength(a))) end.",
     0},
    // A repeat loop whose condition reads past the array's end after it shrinks.
    {"var a: array of Longint; i: Longint;\n"
     "begin SetArrayLength(a, 20); i := 0; repeat SetArrayLength(a, 19 - i); i := i + 1 until a[15] > 0 end.",
     script::EOutOfRange},
    // A local array of a procedure called again and again, grown by a loop entered at each call;
    // an array given by a var parameter; a global resized in a procedure's loop.
    {"type TArr = array of Longint; var g, h: TArr; i, s: Longint;\n"
     "procedure Fill(var v: TArr; n: Longint); var j: Longint;\n"
     "begin for j := 0 to n do begin SetArrayLength(v, j + 1); v[j] := j + n end end;\n"
     "procedure Local(n: Longint); var a: TArr; j: Longint;\n"
     "begin for j := 0 to n do begin SetArrayLength(a, j + 1); a[j] := j * n; s := s + a[j div 2] end;\n"
     "  for j := 0 to n do begin SetArrayLength(g, j + 2); g[j + 1] := a[j] end end;\n"
     "begin for i := 1 to 20 do begin Fill(h, i); Local(i); s := (s + h[i] + g[i]) mod 1000003 end;\n"
     "  Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(h))) end.",
     0},
    // Loops entered again and again (a for loop inside another), the array emptied between.
    {"var a: array of Longint; i, j, s: Longint;\n"
     "begin for i := 1 to 40 do begin SetArrayLength(a, 0); for j := 0 to i do begin SetArrayLength(a, j + 1); a[j] := j * i end;\n"
     "  for j := 0 to i do s := (s + a[j] * (j + 1)) mod 1000003 end; Writeln(IntToStr(s)) end.",
     0},
    // Lengths from operations, a library call and a division that reaches zero (the tokens'
    // error at that pass).
    {"var a: array of Longint; t: string; i, s: Longint;\n"
     "begin t := 'abcdefghij'; for i := 1 to 20 do begin SetArrayLength(a, ((i * 7) mod 11) + Length(t) - Pos('c', t));\n"
     "  a[0] := a[0] + i; a[((i * 7) mod 11) + 4] := i; s := s + a[i mod 8] end; Writeln(IntToStr(s));\n"
     "  for i := 1 to 9 do begin SetArrayLength(a, 12 div (5 - i)); a[0] := i; s := s + a[0] end end.",
     script::EDivideByZero},
    // The length an element of the array itself and of another one.
    {"var a, b: array of Longint; i, s: Longint;\n"
     "begin SetArrayLength(b, 50); for i := 0 to 49 do b[i] := (i * 13) mod 40 + 1;\n"
     "  SetArrayLength(a, 1); for i := 0 to 49 do begin SetArrayLength(a, b[i]); a[b[i] - 1] := i;\n"
     "  SetArrayLength(a, a[b[i] - 1] + 1); s := s + a[i] end; Writeln(IntToStr(s)) end.",
     0},
    // In the branches of if and case statements and in a try statement's parts.
    {"var a: array of Longint; i, n, s: Longint;\n"
     "begin for i := 1 to 60 do begin if i mod 3 = 0 then SetArrayLength(a, i) else SetArrayLength(a, i div 2 + 1);\n"
     "  case i mod 4 of 0: SetArrayLength(a, 3); 1: a[0] := i; else s := s + 1 end; n := GetArrayLength(a);\n"
     "  try SetArrayLength(a, n + 1); a[n] := i; finally s := s + GetArrayLength(a) + a[n div 2] end end;\n"
     "  Writeln(IntToStr(s)) end.",
     0},
    // Not an array: a constant, a number and an element given to the var parameter.
    {"var a: array of Longint; n, i: Longint;\n"
     "begin for i := 1 to 5 do SetArrayLength(n, i) end.",
     script::ETypeMismatch},
    {"type TRow = array of Longint; var g: array of TRow; i: Longint;\n"
     "begin SetArrayLength(g, 3); for i := 1 to 5 do begin SetArrayLength(g[i mod 3], i); g[i mod 3][i - 1] := i end;\n"
     "  Writeln(IntToStr(g[2][1])) end.",
     0},
};

TEST(ArrayGrowthPasses, AgreeWithTheTokenWalkUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kGrowth);
}

TEST(ArrayGrowthPasses, AgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {kGrowth[0].text, kGrowth[2].text, kGrowth[5].text, kGrowth[12].text, kGrowth[14].text,
       "var a: array of Longint; i, s: Longint;\n"
       "begin for i := 0 to 40 do begin SetArrayLength(a, ((((i + 1)) * ((2)))) - (((i mod 3)))); a[(((i)))] := i;\n"
       "  s := s + a[((i div 2))] end; Writeln(IntToStr(s)) end."},
      2, 30);
}

// The hook's procedure resizes, empties and replaces the array the passes grow and read.
TEST(ArrayGrowthPasses, AgreeWithTheTokenWalkUnderHookEvents) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      "var a, b: array of Longint; i, h, s: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 5 = 0 then SetArrayLength(a, GetArrayLength(a) div 2);\n"
      "  if h mod 11 = 0 then SetArrayLength(a, GetArrayLength(a) + 7) end;\n"
      "begin for i := 0 to 120 do begin SetArrayLength(a, i + 1); a[i] := i; s := s + a[i div 2] end;\n"
      "  Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a))) end.",
      "var a, b: array of Longint; i, h, s: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 7 = 0 then a := b; if h mod 13 = 0 then SetArrayLength(a, 0);\n"
      "  if h mod 17 = 0 then SetArrayLength(a, GetArrayLength(a) + 40) end;\n"
      "begin SetArrayLength(b, 3); b[0] := 5; for i := 0 to 120 do begin SetArrayLength(a, i + 1);\n"
      "  a[i] := i; s := (s * 3 + a[0] + a[i div 2]) mod 1000003 end; Writeln(IntToStr(s)) end.",
      "var a: array of Longint; i, h, s: Longint;\n"
      "procedure OnHook; begin h := h + 1; if h mod 9 = 0 then SetArrayLength(a, 2147483647) end;\n"
      "begin for i := 0 to 60 do begin SetArrayLength(a, i + 1); a[i] := i; s := s + a[i] end end.",
  });
}

// What a run under a small array limit ends with: its error, where, its lines and every global.
struct TArrayLimitOutcome {
  uint16_t code = 0;
  int32_t position = -1;
  std::vector<std::string> lines, variables, hooked;
};

TArrayLimitOutcome RunWithArrayLimit(const std::string& text, int32_t limit, bool compiled, uint32_t quiet,
                                     bool hooked, size_t parked = size_t{1} << 21) {
  scripttest::Host host;
  script::TIfPasScript e(&host);
  scripttest::SetCompiled(e, compiled);
  e.OnUses = scripttest::SystemUnitWithExceptions;
  e.MaxArrayLength = limit;
  e.MaxRetiredValues = parked;
  scripttest::HookLog log;
  log.quiet = quiet;
  if (hooked) {
    scripttest::gHook = &log;
    e.OnRunLine = scripttest::RecordingHook;
  }
  scripttest::LoadAndRun(e, text);
  scripttest::gHook = nullptr;
  TArrayLimitOutcome o;
  o.code = e.GetErrorCode();
  o.position = e.GetErrorPos();
  o.lines = host.lines;
  for (uint32_t k = 0; k < script::VM_Count(e.Variables); ++k)
    o.variables.push_back(script::VM_GetName(e.Variables, k) + "=" +
                          scripttest::ValueText(script::VM_Get2(e.Variables, k)));
  for (const int32_t p : log.positions) o.hooked.push_back(std::to_string(p));
  return o;
}

// Lengths past the engine's array limit at a late pass: the library's error where the tokens
// raise it (caught or not), the arrays as the passes before left them.
TEST(ArrayGrowthPasses, LengthsPastTheArrayLimitAgreeWithTheTokenWalk) {
  const char* const texts[] = {
      "var a: array of Longint; i, s: Longint;\n"
      "begin for i := 0 to 99 do begin SetArrayLength(a, i + 1); a[i] := i; s := s + a[i div 2] end end.",
      "var a: array of Longint; i, s: Longint;\n"
      "begin for i := 0 to 99 do begin SetArrayLength(a, i * 3 + 1); a[i * 3] := i; s := s + a[i] end end.",
      "var a: array of Double; i: Longint; x: Double;\n"
      "begin i := 0; repeat SetArrayLength(a, i + 2); a[i + 1] := i / 2; x := x + a[i]; i := i + 1 until i > 80 end.",
      "var a: array of Longint; i, s: Longint;\n"
      "begin for i := 0 to 99 do try SetArrayLength(a, i + 1); a[i] := i except s := s + 1 end;\n"
      "  Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a))) end.",
  };
  for (const char* text : texts)
    for (const int32_t limit : {0, 1, 17, 64, 150})
      for (const uint32_t quiet : {0u, 5u, 5000u})
        for (const bool hooked : {false, true}) {
          if (quiet && !hooked) continue;
          const TArrayLimitOutcome a = RunWithArrayLimit(text, limit, true, quiet, hooked);
          const TArrayLimitOutcome b = RunWithArrayLimit(text, limit, false, quiet, hooked);
          const std::string where = std::string(text) + " limit " + std::to_string(limit) + " quiet " +
                                    std::to_string(quiet) + (hooked ? " hooked" : "");
          EXPECT_EQ(a.code, b.code) << where;
          EXPECT_EQ(a.position, b.position) << where;
          EXPECT_EQ(a.lines, b.lines) << where;
          EXPECT_EQ(a.variables, b.variables) << where;
          EXPECT_EQ(a.hooked, b.hooked) << where;
        }
}

// Inside a routine the elements a shrinking gives up wait until it returns: past the engine's
// bound on waiting values the run ends with out of memory where the tokens end it, whether the
// array is a global, the routine's own or a var parameter; the main block's loop, which frees
// them as it goes, runs on.
TEST(ArrayGrowthPasses, ShrinkingInsideARoutineMeetsTheBoundOnWaitingValuesAsTheTokenWalk) {
  const char* const texts[] = {
      "var a: array of Longint; i, s: Longint;\n"
      "procedure P; begin for i := 1 to 120 do begin SetArrayLength(a, 0); SetArrayLength(a, 10); a[i mod 10] := i;\n"
      "  s := s + a[(i + 1) mod 10] end end;\n"
      "begin P; Writeln(IntToStr(s)) end.",
      "type T = array of Longint; var g: T; i, s: Longint;\n"
      "procedure Q(var v: T); var j: Longint; begin SetArrayLength(v, 200);\n"
      "  for j := 199 downto 0 do begin SetArrayLength(v, j); s := s + j end end;\n"
      "procedure L; var a: T; j: Longint; begin for j := 1 to 90 do begin SetArrayLength(a, j mod 7 + 1); a[0] := j; s := s + a[0] end end;\n"
      "begin for i := 1 to 3 do begin Q(g); L end; Writeln(IntToStr(s)) end.",
      "var a: array of Longint; i, s: Longint;\n"
      "procedure P; begin try for i := 1 to 60 do begin SetArrayLength(a, i mod 9 + 1); a[i mod 9] := i end\n"
      "  except s := -1 end end;\n"
      "begin P; for i := 1 to 300 do begin SetArrayLength(a, 0); SetArrayLength(a, 10) end; Writeln(IntToStr(s)) end.",
  };
  for (const char* text : texts)
    for (const size_t parked : {size_t{0}, size_t{5}, size_t{37}, size_t{1000}, size_t{1} << 21})
      for (const uint32_t quiet : {0u, 5u, 5000u})
        for (const bool hooked : {false, true}) {
          if (quiet && !hooked) continue;
          const TArrayLimitOutcome a = RunWithArrayLimit(text, 2147483647, true, quiet, hooked, parked);
          const TArrayLimitOutcome b = RunWithArrayLimit(text, 2147483647, false, quiet, hooked, parked);
          const std::string where = std::string(text) + " parked " + std::to_string(parked) + " quiet " +
                                    std::to_string(quiet) + (hooked ? " hooked" : "");
          EXPECT_EQ(a.code, b.code) << where;
          EXPECT_EQ(a.position, b.position) << where;
          EXPECT_EQ(a.lines, b.lines) << where;
          EXPECT_EQ(a.variables, b.variables) << where;
          EXPECT_EQ(a.hooked, b.hooked) << where;
        }
}

}  // namespace
