// Script objects: the layout of an instance, member lookup with visibility and virtual
// dispatch, property access and construction.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"
#include "script/engine/Operators.h"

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
  // One class of the chain, as it was when the layout was read.
  struct ChainLink {
    TTypeRec* Type;
    TIFSClassType* Ext;
    TTypeRec* Parent;
    size_t FieldsSize;
    uint32_t PropCount;
    int32_t FieldBase, PropertyBase;
  };
  struct Layout {
    std::vector<ChainLink> Chain;
    std::vector<FieldSlot> Fields;
    std::vector<PropSlot> Props;
    uint64_t AnonGeneration = 0;
  };
  std::unordered_map<TTypeRec*, std::unique_ptr<Layout>> Layouts;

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

  void Clear() {
    Layouts.clear();
    for (auto& e : FieldAt) e.Used = false;
    for (auto& e : ProcAt) e.Used = false;
  }
  static uint32_t SlotOf(int32_t token, const void* cls, const void* instCls, bool inside) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(token)) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(cls) * 0xC2B2AE3D27D4EB4Full;
    h ^= reinterpret_cast<uintptr_t>(instCls) * 0x165667B19E3779F9ull;
    h ^= inside ? 0x27D4EB2F165667C5ull : 0;
    return static_cast<uint32_t>(h >> 56) & (kSlots - 1);
  }
};

void TIfPasScript::TObjectCacheFree::operator()(TObjectCache* c) const { delete c; }

TCreatedClass* TIfPasScript::CreateInstance(TTypeRec* cls) {
  static const uint32_t kEmptyNameHash = MKHash(std::string_view());
  cls = GetTypeLink(cls);
  CheckMemberMemo();
  // A layout holds while the classes it was read from are as they were then.
  auto stillHolds = [this](const TObjectCache::Layout& l) {
    if (Types && l.AnonGeneration != Types->AnonGeneration) return false;
    for (const auto& c : l.Chain) {
      if (c.Type->Kind != CSV_Class || c.Type->Ext != c.Ext || c.Ext->Parent != c.Parent ||
          c.Ext->Fields.size() != c.FieldsSize || c.Ext->Properties.Count() != c.PropCount ||
          c.Ext->FieldBase != c.FieldBase || c.Ext->PropertyBase != c.PropertyBase)
        return false;
    }
    return true;
  };
  auto& layouts = objectCache_->Layouts;
  auto found = layouts.find(cls);
  TObjectCache::Layout* layout = found != layouts.end() ? found->second.get() : nullptr;
  if (!layout || !stillHolds(*layout)) {
    auto made = std::make_unique<TObjectCache::Layout>();
    made->AnonGeneration = Types ? Types->AnonGeneration : 0;
    std::vector<TTypeRec*> chain;
    chain.reserve(8);
    for (TTypeRec* t = cls; t && t->Kind == CSV_Class && ClassExt(t);
         t = GetTypeLink(ClassExt(t)->Parent))
      chain.push_back(t);
    std::reverse(chain.begin(), chain.end());
    // Fields, the root's first, then properties in the same order, so that every class's
    // FieldBase and PropertyBase index its own members.
    for (TTypeRec* t : chain) {
      TIFSClassType* c = ClassExt(t);
      made->Chain.push_back({t, c, c->Parent, c->Fields.size(), c->Properties.Count(), c->FieldBase, c->PropertyBase});
      ForEachField(c->Fields, [&](int32_t, char digit, std::string_view name, uint32_t ref) {
        TTypeRec* type = GetTypeLink(ResolveTypeRef(t->Registry, ref));
        if (!type) type = AnonType(CSV_Var);
        made->Fields.push_back({type, VisibilityOfDigit(digit), std::string(name), MKHash(name)});
        return true;
      });
    }
    const intptr_t fieldCount = static_cast<intptr_t>(made->Fields.size());
    for (TTypeRec* t : chain) {
      TIFSClassType* c = ClassExt(t);
      for (uint32_t i = 0; i < c->Properties.Count(); ++i) {
        auto* pd = static_cast<TPropertyDef*>(c->Properties.GetItem(i));
        TObjectCache::PropSlot p{};
        p.Type = TM_Add(Types, "", CSV_Property, pd->PropType);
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
    layout = made.get();
    // TM_Add may have added a type and so emptied the cache: look the slot up again.
    CheckMemberMemo();
    objectCache_->Layouts[cls] = std::move(made);
  }
  auto* inst = new TCreatedClass();
  inst->ClassType = cls;
  inst->Vars = VM_Create();
  Instances.Add(inst);
  for (const auto& f : layout->Fields) {
    TIfVariant* v = CreateCajVariant(f.Type);
    v->Flags = f.Flags;
    VM_AddHashed(inst->Vars, v, f.Name, f.Hash);
  }
  for (const auto& p : layout->Props) {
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
  return inst;
}

void TIfPasScript::CheckMemberMemo() {
  const uint32_t typeCount = Types ? Types->List.Count() : 0;
  const uint64_t procVersion = Procedures ? Procedures->Version() : 0;
  if (memberMemoGeneration_ == Parser.Generation() && memberMemoTypes_ == Types && memberMemoTypeCount_ == typeCount &&
      memberMemoProcVersion_ == procVersion && objectCache_)
    return;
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

TIfVariant* TIfPasScript::GetProperty(TIfVariant* prop) {
  prop = GetVarLink(prop);
  if (!prop || !prop->VType || prop->VType->Kind != CSV_Property) {
    RunError(ETypeMismatch);
    return nullptr;
  }
  auto* inst = static_cast<TCreatedClass*>(prop->Link);
  if (!inst) {
    RunError(EClassNotCreated);
    return nullptr;
  }
  if (inst->Freed) {
    RunError(EClassAlreadyFreed);
    return nullptr;
  }
  if (!(prop->PropFlags & 1)) {
    RunError(ECanNotReadProperty);
    return nullptr;
  }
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
  prop = GetVarLink(prop);
  if (!prop || !prop->VType || prop->VType->Kind != CSV_Property || !value) {
    RunError(ETypeMismatch);
    return false;
  }
  auto* inst = static_cast<TCreatedClass*>(prop->Link);
  if (!inst) {
    RunError(EClassNotCreated);
    return false;
  }
  if (inst->Freed) {
    RunError(EClassAlreadyFreed);
    return false;
  }
  if (!(prop->PropFlags & 2)) {
    RunError(ECanNotWriteProperty);
    return false;
  }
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

}  // namespace script
