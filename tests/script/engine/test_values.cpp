// Values, their readers and writers, and the type, variable and procedure tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/engine/Values.h"

using namespace script;

namespace {

// A type table with one type of each scalar kind under its standard name.
class ValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    types = TM_Create();
    // The names are what Make looks up, so a test can use only the kinds listed here or types it
    // adds itself.
    const std::pair<const char*, uint16_t> kinds[] = {
        {"BYTE", CSV_UByte},   {"SHORTINT", CSV_SByte}, {"WORD", CSV_UInt16}, {"SMALLINT", CSV_SInt16},
        {"CARDINAL", CSV_UInt32}, {"LONGINT", CSV_SInt32}, {"CHAR", CSV_Char}, {"STRING", CSV_String},
        {"REAL", CSV_Real},    {"SINGLE", CSV_Single},  {"DOUBLE", CSV_Double}, {"EXTENDED", CSV_Extended},
        {"COMP", CSV_Comp},    {"BOOLEAN", CSV_Bool},   {"!VAR", CSV_Var}};
    for (auto& [name, kind] : kinds) TM_Add(types, name, kind, nullptr);
  }
  // Runs after the test body has ended and its holders have freed their values, so no value
  // outlives the type record that its VType points to.
  void TearDown() override { TM_Destroy(types); }
  // The caller owns the result and must pass it to Hold, put it in a table or destroy it.
  TIfVariant* Make(const char* type) { return CreateCajVariant(TM_Get(types, type)); }

  TTypeManager* types = nullptr;
};

using Holder = std::unique_ptr<TIfVariant, void (*)(TIfVariant*)>;
// Frees through the engine's own destroy function, because a plain delete would not be the
// counterpart of CreateCajVariant.
Holder Hold(TIfVariant* v) { return Holder(v, DestroyCajVariant); }

TEST_F(ValuesTest, IntegersKeepTheirKindsWidthAndSign) {
  auto w = Hold(Make("WORD"));
  SetInteger(w.get(), 65535);
  EXPECT_EQ(GetInteger(w.get()), 65535);
  auto s = Hold(Make("SMALLINT"));
  SetInteger(s.get(), 65535);
  // 65535 sets all 16 bits, which a signed 16-bit kind reads as -1.
  EXPECT_EQ(GetInteger(s.get()), -1);
  EXPECT_EQ(s->V.tu16, w->V.tu16);  // the same bits
  auto c = Hold(Make("CARDINAL"));
  SetInteger(c.get(), -1);
  // The integer reader returns a signed 32-bit result, so the top half of CARDINAL shows as
  // negative there; the real reader gives the unsigned value.
  EXPECT_EQ(GetInteger(c.get()), -1);
  EXPECT_EQ(GetReal(c.get()), 4294967295.0L);
  auto b = Hold(Make("BYTE"));
  SetInteger(b.get(), 300);
  // Only the low byte is kept: 300 - 256 = 44.
  EXPECT_EQ(GetInteger(b.get()), 44);
  auto str = Hold(Make("STRING"));
  SetInteger(str.get(), 300);
  // Writing an integer to a string does nothing: no conversion and no error, and reading it as an
  // integer gives 0.
  EXPECT_EQ(GetInteger(str.get()), 0);
  EXPECT_EQ(GetString(str.get()), "");
}

TEST_F(ValuesTest, CompRoundsHalvesToEvenAndExtendedKeeps80Bits) {
  auto c = Hold(Make("COMP"));
  // 2.5 and 3.5 both go to the even neighbour, 2 and 4, where rounding halves up would give 3 and
  // 4. A value beyond 64 bits, such as 1e30, gives the lowest integer.
  const std::pair<long double, int64_t> cases[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {2.4L, 2}, {1e30L, INT64_MIN}};
  for (auto [x, want] : cases) {
    SetReal(c.get(), x);
    EXPECT_EQ(c->V.tcomp, want) << static_cast<double>(x);
  }
  auto e = Hold(Make("EXTENDED"));
  // The added 1e-18 is above the spacing of 80-bit numbers near 1 (about 1.1e-19) but far below
  // that of a double (about 2.2e-16), so only EXTENDED keeps it. The check needs a compiler whose
  // long double has 80 bits.
  SetReal(e.get(), 1.0L + 1e-18L);
  EXPECT_GT(GetReal(e.get()), 1.0L);  // beyond what a double holds
  auto d = Hold(Make("DOUBLE"));
  SetReal(d.get(), 1.0L + 1e-18L);
  EXPECT_EQ(GetReal(d.get()), 1.0L);
}

TEST_F(ValuesTest, StringsCharsAndBooleans) {
  auto ch = Hold(Make("CHAR"));
  ch->V.tchar = 65;
  EXPECT_EQ(GetString(ch.get()), "A");
  auto li = Hold(Make("LONGINT"));
  // A number read as a string gives an empty text, not its digits; a CHAR does convert.
  EXPECT_EQ(GetString(li.get()), "");
  auto b = Hold(Make("BOOLEAN"));
  SetBoolean(b.get(), true);
  EXPECT_TRUE(GetBoolean(b.get()));
  b->V.tbool = 2;
  ASSERT_TRUE(DoNot(b.get()));
  EXPECT_EQ(b->V.tbool, 3);  // only the lowest bit turns
  EXPECT_TRUE(IsStringType(ch.get()));
  EXPECT_TRUE(IsIntRealType(li.get()));
  EXPECT_FALSE(IsRealType(li.get()));
}

TEST_F(ValuesTest, MinusWrapsInTheKindsWidth) {
  auto b = Hold(Make("BYTE"));
  SetInteger(b.get(), 1);
  EXPECT_TRUE(DoMinus(b.get()));
  // -1 in eight bits is 256 - 1 = 255.
  EXPECT_EQ(GetInteger(b.get()), 255);
  auto s = Hold(Make("STRING"));
  SetString(s.get(), "x");
  // False tells the caller that the kind has no minus; the value must then be untouched.
  EXPECT_FALSE(DoMinus(s.get()));
  EXPECT_EQ(GetString(s.get()), "x");
  auto c = Hold(Make("COMP"));
  // The lowest 64-bit integer has no positive counterpart, so its negation wraps back to itself.
  c->V.tcomp = INT64_MIN;
  EXPECT_TRUE(DoMinus(c.get()));
  EXPECT_EQ(c->V.tcomp, INT64_MIN);
}

TEST_F(ValuesTest, ReferencesAreFollowedToTheEnd) {
  auto target = Hold(Make("LONGINT"));
  auto r1 = Hold(Make("!VAR"));
  auto r2 = Hold(Make("!VAR"));
  // The links only borrow: all three values have their own holder, so destroying a reference must
  // not destroy what it points to.
  r1->Link = target.get();
  r2->Link = r1.get();
  // The write goes through r2 and r1 to the LONGINT at the end of the chain.
  SetInteger(r2.get(), 42);
  EXPECT_EQ(target->V.ts32, 42);
  EXPECT_EQ(GetInteger(r2.get()), 42);
  auto loose = Hold(Make("!VAR"));
  // An unbound reference resolves to itself rather than to null, so readers get a value they can
  // inspect and answer 0 or false.
  EXPECT_EQ(GetVarLink(loose.get()), loose.get());
  EXPECT_EQ(GetInteger(loose.get()), 0);
  EXPECT_FALSE(GetBoolean(loose.get()));
}

TEST_F(ValuesTest, TypeTableNamesAndAnonymousReuse) {
  uint32_t count = types->List.Count();
  // A name already taken is refused with null, and the count below shows that no half-made record
  // is left behind.
  EXPECT_EQ(TM_Add(types, "LONGINT", CSV_SInt32, nullptr), nullptr);
  EXPECT_EQ(types->List.Count(), count);
  // Without a name, a scalar kind gets the existing record of that kind instead of a new one.
  EXPECT_EQ(TM_Add(types, "", CSV_SInt32, nullptr), TM_Get(types, "LONGINT"));
  TTypeRec* alias = TM_Add(types, "INTEGER", CSV_TypeCopy, TM_Get(types, "LONGINT"));
  TTypeRec* alias2 = TM_Add(types, "INT2", CSV_TypeCopy, alias);
  // INT2 copies INTEGER, which copies LONGINT; the link is followed through both.
  EXPECT_EQ(GetTypeLink(alias2), TM_Get(types, "LONGINT"));
  auto v = Hold(CreateCajVariant(alias2));
  // Variables store the resolved type, so code comparing VType need not know about aliases.
  EXPECT_EQ(v->VType, TM_Get(types, "LONGINT"));
  EXPECT_EQ(CreateCajVariant(nullptr), nullptr);
  // Classes always get their own record.
  TTypeRec* c1 = TM_Add(types, "", CSV_Class, nullptr);
  TTypeRec* c2 = TM_Add(types, "", CSV_Class, nullptr);
  EXPECT_NE(c1, c2);
  // References stay unique and resolve while the type lives.
  EXPECT_EQ(types->Registry->Resolve(alias->Ref), alias);
  // An alias is a record of its own with its own number, although both resolve to the same type.
  EXPECT_NE(alias->Ref, alias2->Ref);
}

TEST_F(ValuesTest, NestedRecordsAreBuiltAndFreedWhole) {
  TTypeRec* li = TM_Get(types, "LONGINT");
  TTypeRec* str = TM_Get(types, "STRING");
  // Fields are written as name and type number pairs, each followed by a blank. The numbers come
  // from Ref, so a field's type must be in the table before the record that uses it: INNER is
  // added before OUTER.
  auto* innerDesc = new TIFSRecordType{"A " + std::to_string(li->Ref) + " B " + std::to_string(str->Ref) + " "};
  TTypeRec* inner = TM_Add(types, "INNER", CSV_Record, innerDesc);
  auto* outerDesc = new TIFSRecordType{"X " + std::to_string(inner->Ref) + " Y " + std::to_string(li->Ref) + " "};
  TTypeRec* outer = TM_Add(types, "OUTER", CSV_Record, outerDesc);
  auto v = Hold(CreateCajVariant(outer));
  ASSERT_EQ(v->Elements()->Count(), 2u);
  // The field X was built as a whole INNER with its own two fields, so creation goes down through
  // nested records.
  auto* x = static_cast<TIfVariant*>(v->Elements()->GetItem(0));
  ASSERT_EQ(x->VType, inner);
  ASSERT_EQ(x->Elements()->Count(), 2u);
  EXPECT_EQ(static_cast<TIfVariant*>(x->Elements()->GetItem(1))->VType, str);
  // Retyping releases the fields and sets the new kind up.
  ChangeType(v.get(), str);
  EXPECT_EQ(v->VType, str);
  EXPECT_EQ(v->Link, nullptr);
  // Going back to a record builds a fresh set of fields; the old ones went with the change to a
  // string.
  ChangeType(v.get(), inner);
  EXPECT_EQ(v->Elements()->Count(), 2u);
  EXPECT_EQ(ChangeType(v.get(), nullptr), nullptr);
}

TEST_F(ValuesTest, ArraysGrowAndShrink) {
  // For an array, the last argument is the element type, from which new elements are made.
  TTypeRec* arr = TM_Add(types, "", CSV_Array, TM_Get(types, "STRING"));
  auto v = Hold(CreateCajVariant(arr));
  SetArrayLength(v.get(), 3);
  ASSERT_EQ(v->Elements()->Count(), 3u);
  SetString(static_cast<TIfVariant*>(v->Elements()->GetItem(0)), "first");
  // Shrinking drops elements from the end, so the text in element 0 survives.
  SetArrayLength(v.get(), 1);
  ASSERT_EQ(v->Elements()->Count(), 1u);
  EXPECT_EQ(GetString(static_cast<TIfVariant*>(v->Elements()->GetItem(0))), "first");
}

TEST_F(ValuesTest, VariableTableDeleteLeavesTheValueAlive) {
  TIfList* table = VM_Create();
  TIfVariant* a = VM_Add(table, Make("LONGINT"), "A");
  VM_Add(table, Make("LONGINT"), "B");
  VM_Insert(table, 0, Make("STRING"), "S");
  // The insertion at 0 moved A from 0 to 1 and B to 2.
  EXPECT_EQ(VM_Find(table, "A"), 1);
  EXPECT_EQ(VM_Find(table, "a"), -1);  // names are compared exactly
  EXPECT_EQ(VM_GetName(table, 0), "S");
  EXPECT_EQ(VM_Get(table, 7), nullptr);
  VM_SetName(table, 2, "C");
  EXPECT_EQ(VM_Find(table, "C"), 2);
  // Takes only the entry for A out of the table, so destroying the table next does not reach the
  // value and the pointer stays usable.
  VM_Delete(table, 1);
  VM_Destroy(table);
  SetInteger(a, 5);  // still ours
  EXPECT_EQ(GetInteger(a), 5);
  // No table or holder has this value any more, so the test must free it, and before TearDown
  // destroys its type.
  DestroyCajVariant(a);
}

TEST(ProcedureTable, AddsFindsTheFirstAndKeepsModes) {
  TIfList* table = PM_Create();
  TProcedure* p1 = PM_AddInt(table, nullptr, "P", std::string(4, '\0'), nullptr, nullptr, 120);
  // A second procedure of the same name is accepted, unlike a second type of the same name; a
  // search by name finds the first, and p2 is reached by its index.
  TProcedure* p2 = PM_AddExt(table, nullptr, "P", std::string(4, '\0'), nullptr, nullptr, nullptr);
  EXPECT_EQ(p1->Mode, 0);
  // The entry given to PM_AddInt is stored unchanged; PM_AddExt takes a pointer in its place and
  // marks the procedure with mode 1.
  EXPECT_EQ(p1->Entry, 120);
  EXPECT_EQ(p2->Mode, 1);
  EXPECT_EQ(PM_Find(table, "P"), 0);
  EXPECT_EQ(PM_Get(table, 1), p2);
  EXPECT_EQ(PM_Find(table, "Q"), -1);
  PM_Destroy(table);
}

}  // namespace
