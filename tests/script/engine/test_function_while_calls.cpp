// A script function whose body holds a while or for loop over texts, called again and again
// from a loop: the loop's passes are entered at every call in a frame its call site keeps, and
// what they kept from the last call must stand for this one only while the frame, its values'
// types and the tables stand as they were. Each program must end as the token walk ends it:
// lines, error code and position, variables, hook calls and Depth, and the string limit.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using scripttest::TokenWalkCase;

const TokenWalkCase kWhileCalls[] = {
    // The shape itself: a text padded by a while loop at each call.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 300 do begin r := PadLeft(IntToStr(i * 37), 6); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Widths that change from call to call: loops of no pass, one pass and many.
    {"var i, n: Longint; r, all: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "begin for i := 1 to 60 do begin r := PadLeft(IntToStr(i), i mod 9); n := n + Length(r);\n"
     "  if i mod 7 = 0 then all := all + r + ',' end; Writeln(all + ' ' + IntToStr(n)) end.",
     0},
    // The loop over the string parameter itself, counting and cutting it.
    {"var i, n: Longint; r: string;\n"
     "function Strip(s: string): string; var k: Longint;\n"
     "begin k := 0; while (Length(s) > 0) and (Copy(s, 1, 1) = '0') do begin s := Copy(s, 2, Length(s) - 1); k := k + 1 end;\n"
     "  Result := s + ':' + IntToStr(k) end;\n"
     "begin for i := 1 to 80 do begin r := Strip(Copy('0000', 1, i mod 5) + IntToStr(i mod 11)); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A for loop over the parameter's characters in a function called from a loop.
    {"var i, n: Longint;\n"
     "function Digits(s: string): Longint; var k: Longint;\n"
     "begin Result := 0; for k := 1 to Length(s) do if Copy(s, k, 1) <> '0' then Result := Result + 1 end;\n"
     "begin for i := 1 to 120 do n := n + Digits(IntToStr(i * 101)); Writeln(IntToStr(n)) end.",
     0},
    // An exit inside the loop, at some calls only.
    {"var i, n: Longint; r: string;\n"
     "function PadOr(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do begin if Length(Result) = 5 then exit; Result := '0' + Result end end;\n"
     "begin for i := 1 to 50 do begin r := PadOr(IntToStr(i), 3 + i mod 6); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // An error in the loop at the first call.
    {"var i, n: Longint; r: string;\n"
     "function Pad(s: string; w: Longint): string; var d: Longint;\n"
     "begin Result := s; d := 0; while Length(Result) < w do begin Result := '0' + Result; n := n + 10 div d end end;\n"
     "begin for i := 1 to 20 do begin r := Pad(IntToStr(i), 4); n := n + Length(r) end end.",
     script::EDivideByZero},
    // An error in the loop at a later call only.
    {"var i, n: Longint; r: string;\n"
     "function Pad(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do begin Result := '0' + Result; n := n + 100 div (17 - i) end end;\n"
     "begin for i := 1 to 30 do begin r := Pad(IntToStr(i), 5); n := n + Length(r) end; Writeln(IntToStr(n)) end.",
     script::EDivideByZero},
    // The function called recursively: its loop entered again in a deeper frame while the
    // outer call's loop is not yet done with its own.
    {"var i, n: Longint; r: string;\n"
     "function Pad(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do begin\n"
     "    if (w > 4) and (Length(Result) = 2) then Result := Pad(Result, w - 2) + 'x' else Result := '0' + Result end end;\n"
     "begin for i := 1 to 40 do begin r := Pad(IntToStr(i mod 10), 3 + i mod 5); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // Two call sites of one function, the second from inside another routine's loop.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string;\n"
     "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
     "procedure Twice(k: Longint); var j: Longint; begin for j := 1 to 3 do r := r + PadLeft(IntToStr(k + j), 4) end;\n"
     "begin for i := 1 to 40 do begin n := n + Length(PadLeft(IntToStr(i), 5)); if i mod 10 = 0 then Twice(i) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A var section whose local is a text at one call and a number in a procedure declared
    // later that calls it: the frames differ by what the routines declare.
    {"var i, n: Longint; r: string;\n"
     "function PadLeft(s: string; w: Longint): string; var t: string;\n"
     "begin t := s; while Length(t) < w do t := '-' + t; Result := t end;\n"
     "function PadNum(v, w: Longint): string; var t: Longint;\n"
     "begin t := v; Result := IntToStr(t); while Length(Result) < w do Result := PadLeft(Result, Length(Result) + 1) end;\n"
     "begin for i := 1 to 40 do begin r := PadLeft(IntToStr(i), 4) + PadNum(i, 3); n := n + Length(r) end;\n"
     "  Writeln(r + ' ' + IntToStr(n)) end.",
     0},
    // A method with a for loop called from a loop.
    {"type TAcc = class public Total: Longint; procedure Add(n: Longint); end;\n"
     "procedure TAcc.Add(n: Longint); var k: Longint; begin for k := 1 to n do Total := Total + k end;\n"
     "var a: TAcc; i, t: Longint;\n"
     "begin a := TAcc.Create; for i := 1 to 200 do a.Add(i mod 6); t := a.Total; a.Free; Writeln(IntToStr(t)) end.",
     0},
};

TEST(FunctionWhileCalls, FunctionsWithLoopsCalledFromLoopsAgreeWithTheTokenWalk) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kWhileCalls);
}

TEST(FunctionWhileCalls, FunctionsWithLoopsAgreeWithTheTokenWalkAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {"var i, n: Longint; r: string;\n"
       "function PadLeft(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
       "begin for i := 1 to 30 do begin r := PadLeft(IntToStr(i), 5); n := n + Length(r) end end.",
       "var i, n: Longint; r: string;\n"
       "function Pad(s: string; w: Longint): string;\n"
       "begin Result := s; while Length(Result) < w do begin\n"
       "    if (w > 4) and (Length(Result) = 2) then Result := Pad(Result, w - 2) + 'x' else Result := '0' + Result end end;\n"
       "begin for i := 1 to 20 do begin r := Pad(IntToStr(i mod 10), 3 + i mod 5); n := n + Length(r) end end."},
      2, 40);
}

TEST(FunctionWhileCalls, TextsGrownInsideTheCalledLoopStopAtTheStringLimit) {
  const char* const texts[] = {
      // The padded text crosses the limit inside the loop at a later call.
      "var i, n: Longint; r: string;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := '0' + Result end;\n"
      "begin for i := 1 to 40 do begin r := PadLeft(IntToStr(i), i); n := n + Length(r) end end.",
      // At the first call.
      "var i, n: Longint; r: string;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := 'ab' + Result end;\n"
      "begin for i := 1 to 5 do begin r := PadLeft(IntToStr(i), 100); n := n + Length(r) end end.",
      // Grown by a global text the caller grows between calls.
      "var i, n: Longint; r, g: string;\n"
      "function PadLeft(s: string; w: Longint): string;\n"
      "begin Result := s; while Length(Result) < w do Result := g + Result end;\n"
      "begin g := '1'; for i := 1 to 30 do begin g := g + 'z'; r := PadLeft(IntToStr(i), 2 * i); n := n + Length(r) end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {1, 3, 8, 16, 17, 25, 31, 64});
}

}  // namespace
