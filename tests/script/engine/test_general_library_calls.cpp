// Library procedures called in loops on the general call path: SetArrayLength above all (an
// array grown by one element a pass, shrunk, emptied, given a negative length), whose frame is
// kept at its call site and whose success leaves the error record as it was. The array's
// elements are read and written around the call in the same pass, the array is reached through
// a var parameter, the arguments are wrong, the hook's procedure resizes or empties the array
// the loop fills, and calls run at small nesting limits. Each program ends as the token walk
// ends it: lines, error code and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

#define AV "var a, b: array of Longint; t: array of string; i, k, n, s: Longint; w: string;\n"

const TokenWalkCase kSetArrayLengthCalls[] = {
    // Grown by one a pass, the new element written and an older one read in the same pass.
    {AV "begin for i := 0 to 199 do begin SetArrayLength(a, i + 1); a[i] := i mod 7; s := s + a[i div 2] end;\n"
        "  for i := 0 to GetArrayLength(a) - 1 do n := n + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(n)) end.",
     0},
    // Grown, then shrunk and grown again in the same pass: the element beyond the new end comes
    // back fresh (nought), the ones before it keep their values.
    {AV "begin for i := 1 to 60 do begin SetArrayLength(a, i + 2); a[i + 1] := i; a[0] := a[0] + 1;\n"
        "    SetArrayLength(a, i + 1); SetArrayLength(a, i + 2); s := s + a[i + 1] + a[i] end;\n"
        "  Writeln(IntToStr(s) + ' ' + IntToStr(a[0]) + ' ' + IntToStr(GetArrayLength(a))) end.",
     0},
    // To zero and back every few passes, a negative length taken as zero.
    {AV "begin for i := 0 to 80 do begin if i mod 9 = 0 then SetArrayLength(a, 0) else if i mod 11 = 0 then SetArrayLength(a, -i)\n"
        "    else SetArrayLength(a, GetArrayLength(a) + 1); if GetArrayLength(a) > 0 then a[GetArrayLength(a) - 1] := i;\n"
        "    n := n + GetArrayLength(a) end; for i := 0 to GetArrayLength(a) - 1 do s := s + a[i];\n"
        "  Writeln(IntToStr(n) + ' ' + IntToStr(s)) end.",
     0},
    // An element written past the end before the array reaches it: the error at the late pass.
    {AV "begin for i := 0 to 30 do begin if i = 20 then a[i + 1] := 5; SetArrayLength(a, i + 1); a[i] := i end end.",
     script::EOutOfRange},
    // Shrunk under an index the pass goes on to use.
    {AV "begin SetArrayLength(a, 50); for i := 0 to 49 do begin a[i] := i; if i = 30 then SetArrayLength(a, 10) end end.",
     script::EOutOfRange},
    // Elements that own something (texts) grown by one and shrunk.
    {AV "begin for i := 0 to 40 do begin SetArrayLength(t, i + 1); t[i] := IntToStr(i) + 'x';\n"
        "    if i mod 8 = 7 then SetArrayLength(t, i - 3) end; for i := 0 to GetArrayLength(t) - 1 do w := w + t[i];\n"
        "  Writeln(w) end.",
     0},
    // The array reached through var parameters, one procedure handing it on to another.
    {AV "procedure Grow(var x: array of Longint; by: Longint); begin SetArrayLength(x, GetArrayLength(x) + by) end;\n"
        "procedure Put(var x: array of Longint; v: Longint); begin Grow(x, 1); x[GetArrayLength(x) - 1] := v end;\n"
        "begin for i := 1 to 50 do begin Put(a, i * 3); if i mod 10 = 0 then Grow(b, 2) end;\n"
        "  for i := 0 to GetArrayLength(a) - 1 do s := s + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(GetArrayLength(b))) end.",
     0},
    // A local array of a function called in a loop, grown and summed.
    {AV "function Sum(m: Longint): Longint; var c: array of Longint; j: Longint; begin Result := 0;\n"
        "  for j := 0 to m do begin SetArrayLength(c, j + 1); c[j] := j * j end; for j := 0 to m do Result := Result + c[j] end;\n"
        "begin for i := 0 to 20 do n := n + Sum(i); Writeln(IntToStr(n)) end.",
     0},
    // Other library procedures of a var parameter and value texts or characters, their texts
    // made by concatenation in the call, in a loop.
    {AV "begin for i := 1 to 30 do begin Insert(IntToStr(i) + '-' + Copy(w, 1, 3), w, i mod 4 + 1); if Length(w) > 40 then Delete(w, 2, i mod 9 + 1);\n"
        "    StrSet(Chr(65 + i mod 26), 1, w); w := w + StrGet(w, Length(w)) end; SetLength(w, 25); Writeln(w) end.",
     0},
    {AV "begin w := 'abcdef'; for i := 1 to 20 do begin SetLength(w, Length(w) + i mod 3 - 1); Insert('q', w, i);\n"
        "    if i = 15 then StrSet('z', 99, w) end; Writeln(w) end.",
     script::EOutOfRange},
    // Wrong arguments at a late pass: a value where the array goes, a number variable, a text
    // length, a missing length, one argument too many.
    {AV "begin for i := 1 to 6 do if i = 5 then SetArrayLength(3, i) else SetArrayLength(a, i) end.", script::EIdentifierExpected},
    {AV "begin for i := 1 to 6 do if i = 4 then SetArrayLength(k, i) else SetArrayLength(a, i) end.", script::ETypeMismatch},
    {AV "begin for i := 1 to 6 do if i = 3 then SetArrayLength(a, 'x') else SetArrayLength(a, i) end.", script::ETypeMismatch},
    {AV "begin for i := 1 to 6 do if i = 6 then SetArrayLength(a) else SetArrayLength(a, i) end.", script::ECommaExpected},
    {AV "begin for i := 1 to 6 do if i = 2 then SetArrayLength(a, i, 1) else SetArrayLength(a, i) end.",
     script::ERoundCloseExpected},
    // A library call that fails inside try, caught, then calls that succeed: what the record
    // holds afterwards is what the tokens leave there.
    {AV "begin for i := 1 to 8 do begin try SetArrayLength(a, i); if i = 3 then a[9] := 1; except n := n + 1 end;\n"
        "    SetArrayLength(b, i) end; Writeln(IntToStr(n) + ' ' + IntToStr(GetArrayLength(b))) end.",
     0},
    // A wrong argument inside try is not caught.
    {AV "begin for i := 1 to 8 do begin try if i mod 3 = 0 then SetArrayLength(a, 'x') else SetArrayLength(a, i);\n"
        "    except n := n + 1 end; k := GetArrayLength(a) end; Writeln(IntToStr(n) + ' ' + IntToStr(k)) end.",
     script::ETypeMismatch},
};

TEST(GeneralLibraryCalls, GiveTheTokenWalksResult) {
  scripttest::Comparison how;
  how.quiets = {0u, 3u, 40u, 5000u};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 233};
  for (const TokenWalkCase& c : kSetArrayLengthCalls) scripttest::ExpectTheTokenWalksResult(c, how);
}

TEST(GeneralLibraryCalls, GiveTheArraysLengthsAndValues) {
  // What the library makes of the array, printed: an element added comes fresh (nought), those
  // kept keep their values, a negative length empties the array. Both ways, unhooked and hooked.
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {AV "begin for i := 0 to 9 do begin SetArrayLength(a, i + 2); s := s + a[i + 1]; a[i] := i end;\n"
          "  for i := 0 to GetArrayLength(a) - 1 do n := n + a[i]; Writeln(IntToStr(s) + ' ' + IntToStr(n) + ' ' + IntToStr(GetArrayLength(a))) end.",
       "0 45 11"},
      {AV "begin SetArrayLength(a, 5); for i := 0 to 4 do a[i] := i + 1; for i := 1 to 3 do begin SetArrayLength(a, 2); SetArrayLength(a, 3) end;\n"
          "  w := IntToStr(a[0]) + IntToStr(a[1]) + IntToStr(a[2]) + IntToStr(GetArrayLength(a)); SetArrayLength(a, -4);\n"
          "  Writeln(w + ' ' + IntToStr(GetArrayLength(a))) end.",
       "1203 0"},
      {AV "begin for i := 0 to 5 do begin SetArrayLength(t, i + 1); w := w + '[' + t[i] + ']'; t[i] := 'x' end; Writeln(w + t[5]) end.",
       "[][][][][][]x"},
  };
  for (const auto& c : cases) {
    for (const bool compiled : {true, false}) {
      for (const bool hooked : {false, true}) {
        scripttest::RunSetup run{.compiled = compiled, .hooked = hooked, .tokensOnly = !compiled};
        const scripttest::Outcome o = scripttest::RunRecorded(c.text, run);
        EXPECT_EQ(o.code, 0) << c.text;
        ASSERT_EQ(o.lines.size(), 1u) << c.text;
        EXPECT_EQ(o.lines[0], c.line) << c.text << (compiled ? " compiled" : " tokens");
      }
    }
  }
}

// An array longer than the machine could hold: refused with out of memory before anything is
// made (the process was killed by the system while the elements were made one by one), the
// array left as it was and the script's try statement able to catch it; a record's fields
// count against the room as well. A large array that fits is still made.
TEST(GeneralLibraryCalls, ArraysLargerThanTheMachineCanHoldAreRefused) {
  const struct {
    const char* text;
    const char* line;
    uint16_t code;
  } cases[] = {
      {AV "begin SetArrayLength(a, 3); a[2] := 7; SetArrayLength(a, 2000000000) end.", "", script::EOutOfMemory},
      {AV "begin SetArrayLength(a, 3); a[2] := 7; try SetArrayLength(a, 2147483647); except w := 'caught'; end;\n"
          "  Writeln(w + IntToStr(GetArrayLength(a)) + IntToStr(a[2])) end.",
       "caught37", 0},
      {"type TR = record x, y, z: Double; name: string; n: Longint; end; var r: array of TR; w: string;\n"
       "begin SetArrayLength(r, 2); r[1].n := 5; try SetArrayLength(r, 900000000); except w := 'no'; end;\n"
       "  Writeln(w + IntToStr(GetArrayLength(r)) + IntToStr(r[1].n)) end.",
       "no25", 0},
      {AV "begin SetArrayLength(a, 1000000); a[999999] := 4; Writeln(IntToStr(GetArrayLength(a) + a[999999])) end.", "1000004",
       0},
  };
  for (const auto& c : cases) {
    for (const bool compiled : {true, false}) {
      scripttest::RunSetup run{.compiled = compiled, .hooked = false, .tokensOnly = !compiled};
      const scripttest::Outcome o = scripttest::RunRecorded(c.text, run);
      EXPECT_EQ(o.code, c.code) << c.text;
      if (*c.line) {
        ASSERT_EQ(o.lines.size(), 1u) << c.text;
        EXPECT_EQ(o.lines[0], c.line) << c.text;
      }
    }
  }
}

TEST(GeneralLibraryCallsAtLimits, GiveTheTokenWalksResult) {
  // The call one level below the statement, its length's expression and the var parameter's
  // procedures deeper still.
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {
          AV "begin for i := 0 to 9 do begin SetArrayLength(a, i + 1); a[i] := i end; Writeln(IntToStr(a[9])) end.",
          AV "procedure Grow(var x: array of Longint); begin SetArrayLength(x, GetArrayLength(x) + 1) end;\n"
             "begin for i := 0 to 9 do begin Grow(a); a[i] := a[i div 2] + 1 end; Writeln(IntToStr(a[9])) end.",
          AV "function Len(m: Longint): Longint; begin Result := m + 1 end;\n"
             "begin for i := 0 to 9 do begin SetArrayLength(a, Len(Len(i)) - 1); a[i] := i end; Writeln(IntToStr(a[9])) end.",
      },
      2, 14);
}

TEST(GeneralLibraryCallsUnderHookEvents, GiveTheTokenWalksResult) {
  // The hook's procedure empties, shrinks or grows the array the loop fills and reads.
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      AV "procedure OnHook; begin if GetArrayLength(a) > 5 then SetArrayLength(a, 0) end;\n"
         "begin for i := 0 to 60 do begin SetArrayLength(a, GetArrayLength(a) + 1); a[GetArrayLength(a) - 1] := i;\n"
         "  n := n + GetArrayLength(a) end; Writeln(IntToStr(n)) end.",
      AV "procedure OnHook; begin k := k + 1; if k mod 4 = 0 then SetArrayLength(a, GetArrayLength(a) div 2) end;\n"
         "begin for i := 0 to 60 do begin SetArrayLength(a, i + 1); a[i] := i; s := s + a[i] end; Writeln(IntToStr(s)) end.",
      AV "procedure OnHook; begin SetArrayLength(a, GetArrayLength(a) + 3) end;\n"
         "begin for i := 0 to 40 do begin SetArrayLength(a, i + 1); a[i] := i end; Writeln(IntToStr(GetArrayLength(a))) end.",
  });
}

}  // namespace
