// Whole loop passes run a string list's Add, SetItem, Delete and Clear standing alone, and read
// its Count and the length of its items in numbers given to a LONGINT variable, on the list its
// variable holds, found again at every run of the statement. A list that is nil, freed,
// replaced or emptied meanwhile (by the loop's own calls, a function it calls or the hook's
// event procedure), an index past either end, items changed under the loop, a list grown by the
// loop that counts it, two lists at once: each program ends as the token walk ends it (lines,
// error code and position, variables, hook calls and Depth), at nesting limits and string
// limits too.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using scripttest::TokenWalkCase;

constexpr script::TIfPasOnUses WithStringList = scripttest::SystemUnitWithStringList;

#define SL "var l, m: StringList; i, k, n: Longint; s, t: string;\n"

const TokenWalkCase kStringListPasses[] = {
    // Filled, then the lengths of its items summed (a list's own loop over its count).
    {SL "begin l := StringList.Create; for i := 1 to 300 do l.Add(IntToStr(i));\n"
        "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i)); Writeln(IntToStr(n) + ' ' + IntToStr(l.Count)); l.Free end.",
     0},
    // Indexes past either end, late in the loop: nothing read, nothing written, nothing deleted.
    {SL "begin l := StringList.Create; for i := 1 to 45 do l.Add('ab');\n"
        "  for i := 0 to 60 do begin n := n + Length(l.GetItem(i + 20)) + Length(l.GetItem(i - 50)); l.SetItem(i + 30, 'xyz');\n"
        "    l.Delete(i + 44); l.Delete(i - 70) end; for i := 0 to l.Count - 1 do s := s + l.GetItem(i) + ',';\n"
        "  Writeln(s + IntToStr(n) + ' ' + IntToStr(l.Count)) end.",
     0},
    // Items changed under the loop that reads them, from other items and other variables.
    {SL "begin l := StringList.Create; t := 'q'; for i := 1 to 80 do l.Add(t);\n"
        "  for i := 0 to 79 do begin l.SetItem(i, IntToStr(i * 11)); n := n + Length(l.GetItem(i)) - Length(l.GetItem(79 - i));\n"
        "    l.SetItem(79 - i, l.GetItem(i)); k := l.Count - 1 end; for i := 0 to 79 do s := s + l.GetItem(i);\n"
        "  Writeln(s + ' ' + IntToStr(n) + ' ' + IntToStr(k)) end.",
     0},
    // Added to inside a loop over its count (the bound read once), and a while loop that grows it.
    {SL "begin l := StringList.Create; l.Add('a'); l.Add('bc');\n"
        "  for k := 1 to 5 do for i := 0 to l.Count - 1 do begin l.Add(l.GetItem(i)); n := n + l.Count end;\n"
        "  i := 0; while i < 500 do begin l.Add(IntToStr(l.Count)); i := i + 1 end;\n"
        "  Writeln(IntToStr(n) + ' ' + IntToStr(l.Count) + ' ' + l.GetItem(l.Count - 1)) end.",
     0},
    // Two lists, one read into the other, one emptied and deleted from at every pass.
    {SL "begin l := StringList.Create; m := StringList.Create; for i := 1 to 40 do l.Add(IntToStr(i * i));\n"
        "  for i := 0 to 39 do begin m.Add(l.GetItem(i)); m.Add(l.GetItem(39 - i)); m.Delete(0); n := n + m.Count - l.Count end;\n"
        "  for i := 1 to 7 do begin l.Clear; l.Add(m.GetItem(i)); k := k + Length(l.GetItem(0)) + l.Count end;\n"
        "  Writeln(IntToStr(n) + ' ' + IntToStr(k) + ' ' + m.GetItem(0) + m.GetItem(m.Count - 1)) end.",
     0},
    // The same variable for both lists: one object.
    {SL "begin l := StringList.Create; m := l; for i := 1 to 30 do begin l.Add('x'); m.Add(IntToStr(m.Count)); n := n + l.Count + m.Count end;\n"
        "  Writeln(IntToStr(n) + l.GetItem(59)) end.",
     0},
    // Numbers wrap at 32 bits as the token walk's do.
    {SL "begin l := StringList.Create; n := 2147483600; for i := 1 to 50 do begin l.Add(IntToStr(n)); n := n + l.Count + 3 end;\n"
        "  for i := 0 to 49 do k := k - Length(l.GetItem(i)) - 2147483647; Writeln(IntToStr(n) + ' ' + IntToStr(k)) end.",
     0},
    // Freed late by a function the loop calls: the error at the call that uses it.
    {SL "function Drop(q: Longint): Longint; begin if q = 37 then l.Free; Result := q end;\n"
        "begin l := StringList.Create; for i := 1 to 60 do begin k := Drop(i); l.Add(IntToStr(i)) end end.",
     script::EClassNotCreated},
    {SL "function Drop(q: Longint): Longint; begin if q = 23 then l.Destroy; Result := q end;\n"
        "begin l := StringList.Create; l.Add('a'); for i := 1 to 60 do begin k := Drop(i); n := n + Length(l.GetItem(0)) end end.",
     script::EClassNotCreated},
    // Replaced by a new list by the function: the loop goes on with the new one.
    {SL "function Swap(q: Longint): Longint; begin if q mod 17 = 0 then begin m := l; l := StringList.Create; m.Free end; Result := q end;\n"
        "begin l := StringList.Create; for i := 1 to 60 do begin k := Swap(i); l.Add(IntToStr(i)); n := n + l.Count end;\n"
        "  Writeln(IntToStr(n) + ' ' + IntToStr(l.Count)) end.",
     0},
    // Nil from the start, and set to nil late.
    {SL "begin for i := 1 to 5 do l.Add('a') end.", script::EClassNotCreated},
    {SL "function Forget(q: Longint): Longint; begin if q = 41 then l := nil; Result := q end;\n"
        "begin l := StringList.Create; for i := 1 to 60 do begin k := Forget(i); n := n + l.Count; l.Clear end end.",
     script::EClassNotCreated},
    // A list of a class of the script's own made from StringList, and a list in a routine's local.
    {SL "type TNames = class(StringList) end; var q: TNames;\n"
        "procedure Fill(c: Longint); var w: StringList; j, z: Longint; begin w := StringList.Create;\n"
        "  for j := 1 to c do w.Add(IntToStr(j)); for j := 0 to w.Count - 1 do z := z + Length(w.GetItem(j)); n := n + z; w.Free end;\n"
        "begin q := TNames.Create; for i := 1 to 90 do q.Add(IntToStr(i * 3)); for i := 0 to q.Count - 1 do n := n + Length(q.GetItem(i));\n"
        "  for i := 1 to 4 do Fill(i * 25); Writeln(IntToStr(n)) end.",
     0},
    // A for loop's variable given a list's count, and arguments of a wrong type: the token
    // walk's errors.
    {SL "begin l := StringList.Create; l.Add('a'); for i := 1 to 5 do i := l.Count end.", script::EVariableExpected},
    {SL "begin l := StringList.Create; for i := 1 to 5 do if i < 4 then l.Add(IntToStr(i)) else l.Add(i) end.",
     script::ETypeMismatch},
    {SL "begin l := StringList.Create; for i := 1 to 5 do l.Add(IntToStr(i)); for i := 0 to 9 do n := n + Length(l.GetItem(s)) end.",
     script::ETypeMismatch},
};

TEST(StringListPasses, GiveTheTokenWalksResult) {
  scripttest::Comparison how;
  how.uses = WithStringList;
  how.quiets = {0u, 3u, 40u, 5000u};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89, 400};
  for (const TokenWalkCase& c : kStringListPasses) scripttest::ExpectTheTokenWalksResult(c, how);
}

TEST(StringListPassesAtLimits, GiveTheTokenWalksResult) {
  scripttest::Comparison how{.quiets = {0u, 5000u}, .stops = {-1, 0, 3}, .uses = WithStringList};
  for (const char* text : {
           SL "begin l := StringList.Create; for i := 1 to 30 do l.Add(IntToStr(i + 7));\n"
              "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i + 1)) - l.Count; Writeln(IntToStr(n)) end.",
           SL "function Fill(q: Longint): Longint; var j: Longint; begin for j := 1 to 20 do l.SetItem(j, IntToStr(j + q));\n"
              "  for j := 0 to 20 do Result := Result + Length(l.GetItem(j)); if q > 0 then Result := Result + Fill(q - 1) end;\n"
              "begin l := StringList.Create; for i := 0 to 20 do l.Add(''); Writeln(IntToStr(Fill(6))) end.",
       })
    scripttest::ExpectTheTokenWalksResultAtLimits(text, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24, 30}, how);
}

TEST(StringListPassesUnderHookEvents, GiveTheTokenWalksResult) {
  // The hook's procedure frees, empties, replaces or forgets the list the loop uses, at a call
  // late in the loop. It looks at the list only once there is one, so every run reaches its loop.
  for (const char* text : {
           SL "procedure OnHook; begin k := k + 1; if (k = 150) and (l <> nil) then l.Free end;\n"
              "begin l := StringList.Create; for i := 1 to 400 do l.Add(IntToStr(i)); Writeln(IntToStr(l.Count)) end.",
           SL "procedure OnHook; begin k := k + 1; if (k mod 90 = 0) and (l <> nil) then l.Clear end;\n"
              "begin l := StringList.Create; for i := 1 to 400 do begin l.Add(IntToStr(i)); n := n + Length(l.GetItem(i - 1)) + l.Count end;\n"
              "  Writeln(IntToStr(n)) end.",
           SL "procedure OnHook; begin k := k + 1; if (k mod 70 = 0) and (l <> nil) then begin m := l; l := StringList.Create; m.Free end end;\n"
              "begin l := StringList.Create; for i := 1 to 400 do begin l.Add(IntToStr(i)); n := n + l.Count end; Writeln(IntToStr(n)) end.",
           SL "procedure OnHook; begin k := k + 1; if k = 200 then l := nil end;\n"
              "begin l := StringList.Create; for i := 1 to 400 do begin l.Add('x'); n := n + l.Count end; Writeln(IntToStr(n)) end.",
       }) {
    const std::string program(text);
    const int32_t loopAt = static_cast<int32_t>(program.find("for i"));
    for (const uint32_t quiet : {0u, 3u, 7u, 50u, 5000u}) {
      scripttest::RunSetup run{.maxDepth = 1000, .stopAt = 1000000, .quiet = quiet, .event = "ONHOOK", .uses = WithStringList};
      const scripttest::Outcome a = scripttest::RunRecorded(text, run);
      run.compiled = false;
      run.tokensOnly = true;
      const scripttest::Outcome b = scripttest::RunRecorded(text, run);
      scripttest::ExpectSameOutcome(a, b, program + " quiet " + std::to_string(quiet));
      // The run got into its loop: it wrote its line, or failed there at a call of the list.
      EXPECT_TRUE((a.code == 0 && a.lines.size() == 1) || (a.code == script::EClassNotCreated && a.position > loopAt))
          << program << " quiet " << quiet << ": ended with " << a.code << " at " << a.position;
    }
  }
}

TEST(StringListPassesAtStringLimits, GiveTheTokenWalksResult) {
  // Items as long as the limit allows, read back beside a text the loop grows past the limit.
  const char* const texts[] = {
      SL "begin l := StringList.Create; t := 'abcdefgh'; for i := 1 to 40 do begin l.Add(t); l.Add(IntToStr(i)); s := s + l.GetItem(i) end;\n"
         "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i)) end.",
      SL "begin l := StringList.Create; for i := 1 to 60 do begin t := t + 'xy'; l.Add(t); n := n + Length(l.GetItem(l.Count - 1)) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 7, 8, 16, 33, 64, 120, 100000}, WithStringList);
}

}  // namespace
