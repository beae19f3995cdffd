// Small programs built from the input's bytes (loops, ifs, case, procedures and functions with
// var, const and value parameters, recursion, classes with fields, methods, constructors, Free
// and virtual overrides, arrays resized by SetArrayLength, strings, reals, BYTE and BOOLEAN
// targets, break, continue, exit, with statements, try statements and run-time errors, a
// recursive function of numbers only, one of numbers with while loops and variables of its
// own, small functions called among each other's arguments, a function of REAL, DOUBLE or
// EXTENDED parameters given LONGINT and real arguments), each run with every compiled and kept form on and with
// all of them off (the plain token walk), with and without a hook, twice in the same engine:
// both ways must give the same lines, error code and position, global variables, hook calls
// with their Depth, and Depth afterwards.
// An input that starts with '#' is taken as the program text itself. For looking into a
// finding: FUZZ_SHOW_PROGRAM=1 prints each generated program, FUZZ_STATS=1 each run's end, and
// FUZZ_COMPILED (below) keeps only some of the compiled forms on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace {

struct Host {
  std::vector<std::string> lines;
};

uint16_t WritelnProc(void*, void* id, script::TProcedure*, script::TIfList* params, script::TIfVariant*) {
  auto* host = static_cast<Host*>(id);
  if (host->lines.size() < 2000) host->lines.push_back(script::GetString(script::VM_Get2(params, 0)));
  return 0;
}

uint16_t SystemUnit(void*, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  e->AddFunction(WritelnProc, "procedure Writeln(s: string)", nullptr);
  script::RegisterStdLib(*e);
  script::RegisterExceptionLib(*e);
  return 0;
}

// ------------------------------------------------------------------------------------------
// Running and comparing

struct HookLog {
  int32_t stopAt = 0;
  uint32_t quiet = 0;
  int32_t calls = 0;
  std::vector<int32_t> positions;  // position and Depth of every call
};

HookLog* gLog = nullptr;

uint16_t Hook(void*, script::TIfPasScript* sender, int32_t position) {
  gLog->positions.push_back(position);
  gLog->positions.push_back(sender->Depth);
  if (gLog->quiet) sender->RunLineQuiet.store(gLog->quiet);
  return ++gLog->calls == gLog->stopAt ? 255 : 0;
}

std::string ValueText(script::TIfVariant* v) {
  using namespace script;
  v = GetVarLink(v);
  const uint16_t k = v && v->VType ? v->VType->Kind : CSV_NONE;
  char buf[64];
  if (k >= CSV_UByte && k <= CSV_SInt32) return std::to_string(GetInteger(v));
  if (k >= CSV_Real && k <= CSV_Comp) {
    std::snprintf(buf, sizeof buf, "%.21Lg", GetReal(v));
    return buf;
  }
  if (k == CSV_String || k == CSV_Char) return "'" + GetString(v) + "'";
  if (k == CSV_Bool) return v->V.tbool ? "T" : "F";
  if ((k == CSV_Array || k == CSV_Record) && v->Elements()) {
    std::string out = "[";
    for (uint32_t i = 0; i < v->Elements()->Count(); ++i)
      out += ValueText(static_cast<TIfVariant*>(v->Elements()->GetItem(i))) + ",";
    return out + "]";
  }
  if (k == CSV_Class) return v->Link ? "obj" : "nil";
  return "?";
}

struct Outcome {
  uint16_t code = 0;
  int32_t position = -1;
  std::string param;  // the error's text parameter
  std::vector<std::string> lines;
  std::vector<std::string> variables;
  std::vector<int32_t> hooked;
  int32_t depth = 0;
  uint32_t callStack = 0;
  bool locals = false;
  bool loaded = false;

  bool operator==(const Outcome& o) const {
    return code == o.code && position == o.position && param == o.param && lines == o.lines && variables == o.variables &&
           hooked == o.hooked && depth == o.depth && callStack == o.callStack && locals == o.locals &&
           loaded == o.loaded;
  }
  std::string Text() const {
    std::string out = "code " + std::to_string(code) + " at " + std::to_string(position) + " [" + param + "] depth " +
                      std::to_string(depth) + " stack " + std::to_string(callStack) + (locals ? " locals" : "") +
                      (loaded ? "" : " NOT LOADED") + "\n lines:";
    for (const std::string& l : lines) out += " [" + l + "]";
    out += "\n vars:";
    for (const std::string& v : variables) out += " " + v;
    out += "\n hook calls: " + std::to_string(hooked.size() / 2);
    return out;
  }
};

struct Setup {
  bool compiled = true;
  bool hooked = true;
  int32_t stopAt = 0;
  uint32_t quiet = 0;
  int32_t maxDepth = 200;
};

// Two runs of `text` in one engine (the second finds the first one's globals and whatever the
// first one kept).
std::vector<Outcome> RunTwice(const std::string& text, const Setup& s) {
  Host host;
  script::TIfPasScript engine(&host);
  engine.OnUses = SystemUnit;
  engine.CompiledStatements = s.compiled;
  engine.CompiledExpressions = s.compiled;
  engine.ObjectPaths = s.compiled;
  // FUZZ_COMPILED=SEO (any of the letters) keeps only those of the compiled run's switches on
  // (statement lists, expressions, object paths): which one makes a difference.
  if (const char* only = std::getenv("FUZZ_COMPILED"); only && s.compiled) {
    const std::string o = only;
    engine.CompiledStatements = o.find('S') != std::string::npos;
    engine.CompiledExpressions = o.find('E') != std::string::npos;
    engine.ObjectPaths = o.find('O') != std::string::npos;
  }
  engine.MaxDepth = s.maxDepth;
  engine.MaxArrayLength = 100000;
  engine.MaxStringLength = 4096;
  HookLog log;
  log.stopAt = s.stopAt;
  log.quiet = s.quiet;
  gLog = &log;
  if (s.hooked) engine.OnRunLine = Hook;
  std::vector<Outcome> out;
  engine.SetText(text);
  const bool loaded = engine.GetErrorCode() == 0;
  for (int run = 0; run < 2; ++run) {
    Outcome o;
    o.loaded = loaded;
    if (loaded) {
      host.lines.clear();
      log.positions.clear();
      log.calls = 0;
      engine.RunScript();
    }
    o.code = engine.GetErrorCode();
    o.position = engine.GetErrorPos();
    o.param = engine.GetErrorString();
    o.lines = host.lines;
    o.hooked = log.positions;
    o.depth = engine.Depth;
    o.callStack = engine.CallStack.Count();
    o.locals = engine.Locals != nullptr;
    for (uint32_t i = 0; i < script::VM_Count(engine.Variables); ++i)
      o.variables.push_back(script::VM_GetName(engine.Variables, i) + "=" +
                            ValueText(script::VM_Get2(engine.Variables, i)));
    out.push_back(std::move(o));
    if (!loaded) break;
  }
  gLog = nullptr;
  return out;
}

constexpr int32_t kBudget = 5000;  // hook calls before a run is stopped

// The token walk's outcomes, after checking that the compiled forms give the same.
std::vector<Outcome> Compare(const std::string& text, Setup s) {
  s.compiled = false;
  std::vector<Outcome> tokens = RunTwice(text, s);
  s.compiled = true;
  const std::vector<Outcome> compiled = RunTwice(text, s);
  if (std::getenv("FUZZ_STATS") && !tokens.empty())
    std::fprintf(stderr, "outcome %d calls %zu lines %zu%s\n", tokens[0].code, tokens[0].hooked.size() / 2,
                 tokens[0].lines.size(),
                 tokens[0].code != 255 && tokens[0].position >= 0 &&
                         static_cast<size_t>(tokens[0].position) < text.size()
                     ? (" near: " + text.substr(static_cast<size_t>(tokens[0].position), 40)).c_str()
                     : "");
  if (tokens == compiled) return tokens;
  std::fprintf(stderr, "=== program ===\n%s\n=== %s stop at %d quiet %u max depth %d ===\n", text.c_str(),
               s.hooked ? "hooked" : "no hook", s.stopAt, s.quiet, s.maxDepth);
  for (size_t i = 0; i < tokens.size() && i < compiled.size(); ++i) {
    std::fprintf(stderr, "run %zu tokens:   %s\nrun %zu compiled: %s\n", i + 1, tokens[i].Text().c_str(), i + 1,
                 compiled[i].Text().c_str());
    if (tokens[i].hooked != compiled[i].hooked) {
      const auto& a = tokens[i].hooked;
      const auto& b = compiled[i].hooked;
      size_t j = 0;
      while (j < a.size() && j < b.size() && a[j] == b[j]) ++j;
      std::fprintf(stderr, " hook calls differ at call %zu: tokens %d/%d compiled %d/%d\n", j / 2,
                   j / 2 * 2 < a.size() ? a[j / 2 * 2] : -1, j / 2 * 2 + 1 < a.size() ? a[j / 2 * 2 + 1] : -1,
                   j / 2 * 2 < b.size() ? b[j / 2 * 2] : -1, j / 2 * 2 + 1 < b.size() ? b[j / 2 * 2 + 1] : -1);
    }
  }
  __builtin_trap();
}

// ------------------------------------------------------------------------------------------
// Building programs

// Where a statement is made: the main block, a routine of the program or a method.
struct Scope {
  enum Kind { kMain, kProc, kFunc, kStrFunc, kMethod, kMethodFunc } kind = kMain;
  int index = 0;        // the routine's own number (calls of lower numbers and guarded self calls)
  bool derived = false; // a TDer method (the field h, inherited)
  int loops = 0;        // loops around the statement
  int withObject = 0;   // with o do around it (fields unqualified)
  bool hasV = false;    // a var parameter v: Longint
  std::string loopVars = "G";  // the loop variables' prefix: the globals' G or a routine's own
};

// Where a statement of numbers only is made: the Longint names it may read besides the
// globals, those it may write, its Real names, and whether it may call N0 and Q0.
struct NumScope {
  std::vector<std::string> ints;
  std::vector<std::string> targets = {"i", "j", "k", "m"};
  std::vector<std::string> reals;
  std::string self;  // the routine made (its own calls are guarded)
  bool callN = false;
  int loops = 0;
  std::string loopVars;  // "" in the numeric routines, "G" in the main block
};

constexpr int kProcs = 3;   // P0..P2: (var v: Longint; const cs: string; n: Longint; x: Real)
constexpr int kFuncs = 2;   // F0..F1: (n: Longint; var v: Longint): Longint

class Gen {
 public:
  explicit Gen(Reader& in) : in_(in) {}

  std::string Program() {
    std::string t =
        "type TA = array of Longint; TS = array of string;\n"
        "TR = record x: Longint; y: string; end;\n"
        "TBase = class\n"
        "  f: Longint; g: string; x: Real;\n"
        "  constructor Create(mk: Longint; ms: string);\n"
        "  procedure Bump(var v: Longint; mk: Longint); virtual;\n"
        "  function Val(mk: Longint): Longint; virtual;\n"
        "  function Name: string;\n"
        "  function Calc(mk: Longint): Longint;\n"
        "  function Area: Longint;\n"
        "  procedure SetF(nv: Longint);\n"
        "  property Size: Longint read f write f;\n"
        "  property Prop: Longint read Area write SetF;\n"
        "end;\n"
        "TDer = class(TBase)\n"
        "  h: Longint;\n"
        "  procedure Bump(var v: Longint; mk: Longint); override;\n"
        "  function Val(mk: Longint): Longint; override;\n"
        "end;\n"
        "var i, j, k, m: Longint; GL1, GL2, GL3, GW1, GW2, GW3: Longint; r, q: Real; b: Byte; t: Boolean;\n"
        "  s, u: string; a, c: TA; ss: TS; rr: TR; o, p: TBase; d: TDer; gc: Char;\n";
    // The main block first, so that short inputs make it and not only routines.
    Scope main{Scope::kMain, 0};
    std::string mainBlock;
    const uint8_t setup = in_.Byte();
    switch (setup % 8) {
      case 0: mainBlock = "o := TBase.Create(5, 'e'); d := TDer.Create(6, 'f'); "; break;
      case 1:
        if (setup & 0x40) break;  // no objects at all, now and then
        mainBlock = "o := TDer.Create(7, 'g'); d := TDer.Create(8, 'h'); ";
        break;
      case 2:
      case 3:
      case 4: mainBlock = "o := TDer.Create(3, 'c'); d := TDer.Create(4, 'd'); p := o; "; break;
      default: mainBlock = "o := TBase.Create(1, 'a'); d := TDer.Create(2, 'b'); "; break;
    }
    if (setup & 0x10) mainBlock += "SetArrayLength(a, " + std::to_string(in_.Pick(3)) + "); ";
    else mainBlock += "SetArrayLength(a, 4); SetArrayLength(c, 2); ";
    if (!(setup & 0x20)) mainBlock += "SetArrayLength(ss, 4); ";
    // The CHAR StrGet's character is compared with: never assigned (its byte 0), or a letter.
    if (setup & 0x08) mainBlock += "gc := 'b'; ";
    mainBlock += "\n";
    // The numeric function with loops called again and again from one place, as a call site
    // that keeps its frame calls it.
    // Whole loop passes make such calls on plain integers in the shapes below: in assignments,
    // in if conditions and their branches' statements, of for, while and repeat loops.
    if (setup & 0x80)
      mainBlock += "try " + H0LoopPasses() + " except "
                   "Writeln('caught ' + IntToStr(GetLastErrorCode) + ' at ' + IntToStr(GetLastErrorPosition)) end;\n";
    // The real function with loops called from a loop, its calls worked out on native numbers.
    if (in_.Pick(3) != 2)
      mainBlock += "try for i := " + N(static_cast<int>(in_.Pick(3))) + " to " + N(static_cast<int>(in_.Pick(12))) +
                   " do r := r + X0(i" + (in_.Pick(2) ? " * 2 - 3" : "") + ", " + (in_.Pick(2) ? "q" : "0.7") +
                   "); except Writeln('caught ' + IntToStr(GetLastErrorCode) + ' at ' + "
                   "IntToStr(GetLastErrorPosition)) end;\n";
    const uint32_t mainCount = 1 + in_.Pick(12);
    for (uint32_t count = 0; count < mainCount && in_.More(); ++count) mainBlock += MainStatement(main) + ";\n";
    for (int f = 0; f < kFuncs; ++f)
      t += "function F" + std::to_string(f) + "(n: Longint; var v: Longint): Longint; forward;\n";
    t += "function G0(gs: string): string; forward;\n";
    // A function of numbers only that calls itself, which compiled expressions work out on
    // plain integers (with the hook's turns taken inside), deep enough to meet the nesting limit
    // and failing now and then with a division by zero.
    t += "function T0(tn, tm: Longint): Longint;\n"
         "begin if tn <= 0 then Result := tm mod 7 else if tn mod 2 = 0 then begin Result := T0(tn - 1, tm + 1) + "
         "tn; if tn < 6 then Result := Result + T0(tn - 2, tm) end else Result := T0(tn - 1, tm * 3 mod 1000) - "
         "100 div (tm mod 9) end;\n";
    t += PureLoopFunction();
    t += RealLoopFunction();
    t += SmallFunctions();
    // Routines of numbers only, as whole loop passes call them in kept frames.
    {
      NumScope sc;
      sc.ints = {"a1", "a2", "Result"};
      sc.targets = {"Result", "Result", "li", "a2"};
      sc.self = "N0";
      std::string body = "begin ";
      if (in_.Pick(3)) body += "if a1 > 0 then Result := N0(a1 - 1, a2) + " + NInt(sc, 1) + "; ";
      body += NStatements(sc, 3) + "end";
      t += "function N0(a1, a2: Longint): Longint;\n" + NumLocals() + body + ";\n";
      NumScope qs;
      qs.ints = {"acc", "qk"};
      qs.targets = {"acc", "acc", "li", "qk"};
      qs.callN = true;
      qs.self = "Q0";
      t += "procedure Q0(var acc: Longint; qk: Longint);\n" + NumLocals() + "begin " +
           NStatements(qs, 3) + "end;\n";
      NumScope rs;
      rs.ints = {"rk"};
      rs.targets = {"rk", "li"};
      rs.reals = {"z", "Result"};
      rs.callN = true;
      rs.self = "R0";
      // A string function of a number, as appends in whole passes call it.
      static const char* const kS0[] = {
          "Result := Chr(65 + sk mod 26)",
          "if sk > 3 then Result := IntToStr(sk) else Result := 'n'",
          "Result := Copy('abcdef', 1 + sk mod 4, 2)",
          "Result := IntToStr(sk div (sk - 2))",
      };
      t += std::string("function S0(sk: Longint): string;\nbegin ") + kS0[in_.Pick(4)] + " end;\n";
      t += std::string("function R0(z: ") + (in_.Pick(2) ? "Real" : "Extended") + "; rk: Longint): Extended;\n" +
           NumLocals() + "begin "
           "Result := z; " + NStatements(rs, 2) + "end;\n";
    }
    for (int p = 0; p < kProcs; ++p) {
      Scope sc{Scope::kProc, p};
      sc.hasV = true;
      const std::string locals = Locals(sc);
      t += "procedure P" + std::to_string(p) + "(var v: Longint; const cs: string; n: Longint; x: Real);\n" +
           locals + Body(sc, 3) + ";\n";
    }
    for (int f = 0; f < kFuncs; ++f) {
      Scope sc{Scope::kFunc, f};
      sc.hasV = true;
      const std::string locals = Locals(sc);
      std::string body = "begin ";
      if (in_.Pick(3) != 0)
        body += "if n > 0 then Result := F" + std::to_string(f) + "(n - 1, v) + " + Int(sc, 1) + "; ";
      body += Statements(sc, 3) + "end";
      t += "function F" + std::to_string(f) + "(n: Longint; var v: Longint): Longint;\n" + locals + body + ";\n";
    }
    {
      Scope sc{Scope::kStrFunc, 0};
      const std::string locals = Locals(sc);
      t += "function G0(gs: string): string;\n" + locals + Body(sc, 2) + ";\n";
    }
    // Methods
    {
      Scope sc{Scope::kMethod, 0};
      // The object being made is not yet in any variable: its body reaches it through its
      // fields only.
      NumScope ctor;
      ctor.ints = {"mk", "f"};
      ctor.targets = {"f", "f", "mk"};
      ctor.callN = true;
      ctor.loopVars = "G";
      t += "constructor TBase.Create(mk: Longint; ms: string);\nbegin f := mk; g := ms; x := mk / 4; " +
           NStatements(ctor, 2) + "end;\n";
      sc.hasV = true;
      t += "procedure TBase.Bump(var v: Longint; mk: Longint);\n" + Body(sc, 3) + ";\n";
      sc.hasV = false;
      t += "function TBase.Name: string;\nbegin Result := g + IntToStr(f) end;\n";
      static const char* const kArea[] = {"Result := f * 2 + 1", "Result := f - 3 * f", "Result := f div 3",
                                          "if f > 2 then Result := f else Result := 2"};
      t += std::string("function TBase.Area: Longint;\nbegin ") + kArea[in_.Pick(4)] + " end;\n";
      t += "procedure TBase.SetF(nv: Longint);\nbegin f := nv * 2 end;\n";
      switch (in_.Pick(3)) {
        case 0: t += "function TBase.Calc(mk: Longint): Longint;\nbegin Result := f * mk + 1 end;\n"; break;
        case 1:
          t += "function TBase.Calc(mk: Longint): Longint;\nbegin if f > mk then Result := f - mk else Result := mk "
               "div 2; f := f + 1 end;\n";
          break;
        default: {
          NumScope cs;
          cs.ints = {"mk", "f", "Result"};
          cs.targets = {"Result", "f", "Result"};
          cs.callN = true;
          cs.loopVars = "G";
          t += "function TBase.Calc(mk: Longint): Longint;\nbegin " + NStatements(cs, 2) + "end;\n";
        }
      }
      sc.kind = Scope::kMethodFunc;
      t += "function TBase.Val(mk: Longint): Longint;\n" + Body(sc, 3) + ";\n";
      sc.derived = true;
      t += "function TDer.Val(mk: Longint): Longint;\nbegin " + Statements(sc, 2) + "Result := Result + h + mk end;\n";
      sc.kind = Scope::kMethod;
      sc.hasV = true;
      std::string bump = "begin ";
      if (in_.Pick(2)) bump += "inherited; ";
      bump += "h := h + mk; " + Statements(sc, 2) + "end";
      t += "procedure TDer.Bump(var v: Longint; mk: Longint);\n" + bump + ";\n";
    }
    t += "begin\n" + mainBlock;
    // What the routines left of the input goes on in the main block.
    for (int count = 0; in_.More() && count < 20; ++count) t += MainStatement(main) + ";\n";
    t += "Writeln(IntToStr(i) + ' ' + IntToStr(j) + ' ' + s)\nend.\n";
    return t;
  }

 private:
  Reader& in_;

  static std::string N(int v) { return std::to_string(v); }

  // A function of REAL, DOUBLE or EXTENDED numbers with variables of its own, for and while
  // loops, ifs and BOOLEANs, reading nothing but its own frame: its calls are worked out on
  // native numbers, typed and rounded as the token walk types and rounds its holders. Each
  // while loop is bounded by a counter of its own that no other statement writes.
  std::string RealLoopFunction() {
    static const char* const kTypes[] = {"Real", "Double", "Extended"};
    const std::string rt = kTypes[in_.Pick(3)], zt = kTypes[in_.Pick(3)], st = kTypes[in_.Pick(3)];
    return "function X0(qxn: Longint; qxz: " + zt + "): " + rt + ";\nvar qxl1, qxl2, qxl3, qxw1, qxw2, qxw3, qxm: Longint; qxs: " +
           st + "; qxe: Extended; qxb: Boolean;\nbegin " + XStatements(2, 0) + "end;\n";
  }
  std::string XInt(int depth) {
    switch (in_.Pick(depth > 0 ? 11 : 4)) {
      case 0: return N(static_cast<int>(in_.Pick(10)));
      case 1: return in_.Pick(2) ? "qxn" : "qxm";
      case 2: return "qxl" + N(1 + static_cast<int>(in_.Pick(3)));
      case 3: return in_.Pick(8) ? "qxw1" : "2147483647";
      case 4: return XInt(depth - 1) + " + " + XInt(depth - 1);
      case 5: return XInt(depth - 1) + " - " + XInt(depth - 1);
      case 6: return XInt(depth - 1) + " * " + XInt(depth - 1);
      case 7: return XInt(depth - 1) + (in_.Pick(2) ? " div " : " mod ") +
                     (in_.Pick(3) ? N(1 + static_cast<int>(in_.Pick(9))) : XInt(depth - 1));
      case 8: return "(" + XInt(depth - 1) + ")";
      default: return "-" + XInt(depth - 1);
    }
  }
  std::string XReal(int depth) {
    switch (in_.Pick(depth > 0 ? 11 : 4)) {
      case 0: return in_.Pick(2) ? "qxz" : "qxs";
      case 1: return in_.Pick(2) ? "qxe" : "Result";
      case 2: return in_.Pick(3) ? (in_.Pick(2) ? "0.1" : "1.5") : "1e3";
      case 3: return XInt(0);
      case 4: return XInt(depth - 1) + " / " + XInt(depth - 1);
      case 5: return XReal(depth - 1) + " * " + XReal(depth - 1);
      case 6: return XReal(depth - 1) + (in_.Pick(2) ? " + " : " - ") + XReal(depth - 1);
      case 7: return XReal(depth - 1) + " / " + XReal(depth - 1);
      case 8: return "(" + XReal(depth - 1) + (in_.Pick(2) ? " / " : " * ") + XReal(depth - 1) + ")";
      case 9: return "(" + XReal(depth - 1) + ")";
      default: return "-" + XReal(depth - 1);
    }
  }
  std::string XCond(int depth) {
    static const char* const kCmp[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
    switch (in_.Pick(depth > 0 ? 6 : 3)) {
      case 0: return XReal(1) + kCmp[in_.Pick(6)] + XReal(1);
      case 1: return XInt(1) + kCmp[in_.Pick(6)] + XInt(1);
      case 2: return in_.Pick(2) ? "qxb" : "not qxb";
      case 3: return "(" + XCond(depth - 1) + ") and (" + XCond(depth - 1) + ")";
      case 4: return "(" + XCond(depth - 1) + ") or (" + XCond(depth - 1) + ")";
      default: return "not (" + XCond(depth - 1) + ")";
    }
  }
  std::string XStatements(int depth, int loops) {
    std::string out;
    const uint32_t count = 1 + in_.Pick(4);
    for (uint32_t c = 0; c < count && in_.More(); ++c) out += XStatement(depth, loops) + "; ";
    return out;
  }
  std::string XStatement(int depth, int loops) {
    static const char* const kReals[] = {"qxs", "qxe", "Result"};
    switch (in_.Pick(depth > 0 ? 11 : 6)) {
      case 0:
      case 1:
      case 2: return std::string(kReals[in_.Pick(3)]) + " := " + XReal(2);
      case 3: return "qxm := " + XInt(2);
      case 4: return "qxb := " + XCond(1);
      case 5: return in_.Pick(8) ? "Result := Result + " + XReal(1) : "qxl1 := 1";
      case 6:
      case 7: return "if " + XCond(1) + " then " + XStatement(depth - 1, loops) +
                     (in_.Pick(2) ? " else " + XStatement(depth - 1, loops) : "");
      case 8: return "begin " + XStatements(depth - 1, loops) + "end";
      default: {
        const std::string n = N(std::min(3, loops + 1));
        static const int kHigh[] = {0, 1, 3, 7, 20};
        const std::string hi = in_.Pick(4) ? N(kHigh[in_.Pick(5)]) : "qxn";
        const std::string body =
            in_.Pick(2) ? XStatement(depth - 1, loops + 1) : "begin " + XStatements(depth - 1, loops + 1) + "end";
        switch (in_.Pick(3)) {
          case 0: return "for qxl" + n + " := " + hi + " downto " + N(static_cast<int>(in_.Pick(2))) + " do " + body;
          case 1: return "begin qxw" + n + " := 0; while qxw" + n + " < " + hi + " do begin qxw" + n + " := qxw" +
                         n + " + 1; " + XStatements(depth - 1, loops + 1) + "end end";
          default: return "for qxl" + n + " := " + N(static_cast<int>(in_.Pick(2))) + " to " + hi + " do " + body;
        }
      }
    }
  }

  // A function of numbers with variables of its own and while loops, which compiled
  // expressions work out on plain integers. Each loop is bounded by a counter that no other
  // statement writes; the function calls itself once at most, with its first argument a third.
  std::string PureLoopFunction() {
    hRecursed_ = false;
    return "function H0(ha, hb: Longint): Longint;\nvar ht, hu: Longint; hd: Boolean; hc1, hc2: Integer;\nbegin " +
           HStatements(2, 0) + "end;\n";
  }
  std::string HInt(int depth) {
    switch (in_.Pick(depth > 0 ? 11 : 6)) {
      case 0: return N(static_cast<int>(in_.Pick(10)));
      case 1: return "ha";
      case 2: return "hb";
      case 3: return "ht";
      case 4: return "hu";
      case 5: return "Result";
      case 6: return HInt(depth - 1) + " + " + HInt(depth - 1);
      case 7: return HInt(depth - 1) + " - " + HInt(depth - 1);
      case 8: return HInt(depth - 1) + " * " + HInt(depth - 1);
      case 9: return HInt(depth - 1) + (in_.Pick(2) ? " div " : " mod ") +
                     (in_.Pick(3) ? N(1 + static_cast<int>(in_.Pick(5))) : HInt(depth - 1));
      default: return "(" + HInt(depth - 1) + ")";
    }
  }
  std::string HBool(int depth) {
    static const char* const kCmp[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
    switch (in_.Pick(depth > 0 ? 5 : 3)) {
      case 0: return "hd";
      case 1: return "not hd";
      case 2: return HInt(depth) + kCmp[in_.Pick(6)] + HInt(depth);
      case 3: return "(" + HBool(depth - 1) + ") and (" + HBool(depth - 1) + ")";
      default: return "(" + HBool(depth - 1) + ") or not (" + HBool(depth - 1) + ")";
    }
  }
  std::string HStatements(int depth, int loops) {
    std::string out;
    const uint32_t count = 1 + in_.Pick(4);
    for (uint32_t c = 0; c < count && in_.More(); ++c) out += HStatement(depth, loops) + "; ";
    return out;
  }
  std::string HStatement(int depth, int loops) {
    static const char* const kTargets[] = {"ha", "hb", "ht", "hu", "Result"};
    const uint32_t pick = in_.Pick(depth > 0 ? 10 : 4);
    switch (pick) {
      case 0:
      case 1:
      case 2: return std::string(kTargets[in_.Pick(5)]) + " := " + HInt(2);
      case 3: return "hd := " + HBool(1);
      case 4: return "if " + HBool(1) + " then " + HStatement(depth - 1, loops) + " else " + HStatement(depth - 1, loops);
      case 5: return "begin " + HStatements(depth - 1, loops) + "end";
      case 6:
      case 7: {
        if (loops >= 2) return "ht := " + HInt(1);
        const std::string c = "hc" + N(loops + 1);
        const std::string limit = N(1 + static_cast<int>(in_.Pick(6)));
        if (pick == 6)
          return "begin " + c + " := 0; while (" + c + " < " + limit + ") and (" + HBool(1) + ") do begin " +
                 HStatements(depth - 1, loops + 1) + c + " := " + c + " + 1 end end";
        // A body of one statement whose branches are blocks: skipped, each begin takes a turn.
        return "begin " + c + " := 0; while " + c + " < " + limit + " do if " + HBool(1) + " then begin " +
               HStatements(depth - 1, loops + 1) + c + " := " + c + " + 1 end else begin " + c + " := " + c +
               " + 2 end end";
      }
      case 8: return in_.Pick(3) ? "hu := " + HInt(1) : "exit";
      default:
        if (hRecursed_) return "hu := " + HInt(1);
        hRecursed_ = true;
        return "if ha > 0 then Result := Result + H0(ha div 3, " + HInt(1) + ")";
    }
  }
  bool hRecursed_ = false;

  // A loop of the main block whose passes call H0: its arguments the loop's variable, the
  // globals, literals, sums and products of them, or another call of H0.
  std::string H0Arg(int depth) {
    switch (in_.Pick(depth > 0 ? 7 : 5)) {
      case 0: return "GW3";
      case 1: return N(static_cast<int>(in_.Pick(12)) - 2);
      case 2: return "m mod " + N(3 + static_cast<int>(in_.Pick(40)));
      case 3: return "GW3 * " + N(1 + static_cast<int>(in_.Pick(7))) + " + i mod 9";
      case 4: return "k";
      case 5: return "H0(" + H0Arg(depth - 1) + ", " + H0Arg(depth - 1) + ") mod 50";
      default: return "(GW3 + " + H0Arg(depth - 1) + ") * 2";
    }
  }
  std::string H0Call() { return "H0(" + H0Arg(1) + ", " + H0Arg(1) + ")"; }
  std::string H0LoopPasses() {
    switch (in_.Pick(6)) {
      case 0: return "for GW3 := 1 to 6 do m := m + " + H0Call() + " mod 1000;";
      case 1:
        return "for GW3 := 1 to 6 do if " + H0Call() + " mod 3 = 0 then m := m + 1 else m := m - " + H0Call() +
               " mod 100;";
      case 2:
        return "for GW3 := 1 to 7 do begin k := k + 1; if m mod 2 = 0 then begin m := m + " + H0Call() +
               " mod 50; k := k + " + H0Call() + " mod 7 end; m := m mod 10000 end;";
      case 3:
        return "GW3 := 0; while GW3 < 5 do begin GW3 := GW3 + 1; m := (m + " + H0Call() + " + " + H0Call() +
               ") mod 1000 end;";
      case 4: return "GW3 := 0; repeat m := (m + " + H0Call() + ") mod 1000; GW3 := GW3 + 1 until GW3 > 4;";
      default: return "for GW3 := 1 to 5 do for GW2 := 1 to 3 do if " + H0Call() + " > GW2 then m := (m + GW2) mod 1000;";
    }
  }

  // Small functions the numeric statements call among each other's arguments: M0 of LONGINTs
  // with an if statement, D0 of two REAL, DOUBLE or EXTENDED parameters (its result one of
  // those kinds too) whose bodies make NaN, infinities and now and then a division by zero.
  std::string SmallFunctions() {
    static const char* const kM0[] = {
        "if ma > mb then Result := ma else Result := mb",
        "if ma < mb then Result := ma else Result := mb",
        "Result := ma * 3 - mb",
        "Result := ma div (mb mod 5)",
    };
    static const char* const kD0[] = {
        "Result := Sqrt(dx * dx + dy * dy)",
        "if dx > dy then Result := dx - dy else Result := dy / 3",
        "Result := dx * 1e300 * dy * 1e300",
        "Result := Sqrt(dx - dy) + dx / 7",
        "Result := dx / dy",
        "dt := dx * 0.1; if dt < dy then Result := dt + dy else Result := -dt",
    };
    static const char* const kKinds[] = {"Real", "Double", "Extended"};
    const std::string pk = kKinds[in_.Pick(3)], rk = kKinds[in_.Pick(3)];
    return std::string("function M0(ma, mb: Longint): Longint;\nbegin ") + kM0[in_.Pick(4)] + " end;\n" +
           "function D0(dx, dy: " + pk + "): " + rk + ";\nvar dt: " + pk + ";\nbegin " + kD0[in_.Pick(6)] +
           " end;\n";
  }

  // A numeric routine's own variables: with a Real among them whole passes do not keep its
  // frame, with an Extended they do.
  std::string NumLocals() {
    return std::string("var L1, L2, L3, W1, W2, W3, li: Longint; lr: ") + (in_.Pick(3) ? "Extended" : "Real") + ";\n";
  }

  std::string Locals(Scope& sc) {
    if (in_.Pick(4) == 0) return "";
    sc.loopVars = "";
    return "var L1, L2, L3, W1, W2, W3, li: Longint; ls: string; lr: Real; la: array of Longint; ld: array of Double;\n";
  }

  // Whether the routine at `sc` has the local section: it is made before the body, so the body
  // uses only names that are always there.
  std::string Body(const Scope& sc, int depth) { return "begin " + Statements(sc, depth) + "end"; }

  // A statement of the main block, often in a try statement that reports what it caught and
  // where, so that a run goes on past a run-time error.
  std::string MainStatement(const Scope& sc) {
    const std::string st = Statement(sc, 3);
    if (in_.Pick(3)) return st;
    return "try " + st + "; except Writeln('caught ' + IntToStr(GetLastErrorCode) + ' at ' + "
           "IntToStr(GetLastErrorPosition)) end";
  }

  std::string Statements(const Scope& sc, int depth) {
    std::string out;
    const uint32_t count = in_.Pick(4);
    for (uint32_t c = 0; c < count && in_.More(); ++c) out += Statement(sc, depth) + "; ";
    return out;
  }

  bool InMethod(const Scope& sc) const { return sc.kind == Scope::kMethod || sc.kind == Scope::kMethodFunc; }
  bool InRoutine(const Scope& sc) const { return sc.kind != Scope::kMain; }

  // A LONGINT designator that may be written.
  std::string IntTarget(const Scope& sc, int depth) {
    switch (in_.Pick(12)) {
      case 0: return "i";
      case 1: return "j";
      case 2: return "k";
      case 3: return "m";
      case 4: return "a[" + Index(sc, depth) + "]";
      case 5: return "o.f";
      case 6:
        return sc.hasV ? "v" : "i";
      case 7:
        if (sc.kind == Scope::kFunc || sc.kind == Scope::kMethodFunc) return "Result";
        return "j";
      case 8:
        if (InMethod(sc) || sc.withObject) return "f";
        return "k";
      case 9: return "rr.x";
      case 10: return "d.h";
      default: return in_.Pick(8) == 0 ? sc.loopVars + "L1" : "m";  // L1: a for loop's variable (error 18 inside it)
    }
  }

  std::string Index(const Scope& sc, int depth) {
    switch (in_.Pick(8)) {
      case 0: return N(static_cast<int>(in_.Pick(6)));
      case 1: return sc.loopVars + "L1";
      case 2: return Int(sc, depth - 1);
      case 3: return "i mod 4";
      default: return N(static_cast<int>(in_.Pick(4)));
    }
  }

  std::string Int(const Scope& sc, int depth) {
    const uint32_t pick = in_.Pick(depth > 0 ? 25 : 12);
    switch (pick) {
      case 0: return N(static_cast<int>(in_.Pick(10)));
      case 1: return "i";
      case 2: return "j";
      case 3: return in_.Pick(5) ? "k" : "H0(" + Int(sc, depth - 1) + ", " + Int(sc, depth - 1) + ")";
      case 4: return "m";
      case 5: return sc.loopVars + "L" + N(1 + static_cast<int>(in_.Pick(3)));
      case 6: return "b";
      case 7: return "o.f";
      case 8:
        if (InMethod(sc)) return in_.Pick(2) || !sc.hasV ? "mk" : "v";
        if (InRoutine(sc) && sc.kind != Scope::kStrFunc) return in_.Pick(2) ? "n" : "v";
        return "2147483647";
      case 9:
        if (InMethod(sc) || sc.withObject) return in_.Pick(2) ? "f" : (sc.derived ? "h" : "f");
        return "-3";
      case 10: return "GetArrayLength(a)";
      case 11: return "Length(s)";
      case 12: return "a[" + Index(sc, depth - 1) + "]";
      case 13: return "(" + Int(sc, depth - 1) + ")";
      case 14: return Int(sc, depth - 1) + " + " + Int(sc, depth - 1);
      case 15: return Int(sc, depth - 1) + " - " + Int(sc, depth - 1);
      case 16: return Int(sc, depth - 1) + " * " + Int(sc, depth - 1);
      case 17: return Int(sc, depth - 1) + (in_.Pick(2) ? " div " : " mod ") +
                      (in_.Pick(4) ? N(1 + static_cast<int>(in_.Pick(9))) : Int(sc, depth - 1));
      case 18: return "-" + Int(sc, depth - 1);
      case 19: return (in_.Pick(2) ? "Round(" : "Trunc(") + Real(sc, depth - 1) + ")";
      case 20: return "o.Val(" + Int(sc, depth - 1) + ")";
      case 21: {
        // A function of the program: lower numbers, or the routine's own with its argument less.
        const int f = static_cast<int>(in_.Pick(kFuncs));
        if (sc.kind == Scope::kFunc && f >= sc.index) return "n";
        return "F" + N(f) + "(" + N(static_cast<int>(in_.Pick(4))) + ", " + IntTarget(sc, depth - 1) + ")";
      }
      case 22: return "d.Val(" + Int(sc, depth - 1) + ")";
      // A character's code read from a text at an index that may fall outside it.
      case 23: {
        const std::string v = StrVar(sc);
        return "Ord(StrGet(" + v + ", " + Int(sc, depth - 1) + "))";
      }
      default: return "Length(" + Str(sc, depth - 1) + ")";
    }
  }

  std::string Real(const Scope& sc, int depth) {
    switch (in_.Pick(depth > 0 ? 9 : 4)) {
      case 0: return "r";
      case 1: return "q";
      case 2: return in_.Pick(2) ? "1.5" : "0.25";
      case 3: return "o.x";
      case 4: return Int(sc, depth - 1) + " / " + Int(sc, depth - 1);
      case 5: return Real(sc, depth - 1) + " * " + Int(sc, depth - 1);
      case 6: return Real(sc, depth - 1) + " + " + Real(sc, depth - 1);
      case 7: return "Sqrt(Abs(" + Real(sc, depth - 1) + "))";
      default: return "-" + Real(sc, depth - 1);
    }
  }

  std::string Str(const Scope& sc, int depth) {
    switch (in_.Pick(depth > 0 ? 15 : 5)) {
      case 0: return "s";
      case 1: return "u";
      case 2: {
        // Literals of one byte among them: compared by their byte.
        const int pick = in_.Pick(3);
        return pick == 0 ? "''" : pick == 1 ? "'ab'" : "'b'";
      }
      case 3: return "o.g";
      case 4:
        if (sc.kind == Scope::kProc) return "cs";
        if (sc.kind == Scope::kStrFunc) return "gs";
        if (InMethod(sc) || sc.withObject) return "g";
        return "rr.y";
      case 5: return "IntToStr(" + Int(sc, depth - 1) + ")";
      case 6: return Str(sc, depth - 1) + " + " + Str(sc, depth - 1);
      case 7: return "Copy(" + Str(sc, depth - 1) + ", " + Int(sc, depth - 1) + ", " + Int(sc, depth - 1) + ")";
      case 8: return "ss[" + Index(sc, depth - 1) + "]";
      case 9: return "Chr(65 + " + Int(sc, depth - 1) + " mod 26)";
      case 10: return sc.kind == Scope::kStrFunc ? "gs" : "G0(" + Str(sc, depth - 1) + ")";
      case 11: return "FloatToStr(" + Real(sc, depth - 1) + ")";
      case 12: return "o.Name";
      case 13: return "UpperCase(" + Str(sc, depth - 1) + ")";
      default: return "LowerCase(" + Str(sc, depth - 1) + ")";
    }
  }

  // A const string argument: a variable mostly (anything else is refused with 4).
  std::string ConstStr(const Scope& sc) {
    switch (in_.Pick(8)) {
      case 0: return Str(sc, 0);
      case 1: return "u";
      case 2: return "o.g";
      case 3: return "ss[" + Index(sc, 0) + "]";
      case 4: return "rr.y";
      default: return "s";
    }
  }

  // StrGet's var text: a string variable mostly; a const parameter, an object's field (the
  // tokens' errors, or a call left to them) now and then.
  std::string StrVar(const Scope& sc) {
    switch (in_.Pick(8)) {
      case 0: return sc.kind == Scope::kProc ? "cs" : "u";
      case 1: return "o.g";
      case 2: return "u";
      default: return "s";
    }
  }

  std::string Bool(const Scope& sc, int depth) {
    static const char* const kCmp[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
    if (depth > 0 && in_.Pick(10) == 0) {
      // A character of a text compared with a literal on either side: of one byte mostly, of
      // none or two (a character on the left fails against those), bytes above 127.
      // Or with a CHAR variable.
      static const char* const kLits[] = {"'b'", "'a'", "'A'", "'\xe9'", "''", "'ab'", "'b'", "'1'", "gc", "gc"};
      const std::string v = StrVar(sc);
      const std::string get = "StrGet(" + v + ", " + Int(sc, depth - 1) + ")";
      const std::string lit = kLits[in_.Pick(10)];
      const std::string cmp = kCmp[in_.Pick(6)];
      return in_.Pick(2) ? get + cmp + lit : lit + cmp + get;
    }
    switch (in_.Pick(depth > 0 ? 9 : 3)) {
      case 0: return "t";
      case 1: return in_.Pick(2) ? "True" : "False";
      case 2: return Int(sc, 0) + kCmp[in_.Pick(6)] + Int(sc, 0);
      case 3: return Int(sc, depth - 1) + kCmp[in_.Pick(6)] + Int(sc, depth - 1);
      case 4: return Str(sc, depth - 1) + kCmp[in_.Pick(6)] + Str(sc, depth - 1);
      case 5: return "not " + Bool(sc, depth - 1);
      case 6: return "(" + Bool(sc, depth - 1) + ")" + (in_.Pick(2) ? " and " : " or ") + "(" + Bool(sc, depth - 1) + ")";
      case 7: return "o is TDer";
      default: return Real(sc, depth - 1) + kCmp[in_.Pick(6)] + Int(sc, depth - 1);
    }
  }

  std::string Call(const Scope& sc, int depth) {
    switch (in_.Pick(8)) {
      case 0:
      case 1: {
        const int p = static_cast<int>(in_.Pick(kProcs));
        std::string n = N(static_cast<int>(in_.Pick(4)));
        if (sc.kind == Scope::kProc && p >= sc.index) {
          if (p != sc.index) return "i := i + 1";
          n = "n - 1";  // its own call, guarded below
          return "if n > 0 then P" + N(p) + "(" + IntTarget(sc, depth) + ", " + ConstStr(sc) + ", " + n + ", " +
                 Real(sc, 0) + ")";
        }
        return "P" + N(p) + "(" + IntTarget(sc, depth) + ", " + ConstStr(sc) + ", " + n + ", " + Real(sc, 1) + ")";
      }
      case 2: return "o.Bump(" + IntTarget(sc, depth) + ", " + Int(sc, 1) + ")";
      case 3: return "d.Bump(" + IntTarget(sc, depth) + ", " + Int(sc, 1) + ")";
      case 4: return IntTarget(sc, depth) + " := o.Val(" + Int(sc, 1) + ")";
      case 5: return "Writeln(o.Name)";
      case 6: return IntTarget(sc, depth) + " := F" + N(static_cast<int>(in_.Pick(kFuncs))) + "(" +
                     N(static_cast<int>(in_.Pick(3))) + ", " + IntTarget(sc, depth) + ")";
      default: return "s := G0(" + Str(sc, 1) + ")";
    }
  }

  std::string Loop(Scope sc, int depth) {
    const std::string n = N(std::min(3, sc.loops + 1));
    const std::string lv = sc.loopVars + "L" + n, wv = sc.loopVars + "W" + n;
    ++sc.loops;
    switch (in_.Pick(4)) {
      case 0:
      case 1: {
        const bool down = in_.Pick(3) == 0;
        const std::string lo = in_.Pick(3) ? N(static_cast<int>(in_.Pick(3))) : Int(sc, 0);
        const std::string hi = in_.Pick(3) ? N(static_cast<int>(in_.Pick(5))) : Int(sc, 0);
        return "for " + lv + " := " + (down ? hi : lo) + (down ? " downto " : " to ") + (down ? lo : hi) +
               " do " + Statement(sc, depth - 1);
      }
      case 2:
        return "begin " + wv + " := 0; while " + wv + " < " + N(1 + static_cast<int>(in_.Pick(4))) +
               " do begin " + wv + " := " + wv + " + 1; " + Statements(sc, depth - 1) + "end end";
      default:
        return "begin " + wv + " := 0; repeat " + wv + " := " + wv + " + 1; " + Statements(sc, depth - 1) +
               "until " + wv + " >= " + N(1 + static_cast<int>(in_.Pick(4))) + " end";
    }
  }

  // --- numbers only ---
  std::string NInt(const NumScope& sc, int depth) {
    switch (in_.Pick(depth > 0 ? 16 : 8)) {
      case 0: return N(static_cast<int>(in_.Pick(10)));
      case 1: return in_.Pick(2) ? "i" : "j";
      case 2: return in_.Pick(2) ? "k" : "m";
      case 3: return sc.loopVars + "L" + N(1 + static_cast<int>(in_.Pick(3)));
      case 4:
      case 5: return sc.ints.empty() ? "i" : sc.ints[in_.Pick(static_cast<uint32_t>(sc.ints.size()))];
      case 6: return sc.loopVars.empty() ? "li" : "GW1";
      case 7: return in_.Pick(4) ? "b" : "2147483647";
      case 8: return NInt(sc, depth - 1) + " + " + NInt(sc, depth - 1);
      case 9: return NInt(sc, depth - 1) + " - " + NInt(sc, depth - 1);
      case 10: return NInt(sc, depth - 1) + " * " + NInt(sc, depth - 1);
      case 11: return NInt(sc, depth - 1) + (in_.Pick(2) ? " div " : " mod ") +
                      (in_.Pick(4) ? N(1 + static_cast<int>(in_.Pick(9))) : NInt(sc, depth - 1));
      case 12: return "(" + NInt(sc, depth - 1) + ")";
      case 13:
        if (!sc.callN) return "-" + NInt(sc, depth - 1);
        if (sc.self == "N0") return "N0(a1 - 1, " + NInt(sc, depth - 1) + ")";  // only where a1 > 0 below
        // The small function, its arguments numbers with its own calls among them.
        if (in_.Pick(3) == 0) return "M0(" + NInt(sc, depth - 1) + ", " + NInt(sc, depth - 1) + ")";
        return "N0(" + N(static_cast<int>(in_.Pick(4))) + ", " + NInt(sc, depth - 1) + ")";
      case 14: return (in_.Pick(2) ? "Round(" : "Trunc(") + NReal(sc, depth - 1) + ")";
      default: return "-" + NInt(sc, depth - 1);
    }
  }

  std::string NReal(const NumScope& sc, int depth) {
    switch (in_.Pick(depth > 0 ? 8 : 4)) {
      case 0: return in_.Pick(2) ? "r" : "q";
      case 1:
        if (sc.reals.empty()) return sc.loopVars.empty() ? "lr" : "q";
        return sc.reals[in_.Pick(static_cast<uint32_t>(sc.reals.size()))];
      case 2: return in_.Pick(2) ? "1.5" : "0.1";
      case 3: return NInt(sc, 0);
      case 4: return NInt(sc, depth - 1) + " / " + NInt(sc, depth - 1);
      case 5: return NReal(sc, depth - 1) + " * " + NReal(sc, depth - 1);
      case 6: return NReal(sc, depth - 1) + (in_.Pick(2) ? " + " : " - ") + NReal(sc, depth - 1);
      default:
        if (sc.callN && in_.Pick(2)) return "D0(" + NReal(sc, depth - 1) + ", " + NReal(sc, depth - 1) + ")";
        return sc.callN && sc.self != "R0" ? "R0(" + NReal(sc, depth - 1) + ", " + NInt(sc, 0) + ")"
                                           : "-" + NReal(sc, depth - 1);
    }
  }

  std::string NCond(const NumScope& sc, int depth) {
    static const char* const kCmp[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
    if (in_.Pick(5) == 0) return NReal(sc, depth) + kCmp[in_.Pick(6)] + NInt(sc, depth);
    return NInt(sc, depth) + kCmp[in_.Pick(6)] + NInt(sc, depth);
  }

  std::string NTarget(const NumScope& sc) {
    if (in_.Pick(3) == 0) return in_.Pick(2) ? "i" : "k";
    return sc.targets[in_.Pick(static_cast<uint32_t>(sc.targets.size()))];
  }

  std::string NStatements(const NumScope& sc, int depth) {
    std::string out;
    const uint32_t count = 1 + in_.Pick(4);
    for (uint32_t c = 0; c < count && in_.More(); ++c) out += NStatement(sc, depth) + "; ";
    return out;
  }

  std::string NStatement(NumScope sc, int depth) {
    switch (in_.Pick(depth > 0 ? 16 : 8)) {
      case 0:
      case 1:
      case 2: return NTarget(sc) + " := " + NInt(sc, 2);
      case 3: return NTarget(sc) + " := " + NTarget(sc) + " + " + NInt(sc, 1);
      case 4: {
        const std::string rt = sc.reals.empty() ? (sc.loopVars.empty() ? "lr" : "r") : sc.reals[0];
        return rt + " := " + NReal(sc, 2);
      }
      case 5:
        if (sc.loops) return in_.Pick(3) ? "continue" : "break";
        return in_.Pick(4) || !sc.loopVars.empty() ? NTarget(sc) + " := " + NInt(sc, 1) : "exit";
      case 6:
        if (!sc.callN || sc.self == "Q0") return "b := " + NInt(sc, 1);
        return "Q0(" + NTarget(sc) + ", " + NInt(sc, 1) + ")";
      case 7:
        if (!sc.callN) return NTarget(sc) + " := " + NInt(sc, 1);
        return NTarget(sc) + " := N0(" + N(static_cast<int>(in_.Pick(4))) + ", " + NInt(sc, 1) + ")";
      case 8:
      case 9: return "if " + NCond(sc, 1) + " then " + NStatement(sc, depth - 1) +
                     (in_.Pick(2) ? " else " + NStatement(sc, depth - 1) : "");
      case 10:
      case 11:
      case 12: {
        const std::string n = N(std::min(3, sc.loops + 1));
        ++sc.loops;
        const std::string lv = sc.loopVars + "L" + n, wv = sc.loopVars + "W" + n;
        static const int kHigh[] = {0, 1, 3, 7, 20, 60};
        const std::string hi = N(kHigh[in_.Pick(6)]);
        switch (in_.Pick(3)) {
          case 0: return "for " + lv + " := " + hi + " downto " + N(static_cast<int>(in_.Pick(2))) + " do " +
                         (in_.Pick(2) ? NStatement(sc, depth - 1) : "begin " + NStatements(sc, depth - 1) + "end");
          case 1: return "begin " + wv + " := 0; while " + wv + " < " + hi + " do begin " + wv + " := " + wv +
                         " + 1; " + NStatements(sc, depth - 1) + "end end";
          default: return "for " + lv + " := " + N(static_cast<int>(in_.Pick(2))) + " to " + hi + " do " +
                          (in_.Pick(2) ? NStatement(sc, depth - 1) : "begin " + NStatements(sc, depth - 1) + "end");
        }
      }
      case 13:
        if (in_.Pick(2)) return "t := " + NCond(sc, 1);
        return "begin " + NStatements(sc, depth - 1) + "end";
      case 14:
        if (in_.Pick(3)) return NTarget(sc) + " := " + NTarget(sc) + " - " + NInt(sc, 1);
        return NTarget(sc) + " := " + NInt(sc, 1) + " div (" + NInt(sc, 0) + " - " + NInt(sc, 0) + ")";
      default: return "case " + NInt(sc, 1) + " of 0: " + NStatement(sc, depth - 1) + "; 1, 2: " +
                      NStatement(sc, depth - 1) + "; else " + NStatement(sc, depth - 1) + " end";
    }
  }

  // Statements of a loop in the main block that whole passes may take: numbers, calls of
  // numeric routines, string appends, object fields and methods.
  std::string PassLoop(const Scope& sc) {
    NumScope ns;
    ns.loopVars = "G";
    ns.callN = true;
    ns.targets = {"i", "j", "k", "m"};
    static const int kHigh[] = {2, 5, 10, 30, 100};
    const std::string hi = N(kHigh[in_.Pick(5)]);
    std::string body;
    const uint32_t count = 1 + in_.Pick(4);
    ns.loops = 1;
    for (uint32_t c = 0; c < count && in_.More(); ++c) {
      switch (in_.Pick(12)) {
        case 11: {
          // Elements of `a` read and written at the loop variable plus or minus a literal:
          // out of range at either end as the passes go on, or the array too short from the start.
          const std::string e = "a[GL1" + std::string(in_.Pick(2) ? " - " : " + ") + N(static_cast<int>(in_.Pick(4))) + "]";
          switch (in_.Pick(4)) {
            case 0: body += "if " + e + " > m then m := " + e + "; "; break;
            case 1: body += NTarget(ns) + " := " + NTarget(ns) + " + a[GL1 - 1] + " + e + "; "; break;
            case 2: body += e + " := a[GL1 - 1] * 3 + " + NInt(ns, 0) + "; "; break;
            default: body += "if " + e + " <> " + NInt(ns, 0) + " then " + e + " := " + e + " - GL1 else k := k + " + e + "; "; break;
          }
          break;
        }
        case 0: body += "s := s + " + std::string(in_.Pick(2) ? "'x'" : "Chr(65 + GL1 mod 26)") + "; "; break;
        case 1: body += "s := s + IntToStr(" + NInt(ns, 1) + "); "; break;
        case 2: body += "o.f := o.f + " + NInt(ns, 1) + "; "; break;
        case 3: body += NTarget(ns) + " := " + NTarget(ns) + " + o.Calc(" + NInt(ns, 0) + "); "; break;
        case 4:
          switch (in_.Pick(4)) {
            case 0: body += "o.Size := o.Size + 1; "; break;
            case 1: body += "o.Prop := o.Prop + GL1; "; break;
            case 2: body += NTarget(ns) + " := " + NTarget(ns) + " - o.Prop; "; break;
            default: body += NTarget(ns) + " := " + NInt(ns, 0) + " + o.Area; "; break;
          }
          break;
        case 5: body += "p := TDer.Create(GL1, s); " + std::string(in_.Pick(2) ? "p.Free; " : ""); break;
        case 6: body += "s := s + S0(" + NInt(ns, 1) + "); "; break;
        case 7: body += "u := S0(" + NInt(ns, 0) + "); s := s + u; "; break;
        default: body += NStatement(ns, 2) + "; "; break;
      }
    }
    (void)sc;
    const bool down = in_.Pick(4) == 0;
    return std::string("for GL1 := ") + (down ? hi + " downto 1" : "1 to " + hi) + " do begin " + body + "end";
  }

  std::string Statement(const Scope& sc, int depth) {
    const uint32_t pick = in_.Pick(depth > 0 ? 44 : 20);
    switch (pick) {
      case 0:
      case 1:
      case 2: return IntTarget(sc, depth) + " := " + Int(sc, 2);
      case 3: return IntTarget(sc, depth) + " := " + IntTarget(sc, depth) + " + " + Int(sc, 1);
      case 4: return (in_.Pick(2) ? "r" : "q") + std::string(" := ") + (in_.Pick(2) ? Real(sc, 2) : Int(sc, 1));
      case 5: return "b := " + Int(sc, 2);
      case 6: return "t := " + (in_.Pick(8) ? Bool(sc, 2) : Int(sc, 0));
      case 7: return "s := " + Str(sc, 2);
      case 8: return "s := s + " + Str(sc, 1);
      case 9: return (in_.Pick(2) ? "u" : "ss[" + Index(sc, 1) + "]") + " := " + Str(sc, 1);
      case 10:
        // A routine's own arrays, made anew at every call.
        if (InRoutine(sc) && sc.loopVars.empty() && in_.Pick(2)) {
          switch (in_.Pick(5)) {
            case 0: return "SetArrayLength(la, " + N(static_cast<int>(in_.Pick(9))) + ")";
            case 1: return "SetArrayLength(ld, " + N(static_cast<int>(in_.Pick(9))) + ")";
            case 2: return "la[" + Index(sc, 1) + "] := la[" + Index(sc, 1) + "] + " + Int(sc, 1);
            case 3: return "W1 := W1 + GetArrayLength(la) + la[" + Index(sc, 1) + "]";
            default: return "ld[" + Index(sc, 1) + "] := ld[" + Index(sc, 0) + "] + " + Real(sc, 1);
          }
        }
        return "SetArrayLength(a, " + N(static_cast<int>(in_.Pick(7))) + ")";
      case 11: return "Writeln(" + Str(sc, 1) + ")";
      case 12: return Call(sc, depth);
      case 13:
        switch (in_.Pick(6)) {
          case 0: return "o.Free";
          case 1: return "o := TBase.Create(" + Int(sc, 1) + ", " + Str(sc, 0) + ")";
          case 2: return "o := TDer.Create(" + Int(sc, 1) + ", " + Str(sc, 0) + ")";
          case 3: return "p := o";
          case 4: return in_.Pick(2) ? "o := d" : "d := TDer.Create(" + Int(sc, 0) + ", u)";
          default: return "o.g := o.g + " + Str(sc, 0);
        }
      case 14:
        if (sc.loops) return in_.Pick(2) ? "break" : "continue";
        if (in_.Pick(6) == 0) return "break";  // outside a loop
        return "k := k + 1";
      case 15:
        if (InRoutine(sc) && in_.Pick(3) == 0) return "exit";
        return "c := a";
      case 16:
        if (in_.Pick(2)) return "i := " + Int(sc, 1) + " div (" + Int(sc, 0) + " - " + Int(sc, 0) + ")";
        return "j := j - " + Int(sc, 1);
      case 17: return "SetArrayLength(ss, " + N(static_cast<int>(in_.Pick(4))) + ")";
      case 18: return "rr.y := rr.y + " + Str(sc, 0);
      case 19: return "m := m + " + Int(sc, 1);
      // Compound statements, not at the last level
      case 20:
      case 21: return "if " + Bool(sc, 2) + " then " + Statement(sc, depth - 1) +
                      (in_.Pick(2) ? " else " + Statement(sc, depth - 1) : "");
      case 22:
      case 23:
      case 24: return Loop(sc, depth);
      case 25: return "begin " + Statements(sc, depth - 1) + "end";
      case 26: {
        std::string out = "case " + Int(sc, 1) + " of ";
        const uint32_t n = 1 + in_.Pick(3);
        for (uint32_t i = 0; i < n; ++i) {
          out += N(static_cast<int>(in_.Pick(5)));
          if (in_.Pick(3) == 0) out += ", " + N(static_cast<int>(in_.Pick(5)));
          out += ": " + Statement(sc, depth - 1) + "; ";
        }
        if (in_.Pick(2)) out += "else " + Statement(sc, depth - 1) + "; ";
        return out + "end";
      }
      case 27: {
        // String literals of one token are compared without calc once their branch is read;
        // labels of two tokens, character codes, variables and a number stay calc's.
        // A selector of calls among calls' arguments is worked out by whole loop passes.
        static const char* const kLabels[] = {"'ab'", "''", "'a'", "'A'", "'1'", "'it''s'", "#65", "'b', 'ab'",
                                              "'0', '5'", "'1', '3', '7'", "'2'"};
        const std::string selector = in_.Pick(4) == 0 ? "Copy(s, Length(s), 1)" : Str(sc, in_.Pick(3));
        std::string out = "case " + selector + " of 'ab': " + Statement(sc, depth - 1) + "; '': " +
                          Statement(sc, depth - 1) + "; ";
        for (uint32_t n = in_.Pick(4); n > 0; --n) {
          const uint32_t k = in_.Pick(13);
          out += k < 11 ? kLabels[k] : k == 11 ? Str(sc, 0) : N(static_cast<int>(in_.Pick(3)));
          out += ": " + Statement(sc, depth - 1) + "; ";
        }
        if (in_.Pick(2)) out += "else " + Statement(sc, depth - 1) + "; ";
        return out + "end";
      }
      case 28: {
        Scope inner = sc;
        inner.withObject = 1;
        return "with o do " + Statement(inner, depth - 1);
      }
      case 29: {
        Scope inner = sc;
        return "with rr do begin x := x + 1; y := y + 'w'; " + Statements(inner, depth - 1) + "end";
      }
      case 30:
        return "try " + Statements(sc, depth - 1) + "except Writeln('caught ' + IntToStr(GetLastErrorCode)); " +
               Statements(sc, depth - 1) + "end";
      case 31:
        return "try " + Statements(sc, depth - 1) + "finally " +
               (in_.Pick(2) ? std::string("Writeln('finally'); ") : Statements(sc, depth - 1)) + "end";
      case 32: {
        Scope inner = sc;
        inner.withObject = 1;
        return "with o do begin f := f + " + Int(sc, 1) + "; Bump(" + IntTarget(inner, 0) + ", 1); " +
               Statements(inner, depth - 1) + "end";
      }
      case 33:
        if (in_.Pick(4)) return "with rr do x := x + " + Int(sc, 1);
        return "with a[" + Index(sc, 1) + "] do i := i + 1";  // not a record: 35
      case 34: return "case " + Real(sc, 0) + " of 1.5: r := 2; 0.25: r := 3; end";
      case 35: return "if o = nil then o := TBase.Create(7, 'n') else " + Statement(sc, depth - 1);
      case 36: return "P" + N(static_cast<int>(in_.Pick(kProcs))) + "(a[" + Index(sc, 1) + "], s, 1, 0)";
      case 37:
        if (sc.kind == Scope::kMain && !sc.loops) return PassLoop(sc);
        return Loop(sc, depth);
      case 38: {
        // N0(4, ...) is T0 instead, its first argument made larger.
        const int first = static_cast<int>(in_.Pick(5));
        const std::string second = Int(sc, 1);
        if (first == 4) return "m := m + T0(" + N(static_cast<int>(in_.Pick(40))) + ", " + second + ")";
        return "m := m + N0(" + N(first) + ", " + second + ")";
      }
      case 39: return "Q0(" + IntTarget(sc, depth) + ", " + Int(sc, 1) + ")";
      case 40: return "r := R0(" + Real(sc, 1) + ", " + Int(sc, 0) + ")";
      case 41: return in_.Pick(2) ? "o.Size := o.Size + " + Int(sc, 1) : "k := k + o.Area * " + Int(sc, 0);
      default: return Loop(sc, depth);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  Reader in(data, size);
  const bool generated = !(size > 0 && data[0] == '#');
  if (!generated) {
    text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    Gen gen(in);
    text = gen.Program();
    // The menu makes only programs that load.
    Host host;
    script::TIfPasScript engine(&host);
    engine.OnUses = SystemUnit;
    engine.SetText(text);
    if (engine.GetErrorCode() != 0) {
      std::fprintf(stderr, "load error %d at %d\n%s\n", engine.GetErrorCode(), engine.GetErrorPos(), text.c_str());
      __builtin_trap();
    }
    if (std::getenv("FUZZ_SHOW_PROGRAM")) std::fprintf(stderr, "%s\n", text.c_str());
  }
  // The last bytes choose the hook's stop, how many statements it asks to be skipped for, and
  // the nesting limit.
  const uint8_t tail0 = size > 0 ? data[size - 1] : 0;
  const uint8_t tail1 = size > 1 ? data[size - 2] : 0;
  Setup s;
  s.maxDepth = tail1 & 1 ? 40 + tail1 : 200;
  // A run that ends by itself within the budget also runs without a hook.
  s.stopAt = kBudget;
  {
    const std::vector<Outcome> o = Compare(text, s);
    bool ended = true;
    for (const Outcome& x : o)
      if (!x.loaded || x.code == 255) ended = false;
    if (ended) {
      Setup unhooked = s;
      unhooked.hooked = false;
      Compare(text, unhooked);
      const int32_t calls = static_cast<int32_t>(o[0].hooked.size() / 2);
      if (calls > 1) {
        Setup stop = s;
        stop.stopAt = 1 + static_cast<int32_t>(tail0) * 7 % calls;
        stop.quiet = tail1 % 5 == 0 ? tail1 % 13 : 0;
        Compare(text, stop);
        // A hook that asks to be skipped for a few statements after each call, to the end; or
        // for as many as the script window's at its longest stride, where whole loop passes and
        // method bodies take the calls from the countdown.
        static const uint32_t kQuiet[] = {1, 2, 3, 4, 5, 6, 7, 4095};
        Setup quiet = s;
        quiet.quiet = kQuiet[tail0 % 8];
        Compare(text, quiet);
      }
    }
  }
  return 0;
}
