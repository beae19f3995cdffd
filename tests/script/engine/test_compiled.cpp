// Statements in a loop run from their compiled form after the first reading; inside a `with`
// they are always read from the tokens. Each case runs the same statement both ways, at the
// same byte offsets, and expects the same lines, error code, error position and variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/engine/Engine.h"

using namespace script;

namespace {

struct Lines {
  std::vector<std::string> lines;
};

uint16_t WritelnProc(void*, void* id, TProcedure*, TIfList* params, TIfVariant*) {
  static_cast<Lines*>(id)->lines.push_back(GetString(VM_Get2(params, 0)));
  return 0;
}

uint16_t IntToStrProc(void*, void*, TProcedure*, TIfList* params, TIfVariant* res) {
  SetString(res, std::to_string(GetInteger(VM_Get2(params, 0))));
  return 0;
}

struct Outcome {
  uint16_t code = 0;
  int32_t position = -1;
  std::vector<std::string> lines;
  std::vector<std::string> variables;
};

Outcome RunOnce(const std::string& text, int32_t maxDepth) {
  Lines host;
  TIfPasScript engine(&host);
  engine.OnUses = [](void*, TIfPasScript* e, const std::string& name) -> uint16_t {
    if (name != "SYSTEM") return 0;
    e->AddFunction(WritelnProc, "procedure Writeln(s: string)", nullptr);
    e->AddFunction(IntToStrProc, "function IntToStr(i: Longint): string", nullptr);
    return 0;
  };
  engine.MaxDepth = maxDepth;
  engine.SetText(text);
  Outcome o;
  if (engine.GetErrorCode() == 0) engine.RunScript();
  o.code = engine.GetErrorCode();
  o.position = engine.GetErrorPos();
  o.lines = host.lines;
  for (uint32_t i = 0; i < VM_Count(engine.Variables); ++i) {
    TIfVariant* v = VM_Get2(engine.Variables, i);
    std::string text = VM_GetName(engine.Variables, i) + "=";
    const uint16_t k = v && v->VType ? v->VType->Kind : CSV_NONE;
    char buf[64];
    if (k >= CSV_UByte && k <= CSV_SInt32) {
      text += std::to_string(GetInteger(v));
    } else if (k >= CSV_Real && k <= CSV_Comp) {
      std::snprintf(buf, sizeof buf, "%.21Lg", GetReal(v));
      text += buf;
    } else if (k == CSV_String || k == CSV_Char) {
      text += GetString(v);
    } else if (k == CSV_Bool) {
      text += v->V.tbool ? "T" : "F";
    }
    o.variables.push_back(text);
  }
  return o;
}

struct Case {
  const char* decls;      // after the record type and its variable
  const char* statement;  // run three times with k = 1, 2, 3
  int32_t maxDepth;
};

class CompiledForm : public ::testing::TestWithParam<Case> {};

TEST_P(CompiledForm, MatchesTheTokens) {
  const Case& c = GetParam();
  const std::string head = std::string("type R = record q: Longint; end; var r: R; k: Longint; ") + c.decls + "begin\n";
  // Same length: the first is compiled, the second is read from the tokens every time.
  const std::string compiled = head + "for k := 1 to 3 do if True then " + c.statement + "\nend.\n";
  const std::string tokens = head + "for k := 1 to 3 do with r do    " + c.statement + "\nend.\n";
  ASSERT_EQ(compiled.size(), tokens.size());
  const Outcome a = RunOnce(compiled, c.maxDepth);
  const Outcome b = RunOnce(tokens, c.maxDepth);
  EXPECT_EQ(a.code, b.code) << c.statement;
  EXPECT_EQ(a.position, b.position) << c.statement;
  EXPECT_EQ(a.lines, b.lines) << c.statement;
  EXPECT_EQ(a.variables, b.variables) << c.statement;
}

constexpr int32_t kDeep = 2147483647;

const Case kCases[] = {
    {"x, i: Longint; ", "begin i := 2; x := 10 div (i - k); Writeln(IntToStr(x)) end", kDeep},
    {"x: Longint; ", "x := x + 7 mod (k - 2)", kDeep},
    {"b: Byte; w: Word; ", "begin b := 200 + 100 + k; w := 70000 + k; Writeln(IntToStr(b + w)) end", kDeep},
    {"x: Longint; ", "begin x := -x * -k mod 3 - 2147483647 - 2 * k; Writeln(IntToStr(x)) end", kDeep},
    {"e: Extended; ", "e := e + k * 0.5 / 3 - 1.25", kDeep},
    {"e: Extended; ", "e := k / 3 + e * e", kDeep},
    {"g: Single; d: Double; ", "begin g := g + 0.1; d := d + 0.1 * k end", kDeep},
    {"x: Longint; e: Extended; ", "x := x + e", kDeep},
    {"x: Longint; ", "x := x + 'a'", kDeep},
    {"s: string; ", "s := s + 'ab' + IntToStr(k)", kDeep},
    {"s: string; ", "begin s := s + 'it''s' #65; s := s + s end", kDeep},
    {"c: Boolean; x: Longint; ", "begin x := x + k; c := (x < 3) = (k > 1); if c then Writeln('c') end", kDeep},
    {"c: Boolean; ", "c := 1 < 2 < k", kDeep},
    {"x: Longint; ", "x := ((((k))))", 6},
    {"x: Longint; ", "x := ((k + (k * (k - (1)))))", kDeep},
    {"x: Longint; function Length0(t: string): Longint; begin Result := 0 end; "
     "function F(a: Longint; t: string): Longint; begin Result := a + Length0(t) end; ",
     "x := F(x, 'a')", kDeep},
    {"x: Longint; function G: Longint; begin Result := 5; G := G + 1 end; "
     "function F(a: Longint; t: string): Longint; begin Writeln(t); Result := a + G end; ",
     "x := F(x, 'a' + IntToStr(k)) * 2", kDeep},
    {"x: Longint; function F(n: Longint): Longint; begin if n > 0 then Result := n + F(n - 1) else Result := 0 end; ",
     "x := x + F(k * 3)", kDeep},
    {"x: Longint; function F(n: Longint): Longint; begin Result := 100 div n end; ", "x := F(k - 2)", kDeep},
    {"x: Longint; procedure P; begin end; ", "x := x + P", kDeep},
    {"x: Longint; function F(n: Longint): Longint; begin Result := F(n) end; ", "x := F(k)", 40},
};
INSTANTIATE_TEST_SUITE_P(Loops, CompiledForm, ::testing::ValuesIn(kCases));

}  // namespace
