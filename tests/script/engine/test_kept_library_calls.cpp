// Library functions called from the tokens (a string list's methods above all) read their
// header once and keep their argument table from call to call instead of building and giving it
// up at every call. The arguments must still be read as each call reads them (their errors: a
// wrong type, too many or too few, a missing bracket, where the token walk raises them), the
// table must come fresh to every call (a value left from the last call, a nested call of the same
// function among the arguments), and a list freed or replaced while a loop uses it must fail
// where it fails on the tokens. Each program ends as the token walk ends it: lines, error code
// and position, variables, hook calls and Depth.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using scripttest::TokenWalkCase;

constexpr script::TIfPasOnUses WithStringList = scripttest::SystemUnitWithStringList;

#define SL "var l, m: StringList; i, k, n: Longint; s, t: string; c: Char;\n"

const TokenWalkCase kStringListCalls[] = {
    // Every method in loops: the list filled, read back, changed, emptied, counted.
    {SL "begin l := StringList.Create; for i := 1 to 60 do l.Add(IntToStr(i * 7));\n"
        "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i));\n"
        "  for i := 0 to 9 do l.SetItem(i * 3, l.GetItem(i) + 'x'); for i := 1 to 5 do l.Delete(i);\n"
        "  for i := 0 to l.Count - 1 do s := s + l.GetItem(i) + ',';\n"
        "  l.Clear; k := l.Add('last'); Writeln(s + ' ' + IntToStr(n) + ' ' + IntToStr(k) + l.GetItem(0)); l.Free end.",
     0},
    // Arguments of every shape: concatenations, Copy and Pos, another list's items, a CHAR,
    // a call of the same method among its own arguments (and of another method of the list).
    {SL "begin l := StringList.Create; m := StringList.Create; t := 'abcdefgh'; c := 'q';\n"
        "  for i := 1 to 20 do begin m.Add(Copy(t, i mod 5 + 1, 3) + IntToStr(Pos('d', t) + i));\n"
        "    l.Add(m.GetItem(i - 1) + c); l.Add(l.GetItem(l.Add(IntToStr(i))));\n"
        "    l.SetItem(l.Add('z'), l.GetItem(l.Count - 2)) end;\n"
        "  for i := 0 to l.Count - 1 do s := s + l.GetItem(i); Writeln(s + IntToStr(l.Count) + IntToStr(m.Count)) end.",
     0},
    // Indexes out of range: GetItem gives nothing, SetItem and Delete do nothing.
    {SL "begin l := StringList.Create; l.Add('a');\n"
        "  for i := -3 to 3 do begin s := s + '[' + l.GetItem(i) + ']'; l.SetItem(i * 50, 'x'); l.Delete(i + 40) end;\n"
        "  Writeln(s + IntToStr(l.Count)) end.",
     0},
    // A value of another type, at a late pass: the argument's error where the tokens raise it.
    {SL "begin l := StringList.Create; for i := 1 to 10 do if i = 7 then l.Add(i) else l.Add('x'); Writeln(IntToStr(l.Count)) end.",
     script::ETypeMismatch},
    {SL "begin l := StringList.Create; l.Add('x'); for i := 1 to 6 do if i < 5 then s := l.GetItem(0) else s := l.GetItem('a') end.",
     script::ETypeMismatch},
    {SL "begin l := StringList.Create; for i := 1 to 4 do l.Add(1.5) end.", script::ETypeMismatch},
    // Too many arguments, too few, none with and without brackets, a missing comma.
    {SL "begin l := StringList.Create; for i := 1 to 4 do if i = 3 then l.Add('a', 'b') else l.Add('c') end.",
     script::ERoundCloseExpected},
    {SL "begin l := StringList.Create; for i := 1 to 4 do if i = 2 then l.Add else l.Add('c') end.",
     script::ERoundOpenExpected},
    {SL "begin l := StringList.Create; for i := 1 to 4 do l.Add() end.", script::EErrorInExpression},
    {SL "begin l := StringList.Create; for i := 1 to 4 do n := n + l.Count() + l.Count(1) end.",
     script::ECloseRoundExpected},
    {SL "begin l := StringList.Create; l.Add('a'); for i := 1 to 4 do l.SetItem(0 'x') end.", script::EErrorInExpression},
    {SL "begin l := StringList.Create; for i := 1 to 3 do begin l.Add('a'); l.SetItem(0, 'b'; end end.",
     script::ERoundCloseExpected},
    // A list destroyed or freed, then used in the loop: the error at the call that uses it.
    {SL "begin l := StringList.Create; for i := 1 to 5 do begin l.Add('a'); if i = 3 then l.Destroy end end.",
     script::EClassNotCreated},
    {SL "begin l := StringList.Create; for i := 1 to 5 do begin n := n + l.Add('a'); if i = 4 then l.Free end end.",
     script::EClassNotCreated},
    {SL "begin l := StringList.Create; m := l; for i := 1 to 5 do begin l.Add('a');\n"
        "  if i = 2 then begin m.Free; l := StringList.Create end end; Writeln(IntToStr(l.Count)) end.",
     0},
    // From a script function that calls itself, and from a method of an object of the script.
    {SL "type TBox = class list: StringList; procedure Put(v: string); end;\n"
        "procedure TBox.Put(v: string); begin list.Add(v + IntToStr(list.Count)) end;\n"
        "function Fill(q: Longint): Longint; begin l.Add(IntToStr(q)); if q > 0 then Result := Fill(q - 1) + l.Count else Result := 0 end;\n"
        "var b: TBox; begin l := StringList.Create; b := TBox.Create; b.list := StringList.Create;\n"
        "  for i := 1 to 5 do begin n := n + Fill(i); b.Put(IntToStr(i)) end;\n"
        "  for i := 0 to b.list.Count - 1 do s := s + b.list.GetItem(i); Writeln(s + IntToStr(n)) end.",
     0},
};

TEST(KeptLibraryCalls, GiveTheTokenWalksResult) {
  scripttest::Comparison how;
  how.uses = WithStringList;
  how.quiets = {0u, 3u, 40u, 5000u};
  how.stops = {-1, 0, 1, 2, 5, 13, 34, 89};
  for (const TokenWalkCase& c : kStringListCalls) scripttest::ExpectTheTokenWalksResult(c, how);
}

TEST(KeptLibraryCallsAtLimits, GiveTheTokenWalksResult) {
  // Calls one level below the other, the arguments' own calls deeper still.
  scripttest::Comparison how{.quiets = {0u, 5000u}, .stops = {-1, 0, 3}, .uses = WithStringList};
  for (const char* text : {
           SL "function Fill(q: Longint): Longint; begin l.Add(Copy(IntToStr(q), 1, 2)); if q > 0 then Result := Fill(q - 1) + "
              "Length(l.GetItem(l.Count - 1)) else Result := 0 end;\n"
              "begin l := StringList.Create; for i := 1 to 4 do n := n + Fill(i + 2); Writeln(IntToStr(n)) end.",
           SL "begin l := StringList.Create; for i := 1 to 6 do begin l.Add(IntToStr(i) + Copy(l.GetItem(i - 2), 1, (i + 1) div 2));\n"
              "  if l.Count > 3 then l.Delete(l.Add(l.GetItem(0))) end; Writeln(IntToStr(l.Count)) end.",
       })
    scripttest::ExpectTheTokenWalksResultAtLimits(text, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16}, how);
}

TEST(KeptLibraryCallsUnderHookEvents, GiveTheTokenWalksResult) {
  // The hook's procedure empties, frees or replaces the list the loop calls. It is called before
  // the list is made too (and after it is freed): it looks at the list only once there is one,
  // so that every run reaches its loop instead of ending at the first hook call.
  for (const char* text : {
           SL "procedure OnHook; begin if l <> nil then if l.Count > 4 then l.Clear end;\n"
              "begin l := StringList.Create; for i := 1 to 40 do begin l.Add(IntToStr(i)); n := n + l.Count end; Writeln(IntToStr(n)) end.",
           SL "procedure OnHook; begin if (k = 0) and (l <> nil) then if l.Count > 6 then begin k := 1; l.Free end end;\n"
              "begin l := StringList.Create; for i := 1 to 40 do l.Add(IntToStr(i)); Writeln(IntToStr(l.Count)) end.",
           SL "procedure OnHook; begin if l <> nil then if l.Count > 3 then begin m := l; l := StringList.Create; m.Free end end;\n"
              "begin l := StringList.Create; for i := 1 to 40 do begin l.Add(IntToStr(i)); s := l.GetItem(l.Count - 1) end;\n"
              "  Writeln(s) end.",
       }) {
    const std::string program(text);
    const int32_t loopAt = static_cast<int32_t>(program.find("for i"));
    for (const uint32_t quiet : {0u, 3u, 7u, 50u}) {
      scripttest::RunSetup run{.maxDepth = 1000, .stopAt = 1000000, .quiet = quiet, .event = "ONHOOK", .uses = WithStringList};
      const scripttest::Outcome a = scripttest::RunRecorded(text, run);
      run.compiled = false;
      run.tokensOnly = true;
      const scripttest::Outcome b = scripttest::RunRecorded(text, run);
      scripttest::ExpectSameOutcome(a, b, program + " quiet " + std::to_string(quiet));
      // The run got into its loop: it wrote its line, or failed at a call of the freed list there.
      EXPECT_TRUE((a.code == 0 && a.lines.size() == 1) || (a.code == script::EClassNotCreated && a.position > loopAt))
          << program << " quiet " << quiet << ": ended with " << a.code << " at " << a.position;
    }
  }
}

}  // namespace
