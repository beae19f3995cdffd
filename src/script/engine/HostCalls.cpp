// Library functions called from the tokens with a kept argument table. DoProc builds a table
// for each call (SELF for a method, a fresh value per parameter, each named), reads the
// arguments into it, runs the function and destroys the table: in a loop that calls a string
// list's Add or GetItem, making and giving up the table costs more than the function's work.
// Here a function whose parameters are all values of plain kinds (their fresh value owns
// nothing) gets a table once, whose values are made fresh again after each call; everything
// else (the arguments read from the tokens, the function's call frame, its result value, the
// errors and where they are raised) is what DoProc does.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "script/engine/ArgumentList.h"
#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace script {

namespace {

// A parameter kind whose fresh value owns nothing: numbers, characters, texts, truth values.
bool PlainValueKind(const TTypeRec* t) { return t && t->Kind >= CSV_UByte && t->Kind <= CSV_Bool; }

// A kept table of one library function.
struct TKeptTable {
  TIfList* table = nullptr;
  // The entries as made, SELF first for a method: a function that changed the table leaves
  // it to be given up rather than kept.
  std::vector<TIfVariant*> entries;
  std::vector<TTypeRec*> types;  // each parameter's type (after GetTypeLink) as made
  TTypeRec* selfType = nullptr;
  std::string decl;   // the header the table was made for
  bool busy = false;  // a call reading or running in it: another call takes DoProc's way
  bool stale = false; // let go while busy: given up when that call ends
  // A StringList method run directly on its list (RunListMethod) once its DATA entry is
  // known: the entry's place in the objects of `dataClass` and its name there, found by name
  // for the tables as they stood (the stamp CheckMemberMemo keeps its own lookups by).
  TListMethod list = kListNone;
  TTypeRec* dataClass = nullptr;
  uint32_t dataSlot = 0;
  std::string dataName;
  uint64_t dataGeneration = 0;
  const void* dataTypes = nullptr;
  uint32_t dataTypeCount = 0;
  uint64_t dataProcVersion = 0;
};

}  // namespace

struct TIfPasScript::THostCallStore {
  using TKept = TKeptTable;
  std::unordered_map<const TProcedure*, TKept> byProc;
  std::unordered_map<const TProcedure*, std::string> refused;  // by header: not one of these
};

namespace {

// Gives up a kept table without reading its values' types, which may be gone: their fresh
// values own nothing.
void FreeKeptTable(TIfList* table) {
  if (!table) return;
  for (uint32_t i = 0; i < VM_Count(table); ++i) {
    TIfVariant* v = VM_Get(table, i);
    if (!v) continue;
    v->VType = nullptr;
    v->Link = nullptr;
  }
  VM_Destroy(table);
}

using TKept = TKeptTable;

// The list's DATA entry found on SELF where the class's handler finds it, kept for the objects
// of that class while the tables stand as they stood (CheckMemberMemo's stamp): the handler
// looks it up by name at every call.
void KeepListData(TIfPasScript& e, TKept& kept, TProcedure* proc, TCreatedClass* self) {
  kept.dataClass = nullptr;
  if (!self || self->Freed || !self->Vars || kept.entries.empty()) return;
  TIfVariant* const entry = StringListDataEntry(e, kept.entries[0], proc->ClassType);
  if (!entry) return;
  for (uint32_t i = 0; i < self->Vars->Count(); ++i) {
    auto* nv = static_cast<TIFNamedVariable*>(self->Vars->GetItem(i));
    if (!nv || nv->Value != entry) continue;
    kept.dataClass = self->ClassType;
    kept.dataSlot = i;
    kept.dataName = nv->Name;
    kept.dataGeneration = e.Parser.Generation();
    kept.dataTypes = e.Types;
    kept.dataTypeCount = e.Types ? e.Types->List.Count() : 0;
    kept.dataProcVersion = e.Procedures ? e.Procedures->Version() : 0;
    return;
  }
}

// The method run on SELF's list where its DATA entry is the one kept; the error record left as
// RunHostCode leaves it. False, nothing done, for anything else (the handler's way).
bool RunKeptListMethod(TIfPasScript& e, TKept& kept, TCreatedClass* self, TIfVariant* res) {
  if (!kept.dataClass || !self || self->Freed || !self->Vars || self->ClassType != kept.dataClass ||
      kept.dataGeneration != e.Parser.Generation() || kept.dataTypes != e.Types ||
      kept.dataTypeCount != (e.Types ? e.Types->List.Count() : 0) ||
      kept.dataProcVersion != (e.Procedures ? e.Procedures->Version() : 0) || kept.dataSlot >= self->Vars->Count())
    return false;
  auto* nv = static_cast<TIFNamedVariable*>(self->Vars->GetItem(kept.dataSlot));
  if (!nv || !nv->Value || nv->Name != kept.dataName) return false;
  TIfVariant* const data = GetVarLink(nv->Value);
  if (!data) return false;
  const uint16_t code = RunListMethod(e, kept.list, data, kept.entries.data() + 1, res, true);
  // As RunHostCode ends.
  if (code == 0 && e.Error.ErrorCode == 0 && e.Error.ErrorPosition == -1 && e.Error.ErrorParam.empty() &&
      e.Error.ErrorModule.empty())
    return true;
  e.RunError(&e, code);
  return true;
}

}  // namespace

void TIfPasScript::THostCallStoreFree::operator()(THostCallStore* s) const {
  if (!s) return;
  for (auto& [proc, kept] : s->byProc) FreeKeptTable(kept.table);
  delete s;
}

void TIfPasScript::DropHostCallTables() {
  if (!hostCalls_) return;
  THostCallStore& st = *hostCalls_;
  st.refused.clear();
  for (auto it = st.byProc.begin(); it != st.byProc.end();) {
    if (it->second.busy) {
      it->second.stale = true;
      ++it;
    } else {
      FreeKeptTable(it->second.table);
      it = st.byProc.erase(it);
    }
  }
}

bool TIfPasScript::KeptHostCall(TIfList* withList, TIfList* locals, TCreatedClass* self, TProcedure* proc,
                                TIfVariant*& res) {
  res = nullptr;
  // A kept form as the others are: the plain token walk makes every call's table afresh.
  if (!CompiledStatements) return false;
  if (!hostCalls_) hostCalls_.reset(new THostCallStore());
  THostCallStore& st = *hostCalls_;
  if (auto r = st.refused.find(proc); r != st.refused.end() && r->second == proc->Decl) return false;
  const std::vector<TDeclParam>& params = DeclParamsOf(proc->Decl).Params;
  const size_t n = params.size();
  TTypeRec* const selfType = proc->ClassType ? GetTypeLink(proc->ClassType) : nullptr;
  if (proc->ClassType && !selfType) return false;
  auto found = st.byProc.find(proc);
  if (found != st.byProc.end() && (found->second.stale || found->second.decl != proc->Decl)) {
    // Another function at the same place, or one let go: made again below.
    if (found->second.busy) return false;
    FreeKeptTable(found->second.table);
    st.byProc.erase(found);
    found = st.byProc.end();
  }
  if (found == st.byProc.end()) {
    // Only value parameters of plain kinds; any other function always takes DoProc's way.
    bool plain = true;
    for (const TDeclParam& p : params) plain = plain && p.Mode == 0 && PlainValueKind(GetTypeLink(TypeOfRef(p.Ref)));
    if (!plain) {
      st.refused[proc] = proc->Decl;
      return false;
    }
    THostCallStore::TKept made;
    made.decl = proc->Decl;
    made.selfType = selfType;
    made.table = VM_Create();
    if (selfType) {
      TIfVariant* s = CreateCajVariant(selfType);
      s->Flags |= 1;
      VM_Add(made.table, s, "SELF");
      made.entries.push_back(s);
    }
    for (const TDeclParam& p : params) {
      TTypeRec* t = GetTypeLink(TypeOfRef(p.Ref));
      TIfVariant* v = CreateCajVariant(t);
      VM_Add(made.table, v, p.Name);
      made.entries.push_back(v);
      made.types.push_back(t);
    }
    made.list = ListMethodOf(proc);
    found = st.byProc.emplace(proc, std::move(made)).first;
  }
  THostCallStore::TKept& kept = found->second;
  if (kept.busy) return false;
  // The types as they stand now: one gone or another in its place takes DoProc's way, which
  // reports it as it does.
  if (kept.selfType != selfType) return false;
  for (size_t i = 0; i < n; ++i)
    if (GetTypeLink(TypeOfRef(params[i].Ref)) != kept.types[i]) return false;
  TIfList* const table = kept.table;
  const uint32_t first = selfType ? 1 : 0;
  if (selfType) kept.entries[0]->Link = self;

  // Every way out: the values made fresh for the next call (a long text let go), the table
  // given up where the function changed it or it was let go meanwhile.
  struct TRelease {
    THostCallStore& st;
    const TProcedure* proc;
    THostCallStore::TKept& kept;
    ~TRelease() {
      kept.busy = false;
      bool same = VM_Count(kept.table) == kept.entries.size();
      for (size_t i = 0; same && i < kept.entries.size(); ++i) same = VM_Get(kept.table, static_cast<uint32_t>(i)) == kept.entries[i];
      if (!same || kept.stale) {
        if (same) FreeKeptTable(kept.table);
        else VM_Destroy(kept.table);  // what the function left, given up as DoProc gives it up
        st.byProc.erase(proc);
        return;
      }
      const size_t first = kept.selfType ? 1 : 0;
      if (first) {
        TIfVariant* s = kept.entries[0];
        s->VType = kept.selfType;
        s->Link = s->Link2 = s->Link3 = nullptr;
        s->Flags = 1;
      }
      for (size_t i = first; i < kept.entries.size(); ++i) {
        TIfVariant* v = kept.entries[i];
        v->VType = kept.types[i - first];
        v->Link = v->Link2 = v->Link3 = nullptr;
        v->PropFlags = 0;
        v->Flags = 0;
        std::memset(static_cast<void*>(&v->V), 0, sizeof v->V);
        if (v->Str.capacity() > 65536) std::string().swap(v->Str);
        else v->Str.clear();
      }
    }
  } release{st, proc, kept};
  kept.busy = true;

  // The arguments as ReadParams reads value arguments.
  if (!ReadArgumentList(*this, static_cast<int32_t>(n), [&](int32_t i) {
        return calc(withList, locals, kept.entries[first + static_cast<uint32_t>(i)], CSTI_CloseRound);
      }))
    return true;
  // As CallHostFunction runs it.
  if (const auto resultRef = static_cast<uint32_t>(ms2i(proc->Decl))) res = CreateCajVariant(TypeOfRef(resultRef));
  if (kept.list != kListNone) {
    if (RunKeptListMethod(*this, kept, self, res)) {
      if (Error.ErrorCode != 0) {
        DestroyCajVariant(res);
        res = nullptr;
      }
      return true;
    }
    RunHostCode(proc, table, res);
    if (Error.ErrorCode == 0) KeepListData(*this, kept, proc, self);
  } else {
    RunHostCode(proc, table, res);
  }
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(res);
    res = nullptr;
  }
  return true;
}

}  // namespace script
