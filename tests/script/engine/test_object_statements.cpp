// Object statements (v := C.Create, v.Free, v.Field := ..., v.Method), object expressions and
// the method frames kept between calls, against the token reading they stand in for: each case
// runs with ObjectPaths on and off, twice over in a loop, and expects the same lines, error,
// error position, hook positions and global variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "script/engine/Libraries.h"
#include "object_runs.h"
#include "writeln_lines.h"

using namespace script;

namespace {

using scripttest::Host;

using Outcome = scripttest::ObjectOutcome;

struct HookLog {
  std::vector<int32_t> positions;
  int32_t stopAt = 0;
};
HookLog* gLog = nullptr;

uint16_t Hook(void*, TIfPasScript*, int32_t position) {
  gLog->positions.push_back(position);
  return gLog->stopAt && static_cast<int32_t>(gLog->positions.size()) == gLog->stopAt ? 255 : 0;
}

Outcome RunText(const std::string& text, bool objectPaths, int32_t maxDepth, int32_t stopAt) {
  Host host;
  TIfPasScript engine(&host);
  HookLog log;
  log.stopAt = stopAt;
  gLog = &log;
  engine.OnRunLine = Hook;
  engine.OnUses = scripttest::StdLibSystemUnit;
  engine.ObjectPaths = objectPaths;
  engine.MaxDepth = maxDepth;
  Outcome o = scripttest::ObjectRunEnd(engine, scripttest::LoadAndRun(engine, text), host.lines);
  o.hooked = log.positions;
  gLog = nullptr;
  return o;
}

// Private, protected and public members, a virtual method overridden and one reached through
// the implicit Self, a property over a field and one over methods, a read-only and a write-only
// property, a script destructor, a method with a var section, one that exits, one that recurses.
const char* const kClasses =
    "type TA = class\n"
    "  private h: Longint; procedure Hide; \n"
    "  protected p: Longint;\n"
    "  public a1: Longint; a2: string; n: TA;\n"
    "  function V: Longint; virtual; function W: Longint; function Twice: Longint;\n"
    "  function Loc: Longint; function Quit: Longint; function Deep: Longint; procedure Bump;\n"
    "  function GetQ: Longint; procedure SetQ(x: Longint); procedure Make; procedure Own;\n"
    "  property P2: string read a2 write a2; property Q: Longint read GetQ write SetQ;\n"
    "  property RO: Longint read a1; property WO: Longint write a1;\n"
    "  function Bt: Byte; function Ok: Boolean; function Bad: Longint;\n"
    "  function Add(x: Longint; y: Byte): Longint; procedure Named(nv: Longint; st: string);\n"
    "  function Sumr(k: Longint): Longint; function Dv(k: Longint): Longint; procedure Cnt(k: Longint);\n"
    "  function Kill: Longint;\n"
    "end;\n"
    "TB = class(TA) b1: Longint; function V: Longint; override; function Prot: Longint; end;\n"
    "TD = class(TA) a1: Longint; function V: Longint; end;\n"
    "TX = class x1: Longint; destructor Destroy; override; end;\n"
    "TU = class u1: Longint; s: Longint; procedure Put; constructor Mk(p: Longint; q: string); constructor Nm;\n"
    "  constructor Bd(p: Longint); end;\n"
    "TV = class(TU) v1: Longint; end;\n"
    "function TA.V: Longint; begin Result := a1 + h end;\n"
    "function TA.W: Longint; begin Result := V * 10 end;\n"
    "function TA.Twice: Longint; begin Result := V + V end;\n"
    "procedure TA.Hide; begin h := h + 1 end;\n"
    "function TA.Loc: Longint; var t: Longint; begin t := a1 * 3; Result := t + a1 end;\n"
    "function TA.Quit: Longint; begin Result := 7; exit; Result := 8 end;\n"
    "function TA.Deep: Longint; begin if a1 <= 0 then Result := 0 else begin a1 := a1 - 1; Result := Deep + 1 end end;\n"
    "procedure TA.Bump; begin a1 := a1 + 1; Hide end;\n"
    "function TA.GetQ: Longint; begin Result := a1 * 2 end;\n"
    "procedure TA.SetQ(x: Longint); begin a1 := x div 2 end;\n"
    "function TB.V: Longint; begin Result := a1 * 2 + b1 end;\n"
    "function TB.Prot: Longint; begin Result := p + a1 end;\n"
    "function TD.V: Longint; begin Result := a1 - 1 end;\n"
    "function TA.Bt: Byte; begin Result := a1 * 100 end;\n"
    "function TA.Ok: Boolean; begin Result := a1 > 1 end;\n"
    "function TA.Bad: Longint; begin Result := a1 div h end;\n"
    "function TA.Add(x: Longint; y: Byte): Longint; begin x := x + y; a1 := a1 + x; Result := x * 2 end;\n"
    "procedure TA.Named(nv: Longint; st: string); begin t := t + st + IntToStr(nv); a1 := nv + 1 end;\n"
    "function TA.Sumr(k: Longint): Longint; begin if k <= 0 then Result := 0 else Result := k + Sumr(k - 1) end;\n"
    "function TA.Dv(k: Longint): Longint; begin Result := 100 div k end;\n"
    "procedure TA.Cnt(k: Longint); var j: Longint; begin for j := 1 to k do a1 := a1 + j end;\n"
    "function TA.Kill: Longint; begin Result := a1 + 1; Self.Free end;\n"
    "procedure TA.Make; begin n := TB.Create; n.a1 := a1 + 1; n.Bump; s := s + n.V + n.a1; n.Free; n.Free end;\n"
    "procedure TA.Own; var k: Longint; begin k := 2; Self.a1 := k * 3; a1 := a1 + Self.a1; with Self do p := a1 + k end;\n"
    "procedure TU.Put; begin s := 5 + u1; u1 := s * 2 end;\n"
    "constructor TU.Mk(p: Longint; q: string); begin u1 := p * 2 + Length(q); s := u1 - 1; p := 0 end;\n"
    "constructor TU.Nm; var j: Longint; begin for j := 1 to 3 do u1 := u1 + j; if u1 > 5 then exit; u1 := 0 end;\n"
    "constructor TU.Bd(p: Longint); begin u1 := 10 div p end;\n"
    "destructor TX.Destroy; begin Writeln('bye ' + IntToStr(x1)); inherited; end;\n"
    "type TR = class r1: Longint; arr: array of Longint; end;\n"
    "TM = class m1: Byte; m2: Longint; ms: string; function Wide: Byte; function Sh: Shortint;\n"
    "  function Mix: Longint; function Zero: Longint; function Str: Longint; function Rec: Longint;\n"
    "  function Card: Cardinal; end;\n"
    "function TM.Wide: Byte; begin Result := m2 * 3 + 1 end;\n"
    "function TM.Sh: Shortint; begin Result := m2 - 200 end;\n"
    "function TM.Mix: Longint; begin Result := m2 * Wide + m1 end;\n"
    "function TM.Zero: Longint; begin Result := m2 div m1 end;\n"
    "function TM.Str: Longint; begin Result := m2 + ms end;\n"
    "function TM.Rec: Longint; begin if m2 <= 0 then Result := 0 else begin m2 := m2 - 1; Result := m2 + Rec end end;\n"
    "function TM.Card: Cardinal; begin Result := m1 - m2 * 2 end;\n"
    "var a, c: TA; b: TB; d: TD; x: TX; u: TU; i, s: Longint; t: string;\n"
    "  r: TR; y: Byte; q: Shortint; z: Smallint; w: Cardinal; g: array of Longint; m: TM; k: Longint;\n";

const char* const kBodies[] = {
    // Construction and Free, in a loop and once.
    "a := TA.Create; a.a1 := i; s := s + a.V; a.Free",
    "a := TB.Create; a.a1 := i; s := s + a.V + a.W; a.Free",
    "a := TA.Create(); a.Free()",
    "a := TA.Create; a.Free; a.Free",
    "a := TA.Create; a.Free; a.a1 := 1",
    "a := TA.Create; a.Free; s := a.a1",
    "a := TA.Create; a.Free; s := s + a.V",
    "a := nil; a.Free",
    "a := nil; a.a1 := 3",
    "a := nil; s := a.a1 + 1",
    "a := nil; s := 1 + a.V",
    "b := TA.Create",
    "u := TA.Create",
    "x := TX.Create; x.x1 := i; x.Free; x.Free",
    "x := TX.Create; x.Destroy; x.Free",
    "a := TA.Create; c := a; c.Free; s := a.a1",
    "a := TA.Create(1)",
    "a := TA.Create(",
    "a := TA.Create x",
    // Fields, visibility and properties.
    "a := TA.Create; a.h := 1",
    "a := TA.Create; s := a.h",
    "a := TA.Create; a.p := 1",
    "b := TB.Create; b.a1 := 4; s := b.Prot + s",
    "a := TA.Create; a.Bump; a.Bump; s := a.V",
    "a := TA.Create; a.Hide",
    "a := TA.Create; a.P2 := 'x' + IntToStr(i); t := a.P2 + a.a2",
    "a := TA.Create; a.Q := 10 * i; s := a.Q + a.a1",
    "a := TA.Create; a.RO := 1",
    "a := TA.Create; s := a.WO",
    "a := TA.Create; a.WO := 5; s := a.RO",
    "a := TA.Create; a.zz := 1",
    "a := TA.Create; s := a.zz + 1",
    "a := TA.Create; s := a.a2",
    "a := TA.Create; a.a1 := 'x'",
    "a := TA.Create; s := a.a1 div a.h",
    "d := TD.Create; d.a1 := 5; a := d; a.a1 := 9; s := d.a1 * 100 + a.a1 + a.V",
    // Methods: virtual through the implicit Self, var sections, exit, recursion.
    "b := TB.Create; b.a1 := i; b.b1 := 1; a := b; s := s + a.W + a.Twice",
    "a := TA.Create; a.a1 := i; s := s + a.Loc + a.Quit",
    "a := TA.Create; a.a1 := 5 + i; s := a.Deep + a.a1",
    "a := TA.Create; a.a1 := 100; s := a.Deep",
    "a := TA.Create; a.n := TB.Create; a.n.a1 := 3; s := a.n.V",
    "a := TA.Create; with a do begin a1 := i; s := s + V + a1 end",
    "b := TB.Create; with b do begin a1 := 2; b1 := i; s := V + W + a1 * b1 end",
    "a := TA.Create; s := a.V(); s := s + a.V(1)",
    "a := TA.Create; a.Bump()",
    "a := TA.Create; a.V",
    "a := TA.Create; s := a.Bump + 1",
    "a := TA.Create; a.Bump(1)",
    "a := TA.Create; s := a.Q + a.V - 3 * a.a1 mod 7",
    "a := TA.Create; a.a1 := i; a.Make",
    "a := TA.Create; a.Own; s := s + a.a1 + a.V",
    "u := TU.Create; u.u1 := i; u.Put; u.Put; s := s + u.u1 + u.s",
    "a := TA.Create; b := TB.Create; with a, b do begin a1 := i; b1 := a1 + 1; s := s + V + b1 end",
    "a := TA.Create; with a do begin n := TA.Create; n.a1 := 4; s := n.V + a1 end",
    "a := TA.Create; with a do n.a1 := 4",
    "a := TA.Create; a.Free; u := TU.Create; u.u1 := 2; s := s + u.u1 + u.s; b := TB.Create; s := s + b.b1 + b.a1; u.Free; b.Free",
    "b := TB.Create; b.a2 := 'x'; b.Free; a := TA.Create; t := t + a.a2 + IntToStr(a.a1); a.Free",
    // Method results taken into the expression's own operand: other result kinds, wrapping,
    // errors inside the method and after it.
    "a := TA.Create; a.a1 := i + 1; s := a.Bt + s; s := s + a.Bt * 3",
    "a := TA.Create; a.a1 := 200 + i; s := a.Bt + a.Bt - a.Bt",
    "a := TA.Create; a.a1 := i; if a.Ok then s := s + 1; s := s + a.V",
    "a := TA.Create; a.a1 := i; s := 1 + a.Bad",
    "a := TA.Create; s := a.V + 'x'",
    "a := TA.Create; a.a1 := i; s := a.Quit + a.Quit * a.V - a.Loc",
    "a := TA.Create; a.a1 := 2147483647; s := a.V + a.V",
    "a := TA.Create; a.a1 := 3; s := a.V + a.Deep + a.V",
    // A freed object's table taken over by the next object of its class: every field, property
    // and reference as a fresh object has them.
    "a := TA.Create; a.a1 := i + 5; a.a2 := 'k'; a.n := a; a.Free; a := TA.Create; s := s + a.a1 + a.RO + a.Q; "
    "t := t + a.a2 + a.P2 + '|'; if a.n = nil then s := s + 100",
    "a := TA.Create; a.Q := 8; a.Free; a := TA.Create; s := s + a.Q; a.WO := i; s := s + a.RO + a.V",
    "a := TA.Create; c := a; a.Free; a := TA.Create; a.a1 := 3; s := c.a1",
    "a := TA.Create; c := a; a.Free; a := TA.Create; c.Free",
    "a := TA.Create; c := a; a.Free; a := TA.Create; s := s + a.a1; s := c.V",
    "a := TB.Create; a.Free; a := TA.Create; a.a1 := 2; s := s + a.V; a.Free; b := TB.Create; s := s + b.b1 + b.V; b.Free",
    "b := TB.Create; b.b1 := 9; b.Free; a := TA.Create; a.Free; b := TB.Create; s := s + b.b1 + b.a1; b.Free",
    "x := TX.Create; x.x1 := i; x.Free; x := TX.Create; s := s + x.x1; x.Free",
    "a := TA.Create; a.Destroy; a := TA.Create; s := s + a.a1 + 1; a.Free",
    "SetArrayLength(g, 2); g[1] := i; r := TR.Create; r.arr := g; r.r1 := i; r.Free; r := TR.Create; "
    "g := r.arr; s := s + r.r1 + GetArrayLength(g) * 10; r.Free",
    // Integer expressions of members into integer variables of every width.
    "a := TA.Create; a.a1 := i; y := a.a1 * 100 + 7; s := s + y",
    "a := TA.Create; a.a1 := i; y := 3; s := a.a1 + y * 200",
    "a := TA.Create; a.a1 := i; q := a.a1 * 100; s := s + q",
    "a := TA.Create; a.a1 := i * 1000; z := a.a1 * 20 - a.a1; s := s + z",
    "a := TA.Create; a.a1 := i; w := a.a1 - 5; t := t + IntToStr(w) + '/'",
    "a := TA.Create; a.a1 := 2147483647; s := a.a1 * a.a1 + a.a1 * 3",
    "a := TA.Create; a.a1 := i + 6; s := a.a1 div 2 * 3 - 7 mod a.a1 + a.V - a.a1 mod 4",
    "a := TA.Create; a.a1 := i; s := a.a1 div w",
    "a := TA.Create; a.a1 := i; s := a.a1 mod w + 1",
    "a := TA.Create; a.a1 := i; s := a.a1 + a.a2",
    "a := TA.Create; a.a1 := 7; y := a.a1 * 40; s := y + a.a1; a.a1 := y * 3",
    "a := TA.Create; a.a1 := i; s := a.a1 < 2",
    "a := TA.Create; a.a1 := i; s := a.a1 / 2",
    "a := TA.Create; a.a1 := i; c := a; s := s + c.a1 * a.a1 - c.V",
    // Literals are read at the target's kind (a BYTE target's at LONGINT's).
    "a := TA.Create; a.a1 := i; y := a.a1 + 300; q := a.a1 + 300; z := 40000 + a.a1; w := 5 - a.a1; "
    "s := s + y * 1000 + q * 100 + z; t := t + IntToStr(w) + '/'",
    "a := TA.Create; with a do begin a1 := i + 250; y := a1 * 3 + 1; q := 1 - a1; z := a1 * a1 * a1 end; "
    "s := s + y + q + z",
    "b := TB.Create; b.a1 := i; b.b1 := 7; with b do s := s + b1 * a1 - 3 div a1 + V",
    "a := TA.Create; a.a1 := i; s := 2147483647 + a.a1; t := t + IntToStr(s) + '/'",
    "a := TA.Create; a.a1 := 0; s := 7 div a.a1",
    "a := TA.Create; a.a1 := i; a.a1 := a.a1 * 3 + a.a1; s := s + a.a1",
    // Numbers only into a member: literals beyond LONGINT, hex, names that are no variable.
    "a := TA.Create; a.a1 := 3000000000 + i; s := s + a.a1; a.a1 := $FFFFFFFF * i - 2; s := s + a.a1",
    "a := TA.Create; y := 200; a.a1 := y * 2 + i mod 2; s := s + a.a1; a.a1 := i div 0",
    "a := TA.Create; a.a1 := s * i - Length; s := a.a1",
    "a := TA.Create; a.a1 := i < 3; s := a.a1",
    "a := TA.Create; a.a1 := t; s := a.a1",
    "a := TA.Create; a.a1 := TA; s := a.a1",
    // Integer expressions of fields into a method's Result of every width, inside the method's
    // own with entry: wrapping, a method among the operands, errors and their positions.
    "m := TM.Create; m.m2 := i * 90; s := s + m.Wide + m.Sh; m.Free",
    "m := TM.Create; m.m2 := i; m.m1 := 2; s := s + m.Mix + m.Zero",
    "m := TM.Create; m.m2 := 5; m.m1 := 0; s := m.Zero",
    "m := TM.Create; m.m2 := i; s := m.Str",
    "m := TM.Create; m.m2 := 4 + i; s := m.Rec + m.m2",
    "m := TM.Create; m.m2 := 20 + i; s := m.Rec",
    "m := TM.Create; m.m1 := 1; m.m2 := i; t := t + IntToStr(m.Card) + '/'; w := m.Card; s := s + m.Wide",
    "m := TM.Create; with m do begin m2 := i; m1 := 3; s := s + m2 * m1 + Wide end",
    "m := TM.Create; m.m2 := i; m.Free; s := m.Wide",
    "m := nil; s := m.Wide",
    // Many objects, some never freed, past the blocks instances are made in.
    "for k := 1 to 1500 do begin m := TM.Create; m.m2 := k; s := s + m.Wide; if k mod 3 = 0 then m.Free end; "
    "s := s + m.m2; m.Free; s := s + m.m2",
    // Methods with value arguments, whose frames are kept between calls: a parameter changed
    // in the body, a string, recursion, a var section, errors in the
    // body and in the arguments, calls among the arguments, an argument that frees the object.
    "a := TA.Create; a.a1 := i; s := s + a.Add(i, 3) + a.Add(a.a1, 250); s := s + a.a1 + a.Add(1, 1)",
    "a := TA.Create; a.Named(i * 2, 'p'); a.Named(a.a1, t); s := s + a.a1",
    "a := TA.Create; s := s + a.Sumr(10 + i) + a.Sumr(0) + a.Sumr(-1)",
    "a := TA.Create; s := a.Sumr(300)",
    "a := TA.Create; s := a.Dv(i) + a.Dv(i - 1)",
    "a := TA.Create; a.Cnt(i + 3); a.Cnt(2); s := a.a1",
    "a := TA.Create; s := a.Add(1)",
    "a := TA.Create; s := a.Add(1, 2",
    "a := TA.Create; s := a.Add",
    "a := TA.Create; a.Add(1 2)",
    "a := TA.Create; s := a.Add(1, 'x')",
    "a := TA.Create; s := a.Add(a.Dv(0), 1)",
    "a := TA.Create; s := s + a.Add(a.Add(i, 1), a.Add(2, i)) + a.a1",
    "a := TA.Create; a.Add(i, 4); a.Cnt(a.Add(1, 1)); s := s + a.a1",
    "a := TA.Create; a.a1 := i; c := a; s := c.Add(a.Kill, 1)",
    "a := nil; s := a.Add(1, 2)",
    "a := TA.Create; with a do begin Cnt(i); s := s + Add(a1, 1) + Sumr(3) end",
    // Script constructors with and without arguments, inherited by a subclass, failing.
    "u := TU.Mk(i, 'ab'); s := s + u.u1 + u.s; t := t + IntToStr(u.u1); u.Free; u := TU.Mk(u.u1, t); s := s + u.s",
    "u := TU.Nm; s := s + u.u1; u.Free; u := TU.Nm; u.Put; s := s + u.u1",
    "u := TV.Mk(i, 'q'); s := s + u.u1; u.Free",
    "u := TU.Mk(i)",
    "u := TU.Mk(1 div 0, 'x')",
    "u := TU.Mk(2, 'x'; s := 1",
    "u := TU.Bd(i - 1); s := u.u1",
    "u := TU.Mk(TU.Mk(i, 'z').u1, 'y'); s := u.u1",
};

struct Setting {
  int32_t maxDepth;
  int32_t stopAt;
};

const Setting kSettings[] = {{2147483647, 0}, {12, 0}, {6, 0}, {2147483647, 5}, {2147483647, 23}};

TEST(ObjectStatements, MatchTheTokenReading) {
  for (const char* body : kBodies) {
    const std::string text = std::string(kClasses) + "begin\n  for i := 1 to 2 do begin " + body +
                             " end;\n  Writeln(IntToStr(s) + t)\nend.\n";
    for (const Setting& st : kSettings) {
      const Outcome fast = RunText(text, true, st.maxDepth, st.stopAt);
      const Outcome tokens = RunText(text, false, st.maxDepth, st.stopAt);
      const std::string what = std::string(body) + " / depth " + std::to_string(st.maxDepth) + " / stop " +
                               std::to_string(st.stopAt);
      scripttest::ExpectSameObjectOutcome(fast, tokens, what);
    }
  }
}

// One engine loading and running again and again: the instances of a run, freed or not, are
// all gone with it and the next run starts from none.
TEST(ObjectStatements, InstancesGoWithEachRun) {
  const std::string text = std::string(kClasses) +
                           "begin\n  for k := 1 to 2501 do begin m := TM.Create; m.m2 := k; s := s + m.Wide; "
                           "if k mod 4 = 0 then m.Free end;\n  Writeln(IntToStr(s) + '/' + IntToStr(m.m2))\nend.\n";
  const Outcome tokens = RunText(text, false, 2147483647, 0);
  ASSERT_TRUE(tokens.loaded);
  ASSERT_EQ(tokens.code, 0u);
  Host host;
  TIfPasScript engine(&host);
  engine.OnUses = scripttest::StdLibSystemUnit;
  for (int run = 0; run < 3; ++run) {
    host.lines.clear();
    ASSERT_TRUE(scripttest::LoadAndRun(engine, text)) << run;
    EXPECT_EQ(engine.GetErrorCode(), 0u) << run;
    EXPECT_EQ(host.lines, tokens.lines) << run;
  }
}

// The table reaches what it is meant to compare: results, and each error the rules name.
TEST(ObjectStatements, TableReachesTheRules) {
  auto run = [](const std::string& body) {
    return RunText(std::string(kClasses) + "begin\n  for i := 1 to 2 do begin " + body + " end;\n  Writeln(IntToStr(s) + t)\nend.\n",
               true, 2147483647, 0);
  };
  // TB.V over the implicit Self in W and Twice: (i * 2 + 1) * 10 + 2 * (i * 2 + 1) for i = 1, 2.
  EXPECT_EQ(run(kBodies[36]).lines, std::vector<std::string>{std::to_string(36 + 60)});
  EXPECT_EQ(run(kBodies[3]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[4]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[7]).code, EClassNotCreated);
  EXPECT_EQ(run(kBodies[9]).code, EClassNotCreated);
  EXPECT_EQ(run(kBodies[11]).code, ETypeMismatch);
  EXPECT_EQ(run(kBodies[14]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[13]).lines, std::vector<std::string>{"bye 1"});
  EXPECT_EQ(run(kBodies[13]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[19]).code, EUnknownIdentifier);
  EXPECT_EQ(run(kBodies[21]).code, EUnknownIdentifier);
  EXPECT_EQ(run(kBodies[27]).code, ECanNotWriteProperty);
  EXPECT_EQ(run(kBodies[28]).code, ECanNotReadProperty);
  EXPECT_NE(run(kBodies[34]).code, 0);
  EXPECT_EQ(run(kBodies[39]).code, 0);
  // A table taken over: 0 + 0 + 0 and 100 for the nil reference per pass, empty strings.
  EXPECT_EQ(run(kBodies[65]).lines, std::vector<std::string>{"200||"});
  EXPECT_EQ(run(kBodies[67]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[68]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[69]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[74]).code, 0u);
  EXPECT_EQ(run(kBodies[74]).lines, std::vector<std::string>{"0"});
  // 600 kept at a byte's width is 88; 2 + 88.
  EXPECT_EQ(run(kBodies[76]).lines, std::vector<std::string>{"90"});
  // 200 as a SHORTINT is -56: 100 - 56.
  EXPECT_EQ(run(kBodies[77]).lines, std::vector<std::string>{"44"});
  // IntToStr reads the CARDINAL as a LONGINT.
  EXPECT_EQ(run(kBodies[79]).lines, std::vector<std::string>{"0-4/-3/"});
  EXPECT_EQ(run(kBodies[82]).code, EDivideByZero);
  EXPECT_EQ(run(kBodies[83]).code, EDivideByZero);
  EXPECT_EQ(run(kBodies[84]).code, ETypeMismatch);
  // 302 kept as a BYTE (46); 300 read as a SHORTINT (44); 40000 as a SMALLINT (-25536); 5 as a
  // CARDINAL; y * 1000 and q * 100 kept at their left operand's width: 200 - 108 - 25535 for
  // i = 1, 176 - 8 - 25534 for i = 2.
  EXPECT_EQ(run(kBodies[89]).lines, std::vector<std::string>{"-508094/3/"});
  // 90 * 3 + 1 = 271 as a BYTE is 15, 90 - 200 = -110; 541 as a BYTE is 29, 180 - 200 = -20.
  EXPECT_EQ(run(kBodies[101]).lines, std::vector<std::string>{"-86"});
  EXPECT_EQ(run(kBodies[103]).code, EDivideByZero);
  EXPECT_EQ(run(kBodies[104]).code, ETypeMismatch);
  EXPECT_EQ(run(kBodies[109]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[110]).code, EClassNotCreated);
  EXPECT_EQ(run(kBodies[111]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kBodies[92]).lines, std::vector<std::string>{"-2147483647-2147483648/-2147483647/"});
  EXPECT_EQ(run(kBodies[93]).code, EDivideByZero);
}

// Method values as a loop takes them: a method whose body is one integer assignment to Result
// worked out from the fields, and a method's value in an integer expression taken without
// operand values, against the token reading. Unlike the table above these also run without a
// hook and with a hook that asks to be skipped, where those ways are taken, with hook stops
// and depth limits around the levels a method body enters; the hook records the Depth too.
struct MethodHook {
  uint32_t quiet = 0;
  int32_t stopAt = 0;
  int32_t calls = 0;
  std::vector<int32_t> seen;
};
MethodHook* gMethodHook = nullptr;

uint16_t RecordMethodHook(void*, TIfPasScript* sender, int32_t position) {
  gMethodHook->seen.push_back(position);
  gMethodHook->seen.push_back(sender->Depth);
  if (gMethodHook->quiet) sender->RunLineQuiet.store(gMethodHook->quiet);
  return ++gMethodHook->calls == gMethodHook->stopAt ? 255 : 0;
}

struct MethodRun {
  bool hooked;
  uint32_t quiet;
  int32_t stopAt;
  int32_t maxDepth;
};

Outcome RunMethods(const std::string& text, bool objectPaths, const MethodRun& r) {
  Host host;
  TIfPasScript engine(&host);
  MethodHook log;
  log.quiet = r.quiet;
  log.stopAt = r.stopAt;
  gMethodHook = &log;
  if (r.hooked) engine.OnRunLine = RecordMethodHook;
  engine.OnUses = scripttest::StdLibSystemUnit;
  engine.ObjectPaths = objectPaths;
  engine.MaxDepth = r.maxDepth;
  Outcome o = scripttest::ObjectRunEnd(engine, scripttest::LoadAndRun(engine, text), host.lines);
  o.hooked = log.seen;
  o.hooked.push_back(engine.Depth);
  gMethodHook = nullptr;
  return o;
}

// TQ overrides Area; TN declares a field of TS's name again and an Area that is no override,
// so a TN reached through a TS variable runs TS.Area and reads TS's field.
const char* const kShapes =
    "type TS = class side: Longint; k: Byte; function Area: Longint; virtual; function Semi: Longint;\n"
    "  function Ext: Extended; function Lit: Longint; function Sub: Byte; function Two: Longint; function Loc: Longint;\n"
    "  function Down: Longint; function Hid: Longint; private h: Longint; end;\n"
    "TQ = class(TS) function Area: Longint; override; end;\n"
    "TN = class(TS) side: Longint; function Area: Longint; end;\n"
    "function TS.Area: Longint; begin Result := side + 100 end;\n"
    "function TS.Semi: Longint; begin Result := side * 2 + k; end;\n"
    "function TS.Ext: Extended; begin Result := side * 2 end;\n"
    "function TS.Lit: Longint; begin Result := 7 end;\n"
    "function TS.Sub: Byte; begin Result := side - 300 end;\n"
    "function TS.Two: Longint; begin Result := side; Result := Result + k end;\n"
    "function TS.Loc: Longint; var t: Longint; begin t := side; Result := t * 3 end;\n"
    "function TS.Down: Longint; begin if side <= 0 then Result := 0 else begin side := side - 1; Result := 1 + Down end end;\n"
    "function TS.Hid: Longint; begin Result := h + side * h end;\n"
    "function TQ.Area: Longint; begin Result := side * side end;\n"
    "function TN.Area: Longint; begin Result := side + 1 end;\n"
    "var o: TS; q: TQ; nn: TN; i, s, n: Longint; y: Byte; e: Extended;\n";

const char* const kMethodBodies[] = {
    "o := TQ.Create; o.side := i mod 10; s := s + o.Area; o.Free",
    "if i mod 2 = 0 then o := TQ.Create else o := TN.Create; o.side := i; s := s + o.Area + o.Semi; o.Free",
    "if i mod 3 = 0 then o := TS.Create else o := TN.Create; o.side := i; s := s + o.Area; o.Free",
    "nn := TN.Create; nn.side := i; s := s + nn.Area * 2 + nn.Lit; o := nn; o.side := 40; s := s + o.Area + nn.Area",
    "o := TN.Create; o.side := i; s := s + o.Area * 2 + o.Lit; y := y + o.Sub; o.Free",
    "o := TS.Create; o.side := i; o.k := 250 + i; s := s + o.Semi + o.Lit mod 3 - o.Area; e := e + o.Ext",
    "o := TS.Create; o.side := i; o.k := i; s := s + o.Two + o.Loc + o.Down + o.side",
    "o := TS.Create; o.side := i; s := s + o.Hid",
    "o := TQ.Create; o.side := 50000 + i; s := s + o.Area; o.Free",
    "o := TQ.Create; o.side := i; if i = 3 then o.Free; s := s + o.Area",
    "o := TQ.Create; o.side := i; if i = 3 then o := nil; s := s + o.Area",
    "o := TQ.Create; o.side := i; if i = 4 then o.Free; s := o.Area * 2",
    "o := TQ.Create; o.side := i; s := s + o.Area div 0",
    "o := TQ.Create; o.side := i; s := s + o.Area div (i - 3)",
    "o := TQ.Create; o.side := i; s := s - o.Area mod 4 * 3 + 2 div 1",
    "o := TQ.Create; o.side := i; s := o.Area + s; n := o.Area; y := o.Area + 250",
    "o := TQ.Create; o.side := i; s := s + o.Area + o.Area - o.Lit; e := o.Area",
    "o := TQ.Create; o.side := i; s := s + o.Area < 3",
    "o := TQ.Create; o.side := i; s := s + o.Area / 2",
    "o := TQ.Create; o.side := i; o.Area; o.Lit; s := s + o.Area",
    "q := TQ.Create; q.side := i; with q do s := s + Area + side; q.Free",
    "q := TQ.Create; q.side := i; with q do begin side := side + 1; n := Area * 2 end; s := s + n",
    "o := TQ.Create; o.side := 46341 + i; y := o.Area; s := s + y + o.Area",
    "o := TS.Create; o.side := i; s := s + o.Ext",
    "o := TS.Create; o.side := i; s := s + o.Sub",
};

const MethodRun kMethodRuns[] = {
    {false, 0, 0, 2147483647}, {false, 0, 0, 12}, {false, 0, 0, 9}, {false, 0, 0, 8}, {false, 0, 0, 7},
    {false, 0, 0, 6},          {false, 0, 0, 5},  {true, 0, 0, 2147483647},  {true, 2, 0, 2147483647},
    {true, 1000, 0, 2147483647}, {true, 3, 0, 8}, {true, 0, 9, 2147483647}, {true, 2, 9, 2147483647},
    {true, 2, 14, 2147483647},  {true, 1, 6, 9},
};

// The program run with the object paths on and off under every hook setting of the table:
// both runs end alike.
void ExpectFastAsTokensUnderEveryRun(const std::string& text, const char* body) {
  for (const MethodRun& r : kMethodRuns) {
    const Outcome fast = RunMethods(text, true, r);
    const Outcome tokens = RunMethods(text, false, r);
    const std::string what = std::string(body) + " / hook " + std::to_string(r.hooked) + " quiet " +
                             std::to_string(r.quiet) + " stop " + std::to_string(r.stopAt) + " depth " +
                             std::to_string(r.maxDepth);
    scripttest::ExpectSameObjectOutcome(fast, tokens, what);
  }
}

TEST(ObjectStatements, MethodValuesMatchTheTokenReading) {
  for (const char* body : kMethodBodies) {
    const std::string text = std::string(kShapes) + "begin\n  for i := 1 to 5 do begin " + body +
                             " end;\n  Writeln(IntToStr(s))\nend.\n";
    ExpectFastAsTokensUnderEveryRun(text, body);
  }
}

// The table above reaches the cases it is meant to: values of overrides and of a method that
// is no override, and the errors of a freed and a nil object and of a division by zero.
TEST(ObjectStatements, MethodValuesReachTheRules) {
  auto run = [](const std::string& body) {
    return RunMethods(std::string(kShapes) + "begin\n  for i := 1 to 5 do begin " + body +
                          " end;\n  Writeln(IntToStr(s))\nend.\n",
                      true, MethodRun{false, 0, 0, 2147483647});
  };
  // 1 + 4 + 9 + 16 + 25.
  EXPECT_EQ(run(kMethodBodies[0]).lines, std::vector<std::string>{"55"});
  // TS.Area on a TN too: i + 100 over i = 1..5.
  EXPECT_EQ(run(kMethodBodies[2]).lines, std::vector<std::string>{"515"});
  EXPECT_EQ(run(kMethodBodies[9]).code, EClassAlreadyFreed);
  EXPECT_EQ(run(kMethodBodies[10]).code, EClassNotCreated);
  EXPECT_EQ(run(kMethodBodies[12]).code, EDivideByZero);
  EXPECT_EQ(run(kMethodBodies[13]).code, EDivideByZero);
  // (50001 .. 50005) squared, wrapped at 32 bits.
  int64_t wrapped = 0;
  for (int64_t i = 1; i <= 5; ++i) wrapped = static_cast<int32_t>(static_cast<uint32_t>(wrapped + (50000 + i) * (50000 + i)));
  EXPECT_EQ(run(kMethodBodies[8]).lines, std::vector<std::string>{std::to_string(wrapped)});
}

// Method bodies run from their compiled form: conditions, loops, blocks, assignments of fields,
// parameters, RESULT, the body's own variables and globals, with the statements it leaves to
// the tokens among them (calls, exit, case, a loop with break, library calls, writes through
// Self), a method freeing its object halfway, divisions by zero, wrapping, a descendant that
// declares a field again, var and const parameters, recursion, constructors with arguments and
// statements written without a separator, under the hooks, quiet counts, stops and depth
// limits of the table above.
const char* const kBodyClasses =
    "type TArr = array of Longint;\nTK = class n, m: Longint; f: Boolean; b: Byte; st: string;\n"
    "  procedure Step(k: Longint); function Get(k: Longint): Longint; procedure Loop(k: Longint);\n"
    "  procedure Nest(k: Longint); function Rec(k: Longint): Longint; procedure Kill(k: Longint);\n"
    "  procedure Vp(var a: Longint; k: Longint); function Cp(const a: Longint): Longint; procedure Dz(k: Longint);\n"
    "  procedure Sk(k: Longint); procedure Loc(k: Longint); procedure Ex(k: Longint); procedure Glob(k: Longint);\n"
    "  procedure Jx(k: Longint); procedure Mix(k: Longint); procedure Ovf(k: Longint); procedure Wh(k: Longint);\n"
    "  procedure WhB(k: Longint); procedure Cs(k: Longint); procedure Sf(k: Longint); procedure Inner(k: Longint);\n"
    "  procedure Opn(k: Longint); function Bo(k: Longint): Boolean; procedure Neg(k: Longint);\n"
    "  procedure Fw(k: Longint); function Vf(var a: Longint; var c: Byte; k: Longint): Longint;\n"
    "  procedure Va(var a: TArr; k: Longint);\n"
    "  function Cw(const a: Longint): Longint; function Ct(const t: string; k: Longint): Longint;\n"
    "  procedure Fr(k: Longint); procedure Rp(k: Longint); procedure Tr(k: Longint); procedure Wb(k: Longint);\n"
    "  procedure Wc(k: Longint); procedure Fd(k: Longint); procedure Fg(k: Longint); procedure Fz(k: Longint);\n"
    "  function Gs(k: Longint): Longint; function Gb(k: Longint): Byte;\n"
    "  constructor Make(a, c: Longint); end;\n"
    "TL = class(TK) extra: Longint; n: Longint; end;\n"
    "var i, s, g: Longint; o, p: TK; q: TL; y: Byte; ar: TArr; st: string;\n"
    "procedure TK.Step(k: Longint); begin if k mod 3 = 0 then n := n + k else n := n - 1 end;\n"
    "function TK.Get(k: Longint): Longint; begin n := n + 1; if n > k then Result := n - k else Result := k end;\n"
    "procedure TK.Loop(k: Longint); var j: Longint; begin j := 0; while j < k do begin j := j + 1; n := n + j * 2 end; m := j end;\n"
    "procedure TK.Nest(k: Longint); begin if k > 2 then begin if k > 4 then n := n + 100 else begin n := n + 10; m := m + 1 end end\n"
    "  else if k = 1 then n := n - 5; f := n > m end;\n"
    "function TK.Rec(k: Longint): Longint; begin if k <= 0 then Result := 0 else Result := k + Rec(k - 1) end;\n"
    "procedure TK.Kill(k: Longint); begin n := n + k; if k = 3 then Free; n := n + 1 end;\n"
    "procedure TK.Vp(var a: Longint; k: Longint); begin a := a + k; n := n + a end;\n"
    "function TK.Cp(const a: Longint): Longint; begin Result := a * 2 + n end;\n"
    "procedure TK.Dz(k: Longint); begin m := m + 1; n := n + 10 div (k - 3); m := m + 1 end;\n"
    "procedure TK.Sk(k: Longint); begin if k mod 2 = 0 then n := n + 1 else begin m := m + 1; n := n + 2 end;\n"
    "  if k > 2 then begin n := n * 2 end else if k = 1 then m := 0 else begin m := m + 3 end end;\n"
    "procedure TK.Loc(k: Longint); var t, u: Longint; begin t := k * 3; u := t - n; n := u + t; g := g + u end;\n"
    "procedure TK.Ex(k: Longint); begin n := n + 1; if k = 2 then exit; n := n + 10 end;\n"
    "procedure TK.Glob(k: Longint); begin g := g + k * n; s := s + 1; n := n + 1 end;\n"
    "procedure TK.Jx(k: Longint); begin n := k m := n + 1; if k > 1 then n := n + 1 m := m + 2 end;\n"
    "procedure TK.Mix(k: Longint); begin st := st + 'x'; b := b + k; n := n + Length(st); Writeln(IntToStr(n)) end;\n"
    "procedure TK.Ovf(k: Longint); begin n := 2147483647; n := n + k; m := -n * 3 end;\n"
    "procedure TK.Wh(k: Longint); begin while n < k * 3 do n := n + 2 end;\n"
    "procedure TK.WhB(k: Longint); begin while n < 50 do begin n := n + 1; if n mod 7 = 0 then break end end;\n"
    "procedure TK.Cs(k: Longint); begin case k of 1: n := 1; else n := n + 2 end; m := n end;\n"
    "procedure TK.Sf(k: Longint); begin Self.n := k; n := n + Self.m; m := m + 1 end;\n"
    "procedure TK.Inner(k: Longint); begin Step(k); if k > 1 then Nest(k) else Loop(k); m := m + n mod 5 end;\n"
    "procedure TK.Opn(k: Longint); begin if k mod 2 = 1 then if k > 2 then begin n := n + 1 end else n := n - 1\n"
    "  else begin m := m + 1 end; if k = 4 then repeat n := n + 1 until n > 10 else m := m + 2 end;\n"
    "function TK.Bo(k: Longint): Boolean; begin f := k > n; Result := k mod 2 = 0; n := n + 1 end;\n"
    "procedure TK.Neg(k: Longint); begin n := -k + -(n - 2) * -3; m := (k + 1) * (n - k) mod 7 end;\n"
    "constructor TK.Make(a, c: Longint); begin n := a; m := c * 2; if a > 3 then f := True end;\n"
    "procedure TK.Fw(k: Longint); begin Vp(m, k); Vp(n, m); Vp(g, n mod 10) end;\n"
    "function TK.Vf(var a: Longint; var c: Byte; k: Longint): Longint; begin a := a * 2 + k; c := c + 1; Result := a + n end;\n"
    "procedure TK.Va(var a: TArr; k: Longint); begin SetArrayLength(a, k); a[k - 1] := k; n := n + k end;\n"
    "function TK.Cw(const a: Longint): Longint; begin Result := a; a := 1 end;\n"
    "function TK.Ct(const t: string; k: Longint): Longint; begin Result := Length(t) + k + n; st := t + st end;\n"
    "procedure TK.Fr(k: Longint); var j: Longint; begin n := n + 1; for j := 1 to k do m := m + j; n := n + m end;\n"
    "procedure TK.Rp(k: Longint); begin repeat n := n + 1 until n > k * 2; m := m + 1 end;\n"
    "procedure TK.Tr(k: Longint); begin try n := n + 10 div (k - 2) except m := m + 1 end; n := n + 1 end;\n"
    "procedure TK.Wb(k: Longint); begin while n < 100 do begin n := n + 3; with Self do if n mod 4 = 0 then break;\n"
    "  m := m + 1 end; case k of 1: n := n + 1; 2: begin if n > 5 then n := 0 end else m := 0 end end;\n"
    "procedure TK.Wc(k: Longint); begin while n < 30 + k do begin n := n + 1; case n mod 3 of 0: continue end;\n"
    "  m := m + 1 end; with o do n := n + k end;\n"
    "procedure TK.Fd(k: Longint); var j: Longint; begin for j := k downto 1 do begin n := n + j; if j = 2 then break end;\n"
    "  for j := 1 to 0 do m := 99; for j := k + 1 to k * 3 do begin m := m + j; n := n - 1 end; m := m + j end;\n"
    "procedure TK.Fg(k: Longint); begin for g := 1 to k do n := n + g; for i := 1 to 2 do m := m + 1 end;\n"
    "procedure TK.Fz(k: Longint); var j: Longint; begin for j := 1 to 10 div (k - 3) do n := n + 1; m := j end;\n"
    "function TK.Gs(k: Longint): Longint; begin s := s * 2; g := g + 1; Result := k + n end;\n"
    "function TK.Gb(k: Longint): Byte; begin Result := k * 100 end;\n";

const char* const kBodyRuns[] = {
    "o.Step(i); s := s + o.n",
    "s := (s + o.Get(i mod 3)) mod 1000",
    "o.Loop(i); s := s + o.n + o.m",
    "o.Nest(i); s := s + o.n + o.m",
    "s := s + o.Rec(i)",
    "o := TK.Create; o.Kill(i); s := s + o.n",
    "o.Vp(s, i)",
    "s := s + o.Cp(i)",
    "o.Dz(i); s := s + o.n",
    "o.Sk(i); s := s + o.n * 10 + o.m",
    "o.Loc(i); s := s + o.n + g",
    "o.Ex(i); s := s + o.n",
    "o.Glob(i)",
    "o.Jx(i); s := s + o.n + o.m",
    "o.Mix(i); s := s + o.b",
    "o.Ovf(i); s := s + o.n + o.m",
    "o.Wh(i); s := s + o.n",
    "o.WhB(i); s := s + o.n",
    "o.Cs(i); s := s + o.n",
    "o.Sf(i); s := s + o.n",
    "o.Inner(i); s := s + o.n + o.m",
    "o.Opn(i); s := s + o.n + o.m",
    "if o.Bo(i) then s := s + 1; s := s + o.n",
    "o.Neg(i); s := s + o.n + o.m",
    "p := TL.Create; p.Step(i); p.Nest(i); s := s + p.n + p.m; p.Free",
    "o := TK.Make(i, 2); s := s + o.n + o.m; o.Free",
    "p := TK.Make(i, i - 1); s := s + p.Get(i); p.Step(i)",
    "with o do begin Step(i); Nest(i) end; s := s + o.n",
    "o.Step(i div (i - 3)); s := s + o.n",
    "o.Step(i, 2)",
    "o.Free(i)",
    "o := TK.Make(i div (i - 3), 1); s := s + o.n",
    "o := TK.Make(i); s := s + o.n",
    "p := TL.Make(i, 3); s := s + p.n + p.m + p.Get(i)",
    "q := TK.Make(i, 3); s := s + q.n",
    "q := TL.Make(i, 3); s := s + q.n + q.Get(2) * 2; q.Free; s := s + q.Get(1)",
    "s := s + o.Get(i div (i - 3))",
    "s := s + o.Get(i, 1)",
    "s := s + o.Get",
    "s := s + o.Step(i)",
    "s := s + o.Get(i) * 2 + o.Cp(s) mod 7",
    "if i = 3 then o := nil; s := s + o.Get(i)",
    "if i = 3 then o.Free; s := s + o.Get(i)",
    "o.Vp(g, i); o.Vp(s, g); s := s + o.n",
    "o.Vp(i, 1)",
    "o.Vp(o.n, i); s := s + o.n",
    "o.Vp(3, i)",
    "o.Vp(s + 1, i)",
    "o.Vp(y, i)",
    "o.Fw(i); s := s + o.n + o.m",
    "s := s + o.Vf(g, y, i) + y",
    "s := s + o.Vf(g, g, i)",
    "o.Va(ar, i); s := s + ar[i - 1] + o.n",
    "with o do begin Vp(n, i); Vp(s, m) end",
    "s := s + o.Cp(i * 2) + o.Cp(o.n + 1)",
    "s := s + o.Cp(st)",
    "s := s + o.Cw(i)",
    "st := st + 'a'; s := s + o.Ct(st, i) + o.Ct(st + 'b', 2) + o.Ct(IntToStr(i), i)",
    "s := s + o.Ct(i, i)",
    "if i mod 2 = 0 then p := TL.Create else p := TK.Create; p.Step(i); p.Nest(i); p.Loop(i); s := s + p.n + p.m; p.Free",
    "o.Fr(i); s := s + o.n + o.m",
    "o.Rp(i); s := s + o.n + o.m",
    "o.Tr(i); s := s + o.n + o.m",
    "o.Wb(i); s := s + o.n + o.m",
    "o.Wc(i); s := s + o.n + o.m",
    "o.Fd(i); s := s + o.n + o.m",
    "o.Fg(i); s := s + o.n + o.m + g",
    "o.Fz(i); s := s + o.n + o.m",
    "g := i; while g > 0 do begin o.Fd(g); g := g - 1 end; s := s + o.n",
    "s := s + o.Gs(i)",
    "s := o.Gs(i) + s * 3",
    "g := (g + o.Gs(i)) * 3 - i mod 4",
    "s := -o.Gs(i) + 2147483647 * 2 + s",
    "s := s + o.Gb(i) * 3",
    "s := s + o.Gs(i) div 0",
    "s := s + o.Gs(i) div (i - 3)",
    "s := s + o.Gs(i) mod 3 + o.n",
    "s := s + o.Gs(i div (i - 2))",
    "if i = 2 then o.Free; s := s + o.Gs(i)",
    "if i = 4 then o := nil; s := s + o.Gs(i)",
    "y := y + o.Gs(i)",
    "s := s + o.Gs(i) o.Step(i); s := s + o.n",
};

TEST(ObjectStatements, CompiledMethodBodiesMatchTheTokenReading) {
  for (const char* body : kBodyRuns) {
    const std::string text = std::string(kBodyClasses) + "begin\n  o := TK.Create;\n  for i := 1 to 5 do begin " + body +
                             " end;\n  Writeln(IntToStr(s) + ' ' + IntToStr(g))\nend.\n";
    ExpectFastAsTokensUnderEveryRun(text, body);
  }
}

// The table above reaches what it is meant to: values of compiled bodies, the error of a
// method that frees its object and then names a field, of a division by zero halfway and of
// a recursion beyond the depth limit.
TEST(ObjectStatements, CompiledMethodBodiesReachTheRules) {
  auto run = [](size_t i, int32_t maxDepth) {
    return RunMethods(std::string(kBodyClasses) + "begin\n  o := TK.Create;\n  for i := 1 to 5 do begin " + kBodyRuns[i] +
                          " end;\n  Writeln(IntToStr(s) + ' ' + IntToStr(g))\nend.\n",
                      true, MethodRun{false, 0, 0, maxDepth});
  };
  // n: -1, -2, 1, 0, -1; s sums them.
  EXPECT_EQ(run(0, 2147483647).lines, std::vector<std::string>{"-3 0"});
  // Loop(i) adds i(i+1) to n and sets m to i: n = 2 + 8 + 20 + 40 + 70.
  EXPECT_EQ(run(2, 2147483647).lines, std::vector<std::string>{std::to_string(2 + 1 + 8 + 2 + 20 + 3 + 40 + 4 + 70 + 5) + " 0"});
  EXPECT_EQ(run(4, 2147483647).lines, std::vector<std::string>{"35 0"});
  // After Free the field's name is no longer found.
  EXPECT_EQ(run(5, 2147483647).code, EUnknownIdentifier);
  EXPECT_EQ(run(8, 2147483647).code, EDivideByZero);
  EXPECT_EQ(run(4, 8).code, 32778);
  // n and m of Make(i, 2): i + 4 over i = 1..5.
  EXPECT_EQ(run(25, 2147483647).lines, std::vector<std::string>{"35 0"});
  // A constructor's argument divided by zero, a class that does not fit the variable, a
  // method's argument divided by zero and a procedure's value.
  EXPECT_EQ(run(31, 2147483647).code, EDivideByZero);
  EXPECT_EQ(run(34, 2147483647).code, ETypeMismatch);
  EXPECT_EQ(run(36, 2147483647).code, EDivideByZero);
  EXPECT_EQ(run(39, 2147483647).code, ETypeMismatch);
  // Var arguments: the for variable, a literal and a variable of another type; const ones of
  // another type and written.
  EXPECT_EQ(run(44, 2147483647).code, EVariableExpected);
  EXPECT_EQ(run(46, 2147483647).code, EIdentifierExpected);
  EXPECT_EQ(run(48, 2147483647).code, ETypeMismatch);
  EXPECT_EQ(run(55, 2147483647).code, ETypeMismatch);
  EXPECT_EQ(run(56, 2147483647).code, EVariableExpected);
  EXPECT_EQ(run(43, 2147483647).code, 0);
  // A function of an object among LONGINT operands reads the operands before it as they were
  // before the call, and those after it as the call left them.
  EXPECT_EQ(run(69, 2147483647).lines, std::vector<std::string>{"15 5"});
  EXPECT_EQ(run(70, 2147483647).lines, std::vector<std::string>{"1865 5"});
  // For loops in methods: one over the variable the main loop runs (read-only while it runs),
  // one whose bound divides by zero, and one that runs to its end.
  EXPECT_EQ(run(66, 2147483647).code, EVariableExpected);
  EXPECT_EQ(run(67, 2147483647).code, EDivideByZero);
  EXPECT_EQ(run(60, 2147483647).code, 0);
}

// Object statements of a loop body run from a compiled statement list: after the first pass
// the create, the field store, the integer expression with a method worked out from fields
// and the Free run from what they found before. Objects freed or set to nil by a method
// between two of them, a class that changes from pass to pass, a division by zero that comes
// only in a later pass, results of other widths and brackets after a method's name, with the
// hooks, quiet counts, stops and depth limits of the table above.
const char* const kListed =
    "type TS = class side: Longint; k: Byte; function Area: Longint; virtual; procedure Drop; procedure Lose; end;\n"
    "TQ = class(TS) function Area: Longint; override; end;\n"
    "TN = class(TS) function Area: Longint; override; end;\n"
    "TW = class w: Byte; function Area: Byte; end;\n"
    "var o, p: TS; w: TW; i, j, s: Longint; y: Byte;\n"
    "function TS.Area: Longint; begin Result := side + 100 end;\n"
    "function TQ.Area: Longint; begin Result := side * side end;\n"
    "function TN.Area: Longint; begin Result := side * 3 - k end;\n"
    "procedure TS.Drop; begin if side = 3 then Free end;\n"
    "procedure TS.Lose; begin if side = 4 then o := nil end;\n"
    "function TW.Area: Byte; begin Result := w * 100 end;\n";

const char* const kListedBodies[] = {
    "o := TQ.Create; o.side := i mod 10; s := s + o.Area; o.Free",
    "o := TQ.Create; o.side := i; o.k := i * 2; s := s + o.Area * 2 - o.k + 1; o.Free",
    "o := TN.Create; o.k := 200 + i * 20; o.side := o.k + i; s := s + o.Area mod 7 + o.side div 3; o.Free",
    "j := 3 - i; o := TQ.Create; o.side := 12 div j; s := s + o.Area; o.Free",
    "j := 3 - i; o := TQ.Create; o.side := i; s := s + o.Area + 12 div j; o.Free",
    "o := TQ.Create; o.side := i; o.Drop; o.side := o.side + 1; s := s + o.Area; o.Free",
    "o := TQ.Create; o.side := i; o.Drop; s := s + o.Area; o.Free",
    "o := TQ.Create; o.side := i; o.Drop; o.Free",
    "o := TQ.Create; o.side := i; o.Lose; o.side := 2; s := s + o.Area",
    "o := TQ.Create; o.side := i; o.Lose; s := s + o.Area; o.Free",
    "w := TW.Create; w.w := i; y := w.Area + 3; s := s + w.Area + y; w.Free",
    "o := TQ.Create; o.side := 46340 + i; s := o.Area + s; o.Free",
    "o := TQ.Create; o.side := i; s := s + o.Area(); o.Free()",
    "o := TQ.Create; o.side := i; s := s + o.Area + o.Area; o.Free",
    "o := TQ.Create; o.side := i; p := o; p.side := p.side + 1; s := s + p.Area + o.Area div 2; p.Free",
    "o.side := i; s := s + o.Area; o.Free; if i mod 2 = 0 then o := TQ.Create else o := TN.Create",
    "o := TQ.Create; o.side := i; s := s + o.Area div 0; o.Free",
    "o := TQ.Create; o.side := i; s := s + o.Area; o.Free; o.Free",
    "o := TQ.Create; o.side := 2147483647; o.side := o.side + i; s := s + o.Area - 3 * o.side; o.Free",
    "o := TQ.Create; o.side := i; s := 7 - o.Area * 3 + s; y := o.Area + 250; o.Free",
};

std::string ListedText(const char* body) {
  return std::string(kListed) + "begin\n  o := TN.Create;\n  for i := 1 to 6 do begin " + body +
         " end;\n  Writeln(IntToStr(s))\nend.\n";
}

TEST(ObjectStatements, ListedStatementsMatchTheTokenReading) {
  for (const char* body : kListedBodies) {
    const std::string text = ListedText(body);
    ExpectFastAsTokensUnderEveryRun(text, body);
  }
}

// The table above reaches its cases: the values, and the errors of an object freed and set to
// nil in a later pass and of divisions by zero there.
TEST(ObjectStatements, ListedStatementsReachTheRules) {
  auto run = [](size_t i) { return RunMethods(ListedText(kListedBodies[i]), true, MethodRun{false, 0, 0, 2147483647}); };
  // (i mod 10)^2 over i = 1..6.
  EXPECT_EQ(run(0).lines, std::vector<std::string>{"91"});
  EXPECT_EQ(run(3).code, EDivideByZero);
  EXPECT_EQ(run(4).code, EDivideByZero);
  EXPECT_EQ(run(5).code, EClassAlreadyFreed);
  EXPECT_EQ(run(6).code, EClassAlreadyFreed);
  EXPECT_EQ(run(7).code, EClassAlreadyFreed);
  EXPECT_EQ(run(8).code, EClassNotCreated);
  EXPECT_EQ(run(9).code, EClassNotCreated);
  EXPECT_EQ(run(16).code, EDivideByZero);
  EXPECT_EQ(run(17).code, EClassAlreadyFreed);
  // TN's Area 3i - 0 for odd passes after the first (TN made before and at odd i), TQ's i*i
  // for even ones: passes 1..6 on TN, TN, TQ, TN, TQ, TN.
  EXPECT_EQ(run(15).lines, std::vector<std::string>{std::to_string(3 * 1 + 3 * 2 + 9 + 3 * 4 + 25 + 3 * 6)});
}

}  // namespace

namespace {

// Copy and Pos called from the compiled form read their arguments where they lie; inside a
// `with` the same statement is read from the tokens. Both texts have the same length, so
// error positions compare as they are.
const char* const kStringCalls[] = {
    "u := Copy(t, i, 3)",
    "u := Copy(t, 0, 4)",
    "u := Copy(t, -7, 2)",
    "u := Copy(t, 40, 5)",
    "u := Copy(t, 44, 5)",
    "u := Copy(t, 2, 0)",
    "u := Copy(t, 2, -3)",
    "u := Copy(t, i + 1, i * 2) + Copy(t, 1, 1)",
    "u := Copy(c, 1, 1) + Copy(c, 2, 1)",
    "u := Copy(t, b, b)",
    "u := Copy(t, i div 0, 1)",
    "u := Copy(t, x, 1)",
    "u := Copy(u, 2, 3)",
    "u := Copy(t + u, k, 2)",
    "u := Copy(t, k, 2, 3)",
    "u := Copy(t, k)",
    "k := Pos('o', t)",
    "k := Pos('', t)",
    "k := Pos(t, '')",
    "k := Pos(c, t) + Pos('q', c)",
    "k := Pos('dog', t) * 10 + Pos('cat', t)",
    "k := Pos(u, t)",
    "k := k + Pos(Copy(t, i, 1), t)",
    "k := Pos(x, t)",
    "k := Pos('o', t) div (i - i)",
};

TEST(ObjectStatements, LibraryCallsOnArgumentsInPlace) {
  for (const char* statement : kStringCalls) {
    const std::string head =
        "type TRec = record q: Longint; end; var r: TRec; i, k: Longint; b: Byte; x: Extended; c: Char; t, u: string;\n"
        "begin\n  t := 'the quick brown fox jumps over the lazy dog'; c := 'q'; b := 3; x := 1.5; u := 'own';\n";
    const std::string compiled = head + "  for i := 1 to 3 do if True then " + statement + ";\n  Writeln(u + '/' + IntToStr(k))\nend.\n";
    const std::string tokens = head + "  for i := 1 to 3 do with r do    " + statement + ";\n  Writeln(u + '/' + IntToStr(k))\nend.\n";
    ASSERT_EQ(compiled.size(), tokens.size());
    // The `if` and the `with` call the statement hook differently: no hook here.
    for (const Setting& st : kSettings) {
      if (st.stopAt) continue;
      const Outcome a = RunText(compiled, true, st.maxDepth, st.stopAt);
      const Outcome b = RunText(tokens, true, st.maxDepth, st.stopAt);
      const std::string what = std::string(statement) + " / depth " + std::to_string(st.maxDepth);
      ASSERT_TRUE(b.loaded) << what;
      EXPECT_EQ(a.code, b.code) << what;
      EXPECT_EQ(a.position, b.position) << what;
      EXPECT_EQ(a.lines, b.lines) << what;
      EXPECT_EQ(a.variables, b.variables) << what;
    }
  }
  // Copy from 0 as from 1, Pos of an empty text 0.
  auto line = [](const std::string& statement) {
    const Outcome o = RunText("var i, k: Longint; t, u: string; begin t := 'abcdef'; for i := 1 to 2 do " + statement +
                                  "; Writeln(u + '/' + IntToStr(k)) end.",
                              true, 2147483647, 0);
    return o.lines.empty() ? std::string("error " + std::to_string(o.code)) : o.lines[0];
  };
  EXPECT_EQ(line("u := Copy(t, 0, 2)"), "ab/0");
  EXPECT_EQ(line("k := Pos('', t)"), "/0");
  EXPECT_EQ(line("k := Pos('cd', t)"), "/3");
}

}  // namespace

namespace {

// Loops of many passes whose bodies call methods, make objects and free them: the passes run
// them where no hook is set, so every way a pass can end is run with the object paths on and
// off under the whole table of hooks, quiet counts, stops and depth limits. A method that runs
// the same loop again, one that fails in a late pass, one that frees its object there, a loop
// inside a method, a loop in a procedure over its own variables, and the shapes of the
// benchmark.
const char* const kPassClasses =
    "type TC = class n: Longint; procedure Step(k: Longint); function Get(k: Longint): Longint;\n"
    "  procedure Again(k: Longint); procedure Late(k: Longint); procedure Gone(k: Longint);\n"
    "  procedure Inner(k: Longint); procedure Shrink(var x: Longint); end;\n"
    "TP = class x, y: Longint; constructor Make(ax, ay: Longint); function Sum: Longint; end;\n"
    "var i, s, d: Longint; o: TC; p: TP; ar: array of Longint;\n"
    "procedure Run(k: Longint); var j: Longint; begin for j := 1 to k do o.Step(j) end;\n"
    "procedure TC.Step(k: Longint); begin if k mod 3 = 0 then n := n + k else n := n - 1 end;\n"
    "function TC.Get(k: Longint): Longint; begin n := n + 1; if n > k then Result := n - k else Result := k end;\n"
    "procedure TC.Again(k: Longint); begin d := d + 1; if d < 4 then Run(k) end;\n"
    "procedure TC.Late(k: Longint); begin n := n + 100 div (40 - k) end;\n"
    "procedure TC.Gone(k: Longint); begin if k = 37 then Free end;\n"
    "procedure TC.Inner(k: Longint); var j: Longint; begin for j := 1 to 3 do n := n + j * k end;\n"
    "procedure TC.Shrink(var x: Longint); begin SetArrayLength(ar, 0); x := 5; SetArrayLength(ar, 3) end;\n"
    "constructor TP.Make(ax, ay: Longint); begin x := ax; y := ay end;\n"
    "function TP.Sum: Longint; begin Result := x + y end;\n";

const char* const kPassBodies[] = {
    "o.Step(i)",
    "s := (s + o.Get(i mod 50)) mod 1000",
    "begin p := TP.Make(i, 2); s := (s + p.Sum) mod 1000; p.Free end",
    "begin o.Again(i mod 5); s := s + o.n; d := 0 end",
    "begin s := s + 1; o.Late(i) end",
    "begin o.Gone(i); s := s + o.n end",
    "begin o.Inner(i); s := s + o.n mod 7 end",
    "begin Run(i mod 4); s := s - o.n end",
    "begin o.Step(i); s := s + i; if s > 300 then s := s - 300 else s := s + 1; o.Step(s) end",
    "begin p := TP.Make(i div (i - 45), 2); s := s + p.Sum; p.Free end",
    "begin p := TP.Make(i, 2); s := s + p.Sum; if i = 44 then p.Free; p.Free end",
    "o.Shrink(ar[i mod 3])",
};

TEST(ObjectStatements, LoopPassesWithObjectsMatchTheTokenReading) {
  for (const char* body : kPassBodies) {
    const std::string text = std::string(kPassClasses) + "begin\n  o := TC.Create; SetArrayLength(ar, 3);\n  for i := 1 to 60 do " + body +
                             ";\n  Writeln(IntToStr(s) + ' ' + IntToStr(o.n))\nend.\n";
    ExpectFastAsTokensUnderEveryRun(text, body);
  }
}

// The table above reaches its cases: values, and the errors of a late pass.
TEST(ObjectStatements, LoopPassesWithObjectsReachTheRules) {
  auto run = [](size_t i) {
    return RunMethods(std::string(kPassClasses) + "begin\n  o := TC.Create; SetArrayLength(ar, 3);\n  for i := 1 to 60 do " + kPassBodies[i] +
                          ";\n  Writeln(IntToStr(s) + ' ' + IntToStr(o.n))\nend.\n",
                      true, MethodRun{false, 0, 0, 2147483647});
  };
  int64_t n = 0;
  for (int64_t k = 1; k <= 60; ++k) n += k % 3 == 0 ? k : -1;
  EXPECT_EQ(run(0).lines, std::vector<std::string>{"0 " + std::to_string(n)});
  int64_t s = 0;
  for (int64_t k = 1; k <= 60; ++k) s = (s + k + 2) % 1000;
  EXPECT_EQ(run(2).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  EXPECT_EQ(run(4).code, EDivideByZero);
  EXPECT_EQ(run(5).code, EClassAlreadyFreed);
  EXPECT_EQ(run(9).code, EDivideByZero);
  EXPECT_EQ(run(10).code, EClassAlreadyFreed);
  EXPECT_EQ(run(3).code, 0);
  // A var parameter bound to an element of an array its method resizes: the element it
  // refers to stays alive while the call runs, and the run goes on.
  EXPECT_EQ(run(11).code, 0);
  EXPECT_EQ(run(11).lines, std::vector<std::string>{"0 0"});
}

}  // namespace

namespace {

// Methods whose whole body is LONGINT work that can neither fail nor call anything, called with
// value arguments of the same, run on a frame their call site keeps: as statements, in
// expressions and as constructors, inside loop passes and in procedures that recurse, on
// objects of a class and of its subclass that overrides a virtual one, and every case where
// the site must leave the call to the general path: a freed or nil object, an argument that
// fails or is of another kind, a field the body writes that the caller's loop holds, a depth
// limit inside the body, a body that divides by a variable, brackets that do not close.
const char* const kStraightClasses =
    "type TB = class n, m: Longint; f: Boolean; function Twice(k: Longint): Longint; virtual;\n"
    "  procedure Step(k: Longint); procedure Deep(k: Longint); procedure Glob(k: Longint);\n"
    "  procedure Loop(k: Longint); procedure Dv(k: Longint); procedure Bo(k: Longint);\n"
    "  function Sum: Longint; constructor Make(a, b: Longint); constructor Half(a: Longint); end;\n"
    "TD = class(TB) function Twice(k: Longint): Longint; override; end;\n"
    "var i, s, g, z: Longint; r: Double; o, q, w: TB;\n"
    "function TB.Twice(k: Longint): Longint; begin Result := k * 2 + n end;\n"
    "function TD.Twice(k: Longint): Longint; begin Result := k * 3 - m; m := m + 1 end;\n"
    "procedure TB.Step(k: Longint); begin if k mod 3 = 0 then n := n + k else n := n - 1 end;\n"
    "procedure TB.Deep(k: Longint); begin if k > 0 then begin if k > 1 then begin if k > 2 then begin\n"
    "  n := n + k div 2 end else m := m - 1 end end end;\n"
    "procedure TB.Glob(k: Longint); begin g := g + k; n := -k end;\n"
    "procedure TB.Loop(k: Longint); begin i := k end;\n"
    "procedure TB.Dv(k: Longint); begin n := n + 10 div k end;\n"
    "procedure TB.Bo(k: Longint); begin f := k > 3; if f then m := m + 1 end;\n"
    "function TB.Sum: Longint; begin Result := n + m end;\n"
    "constructor TB.Make(a, b: Longint); begin n := a; m := b - a end;\n"
    "constructor TB.Half(a: Longint); begin m := a; n := 10 div a end;\n"
    "procedure Rec(k: Longint); var j: Longint; begin j := k * 2; o.Step(j); if k > 0 then Rec(k - 1); o.Step(k) end;\n";

const char* const kStraightRuns[] = {
    "o.Step(i); s := s + o.n",
    "s := (s + o.Twice(i mod 7)) mod 1000",
    "begin q := TB.Make(i, 2); s := (s + q.Sum) mod 1000; q.Free end",
    "begin if i mod 2 = 0 then q := TD.Make(i, 1) else q := TB.Make(i, 1); s := s + q.Twice(i) + q.m; q.Free end",
    "begin o.Deep(i mod 5); o.Deep(i - 3); s := s + o.n + o.m end",
    "begin o.Glob(i * 2 - 1); s := s + g + o.n end",
    "begin Rec(i mod 4); s := s + o.n end",
    "begin o.Bo(i); if o.f then s := s + o.m end",
    "o.Step()",
    "o.Loop(i)",
    "o.Dv(i - 5)",
    "o.Step(i div (i - 4))",
    "o.Step(r)",
    "begin if i = 3 then o.Free; o.Step(i) end",
    "begin if i = 3 then o := nil; s := s + o.Twice(i) end",
    "o.Step(i",
    "o.Step(i, 1)",
    "s := s + o.Sum + o.Twice(z)",
    "begin q := TB.Make(i div (i - 7), 2); s := (s + q.Sum) mod 1000; q.Free end",
    "begin q := TB.Make(i, 2); if i = 3 then w := q; q.Free; if i > 3 then s := s + w.Sum end",
    "begin q := TD.Make(i, 1); s := (s + q.Twice(i)) mod 1000; q.Free end",
    "begin q := TB.Half(i - 4); s := s + q.n; q.Free end",
    "begin q := TB.Make(i, 2); q.Free; q.Free end",
    "begin q := TB.Make(i, 2); w := q; q.Free; q := TB.Make(i, 3); s := s + q.Sum; w.n := 5; q.Free end",
};

std::string StraightText(const char* body) {
  return std::string(kStraightClasses) + "begin\n  o := TB.Create; r := 1.5;\n  for i := 1 to 40 do " + body +
         ";\n  Writeln(IntToStr(s) + ' ' + IntToStr(g))\nend.\n";
}

TEST(ObjectStatements, StraightMethodsMatchTheTokenReading) {
  for (const char* body : kStraightRuns) ExpectFastAsTokensUnderEveryRun(StraightText(body), body);
}

// Also outside loop passes (a hook-free run of a loop whose body the passes do not take) and
// in a method of another class, whose with list keeps the site away.
TEST(ObjectStatements, StraightMethodsOutsidePassesMatchTheTokenReading) {
  for (const char* body : kStraightRuns) {
    const std::string text = std::string(kStraightClasses) + "begin\n  o := TB.Create; r := 1.5;\n  for i := 1 to 12 do begin " +
                             body + "; Writeln('') end;\n  with o do Step(3);\n  Writeln(IntToStr(s) + ' ' + IntToStr(g))\nend.\n";
    ExpectFastAsTokensUnderEveryRun(text, body);
  }
}

// The tables above reach their cases: values of each way the site is taken, and the errors
// the general path reports where it is not.
TEST(ObjectStatements, StraightMethodsReachTheRules) {
  auto run = [](size_t i, int32_t maxDepth = 2147483647) {
    return RunMethods(StraightText(kStraightRuns[i]), true, MethodRun{false, 0, 0, maxDepth});
  };
  // The loop runs Step alone; s takes n once after it.
  int64_t n = 0, s = 0;
  for (int64_t k = 1; k <= 40; ++k) n += k % 3 == 0 ? k : -1;
  EXPECT_EQ(run(0).lines, std::vector<std::string>{std::to_string(n) + " 0"});
  // Twice(k) = 2k + n with n = 0.
  s = 0;
  for (int64_t k = 1; k <= 40; ++k) s = (s + (k % 7) * 2) % 1000;
  EXPECT_EQ(run(1).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  // Make(i, 2): n = i, m = 2 - i.
  s = 0;
  for (int64_t k = 1; k <= 40; ++k) s = (s + 2) % 1000;
  EXPECT_EQ(run(2).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  // TD.Twice on even i (3i - m, m then one more), TB.Twice on odd i (2i + n).
  s = 0;
  for (int64_t k = 1; k <= 40; ++k) {
    const int64_t m = 1 - k;
    s += k % 2 == 0 ? (3 * k - m) + (m + 1) : (2 * k + k) + m;
  }
  EXPECT_EQ(run(3).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  // g sums 2i - 1.
  EXPECT_EQ(run(5).lines.back().substr(run(5).lines.back().find(' ') + 1), "1600");
  // The body writes the loop's own variable.
  EXPECT_EQ(run(9).code, EVariableExpected);
  EXPECT_EQ(run(10).code, EDivideByZero);
  EXPECT_EQ(run(11).code, EDivideByZero);
  EXPECT_EQ(run(12).code, ETypeMismatch);
  EXPECT_EQ(run(13).code, EClassAlreadyFreed);
  EXPECT_EQ(run(14).code, EClassNotCreated);
  EXPECT_NE(run(15).code, 0);
  EXPECT_NE(run(16).code, 0);
  EXPECT_EQ(run(17).code, 0);
  // Constructors run as loop statements: arguments that fail before the object is stored, a
  // reference kept to an object freed while later objects take its place, an override reached
  // through a constructed object, a constructor body that fails, Free twice, and a write
  // through a reference to a freed object whose table a new object took.
  EXPECT_EQ(run(18).code, EDivideByZero);
  EXPECT_EQ(run(19).code, EClassAlreadyFreed);
  s = 0;
  for (int64_t k = 1; k <= 40; ++k) s = (s + 3 * k - (1 - k)) % 1000;
  EXPECT_EQ(run(20).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  EXPECT_EQ(run(21).code, EDivideByZero);
  EXPECT_EQ(run(22).code, EClassAlreadyFreed);
  EXPECT_EQ(run(23).code, EClassAlreadyFreed);
  // The nested blocks of Deep beyond the limit, and a recursion through procedures that call
  // methods beyond it.
  EXPECT_EQ(run(4, 5).code, 32778);
  EXPECT_EQ(run(0, 5).code, 0);
  EXPECT_EQ(run(6, 8).code, 32778);
  EXPECT_EQ(run(4).code, 0);
  EXPECT_EQ(run(6).code, 0);
}

}  // namespace

namespace {

// Loop bodies of object statements only (constructors, method calls as statements and in
// LONGINT expressions, Free) whose passes run fused: objects made and used in the same pass
// and objects made before the loop, two objects at once, a constructed subclass reached
// through its ancestor's methods, a method writing a global the expression reads, a function
// called as a statement, an object freed before it is made again in the same pass, Free of
// nil and of an object an alias still reaches, a constructor the passes cannot take, and a
// loop run downwards; each under the whole table of hooks, stops and depth limits.
struct FusedCase {
  const char* before;  // statements before the loop
  const char* body;
};
const FusedCase kFusedCases[] = {
    {"", "begin q := TB.Make(i, 2); o.Step(i); s := (s + q.Sum) mod 1000; q.Free end"},
    {"q := TB.Make(0, 0);", "begin s := (s + q.Sum) mod 1000; q.Free; q := TB.Make(i, 3) end"},
    {"q := nil;", "begin q.Free; q := TB.Make(i, 1) end"},
    {"w := TB.Make(1, 1); q := w;", "begin s := s + w.Sum; q.Free; q := TB.Make(i, 2) end"},
    {"", "begin q := TB.Make(i, 2); q.Glob(i); s := (s + q.Sum + g) mod 1000; q.Free end"},
    {"", "begin q := TD.Make(i, 1); q.Step(i); s := (s + q.Twice(i)) mod 1000; q.Free end"},
    {"", "begin o.Twice(i); o.Step(i); s := (s * 3 + o.Sum) mod 1000 end"},
    {"", "begin q := TB.Half(i - 20); s := s + q.n; q.Free end"},
    {"", "begin q := TB.Make(i, 2); w := TB.Make(s, i); s := (q.Sum - s) mod 1000; s := (s + w.Sum) mod 1000; w.Free; q.Free end"},
    {"q := TB.Make(1, 2); w := q;", "begin q.Step(i); s := (s + w.Sum) mod 1000 end"},
    {"", "begin q := TB.Make(i, 2); q.Free; s := s + q.Sum end"},
    // Assignments of numbers between the object statements: a variable a later expression
    // reads, a global a method's argument reads and its body writes, a REAL.
    {"", "begin q := TB.Make(i, 2); z := z + i mod 5; s := (s + q.Sum + z) mod 1000; q.Free end"},
    {"", "begin g := i * 2; o.Glob(g); s := (s + o.Sum + g) mod 1000; r := r + 0.5 end"},
    {"", "begin z := i - 20; q := TB.Half(z); s := s + q.n; q.Free end"},
};

std::string FusedText(const FusedCase& c, bool down) {
  return std::string(kStraightClasses) + "begin\n  o := TB.Create; " + c.before + "\n  for i := " +
         (down ? "40 downto 1" : "1 to 40") + " do " + c.body + ";\n  Writeln(IntToStr(s) + ' ' + IntToStr(g))\nend.\n";
}

TEST(ObjectStatements, FusedLoopPassesMatchTheTokenReading) {
  for (const FusedCase& c : kFusedCases)
    for (bool down : {false, true}) ExpectFastAsTokensUnderEveryRun(FusedText(c, down), c.body);
}

// The table reaches its cases: values worked out by hand, and the errors the statements' own
// ways report where a pass cannot be fused.
TEST(ObjectStatements, FusedLoopPassesReachTheRules) {
  auto run = [](size_t i, bool down = false) {
    return RunMethods(FusedText(kFusedCases[i], down), true, MethodRun{false, 0, 0, 2147483647});
  };
  // Make(i, 2): Sum is 2, and Step leaves s alone.
  EXPECT_EQ(run(0).lines, std::vector<std::string>{"80 0"});
  int64_t s = 0;
  // Sum of the object made in the pass before: Make(k - 1, 3) has Sum 3, the first 0.
  for (int64_t k = 1; k <= 40; ++k) s = (s + (k == 1 ? 0 : 3)) % 1000;
  EXPECT_EQ(run(1).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  EXPECT_EQ(run(2).code, EClassNotCreated);
  // The alias reaches the object its twin freed in the first pass.
  EXPECT_EQ(run(3).code, EClassAlreadyFreed);
  // g sums i; Glob sets n to -i, so Sum is -i + (2 - i).
  s = 0;
  int64_t g = 0;
  for (int64_t k = 1; k <= 40; ++k) {
    g += k;
    s = (s + (-k + 2 - k) + g) % 1000;
  }
  EXPECT_EQ(run(4).lines, std::vector<std::string>{std::to_string(s) + " " + std::to_string(g)});
  EXPECT_EQ(run(5).code, 0);
  EXPECT_EQ(run(6).code, 0);
  EXPECT_EQ(run(7).code, EDivideByZero);
  EXPECT_EQ(run(8).code, 0);
  EXPECT_EQ(run(9).code, 0);
  EXPECT_EQ(run(10).code, EClassAlreadyFreed);
  EXPECT_EQ(run(10, true).code, EClassAlreadyFreed);
  // z sums i mod 5 beside objects whose Sum is 2.
  s = 0;
  int64_t z = 0;
  for (int64_t k = 1; k <= 40; ++k) {
    z += k % 5;
    s = (s + 2 + z) % 1000;
  }
  EXPECT_EQ(run(11).lines, std::vector<std::string>{std::to_string(s) + " 0"});
  // g := 2i, then Glob(2i) makes it 4i and n -2i: Sum is -2i, and s gains 2i.
  s = 0;
  for (int64_t k = 1; k <= 40; ++k) s = (s + 2 * k) % 1000;
  EXPECT_EQ(run(12).lines, std::vector<std::string>{std::to_string(s) + " 160"});
  EXPECT_EQ(run(13).code, EDivideByZero);
}

}  // namespace

namespace {

// Object loops as the script window runs them, under a hook that asks to be skipped for a
// number of statements after each call: methods with conditions and field writes, functions in
// expressions, constructors with arguments, Free, bodies whose skipped parts make hook calls of
// their own, errors inside method and constructor bodies, and statements beside them that no
// fused pass takes. Each runs with every compiled form and as the plain token walk under every
// stride and stop of the table below; both runs must call the hook at the same positions and
// Depth, stop at the same call, and end with the same variables, lines and error.
const char* const kHookedClasses =
    "type TH = class n, m: Longint; procedure Step(k: Longint); function Get(k: Longint): Longint;\n"
    "  procedure Nest(k: Longint); procedure Els(k: Longint); function Sum: Longint;\n"
    "  constructor Make(a, b: Longint); constructor Half(a: Longint); procedure Dv(k: Longint); end;\n"
    "var i, s, t: Longint; o, q: TH;\n"
    "procedure TH.Step(k: Longint); begin if k mod 3 = 0 then n := n + k else n := n - 1 end;\n"
    "function TH.Get(k: Longint): Longint; begin n := n + 1; if n > k then Result := n - k else Result := k end;\n"
    "procedure TH.Nest(k: Longint); begin if k mod 2 = 0 then if k mod 3 = 0 then begin n := n + 1; m := m - 1 end\n"
    "  else m := m + 2 else begin n := n - 1 end; if k > 5 then n := n + k mod 7 end;\n"
    "procedure TH.Els(k: Longint); begin if k mod 4 = 0 then n := n + 1 else if k mod 4 = 1 then begin m := m + 1 end;\n"
    "  m := m + k mod 5 end;\n"
    "function TH.Sum: Longint; begin Result := n + m end;\n"
    "constructor TH.Make(a, b: Longint); begin n := a; m := b - a end;\n"
    "constructor TH.Half(a: Longint); begin m := a; n := 1000 div a end;\n"
    "procedure TH.Dv(k: Longint); begin n := n + 10 div k end;\n";

const char* const kHookedBodies[] = {
    "o.Step(i)",
    "s := (s + o.Get(i mod 50)) mod 1000",
    "begin q := TH.Make(i, 2); s := (s + q.Sum) mod 1000; q.Free end",
    "begin o.Nest(i); o.Els(i); s := (s + o.Sum) mod 1000 end",
    "begin q := TH.Make(i, 2); o.Nest(i); s := (s + q.Get(i mod 7)) mod 1000; q.Free end",
    "begin q := TH.Half(i - 200); s := s + q.n; q.Free end",
    "begin o.Step(i); o.Dv(i - 250) end",
    "begin q := TH.Make(i, 1); q.Free; s := s + q.Sum end",
    "s := (s + o.Get(i) + o.Sum) mod 1000",
    "begin o.Step(i); s := s + 1 end",
    "if i mod 2 = 0 then o.Step(i) else o.Nest(i)",
    "begin q := TH.Make(i, 2); t := t + q.n mod 3; s := (s + q.Get(t mod 40)) mod 1000; q.Free end",
    "begin t := i mod 9; o.Els(t); s := (s + o.Get(t)) mod 1000; t := 0 end",
};

struct HookedRun {
  uint32_t quiet;    // the countdown set after each call
  int32_t stopAt;    // answer 255 at this call (0: never)
  bool doubling;     // the countdown doubles after each call up to `quiet`, as the window's does
};

const HookedRun kHookedRuns[] = {
    {0, 0, false},    {1, 0, false},    {3, 0, false},    {7, 0, false},     {4096, 0, false},
    {0, 5, false},    {1, 77, false},   {3, 100, false},  {7, 61, false},    {4096, 2, false},
    {4096, 3, false}, {3, 700, false},  {7, 333, false},  {4096, 0, true},   {4096, 9, true},
    {4096, 12, true}, {63, 40, true},   {1, 1, false},
};

struct HookedLog {
  HookedRun run;
  int32_t calls = 0;
  std::vector<int32_t> seen;
};
HookedLog* gHooked = nullptr;

uint16_t HookedHook(void*, TIfPasScript* sender, int32_t position) {
  HookedLog& h = *gHooked;
  h.seen.push_back(position);
  h.seen.push_back(sender->Depth);
  ++h.calls;
  uint32_t quiet = h.run.quiet;
  if (h.run.doubling && h.calls < 31) quiet = std::min<uint32_t>(quiet, (1u << h.calls) - 1);
  if (quiet) sender->RunLineQuiet.store(quiet);
  return h.calls == h.run.stopAt ? 255 : 0;
}

Outcome RunHooked(const std::string& text, bool compiled, const HookedRun& r) {
  Host host;
  TIfPasScript engine(&host);
  engine.CompiledStatements = compiled;
  engine.CompiledExpressions = compiled;
  engine.ObjectPaths = compiled;
  HookedLog log;
  log.run = r;
  gHooked = &log;
  engine.OnRunLine = HookedHook;
  engine.OnUses = scripttest::StdLibSystemUnit;
  Outcome o = scripttest::ObjectRunEnd(engine, scripttest::LoadAndRun(engine, text), host.lines);
  o.hooked = log.seen;
  o.hooked.push_back(engine.Depth);
  gHooked = nullptr;
  return o;
}

// The body in a for loop of the main block (`shape` 0, 1 run downwards) or in a while loop of a
// procedure (2).
std::string HookedText(const char* body, int shape = 0) {
  const std::string end = "  Writeln(IntToStr(s) + ' ' + IntToStr(o.n) + ' ' + IntToStr(o.m))\nend.\n";
  if (shape == 2)
    return std::string(kHookedClasses) + "procedure P; var j: Longint; begin j := 0; while j < 300 do begin j := j + 1;\n  i := j; " +
           body + " end end;\nbegin\n  o := TH.Create; P;\n" + end;
  return std::string(kHookedClasses) + "begin\n  o := TH.Create;\n  for i := " + (shape ? "300 downto 1" : "1 to 300") +
         " do " + body + ";\n" + end;
}

TEST(ObjectStatements, ObjectLoopsUnderAQuietHookMatchTheTokenWalk) {
  for (const char* body : kHookedBodies)
    for (const int shape : {0, 1, 2}) {
      const std::string text = HookedText(body, shape);
      for (const HookedRun& r : kHookedRuns) {
        const std::string what = std::string(body) + " shape " + std::to_string(shape) + " / quiet " +
                                 std::to_string(r.quiet) + " stop " + std::to_string(r.stopAt) +
                                 (r.doubling ? " doubling" : "");
        scripttest::ExpectSameObjectOutcome(RunHooked(text, true, r), RunHooked(text, false, r), what);
      }
    }
}

// The table reaches what it is meant to: values worked out by hand, a stop inside the loop, and
// the errors raised inside a constructor's and a method's body.
TEST(ObjectStatements, ObjectLoopsUnderAQuietHookReachTheRules) {
  const HookedRun window{4096, 0, true};
  int64_t n = 0;
  for (int64_t k = 1; k <= 300; ++k) n += k % 3 == 0 ? k : -1;
  EXPECT_EQ(RunHooked(HookedText(kHookedBodies[0]), true, window).lines,
            std::vector<std::string>{"0 " + std::to_string(n) + " 0"});
  int64_t s = 0;
  for (int64_t k = 1; k <= 300; ++k) s = (s + 2) % 1000;
  EXPECT_EQ(RunHooked(HookedText(kHookedBodies[2]), true, window).lines,
            std::vector<std::string>{std::to_string(s) + " 0 0"});
  const Outcome ctor = RunHooked(HookedText(kHookedBodies[5]), true, window);
  EXPECT_EQ(ctor.code, EDivideByZero);
  EXPECT_TRUE(ctor.lines.empty());
  EXPECT_EQ(RunHooked(HookedText(kHookedBodies[6]), true, window).code, EDivideByZero);
  EXPECT_EQ(RunHooked(HookedText(kHookedBodies[7]), true, window).code, EClassAlreadyFreed);
  const Outcome stopped = RunHooked(HookedText(kHookedBodies[1]), true, HookedRun{7, 61, false});
  EXPECT_EQ(stopped.code, 255);
  EXPECT_TRUE(stopped.lines.empty());
}

}  // namespace
