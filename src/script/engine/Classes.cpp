// Script objects: the layout of an instance, member lookup with visibility and virtual
// dispatch, property access and construction.
#include <algorithm>
#include <vector>

#include "script/engine/Engine.h"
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

TCreatedClass* TIfPasScript::CreateInstance(TTypeRec* cls) {
  cls = GetTypeLink(cls);
  auto* inst = new TCreatedClass();
  inst->ClassType = cls;
  inst->Vars = VM_Create();
  Instances.Add(inst);
  std::vector<TTypeRec*> chain;
  chain.reserve(8);
  for (TTypeRec* t = cls; t && t->Kind == CSV_Class; t = GetTypeLink(ClassExt(t) ? ClassExt(t)->Parent : nullptr))
    chain.push_back(t);
  std::reverse(chain.begin(), chain.end());
  // Fields, the root's first, then properties in the same order, so that every class's
  // FieldBase and PropertyBase index its own members.
  for (TTypeRec* t : chain) {
    TIFSClassType* c = ClassExt(t);
    ForEachField(c->Fields, [&](int32_t, char digit, std::string_view name, uint32_t ref) {
      TIfVariant* v = CreateCajVariant(ResolveTypeRef(t->Registry, ref));
      if (!v) v = CreateCajVariant(AnonType(CSV_Var));
      v->Flags = VisibilityOfDigit(digit);
      VM_Add(inst->Vars, v, name);
      return true;
    });
  }
  for (TTypeRec* t : chain) {
    TIFSClassType* c = ClassExt(t);
    for (uint32_t i = 0; i < c->Properties.Count(); ++i) {
      auto* pd = static_cast<TPropertyDef*>(c->Properties.GetItem(i));
      TIfVariant* v = CreateCajVariant(TM_Add(Types, "", CSV_Property, pd->PropType));
      v->Link = inst;
      v->PropFlags = pd->Flags;
      v->Flags = VisibilityOfPropFlags(pd->Flags);
      if ((pd->Flags & 1) && !(pd->Flags & 4))
        v->Link2 = VM_Get(inst->Vars, static_cast<uint32_t>(c->FieldBase + pd->ReadAccess));
      else
        v->Link2 = reinterpret_cast<void*>(pd->ReadAccess);
      if ((pd->Flags & 2) && !(pd->Flags & 8))
        v->Link3 = VM_Get(inst->Vars, static_cast<uint32_t>(c->FieldBase + pd->WriteAccess));
      else
        v->Link3 = reinterpret_cast<void*>(pd->WriteAccess);
      VM_Add(inst->Vars, v, "");
    }
  }
  return inst;
}

void TIfPasScript::CheckMemberMemo() {
  const uint32_t typeCount = Types ? Types->List.Count() : 0;
  const uint64_t procVersion = Procedures ? Procedures->Version() : 0;
  if (memberMemoGeneration_ == Parser.Generation() && memberMemoTypes_ == Types && memberMemoTypeCount_ == typeCount &&
      memberMemoProcVersion_ == procVersion)
    return;
  fieldMemo_.clear();
  procMemo_.clear();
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
  TMemberKey key{cls, inst->ClassType, inside, name};
  auto it = fieldMemo_.find(key);
  if (it != fieldMemo_.end()) {
    if (it->second < 0) return false;
    out = VM_Get(inst->Vars, static_cast<uint32_t>(it->second));
    if (out) return true;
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
  TMemberKey key{cls, inst ? inst->ClassType : nullptr, inside, name};
  auto it = procMemo_.find(key);
  if (it != procMemo_.end()) {
    out = it->second.Out;
    return it->second.Found;
  }
  const bool found = GetClassProcedureUncached(inst, cls, name, inside, out);
  procMemo_[std::move(key)] = TProcLookup{found, out};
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
