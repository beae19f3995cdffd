// The engine instance: lifecycle, host functions and their headers, the run-line hook,
// resources and attaching units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/engine/Engine.h"

using namespace script;

namespace {

// An engine with the few standard types the headers below name.
class EngineTest : public ::testing::Test {
 protected:
  // INTEGER is a copy of the LONGINT record looked up here, so LONGINT has to be added first. The
  // tests rely on the alias: a header or variable that says Integer must resolve to the very same
  // record as LONGINT.
  void SetUp() override {
    TM_Add(engine.Types, "LONGINT", CSV_SInt32, nullptr);
    TM_Add(engine.Types, "INTEGER", CSV_TypeCopy, TM_Get(engine.Types, "LONGINT"));
    TM_Add(engine.Types, "STRING", CSV_String, nullptr);
    TM_Add(engine.Types, "CHAR", CSV_Char, nullptr);
    TM_Add(engine.Types, "BOOLEAN", CSV_Bool, nullptr);
  }
  // Loads a token list by hand so that a main block can run.
  void LoadTokens(const std::string& text) {
    // The fixture puts only tokens in place, so MainPos is set by hand. At its initial -1
    // RunScript returns without running anything.
    TIFParserError err;
    ASSERT_TRUE(engine.Parser.SetText(text, err));
    engine.MainPos = 0;
  }

  // The id is just a recognisable non-null pointer that Adds compares with the scriptId it
  // receives. It points to no object, so a callback in these tests must not dereference it.
  TIfPasScript engine{reinterpret_cast<void*>(0x1d)};
};

// ExtData carries the answer itself, cast to a pointer, so one callback can stand for many
// outcomes. Registered with nullptr it answers 0, which is success.
uint16_t ReturnsCode(void*, void*, TProcedure* proc, TIfList*, TIfVariant*) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(proc->ExtData));
}

// Records an error but answers 0. The call must then count as successful and leave no error
// behind, because the returned code decides, not what was recorded on the way.
uint16_t RecordsAndReturnsZero(void* sender, void*, TProcedure*, TIfList*, TIfVariant*) {
  static_cast<TIfPasScript*>(sender)->RunError2(static_cast<TIfPasScript*>(sender), ECustomError, "msg");
  return 0;
}

// Records the same error and also answers its code, so here the call must fail with ECustomError.
uint16_t RecordsAndReturnsIt(void* sender, void*, TProcedure*, TIfList*, TIfVariant*) {
  static_cast<TIfPasScript*>(sender)->RunError2(static_cast<TIfPasScript*>(sender), ECustomError, "msg");
  return ECustomError;
}

// Adds its two arguments; sees itself as the innermost procedure with the table as Locals.
uint16_t Adds(void* sender, void* scriptId, TProcedure* proc, TIfList* params, TIfVariant* res) {
  auto* e = static_cast<TIfPasScript*>(sender);
  // A wrong call environment is reported as an error code, which makes CallHostFunction fail and
  // so trips the caller's assertion.
  if (e->GetCurrProc() != proc || e->Locals != params || scriptId != e->Id) return ENotSupportedCommand;
  SetInteger(res, GetInteger(VM_Get(params, 0)) + GetInteger(VM_Get(params, 1)));
  return 0;
}

TEST_F(EngineTest, StartsEmptyAndRunsNothingWithoutAScript) {
  EXPECT_EQ(engine.ModuleName, "MAIN");
  EXPECT_EQ(engine.MainPos, -1);
  EXPECT_EQ(engine.MaxDepth, 2147483647);
  // The error is set beforehand to show that a run refused for lack of a script neither clears nor
  // replaces it.
  engine.RunError(ETypeMismatch);
  engine.RunScript();
  EXPECT_EQ(engine.GetErrorCode(), ETypeMismatch);  // left as it was
}

TEST_F(EngineTest, MainBlockNeedsItsPeriod) {
  LoadTokens("begin end.");
  engine.RunScript();
  EXPECT_EQ(engine.GetErrorCode(), 0);
  LoadTokens("begin end");
  engine.RunScript();
  EXPECT_EQ(engine.GetErrorCode(), EPeriodExpected);
  // Depth must be back at 0 after the failed run too, otherwise later runs would start with part
  // of MaxDepth already used up.
  EXPECT_EQ(engine.Depth, 0);
}

TEST_F(EngineTest, HeadersAreEncodedWithModesNamesAndTypes) {
  // The header mixes both separators and lets a and b share one type. Parameters count from 1 and
  // index 0 is the result, so a is 1, b is 2, s is 3 and c is 4, while index 5 is past the end and
  // gives null.
  TProcedure* p = engine.AddFunction(Adds, "function Add(a, b: Integer; var s: string, const c: Char): Longint", nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name, "ADD");
  EXPECT_EQ(p->Mode, 1);
  EXPECT_EQ(p->Owner, &engine);
  EXPECT_EQ(IntProcDefParamCount(p->Decl), 4);
  EXPECT_EQ(IntProcDefParam(engine, p->Decl, 0), TM_Get(engine.Types, "LONGINT"));
  EXPECT_EQ(IntProcDefParam(engine, p->Decl, 1), TM_Get(engine.Types, "LONGINT"));
  EXPECT_EQ(IntProcDefParam(engine, p->Decl, 3), TM_Get(engine.Types, "STRING"));
  EXPECT_EQ(IntProcDefParam(engine, p->Decl, 5), nullptr);
  EXPECT_EQ(IntProcDefName(p->Decl, 2), "B");
  // The parameter's mode travels as a prefix of its upper-cased name: "!" for var, "^" for const,
  // nothing for a plain value as with B.
  EXPECT_EQ(IntProcDefName(p->Decl, 3), "!S");
  EXPECT_EQ(IntProcDefName(p->Decl, 4), "^C");
  EXPECT_EQ(IntProcDefName(p->Decl, 0), "");
  // Exact bytes of a one-parameter header.
  TProcedure* q = engine.AddFunction(nullptr, "procedure Q(x: Unknown)", nullptr);
  ASSERT_NE(q, nullptr);
  // The length 14 must be given, since the literal starts with a zero byte and a string built
  // without it would be empty.
  EXPECT_EQ(q->Decl, std::string("\0\0\0\0\0\1\0\0\0X\0\0\0\0", 14));  // an unknown type is an empty reference
  EXPECT_EQ(engine.GetErrorCode(), 0);
}

TEST_F(EngineTest, HeadersTheParserRefusesRegisterNothing) {
  uint32_t before = engine.Procedures->Count();
  // The refused forms are empty parentheses, two names without a separator, a number as a name, a
  // quoted routine name, a missing closing parenthesis and a comment left open.
  for (const char* header : {"procedure P()", "procedure P(a b: Integer)", "procedure P(1: Integer)",
                             "procedure 'x'", "procedure P(a: Integer", "procedure P(a: Integer; {"})
    EXPECT_EQ(engine.AddFunction(ReturnsCode, header, nullptr), nullptr) << header;
  EXPECT_EQ(engine.Procedures->Count(), before);
  TProcedure* p = engine.AddFunction(ReturnsCode, "procedure StrSet(c: char; i: Longint; var s: string): char", nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ms2i(p->Decl), 0);  // a procedure has no result whatever follows
  // The first registration of a name is the one found.
  TProcedure* first = engine.AddFunction(ReturnsCode, "function Twice: Integer", nullptr);
  engine.AddFunction(ReturnsCode, "function Twice: String", nullptr);
  EXPECT_EQ(engine.GetFunction("twice"), first);
  // RemoveFunction only unlinks the procedure, and the caller then owns it. The second removal is
  // tried before the delete, while the pointer is still valid.
  EXPECT_TRUE(engine.RemoveFunction(first));
  EXPECT_FALSE(engine.RemoveFunction(first));
  delete first;
  // A dotted name finds nothing when its first part is unknown, nor when it names a type that is
  // not a class, such as STRING.
  EXPECT_EQ(engine.GetFunction("NoClass.Method"), nullptr);
  EXPECT_EQ(engine.GetFunction("String.Method"), nullptr);
}

TEST_F(EngineTest, HostFunctionsFollowTheCallProtocol) {
  TProcedure* add = engine.AddFunction(Adds, "function Add(a, b: Integer): Integer", nullptr);
  TIfList* params = VM_Create();
  VM_Add(params, engine.CreateInteger(40), "A");
  VM_Add(params, engine.CreateInteger(2), "B");
  TIfVariant* result = nullptr;
  ASSERT_TRUE(engine.CallHostFunction(add, params, &result));
  EXPECT_EQ(GetInteger(result), 42);
  DestroyCajVariant(result);
  // During the call Adds saw itself as the current procedure and the parameters as Locals. Both
  // must be undone once the call returns.
  EXPECT_EQ(engine.CallStack.Count(), 0u);
  EXPECT_EQ(engine.Locals, nullptr);

  struct Case {
    TRegisteredProc callback;
    uintptr_t code;
    uint16_t error;
  };
  // EExitCommand counts as a normal end, so the call succeeds with no error. The code column
  // matters only to ReturnsCode, as the other callbacks ignore ExtData.
  const Case cases[] = {{ReturnsCode, EExitCommand, 0}, {RecordsAndReturnsZero, 0, 0},
                        {RecordsAndReturnsIt, 0, ECustomError}, {ReturnsCode, ETypeMismatch, ETypeMismatch}};
  for (const Case& c : cases) {
    // The first error recorded stays until it is cleared, so without this reset a failing case
    // would hide the result of the next one.
    engine.RunError(0);
    TProcedure* p = engine.AddFunction(c.callback, "function F: Integer", reinterpret_cast<void*>(c.code));
    TIfVariant* r = nullptr;
    EXPECT_EQ(engine.CallHostFunction(p, VM_Create(), &r), c.error == 0);
    EXPECT_EQ(engine.GetErrorCode(), c.error);
    // A failed call hands back no result, so the destroy call below also runs with null.
    if (c.error) EXPECT_EQ(r, nullptr);
    DestroyCajVariant(r);
  }
  // The text "msg" from the third case was cleared before the fourth, which failed by its code
  // alone and brought no text.
  EXPECT_EQ(engine.GetErrorString(), "");
}

struct Counter {
  int calls = 0;
};

uint16_t BoundMethod(void* self, void*, void*, TProcedure*, TIfList*, TIfVariant* res) {
  ++static_cast<Counter*>(self)->calls;
  SetInteger(res, 7);
  return 0;
}

TEST_F(EngineTest, ClassFunctionsAreCalledOnTheirObject) {
  Counter counter;
  // The method is bound to the address of counter, which therefore has to outlive every call made
  // through p.
  TProcedure* p = engine.AddClassFunction("function Seven: Integer", nullptr, TRegisteredMethod{BoundMethod, &counter});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Mode, 2);
  TIfVariant* r = nullptr;
  ASSERT_TRUE(engine.CallHostFunction(p, VM_Create(), &r));
  EXPECT_EQ(GetInteger(r), 7);
  EXPECT_EQ(counter.calls, 1);
  DestroyCajVariant(r);
}

uint16_t StopAnswer(void* id, TIfPasScript*, int32_t position) {
  auto* seen = static_cast<std::vector<int32_t>*>(id);
  seen->push_back(position);
  // The position is stored before the size is tested, so the first call answers 0 (go on) and
  // later ones answer 255 (stop).
  return seen->size() > 1 ? 255 : 0;
}

TEST(EngineHook, RunLineRecordsTheHostsAnswer) {
  std::vector<int32_t> seen;
  TIfPasScript engine(&seen);
  // With no hook set there is nobody to ask, so the run goes on and nothing is added to seen.
  EXPECT_FALSE(engine.ExecRunLine());
  TIFParserError err;
  ASSERT_TRUE(engine.Parser.SetText("x y", err));
  engine.OnRunLine = StopAnswer;
  engine.Parser.Next();
  // The parser does not move between the two calls, so both report y at offset 2. The first answer
  // lets the run continue, and the second is recorded as the error code with that position.
  EXPECT_FALSE(engine.ExecRunLine());
  EXPECT_TRUE(engine.ExecRunLine());
  EXPECT_EQ(engine.GetErrorCode(), 255);
  EXPECT_EQ(engine.GetErrorPos(), 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(ErrorToString(engine.GetErrorCode(), ""), "");
}

void FreeInto(void* id, void* data) {
  static_cast<std::vector<int>*>(id)->push_back(static_cast<int>(reinterpret_cast<uintptr_t>(data)));
}
// A second function that frees nothing, needed because resources are looked up by their free
// function.
void OtherFree(void*, void*) {}

TEST(EngineResources, CleanupFreesTheLastAddedFirst) {
  // Declared before the engine so that it is destroyed after it, as the engine keeps its address
  // as the id.
  std::vector<int> freed;
  TIfPasScript engine(&freed);
  engine.AddResource(FreeInto, reinterpret_cast<void*>(1));
  engine.AddResource(FreeInto, reinterpret_cast<void*>(2));
  engine.AddResource(OtherFree, reinterpret_cast<void*>(9));
  engine.AddResource(FreeInto, reinterpret_cast<void*>(3));
  EXPECT_EQ(engine.FindResource(FreeInto), reinterpret_cast<void*>(3));
  EXPECT_TRUE(engine.IsValidResource(OtherFree, reinterpret_cast<void*>(9)));
  // Both halves of the pair must match: 3 is registered, but with FreeInto.
  EXPECT_FALSE(engine.IsValidResource(OtherFree, reinterpret_cast<void*>(3)));
  engine.RemoveResource(reinterpret_cast<void*>(9));
  EXPECT_EQ(engine.FindResource(OtherFree), nullptr);
  engine.Cleanup();
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
  // A second cleanup finds an empty list, so no resource is freed twice.
  engine.Cleanup();
  EXPECT_EQ(freed.size(), 3u);
}

TEST_F(EngineTest, VariablesByTypeText) {
  TIfVariant* v = engine.AddVariable("Count", "Integer", true);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->VType, TM_Get(engine.Types, "LONGINT"));
  EXPECT_EQ(v->Flags & 1, 1);
  EXPECT_EQ(engine.GetVariable("COUNT"), v);
  // An unknown type is reported by the null result alone, and no script error is raised.
  EXPECT_EQ(engine.AddVariable("Bad", "NoSuchType", false), nullptr);
  EXPECT_EQ(engine.GetErrorCode(), 0);
  EXPECT_EQ(engine.GetType("integer"), TM_Get(engine.Types, "LONGINT"));
  TIfVariant* s = engine.CreateString("abc");
  TIfVariant* ref = engine.CreateVarType(s);
  // Copying a reference copies what it refers to, giving a new string variant rather than another
  // reference to s.
  TIfVariant* copy = engine.CopyVariant(ref);
  EXPECT_EQ(GetString(copy), "abc");
  EXPECT_NE(copy, s);
  // The string is destroyed before the reference to it, which works because a reference does not
  // own its target.
  for (TIfVariant* x : {s, ref, copy}) DestroyCajVariant(x);
  EXPECT_EQ(engine.CopyVariant(nullptr), nullptr);
}

TEST_F(EngineTest, AttachTakesOnlyOtherLoadedUnits) {
  EXPECT_FALSE(engine.Attach2(nullptr, true));
  EXPECT_FALSE(engine.Attach2(&engine, true));
  auto* program = new TIfPasScript(nullptr);
  program->MainPos = 0;  // loaded, but not a unit
  EXPECT_FALSE(engine.Attach2(program, false));
  // A refused attach leaves ownership with the caller, hence the delete that follows.
  EXPECT_FALSE(program->FreeByOwner);
  delete program;

  auto* unit = new TIfPasScript(nullptr);
  unit->MainPos = 0;
  unit->IsUnit = true;
  unit->ModuleName = "TOOLS";
  TTypeRec* point = TM_Add(unit->Types, "POINTVAL", CSV_SInt32, nullptr);
  TM_Add(unit->Types, "LONGINT", CSV_SInt32, nullptr);
  TIfVariant* shared = VM_Add(unit->Variables, CreateCajVariant(point), "SHARED");
  unit->AddFunction(ReturnsCode, "function Tool(p: PointVal): PointVal", nullptr);
  ASSERT_TRUE(engine.Attach(unit));
  // From here the engine owns the unit, so the test must not delete it.
  EXPECT_TRUE(unit->FreeByOwner);
  EXPECT_EQ(engine.GetType("POINTVAL"), point);
  EXPECT_NE(TM_Get(engine.Types, "LONGINT"), point);  // its own name stays
  // The engine's variable refers to the unit's own, so the 12 written here is read back through
  // shared.
  SetInteger(engine.GetVariable("SHARED"), 12);
  EXPECT_EQ(GetInteger(shared), 12);
  TProcedure* tool = engine.GetFunction("TOOL");
  ASSERT_NE(tool, nullptr);
  // The header was encoded in the unit, yet its type must resolve from the engine to the unit's
  // own record, for the result (0) and the parameter (1) alike.
  EXPECT_EQ(IntProcDefParam(engine, tool->Decl, 0), point);
  EXPECT_EQ(IntProcDefParam(engine, tool->Decl, 1), point);
  auto* again = new TIfPasScript(nullptr);
  again->MainPos = 0;
  again->IsUnit = true;
  // Differs from TOOLS only in case, since unit names are compared without regard to it.
  again->ModuleName = "tools";
  EXPECT_FALSE(engine.Attach2(again, true));  // a unit of that name is attached already
  delete again;
  // After this unit, point and shared are dangling, so only the engine itself may be examined.
  engine.Cleanup();  // frees the unit
  EXPECT_EQ(engine.Attached.Count(), 0u);
}

}  // namespace
