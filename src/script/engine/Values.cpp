#include "script/engine/Values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace script {

namespace {

thread_local std::vector<TIfVariant*>* retired = nullptr;

// The parked values of a thread that ends: nothing of its engines can run any more.
struct TRetiredAtExit {
  ~TRetiredAtExit() {
    tValueHolds = 0;
    DestroyRetired();
    delete retired;
    retired = nullptr;
  }
};
thread_local TRetiredAtExit retiredAtExit;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELVORO_POISON_SPARES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PELVORO_POISON_SPARES 1
#endif
#ifdef PELVORO_POISON_SPARES
#include <sanitizer/asan_interface.h>
#endif

// Element kinds whose new value is all zero and owns nothing: numbers, characters, truth values.
bool SpareKind(uint16_t k) { return k >= CSV_UByte && k <= CSV_Bool && k != CSV_String; }

// Element lists of arrays given up whole, their values made as a new value is (every byte of the
// number zero, no text, no links) but without a type yet, and empty lists. An array grown from
// empty takes such a list whole instead of making every element anew and growing a new list, so
// a routine's local array set to the same length at every call makes its elements once. A value
// kept here is nobody's: under AddressSanitizer it is poisoned until it is given out again, so
// that a reference still held into an array given up is reported as if the value were freed.
class TSpareLists {
 public:
  ~TSpareLists() {
    alive_ = false;
    while (nFull_) {
      TIfList* list = full_[--nFull_];
      for (uint32_t i = 0; i < list->Count(); ++i) {
        auto* e = static_cast<TIfVariant*>(list->GetItem(i));
        Unpoison(e);
        delete e;
      }
      delete list;
    }
    while (nEmpty_) delete empty_[--nEmpty_];
  }

  // Takes `list` with its elements when every one is a value of `type` that owns nothing and was
  // never linked anywhere; false, with the list as it was, when one is not.
  bool KeepElements(TIfList* list, const TTypeRec* type) {
    const uint32_t n = list->Count();
    if (!alive_ || !type || !SpareKind(type->Kind) || n > kMostPerList || nFull_ == kLists || held_ + n > kMostHeld)
      return false;
    auto* const* items = reinterpret_cast<TIfVariant* const*>(list->Data());
    for (uint32_t i = 0; i < n; ++i) {
      const TIfVariant* e = items[i];
      if (!e || e->VType != type || !e->Str.empty() || e->Link || e->Link2 || e->Link3) return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
      TIfVariant* e = items[i];
      e->VType = nullptr;
      e->Flags = 0;
      std::memset(&e->V, 0, sizeof e->V);
      e->PropFlags = 0;
    }
#ifdef PELVORO_POISON_SPARES
    for (uint32_t i = 0; i < n; ++i) Poison(items[i]);
#endif
    full_[nFull_++] = list;
    held_ += n;
    return true;
  }

  // A kept list of elements for an array of `n` (the shortest of n or more, else the longest),
  // its values still without a type and poisoned; nil when none is kept.
  TIfList* TakeElements(uint32_t n) {
    if (nFull_ == 0) return nullptr;
    uint32_t best = 0;
    for (uint32_t k = 1; k < nFull_; ++k) {
      const uint32_t c = full_[k]->Count(), b = full_[best]->Count();
      // Nearer to n from above wins, and any of n or more over a shorter one.
      if (b >= n ? c >= n && c < b : c > b) best = k;
    }
    TIfList* list = full_[best];
    full_[best] = full_[--nFull_];
    held_ -= list->Count();
    return list;
  }

  // Keeps an empty list of a modest capacity; false leaves it to the caller.
  bool KeepEmpty(TIfList* list) {
    if (!alive_ || nEmpty_ == kLists || list->Count() != 0 || list->Capacity() > kMostPerList) return false;
    empty_[nEmpty_++] = list;
    return true;
  }
  TIfList* TakeEmpty() { return nEmpty_ ? empty_[--nEmpty_] : nullptr; }

  static void Poison(TIfVariant* e) {
#ifdef PELVORO_POISON_SPARES
    __asan_poison_memory_region(e, sizeof(TIfVariant));
#else
    (void)e;
#endif
  }
  static void Unpoison(TIfVariant* e) {
#ifdef PELVORO_POISON_SPARES
    __asan_unpoison_memory_region(e, sizeof(TIfVariant));
#else
    (void)e;
#endif
  }

 private:
  static constexpr uint32_t kLists = 8;
  static constexpr uint32_t kMostPerList = 4096;
  static constexpr uint32_t kMostHeld = 16384;
  TIfList* full_[kLists] = {};
  TIfList* empty_[kLists] = {};
  uint32_t nFull_ = 0;
  uint32_t nEmpty_ = 0;
  uint32_t held_ = 0;
  bool alive_ = true;
};

thread_local TSpareLists spareLists;

// `retire`: the value stays in use (retyped), so references into its elements may live.
void ReleaseOwned(TIfVariant* v, bool retire = false) {
  if (!v->VType) return;
  switch (v->VType->Kind) {
    case CSV_Array:
    case CSV_Record: {
      TIfList* list = v->Elements();
      // An array's elements nothing can refer to any more (they are destroyed, or retired where
      // no call holds references), kept for the next array grown from empty.
      if (list && v->VType->Kind == CSV_Array && (!retire || tValueHolds == 0) &&
          (list->Count() == 0 ? spareLists.KeepEmpty(list)
                              : spareLists.KeepElements(list, GetTypeLink(static_cast<TTypeRec*>(v->VType->Ext))))) {
        v->Link = nullptr;
        break;
      }
      if (list) {
        for (uint32_t i = 0; i < list->Count(); ++i) {
          auto* e = static_cast<TIfVariant*>(list->GetItem(i));
          if (retire) RetireValue(e);
          else DestroyCajVariant(e);
        }
        delete list;
      }
      v->Link = nullptr;
      break;
    }
    case CSV_Variant:
      DestroyCajVariant(static_cast<TIfVariant*>(v->Link));
      v->Link = nullptr;
      break;
    default:
      break;
  }
}

void SetUp(TIfVariant* v, TTypeRec* t) {
  v->VType = t;
  v->Link = v->Link2 = v->Link3 = nullptr;
  v->PropFlags = 0;
  v->Str.clear();
  if (t->Kind == CSV_Array) {
    TIfList* kept = spareLists.TakeEmpty();
    v->Link = kept ? kept : new TIfList();
  } else if (t->Kind == CSV_Record) {
    auto* list = new TIfList();
    v->Link = list;
    auto* rec = static_cast<TIFSRecordType*>(t->Ext);
    if (rec)
      ForEachFieldRef(rec->Fields, [&](uint32_t ref) {
        TIfVariant* field = CreateCajVariant(ResolveTypeRef(t->Registry, ref));
        if (field) list->Add(field);
      });
  }
}

void DisposeTypeExt(TTypeRec* t) {
  switch (t->Kind) {
    case CSV_ExternalObject:
      delete static_cast<TIfsExtClass*>(t->Ext);
      break;
    case CSV_Record:
      delete static_cast<TIFSRecordType*>(t->Ext);
      break;
    case CSV_ProcVariable:
      delete static_cast<TIfsProcType*>(t->Ext);
      break;
    case CSV_Class:
      if (auto* c = static_cast<TIFSClassType*>(t->Ext)) {
        for (uint32_t i = 0; i < c->Properties.Count(); ++i) delete static_cast<TPropertyDef*>(c->Properties.GetItem(i));
        delete c;
      }
      break;
    default:
      break;
  }
  t->Ext = nullptr;
}

}  // namespace

TTypeManager* TM_Create(std::shared_ptr<TTypeRegistry> registry) {
  auto* m = new TTypeManager();
  m->Registry = registry ? std::move(registry) : std::make_shared<TTypeRegistry>();
  return m;
}

void TM_Destroy(TTypeManager* manager) {
  if (!manager) return;
  for (uint32_t i = 0; i < manager->List.Count(); ++i) {
    auto* t = static_cast<TTypeRec*>(manager->List.GetItem(i));
    manager->Registry->Forget(t->Ref);
    DisposeTypeExt(t);
    delete t;
  }
  delete manager;
}

TTypeRec* TM_Add(TTypeManager* manager, std::string_view name, uint16_t kind, void* ext) {
  if (!manager) return nullptr;
  if (!name.empty()) {
    if (manager->ByName.count(std::string(name))) return nullptr;
  } else if (kind != CSV_Class) {
    // The first match in the list, remembered: records are only ever appended, so a later
    // one never comes before the remembered one.
    const TTypeManager::AnonKey key{kind, ext};
    auto it = manager->Anonymous.find(key);
    if (it != manager->Anonymous.end() && it->second->Kind == kind && it->second->Ext == ext) return it->second;
    for (uint32_t i = 0; i < manager->List.Count(); ++i) {
      auto* t = static_cast<TTypeRec*>(manager->List.GetItem(i));
      if (t->Kind == kind && t->Ext == ext) {
        manager->Anonymous[key] = t;
        return t;
      }
    }
  }
  auto* t = new TTypeRec();
  t->Ident = std::string(name);
  t->IdentHash = MKHash(name);
  t->Kind = kind;
  t->Ext = ext;
  t->Registry = manager->Registry.get();
  t->Ref = manager->Registry->Register(t);
  manager->List.Add(t);
  if (!name.empty()) manager->ByName.emplace(t->Ident, t);
  if (name.empty() && kind != CSV_Class) manager->Anonymous[TTypeManager::AnonKey{kind, ext}] = t;
  return t;
}

TTypeRec* TM_Get(TTypeManager* manager, std::string_view name) {
  if (!manager) return nullptr;
  auto it = manager->ByName.find(std::string(name));
  return it == manager->ByName.end() ? nullptr : it->second;
}

TTypeRec* GetTypeLink(TTypeRec* type) {
  while (type && type->Kind == CSV_TypeCopy) type = static_cast<TTypeRec*>(type->Ext);
  return type;
}

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELVORO_NO_VALUE_POOL 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PELVORO_NO_VALUE_POOL 1
#endif

// Freed blocks of one size, kept for the next allocation of that size on the same thread. A
// bounded number is kept; the rest and all of them at the thread's end go back to the
// general allocator. The bound holds the elements of an array of some 10^5 values (about
// 14 MiB): a script that makes such an array again and again would otherwise give the memory
// back to the system at every free and fault it in anew at every SetArrayLength. Under AddressSanitizer nothing is kept, so that a value used after it
// was freed is still reported.
template <size_t Size>
class TBlockPool {
 public:
  ~TBlockPool() {
    alive_ = false;
    while (head_) {
      Block* next = head_->Next;
      ::operator delete(head_);
      head_ = next;
    }
    count_ = 0;
  }
  void* Take(size_t size) {
#ifndef PELVORO_NO_VALUE_POOL
    if (size == Size && head_) {
      Block* b = head_;
      head_ = b->Next;
      --count_;
      return b;
    }
#endif
    return ::operator new(size);
  }
  void Give(void* p, size_t size) noexcept {
    if (!p) return;
#ifndef PELVORO_NO_VALUE_POOL
    if (size == Size && alive_ && count_ < kKept) {
      auto* b = static_cast<Block*>(p);
      b->Next = head_;
      head_ = b;
      ++count_;
      return;
    }
#endif
    ::operator delete(p);
  }

 private:
  static constexpr uint32_t kKept = 1u << 17;
  struct Block {
    Block* Next;
  };
  Block* head_ = nullptr;
  uint32_t count_ = 0;
  bool alive_ = true;
};

thread_local TBlockPool<sizeof(TIfVariant)> variantPool;
thread_local TBlockPool<sizeof(TIFNamedVariable)> namedPool;

}  // namespace

void* TIfVariant::operator new(size_t size) { return variantPool.Take(size); }
void TIfVariant::operator delete(void* p, size_t size) noexcept { variantPool.Give(p, size); }
void* TIFNamedVariable::operator new(size_t size) { return namedPool.Take(size); }
void TIFNamedVariable::operator delete(void* p, size_t size) noexcept { namedPool.Give(p, size); }

TIfVariant* CreateCajVariant(TTypeRec* type) {
  type = GetTypeLink(type);
  if (!type) return nullptr;
  auto* v = new TIfVariant;
  SetUp(v, type);
  return v;
}

TIfVariant* ChangeType(TIfVariant* value, TTypeRec* type) {
  type = GetTypeLink(type);
  if (!value || !type) return nullptr;
  ReleaseOwned(value, true);
  SetUp(value, type);
  return value;
}

void RetireValue(TIfVariant* v) {
  if (!v) return;
  if (tValueHolds == 0) {
    DestroyCajVariant(v);
    return;
  }
  (void)retiredAtExit;  // registers the thread's clean-up
  if (!retired) retired = new std::vector<TIfVariant*>();
  retired->push_back(v);
  tRetiredCount = retired->size();
}

void DestroyRetired() {
  if (!retired) return;
  while (!retired->empty()) {
    std::vector<TIfVariant*> now;
    now.swap(*retired);
    tRetiredCount = 0;
    for (TIfVariant* v : now) DestroyCajVariant(v);
  }
}

void DestroyCajVariant(TIfVariant* value) {
  if (!value) return;
  ReleaseOwned(value);
  delete value;
}

void SetInteger(TIfVariant* v, int32_t i) {
  v = GetVarLink(v);
  if (!v || !v->VType) return;
  switch (v->VType->Kind) {
    case CSV_UByte: v->V.tu8 = static_cast<uint8_t>(i); break;
    case CSV_SByte: v->V.ts8 = static_cast<int8_t>(i); break;
    case CSV_UInt16: v->V.tu16 = static_cast<uint16_t>(i); break;
    case CSV_SInt16: v->V.ts16 = static_cast<int16_t>(i); break;
    case CSV_UInt32: v->V.tu32 = static_cast<uint32_t>(i); break;
    case CSV_SInt32: v->V.ts32 = i; break;
    default: break;
  }
}

void SetReal(TIfVariant* v, long double x) {
  v = GetVarLink(v);
  if (!v || !v->VType) return;
  switch (v->VType->Kind) {
    case CSV_Real:
    case CSV_Double: v->V.tdouble = static_cast<double>(x); break;
    case CSV_Single: v->V.tsingle = static_cast<float>(x); break;
    case CSV_Extended: v->V.textended = x; break;
    case CSV_Comp: {
      // Round half to even, as the FPU does; a value outside 64 bits becomes the FPU's
      // "integer indefinite" instead of undefined behaviour.
      long double r = std::nearbyintl(x);
      if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        v->V.tcomp = INT64_MIN;
      else
        v->V.tcomp = static_cast<int64_t>(r);
      break;
    }
    default: break;
  }
}

void SetBoolean(TIfVariant* v, bool b) {
  v = GetVarLink(v);
  if (v && v->VType && v->VType->Kind == CSV_Bool) v->V.tbool = b ? 1 : 0;
}

void SetString(TIfVariant* v, std::string s) {
  v = GetVarLink(v);
  if (v && v->VType && v->VType->Kind == CSV_String) v->Str = std::move(s);
}

int32_t GetInteger(TIfVariant* v) {
  v = GetVarLink(v);
  if (!v || !v->VType) return 0;
  switch (v->VType->Kind) {
    case CSV_UByte: return v->V.tu8;
    case CSV_SByte: return v->V.ts8;
    case CSV_UInt16: return v->V.tu16;
    case CSV_SInt16: return v->V.ts16;
    case CSV_UInt32: return static_cast<int32_t>(v->V.tu32);
    case CSV_SInt32: return v->V.ts32;
    default: return 0;
  }
}

long double GetReal(TIfVariant* v) {
  v = GetVarLink(v);
  if (!v || !v->VType) return 0;
  switch (v->VType->Kind) {
    case CSV_UByte: return v->V.tu8;
    case CSV_SByte: return v->V.ts8;
    case CSV_UInt16: return v->V.tu16;
    case CSV_SInt16: return v->V.ts16;
    case CSV_UInt32: return v->V.tu32;
    case CSV_SInt32: return v->V.ts32;
    case CSV_Real:
    case CSV_Double: return v->V.tdouble;
    case CSV_Single: return v->V.tsingle;
    case CSV_Extended: return v->V.textended;
    case CSV_Comp: return static_cast<long double>(v->V.tcomp);
    default: return 0;
  }
}

std::string GetString(TIfVariant* v) {
  v = GetVarLink(v);
  if (!v || !v->VType) return {};
  if (v->VType->Kind == CSV_Char) return std::string(1, v->V.tchar);
  if (v->VType->Kind == CSV_String) return v->Str;
  return {};
}

bool GetBoolean(TIfVariant* v) {
  v = GetVarLink(v);
  return v && v->VType && v->VType->Kind == CSV_Bool && v->V.tbool != 0;
}

namespace {
uint16_t KindOf(TIfVariant* v) {
  v = GetVarLink(v);
  return v && v->VType ? v->VType->Kind : CSV_NONE;
}
}  // namespace

bool IsIntegerType(TIfVariant* v) {
  uint16_t k = KindOf(v);
  return k >= CSV_UByte && k <= CSV_SInt32;
}
bool IsRealType(TIfVariant* v) {
  uint16_t k = KindOf(v);
  return k >= CSV_Real && k <= CSV_Comp;
}
bool IsIntRealType(TIfVariant* v) { return IsIntegerType(v) || IsRealType(v); }
bool IsStringType(TIfVariant* v) {
  uint16_t k = KindOf(v);
  return k == CSV_Char || k == CSV_String;
}
bool IsBooleanType(TIfVariant* v) { return KindOf(v) == CSV_Bool; }

bool DoMinus(TIfVariant* v) {
  v = GetVarLink(v);
  if (!v || !v->VType) return false;
  switch (v->VType->Kind) {
    case CSV_UByte: v->V.tu8 = static_cast<uint8_t>(0u - v->V.tu8); return true;
    case CSV_SByte: v->V.tu8 = static_cast<uint8_t>(0u - v->V.tu8); return true;
    case CSV_UInt16: v->V.tu16 = static_cast<uint16_t>(0u - v->V.tu16); return true;
    case CSV_SInt16: v->V.tu16 = static_cast<uint16_t>(0u - v->V.tu16); return true;
    case CSV_UInt32:
    case CSV_SInt32: v->V.tu32 = 0u - v->V.tu32; return true;
    case CSV_Real:
    case CSV_Double: v->V.tdouble = -v->V.tdouble; return true;
    case CSV_Single: v->V.tsingle = -v->V.tsingle; return true;
    case CSV_Extended: v->V.textended = -v->V.textended; return true;
    case CSV_Comp: v->V.tcomp = static_cast<int64_t>(0ull - static_cast<uint64_t>(v->V.tcomp)); return true;
    default: return false;
  }
}

bool DoNot(TIfVariant* v) {
  v = GetVarLink(v);
  if (!v || !v->VType) return false;
  switch (v->VType->Kind) {
    case CSV_UByte:
    case CSV_SByte: v->V.tu8 = static_cast<uint8_t>(~v->V.tu8); return true;
    case CSV_UInt16:
    case CSV_SInt16: v->V.tu16 = static_cast<uint16_t>(~v->V.tu16); return true;
    case CSV_UInt32:
    case CSV_SInt32: v->V.tu32 = ~v->V.tu32; return true;
    case CSV_Bool: v->V.tbool ^= 1; return true;
    default: return false;
  }
}

void SetArrayLength(TIfVariant* arrayValue, uint32_t n) {
  arrayValue = GetVarLink(arrayValue);
  if (!arrayValue || !arrayValue->VType || arrayValue->VType->Kind != CSV_Array) return;
  TIfList* list = arrayValue->Elements();
  auto* elementType = static_cast<TTypeRec*>(arrayValue->VType->Ext);
  if (list->Count() > n) {
    for (uint32_t i = list->Count(); i-- > n;) RetireValue(static_cast<TIfVariant*>(list->GetItem(i)));
    list->DeleteTail(n);
  }
  if (list->Count() >= n) return;
  TTypeRec* const plain = GetTypeLink(elementType);
  if (list->Count() == 0 && plain && SpareKind(plain->Kind)) {
    if (TIfList* kept = spareLists.TakeElements(n)) {
      // The kept elements given the type, those beyond n freed, the empty list kept instead.
      const uint32_t have = kept->Count();
      auto* const* items = reinterpret_cast<TIfVariant* const*>(kept->Data());
      for (uint32_t i = 0; i < have && i < n; ++i) {
        TSpareLists::Unpoison(items[i]);
        items[i]->VType = plain;
      }
      while (kept->Count() > n) {
        const uint32_t last = kept->Count() - 1;
        auto* e = static_cast<TIfVariant*>(kept->GetItem(last));
        TSpareLists::Unpoison(e);
        delete e;
        kept->Delete(last);
      }
      arrayValue->Link = kept;
      if (!spareLists.KeepEmpty(list)) delete list;
      list = kept;
      if (list->Count() >= n) return;
    }
  }
  if (n - list->Count() == 1 && plain && plain->Kind != CSV_Array && plain->Kind != CSV_Record) {
    // An array grown by one element a pass: the one new value added as the block below adds
    // it, without making and giving up the block.
    AppendPlainElement(list, plain);
    return;
  }
  TIfListAppender fresh(list, n - list->Count());
  // Elements that own nothing are a new value given the type: made without looking the type
  // up again for each one.
  if (plain && plain->Kind != CSV_Array && plain->Kind != CSV_Record) {
    while (list->Count() + fresh.Pending() < n) {
      auto* e = new TIfVariant;
      e->VType = plain;
      fresh.Add(e);
    }
    return;
  }
  while (list->Count() + fresh.Pending() < n) {
    TIfVariant* e = CreateCajVariant(elementType);
    if (!e) break;  // an untyped array cannot grow: it has no element type to make
    fresh.Add(e);
  }
}

TIfList* VM_Create() { return new TIfList(); }

void VM_Clear(TIfList* table) {
  if (!table) return;
  for (uint32_t i = 0; i < table->Count(); ++i) {
    auto* e = static_cast<TIFNamedVariable*>(table->GetItem(i));
    DestroyCajVariant(e->Value);
    delete e;
  }
  table->Clear();
}

void VM_Destroy(TIfList* table) {
  VM_Clear(table);
  delete table;
}

TIfVariant* VM_Add(TIfList* table, TIfVariant* value, std::string_view name) {
  auto* e = new TIFNamedVariable{std::string(name), MKHash(name), value};
  table->Add(e);
  return value;
}

TIfVariant* VM_AddHashed(TIfList* table, TIfVariant* value, const std::string& name, uint32_t hash) {
  table->Add(new TIFNamedVariable{name, hash, value});
  return value;
}

TIfVariant* VM_Insert(TIfList* table, uint32_t index, TIfVariant* value, std::string_view name) {
  if (index > table->Count()) return nullptr;
  auto* e = new TIFNamedVariable{std::string(name), MKHash(name), value};
  table->Insert(e, index);
  return value;
}

namespace {
// The index of the first entry of a table of named entries (variables or procedures) that
// bears the name, by its hash first; -1 where none does.
template <typename Entry>
int32_t FindNamed(TIfList* table, std::string_view name) {
  if (!table) return -1;
  const uint32_t h = MKHash(name);
  void* const* items = table->Data();
  for (uint32_t i = 0, n = table->Count(); i < n; ++i) {
    auto* e = static_cast<Entry*>(items[i]);
    if (e->NameHash == h && e->Name == name) return static_cast<int32_t>(i);
  }
  return -1;
}
}  // namespace

void VM_Delete(TIfList* table, uint32_t index) {
  if (!table || index >= table->Count()) return;
  delete static_cast<TIFNamedVariable*>(table->GetItem(index));
  table->Delete(index);
}

int32_t VM_Find(TIfList* table, std::string_view name) { return FindNamed<TIFNamedVariable>(table, name); }

std::string VM_GetName(TIfList* table, uint32_t index) {
  auto* e = table ? static_cast<TIFNamedVariable*>(table->GetItem(index)) : nullptr;
  return e ? e->Name : std::string();
}

void VM_Set(TIfList* table, uint32_t index, TIfVariant* value) {
  auto* e = table ? static_cast<TIFNamedVariable*>(table->GetItem(index)) : nullptr;
  if (e) e->Value = value;
}

void VM_SetName(TIfList* table, uint32_t index, std::string_view name) {
  auto* e = table ? static_cast<TIFNamedVariable*>(table->GetItem(index)) : nullptr;
  if (!e) return;
  e->Name = std::string(name);
  e->NameHash = MKHash(name);
  // A renamed entry is a change of the table: what was checked against its names no longer holds.
  table->SetItem(index, e);
}

TIfList* PM_Create() { return new TIfList(); }

void PM_Clear(TIfList* table) {
  if (!table) return;
  for (uint32_t i = 0; i < table->Count(); ++i) delete static_cast<TProcedure*>(table->GetItem(i));
  table->Clear();
}

void PM_Destroy(TIfList* table) {
  PM_Clear(table);
  delete table;
}

namespace {
TProcedure* NewProc(TIfList* table, void* owner, std::string_view name, std::string decl, TTypeRec* classType,
                    void* ext) {
  auto* p = new TProcedure();
  p->Owner = owner;
  p->Name = std::string(name);
  p->NameHash = MKHash(name);
  p->Decl = std::move(decl);
  p->ClassType = classType;
  p->ExtData = ext;
  table->Add(p);
  return p;
}
}  // namespace

TProcedure* PM_AddInt(TIfList* table, void* owner, std::string_view name, std::string decl, TTypeRec* classType,
                      void* ext, int32_t entry) {
  TProcedure* p = NewProc(table, owner, name, std::move(decl), classType, ext);
  p->Mode = 0;
  p->Entry = entry;
  return p;
}

TProcedure* PM_AddExt(TIfList* table, void* owner, std::string_view name, std::string decl, TTypeRec* classType,
                      void* ext, TRegisteredProc callback) {
  TProcedure* p = NewProc(table, owner, name, std::move(decl), classType, ext);
  p->Mode = 1;
  p->Callback = callback;
  return p;
}

TProcedure* PM_AddExtOfObject(TIfList* table, void* owner, std::string_view name, std::string decl,
                              TTypeRec* classType, void* ext, TRegisteredMethod method) {
  TProcedure* p = NewProc(table, owner, name, std::move(decl), classType, ext);
  p->Mode = 2;
  p->Method = method.Code;
  p->ExtOwner = method.Data;
  return p;
}

int32_t PM_Find(TIfList* table, std::string_view name) { return FindNamed<TProcedure>(table, name); }

}  // namespace script
