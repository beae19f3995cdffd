// The short ways objects take beside the general ones: TOBJECT's own Create and Destroy, layouts
// kept per class, member lookups kept per token and the string functions reading their
// arguments in place. Each table runs the same script body once through the short way and
// once through the general one (a script constructor or destructor that adds nothing) and
// expects the same lines, the same error and the same error position within the body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Libraries.h"
#include "writeln_lines.h"

using namespace script;

namespace {

using scripttest::Host;

struct Outcome {
  uint16_t code = 0;
  int32_t pos = -1;  // from the start of the main body
  std::vector<std::string> lines;
};

Outcome RunBody(const std::string& decls, const std::string& body) {
  Host host;
  TIfPasScript engine(&host);
  engine.OnUses = scripttest::StdLibSystemUnit;
  const std::string text = decls + "\nbegin\n" + body + "\nend.";
  const int32_t bodyAt = static_cast<int32_t>(decls.size());
  engine.SetText(text);
  Outcome o;
  o.code = engine.GetErrorCode();
  if (o.code == 0) {
    engine.RunScript();
    o.code = engine.GetErrorCode();
  }
  o.pos = o.code ? engine.GetErrorPos() - bodyAt : -1;
  o.lines = host.lines;
  return o;
}

void ExpectSame(const Outcome& fast, const Outcome& general, const std::string& what) {
  EXPECT_EQ(fast.code, general.code) << what;
  EXPECT_EQ(fast.pos, general.pos) << what;
  EXPECT_EQ(fast.lines, general.lines) << what;
}

// TA's Create and Destroy are TOBJECT's; TG's are script ones that add nothing. Both have the
// same fields, a property over the second and a virtual method their descendants override.
const char* const kRootClasses =
    "type TA = class a1: Longint; a2: string; property P: string read a2 write a2; "
    "function V: Longint; virtual; end;\n"
    "TB = class(TA) b1: Longint; function V: Longint; override; end;\n"
    "TC = class of TA;\n"
    "function TA.V: Longint; begin Result := a1 end;\n"
    "function TB.V: Longint; begin Result := a1 * 2 + b1 end;\n"
    "var a, x: TA; b: TB; c: TC; i, s: Longint;";
const char* const kScriptClasses =
    "type TA = class a1: Longint; a2: string; property P: string read a2 write a2; "
    "function V: Longint; virtual; constructor Create; destructor Destroy; override; end;\n"
    "TB = class(TA) b1: Longint; function V: Longint; override; end;\n"
    "TC = class of TA;\n"
    "function TA.V: Longint; begin Result := a1 end;\n"
    "function TB.V: Longint; begin Result := a1 * 2 + b1 end;\n"
    "constructor TA.Create; begin end;\n"
    "destructor TA.Destroy; begin inherited; end;\n"
    "var a, x: TA; b: TB; c: TC; i, s: Longint;";

const char* const kConstructAndFree[] = {
    "a := TA.Create; Writeln(IntToStr(a.a1) + '[' + a.a2 + ']' + a.ClassName)",
    "a := TA.Create(); a.a1 := 4; Writeln(IntToStr(a.V))",
    "a := TA.Create(1)",
    "a := TA.Create(",
    "a := TA.Create(;",
    "a := TA.Create()x",
    "b := TB.Create; b.a1 := 2; b.b1 := 3; a := b; Writeln(IntToStr(a.V) + ' ' + a.GetAncestors)",
    "b := TB.Create; b.P := 'p'; Writeln(b.a2 + b.P); b.a2 := 'q'; Writeln(b.P)",
    "c := TB; a := c.Create; Writeln(a.ClassName)",
    "a := c.Create",
    ("for i := 1 to 50 do begin if i mod 3 = 0 then a := TB.Create else a := TA.Create; a.a1 := i; "
     "s := s + a.V; a.Free end; Writeln(IntToStr(s))"),
    "a := TA.Create; a.Free; a.a1 := 1",
    "a := TA.Create; a.Free; Writeln(a.a2)",
    "a := TA.Create; a.Free; a.Free",
    "a := TA.Create; a.Destroy; a.Free",
    "a := TA.Create; a.Free; a.Destroy",
    "a.Free",
    "a.Destroy",
    "a := TA.Create; x := a; x.Free; Writeln(IntToStr(a.a1))",
    "a := TA.Create; a.Free; if Assigned(a) then Writeln('still') else Writeln('gone')",
    "b := TB.Create; b.Free; Writeln(IntToStr(b.V))",
    "a := TA.Create; with a do begin a1 := 7; Free end; Writeln(IntToStr(a.a1))",
    "a := TA.Create; a.Free(); Writeln('ok')",
    "a := TA.Create; a.Free(1)",
    "a := TA.Create; x := TA.Create; a.a1 := 1; x.a1 := 2; a.Free; Writeln(IntToStr(x.a1)); x.Free; x.Free",
};

TEST(ObjectPaths, RootCreateAndFreeMatchScriptOnes) {
  for (const char* body : kConstructAndFree) {
    const Outcome fast = RunBody(kRootClasses, body);
    const Outcome general = RunBody(kScriptClasses, body);
    ExpectSame(fast, general, body);
  }
  // The table reaches the errors it is meant to compare.
  EXPECT_EQ(RunBody(kRootClasses, kConstructAndFree[11]).code, EClassAlreadyFreed);
  EXPECT_EQ(RunBody(kRootClasses, kConstructAndFree[13]).code, EClassAlreadyFreed);
  EXPECT_EQ(RunBody(kRootClasses, kConstructAndFree[16]).code, EClassNotCreated);
  EXPECT_EQ(RunBody(kRootClasses, kConstructAndFree[9]).code, EClassReferenceNotAssigned);
  EXPECT_EQ(RunBody(kRootClasses, kConstructAndFree[10]).lines, std::vector<std::string>{"1683"});
}

// Members reached at one token for instances of several classes in turn, the same name
// found for some and not for others, found from inside and from outside.
TEST(ObjectPaths, MemberLookupsKeptPerTokenFollowTheInstanceClass) {
  const std::string decls =
      "type TA = class private h: Longint; public x: Longint; function Get: Longint; virtual; "
      "procedure Put(v: Longint); end;\n"
      "TB = class(TA) y: Longint; function Get: Longint; override; end;\n"
      "TD = class(TA) x: Longint; end;\n"
      "function TA.Get: Longint; begin Result := x + h end;\n"
      "function TB.Get: Longint; begin Result := x * 100 + y end;\n"
      "procedure TA.Put(v: Longint); begin x := v; h := 1000 end;\n"
      "var o: TA; i, s: Longint; t: string;";
  const Outcome o = RunBody(decls,
                        "for i := 1 to 9 do begin case i mod 3 of 0: o := TA.Create; 1: o := TB.Create; "
                        "2: o := TD.Create; end; o.Put(i); s := s + o.Get + o.x; t := t + Copy(o.ClassName, 2, 1); "
                        "o.Free end; Writeln(IntToStr(s) + t)");
  // TA: x + h + x; TB: x * 100 + 0 + x; TD: TA's x is set and read through o (a TA).
  int32_t want = 0;
  std::string classes;
  for (int i = 1; i <= 9; ++i) {
    if (i % 3 == 0) want += i + 1000 + i, classes += 'A';
    if (i % 3 == 1) want += i * 100 + i, classes += 'B';
    if (i % 3 == 2) want += i + 1000 + i, classes += 'D';
  }
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.lines, std::vector<std::string>{std::to_string(want) + classes});
  // A private field found from the methods at one token and not from outside at another.
  const Outcome hidden = RunBody(decls, "o := TB.Create; o.Put(1); Writeln(IntToStr(o.Get)); Writeln(IntToStr(o.h))");
  EXPECT_EQ(hidden.code, EUnknownIdentifier);
  EXPECT_EQ(hidden.lines, std::vector<std::string>{"100"});
  const Outcome hidden2 = RunBody(decls, "o := TA.Create; o.Put(1); Writeln(IntToStr(o.Get)); Writeln(IntToStr(o.h))");
  EXPECT_EQ(hidden2.code, hidden.code);
  EXPECT_EQ(hidden2.pos, hidden.pos);
}

// More members than the per-token store has places: every lookup still finds its own member.
TEST(ObjectPaths, ManyMembersAtManyTokens) {
  std::string decls = "type TM = class ";
  for (int i = 0; i < 300; ++i) decls += "f" + std::to_string(i) + ": Longint; ";
  decls += "end; var m, n: TM; s: Longint; k: Longint;";
  std::string body = "m := TM.Create; n := TM.Create; for k := 1 to 3 do begin ";
  for (int i = 0; i < 300; ++i) body += "m.f" + std::to_string(i) + " := " + std::to_string(i) + " + k; ";
  for (int i = 0; i < 300; ++i) body += "with n do f" + std::to_string(i) + " := m.f" + std::to_string(i) + " * 2; ";
  body += "end; ";
  for (int i = 0; i < 300; i += 7) body += "s := s + n.f" + std::to_string(i) + "; ";
  body += "Writeln(IntToStr(s))";
  int32_t want = 0;
  for (int i = 0; i < 300; i += 7) want += (i + 3) * 2;
  const Outcome o = RunBody(decls, body);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.lines, std::vector<std::string>{std::to_string(want)});
}

// A layout is read again when a new text declares the same class names differently.
TEST(ObjectPaths, LayoutsFollowANewText) {
  Host host;
  TIfPasScript engine(&host);
  engine.OnUses = scripttest::StdLibSystemUnit;
  const char* texts[] = {
      "type TA = class p: Longint; q: string; end; var a: TA; begin a := TA.Create; a.p := 5; a.q := 'x'; "
      "Writeln(IntToStr(a.p) + a.q) end.",
      "type TA = class q: string; r: Longint; p: Longint; property W: Longint read p; end; var a: TA; "
      "begin a := TA.Create; a.p := 6; a.q := 'y'; Writeln(IntToStr(a.W) + a.q + IntToStr(a.r)) end.",
      "type TA = class p: Longint; q: string; end; var a: TA; begin a := TA.Create; a.p := 5; a.q := 'x'; "
      "Writeln(IntToStr(a.p) + a.q) end.",
  };
  for (const char* t : texts) {
    engine.SetText(t);
    ASSERT_EQ(engine.GetErrorCode(), 0) << t;
    engine.RunScript();
    ASSERT_EQ(engine.GetErrorCode(), 0) << t;
  }
  EXPECT_EQ(host.lines, (std::vector<std::string>{"5x", "6y0", "5x"}));
  // A class added after the run gets a layout of its own.
  TTypeRec* added = engine.AddType("TAdded", "class z1, z2: Longint; end;");
  ASSERT_NE(added, nullptr);
  TCreatedClass* inst = engine.CreateInstance(added);
  ASSERT_EQ(VM_Count(inst->Vars), 2u);
  EXPECT_EQ(VM_GetName(inst->Vars, 1), "Z2");
  TIfVariant* out = nullptr;
  EXPECT_TRUE(engine.GetClassVariable2(inst, added, "Z2", false, out));
  EXPECT_EQ(out, VM_Get(inst->Vars, 1));
}

// Copy and Pos against the same cut and search made on std::string, with string and
// character arguments, positions outside the text and empty texts.
TEST(ObjectPaths, CopyAndPosReadTheirArgumentsInPlace) {
  const std::string t = "the quick brown fox";
  struct CopyCase {
    int from, n;
  };
  const CopyCase copies[] = {{1, 3}, {0, 3}, {-5, 2}, {5, 100}, {19, 1}, {20, 1}, {21, 5}, {3, 0}, {3, -1}, {1, 19}};
  for (const auto& c : copies) {
    const Outcome o = RunBody("var t, u: string; n: Longint;",
                          "t := '" + t + "'; u := Copy(t, " + std::to_string(c.from) + ", " + std::to_string(c.n) +
                              "); Writeln('[' + u + ']')");
    const size_t from = static_cast<size_t>(c.from < 1 ? 1 : c.from);
    const std::string want = c.n < 1 || from > t.size() ? "" : t.substr(from - 1, static_cast<size_t>(c.n));
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.lines, std::vector<std::string>{"[" + want + "]"}) << c.from << " " << c.n;
  }
  const char* subs[] = {"o", "the", "fox", "x", "", "z", "quick brown fox!", "the quick brown fox", " "};
  for (const char* sub : subs) {
    const Outcome o = RunBody("var t: string; n: Longint;", "t := '" + t + "'; n := Pos('" + std::string(sub) +
                                                            "', t); Writeln(IntToStr(n))");
    const std::string s = sub;
    const size_t at = s.empty() ? std::string::npos : t.find(s);
    EXPECT_EQ(o.lines, std::vector<std::string>{std::to_string(at == std::string::npos ? 0 : at + 1)}) << sub;
  }
  // Character arguments read as one-character texts, each in its own place.
  const Outcome chars = RunBody("var c, d: Char; t: string;",
                            "c := 'q'; d := 'u'; t := 'quq'; Writeln(IntToStr(Pos(c, t)) + IntToStr(Pos(d, t)) + "
                            "Copy(c, 1, 5) + Copy(c, 2, 1) + IntToStr(Pos(c, d)) + IntToStr(Pos(d, d)))");
  EXPECT_EQ(chars.code, 0);
  EXPECT_EQ(chars.lines, std::vector<std::string>{"12q01"});
  // The result is a text of its own, not the argument.
  const Outcome own = RunBody("var t, u: string;", "t := 'abcdef'; u := Copy(t, 2, 3); t := 'x'; Writeln(u + t)");
  EXPECT_EQ(own.lines, std::vector<std::string>{"bcdx"});
}

}  // namespace
