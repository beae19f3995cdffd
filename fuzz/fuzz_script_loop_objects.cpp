// For loops whose bodies call methods, make objects with constructors, free them, bind var
// parameters to array elements and resize the arrays, built from the input's bytes out of a
// menu of statements, run without a hook (where whole passes of the loop take such bodies),
// with one that answers every statement, and with one that asks to be skipped for a few
// statements after each call (as the script window's does), that one both with every compiled
// form on and as the plain token walk: all runs end alike, with the same output, error code and
// position, the quiet hook is called at the same positions and Depth both ways, and nothing
// reaches freed memory. A method may call I and use the function F, methods of the same object,
// by their bare names (F in expressions, in arguments and in its own argument), and G, whose
// var parameter they bind to fields, globals, their parameters and their own var parameter;
// F, I and G may have a variable t of their own (hiding the global t), which a method's for loop
// may run over; F calls nothing, G only F and I only F and G, so every run ends without a budget.
// The loop reads, writes, frees and replaces fields and elements of u, an array of TC, and calls
// methods on its elements.
// After the loop, another whose body is one with statement on an object, or on two to four
// (nested, named in one with statement, or both), of the same class or of others whose fields
// m and n hide the first's and the global m.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace {

struct Out {
  std::vector<std::string> lines;
};

uint16_t SystemUnit(void*, script::TIfPasScript* e, const std::string& name) {
  if (name != "SYSTEM") return 0;
  e->AddFunction(
      [](void*, void* id, script::TProcedure*, script::TIfList* params, script::TIfVariant*) -> uint16_t {
        static_cast<Out*>(id)->lines.push_back(script::GetString(script::VM_Get2(params, 0)));
        return 0;
      },
      "procedure Writeln(s: string)", nullptr);
  script::RegisterStdLib(*e);
  return 0;
}

uint16_t AnswerEvery(void*, script::TIfPasScript*, int32_t) { return 0; }

// A hook as the script window's: after each call it asks to be skipped for `quiet` statements;
// it records the position and Depth of every call.
struct QuietHook {
  uint32_t quiet = 0;
  std::vector<int32_t> calls;
};

QuietHook* gQuiet = nullptr;  // the engine's Id is the output the host functions write to

uint16_t AnswerQuietly(void*, script::TIfPasScript* sender, int32_t position) {
  QuietHook* h = gQuiet;
  h->calls.push_back(position);
  h->calls.push_back(sender->Depth);
  sender->RunLineQuiet.store(h->quiet);
  return 0;
}

// A statement of a method's body; `m` names the method ('M' with its var parameter x, 'V' a
// function, 'I' the procedure and 'F' the function the others use by their bare names; F calls
// nothing, I only F and G).
std::string MethodStatement(Reader& in, char m) {
  const std::string k = std::to_string(in.Byte() % 6);
  switch (in.Byte() % 24) {
    // A for loop over t, the method's own variable or the global one.
    case 23: return "for t := 1 to k mod 4 do n := n + t";
    case 20: return m == 'F' ? "t := t + k; Result := Result + t" : m == 'I' ? "t := t + j; n := n - t" : "G(n, k)";
    case 21: return m == 'F' ? "if t > 0 then Result := t; t := k * 2" : m == 'I' ? "G(j, t); t := j" : "G(s, k mod 4)";
    case 22: return m == 'F' ? "n := n + t" : m == 'M' ? "G(x, k)" : "begin G(k, n); n := n + k end";
    case 14: return m == 'I' ? "n := n + j" : m == 'F' ? "n := n + k" : "I(k, " + k + ")";
    case 15: return m == 'I' ? "j := j * 3 - k" : m == 'F' ? "Result := Result + k * 3" : "if k mod 2 = 0 then I(k, n mod 5) else I(1, k)";
    case 16: return m == 'I' ? "if j > 2 then n := n - j" : m == 'F' ? "n := n * 3 - k" : "begin I(n, k); n := n + 1 end";
    case 17: return m == 'F' ? "if k > 2 then Result := n - k" : "n := n + F(k) * 2 - n";
    case 18: return m == 'F' ? "Result := n mod (k - " + k + ")" : m == 'I' ? "j := j + F(j) mod 5; n := n + j"
                                                                     : "if F(n mod 7) > 3 then n := n - F(k) else I(F(k), n)";
    case 19: return m == 'F' ? "n := n + 1; Result := k" : "s := (s + F(k) + F(F(" + k + "))) mod 1000";
    case 0: return "n := n + k";
    case 1: return "if k mod 3 = 0 then n := n + k else n := n - 1";
    case 2: return "SetArrayLength(a, " + k + ")";
    case 3: return m == 'M' ? "x := x + k" : "n := n * 2";
    case 4: return "Free";
    case 5: return "o := nil";
    case 6: return "o.Free";
    case 7: return "s := s + n";
    case 8: return m == 'V' ? "Result := n + k" : "n := n - 2";
    case 9: return "a[" + k + "] := n";
    case 10: return "n := n div (k - " + k + ")";
    case 11: return "o := TC.Create";
    case 12: return m == 'V' ? "if n > k then Result := n - k else Result := k" : "s := s - k";
    default: return "n := n + 1";
  }
}

// A statement of G, the procedure with a var parameter x (and t, its own or the global): it
// calls F only.
std::string GStatement(Reader& in) {
  const std::string k = std::to_string(in.Byte() % 6);
  switch (in.Byte() % 8) {
    case 0: return "t := t + k; x := x + t";
    case 1: return "x := x * 3 - t; t := x mod 7";
    case 2: return "if t > " + k + " then x := x - k else t := t + 1";
    case 3: return "x := x + F(t)";
    case 4: return "n := n + x mod 5";
    case 5: return "x := x div (t - " + k + ")";
    case 6: return "k := k + x; t := k";
    default: return "x := x + 1";
  }
}

std::string MethodBody(Reader& in, char m) {
  std::string body = "begin ";
  const int count = in.Byte() % 4;
  for (int i = 0; i < count && in.More(); ++i) body += (m == 'G' ? GStatement(in) : MethodStatement(in, m)) + "; ";
  return body + "end";
}

std::string LoopStatement(Reader& in) {
  const std::string k = std::to_string(in.Byte() % 6);
  const std::string e = std::to_string(in.Byte() % 4);  // an element of u, 3 out of range
  switch (in.Byte() % 27) {
    // Methods of the objects of u called on elements named by a variable plus a literal (m stays
    // 0 in this loop; i - 1 leaves the array after a few passes), alone and in a sum.
    case 24: return "u[m + " + std::to_string(in.Byte() % 4) + "]." + (in.Byte() % 2 ? "S(i)" : "I(i, s mod 5)");
    case 25: return "u[i - " + std::to_string(1 + in.Byte() % 2) + "].S(" + k + ")";
    case 26: return "s := (s + u[" + (in.Byte() % 2 ? "m + " + e : "i - 1") + "].V(i mod 7)) mod 1000";
    // Fields of the objects of the array u read, compared, written; elements freed, replaced
    // by o or p (freed themselves, or nil), left nil.
    case 16: return "s := s + u[" + e + "].n mod 7";
    case 17: return "s := (s + u[i mod 3].n * u[(i + " + k + ") mod 3].n) mod 1000";
    case 18: return "if u[(i + " + e + ") mod 3].n > s then s := s + u[" + k + " mod 3].n else n := n + 1";
    case 19: return "u[" + k + " mod 3] := " + (in.Byte() % 2 ? "o" : "p");
    case 20: return "u[i mod " + std::to_string(3 + in.Byte() % 2) + "].n := u[" + e + "].n + i";
    case 22: return "u[(i + " + k + ") mod 3].n := u[i mod 3].n div (i - " + k + ")";
    case 23: return "if u[" + e + "].n > 7 then u[i mod 3].n := 0 else u[" + k + " mod 3].n := u[" + k + " mod 3].n * 3 - i";
    case 21: return in.Byte() % 3 ? "n := n + u[" + e + "].n - i" : "u[" + k + " mod 3].Free";
    case 0: return "o.S(i)";
    case 1: return "o.M(a[" + k + "], i)";
    case 2: return "o.M(s, i mod " + std::to_string(1 + in.Byte() % 5) + ")";
    case 3: return "s := (s + o.V(i mod 7)) mod 1000";
    case 4: return "p := TC.Make(i, " + k + ")";
    case 5: return "s := (s + p.V(" + k + ")) mod 1000";
    case 6: return "p.Free";
    case 7: return "o := TC.Create";
    case 8: return "o.Free";
    case 9: return "s := s + i";
    case 10: return "n := n - s mod 7";
    case 11: return "if s > 100 then s := s - 100 else s := s + 1";
    case 12: return "with o do S(i)";
    case 13: return "SetArrayLength(a, " + k + ")";
    case 14: return "o.S(i div (i - " + k + "))";
    default: return "o := p";
  }
}

// A statement of a with statement's part on o: its field n (which hides the global n) beside
// the globals and the loop's variable, mostly straight LONGINT work that whole passes of the
// loop take, sometimes a call, a division that may fail or a change of o.
std::string WithStatement(Reader& in) {
  const std::string k = std::to_string(in.Byte() % 6);
  switch (in.Byte() % 14) {
    case 12: return "q := q + m mod 3 - n mod 2";
    case 11: return "m := m + n mod 5";
    case 0: return "n := n + i mod " + std::to_string(1 + in.Byte() % 7);
    case 1: return "s := s + n mod 3";
    case 2: return "if n > 50 then n := n - 50 else s := s + " + k;
    case 3: return "begin n := n * 3 + " + k + "; s := s - n div 7 end";
    case 4: return "if s > n then begin s := s - n; if i > " + k + " then n := n + 1 end";
    case 5: return "n := n * 65537 + s";
    case 6: return "S(i)";
    case 7: return "n := n div (i - " + k + ")";
    case 8: return "o := p";
    case 9: return "s := (s + n) mod -" + std::to_string(1 + in.Byte() % 9);
    case 10: return "i := " + k;
    default: return "n := n - i";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  std::string text =
      "type TC = class n: Longint; procedure M(var x: Longint; k: Longint); function V(k: Longint): Longint;\n"
      "  procedure S(k: Longint); procedure I(k, j: Longint); function F(k: Longint): Longint;\n"
      "  procedure G(var x: Longint; k: Longint);\n"
      "  constructor Make(b, c: Longint); end;\n"
      "  TD = class m, n: Longint; end; TE = class q, m: Longint; end;\n"
      "var a: array of Longint; u: array of TC; o, p: TC; d: TD; r: TE; i, n, s, m, t: Longint;\n";
  // Which of I, F and G have a t of their own.
  const uint8_t own = in.Byte();
  const auto vars = [&](int bit) { return (own >> bit) & 1 ? std::string("var t: Longint; ") : std::string(); };
  text += "procedure TC.M(var x: Longint; k: Longint); " + MethodBody(in, 'M') + ";\n";
  text += "function TC.V(k: Longint): Longint; " + MethodBody(in, 'V') + ";\n";
  text += "procedure TC.S(k: Longint); " + MethodBody(in, 'S') + ";\n";
  text += "procedure TC.I(k, j: Longint); " + vars(0) + MethodBody(in, 'I') + ";\n";
  text += "function TC.F(k: Longint): Longint; " + vars(1) + MethodBody(in, 'F') + ";\n";
  text += "procedure TC.G(var x: Longint; k: Longint); " + vars(2) + MethodBody(in, 'G') + ";\n";
  text += "constructor TC.Make(b, c: Longint); begin n := b + c end;\n";
  text += "begin o := TC.Create; p := TC.Create; d := TD.Create; r := TE.Create; SetArrayLength(a, 5);\n"
          "  SetArrayLength(u, 3); u[0] := o; u[1] := TC.Make(2, 3); u[2] := p;\n  for i := 1 to " +
          std::to_string(2 + in.Byte() % 40) + " do begin ";
  const int count = 1 + in.Byte() % 5;
  for (int i = 0; i < count && in.More(); ++i) text += LoopStatement(in) + "; ";
  text += "end;\n";
  // A loop whose body is one with statement on o, read from the input's bytes backwards, so
  // that short inputs, which the loop above reads to their end, make one too.
  std::vector<uint8_t> backwards(data, data + size);
  std::reverse(backwards.begin(), backwards.end());
  Reader back(backwards.data(), backwards.size());
  if (size >= 2 && back.Byte() % 4 != 0) {
    Reader& in = back;
    const bool down = in.Byte() % 2 != 0;
    const std::string ends = std::to_string(2 + in.Byte() % 60);
    static const char* const kWith[] = {"with o do ",         "with o do with d do ", "with d, o do ",
                                        "with o, d do ",      "with d do with o do ", "with o do with p do ",
                                        "with p, o do ",      "with o, d, r do ",     "with r do with d do with o do ",
                                        "with o do with r, d do ", "with d, r do with p do ", "with r, o, p, d do ",
                                        "with o do with r do with d do with p do "};
    const char* with = kWith[in.Byte() % 13];
    text += down ? "  for i := " + ends + " downto 1 do " + with : "  for i := 1 to " + ends + " do " + with;
    const int parts = in.Byte() % 4;
    if (parts == 0) {
      text += WithStatement(in);
    } else {
      text += "begin ";
      for (int i = 0; i < parts && in.More(); ++i) text += WithStatement(in) + "; ";
      text += "end";
    }
    text += ";\n  Writeln(IntToStr(o.n) + ' ' + IntToStr(d.m) + ' ' + IntToStr(d.n) + ' ' + IntToStr(m) + ' ' + IntToStr(r.q) + ' ' + IntToStr(r.m));\n";
  }
  text += "  Writeln(IntToStr(s) + ' ' + IntToStr(n) + ' ' + IntToStr(t))\nend.";
  static const uint32_t kQuiet[] = {1, 2, 3, 7, 30, 4095};
  // The last byte, which short inputs reach too.
  const uint32_t quiet = kQuiet[(size ? data[size - 1] : 0) % 6];
  struct Run {
    uint16_t code = 0;
    int32_t pos = 0;
    Out out;
    QuietHook hook;
  } runs[4];
  // Without a hook, with one that answers every statement, and with a quiet one both with every
  // compiled form on and as the plain token walk.
  for (int way = 0; way < 4; ++way) {
    Run& r = runs[way];
    script::TIfPasScript engine(&r.out);
    engine.OnUses = SystemUnit;
    if (way == 1) engine.OnRunLine = AnswerEvery;
    if (way >= 2) {
      r.hook.quiet = quiet;
      gQuiet = &r.hook;
      engine.OnRunLine = AnswerQuietly;
    }
    if (way == 3) {
      engine.CompiledStatements = false;
      engine.CompiledExpressions = false;
      engine.ObjectPaths = false;
    }
    engine.MaxDepth = 1000;
    engine.MaxArrayLength = 100000;
    engine.SetText(text);
    if (engine.GetErrorCode() != 0) __builtin_trap();  // the menu makes only programs that load
    engine.RunScript();
    if (engine.Depth != 0 || engine.CallStack.Count() != 0 || engine.Locals) __builtin_trap();
    r.code = engine.GetErrorCode();
    r.pos = engine.GetErrorPos();
  }
  for (int way = 1; way < 4; ++way) {
    if (runs[0].code != runs[way].code || runs[0].pos != runs[way].pos || runs[0].out.lines != runs[way].out.lines) {
      fprintf(stderr, "%d@%d vs %d@%d (way %d)\n%s\n", runs[0].code, runs[0].pos, runs[way].code, runs[way].pos, way,
              text.c_str());
      __builtin_trap();
    }
  }
  if (runs[2].hook.calls != runs[3].hook.calls) {
    fprintf(stderr, "hook calls differ under quiet %u: %zu vs %zu\n%s\n", quiet, runs[2].hook.calls.size() / 2,
            runs[3].hook.calls.size() / 2, text.c_str());
    __builtin_trap();
  }
  return 0;
}
