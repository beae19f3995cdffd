// Perform: every operation in one table, the class tests and the mended cases.
#include <gtest/gtest.h>

#include <string>

#include "script/engine/Engine.h"
#include "script/engine/Operators.h"

using namespace script;

namespace {

// Calls Perform directly on hand-made variants, without any script: the engine gets only a table
// of types. Variants made by the helpers are collected in made and destroyed in TearDown, while
// the engine and the types they refer to still exist.
class OperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, uint16_t> kinds[] = {
        {"BYTE", CSV_UByte},      {"SHORTINT", CSV_SByte},  {"WORD", CSV_UInt16},  {"SMALLINT", CSV_SInt16},
        {"CARDINAL", CSV_UInt32}, {"LONGINT", CSV_SInt32},  {"CHAR", CSV_Char},    {"STRING", CSV_String},
        {"REAL", CSV_Real},       {"SINGLE", CSV_Single},   {"DOUBLE", CSV_Double}, {"EXTENDED", CSV_Extended},
        {"COMP", CSV_Comp},       {"BOOLEAN", CSV_Bool},    {"!VAR", CSV_Var},     {"NILTYPE", CSV_Special}};
    for (auto& [name, kind] : kinds) TM_Add(e.Types, name, kind, nullptr);
  }
  void TearDown() override {
    for (TIfVariant* v : made) DestroyCajVariant(v);
  }
  TIfVariant* V(const char* type) {
    made.push_back(CreateCajVariant(TM_Get(e.Types, type)));
    return made.back();
  }
  // The value is cut to 32 bits and then stored in the width of the named type, so -1 in a
  // CARDINAL reads as 4294967295.
  TIfVariant* Int(const char* type, int64_t i) {
    TIfVariant* v = V(type);
    SetInteger(v, static_cast<int32_t>(i));
    return v;
  }
  TIfVariant* Real(const char* type, long double x) {
    TIfVariant* v = V(type);
    SetReal(v, x);
    return v;
  }
  TIfVariant* Str(std::string s) {
    TIfVariant* v = V("STRING");
    v->Str = std::move(s);
    return v;
  }
  TIfVariant* Chr(char c) {
    TIfVariant* v = V("CHAR");
    v->V.tchar = c;
    return v;
  }
  // The result as text: kind and value, or "error<code>".
  std::string Do(TIfVariant* l, TIfVariant* r, TPerformType op) {
    // All operations of a test share one engine, so the code of an earlier failure is reset first;
    // the code reported below then belongs to this operation.
    e.RunError(0);
    if (!Perform(&e, l, r, op)) return "error" + std::to_string(e.GetErrorCode());
    // Perform leaves the result in its left operand and may change that operand's type, for
    // example to BOOLEAN after a comparison. An operand therefore cannot be reused as if it still
    // held its input. GetVarLink is applied before the kind is read.
    TIfVariant* v = GetVarLink(l);
    switch (v->VType->Kind) {
      case CSV_Bool: return GetBoolean(v) ? "True" : "False";
      case CSV_String: return "'" + v->Str + "'";
      case CSV_Char: return std::string("#") + v->V.tchar;
      // X marks an EXTENDED result and R any other real type, so a row checks the result's type as
      // well as its value: 7 / 2 on LONGINT gives X3.5, while COMP stays R.
      case CSV_Extended: return "X" + std::to_string(static_cast<double>(GetReal(v)));
      default:
        if (IsRealType(v)) return "R" + std::to_string(static_cast<double>(GetReal(v)));
        return std::to_string(GetInteger(v));
    }
  }

  TIfPasScript e{nullptr};
  std::vector<TIfVariant*> made;
};

TEST_F(OperatorsTest, TableOfOperations) {
  struct Case {
    TIfVariant* l;
    TIfVariant* r;
    TPerformType op;
    std::string want;
  };
  // Integer results wrap to the left operand's width: 200 + 100 is 300, less 256 is 44 in a BYTE,
  // and 100 + 100 is -56 in a SHORTINT. Division cuts toward zero and the remainder takes the left
  // sign. PtShr keeps the sign of a SMALLINT (-16 gives -4) but fills a LONGINT with zeros, so -1
  // shifted by 28 leaves 15. A shift count of 33 acts as 1. COMP holds whole numbers and rounds
  // halves to even, so 2.5 becomes 2. A string goes into a Char only when it has one character.
  const Case cases[] = {
      {Int("BYTE", 200), Int("LONGINT", 100), PtPlus, "44"},
      {Int("SHORTINT", 100), Int("SHORTINT", 100), PtPlus, "-56"},
      {Int("LONGINT", 2147483647), Int("LONGINT", 1), PtPlus, "-2147483648"},
      {Int("LONGINT", 7), Int("LONGINT", 2), ptDiv, "X3.500000"},
      {Int("LONGINT", 7), Real("DOUBLE", 0.5), PtMul, "X3.500000"},
      {Int("LONGINT", 7), Int("LONGINT", 2), PtIntDiv, "3"},
      {Int("LONGINT", -7), Int("LONGINT", 2), PtIntDiv, "-3"},
      {Int("LONGINT", -7), Int("LONGINT", 3), PtIntMod, "-1"},
      {Int("LONGINT", 7), Int("LONGINT", 0), PtIntDiv, "error32771"},
      {Int("LONGINT", 7), Int("LONGINT", 0), PtIntMod, "error32771"},
      {Int("LONGINT", 7), Int("LONGINT", 0), ptDiv, "error32771"},
      {Int("SMALLINT", -16), Int("LONGINT", 2), PtShr, "-4"},
      {Int("WORD", 65520), Int("LONGINT", 2), PtShr, "16380"},
      {Int("LONGINT", -1), Int("LONGINT", 28), PtShr, "15"},
      {Int("LONGINT", 1), Int("LONGINT", 33), PtShl, "2"},
      {Int("BYTE", 0xF0), Int("BYTE", 0x3C), PtAnd, "48"},
      {Int("BYTE", 0xF0), Int("BYTE", 0x0F), ptOr, "255"},
      {Int("BYTE", 0xFF), Int("BYTE", 0x0F), ptXor, "240"},
      {Chr('a'), Str("a"), PtEqual, "True"},
      {Chr('a'), Str("ab"), PtEqual, "error14"},
      {Str("abc"), Str("ab"), PtGreater, "True"},
      {Str("B"), Str("a"), PtLess, "True"},
      {Str("\x82\xa0"), Str("a"), PtGreater, "True"},  // bytes compare unsigned
      {Chr('a'), Str("bc"), PtPlus, "'abc'"},
      {Str("ab"), Chr('c'), PtPlus, "'abc'"},
      {Str("ab"), Str("c"), ptMinus, "error14"},
      {Int("LONGINT", 1), Str("c"), PtPlus, "error14"},
      {Int("LONGINT", 5), Real("DOUBLE", 1.5), PtSet, "error14"},
      {Real("REAL", 0), Int("LONGINT", 1), PtSet, "R1.000000"},
      {Chr('a'), Str("xy"), PtSet, "error14"},
      {Chr('a'), Str("x"), PtSet, "#x"},
      {Real("COMP", 0), Real("EXTENDED", 2.5), PtSet, "R2.000000"},
      {Real("COMP", 5), Int("LONGINT", 2), ptDiv, "R2.000000"},
      {Int("LONGINT", 2), Real("EXTENDED", 2.0), PtEqual, "True"},
      {Int("CARDINAL", -1), Int("LONGINT", -1), PtEqual, "False"},  // 4294967295 is not -1
      {V("BOOLEAN"), V("BOOLEAN"), PtLess, "False"},
      {Int("BOOLEAN", 0), Int("LONGINT", 1), PtAnd, "error14"},
      // Mended: the right operand's whole value.
      {Int("BYTE", 0), Int("LONGINT", 256), PtEqual, "False"},
      {Int("BYTE", 10), Int("LONGINT", 256), PtIntDiv, "0"},
      {Int("BYTE", 10), Int("LONGINT", 256), PtIntMod, "10"},
  };
  for (const Case& c : cases) EXPECT_EQ(Do(c.l, c.r, c.op), c.want) << "op " << int(c.op);
}

TEST_F(OperatorsTest, BooleansWithoutShortCircuit) {
  auto B = [&](bool b) {
    TIfVariant* v = V("BOOLEAN");
    SetBoolean(v, b);
    return v;
  };
  EXPECT_EQ(Do(B(true), B(false), PtAnd), "False");
  EXPECT_EQ(Do(B(true), B(true), ptXor), "False");
  EXPECT_EQ(Do(B(false), B(true), ptOr), "True");
  // Shifts have no meaning for Booleans and are refused, although and, or and xor are accepted.
  EXPECT_EQ(Do(B(true), B(true), PtShl), "error14");
}

// The comparisons' answers for every three-way result, read from their table of bits; any
// other operator holds for none, whatever the result's size.
TEST(ComparisonHolds, EveryComparisonForLessEqualAndGreater) {
  struct Row {
    TPerformType op;
    bool less, equal, greater;
  };
  const Row rows[] = {{PtGreater, false, false, true},    {PtLess, true, false, false},
                      {PtEqual, false, true, false},      {PtNotEqual, true, false, true},
                      {PtGreaterEqual, false, true, true}, {PtLessEqual, true, true, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(ComparisonHolds(-1, r.op), r.less) << int(r.op);
    // Only the sign may count: -7 must answer like -1, and 1 << 30 like 1. Using the raw result as
    // a position in the bit table would fail here.
    EXPECT_EQ(ComparisonHolds(-7, r.op), r.less) << int(r.op);
    EXPECT_EQ(ComparisonHolds(0, r.op), r.equal) << int(r.op);
    EXPECT_EQ(ComparisonHolds(1, r.op), r.greater) << int(r.op);
    EXPECT_EQ(ComparisonHolds(1 << 30, r.op), r.greater) << int(r.op);
  }
  for (const TPerformType op : {PtSet, PtPlus, PtIntMod, PtShr, ptIs, ptAs})
    for (const int c : {-1, 0, 1}) EXPECT_FALSE(ComparisonHolds(c, op)) << int(op) << " " << c;
}

TEST_F(OperatorsTest, HoldersTakeTheRightsTypeAndValue) {
  TIfVariant* holder = V("!VAR");
  EXPECT_EQ(Do(holder, Str("text"), PtSet), "'text'");
  // The holder itself becomes a STRING variant; it does not merely refer to the right operand.
  EXPECT_EQ(holder->VType, TM_Get(e.Types, "STRING"));
  TTypeRec* arr = TM_Add(e.Types, "", CSV_Array, TM_Get(e.Types, "LONGINT"));
  TIfVariant* a = V("STRING");
  ChangeType(a, arr);
  SetArrayLength(a, 2);
  SetInteger(static_cast<TIfVariant*>(a->Elements()->GetItem(1)), 9);
  TIfVariant* copy = V("!VAR");
  ASSERT_TRUE(Perform(&e, copy, a, PtSet));
  ASSERT_EQ(copy->Elements()->Count(), 2u);
  EXPECT_EQ(GetInteger(static_cast<TIfVariant*>(copy->Elements()->GetItem(1))), 9);
  // The elements are copied, not shared: the values are equal but the variants differ, so a later
  // write to one array leaves the other alone.
  EXPECT_NE(copy->Elements()->GetItem(1), a->Elements()->GetItem(1));
}

TEST_F(OperatorsTest, EnumerationsOfAnotherTypeAreRefused) {
  TTypeRec* colour = TM_Add(e.Types, "COLOUR", CSV_Enum, reinterpret_cast<void*>(2));
  TTypeRec* size = TM_Add(e.Types, "SIZE", CSV_Enum, reinterpret_cast<void*>(1));
  TIfVariant* c = V("COLOUR");
  TIfVariant* s = V("SIZE");
  ASSERT_EQ(c->VType, colour);
  ASSERT_EQ(s->VType, size);
  // Both types are enumerations, so the kinds agree; the refusal must come from comparing the
  // types themselves.
  EXPECT_EQ(Do(c, s, PtSet), "error14");
  EXPECT_EQ(Do(c, s, PtEqual), "error14");
}

// Two classes, B descending from A, and objects of each.
class ClassOperators : public OperatorsTest {
 protected:
  void SetUp() override {
    OperatorsTest::SetUp();
    auto* ca = new TIFSClassType();
    ca->FieldCount = 1;
    a = TM_Add(e.Types, "TA", CSV_Class, ca);
    auto* cb = new TIFSClassType();
    cb->Parent = a;
    // B's own fields start after the single field counted for A, which matches the layout of
    // ancestor fields first.
    cb->FieldBase = 1;
    b = TM_Add(e.Types, "TB", CSV_Class, cb);
    refA = TM_Add(e.Types, "", CSV_ClassRef, a);
    refB = TM_Add(e.Types, "", CSV_ClassRef, b);
    instA.ClassType = a;
    instB.ClassType = b;
  }
  // The declared type and the object are given separately, so a variable declared TA can hold a
  // TB, or nullptr for no object.
  TIfVariant* Obj(TTypeRec* declared, TCreatedClass* inst) {
    made.push_back(CreateCajVariant(declared));
    made.back()->Link = inst;
    return made.back();
  }
  TIfVariant* Ref(TTypeRec* refType, TTypeRec* cls) {
    made.push_back(CreateCajVariant(refType));
    made.back()->Link = cls;
    return made.back();
  }
  TIfVariant* Nil() { return V("NILTYPE"); }

  TTypeRec *a = nullptr, *b = nullptr, *refA = nullptr, *refB = nullptr;
  // The objects are members of the fixture, and variants only point at them. Destroying a variant
  // must therefore leave its Link alone.
  TCreatedClass instA, instB;
};

TEST_F(ClassOperators, IsAndAsHoldOnlyForTheClassOrADescendant) {
  EXPECT_EQ(Do(Obj(a, &instB), Ref(refA, a), ptIs), "True");
  EXPECT_EQ(Do(Obj(b, &instB), Ref(refB, b), ptIs), "True");
  EXPECT_EQ(Do(Obj(a, &instA), Ref(refB, b), ptIs), "False");  // mended: an A is no B
  EXPECT_EQ(Do(Obj(a, nullptr), Ref(refB, b), ptIs), "False");
  EXPECT_EQ(Do(Obj(a, &instA), Ref(refB, b), ptAs), "error14");
  // A nil object makes ptAs fail with a code of its own, distinct from the one for a wrong class,
  // whereas ptIs simply answers False.
  EXPECT_EQ(Do(Obj(a, nullptr), Ref(refB, b), ptAs), "error32769");
  TIfVariant* o = Obj(a, &instB);
  ASSERT_TRUE(Perform(&e, o, Ref(refB, b), ptAs));
  // A successful ptAs changes the declared type of the left operand to the class named on the
  // right.
  EXPECT_EQ(o->VType, b);
  EXPECT_EQ(Do(Obj(a, &instA), Str("x"), ptIs), "error14");
}

TEST_F(ClassOperators, AssignmentsFollowTheClassLine) {
  // The 0 only shows that the assignment was accepted: Do has no case for classes and falls
  // through to GetInteger. A refusal would read as an error text.
  EXPECT_EQ(Do(Obj(a, nullptr), Obj(b, &instB), PtSet), "0");
  EXPECT_EQ(Do(Obj(b, nullptr), Obj(a, &instA), PtSet), "error14");
  TIfVariant* r = Ref(refA, nullptr);
  EXPECT_EQ(Do(r, Ref(refB, b), PtSet), "0");
  EXPECT_EQ(r->Link, b);
  EXPECT_EQ(Do(Ref(refB, nullptr), Ref(refA, a), PtSet), "error14");  // mended: only descendants
  EXPECT_EQ(Do(Obj(a, nullptr), Nil(), PtEqual), "True");
  EXPECT_EQ(Do(Obj(a, &instA), Nil(), PtEqual), "False");
  // Nil is accepted only on the right of a comparison. Objects can be tested for equality but have
  // no order, so PtLess is refused even for one and the same object.
  EXPECT_EQ(Do(Nil(), Obj(a, &instA), PtEqual), "error14");
  EXPECT_EQ(Do(Obj(a, &instA), Obj(a, &instA), PtLess), "error14");
}

}  // namespace
