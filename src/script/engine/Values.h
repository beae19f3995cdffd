#pragma once
// Script values, their types and the three name tables (types, variables, procedures).
// Every value a script handles is one heap record pointing at its type record; tables are
// searched by upper-case name and MKHash.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "script/engine/IfsUtl.h"

namespace script {

// Type kinds; the numbers are stored in TTypeRec::Kind and compared everywhere.
enum : uint16_t {
  CSV_NONE = 0,
  CSV_UByte = 1,
  CSV_SByte = 2,
  CSV_UInt16 = 3,
  CSV_SInt16 = 4,
  CSV_UInt32 = 5,
  CSV_SInt32 = 6,
  CSV_Char = 7,
  CSV_String = 8,
  CSV_Real = 9,
  CSV_Single = 10,
  CSV_Double = 11,
  CSV_Extended = 12,
  CSV_Comp = 13,
  CSV_Bool = 14,
  CSV_Var = 15,
  CSV_Array = 16,
  CSV_Record = 17,
  CSV_Class = 18,
  CSV_ResourcePointer = 19,
  CSV_ClassRef = 20,
  CSV_Property = 21,
  CSV_TypeCopy = 22,
  CSV_ProcVariable = 23,
  CSV_Special = 24,
  CSV_ExternalObject = 25,
  CSV_ExternalObjectProperty = 26,
  CSV_Variant = 28,
  CSV_Enum = 29,
};

struct TTypeRec;
struct TIfVariant;
struct TProcedure;
using PTypeRec = TTypeRec*;
using PIfVariant = TIfVariant*;
using PProcedure = TProcedure*;

// Stable 4-byte references to type records, for encoded headers and field lists: a type
// gets the next number when it is registered and keeps it; a destroyed type's number then
// resolves to nil and is never handed out again.
class TTypeRegistry {
 public:
  uint32_t Register(TTypeRec* t) {
    slots_.push_back(t);
    return static_cast<uint32_t>(slots_.size());
  }
  TTypeRec* Resolve(uint32_t ref) const { return ref && ref <= slots_.size() ? slots_[ref - 1] : nullptr; }
  void Forget(uint32_t ref) {
    if (ref && ref <= slots_.size()) slots_[ref - 1] = nullptr;
  }

 private:
  std::vector<TTypeRec*> slots_;
};

struct TTypeRec {
  std::string Ident;
  uint32_t IdentHash = 0;
  uint16_t Kind = CSV_NONE;
  // Kind-dependent: element type (array), TIFSRecordType (record), TIFSClassType (class),
  // class type (class reference), property type, aliased type, TIfsProcType (procedural),
  // TIfsExtClass (external), highest ordinal (enumeration).
  void* Ext = nullptr;
  uint32_t Ref = 0;                          // this record's reference in Registry
  TTypeRegistry* Registry = nullptr;         // where references inside its Ext resolve
};

// Field description of a record type: "NAME ref " per field, the reference in decimal.
struct TIFSRecordType {
  std::string Fields;
};

// Procedural type: an encoded header and whether it was declared "of object".
struct TIfsProcType {
  std::string Decl;
  uint8_t OfObject = 0;
};

struct TPropertyDef {
  std::string Name;
  TTypeRec* PropType = nullptr;
  intptr_t ReadAccess = 0;   // a TProcedure* or the backing field's position, as Flags say
  intptr_t WriteAccess = 0;
  uint16_t Flags = 0;
};

struct TIFSClassType {
  TTypeRec* Parent = nullptr;
  int32_t PropertyBase = 0;
  int32_t FieldBase = 0;
  int32_t FieldCount = 0;
  std::string Fields;  // visibility digit, name, blank, decimal reference, blank
  TIfList Properties;  // TPropertyDef*, owned
  TIfList Methods;     // TProcedure*, owned by the procedure table they are also in
};

// Counts the moments at which objects' variables may have gone: an object freed (its table
// given up, kept for another object or parked), every object of a run forgotten. A reader that
// kept where an object's field lies may use it again only while the count has not moved since
// (and the object is the one it found): a live object's table keeps its entries where they are.
inline std::atomic<uint64_t> ObjectsGone{0};
inline void NoteObjectsGone() { ObjectsGone.fetch_add(1, std::memory_order_relaxed); }

// One object a script created.
struct TCreatedClass {
  TIfList* Vars = nullptr;
  TTypeRec* ClassType = nullptr;
  uint8_t Freed = 0;
  // Vars->Version() when its entries were laid out: a freed object whose table no entry was
  // added to, taken from or replaced in since is still the table its layout made.
  uint64_t LaidOut = 0;
};

// One value. The numeric area is shared by the scalar kinds so that a retyped value keeps
// its bytes; the three links and the property flags serve the pointer kinds.
struct TIfVariant {
  TTypeRec* VType = nullptr;
  uint8_t Flags = 0;  // bit 0 read-only; bits 1-2 a class member's visibility
  std::string Str;
  union {
    uint8_t tu8;
    int8_t ts8;
    uint16_t tu16;
    int16_t ts16;
    uint32_t tu32;
    int32_t ts32;
    char tchar;
    float tsingle;
    double tdouble;
    long double textended;
    int64_t tcomp;
    uint8_t tbool;
  } V{.textended = 0};  // every member reads zero; a value made with `new TIfVariant` (no
                        // brackets) is then whole without zeroing the object byte by byte first
  void* Link = nullptr;   // var target, element list, instance, class type, procedure, data...
  void* Link2 = nullptr;  // bound instance of a procedure value, member index, second slot
  void* Link3 = nullptr;  // property write access
  uint16_t PropFlags = 0;

  TIfList* Elements() const { return static_cast<TIfList*>(Link); }

  // Values are made and given up at every operation, argument and field: freed ones are kept
  // per thread and handed out again before the general allocator is asked.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};

struct TIFNamedVariable {
  std::string Name;
  uint32_t NameHash = 0;
  TIfVariant* Value = nullptr;

  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};

// Host function and host method (Params is a variable table of the arguments).
using TRegisteredProc = uint16_t (*)(void* Sender, void* ScriptID, TProcedure* Proc, TIfList* Params,
                                     TIfVariant* res);
using TRegisteredProcObject = uint16_t (*)(void* Self, void* Sender, void* ScriptID, TProcedure* Proc,
                                           TIfList* Params, TIfVariant* res);
struct TRegisteredMethod {
  TRegisteredProcObject Code = nullptr;
  void* Data = nullptr;
};

// One procedure, method or host function. Decl is its encoded header.
struct TProcedure {
  void* Owner = nullptr;
  uint8_t Mode = 0;  // 0 script, 1 host function, 2 host function bound to ExtOwner
  uint16_t Flags = 0;
  std::string Name;
  std::string Decl;
  uint32_t NameHash = 0;
  TTypeRec* ClassType = nullptr;
  void* ExtData = nullptr;
  int32_t Entry = -1;                    // script procedure: source position of its body
  TRegisteredProc Callback = nullptr;     // Mode 1
  TRegisteredProcObject Method = nullptr; // Mode 2, called on ExtOwner
  void* ExtOwner = nullptr;
};

// The interface an external class implements; the defaults say "not supported".
class TIfsExtClass {
 public:
  explicit TIfsExtClass(void* owner) : Owner(owner) {}
  virtual ~TIfsExtClass() = default;
  virtual TTypeRec* GetPropertyType(void* object, int32_t index) { return nullptr; }
  virtual bool SetProperty(void* object, int32_t index, TIfVariant* value) { return false; }
  virtual bool GetProperty(void* object, int32_t index, TIfVariant* value) { return false; }
  virtual int32_t FindProperty(void* object, const std::string& name) { return -1; }
  virtual int32_t FindProc(void* object, const std::string& name) { return -1; }
  virtual std::string GetProcHeader(void* object, int32_t index) { return {}; }
  virtual TIfVariant* CallProc(void* object, int32_t index, TIfList* params) { return nullptr; }
  virtual int32_t FindClassProc(const std::string& name) { return -1; }
  virtual std::string GetClassProcHeader(int32_t index) { return {}; }
  virtual TIfVariant* CallClassProc(int32_t index, TIfList* params) { return nullptr; }
  virtual bool IsCompatibleWith(TTypeRec* type) { return false; }

  void* Owner;
};

// --- types ---
struct TTypeManager {
  TIfList List;  // TTypeRec*, owned
  std::shared_ptr<TTypeRegistry> Registry;
  std::unordered_map<std::string, TTypeRec*> ByName;
  // The first record of each kind and extension that an unnamed TM_Add found or made: the
  // engine asks for its anonymous Integer, Boolean and holder types at every operation, and
  // the list may hold hundreds of host types. A record whose kind or extension changes after
  // it was added must be announced with TM_Changed.
  struct AnonKey {
    uint16_t Kind;
    void* Ext;
    bool operator==(const AnonKey& o) const { return Kind == o.Kind && Ext == o.Ext; }
  };
  struct AnonHash {
    size_t operator()(const AnonKey& k) const {
      return std::hash<void*>()(k.Ext) * 31u + k.Kind;
    }
  };
  std::unordered_map<AnonKey, TTypeRec*, AnonHash> Anonymous;
  // Grows with every TM_Changed, so that a caller keeping what an unnamed TM_Add returned
  // knows when to ask again.
  uint64_t AnonGeneration = 0;
};

// A manager over its own registry, or over the given one (an engine keeps one registry for
// its whole life so that references stay unique across reloads).
TTypeManager* TM_Create(std::shared_ptr<TTypeRegistry> registry = nullptr);
void TM_Destroy(TTypeManager* manager);
TTypeRec* TM_Add(TTypeManager* manager, std::string_view name, uint16_t kind, void* ext);
TTypeRec* TM_Get(TTypeManager* manager, std::string_view name);
// A record's kind or extension was changed after TM_Add: forgets what unnamed lookups found.
inline void TM_Changed(TTypeManager* manager) {
  if (manager) {
    manager->Anonymous.clear();
    ++manager->AnonGeneration;
  }
}
TTypeRec* GetTypeLink(TTypeRec* type);
// The type a reference names in the registry of `context` (nil for 0 or a freed type).
inline TTypeRec* ResolveTypeRef(const TTypeRegistry* registry, uint32_t ref) {
  return registry ? registry->Resolve(ref) : nullptr;
}

// Walks a record's field list ("NAME ref NAME ref ..."), giving each reference to `f` in turn,
// up to the first entry without one or until `f` answers false (where it answers at all).
template <typename F>
void ForEachFieldRef(std::string_view fields, F&& f) {
  size_t i = 0, n = fields.size();
  while (i < n) {
    while (i < n && fields[i] == ' ') ++i;
    while (i < n && fields[i] != ' ') ++i;  // the name
    while (i < n && fields[i] == ' ') ++i;
    uint32_t ref = 0;
    bool any = false;
    while (i < n && fields[i] >= '0' && fields[i] <= '9') {
      ref = ref * 10 + static_cast<uint32_t>(fields[i] - '0');
      any = true;
      ++i;
    }
    while (i < n && fields[i] != ' ') ++i;
    if (!any || ref == 0) return;
    if constexpr (std::is_same_v<std::invoke_result_t<F&, uint32_t>, bool>) {
      if (!f(ref)) return;
    } else {
      f(ref);
    }
  }
}

// --- values ---
TIfVariant* CreateCajVariant(TTypeRec* type);
TIfVariant* ChangeType(TIfVariant* value, TTypeRec* type);
void DestroyCajVariant(TIfVariant* value);
inline TIfVariant* GetVarLink(TIfVariant* v) {
  while (v && v->VType && v->VType->Kind == CSV_Var && v->Link) v = static_cast<TIfVariant*>(v->Link);
  return v;
}

void SetInteger(TIfVariant* v, int32_t i);
void SetReal(TIfVariant* v, long double x);
void SetBoolean(TIfVariant* v, bool b);
void SetString(TIfVariant* v, std::string s);
int32_t GetInteger(TIfVariant* v);
long double GetReal(TIfVariant* v);
std::string GetString(TIfVariant* v);
bool GetBoolean(TIfVariant* v);
bool IsIntegerType(TIfVariant* v);
bool IsRealType(TIfVariant* v);
bool IsIntRealType(TIfVariant* v);
bool IsStringType(TIfVariant* v);
bool IsBooleanType(TIfVariant* v);
bool DoMinus(TIfVariant* v);
bool DoNot(TIfVariant* v);

// References into arrays, records and objects are plain pointers held by running statements:
// var and const parameters, with lists, an assignment's target while its value is computed.
// While any call or with statement runs (TValueHold), values their container lets go (an
// array shrunk, assigned or retyped; an object freed) are parked instead of destroyed, so a
// live reference keeps reading and writing the value it was given, which its container no
// longer holds. They are destroyed at the next statement that no call or with statement
// encloses (DestroyRetired). All of it per thread, shared by every engine on the thread.
inline thread_local uint32_t tValueHolds = 0;
inline thread_local size_t tRetiredCount = 0;
class TValueHold {
 public:
  TValueHold() { ++tValueHolds; }
  ~TValueHold() { --tValueHolds; }
  TValueHold(const TValueHold&) = delete;
  TValueHold& operator=(const TValueHold&) = delete;
};
inline bool ValuesHeld() { return tValueHolds != 0; }
// Destroys v, or parks it while references may live.
void RetireValue(TIfVariant* v);
// Values parked and not yet destroyed.
inline size_t RetiredCount() { return tRetiredCount; }
// Destroys the parked values; only where ValuesHeld() is false.
void DestroyRetired();

// Grows an array's element list with fresh values of its element type or shrinks it from
// the end; no limit is checked here.
void SetArrayLength(TIfVariant* arrayValue, uint32_t n);
// What SetArrayLength does to grow a list that is not empty by one element where the element
// type `plain` (its links followed) is neither an array nor a record: one new value given the
// type, added at the end.
inline void AppendPlainElement(TIfList* list, TTypeRec* plain) {
  auto* e = new TIfVariant;
  e->VType = plain;
  list->Add(e);
}

// --- variable tables (TIfList of owned TIFNamedVariable) ---
TIfList* VM_Create();
void VM_Destroy(TIfList* table);
void VM_Clear(TIfList* table);
TIfVariant* VM_Add(TIfList* table, TIfVariant* value, std::string_view name);
TIfVariant* VM_Insert(TIfList* table, uint32_t index, TIfVariant* value, std::string_view name);
void VM_Delete(TIfList* table, uint32_t index);
int32_t VM_Find(TIfList* table, std::string_view name);
inline uint32_t VM_Count(TIfList* table) { return table ? table->Count() : 0; }
// Inline: every variable, argument and field read goes through it.
inline TIfVariant* VM_Get(TIfList* table, uint32_t index) {
  auto* e = table ? static_cast<TIFNamedVariable*>(table->GetItem(index)) : nullptr;
  return e ? e->Value : nullptr;
}
// VM_Add with the name's MKHash already known (a layout made once per class).
TIfVariant* VM_AddHashed(TIfList* table, TIfVariant* value, const std::string& name, uint32_t hash);
inline TIfVariant* VM_Get2(TIfList* table, uint32_t index) { return GetVarLink(VM_Get(table, index)); }
// The index of the entry holding `value` (a field found by name, as its slot), -1 if none does.
inline int32_t VM_IndexOf(TIfList* table, const TIfVariant* value) {
  for (uint32_t k = 0; k < VM_Count(table); ++k)
    if (VM_Get(table, k) == value) return static_cast<int32_t>(k);
  return -1;
}
std::string VM_GetName(TIfList* table, uint32_t index);
void VM_Set(TIfList* table, uint32_t index, TIfVariant* value);
void VM_SetName(TIfList* table, uint32_t index, std::string_view name);

// --- procedure tables (TIfList of owned TProcedure) ---
TIfList* PM_Create();
void PM_Clear(TIfList* table);
void PM_Destroy(TIfList* table);
TProcedure* PM_AddInt(TIfList* table, void* owner, std::string_view name, std::string decl, TTypeRec* classType,
                      void* ext, int32_t entry);
TProcedure* PM_AddExt(TIfList* table, void* owner, std::string_view name, std::string decl, TTypeRec* classType,
                      void* ext, TRegisteredProc callback);
TProcedure* PM_AddExtOfObject(TIfList* table, void* owner, std::string_view name, std::string decl,
                              TTypeRec* classType, void* ext, TRegisteredMethod method);
int32_t PM_Find(TIfList* table, std::string_view name);
inline TProcedure* PM_Get(TIfList* table, uint32_t index) {
  return table ? static_cast<TProcedure*>(table->GetItem(index)) : nullptr;
}

}  // namespace script
