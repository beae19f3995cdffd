// The life of script objects on the object paths (a class's layout read once, a freed object's
// variable table taken over by the next object of its class, the create, field store and free
// statements kept per token) against the general path that lays out every object from its
// class's field lists and gives every freed table up: each case runs with ObjectPaths on and
// off and expects the same lines, error, error position, error text, hook positions and
// global variables, with and without a hook that stops the run part way.
#include <gtest/gtest.h>

#include <algorithm>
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

uint16_t Hook(void*, TIfPasScript* sender, int32_t position) {
  gLog->positions.push_back(position);
  gLog->positions.push_back(sender->Depth);
  return gLog->stopAt && static_cast<int32_t>(gLog->positions.size() / 2) == gLog->stopAt ? 255 : 0;
}

Outcome RunText(const std::string& text, bool objectPaths, int32_t stopAt) {
  Host host;
  TIfPasScript engine(&host);
  HookLog log;
  log.stopAt = stopAt;
  gLog = &log;
  engine.OnRunLine = Hook;
  engine.OnUses = scripttest::StdLibSystemUnit;
  engine.ObjectPaths = objectPaths;
  Outcome o = scripttest::ObjectRunEnd(engine, scripttest::LoadAndRun(engine, text), host.lines);
  o.hooked = log.positions;
  gLog = nullptr;
  return o;
}

// Classes with string fields, an ancestor and a descendant laid out one after the other, a
// class whose table cannot be taken over (an array field), a property over an ancestor's
// field, a script constructor declared by the ancestor and a script destructor.
const char* const kLifeClasses =
    "type TA = class a1: Longint; a2: string; property P: string read a2; end;\n"
    "TB = class(TA) b1: Longint; bs: string; end;\n"
    "TC = class c1: string; c2: Byte; c3: string; end;\n"
    "TR = class r1: Longint; arr: array of Longint; end;\n"
    "TK = class k1: Longint; constructor Make; end;\n"
    "TL = class(TK) l1: string; end;\n"
    "TX = class x1: Longint; destructor Destroy; override; end;\n"
    "TFoo = class procedure Create; end;\n"
    "TARef = class of TA;\n"
    "constructor TK.Make; begin k1 := 7; Writeln(Self.ClassName) end;\n"
    "procedure TFoo.Create; begin end;\n"
    "destructor TX.Destroy; begin Writeln('bye ' + IntToStr(x1)); inherited; end;\n"
    "var a, a0, keep: TA; b, b0: TB; c, c0: TC; r: TR; k: TK; l: TL; x: TX; f: TFoo; cr: TARef;\n"
    "  i, j, s: Longint; t: string;\n";

const char* const kLifeBodies[] = {
    // Many cycles of a class with string fields: a taken-over table starts empty.
    "for j := 1 to 150 do begin a := TA.Create; t := t + a.a2 + IntToStr(a.a1); a.a1 := j; a.a2 := 'v' + IntToStr(j); "
    "s := s + a.a1; a.Free end",
    "for j := 1 to 100 do begin c := TC.Create; t := t + c.c1 + c.c3; c.c1 := 'x'; c.c2 := j; c.c3 := c.c1 + 'y'; "
    "s := s + c.c2; c.Free end",
    // Two classes alternating, and a descendant made after its ancestor.
    "for j := 1 to 80 do begin a := TA.Create; c := TC.Create; a.a1 := j; c.c2 := j * 2; a.a2 := c.c1; "
    "s := s + a.a1 + c.c2; c.Free; a.Free end",
    "for j := 1 to 80 do begin a := TA.Create; b := TB.Create; b.a1 := j; b.b1 := a.a1 + 1; b.bs := 'q'; "
    "s := s + b.a1 + b.b1; t := b.bs + b.P + a.P; b.Free; a.Free end",
    "for j := 1 to 70 do begin if j mod 2 = 0 then a := TA.Create else a := TB.Create; a.a1 := j; a.a2 := 'w'; "
    "s := s + a.a1; t := a.P; a.Free end",
    // A descendant's table freed, then the ancestor made: none taken from the other class.
    "b := TB.Create; b.a1 := 4; b.b1 := 5; b.bs := 'z'; b.Free; a := TA.Create; s := s + a.a1; t := a.a2 + a.P; "
    "a.Free; b := TB.Create; s := s + b.b1 + b.a1; t := t + b.bs",
    // Objects kept in variables across frees: the freed ones' tables are taken over, the kept
    // ones keep their values.
    "a0 := TA.Create; a0.a1 := 11; a0.a2 := 'keep'; for j := 1 to 90 do begin a := TA.Create; a.a1 := j; "
    "a.a2 := 'z'; if j mod 10 = 0 then keep := a else a.Free end; s := s + a0.a1 + keep.a1; t := a0.a2 + keep.a2 + a0.P",
    "c0 := TC.Create; c0.c1 := 'c0'; for j := 1 to 40 do begin c := TC.Create; c.c1 := IntToStr(j); c.Free end; "
    "t := c0.c1 + c0.c3; s := c0.c2",
    "b0 := TB.Create; b0.bs := 'b0'; for j := 1 to 60 do begin b := TB.Create; b.bs := IntToStr(j); "
    "if j mod 7 = 0 then b0.Free; if j mod 7 = 0 then b0 := b else b.Free end; t := b0.bs; s := b0.b1",
    // An array field: its table is never taken over.
    "for j := 1 to 30 do begin r := TR.Create; r.r1 := j; SetArrayLength(r.arr, j); s := s + r.r1 + GetArrayLength(r.arr); r.Free end",
    // Free then use, nil, Free and Destroy twice.
    "a := TA.Create; a.a2 := 'q'; a.Free; a.a1 := 1",
    "a := TA.Create; a.Free; t := a.a2",
    "a := TA.Create; a.Free; a.Free",
    "a := TA.Create; a.Destroy; a.Destroy",
    "a := TA.Create; a.Destroy; a.Free",
    "a := nil; a.a1 := 1",
    "a := nil; a.Free",
    "a := nil; s := a.a1",
    "a := TA.Create; keep := a; a.Free; keep.a1 := 3",
    "for j := 1 to 5 do begin a := TA.Create; a.a1 := j; a.Free end; s := a.a1",
    "x := TX.Create; x.x1 := 3; x.Free; x := TX.Create; x.x1 := 4; x.Free; x.Free",
    // Constructors: not a constructor, a nil class reference, an ancestor's constructor for
    // a descendant, the root's Create with brackets.
    "f := TFoo.Create",
    "a := cr.Create",
    "cr := TB; a := cr.Create; a.a1 := 2; s := a.a1; t := a.ClassName; a.Free; a := cr.Create; s := s + a.a1",
    "for j := 1 to 20 do begin l := TL.Make; l.l1 := 'l'; s := s + l.k1; t := l.ClassName + l.l1; l.Free end",
    "for j := 1 to 20 do begin k := TL.Make; s := s + k.k1; k.Free; k := TK.Make; s := s + k.k1; k.Free end",
    "for j := 1 to 30 do begin a := TA.Create(); a.a1 := j; s := a.a1; a.Free() end",
    "b := TB.Create; t := b.GetAncestors; b.Free",
    // A freed object's table taken over by an object made through the general path.
    "for j := 1 to 20 do begin a := TA.Create; a.a2 := 'g'; a.Free; with c0 do a := TA.Create; t := t + a.a2 + '.'; a.Free end",
};

TEST(ObjectStatementsLife, MatchTheGeneralPath) {
  for (const char* body : kLifeBodies) {
    const std::string text = std::string(kLifeClasses) + "begin\n  c0 := TC.Create;\n  for i := 1 to 2 do begin " +
                             body + " end;\n  Writeln(IntToStr(s) + '|' + t)\nend.\n";
    for (int32_t stopAt : {0, 7, 40, 301}) {
      const Outcome fast = RunText(text, true, stopAt);
      const Outcome general = RunText(text, false, stopAt);
      const std::string what = std::string(body) + " / stop " + std::to_string(stopAt);
      scripttest::ExpectSameObjectOutcome(fast, general, what);
    }
  }
}

// The table reaches what it is meant to compare: the results and each error the rules name.
TEST(ObjectStatementsLife, TableReachesTheRules) {
  auto run = [](size_t i) {
    return RunText(std::string(kLifeClasses) + "begin\n  c0 := TC.Create;\n  for i := 1 to 2 do begin " + kLifeBodies[i] +
                       " end;\n  Writeln(IntToStr(s) + '|' + t)\nend.\n",
                   true, 0);
  };
  // Every object made starts with empty strings and zeros: t only gains the zeros.
  EXPECT_EQ(run(0).lines, std::vector<std::string>{std::to_string(2 * 150 * 151 / 2) + "|" + std::string(300, '0')});
  EXPECT_EQ(run(1).lines, std::vector<std::string>{std::to_string(2 * 100 * 101 / 2) + "|"});
  EXPECT_EQ(run(5).lines, std::vector<std::string>{"0|"});
  EXPECT_EQ(run(6).lines, std::vector<std::string>{std::to_string(2 * (11 + 90)) + "|keepzkeep"});
  EXPECT_EQ(run(7).lines, std::vector<std::string>{"0|c0"});
  EXPECT_EQ(run(10).code, EClassAlreadyFreed);
  EXPECT_EQ(run(11).code, EClassAlreadyFreed);
  EXPECT_EQ(run(12).code, EClassAlreadyFreed);
  EXPECT_EQ(run(13).code, EClassAlreadyFreed);
  EXPECT_EQ(run(14).code, EClassAlreadyFreed);
  EXPECT_EQ(run(15).code, EClassNotCreated);
  EXPECT_EQ(run(16).code, EClassNotCreated);
  EXPECT_EQ(run(17).code, EClassNotCreated);
  EXPECT_EQ(run(18).code, EClassAlreadyFreed);
  EXPECT_EQ(run(19).code, EClassAlreadyFreed);
  EXPECT_EQ(run(20).lines, (std::vector<std::string>{"bye 3", "bye 4"}));
  EXPECT_EQ(run(20).code, EClassAlreadyFreed);
  EXPECT_EQ(run(21).code, EConstructorExpected);
  EXPECT_EQ(run(22).code, EClassReferenceNotAssigned);
  EXPECT_EQ(run(23).code, 0u);
  EXPECT_EQ(run(23).lines, std::vector<std::string>{"2|TB"});
  EXPECT_EQ(run(24).lines.back(), std::to_string(2 * 20 * 7) + "|TLl");
  EXPECT_EQ(run(26).lines, std::vector<std::string>{"30|"});
  EXPECT_EQ(run(27).lines, std::vector<std::string>{"0|TOBJECT.TA.TB"});
  EXPECT_EQ(run(28).lines, std::vector<std::string>{"0|" + std::string(40, '.')});
}

// An object's layout: the ancestor's fields first, then the class's own, then the
// properties; a property over an ancestor's field reads it on a descendant, whichever path
// made the object and whichever table it took over.
TEST(ObjectStatementsLife, LayoutOrderOnBothPaths) {
  const std::string text =
      "type TA = class a1: Longint; a2: string; property P: string read a2; end;\n"
      "TB = class(TA) b1: Longint; end;\n"
      "var a: TA; b, keep: TB; i: Longint;\n"
      "begin for i := 1 to 3 do begin a := TA.Create; a.Free; b := TB.Create; b.a2 := 'p' + IntToStr(i); "
      "if i = 2 then keep := b else b.Free end; Writeln(keep.P) end.\n";
  for (bool paths : {true, false}) {
    const Outcome o = RunText(text, paths, 0);
    ASSERT_EQ(o.code, 0u) << paths;
    EXPECT_EQ(o.lines, std::vector<std::string>{"p2"}) << paths;
    EXPECT_NE(std::find(o.variables.begin(), o.variables.end(), "KEEP=TB(A1:0,A2:'p2',B1:0,:?,)"), o.variables.end())
        << paths;
  }
}

}  // namespace
