// A string list's methods run on the list directly once a call has found the list's DATA entry:
// the entry's place is kept for the objects of that class while the tables stand, the list's
// text given to Add or SetItem is moved rather than copied, and GetItem's text read where the
// list keeps it. A library function that reads only its arguments and cannot fail (Length of
// GetItem's text) runs in its direct form on the compiled call's values, and a member known to
// be a library method skips the pure and text method sites. Each program must end as the token
// walk ends it: lines, error code and position, variables, hook calls and Depth; a list freed,
// replaced (by one of another class too), cleared or changed by a hook event must fail or read
// where the tokens fail or read.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using scripttest::TokenWalkCase;

constexpr script::TIfPasOnUses WithStringList = scripttest::SystemUnitWithStringList;

#define LISTS                                                                                              \
  "type TNamed = class(StringList) public data: Longint; name: string; end;\n"                             \
  "TPlain = class(StringList) end;\n"                                                                      \
  "var l, m: StringList; k: TNamed; p: TPlain; i, j, n: Longint; s, t: string;\n"

const TokenWalkCase kDirectListCalls[] = {
    // The row's shape: filled by Add in one loop, read back by GetItem in the next.
    {LISTS "begin l := StringList.Create; for i := 1 to 300 do l.Add(IntToStr(i));\n"
           "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i)); Writeln(IntToStr(n)); l.Free end.",
     0},
    // Lists of three classes in turn, a subclass with its own field named DATA among them: each
    // finds the list's own entry, never the subclass's field.
    {LISTS "begin l := StringList.Create; k := TNamed.Create; p := TPlain.Create; k.data := 77; k.name := 'kk';\n"
           "  for i := 1 to 40 do begin l.Add('l' + IntToStr(i)); k.Add('k' + IntToStr(i)); p.Add('p' + IntToStr(i));\n"
           "    m := l; if i mod 3 = 0 then m := k; if i mod 5 = 0 then m := p; m.Add('m' + IntToStr(m.Count)) end;\n"
           "  for i := 0 to 44 do s := s + l.GetItem(i) + k.GetItem(i) + p.GetItem(i + 1);\n"
           "  Writeln(s); Writeln(IntToStr(l.Count + k.Count * 100 + p.Count * 10000) + ' ' + IntToStr(k.data) + k.name) end.",
     0},
    // The text given to Add and SetItem stays with the variable it came from.
    {LISTS "begin l := StringList.Create; s := 'abc';\n"
           "  for i := 1 to 20 do begin l.Add(s); t := s + IntToStr(i); l.SetItem(i - 1, t); s := s + t end;\n"
           "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i)) * (i + 1);\n"
           "  Writeln(s + ' ' + t + ' ' + IntToStr(n) + l.GetItem(19)) end.",
     0},
    // Indexes out of range in every direction: GetItem gives nothing, SetItem and Delete do nothing.
    {LISTS "begin l := StringList.Create; for i := 1 to 5 do l.Add(IntToStr(i * i));\n"
           "  for i := -4 to 12 do begin s := s + '[' + l.GetItem(i) + ']'; n := n + Length(l.GetItem(i * 3));\n"
           "    l.SetItem(i * 2 - 3, 'x' + IntToStr(i)); if i > 9 then l.Delete(i - 7) else l.Delete(i * 40) end;\n"
           "  Writeln(s + ' ' + IntToStr(n) + ' ' + IntToStr(l.Count) + l.GetItem(1)) end.",
     0},
    // Library functions of a list's texts and counts: Length, Copy, Pos, IntToStr, Chr, UpperCase.
    {LISTS "begin l := StringList.Create; for i := 1 to 30 do l.Add('it' + IntToStr(i * 13));\n"
           "  for i := 0 to l.Count - 1 do begin n := n + Pos('3', l.GetItem(i)) + Length(Copy(l.GetItem(i), 2, i mod 4));\n"
           "    s := s + Copy(l.GetItem(i), 3, 2) + Chr(l.Count + 35) + UpperCase(l.GetItem(i)) + IntToStr(l.Count - i) end;\n"
           "  Writeln(s + ' ' + IntToStr(n)) end.",
     0},
    // A call of the list among its own method's arguments: the nested calls take the general way.
    {LISTS "begin l := StringList.Create; l.Add('a');\n"
           "  for i := 1 to 25 do begin l.Add(l.GetItem(l.Add(IntToStr(i)) - 1) + l.GetItem(l.Count - 1));\n"
           "    l.SetItem(l.Count - 1, Copy(l.GetItem(l.Count - 1), 1, 6)) end;\n"
           "  for i := 0 to l.Count - 1 do n := n + Length(l.GetItem(i)); Writeln(IntToStr(n) + l.GetItem(50)) end.",
     0},
    // The list emptied, an item changed and deleted by the loop itself.
    {LISTS "begin l := StringList.Create;\n"
           "  for i := 1 to 60 do begin l.Add(IntToStr(i)); if i mod 7 = 0 then l.Clear;\n"
           "    if l.Count > 2 then begin l.SetItem(1, 'z' + l.GetItem(0)); l.Delete(0) end; n := n + Length(l.GetItem(1)) end;\n"
           "  Writeln(IntToStr(n) + ' ' + IntToStr(l.Count)) end.",
     0},
    // A list never made, one freed, one destroyed: the error where the tokens raise it.
    {LISTS "begin for i := 1 to 5 do l.Add('a') end.", script::EClassNotCreated},
    {LISTS "begin for i := 1 to 5 do n := n + Length(l.GetItem(0)) end.", script::EClassNotCreated},
    {LISTS "begin l := StringList.Create; for i := 1 to 9 do begin l.Add('a'); if i = 4 then l.Free end end.",
     script::EClassNotCreated},
    {LISTS "begin l := StringList.Create; l.Add('x'); for i := 1 to 9 do begin n := n + Length(l.GetItem(0));\n"
           "  if i = 6 then l.Destroy end end.",
     script::EClassNotCreated},
    {LISTS "begin l := StringList.Create; for i := 1 to 9 do begin n := n + l.Count; if i = 5 then l.Free end end.",
     script::EClassNotCreated},
    // The variable given another list (of another class too) and nil in the middle of the loop.
    {LISTS "begin l := StringList.Create; k := TNamed.Create; for i := 1 to 12 do begin l.Add(IntToStr(i));\n"
           "  if i = 4 then l := k; if i = 8 then begin m := l; l := TPlain.Create; m.Free end end;\n"
           "  Writeln(IntToStr(l.Count) + ' ' + IntToStr(k.Count)) end.",
     script::EClassNotCreated},
    {LISTS "begin l := StringList.Create; for i := 1 to 12 do begin l.Add(IntToStr(i)); if i = 5 then l := nil end end.",
     script::EClassNotCreated},
    // Arguments that fail: the argument's own error where the tokens raise it.
    {LISTS "begin l := StringList.Create; for i := 1 to 8 do if i = 6 then l.Add(i) else l.Add('x') end.",
     script::ETypeMismatch},
    {LISTS "begin l := StringList.Create; l.Add('q'); for i := 1 to 8 do if i < 6 then n := n + Length(l.GetItem(0))\n"
           "  else n := n + Length(l.GetItem('a')) end.",
     script::ETypeMismatch},
};

TEST(DirectListCalls, GiveTheTokenWalksResult) {
  scripttest::Comparison how;
  how.uses = WithStringList;
  how.quiets = {0u, 2u, 9u, 5000u};
  how.stops = {-1, 0, 1, 2, 7, 31, 120, 400};
  for (const TokenWalkCase& c : kDirectListCalls) scripttest::ExpectTheTokenWalksResult(c, how);
}

TEST(DirectListCallsAtLimits, GiveTheTokenWalksResult) {
  // Calls in a function that calls itself, the list's texts given to library functions inside
  // the arguments of others: the limit met inside the calls and their arguments.
  scripttest::Comparison how{.quiets = {0u, 5000u}, .stops = {-1, 0, 4}, .uses = WithStringList};
  for (const char* text : {
           LISTS "function Fill(q: Longint): Longint; begin l.Add(IntToStr(q) + l.GetItem(l.Count - 1));\n"
                 "  if q > 0 then Result := Fill(q - 1) + Length(l.GetItem(l.Count - 1)) else Result := l.Count end;\n"
                 "begin l := StringList.Create; l.Add('s'); for i := 1 to 4 do n := n + Fill(i + 1); Writeln(IntToStr(n)) end.",
           LISTS "begin l := StringList.Create; k := TNamed.Create;\n"
                 "  for i := 1 to 6 do begin k.Add(Copy(IntToStr(Length(l.GetItem(i - 2)) + i), 1, 3)); l.Add(k.GetItem(i - 1) + 'x');\n"
                 "    n := n + Pos('x', l.GetItem(Length(k.GetItem(0)) - 1)) end; Writeln(IntToStr(n)) end.",
       })
    scripttest::ExpectTheTokenWalksResultAtLimits(text, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 18, 24, 31, 40, 200}, how);
}

TEST(DirectListCallsUnderHookEvents, GiveTheTokenWalksResult) {
  // The hook's procedure frees the list, puts another (of another class) in its place, empties
  // it or changes its items while the loops call it (the first hook call comes before the list
  // is made). Each program runs into its loops (the first one to the call after the list was
  // freed, which fails).
  for (const char* text : {
           LISTS "procedure OnHook; begin if l <> nil then if (l.Count > 5) and (j = 0) then begin j := 1; l.Free; l := nil end end;\n"
                 "begin l := StringList.Create; for i := 1 to 50 do l.Add(IntToStr(i)); Writeln(IntToStr(j)) end.",
           LISTS "procedure OnHook; begin if l <> nil then if l.Count > 3 then begin m := l; if j mod 2 = 0 then l := TNamed.Create\n"
                 "  else l := StringList.Create; j := j + 1; m.Free end end;\n"
                 "begin l := StringList.Create; for i := 1 to 50 do begin l.Add(IntToStr(i)); n := n + Length(l.GetItem(l.Count - 1)) end;\n"
                 "  Writeln(IntToStr(n) + ' ' + IntToStr(j)) end.",
           LISTS "procedure OnHook; begin if l <> nil then if l.Count > 7 then l.Clear else if l.Count > 2 then l.SetItem(0, 'hook' + IntToStr(l.Count)) end;\n"
                 "begin l := StringList.Create; for i := 1 to 60 do begin l.Add(IntToStr(i)); s := s + l.GetItem(0) end;\n"
                 "  for i := 0 to 30 do n := n + Length(l.GetItem(i)); Writeln(s + ' ' + IntToStr(n)) end.",
           LISTS "procedure OnHook; begin if l <> nil then if (l.Count > 4) and (j < 9) then begin j := j + 1; l.Delete(0); m := l;\n"
                 "  l := StringList.Create; l.Add(m.GetItem(0) + 'r'); m.Free end end;\n"
                 "begin l := StringList.Create; for i := 1 to 50 do begin l.Add(IntToStr(i)); s := s + l.GetItem(0) end;\n"
                 "  Writeln(s + IntToStr(l.Count)) end.",
       }) {
    for (const uint32_t quiet : {0u, 3u, 7u, 50u}) {
      scripttest::RunSetup run{.maxDepth = 1000, .stopAt = 1000000, .quiet = quiet, .event = "ONHOOK", .uses = WithStringList};
      const scripttest::Outcome a = scripttest::RunRecorded(text, run);
      run.compiled = false;
      run.tokensOnly = true;
      const scripttest::Outcome b = scripttest::RunRecorded(text, run);
      scripttest::ExpectSameOutcome(a, b, std::string(text) + " quiet " + std::to_string(quiet));
      if (quiet == 0) EXPECT_GT(b.hooked.size(), 2u * 8u) << text << " ended " << b.code;
    }
  }
}

TEST(DirectListCallsAtStringLimits, GiveTheTokenWalksResult) {
  // Texts put together from a list's items and given to it grow past the limit at different
  // passes; the limit is the argument's and the assignment's to raise, never the list's.
  const char* const texts[] = {
      LISTS "begin l := StringList.Create; s := 'ab'; for i := 1 to 40 do begin l.Add(s + l.GetItem(i - 2)); s := l.GetItem(i - 1) + 'c' end end.",
      LISTS "begin l := StringList.Create; for i := 1 to 40 do l.Add(IntToStr(i * 977));\n"
            "  for i := 0 to l.Count - 1 do s := s + l.GetItem(i); n := Length(s) end.",
      LISTS "begin l := StringList.Create; l.Add('xy'); for i := 1 to 30 do l.SetItem(0, l.GetItem(0) + l.GetItem(0)); t := l.GetItem(0) end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 2, 5, 16, 33, 100, 1000}, WithStringList);
}

}  // namespace
