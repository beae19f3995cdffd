// Script objects and the engine's libraries: classes at run time, construction, the standard
// library, dates and StringList, each through small scripts run on an engine whose SYSTEM
// unit registers the libraries.
#include <gtest/gtest.h>

#include <clocale>

#include <string>
#include <vector>

#include "script/engine/Libraries.h"
#include "writeln_lines.h"

using namespace script;

namespace {

using scripttest::Host;
using scripttest::WritelnProc;

// 2024-02-29 18:00 local: a fixed clock for the date functions.
double FixedClock(void*) { return 45351.75; }

// Runs one script from text to result inside its constructor, so a test only inspects the members
// afterwards. host is declared before engine because the engine is built with its address; it is
// constructed first and destroyed after the engine.
struct ScriptRun {
  Host host;
  TIfPasScript engine{&host};
  uint16_t code = 0;
  std::string param;

  // The default limits are the largest int32_t and 268435456, far above what the tables ask for.
  // The test for oversized requests passes small limits instead.
  explicit ScriptRun(const std::string& text, int32_t maxArray = 2147483647, int32_t maxString = 0x10000000) {
    // Only the name SYSTEM registers anything; another unit name is answered with 0 and adds
    // nothing. The handler captures nothing and works on the engine it is handed.
    engine.OnUses = [](void*, TIfPasScript* e, const std::string& name) -> uint16_t {
      if (name != "SYSTEM") return 0;
      e->AddFunction(WritelnProc, "procedure Writeln(s: string)", nullptr);
      RegisterStdLib(*e);
      RegisterExceptionLib(*e);
      RegisterDateTimeLib(*e);
      RegisterStringList(*e);
      return 0;
    };
    // The clock and both limits are set before SetText and RunScript so that they hold for the
    // whole run.
    engine.Clock = FixedClock;
    engine.MaxArrayLength = maxArray;
    engine.MaxStringLength = maxString;
    engine.SetText(text);
    code = engine.GetErrorCode();
    // An error from SetText skips the run, so such a script prints nothing. Otherwise the code is
    // read again after RunScript, and a runtime error replaces the 0.
    if (code == 0) {
      engine.RunScript();
      code = engine.GetErrorCode();
    }
    param = engine.GetErrorString();
  }
};

// One script with its expected outcome. text is not owned and must outlive the tests, as literals
// and the strings of kClassTexts do. lines holds what was printed up to the end or the failure, so
// a row may expect both an error and output.
struct Case {
  const char* text;
  uint16_t code;
  std::vector<std::string> lines;
};

class Objects : public ::testing::TestWithParam<Case> {};

// The script text goes into both messages because the generated test names carry only a table's
// prefix and a row index.
TEST_P(Objects, PrintOrFail) {
  const Case& c = GetParam();
  ScriptRun r(c.text);
  EXPECT_EQ(r.code, c.code) << c.text;
  EXPECT_EQ(r.host.lines, c.lines) << c.text;
}

// A with A's private x, protected y and public z; B derives from A.
const char* const kAB =
    "type TA = class private x: Longint; procedure Hidden; protected y: Longint; public z: Longint; "
    "constructor Create; procedure SetAll; end;\n"
    "TB = class(TA) public w: Longint; procedure ReadX; procedure ReadY; procedure CallHidden; end;\n"
    "constructor TA.Create; begin end;\n"
    "procedure TA.Hidden; begin Writeln('hidden') end;\n"
    "procedure TA.SetAll; begin x := 1; y := 2; z := 3 end;\n"
    "procedure TB.ReadX; begin Writeln(IntToStr(x)) end;\n"
    "procedure TB.ReadY; begin Writeln(IntToStr(y)) end;\n"
    "procedure TB.CallHidden; begin Hidden end;\n"
    "var a: TA; b: TB;\n";

std::string AB(const char* body) { return std::string(kAB) + "begin " + body + " end."; }

// kClasses keeps pointers into these strings and picks them by index. The array must therefore be
// defined before kClasses, so that it is initialised first, and stay unchanged; a text inserted in
// the middle shifts all later indexes.
const std::string kClassTexts[] = {
    AB("b := TB.Create; b.SetAll; b.ReadX"),
    AB("b := TB.Create; b.SetAll; b.ReadY; Writeln(IntToStr(b.z))"),
    AB("a := TA.Create; Writeln(IntToStr(a.x))"),
    AB("a := TA.Create; Writeln(IntToStr(a.y))"),
    AB("a := TA.Create; a.SetAll; with a do Writeln(IntToStr(x + y))"),
    AB("b := TB.Create; b.CallHidden"),
    AB("a := TB.Create; a.w := 1"),
    AB("a := TA.Create; a.Hidden"),
    // Virtual dispatch: unqualified, through with, through an ancestor-typed variable.
    "type TShape = class function Area: Longint; virtual; procedure Describe; end;\n"
    "TSquare = class(TShape) side: Longint; function Area: Longint; override; end;\n"
    "TOdd = class(TSquare) function Area: Longint; end;\n"
    "function TShape.Area: Longint; begin Result := 0 end;\n"
    "procedure TShape.Describe; begin Writeln(IntToStr(Area)) end;\n"
    "function TSquare.Area: Longint; begin Result := side * side end;\n"
    "function TOdd.Area: Longint; begin Result := -1 end;\n"
    "var s: TShape; q: TSquare;\n"
    "begin q := TSquare.Create; q.side := 5; s := q; q.Describe; Writeln(IntToStr(s.Area));\n"
    "with s do Writeln(IntToStr(Area)); s := TOdd.Create; Writeln(IntToStr(s.Area)) end.",
    // Properties: B's field-backed property while A has fields; write-only, read-only.
    "type TA = class a1, a2: Longint; end; TB = class(TA) b1: Longint; property P: Longint read b1 write b1; "
    "property W: Longint write b1; property R: Longint read b1; end; var b: TB;\n"
    "begin b := TB.Create; b.a1 := 7; b.P := 3; Writeln(IntToStr(b.b1) + ' ' + IntToStr(b.P)) end.",
    "type TB = class b1: Longint; property W: Longint write b1; end; var b: TB; i: Longint;\n"
    "begin b := TB.Create; i := b.W end.",
    "type TB = class b1: Longint; property R: Longint read b1; end; var b: TB;\n"
    "begin b := TB.Create; b.R := 1 end.",
    "type TB = class b1: Longint; function Get: Longint; procedure Put(v: Longint); "
    "property G: Longint read Get write Put; end;\n"
    "function TB.Get: Longint; begin Result := b1 * 10 end; procedure TB.Put(v: Longint); begin b1 := v + 1 end;\n"
    "var b: TB; begin b := TB.Create; b.G := 4; Writeln(IntToStr(b.G)) end.",
    // Construction.
    "type TFoo = class procedure Create; end; procedure TFoo.Create; begin end; var f: TFoo;\n"
    "begin f := TFoo.Create end.",
    "type TA = class end; TC = class of TA; var c: TC; a: TA; begin a := c.Create end.",
    "type TA = class a1, a2: Longint; property P: Longint read a2; constructor Create; end;\n"
    "TB = class(TA) b1: Longint; end;\n"
    "constructor TA.Create; begin a2 := 9; Writeln(Self.ClassName) end;\n"
    "var b: TB; begin b := TB.Create; Writeln(IntToStr(b.P)); Writeln(b.GetAncestors); "
    "if b.ClassNameIs('ta') then Writeln('is TA') end.",
    "type TA = class x: Longint; end; var a: TA; begin a := TA.Create; a.Free; a.x := 1 end.",
    "type TA = class x: Longint; end; var a: TA; begin a.x := 1 end.",
    "type TA = class x: Longint; end; var a: TA; begin a := TA.Create; a.Destroy; a.Destroy end.",
    "type TA = class destructor Destroy; override; end; destructor TA.Destroy; begin Writeln('bye'); inherited; end;\n"
    "var a: TA; begin a := TA.Create; a.Free; if not Assigned(a) then Writeln('freed') end.",
};
// Rows 0 to 7 fix member lookup: a descendant cannot read private x but can read protected y and
// call private Hidden, a with block reaches private fields (x + y is 1 + 2), and a variable
// declared TA does not show w even when it holds a TB. In row 12 Put stores 4 + 1 and Get returns
// 5 * 10, so 50 proves that both accessors ran. Rows 16 to 18 keep two codes apart: an object
// already freed and one never created.
const Case kClasses[] = {
    {kClassTexts[0].c_str(), EUnknownIdentifier, {}},
    {kClassTexts[1].c_str(), 0, {"2", "3"}},
    {kClassTexts[2].c_str(), EUnknownIdentifier, {}},
    {kClassTexts[3].c_str(), EUnknownIdentifier, {}},
    {kClassTexts[4].c_str(), 0, {"3"}},
    {kClassTexts[5].c_str(), 0, {"hidden"}},
    {kClassTexts[6].c_str(), EUnknownIdentifier, {}},
    {kClassTexts[7].c_str(), EUnknownIdentifier, {}},
    {kClassTexts[8].c_str(), 0, {"25", "25", "25", "0"}},  // TOdd.Area is no override: TSquare's runs
    {kClassTexts[9].c_str(), 0, {"3 3"}},
    {kClassTexts[10].c_str(), ECanNotReadProperty, {}},
    {kClassTexts[11].c_str(), ECanNotWriteProperty, {}},
    {kClassTexts[12].c_str(), 0, {"50"}},
    {kClassTexts[13].c_str(), EConstructorExpected, {}},
    {kClassTexts[14].c_str(), EClassReferenceNotAssigned, {}},
    {kClassTexts[15].c_str(), 0, {"TB", "9", "TOBJECT.TA.TB", "is TA"}},
    {kClassTexts[16].c_str(), EClassAlreadyFreed, {}},
    {kClassTexts[17].c_str(), EClassNotCreated, {}},
    {kClassTexts[18].c_str(), EClassAlreadyFreed, {}},
    {kClassTexts[19].c_str(), 0, {"bye", "freed"}},
};
INSTANTIATE_TEST_SUITE_P(Classes, Objects, ::testing::ValuesIn(kClasses));

// String positions run from 1 to the length, so 0 and 4 are refused for 'abc', while Copy and Left
// clip instead of failing. Int(1.5) is 2 but Int(-2.7) is -2, which fits adding a half and cutting
// toward zero: -2.7 + 0.5 is -2.2. Round takes halves to the even neighbour, hence 0, 2, 2. A
// decimal comma makes StrToFloat give 0, not an error. An array of length 0 has High -1. The last
// row ends with code 0 because the script caught its own error.
const Case kLibrary[] = {
    {"var s: string; c: Char; begin s := 'abc'; c := StrGet(s, 0) end.", EOutOfRange, {}},
    {"var s: string; c: Char; begin s := 'abc'; c := StrGet(s, 4) end.", EOutOfRange, {}},
    {"var s: string; begin s := 'abc'; StrSet('x', 4, s) end.", EOutOfRange, {}},
    {"var s: string; begin s := 'abc'; StrSet('x', 0, s) end.", EOutOfRange, {}},
    {"var s: string; begin s := 'abc'; StrSet('x', 3, s); Writeln(s + StrGet(s, 1)); Writeln(Copy(s, 0, 2)); "
     "Writeln(Left(s, 9)); Writeln(Trim('  a b  ') + '|') end.",
     0, {"abxa", "ab", "abx", "a b|"}},
    {"begin Writeln(IntToStr(Int(1.5)) + ' ' + IntToStr(Int(-1.5)) + ' ' + IntToStr(Int(-2.7))); "
     "Writeln(IntToStr(Round(0.5)) + ' ' + IntToStr(Round(1.5)) + ' ' + IntToStr(Round(2.5)) + ' ' + "
     "IntToStr(Trunc(-1.9))) end.",
     0, {"2 -1 -2", "0 2 2 -1"}},
    {"begin Writeln(FloatToStr(StrToFloat('1,5'))); Writeln(FloatToStr(StrToFloat('-2.25'))); "
     "Writeln(IntToStr(Pos('', 'abc')) + IntToStr(Pos('c', 'abc'))) end.",
     0, {"0", "-2.25", "03"}},
    {"begin Writeln(FloatToStr(1/3)); Writeln(FloatToStr(1e20)); Writeln(FloatToStr(1.5e-7)); "
     "Writeln(FloatToStr(0.00001)); Writeln(FloatToStr(1e15)); Writeln(FloatToStr(-12.5)) end.",
     0, {"0.333333333333333", "1E20", "1.5E-7", "0.00001", "1E15", "-12.5"}},
    {"type TC = (RED, GREEN, BLUE); var c: TC; begin c := Low(RED); if c = RED then Writeln('low'); "
     "c := High(RED); if c = BLUE then Writeln('high'); c := Succ(GREEN); if c = BLUE then Writeln('succ'); "
     "Writeln(IntToStr(Ord(BLUE))) end.",
     0, {"low", "high", "succ", "2"}},
    {"type TC = (RED, GREEN, BLUE); var c: TC; begin c := Succ(BLUE) end.", EOutOfRange, {}},
    {"type TC = (RED, GREEN, BLUE); var c: TC; begin c := Pred(RED) end.", EOutOfRange, {}},
    {"var i: Integer; begin Writeln(GetType(i)) end.", 0, {"LONGINT"}},
    {"var i: Longint; b: Boolean; begin b := Assigned(i) end.", ETypeMismatch, {}},
    {"type T = array of Longint; var a: T; begin SetArrayLength(a, 3); Writeln(IntToStr(GetArrayLength(a))); "
     "SetArrayLength(a, 0); Writeln(IntToStr(High(a))) end.",
     0, {"3", "-1"}},
    {"begin try RaiseError(40000, 'boom') except Writeln(IntToStr(GetLastErrorCode) + GetLastErrorParam) end end.",
     0, {"40000boom"}},
};
INSTANTIATE_TEST_SUITE_P(Library, Objects, ::testing::ValuesIn(kLibrary));

// Day 0 is 1899-12-30 and the fraction is the time of day, so 0.5 is noon and 0.75 decodes to
// 18:00 on day 0. Impossible dates and hour 24 raise ECustomError instead of rolling over.
// StringList counts from 0, and GetItem(5) on two items gives no text and no error. A list used
// after Destroy reports EClassNotCreated, where a script class reports EClassAlreadyFreed; the
// lines printed before that failure are still expected.
const Case kDatesAndLists[] = {
    {"var d: TDateTime; begin d := EncodeDate(2024, 2, 30) end.", ECustomError, {}},
    {"var d: TDateTime; begin d := EncodeTime(24, 0, 0, 0) end.", ECustomError, {}},
    {"var d: TDateTime; y, m, dd, h, mi, s, ms: Word; begin\n"
     "  Writeln(FloatToStr(EncodeDate(1899, 12, 30)) + ' ' + FloatToStr(EncodeTime(12, 0, 0, 0)));\n"
     "  DecodeDate(0.75, y, m, dd); Writeln(IntToStr(y) + ' ' + IntToStr(m) + ' ' + IntToStr(dd));\n"
     "  DecodeTime(0.75, h, mi, s, ms); Writeln(IntToStr(h) + ' ' + IntToStr(mi) + ' ' + IntToStr(s) + ' ' + IntToStr(ms));\n"
     "  Writeln(FloatToStr(StrToDateDef('', 12.5)));\n"
     "  Writeln(DateTimeToStr(Now)); Writeln(DateToStr(Date)); Writeln(TimeToStr(StrToTime('9:05')));\n"
     "  Writeln(FloatToStr(StrToDate('2024/02/29') - EncodeDate(2024, 2, 29)))\n"
     "end.",
     0, {"0 0.5", "1899 12 30", "18 0 0 0", "12.5", "2024/02/29 18:00:00", "2024/02/29", "9:05:00", "0"}},
    {"var d: TDateTime; begin d := StrToDate('2024-13-01') end.", ECustomError, {}},
    {"var l: StringList; begin l := StringList.Create; Writeln(IntToStr(l.Add('a')) + IntToStr(l.Add('b'))); "
     "Writeln(IntToStr(l.Count)); Writeln('[' + l.GetItem(5) + ']' + l.GetItem(1)); l.Destroy; "
     "Writeln(IntToStr(l.Count)) end.",
     EClassNotCreated, {"01", "2", "[]b"}},
    {"var l: StringList; begin l := StringList.Create; l.Destroy; l.Destroy end.", EClassNotCreated, {}},
    {"var l: StringList; begin l := StringList.Create; l.Add('kept'); l.Add('x'); l.Delete(1); l.SetItem(0, 'y'); "
     "Writeln(l.GetItem(0) + IntToStr(l.Count)) end.",
     0, {"y1"}},
};
INSTANTIATE_TEST_SUITE_P(DatesAndLists, Objects, ::testing::ValuesIn(kDatesAndLists));

// The tables compare only code and output, so the message that comes with ECustomError is checked
// here.
TEST(ScriptObjects, InvalidDateCarriesItsText) {
  ScriptRun r("var d: TDateTime; begin d := EncodeDate(2024, 2, 30) end.");
  EXPECT_EQ(r.code, ECustomError);
  EXPECT_EQ(r.param, "Invalid date");
}

// An instance lists the ancestor's fields, then its own, then the properties. For TB that is A1,
// A2, B1 at 0 to 2 and P at 3, although TA declares P before TB adds b1.
TEST(ScriptObjects, ObjectLayoutPutsAncestorFieldsThenProperties) {
  ScriptRun r("type TA = class a1, a2: Longint; property P: Longint read a2; end; TB = class(TA) b1: Longint; end;\n"
        "var b: TB; begin b := TB.Create end.");
  ASSERT_EQ(r.code, 0);
  TIfVariant* b = GetVarLink(r.engine.GetVariable("B"));
  auto* inst = static_cast<TCreatedClass*>(b->Link);
  ASSERT_NE(inst, nullptr);
  ASSERT_EQ(VM_Count(inst->Vars), 4u);
  EXPECT_EQ(VM_GetName(inst->Vars, 0), "A1");
  EXPECT_EQ(VM_GetName(inst->Vars, 1), "A2");
  EXPECT_EQ(VM_GetName(inst->Vars, 2), "B1");
  EXPECT_EQ(VM_Get(inst->Vars, 3)->VType->Kind, CSV_Property);
  // The property's entry points through Link2 at this same instance's A2, so reading P and reading
  // a2 reach one variable.
  EXPECT_EQ(VM_Get(inst->Vars, 3)->Link2, VM_Get(inst->Vars, 1));
  // Through an unrelated class nothing is found, however the layouts compare.
  TIfVariant* out = nullptr;
  ASSERT_TRUE(r.engine.GetClassVariable2(inst, r.engine.GetType("TB"), "B1", true, out));
  EXPECT_EQ(out, VM_Get(inst->Vars, 2));
  // An instance of the ancestor is not reached through the descendant: its third variable is
  // the property, not a field b1.
  TCreatedClass* ta = r.engine.CreateInstance(r.engine.GetType("TA"));
  // The instance's class must be the class asked for or descend from it. TA does not descend from
  // TB; asked through TA itself, the next lookup succeeds.
  EXPECT_FALSE(r.engine.GetClassVariable2(ta, r.engine.GetType("TB"), "B1", true, out));
  EXPECT_TRUE(r.engine.GetClassVariable2(ta, r.engine.GetType("TA"), "A2", false, out));
  // With five fields, Q5 would sit at index 4, while the last index in inst is 3. A lookup that
  // relied on the index alone would read past the end of the list.
  TTypeRec* other = r.engine.AddType("TOther", "class q1, q2, q3, q4, q5: Longint; end;");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(r.engine.GetClassVariable2(inst, other, "Q5", true, out));
  EXPECT_FALSE(r.engine.GetClassVariable2(inst, other, "A1", true, out));
}

// TB declares no constructor, so TB.Make finds the one in TA. Inside it GetType(Self) reports the
// declared type, TA, while ClassName reports the class of the object, TB. The first line alone
// would also pass if a TA had been built.
TEST(ScriptObjects, AncestorConstructorBuildsTheNamedClassWithSelfOfTheDeclaringClass) {
  ScriptRun r("type TA = class constructor Make; end; TB = class(TA) end;\n"
        "constructor TA.Make; begin Writeln(GetType(Self)); Writeln(ClassName) end;\n"
        "var b: TB; begin b := TB.Make end.");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.host.lines, (std::vector<std::string>{"TA", "TB"}));
}

TEST(ScriptObjects, RunScriptConstructorChecksItsArguments) {
  ScriptRun r("type TA = class n: Longint; constructor Create(v: Longint); end;\n"
        "constructor TA.Create(v: Longint); begin n := v end; begin end.");
  ASSERT_EQ(r.code, 0);
  TTypeRec* ta = r.engine.GetType("TA");
  TProcedure* ctor = r.engine.GetFunction("TA.Create");
  ASSERT_NE(ctor, nullptr);
  TIfList* args = VM_Create();
  // Slot 0 is not a declared parameter: v takes slot 1, which is why 42 and not 0 ends up in n.
  VM_Add(args, r.engine.CreateInteger(0), "");
  VM_Add(args, r.engine.CreateInteger(42), "");
  TIfVariant* obj = r.engine.RunScriptConstructor(ta, ctor, args);
  // The list can go before n is read, because the constructor has already stored the value in the
  // object. The returned variant is destroyed separately below.
  VM_Destroy(args);
  ASSERT_NE(obj, nullptr);
  TIfVariant* n = nullptr;
  ASSERT_TRUE(r.engine.GetClassVariable(obj, nullptr, "N", false, n));
  EXPECT_EQ(GetInteger(n), 42);
  DestroyCajVariant(obj);
  TIfList* none = VM_Create();
  VM_Add(none, r.engine.CreateInteger(0), "");
  // With only slot 0 filled, v has no argument. The call returns nullptr, so there is no object to
  // destroy, and records EParameterError.
  EXPECT_EQ(r.engine.RunScriptConstructor(ta, ctor, none), nullptr);
  EXPECT_EQ(r.engine.GetErrorCode(), EParameterError);
  VM_Destroy(none);
}

// Lengths above the limits end the run with 32778 and allocate nothing.
TEST(ScriptObjects, OversizedArraysAndStringsEndWithOutOfMemory) {
  // Each request exceeds 1000 elements or 4096 characters. The last uses the largest int32_t,
  // where adding even 1 to the length in 32 bits would overflow before a comparison.
  const char* texts[] = {
      "type T = array of Longint; var a: T; begin SetArrayLength(a, 2000) end.",
      "var s: string; begin SetLength(s, 5000) end.",
      "var s: string; begin s := replicate('a', 5000) end.",
      "var s: string; begin s := StringOfChar('a', 2147483647) end.",
  };
  for (const char* t : texts) {
    ScriptRun r(t, 1000, 4096);
    EXPECT_EQ(r.code, EOutOfMemory) << t;
  }
  // Small requests must still pass under the same limits. replicate repeats only the first
  // character of 'ab': three times gives aaa, cut to aa. Repeating the whole text would leave ab.
  ScriptRun ok("var s: string; begin s := replicate('ab', 3); SetLength(s, 2); Writeln(s) end.", 1000, 4096);
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.host.lines, std::vector<std::string>{"aa"});
}

// The script destroys neither list, so its two Create calls leave two entries in Resources that
// outlast RunScript and stay until Cleanup.
TEST(ScriptObjects, ListsNeverDestroyedAreFreedAtCleanup) {
  ScriptRun r("var l, m: StringList; begin l := StringList.Create; l.Add('x'); m := StringList.Create end.");
  ASSERT_EQ(r.code, 0);
  StringList* list = GetStringList(r.engine, r.engine.GetVariable("L"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItem(0), "x");
  EXPECT_EQ(r.engine.Resources.size(), 2u);
  // list points to an object that Cleanup releases, so it must not be used after this call.
  r.engine.Cleanup();
  EXPECT_TRUE(r.engine.Resources.empty());
}

// Under a locale whose decimal separator is a comma the texts stay the same.
TEST(ScriptObjects, FloatToStrIgnoresTheLocale) {
  // Passing nullptr only asks for the current name. The result is copied because a later setlocale
  // call may overwrite the buffer behind it.
  std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.utf8")) GTEST_SKIP() << "no de_DE locale";
  const std::string a = FloatToStrGeneral(1.0L / 3), b = FloatToStrGeneral(-2.5e-9L), c = FloatToStrGeneral(1234.5L);
  // The locale belongs to the whole process, so it is put back before the checks, and later tests
  // run under the old one.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(a, "0.333333333333333");
  EXPECT_EQ(b, "-2.5E-9");
  EXPECT_EQ(c, "1234.5");
}

}  // namespace
