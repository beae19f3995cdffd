// Loading scripts: headings, uses clauses, type, const and var sections, procedures with
// their headers, forward and external declarations, the forward check and the name rule;
// and the type declarations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "support/TestEnv.h"

using namespace script;
using pvtest::J;

namespace {

// Loads small Pascal scripts into a TIfPasScript engine and checks what loading alone leaves
// behind: error code, position and message, MainPos, and the registered types, variables and
// routines. SetText does the loading, so most tests read the engine's state straight after it and
// only one calls RunScript. A table of one-line scripts covers accepted and refused declarations.
// The separate tests look into the engine's own structures, reload an engine that has already held
// a text, pass precompiled tokens from one engine to another, and add types from the host side.
struct LoadCase {
  std::string script;
  uint16_t code;
  int32_t position;  // -2: not checked
  std::string text;  // UTF-8; empty: not checked
};

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

// A fresh engine per row keeps one script's declarations and error from reaching the next. The
// script text is streamed with each check because the rows have no names of their own.
TEST_P(LoadTable, GivesTheCodePositionAndText) {
  const LoadCase& c = GetParam();
  TIfPasScript e(nullptr);
  e.SetText(c.script);
  EXPECT_EQ(e.GetErrorCode(), c.code) << c.script;
  if (c.position != -2) EXPECT_EQ(e.GetErrorPos(), c.position) << c.script;
  if (!c.text.empty()) EXPECT_EQ(ErrorToString(e.GetErrorCode(), e.GetErrorString()), J(c.text)) << c.script;
  // A failed load must leave no main block to start from, so MainPos is -1 whatever the error was.
  if (c.code) EXPECT_EQ(e.MainPos, -1);
}

// Positions are zero-based offsets into the script: in "const c := 1;" the := starts at 8. Rows
// with code 0 expect position -1, meaning no error. A routine declared forward without a body is
// noticed only when the main block is reached, so "procedure P; forward; begin end." reports 22,
// the offset of begin, not that of P. "uses SYSTEM" is a duplicate because that unit is already
// registered before the clause is read.
INSTANTIATE_TEST_SUITE_P(
    Loader, LoadTable,
    ::testing::Values(
        LoadCase{"", 0, -1, ""},
        LoadCase{"var a: Integer;", 0, -1, ""},
        LoadCase{"const c := 1; begin end.", 30, 8, "is が必要です"},
        LoadCase{"var a, a: Integer; begin end.", 7, 7, "識別子の重複"},
        LoadCase{"uses SYSTEM; begin end.", 7, 5, ""},
        LoadCase{"uses Foo; begin end.", 3, 5, "未定義の識別子: FOO"},
        LoadCase{"procedure P; forward; begin end.", 37, 22, "フォワード宣言が不正ですP"},
        LoadCase{"type TA = class procedure M; end; begin end.", 37, -2, "フォワード宣言が不正ですTA.M"},
        LoadCase{"procedure P(a: Integer); forward; procedure P(b: Integer); begin end; begin end.", 22, -2, ""},
        LoadCase{"procedure P(a: Integer); forward; procedure P(var a: Integer); begin end; begin end.", 22, -2, ""},
        LoadCase{"procedure P(a: Integer); forward; procedure P(a: string); begin end; begin end.", 22, -2, ""},
        LoadCase{"procedure P(a: Integer); forward; procedure P(a: Integer); begin end; begin end.", 0, -1, ""},
        LoadCase{"var x: Foo; begin end.", 3, 7, "未定義の識別子: FOO"},
        LoadCase{"var G: Integer; procedure G; begin end; begin end.", 7, -2, ""},
        LoadCase{"var G: Integer; procedure P(G: Integer); begin end; begin end.", 7, -2, ""},
        LoadCase{"function F(Result: Integer): Integer; begin end; begin end.", 7, -2, ""},
        LoadCase{"procedure P(a: Integer; a: string); begin end; begin end.", 7, -2, ""},
        LoadCase{"procedure P(a b: Integer); begin end; begin end.", 19, -2, ""},
        LoadCase{"type TA = class function F: Integer; end; procedure TA.F; begin end; begin end.", 22, -2, ""},
        LoadCase{"type TA = class procedure M; end; TB = class(TA) end; procedure TB.M; begin end; begin end.", 3,
                 -2, "未定義の識別子: M"},
        LoadCase{"type TA = class procedure M; end; procedure TA.M; begin end; begin end.", 0, -1, ""},
        LoadCase{"procedure P; external 'lib'; begin end.", 3, -2, ""},
        LoadCase{"program P; begin end.", 0, -1, ""},
        LoadCase{"program P; program Q; begin end.", 6, -2, ""},
        LoadCase{"x := 1;", 6, 0, "Begin が必要です"},
        LoadCase{"procedure P; var a: Integer; begin a := 1; if a > 0 then begin a := 2 end end; begin end.", 0, -1,
                 ""},
        LoadCase{"procedure P; begin a := 1", 8, -2, ""},
        LoadCase{"begin x := 'open\n", 11, 11, "不正な文字列"},
        LoadCase{"{ open", 42, 0, "不正なコメント"},
        LoadCase{"x := #65x", 43, 5, "不正な文字"},
        LoadCase{"x := ?", 10, 5, "シンタックスエラー"},
        // Types.
        LoadCase{"type C = class of Foo; begin end.", 3, -2, "未定義の識別子: FOO"},
        LoadCase{"type R = record a: Integer; end; C = class of R; begin end.", 35, -2, ""},
        LoadCase{"type R = record a: class end; end; begin end.", 34, -2, ""},
        LoadCase{"var a: class end; begin end.", 34, -2, ""},
        LoadCase{"type TA = class procedure M; a: Integer; end; begin end.", 26, -2, ""},
        LoadCase{"type TA = class a: Integer; a: string; end; begin end.", 7, -2, ""},
        LoadCase{"type TA = class a: Integer; end; TB = class(TA) a: string; end; begin end.", 0, -1, ""},
        LoadCase{"type TA = class procedure M(x: Integer); virtual; end; "
                 "TB = class(TA) procedure M(y: Integer); override; end; begin end.",
                 36, -2, ""},
        LoadCase{"type TA = class procedure M; virtual; end; TB = class(TA) protected procedure M; override; end; "
                 "begin end.",
                 36, -2, ""},
        LoadCase{"type TA = class procedure M; virtual; end; TB = class(TA) procedure M; override; end; "
                 "procedure TA.M; begin end; procedure TB.M; begin end; begin end.",
                 0, -1, ""},
        LoadCase{"type TA = class function G(i: Integer): Integer; property P: Integer read G; end; begin end.", 14,
                 -2, ""},
        LoadCase{"type TA = class a: Integer; property P: Integer; end; begin end.", 40, -2, ""},
        LoadCase{"type TA = class a: Integer; property P: Integer write a read a; end; begin end.", 5, -2, ""},
        LoadCase{"type F = procedure of Foo; begin end.", 41, -2, ""},
        LoadCase{"type F = procedure(a: Integer) of object; begin end.", 0, -1, ""},
        LoadCase{"type E = (Red, Green, Red); begin end.", 7, -2, ""}));

// The id is the pointer given to the engine's constructor, so the engine must be built with a
// vector of strings for this cast to hold. Returning 0 reports no error and lets loading go on.
uint16_t RecordUses(void* id, TIfPasScript*, const std::string& name) {
  static_cast<std::vector<std::string>*>(id)->push_back(name);
  return 0;
}

// SYSTEM is reported first although the script does not name it, and names arrive in upper case.
// Units therefore counts three entries for a clause of two.
TEST(Loader, UsesCallsTheHandlerForEachUnitInOrder) {
  std::vector<std::string> seen;
  TIfPasScript e(&seen);
  e.OnUses = RecordUses;
  e.SetText("uses Alpha, Beta; begin end.");
  EXPECT_EQ(e.GetErrorCode(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"SYSTEM", "ALPHA", "BETA"}));
  EXPECT_EQ(e.Units.Count(), 3u);
}

// One engine takes three texts in turn, so a later load must replace the MainPos of the one
// before: 11, then 24, then -1.
TEST(Loader, ProgramsUnitsAndEmptyTexts) {
  TIfPasScript e(nullptr);
  e.SetText("program P; begin end.");
  EXPECT_EQ(e.ModuleName, "P");
  // "program P; " is 11 characters long, so begin stands at offset 11.
  EXPECT_EQ(e.MainPos, 11);
  e.RunScript();
  EXPECT_EQ(e.GetErrorCode(), 0);
  e.SetText("unit U; var x: Integer; end.");
  EXPECT_TRUE(e.IsUnit);
  EXPECT_EQ(e.MainPos, 24);  // the closing end
  e.SetText("");
  EXPECT_EQ(e.GetErrorCode(), 0);
  EXPECT_EQ(e.MainPos, -1);
  // With no main block, running must do nothing and still report no error.
  e.RunScript();
  EXPECT_EQ(e.GetErrorCode(), 0);
}

TEST(Loader, DeclarationsAreRegistered) {
  TIfPasScript e(nullptr);
  e.SetText(
      "const C = 1; S = 'it''s'#33; X = -2.5; "
      "type TPoint = record x, y: Integer; end; TColour = (Red, Green, Blue); "
      "var P: TPoint; Names: array of string; "
      "function F(const a: Integer; var b: string): Integer; begin Result := a; end; "
      "begin end.");
  ASSERT_EQ(e.GetErrorCode(), 0) << e.GetErrorPos();
  EXPECT_EQ(GetInteger(e.GetVariable("C")), 1);
  // Bit 0 of Flags marks a value the script declared as constant; the enumeration's members below
  // carry it too.
  EXPECT_EQ(e.GetVariable("C")->Flags & 1, 1);
  // The doubled quote stands for one quote, and #33 is the character "!", joined to the literal
  // without a plus sign.
  EXPECT_EQ(GetString(e.GetVariable("S")), "it's!");
  // Exact comparison is sound here because 2.5 has an exact binary form.
  EXPECT_EQ(GetReal(e.GetVariable("X")), -2.5L);
  // The first element fixes the pair's type, which lets the others be plain braces.
  for (auto [name, ordinal] : {std::pair{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}}) {
    TIfVariant* v = e.GetVariable(name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->V.ts32, ordinal);
    EXPECT_EQ(v->Flags & 1, 1);
  }
  // For an enumeration Ext holds a number rather than an address: the last member's ordinal, so
  // three members give 2.
  EXPECT_EQ(reinterpret_cast<intptr_t>(e.GetType("TCOLOUR")->Ext), 2);
  EXPECT_EQ(e.GetVariable("P")->Elements()->Count(), 2u);
  TProcedure* f = e.GetFunction("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Mode, 0);
  // Parameter names are stored with a mark for how they are passed: "^" for const and "!" for var.
  // Index 1 is the first parameter, since index 0 is the function's result.
  EXPECT_EQ(IntProcDefName(f->Decl, 1), "^A");
  EXPECT_EQ(IntProcDefName(f->Decl, 2), "!B");
  // Integer resolves to the very same type record as LONGINT, so comparing pointers is enough.
  EXPECT_EQ(IntProcDefParam(e, f->Decl, 0), e.GetType("LONGINT"));
  EXPECT_EQ(e.Parser.Tokens()[static_cast<size_t>(e.Parser.CurrentIndex())].Kind, CSTII_begin);
}

// FieldBase is the number of fields inherited: a and b take 0 and 1, so TB's own fields start at
// 2. FieldCount of TA is its own two.
TEST(Loader, DerivedClassesCountTheirAncestorsFields) {
  TIfPasScript e(nullptr);
  e.SetText("type TA = class a, b: Integer; end; TB = class(TA) c: Integer; end; begin end.");
  ASSERT_EQ(e.GetErrorCode(), 0);
  auto* a = static_cast<TIFSClassType*>(e.GetType("TA")->Ext);
  auto* b = static_cast<TIFSClassType*>(e.GetType("TB")->Ext);
  EXPECT_EQ(a->FieldBase, 0);
  EXPECT_EQ(a->FieldCount, 2);
  EXPECT_EQ(b->FieldBase, 2);
  EXPECT_EQ(b->Parent, e.GetType("TA"));
}

// Runs P's var section twice, as two calls of P would. The second pass meets Low and High again
// and must not report them as duplicates.
TEST(Loader, ALocalEnumerationIsDeclaredOnce) {
  TIfPasScript e(nullptr);
  e.SetText("procedure P; var k: (Low, High); begin end; begin end.");
  ASSERT_EQ(e.GetErrorCode(), 0);
  int32_t entry = e.GetFunction("P")->Entry;
  for (int call = 0; call < 2; ++call) {
    TIfList* locals = VM_Create();
    // ProcessVars reads on from the current token, so the parser has to be put back at the
    // routine's entry before each pass.
    e.Parser.SetCurrTokenPos(entry);
    EXPECT_TRUE(e.ProcessVars(locals)) << call;
    EXPECT_EQ(e.GetErrorCode(), 0) << call;
    VM_Destroy(locals);
  }
  // Both lists of locals are gone by now, yet HIGH is still found, so enumeration members belong
  // to the engine and not to a call. GetInteger yields 0 for them; the ordinal has to be read from
  // ts32.
  EXPECT_EQ(GetInteger(e.GetVariable("HIGH")), 0);  // an enumeration, not an integer
  EXPECT_EQ(e.GetVariable("HIGH")->V.ts32, 1);
}

// Nesting 100000 levels deep must come back as an error code. A parser that recursed once per
// level without a limit would exhaust the native stack instead.
TEST(Loader, DeepTypeNestingEndsWithAnError) {
  std::string script = "var a: ";
  for (int i = 0; i < 100000; ++i) script += "array of ";
  script += "Integer; begin end.";
  TIfPasScript e(nullptr);
  e.SetText(script);
  EXPECT_EQ(e.GetErrorCode(), EOutOfMemory);
}

TEST(Loader, PrecompiledTokensLoadTheSame) {
  TIfPasScript e(nullptr);
  e.SetText("program P; var x: Integer; begin end.");
  std::string data;
  ASSERT_TRUE(e.GetPData(data));
  TIfPasScript f(nullptr);
  f.SetPData(data);
  EXPECT_EQ(f.GetErrorCode(), 0);
  EXPECT_EQ(f.ModuleName, "P");
  // Positions survive the round trip, so the second engine finds the main block at the same offset
  // without having seen the text.
  EXPECT_EQ(f.MainPos, e.MainPos);
  // Unreadable data given to an engine that already holds a good program must replace its clean
  // state with an error.
  f.SetPData("garbage");
  EXPECT_EQ(f.GetErrorCode(), ECustomError);
  EXPECT_EQ(ErrorToString(f.GetErrorCode(), f.GetErrorString()), "Could not load PData");
}

TEST(HostTypes, AddTypeAndAddClass) {
  TIfPasScript e(nullptr);
  e.SetText("");
  TTypeRec* t = e.AddType("TPair", "record a, b: Integer; end");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Ident, "TPAIR");
  // An unknown type gives a null pointer and leaves the error code at 0, so a host has to test the
  // pointer.
  EXPECT_EQ(e.AddType("Bad", "NoSuchType"), nullptr);
  EXPECT_EQ(e.GetErrorCode(), 0);
  TTypeRec* c = e.AddClass("TThing", "class function Size: Integer; end", nullptr);
  ASSERT_NE(c, nullptr);
  auto* m = static_cast<TProcedure*>(static_cast<TIFSClassType*>(c->Ext)->Methods.GetItem(0));
  // A method declared through AddClass has Mode 1, while the script's own function F above has
  // Mode 0.
  EXPECT_EQ(m->Mode, 1);
  EXPECT_EQ(m->Name, "!SIZE");
  // Lookup takes the dotted class and method name in mixed case, although the method's stored name
  // is "!SIZE".
  EXPECT_EQ(e.GetFunction("TThing.Size"), m);
  EXPECT_NE(e.AddTypeEx("Any"), nullptr);
  // Names are compared without regard to case, so "ANY" repeats "Any" and is refused with null.
  EXPECT_EQ(e.AddTypeEx("ANY"), nullptr);
}

}  // namespace
