#include "script/engine/Engine.h"

namespace script {

namespace {

// Walks an encoded header: result reference, then per parameter its mode, name and type
// reference. Every read is bounded by the header's length; a cut parameter ends the walk.
struct DeclParam {
  uint8_t mode;
  std::string_view name;
  uint32_t ref;
  size_t refAt;  // offset of the reference in the header
};

template <typename F>
void ForEachParam(std::string_view decl, F&& f) {
  size_t i = 4;
  while (i + 5 <= decl.size()) {
    uint8_t mode = static_cast<uint8_t>(decl[i]);
    uint32_t len = static_cast<uint32_t>(ms2i(decl.substr(i + 1, 4)));
    i += 5;
    if (len > decl.size() - i || decl.size() - i - len < 4) return;
    std::string_view name = decl.substr(i, len);
    i += len;
    uint32_t ref = static_cast<uint32_t>(ms2i(decl.substr(i, 4)));
    if (!f(DeclParam{mode, name, ref, i})) return;
    i += 4;
  }
}

}  // namespace

int32_t IntProcDefParamCount(const std::string& decl) {
  int32_t n = 0;
  ForEachParam(decl, [&](const DeclParam&) {
    ++n;
    return true;
  });
  return n;
}

TTypeRec* IntProcDefParam(const TIfPasScript& engine, const std::string& decl, int32_t n) {
  if (n == 0) return engine.TypeOfRef(static_cast<uint32_t>(ms2i(decl)));
  if (n < 0) return nullptr;
  TTypeRec* found = nullptr;
  int32_t k = 0;
  ForEachParam(decl, [&](const DeclParam& p) {
    if (++k == n) {
      found = engine.TypeOfRef(p.ref);
      return false;
    }
    return true;
  });
  return found;
}

std::string IntProcDefName(const std::string& decl, int32_t n) {
  if (n <= 0) return {};
  std::string found;
  int32_t k = 0;
  ForEachParam(decl, [&](const DeclParam& p) {
    if (++k == n) {
      if (p.mode == 1) found = "!";
      else if (p.mode == 2) found = "^";
      found.append(p.name);
      return false;
    }
    return true;
  });
  return found;
}

struct TIfPasScript::TDeclStore {
  std::unordered_map<std::string, TDeclParams> byText;
  const std::string* lastText = nullptr;
  const TDeclParams* lastParams = nullptr;
};

void TIfPasScript::TDeclStoreFree::operator()(TDeclStore* s) const { delete s; }

const TIfPasScript::TDeclParams& TIfPasScript::DeclParamsOf(const std::string& decl) {
  if (!declParams_) declParams_.reset(new TDeclStore());
  TDeclStore& st = *declParams_;
  if (st.lastText && *st.lastText == decl) return *st.lastParams;
  auto found = st.byText.find(decl);
  if (found == st.byText.end()) {
    // The walk the header readers make, a cut parameter ending it as it ends theirs.
    TDeclParams made;
    // The mode as read from the marked name IntProcDefName gives.
    ForEachParam(decl, [&](const DeclParam& p) {
      std::string name = p.mode == 1 ? "!" : p.mode == 2 ? "^" : "";
      name.append(p.name);
      uint8_t mode = 0;
      if (!name.empty() && (name[0] == '!' || name[0] == '^')) {
        mode = name[0] == '!' ? 1 : 2;
        name.erase(0, 1);
      }
      made.Params.push_back(TDeclParam{mode, std::move(name), p.ref});
      return true;
    });
    found = st.byText.emplace(decl, std::move(made)).first;
  }
  st.lastText = &found->first;
  st.lastParams = &found->second;
  return found->second;
}

TIfPasScript::TIfPasScript(void* id)
    : Id(id),
      TypeRegistry(std::make_shared<TTypeRegistry>()),
      Types(TM_Create(TypeRegistry)),
      Variables(VM_Create()),
      Procedures(PM_Create()) {}

TIfPasScript::~TIfPasScript() {
  Cleanup();
  VM_Destroy(Variables);
  PM_Destroy(Procedures);
  TM_Destroy(Types);
}

void TIfPasScript::RunError(TIfPasScript* engine, uint16_t code) { RunError2(engine, code, std::string()); }

void TIfPasScript::RunError2(TIfPasScript* engine, uint16_t code, const std::string& param) {
  if (code == 0) {
    // Cleared field by field: the hook clears it before every statement, and a fresh record
    // would be built and its strings given up each time.
    Error.ErrorCode = 0;
    Error.ErrorPosition = -1;
    Error.ErrorParam.clear();
    Error.ErrorModule.clear();
    return;
  }
  if (Error.ErrorCode != 0) return;
  if (!engine) engine = this;
  Error.ErrorCode = code;
  Error.ErrorPosition = engine->Parser.GetCurrTokenPos();
  Error.ErrorParam = param;
  Error.ErrorModule = engine->ModuleName;
}

void TIfPasScript::RunScript() {
  CallStack.Clear();
  Locals = nullptr;
  if (MainPos == -1) return;
  RunError(this, 0);
  Parser.SetCurrTokenPos(MainPos);
  {
    TDepthGuard depth(*this);
    if (RunBegin(nullptr, nullptr, false) && Parser.CurrTokenID() != CSTI_Period) RunError(EPeriodExpected);
  }
  if (Error.ErrorCode == EExitCommand) RunError(this, 0);
  Depth = 0;
}

void TIfPasScript::Cleanup() {
  // Before any type goes: the kept tables' values are of the engine's types.
  DropHostCallTables();
  fieldMemo_.clear();
  procMemo_.clear();
  memberMemoGeneration_ = ~0ull;
  compiled_.reset();
  blocks_.reset();
  listedBounds_.reset();
  DropStraightSites();
  anonTypes_ = nullptr;
  LastError.ErrorCode = 0;
  Depth = 0;
  // Objects freed while references lived: nothing of this run refers to them any more.
  for (auto& [inst, toCache] : parkedObjects_) {
    VM_Destroy(inst->Vars);
    inst->Vars = nullptr;
  }
  parkedObjects_.clear();
  if (!ValuesHeld()) DestroyRetired();
  for (uint32_t i = 0; i < Attached.Count(); ++i) {
    auto* other = static_cast<TIfPasScript*>(Attached.GetItem(i));
    if (other->FreeByOwner) delete other;
  }
  Attached.Clear();
  for (uint32_t ref : foreignRefs_) TypeRegistry->Forget(ref);
  foreignRefs_.clear();
  enumsAt_.clear();
  VM_Clear(Variables);
  // Last added first: a resource may hold on to one added before it.
  while (!Resources.empty()) {
    TResource r = Resources.back();
    Resources.pop_back();
    if (r.FreeProc) r.FreeProc(Id, r.Data);
  }
  for (uint32_t i = 0; i < Instances.Count(); ++i) {
    auto* inst = static_cast<TCreatedClass*>(Instances.GetItem(i));
    if (!inst->Freed) VM_Destroy(inst->Vars);
  }
  Instances.Clear();
  NoteObjectsGone();
  TM_Destroy(Types);
  Types = TM_Create(TypeRegistry);
  memo_.clear();
  memoGeneration_ = ~0ull;
  // The procedures stay until the next load; none may keep pointing at a freed class.
  for (uint32_t i = 0; i < Procedures->Count(); ++i) PM_Get(Procedures, i)->ClassType = nullptr;
}

TProcedure* TIfPasScript::AddFunction(TRegisteredProc callback, const std::string& header, void* ext) {
  TIfPascalParser p;
  TIFParserError perr;
  if (!p.SetText(header, perr)) return nullptr;
  // A type the header names but this engine does not know becomes an empty reference; the
  // reader's error is not left behind.
  TIFSError saved = Error;
  auto readType = [&]() -> uint32_t {
    TTypeRec* t = ReadType(p, false, std::string());
    Error = saved;
    return t ? t->Ref : 0;
  };
  bool isFunction = p.CurrTokenID() != CSTII_procedure;
  p.Next();
  if (p.CurrTokenID() != CSTI_Identifier) return nullptr;
  std::string name = p.GetToken();
  p.Next();
  std::string params;
  if (p.CurrTokenID() == CSTI_OpenRound) {
    p.Next();
    while (true) {
      const uint8_t mode = ReadParamMode(p);
      std::vector<std::string> names;
      while (true) {
        if (p.CurrTokenID() != CSTI_Identifier) return nullptr;
        names.push_back(p.GetToken());
        p.Next();
        if (p.CurrTokenID() == CSTI_Colon) break;
        if (p.CurrTokenID() != CSTI_Comma) return nullptr;
        p.Next();
      }
      p.Next();
      uint32_t ref = readType();
      for (const std::string& n : names) {
        params.push_back(static_cast<char>(mode));
        params += mi2s(static_cast<uint32_t>(n.size()));
        params += n;
        params += mi2s(ref);
      }
      if (p.CurrTokenID() == CSTI_CloseRound) {
        p.Next();
        break;
      }
      if (p.CurrTokenID() == CSTI_EOF) return nullptr;
      p.Next();
    }
  }
  uint32_t resultRef = 0;
  if (isFunction) {
    p.Next();
    resultRef = readType();
  }
  return PM_AddExt(Procedures, this, name, mi2s(resultRef) + params, nullptr, ext, callback);
}

TProcedure* TIfPasScript::AddClassFunction(const std::string& header, void* ext, TRegisteredMethod method) {
  TProcedure* p = AddFunction(nullptr, header, ext);
  if (!p) return nullptr;
  p->Mode = 2;
  p->Method = method.Code;
  p->ExtOwner = method.Data;
  return p;
}

bool TIfPasScript::RemoveFunction(TProcedure* proc) {
  for (uint32_t i = Procedures->Count(); i-- > 0;) {
    if (Procedures->GetItem(i) == proc) {
      Procedures->Delete(i);
      return true;
    }
  }
  return false;
}

TProcedure* TIfPasScript::GetFunction(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) {
    int32_t i = FindProcedure(FastUpperCase(name));
    return i < 0 ? nullptr : PM_Get(Procedures, static_cast<uint32_t>(i));
  }
  TTypeRec* cls = GetType(name.substr(0, dot));
  if (!cls || cls->Kind != CSV_Class) return nullptr;
  std::string method = "!" + FastUpperCase(name.substr(dot + 1));
  for (TTypeRec* t = cls; t && t->Kind == CSV_Class;) {
    auto* c = static_cast<TIFSClassType*>(t->Ext);
    if (!c) break;
    for (uint32_t i = 0; i < c->Methods.Count(); ++i) {
      auto* p = static_cast<TProcedure*>(c->Methods.GetItem(i));
      if (p->Name == method) return p;
    }
    t = c->Parent;
  }
  return nullptr;
}

TIfVariant* TIfPasScript::AddVariable(const std::string& name, const std::string& typeText, bool constant) {
  TIfPascalParser p;
  TIFParserError perr;
  if (!p.SetText(typeText, perr)) return nullptr;
  TIFSError saved = Error;
  TTypeRec* t = ReadType(p, false, std::string());
  Error = saved;
  if (!t) return nullptr;
  TIfVariant* v = CreateCajVariant(t);
  if (!v) return nullptr;
  if (constant) v->Flags |= 1;
  return VM_Add(Variables, v, FastUpperCase(name));
}

TIfVariant* TIfPasScript::GetVariable(const std::string& name) {
  if (hookAsked_) {
    if (!lentTexts_.empty()) GiveLentTextsBack();
    if (!pendingAppends_.empty()) KeepPendingAppends();
  }
  int32_t i = VM_Find(Variables, FastUpperCase(name));
  return i < 0 ? nullptr : VM_Get(Variables, static_cast<uint32_t>(i));
}

TTypeRec* TIfPasScript::GetType(const std::string& name) { return GetTypeLink(TM_Get(Types, FastUpperCase(name))); }

TIfVariant* TIfPasScript::CreateInteger(int32_t i) {
  TIfVariant* v = CreateCajVariant(AnonType(CSV_SInt32));
  v->V.ts32 = i;
  return v;
}

TIfVariant* TIfPasScript::CreateReal(long double x) {
  TIfVariant* v = CreateCajVariant(AnonType(CSV_Extended));
  v->V.textended = x;
  return v;
}

TIfVariant* TIfPasScript::CreateString(std::string s) {
  TIfVariant* v = CreateCajVariant(AnonType(CSV_String));
  v->Str = std::move(s);
  return v;
}

TIfVariant* TIfPasScript::CreateBool(bool b) {
  TIfVariant* v = CreateCajVariant(AnonType(CSV_Bool));
  v->V.tbool = b ? 1 : 0;
  return v;
}

TIfVariant* TIfPasScript::CreateVarType(TIfVariant* v) {
  TIfVariant* r = CreateCajVariant(AnonType(CSV_Var));
  r->Link = GetVarLink(v);
  return r;
}

namespace {

// Whether a fresh record's fields `dst` can take the values of `src`'s fields where they lie:
// as many, each of its source's own type, of a kind whose fresh value owns nothing (no element
// list, no nested value) and whose copy is its number, text and links.
bool FieldsTakeCopiesInPlace(const TIfList* dst, const TIfList* src) {
  if (!src || dst->Count() != src->Count()) return false;
  for (uint32_t i = 0; i < dst->Count(); ++i) {
    const auto* d = static_cast<const TIfVariant*>(dst->GetItem(i));
    auto* e = static_cast<TIfVariant*>(src->GetItem(i));
    if (!d || !e) return false;
    const TIfVariant* lv = GetVarLink(e);
    if (!lv || !lv->VType || d->VType != lv->VType) return false;
    const uint16_t k = lv->VType->Kind;
    if (k == CSV_Array || k == CSV_Record || k == CSV_Variant) return false;
  }
  return true;
}

// A copy of v of v's own type: scalars and strings as they are, arrays and records element
// by element, references by their links.
TIfVariant* CopyValue(TIfVariant* v) {
  TIfVariant* r = CreateCajVariant(v->VType);
  if (!r) return nullptr;
  r->Flags = 0;
  switch (v->VType->Kind) {
    case CSV_Array:
    case CSV_Record: {
      TIfList* dst = r->Elements();
      TIfList* src = v->Elements();
      if (v->VType->Kind == CSV_Record && FieldsTakeCopiesInPlace(dst, src)) {
        // The fresh fields hold nothing of their own: each takes its source's value as a copy
        // of it would hold it, without being given up and made again.
        for (uint32_t i = 0; i < dst->Count(); ++i) {
          auto* d = static_cast<TIfVariant*>(dst->GetItem(i));
          const TIfVariant* e = GetVarLink(static_cast<TIfVariant*>(src->GetItem(i)));
          d->V = e->V;
          d->Str = e->Str;
          d->Link = e->Link;
          d->Link2 = e->Link2;
          d->Link3 = e->Link3;
          d->PropFlags = e->PropFlags;
        }
        break;
      }
      // A record's fresh fields are replaced by copies of the source's.
      for (uint32_t i = 0; i < dst->Count(); ++i) DestroyCajVariant(static_cast<TIfVariant*>(dst->GetItem(i)));
      dst->Clear();
      TIfListAppender copies(dst, src ? src->Count() : 0);
      for (uint32_t i = 0; src && i < src->Count(); ++i) {
        TIfVariant* e = static_cast<TIfVariant*>(src->GetItem(i));
        TIfVariant* c = e ? CopyValue(GetVarLink(e)) : nullptr;
        if (c) copies.Add(c);
      }
      break;
    }
    case CSV_Variant: {
      auto* nested = static_cast<TIfVariant*>(v->Link);
      r->Link = nested ? CopyValue(nested) : nullptr;
      break;
    }
    default:
      r->V = v->V;
      r->Str = v->Str;
      r->Link = v->Link;
      r->Link2 = v->Link2;
      r->Link3 = v->Link3;
      r->PropFlags = v->PropFlags;
      break;
  }
  return r;
}

}  // namespace

TIfVariant* TIfPasScript::CopyVariant(TIfVariant* v) {
  if (!v) return nullptr;
  if (v->VType && v->VType->Kind == CSV_Property) {
    // A field-backed property reads its field; a getter needs the procedure caller.
    if (v->PropFlags & 4) return nullptr;
    auto* field = static_cast<TIfVariant*>(v->Link2);
    return field ? CopyValue(GetVarLink(field)) : nullptr;
  }
  if (!v->VType) return nullptr;
  return CopyValue(v);
}

void TIfPasScript::AddResource(TResourceFree freeProc, void* data) { Resources.push_back(TResource{freeProc, data}); }

void* TIfPasScript::FindResource(TResourceFree freeProc) const {
  for (size_t i = Resources.size(); i-- > 0;)
    if (Resources[i].FreeProc == freeProc) return Resources[i].Data;
  return nullptr;
}

bool TIfPasScript::IsValidResource(TResourceFree freeProc, void* data) const {
  for (const TResource& r : Resources)
    if (r.FreeProc == freeProc && r.Data == data) return true;
  return false;
}

void TIfPasScript::RemoveResource(void* data) {
  for (size_t i = Resources.size(); i-- > 0;) {
    if (Resources[i].Data == data) {
      Resources.erase(Resources.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

TProcedure* TIfPasScript::GetCurrProc() const {
  return CallStack.Count() ? static_cast<TProcedure*>(CallStack.GetItem(CallStack.Count() - 1)) : nullptr;
}

TProcedure* TIfPasScript::PopProcStack() {
  if (!CallStack.Count()) return nullptr;
  auto* p = static_cast<TProcedure*>(CallStack.GetItem(CallStack.Count() - 1));
  CallStack.Delete(CallStack.Count() - 1);
  return p;
}

TProcedure* TIfPasScript::GetInheritedProc(TProcedure* proc) {
  if (!proc || !proc->ClassType || proc->ClassType->Kind != CSV_Class) return nullptr;
  auto* c = static_cast<TIFSClassType*>(proc->ClassType->Ext);
  for (TTypeRec* t = c ? c->Parent : nullptr; t && t->Kind == CSV_Class;) {
    auto* pc = static_cast<TIFSClassType*>(t->Ext);
    if (!pc) break;
    for (uint32_t i = 0; i < pc->Methods.Count(); ++i) {
      auto* m = static_cast<TProcedure*>(pc->Methods.GetItem(i));
      if (m->Name == proc->Name) return m;
    }
    t = pc->Parent;
  }
  return nullptr;
}

std::string TIfPasScript::RemapDecl(const std::string& decl, const TIfPasScript& from) {
  // The other engine's references mean its own types: give each of them a reference here.
  std::string out = decl;
  auto remap = [&](uint32_t ref) -> uint32_t {
    TTypeRec* t = from.TypeOfRef(ref);
    if (!t) return 0;
    uint32_t mine = TypeRegistry->Register(t);
    foreignRefs_.push_back(mine);
    return mine;
  };
  if (out.size() >= 4) out.replace(0, 4, mi2s(remap(static_cast<uint32_t>(ms2i(out)))));
  ForEachParam(decl, [&](const DeclParam& p) {
    out.replace(p.refAt, 4, mi2s(remap(p.ref)));
    return true;
  });
  return out;
}

bool TIfPasScript::Attach2(TIfPasScript* other, bool freeIt) {
  if (!other || other == this || other->MainPos == -1 || !other->IsUnit) return false;
  std::string otherName = FastUpperCase(other->ModuleName);
  for (uint32_t i = 0; i < Attached.Count(); ++i)
    if (FastUpperCase(static_cast<TIfPasScript*>(Attached.GetItem(i))->ModuleName) == otherName) return false;
  other->FreeByOwner = freeIt;
  for (uint32_t i = 0; i < other->Types->List.Count(); ++i) {
    auto* t = static_cast<TTypeRec*>(other->Types->List.GetItem(i));
    if (!t->Ident.empty() && !TM_Get(Types, t->Ident)) TM_Add(Types, t->Ident, CSV_TypeCopy, t);
  }
  for (uint32_t i = 0; i < VM_Count(other->Variables); ++i) {
    std::string name = VM_GetName(other->Variables, i);
    if (VM_Find(Variables, name) >= 0) continue;
    TIfVariant* ref = CreateCajVariant(AnonType(CSV_Var));
    ref->Link = VM_Get(other->Variables, i);
    VM_Add(Variables, ref, name);
  }
  for (uint32_t i = 0; i < other->Procedures->Count(); ++i) {
    TProcedure* src = PM_Get(other->Procedures, i);
    auto* p = new TProcedure(*src);
    p->Decl = RemapDecl(src->Decl, *other);
    Procedures->Add(p);
  }
  Attached.Add(other);
  return true;
}

bool TIfPasScript::RecordRunLine(uint16_t code) {
  // An error an operator recorded while its expression went on (14 from `not` on a REAL) is
  // still pending when a method of that expression calls the hook; the hook's "go on" must
  // not clear it, or the failed run would end as a success whenever a hook is set.
  if (code == 0 && Error.ErrorCode != 0) return true;
  RunError(this, code);
  return Error.ErrorCode != 0;
}

void TIfPasScript::RunHostCode(TProcedure* proc, TIfList* params, TIfVariant* res) {
  uint16_t code;
  {
    TCallFrame frame(*this, proc, params);
    if (proc->Mode == 1 && proc->Callback)
      code = proc->Callback(proc->Owner, Id, proc, params, res);
    else if (proc->Mode == 2 && proc->Method)
      code = proc->Method(proc->ExtOwner, proc->Owner, Id, proc, params, res);
    else
      code = ENotSupportedCommand;
  }
  // `exit` in a host function only ends it.
  if (code == EExitCommand) code = 0;
  // A success clears the error record; one already clear (the usual case) is left as it is.
  if (code == 0 && Error.ErrorCode == 0 && Error.ErrorPosition == -1 && Error.ErrorParam.empty() &&
      Error.ErrorModule.empty())
    return;
  RunError(this, code);
}

bool TIfPasScript::CallHostFunction(TProcedure* proc, TIfList* params, TIfVariant** result) {
  *result = nullptr;
  TIfVariant* res = nullptr;
  uint32_t resultRef = static_cast<uint32_t>(ms2i(proc->Decl));
  if (resultRef) res = CreateCajVariant(TypeOfRef(resultRef));
  RunHostCode(proc, params, res);
  VM_Destroy(params);
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(res);
    return false;
  }
  *result = res;
  return true;
}

}  // namespace script
