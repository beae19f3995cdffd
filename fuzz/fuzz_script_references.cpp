// Programs that resize arrays, reassign them and free objects while references into them live
// (var and const parameters, two var parameters given elements of the array the called body
// resizes, with statements, an element assigned a function's value, methods
// with var parameters and compiled bodies that free their own object), built
// from the input's bytes out of a menu of statements and run with compiled statement lists
// and from the tokens: every run ends and nothing reaches freed memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ByteReader.h"
#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace {

struct Budget {
  uint32_t statements = 0;
};

uint16_t SystemUnit(void*, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  e->AddFunction([](void*, void*, script::TProcedure*, script::TIfList*, script::TIfVariant*) -> uint16_t { return 0; },
                 "procedure Writeln(s: string)", nullptr);
  script::RegisterStdLib(*e);
  return 0;
}

uint16_t StopAfterBudget(void* id, script::TIfPasScript*, int32_t) {
  return ++static_cast<Budget*>(id)->statements > 20000 ? 255 : 0;
}

// One statement of the menu; `x` names the routine's reference parameter ("" in the main block).
std::string Statement(Reader& in, const std::string& x, int nest) {
  const uint8_t pick = in.Byte();
  const std::string k = std::to_string(in.Byte() % 6);
  switch (pick % 19) {
    case 0: return "SetArrayLength(a, " + k + ")";
    case 1: return "SetArrayLength(r, " + k + ")";
    case 2: return "SetArrayLength(ss, " + k + ")";
    case 3: return "a := b";
    case 4: return "PV(a[" + k + "])";
    case 5: return "PC(a[" + k + "])";
    case 6: return "PS(ss[" + k + "])";
    case 7: return "PV(r[" + k + "].a)";
    case 8:
      if (nest > 2) return "n := n + 1";
      return "with r[" + k + "] do begin " + Statement(in, x, nest + 1) + "; a := a + 1; s := s + 'x' end";
    case 9: return "a[" + k + "] := F";
    case 10: return "ss[" + k + "] := G";
    case 11: return "o.Free; o := TC.Create";
    case 12: return "with o do PV(f)";
    case 13: return "with o do PS(g)";
    case 14: return x.empty() ? "n := n + 1" : (x == "s" ? "s := s + 'yy'" : "n := n + x");
    case 15: return "PV2(a[" + k + "], a[" + std::to_string(in.Byte() % 6) + "])";
    case 16: return "o.M(a[" + k + "], " + k + ")";
    case 17: return nest > 2 ? "n := n + 1" : "with o do begin M(f, " + k + "); if f > " + k + " then f := f - 1 end";
    case 18: return "n := n + o.V(" + k + ")";
    default: return x == "x" ? "x := x + 1" : "SetArrayLength(b, " + k + ")";
  }
}

std::string Body(Reader& in, const std::string& x) {
  std::string body = "begin ";
  const int count = in.Byte() % 6;
  for (int i = 0; i < count && in.More(); ++i) body += Statement(in, x, 0) + "; ";
  return body + "end";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  std::string text =
      "type TRec = record a: Longint; s: string; end; TA = array of Longint; TR = array of TRec; TS = array of string;\n"
      "TC = class f: Longint; g: string; procedure M(var x: Longint; k: Longint); function V(k: Longint): Longint; end;\n"
      "var a, b: TA; r: TR; ss: TS; o: TC; n: Longint;\n"
      "function F: Longint; forward;\nfunction G: string; forward;\n"
      "procedure PV(var x: Longint); forward;\nprocedure PS(var s: string); forward;\n"
      "procedure PV2(var x, y: Longint); begin SetArrayLength(a, 1); x := x + 1; SetArrayLength(a, 4); y := y + x;\n"
      "  n := n + y end;\n";
  text += "procedure PC(const x: Longint); " + Body(in, "c") + ";\n";
  text += "procedure PV(var x: Longint); " + Body(in, "x") + ";\n";
  text += "procedure PS(var s: string); " + Body(in, "s") + ";\n";
  text += "function F: Longint; " + Body(in, "") + ";\n";
  text += "function G: string; " + Body(in, "") + ";\n";
  text += "procedure TC.M(var x: Longint; k: Longint); " + Body(in, "x") + ";\n";
  text += "function TC.V(k: Longint): Longint; " + Body(in, "") + ";\n";
  text += "begin o := TC.Create; SetArrayLength(a, 5); SetArrayLength(b, 3); SetArrayLength(r, 5);\n"
          "SetArrayLength(ss, 5); ";
  while (in.More()) text += Statement(in, "", 0) + ";\n";
  text += "o.Free end.";
  for (const bool compiled : {true, false}) {
    Budget budget;
    script::TIfPasScript engine(&budget);
    engine.OnUses = SystemUnit;
    engine.OnRunLine = StopAfterBudget;
    engine.CompiledStatements = compiled;
    engine.MaxDepth = 1000;
    engine.MaxArrayLength = 100000;
    engine.SetText(text);
    if (engine.GetErrorCode() != 0) {
      fprintf(stderr, "%d %d\n%s\n", engine.GetErrorCode(), engine.GetErrorPos(), text.c_str());
      __builtin_trap();  // the menu makes only programs that load
    }
    engine.RunScript();
    if (engine.Depth != 0 || engine.CallStack.Count() != 0 || engine.Locals) __builtin_trap();
  }
  return 0;
}
