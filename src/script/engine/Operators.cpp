/*
 * Applies the script's operators to pairs of variants and leaves the result in the left one.
 * Perform follows links, asks Admitted whether the two kinds may meet, and passes the pair to
 * Assign, Arithmetic, IntegerOp or Comparison; real division and the class tests it does itself.
 * Since the left side is input and output at once and may change type, a caller that still needs
 * the old value must work on a copy. Failures are recorded on the engine and returned as false.
 */
#include "script/engine/Operators.h"

#include <algorithm>
#include <cmath>

#include "script/engine/Engine.h"

namespace script {

namespace {

// The range tests depend on the kind constants of each family being contiguous; a new kind placed
// between them would be treated as a member.
bool IsInt(uint16_t k) { return k >= CSV_UByte && k <= CSV_SInt32; }
bool IsReal(uint16_t k) { return k >= CSV_Real && k <= CSV_Comp; }
bool IsStr(uint16_t k) { return k == CSV_Char || k == CSV_String; }

// The full value of an integer kind, with its own sign.
int64_t IntValue(const TIfVariant* v) {
  // An int64 holds both 32-bit ranges exactly, so an unsigned 4294967295 and a signed -1 stay
  // different. Callers check IsInt first, because other kinds give 0.
  switch (v->VType->Kind) {
    case CSV_UByte: return v->V.tu8;
    case CSV_SByte: return v->V.ts8;
    case CSV_UInt16: return v->V.tu16;
    case CSV_SInt16: return v->V.ts16;
    case CSV_UInt32: return v->V.tu32;
    case CSV_SInt32: return v->V.ts32;
    default: return 0;
  }
}

// Stores the low bits of x at the kind's width.
void StoreInt(TIfVariant* v, int64_t x) {
  // Signed kinds are written through the unsigned member of the same width, which keeps the bit
  // pattern. Storing 300 in a byte leaves 44, and storing -1 in 16 bits leaves 65535 or -1
  // depending on the kind.
  uint64_t u = static_cast<uint64_t>(x);
  switch (v->VType->Kind) {
    case CSV_UByte:
    case CSV_SByte: v->V.tu8 = static_cast<uint8_t>(u); break;
    case CSV_UInt16:
    case CSV_SInt16: v->V.tu16 = static_cast<uint16_t>(u); break;
    case CSV_UInt32:
    case CSV_SInt32: v->V.tu32 = static_cast<uint32_t>(u); break;
    default: break;
  }
}

TTypeRec* Anonymous(TIfPasScript* e, uint16_t kind) { return e->AnonType(kind); }

// The type changes before the value is written, so callers have to finish reading the old operand
// first.
void MakeBool(TIfPasScript* e, TIfVariant* v, bool b) {
  ChangeType(v, Anonymous(e, CSV_Bool));
  v->V.tbool = b ? 1 : 0;
}

// Ext points to a different structure for each kind, so the cast is made only after the kind, with
// aliases resolved, is known to be a class.
TIFSClassType* ClassOf(TTypeRec* t) {
  t = GetTypeLink(t);
  return t && t->Kind == CSV_Class ? static_cast<TIFSClassType*>(t->Ext) : nullptr;
}

// The class type a class-reference value's type names.
TTypeRec* ClassOfRefType(const TIfVariant* v) { return GetTypeLink(static_cast<TTypeRec*>(v->VType->Ext)); }

// Returns false so that a caller can record the error and leave in a single statement.
bool Fail(TIfPasScript* e, uint16_t code) {
  e->RunError(code);
  return false;
}

bool Assign(TIfPasScript* e, TIfVariant* l, TIfVariant* r);

// Fills an untyped holder: it takes over the source's type and then a copy of its value. Arrays
// and records get new elements of their own, so a later change to the source's elements does not
// show in the holder. Other kinds copy the value, text and links, so both sides then refer to the
// same object.
bool CopyIntoHolder(TIfPasScript* e, TIfVariant* l, TIfVariant* r) {
  ChangeType(l, r->VType);
  switch (r->VType->Kind) {
    case CSV_Array: {
      TIfList* src = r->Elements();
      TIfListAppender made(l->Elements(), src->Count());
      for (uint32_t i = 0; i < src->Count(); ++i) {
        auto* el = static_cast<TIfVariant*>(src->GetItem(i));
        TIfVariant* n = CreateCajVariant(el->VType);
        // The new element is handed over before it is filled, so no loose pointer remains here if
        // the assignment fails.
        made.Add(n);
        if (!Assign(e, n, el)) return Fail(e, ETypeMismatch);
      }
      return true;
    }
    case CSV_Record: {
      TIfList* dst = l->Elements();
      // Elements are retired while the list still reaches them; clearing it first would lose the
      // pointers.
      for (uint32_t i = 0; i < dst->Count(); ++i) RetireValue(static_cast<TIfVariant*>(dst->GetItem(i)));
      dst->Clear();
      TIfList* src = r->Elements();
      for (uint32_t i = 0; i < src->Count(); ++i) {
        TIfVariant* c = e->CopyVariant(static_cast<TIfVariant*>(src->GetItem(i)));
        if (c) dst->Add(c);
      }
      return true;
    }
    default:
      l->V = r->V;
      l->Str = r->Str;
      l->Link = r->Link;
      l->Link2 = r->Link2;
      l->Link3 = r->Link3;
      l->PropFlags = r->PropFlags;
      return true;
  }
}

// Stores r into l, keeping l's type unless l is an empty untyped holder. Conversions are narrow:
// integers go to integers or reals, but reals do not go to integers, and characters and strings
// mix within limits. Array and record elements are assigned by recursion.
bool Assign(TIfPasScript* e, TIfVariant* l, TIfVariant* r) {
  l = GetVarLink(l);
  r = GetVarLink(r);
  const uint16_t lk = l->VType->Kind, rk = r->VType->Kind;
  if (lk == CSV_Var && !l->Link) return CopyIntoHolder(e, l, r);
  if (IsInt(lk)) {
    if (!IsInt(rk)) return Fail(e, ETypeMismatch);
    // Integers are cut to the target's width without an error, so 300 assigned to a byte becomes
    // 44.
    StoreInt(l, IntValue(r));
    return true;
  }
  switch (lk) {
    case CSV_Char: {
      if (!IsStr(rk)) return Fail(e, ETypeMismatch);
      std::string s = GetString(r);
      // A string fits a character only when it holds exactly one; both an empty string and "ab"
      // are a type mismatch.
      if (s.size() != 1) return Fail(e, ETypeMismatch);
      l->V.tchar = s[0];
      return true;
    }
    case CSV_String:
      if (!IsStr(rk)) return Fail(e, ETypeMismatch);
      if (rk == CSV_String)
        l->Str = r->Str;
      else
        l->Str = GetString(r);
      return true;
    case CSV_Real:
    case CSV_Single:
    case CSV_Double:
    case CSV_Extended:
    case CSV_Comp:
      if (!IsInt(rk) && !IsReal(rk)) return Fail(e, ETypeMismatch);
      SetReal(l, GetReal(r));
      return true;
    case CSV_Bool:
      if (rk != CSV_Bool) return Fail(e, ETypeMismatch);
      l->V.tbool = r->V.tbool;
      return true;
    case CSV_Array: {
      if (rk != CSV_Array) return Fail(e, ETypeMismatch);
      TIfList* dst = l->Elements();
      for (uint32_t i = 0; i < dst->Count(); ++i) RetireValue(static_cast<TIfVariant*>(dst->GetItem(i)));
      dst->Clear();
      if (l == r) return true;
      TIfList* src = r->Elements();
      TIfListAppender made(dst, src->Count());
      for (uint32_t i = 0; i < src->Count(); ++i) {
        auto* el = static_cast<TIfVariant*>(src->GetItem(i));
        TIfVariant* n = CreateCajVariant(el->VType);
        made.Add(n);
        if (!Assign(e, n, el)) return Fail(e, ETypeMismatch);
      }
      return true;
    }
    case CSV_Record: {
      // Both sides must have the very same type record; equal field layouts are not enough. The
      // loop carries on after a failing field, so a false result can leave the other fields
      // already assigned.
      if (l->VType != r->VType) return Fail(e, ETypeMismatch);
      bool ok = true;
      TIfList* dst = l->Elements();
      TIfList* src = r->Elements();
      for (uint32_t i = 0; i < dst->Count() && i < src->Count(); ++i) {
        if (!Assign(e, static_cast<TIfVariant*>(dst->GetItem(i)), static_cast<TIfVariant*>(src->GetItem(i)))) {
          e->RunError(ETypeMismatch);
          ok = false;
        }
      }
      return ok;
    }
    case CSV_Class: {
      // Nil, or a reference that holds nothing, empties the target before any class check, since
      // there is no instance to examine.
      if (rk == CSV_Special || !r->Link) {
        l->Link = nullptr;
        return true;
      }
      if (rk != CSV_Class) return Fail(e, ETypeMismatch);
      auto* inst = static_cast<TCreatedClass*>(r->Link);
      // The instance's own class decides, not the type declared for the source. A variable of a
      // base class that currently holds a descendant can therefore be assigned to a variable of
      // that descendant.
      if (!ClassDescendsFrom(inst->ClassType, l->VType)) return Fail(e, ETypeMismatch);
      l->Link = r->Link;
      return true;
    }
    case CSV_ClassRef: {
      if (rk == CSV_Special) {
        l->Link = nullptr;
        return true;
      }
      // Here the declared classes of the two references are compared, not the class currently
      // stored in the source.
      if (rk != CSV_ClassRef) return Fail(e, ETypeMismatch);
      // Only a descendant of the reference's own class may be stored in it.
      if (!ClassDescendsFrom(ClassOfRefType(r), ClassOfRefType(l))) return Fail(e, ETypeMismatch);
      l->Link = r->Link;
      return true;
    }
    case CSV_ProcVariable: {
      if (rk == CSV_Special) {
        l->Link = l->Link2 = nullptr;
        return true;
      }
      // Differing types are accepted only when the source has no procedure type of its own. It
      // must then name a procedure whose Decl text equals the wanted one, and a method fits only
      // an "of object" type, a plain procedure only one without it.
      if (l->VType != r->VType) {
        auto* want = static_cast<TIfsProcType*>(l->VType->Ext);
        auto* proc = static_cast<TProcedure*>(r->Link);
        if (rk != CSV_ProcVariable || r->VType->Ext || !proc || !want || proc->Decl != want->Decl ||
            (proc->ClassType != nullptr) != (want->OfObject != 0))
          return Fail(e, ETypeMismatch);
      }
      // Both links are copied because Comparison calls two procedure values equal only when both
      // agree.
      l->Link = r->Link;
      l->Link2 = r->Link2;
      return true;
    }
    case CSV_Special:
      l->V.tu8 = r->V.tu8;
      return true;
    case CSV_ExternalObject: {
      if (rk == CSV_Special) {
        l->Link = nullptr;
        return true;
      }
      auto* ext = static_cast<TIfsExtClass*>(l->VType->Ext);
      if (!ext || !ext->IsCompatibleWith(r->VType)) return Fail(e, ETypeMismatch);
      l->Link = r->Link;
      return true;
    }
    case CSV_ResourcePointer:
      l->Link = r->Link;
      l->Link2 = r->Link2;
      return true;
    case CSV_Enum:
      // Enumerations match by type record, so equal ordinals of two different types do not mix.
      if (l->VType != r->VType) return Fail(e, ETypeMismatch);
      l->V.ts32 = r->V.ts32;
      return true;
    default:
      return Fail(e, ETypeMismatch);
  }
}

// Handles plus, minus and times. Two integers keep the left's kind, an integer with a real turns
// the left into Extended, and texts can only be joined.
bool Arithmetic(TIfPasScript* e, TIfVariant* l, TIfVariant* r, TPerformType op) {
  const uint16_t lk = l->VType->Kind, rk = r->VType->Kind;
  if (IsInt(lk) && IsInt(rk)) {
    // Unsigned arithmetic wraps where signed overflow would be undefined, and the low bits come
    // out the same. A byte of 250 plus 10 gives 260 and is stored as 4.
    uint64_t a = static_cast<uint64_t>(IntValue(l)), b = static_cast<uint64_t>(IntValue(r));
    uint64_t x = op == ptMinus ? a - b : op == PtPlus ? a + b : a * b;
    StoreInt(l, static_cast<int64_t>(x));
    return true;
  }
  if ((IsInt(lk) || IsReal(lk)) && (IsInt(rk) || IsReal(rk))) {
    long double a = GetReal(l), b = GetReal(r);
    long double x = op == ptMinus ? a - b : op == PtPlus ? a + b : a * b;
    if (IsInt(lk)) ChangeType(l, Anonymous(e, CSV_Extended));
    SetReal(l, x);
    return true;
  }
  if (IsStr(lk) && IsStr(rk) && op == PtPlus) {
    // Beyond the string limit the library keeps, the run ends instead of exhausting memory.
    const size_t have = lk == CSV_Char ? 1 : l->Str.size();
    const size_t add = rk == CSV_Char ? 1 : rk == CSV_String ? r->Str.size() : GetString(r).size();
    // The length is checked before the left side is touched, so a refused join leaves it as it
    // was. A negative limit counts as 0.
    if (have + add > static_cast<size_t>(std::max(e->MaxStringLength, 0))) return Fail(e, EOutOfMemory);
    if (lk == CSV_Char) {
      // The character is saved first because changing the type to a string replaces the value it
      // is read from.
      char c = l->V.tchar;
      ChangeType(l, Anonymous(e, CSV_String));
      l->Str.assign(1, c);
    }
    if (rk == CSV_String)
      l->Str += r->Str;
    else
      l->Str += GetString(r);
    return true;
  }
  return Fail(e, ETypeMismatch);
}

// Covers div, mod, the bitwise operators and shifts. On booleans only and, or and xor are valid;
// both operands already have values by now, so nothing is short-circuited here.
bool IntegerOp(TIfPasScript* e, TIfVariant* l, TIfVariant* r, TPerformType op) {
  const uint16_t lk = l->VType->Kind, rk = r->VType->Kind;
  if (lk == CSV_Bool) {
    if (rk != CSV_Bool || op == PtIntDiv || op == PtIntMod || op == PtShl || op == PtShr)
      return Fail(e, ETypeMismatch);
    bool a = l->V.tbool != 0, b = r->V.tbool != 0;
    bool x = op == PtAnd ? (a ? b : false) : op == ptOr ? (a ? true : b) : (a != b);
    l->V.tbool = x ? 1 : 0;
    return true;
  }
  if (!IsInt(lk) || !IsInt(rk)) return Fail(e, ETypeMismatch);
  const int64_t a = IntValue(l);
  // div and mod take the divisor's whole value: a byte divided by 256 is 0, not a division
  // by zero. The result is stored at the left's width as every integer result is.
  const int64_t full = IntValue(r);
  // Only the low five bits of the count are used, so a shift by 33 acts like a shift by 1 and no
  // count reaches the 32-bit width, which C++ leaves undefined.
  const uint32_t shift = static_cast<uint32_t>(full) & 31u;
  switch (op) {
    case PtIntDiv:
    case PtIntMod:
      if (full == 0) return Fail(e, EDivideByZero);
      // The division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1. Working in 64 bits
      // also keeps -2147483648 div -1 from overflowing; the result wraps only when it is stored.
      StoreInt(l, op == PtIntDiv ? a / full : a % full);
      return true;
    case PtAnd: StoreInt(l, a & full); return true;
    case ptOr: StoreInt(l, a | full); return true;
    case ptXor: StoreInt(l, a ^ full); return true;
    case PtShl: StoreInt(l, static_cast<int64_t>(static_cast<uint32_t>(a) << shift)); return true;
    case PtShr: {
      // SHORTINT and SMALLINT widen with their sign, the others with zeros.
      uint32_t wide = (lk == CSV_SByte || lk == CSV_SInt16) ? static_cast<uint32_t>(static_cast<int32_t>(a))
                                                             : static_cast<uint32_t>(a);
      StoreInt(l, static_cast<int64_t>(wide >> shift));
      return true;
    }
    default: return Fail(e, ETypeMismatch);
  }
}

// Each branch reduces its operands to a three-way result, and one shared step at the end turns
// that into a boolean for the operator. Kinds without an order accept only equal and not equal.
bool Comparison(TIfPasScript* e, TIfVariant* l, TIfVariant* r, TPerformType op) {
  const uint16_t lk = l->VType->Kind, rk = r->VType->Kind;
  const bool eqOnly = op == PtEqual || op == PtNotEqual;
  int c = 0;
  if (IsInt(lk) && IsInt(rk)) {
    c = ThreeWay(IntValue(l), IntValue(r));  // both whole: a BYTE 0 is not 256
  } else if ((IsInt(lk) || IsReal(lk)) && (IsInt(rk) || IsReal(rk))) {
    c = ThreeWay(GetReal(l), GetReal(r));
  } else if (lk == CSV_Char) {
    // Characters are compared as unsigned bytes, so code 200 sorts after 'z' even where char is
    // signed. With a character on the left, a string on the right must have exactly one character.
    unsigned char rc;
    if (rk == CSV_Char)
      rc = static_cast<unsigned char>(r->V.tchar);
    else if (rk == CSV_String && r->Str.size() == 1)
      rc = static_cast<unsigned char>(r->Str[0]);
    else
      return Fail(e, ETypeMismatch);
    c = ThreeWay(static_cast<unsigned char>(l->V.tchar), rc);
  } else if (lk == CSV_String) {
    if (!IsStr(rk)) return Fail(e, ETypeMismatch);
    std::string b = GetString(r);
    c = CompareTexts(l->Str, b);
  } else if (lk == CSV_Bool) {
    if (rk != CSV_Bool) return Fail(e, ETypeMismatch);
    c = ThreeWay(l->V.tbool, r->V.tbool);
  } else if (lk == CSV_Enum) {
    if (l->VType != r->VType) return Fail(e, ETypeMismatch);
    c = ThreeWay(l->V.ts32, r->V.ts32);
  } else if (lk == CSV_Class || lk == CSV_ClassRef || lk == CSV_ExternalObject) {
    if (!eqOnly) return Fail(e, ETypeMismatch);
    if (lk == CSV_ExternalObject && rk != CSV_Special && l->VType != r->VType && op == PtNotEqual) return true;
    // Objects are equal when they are the same instance; their contents are not compared. Nil
    // stands for a null link.
    void* b = rk == CSV_Special ? nullptr : r->Link;
    c = l->Link == b ? 0 : 1;
  } else if (lk == CSV_ProcVariable) {
    if (!eqOnly) return Fail(e, ETypeMismatch);
    if (rk == CSV_Special)
      c = l->Link == nullptr ? 0 : 1;
    else
      c = (l->Link == r->Link && l->Link2 == r->Link2) ? 0 : 1;
  } else if (lk == CSV_Special) {
    if (!eqOnly || rk != CSV_Special) return Fail(e, ETypeMismatch);
    c = l->V.tu8 == r->V.tu8 ? 0 : 1;
  } else {
    return Fail(e, ETypeMismatch);
  }
  // The operands are no longer needed here, so the left can safely turn into the boolean result.
  MakeBool(e, l, ComparisonHolds(c, op));
  return true;
}

// The pair of kinds an operation may see at all.
bool Admitted(TIfVariant* l, TIfVariant* r, TPerformType op) {
  const uint16_t lk = l->VType->Kind, rk = r->VType->Kind;
  if (lk == CSV_Record) return l->VType == r->VType;
  if (op == ptIs || op == ptAs) return lk == CSV_Class && rk == CSV_ClassRef;
  if (lk == rk) return true;
  if ((IsInt(lk) || IsReal(lk)) && (IsInt(rk) || IsReal(rk))) return true;
  if (IsStr(lk) && IsStr(rk)) return true;
  if (lk == CSV_Var && !l->Link) return true;
  // Nil may appear on the right only for assignment and the two equality tests, and only against
  // kinds that can be empty.
  if ((op == PtSet || op == PtEqual || op == PtNotEqual) && rk == CSV_Special &&
      (lk == CSV_Var || lk == CSV_Class || lk == CSV_ClassRef || lk == CSV_ProcVariable || lk == CSV_ExternalObject))
    return true;
  return false;
}

}  // namespace

// Walks up the parents with aliases resolved at each step. A class counts as its own descendant,
// and a null on either side gives false. The step limit ends the walk if the parent chain ever
// forms a loop.
bool ClassDescendsFrom(TTypeRec* cls, TTypeRec* ancestor) {
  cls = GetTypeLink(cls);
  ancestor = GetTypeLink(ancestor);
  if (!ancestor) return false;
  for (int guard = 0; cls && guard < 100000; ++guard) {
    if (cls == ancestor) return true;
    TIFSClassType* c = ClassOf(cls);
    cls = c ? GetTypeLink(c->Parent) : nullptr;
  }
  return false;
}

// The entry point for a single operator. Links are resolved first, so the variable behind a
// reference is what gets changed. A null operand or one without a type is a type mismatch.
bool Perform(TIfPasScript* e, TIfVariant* left, TIfVariant* right, TPerformType op) {
  TIfVariant* l = GetVarLink(left);
  TIfVariant* r = GetVarLink(right);
  if (!l || !r || !l->VType || !r->VType) return Fail(e, ETypeMismatch);
  if (!Admitted(l, r, op)) return Fail(e, ETypeMismatch);
  switch (op) {
    case PtSet:
      return Assign(e, l, r);
    case ptMinus:
    case PtPlus:
    case PtMul:
      return Arithmetic(e, l, r, op);
    // Division always yields a real: 7 / 2 turns an integer left side into an Extended 3.5. The
    // quotient is computed before the type changes, because that step replaces the integer it was
    // read from.
    case ptDiv: {
      const uint16_t lk = l->VType->Kind;
      if (!IsInt(lk) && !IsReal(lk)) return Fail(e, ETypeMismatch);
      long double b = GetReal(r);
      if (b == 0) return Fail(e, EDivideByZero);
      long double x = GetReal(l) / b;
      if (IsInt(lk)) ChangeType(l, Anonymous(e, CSV_Extended));
      SetReal(l, x);
      return true;
    }
    case PtIntDiv:
    case PtIntMod:
    case PtAnd:
    case ptOr:
    case ptXor:
    case PtShl:
    case PtShr:
      return IntegerOp(e, l, r, op);
    case PtGreater:
    case PtLess:
    case PtEqual:
    case PtNotEqual:
    case PtGreaterEqual:
    case PtLessEqual:
      return Comparison(e, l, r, op);
    case ptIs:
    case ptAs: {
      auto* inst = static_cast<TCreatedClass*>(l->Link);
      TTypeRec* target = static_cast<TTypeRec*>(r->Link);
      if (op == ptIs) {
        // Holds only when the object's class is the target or descends from it: an
        // ancestor's object must not pass as a descendant and reach fields it lacks.
        MakeBool(e, l, inst && target && ClassDescendsFrom(inst->ClassType, target));
        return true;
      }
      // Unlike the is test, which answers false for nil, as reports EClassNotCreated for a missing
      // object and a type mismatch for a missing target class.
      if (!target) return Fail(e, ETypeMismatch);
      if (!inst) return Fail(e, EClassNotCreated);
      if (!ClassDescendsFrom(inst->ClassType, target)) return Fail(e, ETypeMismatch);
      // Only the static type of the left operand changes; the link still points to the same
      // instance.
      l->VType = GetTypeLink(target);
      return true;
    }
  }
  return Fail(e, ETypeMismatch);
}

}  // namespace script
