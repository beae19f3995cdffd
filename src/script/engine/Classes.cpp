// Script objects: the layout of an instance, member lookup with visibility and virtual
// dispatch, property access and construction.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/Libraries.h"
#include "script/engine/OperandRun.h"
#include "script/engine/Operators.h"
#include "script/engine/TablesStamp.h"

namespace script {

namespace {

TIFSClassType* ClassExt(TTypeRec* t) {
  t = GetTypeLink(t);
  return t && t->Kind == CSV_Class ? static_cast<TIFSClassType*>(t->Ext) : nullptr;
}

// Calls f(index, visibility digit, name, type reference) for each entry of a class's field
// list; a cut entry ends the walk.
template <typename F>
void ForEachField(std::string_view f, F&& fn) {
  size_t i = 0;
  int32_t k = 0;
  while (i < f.size()) {
    const char digit = f[i];
    size_t sp = f.find(' ', i + 1);
    if (sp == std::string_view::npos) return;
    std::string_view name = f.substr(i + 1, sp - i - 1);
    size_t sp2 = f.find(' ', sp + 1);
    if (sp2 == std::string_view::npos) return;
    uint32_t ref = 0;
    for (size_t j = sp + 1; j < sp2; ++j)
      if (f[j] >= '0' && f[j] <= '9') ref = ref * 10 + static_cast<uint32_t>(f[j] - '0');
    if (!fn(k, digit, name, ref)) return;
    i = sp2 + 1;
    ++k;
  }
}

// A value set back to what a fresh one of its type is: all zero, owning nothing.
void ResetValue(TIfVariant* v) {
  v->Flags = 0;
  std::memset(&v->V, 0, sizeof v->V);
  v->Str.clear();
  v->Link = v->Link2 = v->Link3 = nullptr;
  v->PropFlags = 0;
}

// RunError(0): the record cleared, when it is not clear already.
inline void ClearRunError(TIfPasScript& e) {
  if (e.Error.ErrorCode != 0 || e.Error.ErrorPosition != -1 || !e.Error.ErrorParam.empty() ||
      !e.Error.ErrorModule.empty())
    e.RunError(&e, 0);
}

// Kinds whose fresh value owns nothing: set back with ResetValue, it is a fresh one.
bool OwnsNothing(const TTypeRec* t) {
  return t && t->Kind != CSV_Array && t->Kind != CSV_Record && t->Kind != CSV_Variant;
}

// CopyPlain into a fresh slot, without the string copy's call when there is no text (a number
// carries none): the same value.
inline void CopyPlainValue(TIfVariant* slot, const TIfVariant* lv) {
  if (!lv->Str.empty()) {
    CopyPlain(slot, lv);
    return;
  }
  slot->VType = lv->VType;
  slot->V = lv->V;
  slot->Str.clear();
  slot->Link = lv->Link;
  slot->Link2 = lv->Link2;
  slot->Link3 = lv->Link3;
  slot->PropFlags = lv->PropFlags;
}

bool IntKind(uint16_t k) { return k >= CSV_UByte && k <= CSV_SInt32; }

// An integer value read with its kind's sign, and x cut to a kind's width and read back, as
// the operators store and read integer results.
int64_t IntOf(uint16_t k, const TIfVariant* v) {
  switch (k) {
    case CSV_UByte: return v->V.tu8;
    case CSV_SByte: return v->V.ts8;
    case CSV_UInt16: return v->V.tu16;
    case CSV_SInt16: return v->V.ts16;
    case CSV_UInt32: return v->V.tu32;
    default: return v->V.ts32;
  }
}
int64_t NarrowTo(uint16_t k, uint64_t x) {
  switch (k) {
    case CSV_UByte: return static_cast<uint8_t>(x);
    case CSV_SByte: return static_cast<int8_t>(static_cast<uint8_t>(x));
    case CSV_UInt16: return static_cast<uint16_t>(x);
    case CSV_SInt16: return static_cast<int16_t>(static_cast<uint16_t>(x));
    case CSV_UInt32: return static_cast<uint32_t>(x);
    default: return static_cast<int32_t>(static_cast<uint32_t>(x));
  }
}

// Integers of kinds k under + - * div mod worked out as Perform works them out, level by level
// and left to right, each result at its left operand's kind; false when an operator is another
// one or a divisor is 0 (Perform then says what that gives).
[[gnu::always_inline]] inline bool ApplyIntegerOperator(TPerformType op, int64_t a, int64_t b, uint64_t& r) {
  switch (op) {
    case PtPlus: r = static_cast<uint64_t>(a) + static_cast<uint64_t>(b); return true;
    case ptMinus: r = static_cast<uint64_t>(a) - static_cast<uint64_t>(b); return true;
    case PtMul: r = static_cast<uint64_t>(a) * static_cast<uint64_t>(b); return true;
    case PtIntDiv:
      if (b == 0) return false;
      r = static_cast<uint64_t>(a / b);
      return true;
    case PtIntMod:
      if (b == 0) return false;
      r = static_cast<uint64_t>(a % b);
      return true;
    default: return false;
  }
}

bool IntegerValuesOfMany(const uint16_t* kinds, const int64_t* vals, const TPerformType* ops, const uint8_t* levels,
                         size_t n, int64_t& out);

// One or two operands, the usual case, worked out where it is called; more by the level walk.
[[gnu::always_inline]] inline bool IntegerValues(const uint16_t* kinds, const int64_t* vals, const TPerformType* ops,
                                                 const uint8_t* levels, size_t n, int64_t& out) {
  if (n == 1) {
    out = vals[0];
    return true;
  }
  if (n == 2) {
    uint64_t r;
    if (!ApplyIntegerOperator(ops[0], vals[0], vals[1], r)) return false;
    out = NarrowTo(kinds[0], r);
    return true;
  }
  return IntegerValuesOfMany(kinds, vals, ops, levels, n, out);
}

bool IntegerValuesOfMany(const uint16_t* kinds, const int64_t* vals, const TPerformType* ops, const uint8_t* levels,
                         size_t n, int64_t& out) {
  constexpr size_t kMax = 8;
  const auto apply = ApplyIntegerOperator;
  if (n == 0 || n > kMax) return false;
  int64_t v[kMax];
  uint16_t k[kMax];
  TPerformType o[kMax];
  uint8_t lv[kMax];
  for (size_t i = 0; i < n; ++i) {
    k[i] = kinds[i];
    v[i] = vals[i];
    if (i + 1 < n) {
      o[i] = ops[i];
      lv[i] = levels[i];
    }
  }
  size_t count = n;
  for (int level = 1; level <= 3; ++level) {
    for (size_t i = 0; i + 1 < count;) {
      if (lv[i] != level) {
        ++i;
        continue;
      }
      uint64_t r;
      if (!apply(o[i], v[i], v[i + 1], r)) return false;
      v[i] = NarrowTo(k[i], r);
      for (size_t j = i + 1; j + 1 < count; ++j) {
        v[j] = v[j + 1];
        k[j] = k[j + 1];
      }
      for (size_t j = i; j + 2 < count; ++j) {
        o[j] = o[j + 1];
        lv[j] = lv[j + 1];
      }
      --count;
    }
  }
  if (count != 1) return false;
  out = v[0];
  return true;
}

// IntegerValues of values read as they are: false too when one is no integer.
bool IntegerExpression(TIfVariant* const* vals, const TPerformType* ops, const uint8_t* levels, size_t n,
                       int64_t& out) {
  constexpr size_t kMax = 8;
  if (n == 0 || n > kMax) return false;
  int64_t v[kMax];
  uint16_t k[kMax];
  for (size_t i = 0; i < n; ++i) {
    const TIfVariant* x = vals[i];
    if (!x || !x->VType || !IntKind(x->VType->Kind)) return false;
    k[i] = x->VType->Kind;
    v[i] = IntOf(k[i], x);
  }
  return IntegerValues(k, v, ops, levels, n, out);
}

// Assign's store of an integer into an integer: the low bits at the target's width.
void StoreIntTarget(TIfVariant* target, int64_t value) {
  const uint64_t u = static_cast<uint64_t>(value);
  switch (target->VType->Kind) {
    case CSV_UByte:
    case CSV_SByte: target->V.tu8 = static_cast<uint8_t>(u); break;
    case CSV_UInt16:
    case CSV_SInt16: target->V.tu16 = static_cast<uint16_t>(u); break;
    default: target->V.tu32 = static_cast<uint32_t>(u); break;
  }
}

// An expression of integer literals, variables and fields into a target of integer kind tk,
// as RunObjectCalc reads it: `find` gives an operand's value where it lies (nil when it is to
// be read otherwise). False when one is no integer, or IntegerValues says no.
template <class Expr, class Find>
bool IntegerOfShape(Expr& x, uint16_t tk, Find&& find, int64_t& out) {
  constexpr size_t kMax = 8;
  const size_t n = x.Operands.size();
  if (n == 0 || n > kMax) return false;
  // A member found to be no field (a method) the last time: read otherwise.
  for (size_t i = 0; i < n; ++i)
    if (x.Operands[i].HasMember && x.Operands[i].MField < 0) return false;
  // The kind a literal is read at.
  const uint16_t literalKind =
      (tk == CSV_SByte || tk == CSV_UInt16 || tk == CSV_SInt16 || tk == CSV_UInt32 || tk == CSV_SInt32) ? tk
                                                                                                        : CSV_SInt32;
  uint16_t kinds[kMax];
  int64_t vals[kMax];
  for (size_t i = 0; i < n; ++i) {
    auto& o = x.Operands[i];
    if (o.Literal) {
      kinds[i] = literalKind;
      vals[i] = NarrowTo(literalKind, static_cast<uint64_t>(static_cast<int64_t>(o.IVal)));
      continue;
    }
    const TIfVariant* lv = find(o);
    if (!lv || !lv->VType || !IntKind(lv->VType->Kind)) return false;
    kinds[i] = lv->VType->Kind;
    vals[i] = IntOf(kinds[i], lv);
  }
  return IntegerValues(kinds, vals, x.Ops.data(), x.Levels.data(), n, out);
}

// Whether IntegerOfShape can read every operand: none is a member found to be a method.
template <class Expr>
bool IntegerOperands(const Expr& x) {
  for (const auto& o : x.Operands)
    if (o.HasMember && o.MField < 0) return false;
  return true;
}

uint8_t VisibilityOfDigit(char d) { return d == '1' ? 2 : d == '3' ? 6 : 4; }
uint8_t VisibilityOfPropFlags(uint16_t f) {
  switch (f & 0x30) {
    case 0x10: return 2;
    case 0x30: return 6;
    default: return 4;
  }
}

// Public everywhere; from inside also the members of the class the search starts at, and
// protected ones of its ancestors. An ancestor's private member stays hidden.
bool Accessible(const TIfVariant* v, bool inside, bool atStart) {
  const uint8_t vis = v->Flags & 6;
  if (vis == 4 || vis == 0) return true;
  return inside && (atStart || vis == 6);
}

}  // namespace

bool TIfPasScript::ClassRelated(TTypeRec* a, TTypeRec* b, bool twoWay) {
  a = GetTypeLink(a);
  b = GetTypeLink(b);
  if (!a || !b) return false;
  if (ClassDescendsFrom(b, a)) return true;
  return twoWay && ClassDescendsFrom(a, b);
}

// A name read where GetIdentifier reads it (the with entries' fields, then the locals, then
// the globals), with where it was found the last time and what that finding depended on.
struct TIfPasScript::TObjectName {
  static constexpr uint32_t kMaxWith = 4;
  std::string Name;
  int32_t Idx = 0;  // the name's token
  bool Resolved = false;
  uint8_t Where = 0;  // 1 a field of with entry Entry, 2 a local, 3 a global
  uint32_t WithCount = 0;
  TTypeRec* WithDecl[kMaxWith] = {};
  TTypeRec* WithInst[kMaxWith] = {};
  uint32_t Entry = 0;
  uint32_t Slot = 0;
  const TIfList* HeldLocals = nullptr;
  uint64_t HeldVersion = 0;
  uint64_t VarsVersion = ~0ull;
};

// What a class's instances are made of, read once from the field lists of the class and its
// ancestors: creating an object then walks no encoded text and resolves no type.
struct TIfPasScript::TObjectCache {
  struct FieldSlot {
    TTypeRec* Type;
    uint8_t Flags;
    std::string Name;
    uint32_t Hash;
  };
  struct PropSlot {
    TTypeRec* Type;
    uint16_t PropFlags;
    uint8_t Flags;
    bool ReadField, WriteField;
    intptr_t Read, Write;  // the field's index in the instance's variables, or the access as given
  };
  struct Layout {
    std::vector<FieldSlot> Fields;
    std::vector<PropSlot> Props;
    uint64_t AnonGeneration = 0;
    // No member owns anything a fresh value would not (no array, record or variant): a freed
    // object's whole variable table can be set back to a fresh object's, entry by entry,
    // instead of being given up and made again.
    bool Keepable = false;
    std::vector<TIfList*> Kept;
    Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() {
      // The types may be gone by now; the values own nothing that needs them.
      for (TIfList* l : Kept) {
        for (uint32_t i = 0; i < l->Count(); ++i)
          if (TIfVariant* v = VM_Get(l, i)) v->VType = nullptr;
        VM_Destroy(l);
      }
    }
    // The freed object's table is still as a layout of its class made it: the same entries
    // (none added, taken or replaced since it was laid out; nothing renames an object's
    // entries), as many as this layout has, their values owning nothing whatever they were set
    // to.
    bool Takes(const TCreatedClass* inst) const {
      TIfList* vars = inst->Vars;
      if (!vars || vars->Version() != inst->LaidOut || vars->Count() != Fields.size() + Props.size()) return false;
      void* const* items = vars->Data();
      for (size_t i = 0, n = vars->Count(); i < n; ++i) {
        const TIfVariant* v = static_cast<TIFNamedVariable*>(items[i])->Value;
        if (!v || (v->VType && !OwnsNothing(v->VType))) return false;
      }
      return true;
    }
  };
  std::unordered_map<TTypeRec*, std::unique_ptr<Layout>> Layouts;
  // The layout found last, as a loop makes and frees objects of one class.
  TTypeRec* LastLayoutCls = nullptr;
  Layout* LastLayout = nullptr;
  Layout* Latest(TTypeRec* cls) {
    if (cls == LastLayoutCls && LastLayout) return LastLayout;
    auto found = Layouts.find(cls);
    return found == Layouts.end() ? nullptr : found->second.get();
  }
  // cls's layout while it holds; nil otherwise. Classes are read whole before anything runs
  // and never change afterwards except by being announced (TM_Changed, AnonGeneration), and
  // reading one adds types, which empties the whole cache: a layout stands from when it was
  // read until either happens.
  Layout* Held(TTypeRec* cls, const TTypeManager* types) {
    Layout* l;
    if (cls == LastLayoutCls && LastLayout) {
      l = LastLayout;
    } else {
      auto found = Layouts.find(cls);
      if (found == Layouts.end()) return nullptr;
      l = found->second.get();
    }
    if (l->AnonGeneration != (types ? types->AnonGeneration : 0)) return nullptr;
    LastLayoutCls = cls;
    LastLayout = l;
    return l;
  }
  // A class's layout read from the field lists of the class and its ancestors; cls's layout,
  // held or read and kept; and an object of cls laid out by `layout`, in a kept table when
  // it has one, else (with `spare`) in a spare table or a new one.
  static std::unique_ptr<Layout> Read(TIfPasScript& e, TTypeRec* cls);
  static Layout* LayoutOf(TIfPasScript& e, TTypeRec* cls);
  static TCreatedClass* Make(TIfPasScript& e, Layout& layout, TTypeRec* cls, bool spare);

  // Member lookups by the token position they were made at, checked against the whole key.
  static constexpr uint32_t kSlots = 256;
  struct FieldEntry {
    bool Used = false;
    bool Inside = false;
    TTypeRec* Cls = nullptr;
    TTypeRec* InstCls = nullptr;
    std::string Name;
    int64_t Index = -1;
  };
  struct ProcEntry {
    bool Used = false;
    bool Inside = false;
    TTypeRec* Cls = nullptr;
    TTypeRec* InstCls = nullptr;
    std::string Name;
    bool Found = false;
    TProcedure* Out = nullptr;
  };
  FieldEntry FieldAt[kSlots];
  ProcEntry ProcAt[kSlots];

  // An object statement as read from its tokens once (RunObjectStatement), by the token it
  // starts at, with the variable, member and methods it found the last time it ran.
  // kConstruct: v := C.Constructor(arguments) with a script constructor.
  enum StmtKind : uint8_t { kCreate, kField, kCall, kAssign, kConstruct };
  struct Stmt {
    uint8_t State = 0;  // 0 not read yet, 1 not an object statement, 2 read
    StmtKind Kind = kCreate;
    TObjectName Base;    // the variable
    std::string Member;  // the member after the period, or the constructor's name
    int32_t MemberIdx = 0;
    int32_t EndIdx = 0;  // the token after the statement; for kField the first of the expression
    TTypeRec* Cls = nullptr;  // kCreate, kConstruct: the class made
    // What the member was for an instance of InstCls reached through DeclCls.
    TTypeRec* DeclCls = nullptr;
    TTypeRec* InstCls = nullptr;
    int64_t Field = -1;
    TProcedure* Method = nullptr;
    TProcedure* Destroy = nullptr;
    // kCreate: a variable type Cls was found to descend from (the classes stay as they are
    // while the cache holds).
    TTypeRec* FitsType = nullptr;
    // kCreate: Cls's layout and the generation it was read in; while the type table's
    // generation is that one it is Cls's layout still (a layout is replaced only when that
    // generation moved on, and the whole cache goes with the statements).
    Layout* MadeBy = nullptr;
    uint64_t MadeGeneration = 0;
    // kCall: Method is TOBJECT's Free, and Destroy TOBJECT's Destroy.
    bool RootFree = false;
    bool RootDestroy = false;
    // kCall: something stands between the brackets after the method's name.
    bool Args = false;
  };
  std::vector<Stmt> Stmts;

  // Name[Index].Free and Name[Index] := Cls.Create on an element of an array of objects, the
  // index a variable or one plus or minus a literal (RunElementObjectStatement), by the
  // statement's first token; read once the general path found it no statement of Stmts.
  struct ElemStmt {
    uint8_t State = 0;  // 0 not read yet, 1 not of these shapes, 2 Create, 3 Free
    TObjectName Arr;    // the array variable
    TObjectName Index;  // the index's variable
    int32_t Off = 0;    // the literal added to it
    std::string Member;
    int32_t MemberIdx = 0;
    int32_t EndIdx = 0;  // the token after the statement
    TTypeRec* Cls = nullptr;       // Create: the class made
    TTypeRec* FitsType = nullptr;  // Create: an element type Cls was found to fit
    Layout* MadeBy = nullptr;      // Create: as Stmt's
    uint64_t MadeGeneration = 0;
    // Free: what the member was for an instance of InstCls in an element of type DeclCls, and
    // whether that is TOBJECT's Free with TOBJECT's Destroy.
    TTypeRec* DeclCls = nullptr;
    TTypeRec* InstCls = nullptr;
    bool RootFree = false;
    // Or the script's method it was for them (nil: neither), called as a statement; `Args`
    // where something stands between the brackets after its name.
    TProcedure* Method = nullptr;
    bool Args = false;
  };
  std::vector<ElemStmt> ElemStmts;

  // Obj.Function(arguments) as an operand of a compiled expression, by the token it starts at:
  // the variable, the member, and the method it was for an instance of InstCls reached through
  // DeclCls (nil: not a script function, the token reading reads it).
  struct MemberValue {
    uint8_t State = 0;  // 0 not read yet, 1 not of the shape, 2 read
    TObjectName Base;
    std::string Member;
    int32_t MemberIdx = 0;
    TTypeRec* DeclCls = nullptr;
    TTypeRec* InstCls = nullptr;
    TProcedure* Method = nullptr;
    bool LongintResult = false;  // Method's result is a LONGINT
  };
  std::vector<MemberValue> Members;

  // Name[Index].Function(arguments) as an operand that whole loop passes take, by the token it
  // starts at, the index a variable or one plus or minus a literal: the names, and the method
  // found for an object of InstCls in an element of type DeclCls (DescribePassElementMember).
  struct ElemMember {
    uint8_t State = 0;  // 0 not read yet, 1 not of the shape, 2 read
    TObjectName Arr;
    TObjectName Index;
    int32_t Off = 0;
    std::string Member;
    int32_t MemberIdx = 0;
    TTypeRec* DeclCls = nullptr;
    TTypeRec* InstCls = nullptr;
    TProcedure* Method = nullptr;
  };
  std::vector<ElemMember> ElemMembers;

  // A script method's variable table (SELF, RESULT) and with list kept between its calls.
  struct Frame {
    TIfList* Vars = nullptr;
    TIfList* With = nullptr;
    TIfVariant* Self = nullptr;
    TIfVariant* Result = nullptr;
    // The parameters, in the order of the declaration, and the type each starts with (a var
    // parameter's entry refers to its argument during a call); the declared types.
    std::vector<TIfVariant*> Params;
    std::vector<TTypeRec*> ParamTypes;
    std::vector<TTypeRec*> DeclTypes;
    uint64_t ByRef = 0;
    uint64_t ByConst = 0;
    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // Types live while the cache does only during a run: a frame kept past it gives its values
    // up without reading their types, which own nothing here.
    void Forget() {
      for (uint32_t i = 0; Vars && i < Vars->Count(); ++i)
        if (TIfVariant* v = VM_Get(Vars, i)) v->VType = nullptr;
      for (uint32_t i = 0; With && i < With->Count(); ++i)
        static_cast<TIfVariant*>(With->GetItem(i))->VType = nullptr;
      if (Result) Result->VType = nullptr;
    }
    // Const arguments that are values of their own (not variables), for the call's length.
    std::vector<TIfVariant*> Owned;
    void DropOwned() {
      for (TIfVariant* v : Owned) DestroyCajVariant(v);
      Owned.clear();
    }
    ~Frame() {
      DropOwned();
      if (Vars) VM_Destroy(Vars);
      if (With) {
        for (uint32_t i = 0; i < With->Count(); ++i) DestroyCajVariant(static_cast<TIfVariant*>(With->GetItem(i)));
        delete With;
      }
      DestroyCajVariant(Result);
    }
  };
  // A lean method whose body is one assignment of integer literals and SELF's fields to
  // RESULT, as the general path has read and resolved it: the value is worked out from the
  // instance's fields without a frame (CallMethod), where the general path would take its
  // integer way without a hook call or a limit in between.
  struct XExpr;
  struct Formula {
    int32_t StmtIdx = -1;          // the assignment's first token
    std::shared_ptr<XExpr> Expr;   // the expression after ":=" (RunObjectCalc's reading)
    TTypeRec* SelfType = nullptr;  // SELF's type in the frame: the with entry's class
  };
  struct MethodInfo {
    bool Lean = false;
    TTypeRec* ResultType = nullptr;
    int32_t EntryIdx = -1;
    // Value parameters of kinds that own nothing and var parameters: their types and names as
    // the call declares them, and which are var parameters (bit i for parameter i + 1).
    std::vector<TTypeRec*> ParamTypes;
    std::vector<std::string> ParamNames;
    uint64_t ByRef = 0;
    uint64_t ByConst = 0;  // const parameters, likewise
    std::vector<std::unique_ptr<Frame>> Idle;
    // The body's var section as it was last read while the tables stood as LocalsKey says
    // (reading it changed none of them): where the body's begin stands after it, and the
    // types of the variables it declares, all of kinds that own nothing. An idle frame keeps
    // such variables after its own entries, set back to fresh values, and a call with the
    // same key starts at BodyIdx (CallMethod).
    int32_t BodyIdx = -1;
    TVarSectionKey LocalsKey;
    std::vector<TTypeRec*> LocalTypes;
    uint8_t FormulaState = 0;  // 0 not looked for, 1 none, 2 Body holds it
    Formula Body;
  };
  // A formula method's value worked out straight from inst's fields, read as SELF's in its
  // frame would be; false where an operand is anything else.
  static bool FormulaValue(const MethodInfo& mi, TCreatedClass* inst, int64_t& value) {
    const TTypeRec* const selfType = mi.Body.SelfType;
    TTypeRec* const instCls = inst->ClassType;
    TIfList* const fields = inst->Vars;
    return IntegerOfShape(
        *mi.Body.Expr, mi.ResultType->Kind,
        [&](XOperand& o) -> const TIfVariant* {
          const TObjectName& b = o.Base;
          if (o.HasMember || !b.Resolved || b.Where != 1 || b.WithCount != 1 || b.Entry != 0 ||
              b.WithDecl[0] != selfType || b.WithInst[0] != instCls)
            return nullptr;
          return GetVarLink(VM_Get(fields, b.Slot));
        },
        value);
  }
  // Whether mi's body, as the general path has just read and run it, is a Formula.
  void FindFormula(const TIfPascalParser& parser, TProcedure* proc, MethodInfo& mi);
  std::unordered_map<TProcedure*, MethodInfo> Methods;
  // The method called last and its entry: a loop calls the same one again.
  TProcedure* LastMethod = nullptr;
  MethodInfo* LastInfo = nullptr;
  // The few entries found before it (a loop calls a few methods in turn); entries stay where
  // they are until the map is emptied.
  static constexpr size_t kRecentMethods = 4;
  TProcedure* RecentProc[kRecentMethods] = {};
  MethodInfo* RecentInfo[kRecentMethods] = {};
  size_t NextRecent = 0;
  MethodInfo* RecentOf(const TProcedure* p) const {
    if (LastMethod == p && LastInfo) return LastInfo;
    for (size_t i = 0; i < kRecentMethods; ++i)
      if (RecentProc[i] == p && p) return RecentInfo[i];
    return nullptr;
  }
  void Remember(TProcedure* p, MethodInfo* mi) {
    RecentProc[NextRecent] = p;
    RecentInfo[NextRecent] = mi;
    NextRecent = (NextRecent + 1) % kRecentMethods;
  }
  // Methods[p], through the entries found last.
  MethodInfo& InfoOf(TProcedure* p) {
    if (MethodInfo* mi = RecentOf(p)) return *mi;
    MethodInfo* mi = &Methods[p];
    Remember(p, mi);
    return *mi;
  }

  // An expression calc reads from the tokens, kept by the token it starts at: integer literals
  // and names with at most one member, between binary operators (RunObjectCalc).
  static constexpr size_t kMaxWith = 4;
  static constexpr size_t kMaxOperands = 8;
  struct XOperand {
    bool Literal = false;
    int32_t IVal = 0;
    TObjectName Base;
    std::string Member;
    bool HasMember = false;
    int32_t StartIdx = 0, MemberIdx = 0, EndIdx = 0;
    // The member for an instance of InstCls reached through DeclCls: a field or a method.
    TTypeRec* DeclCls = nullptr;
    TTypeRec* InstCls = nullptr;
    int64_t MField = -1;
    TProcedure* MProc = nullptr;
  };
  // What a held operand reads, given the variable its base names: that variable, or the field
  // it was looked up for, only while the object is alive and of the classes it was found for.
  static TIfVariant* OperandLink(TIfVariant* lv, const XOperand& o) {
    if (!lv || !o.HasMember) return lv;
    auto* inst = lv->VType && lv->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(lv->Link) : nullptr;
    return inst && !inst->Freed && inst->Vars && o.DeclCls == lv->VType && o.InstCls == inst->ClassType &&
                   o.MField >= 0
               ? GetVarLink(VM_Get(inst->Vars, static_cast<uint32_t>(o.MField)))
               : nullptr;
  }
  struct XExpr {
    uint8_t State = 0;  // 0 not read yet, 1 not covered, 2 read
    TIfPasToken StopOn = CSTI_SemiColon;
    std::vector<XOperand> Operands;
    std::vector<TPerformType> Ops;
    std::vector<uint8_t> Levels;
    int32_t EndIdx = 0;
    // Not covered (State 1) only for having no member and no with list around it: the shape
    // was read, up to EndIdx.
    bool Plain = false;
  };
  // A method called while one runs may empty the cache under it: what is emptied while any
  // RunObjectCalc runs is kept aside until the outermost one is done.
  std::vector<std::shared_ptr<XExpr>> Exprs;
  uint32_t ExprsRunning = 0;
  std::vector<std::shared_ptr<XExpr>> RetiredExprs;
  void ResetExprs(size_t n) {
    if (ExprsRunning)
      for (auto& e : Exprs)
        if (e) RetiredExprs.push_back(std::move(e));
    Exprs.assign(n, nullptr);
  }
  void PutExpr(size_t i, std::shared_ptr<XExpr> e) {
    if (Exprs[i] && ExprsRunning) RetiredExprs.push_back(std::move(Exprs[i]));
    Exprs[i] = std::move(e);
  }
  uint64_t Epoch = 0;  // grows with every Clear
  // Variable tables of objects TOBJECT's Free gave up, emptied, for the next objects made: a
  // table's entry array is the larger part of a small object.
  std::vector<TIfList*> SpareLists;

  // What TOBJECT's Free with TOBJECT's Destroy does to an object: its variables go (kept for
  // the next objects made), the object stays marked freed.
  void GiveUp(TCreatedClass* inst) {
    // The layout the class had last: Takes checks the table against it, and CreateInstance
    // takes a kept table only from a layout that still holds.
    Layout* layout = Latest(inst->ClassType);
    if (layout && layout->Keepable && layout->Kept.size() < 64 && layout->Takes(inst)) {
      // Kept whole: the next object of the class takes it over (CreateInstance).
      layout->Kept.push_back(inst->Vars);
    } else if (SpareLists.size() < 64) {
      VM_Clear(inst->Vars);
      SpareLists.push_back(inst->Vars);
    } else {
      VM_Destroy(inst->Vars);
    }
    inst->Vars = nullptr;
    inst->Freed = 1;
    NoteObjectsGone();
  }

  void ForgetFrames() {
    for (auto& m : Methods)
      for (auto& f : m.second.Idle) f->Forget();
    Methods.clear();
    LastMethod = nullptr;
    LastInfo = nullptr;
    for (size_t i = 0; i < kRecentMethods; ++i) {
      RecentProc[i] = nullptr;
      RecentInfo[i] = nullptr;
    }
  }
  ~TObjectCache() {
    ForgetFrames();
    for (TIfList* l : SpareLists) delete l;
  }

  void Clear() {
    LastLayoutCls = nullptr;
    LastLayout = nullptr;
    Layouts.clear();
    for (auto& e : FieldAt) e.Used = false;
    for (auto& e : ProcAt) e.Used = false;
    Stmts.clear();
    ElemStmts.clear();
    Members.clear();
    ElemMembers.clear();
    ResetExprs(0);
    ForgetFrames();
    ++Epoch;
  }
  static uint32_t SlotOf(int32_t token, const void* cls, const void* instCls, bool inside) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(token)) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(cls) * 0xC2B2AE3D27D4EB4Full;
    h ^= reinterpret_cast<uintptr_t>(instCls) * 0x165667B19E3779F9ull;
    h ^= inside ? 0x27D4EB2F165667C5ull : 0;
    return static_cast<uint32_t>(h >> 56) & (kSlots - 1);
  }
};

namespace {

// The object a Create statement makes (an object statement's kCreate, or an element's): TOBJECT's
// Create of the statement's class by the layout the statement kept while the tables' anonymous
// types stand, else by the layout read now. Reading a layout may empty the cache, statements
// and all: the statement (the `idx`th of the `n` that `stmts()` gives) keeps the layout only
// where it still stands.
template <typename Cache, typename Stmts, typename S>
TCreatedClass* MadeForStatement(TIfPasScript& engine, Stmts&& stmts, Cache& cache, size_t n, int32_t idx, S* s) {
  TTypeRec* const cls = s->Cls;
  if (s->MadeBy && s->MadeGeneration == (engine.Types ? engine.Types->AnonGeneration : 0)) {
    // Cls's layout as Held would find it: the one Free looks for first.
    cache.LastLayoutCls = cls;
    cache.LastLayout = s->MadeBy;
    return Cache::Make(engine, *s->MadeBy, cls, true);
  }
  auto* layout = Cache::LayoutOf(engine, cls);
  auto& now = stmts();
  if (now.size() == n && now[static_cast<size_t>(idx)].State == 2) {
    s = &now[static_cast<size_t>(idx)];
    s->MadeBy = layout;
    s->MadeGeneration = layout->AnonGeneration;
  }
  return Cache::Make(engine, *layout, cls, true);
}

}  // namespace

void TIfPasScript::TObjectCacheFree::operator()(TObjectCache* c) const { delete c; }

void TIfPasScript::GiveUpNow(TCreatedClass* inst, bool toCache) {
  if (toCache && objectCache_) {
    objectCache_->GiveUp(inst);
    return;
  }
  VM_Destroy(inst->Vars);
  inst->Vars = nullptr;
  inst->Freed = 1;
  NoteObjectsGone();
}

void TIfPasScript::GiveUpInstanceVars(TCreatedClass* inst, bool toCache) {
  if (!ValuesHeld()) {
    GiveUpNow(inst, toCache);
    return;
  }
  // Freed for the script from now on; its values stay where references may still find them.
  inst->Freed = 1;
  NoteObjectsGone();
  parkedObjects_.emplace_back(inst, toCache);
}

bool TIfPasScript::ReleaseRetiredSlow() {
  if (ValuesHeld()) {
    if (tRetiredCount <= MaxRetiredValues && parkedObjects_.size() <= MaxRetiredValues) return true;
    RunError(EOutOfMemory);
    return false;
  }
  DestroyRetired();
  std::vector<std::pair<TCreatedClass*, bool>> parked;
  parked.swap(parkedObjects_);
  for (auto& [inst, toCache] : parked) GiveUpNow(inst, toCache);
  return true;
}

void TIfPasScript::TObjectCache::FindFormula(const TIfPascalParser& parser, TProcedure* proc, MethodInfo& mi) {
  mi.FormulaState = 1;
  const auto& toks = parser.Tokens();
  const int32_t entry = mi.EntryIdx;
  if (!mi.Lean || !mi.ResultType || !IntKind(mi.ResultType->Kind) || entry < 0 ||
      static_cast<size_t>(entry) + 1 >= toks.size() || toks[static_cast<size_t>(entry)].Kind != CSTII_begin)
    return;
  // begin RESULT := expression [;...] end, the assignment read as an object statement.
  const size_t si = static_cast<size_t>(entry) + 1;
  if (si >= Stmts.size() || Stmts[si].State != 2 || Stmts[si].Kind != kAssign) return;
  const TObjectName& target = Stmts[si].Base;
  // RESULT is the frame's second entry.
  if (!target.Resolved || target.Where != 2 || target.Slot != 1 || target.WithCount != 1) return;
  const int32_t at = Stmts[si].EndIdx;
  if (at < 0 || static_cast<size_t>(at) >= Exprs.size() || !Exprs[static_cast<size_t>(at)]) return;
  const std::shared_ptr<XExpr>& x = Exprs[static_cast<size_t>(at)];
  if (x->State != 2 || x->StopOn != CSTI_SemiColon || x->Operands.empty() || x->Operands.size() > kMaxOperands)
    return;
  // Literals and names found as fields of SELF, the frame's with entry.
  for (const XOperand& o : x->Operands)
    if (!o.Literal && (o.HasMember || !o.Base.Resolved || o.Base.Where != 1 || o.Base.WithCount != 1 ||
                       o.Base.Entry != 0))
      return;
  size_t k = static_cast<size_t>(x->EndIdx);
  while (k < toks.size() && toks[k].Kind == CSTI_SemiColon) ++k;
  if (k >= toks.size() || toks[k].Kind != CSTII_end) return;
  mi.Body.StmtIdx = static_cast<int32_t>(si);
  mi.Body.Expr = x;
  mi.Body.SelfType = GetTypeLink(proc->ClassType);
  mi.FormulaState = 2;
}

std::unique_ptr<TIfPasScript::TObjectCache::Layout> TIfPasScript::TObjectCache::Read(TIfPasScript& e, TTypeRec* cls) {
  auto made = std::make_unique<Layout>();
  made->AnonGeneration = e.Types ? e.Types->AnonGeneration : 0;
  std::vector<TTypeRec*> chain;
  chain.reserve(8);
  for (TTypeRec* t = cls; t && t->Kind == CSV_Class && ClassExt(t); t = GetTypeLink(ClassExt(t)->Parent))
    chain.push_back(t);
  std::reverse(chain.begin(), chain.end());
  // Fields, the root's first, then properties in the same order, so that every class's
  // FieldBase and PropertyBase index its own members.
  for (TTypeRec* t : chain) {
    TIFSClassType* c = ClassExt(t);
    ForEachField(c->Fields, [&](int32_t, char digit, std::string_view name, uint32_t ref) {
      TTypeRec* type = GetTypeLink(ResolveTypeRef(t->Registry, ref));
      if (!type) type = e.AnonType(CSV_Var);
      made->Fields.push_back({type, VisibilityOfDigit(digit), std::string(name), MKHash(name)});
      return true;
    });
  }
  const intptr_t fieldCount = static_cast<intptr_t>(made->Fields.size());
  for (TTypeRec* t : chain) {
    TIFSClassType* c = ClassExt(t);
    for (uint32_t i = 0; i < c->Properties.Count(); ++i) {
      auto* pd = static_cast<TPropertyDef*>(c->Properties.GetItem(i));
      PropSlot p{};
      p.Type = TM_Add(e.Types, "", CSV_Property, pd->PropType);
      p.PropFlags = pd->Flags;
      p.Flags = VisibilityOfPropFlags(pd->Flags);
      // A backing field is the variable at that index once the fields and the properties
      // before this one are in place; an index past them finds nothing, as it did.
      const intptr_t before = fieldCount + static_cast<intptr_t>(made->Props.size());
      p.ReadField = (pd->Flags & 1) && !(pd->Flags & 4);
      p.Read = p.ReadField ? static_cast<intptr_t>(static_cast<uint32_t>(c->FieldBase + pd->ReadAccess)) : pd->ReadAccess;
      if (p.ReadField && p.Read >= before) p.Read = -1;
      p.WriteField = (pd->Flags & 2) && !(pd->Flags & 8);
      p.Write =
          p.WriteField ? static_cast<intptr_t>(static_cast<uint32_t>(c->FieldBase + pd->WriteAccess)) : pd->WriteAccess;
      if (p.WriteField && p.Write >= before) p.Write = -1;
      made->Props.push_back(p);
    }
  }
  made->Keepable = true;
  for (const auto& f : made->Fields)
    if (!OwnsNothing(f.Type) || GetTypeLink(f.Type) != f.Type) made->Keepable = false;
  for (const auto& p : made->Props)
    if (!OwnsNothing(p.Type) || GetTypeLink(p.Type) != p.Type) made->Keepable = false;
  return made;
}

TIfPasScript::TObjectCache::Layout* TIfPasScript::TObjectCache::LayoutOf(TIfPasScript& e, TTypeRec* cls) {
  if (Layout* held = e.objectCache_->Held(cls, e.Types)) return held;
  std::unique_ptr<Layout> made = Read(e, cls);
  Layout* layout = made.get();
  // TM_Add may have added a type and so emptied the cache: look the slot up again.
  e.CheckMemberMemo();
  TObjectCache& cache = *e.objectCache_;
  cache.LastLayoutCls = nullptr;
  cache.LastLayout = nullptr;
  cache.Layouts[cls] = std::move(made);
  return layout;
}

TCreatedClass* TIfPasScript::TObjectCache::Make(TIfPasScript& e, Layout& layout, TTypeRec* cls, bool spare) {
  static const uint32_t kEmptyNameHash = MKHash(std::string_view());
  TCreatedClass* inst = e.Instances.Make();
  inst->ClassType = cls;
  ++e.objectsMade_;
  if (layout.Keepable && !layout.Kept.empty()) {
    // A freed object's table, its entries set back to what CreateCajVariant and the links
    // below make of them.
    TIfList* vars = layout.Kept.back();
    layout.Kept.pop_back();
    inst->Vars = vars;
    inst->LaidOut = vars->Version();
    e.Instances.Add(inst);
    void* const* items = vars->Data();
    const size_t nFields = layout.Fields.size();
    const FieldSlot* fields = layout.Fields.data();
    for (size_t i = 0; i < nFields; ++i) {
      TIfVariant* v = static_cast<TIFNamedVariable*>(items[i])->Value;
      v->VType = fields[i].Type;
      ResetValue(v);
      v->Flags = fields[i].Flags;
    }
    for (size_t i = 0; i < layout.Props.size(); ++i) {
      const auto& p = layout.Props[i];
      TIfVariant* v = static_cast<TIFNamedVariable*>(items[nFields + i])->Value;
      v->VType = p.Type;
      ResetValue(v);
      v->Link = inst;
      v->PropFlags = p.PropFlags;
      v->Flags = p.Flags;
      v->Link2 = p.ReadField ? (p.Read < 0 ? nullptr : VM_Get(vars, static_cast<uint32_t>(p.Read)))
                             : reinterpret_cast<void*>(p.Read);
      v->Link3 = p.WriteField ? (p.Write < 0 ? nullptr : VM_Get(vars, static_cast<uint32_t>(p.Write)))
                              : reinterpret_cast<void*>(p.Write);
    }
    return inst;
  }
  auto& spares = e.objectCache_->SpareLists;
  if (spare && !spares.empty()) {
    inst->Vars = spares.back();
    spares.pop_back();
  } else {
    inst->Vars = VM_Create();
  }
  e.Instances.Add(inst);
  for (const auto& f : layout.Fields) {
    TIfVariant* v = CreateCajVariant(f.Type);
    v->Flags = f.Flags;
    VM_AddHashed(inst->Vars, v, f.Name, f.Hash);
  }
  for (const auto& p : layout.Props) {
    TIfVariant* v = CreateCajVariant(p.Type);
    v->Link = inst;
    v->PropFlags = p.PropFlags;
    v->Flags = p.Flags;
    v->Link2 = p.ReadField ? (p.Read < 0 ? nullptr : VM_Get(inst->Vars, static_cast<uint32_t>(p.Read)))
                           : reinterpret_cast<void*>(p.Read);
    v->Link3 = p.WriteField ? (p.Write < 0 ? nullptr : VM_Get(inst->Vars, static_cast<uint32_t>(p.Write)))
                            : reinterpret_cast<void*>(p.Write);
    VM_AddHashed(inst->Vars, v, std::string(), kEmptyNameHash);
  }
  inst->LaidOut = inst->Vars->Version();
  return inst;
}

TCreatedClass* TIfPasScript::CreateInstance(TTypeRec* cls) {
  cls = GetTypeLink(cls);
  CheckMemberMemo();
  if (!ObjectPaths) {
    // Read from the class's field lists for every object, into a table of its own: the way
    // the kept layouts and tables are compared with (tests run both).
    std::unique_ptr<TObjectCache::Layout> read = TObjectCache::Read(*this, cls);
    return TObjectCache::Make(*this, *read, cls, false);
  }
  return TObjectCache::Make(*this, *TObjectCache::LayoutOf(*this, cls), cls, true);
}

// Every object path asks it first: inlined into each.
__attribute__((always_inline)) void TIfPasScript::CheckMemberMemo() {
  const uint32_t typeCount = Types ? Types->List.Count() : 0;
  const uint64_t procVersion = Procedures ? Procedures->Version() : 0;
  if (memberMemoGeneration_ == Parser.Generation() && memberMemoTypes_ == Types && memberMemoTypeCount_ == typeCount &&
      memberMemoProcVersion_ == procVersion && objectCache_)
    return;
  // Out of line, so that the check above is all a caller carries.
  [this, typeCount, procVersion]() __attribute__((noinline)) {
    fieldMemo_.clear();
    procMemo_.clear();
    if (objectCache_)
      objectCache_->Clear();
    else
      objectCache_.reset(new TObjectCache());
    memberMemoGeneration_ = Parser.Generation();
    memberMemoTypes_ = Types;
    memberMemoTypeCount_ = typeCount;
    memberMemoProcVersion_ = procVersion;
  }();
}

bool TIfPasScript::GetClassVariable2(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                                     TIfVariant*& out) {
  out = nullptr;
  if (!inst || !inst->Vars) return false;
  CheckMemberMemo();
  // The same token asks the same question at every pass of a loop.
  auto& at = objectCache_->FieldAt[TObjectCache::SlotOf(Parser.CurrentIndex(), cls, inst->ClassType, inside)];
  if (at.Used && at.Cls == cls && at.InstCls == inst->ClassType && at.Inside == inside && at.Name == name) {
    if (at.Index < 0) return false;
    out = VM_Get(inst->Vars, static_cast<uint32_t>(at.Index));
    if (out) return true;
  }
  auto remember = [&](int64_t index) {
    at.Used = true;
    at.Cls = cls;
    at.InstCls = inst->ClassType;
    at.Inside = inside;
    at.Name = name;
    at.Index = index;
  };
  TMemberKey key{cls, inst->ClassType, inside, name};
  auto it = fieldMemo_.find(key);
  if (it != fieldMemo_.end()) {
    if (it->second < 0) {
      remember(-1);
      return false;
    }
    out = VM_Get(inst->Vars, static_cast<uint32_t>(it->second));
    if (out) {
      remember(it->second);
      return true;
    }
  }
  const bool hit = GetClassVariableUncached(inst, cls, name, inside, out);
  int64_t index = -1;
  if (hit) {
    // Where the hit lies in the instance's variables: the same place in every instance of
    // the class.
    for (uint32_t i = 0; i < inst->Vars->Count(); ++i)
      if (VM_Get(inst->Vars, i) == out) {
        index = i;
        break;
      }
    if (index < 0) return true;  // not kept
  }
  remember(index);
  fieldMemo_[std::move(key)] = index;
  return hit;
}

bool TIfPasScript::GetClassVariableUncached(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                                            TIfVariant*& out) {
  out = nullptr;
  TTypeRec* k = GetTypeLink(cls);
  // Only through the instance's own class or an ancestor: any other class's layout would
  // index past the instance's variables.
  if (!inst || !inst->Vars || !ClassRelated(k, inst->ClassType, false)) return false;
  TIFSClassType* x = ClassExt(inst->ClassType);
  if (!x) return false;
  const uint32_t propStart = static_cast<uint32_t>(x->FieldBase + x->FieldCount);
  for (TTypeRec* t = k; t && t->Kind == CSV_Class;) {
    TIFSClassType* c = ClassExt(t);
    if (!c) break;
    const bool atStart = t == k;
    TIfVariant* hit = nullptr;
    ForEachField(c->Fields, [&](int32_t i, char, std::string_view n, uint32_t) {
      if (n != name) return true;
      TIfVariant* v = VM_Get(inst->Vars, static_cast<uint32_t>(c->FieldBase + i));
      if (v && Accessible(v, inside, atStart)) {
        hit = v;
        return false;
      }
      return true;
    });
    for (uint32_t i = 0; !hit && i < c->Properties.Count(); ++i) {
      if (static_cast<TPropertyDef*>(c->Properties.GetItem(i))->Name != name) continue;
      TIfVariant* v = VM_Get(inst->Vars, propStart + static_cast<uint32_t>(c->PropertyBase) + i);
      if (v && Accessible(v, inside, atStart)) hit = v;
    }
    if (hit) {
      out = hit;
      return true;
    }
    t = GetTypeLink(c->Parent);
  }
  return false;
}

bool TIfPasScript::GetClassVariable(TIfVariant* obj, TTypeRec* cls, const std::string& name, bool inside,
                                    TIfVariant*& out) {
  out = nullptr;
  obj = GetVarLink(obj);
  if (!obj || !obj->VType || obj->VType->Kind != CSV_Class) return false;
  auto* inst = static_cast<TCreatedClass*>(obj->Link);
  if (!inst || inst->Freed) return false;
  return GetClassVariable2(inst, cls ? cls : obj->VType, name, inside, out);
}

bool TIfPasScript::GetClassProcedure(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                                     TProcedure*& out) {
  CheckMemberMemo();
  TTypeRec* const instCls = inst ? inst->ClassType : nullptr;
  auto& at = objectCache_->ProcAt[TObjectCache::SlotOf(Parser.CurrentIndex(), cls, instCls, inside)];
  if (at.Used && at.Cls == cls && at.InstCls == instCls && at.Inside == inside && at.Name == name) {
    out = at.Out;
    return at.Found;
  }
  auto remember = [&](bool found) {
    at.Used = true;
    at.Cls = cls;
    at.InstCls = instCls;
    at.Inside = inside;
    at.Name = name;
    at.Found = found;
    at.Out = out;
  };
  TMemberKey key{cls, instCls, inside, name};
  auto it = procMemo_.find(key);
  if (it != procMemo_.end()) {
    out = it->second.Out;
    remember(it->second.Found);
    return it->second.Found;
  }
  const bool found = GetClassProcedureUncached(inst, cls, name, inside, out);
  procMemo_[std::move(key)] = TProcLookup{found, out};
  remember(found);
  return found;
}

bool TIfPasScript::GetClassProcedureUncached(TCreatedClass* inst, TTypeRec* cls, const std::string& name, bool inside,
                                             TProcedure*& out) {
  out = nullptr;
  const std::string want = "!" + name;
  TProcedure* found = nullptr;
  for (TTypeRec* t = GetTypeLink(cls); t && t->Kind == CSV_Class && !found;) {
    TIFSClassType* c = ClassExt(t);
    if (!c) break;
    for (uint32_t i = 0; i < c->Methods.Count(); ++i) {
      auto* m = static_cast<TProcedure*>(c->Methods.GetItem(i));
      if (m->Name == want && ((m->Flags & 3) == 2 || inside)) {
        found = m;
        break;
      }
    }
    t = GetTypeLink(c->Parent);
  }
  if (!found) return false;
  out = found;
  if (!(found->Flags & 0x30) || !inst || !inst->ClassType) return true;
  TTypeRec* declaring = GetTypeLink(found->ClassType);
  std::vector<TTypeRec*> below;
  TTypeRec* t = GetTypeLink(inst->ClassType);
  for (; t && t != declaring; t = GetTypeLink(ClassExt(t) ? ClassExt(t)->Parent : nullptr)) below.push_back(t);
  if (t != declaring) return true;  // the instance is not of the declaring class
  for (size_t j = below.size(); j-- > 0;) {
    TIFSClassType* c = ClassExt(below[j]);
    for (uint32_t i = 0; c && i < c->Methods.Count(); ++i) {
      auto* m = static_cast<TProcedure*>(c->Methods.GetItem(i));
      if (m->Name != found->Name) continue;
      if ((m->Flags & 0x30) == 0x20) out = m;
      break;
    }
  }
  return true;
}

namespace {

TIfList* SelfParams(TCreatedClass* inst) {
  TIfList* params = VM_Create();
  TIfVariant* self = CreateCajVariant(inst->ClassType);
  self->Link = inst;
  self->Flags |= 1;
  VM_Add(params, self, "SELF");
  return params;
}

}  // namespace

// Whether an object reference may be used: false with the error recorded where no object was
// made or it was freed.
bool TIfPasScript::ObjectIsLive(const TCreatedClass* inst) {
  if (!inst) {
    RunError(EClassNotCreated);
    return false;
  }
  if (inst->Freed) {
    RunError(EClassAlreadyFreed);
    return false;
  }
  return true;
}

// A property's live object, where the property may be read (`access` 1) or written (2): nil
// with the error recorded where it is no property, its object is not made or freed, or the
// access is not allowed.
TCreatedClass* TIfPasScript::PropertyObject(TIfVariant*& prop, bool known, uint8_t access) {
  prop = GetVarLink(prop);
  if (!prop || !prop->VType || prop->VType->Kind != CSV_Property || !known) {
    RunError(ETypeMismatch);
    return nullptr;
  }
  auto* inst = static_cast<TCreatedClass*>(prop->Link);
  if (!ObjectIsLive(inst)) return nullptr;
  if (!(prop->PropFlags & access)) {
    RunError(access == 1 ? ECanNotReadProperty : ECanNotWriteProperty);
    return nullptr;
  }
  return inst;
}

TIfVariant* TIfPasScript::GetProperty(TIfVariant* prop) {
  TCreatedClass* inst = PropertyObject(prop, true, 1);
  if (!inst) return nullptr;
  if (!(prop->PropFlags & 4)) {
    auto* field = static_cast<TIfVariant*>(prop->Link2);
    TIfVariant* c = field ? CopyVariant(GetVarLink(field)) : nullptr;
    if (!c) RunError(ECanNotReadProperty);
    return c;
  }
  auto* getter = static_cast<TProcedure*>(prop->Link2);
  TIfList* params = SelfParams(inst);
  TIfVariant* res = RunScriptProc(getter, params);
  VM_Destroy(params);
  if (Error.ErrorCode == EParameterError) {
    RunError(this, 0);
    RunError(ETypeMismatch);
  }
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(res);
    return nullptr;
  }
  return res;
}

bool TIfPasScript::SetProperty(TIfVariant* prop, TIfVariant* value) {
  TCreatedClass* inst = PropertyObject(prop, value != nullptr, 2);
  if (!inst) return false;
  if (!(prop->PropFlags & 8)) {
    auto* field = static_cast<TIfVariant*>(prop->Link3);
    if (!field) {
      RunError(ECanNotWriteProperty);
      return false;
    }
    return Perform(this, field, value, PtSet);
  }
  auto* setter = static_cast<TProcedure*>(prop->Link3);
  TIfList* params = SelfParams(inst);
  TIfVariant* data = CopyVariant(GetVarLink(value));
  if (!data) {
    VM_Destroy(params);
    RunError(ETypeMismatch);
    return false;
  }
  VM_Add(params, data, "DATA");
  TIfVariant* res = RunScriptProc(setter, params);
  VM_Destroy(params);
  DestroyCajVariant(res);
  if (Error.ErrorCode == EParameterError) {
    RunError(this, 0);
    RunError(ETypeMismatch);
  }
  return Error.ErrorCode == 0;
}

TIfVariant* TIfPasScript::DoClassConstructor(TIfList* withList, TIfList* locals, TTypeRec* cls, TProcedure* proc) {
  cls = GetTypeLink(cls);
  if (!proc || !(proc->Flags & 0x40)) {
    RunError(EConstructorExpected);
    return nullptr;
  }
  if (IsRootCreate(proc) && IntProcDefParamCount(proc->Decl) == 0) {
    // The root's Create reads no argument and does nothing: the object and the brackets
    // after the name are all there is to it, without a SELF or a call frame to build.
    TCreatedClass* inst = CreateInstance(cls);
    TIfVariant* result = CreateCajVariant(cls);
    result->Link = inst;
    Parser.Next();
    if (!ReadParams(withList, proc->Decl, nullptr, locals)) {
      DestroyCajVariant(result);
      return nullptr;
    }
    RunError(this, 0);
    return result;
  }
  if (ObjectPaths && proc->Mode == 0 && (!proc->Owner || proc->Owner == this) && proc->ClassType) {
    // A script constructor runs as a method of the new object does, its frame kept between
    // calls: the arguments read, SELF of the declaring class and the body, as below.
    TCreatedClass* inst = CreateInstance(cls);
    TIfVariant* result = CreateCajVariant(cls);
    result->Link = inst;
    Parser.Next();
    DestroyCajVariant(CallMethod(withList, locals, inst, proc, nullptr));
    if (Error.ErrorCode != 0) {
      DestroyCajVariant(result);
      return nullptr;
    }
    return result;
  }
  TIfList* vars = VM_Create();
  TCreatedClass* inst = CreateInstance(cls);
  TIfVariant* result = CreateCajVariant(cls);
  result->Link = inst;
  // SELF has the type of the class that declares the constructor, which may be an ancestor.
  TIfVariant* self = CreateCajVariant(proc->ClassType ? proc->ClassType : cls);
  self->Link = inst;
  self->Flags |= 1;
  VM_Add(vars, self, "SELF");
  Parser.Next();
  if (!ReadParams(withList, proc->Decl, vars, locals)) {
    VM_Destroy(vars);
    DestroyCajVariant(result);
    return nullptr;
  }
  bool ok;
  if (proc->Mode == 1 || proc->Mode == 2) {
    TIfVariant* r = nullptr;
    ok = CallHostFunction(proc, vars, &r);  // destroys vars
    DestroyCajVariant(r);
  } else if (proc->Owner && proc->Owner != this) {
    auto* other = static_cast<TIfPasScript*>(proc->Owner);
    DestroyCajVariant(other->RunScriptProc(proc, vars));
    if (other->Error.ErrorCode != 0) RunError2(this, other->Error.ErrorCode, other->Error.ErrorParam);
    VM_Destroy(vars);
    ok = Error.ErrorCode == 0;
  } else {
    TIfVariant* r = CallBody(proc, vars, inst, false);
    DestroyCajVariant(r);
    VM_Destroy(vars);
    ok = Error.ErrorCode == 0;
  }
  if (!ok) {
    DestroyCajVariant(result);
    return nullptr;
  }
  return result;
}

TIfVariant* TIfPasScript::RunScriptConstructor(TTypeRec* cls, TProcedure* proc, TIfList* params) {
  THookRunsScript hookRuns(*this);
  if (proc && proc->Owner && proc->Owner != this && proc->Mode == 0) {
    auto* other = static_cast<TIfPasScript*>(proc->Owner);
    TIfVariant* r = other->RunScriptConstructor(cls, proc, params);
    if (other->Error.ErrorCode != 0) RunError2(this, other->Error.ErrorCode, other->Error.ErrorParam);
    return r;
  }
  RunError(this, 0);
  if (!proc || !(proc->Flags & 0x40)) {
    RunError(EConstructorExpected);
    Error.ErrorPosition = 0;
    return nullptr;
  }
  if (!params || VM_Count(params) == 0) {
    RunError(EParameterError);
    Error.ErrorPosition = -1;
    return nullptr;
  }
  cls = GetTypeLink(cls);
  TCreatedClass* inst = CreateInstance(cls);
  TIfVariant* result = CreateCajVariant(cls);
  result->Link = inst;
  TIfVariant* self = CreateCajVariant(proc->ClassType ? proc->ClassType : cls);
  self->Link = inst;
  self->Flags |= 1;
  DestroyCajVariant(VM_Get(params, 0));
  VM_Set(params, 0, self);
  VM_SetName(params, 0, "SELF");
  // The argument checks, the call and the error handling are those of any prepared call.
  DestroyCajVariant(RunScriptProc(proc, params));
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(result);
    return nullptr;
  }
  return result;
}


namespace {

// Result kinds a kept frame can hand back and start again from: a fresh value of them is all
// zero and owns nothing.
bool KeptResultKind(const TTypeRec* t) { return !t || (t->Kind >= CSV_UByte && t->Kind <= CSV_Bool); }

// A method frame's entries past `keep` given up, the last first, as DoProc gives up a call's
// variables.
void DropLocalsPast(TIfList* vars, uint32_t keep) {
  while (vars->Count() > keep) {
    const uint32_t last = vars->Count() - 1;
    DestroyCajVariant(VM_Get(vars, last));
    VM_Delete(vars, last);
  }
}

}  // namespace

TIfVariant* TIfPasScript::CallMethod(TIfList* withList, TIfList* locals, TCreatedClass* inst, TProcedure* proc,
                                      TIfVariant* into, int site) {
  if (!ObjectPaths || !proc || proc->Mode != 0 || !proc->ClassType || (proc->Owner && proc->Owner != this) || !inst)
    return DoProc(withList, locals, inst, proc);
  CheckMemberMemo();
  TObjectCache::MethodInfo* info;
  if (TObjectCache::MethodInfo* recent = objectCache_->RecentOf(proc)) {
    info = recent;
    objectCache_->LastMethod = proc;
    objectCache_->LastInfo = info;
  } else {
    auto found = objectCache_->Methods.find(proc);
    if (found == objectCache_->Methods.end()) {
      TObjectCache::MethodInfo made;
      made.ResultType = GetTypeLink(IntProcDefParam(*this, proc->Decl, 0));
      const int32_t n = IntProcDefParamCount(proc->Decl);
      made.Lean = KeptResultKind(made.ResultType) && GetTypeLink(proc->ClassType) != nullptr;
      // Value parameters of kinds whose fresh value owns nothing can be kept in the frame and
      // set back between calls, and so can a var or const parameter's reference.
      for (int32_t i = 1; made.Lean && i <= n; ++i) {
        std::string name = IntProcDefName(proc->Decl, i);
        TTypeRec* type = IntProcDefParam(*this, proc->Decl, i);
        const bool byRef = !name.empty() && name[0] == '!';
        const bool byConst = !name.empty() && name[0] == '^';
        if (byRef || byConst) name.erase(0, 1);
        if (name.empty() || !type || i > 64 || (!byRef && !byConst && !KeptResultKind(GetTypeLink(type)))) {
          made.Lean = false;
          break;
        }
        if (byRef) made.ByRef |= uint64_t{1} << (i - 1);
        if (byConst) made.ByConst |= uint64_t{1} << (i - 1);
        made.ParamTypes.push_back(type);
        made.ParamNames.push_back(std::move(name));
      }
      // The body's formula reads SELF's fields only; a parameter's name could hide one.
      if (n > 0) made.FormulaState = 1;
      // IntProcDefParam may have added a type and so emptied the cache.
      CheckMemberMemo();
      found = objectCache_->Methods.emplace(proc, std::move(made)).first;
    }
    info = &found->second;
    objectCache_->LastMethod = proc;
    objectCache_->LastInfo = info;
    objectCache_->Remember(proc, info);
  }
  if (!info->Lean) return DoProc(withList, locals, inst, proc);
  const size_t nParams = info->ParamTypes.size();
  // The arguments DoProc reads: none, with or without brackets.
  if (nParams == 0 && Parser.CurrTokenID() == CSTI_OpenRound) {
    site = -1;  // read at the bracket, not where the site is looked for
    Parser.Next();
    if (Parser.CurrTokenID() != CSTI_CloseRound) {
      RunError(ECloseRoundExpected);
      return nullptr;
    }
    Parser.Next();
  }
  // A body of straight LONGINT work with value arguments of the same: worked out on the
  // site's own frame, once the general path has looked for a formula. Before the formula's
  // own way, so that a site is read for a formula too and the callers that look for a site
  // first (RunMemberStraight, the fused passes) find one.
  if ((nParams > 0 || info->FormulaState != 0) &&
      (site >= 0 ? site : StraightSiteState(Parser.CurrentIndex())) != 1) {
    const uint64_t before = objectCache_->Epoch;
    TIfVariant* res = nullptr;
    const int straight = RunStraightMethod(withList, locals, inst, proc, info->ResultType, &info->ParamTypes,
                                           &info->ParamNames, info->ByRef | info->ByConst, into, res);
    if (straight >= 0) return straight == 1 ? res : nullptr;
    // Reading the site may have emptied the cache: the entry is found again.
    if (!objectCache_ || objectCache_->Epoch != before) return CallMethod(withList, locals, inst, proc, into);
  }
  // A body of one integer assignment to RESULT from SELF's fields: worked out where they lie,
  // as the general path's integer way would, when that way would be taken: no hook to call (a
  // quiet one counts the statement), no error recorded, room for every level the body enters
  // (RunRoutineBody's, the statement's, calc's and the margins they keep) and the fields found
  // for this instance's class. Anything else runs the body below.
  if (info->FormulaState == 2 && Error.ErrorCode == 0 && !inst->Freed && inst->Vars) {
    uint32_t quiet = 0;
    bool hookQuiet = true;
    if (OnRunLine) {
      quiet = RunLineQuiet.load(std::memory_order_relaxed);
      hookQuiet = quiet != 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() && Error.ErrorModule.empty();
    }
    char here;
    if (hookQuiet && stackBase_ && Depth >= 1 && Depth + 6 < MaxDepth &&
        !(stackLimit_ && &here < stackLimit_ + 131072)) {
      int64_t value;
      if (TObjectCache::FormulaValue(*info, inst, value)) {
        if (OnRunLine) RunLineQuiet.store(quiet - 1, std::memory_order_relaxed);
        innerBlock_ = false;
        TIfVariant* res;
        if (into) {
          into->~TIfVariant();
          res = new (into) TIfVariant();
        } else {
          res = new TIfVariant;
        }
        res->VType = info->ResultType;
        StoreIntTarget(res, value);
        return res;
      }
    }
  }
  std::unique_ptr<TObjectCache::Frame> f;
  if (!info->Idle.empty()) {
    f = std::move(info->Idle.back());
    info->Idle.pop_back();
  } else {
    f = std::make_unique<TObjectCache::Frame>();
    f->Vars = VM_Create();
    f->Self = CreateCajVariant(proc->ClassType);
    f->Self->Flags |= 1;
    VM_Add(f->Vars, f->Self, "SELF");
    f->ByRef = info->ByRef;
    f->ByConst = info->ByConst;
    for (size_t i = 0; i < nParams; ++i) {
      const bool byRef = ((info->ByRef | info->ByConst) >> i) & 1;
      TIfVariant* p = byRef ? CreateVarType(nullptr) : CreateCajVariant(info->ParamTypes[i]);
      f->Params.push_back(p);
      f->ParamTypes.push_back(p->VType);
      f->DeclTypes.push_back(info->ParamTypes[i]);
      VM_Add(f->Vars, p, info->ParamNames[i]);
    }
    if (info->ResultType) {
      f->Result = CreateCajVariant(info->ResultType);
      VM_Add(f->Vars, CreateVarType(f->Result), "RESULT");
    }
    f->With = new TIfList();
    f->With->Add(CreateVarType(f->Self));
  }
  f->Self->Link = inst;
  const uint64_t epoch = objectCache_->Epoch;
  // The method's entry while the epoch stands: the map's entries stay where they are until it
  // is emptied, and emptying it moves the epoch on.
  TObjectCache::MethodInfo* const entry = info;
  TTypeRec* const resultType = info->ResultType;
  const uint32_t keep = (resultType ? 2 : 1) + static_cast<uint32_t>(nParams);
  const uint64_t version = f->Vars->Version();
  if (nParams > 0) {
    // The arguments as ReadParams reads value arguments, into the kept parameters; an
    // argument may call script code that empties the cache, so the entry is found again.
    info = nullptr;
    if (Parser.CurrTokenID() != CSTI_OpenRound) {
      RunError(ERoundOpenExpected);
      return nullptr;
    }
    for (size_t i = 0; i < nParams; ++i) {
      Parser.Next();
      if ((f->ByRef >> i) & 1) {
        // A var argument as ReadParams reads it: a variable that may be written, of the type.
        TIfVariant* v = nullptr;
        const int r = GetIdentifier(withList, locals, v, 1);
        if (r == 0) return nullptr;
        if (r == 2 || (v->Flags & 1) || (GetVarLink(v)->Flags & 1)) {
          if (r == 2) DestroyCajVariant(v);
          RunError(EVariableExpected);
          return nullptr;
        }
        if (!VarArgumentFits(GetVarLink(v), f->DeclTypes[i])) {
          RunError(ETypeMismatch);
          return nullptr;
        }
        f->Params[i]->Link = GetVarLink(v);
      } else if ((f->ByConst >> i) & 1) {
        // A const argument as ReadParams reads it: a variable or a value of the type, read-only.
        TIfVariant* v = nullptr;
        const int r = GetIdentifier(withList, locals, v, 1);
        if (r == 0) return nullptr;
        if (!v || !VarArgumentFits(GetVarLink(v), f->DeclTypes[i])) {
          if (r == 2) DestroyCajVariant(v);
          RunError(ETypeMismatch);
          return nullptr;
        }
        if (r == 2) f->Owned.push_back(v);
        f->Params[i]->Link = GetVarLink(v);
        f->Params[i]->Flags |= 1;
      } else if (!CalcArgument(withList, locals, f->Params[i], CSTI_CloseRound)) {
        return nullptr;
      }
      if (i + 1 == nParams) {
        if (Parser.CurrTokenID() != CSTI_CloseRound) {
          RunError(ERoundCloseExpected);
          return nullptr;
        }
      } else if (Parser.CurrTokenID() != CSTI_Comma) {
        RunError(ECommaExpected);
        return nullptr;
      }
    }
    Parser.Next();
    if (objectCache_ && objectCache_->Epoch == epoch) info = entry;
  }
  bool ok = true;
  {
    TCallFrame frame(*this, proc, f->Vars);
    const int32_t saved = Parser.CurrentIndex();
    if (!info) {
      Parser.SetCurrTokenPos(proc->Entry);
    } else if (info->EntryIdx < 0) {
      Parser.SetCurrTokenPos(proc->Entry);
      info->EntryIdx = Parser.CurrentIndex();
    } else {
      Parser.SetCurrentIndex(info->EntryIdx);
    }
    // The body's var section: skipped where the frame holds its variables as reading it
    // would make them (the same tables, the same types, set back to fresh values when the
    // frame was kept), read otherwise, and remembered when reading it changed no table.
    const bool section = Parser.CurrTokenID() == CSTII_var;
    const size_t held = f->Vars->Count() - keep;
    bool skip = false;
    TVarSectionKey key;
    if (section) {
      key = CurrentVarSectionKey(Types, Procedures, Units.Count());
      if (info && info->BodyIdx >= 0 && held == info->LocalTypes.size() && held > 0 && info->LocalsKey == key) {
        skip = true;
        for (size_t j = 0; skip && j < held; ++j) {
          const TIfVariant* v = VM_Get(f->Vars, static_cast<uint32_t>(keep + j));
          skip = v && v->VType == info->LocalTypes[j];
        }
      }
    }
    const bool remember = section && !skip && info;
    info = nullptr;  // the body may empty the cache
    if (skip) {
      Parser.SetCurrentIndex(entry->BodyIdx);
    } else if (section) {
      DropLocalsPast(f->Vars, keep);
      ok = ProcessVars(f->Vars);
      if (remember && objectCache_ && objectCache_->Epoch == epoch) {
        TObjectCache::MethodInfo& mi = *entry;
        mi.BodyIdx = -1;
        mi.LocalTypes.clear();
        if (ok && CurrentVarSectionKey(Types, Procedures, Units.Count()) == key) {
          bool plain = true;
          for (uint32_t j = keep; plain && j < f->Vars->Count(); ++j) {
            const TIfVariant* v = VM_Get(f->Vars, j);
            plain = v && KeptResultKind(v->VType) && v->VType;
            if (plain) mi.LocalTypes.push_back(v->VType);
          }
          if (plain && !mi.LocalTypes.empty()) {
            mi.BodyIdx = Parser.CurrentIndex();
            mi.LocalsKey = key;
          } else {
            mi.LocalTypes.clear();
          }
        }
      }
    } else {
      DropLocalsPast(f->Vars, keep);
    }
    if (ok) {
      // The body's compiled form; the token reading where it has none.
      const int ran = RunMethodBody(proc, f->With, f->Vars, inst);
      ok = ran >= 0 ? ran == 1 : RunRoutineBody(f->With, f->Vars, false);
    }
    Parser.SetCurrentIndex(saved);
  }
  TIfVariant* res = nullptr;
  if (ok && f->Result) {
    if (into) {
      // The caller's own slot spares a value made and given up for every call.
      into->~TIfVariant();
      res = new (into) TIfVariant(std::move(*f->Result));
    } else {
      res = new TIfVariant(std::move(*f->Result));
    }
  }
  // The frame is kept only as it was made: its own two entries, the with list on SELF and the
  // variables of the body's var section given up as DoProc gives them up, or kept where they
  // are of the types the section's remembered reading makes (set back to fresh values below).
  TIfList* vars = f->Vars;
  size_t kept = 0;
  if (objectCache_ && objectCache_->Epoch == epoch && vars->Count() > keep) {
    const TObjectCache::MethodInfo& mi = *entry;
    if (mi.BodyIdx >= 0 && vars->Count() - keep == mi.LocalTypes.size()) {
      kept = mi.LocalTypes.size();
      for (size_t j = 0; kept && j < mi.LocalTypes.size(); ++j) {
        const TIfVariant* v = VM_Get(vars, static_cast<uint32_t>(keep + j));
        if (!v || v->VType != mi.LocalTypes[j]) kept = 0;
      }
    }
  }
  DropLocalsPast(vars, keep + static_cast<uint32_t>(kept));
  f->DropOwned();
  bool reusable = objectCache_ && objectCache_->Epoch == epoch && vars->Count() == keep + kept &&
                  VM_Get(vars, 0) == f->Self && f->Self->VType == GetTypeLink(proc->ClassType) &&
                  f->With->Count() == 1 && static_cast<TIfVariant*>(f->With->GetItem(0))->Link == f->Self;
  if (reusable && (version == vars->Version() || VM_GetName(vars, 0) == "SELF")) {
    f->Self->Link = nullptr;
    f->Self->Flags = 1;
    if (f->Result) {
      TIfVariant* ref = VM_Get(vars, keep - 1);
      reusable = ref && ref->VType && ref->VType->Kind == CSV_Var && ref->Link == f->Result &&
                 (version == vars->Version() || VM_GetName(vars, keep - 1) == "RESULT");
      if (reusable) {
        ref->Flags = 0;
        f->Result->VType = resultType;
        ResetValue(f->Result);
      }
    }
    for (size_t i = 0; reusable && i < nParams; ++i) {
      TIfVariant* p = f->Params[i];
      reusable = VM_Get(vars, static_cast<uint32_t>(1 + i)) == p;
      if (reusable && version != vars->Version()) {
        // Find the entry again to compare names: a changed table may have renamed one.
        const TObjectCache::MethodInfo& mi = *entry;
        reusable = VM_GetName(vars, static_cast<uint32_t>(1 + i)) == mi.ParamNames[i];
      }
      if (reusable) {
        ResetValue(p);
        p->VType = f->ParamTypes[i];
      }
    }
    for (size_t j = 0; reusable && j < kept; ++j) {
      TIfVariant* v = VM_Get(vars, static_cast<uint32_t>(keep + j));
      TTypeRec* t = v->VType;
      ResetValue(v);
      v->VType = t;
    }
  } else {
    reusable = false;
  }
  if (reusable) {
    // The epoch is unchanged, so the entry found before the call still stands.
    TObjectCache::MethodInfo& mi = *entry;
    if (ok && mi.FormulaState == 0) objectCache_->FindFormula(Parser, proc, mi);
    if (mi.Idle.size() < 4) mi.Idle.push_back(std::move(f));
  }
  if (!ok) return nullptr;
  return res;
}

int TIfPasScript::RunObjectStatement(TIfList* withList, TIfList* locals) {
  if (!ObjectPaths) return -1;
  const int32_t idx = Parser.CurrentIndex();
  if (idx < 0 || Parser.CurrTokenID() != CSTI_Identifier) return -1;
  // Most statements are no object statement: one that was found not to be is passed over
  // before anything is checked. (Left from an earlier text it only costs this statement its
  // short way until the cache is emptied.)
  if (objectCache_ && static_cast<size_t>(idx) < objectCache_->Stmts.size() &&
      objectCache_->Stmts[static_cast<size_t>(idx)].State == 1)
    return -1;
  // Room for the levels the general path enters, so that a limit is reported by it alone.
  char here;
  if (!stackBase_ || Depth < 1 || Depth + 4 >= MaxDepth || (stackLimit_ && &here < stackLimit_ + 65536)) return -1;
  CheckMemberMemo();
  auto& stmts = objectCache_->Stmts;
  const size_t n = Parser.Tokens().size();
  if (stmts.size() != n) stmts.assign(n, TObjectCache::Stmt{});
  if (static_cast<size_t>(idx) >= n) return -1;
  TObjectCache::Stmt* s = &stmts[static_cast<size_t>(idx)];
  if (s->State == 1) return -1;
  if (s->State == 0) {
    // Read the statement's shape once; anything else is left to the general path for good.
    s->State = 1;
    auto readShape = [&]() -> bool {
      s->Base.Name = Parser.GetToken();
      s->Base.Idx = idx;
      if (TypeNamedHere(s->Base.Name)) return false;
      Parser.Next();
      if (Parser.CurrTokenID() == CSTI_Assignment) {
        Parser.Next();
        s->Kind = TObjectCache::kAssign;
        s->EndIdx = Parser.CurrentIndex();
        if (Parser.CurrTokenID() != CSTI_Identifier) return true;
        const std::string clsName = Parser.GetToken();
        TTypeRec* type = GetTypeLink(TypeNamedHere(clsName));
        if (!type || type->Kind != CSV_Class || ProcedureNamedHere(clsName) >= 0) return true;
        Parser.Next();
        if (Parser.CurrTokenID() != CSTI_Period) return true;
        Parser.Next();
        if (Parser.CurrTokenID() != CSTI_Identifier) return true;
        s->Member = Parser.GetToken();
        s->MemberIdx = Parser.CurrentIndex();
        TProcedure* m = nullptr;
        if (!GetClassProcedure(nullptr, type, s->Member, false, m) || !m) return true;
        const bool root = IsRootCreate(m) && IntProcDefParamCount(m->Decl) == 0;
        const bool script = !root && (m->Flags & 0x40) && m->Mode == 0 && (!m->Owner || m->Owner == this) &&
                            m->ClassType;
        if (!root && !script) return true;
        Parser.Next();
        if (Parser.CurrTokenID() == CSTI_OpenRound) {
          if (root) {
            Parser.Next();
            if (Parser.CurrTokenID() != CSTI_CloseRound) return true;
            Parser.Next();
          } else {
            // The arguments, to their closing bracket: the constructor reads them itself.
            if (!Parser.SkipBrackets()) return true;
          }
        }
        const TIfPasToken end = Parser.CurrTokenID();
        if (end == CSTI_EOF || !EndsExpression(end)) return true;
        s->Kind = root ? TObjectCache::kCreate : TObjectCache::kConstruct;
        s->EndIdx = Parser.CurrentIndex();
        s->Cls = type;
        s->Method = m;
        return true;
      } else if (Parser.CurrTokenID() == CSTI_Period) {
        Parser.Next();
        if (Parser.CurrTokenID() != CSTI_Identifier) return false;
        s->Member = Parser.GetToken();
        s->MemberIdx = Parser.CurrentIndex();
        Parser.Next();
        if (Parser.CurrTokenID() == CSTI_Assignment) {
          Parser.Next();
          s->Kind = TObjectCache::kField;
          s->EndIdx = Parser.CurrentIndex();
          return true;
        }
        s->Kind = TObjectCache::kCall;
        Parser.SetCurrentIndex(s->MemberIdx);
      } else {
        return false;
      }
      Parser.Next();
      if (Parser.CurrTokenID() == CSTI_OpenRound) {
        // The arguments, to their closing bracket: the call reads them itself.
        const int32_t open0 = Parser.CurrentIndex();
        s->Args = open0 >= 0 && static_cast<size_t>(open0) + 1 < Parser.Tokens().size() &&
                  Parser.Tokens()[static_cast<size_t>(open0) + 1].Kind != CSTI_CloseRound;
        if (!Parser.SkipBrackets()) return false;
      }
      const TIfPasToken end = Parser.CurrTokenID();
      if (end == CSTI_EOF || !EndsExpression(end)) return false;
      s->EndIdx = Parser.CurrentIndex();
      return true;
    };
    const bool shaped = readShape();
    Parser.SetCurrentIndex(idx);
    // Reading may have added a type and so emptied the cache.
    CheckMemberMemo();
    if (objectCache_->Stmts.size() != n) objectCache_->Stmts.assign(n, TObjectCache::Stmt{});
    if (!shaped) {
      objectCache_->Stmts[static_cast<size_t>(idx)].State = 1;
      return -1;
    }
    s = &objectCache_->Stmts[static_cast<size_t>(idx)];
    if (s->State != 1) return -1;  // emptied in between: read again next time
    s->State = 2;
  }
  // Without a with list the compiled assignment has an assignment; with one, the name is
  // found here.
  // The expression after ":=" read by RunObjectCalc before: calc's compiled form is not asked
  // first (either gives what the tokens give).
  auto objectExpression = [&](int32_t at) {
    const auto& exprs = objectCache_->Exprs;
    if (at < 0 || static_cast<size_t>(at) >= exprs.size()) return false;
    const auto& x = exprs[static_cast<size_t>(at)];
    return x && x->State == 2 && x->StopOn == CSTI_SemiColon;
  };
  auto runCalc = [&](TIfVariant* target) -> int {
    const int32_t at = Parser.CurrentIndex();
    const auto& exprs = objectCache_->Exprs;
    TObjectCache::XExpr* known =
        at >= 0 && static_cast<size_t>(at) < exprs.size() ? exprs[static_cast<size_t>(at)].get() : nullptr;
    const bool noWith = !withList || withList->Count() == 0;
    // Not read yet, an object expression, or one of numbers only outside any with statement.
    if (!known || (known->StopOn == CSTI_SemiColon && (known->State == 2 || (known->State == 1 && known->Plain && noWith)))) {
      TNestGuard nest(*this);  // calc's own level
      if (!nest.Enter()) return 0;
      TIfVariant* t = GetVarLink(target);
      if (known && known->State == 1) {
        int64_t value;
        if (Error.ErrorCode == 0 && t && t->VType && IntKind(t->VType->Kind) &&
            IntegerOfShape(*known, t->VType->Kind,
                           [&](TObjectCache::XOperand& o) -> const TIfVariant* {
                             return GetVarLink(FindObjectName(o.Base, withList, locals));
                           },
                           value)) {
          Parser.SetCurrentIndex(known->EndIdx);
          StoreIntTarget(t, value);
          return 1;
        }
        Parser.SetCurrentIndex(at);
      } else {
        // Integers, variables and fields into an integer: what RunObjectCalc works out first,
        // under the same conditions, without its set-up. Anything else is left to it.
        char here;
        if (known && Error.ErrorCode == 0 && t && t->VType && IntKind(t->VType->Kind) && IntegerOperands(*known) &&
            stackBase_ && Depth >= 1 && Depth + 4 < MaxDepth && !(stackLimit_ && &here < stackLimit_ + 65536)) {
          CheckMemberMemo();
          const auto& now = objectCache_->Exprs;
          if (static_cast<size_t>(at) < now.size() && now[static_cast<size_t>(at)].get() == known) {
            int64_t value;
            if (IntegerOfShape(*known, t->VType->Kind,
                               [&](TObjectCache::XOperand& o) -> const TIfVariant* {
                                 // As RunObjectCalc's own reading: a field only where it was
                                 // found for these classes.
                                 return TObjectCache::OperandLink(GetVarLink(FindObjectName(o.Base, withList, locals)), o);
                               },
                               value)) {
              Parser.SetCurrentIndex(known->EndIdx);
              StoreIntTarget(t, value);
              return 1;
            }
          }
          Parser.SetCurrentIndex(at);
        }
        const int r = RunObjectCalc(withList, locals, t, CSTI_SemiColon);
        if (r >= 0) return r;
      }
    }
    return calc(withList, locals, target, CSTI_SemiColon) ? 1 : 0;
  };
  // Without a with list the compiled assignment has the assignment, unless its expression is
  // an object expression.
  if (s->Kind == TObjectCache::kAssign && (!withList || withList->Count() == 0) && !objectExpression(s->EndIdx))
    return -1;
  // The variable, found where GetIdentifier finds it.
  TIfVariant* var = FindObjectName(s->Base, withList, locals);
  Parser.SetCurrentIndex(idx);
  s = &objectCache_->Stmts[static_cast<size_t>(idx)];  // looking it up may not empty the cache
  if (!var) return -1;
  TIfVariant* rv = GetVarLink(var);
  if (!rv || !rv->VType) return -1;
  if (s->Kind == TObjectCache::kAssign) {
    if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType->Kind == CSV_Property) return -1;
    {
      // GetIdentifier's own level, entered on the name.
      TNestGuard nest(*this);
      if (!nest.Enter()) return 0;
    }
    Parser.SetCurrentIndex(s->EndIdx);
    return runCalc(rv);
  }
  if (s->Kind == TObjectCache::kConstruct) {
    // Inside a with statement the class's name may be an entry's member.
    if (withList && withList->Count() != 0) return -1;
    if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType->Kind != CSV_Class ||
        (rv->VType != s->FitsType && !ClassDescendsFrom(s->Cls, rv->VType)))
      return -1;
    s->FitsType = rv->VType;
    return RunConstructStatement(withList, locals, rv, s->Cls, s->Method, s->MemberIdx);
  }
  if (s->Kind == TObjectCache::kCreate) {
    // Inside a with statement the class's name may be an entry's member.
    if (withList && withList->Count() != 0) return -1;
    if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType->Kind != CSV_Class ||
        (rv->VType != s->FitsType && !ClassDescendsFrom(s->Cls, rv->VType)))
      return -1;
    s->FitsType = rv->VType;
    // As the general path: the object made by TOBJECT's Create, a clear error record, the
    // reference stored.
    const int32_t end = s->EndIdx;
    TCreatedClass* inst = MadeForStatement(*this, [this]() -> auto& { return objectCache_->Stmts; }, *objectCache_, n, idx, s);
    ClearRunError(*this);
    rv->Link = inst;
    Parser.SetCurrentIndex(end);
    return 1;
  }
  if (rv->VType->Kind != CSV_Class) return -1;
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed || !inst->Vars) return -1;
  if (s->DeclCls != rv->VType || s->InstCls != inst->ClassType) {
    // What the member is for this pair of classes, asked at its token as the general path asks.
    Parser.SetCurrentIndex(s->MemberIdx);
    const std::string member = s->Member;
    TIfVariant* field = nullptr;
    int64_t index = -1;
    TProcedure* m = nullptr;
    TProcedure* destroy = nullptr;
    if (GetClassVariable2(inst, rv->VType, member, false, field)) {
      for (uint32_t i = 0; i < inst->Vars->Count(); ++i)
        if (VM_Get(inst->Vars, i) == field) {
          index = i;
          break;
        }
      if (index < 0) {
        Parser.SetCurrentIndex(idx);
        return -1;
      }
    } else if (GetClassProcedure(inst, rv->VType, member, false, m) && IsRootFree(m)) {
      static const std::string kDestroyName = "DESTROY";
      if (!GetClassProcedure(inst, inst->ClassType, kDestroyName, true, destroy)) destroy = nullptr;
    }
    Parser.SetCurrentIndex(idx);
    CheckMemberMemo();
    if (objectCache_->Stmts.size() != n) return -1;
    s = &objectCache_->Stmts[static_cast<size_t>(idx)];
    if (s->State != 2) return -1;
    s->DeclCls = rv->VType;
    s->InstCls = inst->ClassType;
    s->Field = index;
    s->Method = index < 0 ? m : nullptr;
    s->Destroy = destroy;
    s->RootFree = s->Method && IsRootFree(s->Method);
    s->RootDestroy = IsRootDestroy(destroy);
  }
  if (s->Kind == TObjectCache::kField) {
    if (s->Field < 0) return -1;
    TIfVariant* field = VM_Get(inst->Vars, static_cast<uint32_t>(s->Field));
    TIfVariant* target = GetVarLink(field);
    if (!field || (field->Flags & 1) || !target || (target->Flags & 1) || !target->VType ||
        target->VType->Kind == CSV_Property)
      return -1;
    {
      // GetIdentifier's own level, entered on the name.
      TNestGuard nest(*this);
      if (!nest.Enter()) return 0;
    }
    Parser.SetCurrentIndex(s->EndIdx);
    return runCalc(target);
  }
  // A method called as a statement.
  if (s->Field >= 0 || !s->Method) return -1;
  if (s->RootFree) {
    if (!s->RootDestroy || s->Args) return -1;
    // TOBJECT's Free with TOBJECT's Destroy: the variables go, the object stays marked freed.
    ClearRunError(*this);
    GiveUpInstanceVars(inst, true);
    Parser.SetCurrentIndex(s->EndIdx);
    return 1;
  }
  TProcedure* m = s->Method;
  const int32_t endIdx = s->EndIdx;
  {
    TNestGuard nest(*this);
    if (!nest.Enter()) return 0;
    Parser.SetCurrentIndex(s->MemberIdx + 1);
    TIfVariant* res = CallMethod(withList, locals, inst, m);
    if (Error.ErrorCode != 0) {
      DestroyCajVariant(res);
      return 0;
    }
    DestroyCajVariant(res);
  }
  (void)endIdx;
  return 1;
}


// Inlined into its callers here, all in this file: the usual case is a few compares.
__attribute__((always_inline)) TIfVariant* TIfPasScript::FindObjectName(TObjectName& o, TIfList* withList, TIfList* locals) {
  const uint32_t withCount = withList ? withList->Count() : 0;
  // A name found before stays where it was while the with entries are objects of the same
  // classes and the tables it was found in keep their entries: what the walk below concludes,
  // without the walk.
  if (o.Resolved && o.WithCount == withCount && withCount <= 1) {
    const bool tablesSame = locals == o.HeldLocals && (!locals || locals->Version() == o.HeldVersion) &&
                            (o.Where == 2 || o.VarsVersion == Variables->Version());
    if (withCount == 0) {
      if (o.Where >= 2 && tablesSame) return VM_Get(o.Where == 2 ? locals : Variables, o.Slot);
    } else {
      TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(withList->GetItem(0)));
      auto* inst = entry && entry->VType && entry->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(entry->Link)
                                                                            : nullptr;
      if (inst && !inst->Freed && inst->Vars && o.WithDecl[0] == entry->VType && o.WithInst[0] == inst->ClassType) {
        if (o.Where == 1) return VM_Get(inst->Vars, o.Slot);
        if (tablesSame) return VM_Get(o.Where == 2 ? locals : Variables, o.Slot);
      }
    }
  }
  // Out of line, so that the case above carries nothing of it.
  return [&]() __attribute__((noinline)) -> TIfVariant* {
    if (withCount > TObjectName::kMaxWith) return nullptr;
    TCreatedClass* entryInst[TObjectName::kMaxWith] = {};
    TIfVariant* entries[TObjectName::kMaxWith] = {};
    for (uint32_t w = 0; w < withCount; ++w) {
      TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(withList->GetItem(w)));
      auto* inst = entry && entry->VType && entry->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(entry->Link)
                                                                            : nullptr;
      // A record, a nil or freed object: GetIdentifier's own walk decides.
      if (!inst || inst->Freed || !inst->Vars) return nullptr;
      entries[w] = entry;
      entryInst[w] = inst;
      if (o.Resolved && (o.WithDecl[w] != entry->VType || o.WithInst[w] != inst->ClassType)) o.Resolved = false;
    }
    if (o.Resolved && o.WithCount != withCount) o.Resolved = false;
    if (o.Resolved && o.Where != 1) {
      const bool localsSame = locals == o.HeldLocals && (!locals || locals->Version() == o.HeldVersion);
      if (!localsSame || (o.Where == 3 && o.VarsVersion != Variables->Version())) o.Resolved = false;
    }
    if (!o.Resolved) {
      Parser.SetCurrentIndex(o.Idx);
      o.WithCount = withCount;
      o.Where = 0;
      bool fast = true;
      for (uint32_t w = 0; w < withCount && fast && o.Where == 0; ++w) {
        TCreatedClass* inst = entryInst[w];
        o.WithDecl[w] = entries[w]->VType;
        o.WithInst[w] = inst->ClassType;
        TIfVariant* field = nullptr;
        if (GetClassVariable2(inst, entries[w]->VType, o.Name, true, field)) {
          for (uint32_t k = 0; k < inst->Vars->Count(); ++k)
            if (VM_Get(inst->Vars, k) == field) {
              o.Where = 1;
              o.Entry = w;
              o.Slot = k;
              break;
            }
          if (o.Where == 0) fast = false;
          break;
        }
        TProcedure* m = nullptr;
        if (GetClassProcedure(nullptr, entries[w]->VType, o.Name, true, m)) fast = false;
      }
      for (uint32_t w = o.Where == 1 ? o.Entry + 1 : withCount; fast && w < withCount; ++w) {
        o.WithDecl[w] = entries[w]->VType;
        o.WithInst[w] = entryInst[w]->ClassType;
      }
      if (fast && o.Where == 0) {
        if (TypeNamedHere(o.Name)) {
          fast = false;
        } else {
          int32_t k = locals ? VM_Find(locals, o.Name) : -1;
          if (k >= 0) {
            o.Where = 2;
          } else {
            k = VM_Find(Variables, o.Name);
            if (k >= 0) o.Where = 3;
            else fast = false;
          }
          o.Slot = static_cast<uint32_t>(k);
          o.HeldLocals = locals;
          o.HeldVersion = locals ? locals->Version() : 0;
          o.VarsVersion = Variables->Version();
        }
      }
      o.Resolved = fast;
      if (!fast) return nullptr;
    }
    if (o.Where == 1) return VM_Get(entryInst[o.Entry]->Vars, o.Slot);
    return VM_Get(o.Where == 2 ? locals : Variables, o.Slot);
  }();
}

namespace {
// `Name [ Variable ]` or `Name [ Variable + or - Literal ]` from p, the index a variable or one
// plus or minus a small literal: the array's and the index's names and tokens in read.Arr and
// read.Index, the literal with its sign in read.Off, p at the closing bracket. False where the
// tokens are not so, or `typeNamed(name)` finds either name a type's (asked with the parser at
// the index's name).
template <class Kind, class TypeNamed, class Read>
bool ReadElementHead(TIfPascalParser& parser, Kind kind, TypeNamed typeNamed, int32_t& p, Read& read) {
  if (kind(p) != CSTI_Identifier || kind(p + 1) != CSTI_OpenBlock || kind(p + 2) != CSTI_Identifier) return false;
  parser.SetCurrentIndex(p);
  read.Arr.Name = parser.GetToken();
  read.Arr.Idx = p;
  parser.SetCurrentIndex(p + 2);
  read.Index.Name = parser.GetToken();
  read.Index.Idx = p + 2;
  if (typeNamed(read.Arr.Name) || typeNamed(read.Index.Name)) return false;
  p += 3;
  if (kind(p) == CSTI_Plus || kind(p) == CSTI_Minus) {
    if (kind(p + 1) != CSTI_Integer) return false;
    parser.SetCurrentIndex(p + 1);
    const std::string digits = parser.GetToken();
    if (digits.empty() || digits.size() > 6) return false;  // a small literal only
    int32_t v = 0;
    for (const char ch : digits) {
      if (ch < '0' || ch > '9') return false;
      v = v * 10 + (ch - '0');
    }
    read.Off = kind(p) == CSTI_Minus ? -v : v;
    p += 2;
  }
  return kind(p) == CSTI_CloseBlock;
}

// The array and the LONGINT index behind the variables found for `Name [ Variable ...`, as the
// general path takes them: neither the array nor its variable flagged 1; false where not.
bool ArrayAndIndex(TIfVariant* arrVar, TIfVariant* indexVar, TIfVariant*& arr, TIfVariant*& iv) {
  arr = GetVarLink(arrVar);
  iv = GetVarLink(indexVar);
  return arr && !(arrVar->Flags & 1) && !(arr->Flags & 1) && arr->VType && arr->VType->Kind == CSV_Array && iv &&
         iv->VType && iv->VType->Kind == CSV_SInt32;
}

// The object in element `at` of the array `arr` (one ArrayAndIndex took), where the elements are
// objects: nil where `at` is out of range, or the element or its value is flagged 1 or of another
// type than the elements'.
TIfVariant* ObjectElement(TIfVariant* arr, int64_t at) {
  TTypeRec* const et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
  TIfList* const els = arr->Elements();
  if (!et || et->Kind != CSV_Class || !els || at < 0 || at >= static_cast<int64_t>(els->Count())) return nullptr;
  TIfVariant* const ev = static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(at)));
  TIfVariant* const rv = GetVarLink(ev);
  if (!ev || !rv || (ev->Flags & 1) || (rv->Flags & 1) || rv->VType != et) return nullptr;
  return rv;
}

// FindObjectName's answer where it needs no walk outside any with statement: the variable the
// name was found as, while the table it lies in keeps its entries; nil in any other case.
template <class Name>
[[gnu::always_inline]] inline TIfVariant* HeldObjectName(const Name& o, TIfList* locals, TIfList* variables) {
  if (!o.Resolved || o.WithCount != 0 || o.Where < 2) return nullptr;
  if (locals != o.HeldLocals || (locals && locals->Version() != o.HeldVersion)) return nullptr;
  if (o.Where == 3 && o.VarsVersion != variables->Version()) return nullptr;
  return VM_Get(o.Where == 2 ? locals : variables, o.Slot);
}
}  // namespace

int TIfPasScript::RunPassObjectStep(TIfList* locals, bool& quiet) {
  quiet = false;
  const int32_t idx = Parser.CurrentIndex();
  const size_t nTokens = Parser.Tokens().size();
  if (idx < 0 || static_cast<size_t>(idx) >= nTokens) return -1;
  if (passStepGeneration_ != Parser.Generation() || passStepOther_.size() != nTokens) {
    passStepOther_.assign(nTokens, 0);
    passStepGeneration_ = Parser.Generation();
  }
  if (passStepOther_[static_cast<size_t>(idx)]) return -1;
  char here;
  // RunListedObjectStatement's conditions, outside any with statement (a pass has none).
  if (!ObjectPaths || !objectCache_ || !stackBase_ || Depth < 1 || Depth + 8 >= MaxDepth ||
      (stackLimit_ && &here < stackLimit_ + 131072 + 32768))
    return -1;
  CheckMemberMemo();
  TObjectCache& cache = *objectCache_;
  if (cache.Stmts.size() != nTokens) return -1;
  TObjectCache::Stmt& s = cache.Stmts[static_cast<size_t>(idx)];
  if (s.State != 2) return -1;
  if (s.Kind != TObjectCache::kConstruct &&
      (s.Kind != TObjectCache::kCall || s.Field >= 0 || !s.Method || !s.RootFree || !s.RootDestroy || s.Args)) {
    // Another kind of statement: not looked at here again while the tokens stand.
    passStepOther_[static_cast<size_t>(idx)] = 1;
    return -1;
  }
  TIfVariant* const var = HeldObjectName(s.Base, locals, Variables);
  TIfVariant* const rv = GetVarLink(var);
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return -1;
  if (s.Kind == TObjectCache::kConstruct) {
    // RunConstructStatement's way for a script constructor whose class's layout is held.
    TProcedure* const ctor = s.Method;
    if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType != s.FitsType || !ctor || !(ctor->Flags & 0x40) ||
        ctor->Mode != 0 || (ctor->Owner && ctor->Owner != this) || !ctor->ClassType)
      return -1;
    TTypeRec* const made = GetTypeLink(s.Cls);
    TObjectCache::Layout* const held = made ? cache.Held(made, Types) : nullptr;
    if (!held) return -1;
    Parser.SetCurrentIndex(s.MemberIdx);
    TCreatedClass* inst = TObjectCache::Make(*this, *held, made, true);
    Parser.Next();
    TIfVariant* res = nullptr;
    const uint64_t reads = straightReads_;
    const bool straight = RunStraightMethod(nullptr, locals, inst, ctor, nullptr, nullptr, nullptr, 0, nullptr, res) >= 0;
    if (!straight) res = CallMethod(nullptr, locals, inst, ctor, nullptr);
    if (res) DestroyCajVariant(res);
    if (Error.ErrorCode != 0) return 0;
    rv->Link = inst;
    quiet = straight && reads == straightReads_;
    return 1;
  }
  if (s.Kind != TObjectCache::kCall) return -1;
  // TOBJECT's Free with TOBJECT's Destroy, as RunListedObjectStatement gives the object up.
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed || !inst->Vars || s.DeclCls != rv->VType || s.InstCls != inst->ClassType ||
      s.Field >= 0 || !s.Method || !s.RootFree || !s.RootDestroy || s.Args)
    return -1;
  ClearRunError(*this);
  const int32_t end = s.EndIdx;
  // GiveUpInstanceVars' way where no value is held: the table to the cache at once.
  if (ValuesHeld())
    GiveUpInstanceVars(inst, true);
  else
    cache.GiveUp(inst);
  Parser.SetCurrentIndex(end);
  quiet = true;
  return 1;
}

bool TIfPasScript::DescribePassObject(int32_t idx, TIfList* locals, TPassObject& out) {
  out = TPassObject{};
  const size_t nTokens = Parser.Tokens().size();
  if (!ObjectPaths || !objectCache_ || idx < 0 || static_cast<size_t>(idx) >= nTokens) return false;
  CheckMemberMemo();
  TObjectCache& cache = *objectCache_;
  if (cache.Stmts.size() != nTokens) return false;
  const TObjectCache::Stmt& s = cache.Stmts[static_cast<size_t>(idx)];
  if (s.State != 2) return false;
  // The variable where RunPassObjectStep and RunListedObjectStatement find it.
  TIfVariant* const var = HeldObjectName(s.Base, locals, Variables);
  TIfVariant* const rv = GetVarLink(var);
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return false;
  out.value = rv;
  if (s.Kind == TObjectCache::kConstruct) {
    // RunPassObjectStep's way for a script constructor whose class's layout is held.
    TProcedure* const ctor = s.Method;
    if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType != s.FitsType || !ctor || !(ctor->Flags & 0x40) ||
        ctor->Mode != 0 || (ctor->Owner && ctor->Owner != this) || !ctor->ClassType ||
        static_cast<size_t>(s.MemberIdx) + 1 >= nTokens)
      return false;
    TTypeRec* const made = GetTypeLink(s.Cls);
    TObjectCache::Layout* const held = made ? cache.Held(made, Types) : nullptr;
    if (!held) return false;
    out.kind = 1;
    out.instCls = made;
    out.layout = held;
    out.proc = ctor;
    out.siteIdx = s.MemberIdx + 1;
    return true;
  }
  if (s.Kind != TObjectCache::kCall || s.Field >= 0 || !s.Method || !s.DeclCls || !s.InstCls ||
      s.DeclCls != rv->VType)
    return false;
  out.declCls = s.DeclCls;
  out.instCls = s.InstCls;
  if (s.RootFree) {
    // TOBJECT's Free with TOBJECT's Destroy.
    if (!s.RootDestroy || s.Args) return false;
    out.kind = 2;
    out.end = s.EndIdx;
    return true;
  }
  if (static_cast<size_t>(s.MemberIdx) + 1 >= nTokens) return false;
  out.kind = 3;
  out.proc = s.Method;
  out.siteIdx = s.MemberIdx + 1;
  return true;
}

bool TIfPasScript::DescribePassMember(int32_t startIdx, TIfList* locals, TPassObject& out) {
  out = TPassObject{};
  const size_t nTokens = Parser.Tokens().size();
  if (!ObjectPaths || !objectCache_ || startIdx < 0 || static_cast<size_t>(startIdx) >= nTokens) return false;
  CheckMemberMemo();
  TObjectCache& cache = *objectCache_;
  if (cache.Members.size() != nTokens) return false;
  const TObjectCache::MemberValue& mv = cache.Members[static_cast<size_t>(startIdx)];
  // RunMemberStraight's member, resolved for these classes.
  if (mv.State != 2 || !mv.Method || !mv.LongintResult || !mv.DeclCls || !mv.InstCls ||
      static_cast<size_t>(mv.MemberIdx) + 1 >= nTokens)
    return false;
  TIfVariant* const rv = GetVarLink(HeldObjectName(mv.Base, locals, Variables));
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class || rv->VType != mv.DeclCls) return false;
  out.kind = 4;
  out.value = rv;
  out.declCls = mv.DeclCls;
  out.instCls = mv.InstCls;
  out.proc = mv.Method;
  out.siteIdx = mv.MemberIdx + 1;
  return true;
}

bool TIfPasScript::DescribePassElement(int32_t idx, TIfList* locals, TPassObject& out) {
  out = TPassObject{};
  const size_t nTokens = Parser.Tokens().size();
  if (!ObjectPaths || !objectCache_ || idx < 0 || static_cast<size_t>(idx) >= nTokens) return false;
  CheckMemberMemo();
  TObjectCache& cache = *objectCache_;
  if (cache.ElemStmts.size() != nTokens) return false;
  const TObjectCache::ElemStmt& e = cache.ElemStmts[static_cast<size_t>(idx)];
  // A method of the script RunElementObjectStatement found for the element's declared class and
  // its object's class; the element itself is found at each pass.
  if (e.State != 3 || !e.Method || e.RootFree || !e.DeclCls || !e.InstCls ||
      static_cast<size_t>(e.MemberIdx) + 1 >= nTokens)
    return false;
  // The array and the index's variable where RunElementObjectStatement finds them.
  TIfVariant* const arrVar = HeldObjectName(e.Arr, locals, Variables);
  TIfVariant* const indexVar = HeldObjectName(e.Index, locals, Variables);
  TIfVariant* arr = nullptr;
  TIfVariant* iv = nullptr;
  if (!ArrayAndIndex(arrVar, indexVar, arr, iv)) return false;
  TTypeRec* const et = GetTypeLink(static_cast<TTypeRec*>(arr->VType->Ext));
  if (!et || et->Kind != CSV_Class || et != e.DeclCls) return false;
  out.kind = 7;
  out.value = arr;
  out.index = &iv->V.ts32;
  out.off = e.Off;
  out.declCls = e.DeclCls;
  out.instCls = e.InstCls;
  out.proc = e.Method;
  out.siteIdx = e.MemberIdx + 1;
  out.end = e.EndIdx;
  return true;
}

bool TIfPasScript::DescribePassElementMember(int32_t startIdx, TIfList* locals, const TIfVariant* loopVar,
                                             int32_t first, TPassObject& out) {
  out = TPassObject{};
  const int32_t saved = Parser.CurrentIndex();
  const bool described = [&]() -> bool {
    const size_t n = Parser.Tokens().size();
    if (!ObjectPaths || !objectCache_ || startIdx < 0 || static_cast<size_t>(startIdx) >= n) return false;
    CheckMemberMemo();
    // What the passes' other statements were described from stays only while the cache does.
    const uint64_t epoch = objectCache_->Epoch;
    if (objectCache_->ElemMembers.size() != n) objectCache_->ElemMembers.assign(n, TObjectCache::ElemMember{});
    if (objectCache_->ElemMembers[static_cast<size_t>(startIdx)].State == 0) {
      // Name [ Variable ] or Name [ Variable + or - Literal ], then . Member.
      TObjectCache::ElemMember read;
      const auto readShape = [&]() -> uint8_t {
        const auto& toks = Parser.Tokens();
        const auto kind = [&](int32_t at) {
          return at >= 0 && static_cast<size_t>(at) < n ? toks[static_cast<size_t>(at)].Kind : CSTI_EOF;
        };
        const auto typeNamed = [this](const std::string& name) { return TypeNamedHere(name) != nullptr; };
        int32_t p = startIdx;
        if (!ReadElementHead(Parser, kind, typeNamed, p, read) || kind(p + 1) != CSTI_Period ||
            kind(p + 2) != CSTI_Identifier)
          return 1;
        Parser.SetCurrentIndex(p + 2);
        read.Member = Parser.GetToken();
        read.MemberIdx = p + 2;
        return 2;
      };
      read.State = readShape();
      // Reading may have added a type and so emptied the cache.
      CheckMemberMemo();
      if (objectCache_->ElemMembers.size() != n) objectCache_->ElemMembers.assign(n, TObjectCache::ElemMember{});
      objectCache_->ElemMembers[static_cast<size_t>(startIdx)] = std::move(read);
    }
    if (objectCache_->ElemMembers[static_cast<size_t>(startIdx)].State != 2) return false;
    // The names where the general path finds them outside any with statement.
    TIfVariant* const arrVar = FindObjectName(objectCache_->ElemMembers[static_cast<size_t>(startIdx)].Arr, nullptr, locals);
    if (objectCache_->ElemMembers.size() != n) return false;
    TIfVariant* const indexVar =
        FindObjectName(objectCache_->ElemMembers[static_cast<size_t>(startIdx)].Index, nullptr, locals);
    if (objectCache_->ElemMembers.size() != n) return false;
    TObjectCache::ElemMember* e = &objectCache_->ElemMembers[static_cast<size_t>(startIdx)];
    TIfVariant* arr = nullptr;
    TIfVariant* iv = nullptr;
    if (!ArrayAndIndex(arrVar, indexVar, arr, iv)) return false;
    TIfVariant* const rv = ObjectElement(arr, static_cast<int64_t>(iv == loopVar ? first : iv->V.ts32) + e->Off);
    if (!rv) return false;
    auto* inst = static_cast<TCreatedClass*>(rv->Link);
    if (!inst || inst->Freed || !inst->Vars) return false;
    if (e->DeclCls != rv->VType || e->InstCls != inst->ClassType) {
      // What the member is for this pair of classes, asked at its token as the general path asks:
      // a method of the script, not a field or a property.
      Parser.SetCurrentIndex(e->MemberIdx);
      const std::string member = e->Member;
      TIfVariant* field = nullptr;
      TProcedure* m = nullptr;
      TProcedure* method = nullptr;
      if (!GetClassVariable2(inst, rv->VType, member, false, field) &&
          GetClassProcedure(inst, rv->VType, member, false, m) && m && m->Mode == 0 &&
          (!m->Owner || m->Owner == this) && m->ClassType && !IsRootFree(m))
        method = m;
      CheckMemberMemo();
      if (objectCache_->ElemMembers.size() != n) return false;
      e = &objectCache_->ElemMembers[static_cast<size_t>(startIdx)];
      e->DeclCls = rv->VType;
      e->InstCls = inst->ClassType;
      e->Method = method;
    }
    if (!e->Method || static_cast<size_t>(e->MemberIdx) + 1 >= n || objectCache_->Epoch != epoch) return false;
    out.kind = 8;
    out.value = arr;
    out.index = &iv->V.ts32;
    out.off = e->Off;
    out.declCls = e->DeclCls;
    out.instCls = e->InstCls;
    out.proc = e->Method;
    out.siteIdx = e->MemberIdx + 1;
    return true;
  }();
  Parser.SetCurrentIndex(saved);
  if (!described) out = TPassObject{};
  return described;
}

bool TIfPasScript::PassLayoutField(const void* layout, uint32_t slot, uint16_t kind, bool written) {
  const auto* l = static_cast<const TObjectCache::Layout*>(layout);
  if (!l || slot >= l->Fields.size()) return false;
  const TObjectCache::FieldSlot& f = l->Fields[slot];
  // A fresh field's value is of the field's type and has its flags (TObjectCache::Make).
  return f.Type && f.Type->Kind == kind && !(written && (f.Flags & 1));
}

TCreatedClass* TIfPasScript::MakePassObject(const TPassObject& o) {
  return TObjectCache::Make(*this, *static_cast<TObjectCache::Layout*>(o.layout), o.instCls, true);
}

void TIfPasScript::FreePassObject(TCreatedClass* inst) {
  // RunPassObjectStep's Free where no value is held.
  ClearRunError(*this);
  objectCache_->GiveUp(inst);
}

// A method of the script called as a statement on `inst` at the member's name at `memberIdx`,
// as RunObjectStatement calls it: GetIdentifier's level, the straight method (with `readyOnly`
// only where its site is ready already, else made there), else the call reading its arguments
// after the name. 2 called, 0 failed with the error.
int TIfPasScript::CallMethodStatement(TIfList* withList, TIfList* locals, TCreatedClass* inst, TProcedure* m,
                                      int32_t memberIdx, bool readyOnly) {
  TNestGuard nest(*this);
  if (!nest.Enter()) return 0;
  Parser.SetCurrentIndex(memberIdx + 1);
  TIfVariant* res = nullptr;
  if (m && m->Mode != 0) {
    // A library method (a string list's Add): no straight site takes it, and CallMethod hands
    // it to DoProc as it stands.
    res = DoProc(withList, locals, inst, m);
  } else if ((readyOnly && !StraightSiteReady(Parser.CurrentIndex())) ||
             RunStraightMethod(withList, locals, inst, m, nullptr, nullptr, nullptr, 0, nullptr, res) < 0) {
    res = CallMethod(withList, locals, inst, m);
  }
  DestroyCajVariant(res);
  return Error.ErrorCode != 0 ? 0 : 2;
}

int TIfPasScript::RunListedObjectStatement(TIfList* withList, TIfList* locals, bool& calledNothing) {
  calledNothing = false;
  const auto HeldName = [](const TObjectName& o, TIfList* locals, TIfList* variables) -> TIfVariant* {
    return HeldObjectName(o, locals, variables);
  };
  const int r = [&]() -> int {
    const int32_t idx = Parser.CurrentIndex();
    char here;
    // Every level the general path enters for these statements (the statement's, calc's,
    // GetIdentifier's around a method and the method body's margins) well within both limits,
    // so that none of them would report one, and CallMethod's own margin of stack kept with
    // room for the frames the general path has below this one when it gets there.
    if (!ObjectPaths || !objectCache_ || idx < 0 || (withList && withList->Count() != 0) || !stackBase_ ||
        Depth < 1 || Depth + 8 >= MaxDepth || (stackLimit_ && &here < stackLimit_ + 131072 + 32768))
      return -1;
    CheckMemberMemo();
    TObjectCache& cache = *objectCache_;
    if (cache.Stmts.size() != Parser.Tokens().size() || static_cast<size_t>(idx) >= cache.Stmts.size()) return -1;
    TObjectCache::Stmt& s = cache.Stmts[static_cast<size_t>(idx)];
    // No statement of a variable: perhaps one of an element.
    if (s.State != 2) return s.State == 1 ? RunElementObjectStatement(locals) : -1;
    TIfVariant* const var = HeldName(s.Base, locals, Variables);
    TIfVariant* const rv = GetVarLink(var);
    if (!rv || !rv->VType) return -1;

    if (s.Kind == TObjectCache::kCreate) {
      // As RunObjectStatement makes it, from the layout it found for the class and for a
      // variable of the type it found the class fits.
      if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType->Kind != CSV_Class || rv->VType != s.FitsType ||
          !s.MadeBy || s.MadeGeneration != (Types ? Types->AnonGeneration : 0))
        return -1;
      const int32_t end = s.EndIdx;
      cache.LastLayoutCls = s.Cls;
      cache.LastLayout = s.MadeBy;
      TCreatedClass* inst = TObjectCache::Make(*this, *s.MadeBy, s.Cls, true);
      ClearRunError(*this);
      rv->Link = inst;
      Parser.SetCurrentIndex(end);
      return 1;
    }

    // An integer expression after ":=" into `t`, read as runCalc and RunObjectCalc read it:
    // literals, variables and fields, with at most one lean method whose body is a formula of
    // its object's fields. Worked out whole before anything is stored; -1, with nothing done,
    // for anything else, a case that fails or one that would take another way.
    auto integerInto = [&](TIfVariant* t, int32_t at, bool objectsOnly) -> int {
      const auto& exprs = cache.Exprs;
      if (at < 0 || static_cast<size_t>(at) >= exprs.size() || !exprs[static_cast<size_t>(at)]) return -1;
      TObjectCache::XExpr& x = *exprs[static_cast<size_t>(at)];
      if (x.StopOn != CSTI_SemiColon || Error.ErrorCode != 0 || !t || !t->VType || !IntKind(t->VType->Kind))
        return -1;
      // An assignment to a variable is one of these only for an object expression; the
      // compiled assignment has the others.
      const bool numbersOnly = !objectsOnly && x.State == 1 && x.Plain;
      if (x.State != 2 && !numbersOnly) return -1;
      auto find = [&](TObjectCache::XOperand& o) -> const TIfVariant* {
        return TObjectCache::OperandLink(GetVarLink(HeldName(o.Base, locals, Variables)), o);
      };
      const uint16_t tk = t->VType->Kind;
      int64_t value;
      if (numbersOnly || IntegerOperands(x)) {
        if (!IntegerOfShape(x, tk, find, value)) return -1;
        Parser.SetCurrentIndex(x.EndIdx);
        StoreIntTarget(t, value);
        return 1;
      }
      // One method among the operands: RunObjectCalc's way for it, the method's value worked
      // out as CallMethod works out a formula.
      const size_t nOperands = x.Operands.size();
      if (nOperands > TObjectCache::kMaxOperands || (cache.ExprsRunning == 0 && !cache.RetiredExprs.empty()))
        return -1;
      const uint16_t literalKind =
          (tk == CSV_SByte || tk == CSV_UInt16 || tk == CSV_SInt16 || tk == CSV_UInt32 || tk == CSV_SInt32) ? tk
                                                                                                            : CSV_SInt32;
      for (size_t i = 0; i + 1 < nOperands; ++i) {
        const TPerformType op = x.Ops[i];
        if (op == PtIntDiv || op == PtIntMod) {
          const TObjectCache::XOperand& d = x.Operands[i + 1];
          if (!d.Literal || d.IVal == 0 ||
              NarrowTo(literalKind, static_cast<uint64_t>(static_cast<int64_t>(d.IVal))) == 0)
            return -1;
        } else if (op != PtPlus && op != ptMinus && op != PtMul) {
          return -1;
        }
      }
      uint16_t kinds[TObjectCache::kMaxOperands];
      int64_t vals[TObjectCache::kMaxOperands];
      size_t call = nOperands;
      TCreatedClass* callInst = nullptr;
      TObjectCache::MethodInfo* mi = nullptr;
      for (size_t i = 0; i < nOperands; ++i) {
        TObjectCache::XOperand& o = x.Operands[i];
        if (o.Literal) {
          kinds[i] = literalKind;
          vals[i] = NarrowTo(literalKind, static_cast<uint64_t>(static_cast<int64_t>(o.IVal)));
          continue;
        }
        if (call < nOperands) return -1;
        TIfVariant* lv = GetVarLink(HeldName(o.Base, locals, Variables));
        if (lv && o.HasMember) {
          auto* inst = lv->VType && lv->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(lv->Link) : nullptr;
          if (!inst || inst->Freed || !inst->Vars || o.DeclCls != lv->VType || o.InstCls != inst->ClassType) return -1;
          if (o.MField >= 0) {
            lv = GetVarLink(VM_Get(inst->Vars, static_cast<uint32_t>(o.MField)));
          } else {
            TProcedure* m = o.MProc;
            if (!m || m->Mode != 0 || !m->ClassType || (m->Owner && m->Owner != this)) return -1;
            if (cache.LastMethod == m && cache.LastInfo) {
              mi = cache.LastInfo;
            } else {
              auto found = cache.Methods.find(m);
              if (found == cache.Methods.end()) return -1;
              mi = &found->second;
            }
            if (!mi->Lean || !mi->ResultType || !IntKind(mi->ResultType->Kind) || mi->FormulaState != 2) return -1;
            call = i;
            callInst = inst;
            continue;
          }
        }
        if (!lv || !lv->VType || !IntKind(lv->VType->Kind)) return -1;
        kinds[i] = lv->VType->Kind;
        vals[i] = IntOf(kinds[i], lv);
      }
      if (call >= nOperands) return -1;
      // CallMethod's formula: no arguments in brackets after the name, a hook answered by the
      // quiet countdown, the fields found for this instance's class.
      const TObjectCache::XOperand& co = x.Operands[call];
      const auto& toks = Parser.Tokens();
      if (static_cast<size_t>(co.MemberIdx) + 1 >= toks.size() ||
          toks[static_cast<size_t>(co.MemberIdx) + 1].Kind == CSTI_OpenRound)
        return -1;
      uint32_t quiet = 0;
      if (OnRunLine) {
        quiet = RunLineQuiet.load(std::memory_order_relaxed);
        if (quiet == 0 || Error.ErrorPosition != -1 || !Error.ErrorParam.empty() || !Error.ErrorModule.empty())
          return -1;
      }
      int64_t result;
      if (!TObjectCache::FormulaValue(*mi, callInst, result)) return -1;
      // The method's result at its kind, as a value of that kind holds it and is read back.
      kinds[call] = mi->ResultType->Kind;
      vals[call] = NarrowTo(kinds[call], static_cast<uint64_t>(result));
      if (!IntegerValues(kinds, vals, x.Ops.data(), x.Levels.data(), nOperands, value)) return -1;
      // What the call leaves as CallMethod leaves it, then the value stored.
      cache.LastMethod = co.MProc;
      cache.LastInfo = mi;
      if (OnRunLine) RunLineQuiet.store(quiet - 1, std::memory_order_relaxed);
      innerBlock_ = false;
      Parser.SetCurrentIndex(x.EndIdx);
      StoreIntTarget(t, value);
      return 1;
    };

    if (s.Kind == TObjectCache::kAssign) {
      if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType->Kind == CSV_Property) return -1;
      return integerInto(GetVarLink(rv), s.EndIdx, true);
    }
    if (s.Kind == TObjectCache::kConstruct) {
      // As RunObjectStatement runs it, for a variable of the type it found the class fits.
      if ((var->Flags & 1) || (rv->Flags & 1) || rv->VType->Kind != CSV_Class || rv->VType != s.FitsType) return -1;
      return RunConstructStatement(withList, locals, rv, s.Cls, s.Method, s.MemberIdx) == 1 ? 2 : 0;
    }
    if (rv->VType->Kind != CSV_Class) return -1;
    auto* inst = static_cast<TCreatedClass*>(rv->Link);
    if (!inst || inst->Freed || !inst->Vars || s.DeclCls != rv->VType || s.InstCls != inst->ClassType) return -1;
    if (s.Kind == TObjectCache::kField) {
      if (s.Field < 0) return -1;
      TIfVariant* field = VM_Get(inst->Vars, static_cast<uint32_t>(s.Field));
      TIfVariant* target = GetVarLink(field);
      if (!field || (field->Flags & 1) || !target || (target->Flags & 1) || !target->VType ||
          target->VType->Kind == CSV_Property)
        return -1;
      return integerInto(GetVarLink(target), s.EndIdx, false);
    }
    if (s.Kind == TObjectCache::kCall && s.Field < 0 && s.Method && !s.RootFree) {
      // A method called as a statement, as RunObjectStatement calls it: GetIdentifier's level,
      // the call reading its arguments after the name. It may call anything.
      return CallMethodStatement(withList, locals, inst, s.Method, s.MemberIdx, false);
    }
    if (s.Field >= 0 || !s.Method || !s.RootFree || !s.RootDestroy || s.Args) return -1;
    ClearRunError(*this);
    const int32_t end = s.EndIdx;
    GiveUpInstanceVars(inst, true);
    Parser.SetCurrentIndex(end);
    return 1;
  }();
  if (r == 0) return 0;
  if (r == 2) return 1;
  if (r > 0) {
    calledNothing = true;
    return 1;
  }
  return RunObjectStatement(withList, locals);
}

int TIfPasScript::RunElementObjectStatement(TIfList* locals) {
  const int32_t idx = Parser.CurrentIndex();
  const size_t n = Parser.Tokens().size();
  if (!objectCache_ || idx < 0 || static_cast<size_t>(idx) >= n) return -1;
  auto& stmts = objectCache_->ElemStmts;
  if (stmts.size() != n) stmts.assign(n, TObjectCache::ElemStmt{});
  if (stmts[static_cast<size_t>(idx)].State == 0) {
    // Read the statement's shape once, as RunObjectStatement reads a variable's.
    TObjectCache::ElemStmt read;
    const auto readShape = [&]() -> uint8_t {
      const auto& toks = Parser.Tokens();
      const auto kind = [&](int32_t at) {
        return at >= 0 && static_cast<size_t>(at) < n ? toks[static_cast<size_t>(at)].Kind : CSTI_EOF;
      };
      const auto typeNamed = [this](const std::string& name) { return TypeNamedHere(name) != nullptr; };
      int32_t p = idx;
      if (!ReadElementHead(Parser, kind, typeNamed, p, read)) return 1;
      ++p;
      uint8_t shape = 1;
      if (kind(p) == CSTI_Assignment) {
        // := Cls.Create, TOBJECT's Create without arguments.
        if (kind(p + 1) != CSTI_Identifier || kind(p + 2) != CSTI_Period || kind(p + 3) != CSTI_Identifier) return 1;
        Parser.SetCurrentIndex(p + 1);
        const std::string clsName = Parser.GetToken();
        TTypeRec* type = GetTypeLink(TypeNamedHere(clsName));
        if (!type || type->Kind != CSV_Class || ProcedureNamedHere(clsName) >= 0) return 1;
        Parser.SetCurrentIndex(p + 3);
        read.Member = Parser.GetToken();
        read.MemberIdx = p + 3;
        TProcedure* m = nullptr;
        if (!GetClassProcedure(nullptr, type, read.Member, false, m) || !m || !IsRootCreate(m) ||
            IntProcDefParamCount(m->Decl) != 0)
          return 1;
        read.Cls = type;
        shape = 2;
      } else if (kind(p) == CSTI_Period) {
        // .Member: found to be TOBJECT's Free (without arguments), or a method of the script,
        // when the statement runs.
        if (kind(p + 1) != CSTI_Identifier) return 1;
        Parser.SetCurrentIndex(p + 1);
        read.Member = Parser.GetToken();
        read.MemberIdx = p + 1;
        shape = 3;
      } else {
        return 1;
      }
      p = read.MemberIdx + 1;
      if (kind(p) == CSTI_OpenRound) {
        if (shape == 3 && kind(p + 1) != CSTI_CloseRound) {
          // The arguments, to their closing bracket: the call reads them itself.
          read.Args = true;
          Parser.SetCurrentIndex(p);
          if (!Parser.SkipBrackets()) return 1;
          p = Parser.CurrentIndex();
        } else {
          if (kind(p + 1) != CSTI_CloseRound) return 1;
          p += 2;
        }
      }
      const TIfPasToken end = kind(p);
      if (end == CSTI_EOF || !EndsExpression(end)) return 1;
      read.EndIdx = p;
      return shape;
    };
    const uint8_t shape = readShape();
    Parser.SetCurrentIndex(idx);
    // Reading may have added a type and so emptied the cache.
    CheckMemberMemo();
    auto& now = objectCache_->ElemStmts;
    if (now.size() != n) now.assign(n, TObjectCache::ElemStmt{});
    read.State = shape;
    now[static_cast<size_t>(idx)] = std::move(read);
  }
  TObjectCache::ElemStmt* e = &objectCache_->ElemStmts[static_cast<size_t>(idx)];
  if (e->State < 2) return -1;
  // The element, found where the general path finds it: the array variable and the index's
  // variable by their names, the index in the array's range; anything else is left to it.
  TIfVariant* const arrVar = FindObjectName(e->Arr, nullptr, locals);
  TIfVariant* const indexVar = FindObjectName(e->Index, nullptr, locals);
  Parser.SetCurrentIndex(idx);
  if (objectCache_->ElemStmts.size() != n) return -1;
  e = &objectCache_->ElemStmts[static_cast<size_t>(idx)];  // looking up may not empty the cache
  TIfVariant* arr = nullptr;
  TIfVariant* iv = nullptr;
  if (!ArrayAndIndex(arrVar, indexVar, arr, iv)) return -1;
  TIfVariant* const rv = ObjectElement(arr, static_cast<int64_t>(iv->V.ts32) + e->Off);
  if (!rv) return -1;
  const int32_t end = e->EndIdx;
  if (e->State == 2) {
    // As RunObjectStatement's kCreate: the object made by TOBJECT's Create, a clear error
    // record, the reference stored in the element.
    if (rv->VType != e->FitsType && !ClassDescendsFrom(e->Cls, rv->VType)) return -1;
    e->FitsType = rv->VType;
    TCreatedClass* inst =
        MadeForStatement(*this, [this]() -> auto& { return objectCache_->ElemStmts; }, *objectCache_, n, idx, e);
    ClearRunError(*this);
    rv->Link = inst;
    Parser.SetCurrentIndex(end);
    return 1;
  }
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed || !inst->Vars) return -1;
  if (e->DeclCls != rv->VType || e->InstCls != inst->ClassType) {
    // What the member is for this pair of classes, asked at its token as the general path asks.
    Parser.SetCurrentIndex(e->MemberIdx);
    const std::string member = e->Member;
    TIfVariant* field = nullptr;
    TProcedure* m = nullptr;
    TProcedure* destroy = nullptr;
    bool rootFree = false;
    TProcedure* method = nullptr;
    if (!GetClassVariable2(inst, rv->VType, member, false, field) &&
        GetClassProcedure(inst, rv->VType, member, false, m) && m) {
      if (IsRootFree(m)) {
        static const std::string kDestroyName = "DESTROY";
        if (!GetClassProcedure(inst, inst->ClassType, kDestroyName, true, destroy)) destroy = nullptr;
        rootFree = IsRootDestroy(destroy);
      } else if (m->Mode == 0 && (!m->Owner || m->Owner == this) && m->ClassType) {
        method = m;
      }
    }
    Parser.SetCurrentIndex(idx);
    CheckMemberMemo();
    if (objectCache_->ElemStmts.size() != n) return -1;
    e = &objectCache_->ElemStmts[static_cast<size_t>(idx)];
    if (e->State != 3) return -1;
    e->DeclCls = rv->VType;
    e->InstCls = inst->ClassType;
    e->RootFree = rootFree;
    e->Method = method;
  }
  if (e->Method) {
    // A method of the script called as a statement on the element's live object of the classes
    // it was found for, as RunObjectStatement calls it: GetIdentifier's level, the call reading
    // its arguments after the name. It may call anything (the cache is not looked at again).
    return CallMethodStatement(nullptr, locals, inst, e->Method, e->MemberIdx, true);
  }
  if (!e->RootFree || e->Args) return -1;
  // TOBJECT's Free with TOBJECT's Destroy: the variables go, the object stays marked freed.
  ClearRunError(*this);
  GiveUpInstanceVars(inst, true);
  Parser.SetCurrentIndex(end);
  return 1;
}

int TIfPasScript::RunConstructStatement(TIfList* withList, TIfList* locals, TIfVariant* rv, TTypeRec* cls,
                                        TProcedure* ctor, int32_t memberIdx) {
  // The levels of GetIdentifier on the variable, calc's and GetIdentifier's on the class name
  // enter well within both limits (the callers' margins); the constructor is called at its
  // name as the token reading calls it, and its object stored as an assignment stores it.
  Parser.SetCurrentIndex(memberIdx);
  if (ObjectPaths && ctor && (ctor->Flags & 0x40) && ctor->Mode == 0 && (!ctor->Owner || ctor->Owner == this) &&
      ctor->ClassType && GetTypeLink(cls)) {
    // DoClassConstructor's way for a script constructor, without the value it would make to
    // hand the object over in and give up again at once.
    // CreateInstance's way with the class's layout held: made from it at once.
    TTypeRec* const made = GetTypeLink(cls);
    CheckMemberMemo();
    TObjectCache::Layout* const held = objectCache_->Held(made, Types);
    TCreatedClass* inst = held ? TObjectCache::Make(*this, *held, made, true) : CreateInstance(cls);
    Parser.Next();
    TIfVariant* res = nullptr;
    if (RunStraightMethod(withList, locals, inst, ctor, nullptr, nullptr, nullptr, 0, nullptr, res) < 0)
      res = CallMethod(withList, locals, inst, ctor, nullptr);
    DestroyCajVariant(res);
    if (Error.ErrorCode != 0) return 0;
    rv->Link = inst;
    return 1;
  }
  TIfVariant* res = DoClassConstructor(withList, locals, cls, ctor);
  if (!res) return 0;
  rv->Link = res->Link;
  DestroyCajVariant(res);
  return 1;
}

int TIfPasScript::RunMemberValue(TIfList* locals, int32_t startIdx, TIfVariant* slot, TIfVariant*& out,
                                 bool longintOnly, int site) {
  out = nullptr;
  if (!ObjectPaths || startIdx < 0) return -1;
  // Room for the levels the general path enters, so that a limit is reported by it alone.
  char here;
  if (!stackBase_ || Depth < 1 || Depth + 4 >= MaxDepth || (stackLimit_ && &here < stackLimit_ + 65536)) return -1;
  CheckMemberMemo();
  const auto& toks = Parser.Tokens();
  const size_t n = toks.size();
  const auto i = static_cast<size_t>(startIdx);
  if (i >= n) return -1;
  if (objectCache_->Members.size() != n) objectCache_->Members.assign(n, TObjectCache::MemberValue{});
  TObjectCache::MemberValue* mv = &objectCache_->Members[i];
  if (mv->State == 1) return -1;
  if (mv->State == 0) {
    mv->State = 1;
    if (i + 2 >= n || toks[i].Kind != CSTI_Identifier || toks[i + 1].Kind != CSTI_Period ||
        toks[i + 2].Kind != CSTI_Identifier)
      return -1;
    mv->Base.Name = toks[i].Text;
    mv->Base.Idx = startIdx;
    mv->Member = toks[i + 2].Text;
    mv->MemberIdx = startIdx + 2;
    mv->State = 2;
  }
  // The variable, found where GetIdentifier finds it.
  TIfVariant* var = FindObjectName(mv->Base, nullptr, locals);
  Parser.SetCurrentIndex(startIdx);
  if (!objectCache_ || objectCache_->Members.size() != n) return -1;
  mv = &objectCache_->Members[i];
  if (mv->State != 2 || !var) return -1;
  TIfVariant* rv = GetVarLink(var);
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return -1;
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed || !inst->Vars) return -1;
  if (mv->DeclCls != rv->VType || mv->InstCls != inst->ClassType) {
    // What the member is for this pair of classes, asked at its token as the general path asks.
    Parser.SetCurrentIndex(mv->MemberIdx);
    const std::string member = mv->Member;
    TIfVariant* field = nullptr;
    TProcedure* m = nullptr;
    const bool isField = GetClassVariable2(inst, rv->VType, member, false, field);
    if (isField || !GetClassProcedure(inst, rv->VType, member, false, m)) m = nullptr;
    Parser.SetCurrentIndex(startIdx);
    CheckMemberMemo();
    if (objectCache_->Members.size() != n) return -1;
    mv = &objectCache_->Members[i];
    if (mv->State != 2) return -1;
    m = m && ms2i(m->Decl) != 0 ? m : nullptr;
    TTypeRec* rt = m ? GetTypeLink(IntProcDefParam(*this, m->Decl, 0)) : nullptr;
    // Reading the result type may add one and so empty the cache.
    CheckMemberMemo();
    if (objectCache_->Members.size() != n) return -1;
    mv = &objectCache_->Members[i];
    if (mv->State != 2) return -1;
    mv->DeclCls = rv->VType;
    mv->InstCls = inst->ClassType;
    mv->Method = m;
    mv->LongintResult = rt && rt->Kind == CSV_SInt32;
  }
  TProcedure* const m = mv->Method;
  if (!m || (longintOnly && !mv->LongintResult)) return -1;
  // GetIdentifier's level on the name, then the call reading its arguments after the member.
  TNestGuard nest(*this);
  if (!nest.Enter()) return 0;
  Parser.SetCurrentIndex(mv->MemberIdx + 1);
  // A site of straight work read before takes the call without CallMethod's reading of it.
  // The site's state read by RunMemberStraight at this token stands: nothing between reads or
  // changes a site (only a call's reading of its own site does).
  TIfVariant* res = nullptr;
  if (m->Mode != 0) {
    // A library method (a string list's GetItem or Count), as CallMethod hands it to DoProc.
    res = DoProc(nullptr, locals, inst, m);
  } else {
    if (site < 0) site = StraightSiteState(Parser.CurrentIndex());
    if (site != 2 || RunStraightMethod(nullptr, locals, inst, m, nullptr, nullptr, nullptr, 0, slot, res) < 0)
      res = CallMethod(nullptr, locals, inst, m, slot, site == 2 ? -1 : site);
  }
  if (Error.ErrorCode != 0) {
    if (res != slot) DestroyCajVariant(res);
    return 0;
  }
  if (!res) {
    RunError(ETypeMismatch);
    return 0;
  }
  out = res;
  return 1;
}

bool TIfPasScript::MemberIsLibraryMethod(TIfList* locals, int32_t startIdx) {
  // Only what RunMemberValue found for the tables as they stand: nothing is resolved here.
  if (!ObjectPaths || startIdx < 0 || !objectCache_ || memberMemoGeneration_ != Parser.Generation() ||
      memberMemoTypes_ != Types || memberMemoTypeCount_ != (Types ? Types->List.Count() : 0) ||
      memberMemoProcVersion_ != (Procedures ? Procedures->Version() : 0))
    return false;
  const auto i = static_cast<size_t>(startIdx);
  if (objectCache_->Members.size() != Parser.Tokens().size() || i >= objectCache_->Members.size()) return false;
  TObjectCache::MemberValue& mv = objectCache_->Members[i];
  if (mv.State != 2 || !mv.Method || mv.Method->Mode == 0) return false;
  const int32_t saved = Parser.CurrentIndex();
  TIfVariant* var = FindObjectName(mv.Base, nullptr, locals);
  Parser.SetCurrentIndex(saved);
  TIfVariant* rv = var ? GetVarLink(var) : nullptr;
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return false;
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  return inst && !inst->Freed && inst->Vars && mv.DeclCls == rv->VType && mv.InstCls == inst->ClassType;
}

int TIfPasScript::RunMemberStraight(TIfList* locals, int32_t startIdx, int32_t& value) {
  // RunMemberValue's way to the call, for a member it has resolved for these classes, with a
  // straight site ready for it: nothing else is looked at, and anything else is left to it.
  if (!ObjectPaths || startIdx < 0 || !objectCache_) return -1;
  // The call after `Obj.Member` (RunMemberValue keeps the member two tokens on): nothing more
  // is looked at where no straight site is ready there, as RunStraightMethod would refuse it.
  if (const int state = StraightSiteState(startIdx + 3); state != 2) return state == 1 ? -3 : -2;
  char here;
  if (!stackBase_ || Depth < 1 || Depth + 4 >= MaxDepth || (stackLimit_ && &here < stackLimit_ + 65536)) return -1;
  CheckMemberMemo();
  const auto i = static_cast<size_t>(startIdx);
  if (objectCache_->Members.size() != Parser.Tokens().size() || i >= objectCache_->Members.size()) return -1;
  TObjectCache::MemberValue* mv = &objectCache_->Members[i];
  if (mv->State != 2 || !mv->Method || !mv->LongintResult) return -1;
  // A call whose site was never read, or was found not to be straight, is not looked at
  // further: RunStraightMethod would not take it.
  if (!StraightSiteReady(mv->MemberIdx + 1)) return -1;
  const int32_t saved = Parser.CurrentIndex();
  TIfVariant* var = FindObjectName(mv->Base, nullptr, locals);
  Parser.SetCurrentIndex(saved);
  TIfVariant* rv = var ? GetVarLink(var) : nullptr;
  if (!rv || !rv->VType || rv->VType->Kind != CSV_Class) return -1;
  auto* inst = static_cast<TCreatedClass*>(rv->Link);
  if (!inst || inst->Freed || !inst->Vars || mv->DeclCls != rv->VType || mv->InstCls != inst->ClassType) return -1;
  TProcedure* const m = mv->Method;
  // GetIdentifier's level on the name, then the call after the member.
  TNestGuard nest(*this);
  if (!nest.Enter()) return -1;
  Parser.SetCurrentIndex(mv->MemberIdx + 1);
  TIfVariant* res = nullptr;
  if (RunStraightMethod(nullptr, locals, inst, m, nullptr, nullptr, nullptr, 0, nullptr, res, &value) != 1) {
    Parser.SetCurrentIndex(saved);
    return -1;
  }
  return 1;
}

int TIfPasScript::RunObjectCalc(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn) {
  // A string target has calc's own in-place ways; those stay with the tokens.
  if (!ObjectPaths || !target || !target->VType || target->VType->Kind == CSV_String) return -1;
  const int32_t idx = Parser.CurrentIndex();
  if (idx < 0) return -1;
  if (objectCache_ && static_cast<size_t>(idx) < objectCache_->Exprs.size()) {
    const auto& known = objectCache_->Exprs[static_cast<size_t>(idx)];
    if (known && known->State == 1) return -1;
  }
  char here;
  if (!stackBase_ || Depth < 1 || Depth + 4 >= MaxDepth || (stackLimit_ && &here < stackLimit_ + 65536)) return -1;
  CheckMemberMemo();
  const size_t n = Parser.Tokens().size();
  if (static_cast<size_t>(idx) >= n) return -1;
  if (objectCache_->Exprs.size() != n) objectCache_->ResetExprs(n);
  TObjectCache* const cache = objectCache_.get();  // the same object for the engine's life
  // The operators as calc applies them, level by level and left to right, and the value into
  // the target: 1, or 0 with the error recorded.
  auto reduceInto = [this, target](TOperandRun& run) -> int {
    if (Error.ErrorCode == 0 && !run.Reduce([this](TIfVariant* l, TIfVariant* r, TPerformType op) {
          return Perform(this, l, r, op) && Error.ErrorCode == 0;
        }))
      return 0;
    if (Error.ErrorCode != 0 || run.Count() != 1) {
      if (Error.ErrorCode == 0) RunError(EErrorInExpression);
      return 0;
    }
    return Perform(this, target, run.Result(), PtSet) ? 1 : 0;
  };
  struct TRunning {
    TObjectCache* c;
    ~TRunning() {
      if (--c->ExprsRunning == 0 && !c->RetiredExprs.empty()) c->RetiredExprs.clear();
    }
  } running{cache};
  ++cache->ExprsRunning;
  TObjectCache::XExpr* held = cache->Exprs[static_cast<size_t>(idx)].get();
  if (held && (held->State == 1 || held->StopOn != stopOn)) return -1;
  if (!held) {
    auto made = std::make_shared<TObjectCache::XExpr>();
    made->StopOn = stopOn;
    made->State = 1;
    bool objects = withList && withList->Count() != 0;
    auto readShape = [&]() -> bool {
      while (true) {
        const TIfPasToken tok = Parser.CurrTokenID();
        if (tok == stopOn || EndsExpression(tok)) break;
        if (tok == CSTI_EOF) return false;
        if (made->Operands.size() > made->Ops.size()) {
          TPerformType op{};
          const int level = OperatorOf(tok, op);
          if (!level) return false;
          made->Ops.push_back(op);
          made->Levels.push_back(static_cast<uint8_t>(level));
          Parser.Next();
          continue;
        }
        if (made->Operands.size() >= TObjectCache::kMaxOperands) return false;
        TObjectCache::XOperand o;
        o.StartIdx = Parser.CurrentIndex();
        if (tok == CSTI_Integer || tok == CSTI_HexInt) {
          o.Literal = true;
          o.IVal = static_cast<int32_t>(IntegerLiteralValue(Parser.GetToken(), tok == CSTI_HexInt));
          Parser.Next();
        } else if (tok == CSTI_Identifier) {
          o.Base.Name = Parser.GetToken();
          o.Base.Idx = Parser.CurrentIndex();
          Parser.Next();
          if (Parser.CurrTokenID() == CSTI_Period) {
            Parser.Next();
            if (Parser.CurrTokenID() != CSTI_Identifier) return false;
            o.HasMember = true;
            o.Member = Parser.GetToken();
            o.MemberIdx = Parser.CurrentIndex();
            objects = true;
            Parser.Next();
            if (Parser.CurrTokenID() == CSTI_OpenRound) {
              Parser.Next();
              if (Parser.CurrTokenID() != CSTI_CloseRound) return false;
              Parser.Next();
            }
          }
          const TIfPasToken after = Parser.CurrTokenID();
          if (after == CSTI_Period || after == CSTI_OpenBlock || after == CSTI_Dereference || after == CSTI_OpenRound)
            return false;
        } else {
          return false;
        }
        o.EndIdx = Parser.CurrentIndex();
        made->Operands.push_back(std::move(o));
      }
      if (made->Operands.empty() || made->Operands.size() != made->Ops.size() + 1) return false;
      made->EndIdx = Parser.CurrentIndex();
      made->Plain = !objects;
      return objects;
    };
    if (readShape()) made->State = 2;
    Parser.SetCurrentIndex(idx);
    CheckMemberMemo();
    if (objectCache_->Exprs.size() != n) objectCache_->ResetExprs(n);
    held = made->State == 2 ? made.get() : nullptr;
    objectCache_->PutExpr(static_cast<size_t>(idx), std::move(made));
    if (!held) return -1;
  }
  TObjectCache::XExpr* const x = held;
  const size_t nOperands = x->Operands.size();

  // Integer literals, variables and fields into an integer: read where they lie, worked out
  // and stored, nothing made. Anything else (a method, a member not yet looked up for these
  // classes, another kind) is read below.
  if (Error.ErrorCode == 0 && IntKind(target->VType->Kind)) {
    int64_t value;
    auto find = [&](TObjectCache::XOperand& o) -> const TIfVariant* {
      return TObjectCache::OperandLink(GetVarLink(FindObjectName(o.Base, withList, locals)), o);
    };
    if (IntegerOfShape(*x, target->VType->Kind, find, value)) {
      Parser.SetCurrentIndex(x->EndIdx);
      StoreIntTarget(target, value);
      return 1;
    }
  }

  // Integers into an integer with one method of integer result among the operands, only
  // literals after it, and + - * or div and mod by a nonzero literal between them: what the
  // loop below works out, without its operand values. The operands before the call are read
  // where they lie in order, the call is made as the loop makes it (its level, the parser
  // after the method's name, its result into a value of the caller's), and IntegerValues
  // cannot fail on these operators. Any other case is found before anything is done and is
  // left to the loop.
  if (Error.ErrorCode == 0 && IntKind(target->VType->Kind) && nOperands <= TObjectCache::kMaxOperands) {
    const uint16_t tk = target->VType->Kind;
    const uint16_t literalKind =
        (tk == CSV_SByte || tk == CSV_UInt16 || tk == CSV_SInt16 || tk == CSV_UInt32 || tk == CSV_SInt32) ? tk
                                                                                                          : CSV_SInt32;
    uint16_t kinds[TObjectCache::kMaxOperands];
    int64_t vals[TObjectCache::kMaxOperands];
    TTypeRec* types[TObjectCache::kMaxOperands];
    size_t call = nOperands;  // the operand calling the method
    TCreatedClass* callInst = nullptr;
    bool fits = true;
    for (size_t i = 0; fits && i + 1 < nOperands; ++i) {
      const TPerformType op = x->Ops[i];
      if (op == PtIntDiv || op == PtIntMod) {
        const TObjectCache::XOperand& d = x->Operands[i + 1];
        fits = d.Literal && d.IVal != 0 &&
               NarrowTo(literalKind, static_cast<uint64_t>(static_cast<int64_t>(d.IVal))) != 0;
      } else {
        fits = op == PtPlus || op == ptMinus || op == PtMul;
      }
    }
    for (size_t i = 0; fits && i < nOperands; ++i) {
      TObjectCache::XOperand& o = x->Operands[i];
      if (o.Literal) {
        kinds[i] = literalKind;
        types[i] = nullptr;
        vals[i] = NarrowTo(literalKind, static_cast<uint64_t>(static_cast<int64_t>(o.IVal)));
        continue;
      }
      if (call < nOperands) {
        fits = false;
        break;
      }
      const uint64_t before = objectCache_->Epoch;
      TIfVariant* lv = GetVarLink(FindObjectName(o.Base, withList, locals));
      if (objectCache_->Epoch != before) {
        // Looking the name up emptied the cache: what the operands found is looked up again.
        for (auto& k : x->Operands) {
          k.Base.Resolved = false;
          k.DeclCls = k.InstCls = nullptr;
        }
        fits = false;
        break;
      }
      if (lv && o.HasMember) {
        auto* inst = lv->VType && lv->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(lv->Link) : nullptr;
        if (!inst || inst->Freed || !inst->Vars || o.DeclCls != lv->VType || o.InstCls != inst->ClassType) {
          lv = nullptr;
        } else if (o.MField >= 0) {
          lv = GetVarLink(VM_Get(inst->Vars, static_cast<uint32_t>(o.MField)));
        } else {
          // A script method CallMethod runs in its kept frame, of an integer result.
          TProcedure* m = o.MProc;
          const TObjectCache::MethodInfo* mi = nullptr;
          if (m && m->Mode == 0 && m->ClassType && (!m->Owner || m->Owner == this)) {
            if (objectCache_->LastMethod == m && objectCache_->LastInfo) {
              mi = objectCache_->LastInfo;
            } else {
              auto found = objectCache_->Methods.find(m);
              if (found != objectCache_->Methods.end()) mi = &found->second;
            }
          }
          if (mi && mi->Lean && mi->ResultType && IntKind(mi->ResultType->Kind)) {
            call = i;
            callInst = inst;
            continue;
          }
          lv = nullptr;
        }
      }
      if (!lv || !lv->VType || !IntKind(lv->VType->Kind)) {
        fits = false;
        break;
      }
      kinds[i] = lv->VType->Kind;
      types[i] = lv->VType;
      vals[i] = IntOf(kinds[i], lv);
    }
    if (fits && call < nOperands) {
      TObjectCache::XOperand& o = x->Operands[call];
      TIfVariant result;
      TIfVariant* res;
      {
        // GetIdentifier's level around the call.
        TNestGuard nest(*this);
        if (!nest.Enter()) return 0;
        Parser.SetCurrentIndex(o.MemberIdx + 1);
        res = CallMethod(withList, locals, callInst, o.MProc, &result);
      }
      if (Error.ErrorCode != 0) {
        if (res != &result) DestroyCajVariant(res);
        return 0;
      }
      if (res != &result) {
        // What OperandOfIdentifier says of a call without a value.
        DestroyCajVariant(res);
        RunError(ETypeMismatch);
        return 0;
      }
      Parser.SetCurrentIndex(x->EndIdx);
      int64_t value;
      if (result.VType && IntKind(result.VType->Kind)) {
        kinds[call] = result.VType->Kind;
        vals[call] = IntOf(kinds[call], &result);
        if (IntegerValues(kinds, vals, x->Ops.data(), x->Levels.data(), nOperands, value)) {
          StoreIntTarget(target, value);
          return 1;
        }
      }
      // Not expected of a lean method's integer result: the operands as the loop below would
      // have pushed them, and the operators as calc applies them.
      TOperandRun run(*this);
      for (size_t i = 0; i < nOperands; ++i) {
        if (i > 0) run.SetOperator(i - 1, x->Ops[i - 1], x->Levels[i - 1]);
        TIfVariant* slot = run.NewSlot();
        if (i == call) {
          CopyPlain(slot, &result);
        } else {
          slot->VType = types[i] ? types[i] : literalKind == tk ? target->VType : AnonType(CSV_SInt32);
          StoreIntTarget(slot, vals[i]);
        }
        run.Push(slot, false);
      }
      return reduceInto(run);
    }
  }

  // The operands in calc's order, each as GetIdentifier and OperandOfIdentifier give it; a
  // case this does not cover is read from its tokens by them.
  static_assert(TObjectCache::kMaxOperands <= TOperandRun::kMax);
  TOperandRun run(*this);
  uint64_t epoch = objectCache_->Epoch;
  TIfVariant* pushed[TObjectCache::kMaxOperands] = {};
  for (size_t i = 0; i < nOperands; ++i) {
    // A method called by an operand before may have emptied the cache: what the rest found
    // is looked up again.
    if (objectCache_->Epoch != epoch) {
      epoch = objectCache_->Epoch;
      for (size_t k = i; k < nOperands; ++k) {
        x->Operands[k].Base.Resolved = false;
        x->Operands[k].DeclCls = x->Operands[k].InstCls = nullptr;
      }
    }
    TObjectCache::XOperand& o = x->Operands[i];
    if (i > 0) {
      const TPerformType op = x->Ops[i - 1];
      if (op == ptDiv && target->VType->Kind == CSV_Var && !target->Link) ChangeType(target, AnonType(CSV_Extended));
      run.SetOperator(i - 1, op, x->Levels[i - 1]);
    }
    TIfVariant* slot = run.NewSlot();
    TIfVariant* v = nullptr;
    bool own = false;
    auto general = [&]() -> TIfVariant* {
      Parser.SetCurrentIndex(o.StartIdx);
      TIfVariant* g = nullptr;
      const int r = GetIdentifier(withList, locals, g, 0);
      if (r == 0) return nullptr;
      TIfVariant* c = OperandOfIdentifier(r, g);
      own = c != nullptr;
      return c;
    };
    if (o.Literal) {
      const uint16_t tk = target->VType->Kind;
      slot->VType = (tk == CSV_SByte || tk == CSV_UInt16 || tk == CSV_SInt16 || tk == CSV_UInt32 || tk == CSV_SInt32)
                        ? target->VType
                        : AnonType(CSV_SInt32);
      SetInteger(slot, o.IVal);
      v = slot;
    } else {
      TIfVariant* var = FindObjectName(o.Base, withList, locals);
      bool fast = var != nullptr;
      if (!fast) {
        v = general();
      } else if (!o.HasMember) {
        TIfVariant* lv = GetVarLink(var);
        if (lv && lv->VType && PlainKind(lv->VType->Kind)) {
          CopyPlainValue(slot, lv);
          v = slot;
        } else {
          Parser.SetCurrentIndex(o.EndIdx);
          v = OperandOfIdentifier(1, var);
          own = v != nullptr;
        }
      } else {
        TIfVariant* rv = GetVarLink(var);
        auto* inst = rv && rv->VType && rv->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(rv->Link) : nullptr;
        if (!inst || inst->Freed || !inst->Vars) {
          v = general();  // its error, or a kind of value this does not read
        } else {
          if (o.DeclCls != rv->VType || o.InstCls != inst->ClassType) {
            Parser.SetCurrentIndex(o.MemberIdx);
            TIfVariant* field = nullptr;
            TProcedure* m = nullptr;
            o.MField = -1;
            o.MProc = nullptr;
            if (GetClassVariable2(inst, rv->VType, o.Member, false, field)) {
              for (uint32_t k = 0; k < inst->Vars->Count(); ++k)
                if (VM_Get(inst->Vars, k) == field) {
                  o.MField = k;
                  break;
                }
            } else if (GetClassProcedure(inst, rv->VType, o.Member, false, m) && IntProcDefParamCount(m->Decl) == 0) {
              o.MProc = m;
            }
            o.DeclCls = rv->VType;
            o.InstCls = inst->ClassType;
          }
          if (o.MField >= 0) {
            TIfVariant* field = VM_Get(inst->Vars, static_cast<uint32_t>(o.MField));
            TIfVariant* lv = GetVarLink(field);
            if (lv && lv->VType && PlainKind(lv->VType->Kind)) {
              CopyPlainValue(slot, lv);
              v = slot;
            } else if (field) {
              Parser.SetCurrentIndex(o.EndIdx);
              v = OperandOfIdentifier(1, field);
              own = v != nullptr;
            } else {
              v = general();
            }
          } else if (o.MProc) {
            TIfVariant* res;
            {
              // GetIdentifier's level around the call.
              TNestGuard nest(*this);
              if (!nest.Enter()) {
                run.Cleanup();
                return 0;
              }
              Parser.SetCurrentIndex(o.MemberIdx + 1);
              res = CallMethod(withList, locals, inst, o.MProc, slot);
            }
            if (Error.ErrorCode != 0) {
              if (res != slot) DestroyCajVariant(res);
              run.Cleanup();
              return 0;
            }
            if (res == slot && slot->VType && PlainKind(slot->VType->Kind)) {
              // What OperandOfIdentifier hands back for a plain result: the value itself.
              v = slot;
            } else {
              v = OperandOfIdentifier(2, res == slot ? CopyVariant(slot) : res);
              own = v != nullptr;
            }
          } else {
            v = general();
          }
        }
      }
    }
    if (!v) return 0;
    run.Push(v, own);
    pushed[i] = v;
  }
  Parser.SetCurrentIndex(x->EndIdx);
  // Integers into an integer: the operators' arithmetic without their values made and given up.
  if (Error.ErrorCode == 0 && IntKind(target->VType->Kind)) {
    int64_t value;
    if (IntegerExpression(pushed, x->Ops.data(), x->Levels.data(), nOperands, value)) {
      StoreIntTarget(target, value);
      return 1;
    }
  }
  // The operators as calc applies them: level by level, left to right.
  return reduceInto(run);
}

}  // namespace script
