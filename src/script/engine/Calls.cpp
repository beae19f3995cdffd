// Procedure calls: arguments read from the tokens or handed over as values, host functions
// and script bodies.
#include "script/engine/ArgumentList.h"
#include "script/engine/Engine.h"
#include "script/engine/Operators.h"

namespace script {

// A var or const argument's value must be of the parameter's very type, unless the
// parameter takes any array or any value.
bool VarArgumentFits(TIfVariant* v, TTypeRec* want) {
  // Only the wanted type is resolved here; callers pass the value already taken through
  // GetVarLink.
  want = GetTypeLink(want);
  if (!v || !v->VType || !want) return false;
  if (want->Kind == CSV_Var) return true;
  if (want->Kind == CSV_Array && !want->Ext) return v->VType->Kind == CSV_Array;
  // Compares type records by identity: a reference shares the caller's storage, so no conversion
  // is possible.
  return v->VType == want;
}

// Returns 0 when the argument is accepted. Bit 1 of Flags marks a value as read-only and is tested
// on both the entry and what it links to, so a const parameter cannot be passed on as var.
uint16_t VarArgumentRefusal(TIfVariant* var, TTypeRec* want, bool isConst) {
  if (!isConst && (!var || (var->Flags & 1) || (GetVarLink(var)->Flags & 1))) return EVariableExpected;
  if (!var || !VarArgumentFits(GetVarLink(var), want)) return ETypeMismatch;
  return 0;
}

namespace {

// The parameter's mode (0 value, 1 var, 2 const) and its name.
uint8_t ParamMode(const std::string& decl, int32_t i, std::string& name) {
  // The mode is the first character of the declared name: "!X" gives 1 and "X", "^X" gives 2 and
  // "X".
  name = IntProcDefName(decl, i);
  if (!name.empty() && name[0] == '!') {
    name.erase(0, 1);
    return 1;
  }
  if (!name.empty() && name[0] == '^') {
    name.erase(0, 1);
    return 2;
  }
  return 0;
}

}  // namespace

bool TIfPasScript::ReadParams(TIfList* withList, const std::string& decl, TIfList* vars, TIfList* locals) {
  // The header read once and kept: the entry stays while the arguments' own calls read theirs.
  const std::vector<TDeclParam>& params = DeclParamsOf(decl).Params;
  // Entries join vars in declaration order. After a failure those already added stay there, and
  // the caller destroys them with the list.
  return ReadArgumentList(*this, static_cast<int32_t>(params.size()), [&](int32_t i) {
    const TDeclParam& param = params[static_cast<size_t>(i)];
    const uint8_t mode = param.Mode;
    const std::string& name = param.Name;
    TTypeRec* type = TypeOfRef(param.Ref);
    if (mode == 0) {
      TIfVariant* v = CreateCajVariant(type);
      if (!v) {
        RunError(ETypeMismatch);
        return false;
      }
      // Added before it is evaluated, so the list already owns it if calc fails.
      VM_Add(vars, v, name);
      return calc(withList, locals, v, CSTI_CloseRound);
    }
    TIfVariant* v = nullptr;
    // A result of 2 means v is a temporary owned here: it must be destroyed or handed to the list
    // on each path. Otherwise v belongs to someone else.
    int r = GetIdentifier(withList, locals, v, 1);
    if (r == 0) return false;
    if (mode == 1) {
      if (r == 2 || (v->Flags & 1) || (GetVarLink(v)->Flags & 1)) {
        if (r == 2) DestroyCajVariant(v);
        RunError(EVariableExpected);
        return false;
      }
      if (!VarArgumentFits(GetVarLink(v), type)) {
        RunError(ETypeMismatch);
        return false;
      }
      // The entry is a reference, so what the body assigns reaches the caller's variable.
      VM_Add(vars, CreateVarType(v), name);
    } else {
      if (!v || !VarArgumentFits(GetVarLink(v), type)) {
        if (r == 2) DestroyCajVariant(v);
        RunError(ETypeMismatch);
        return false;
      }
      // A temporary moves into the list itself; a variable is only referenced.
      TIfVariant* entry = r == 2 ? v : CreateVarType(v);
      // The mark is set on the entry and not on the variable behind it, which stays writable for
      // the caller.
      entry->Flags |= 1;
      VM_Add(vars, entry, name);
    }
    return true;
  });
}

// Runs a script body on this engine's own parser. The returned result belongs to the caller. With
// resultInList the list holds the result itself during the run; otherwise it holds a reference and
// the result lives outside.
TIfVariant* TIfPasScript::CallBody(TProcedure* proc, TIfList* vars, TCreatedClass* self, bool resultInList) {
  TIfVariant* res = nullptr;
  // Parameter 0 of a declaration is the result type; a procedure has none and returns null.
  if (TTypeRec* rt = IntProcDefParam(*this, proc->Decl, 0)) {
    res = CreateCajVariant(rt);
    VM_Add(vars, resultInList ? res : CreateVarType(res), "RESULT");
  }
  bool ok = true;
  TIfList* with = nullptr;
  {
    TCallFrame frame(*this, proc, vars);
    // The body moves the parser, so the position is put back afterwards for the caller to read on
    // after its call.
    const int32_t saved = Parser.CurrentIndex();
    Parser.SetCurrTokenPos(proc->Entry);
    // Local variables join the same list as the parameters and RESULT.
    if (Parser.CurrTokenID() == CSTII_var) ok = ProcessVars(vars);
    if (ok) {
      if (proc->ClassType && VM_Count(vars) > 0) {
        // Fields, properties and methods of the instance are reached unqualified.
        with = new TIfList();
        // Relies on SELF being entry 0, as DoProc and RunScriptProc arrange.
        with->Add(CreateVarType(VM_Get(vars, 0)));
      }
      // A negative value means the body was not run this way, and RunBegin runs it; otherwise 1 is
      // success.
      const int ran = with ? RunMethodBody(proc, with, vars, self) : -1;
      ok = ran >= 0 ? ran == 1 : RunBegin(with, vars, false);
      // Exit travels as an error to unwind the nested statements; here it is cleared and counts as
      // a normal end.
      if (!ok && Error.ErrorCode == EExitCommand) {
        RunError(this, 0);
        ok = true;
      }
    }
    if (with) {
      for (uint32_t i = 0; i < with->Count(); ++i) DestroyCajVariant(static_cast<TIfVariant*>(with->GetItem(i)));
      delete with;
    }
    Parser.SetCurrentIndex(saved);
  }
  // The result outlives the list, so its entry is taken out before the return.
  if (resultInList && res) {
    int32_t i = VM_Find(vars, "RESULT");
    if (i >= 0) VM_Delete(vars, static_cast<uint32_t>(i));
  }
  if (!ok) {
    DestroyCajVariant(res);
    return nullptr;
  }
  return res;
}

// Calls a procedure met in the tokens. Host functions (modes 1 and 2) first try KeptHostCall; if
// that declines, arguments are read into a new list, with SELF ahead of them for a method.
TIfVariant* TIfPasScript::DoProc(TIfList* withList, TIfList* locals, TCreatedClass* self, TProcedure* proc) {
  if (proc->Mode == 1 || proc->Mode == 2) {
    TIfVariant* kept = nullptr;
    if (KeptHostCall(withList, locals, self, proc, kept)) return kept;
  }
  TIfList* vars = VM_Create();
  if (proc->ClassType) {
    TIfVariant* s = CreateCajVariant(proc->ClassType);
    s->Link = self;
    // Read-only, so the body cannot assign to SELF.
    s->Flags |= 1;
    VM_Add(vars, s, "SELF");
  }
  if (!ReadParams(withList, proc->Decl, vars, locals)) {
    VM_Destroy(vars);
    return nullptr;
  }
  if (proc->Mode == 1 || proc->Mode == 2) {
    TIfVariant* res = nullptr;
    CallHostFunction(proc, vars, &res);  // destroys vars
    return res;
  }
  TIfVariant* res = nullptr;
  // A procedure of another script runs on that script's engine, and its error is copied here
  // because this engine's callers look only at their own Error.
  if (proc->Owner && proc->Owner != this) {
    auto* other = static_cast<TIfPasScript*>(proc->Owner);
    res = other->RunScriptProc(proc, vars);
    if (other->Error.ErrorCode != 0) {
      RunError2(this, other->Error.ErrorCode, other->Error.ErrorParam);
      DestroyCajVariant(res);
      res = nullptr;
    }
  } else {
    res = CallBody(proc, vars, self, false);
  }
  VM_Destroy(vars);
  return res;
}

// Calls a procedure with ready values instead of tokens. The list stays the caller's, but its
// entries are renamed and may be converted. Null means an error or a procedure without result;
// Error tells which.
TIfVariant* TIfPasScript::RunScriptProc(TProcedure* proc, TIfList* params) {
  THookRunsScript hookRuns(*this);
  // An old error must go first, since the code left at the end decides whether the call succeeded.
  RunError(this, 0);
  // The position holds the index of the refused parameter, from 0, or -1 when the fault is not in
  // one parameter.
  auto failAt = [&](uint16_t code, int32_t pos) -> TIfVariant* {
    RunError(code);
    Error.ErrorPosition = pos;
    return nullptr;
  };
  if (!proc) return failAt(EUnknownIdentifier, -1);
  if (proc->Mode == 0 && proc->Owner && proc->Owner != this) {
    auto* other = static_cast<TIfPasScript*>(proc->Owner);
    TIfVariant* res = other->RunScriptProc(proc, params);
    if (other->Error.ErrorCode != 0) {
      RunError2(this, other->Error.ErrorCode, other->Error.ErrorParam);
      DestroyCajVariant(res);
      return nullptr;
    }
    return res;
  }
  const int32_t n = IntProcDefParamCount(proc->Decl);
  const uint32_t offset = proc->ClassType ? 1 : 0;
  TIfVariant* givenSelf = nullptr;
  TIfVariant* substitute = nullptr;
  if (proc->ClassType) {
    if (VM_Count(params) == 0 || VM_GetName(params, 0) != "SELF") return failAt(EParameterError, -1);
    givenSelf = VM_Get(params, 0);
    TIfVariant* s = GetVarLink(givenSelf);
    if (s->VType != GetTypeLink(proc->ClassType)) {
      substitute = CreateCajVariant(proc->ClassType);
      substitute->Link = s->Link;
      substitute->Flags |= 1;
      VM_Set(params, 0, substitute);
    }
  }
  auto putBack = [&]() {
    if (substitute) {
      VM_Set(params, 0, givenSelf);
      DestroyCajVariant(substitute);
    }
  };
  // A method with 2 parameters needs 3 entries, SELF included.
  if (VM_Count(params) != static_cast<uint32_t>(n) + offset) {
    putBack();
    return failAt(EParameterError, -1);
  }
  std::string name;
  // Counts from 1 because 0 is the result. Parameter 1 is entry 0 of a plain procedure and entry 1
  // of a method.
  for (int32_t i = 1; i <= n; ++i) {
    const uint32_t idx = static_cast<uint32_t>(i - 1) + offset;
    const uint8_t mode = ParamMode(proc->Decl, i, name);
    TTypeRec* type = IntProcDefParam(*this, proc->Decl, i);
    TIfVariant* entry = VM_Get(params, idx);
    bool ok;
    if (mode == 0) {
      ok = MakeCompat(entry, type);
      if (!ok) RunError(this, 0);  // the index below is the error to report
    } else {
      // Var and const entries must arrive as references to a value; a bare value is refused.
      ok = entry && entry->VType && entry->VType->Kind == CSV_Var && entry->Link &&
           VarArgumentFits(GetVarLink(entry), type);
      if (ok && mode == 2) entry->Flags |= 1;
    }
    if (!ok) {
      putBack();
      return failAt(EParameterError, i - 1);
    }
    // The body finds its parameters by their declared names, whatever names the caller gave.
    VM_SetName(params, idx, name);
  }
  TIfVariant* res = nullptr;
  if (proc->Mode == 1 || proc->Mode == 2) {
    if (TTypeRec* rt = IntProcDefParam(*this, proc->Decl, 0)) res = CreateCajVariant(rt);
    RunHostCode(proc, params, res);
  } else {
    // The list belongs to the caller, so CallBody is told to remove RESULT again.
    res = CallBody(proc, params, givenSelf ? static_cast<TCreatedClass*>(GetVarLink(givenSelf)->Link) : nullptr, true);
    if (Error.ErrorCode == 0) RunError(this, 0);
  }
  putBack();
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(res);
    return nullptr;
  }
  return res;
}

// Runs the inherited method with copies of the current method's SELF and parameters, and returns
// the error code, 0 for success.
uint16_t TIfPasScript::RunInherited(TProcedure* proc, TIfList* vars, TIfVariant* result) {
  TProcedure* inherited = GetInheritedProc(proc);
  if (!inherited) {
    RunError(EUnknownIdentifier);
    return Error.ErrorCode;
  }
  const int32_t n = IntProcDefParamCount(inherited->Decl);
  TIfList* args = VM_Create();
  // Takes n + 1 entries: SELF and the n parameters at the front of vars. RESULT and locals lie
  // behind them and are left out.
  for (int32_t i = 0; i <= n; ++i) {
    TIfVariant* c = CopyVariant(VM_Get(vars, static_cast<uint32_t>(i)));
    // A missing entry leaves the list short, for RunScriptProc's count check to refuse.
    if (!c) continue;
    VM_Add(args, c, i == 0 ? std::string("SELF") : VM_GetName(vars, static_cast<uint32_t>(i)));
  }
  TIfVariant* res = RunScriptProc(inherited, args);
  VM_Destroy(args);
  if (Error.ErrorCode != 0) {
    DestroyCajVariant(res);
    return Error.ErrorCode;
  }
  if (res) {
    // The value is assigned to the caller's result, if one was given, and the temporary is then
    // destroyed in either case.
    if (result) Perform(this, result, res, PtSet);
    DestroyCajVariant(res);
  }
  return Error.ErrorCode;
}

}  // namespace script
