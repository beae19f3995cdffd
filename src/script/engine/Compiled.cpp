// The compiled form of expressions and simple assignments. A loop body reads the same tokens
// at every pass; here an expression is read once into operands with their names already
// resolved to variable slots, their literals converted and their operators known, and then
// run from that form. The evaluation is the one calc performs from the tokens, operand by
// operand and level by level, with the parser put where the token reading would stand
// whenever an error can be recorded, so results, errors and error positions do not change.
// Whatever is not covered here (with lists, selectors, var parameters, methods, casts...)
// is not compiled and runs from the tokens.
#include <algorithm>
#include <atomic>
#include <optional>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/Libraries.h"
#include "script/engine/OperandRun.h"
#include "script/engine/PureRealRun.h"
#include "script/engine/Operators.h"
#include "script/engine/TablesStamp.h"

namespace script {

namespace {

constexpr size_t kMaxOperands = 16;
static_assert(kMaxOperands <= TOperandRun::kMax);
constexpr size_t kMaxPrefix = 4;
constexpr int kMaxNesting = 16;
constexpr uint8_t kMaxTries = 3;
constexpr size_t kMaxPooled = 4;
// An operand's signs and nots applied leftmost first, as the general reader applies them; false
// where one does not fit the value's type.
template <class Operand>
bool ApplyPrefixes(const Operand& o, TIfVariant* v) {
  bool ok = true;
  for (size_t k = 0; k < o.nPrefix; ++k) {
    const TIfPasToken p = o.prefix[k];
    ok = (p == CSTI_Minus ? DoMinus(v) : p == CSTII_not ? DoNot(v) : true) && ok;
  }
  return ok;
}
// Beyond those, the tables a routine calling itself leaves as its levels return: kept too, so
// that the next descent finds its frames made. As many as the deepest nesting a run allows
// (a routine's level takes more than one of MaxDepth's), so that a recursion as deep as it may
// go makes its frames once rather than at every descent below a few dozen levels.
constexpr size_t kMaxDeeperPooled = 508;
// A kept frame's text keeps its storage for the next call up to this size; a longer one is
// given back, so that the frames of a deep recursion hold no long texts between descents.
constexpr size_t kKeptTextCapacity = 1024;

struct TValueFree {
  void operator()(TIfVariant* v) const { DestroyCajVariant(v); }
};
using TValue = std::unique_ptr<TIfVariant, TValueFree>;

// Result kinds a call's frame can keep from call to call: their fresh value is all zero and
// they own nothing.
bool ScalarKind(uint16_t k) { return k >= CSV_UByte && k <= CSV_Bool; }

// A kept value of a kind that owns nothing made as a new one of its type is: every byte of
// its number zero, no text, no links.
[[gnu::always_inline]] inline void ResetToFresh(TIfVariant* v) {
  v->Flags = 0;
  std::memset(&v->V, 0, sizeof v->V);
  if (v->Str.capacity() > kKeptTextCapacity) std::string().swap(v->Str);
  else v->Str.clear();
  v->Link = v->Link2 = v->Link3 = nullptr;
  v->PropFlags = 0;
}

// A routine's own variable a finished call's frame keeps: a value that owns nothing, or an
// array or record, which is made fresh again (ResetLocalToFresh).
bool KeptLocalKind(uint16_t k) { return PlainKind(k) || k == CSV_Array || k == CSV_Record; }

// A kept variable of the routine made as its var section makes a new one: an array empty, a
// record's fields fresh (the old elements given up as a retyped value gives them up, so that
// a reference still held into them stays valid until it is released).
[[gnu::always_inline]] inline void ResetLocalToFresh(TIfVariant* v) {
  if (!v->VType || (v->VType->Kind != CSV_Array && v->VType->Kind != CSV_Record)) {
    ResetToFresh(v);
    return;
  }
  v->Flags = 0;
  std::memset(&v->V, 0, sizeof v->V);
  if (v->Str.capacity() > kKeptTextCapacity) std::string().swap(v->Str);
  else v->Str.clear();
  ChangeType(v, v->VType);
}

bool IsSelector(TIfPasToken t) { return t == CSTI_OpenBlock || t == CSTI_Period || t == CSTI_Dereference; }


}  // namespace

struct TIfPasScript::TCOperand {
  enum Kind : uint8_t { kInt, kReal, kStr, kLocal, kGlobal, kParen, kCall, kField, kMember, kElement, kRecordField,
                     kElementField };
  Kind kind = kInt;
  uint8_t nPrefix = 0;
  TIfPasToken prefix[kMaxPrefix] = {};
  int32_t startIdx = 0;  // the operand's first token (after its prefix operators)
  int32_t endIdx = 0;    // the token after it
  int32_t ival = 0;
  long double rval = 0;
  std::string sval;
  uint32_t slot = 0;  // kLocal, kGlobal, kField (the index in the with object's variables)
  // kMember: an object variable's member (a field, a property or a method with its arguments),
  // read by the tokens from startIdx to endIdx as calc reads any operand. `memberText`: a method
  // of a STRING result in the variable's declared class, which whole loop passes may call as a
  // function of texts (the method of the object found there checked at each call).
  bool memberText = false;
  // kMember read from Name[index].Method (CompileElementMethodValue): the tokens read it whole.
  bool elementMember = false;
  // Such a member without arguments (RunElementMember): the member's token, the array's
  // element class, and the method last found for the class of the object met there.
  int32_t memberIdx = -1;
  TTypeRec* elementClass = nullptr;
  TTypeRec* metClass = nullptr;
  TProcedure* metMethod = nullptr;
  TTypeRec* metResult = nullptr;
  bool metFound = false;
  // kElement: an array variable's element, Name[index]; the variable local or global.
  bool elementLocal = false;
  // kRecordField: Name.Field of a record variable (local or global in `elementLocal`, its slot
  // in `slot`), the field's place in the record's values; the record's type as compiled.
  // kElementField: Name[index].Field, an element's the same, the field's kind in fieldKind.
  uint32_t field = 0;
  TTypeRec* record = nullptr;
  uint16_t fieldKind = 0;
  // kRecordField: the records inside the variable's that hold the field's record (Name.A.B.Field).
  TRecordPath via;
  TCExpr* sub = nullptr;  // kParen; kElement: the index
  TProcedure* proc = nullptr;  // kCall
  bool paren = false;
  bool isFunction = false;
  std::vector<TCExpr*> args;
  std::vector<int32_t> argStart;
  std::vector<TTypeRec*> argTypes;
  std::vector<std::string> argNames;
  // Argument tables of finished calls, their values reset for the next call: a call in a loop
  // would otherwise build and free the table, its entries and its values at every pass. A
  // script function's table keeps its RESULT entry too.
  struct TPool {
    TCallSlot slot[kMaxPooled];
    uint32_t count = 0;
    // Further tables, only while `slot` is full (so slot[count - 1] is always a kept table).
    std::vector<TCallSlot> deeper;
    TPool() = default;
    TPool(TPool&& o) noexcept : count(o.count), deeper(std::move(o.deeper)) {
      for (uint32_t i = 0; i < count; ++i) slot[i] = o.slot[i];
      o.count = 0;
      o.deeper.clear();
    }
    TPool& operator=(TPool&& o) noexcept {
      if (this != &o) {
        Free();
        count = o.count;
        for (uint32_t i = 0; i < count; ++i) slot[i] = o.slot[i];
        deeper = std::move(o.deeper);
        o.count = 0;
        o.deeper.clear();
      }
      return *this;
    }
    ~TPool() { Free(); }
    bool HasRoom() const { return count < kMaxPooled || deeper.size() < kMaxDeeperPooled; }
    [[gnu::always_inline]] void Put(const TCallSlot& f) {
      if (count < kMaxPooled) slot[count++] = f;
      else deeper.push_back(f);
    }
    TCallSlot Take() {
      if (!deeper.empty()) {
        const TCallSlot f = deeper.back();
        deeper.pop_back();
        return f;
      }
      return slot[--count];
    }
    void Free() {
      for (const TCallSlot& f : deeper) {
        VM_Destroy(f.table);
        DestroyCajVariant(f.result);
      }
      deeper.clear();
      for (uint32_t i = 0; i < count; ++i) {
        VM_Destroy(slot[i].table);
        DestroyCajVariant(slot[i].result);
      }
      count = 0;
    }
  };
  TPool pool;
  std::vector<TTypeRec*> argVTypes;  // the arguments' types as their values carry them
  // Var (1) and const (2) parameters: their entries refer to the variable, a const one's
  // marked read-only.
  std::vector<uint8_t> argByRef;
  // A script procedure's body: the token index of its entry (found once), the result type.
  int32_t entryIdx = -1;
  TTypeRec* resultType = nullptr;
  bool keepsResult = false;  // a script function whose frame keeps its result value
  bool pureNever = false;    // RunPureCall does not take its function (-3): not asked again
  bool textNever = false;    // nor RunTextPureCall
  bool globalNever = false;  // nor RunGlobalRoutine
  // RunRealPureSite's program of the arguments (RunKeptRealSite), and how often one was made
  // for the site: a site whose variables change their types again and again makes no more.
  std::unique_ptr<TRealSiteKept, TRealSiteKeptFree> realKept;
  uint8_t realKeptMade = 0;
  // A library function that reads only its arguments (DirectFunctionOf), called with pure
  // arguments: run on them where they lie, its result written into the operand's slot.
  TDirectFunction direct = nullptr;
  std::vector<TValue> directArgs;  // values for the arguments that are not read in place
  // Such a function whose arguments are pure but for a script function's text given alone to a
  // string parameter: called as any library routine here; whole loop passes call it directly,
  // the script function's call made in the frame its site keeps.
  TDirectFunction passDirect = nullptr;
  // What the body's var section made when it was last read: the token after it (where the
  // body's begin stands), the names and types of its variables, and the tables it was read
  // against. A kept frame holds these variables, reset, and enters the body at bodyIdx
  // while those tables stay as they were: reading the section again would make the same.
  int32_t bodyIdx = -1;
  std::vector<std::string> localNames;
  std::vector<TTypeRec*> localTypes;
  TVarSectionKey localsKey;
};

namespace {

// What a compiled name resolution depends on; checked before every run of the form.
struct TCContext {
  const TTypeManager* types = nullptr;
  size_t typeNames = 0;
  uint64_t varsVersion = 0;
  uint64_t procVersion = 0;
  bool localsNull = true;
  uint32_t localsCount = 0;
  struct LocalCheck {
    uint32_t slot;
    uint32_t hash;
    std::string name;
  };
  std::vector<LocalCheck> locals;  // every local slot the form reads, with its name
  // The last local table whose names were found as above, and its version then: a call's
  // table is kept from call to call, and an unchanged table needs no second look.
  mutable const TIfList* heldLocals = nullptr;
  mutable uint64_t heldVersion = 0;
  // Compiled under a with list of one object (a method's SELF): its declared class and its
  // instance's class, on which the fields' places depend, and the number of variables the
  // fields read need. Nil without a with list.
  TTypeRec* withType = nullptr;
  TTypeRec* withInstClass = nullptr;
  uint32_t withFieldsNeeded = 0;
};

// The object of a with list the compiled forms can read fields of: one entry, an object not
// freed. Anything else (records, several entries) is left to the tokens.
TCreatedClass* LoneWithObject(TIfList* withList, TTypeRec** type) {
  if (!withList || withList->Count() != 1) return nullptr;
  TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(withList->GetItem(0)));
  if (!entry || !entry->VType || entry->VType->Kind != CSV_Class) return nullptr;
  auto* inst = static_cast<TCreatedClass*>(entry->Link);
  if (!inst || inst->Freed || !inst->Vars) return nullptr;
  *type = entry->VType;
  return inst;
}

}  // namespace

struct TIfPasScript::TCExpr {
  TIfPasToken stopOn = CSTI_SemiColon;
  int32_t startIdx = 0;
  int32_t endIdx = 0;
  std::vector<TCOperand> operands;
  std::vector<TPerformType> ops;
  std::vector<uint8_t> levels;
  bool append = false;  // var + string literal: appended in place when the var is the target
  bool numeric = false;  // only literals and variables, no calls: may run on native numbers
  // The operands (>= 0) and operators (-1 - index) in the order of their application: the
  // three levels applied left to right, as a postfix sequence.
  std::vector<int8_t> postfix;
  TCContext ctx;        // kept on the outermost expression only
  // RestOnlyReadsTarget's answer for the operands' shapes (-1 not worked out) and the script
  // routines they call, kept for the tokens and the routine table it was worked out for.
  int8_t restReads = -1;
  uint64_t restReadsGeneration = ~0ull;
  uint64_t restReadsProcVersion = ~0ull;
  std::vector<const TProcedure*> restReadsProcs;
  // GrownPartReadsPlainly's answer for the first operand (-1 not worked out), kept the same way.
  int8_t grownPlain = -1;
  uint64_t grownPlainGeneration = ~0ull;
  uint64_t grownPlainProcVersion = ~0ull;
};

struct TIfPasScript::TCompiledStore {
  struct Assign {
    TCOperand target;
    TCExpr* expr = nullptr;  // the right side, compiled with the same context, or nil
    TCContext ctx;
    bool call = false;  // not an assignment: a call of the procedure or function `target`
    // Whether RunElementMethodAssignment may take it (-1 not yet worked out), and the number
    // of its operands that run an element's method.
    int8_t elementMethods = -1;
    // Whether its value calls anything (-1 not yet worked out): such an assignment of the
    // program's variable in its own block may run as one on the variables' storage.
    int8_t valueCalls = -1;
  };
  uint64_t generation = ~0ull;
  std::vector<TCExpr*> exprAt;
  std::vector<uint8_t> exprTries;
  std::vector<bool> exprNever;
  std::vector<Assign*> assignAt;
  std::vector<uint8_t> assignTries;
  std::vector<bool> assignNever;
  // A form refused since no element held an object to find a field's place in (set by
  // CompileElementObjectField while a form is compiled): by the token, the count of objects
  // made when it was refused, kNotWaiting for none. Such a form is tried again once objects
  // were made since, within its tries.
  static constexpr uint64_t kNotWaiting = ~0ull;
  std::vector<uint64_t> exprWait;
  std::vector<uint64_t> assignWait;
  bool refusedForObject = false;
  std::vector<std::unique_ptr<TCExpr>> exprs;
  std::vector<std::unique_ptr<Assign>> assigns;
  TCContext* compiling = nullptr;  // where CompileOperand records local slots
};

void TIfPasScript::TCompiledStoreFree::operator()(TCompiledStore* s) const { delete s; }

TIfPasScript::TCompiledStore* TIfPasScript::CompiledStore() {
  if (!compiled_) compiled_.reset(new TCompiledStore());
  TCompiledStore* st = compiled_.get();
  const size_t n = Parser.Tokens().size();
  if (st->generation != Parser.Generation() || st->exprAt.size() != n) {
    st->exprs.clear();
    st->assigns.clear();
    st->exprAt.assign(n, nullptr);
    st->exprTries.assign(n, 0);
    st->exprNever.assign(n, false);
    st->assignAt.assign(n, nullptr);
    st->assignTries.assign(n, 0);
    st->assignNever.assign(n, false);
    st->exprWait.assign(n, TCompiledStore::kNotWaiting);
    st->assignWait.assign(n, TCompiledStore::kNotWaiting);
    st->generation = Parser.Generation();
  }
  return st;
}

inline TIfPasScript::TCompiledStore* TIfPasScript::CurrentStore() {
  TCompiledStore* st = compiled_.get();
  if (st && st->generation == Parser.Generation() && st->exprAt.size() == Parser.Tokens().size()) return st;
  return CompiledStore();
}

TTypeRec* TIfPasScript::AnonType(uint16_t kind) {
  if (anonTypes_ != Types || !Types || anonGeneration_ != Types->AnonGeneration) {
    for (auto& t : anon_) t = nullptr;
    anonTypes_ = Types;
    anonGeneration_ = Types ? Types->AnonGeneration : 0;
  }
  TTypeRec*& t = anon_[kind & 31];
  if (!t || t->Kind != kind || t->Ext) t = TM_Add(Types, "", kind, nullptr);
  return t;
}

namespace {

void FillContext(TCContext& c, const TTypeManager* types, TIfList* variables, TIfList* procedures, TIfList* locals) {
  c.types = types;
  c.typeNames = types ? types->ByName.size() : 0;
  c.varsVersion = variables ? variables->Version() : 0;
  c.procVersion = procedures ? procedures->Version() : 0;
  c.localsNull = locals == nullptr;
  c.localsCount = VM_Count(locals);
}

bool ContextHolds(const TCContext& c, const TTypeManager* types, TIfList* variables, TIfList* procedures,
                  TIfList* withList, TIfList* locals) {
  if (c.withType) {
    TTypeRec* type = nullptr;
    TCreatedClass* inst = LoneWithObject(withList, &type);
    if (!inst || type != c.withType || inst->ClassType != c.withInstClass || inst->Vars->Count() < c.withFieldsNeeded)
      return false;
  } else if (withList && withList->Count() != 0) {
    return false;
  }
  if (c.types != types || !types || c.typeNames != types->ByName.size()) return false;
  if (c.varsVersion != (variables ? variables->Version() : 0)) return false;
  if (c.procVersion != (procedures ? procedures->Version() : 0)) return false;
  if (c.localsNull != (locals == nullptr) || c.localsCount != VM_Count(locals)) return false;
  if (c.locals.empty() || (locals == c.heldLocals && locals->Version() == c.heldVersion)) return true;
  for (const auto& l : c.locals) {
    auto* nv = static_cast<TIFNamedVariable*>(locals->GetItem(l.slot));
    if (!nv || nv->NameHash != l.hash || nv->Name != l.name) return false;
  }
  c.heldLocals = locals;
  c.heldVersion = locals->Version();
  return true;
}

}  // namespace

// Arguments whose evaluation changes nothing (literals and variables, in brackets too, and
// direct calls that cannot fail): a call may read some of them where they lie after the others
// were evaluated.
bool TIfPasScript::PureArgs(const TCOperand& o) const {
  for (const TCExpr* e : o.args)
    if (!PureArgsOf(e)) return false;
  return true;
}

// Arguments a direct call may take: pure ones, or direct calls that may fail (StrGet's index
// out of range) of such arguments. A direct function changes nothing, so the arguments are
// still read in the tokens' order and the first failure stops the call where it stops the
// tokens; only the passes, which must know beforehand that nothing fails, need PureArgsOf.
bool TIfPasScript::DirectArgsOf(const TCExpr* e) const {
  for (const TCOperand& x : e->operands) {
    if (x.kind == TCOperand::kCall && x.direct && x.nPrefix == 0) continue;
    if ((x.kind == TCOperand::kElement || x.kind == TCOperand::kElementField || x.kind == TCOperand::kParen) &&
        x.sub && DirectArgsOf(x.sub))
      continue;
    if (x.kind == TCOperand::kRecordField) continue;
    if (x.kind == TCOperand::kCall || x.kind == TCOperand::kMember || x.kind == TCOperand::kElement ||
        x.kind == TCOperand::kElementField || x.kind == TCOperand::kParen)
      return false;
  }
  return true;
}

bool TIfPasScript::PureArgsOf(const TCExpr* e) const {
  for (const TCOperand& x : e->operands) {
    // A direct library call that reads only its own arguments, which are pure themselves (its
    // `direct` is set only then), and can neither fail nor change anything: evaluating it
    // among another call's arguments changes nothing the others read.
    if (x.kind == TCOperand::kCall && x.direct && x.nPrefix == 0 && DirectFunctionCannotFail(x.direct) &&
        PureArgs(x))
      continue;
    // An element of an array (of strings, given to Length, Copy or Pos), or its record's field,
    // at a pure index: reading it changes nothing, and an index out of range fails in the
    // arguments' order.
    if ((x.kind == TCOperand::kElement || x.kind == TCOperand::kElementField) && x.sub && PureArgsOf(x.sub)) continue;
    // A record variable's field: reading it changes nothing.
    if (x.kind == TCOperand::kRecordField) continue;
    if (x.kind == TCOperand::kCall || x.kind == TCOperand::kMember || x.kind == TCOperand::kElement ||
        x.kind == TCOperand::kRecordField || x.kind == TCOperand::kElementField)
      return false;
    if (x.kind == TCOperand::kParen && !PureArgsOf(x.sub)) return false;
  }
  return true;
}

namespace {
int32_t RecordFieldPlace(const TTypeRec* t, std::string_view name);
uint16_t RecordFieldKind(const TTypeRec* t, int32_t place);

// The element type of array variable `var`; nil where it is no array.
TTypeRec* ElementTypeOf(const TIfVariant* var) {
  return var && var->VType && var->VType->Kind == CSV_Array ? GetTypeLink(static_cast<TTypeRec*>(var->VType->Ext))
                                                            : nullptr;
}

// A record's CHAR field, a record variable's or an element's (Name.Field, Name[index].Field).
template <class Operand>
bool CharField(const Operand& o) {
  return (o.kind == Operand::kRecordField || o.kind == Operand::kElementField) && o.fieldKind == CSV_Char;
}

// Element operand `o` made its element's field at `place` (the element of type `et`, the field
// of kind `kind`), the parser moved past the field's name; false, `o` left as it was, for a
// field of any kind but a number, BOOLEAN or STRING (or a record's CHAR, which CompileExpr takes
// only compared with StrGet's character).
template <class Operand>
bool ElementFieldOperand(Operand& o, TIfPascalParser& parser, int32_t place, TTypeRec* et, uint16_t kind) {
  if (kind != CSV_SInt32 && kind != CSV_UByte && kind != CSV_Extended && kind != CSV_Real && kind != CSV_Double &&
      kind != CSV_Bool && kind != CSV_String && !(kind == CSV_Char && et && et->Kind == CSV_Record))
    return false;
  parser.Next();
  o.kind = Operand::kElementField;
  o.field = static_cast<uint32_t>(place);
  o.record = et;
  o.fieldKind = kind;
  o.endIdx = parser.CurrentIndex();
  return true;
}
}  // namespace

bool TIfPasScript::CompileOperand(TIfList* locals, TCOperand& o, int depth) {
  TCompiledStore* st = compiled_.get();
  const TIfPasToken tok = Parser.CurrTokenID();
  o.startIdx = Parser.CurrentIndex();
  switch (tok) {
    case CSTI_Integer:
    case CSTI_HexInt: {
      const int64_t x = IntegerLiteralValue(Parser.GetToken(), tok == CSTI_HexInt);
      o.kind = TCOperand::kInt;
      o.ival = static_cast<int32_t>(x);
      Parser.Next();
      break;
    }
    case CSTI_Real:
      o.kind = TCOperand::kReal;
      o.rval = StrToReal(Parser.GetToken());
      Parser.Next();
      break;
    case CSTI_String:
    case CSTI_Char:
      o.kind = TCOperand::kStr;
      o.sval = ReadStringLiteral();
      break;
    case CSTI_OpenRound: {
      Parser.Next();
      o.kind = TCOperand::kParen;
      o.sub = CompileExpr(locals, CSTI_CloseRound, depth + 1);
      if (!o.sub || Parser.CurrTokenID() != CSTI_CloseRound) return false;
      Parser.Next();
      break;
    }
    case CSTI_Identifier: {
      const std::string name = Parser.GetToken();
      if (st->compiling && st->compiling->withType) {
        // The with object's members come first, as the tokens look names up.
        TTypeRec* type = nullptr;
        TCreatedClass* inst = LoneWithObject(compiledWith_, &type);
        if (!inst) return false;
        TIfVariant* field = nullptr;
        if (GetClassVariable2(inst, type, name, true, field)) {
          const int32_t at = VM_IndexOf(inst->Vars, field);
          if (at < 0) return false;
          o.kind = TCOperand::kField;
          o.slot = static_cast<uint32_t>(at);
          st->compiling->withFieldsNeeded = std::max(st->compiling->withFieldsNeeded, o.slot + 1);
          Parser.Next();
          break;
        }
        TProcedure* m = nullptr;
        if (GetClassProcedure(nullptr, type, name, true, m)) return false;
      }
      if (TypeNamedHere(name)) return false;  // casts, class references and constructors
      int32_t i = locals ? VM_Find(locals, name) : -1;
      if (i >= 0) {
        o.kind = TCOperand::kLocal;
        o.slot = static_cast<uint32_t>(i);
        auto* nv = static_cast<TIFNamedVariable*>(locals->GetItem(o.slot));
        st->compiling->locals.push_back({o.slot, nv->NameHash, nv->Name});
        Parser.Next();
        break;
      }
      i = VM_Find(Variables, name);
      if (i >= 0) {
        o.kind = TCOperand::kGlobal;
        o.slot = static_cast<uint32_t>(i);
        Parser.Next();
        break;
      }
      // Under a with list nothing is called: a call could free the object whose fields the
      // form reads.
      if (st->compiling && st->compiling->withType) return false;
      const int32_t pi = ProcedureNamedHere(name);
      if (pi < 0) return false;
      TProcedure* p = PM_Get(Procedures, static_cast<uint32_t>(pi));
      if (!p || p->ClassType || (p->Mode == 0 && p->Owner && p->Owner != this)) return false;
      if (p->Mode != 0 && p->Mode != 1 && p->Mode != 2) return false;
      o.kind = TCOperand::kCall;
      o.proc = p;
      o.isFunction = ms2i(p->Decl) != 0;
      if (p->Mode == 0) {
        o.resultType = GetTypeLink(IntProcDefParam(*this, p->Decl, 0));
        // A string result is kept as well: its text moves out to the caller at each return.
        o.keepsResult = o.resultType && (ScalarKind(o.resultType->Kind) || o.resultType->Kind == CSV_String);
      }
      Parser.Next();
      const int32_t n = IntProcDefParamCount(p->Decl);
      if (Parser.CurrTokenID() == CSTI_OpenRound) {
        o.paren = true;
        if (n == 0) {
          Parser.Next();
          if (Parser.CurrTokenID() != CSTI_CloseRound) return false;
        }
        for (int32_t k = 1; k <= n; ++k) {
          Parser.Next();
          std::string pname = IntProcDefName(p->Decl, k);
          const uint8_t byRef = pname.empty() ? 0 : pname[0] == '!' ? 1 : pname[0] == '^' ? 2 : 0;
          if (byRef) pname.erase(0, 1);
          TTypeRec* type = IntProcDefParam(*this, p->Decl, k);
          if (!GetTypeLink(type)) return false;
          o.argStart.push_back(Parser.CurrentIndex());
          TCExpr* a = nullptr;
          if (byRef) {
            // A var or const argument compiled only as a lone variable's name: the designator
            // the tokens would read is then that variable itself. A script routine's may also
            // be an array's element or a record's field (Name[index], Name.Field,
            // Name[index].Field), found at the call as the tokens find it.
            TCOperand v;
            v.startIdx = Parser.CurrentIndex();
            if (Parser.CurrTokenID() != CSTI_Identifier || !CompileOperand(locals, v, depth + 1) ||
                v.nPrefix != 0 || CharField(v) ||
                (v.kind != TCOperand::kLocal && v.kind != TCOperand::kGlobal &&
                 !(p->Mode == 0 && byRef == 1 && (v.kind == TCOperand::kElement || v.kind == TCOperand::kRecordField ||
                                    v.kind == TCOperand::kElementField))))
              return false;
            auto holder = std::make_unique<TCExpr>();
            holder->stopOn = CSTI_CloseRound;
            holder->startIdx = v.startIdx;
            holder->endIdx = Parser.CurrentIndex();
            holder->operands.push_back(std::move(v));
            holder->postfix.push_back(0);
            a = holder.get();
            compiled_->exprs.push_back(std::move(holder));
          } else {
            a = CompileExpr(locals, CSTI_CloseRound, depth + 1);
          }
          if (!a) return false;
          if (Parser.CurrTokenID() != (k == n ? CSTI_CloseRound : CSTI_Comma)) return false;
          o.args.push_back(a);
          o.argTypes.push_back(type);
          o.argVTypes.push_back(byRef ? nullptr : GetTypeLink(type));
          o.argByRef.push_back(byRef);
          o.argNames.push_back(std::move(pname));
        }
        Parser.Next();
      } else if (n > 0) {
        return false;
      }
      if (p->Mode == 1 && (o.paren || n == 0) && o.args.size() <= kMaxOperands &&
          std::all_of(o.args.begin(), o.args.end(), [&](const TCExpr* a) { return DirectArgsOf(a); })) {
        TTypeRec* rt = GetTypeLink(TypeOfRef(static_cast<uint32_t>(ms2i(p->Decl))));
        if (rt && ScalarKind(rt->Kind)) o.direct = DirectFunctionOf(p);
        // StrToInt and StrToFloat: called as any library routine here, directly by whole passes.
        if (!o.direct && rt && ScalarKind(rt->Kind)) o.passDirect = PassFunctionOf(p);
      } else if (p->Mode == 1 && o.paren && o.args.size() <= kMaxOperands && o.args.size() == o.argTypes.size()) {
        bool texts = false;
        bool others = true;
        // A script function of a string result kept in its frame, without prefix.
        const auto scriptText = [](const TCOperand& x) {
          return x.kind == TCOperand::kCall && x.nPrefix == 0 && !x.direct && x.proc && x.proc->Mode == 0 &&
                 x.keepsResult && x.resultType && x.resultType->Kind == CSV_String;
        };
        for (size_t k = 0; k < o.args.size() && others; ++k) {
          const TCExpr* a = o.args[k];
          const TCOperand* lone = a && a->operands.size() == 1 ? &a->operands[0] : nullptr;
          const TTypeRec* at = GetTypeLink(o.argTypes[k]);
          const bool textParam = at && at->Kind == CSV_String && !o.argByRef[k];
          if (lone && scriptText(*lone) && textParam) {
            texts = true;
            continue;
          }
          if (a && textParam && a->operands.size() > 1 && a->operands.size() <= kMaxOperands &&
              std::all_of(a->ops.begin(), a->ops.end(), [](TPerformType op) { return op == PtPlus; })) {
            // A concatenation with such texts among pure operands: the passes put it together
            // part by part, each function called at its turn.
            bool called = false, pure = true;
            for (const TCOperand& x : a->operands) {
              if (scriptText(x)) {
                called = true;
                continue;
              }
              // Pure as PureArgsOf takes an operand.
              if (x.kind == TCOperand::kCall)
                pure = pure && x.direct && x.nPrefix == 0 && DirectFunctionCannotFail(x.direct) && PureArgs(x);
              else if (x.kind == TCOperand::kElement || x.kind == TCOperand::kElementField ||
                       x.kind == TCOperand::kParen)
                pure = pure && x.sub && PureArgsOf(x.sub);
              else if (x.kind == TCOperand::kMember)
                pure = false;
            }
            if (called && pure) {
              texts = true;
              continue;
            }
          }
          others = a && PureArgsOf(a);
        }
        TTypeRec* rt = GetTypeLink(TypeOfRef(static_cast<uint32_t>(ms2i(p->Decl))));
        if (texts && others && rt && ScalarKind(rt->Kind)) o.passDirect = DirectFunctionOf(p);
      }
      break;
    }
    default:
      return false;
  }
  if ((o.kind == TCOperand::kLocal || o.kind == TCOperand::kGlobal) && Parser.CurrTokenID() == CSTI_OpenBlock &&
      !CompileElement(locals, o, depth))
    return false;
  o.endIdx = Parser.CurrentIndex();
  // Name[index].Field of an array of objects (CompileElementObjectField).
  if (o.kind == TCOperand::kElement && Parser.CurrTokenID() == CSTI_Period && !CompileElementObjectField(locals, o))
    return false;
  if (o.kind == TCOperand::kElement && Parser.CurrTokenID() == CSTI_Period) {
    // Name[index].Field of an array of records: a field of a number, BOOLEAN or STRING kind,
    // as Name.Field of a record variable (CompileMember).
    TTypeRec* et = ElementTypeOf(GetVarLink(o.elementLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot)));
    if (!et || et->Kind != CSV_Record) return false;
    Parser.Next();
    if (Parser.CurrTokenID() != CSTI_Identifier) return false;
    const int32_t fi = RecordFieldPlace(et, Parser.GetToken());
    if (!ElementFieldOperand(o, Parser, fi, et, RecordFieldKind(et, fi))) return false;
  }
  if ((o.kind == TCOperand::kLocal || o.kind == TCOperand::kGlobal) && Parser.CurrTokenID() == CSTI_Period &&
      !CompileMember(locals, o))
    return false;
  if (o.kind >= TCOperand::kLocal && IsSelector(Parser.CurrTokenID())) return false;
  return true;
}

namespace {

// A record's field's place by its name, as the tokens find it in the type's field list ("NAME
// ref " per field).
int32_t RecordFieldPlace(const TTypeRec* t, std::string_view name) {
  const auto* r = static_cast<const TIFSRecordType*>(t->Ext);
  if (!r) return -1;
  std::string_view f = r->Fields;
  int32_t idx = 0;
  size_t i = 0;
  while (i < f.size()) {
    const size_t sp = f.find(' ', i);
    if (sp == std::string_view::npos) break;
    if (f.substr(i, sp - i) == name) return idx;
    const size_t sp2 = f.find(' ', sp + 1);
    if (sp2 == std::string_view::npos) break;
    i = sp2 + 1;
    ++idx;
  }
  return -1;
}

// The kind of the values of the field at `place` of record type `t` (as its values are made).
uint16_t RecordFieldKind(const TTypeRec* t, int32_t place) {
  const auto* r = static_cast<const TIFSRecordType*>(t->Ext);
  if (!r || place < 0) return CSV_NONE;
  std::string_view f = r->Fields;
  size_t i = 0;
  for (int32_t idx = 0; i < f.size(); ++idx) {
    const size_t sp = f.find(' ', i);
    if (sp == std::string_view::npos) break;
    const size_t sp2 = f.find(' ', sp + 1);
    if (sp2 == std::string_view::npos) break;
    if (idx == place) {
      uint32_t ref = 0;
      for (size_t k = sp + 1; k < sp2; ++k) {
        if (f[k] < '0' || f[k] > '9') return CSV_NONE;
        ref = ref * 10 + static_cast<uint32_t>(f[k] - '0');
      }
      TTypeRec* ft = GetTypeLink(ResolveTypeRef(t->Registry, ref));
      return ft ? ft->Kind : CSV_NONE;
    }
    i = sp2 + 1;
  }
  return CSV_NONE;
}

}  // namespace

// Obj.Member and Obj.Method(arguments) on an object variable: the operand's extent, found as
// GetIdentifier reads it (a method's arguments to their closing bracket); its value is read
// by the tokens at every run. Under a with list nothing is called.
bool TIfPasScript::CompileMember(TIfList* locals, TCOperand& o) {
  // Off, such expressions are read from the tokens as a whole (tests compare).
  if (!CompiledStatements || (compiled_->compiling && compiled_->compiling->withType)) return false;
  TIfVariant* var = GetVarLink(o.kind == TCOperand::kLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot));
  if (var && var->VType && var->VType->Kind == CSV_Record) {
    // Name.Field of a record variable, or Name.A.B.Field through records inside it (a few
    // levels): a field of a number or BOOLEAN kind, read and written where it lies by the
    // numbers of whole loop passes and of the listed statements, and by the tokens elsewhere; a
    // STRING field read where it lies by the same numbers (compared, or given to a library call
    // that cannot fail). Anything else behind it (an array, an object) is left to them.
    TIfVariant* rec = var;
    TRecordPath via;
    while (true) {
      Parser.Next();
      if (Parser.CurrTokenID() != CSTI_Identifier) return false;
      const int32_t fi = RecordFieldPlace(rec->VType, Parser.GetToken());
      TIfList* els = rec->Elements();
      if (fi < 0 || !els || static_cast<uint32_t>(fi) >= els->Count()) return false;
      TIfVariant* fv = GetVarLink(static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(fi))));
      Parser.Next();
      if (fv && fv->VType && fv->VType->Kind == CSV_Record && Parser.CurrTokenID() == CSTI_Period) {
        // A record inside the record: one level further in.
        if (via.n >= TRecordPath::kMost) return false;
        via.field[via.n] = fi;
        via.type[via.n] = rec->VType;
        ++via.n;
        rec = fv;
        continue;
      }
      const uint16_t k = fv && fv->VType ? fv->VType->Kind : CSV_NONE;
      // A CHAR field too, which CompileExpr takes only compared with StrGet's character.
      if (k != CSV_SInt32 && k != CSV_UByte && k != CSV_Extended && k != CSV_Real && k != CSV_Double && k != CSV_Bool &&
          k != CSV_String && k != CSV_Char)
        return false;
      o.fieldKind = k;
      o.elementLocal = o.kind == TCOperand::kLocal;
      o.kind = TCOperand::kRecordField;
      o.field = static_cast<uint32_t>(fi);
      o.record = rec->VType;
      o.via = via;
      o.endIdx = Parser.CurrentIndex();
      return true;
    }
  }
  if (!var || !var->VType || var->VType->Kind != CSV_Class) return false;
  Parser.Next();
  if (Parser.CurrTokenID() != CSTI_Identifier) return false;
  const std::string member = Parser.GetToken();
  Parser.Next();
  if (Parser.CurrTokenID() == CSTI_OpenRound) {
    TProcedure* m = nullptr;
    if (!GetClassProcedure(nullptr, var->VType, member, false, m) || !m) return false;
    if (!Parser.SkipBrackets()) return false;
    const TTypeRec* rt = ms2i(m->Decl) != 0 ? GetTypeLink(IntProcDefParam(*this, m->Decl, 0)) : nullptr;
    o.memberText = rt && rt->Kind == CSV_String;
  }
  o.kind = TCOperand::kMember;
  o.endIdx = Parser.CurrentIndex();
  return true;
}

// Name[index].Field of an array of objects of one class: a field of a number, BOOLEAN or
// STRING kind, read where it lies by the numbers of the listed statements and of whole loop
// passes, and by the tokens elsewhere (as a record element's field is). Its place among an
// object's variables is the one the member lookup finds for an object of the array's own class,
// found here from such an object among the elements; each read checks again that the element
// holds a live object of that very class (anything else is read, and fails, as the tokens read
// it). As a target the same: the numbers write the field where they find it so, and leave
// anything else to the tokens before the statement.
bool TIfPasScript::CompileElementObjectField(TIfList* locals, TCOperand& o) {
  TIfVariant* var = GetVarLink(o.elementLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot));
  TTypeRec* et = ElementTypeOf(var);
  if (!et || et->Kind != CSV_Class) return true;
  TIfList* els = var->Elements();
  TCreatedClass* inst = nullptr;
  for (uint32_t k = 0; els && k < els->Count() && !inst; ++k) {
    const TIfVariant* e = GetVarLink(static_cast<TIfVariant*>(els->GetItem(k)));
    auto* c = e && e->VType == et ? static_cast<TCreatedClass*>(e->Link) : nullptr;
    if (c && !c->Freed && c->Vars && c->ClassType == et) inst = c;
  }
  if (!inst) {
    compiled_->refusedForObject = true;
    return false;
  }
  Parser.Next();
  if (Parser.CurrTokenID() != CSTI_Identifier) return false;
  TIfVariant* field = nullptr;
  if (!GetClassVariable2(inst, et, Parser.GetToken(), false, field)) return CompileElementMethodValue(o, et);
  const int32_t at = VM_IndexOf(inst->Vars, field);
  const TIfVariant* lv = GetVarLink(field);
  return at >= 0 && ElementFieldOperand(o, Parser, at, et, lv && lv->VType ? lv->VType->Kind : CSV_NONE);
}

// Name[index].Method or Name[index].Method(arguments), a function of the array's class (or an
// ancestor's) used as a value: the assignment around it is compiled, and the operand itself is
// read by the tokens from its first token at every run, as an object variable's member is
// (kMember), so that the element's index, a nil or freed element, an object of another class
// and the call fail or run exactly as calc reads them. Only an extent GetIdentifier ends where
// this one ends: nothing after the member that would carry the reading on.
bool TIfPasScript::CompileElementMethodValue(TCOperand& o, TTypeRec* et) {
  const std::string member = Parser.GetToken();
  const int32_t memberIdx = Parser.CurrentIndex();
  TProcedure* m = nullptr;
  if (!GetClassProcedure(nullptr, et, member, false, m) || !m || m->Mode != 0 || ms2i(m->Decl) == 0) return false;
  Parser.Next();
  const bool bare = Parser.CurrTokenID() != CSTI_OpenRound;
  if (!bare && !Parser.SkipBrackets()) return false;
  const TIfPasToken after = Parser.CurrTokenID();
  if (after == CSTI_Period || after == CSTI_OpenBlock || after == CSTI_Dereference || after == CSTI_OpenRound ||
      after == CSTI_Assignment)
    return false;
  o.kind = TCOperand::kMember;
  o.memberText = false;
  o.elementMember = true;
  o.endIdx = Parser.CurrentIndex();
  // Without brackets, the method may run without its tokens (RunElementMember).
  o.memberIdx = bare ? memberIdx : -1;
  o.elementClass = et;
  return true;
}

// Name[index].Method (a compiled element member without arguments) worked out without its
// tokens where nothing of it can fail or differ: the index a LONGINT literal or variable in
// range, the element a live object of the array's class or one derived from it, its method (the
// one the general path finds for that object's class) one the native readers of REAL and text
// functions take, and the levels and native stack the general path would enter well within
// their limits. Anything else is left untouched to the tokens, which read it from its start.
int TIfPasScript::RunElementMember(TCOperand& o, TIfList* locals, TIfVariant* slot, int32_t margin) {
  if (o.memberIdx < 0 || !o.elementClass || !o.sub || !CompiledStatements || !ObjectPaths) return -1;
  if (compiledWith_ && compiledWith_->Count() != 0) return -1;
  const TCExpr* index = o.sub;
  if (index->operands.size() != 1 || index->operands[0].nPrefix != 0) return -1;
  const TCOperand& io = index->operands[0];
  int32_t i = 0;
  if (io.kind == TCOperand::kInt) {
    i = io.ival;
  } else if (io.kind == TCOperand::kLocal || io.kind == TCOperand::kGlobal) {
    const TIfVariant* iv = GetVarLink(io.kind == TCOperand::kLocal ? VM_Get(locals, io.slot) : VM_Get(Variables, io.slot));
    if (!iv || !iv->VType || iv->VType->Kind != CSV_SInt32) return -1;
    i = iv->V.ts32;
  } else {
    return -1;
  }
  TIfVariant* arr = GetVarLink(o.elementLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot));
  if (!arr || !arr->VType || arr->VType->Kind != CSV_Array) return -1;
  TIfList* els = arr->Elements();
  if (!els || i < 0 || static_cast<uint32_t>(i) >= els->Count()) return -1;
  TIfVariant* ev = GetVarLink(static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(i))));
  if (!ev || ev->VType != o.elementClass) return -1;
  TCreatedClass* const inst = ev->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(ev->Link) : nullptr;
  if (!inst || inst->Freed || !inst->Vars || !inst->ClassType) return -1;
  if (!o.metFound || o.metClass != inst->ClassType) {
    // The method as the general path finds it for this object's class: one no field of that
    // name hides, with a result.
    const int32_t saved = Parser.CurrentIndex();
    Parser.SetCurrentIndex(o.memberIdx);
    const std::string member = Parser.GetToken();
    TIfVariant* field = nullptr;
    TProcedure* m = nullptr;
    if (GetClassVariable2(inst, ev->VType, member, false, field) ||
        !GetClassProcedure(inst, ev->VType, member, false, m) || !m || m->Mode != 0 || ms2i(m->Decl) == 0)
      m = nullptr;
    TTypeRec* rt = m ? GetTypeLink(IntProcDefParam(*this, m->Decl, 0)) : nullptr;
    Parser.SetCurrentIndex(saved);
    if (Error.ErrorCode != 0) return -1;
    o.metClass = inst->ClassType;
    o.metMethod = rt ? m : nullptr;
    o.metResult = rt;
    o.metFound = true;
  }
  TProcedure* const m = o.metMethod;
  if (!m) return -1;
  // The levels the general path enters before the method's body (the operand's name, its
  // index, the member and the call, and those of a call around it) are the caller's `margin`.
  const int32_t kMargin = margin;
  const uint16_t rk = o.metResult->Kind;
  if (rk == CSV_Real || rk == CSV_Double || rk == CSV_Extended) {
    long double value = 0;
    if (RunRealMethod(inst, m, value, kMargin) != 1) return -1;
    slot->VType = o.metResult;
    if (rk == CSV_Extended) slot->V.textended = value;
    else slot->V.tdouble = static_cast<double>(value);
  } else if (rk == CSV_String || rk == CSV_Char) {
    if (RunTextMethod(inst, m, o.metResult, slot, kMargin) != 1) return -1;
  } else {
    return -1;
  }
  innerBlock_ = false;
  Parser.SetCurrentIndex(o.endIdx);
  return 1;
}

// Length(Name[index].Method), the argument alone an element's member that RunElementMember
// runs: the text's length, typed as the library's Length gives it. The argument's and the
// call's levels are in the margin given to it; nothing else happens on the way.
int TIfPasScript::RunLengthOfElementMember(TCOperand& o, TIfList* locals, TIfVariant* slot) {
  if (o.args.size() != 1 || o.argByRef.size() != 1 || o.argByRef[0] || o.argStart.size() != 1) return -1;
  TCExpr* a = o.args[0];
  if (!a || a->operands.size() != 1) return -1;
  TCOperand& m = a->operands[0];
  if (m.nPrefix != 0 || m.kind != TCOperand::kMember || !m.elementMember || m.memberIdx < 0) return -1;
  if (Error.ErrorCode != 0 || !DirectIsLength(DirectFunctionOf(o.proc))) return -1;
  TIfVariant text;
  if (RunElementMember(m, locals, &text, 12) != 1) return -1;
  const uint16_t k = text.VType ? text.VType->Kind : CSV_NONE;
  if (k != CSV_String && k != CSV_Char) return -1;
  slot->VType = GetTypeLink(TypeOfRef(static_cast<uint32_t>(ms2i(o.proc->Decl))));
  if (!slot->VType || slot->VType->Kind != CSV_SInt32) return -1;
  slot->V.ts32 = k == CSV_String ? static_cast<int32_t>(text.Str.size()) : 1;
  Parser.SetCurrentIndex(o.endIdx);
  return 1;
}

// Name[index] on an array variable, one index and no selector after it: the index compiled as
// calc reads it up to its closing bracket. Under a with list the tokens read it (the index's
// names would look at the with object first).
bool TIfPasScript::CompileElement(TIfList* locals, TCOperand& o, int depth) {
  // Off, such expressions are read from the tokens as a whole (tests compare).
  if (!CompiledStatements || (compiled_->compiling && compiled_->compiling->withType)) return false;
  TIfVariant* var = GetVarLink(o.kind == TCOperand::kLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot));
  if (!var || !var->VType || var->VType->Kind != CSV_Array) return false;
  Parser.Next();
  TCExpr* index = CompileExpr(locals, CSTI_CloseBlock, depth + 1);
  if (!index || Parser.CurrTokenID() != CSTI_CloseBlock) return false;
  Parser.Next();
  o.elementLocal = o.kind == TCOperand::kLocal;
  o.kind = TCOperand::kElement;
  o.sub = index;
  return true;
}

TIfPasScript::TCExpr* TIfPasScript::CompileExpr(TIfList* locals, TIfPasToken stopOn, int depth) {
  if (depth > kMaxNesting) return nullptr;
  auto e = std::make_unique<TCExpr>();
  e->stopOn = stopOn;
  e->startIdx = Parser.CurrentIndex();
  while (true) {
    const TIfPasToken tok = Parser.CurrTokenID();
    if (tok == stopOn || EndsExpression(tok)) break;
    if (tok == CSTI_EOF) return nullptr;
    if (e->operands.size() > e->ops.size()) {
      // As calc reads it: only an assignment's expression ends at a name.
      if (tok == CSTI_Identifier && stopOn == CSTI_SemiColon) break;
      TPerformType op{};
      const int level = OperatorOf(tok, op);
      if (!level) return nullptr;
      e->ops.push_back(op);
      e->levels.push_back(static_cast<uint8_t>(level));
      Parser.Next();
      continue;
    }
    if (e->operands.size() >= kMaxOperands) return nullptr;
    TCOperand o;
    while (Parser.CurrTokenID() == CSTI_Minus || Parser.CurrTokenID() == CSTII_not ||
           Parser.CurrTokenID() == CSTI_Plus) {
      if (o.nPrefix >= kMaxPrefix) return nullptr;
      o.prefix[o.nPrefix++] = Parser.CurrTokenID();
      Parser.Next();
    }
    if (!CompileOperand(locals, o, depth)) return nullptr;
    e->operands.push_back(std::move(o));
  }
  // An expression that is empty or ends on an operator is an error the tokens report.
  if (e->operands.empty() || e->operands.size() != e->ops.size() + 1) return nullptr;
  // A record's CHAR field only as one side of a comparison whose other is StrGet's character,
  // the expression's whole: nothing else of the compiled forms reads a CHAR field.
  for (const TCOperand& o : e->operands) {
    if (!CharField(o)) continue;
    const TCOperand& other = e->operands[&o == &e->operands[0] ? 1 : 0];
    if (o.nPrefix != 0 || e->operands.size() != 2 || !IsComparison(e->ops[0]) || other.kind != TCOperand::kCall ||
        other.nPrefix != 0 || !DirectIsStrGet(other.direct))
      return nullptr;
  }
  e->endIdx = Parser.CurrentIndex();
  e->append = e->operands.size() == 2 && e->ops[0] == PtPlus && e->operands[0].nPrefix == 0 &&
              (e->operands[0].kind == TCOperand::kLocal || e->operands[0].kind == TCOperand::kGlobal) &&
              e->operands[1].nPrefix == 0 && e->operands[1].kind == TCOperand::kStr;
  e->numeric = true;
  for (const TCOperand& o : e->operands) {
    if (o.kind == TCOperand::kStr || o.kind == TCOperand::kParen || o.kind == TCOperand::kCall ||
        o.kind == TCOperand::kMember || o.kind == TCOperand::kElement || o.kind == TCOperand::kRecordField ||
        o.kind == TCOperand::kElementField)
      e->numeric = false;
    for (uint8_t k = 0; k < o.nPrefix; ++k)
      if (o.prefix[k] == CSTII_not) e->numeric = false;
  }
  for (TPerformType op : e->ops)
    if (op != PtPlus && op != ptMinus && op != PtMul && op != ptDiv && op != PtIntDiv && op != PtIntMod &&
        op != PtGreater && op != PtLess && op != PtEqual && op != PtNotEqual && op != PtGreaterEqual &&
        op != PtLessEqual)
      e->numeric = false;
  {
    // Levels bind as calc applies them: all of level 1 left to right, then 2, then 3.
    std::vector<int8_t> opStack;
    e->postfix.push_back(0);
    for (size_t i = 0; i < e->ops.size(); ++i) {
      while (!opStack.empty() && e->levels[static_cast<size_t>(opStack.back())] <= e->levels[i]) {
        e->postfix.push_back(static_cast<int8_t>(-1 - opStack.back()));
        opStack.pop_back();
      }
      opStack.push_back(static_cast<int8_t>(i));
      e->postfix.push_back(static_cast<int8_t>(i + 1));
    }
    while (!opStack.empty()) {
      e->postfix.push_back(static_cast<int8_t>(-1 - opStack.back()));
      opStack.pop_back();
    }
  }
  TCExpr* raw = e.get();
  compiled_->exprs.push_back(std::move(e));
  return raw;
}

int TIfPasScript::RunCompiledCalc(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn) {
  const int32_t idx = Parser.CurrentIndex();
  if (idx < 0 || !CompiledExpressions) return -1;
  TCompiledStore* st = CurrentStore();
  const auto i = static_cast<size_t>(idx);
  if (i >= st->exprAt.size() || st->exprNever[i]) return -1;
  if (st->exprWait[i] != TCompiledStore::kNotWaiting) {
    if (st->exprWait[i] == objectsMade_) return -1;  // still no object made to look at
    st->exprWait[i] = TCompiledStore::kNotWaiting;
  }
  TCExpr* e = st->exprAt[i];
  if (e && e->stopOn != stopOn) return -1;
  TIfList* const savedWith = compiledWith_;
  struct RestoreWith {
    TIfList*& at;
    TIfList* was;
    ~RestoreWith() { at = was; }
  } restoreWith{compiledWith_, savedWith};
  if (!e || !ContextHolds(e->ctx, Types, Variables, Procedures, withList, locals)) {
    TTypeRec* withType = nullptr;
    TCreatedClass* withInst = nullptr;
    if (withList && withList->Count() != 0) {
      // Off, every expression under a with list is read from the tokens (tests compare).
      if (!CompiledStatements) return -1;
      withInst = LoneWithObject(withList, &withType);
      if (!withInst) return -1;
    }
    if (st->exprTries[i] >= kMaxTries) {
      st->exprNever[i] = true;
      return -1;
    }
    ++st->exprTries[i];
    TCContext ctx;
    FillContext(ctx, Types, Variables, Procedures, locals);
    ctx.withType = withType;
    ctx.withInstClass = withInst ? withInst->ClassType : nullptr;
    st->compiling = &ctx;
    compiledWith_ = withList;
    st->refusedForObject = false;
    e = CompileExpr(locals, stopOn, 0);
    st->compiling = nullptr;
    Parser.SetCurrentIndex(idx);
    st->exprAt[i] = e;
    if (!e) {
      if (st->refusedForObject && st->exprTries[i] < kMaxTries)
        st->exprWait[i] = objectsMade_;
      else
        st->exprNever[i] = true;
      return -1;
    }
    e->ctx = std::move(ctx);
  }
  compiledWith_ = withList;
  return EvalCompiled(e, locals, target) ? 1 : 0;
}

int TIfPasScript::RunCompiledAssignment(TIfList* withList, TIfList* locals) {
  void* a = FindCompiledAssignment(withList, locals);
  return a ? RunPreparedAssignment(a, withList, locals) : -1;
}

void* TIfPasScript::FindCompiledAssignment(TIfList* withList, TIfList* locals) {
  const int32_t idx = Parser.CurrentIndex();
  if (idx < 0 || !CompiledExpressions || Parser.CurrTokenID() != CSTI_Identifier) return nullptr;
  TCompiledStore* st = CurrentStore();
  const auto i = static_cast<size_t>(idx);
  if (i >= st->assignAt.size() || st->assignNever[i]) return nullptr;
  if (st->assignWait[i] != TCompiledStore::kNotWaiting) {
    if (st->assignWait[i] == objectsMade_) return nullptr;  // still no object made to look at
    st->assignWait[i] = TCompiledStore::kNotWaiting;
  }
  TCompiledStore::Assign* a = st->assignAt[i];
  if (!a || !ContextHolds(a->ctx, Types, Variables, Procedures, withList, locals)) {
    if (withList && withList->Count() != 0) return nullptr;
    if (st->assignTries[i] >= kMaxTries) {
      st->assignNever[i] = true;
      return nullptr;
    }
    ++st->assignTries[i];
    auto made = std::make_unique<TCompiledStore::Assign>();
    FillContext(made->ctx, Types, Variables, Procedures, locals);
    st->compiling = &made->ctx;
    st->refusedForObject = false;
    const bool compiled = CompileOperand(locals, made->target, 0);
    const TIfPasToken after = Parser.CurrTokenID();
    const bool ok = compiled &&
                    (made->target.kind == TCOperand::kLocal || made->target.kind == TCOperand::kGlobal ||
                     made->target.kind == TCOperand::kElement || made->target.kind == TCOperand::kRecordField ||
                     (made->target.kind == TCOperand::kElementField && made->target.record &&
                      (made->target.record->Kind == CSV_Record || made->target.record->Kind == CSV_Class))) &&
                    made->target.nPrefix == 0 && !CharField(made->target) && after == CSTI_Assignment;
    // A statement that is a call alone, ended where a statement ends.
    made->call = compiled && !ok && made->target.kind == TCOperand::kCall &&
                 (after == CSTI_SemiColon || after == CSTII_end || after == CSTII_else || after == CSTII_until ||
                  after == CSTII_Except || after == CSTII_Finally);
    st->compiling = nullptr;
    Parser.SetCurrentIndex(idx);
    // Refused only for want of an object to find a field's place in: tried again once objects
    // were made, within the statement's tries.
    const auto waitForObject = [&] {
      if (!st->refusedForObject || st->assignTries[i] >= kMaxTries) return false;
      st->assignAt[i] = nullptr;
      st->assignWait[i] = objectsMade_;
      return true;
    };
    if (!ok && !made->call) {
      if (waitForObject()) return nullptr;
      st->assignAt[i] = nullptr;
      st->assignNever[i] = true;
      return nullptr;
    }
    if (ok) {
      Parser.SetCurrentIndex(made->target.endIdx + 1);
      st->compiling = &made->ctx;
      st->refusedForObject = false;
      made->expr = CompileExpr(locals, CSTI_SemiColon, 0);
      st->compiling = nullptr;
      Parser.SetCurrentIndex(idx);
      if (!made->expr && waitForObject()) return nullptr;
    }
    a = made.get();
    st->assignAt[i] = a;
    st->assigns.push_back(std::move(made));
  }
  return a;
}

bool TIfPasScript::AssignmentWaitsForObject(int32_t idx) const {
  const TCompiledStore* st = compiled_.get();
  return st && idx >= 0 && st->generation == Parser.Generation() && static_cast<size_t>(idx) < st->assignWait.size() &&
         st->assignWait[static_cast<size_t>(idx)] != TCompiledStore::kNotWaiting;
}

bool TIfPasScript::AssignmentWaitOver(int32_t idx) const {
  const TCompiledStore* st = compiled_.get();
  if (!st || idx < 0 || st->generation != Parser.Generation() || static_cast<size_t>(idx) >= st->assignWait.size())
    return false;
  const auto i = static_cast<size_t>(idx);
  // Compiled meanwhile (the tokens ran it once objects were made), or due to be tried again.
  return st->assignAt[i] || (st->assignWait[i] != TCompiledStore::kNotWaiting && st->assignWait[i] != objectsMade_);
}

bool TIfPasScript::ListWaitOver(const std::vector<int32_t>& waiting) const {
  for (const int32_t at : waiting)
    if (AssignmentWaitOver(at)) return true;
  return false;
}

void TIfPasScript::CompiledAssignmentInfo(const void* handle, int32_t& end, bool& callsNothing) const {
  // Without calls, running the expression cannot change what its compiled names depend on.
  struct Walk {
    static bool CallsNothing(const TCExpr* e) {
      for (const TCOperand& o : e->operands) {
        if (o.kind == TCOperand::kCall || o.kind == TCOperand::kMember) return false;
        if (o.sub && !CallsNothing(o.sub)) return false;
      }
      return true;
    }
  };
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  // A call standing alone ends where its operand ends.
  end = a->expr ? a->expr->endIdx : a->call ? a->target.endIdx : -1;
  callsNothing = a->expr && Walk::CallsNothing(a->expr);
  if (a->target.kind == TCOperand::kElement || a->target.kind == TCOperand::kElementField)
    callsNothing = callsNothing && a->target.sub && Walk::CallsNothing(a->target.sub);
}

namespace {

// The operands, operators and order of a numeric expression as TNumericAssignment gives them.
template <class Expr>
bool NumericOperands(const Expr* e, TNumericAssignment& out) {
  using Operand = std::decay_t<decltype(e->operands[0])>;
  if (!e || !e->numeric) return false;
  for (const Operand& o : e->operands) {
    TNumericAssignment::Operand n;
    switch (o.kind) {
      case Operand::kInt: n.kind = 0; break;
      case Operand::kReal: n.kind = 1; break;
      case Operand::kLocal: n.kind = 2; break;
      case Operand::kGlobal: n.kind = 3; break;
      default: return false;
    }
    for (uint8_t k = 0; k < o.nPrefix; ++k) {
      if (o.prefix[k] == CSTI_Minus)
        n.negated = !n.negated;
      else if (o.prefix[k] != CSTI_Plus)
        return false;
    }
    n.ival = o.ival;
    n.rval = o.rval;
    n.slot = o.slot;
    out.operands.push_back(n);
  }
  for (TPerformType op : e->ops) out.ops.push_back(static_cast<uint8_t>(op));
  out.postfix = e->postfix;
  return true;
}

}  // namespace


bool TIfPasScript::CompiledAssignmentHolds(const void* handle, TIfList* withList, TIfList* locals) const {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  return ContextHolds(a->ctx, Types, Variables, Procedures, withList, locals);
}

namespace {

bool PassOperator(TPerformType op) {
  return op == PtPlus || op == ptMinus || op == PtMul || op == ptDiv || op == PtIntDiv || op == PtIntMod ||
         op == PtGreater || op == PtLess || op == PtEqual || op == PtNotEqual || op == PtGreaterEqual ||
         op == PtLessEqual || op == PtAnd || op == ptOr;
}

}  // namespace

namespace {

// Script functions' calls among the operands, in brackets too.
bool CallsScript(const TNumericAssignment& n) {
  if (!n.sites.empty()) return true;
  for (const auto& sub : n.subs)
    if (sub && CallsScript(*sub)) return true;
  return false;
}

// Operands joined by + alone, none of them in brackets or calling a script function inside a
// library call's arguments: script functions' calls stand among the operands themselves.
bool ConcatOfTexts(const TNumericAssignment& n) {
  if (n.operands.size() < 2 || !n.subs.empty()) return false;
  for (const uint8_t op : n.ops)
    if (op != PtPlus) return false;
  for (const TDirectCallForm& c : n.calls)
    for (const TDirectCallForm::Arg& a : c.args)
      if (a.num && CallsScript(*a.num)) return false;
  return true;
}

// The operands of a compiled expression as whole loop passes describe them: numbers with direct
// library calls of pure arguments among them.
template <class Operand, class Expr>
struct TPassForm {
  TIfPasScript& self;
  // Elements of array variables taken (kinds 8 and 9): for the list's one-by-one numbers, and
  // for conditions of if statements in whole loop passes, which check every element they read.
  bool elements = false;
  bool Call(const Operand& o, TDirectCallForm& c) {
    const TDirectFunction fn = o.direct ? o.direct : o.passDirect;
    if (!fn || o.args.size() != o.argTypes.size()) return false;
    c.fn = fn;
    c.resultType = GetTypeLink(self.TypeOfRef(static_cast<uint32_t>(ms2i(o.proc->Decl))));
    for (size_t k = 0; k < o.args.size(); ++k) {
      const Expr* a = o.args[k];
      TDirectCallForm::Arg arg;
      arg.type = GetTypeLink(o.argTypes[k]);
      if (!arg.type) return false;
      const Operand* lone = a->operands.size() == 1 && a->operands[0].nPrefix == 0 ? &a->operands[0] : nullptr;
      if (o.argByRef[k]) {
        // StrGet's text, a var parameter given a variable's name (as CompileOperand takes it):
        // read where it lies, the variable bound as the tokens bind it when the call is made.
        if (o.argByRef[k] != 1 || !DirectIsStrGet(fn) || !lone || arg.type->Kind != CSV_String ||
            (lone->kind != Operand::kLocal && lone->kind != Operand::kGlobal))
          return false;
        arg.kind = lone->kind == Operand::kLocal ? 1 : 2;
        arg.slot = lone->slot;
        arg.byRef = true;
        c.args.push_back(std::move(arg));
        continue;
      }
      if (lone && lone->kind == Operand::kStr) {
        arg.kind = 0;
        arg.text = lone->sval;
      } else if (lone && arg.type->Kind == CSV_String &&
                 (lone->kind == Operand::kLocal || lone->kind == Operand::kGlobal)) {
        arg.kind = lone->kind == Operand::kLocal ? 1 : 2;
        arg.slot = lone->slot;
      } else if (lone && arg.type->Kind == CSV_String && lone->kind == Operand::kCall && !lone->direct &&
                 lone->proc && lone->proc->Mode == 0 && lone->keepsResult && lone->resultType &&
                 lone->resultType->Kind == CSV_String) {
        // A script function's text given to the string parameter: its call site, which the
        // passes make in the frame the site keeps (or leave to the general path).
        arg.kind = 3;
        arg.num = std::make_shared<TNumericAssignment>();
        TNumericAssignment::Operand x;
        x.kind = 6;
        arg.num->operands.push_back(x);
        arg.num->postfix.push_back(0);
        arg.num->sites.push_back(lone);
        arg.num->siteKinds.push_back(CSV_String);
      } else {
        // Numbers, with calls that PureArgs lets stand among a direct call's arguments; or a
        // concatenation given to a string parameter, script functions' texts among its parts.
        arg.kind = 3;
        arg.num = std::make_shared<TNumericAssignment>();
        if (!Numbers(a, *arg.num, true)) return false;
        if (CallsScript(*arg.num) && !(arg.type->Kind == CSV_String && ConcatOfTexts(*arg.num))) return false;
      }
      c.args.push_back(std::move(arg));
    }
    return true;
  }
  bool Numbers(const Expr* e, TNumericAssignment& n, bool calls) {
    for (TPerformType op : e->ops)
      if (!PassOperator(op)) return false;
    for (const Operand& o : e->operands) {
      TNumericAssignment::Operand x;
      switch (o.kind) {
        case Operand::kInt: x.kind = 0; break;
        case Operand::kReal: x.kind = 1; break;
        case Operand::kLocal: x.kind = 2; break;
        case Operand::kGlobal: x.kind = 3; break;
        case Operand::kStr:
          x.kind = 7;
          x.text = o.sval;
          break;
        case Operand::kCall: {
          if (!calls) return false;
          if (!o.direct && !o.passDirect) {
            // A script function of numbers (or of a text, which the passes take as a part of a
            // concatenation or a side of a comparison): whether its frame and body suit the
            // passes is for them to find out (DescribeScriptCall).
            if (!o.proc || o.proc->Mode != 0 || !o.keepsResult || !o.resultType ||
                (o.resultType->Kind != CSV_SInt32 && o.resultType->Kind != CSV_Extended &&
                 o.resultType->Kind != CSV_Real && o.resultType->Kind != CSV_Double &&
                 o.resultType->Kind != CSV_Bool && o.resultType->Kind != CSV_String))
              return false;
            x.kind = 6;
            n.sites.push_back(&o);
            n.siteKinds.push_back(o.resultType->Kind);
            break;
          }
          TDirectCallForm c;
          if (!Call(o, c)) return false;
          x.kind = 4;
          n.calls.push_back(std::move(c));
          break;
        }
        case Operand::kMember:
          // A method of texts (whether the passes call it natively is for them to find out,
          // TextMemberForPasses): its site among the script calls.
          if (!calls || !o.memberText) return false;
          x.kind = 6;
          n.sites.push_back(&o);
          n.siteKinds.push_back(CSV_String);
          break;
        case Operand::kParen: {
          auto sub = std::make_shared<TNumericAssignment>();
          if (!o.sub || !Numbers(o.sub, *sub, calls)) return false;
          x.kind = 5;
          n.subs.push_back(std::move(sub));
          break;
        }
        case Operand::kRecordField:
          // A record variable's field: read where it lies, the record checked as it is read.
          x.kind = o.elementLocal ? 10 : 11;
          x.field = static_cast<int32_t>(o.field);
          x.record = o.record;
          x.via = o.via;
          break;
        case Operand::kElement:
        case Operand::kElementField: {
          auto sub = std::make_shared<TNumericAssignment>();
          if (!elements || !o.sub || !Numbers(o.sub, *sub, calls)) return false;
          x.kind = o.elementLocal ? 8 : 9;
          if (o.kind == Operand::kElementField) {
            x.field = static_cast<int32_t>(o.field);
            x.record = o.record;
            x.fieldKind = o.fieldKind;
          }
          x.sub = static_cast<uint32_t>(n.subs.size());
          n.subs.push_back(std::move(sub));
          break;
        }
        default: return false;
      }
      // Signs, or nots (the prefixes apply leftmost first: both kinds together are left to
      // the tokens).
      for (uint8_t k = 0; k < o.nPrefix; ++k) {
        if (o.prefix[k] == CSTI_Minus)
          x.negated = !x.negated;
        else if (o.prefix[k] == CSTII_not)
          x.notted = !x.notted;
        else if (o.prefix[k] != CSTI_Plus)
          return false;
      }
      for (uint8_t k = 0; k < o.nPrefix; ++k)
        if (o.prefix[k] == CSTII_not)
          for (uint8_t m = 0; m < o.nPrefix; ++m)
            if (o.prefix[m] == CSTI_Minus) return false;
      x.ival = o.ival;
      x.rval = o.rval;
      x.slot = x.kind == 4   ? static_cast<uint32_t>(n.calls.size() - 1)
               : x.kind == 5 ? static_cast<uint32_t>(n.subs.size() - 1)
               : x.kind == 6 ? static_cast<uint32_t>(n.sites.size() - 1)
                             : o.slot;
      n.operands.push_back(x);
    }
    for (TPerformType op : e->ops) n.ops.push_back(static_cast<uint8_t>(op));
    n.postfix = e->postfix;
    return true;
  }
};

// `out` made afresh with the target `t` of an assignment as TNumericAssignment gives it, but for
// an element's index and field: a variable, or a record variable's field; false where signs
// stand before the field.
template <class Operand>
bool NumericTarget(const Operand& t, TNumericAssignment& out) {
  out = TNumericAssignment();
  out.targetLocal = t.kind == Operand::kLocal;
  out.targetSlot = t.slot;
  if (t.kind == Operand::kRecordField) {
    if (t.nPrefix != 0) return false;
    out.targetLocal = t.elementLocal;
    out.targetField = static_cast<int32_t>(t.field);
    out.targetRecord = t.record;
    out.targetVia = t.via;
  }
  return true;
}

}  // namespace

bool TIfPasScript::CompiledAssignmentNumeric(const void* handle, TNumericAssignment& out) const {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  const TCExpr* e = a->expr;
  if (!e || a->call) return false;
  if (!NumericTarget(a->target, out)) return false;
  if (a->target.kind != TCOperand::kElement && a->target.kind != TCOperand::kRecordField &&
      a->target.kind != TCOperand::kElementField && e->numeric)
    return NumericOperands(e, out);
  // Brackets, nots and elements of arrays, read or written: the numbers without calls (nothing
  // then can resize an array while the statement runs).
  TPassForm<TCOperand, TCExpr> f{const_cast<TIfPasScript&>(*this), true};
  if (a->target.kind == TCOperand::kElement || a->target.kind == TCOperand::kElementField) {
    if (!a->target.sub || a->target.nPrefix != 0) return false;
    out.targetLocal = a->target.elementLocal;
    out.targetIndex = std::make_shared<TNumericAssignment>();
    if (!f.Numbers(a->target.sub, *out.targetIndex, false)) return false;
    if (a->target.kind == TCOperand::kElementField) {
      out.targetField = static_cast<int32_t>(a->target.field);
      out.targetRecord = a->target.record;
      out.targetFieldKind = a->target.fieldKind;
    }
  }
  return f.Numbers(e, out, false);
}

// The forms whole loop passes take: numbers with direct library calls among them, and the
// string assignments below. Only the shapes are described here; whether the kinds the
// variables have now suit them is for the pass to decide.
bool TIfPasScript::CompiledAssignmentPassNumeric(const void* handle, TNumericAssignment& out) {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  if (a->call || !a->expr || a->target.kind == TCOperand::kElement || a->target.kind == TCOperand::kElementField)
    return false;
  if (!NumericTarget(a->target, out)) return false;
  // Elements too: the passes read each where it lies, among calls that resize nothing.
  TPassForm<TCOperand, TCExpr> f{*this, true};
  return f.Numbers(a->expr, out, true);
}

// A condition compiled when the tokens read it once is kept even where what follows it is wrong
// (`if i = 4) then`: the tokens stop at the bracket and fail there). A statement run from the
// compiled form must fail there too, so the form stands for the condition only where the word
// the statement reads next (then, do, of) follows it.
bool TIfPasScript::EndsAtItsWord(const TCExpr& e, TIfPasToken stopOn) {
  if (stopOn != CSTII_then && stopOn != CSTII_do && stopOn != CSTII_of) return true;
  const auto& tokens = Parser.Tokens();
  return e.endIdx >= 0 && static_cast<size_t>(e.endIdx) < tokens.size() &&
         tokens[static_cast<size_t>(e.endIdx)].Kind == stopOn;
}

int TIfPasScript::CompiledCondition(int32_t idx, TIfList* locals, TNumericAssignment& out, TIfPasToken stopOn,
                                    bool elements) {
  TCompiledStore* st = compiled_.get();
  if (!st || idx < 0 || st->generation != Parser.Generation() || static_cast<size_t>(idx) >= st->exprAt.size())
    return 0;
  const auto i = static_cast<size_t>(idx);
  const TCExpr* e = st->exprAt[i];
  if (!e) return st->exprNever[i] ? -1 : 0;
  if (e->stopOn != stopOn || !EndsAtItsWord(*e, stopOn)) return -1;
  if (!ContextHolds(e->ctx, Types, Variables, Procedures, nullptr, locals)) return 0;
  out = TNumericAssignment();
  TPassForm<TCOperand, TCExpr> f{*this, elements};
  return f.Numbers(e, out, true) ? 1 : -1;
}

const void* TIfPasScript::CompiledConditionAt(int32_t idx, TIfList* locals, TIfPasToken stopOn) {
  TCompiledStore* st = compiled_.get();
  if (!st || idx < 0 || st->generation != Parser.Generation() || static_cast<size_t>(idx) >= st->exprAt.size())
    return nullptr;
  const TCExpr* e = st->exprAt[static_cast<size_t>(idx)];
  if (!e || e->stopOn != stopOn || !EndsAtItsWord(*e, stopOn) ||
      !ContextHolds(e->ctx, Types, Variables, Procedures, nullptr, locals))
    return nullptr;
  return e;
}

bool TIfPasScript::CompiledFormStands(int32_t idx, const void* form) const {
  const TCompiledStore* st = compiled_.get();
  return form && st && idx >= 0 && st->generation == Parser.Generation() &&
         st->exprAt.size() == Parser.Tokens().size() && static_cast<size_t>(idx) < st->exprAt.size() &&
         st->exprAt[static_cast<size_t>(idx)] == form;
}

int32_t TIfPasScript::CompiledConditionEnd(const void* form) {
  return form ? static_cast<const TCExpr*>(form)->endIdx : -1;
}

bool TIfPasScript::CompiledAssignmentString(const void* handle, TStringAssignment& out) {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  if (a->call || !a->expr || a->target.kind == TCOperand::kElement || a->target.kind == TCOperand::kElementField)
    return false;
  const TCExpr* e = a->expr;
  out = TStringAssignment();
  if (a->target.kind == TCOperand::kRecordField) {
    // A record variable's field given a literal, or grown by one: r.f := r.f + 'text'.
    const TCOperand& t = a->target;
    // A field of a record inside the record is left to the tokens.
    if (t.nPrefix != 0 || t.via.n != 0) return false;
    out.targetLocal = t.elementLocal;
    out.targetSlot = t.slot;
    out.targetField = static_cast<int32_t>(t.field);
    out.targetRecord = t.record;
    if (e->operands.size() == 1 && e->operands[0].kind == TCOperand::kStr && e->operands[0].nPrefix == 0) {
      out.givenLiteral = true;
      out.literal = e->operands[0].sval;
      return true;
    }
    const TCOperand* from = e->operands.size() == 2 ? &e->operands[0] : nullptr;
    if (!from || e->ops[0] != PtPlus || from->nPrefix != 0 || from->kind != TCOperand::kRecordField ||
        from->elementLocal != t.elementLocal || from->slot != t.slot || from->field != t.field ||
        from->record != t.record || e->operands[1].nPrefix != 0 || e->operands[1].kind != TCOperand::kStr)
      return false;
    out.append = true;
    out.sourceLocal = t.elementLocal;
    out.sourceSlot = t.slot;
    out.literal = e->operands[1].sval;
    return true;
  }
  out.targetLocal = a->target.kind == TCOperand::kLocal;
  out.targetSlot = a->target.slot;
  if (e->append) {
    out.append = true;
    out.sourceLocal = e->operands[0].kind == TCOperand::kLocal;
    out.sourceSlot = e->operands[0].slot;
    out.literal = e->operands[1].sval;
    return true;
  }
  // v := v + w and v := v + F(arguments) of a direct library call: the variable's name alone,
  // then one operand without prefix.
  if (e->operands.size() == 2 && e->ops[0] == PtPlus && e->operands[0].nPrefix == 0 &&
      e->operands[1].nPrefix == 0 &&
      (e->operands[0].kind == TCOperand::kLocal || e->operands[0].kind == TCOperand::kGlobal) &&
      e->operands[0].endIdx == e->operands[0].startIdx + 1) {
    const TCOperand& added = e->operands[1];
    out.append = true;
    out.sourceLocal = e->operands[0].kind == TCOperand::kLocal;
    out.sourceSlot = e->operands[0].slot;
    if (added.kind == TCOperand::kLocal || added.kind == TCOperand::kGlobal) {
      if (added.endIdx != added.startIdx + 1) return false;
      out.appendKind = 2;
      out.addedLocal = added.kind == TCOperand::kLocal;
      out.addedSlot = added.slot;
      return true;
    }
    if (added.kind != TCOperand::kCall) return false;
    if (!added.direct) {
      // A script function of a string result kept in its frame.
      if (!added.proc || added.proc->Mode != 0 || !added.keepsResult || !added.resultType ||
          added.resultType->Kind != CSV_String)
        return false;
      out.appendKind = 3;
      out.site = &added;
      return true;
    }
    TPassForm<TCOperand, TCExpr> f{*this};
    out.appendKind = 1;
    return f.Call(added, out.call);
  }
  if (e->operands.size() == 1 && e->operands[0].kind == TCOperand::kStr && e->operands[0].nPrefix == 0) {
    out.givenLiteral = true;
    out.literal = e->operands[0].sval;
    return true;
  }
  if (e->operands.size() != 1 || e->operands[0].kind != TCOperand::kCall || e->operands[0].nPrefix != 0)
    return false;
  // A lone call as the numbers form reads it: its arguments, its function and result type.
  TNumericAssignment n;
  if (!CompiledAssignmentPassNumeric(handle, n) || n.calls.size() != 1) return false;
  out.call = std::move(n.calls[0]);
  return true;
}

bool TIfPasScript::CompiledTextEdit(const void* handle, TTextEditForm& out) {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  if (!a->call) return false;
  const TCOperand& o = a->target;
  const TTextEdit edit = TextEditOf(o.proc);
  if (o.kind != TCOperand::kCall || edit == kEditNone || o.nPrefix != 0 || !o.paren || o.args.size() != 3 ||
      o.argTypes.size() != 3 || o.argByRef.size() != 3)
    return false;
  out = TTextEditForm();
  out.edit = edit;
  // The var parameter: Delete's first, Insert's second, StrSet's third.
  const size_t textArg = edit == kEditDelete ? 0 : edit == kEditInsert ? 1 : 2;
  // A variable's name alone (not an element, a field or anything read after it).
  const auto plainName = [](const TCOperand* x) {
    return x && (x->kind == TCOperand::kLocal || x->kind == TCOperand::kGlobal) && x->endIdx == x->startIdx + 1;
  };
  TPassForm<TCOperand, TCExpr> f{*this, false};
  TNumericAssignment charIndex;
  bool readsChar = false;
  for (size_t k = 0; k < 3; ++k) {
    const TCExpr* e = o.args[k];
    if (!e) return false;
    const TCOperand* lone = e->operands.size() == 1 && e->operands[0].nPrefix == 0 ? &e->operands[0] : nullptr;
    if (k == textArg) {
      if (o.argByRef[k] != 1 || !plainName(lone)) return false;
      out.targetLocal = lone->kind == TCOperand::kLocal;
      out.targetSlot = lone->slot;
      out.targetType = o.argTypes[k];
      continue;
    }
    const TTypeRec* pt = GetTypeLink(o.argTypes[k]);
    if (o.argByRef[k] || !pt) return false;
    if (pt->Kind == CSV_SInt32) {
      TNumericAssignment n;
      if (!f.Numbers(e, n, true)) return false;
      out.numbers.push_back(std::move(n));
      continue;
    }
    // Insert's text (a STRING parameter) or StrSet's character (a CHAR one): a literal (of one
    // character for a CHAR) or a variable's name.
    if ((pt->Kind != CSV_String && pt->Kind != CSV_Char) || !lone) return false;
    if (edit == kEditStrSet && pt->Kind == CSV_Char && lone->kind == TCOperand::kCall) {
      // StrGet(v, i): the character another (or the same) text holds at an index.
      if (!StrGetOfVariable(*lone, out, charIndex)) return false;
      readsChar = true;
      continue;
    }
    if (lone->kind == TCOperand::kStr) {
      if (pt->Kind == CSV_Char && lone->sval.size() != 1) return false;
      out.sourceKind = 0;
      out.literal = lone->sval;
    } else if (plainName(lone)) {
      out.sourceKind = lone->kind == TCOperand::kLocal ? 1 : 2;
      out.sourceSlot = lone->slot;
    } else {
      return false;
    }
  }
  if (out.numbers.size() != (edit == kEditDelete ? 2u : 1u)) return false;
  if (readsChar) out.numbers.push_back(std::move(charIndex));
  return true;
}

bool TIfPasScript::StrGetOfVariable(const TCOperand& call, TTextEditForm& out, TNumericAssignment& index) {
  // The library's StrGet called directly, its text a variable's name alone bound to its var
  // parameter and its index numbers the passes work out.
  if (call.nPrefix != 0 || !call.paren || !call.direct || !DirectIsStrGet(call.direct) || call.args.size() != 2 ||
      call.argTypes.size() != 2 || call.argByRef.size() != 2 || call.argByRef[0] != 1 || call.argByRef[1] != 0 ||
      !call.args[0] || !call.args[1])
    return false;
  const TCExpr* text = call.args[0];
  if (text->operands.size() != 1) return false;
  const TCOperand& v = text->operands[0];
  if (v.nPrefix != 0 || (v.kind != TCOperand::kLocal && v.kind != TCOperand::kGlobal) || v.endIdx != v.startIdx + 1)
    return false;
  const TTypeRec* tt = GetTypeLink(call.argTypes[0]);
  const TTypeRec* it = GetTypeLink(call.argTypes[1]);
  if (!tt || tt->Kind != CSV_String || !it || it->Kind != CSV_SInt32) return false;
  TPassForm<TCOperand, TCExpr> f{*this, false};
  if (!f.Numbers(call.args[1], index, true)) return false;
  out.sourceKind = v.kind == TCOperand::kLocal ? 3 : 4;
  out.sourceSlot = v.slot;
  out.sourceType = call.argTypes[0];
  return true;
}

bool TIfPasScript::CompiledArrayLength(const void* handle, TArrayLengthForm& out) {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  if (!a->call) return false;
  const TCOperand& o = a->target;
  if (o.kind != TCOperand::kCall || !IsSetArrayLength(o.proc) || o.nPrefix != 0 || !o.paren || o.args.size() != 2 ||
      o.argTypes.size() != 2 || o.argByRef.size() != 2 || !o.args[0] || !o.args[1])
    return false;
  // The array: a variable's name alone (not an element, a field or anything read after it).
  const TCExpr* arr = o.args[0];
  const TCOperand* lone = arr->operands.size() == 1 && arr->operands[0].nPrefix == 0 ? &arr->operands[0] : nullptr;
  if (o.argByRef[0] != 1 || !lone || (lone->kind != TCOperand::kLocal && lone->kind != TCOperand::kGlobal) ||
      lone->endIdx != lone->startIdx + 1)
    return false;
  const TTypeRec* pt = GetTypeLink(o.argTypes[1]);
  if (o.argByRef[1] || !pt || pt->Kind != CSV_SInt32) return false;
  out = TArrayLengthForm();
  out.targetLocal = lone->kind == TCOperand::kLocal;
  out.targetSlot = lone->slot;
  out.targetType = o.argTypes[0];
  TPassForm<TCOperand, TCExpr> f{*this, false};
  return f.Numbers(o.args[1], out.length, true);
}

int TIfPasScript::RunPreparedAssignment(void* handle, TIfList* withList, TIfList* locals) {
  auto* a = static_cast<TCompiledStore::Assign*>(handle);
  if (a->call && !withList && !locals && a->target.proc && a->target.proc->Mode == 0 && !a->target.resultType &&
      !a->target.globalNever) {
    // A procedure's call in the program's own block: with its arguments, run at once on the
    // program's variables where it reads and writes only those.
    const int site = RunGlobalSite(a->target.proc, Parser.CurrentIndex(), a->target.endIdx);
    if (site == 1) {
      siteRan_ = true;
      return 1;
    }
    if (site == -2 || site == -4) {
      TGivenBack back(*this, site);
      return RunCompiledCallStatement(a->target, locals);
    }
  }
  if (a->call) return RunCompiledCallStatement(a->target, locals);
  // Set for the general run of an assignment whose native run met a limit, put back on every
  // way out.
  TGivenBackHere offHere{*this};
  if (!withList && !locals && a->target.kind == TCOperand::kGlobal && a->target.nPrefix == 0 && a->expr) {
    if (a->valueCalls < 0) {
      int32_t end = -1;
      bool callsNothing = true;
      CompiledAssignmentInfo(a, end, callsNothing);
      a->valueCalls = callsNothing ? 0 : 1;
    }
    if (a->valueCalls == 1) {
      // `v := value` in the program's own block, the value calling routines that read and
      // write the program's variables (none of them v): run at once on their storage.
      const int site =
          RunGlobalSite(nullptr, Parser.CurrentIndex(), a->expr->endIdx, static_cast<int32_t>(a->target.slot));
      if (site == 1) {
        siteRan_ = true;
        return 1;
      }
      if (site == -2 && !pureOff_) {
        pureOff_ = true;
        offHere.set = true;
      }
      if (site == -4) offHere.chain = true;
    }
  }
  // An element or a record's field as the target: the tokens (the list's numbers take the
  // usual ones).
  if (a->target.kind == TCOperand::kElement || a->target.kind == TCOperand::kRecordField ||
      a->target.kind == TCOperand::kElementField)
    return -1;
  TIfVariant* v = a->target.kind == TCOperand::kLocal ? VM_Get(locals, a->target.slot)
                                                       : VM_Get(Variables, a->target.slot);
  {
    // GetIdentifier's own level of nesting, entered on the name.
    TNestGuard nest(*this);
    if (!nest.Enter()) return 0;
  }
  if (!v || (v->Flags & 1) || (GetVarLink(v)->Flags & 1)) return -1;
  TIfVariant* target = GetVarLink(v);
  if (!target->VType || target->VType->Kind == CSV_Property) return -1;
  Parser.SetCurrentIndex(a->target.endIdx + 1);
  if (!a->expr) return calc(withList, locals, target, CSTI_SemiColon) ? 1 : 0;
  // calc's own level, then its compiled form.
  TNestGuard nest(*this);
  if (!nest.Enter()) return 0;
  return EvalCompiled(a->expr, locals, target) ? 1 : 0;
}

int TIfPasScript::RunCompiledCallStatement(TCOperand& o, TIfList* locals) {
  // Inside function F, F alone names its RESULT: the tokens report what follows.
  if (!o.paren && o.isFunction && locals && o.proc == GetCurrProc() && VM_Find(locals, "RESULT") >= 0) return -1;
  // GetIdentifier's own level of nesting, entered on the name.
  TNestGuard nest(*this);
  if (!nest.Enter()) return 0;
  TIfVariant slot;
  bool owned = false;
  TIfVariant* v = RunCompiledCall(o, locals, &slot, owned, true);
  if (slot.VType && !PlainKind(slot.VType->Kind)) ChangeType(&slot, AnonType(CSV_SInt32));
  return v ? 1 : 0;
}

TIfVariant* TIfPasScript::EvalOperand(TCOperand& o, TIfList* locals, TIfVariant* slot, TIfVariant* target,
                                      bool& owned) {
  owned = false;
  const uint16_t tk = target->VType ? target->VType->Kind : CSV_NONE;
  // A name read as ReadOperand reads it, its own level included; the operand must end where
  // compiling found its extent, or it is not one calc would end there.
  auto readAsTokens = [&]() -> TIfVariant* {
    TIfVariant* v = nullptr;
    const int r = GetIdentifier(nullptr, locals, v, 0);
    if (r == 0) return nullptr;
    TIfVariant* c = OperandOfIdentifier(r, v);
    if (!c) return nullptr;
    owned = true;
    if (Parser.CurrentIndex() != o.endIdx) {
      DestroyCajVariant(c);
      owned = false;
      RunError(EErrorInExpression);
      return nullptr;
    }
    return c;
  };
  switch (o.kind) {
    case TCOperand::kInt:
      slot->VType = (tk == CSV_SByte || tk == CSV_UInt16 || tk == CSV_SInt16 || tk == CSV_UInt32 || tk == CSV_SInt32)
                        ? target->VType
                        : AnonType(CSV_SInt32);
      SetInteger(slot, o.ival);
      return slot;
    case TCOperand::kReal:
      slot->VType = (tk >= CSV_Real && tk <= CSV_Comp) ? target->VType : AnonType(CSV_Extended);
      SetReal(slot, o.rval);
      return slot;
    case TCOperand::kStr:
      slot->VType = AnonType(CSV_String);
      slot->Str = o.sval;
      return slot;
    case TCOperand::kParen: {
      // Into the operand's own empty slot, made what calc's fresh holder for brackets is: its
      // owner frees what it comes to hold, as it frees any slot.
      slot->VType = GetTypeLink(AnonType(CSV_Var));
      Parser.SetCurrentIndex(o.sub->startIdx);
      TNestGuard nest(*this);
      if (!nest.Enter() || !EvalCompiled(o.sub, locals, slot)) return nullptr;
      return slot;
    }
    case TCOperand::kLocal:
    case TCOperand::kGlobal:
    case TCOperand::kCall:
    case TCOperand::kField:
      break;
    case TCOperand::kRecordField:
    case TCOperand::kElementField:
      // Read as the tokens read it (the numbers read it where it lies).
      Parser.SetCurrentIndex(o.startIdx);
      return readAsTokens();
    case TCOperand::kElement: {
      // As GetIdentifier reads the element of an array variable: its own level, the index by
      // calc into a LONGINT holder (calc's level, then the index's compiled form), the element
      // in range, and then as ReadOperand takes a variable.
      Parser.SetCurrentIndex(o.startIdx);
      TIfVariant* var = o.elementLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot);
      TIfVariant* arr = GetVarLink(var);
      if (arr && arr->VType && arr->VType->Kind == CSV_Array) {
        TNestGuard nest(*this);
        if (!nest.Enter()) return nullptr;
        TIfList* els = nullptr;
        int32_t i = 0;
        if (!IndexInRange(arr, o.sub, locals, els, i)) return nullptr;
        if (Parser.CurrentIndex() != o.endIdx - 1 || Parser.CurrTokenID() != CSTI_CloseBlock) {
          // Not the extent found when compiling: not an operand calc would end there.
          RunError(EErrorInExpression);
          return nullptr;
        }
        Parser.Next();
        TIfVariant* element = static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(i)));
        TIfVariant* lv = GetVarLink(element);
        if (lv && lv->VType && PlainKind(lv->VType->Kind)) {
          CopyPlain(slot, lv);
          return slot;
        }
        TIfVariant* c = OperandOfIdentifier(1, element);
        owned = c != nullptr;
        return c;
      }
      // Anything else behind the name (a var parameter of another kind) as the tokens read it.
      return readAsTokens();
    }
    case TCOperand::kMember: {
      if (o.elementMember) {
        if (RunElementMember(o, locals, slot) == 1) return slot;
        Parser.SetCurrentIndex(o.startIdx);
        return readAsTokens();
      }
      // A library method (a string list's GetItem) is neither of the two below: straight to
      // the object paths.
      const bool library = MemberIsLibraryMethod(locals, o.startIdx);
      // A method of numbers that only reads its object's fields: worked out on plain integers.
      int32_t pure = 0;
      TTypeRec* pureType = nullptr;
      if (!library && RunPureMember(locals, o.startIdx, o.endIdx, 0, pure, &pureType) == 1) {
        slot->VType = pureType;
        slot->V.ts32 = pure;
        if (pureType->Kind == CSV_Bool) slot->V.tbool = static_cast<uint8_t>(pure);
        owned = false;
        return slot;
      }
      // A method of texts that only reads its object's fields: worked out on a native frame.
      if (!library && RunTextMember(locals, o.startIdx, o.endIdx, slot) == 1) {
        owned = false;
        return slot;
      }
      // A script function of an object, called by the object paths (Classes.cpp).
      TIfVariant* fast = nullptr;
      if (const int m = RunMemberValue(locals, o.startIdx, slot, fast); m >= 0) {
        if (m == 0) return nullptr;
        owned = fast != slot;
        if (Parser.CurrentIndex() == o.endIdx) return fast;
        // Not the extent found when compiling: not an operand calc would end there.
        if (owned) DestroyCajVariant(fast);
        owned = false;
        RunError(EErrorInExpression);
        return nullptr;
      }
      Parser.SetCurrentIndex(o.startIdx);
      return readAsTokens();
    }
  }
  Parser.SetCurrentIndex(o.startIdx);
  TNestGuard nest(*this);
  if (!nest.Enter()) return nullptr;
  TIfVariant* var = nullptr;
  if (o.kind == TCOperand::kLocal) {
    var = VM_Get(locals, o.slot);
  } else if (o.kind == TCOperand::kGlobal) {
    var = VM_Get(Variables, o.slot);
  } else if (o.kind == TCOperand::kField) {
    var = WithField(o.slot);
  } else if (!o.paren && o.isFunction && locals && o.proc == GetCurrProc()) {
    // Inside function F, F without brackets is its RESULT.
    const int32_t ri = VM_Find(locals, "RESULT");
    if (ri >= 0) var = VM_Get(locals, static_cast<uint32_t>(ri));
  }
  if (var) {
    TIfVariant* lv = GetVarLink(var);
    if (lv && lv->VType && PlainKind(lv->VType->Kind)) {
      CopyPlain(slot, lv);
      return slot;
    }
    Parser.SetCurrentIndex(o.endIdx);
    TIfVariant* c = OperandOfIdentifier(1, var);
    owned = c != nullptr;
    return c;
  }
  if (o.direct) return EvalDirectCall(o, locals, slot);
  return RunCompiledCall(o, locals, slot, owned, false);
}

// A field of the with object of the running compiled expression, whose context was checked.
TIfVariant* TIfPasScript::WithField(uint32_t slot) const {
  TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(compiledWith_->GetItem(0)));
  return VM_Get(static_cast<TCreatedClass*>(entry->Link)->Vars, slot);
}

// A frame for the call at `o`: a kept one when a finished call left one, else a new table of
// the arguments and, for a script function, RESULT referring to a new result value.
TIfPasScript::TCallSlot TIfPasScript::TakeCallFrame(TCOperand& o, size_t, bool withResult) {
  if (o.pool.count) return o.pool.Take();
  TCallSlot f{VM_Create(), nullptr, ~0ull};
  const size_t n = o.args.size();
  for (size_t k = 0; k < n; ++k)
    VM_Add(f.table, CreateCajVariant(o.argByRef[k] ? AnonType(CSV_Var) : o.argTypes[k]), o.argNames[k]);
  if (withResult) {
    f.result = CreateCajVariant(o.resultType);
    VM_Add(f.table, CreateVarType(f.result), "RESULT");
  }
  return f;
}

// The frame goes back to its call site only as it was made: its own entries, values of their
// declared types that own nothing, reset to what a new value holds; the body's variables too
// when they are still those its var section made. Anything else is freed as the token path
// frees it.
void TIfPasScript::ReleaseCallFrame(TCOperand& o, TCallSlot& f, size_t keep, bool withResult) {
  TIfList* table = f.table;
  const size_t n = o.args.size();
  const size_t nLocals = o.localNames.size();
  if (table->Version() == f.version && o.pool.HasRoom() && (o.bodyIdx >= 0 || nLocals == 0) &&
      table->Count() == keep + nLocals) {
    // The usual case: the frame as it was taken, its entries still those checked when it was
    // kept; only their values' types are looked at again. A frame with no body's variables
    // (a library function's) needs no var section read to be kept.
    auto* const* items = reinterpret_cast<TIFNamedVariable* const*>(table->Data());
    bool same = true;
    for (size_t k = 0; same && k < n; ++k)
      same = items[k]->Value && items[k]->Value->VType &&
             (o.argByRef[k] ? items[k]->Value->VType->Kind == CSV_Var
                            : items[k]->Value->VType == o.argVTypes[k] && PlainKind(o.argVTypes[k]->Kind));
    if (same && withResult) {
      const TIfVariant* ref = items[n]->Value;
      same = ref && ref->VType && ref->VType->Kind == CSV_Var && ref->Link == f.result &&
             f.result->VType == o.resultType;
    }
    for (size_t j = 0; same && j < nLocals; ++j)
      same = items[keep + j]->Value && items[keep + j]->Value->VType == o.localTypes[j] &&
             KeptLocalKind(o.localTypes[j]->Kind);
    if (same) {
      for (size_t k = 0; k < n; ++k) ResetToFresh(items[k]->Value);
      if (withResult) {
        items[n]->Value->Flags = 0;
        ResetToFresh(f.result);
      }
      for (size_t j = 0; j < nLocals; ++j) ResetLocalToFresh(items[keep + j]->Value);
      o.pool.Put(TCallSlot{table, f.result, table->Version()});
      f.table = nullptr;
      f.result = nullptr;
      return;
    }
  }
  bool reusable = table->Count() >= keep && o.pool.HasRoom();
  // A table nothing was added to or taken from since it was checked holds the same entries
  // under the same names.
  const bool sameEntries = table->Version() == f.version;
  bool keepLocals = reusable && o.bodyIdx >= 0 && table->Count() == keep + nLocals;
  if (keepLocals) {
    for (size_t j = 0; j < nLocals; ++j) {
      auto* nv = static_cast<TIFNamedVariable*>(table->GetItem(static_cast<uint32_t>(keep + j)));
      TIfVariant* v = nv ? nv->Value : nullptr;
      if (!v || v->VType != o.localTypes[j] || !KeptLocalKind(v->VType->Kind) ||
          (!sameEntries && nv->Name != o.localNames[j])) {
        keepLocals = false;
        break;
      }
    }
  }
  const size_t stay = keepLocals ? keep + nLocals : keep;
  while (table->Count() > stay) {
    const uint32_t last = table->Count() - 1;
    DestroyCajVariant(VM_Get(table, last));
    VM_Delete(table, last);
  }
  for (size_t k = 0; reusable && k < n; ++k) {
    auto* nv = static_cast<TIFNamedVariable*>(table->GetItem(static_cast<uint32_t>(k)));
    TIfVariant* v = nv ? nv->Value : nullptr;
    if (!v || (!sameEntries && nv->Name != o.argNames[k]) || !v->VType ||
        (o.argByRef[k] ? v->VType->Kind != CSV_Var : v->VType != o.argVTypes[k] || !PlainKind(v->VType->Kind))) {
      reusable = false;
      break;
    }
    ResetToFresh(v);
  }
  if (reusable && withResult) {
    auto* nv = static_cast<TIFNamedVariable*>(table->GetItem(static_cast<uint32_t>(n)));
    TIfVariant* ref = nv ? nv->Value : nullptr;
    if (!ref || !ref->VType || ref->VType->Kind != CSV_Var || ref->Link != f.result ||
        (!sameEntries && nv->Name != "RESULT") || f.result->VType != o.resultType) {
      reusable = false;
    } else {
      ref->Flags = 0;
      ResetToFresh(f.result);
    }
  }
  if (reusable && keepLocals)
    for (size_t j = 0; j < nLocals; ++j) ResetLocalToFresh(VM_Get(table, static_cast<uint32_t>(keep + j)));
  if (reusable) {
    o.pool.Put(TCallSlot{table, f.result, table->Version()});
  } else {
    VM_Destroy(table);
    DestroyCajVariant(f.result);
  }
  f.table = nullptr;
  f.result = nullptr;
}

void TIfPasScript::ShapeFrame(TIfList* frame) {
  if (!frame || frame->Shape() != 0) return;
  // Shapes are numbered across all engines, so that a number never stands for two lists of names.
  static std::atomic<uint32_t> lastShape{0};
  std::string key;
  const uint32_t n = frame->Count();
  for (uint32_t k = 0; k < n; ++k) {
    const auto* nv = static_cast<const TIFNamedVariable*>(frame->GetItem(k));
    if (!nv) return;
    key += nv->Name;
    key += '\0';
  }
  // A script's routines make few lists of names; one that makes ever new ones (renaming its
  // frames from the host) only starts the numbering afresh, the numbers given staying true.
  if (frameShapes_.size() >= 4096) frameShapes_.clear();
  uint32_t& shape = frameShapes_[key];
  if (shape == 0) {
    shape = lastShape.fetch_add(1, std::memory_order_relaxed) + 1;
    if (shape == 0) shape = lastShape.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  frame->SetShape(shape);
}

namespace {

// A variable read as a value argument of its own type: the copy calc would make and store.
// Only kinds whose value is the number bytes; anything else takes the general path.
inline bool SameNumberKind(uint16_t k) {
  return (k >= CSV_UByte && k <= CSV_SInt32) || (k >= CSV_Real && k <= CSV_Comp) || k == CSV_Bool;
}

}  // namespace

// An element's index read as GetIdentifier reads it (calc into a LONGINT holder, from the
// index's first token to its bracket) and checked against the array's elements, which are read
// after it as GetIdentifier holds the array across the index (a routine the index calls may
// resize it, not replace it). False with the error recorded.
bool TIfPasScript::IndexInRange(TIfVariant* arr, const TCExpr* index, TIfList* locals, TIfList*& els, int32_t& i) {
  Parser.SetCurrentIndex(index->startIdx);
  TIfVariant* holder = CreateCajVariant(AnonType(CSV_SInt32));
  const bool ok = calc(nullptr, locals, holder, CSTI_CloseBlock);
  i = ok ? holder->V.ts32 : 0;
  DestroyCajVariant(holder);
  if (!ok) return false;
  els = arr->Elements();
  if (i < 0 || static_cast<uint32_t>(i) >= els->Count()) {
    RunError(EOutOfRange);
    return false;
  }
  return true;
}

// A var or const argument that is an array's element or a record's field, bound to the
// parameter's entry `entry` as ReadParams binds it: the designator read as GetIdentifier reads
// a variable reference (an element of an array variable at its index straight from here, its
// level and the index's calc as there), then the same checks and errors. The element stays
// alive while the call runs: a body that shrinks the array parks it (the call's frame holds
// values) as it does for the tokens. False with the error recorded.
bool TIfPasScript::BindElementArgument(const TCOperand& ao, TIfList* locals, TIfVariant* entry, TTypeRec* type,
                                       bool isConst, bool last) {
  TIfVariant* ref = nullptr;
  int r = -1;
  if (ao.kind == TCOperand::kElement) {
    TIfVariant* var = ao.elementLocal ? VM_Get(locals, ao.slot) : VM_Get(Variables, ao.slot);
    TIfVariant* arr = GetVarLink(var);
    if (arr && arr->VType && arr->VType->Kind == CSV_Array) {
      TNestGuard nest(*this);
      if (!nest.Enter()) return false;
      TIfList* els = nullptr;
      int32_t i = 0;
      if (!IndexInRange(arr, ao.sub, locals, els, i)) return false;
      // Compiled only where the index ends at its bracket (no second dimension).
      if (Parser.CurrTokenID() != CSTI_CloseBlock) {
        RunError(ECloseBlockExpected);
        return false;
      }
      Parser.Next();
      ref = static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(i)));
      r = 1;
    }
  }
  if (r < 0) {
    Parser.SetCurrentIndex(ao.startIdx);
    r = GetIdentifier(nullptr, locals, ref, 1);
    if (r == 0) return false;
  }
  // Only var parameters take these (CompileOperand).
  (void)isConst;
  if (r == 2 || (ref->Flags & 1) || (GetVarLink(ref)->Flags & 1)) {
    if (r == 2) DestroyCajVariant(ref);
    RunError(EVariableExpected);
    return false;
  }
  if (!VarArgumentFits(GetVarLink(ref), type)) {
    RunError(ETypeMismatch);
    return false;
  }
  if (Parser.CurrTokenID() != (last ? CSTI_CloseRound : CSTI_Comma)) {
    RunError(last ? ERoundCloseExpected : ECommaExpected);
    return false;
  }
  entry->Link = GetVarLink(ref);
  return true;
}

bool TIfPasScript::RealPureArgument(const TCOperand& o, size_t k, TIfList* locals, long double& value, char& kind) const {
  if (o.argByRef[k] || !o.argTypes[k] || !GetTypeLink(o.argTypes[k])) return false;
  const uint16_t pk = GetTypeLink(o.argTypes[k])->Kind;
  if (pk == CSV_SInt32) {
    int32_t i = 0;
    if (!PureArgument(o.args[k], locals, i, 0)) return false;
    value = i;
    kind = 'I';
    return true;
  }
  if (pk != CSV_Real && pk != CSV_Double && pk != CSV_Extended) return false;
  // A literal or a variable of numbers alone, stored into the parameter as Assign stores it.
  const TCExpr* e = o.args[k];
  if (!e || e->operands.size() != 1 || e->operands[0].nPrefix != 0) return false;
  const TCOperand& a = e->operands[0];
  long double x = 0;
  if (a.kind == TCOperand::kInt) {
    x = a.ival;
  } else if (a.kind == TCOperand::kReal) {
    x = a.rval;
  } else if (a.kind == TCOperand::kLocal || a.kind == TCOperand::kGlobal) {
    TIfVariant* lv = GetVarLink(VM_Get(a.kind == TCOperand::kLocal ? locals : Variables, a.slot));
    if (!lv || !lv->VType) return false;
    const uint16_t vk = lv->VType->Kind;
    if (vk != CSV_SInt32 && vk != CSV_Real && vk != CSV_Double && vk != CSV_Extended) return false;
    x = GetReal(lv);
  } else {
    return false;
  }
  kind = pk == CSV_Extended ? 'X' : 'D';
  value = kind == 'D' ? static_cast<long double>(static_cast<double>(x)) : x;
  return true;
}

namespace {

// A value of a call site's argument worked out for a run of REAL functions: its letter ('I'
// LONGINT, 'B' BOOLEAN, 'D' REAL or DOUBLE, 'X' EXTENDED) and the value by it.
// Left unset until written: a stack of them is made at every expression.
struct TRSiteValue {
  char t;
  int32_t i;
  long double x;
};

inline bool SiteNumber(char t) { return t == 'I' || t == 'D' || t == 'X'; }
inline long double SiteReal(const TRSiteValue& v) { return v.t == 'I' ? static_cast<long double>(v.i) : v.x; }
inline long double SiteRounded(char t, long double x) {
  return t == 'D' ? static_cast<long double>(static_cast<double>(x)) : x;
}

// `l op r` as Perform works it out on these kinds, into l: false where it is no such operation
// (the general path reads it), or r.fail where it fails (a division by zero).
bool SiteOperate(TRSiteValue& l, const TRSiteValue& rv, TPerformType op, TRRun& r) {
  switch (op) {
    case PtPlus:
    case ptMinus:
    case PtMul: {
      if (l.t == 'I' && rv.t == 'I') {
        const auto a = static_cast<uint32_t>(l.i), b = static_cast<uint32_t>(rv.i);
        l.i = static_cast<int32_t>(op == ptMinus ? a - b : op == PtPlus ? a + b : a * b);
        return true;
      }
      if (!SiteNumber(l.t) || !SiteNumber(rv.t)) return false;
      // The left operand holds the value: a LONGINT becomes an EXTENDED, a REAL is rounded.
      const long double a = SiteReal(l), b = SiteReal(rv);
      const char t = l.t == 'I' ? 'X' : l.t;
      l.x = SiteRounded(t, op == ptMinus ? a - b : op == PtPlus ? a + b : a * b);
      l.t = t;
      return true;
    }
    case ptDiv: {
      if (!SiteNumber(l.t) || !SiteNumber(rv.t)) return false;
      const long double b = SiteReal(rv);
      if (b == 0) {
        r.fail = true;
        return false;
      }
      const char t = l.t == 'I' ? 'X' : l.t;
      l.x = SiteRounded(t, SiteReal(l) / b);
      l.t = t;
      return true;
    }
    case PtIntDiv:
    case PtIntMod: {
      if (l.t != 'I' || rv.t != 'I') return false;
      if (rv.i == 0) {
        r.fail = true;
        return false;
      }
      const int64_t a = l.i, b = rv.i;
      l.i = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(op == PtIntDiv ? a / b : a % b)));
      return true;
    }
    case PtAnd:
    case ptOr:
      if (l.t != 'B' || rv.t != 'B') return false;
      l.i = op == PtAnd ? (l.i && rv.i ? 1 : 0) : (l.i || rv.i ? 1 : 0);
      return true;
    default: {
      if (!IsComparison(op)) return false;
      int c = 0;
      if (l.t == 'I' && rv.t == 'I') c = ThreeWay<int64_t>(l.i, rv.i);
      else if (SiteNumber(l.t) && SiteNumber(rv.t)) c = ThreeWay(SiteReal(l), SiteReal(rv));
      else if (l.t == 'B' && rv.t == 'B') c = ThreeWay(l.i, rv.i);
      else return false;
      l.t = 'B';
      l.i = ComparisonHolds(c, op) ? 1 : 0;
      return true;
    }
  }
}

}  // namespace

bool TIfPasScript::RealSiteValue(const TCExpr* e, TIfList* locals, char lit, TRRun& r, uint32_t level, char& type,
                                 int32_t& i, long double& x) {
  if (!e || e->postfix.empty() || e->operands.size() > kMaxOperands || level > 32) return false;
  if (e->operands.size() == 1 && e->operands[0].nPrefix == 0) {
    // A literal or a variable alone, read without the stack below.
    const TCOperand& o = e->operands[0];
    if (o.kind == TCOperand::kInt) {
      type = 'I';
      i = o.ival;
      return true;
    }
    if (o.kind == TCOperand::kReal) {
      type = lit;
      x = SiteRounded(lit, o.rval);
      return true;
    }
    if ((o.kind == TCOperand::kLocal && locals) || o.kind == TCOperand::kGlobal) {
      const TIfVariant* lv = GetVarLink(VM_Get(o.kind == TCOperand::kLocal ? locals : Variables, o.slot));
      if (lv && lv->VType) {
        const uint16_t k = lv->VType->Kind;
        if (k == CSV_Real || k == CSV_Double) {
          type = 'D';
          x = lv->V.tdouble;
          return true;
        }
        if (k == CSV_Extended) {
          type = 'X';
          x = lv->V.textended;
          return true;
        }
        if (k == CSV_SInt32) {
          type = 'I';
          i = lv->V.ts32;
          return true;
        }
      }
    }
  }
  TRSiteValue stack[kMaxOperands + 1];
  size_t top = 0;
  for (const int8_t step : e->postfix) {
    if (step < 0) {
      if (top < 2) return false;
      --top;
      if (!SiteOperate(stack[top - 1], stack[top], e->ops[static_cast<size_t>(-1 - step)], r)) return false;
      continue;
    }
    const TCOperand& o = e->operands[static_cast<size_t>(step)];
    TRSiteValue& v = stack[top++];
    switch (o.kind) {
      case TCOperand::kInt:
        v.t = 'I';
        v.i = o.ival;
        break;
      case TCOperand::kReal:
        // A real literal takes the type of the value it is stored into, where that is a real.
        v.t = lit;
        v.x = SiteRounded(lit, o.rval);
        break;
      case TCOperand::kLocal:
      case TCOperand::kGlobal: {
        if (o.kind == TCOperand::kLocal && !locals) return false;
        TIfVariant* lv = GetVarLink(VM_Get(o.kind == TCOperand::kLocal ? locals : Variables, o.slot));
        if (!lv || !lv->VType) return false;
        switch (lv->VType->Kind) {
          case CSV_SInt32:
            v.t = 'I';
            v.i = lv->V.ts32;
            break;
          case CSV_Bool:
            v.t = 'B';
            v.i = lv->V.tbool ? 1 : 0;
            break;
          case CSV_Real:
          case CSV_Double:
            v.t = 'D';
            v.x = GetReal(lv);
            break;
          case CSV_Extended:
            v.t = 'X';
            v.x = lv->V.textended;
            break;
          default: return false;
        }
        break;
      }
      case TCOperand::kParen: {
        // Brackets: an untyped holder, in which a real literal is an EXTENDED; it takes the
        // value's type, or becomes an EXTENDED at a division among its own operators.
        if (!RealSiteValue(o.sub, locals, 'X', r, level + 1, v.t, v.i, v.x)) return false;
        if (std::find(o.sub->ops.begin(), o.sub->ops.end(), ptDiv) != o.sub->ops.end()) {
          if (!SiteNumber(v.t)) return false;
          if (v.t == 'I') v.x = v.i;
          v.t = 'X';
        }
        break;
      }
      case TCOperand::kCall: {
        TProcedure* p = o.proc;
        if (!p || o.args.size() > 15) return false;
        if (p->Mode == 1) {
          // Pi, Sqrt and Abs: an EXTENDED parameter and result.
          const TDirectFunction d = DirectFunctionOf(p);
          long double c = 0;
          if (!d) return false;
          if (DirectConstantOf(d, c)) {
            if (!o.args.empty()) return false;
            v.t = 'X';
            v.x = c;
            break;
          }
          const TRealToReal f = DirectRealToRealOf(d);
          if (!f || o.args.size() != 1 || o.argByRef[0]) return false;
          TRSiteValue a;
          if (!RealSiteValue(o.args[0], locals, 'X', r, level + 1, a.t, a.i, a.x) || !SiteNumber(a.t)) return false;
          v.t = 'X';
          v.x = f(SiteReal(a));
          break;
        }
        if (p->Mode != 0 || !o.paren) return false;
        TRealFnShape sh;
        const void* fn = RealPureFunction(p, &sh);
        if (!fn || sh.varMask != 0 || sh.params != o.args.size()) return false;
        // Near the nesting limit the general path runs the call and meets the limit itself.
        if (static_cast<int64_t>(Depth) + level + sh.deep + 8 > MaxDepth) return false;
        int32_t ints[16];
        long double reals[16];
        for (size_t k = 0; k < o.args.size(); ++k) {
          const char pt = sh.types[k];
          TRSiteValue a;
          if (o.argByRef[k] || !RealSiteValue(o.args[k], locals, pt == 'I' ? 'X' : pt, r, level + 2, a.t, a.i, a.x))
            return false;
          if (pt == 'I') {
            if (a.t != 'I') return false;
            ints[k] = a.i;
          } else {
            if (!SiteNumber(a.t)) return false;
            reals[k] = SiteRounded(pt, SiteReal(a));
          }
        }
        if (!RunRealPureFunction(fn, ints, reals, r, v.i, v.x)) return false;
        v.t = sh.result;
        break;
      }
      default: return false;
    }
    for (uint8_t k = 0; k < o.nPrefix; ++k) {
      if (o.prefix[k] == CSTI_Plus) {
        if (!SiteNumber(v.t)) return false;
      } else if (o.prefix[k] == CSTI_Minus) {
        if (v.t == 'I') v.i = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i));
        else if (SiteNumber(v.t)) v.x = -v.x;
        else return false;
      } else {
        return false;
      }
    }
  }
  if (top != 1) return false;
  type = stack[0].t;
  i = stack[0].i;
  x = stack[0].x;
  return true;
}

int TIfPasScript::RunRealPureSite(TCOperand& o, TIfList* locals, TIfVariant* slot) {
  TProcedure* p = o.proc;
  const size_t n = o.args.size();
  if (!CompiledStatements || pureOff_ || pureRunning_ || !p || p->Mode != 0 || !o.paren || !o.resultType ||
      n > 15 || n != o.argByRef.size() || n != o.argTypes.size() || !ErrorRecordClear() || !stackLimit_ ||
      Depth < 1 || RetiredCount() != 0 || !parkedObjects_.empty())
    return -1;
  TRealFnShape sh;
  const void* fn = RealPureFunction(p, &sh);
  if (!fn || sh.params != n) return -3;
  const uint16_t rk = o.resultType->Kind;
  const char want = rk == CSV_Real || rk == CSV_Double ? 'D' : rk == CSV_Extended ? 'X' : rk == CSV_SInt32 ? 'I'
                    : rk == CSV_Bool                   ? 'B'
                                                       : 0;
  if (want != sh.result) return -3;
  // Well within the nesting limit and the native stack at every level the general path would
  // enter; near either, that path runs the call and meets the limit where it meets it.
  if (static_cast<int64_t>(Depth) + sh.deep + 12 > MaxDepth) return -1;
  char here;
  if (&here < stackLimit_ + 262144 + (sh.deep + 40) * 4096) return -1;
  TRRun r;
  r.floor = stackLimit_ + 262144;
  if (OnRunLine) {
    r.hooked = true;
    r.cap = RunLineQuiet.load(std::memory_order_relaxed);
    if (r.cap == 0) return -1;
  }
  if (const int kept = RunKeptRealSite(o, locals, slot, fn, sh, r); kept != 0) return kept;
  int32_t ints[16];
  long double reals[16];
  TIfVariant* vars[16] = {};
  for (size_t k = 0; k < n; ++k) {
    const char pt = sh.types[k];
    if ((sh.varMask >> k) & 1u) {
      if (!RealSiteVarArgument(o, k, locals, pt, vars, ints[k], reals[k])) return -1;
      continue;
    }
    TRSiteValue a;
    if (o.argByRef[k] || !RealSiteValue(o.args[k], locals, pt == 'I' ? 'X' : pt, r, 1, a.t, a.i, a.x)) return -1;
    if (pt == 'I') {
      if (a.t != 'I') return -1;
      ints[k] = a.i;
    } else {
      if (!SiteNumber(a.t)) return -1;
      reals[k] = SiteRounded(pt, SiteReal(a));
    }
  }
  int32_t oi = 0;
  long double ox = 0;
  if (!RunRealPureFunction(fn, ints, reals, r, oi, ox)) return -1;
  if (r.hooked && r.turns != 0 && !TakeQuiet(static_cast<uint32_t>(r.turns))) return -1;
  return RealSiteFinish(o, sh, n, vars, ints, reals, oi, ox, slot);
}

bool TIfPasScript::RealSiteVarArgument(const TCOperand& o, size_t k, TIfList* locals, char pt, TIfVariant** vars,
                                       int32_t& i, long double& x) {
  const TCExpr* a = o.args[k];
  if (o.argByRef[k] != 1 || !a || a->operands.size() != 1 || a->operands[0].nPrefix != 0) return false;
  const TCOperand& ao = a->operands[0];
  if ((ao.kind != TCOperand::kLocal && ao.kind != TCOperand::kGlobal) || ao.endIdx != ao.startIdx + 1 ||
      (ao.kind == TCOperand::kLocal && !locals))
    return false;
  TIfVariant* var = VM_Get(ao.kind == TCOperand::kLocal ? locals : Variables, ao.slot);
  TIfVariant* lv = GetVarLink(var);
  if (!var || !lv || (var->Flags & 1) || (lv->Flags & 1) || !VarArgumentFits(lv, o.argTypes[k])) return false;
  for (size_t j = 0; j < k; ++j)
    if (vars[j] == lv) return false;
  vars[k] = lv;
  if (pt == 'I') {
    if (lv->VType->Kind != CSV_SInt32) return false;
    i = lv->V.ts32;
    return true;
  }
  const uint16_t vk = lv->VType->Kind;
  if (vk != CSV_Real && vk != CSV_Double && vk != CSV_Extended) return false;
  x = vk == CSV_Extended ? lv->V.textended : static_cast<long double>(lv->V.tdouble);
  return true;
}

int TIfPasScript::RealSiteFinish(const TCOperand& o, const TRealFnShape& sh, size_t n, TIfVariant* const* vars,
                                 const int32_t* ints, const long double* reals, int32_t oi, long double ox,
                                 TIfVariant* slot) {
  for (size_t k = 0; k < n && sh.varMask != 0; ++k) {
    if (!vars[k]) continue;
    // Of the kinds RealSiteVarArgument takes, written as SetReal writes them.
    if (sh.types[k] == 'I') vars[k]->V.ts32 = ints[k];
    else if (vars[k]->VType->Kind == CSV_Extended) vars[k]->V.textended = reals[k];
    else vars[k]->V.tdouble = static_cast<double>(reals[k]);
  }
  slot->VType = o.resultType;
  switch (o.resultType->Kind) {
    case CSV_Extended: slot->V.textended = ox; break;
    case CSV_SInt32: slot->V.ts32 = oi; break;
    case CSV_Bool: slot->V.tbool = static_cast<uint8_t>(oi != 0 ? 1 : 0); break;
    default: slot->V.tdouble = static_cast<double>(ox); break;
  }
  Parser.SetCurrentIndex(o.endIdx);
  return 1;
}

// A call site of RunRealPureSite with its argument expressions read once. RealSiteValue reads
// each argument's compiled expression at every call: its operands' kinds, the variables' tables
// and types, the functions its calls name, whether a bracket divides. None of that changes while
// the functions read for these runs stay those found (RealPureGeneration) and each variable the
// arguments read keeps its letter, so the program below holds what RealSiteValue would do, step
// by step in its order, each operation by SiteOperate as there; only the values are new.
struct TIfPasScript::TRealSiteKept {
  enum TCode : uint8_t {
    kPush,     // value
    kVar,      // the variable `n`'s value, read as the call starts
    kOperate,  // the two values on top by SiteOperate (op)
    kNeg,      // a sign change of the value on top
    kDivides,  // a bracket that divides: its value an EXTENDED
    kLib,      // lib of the value on top, an EXTENDED
    kCall,     // the call `n` of calls, on its arguments on top
    kArg,      // the value on top into the site's argument `n`
  };
  struct TStep {
    TCode code = kPush;
    TPerformType op = PtPlus;
    uint32_t n = 0;
    TRealToReal lib = nullptr;
    TRSiteValue value{};
  };
  struct TCall {
    const void* fn = nullptr;
    TRealFnShape sh;
  };
  struct TVar {
    bool local = false;
    uint32_t slot = 0;
    char letter = 0;
  };
  const void* root = nullptr;
  uint64_t generation = 0;
  std::vector<TVar> vars;
  std::vector<TStep> steps;
  std::vector<TCall> calls;
  // The most values on the stack, and the levels its deepest call needs beyond Depth (as
  // RealSiteValue checks each call: its level, its function's levels and a margin).
  uint32_t height = 0;
  int64_t need = 0;
};

void TIfPasScript::TRealSiteKeptFree::operator()(TRealSiteKept* k) const { delete k; }

namespace {

// The letter SiteOperate gives `l op r` of values of the letters l and r; 0 where it refuses.
char SiteOperateLetter(char l, char r, TPerformType op) {
  switch (op) {
    case PtPlus:
    case ptMinus:
    case PtMul:
      if (l == 'I' && r == 'I') return 'I';
      return SiteNumber(l) && SiteNumber(r) ? (l == 'I' ? 'X' : l) : 0;
    case ptDiv: return SiteNumber(l) && SiteNumber(r) ? (l == 'I' ? 'X' : l) : 0;
    case PtIntDiv:
    case PtIntMod: return l == 'I' && r == 'I' ? 'I' : 0;
    case PtAnd:
    case ptOr: return l == 'B' && r == 'B' ? 'B' : 0;
    default:
      if (!IsComparison(op)) return 0;
      return (l == 'I' && r == 'I') || (SiteNumber(l) && SiteNumber(r)) || (l == 'B' && r == 'B') ? 'B' : 0;
  }
}

// The letter a variable's value has for these runs (as RealSiteValue reads it); 0 none.
inline char SiteVarLetter(const TIfVariant* lv) { return lv && lv->VType ? RealRunLetter(lv->VType->Kind) : 0; }

constexpr uint32_t kMostKeptStack = 64;
constexpr size_t kMostKeptVars = 32;

}  // namespace

bool TIfPasScript::KeepRealSiteExpr(const TCExpr* e, TIfList* locals, char lit, uint32_t level, TRealSiteKept& k,
                                    char& type) {
  // As RealSiteValue reads `e`, each step it takes written down instead of taken.
  using K = TRealSiteKept;
  if (!e || e->postfix.empty() || e->operands.size() > kMaxOperands || level > 32) return false;
  char letters[kMaxOperands + 1];
  uint32_t top = 0;
  const auto push = [&](char t) { letters[top++] = t; };
  const auto emit = [&](K::TCode code) -> K::TStep& {
    k.steps.emplace_back();
    k.steps.back().code = code;
    return k.steps.back();
  };
  for (const int8_t step : e->postfix) {
    if (step < 0) {
      if (top < 2) return false;
      const TPerformType op = e->ops[static_cast<size_t>(-1 - step)];
      const char t = SiteOperateLetter(letters[top - 2], letters[top - 1], op);
      if (!t) return false;
      emit(K::kOperate).op = op;
      --top;
      letters[top - 1] = t;
      continue;
    }
    if (top > kMaxOperands) return false;
    const TCOperand& o = e->operands[static_cast<size_t>(step)];
    char t = 0;
    switch (o.kind) {
      case TCOperand::kInt: {
        K::TStep& s = emit(K::kPush);
        s.value.t = t = 'I';
        s.value.i = o.ival;
        s.value.x = 0;
        break;
      }
      case TCOperand::kReal: {
        K::TStep& s = emit(K::kPush);
        s.value.t = t = lit;
        s.value.i = 0;
        s.value.x = SiteRounded(lit, o.rval);
        break;
      }
      case TCOperand::kLocal:
      case TCOperand::kGlobal: {
        const bool local = o.kind == TCOperand::kLocal;
        if (local && !locals) return false;
        t = SiteVarLetter(GetVarLink(VM_Get(local ? locals : Variables, o.slot)));
        if (!t) return false;
        uint32_t at = 0;
        while (at < k.vars.size() && (k.vars[at].local != local || k.vars[at].slot != o.slot)) ++at;
        if (at == k.vars.size()) {
          if (k.vars.size() >= kMostKeptVars) return false;
          k.vars.push_back({local, o.slot, t});
        }
        emit(K::kVar).n = at;
        break;
      }
      case TCOperand::kParen: {
        if (!KeepRealSiteExpr(o.sub, locals, 'X', level + 1, k, t)) return false;
        if (std::find(o.sub->ops.begin(), o.sub->ops.end(), ptDiv) != o.sub->ops.end()) {
          if (!SiteNumber(t)) return false;
          emit(K::kDivides);
          t = 'X';
        }
        break;
      }
      case TCOperand::kCall: {
        TProcedure* p = o.proc;
        if (!p || o.args.size() > 15) return false;
        if (p->Mode == 1) {
          const TDirectFunction d = DirectFunctionOf(p);
          long double c = 0;
          if (!d) return false;
          if (DirectConstantOf(d, c)) {
            if (!o.args.empty()) return false;
            K::TStep& s = emit(K::kPush);
            s.value.t = t = 'X';
            s.value.i = 0;
            s.value.x = c;
            break;
          }
          const TRealToReal f = DirectRealToRealOf(d);
          if (!f || o.args.size() != 1 || o.argByRef[0]) return false;
          char a = 0;
          if (!KeepRealSiteExpr(o.args[0], locals, 'X', level + 1, k, a) || !SiteNumber(a)) return false;
          emit(K::kLib).lib = f;
          t = 'X';
          break;
        }
        if (p->Mode != 0 || !o.paren) return false;
        K::TCall call;
        call.fn = RealPureFunction(p, &call.sh);
        if (!call.fn || call.sh.varMask != 0 || call.sh.params != o.args.size()) return false;
        k.need = std::max(k.need, static_cast<int64_t>(level) + call.sh.deep + 8);
        for (size_t a = 0; a < o.args.size(); ++a) {
          const char pt = call.sh.types[a];
          char at = 0;
          if (o.argByRef[a] || !KeepRealSiteExpr(o.args[a], locals, pt == 'I' ? 'X' : pt, level + 2, k, at))
            return false;
          if (pt == 'I' ? at != 'I' : !SiteNumber(at)) return false;
        }
        emit(K::kCall).n = static_cast<uint32_t>(k.calls.size());
        k.calls.push_back(call);
        t = call.sh.result;
        break;
      }
      default: return false;
    }
    for (uint8_t j = 0; j < o.nPrefix; ++j) {
      if (o.prefix[j] == CSTI_Plus) {
        if (!SiteNumber(t)) return false;
      } else if (o.prefix[j] == CSTI_Minus) {
        if (!SiteNumber(t)) return false;
        emit(K::kNeg);
      } else {
        return false;
      }
    }
    push(t);
  }
  if (top != 1) return false;
  type = letters[0];
  return true;
}

int TIfPasScript::RunKeptRealSite(TCOperand& o, TIfList* locals, TIfVariant* slot, const void* fn,
                                  const TRealFnShape& sh, TRRun& r) {
  using K = TRealSiteKept;
  const size_t n = o.args.size();
  K* k = o.realKept.get();
  if (k && (k->root != fn || k->generation != RealPureGeneration())) {
    o.realKept.reset();
    k = nullptr;
  }
  if (!k) {
    // Made at most a few times for a site (its variables' types changing between calls).
    if (o.realKeptMade >= 8) return 0;
    ++o.realKeptMade;
    const uint64_t generation = RealPureGeneration();
    auto made = std::unique_ptr<K, TRealSiteKeptFree>(new K());
    made->root = fn;
    made->generation = generation;
    for (size_t a = 0; a < n; ++a) {
      if ((sh.varMask >> a) & 1u) continue;
      const char pt = sh.types[a];
      char at = 0;
      if (o.argByRef[a] || !KeepRealSiteExpr(o.args[a], locals, pt == 'I' ? 'X' : pt, 1, *made, at)) return 0;
      if (pt == 'I' ? at != 'I' : !SiteNumber(at)) return 0;
      made->steps.emplace_back();
      made->steps.back().code = K::kArg;
      made->steps.back().n = static_cast<uint32_t>(a);
    }
    // Finding the calls' functions let none go (else what was found may be gone).
    if (RealPureGeneration() != generation) return 0;
    // The values the program stacks at most.
    int64_t depth = 0;
    for (const K::TStep& s : made->steps) {
      if (s.code == K::kPush || s.code == K::kVar) ++depth;
      else if (s.code == K::kOperate || s.code == K::kArg) --depth;
      else if (s.code == K::kCall) depth += 1 - static_cast<int64_t>(made->calls[s.n].sh.params);
      if (depth < 0 || depth > kMostKeptStack) return 0;
      made->height = std::max(made->height, static_cast<uint32_t>(depth));
    }
    if (depth != 0) return 0;
    o.realKept = std::move(made);
    k = o.realKept.get();
  }
  // The variables read as the call starts: nothing before the call's end changes them (the
  // functions run change their own frames alone, the var parameters are written at the end).
  TRSiteValue vals[kMostKeptVars];
  for (size_t j = 0; j < k->vars.size(); ++j) {
    const K::TVar& v = k->vars[j];
    if (v.local && !locals) return -1;
    TIfVariant* lv = GetVarLink(VM_Get(v.local ? locals : Variables, v.slot));
    if (!lv || !lv->VType) return -1;
    const char t = SiteVarLetter(lv);
    if (t != v.letter) {
      // A type other than the program was made for: read again from the next call on.
      o.realKept.reset();
      return 0;
    }
    TRSiteValue& val = vals[j];
    val.t = t;
    switch (t) {
      case 'I': val.i = lv->V.ts32; break;
      case 'B': val.i = lv->V.tbool ? 1 : 0; break;
      case 'D': val.x = lv->V.tdouble; break;
      default: val.x = lv->V.textended; break;
    }
  }
  // Near the nesting limit a nested call is left to the general path, as RealSiteValue leaves it.
  if (static_cast<int64_t>(Depth) + k->need > MaxDepth) return -1;
  int32_t ints[16];
  long double reals[16];
  TIfVariant* vars[16];
  for (size_t a = 0; a < n && sh.varMask != 0; ++a) {
    vars[a] = nullptr;
    if (!((sh.varMask >> a) & 1u)) continue;
    if (!RealSiteVarArgument(o, a, locals, sh.types[a], vars, ints[a], reals[a])) return -1;
  }
  TRSiteValue stack[kMostKeptStack + 1];
  uint32_t top = 0;
  for (const K::TStep& s : k->steps) {
    switch (s.code) {
      case K::kPush: stack[top++] = s.value; break;
      case K::kVar: stack[top++] = vals[s.n]; break;
      case K::kOperate:
        --top;
        if (!SiteOperate(stack[top - 1], stack[top], s.op, r)) return -1;
        break;
      case K::kNeg: {
        TRSiteValue& v = stack[top - 1];
        if (v.t == 'I') v.i = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i));
        else v.x = -v.x;
        break;
      }
      case K::kDivides: {
        TRSiteValue& v = stack[top - 1];
        if (v.t == 'I') v.x = v.i;
        v.t = 'X';
        break;
      }
      case K::kLib: {
        TRSiteValue& v = stack[top - 1];
        v.x = s.lib(SiteReal(v));
        v.t = 'X';
        break;
      }
      case K::kCall: {
        const K::TCall& c = k->calls[s.n];
        int32_t ci[16];
        long double cx[16];
        top -= c.sh.params;
        for (uint32_t a = 0; a < c.sh.params; ++a) {
          const TRSiteValue& v = stack[top + a];
          if (c.sh.types[a] == 'I') ci[a] = v.i;
          else cx[a] = SiteRounded(c.sh.types[a], SiteReal(v));
        }
        TRSiteValue& v = stack[top++];
        if (!RunRealPureFunction(c.fn, ci, cx, r, v.i, v.x)) return -1;
        v.t = c.sh.result;
        break;
      }
      case K::kArg: {
        const TRSiteValue& v = stack[--top];
        if (sh.types[s.n] == 'I') ints[s.n] = v.i;
        else reals[s.n] = SiteRounded(sh.types[s.n], SiteReal(v));
        break;
      }
    }
  }
  int32_t oi = 0;
  long double ox = 0;
  if (!RunRealPureFunction(fn, ints, reals, r, oi, ox)) return -1;
  if (r.hooked && r.turns != 0 && !TakeQuiet(static_cast<uint32_t>(r.turns))) return -1;
  return RealSiteFinish(o, sh, n, vars, ints, reals, oi, ox, slot);
}

bool TIfPasScript::ConstTextPureArgument(const TCOperand& o, size_t k, TIfList* locals, char& kind, int32_t& i,
                                         std::string_view& view) const {
  // The variable named alone, of the parameter's very type (as ReadParams checks a const
  // argument; any other is refused there, with its error): its value, which nothing in the run
  // can change. The letter small, for a const parameter.
  const TTypeRec* want = GetTypeLink(o.argTypes[k]);
  const TCExpr* e = o.args[k];
  if (!e || e->operands.size() != 1 || e->operands[0].nPrefix != 0) return false;
  const TCOperand& a = e->operands[0];
  if ((a.kind != TCOperand::kLocal && a.kind != TCOperand::kGlobal) || a.endIdx != a.startIdx + 1) return false;
  const TIfVariant* v = GetVarLink(VM_Get(a.kind == TCOperand::kLocal ? locals : Variables, a.slot));
  if (!v || !v->VType || v->VType != want) return false;
  switch (want->Kind) {
    case CSV_SInt32:
      kind = 'i';
      i = v->V.ts32;
      return true;
    case CSV_Char:
      kind = 'c';
      i = static_cast<unsigned char>(v->V.tchar);
      return true;
    case CSV_String:
      kind = 's';
      view = v->Str;
      return true;
    default: return false;
  }
}

bool TIfPasScript::TextPureArgument(const TCOperand& o, size_t k, TIfList* locals, char& kind, int32_t& i,
                                    std::string& s, std::string_view& view) const {
  if (!o.argTypes[k] || !GetTypeLink(o.argTypes[k])) return false;
  if (o.argByRef[k] == 2) return ConstTextPureArgument(o, k, locals, kind, i, view);
  if (o.argByRef[k]) return false;
  const uint16_t pk = GetTypeLink(o.argTypes[k])->Kind;
  if (pk == CSV_SInt32) {
    kind = 'I';
    return PureArgument(o.args[k], locals, i, 0);
  }
  if (pk != CSV_String && pk != CSV_Char) return false;
  // A literal, a variable of the parameter's own type, or (for a text) IntToStr of a LONGINT
  // argument: nothing that can fail or call the script.
  const TCExpr* e = o.args[k];
  if (!e || e->operands.size() != 1 || e->operands[0].nPrefix != 0) return false;
  const TCOperand& a = e->operands[0];
  kind = pk == CSV_String ? 'S' : 'C';
  if (a.kind == TCOperand::kStr) {
    // A CHAR parameter takes a literal of one character only.
    if (kind == 'C') {
      if (a.sval.size() != 1) return false;
      i = static_cast<unsigned char>(a.sval[0]);
    } else {
      view = a.sval;
    }
    return true;
  }
  if (a.kind == TCOperand::kLocal || a.kind == TCOperand::kGlobal) {
    const TIfVariant* v = GetVarLink(VM_Get(a.kind == TCOperand::kLocal ? locals : Variables, a.slot));
    if (!v || !v->VType || v->VType->Kind != pk) return false;
    if (kind == 'C') i = static_cast<unsigned char>(v->V.tchar);
    else view = v->Str;
    return true;
  }
  if (kind != 'S' || !PlainTextCall(a, locals, s, 0)) return false;
  view = s;
  return true;
}

bool TIfPasScript::PlainTextCall(const TCOperand& a, TIfList* locals, std::string& s, int depth) const {
  // IntToStr of a LONGINT argument, or Copy of such a text with LONGINT arguments, as the
  // library works them out.
  if (a.kind != TCOperand::kCall || !a.direct || depth > 8) return false;
  const TTextFunction fn = TextFunctionOf(a.proc);
  if (fn == kTextIntToStr && a.args.size() == 1 && !a.argByRef[0]) {
    int32_t x = 0;
    if (!PureArgument(a.args[0], locals, x, 0)) return false;
    char digits[16];
    const auto made = std::to_chars(digits, digits + sizeof digits, x);
    s.assign(digits, made.ptr);
    return true;
  }
  if (fn != kTextCopy || a.args.size() != 3 || a.argByRef[0] || a.argByRef[1] || a.argByRef[2]) return false;
  const TCExpr* e = a.args[0];
  if (!e || e->operands.size() != 1 || e->operands[0].nPrefix != 0) return false;
  const TCOperand& t = e->operands[0];
  std::string text;
  const std::string* from = &text;
  if (t.kind == TCOperand::kStr) {
    from = &t.sval;
  } else if (t.kind == TCOperand::kLocal || t.kind == TCOperand::kGlobal) {
    const TIfVariant* v = GetVarLink(VM_Get(t.kind == TCOperand::kLocal ? locals : Variables, t.slot));
    if (!v || !v->VType || v->VType->Kind != CSV_String) return false;
    from = &v->Str;
  } else if (!PlainTextCall(t, locals, text, depth + 1)) {
    return false;
  }
  int32_t start = 0, count = 0;
  if (!PureArgument(a.args[1], locals, start, 0) || !PureArgument(a.args[2], locals, count, 0)) return false;
  // As CopyOf: a start below 1 counts as 1.
  if (start < 1) start = 1;
  if (count < 1 || static_cast<size_t>(start) > from->size()) s.clear();
  else s.assign(*from, static_cast<size_t>(start) - 1, static_cast<size_t>(count));
  return true;
}

bool TIfPasScript::RealCallValueFits(const TCOperand& o) const {
  return o.proc && o.proc->Mode == 0 && o.keepsResult && o.resultType &&
         (o.resultType->Kind == CSV_Real || o.resultType->Kind == CSV_Double || o.resultType->Kind == CSV_Extended) &&
         CompiledStatements && o.args.size() <= 15 && !o.pureNever;
}

int TIfPasScript::RealCallValue(TCOperand& o, TIfList* locals, TIfVariant* slot) {
  if (!RealCallValueFits(o)) return -1;
  // A function of real numbers with loops: worked out on native numbers where nothing can fail.
  TProcedure* p = o.proc;
  const size_t n = o.args.size();
  long double args[16];
  char kinds[16];
  // A site that kept a program of its arguments has some that are not plain.
  bool plain = !o.realKept;
  for (size_t k = 0; k < n && plain; ++k) plain = RealPureArgument(o, k, locals, args[k], kinds[k]);
  long double value = 0;
  const int pure = plain ? RunRealPureCall(p, args, kinds, n, value) : -1;
  if (pure == -3) o.pureNever = true;
  if (pure == 1) {
    slot->VType = o.resultType;
    if (o.resultType->Kind == CSV_Extended)
      slot->V.textended = value;
    else
      slot->V.tdouble = static_cast<double>(value);
    Parser.SetCurrentIndex(o.endIdx);
    return 1;
  }
  if (!plain && !o.pureNever) {
    // Arguments worked out from expressions, calls of such functions among them.
    const int site = RunRealPureSite(o, locals, slot);
    if (site == 1) return 1;
    if (site == -3) o.pureNever = true;
  }
  return -1;
}

TIfVariant* TIfPasScript::RunCompiledCall(TCOperand& o, TIfList* locals, TIfVariant* slot, bool& owned,
                                          bool asStatement) {
  // The arguments as ReadParams reads them, then the procedure as DoProc runs it.
  TProcedure* p = o.proc;
  const size_t n = o.args.size();
  if (!asStatement && n == 1 && p->Mode == 1 && RunLengthOfElementMember(o, locals, slot) == 1) return slot;
  if (!asStatement && RealCallValue(o, locals, slot) == 1) return slot;
  if (!asStatement && p->Mode == 0 && o.keepsResult && o.resultType &&
      (o.resultType->Kind == CSV_SInt32 || o.resultType->Kind == CSV_Bool) && o.pool.count != 0 &&
      CompiledStatements && n <= 15 && !o.pureNever &&
      std::any_of(o.argTypes.begin(), o.argTypes.end(), [](TTypeRec* t) {
        const TTypeRec* l = t ? GetTypeLink(t) : nullptr;
        return l && (l->Kind == CSV_Real || l->Kind == CSV_Double || l->Kind == CSV_Extended);
      })) {
    // A LONGINT or BOOLEAN function of REAL parameters (var ones too): worked out on native
    // frames where nothing can fail, after the first call at the site kept its frame.
    const int site = RunRealPureSite(o, locals, slot);
    if (site == 1) return slot;
    if (site == -3) o.pureNever = true;
  }
  if (!asStatement && p->Mode == 0 && o.keepsResult && o.resultType && o.pool.count != 0 && CompiledStatements &&
      n <= 15 && !o.textNever) {
    // A function of texts (or of numbers the pure path above does not take): worked out on a
    // native frame where nothing can fail.
    const uint16_t rk = o.resultType->Kind;
    bool texts = rk == CSV_String || rk == CSV_Char || o.pureNever;
    for (size_t k = 0; k < n && !texts; ++k) {
      const TTypeRec* t = o.argTypes[k] ? GetTypeLink(o.argTypes[k]) : nullptr;
      texts = t && (t->Kind == CSV_String || t->Kind == CSV_Char);
    }
    if (texts && (rk == CSV_String || rk == CSV_Char || rk == CSV_SInt32 || rk == CSV_Bool)) {
      char kinds[16];
      int32_t ints[16];
      std::string* strs = TextPureArgs();
      std::string_view views[16];
      bool plain = true;
      for (size_t k = 0; k < n && plain; ++k)
        plain = TextPureArgument(o, k, locals, kinds[k], ints[k], strs[k], views[k]);
      int32_t value = 0;
      std::string text;
      const int pure = plain ? RunTextPureCall(p, n, kinds, ints, views, value, text) : -1;
      if (pure == -3) o.textNever = true;
      if (pure == 1) {
        slot->VType = o.resultType;
        if (rk == CSV_String) slot->Str.swap(text);
        else if (rk == CSV_Char) slot->V.tchar = static_cast<char>(value);
        else if (rk == CSV_Bool) slot->V.tbool = static_cast<uint8_t>(value);
        else slot->V.ts32 = value;
        Parser.SetCurrentIndex(o.endIdx);
        return slot;
      }
    }
  }
  if (!asStatement && p->Mode == 0 && o.keepsResult && o.resultType &&
      (o.resultType->Kind == CSV_SInt32 || o.resultType->Kind == CSV_Bool) && o.pool.count != 0 &&
      CompiledStatements && n <= 15 && !o.pureNever) {
    // A function's first call at a site runs the general way, so that the site keeps a
    // finished call's frame: whole loop passes call such a function in that frame.
    // A function of numbers (and truth values) only: worked out on plain integers where nothing
    // can fail.
    int32_t args[16];
    bool plain = true;
    for (size_t k = 0; k < n && plain; ++k)
      plain = !o.argByRef[k] && o.argTypes[k] && GetTypeLink(o.argTypes[k]) &&
              GetTypeLink(o.argTypes[k])->Kind == CSV_SInt32 && PureArgument(o.args[k], locals, args[k], 0);
    int32_t value = 0;
    const int pure = plain ? RunPureCall(p, args, n, value) : -1;
    if (pure == -3) o.pureNever = true;
    if (pure == 1) {
      slot->VType = o.resultType;
      slot->V.ts32 = value;
      if (o.resultType->Kind == CSV_Bool) slot->V.tbool = static_cast<uint8_t>(value);
      Parser.SetCurrentIndex(o.endIdx);
      return slot;
    }
    if (pure == 0) {
      // The hook ended the run inside the call: where the general path leaves a failed call.
      Parser.SetCurrentIndex(o.endIdx);
      return nullptr;
    }
    if (pure == -2 || pure == -4) {
      // A limit met, or a turn of the hook: the call on the general path, no call inside it
      // trying again (after the turn, none open at it until the hook is asked).
      TGivenBack back(*this, pure);
      return RunCompiledCallGeneral(o, locals, slot, owned, asStatement);
    }
  }
  if (asStatement && p->Mode == 0 && !o.resultType && CompiledStatements && n <= 15 && !o.globalNever) {
    // A procedure's call statement, its arguments numbers: a procedure that reads and writes
    // the program's LONGINT variables and arrays runs on their storage, as RunPureCall's
    // functions do (its writes undone where it gives up).
    int32_t args[16];
    bool plain = true;
    for (size_t k = 0; k < n && plain; ++k)
      plain = !o.argByRef[k] && o.argTypes[k] && GetTypeLink(o.argTypes[k]) &&
              GetTypeLink(o.argTypes[k])->Kind == CSV_SInt32 && PureArgument(o.args[k], locals, args[k], 0);
    int32_t value = 0;
    const int g = plain ? RunGlobalRoutine(p, nullptr, args, n, 'V', value) : -1;
    if (g == -3) o.globalNever = true;
    if (g == 1) {
      Parser.SetCurrentIndex(o.endIdx);
      return slot;
    }
    if (g == -2 || g == -4) {
      TGivenBack back(*this, g);
      return RunCompiledCallGeneral(o, locals, slot, owned, asStatement);
    }
  }
  return RunCompiledCallGeneral(o, locals, slot, owned, asStatement);
}

TIfVariant* TIfPasScript::RunCompiledCallGeneral(TCOperand& o, TIfList* locals, TIfVariant* slot, bool& owned,
                                                 bool asStatement) {
  TProcedure* p = o.proc;
  const size_t n = o.args.size();
  // A script body runs in the table here, as CallBody runs it: the arguments, then RESULT
  // referring to the result value, then the body's own variables.
  const bool script = p->Mode == 0 && (!o.resultType || o.keepsResult);
  const bool withResult = script && o.resultType;
  const size_t keep = n + (withResult ? 1 : 0);
  TCallSlot f = TakeCallFrame(o, keep, withResult);
  TIfList* vars = f.table;
  const size_t lendsBefore = lentTexts_.size();
  for (size_t k = 0; k < n; ++k) {
    TIfVariant* v = VM_Get(vars, static_cast<uint32_t>(k));
    TCExpr* a = o.args[k];
    Parser.SetCurrentIndex(o.argStart[k]);
    if (o.argByRef[k]) {
      // As ReadParams reads a var argument: the designator at its own level, then the
      // variable must be writable and of the parameter's type; a const argument's need only
      // be of that type, and its entry is read-only.
      const TCOperand& ao = a->operands[0];
      if (ao.kind != TCOperand::kLocal && ao.kind != TCOperand::kGlobal) {
        if (!BindElementArgument(ao, locals, v, o.argTypes[k], o.argByRef[k] == 2, k + 1 == n)) {
          ReleaseCallFrame(o, f, keep, withResult);
          return nullptr;
        }
        continue;
      }
      TIfVariant* var = ao.kind == TCOperand::kLocal ? VM_Get(locals, ao.slot) : VM_Get(Variables, ao.slot);
      {
        TNestGuard nest(*this);
        if (!nest.Enter()) {
          ReleaseCallFrame(o, f, keep, withResult);
          return nullptr;
        }
      }
      Parser.SetCurrentIndex(ao.endIdx);
      const bool isConst = o.argByRef[k] == 2;
      if (const uint16_t code = VarArgumentRefusal(var, o.argTypes[k], isConst)) {
        RunError(code);
        ReleaseCallFrame(o, f, keep, withResult);
        return nullptr;
      }
      v->Link = GetVarLink(var);
      if (isConst) v->Flags |= 1;
      continue;
    }
    TNestGuard argNest(*this);
    if (!argNest.Enter()) {
      ReleaseCallFrame(o, f, keep, withResult);
      return nullptr;
    }
    // A lone variable of the parameter's own type is copied as it is; the general path
    // would enter one more level for reading it, so near a limit it is left to that path.
    if (a->operands.size() == 1) {
      const TCOperand& ao = a->operands[0];
      if (ao.nPrefix == 0 && (ao.kind == TCOperand::kLocal || ao.kind == TCOperand::kGlobal) &&
          Error.ErrorCode == 0 && Depth + 1 < MaxDepth && Depth >= 0) {
        char here;
        TIfVariant* var = ao.kind == TCOperand::kLocal
                              ? static_cast<TIFNamedVariable*>(locals->GetItem(ao.slot))->Value
                              : static_cast<TIFNamedVariable*>(Variables->GetItem(ao.slot))->Value;
        TIfVariant* lv = GetVarLink(var);
        if (lv && lv->VType == v->VType && SameNumberKind(lv->VType->Kind) &&
            (!stackLimit_ || &here >= stackLimit_ + 65536)) {
          v->V = lv->V;
          continue;
        }
      }
    }
    if (k + 1 == n && withResult && a->operands.size() == 1 && v->VType && v->VType->Kind == CSV_String &&
        std::none_of(o.argByRef.begin(), o.argByRef.end(), [](uint8_t byRef) { return byRef != 0; }) &&
        LendsTextParameter(p, n)) {
      // F(s), F never writing its text parameter: s's text lent to it (given back below). Not
      // where another argument is bound by reference: it may be s under its own name or another,
      // and the body would read it emptied by the lend.
      const int lent = EvalLoneTextLent(a, locals, v);
      if (lent == 0) {
        ReleaseCallFrame(o, f, keep, withResult);
        return nullptr;
      }
      if (lent == 1) continue;
    }
    if (!EvalCompiled(a, locals, v)) {
      ReleaseCallFrame(o, f, keep, withResult);
      return nullptr;
    }
  }
  Parser.SetCurrentIndex(o.endIdx);
  // For the body's run after a native run gave it back (TGivenBack's), put back on every way
  // out: pureOff_ after a limit met, pureChainOn_ after a turn of the hook.
  TGivenBackHere offHere{*this};
  if (script && !o.globalNever && (withResult || asStatement)) {
    // A routine that reads and writes the program's LONGINT variables and arrays, its LONGINT
    // arguments bound: run on their storage from here, the body's general run where it gives
    // up (its writes undone).
    const uint16_t rk = withResult && o.resultType ? o.resultType->Kind : CSV_NONE;
    const char want = !withResult ? 'V' : rk == CSV_SInt32 ? 'I' : rk == CSV_Bool ? 'B' : 0;
    int32_t value = 0;
    const int g = want ? RunGlobalRoutine(p, vars, nullptr, n, want, value) : -3;
    if (g == -3) o.globalNever = true;
    if (g == 1) {
      if (withResult) {
        slot->VType = o.resultType;
        slot->V.ts32 = value;
        if (rk == CSV_Bool) slot->V.tbool = static_cast<uint8_t>(value);
      }
      ReleaseCallFrame(o, f, keep, withResult);
      return slot;
    }
    if (g == -2 && !pureOff_) {
      pureOff_ = true;
      offHere.set = true;
    }
    if (g == -4) offHere.chain = true;
  }
  TIfVariant* res = nullptr;
  // The lend made for the last argument, if any (lentTexts_'s last entry): the text goes back
  // once the body has run, unless the hook's events were given it meanwhile.
  const auto giveBack = [&] {
    if (lentTexts_.size() != lendsBefore + 1) return;
    TLentText& l = lentTexts_.back();
    if (!l.back) l.owner->Str = std::move(l.borrower->Str);
    lentTexts_.pop_back();
  };
  if (script) {
    bool ok = true;
    {
      TCallFrame frame(*this, p, vars);
      if (o.entryIdx < 0) {
        Parser.SetCurrTokenPos(p->Entry);
        o.entryIdx = Parser.CurrentIndex();
      }
      const size_t nLocals = o.localNames.size();
      if (o.bodyIdx == o.entryIdx && VM_Count(vars) == keep) {
        // A body without a var section: nothing to read before its begin.
        Parser.SetCurrentIndex(o.bodyIdx);
      } else if (const TVarSectionKey key = CurrentVarSectionKey(Types, Procedures, Units.Count());
                 o.bodyIdx >= 0 && VM_Count(vars) == keep + nLocals && o.localsKey == key) {
        // The kept frame holds the body's variables as its var section makes them.
        Parser.SetCurrentIndex(o.bodyIdx);
      } else {
        while (VM_Count(vars) > keep) {
          const uint32_t last = VM_Count(vars) - 1;
          DestroyCajVariant(VM_Get(vars, last));
          VM_Delete(vars, last);
        }
        Parser.SetCurrentIndex(o.entryIdx);
        if (Parser.CurrTokenID() == CSTII_var) ok = ProcessVars(vars);
        if (ok) {
          // Remembered only when reading the section changed none of the tables it reads.
          if (CurrentVarSectionKey(Types, Procedures, Units.Count()) == key) {
            o.bodyIdx = Parser.CurrentIndex();
            o.localsKey = key;
            o.localNames.clear();
            o.localTypes.clear();
            for (uint32_t j = static_cast<uint32_t>(keep); j < VM_Count(vars); ++j) {
              o.localNames.push_back(VM_GetName(vars, j));
              o.localTypes.push_back(VM_Get(vars, j)->VType);
            }
          } else {
            o.bodyIdx = -1;
          }
        } else {
          o.bodyIdx = -1;
        }
      }
      if (ok) {
        if (vars->Shape() == 0) ShapeFrame(vars);
        ok = RunRoutineBody(nullptr, vars, true);
      }
      Parser.SetCurrentIndex(o.endIdx);
    }
    giveBack();
    if (!ok || Error.ErrorCode != 0) {
      ReleaseCallFrame(o, f, keep, withResult);
      // As a statement, a body that failed without an error ends the call as it is.
      if (asStatement) return Error.ErrorCode != 0 ? nullptr : slot;
      // A body that failed without an error gives no value, which is the caller's error.
      return Error.ErrorCode != 0 ? nullptr : OperandOfIdentifier(2, nullptr);
    }
    if (!withResult) {
      ReleaseCallFrame(o, f, keep, withResult);
      if (asStatement) return slot;
      return OperandOfIdentifier(2, nullptr);  // a procedure has no value: its error
    }
    // The value as the caller's own, the frame keeping its storage for the next call.
    TIfVariant* result = f.result;
    slot->VType = result->VType;
    slot->V = result->V;
    if (!result->Str.empty()) slot->Str.swap(result->Str);
    slot->Link = result->Link;
    slot->Link2 = result->Link2;
    slot->Link3 = result->Link3;
    slot->PropFlags = result->PropFlags;
    ReleaseCallFrame(o, f, keep, withResult);
    return slot;
  }
  if (p->Mode == 1 || p->Mode == 2) {
    // CallHostFunction, keeping the table.
    const auto resultRef = static_cast<uint32_t>(ms2i(p->Decl));
    if (resultRef) res = CreateCajVariant(TypeOfRef(resultRef));
    if (!RunLibraryDirectly(p, vars, n, res)) RunHostCode(p, vars, res);
  } else {
    res = CallBody(p, vars, nullptr, false);
  }
  ReleaseCallFrame(o, f, keep, withResult);
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(res);
    return nullptr;
  }
  if (asStatement) {
    // The statement gives the value up, as Assignment does with a call's value.
    if (res && res->VType && res->VType->Kind == CSV_ExternalObjectProperty) {
      DestroyCajVariant(res);
      RunError(EAssignmentExpected);
      return nullptr;
    }
    DestroyCajVariant(res);
    return slot;
  }
  TIfVariant* c = OperandOfIdentifier(2, res);
  owned = c != nullptr;
  return c;
}

bool TIfPasScript::RunLibraryDirectly(TProcedure* p, TIfList* vars, size_t n, TIfVariant* res) {
  // A function of the standard library that reads only its arguments and answers no error
  // (Length of a method's text): its direct form on the frame's values, which are of the
  // parameters' types, as direct calls run it elsewhere. RunHostCode's frame (the call stack
  // entry, the held values) is nothing such a function reads.
  constexpr size_t kMostArgs = 8;
  const TDirectFunction fn = n <= kMostArgs ? DirectFunctionOf(p) : nullptr;
  if (!fn || !DirectFunctionCannotFail(fn) || VM_Count(vars) < n) return false;
  TIfVariant* args[kMostArgs] = {};
  for (size_t k = 0; k < n; ++k) {
    // As the library reads its parameters (VM_Get2).
    args[k] = VM_Get2(vars, static_cast<uint32_t>(k));
    if (!args[k]) return false;
  }
  const uint16_t code = fn(*this, args, res);
  // As RunHostCode ends.
  if (code == 0 && Error.ErrorCode == 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() &&
      Error.ErrorModule.empty())
    return true;
  RunError(this, code);
  return true;
}

bool TIfPasScript::PureArgument(const TCExpr* e, TIfList* locals, int32_t& out, int depth) const {
  using Operand = TCOperand;
  TIfList* variables = Variables;
  if (!e || depth > 8) return false;
  if (e->operands.size() == 1 && e->operands[0].nPrefix == 0) {
    // A literal or a variable alone, the usual argument.
    const Operand& o = e->operands[0];
    if (o.kind == Operand::kInt) {
      out = o.ival;
      return true;
    }
    if (o.kind == Operand::kLocal || o.kind == Operand::kGlobal) {
      TIfVariant* lv = GetVarLink(VM_Get(o.kind == Operand::kLocal ? locals : variables, o.slot));
      if (!lv || !lv->VType || lv->VType->Kind != CSV_SInt32) return false;
      out = lv->V.ts32;
      return true;
    }
  }
  int32_t stack[32];
  size_t top = 0;
  for (const int8_t step : e->postfix) {
    if (step >= 0) {
      const Operand& o = e->operands[static_cast<size_t>(step)];
      int32_t v = 0;
      if (o.kind == Operand::kInt) {
        v = o.ival;
      } else if (o.kind == Operand::kLocal || o.kind == Operand::kGlobal) {
        TIfVariant* lv = GetVarLink(VM_Get(o.kind == Operand::kLocal ? locals : variables, o.slot));
        if (!lv || !lv->VType || lv->VType->Kind != CSV_SInt32) return false;
        v = lv->V.ts32;
      } else if (o.kind == Operand::kParen) {
        if (!PureArgument(o.sub, locals, v, depth + 1)) return false;
      } else {
        return false;
      }
      for (uint8_t k = 0; k < o.nPrefix; ++k) {
        if (o.prefix[k] == CSTI_Minus)
          v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
        else if (o.prefix[k] != CSTI_Plus)
          return false;
      }
      if (top >= 32) return false;
      stack[top++] = v;
      continue;
    }
    if (top < 2) return false;
    const TPerformType op = e->ops[static_cast<size_t>(-1 - step)];
    const int64_t r = stack[--top];
    const int64_t l = stack[top - 1];
    int64_t x = 0;
    switch (op) {
      case PtPlus: x = l + r; break;
      case ptMinus: x = l - r; break;
      case PtMul: x = static_cast<int64_t>(static_cast<uint64_t>(l) * static_cast<uint64_t>(r)); break;
      case PtIntDiv:
      case PtIntMod:
        if (r == 0) return false;
        x = op == PtIntDiv ? l / r : l % r;
        break;
      default:
        return false;
    }
    stack[top - 1] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x)));
  }
  if (top != 1) return false;
  out = stack[0];
  return true;
}

TIfVariant* TIfPasScript::EvalDirectCall(TCOperand& o, TIfList* locals, TIfVariant* slot) {
  const size_t n = o.args.size();
  // An error already recorded in this expression (a prefix operator refused its operand): the
  // tokens' reading of the arguments fails on it, so the function is not called and cannot
  // clear it.
  if (n > 0 && Error.ErrorCode != 0) return nullptr;
  if (o.directArgs.size() != n) {
    o.directArgs.clear();
    for (size_t k = 0; k < n; ++k) o.directArgs.emplace_back(CreateCajVariant(o.argTypes[k]));
  }
  // The kept argument values start every call as fresh ones of their types.
  auto reset = [&]() {
    for (size_t k = 0; k < n; ++k) {
      TIfVariant* h = o.directArgs[k].get();
      if (h->VType == GetTypeLink(o.argTypes[k]) && PlainKind(h->VType->Kind) && ScalarKind(h->VType->Kind))
        ResetToFresh(h);
      else
        o.directArgs[k].reset(CreateCajVariant(o.argTypes[k]));
    }
  };
  TIfVariant* argv[kMaxOperands];
  for (size_t k = 0; k < n; ++k) {
    TCExpr* a = o.args[k];
    Parser.SetCurrentIndex(o.argStart[k]);
    if (o.argByRef[k]) {
      // A var or const argument (a lone variable's name), bound as the general path binds it:
      // one level for the designator, then it must be writable and of the parameter's type.
      const TCOperand& x = a->operands[0];
      TIfVariant* var = x.kind == TCOperand::kLocal ? VM_Get(locals, x.slot) : VM_Get(Variables, x.slot);
      {
        TNestGuard nest(*this);
        if (!nest.Enter()) {
          reset();
          return nullptr;
        }
      }
      Parser.SetCurrentIndex(x.endIdx);
      if (const uint16_t code = VarArgumentRefusal(var, o.argTypes[k], o.argByRef[k] == 2)) {
        RunError(code);
        reset();
        return nullptr;
      }
      argv[k] = GetVarLink(var);
      continue;
    }
    TNestGuard argNest(*this);
    if (!argNest.Enter()) {
      reset();
      return nullptr;
    }
    TIfVariant* lv = nullptr;
    if (a->operands.size() == 1 && a->operands[0].nPrefix == 0 &&
        (a->operands[0].kind == TCOperand::kLocal || a->operands[0].kind == TCOperand::kGlobal)) {
      // A variable of the parameter's very type is read where it lies, past the level the
      // operand's own reading enters.
      const TCOperand& x = a->operands[0];
      TIfVariant* var = x.kind == TCOperand::kLocal ? VM_Get(locals, x.slot) : VM_Get(Variables, x.slot);
      lv = GetVarLink(var);
      if (!lv || lv->VType != GetTypeLink(o.argTypes[k]) || !PlainKind(lv->VType->Kind)) {
        lv = nullptr;
      } else {
        TNestGuard operandNest(*this);
        if (!operandNest.Enter()) {
          reset();
          return nullptr;
        }
      }
    }
    if (!lv) {
      lv = o.directArgs[k].get();
      if (!EvalCompiled(a, locals, lv)) {
        reset();
        return nullptr;
      }
    }
    argv[k] = lv;
  }
  Parser.SetCurrentIndex(o.endIdx);
  slot->VType = GetTypeLink(TypeOfRef(static_cast<uint32_t>(ms2i(o.proc->Decl))));
  uint16_t code = o.direct(*this, argv, slot);
  reset();
  if (code == EExitCommand) code = 0;
  RunError(this, code);
  if (Error.ErrorCode != 0) return nullptr;
  return slot;
}

namespace {

// The operations calc applies most, on the kinds loops use most; false leaves it to Perform.
inline bool QuickPerform(TIfVariant* l, TIfVariant* r, TPerformType op) {
  const uint16_t lk = l->VType->Kind, rk = r->VType->Kind;
  if (lk == CSV_SInt32 && rk == CSV_SInt32) {
    const int64_t a = l->V.ts32, b = r->V.ts32;
    switch (op) {
      case PtPlus: l->V.tu32 = static_cast<uint32_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); return true;
      case ptMinus: l->V.tu32 = static_cast<uint32_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); return true;
      case PtMul: l->V.tu32 = static_cast<uint32_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); return true;
      case PtIntDiv:
        if (b == 0) return false;
        l->V.tu32 = static_cast<uint32_t>(a / b);
        return true;
      case PtIntMod:
        if (b == 0) return false;
        l->V.tu32 = static_cast<uint32_t>(a % b);
        return true;
      default: return false;
    }
  }
  if (lk == CSV_Extended && (rk == CSV_Extended || rk == CSV_SInt32) &&
      (op == PtPlus || op == ptMinus || op == PtMul)) {
    const long double a = l->V.textended;
    const long double b = rk == CSV_Extended ? r->V.textended : static_cast<long double>(r->V.ts32);
    l->V.textended = op == ptMinus ? a - b : op == PtPlus ? a + b : a * b;
    return true;
  }
  return false;
}

}  // namespace

namespace {

// A number as the operators see it: a LONGINT, an EXTENDED or a BOOLEAN. An EXTENDED is
// read where it lies (the variable or the literal) until an operation makes a new one in x:
// copying ten-byte reals in and out costs more than the arithmetic on them.
struct TNum {
  uint16_t k;
  int32_t i;
  const long double* p;
  long double x;
};

// A variable's value as an operand: an integer by value, a real by address; false for any
// other type, which this path leaves to the general evaluator.
inline bool LoadNum(TIfVariant* var, TNum& v) {
  TIfVariant* lv = GetVarLink(var);
  if (!lv || !lv->VType) return false;
  v.k = lv->VType->Kind;
  if (v.k == CSV_SInt32)
    v.i = lv->V.ts32;
  else if (v.k == CSV_Extended)
    v.p = &lv->V.textended;
  else
    return false;
  return true;
}

inline long double RealOf(const TNum& n) { return n.k == CSV_SInt32 ? static_cast<long double>(n.i) : *n.p; }

// One operation as Perform does it on these kinds; false for anything else (Perform then
// runs it, or reports its error, on the general path).
inline bool NumOp(TNum& l, const TNum& r, TPerformType op) {
  const bool li = l.k == CSV_SInt32, ri = r.k == CSV_SInt32;
  const bool lx = l.k == CSV_Extended, rx = r.k == CSV_Extended;
  if (!(li || lx) || !(ri || rx)) return false;
  switch (op) {
    case PtPlus:
    case ptMinus:
    case PtMul:
      if (li && ri) {
        // LONGINT arithmetic wraps at 32 bits.
        const uint32_t a = static_cast<uint32_t>(l.i), b = static_cast<uint32_t>(r.i);
        l.i = static_cast<int32_t>(op == ptMinus ? a - b : op == PtPlus ? a + b : a * b);
      } else {
        const long double a = RealOf(l), b = RealOf(r);
        if (op == PtPlus)
          l.x = a + b;
        else if (op == ptMinus)
          l.x = a - b;
        else
          l.x = a * b;
        l.p = &l.x;
        l.k = CSV_Extended;
      }
      return true;
    case ptDiv: {
      const long double b = RealOf(r);
      if (b == 0) return false;
      l.x = RealOf(l) / b;
      l.p = &l.x;
      l.k = CSV_Extended;
      return true;
    }
    case PtIntDiv:
    case PtIntMod: {
      if (!li || !ri || r.i == 0) return false;
      const int64_t a = l.i, b = r.i;
      l.i = static_cast<int32_t>(static_cast<uint32_t>(op == PtIntDiv ? a / b : a % b));
      return true;
    }
    default: {
      const int c = li && ri ? ThreeWay<int64_t>(l.i, r.i) : ThreeWay(RealOf(l), RealOf(r));
      l.k = CSV_Bool;
      l.i = ComparisonHolds(c, op) ? 1 : 0;
      return true;
    }
  }
}

}  // namespace

bool TIfPasScript::EvalNumeric(TCExpr* e, TIfList* locals, TIfVariant* target) {
  // Nothing here has an effect until the result is stored, so whatever this path does not
  // take is left to the general one from the start.
  if (Error.ErrorCode != 0 || !target->VType) return false;
  const uint16_t tk = target->VType->Kind;
  // A BYTE target (a library call's parameter, say) takes the LONGINT value cut to its low
  // byte, as the general path stores it: its literals are LONGINTs there as well.
  // A REAL, DOUBLE or SINGLE target (a value parameter, say) takes the value rounded to its
  // kind at the end, as the general path's store rounds it.
  const bool shortReal = tk == CSV_Real || tk == CSV_Double || tk == CSV_Single;
  if (tk != CSV_SInt32 && tk != CSV_Extended && tk != CSV_Bool && tk != CSV_UByte && !shortReal) return false;
  // The general path enters one level per variable read; near a limit it reports it.
  char here;
  if (Depth + 1 >= MaxDepth || Depth < 0 || (stackLimit_ && &here < stackLimit_ + 65536)) return false;
  TNum stack[kMaxOperands];
  size_t top = 0;
  for (const int8_t step : e->postfix) {
    if (step < 0) {
      --top;
      if (!NumOp(stack[top - 1], stack[top], e->ops[static_cast<size_t>(-1 - step)])) return false;
      continue;
    }
    const TCOperand& o = e->operands[static_cast<size_t>(step)];
    TNum& v = stack[top++];
    switch (o.kind) {
      case TCOperand::kInt:
        v.k = CSV_SInt32;
        v.i = o.ival;
        break;
      case TCOperand::kReal:
        // A real literal takes a REAL, DOUBLE or SINGLE target's type, and an operation whose
        // left operand it is rounds to that type: the general path works those out.
        if (shortReal) return false;
        v.k = CSV_Extended;
        v.p = &o.rval;
        break;
      case TCOperand::kLocal:
      case TCOperand::kGlobal: {
        TIfVariant* var = o.kind == TCOperand::kLocal
                              ? static_cast<TIFNamedVariable*>(locals->GetItem(o.slot))->Value
                              : static_cast<TIFNamedVariable*>(Variables->GetItem(o.slot))->Value;
        if (!LoadNum(var, v)) return false;
        break;
      }
      case TCOperand::kField:
        if (!LoadNum(WithField(o.slot), v)) return false;
        break;
      default:
        return false;
    }
    for (uint8_t k = 0; k < o.nPrefix; ++k) {
      if (o.prefix[k] != CSTI_Minus) continue;
      if (v.k == CSV_SInt32) {
        v.i = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i));
      } else {
        v.x = -*v.p;
        v.p = &v.x;
      }
    }
  }
  TNum* vals = stack;
  const TNum& r = vals[0];
  if (tk == CSV_SInt32) {
    if (r.k != CSV_SInt32) return false;
    target->V.ts32 = r.i;
  } else if (tk == CSV_UByte) {
    if (r.k != CSV_SInt32) return false;
    target->V.tu8 = static_cast<uint8_t>(static_cast<uint32_t>(r.i));
  } else if (tk == CSV_Extended) {
    if (r.k == CSV_Bool) return false;
    target->V.textended = RealOf(r);
  } else if (shortReal) {
    if (r.k == CSV_Bool) return false;
    if (tk == CSV_Single)
      target->V.tsingle = static_cast<float>(RealOf(r));
    else
      target->V.tdouble = static_cast<double>(RealOf(r));
  } else {
    if (r.k != CSV_Bool) return false;
    target->V.tbool = static_cast<uint8_t>(r.i);
  }
  Parser.SetCurrentIndex(e->endIdx);
  return true;
}

// The value worked out stored into the target: the same kinds moved straight, anything else
// as calc stores it.
bool TIfPasScript::StoreResult(TIfVariant* target, TIfVariant* r) {
  const uint16_t tk = target->VType->Kind, rk = r->VType ? r->VType->Kind : CSV_NONE;
  if (tk == CSV_String && rk == CSV_String) {
    target->Str = std::move(r->Str);
    return true;
  }
  if (tk == CSV_SInt32 && rk == CSV_SInt32) {
    target->V.ts32 = r->V.ts32;
    return true;
  }
  if (tk == CSV_Extended && rk == CSV_Extended) {
    target->V.textended = r->V.textended;
    return true;
  }
  return Perform(this, target, r, PtSet);
}

// `v := v + a[i].Len`, `n := n + Length(a[i].Name)`, `t := t + Dist(Lerp(0, 1, u), Sq(u))`: a
// number variable given operations on variables, number literals, element members that
// RunElementMember runs (alone or as Length's argument) and calls of REAL functions that
// RealCallValue runs (their arguments values only: they change no variable, so reading the
// plain operands first reads what the general path reads in its order), as
// RunPreparedAssignment and EvalCompiled run it: the target checked as
// they check it, each operand made as EvalOperand makes it, then the operators applied and the
// value stored by the same steps. Their levels of nesting count no Depth and cannot fail here
// (Depth at least 1, the stack well within its limit), so they are not entered. 1 done (the
// parser after the expression), 0 failed with the error recorded as the general path records
// it, -1 nothing done: a method that one of them would not run natively, a variable of another
// kind, anything else; the general path then runs the statement from its start.
int TIfPasScript::RunElementMethodAssignment(void* handle, TIfList* locals) {
  auto* a = static_cast<TCompiledStore::Assign*>(handle);
  if (a->elementMethods == 0) return -1;
  const auto isMember = [](const TCOperand& m) {
    return m.nPrefix == 0 && m.kind == TCOperand::kMember && m.elementMember && m.memberIdx >= 0 && m.elementClass &&
           m.sub;
  };
  const auto isLengthOfMember = [&](const TCOperand& o) {
    return o.kind == TCOperand::kCall && o.paren && !o.direct && o.proc && o.proc->Mode == 1 && o.args.size() == 1 &&
           o.argByRef.size() == 1 && !o.argByRef[0] && o.argStart.size() == 1 && o.args[0] &&
           o.args[0]->operands.size() == 1 && isMember(o.args[0]->operands[0]);
  };
  // A script function of a REAL, DOUBLE or EXTENDED result, its arguments all values: run as
  // RunCompiledCall runs it natively (RealCallValue), it changes no variable.
  const auto isRealCall = [](const TCOperand& o) {
    return o.nPrefix == 0 && o.kind == TCOperand::kCall && o.paren && !o.direct && o.proc && o.proc->Mode == 0 &&
           o.resultType &&
           (o.resultType->Kind == CSV_Real || o.resultType->Kind == CSV_Double ||
            o.resultType->Kind == CSV_Extended) &&
           o.argByRef.size() == o.args.size() &&
           std::none_of(o.argByRef.begin(), o.argByRef.end(), [](auto b) { return b != 0; });
  };
  if (a->elementMethods < 0) {
    // The shape, fixed with the compiled form.
    const TCExpr* x = a->expr;
    int8_t running = 0;
    bool fits = !a->call && (a->target.kind == TCOperand::kLocal || a->target.kind == TCOperand::kGlobal) && x &&
                !x->append && !x->numeric && x->operands.size() >= 2 && x->operands.size() <= 8 &&
                x->ops.size() + 1 == x->operands.size() && x->levels.size() == x->ops.size();
    for (size_t i = 0; fits && i < x->operands.size(); ++i) {
      const TCOperand& o = x->operands[i];
      if (o.nPrefix != 0) fits = false;
      else if (isMember(o) || isLengthOfMember(o) || isRealCall(o)) ++running;
      else if (o.kind != TCOperand::kInt && o.kind != TCOperand::kReal && o.kind != TCOperand::kLocal &&
               o.kind != TCOperand::kGlobal)
        fits = false;
    }
    a->elementMethods = fits ? running : 0;
    if (a->elementMethods == 0) return -1;
  }
  // A method run while the hook is asked takes hook turns from the quiet countdown: with two
  // of them, a second one that declines would leave the first one's turns taken.
  if (OnRunLine && a->elementMethods > 1) return -1;
  char here;
  if (!ErrorRecordClear() || Depth < 1 || !stackBase_ || (stackLimit_ && &here < stackLimit_ + 131072)) return -1;
  // The target as RunPreparedAssignment takes it.
  TIfVariant* v = a->target.kind == TCOperand::kLocal ? VM_Get(locals, a->target.slot) : VM_Get(Variables, a->target.slot);
  if (!v || (v->Flags & 1) || (GetVarLink(v)->Flags & 1)) return -1;
  TIfVariant* target = GetVarLink(v);
  if (!target->VType) return -1;
  const uint16_t tk = target->VType->Kind;
  if (tk != CSV_SInt32 && tk != CSV_Real && tk != CSV_Double && tk != CSV_Extended && tk != CSV_Single) return -1;
  TCExpr* x = a->expr;
  const size_t n = x->operands.size();
  // An operand into its slot as EvalOperand makes it: the plain ones first (reading them
  // changes nothing, and a variable of a kind EvalOperand would not copy leaves the statement
  // to the general path untouched), then the methods in their order, the first declining
  // leaving nothing done (only the hook's countdown is taken by a method that ran, and then
  // there is no other).
  const auto plain = [&](TCOperand& o, TIfVariant* slot) -> bool {
    switch (o.kind) {
      case TCOperand::kInt:
        slot->VType = (tk == CSV_SInt32) ? target->VType : AnonType(CSV_SInt32);
        SetInteger(slot, o.ival);
        return true;
      case TCOperand::kReal:
        slot->VType = (tk >= CSV_Real && tk <= CSV_Comp) ? target->VType : AnonType(CSV_Extended);
        SetReal(slot, o.rval);
        return true;
      case TCOperand::kLocal:
      case TCOperand::kGlobal: {
        TIfVariant* var = o.kind == TCOperand::kLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot);
        TIfVariant* lv = var ? GetVarLink(var) : nullptr;
        if (!lv || !lv->VType || !PlainKind(lv->VType->Kind)) return false;
        const uint16_t k = lv->VType->Kind;
        if (k == CSV_SInt32 || k == CSV_Real || k == CSV_Double || k == CSV_Extended) {
          // A number: its type and value are all the operators and the store read of it.
          slot->VType = lv->VType;
          slot->V = lv->V;
        } else {
          CopyPlain(slot, lv);
        }
        return true;
      }
      default: return true;
    }
  };
  const auto method = [&](TCOperand& o, TIfVariant* slot) -> bool {
    if (o.kind == TCOperand::kMember) return RunElementMember(o, locals, slot) == 1;
    // A REAL function's call: as EvalOperand reaches RunCompiledCall for it, at this Depth
    // (its level counts none here either).
    if (o.kind == TCOperand::kCall && o.proc->Mode == 0) return RealCallValue(o, locals, slot) == 1;
    if (o.kind == TCOperand::kCall) {
      // Length of a member not of a text would run the method and then decline, its hook turns
      // taken: while the hook is asked, only a member last found to be of a text (overriding
      // methods keep their result's type).
      const TCOperand& m = o.args[0]->operands[0];
      if (OnRunLine && (!m.metFound || !m.metMethod || !m.metResult ||
                        (m.metResult->Kind != CSV_String && m.metResult->Kind != CSV_Char)))
        return false;
      return RunLengthOfElementMember(o, locals, slot) == 1;
    }
    return true;
  };
  const auto perform = [this](TIfVariant* l, TIfVariant* r, TPerformType op) {
    return (QuickPerform(l, r, op) || Perform(this, l, r, op)) && Error.ErrorCode == 0;
  };
  if (n == 2) {
    // One operator: its two operands in slots of their own, as EvalLoneCall keeps one.
    TIfVariant s0, s1;
    struct Plain {
      TIfPasScript& e;
      TIfVariant& a;
      TIfVariant& b;
      ~Plain() {
        for (TIfVariant* s : {&a, &b})
          if (s->VType && !PlainKind(s->VType->Kind)) ChangeType(s, e.AnonType(CSV_SInt32));
      }
    } leave{*this, s0, s1};
    TCOperand& o0 = x->operands[0];
    TCOperand& o1 = x->operands[1];
    if (!plain(o0, &s0) || !plain(o1, &s1) || !method(o0, &s0) || !method(o1, &s1)) return -1;
    Parser.SetCurrentIndex(x->endIdx);
    const TPerformType op = x->ops[0];
    const uint16_t k0 = s0.VType ? s0.VType->Kind : CSV_NONE, k1 = s1.VType ? s1.VType->Kind : CSV_NONE;
    const auto isReal = [](uint16_t k) { return k == CSV_Real || k == CSV_Double || k == CSV_Extended; };
    if ((op == PtPlus || op == ptMinus || op == PtMul) && (k0 == CSV_SInt32 || isReal(k0)) &&
        (k1 == CSV_SInt32 || isReal(k1)) && (k0 != CSV_SInt32 || k1 != CSV_SInt32) && tk != CSV_SInt32 &&
        tk != CSV_Single) {
      // Numbers of which one at least is real, into a real: as Perform works them out (in
      // EXTENDED, the result of the left one's real kind, EXTENDED for a LONGINT), then as
      // StoreResult gives the result to the target.
      const auto wide = [](const TIfVariant& v, uint16_t k) -> long double {
        return k == CSV_SInt32 ? static_cast<long double>(v.V.ts32)
               : k == CSV_Extended ? v.V.textended
                                   : static_cast<long double>(v.V.tdouble);
      };
      const long double a = wide(s0, k0), b = wide(s1, k1);
      long double r = op == ptMinus ? a - b : op == PtPlus ? a + b : a * b;
      if (k0 == CSV_Real || k0 == CSV_Double) r = static_cast<double>(r);
      if (tk == CSV_Extended) target->V.textended = r;
      else target->V.tdouble = static_cast<double>(r);
      return 1;
    }
    if (!perform(&s0, &s1, op) || Error.ErrorCode != 0) return 0;
    return StoreResult(target, &s0) ? 1 : 0;
  }
  TOperandRun run(*this);
  TIfVariant* slots[8];
  for (size_t i = 0; i < n; ++i)
    if (!plain(x->operands[i], slots[i] = run.NewSlot())) return -1;
  for (size_t i = 0; i < n; ++i)
    if (!method(x->operands[i], slots[i])) return -1;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) run.SetOperator(i - 1, x->ops[i - 1], x->levels[i - 1]);
    run.Push(slots[i], false);
  }
  Parser.SetCurrentIndex(x->endIdx);
  if (!run.Reduce(perform)) return 0;
  if (Error.ErrorCode != 0) return 0;
  return StoreResult(target, run.Result()) ? 1 : 0;
}

// An expression that is one call and nothing else: the steps below for a single operand,
// without their tables.
bool TIfPasScript::EvalLoneCall(TCExpr* e, TIfList* locals, TIfVariant* target) {
  TIfVariant slot;
  bool own = false;
  TIfVariant* r = EvalOperand(e->operands[0], locals, &slot, target, own);
  bool ok = false;
  if (r) {
    Parser.SetCurrentIndex(e->endIdx);
    if (Error.ErrorCode == 0) ok = StoreResult(target, r);
    if (own) DestroyCajVariant(r);
  }
  if (slot.VType && !PlainKind(slot.VType->Kind)) ChangeType(&slot, AnonType(CSV_SInt32));
  return ok;
}

// A text variable alone into a text (s := t, a value argument or a function's RESULT given a
// parameter): the steps below for one operand, which copy the text into a slot of their own and
// move it into the target, here copied into the target's own storage. 1 done, 0 failed as those
// steps fail, -1 not such a variable (those steps read it).
int TIfPasScript::EvalLoneText(TCExpr* e, TIfList* locals, TIfVariant* target) {
  const TCOperand& o = e->operands[0];
  TIfVariant* var;
  if (o.kind == TCOperand::kLocal) var = VM_Get(locals, o.slot);
  else if (o.kind == TCOperand::kGlobal) var = VM_Get(Variables, o.slot);
  else return -1;
  TIfVariant* lv = GetVarLink(var);
  if (!lv || !lv->VType || lv->VType->Kind != CSV_String) return -1;
  // EvalOperand's level on the name.
  Parser.SetCurrentIndex(o.startIdx);
  {
    TNestGuard nest(*this);
    if (!nest.Enter()) return 0;
  }
  Parser.SetCurrentIndex(e->endIdx);
  if (Error.ErrorCode != 0) return 0;
  if (lv != target) target->Str = lv->Str;
  return 1;
}

// EvalLoneText for the last argument of a call whose text parameter lends the text
// (LendsTextParameter): the same steps, the text then moved into the parameter and the lend
// entered in lentTexts_ for the call to end.
int TIfPasScript::EvalLoneTextLent(TCExpr* e, TIfList* locals, TIfVariant* target) {
  const TCOperand& o = e->operands[0];
  if (o.nPrefix != 0) return -1;
  TIfVariant* var;
  if (o.kind == TCOperand::kLocal) var = VM_Get(locals, o.slot);
  else if (o.kind == TCOperand::kGlobal) var = VM_Get(Variables, o.slot);
  else return -1;
  TIfVariant* lv = GetVarLink(var);
  if (!lv || !lv->VType || lv->VType->Kind != CSV_String || lv == target) return -1;
  Parser.SetCurrentIndex(o.startIdx);
  {
    TNestGuard nest(*this);
    if (!nest.Enter()) return 0;
  }
  Parser.SetCurrentIndex(e->endIdx);
  if (Error.ErrorCode != 0) return 0;
  target->Str = std::move(lv->Str);
  lentTexts_.push_back({lv, target, false});
  return 1;
}

bool TIfPasScript::EvalCompiled(TCExpr* e, TIfList* locals, TIfVariant* target) {
  target = GetVarLink(target);
  const size_t n = e->operands.size();
  if (e->append && target->VType && target->VType->Kind == CSV_String) {
    // s := s + 'literal' grows s in place, as calc does from the tokens.
    TCOperand& o = e->operands[0];
    TIfVariant* var = o.kind == TCOperand::kLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot);
    if (GetVarLink(var) == target && Error.ErrorCode == 0 &&
        target->Str.size() + e->operands[1].sval.size() <= static_cast<size_t>(MaxStringLength)) {
      Parser.SetCurrentIndex(o.startIdx);
      TNestGuard nest(*this);
      if (!nest.Enter()) return false;
      target->Str += e->operands[1].sval;
      Parser.SetCurrentIndex(e->endIdx);
      return true;
    }
  }
  if (e->numeric && EvalNumeric(e, locals, target)) return true;
  if (n == 1 && e->operands[0].kind == TCOperand::kCall && e->operands[0].nPrefix == 0)
    return EvalLoneCall(e, locals, target);
  if (n == 1 && e->operands[0].nPrefix == 0 && target->VType && target->VType->Kind == CSV_String) {
    const int lone = EvalLoneText(e, locals, target);
    if (lone >= 0) return lone == 1;
  }
  TOperandRun run(*this);
  // s := s + ...: as calc does, the target's text moves in as the first operand and back when
  // nothing after it can read or write the variable.
  TIfVariant* moved = nullptr;
  size_t movedLen = 0;
  struct Restore {
    TIfVariant*& moved;
    size_t& len;
    TIfVariant* target;
    ~Restore() {
      if (moved && moved->VType && moved->VType->Kind == CSV_String) {
        if (moved->Str.size() > len) moved->Str.resize(len);
        target->Str = std::move(moved->Str);
      }
    }
  } restore{moved, movedLen, target};
  // s := s + ... of more operands: the first, given s's text once the others are read.
  TIfVariant* growing = nullptr;
  std::optional<TPendingAppend> pending;
  // Whether reading operand `o` can change no variable: literals, variables that are no
  // properties, fields of records, elements by such indexes, brackets and library functions that
  // read their arguments only; nothing that runs script code or writes a variable.
  const auto readsOnly = [&](const TCOperand& o) { return OperandOnlyReadsTarget(o, locals, nullptr, 0); };
  if (n == 2 && target->VType && target->VType->Kind == CSV_String && e->ops[0] == PtPlus &&
      e->operands[0].nPrefix == 0 && e->operands[1].nPrefix == 0 && e->operands[0].kind == TCOperand::kRecordField &&
      Error.ErrorCode == 0 && readsOnly(e->operands[1])) {
    // r.f := r.f + x, a STRING field of a record variable grown: x reads variables and calls
    // library functions only, so nothing in it can change the field; it is worked out first
    // and appended where the field lies. Copying the field into the expression and the sum
    // back would take time growing with the square of the passes of a loop of such appends.
    TCOperand& o = e->operands[0];
    Parser.SetCurrentIndex(o.startIdx);
    TIfVariant* field = nullptr;
    const int got = GetIdentifier(nullptr, locals, field, 0);  // as the operand is read, its level included
    if (got == 0) return false;
    if (got == 1 && GetVarLink(field) == target && Parser.CurrentIndex() == o.endIdx && Error.ErrorCode == 0) {
      TIfVariant slot;
      bool own = false;
      TIfVariant* r = EvalOperand(e->operands[1], locals, &slot, target, own);
      bool ok = false;
      if (r) {
        Parser.SetCurrentIndex(e->endIdx);
        const uint16_t rk = r->VType ? r->VType->Kind : CSV_NONE;
        if (Error.ErrorCode != 0) {
        } else if (rk == CSV_String || rk == CSV_Char) {
          const size_t add = rk == CSV_Char ? 1 : r->Str.size();
          if (target->Str.size() + add > static_cast<size_t>(std::max(MaxStringLength, 0))) {
            RunError(EOutOfMemory);
          } else {
            if (rk == CSV_Char) target->Str.push_back(r->V.tchar);
            else target->Str += r->Str;
            ok = true;
          }
        } else {
          TIfVariant left;
          left.VType = AnonType(CSV_String);
          left.Str = target->Str;
          ok = Perform(this, &left, r, PtPlus) && Error.ErrorCode == 0 && StoreResult(target, &left);
        }
        if (own) DestroyCajVariant(r);
      }
      if (slot.VType && !PlainKind(slot.VType->Kind)) ChangeType(&slot, AnonType(CSV_SInt32));
      return ok;
    }
    // Some other variable than the target: read again below as the operands are read (a
    // record's field is no temporary, but one would be the reader's to free).
    if (got == 2) DestroyCajVariant(field);
  }
  if (n >= 2 && target->VType && target->VType->Kind == CSV_String && e->ops[0] == PtPlus &&
      e->operands[0].nPrefix == 0 && Error.ErrorCode == 0 &&
      (e->operands[0].kind == TCOperand::kRecordField || e->operands[0].kind == TCOperand::kElement ||
       e->operands[0].kind == TCOperand::kMember) &&
      [&] {
        if (e->grownPlain < 0 || e->grownPlainGeneration != Parser.Generation() ||
            e->grownPlainProcVersion != Procedures->Version()) {
          e->grownPlain = GrownPartReadsPlainly(e->operands[0], locals, n) ? 1 : 0;
          e->grownPlainGeneration = Parser.Generation();
          e->grownPlainProcVersion = Procedures->Version();
        }
        return e->grownPlain == 1;
      }() &&
      [&] {
        for (size_t i = 1; i < n; ++i)
          if (!readsOnly(e->operands[i]) || (e->levels[i - 1] > 1 && e->ops[i - 1] != PtPlus))
            return false;
        return true;
      }()) {
    // p.name := p.name + x + ',', o.text := o.text + x, a[i] := a[i] + x + ',': a STRING field
    // of a record, an object's field or an element grown by parts that read variables and call
    // library functions only, so nothing among them can change it (the hook is not asked
    // meanwhile). The parts are read first as the tokens read them, then the text moves into
    // the sum and back instead of being copied there and the sum copied back, which would take
    // time growing with the square of the passes of a loop of such appends.
    TCOperand& o = e->operands[0];
    Parser.SetCurrentIndex(o.startIdx);
    TIfVariant* grown = nullptr;
    const int got = GetIdentifier(nullptr, locals, grown, 0);  // as the operand is read, its level included
    if (got == 0) return false;
    if (got == 1 && GetVarLink(grown) == target && Parser.CurrentIndex() == o.endIdx && Error.ErrorCode == 0) {
      TIfVariant* first = run.NewSlot();
      first->VType = AnonType(CSV_String);
      run.Push(first, false);
      for (size_t i = 1; i < n; ++i) {
        TCOperand& k = e->operands[i];
        run.SetOperator(i - 1, e->ops[i - 1], e->levels[i - 1]);
        bool own = false;
        TIfVariant* v = EvalOperand(k, locals, run.NewSlot(), target, own);
        if (!v) return false;
        run.Push(v, own);
        if (!ApplyPrefixes(k, v)) {
          Parser.SetCurrentIndex(k.endIdx);
          RunError(ETypeMismatch);
        }
      }
      Parser.SetCurrentIndex(e->endIdx);
      if (Error.ErrorCode != 0) return false;
      // Nothing read since can have written the text: it moves in as the first operand, and
      // back where the sum fails (restore).
      first->Str = std::move(target->Str);
      moved = first;
      movedLen = first->Str.size();
      if (!run.Reduce([this](TIfVariant* l, TIfVariant* r, TPerformType op) {
            return (QuickPerform(l, r, op) || Perform(this, l, r, op)) && Error.ErrorCode == 0;
          }))
        return false;
      if (Error.ErrorCode != 0) return false;
      TIfVariant* result = run.Result();
      if (result == moved && result->VType && result->VType->Kind == CSV_String) {
        target->Str = std::move(result->Str);
        moved = nullptr;
        return true;
      }
      const bool stored = StoreResult(target, result);
      if (stored) moved = nullptr;
      return stored;
    }
    // Something else than the target: read again below as the operands are read (reading it
    // had no effect; a temporary would be the reader's to free).
    if (got == 2) DestroyCajVariant(grown);
  }
  if (n >= 2 && target->VType && target->VType->Kind == CSV_String && e->ops[0] == PtPlus &&
      e->operands[0].nPrefix == 0 &&
      (e->operands[0].kind == TCOperand::kLocal || e->operands[0].kind == TCOperand::kGlobal) &&
      e->operands[0].endIdx == e->operands[0].startIdx + 1 && Error.ErrorCode == 0) {
    TCOperand& o = e->operands[0];
    TIfVariant* var = o.kind == TCOperand::kLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot);
    // s := s + x where x reads variables and calls library functions only: nothing in it can
    // change s, whatever s stands for (a var parameter too) and whatever x reads (a field of a
    // record, an element, s itself).
    // With more operands (s := s + x + ','), the same holds where each of them reads only: s's
    // text moves into the expression once they are read, as a plain variable's does.
    // Only + may join the text with what follows (tighter operators work among the rest): a
    // comparison would take the moved text as its operand.
    const bool readOnlyRest = GetVarLink(var) == target && (n > 2 || e->operands[1].nPrefix == 0) && [&] {
      for (size_t i = 1; i < n; ++i)
        if (!readsOnly(e->operands[i]) || (e->levels[i - 1] > 1 && e->ops[i - 1] != PtPlus))
          return false;
      return true;
    }();
    if (readOnlyRest || (var == target && AppendLeavesTargetAlone(locals, o.startIdx, e->stopOn)) ||
        RestOnlyReadsTarget(e, locals, var, target)) {
      if (n == 2 && e->operands[1].nPrefix == 0) {
        // s := s + x: x cannot touch s, so it is worked out first and appended where s lies.
        {
          Parser.SetCurrentIndex(o.startIdx);
          TNestGuard nest(*this);  // GetIdentifier's level on the name
          if (!nest.Enter()) return false;
        }
        TIfVariant slot;
        bool own = false;
        TPendingAppend pending(*this, target);
        TIfVariant* r = EvalOperand(e->operands[1], locals, &slot, target, own);
        bool ok = false;
        if (r) {
          Parser.SetCurrentIndex(e->endIdx);
          const uint16_t rk = r->VType ? r->VType->Kind : CSV_NONE;
          // The hook's events ran meanwhile: the text as it stood when the name was read.
          std::string* kept = pending.Kept();
          if (Error.ErrorCode != 0) {
          } else if (rk == CSV_String || rk == CSV_Char) {
            const size_t add = rk == CSV_Char ? 1 : r->Str.size();
            std::string& grown = kept ? *kept : target->Str;
            if (grown.size() + add > static_cast<size_t>(std::max(MaxStringLength, 0))) {
              RunError(EOutOfMemory);
            } else {
              if (rk == CSV_Char) grown.push_back(r->V.tchar);
              else grown += r->Str;
              if (kept) target->Str = std::move(*kept);
              ok = true;
            }
          } else {
            TIfVariant left;
            left.VType = AnonType(CSV_String);
            left.Str = kept ? *kept : target->Str;
            ok = Perform(this, &left, r, PtPlus) && Error.ErrorCode == 0 && StoreResult(target, &left);
          }
          if (own) DestroyCajVariant(r);
        }
        if (slot.VType && !PlainKind(slot.VType->Kind)) ChangeType(&slot, AnonType(CSV_SInt32));
        return ok;
      }
      moved = run.NewSlot();
    }
  }
  for (size_t i = 0; i < n; ++i) {
    TCOperand& o = e->operands[i];
    if (i > 0) {
      const TPerformType op = e->ops[i - 1];
      if (op == ptDiv && target->VType->Kind == CSV_Var && !target->Link)
        ChangeType(target, AnonType(CSV_Extended));
      run.SetOperator(i - 1, op, e->levels[i - 1]);
    }
    if (i == 0 && moved) {
      // GetIdentifier's level on the name, as EvalOperand enters it.
      Parser.SetCurrentIndex(o.startIdx);
      TNestGuard nest(*this);
      if (!nest.Enter()) {
        moved = nullptr;
        return false;
      }
      // Its text moves in once the other operands are read.
      moved->VType = AnonType(CSV_String);
      pending.emplace(*this, target);
      growing = moved;
      moved = nullptr;
      run.Push(growing, false);
      continue;
    }
    bool own = false;
    TIfVariant* v = EvalOperand(o, locals, run.NewSlot(), target, own);
    if (!v) return false;
    run.Push(v, own);
    if (!ApplyPrefixes(o, v)) {
      Parser.SetCurrentIndex(o.endIdx);
      RunError(ETypeMismatch);
    }
  }
  Parser.SetCurrentIndex(e->endIdx);
  if (growing) {
    if (pending->Give(growing, target)) {
      moved = growing;
      movedLen = growing->Str.size();
    }
    pending.reset();
  }
  if (Error.ErrorCode == 0 && !run.Reduce([this](TIfVariant* l, TIfVariant* r, TPerformType op) {
        return (QuickPerform(l, r, op) || Perform(this, l, r, op)) && Error.ErrorCode == 0;
      }))
    return false;
  if (Error.ErrorCode != 0) return false;
  TIfVariant* result = run.Result();
  if (moved && result == moved && result->VType && result->VType->Kind == CSV_String) {
    target->Str = std::move(result->Str);
    moved = nullptr;
    return true;
  }
  const bool stored = StoreResult(target, result);
  if (stored) moved = nullptr;
  return stored;
}

bool TIfPasScript::OperandOnlyReadsTarget(const TCOperand& o, TIfList* locals, std::vector<const TProcedure*>* procs,
                                          int depth) {
  if (depth > 32) return false;
  const auto exprOnlyReads = [&](const TCExpr* x) {
    if (!x) return false;
    for (const TCOperand& k : x->operands)
      if (!OperandOnlyReadsTarget(k, locals, procs, depth + 1)) return false;
    return true;
  };
  switch (o.kind) {
    case TCOperand::kInt:
    case TCOperand::kReal:
    case TCOperand::kStr:
    case TCOperand::kRecordField:
      return true;
    case TCOperand::kLocal:
    case TCOperand::kGlobal: {
      const TIfVariant* v = GetVarLink(o.kind == TCOperand::kLocal ? VM_Get(locals, o.slot) : VM_Get(Variables, o.slot));
      return v && v->VType && v->VType->Kind != CSV_Property && v->VType->Kind != CSV_ExternalObjectProperty;
    }
    case TCOperand::kParen:
    case TCOperand::kElement:
      return exprOnlyReads(o.sub);
    case TCOperand::kCall: {
      const TProcedure* p = o.proc;
      if (!p) return false;
      if (!ReadsOnlyItsArguments(p)) {
        // A plain script routine (no method, whose bare names may reach its object's fields):
        // given the variable by value or as a const parameter it cannot write it; a var
        // argument might be it under another name.
        if (!procs || p->Mode != 0 || p->Owner != this || p->ClassType || p->Entry < 0) return false;
        for (const uint8_t byRef : o.argByRef)
          if (byRef == 1) return false;
        procs->push_back(p);
      }
      for (const TCExpr* a : o.args)
        if (!exprOnlyReads(a)) return false;
      return true;
    }
    default:
      return false;
  }
}

bool TIfPasScript::GrownPartReadsPlainly(const TCOperand& o, TIfList* locals, size_t n) {
  const auto plainIndex = [&](const TCExpr* x) {
    if (!x) return false;
    for (const TCOperand& k : x->operands) {
      if (k.kind == TCOperand::kInt) continue;
      if (k.kind != TCOperand::kLocal && k.kind != TCOperand::kGlobal) return false;
      const TIfVariant* v = GetVarLink(k.kind == TCOperand::kLocal ? VM_Get(locals, k.slot) : VM_Get(Variables, k.slot));
      if (!v || !v->VType || v->VType->Kind == CSV_Property || v->VType->Kind == CSV_ExternalObjectProperty) return false;
    }
    return true;
  };
  switch (o.kind) {
    case TCOperand::kRecordField:
      // Of two operands the block before takes it.
      return n > 2;
    case TCOperand::kElement:
      // Name[index] of an index of literals and variables: read twice where it is not the
      // target, with the same element and no effect.
      return plainIndex(o.sub);
    case TCOperand::kMember: {
      // Name.Member, a field of the object's: no method or property of any class of the name,
      // whose reading would run script code.
      const auto& tokens = Parser.Tokens();
      if (o.endIdx != o.startIdx + 3 || static_cast<size_t>(o.endIdx) > tokens.size() ||
          tokens[static_cast<size_t>(o.startIdx) + 1].Kind != CSTI_Period ||
          tokens[static_cast<size_t>(o.startIdx) + 2].Kind != CSTI_Identifier)
        return false;
      const std::string& holder = tokens[static_cast<size_t>(o.startIdx)].Text;
      const std::string& member = tokens[static_cast<size_t>(o.startIdx) + 2].Text;
      const std::string method = "!" + member;
      for (uint32_t i = 0; Procedures && i < Procedures->Count(); ++i) {
        const TProcedure* q = PM_Get(Procedures, i);
        if (!q || q->Name == method) return false;
      }
      TIfVariant* hv = nullptr;
      if (const int32_t l = locals ? VM_Find(locals, holder) : -1; l >= 0) hv = VM_Get(locals, static_cast<uint32_t>(l));
      else if (const int32_t g = VM_Find(Variables, holder); g >= 0) hv = VM_Get(Variables, static_cast<uint32_t>(g));
      hv = GetVarLink(hv);
      TTypeRec* declared = hv && hv->VType ? GetTypeLink(hv->VType) : nullptr;
      if (!declared || declared->Kind != CSV_Class || !declared->Ext) return false;
      // Whether class `t` has `other` among its ancestors (itself included).
      const auto derives = [&](TTypeRec* t, TTypeRec* other) {
        for (int up = 0; t && up < 64; ++up) {
          if (t == other) return true;
          auto* c = t->Kind == CSV_Class ? static_cast<TIFSClassType*>(t->Ext) : nullptr;
          t = c ? GetTypeLink(c->Parent) : nullptr;
        }
        return false;
      };
      // A property of the name in the declared class, an ancestor or a descendant (whose
      // object the variable may hold).
      for (uint32_t i = 0; Types && i < Types->List.Count(); ++i) {
        TTypeRec* t = GetTypeLink(static_cast<TTypeRec*>(Types->List.GetItem(i)));
        auto* c = t && t->Kind == CSV_Class ? static_cast<TIFSClassType*>(t->Ext) : nullptr;
        if (!c || !(derives(t, declared) || derives(declared, t))) continue;
        for (uint32_t k = 0; k < c->Properties.Count(); ++k) {
          const auto* pd = static_cast<const TPropertyDef*>(c->Properties.GetItem(k));
          if (!pd || FastUpperCase(pd->Name) == member) return false;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

bool TIfPasScript::RestOnlyReadsTarget(TCExpr* e, TIfList* locals, TIfVariant* var, TIfVariant* target) {
  const size_t n = e->operands.size();
  if (n < 2 || !var || GetVarLink(var) != target || (n == 2 && e->operands[1].nPrefix != 0)) return false;
  if (e->restReads < 0 || e->restReadsGeneration != Parser.Generation() ||
      e->restReadsProcVersion != Procedures->Version()) {
    e->restReadsProcs.clear();
    bool reads = true;
    // Only + may join the text with what follows (tighter operators work among the rest): a
    // comparison would take the moved text as its operand.
    for (size_t i = 1; i < n && reads; ++i)
      reads = !(e->levels[i - 1] > 1 && e->ops[i - 1] != PtPlus) &&
              OperandOnlyReadsTarget(e->operands[i], locals, &e->restReadsProcs, 0);
    if (!reads) e->restReadsProcs.clear();
    e->restReads = reads ? 1 : 0;
    e->restReadsGeneration = Parser.Generation();
    e->restReadsProcVersion = Procedures->Version();
  }
  if (e->restReads != 1) return false;
  if (e->restReadsProcs.empty()) return true;
  const TCOperand& first = e->operands[0];
  // A routine's own variable: no script routine reaches it but through a var argument.
  if (var == target && first.kind == TCOperand::kLocal) return true;
  std::string name;
  if (var == target && first.kind == TCOperand::kGlobal) {
    name = Parser.Tokens()[static_cast<size_t>(first.startIdx)].Text;
  } else if (var != target && var->VType && var->VType->Kind == CSV_Var && (var->Flags & 1) == 0) {
    // A var parameter: the routines called must leave alone the global it refers to; where it
    // refers to anything else (a caller's variable, an element, a field) it is not looked for.
    for (uint32_t k = 0, count = VM_Count(Variables); k < count && name.empty(); ++k)
      if (VM_Get(Variables, k) == target) name = VM_GetName(Variables, k);
    if (name.empty()) return false;
  } else {
    return false;
  }
  for (const TProcedure* p : e->restReadsProcs)
    if (!RoutineLeavesNameAlone(p, name)) return false;
  return true;
}

int TIfPasScript::CompiledCallAssignment(const void* handle, TCallAssignment& out) {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  const TCOperand* site = nullptr;
  if (a->call) {
    site = &a->target;
  } else {
    if (a->target.kind == TCOperand::kElement || a->target.kind == TCOperand::kRecordField ||
        a->target.kind == TCOperand::kElementField)
      return -1;
    const TCExpr* e = a->expr;
    if (!e || e->operands.size() != 1 || e->operands[0].nPrefix != 0) return -1;
    site = &e->operands[0];
    // Only a function's value goes into a variable.
    if (!site->resultType) return -1;
  }
  out.statement = a->call;
  out.targetLocal = !a->call && a->target.kind == TCOperand::kLocal;
  out.targetSlot = a->call ? 0 : a->target.slot;
  return DescribeScriptCall(site, out);
}

const void* TIfPasScript::TextCallAssignment(const void* handle, bool& targetLocal, uint32_t& targetSlot) const {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  if (a->call || (a->target.kind != TCOperand::kLocal && a->target.kind != TCOperand::kGlobal) ||
      a->target.nPrefix != 0)
    return nullptr;
  const TCExpr* e = a->expr;
  if (!e || e->operands.size() != 1 || e->operands[0].nPrefix != 0 ||
      (e->operands[0].kind != TCOperand::kCall &&
       (e->operands[0].kind != TCOperand::kMember || !e->operands[0].memberText)))
    return nullptr;
  targetLocal = a->target.kind == TCOperand::kLocal;
  targetSlot = a->target.slot;
  return &e->operands[0];
}

bool TIfPasScript::MemberSiteSpan(const void* site, int32_t& startIdx, int32_t& endIdx) {
  const TCOperand& o = *static_cast<const TCOperand*>(site);
  if (o.kind != TCOperand::kMember) return false;
  startIdx = o.startIdx;
  endIdx = o.endIdx;
  return true;
}

bool TIfPasScript::DescribeConstTextArgument(const TCOperand& o, size_t k, TTextCallForm& out) const {
  // A LONGINT, STRING or CHAR variable named alone, as ConstTextPureArgument takes it: its
  // letter small, the parameter's very type kept for the passes to hold the variable to.
  const TTypeRec* t = GetTypeLink(o.argTypes[k]);
  const TCExpr* e = o.args[k];
  if (e->operands.size() != 1 || e->operands[0].nPrefix != 0) return false;
  const TCOperand& a = e->operands[0];
  if ((a.kind != TCOperand::kLocal && a.kind != TCOperand::kGlobal) || a.endIdx != a.startIdx + 1) return false;
  TTextCallForm::Arg& arg = out.args[k];
  arg = TTextCallForm::Arg();
  arg.local = a.kind == TCOperand::kLocal;
  arg.slot = a.slot;
  arg.exact = t;
  if (t->Kind == CSV_SInt32) {
    out.kinds[k] = 'i';
    // The variable alone as LONGINT operations (as the passes give a LONGINT variable).
    TNumericAssignment::Operand x;
    x.kind = arg.local ? 2 : 3;
    x.slot = a.slot;
    arg.shape = 0;
    arg.num.operands.push_back(x);
    arg.num.postfix.push_back(0);
    return true;
  }
  if (t->Kind != CSV_String && t->Kind != CSV_Char) return false;
  out.kinds[k] = t->Kind == CSV_String ? 's' : 'c';
  arg.shape = 2;
  return true;
}

bool TIfPasScript::DescribeTextCall(const void* site, TTextCallForm& out) const {
  const TCOperand& o = *static_cast<const TCOperand*>(site);
  // A script function's value (inside F, F without brackets is its RESULT), its arguments
  // values of LONGINT, STRING and CHAR parameters.
  if (o.kind != TCOperand::kCall || o.direct || o.passDirect || !o.proc || o.proc->Mode != 0 || !o.resultType ||
      !o.keepsResult || o.args.size() > 15 || o.args.size() != o.argTypes.size() ||
      o.args.size() != o.argByRef.size())
    return false;
  if (!o.paren && o.proc == GetCurrProc()) return false;
  const size_t n = o.args.size();
  out.proc = o.proc;
  out.kinds.assign(n, ' ');
  out.args.resize(n);
  // LONGINT operations without calls, as PureArgument takes them.
  const auto numbers = [&](const TCExpr* e, TNumericAssignment& form) {
    form = TNumericAssignment();
    if (!e) return false;
    if (NumericOperands(e, form)) return true;
    form = TNumericAssignment();
    TPassForm<TCOperand, TCExpr> f{const_cast<TIfPasScript&>(*this), false};
    return f.Numbers(e, form, false);
  };
  for (size_t k = 0; k < n; ++k) {
    const TTypeRec* t = o.argTypes[k] ? GetTypeLink(o.argTypes[k]) : nullptr;
    if (t && o.args[k] && o.argByRef[k] == 2) {
      if (!DescribeConstTextArgument(o, k, out)) return false;
      continue;
    }
    if (o.argByRef[k] || !t || !o.args[k]) return false;
    TTextCallForm::Arg& arg = out.args[k];
    arg = TTextCallForm::Arg();
    if (t->Kind == CSV_SInt32) {
      out.kinds[k] = 'I';
      if (!numbers(o.args[k], arg.num)) return false;
      continue;
    }
    if (t->Kind != CSV_String && t->Kind != CSV_Char) return false;
    out.kinds[k] = t->Kind == CSV_String ? 'S' : 'C';
    // As TextPureArgument takes them: a literal (a CHAR's of one character), a variable (of the
    // parameter's own type, as the pass finds it), or for a text IntToStr of LONGINT operations.
    const TCExpr* e = o.args[k];
    if (e->operands.size() != 1 || e->operands[0].nPrefix != 0) return false;
    const TCOperand& a = e->operands[0];
    if (a.kind == TCOperand::kStr) {
      if (out.kinds[k] == 'C' && a.sval.size() != 1) return false;
      arg.shape = 1;
      arg.text = a.sval;
    } else if (a.kind == TCOperand::kLocal || a.kind == TCOperand::kGlobal) {
      if (a.endIdx != a.startIdx + 1) return false;
      arg.shape = 2;
      arg.local = a.kind == TCOperand::kLocal;
      arg.slot = a.slot;
    } else if (out.kinds[k] == 'S' && a.kind == TCOperand::kCall && a.direct &&
               TextFunctionOf(a.proc) == kTextIntToStr && a.args.size() == 1 && a.argByRef.size() == 1 &&
               !a.argByRef[0]) {
      arg.shape = 3;
      if (!numbers(a.args[0], arg.num)) return false;
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// A script routine of LONGINT, EXTENDED, REAL and DOUBLE values, its value arguments numbers
// (with calls of the script's functions or the library's among them), its var arguments
// variables named alone; a function's result one of those kinds, a BOOLEAN or a string.
bool DescribedNumber(const TTypeRec* t) {
  return t && (t->Kind == CSV_SInt32 || t->Kind == CSV_Extended || t->Kind == CSV_Real || t->Kind == CSV_Double);
}
// A result and the body's own variables may be BOOLEANs or strings as well: fresh, they are
// false and own no text.
bool DescribedKept(const TTypeRec* t) {
  return DescribedNumber(t) || (t && (t->Kind == CSV_String || t->Kind == CSV_Bool));
}

}  // namespace

int TIfPasScript::DescribeScriptCall(const void* handle, TCallAssignment& out) {
  TCOperand& o = *const_cast<TCOperand*>(static_cast<const TCOperand*>(handle));
  const auto number = DescribedNumber;
  const auto kept = DescribedKept;
  const bool elementsTaken = std::exchange(out.elementsTaken, false);
  if (o.kind != TCOperand::kCall || o.direct || !o.proc || o.proc->Mode != 0) return -1;
  if (o.resultType ? !o.keepsResult || !kept(o.resultType) : o.isFunction) return -1;
  // Inside F, F without brackets is its RESULT.
  if (!o.paren && o.proc == GetCurrProc()) return -1;
  // `out` is filled in place, keeping what its lists hold from the last description.
  out.params.clear();
  out.bodyLocals.clear();
  out.result = nullptr;
  out.frame = nullptr;
  out.bodyIdx = -1;
  out.site = handle;
  out.proc = o.proc;
  const size_t n = o.args.size();
  out.args.resize(n);
  out.argRef.assign(n, 0);
  out.argSlot.assign(n, 0);
  out.argField.assign(n, -1);
  out.argRecord.assign(n, nullptr);
  out.argConst.assign(n, 0);
  out.argTypes.assign(o.argTypes.begin(), o.argTypes.end());
  for (size_t k = 0; k < n; ++k) {
    TNumericAssignment& form = out.args[k];
    form.operands.clear();
    form.ops.clear();
    form.postfix.clear();
    form.calls.clear();
    form.subs.clear();
    form.sites.clear();
    form.siteKinds.clear();
    if (o.argByRef[k]) {
      // A lone variable's name (CompileOperand); an element or a field is left to the call,
      // but for an element of an array variable where the caller takes those.
      const TCOperand& v = o.args[k]->operands[0];
      const bool field = v.kind == TCOperand::kElementField;
      if ((v.kind == TCOperand::kElement || field) && elementsTaken && o.argByRef[k] == 1 && v.sub && v.nPrefix == 0) {
        // Name[index] as BindElementArgument binds it: the index up to its bracket, then the
        // comma or the closing bracket of the call, nothing between (no second dimension, no
        // selector). Name[index].Field the same with the field's name after the bracket. The
        // index's operations described as a value argument's.
        const auto& tokens = Parser.Tokens();
        const auto close = static_cast<size_t>(v.sub->endIdx);
        const size_t after = close + (field ? 3 : 1);
        if (v.sub->endIdx < 0 || after >= tokens.size() || static_cast<size_t>(v.endIdx) != after ||
            tokens[close].Kind != CSTI_CloseBlock || (field && tokens[close + 1].Kind != CSTI_Period) ||
            tokens[after].Kind != (k + 1 == n ? CSTI_CloseRound : CSTI_Comma) || (field && !v.record))
          return -1;
        if (field) {
          out.argField[k] = static_cast<int32_t>(v.field);
          out.argRecord[k] = v.record;
        }
        if (!NumericOperands(v.sub, form)) {
          form.operands.clear();
          form.ops.clear();
          form.postfix.clear();
          TPassForm<TCOperand, TCExpr> f{*this, false};
          if (!f.Numbers(v.sub, form, true)) return -1;
        }
        out.argRef[k] = v.elementLocal ? 3 : 4;
        out.argSlot[k] = v.slot;
        continue;
      }
      if (v.kind != TCOperand::kLocal && v.kind != TCOperand::kGlobal) return -1;
      out.argRef[k] = v.kind == TCOperand::kLocal ? 1 : 2;
      out.argSlot[k] = v.slot;
      out.argConst[k] = o.argByRef[k] == 2;
      continue;
    }
    if (!number(o.argVTypes[k])) return -1;
    if (!NumericOperands(o.args[k], form)) {
      // Brackets and calls: another script function's call among them is made, in the frame
      // its own site keeps, as the argument is worked out (the passes resolve it in turn).
      form.operands.clear();
      form.ops.clear();
      form.postfix.clear();
      TPassForm<TCOperand, TCExpr> f{*this, false};
      if (!f.Numbers(o.args[k], form, true)) return -1;
    }
  }
  return DescribeScriptCallFrame(out);
}

int TIfPasScript::DescribeScriptCallFrame(TCallAssignment& out) {
  TCOperand& o = *const_cast<TCOperand*>(static_cast<const TCOperand*>(out.site));
  const auto kept = DescribedKept;
  out.params.clear();
  out.bodyLocals.clear();
  out.result = nullptr;
  out.frame = nullptr;
  out.bodyIdx = -1;
  const size_t n = o.args.size();
  // The frame a finished call left, as the next call would take it.
  if (o.entryIdx < 0 || o.bodyIdx < 0 || o.pool.count == 0) return 0;
  const TCallSlot& f = o.pool.slot[o.pool.count - 1];
  TIfList* table = f.table;
  const bool withResult = o.resultType != nullptr;
  if (!table || (withResult && !f.result) || table->Version() != f.version) return 0;
  const size_t keep = n + (withResult ? 1 : 0);
  const size_t count = table->Count();
  if (!((o.bodyIdx == o.entryIdx && count == keep) ||
        (count == keep + o.localNames.size() &&
         o.localsKey == CurrentVarSectionKey(Types, Procedures, Units.Count()))))
    return 0;
  const auto& tokens = Parser.Tokens();
  if (static_cast<size_t>(o.bodyIdx) >= tokens.size() || tokens[static_cast<size_t>(o.bodyIdx)].Kind != CSTII_begin)
    return -1;
  auto* const* items = reinterpret_cast<TIFNamedVariable* const*>(table->Data());
  for (size_t k = 0; k < n; ++k) {
    TIfVariant* v = items[k]->Value;
    if (!v || !v->VType || v->Flags != 0) return 0;
    if (o.argByRef[k] ? v->VType->Kind != CSV_Var || v->Link : v->VType != o.argVTypes[k]) return 0;
    out.params.push_back(v);
  }
  if (withResult) {
    const TIfVariant* ref = items[n]->Value;
    if (!ref || !ref->VType || ref->VType->Kind != CSV_Var || ref->Link != f.result || ref->Flags != 0 ||
        f.result->VType != o.resultType || f.result->Flags != 0)
      return 0;
  }
  for (size_t j = keep; j < count; ++j) {
    TIfVariant* v = items[j]->Value;
    if (!v || !kept(v->VType) || v->Flags != 0) return 0;
    out.bodyLocals.push_back(v);
  }
  out.result = f.result;
  out.frame = table;
  out.bodyIdx = o.bodyIdx;
  return 1;
}

bool TIfPasScript::RunRoutineBody(TIfList* withList, TIfList* vars, bool compiled) {
  bool ok;
  if (Parser.CurrTokenID() == CSTII_begin) {
    // RunBegin on the body's begin, without going through it.
    TNestGuard nest(*this, true);
    if (!nest.Enter()) {
      ok = false;
    } else {
      innerBlock_ = false;
      Parser.Next();
      const int ran = compiled ? RunCompiledBlock(withList, vars, 0) : -1;
      ok = ran >= 0 ? ran == 1 : RunBlockLoop(withList, vars, 0);
    }
  } else {
    ok = RunBegin(withList, vars, false);
  }
  if (!ok && Error.ErrorCode == EExitCommand) {
    RunError(this, 0);
    ok = true;
  }
  return ok;
}

TIfPasScript::TCExpr* TIfPasScript::HeldNumericExpr(int32_t idx, TIfPasToken stopOn, TIfList* locals) {
  if (idx < 0 || !CompiledExpressions) return nullptr;
  TCompiledStore* st = CurrentStore();
  const auto i = static_cast<size_t>(idx);
  if (i >= st->exprAt.size() || st->exprNever[i]) return nullptr;
  TCExpr* e = st->exprAt[i];
  if (!e || e->stopOn != stopOn || !e->numeric || e->append) return nullptr;
  return ContextHolds(e->ctx, Types, Variables, Procedures, nullptr, locals) ? e : nullptr;
}

bool TIfPasScript::NumericExprStands(int32_t idx, const TCExpr* e) const {
  const TCompiledStore* st = compiled_.get();
  const auto i = static_cast<size_t>(idx);
  return CompiledExpressions && st && idx >= 0 && st->generation == Parser.Generation() &&
         st->exprAt.size() == Parser.Tokens().size() && i < st->exprAt.size() && !st->exprNever[i] &&
         st->exprAt[i] == e;
}

// ---------------------------------------------------------------------------------------------
// Script function calls among the parts a statement list works out itself (RunListedCallingIf,
// RunListedCallingConcat): the call is made here exactly as EvalCompiled makes it from its
// operand, so its value, its errors, its exits, the hook's turns inside it and what it writes
// are the compiled call's own; only the operands around it are read from a program.

const void* TIfPasScript::CompiledAssignmentExpression(const void* handle) {
  const auto* a = static_cast<const TCompiledStore::Assign*>(handle);
  return a && !a->call ? a->expr : nullptr;
}

bool TIfPasScript::ListedCallOperand(const void* expr, const void* site, TIfList* locals, uint16_t kind, bool last) {
  const auto* e = static_cast<const TCExpr*>(expr);
  const auto* o = static_cast<const TCOperand*>(site);
  if (!e || !o || e->operands.empty()) return false;
  const TCOperand* first = e->operands.data();
  const TCOperand* end = first + e->operands.size();
  // std::less: the pointers may belong to other arrays (a bracket's or an argument's operands).
  if (std::less<const TCOperand*>()(o, first) || !std::less<const TCOperand*>()(o, end)) return false;
  if (last && o != end - 1) return false;
  if (o->kind != TCOperand::kCall || o->nPrefix != 0 || o->direct || !o->proc || o->proc->Mode != 0) return false;
  const TTypeRec* rt = o->resultType ? GetTypeLink(o->resultType) : nullptr;
  if (!rt || !o->keepsResult || rt->Kind != kind) return false;
  // Inside F, F without brackets is its RESULT, which EvalOperand reads instead.
  if (!o->paren && o->isFunction && locals && o->proc == GetCurrProc()) return false;
  return true;
}

int TIfPasScript::RunListedCallOperand(const void* site, TIfList* locals, TIfVariant* slot, TIfVariant*& value,
                                       bool& owned) {
  TCOperand& o = *const_cast<TCOperand*>(static_cast<const TCOperand*>(site));
  owned = false;
  // As EvalOperand reaches a call: the parser at the operand, its level, then the call.
  Parser.SetCurrentIndex(o.startIdx);
  TNestGuard nest(*this);
  if (!nest.Enter()) {
    value = nullptr;
    return 0;
  }
  value = RunCompiledCall(o, locals, slot, owned, false);
  return value ? 1 : 0;
}

void TIfPasScript::ListedCallDone(TIfVariant* slot, TIfVariant* value, bool owned) {
  // As the compiled statements let go of a call's slot.
  if (owned && value) DestroyCajVariant(value);
  if (slot->VType && !PlainKind(slot->VType->Kind)) ChangeType(slot, AnonType(CSV_SInt32));
}

}  // namespace script
