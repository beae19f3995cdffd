// Prefix nots in the typed number programs (a BOOLEAN flipped, a LONGINT's bits as DoNot
// flips them), in assignments to BOOLEAN and number variables, in conditions and in loop passes,
// and brackets in the list's one-by-one assignments. Each program
// runs both ways, without a hook, with one that stops the run at its n-th call and with one
// that lets the engine skip statements, with a small nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "compared_runs.h"
#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "script/engine/Libraries.h"

namespace {

using Case = scripttest::TokenWalkCase;

class CompiledNots : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledNots, GiveTheTokenWalksResult) {
  scripttest::ExpectTheTokenWalksResult(GetParam(), {.maxDepth = 60, .quiets = {0u, 4u}, .stops = {-1, 0, 1, 2, 3, 5, 8, 13, 40}});
}

const Case kCases[] = {
    // The loop of boolean chains, passes and conditions with nots of brackets and variables.
    {"var i, a, b, s: Longint; ok: Boolean;\n"
     "begin for i := 1 to 300 do begin a := i mod 17; b := i mod 23;\n"
     "  ok := ((a > 3) and not (b < 5)) or ((a = b) and (i mod 2 = 0));\n"
     "  if ok and not ((a + b) mod 4 = 1) then s := s + 1 else if not ok or (a > b) then s := s + 2 end;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    // Nots of LONGINTs (bits), doubled nots, nots with plus signs, a not of a BOOLEAN's not.
    {"var i, a, s: Longint; ok, p: Boolean; x: Real;\n"
     "begin for i := -3 to 40 do begin a := not i; s := s + (not a) mod 1000 + not (i * 3) - not not i;\n"
     "  ok := not not (i > 5); p := not ok and + not (i < 0); x := x + not i / 2;\n"
     "  if not p then s := s + 1; if not (not ok or p) then s := s - 3 end;\n"
     "Writeln(IntToStr(s) + ' ' + FloatToStr(x)) end.",
     0},
    // Not beside a minus sign, on a literal, on a real and on a string: as the tokens take them.
    {"var i, s: Longint; begin for i := 1 to 5 do s := s + -not i + not -i; Writeln(IntToStr(s)); s := not 5;\n"
     "Writeln(IntToStr(s)) end.",
     0},
    {"var x: Real; s: Longint; begin x := 1.5; s := 2; s := s + not x end.", script::ETypeMismatch},
    {"var t: string; ok: Boolean; begin t := 'a'; ok := not (t = 'a') or not t end.", script::ETypeMismatch},
    // A BOOLEAN target given numbers, a number target given a BOOLEAN.
    {"var ok: Boolean; s: Longint; begin s := 3; ok := not (s > 1); ok := (not ok) and (s < 9); s := not ok end.",
     script::ETypeMismatch},
    // Nots of elements, and a division by zero beside a not.
    {"var a: array of Longint; f: array of Boolean; i, s: Longint;\n"
     "begin SetArrayLength(a, 4); SetArrayLength(f, 4); for i := 0 to 3 do begin a[i] := not i; f[i] := not (a[i] < -2) end;\n"
     "for i := 0 to 3 do if not f[i] and (not a[i] > 1) then s := s + (not a[3 - i]) div (i - 2) end.",
     script::EDivideByZero},
};

INSTANTIATE_TEST_SUITE_P(Programs, CompiledNots, ::testing::ValuesIn(kCases));

}  // namespace
