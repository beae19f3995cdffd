// Loading a script: one pass over the tokens that registers the heading, used units, types,
// constants, variables and procedures, steps over bodies and stops at the main block.
#include <algorithm>
#include <charconv>

#include "script/engine/Engine.h"
#include "script/engine/Operators.h"

namespace script {

// Resets the error state, tokenizes the text and, if that works, runs the declaration pass in
// LoadData. A tokenizer failure never reaches that pass: its kind is mapped to an engine error
// code, with ESyntaxError for kinds not listed.
void TIfPasScript::SetText(const std::string& text) {
  RunError(this, 0);
  TIFParserError perr;
  if (!Parser.SetText(text, perr)) {
    uint16_t code = perr.Kind == iCommentError ? ECommentError
                    : perr.Kind == iStringError ? EStringError
                    : perr.Kind == iCharError   ? ECharError
                                                : ESyntaxError;
    // MainPos at -1 means there is no main block to start. The error fields are filled directly
    // because the position has to come from perr, where the tokenizer stopped.
    MainPos = -1;
    Error.ErrorCode = code;
    Error.ErrorPosition = perr.Position;
    Error.ErrorParam.clear();
    Error.ErrorModule = ModuleName;
    return;
  }
  LoadData();
}

// The counterpart of SetText for data the parser can load directly. A rejected load gives no
// position or kind, so the error is a custom message. A successful one goes through the same
// LoadData pass, so declarations are registered again from the tokens.
void TIfPasScript::SetPData(const std::string& data) {
  RunError(this, 0);
  if (!Parser.SetData(data)) {
    MainPos = -1;
    RunError2(this, ECustomError, "Could not load PData");
    return;
  }
  LoadData();
}

// Returns the procedure's position in Procedures, or -1. The name index is kept between calls and
// brought up to date here, so code that changes the list must also change its version.
int32_t TIfPasScript::FindProcedure(const std::string& name) {
  // Appends since the last look are added to the index; any other change rebuilds it.
  const uint64_t version = Procedures->Version();
  const uint32_t count = Procedures->Count();
  if (version != procIndexVersion_) {
    uint32_t from = 0;
    // Equal growth of version and count means only appends happened. With version 10 and count 4
    // indexed, finding 12 and 6 adds just entries 4 and 5. A removal followed by an append gives
    // version 12 but count 4, so positions may have moved and the index is rebuilt. The value ~0
    // marks an index that was never filled.
    if (procIndexVersion_ != ~0ull && count >= procIndexCount_ && version - procIndexVersion_ == count - procIndexCount_)
      from = procIndexCount_;
    else
      procIndex_.clear();
    for (uint32_t i = from; i < count; ++i) {
      TProcedure* p = PM_Get(Procedures, i);
      // Methods declared in a class carry hash 0 and are never found by name.
      if (p->NameHash == MKHash(p->Name)) procIndex_.emplace(p->Name, i);
    }
    procIndexVersion_ = version;
    procIndexCount_ = count;
  }
  auto it = procIndex_.find(name);
  return it == procIndex_.end() ? -1 : static_cast<int32_t>(it->second);
}

// Tells whether a name is taken by SELF, a unit, a procedure, a type or a variable. With
// withGlobals false a global variable does not count, so a name in another list may hide it. The
// list may be null, and SELF is matched in upper case only.
bool TIfPasScript::IdentifierExists(bool withGlobals, TIfList* list, const std::string& name) {
  if (name == "SELF") return true;
  for (uint32_t i = 0; i < Units.Count(); ++i)
    if (Units.GetItem(i) == name) return true;
  if (FindProcedure(name) >= 0) return true;
  if (withGlobals && VM_Find(Variables, name) >= 0) return true;
  if (TM_Get(Types, name)) return true;
  return list && VM_Find(list, name) >= 0;
}

// Rebuilds the script's whole state from the tokens. Everything from an earlier load is dropped
// first, then the built-in types and constants go in, then the SYSTEM unit, and only then are the
// script's own declarations read, so that they are checked for clashes against the built-in names.
void TIfPasScript::LoadData() {
  Cleanup();
  IsUnit = false;
  ModuleName = "MAIN";
  Units.Clear();
  VM_Clear(Variables);
  PM_Clear(Procedures);
  enumsAt_.clear();
  MainPos = -1;
  AddStandard();
  // This lookup relies on AddStandard having registered the basic types just before.
  TTypeRec* boolean = TM_Get(Types, "BOOLEAN");
  TIfVariant* t = CreateCajVariant(boolean);
  t->V.tbool = 1;
  // The same flag bit that ProcessConsts sets on script constants, so TRUE, FALSE and NIL are
  // marked like them.
  t->Flags = 1;
  VM_Add(Variables, t, "TRUE");
  TIfVariant* f = CreateCajVariant(boolean);
  f->Flags = 1;
  VM_Add(Variables, f, "FALSE");
  // NIL gets an anonymous CSV_Special type. The operators recognise that kind on the right-hand
  // side and treat it as an empty reference for classes, class references, procedure variables and
  // external objects.
  TIfVariant* nil = CreateCajVariant(TM_Add(Types, "", CSV_Special, nullptr));
  nil->Flags = 1;
  VM_Add(Variables, nil, "NIL");
  Units.Add("SYSTEM");
  if (OnUses) OnUses(Id, this, "SYSTEM");
  // Clears whatever error the setup steps may have left, so that an error seen after this point
  // comes from the script's own text.
  RunError(this, 0);
  MainPos = -1;

  Parser.SetCurrentIndex(0);
  // A heading is accepted only as the first declaration and a uses clause only once, before the
  // other sections. The heading clears just its own flag, so uses may still follow it, while the
  // other sections clear both.
  bool headingAllowed = true, usesAllowed = true;
  // Each case leaves the parser on the first token after its declaration and continues the loop.
  // An error returns at once with MainPos still -1. Running out of tokens without a main block
  // ends the loop without setting an error, and MainPos stays -1 there too.
  while (Parser.CurrTokenID() != CSTI_EOF) {
    switch (Parser.CurrTokenID()) {
      case CSTII_program:
      case CSTII_Unit: {
        if (!headingAllowed) {
          RunError(EBeginExpected);
          return;
        }
        // The keyword must be remembered before Next moves on, because IsUnit is set only once the
        // whole heading has been accepted.
        const bool unit = Parser.CurrTokenID() == CSTII_Unit;
        Parser.Next();
        if (Parser.CurrTokenID() != CSTI_Identifier) {
          RunError(EIdentifierExpected);
          return;
        }
        ModuleName = Parser.GetToken();
        Parser.Next();
        if (Parser.CurrTokenID() != CSTI_SemiColon) {
          RunError(ESemicolonExpected);
          return;
        }
        Parser.Next();
        if (unit) IsUnit = true;
        headingAllowed = false;
        continue;
      }
      case CSTII_uses: {
        if (!usesAllowed) {
          RunError(EBeginExpected);
          return;
        }
        headingAllowed = usesAllowed = false;
        Parser.Next();
        while (true) {
          if (Parser.CurrTokenID() == CSTI_EOF) {
            RunError(EUnexpectedEndOfFile);
            return;
          }
          if (Parser.CurrTokenID() != CSTI_Identifier) {
            RunError(EIdentifierExpected);
            return;
          }
          std::string unitName = Parser.GetToken();
          // Unit names share one name space with types, variables and procedures. SYSTEM was added
          // before the pass, so naming it again in a uses clause is reported as a duplicate.
          if (IdentifierExists(true, nullptr, unitName)) {
            RunError(EDuplicateIdentifier);
            return;
          }
          Units.Add(unitName);
          // Units are supplied by the host through OnUses, so without that callback no unit can be
          // resolved. A result of 0 means the unit was accepted; any other value becomes the error
          // code.
          if (!OnUses) {
            RunError2(this, EUnknownIdentifier, unitName);
            return;
          }
          uint16_t code = OnUses(Id, this, unitName);
          if (code) {
            RunError(code);
            return;
          }
          Parser.Next();
          if (Parser.CurrTokenID() == CSTI_EOF) {
            RunError(EUnexpectedEndOfFile);
            return;
          }
          if (Parser.CurrTokenID() == CSTI_SemiColon) {
            Parser.Next();
            break;
          }
          if (Parser.CurrTokenID() != CSTI_Comma) {
            RunError(ESemicolonExpected);
            return;
          }
          Parser.Next();
        }
        continue;
      }
      case CSTII_type:
        headingAllowed = usesAllowed = false;
        Parser.Next();
        // At least one declaration must follow the keyword, and the section goes on for as long as
        // the next token is an identifier. The section keywords are tokens of their own, so they
        // end it without a separate check.
        do {
          if (Parser.CurrTokenID() != CSTI_Identifier) {
            RunError(EIdentifierExpected);
            return;
          }
          std::string name = Parser.GetToken();
          if (IdentifierExists(true, nullptr, name)) {
            RunError(EDuplicateIdentifier);
            return;
          }
          Parser.Next();
          if (Parser.CurrTokenID() != CSTI_Equal) {
            RunError(EIsExpected);
            return;
          }
          Parser.Next();
          if (!ReadType(Parser, true, name)) return;
          if (Parser.CurrTokenID() != CSTI_SemiColon) {
            RunError(ESemicolonExpected);
            return;
          }
          Parser.Next();
        } while (Parser.CurrTokenID() == CSTI_Identifier);
        continue;
      case CSTII_var:
        headingAllowed = usesAllowed = false;
        if (!ProcessVars(Variables)) return;
        continue;
      case CSTII_const:
        headingAllowed = usesAllowed = false;
        if (!ProcessConsts(Variables)) return;
        continue;
      case CSTII_procedure:
      case CSTII_function:
      case CSTII_constructor:
      case CSTII_destructor:
        headingAllowed = usesAllowed = false;
        if (!ProcedureDeclaration()) return;
        continue;
      // A unit may finish with a bare end instead of a begin block. It then shares the begin path,
      // and MainPos points at that end.
      case CSTII_end:
        if (!IsUnit) {
          RunError(EBeginExpected);
          return;
        }
        [[fallthrough]];
      case CSTII_begin:
        // Runs before MainPos is set, so a script with an unfinished forward declaration keeps
        // MainPos at -1.
        if (!ForwardCheck()) return;
        MainPos = Parser.GetCurrTokenPos();
        return;
      default:
        RunError(EBeginExpected);
        return;
    }
  }
}

// Looks for script procedures (Mode 0) that were declared but never given a body, which Entry -1
// marks. Only the first one found is reported.
bool TIfPasScript::ForwardCheck() {
  for (uint32_t i = 0; i < Procedures->Count(); ++i) {
    TProcedure* p = PM_Get(Procedures, i);
    if (p->Mode != 0 || p->Entry != -1) continue;
    std::string name = p->Name;
    // Methods are stored with a leading '!', so "!RUN" of class TFOO is reported as "TFOO.RUN".
    if (p->ClassType && !name.empty() && name[0] == '!') name = p->ClassType->Ident + "." + name.substr(1);
    RunError2(this, EUnsatisfiedForward, name);
    return false;
  }
  return true;
}

// Reads a var section into target. The names before a colon are collected first because their type
// comes after them, so for "A, B: T" nothing is added until T has been read.
bool TIfPasScript::ProcessVars(TIfList* target) {
  Parser.Next();  // the var
  if (Parser.CurrTokenID() == CSTI_EOF) {
    RunError(EUnexpectedEndOfFile);
    return false;
  }
  do {
    std::vector<std::string> group;
    while (true) {
      if (Parser.CurrTokenID() != CSTI_Identifier) {
        RunError(EIdentifierExpected);
        return false;
      }
      const std::string& n = Parser.GetToken();
      // The group is searched separately because its names are not in target yet; without that,
      // "A, A: T" would get through. Globals are not checked as such, so a local may hide one, but
      // when target is the global list they are found through it.
      if (std::find(group.begin(), group.end(), n) != group.end() || IdentifierExists(false, target, n)) {
        RunError(EDuplicateIdentifier);
        return false;
      }
      group.push_back(n);
      Parser.Next();
      if (Parser.CurrTokenID() != CSTI_Comma) break;
      Parser.Next();
    }
    if (Parser.CurrTokenID() != CSTI_Colon) {
      RunError(EColonExpected);
      return false;
    }
    Parser.Next();
    TTypeRec* t = ReadType(Parser, false, std::string());
    if (!t) return false;
    // Each name gets its own variant; they share only the type.
    for (const std::string& n : group) VM_Add(target, CreateCajVariant(t), n);
    if (Parser.CurrTokenID() != CSTI_SemiColon) {
      RunError(ESemicolonExpected);
      return false;
    }
    Parser.Next();
  } while (Parser.CurrTokenID() == CSTI_Identifier);
  return true;
}

// Reads "name = expression;" entries. A constant has no declared type, so its value goes into an
// untyped holder that takes its type from the expression. Unlike variables, a constant may not
// reuse the name of a global.
bool TIfPasScript::ProcessConsts(TIfList* target) {
  Parser.Next();  // the const
  do {
    if (Parser.CurrTokenID() != CSTI_Identifier) {
      RunError(EIdentifierExpected);
      return false;
    }
    std::string name = Parser.GetToken();
    if (IdentifierExists(true, target, name)) {
      RunError(EDuplicateIdentifier);
      return false;
    }
    Parser.Next();
    if (Parser.CurrTokenID() != CSTI_Equal) {
      RunError(EIsExpected);
      return false;
    }
    Parser.Next();
    TIfVariant* holder = CreateCajVariant(TM_Add(Types, "", CSV_Var, nullptr));
    // The holder belongs to this function until VM_Add hands it to target, so each failure before
    // that point has to destroy it.
    if (!calc(nullptr, nullptr, holder, CSTI_SemiColon)) {
      DestroyCajVariant(holder);
      return false;
    }
    if (Parser.CurrTokenID() != CSTI_SemiColon) {
      DestroyCajVariant(holder);
      RunError(EErrorInExpression);
      return false;
    }
    // The constant flag is set only after the expression has been stored, since evaluating it has
    // to write to the holder.
    holder->Flags |= 1;
    VM_Add(target, holder, name);
    Parser.Next();
  } while (Parser.CurrTokenID() == CSTI_Identifier);
  return true;
}

// Counts the blocks that close with end. For "begin X; end;" depth goes to 1, the inner semicolon
// is passed over, end brings depth back to 0 and is consumed, and the parser stops on the last
// semicolon, which the caller checks. At depth 0 an end or a semicolon is left unread, as it
// belongs to the enclosing code.
bool TIfPasScript::SkipStatement(TIfPascalParser& p) {
  // Skip mode: the statement's tokens are passed over without being run; blocks that end
  // with `end` nest.
  int depth = 0;
  do {
    switch (p.CurrTokenID()) {
      case CSTI_EOF:
        RunError(EUnexpectedEndOfFile);
        return false;
      case CSTII_begin:
      case CSTII_case:
      case CSTII_Try:
        ++depth;
        break;
      case CSTII_end:
        if (--depth < 0) return true;  // the enclosing block's end
        break;
      case CSTI_SemiColon:
        if (depth == 0) return true;
        break;
      default:
        break;
    }
    p.Next();
  } while (depth > 0);
  return true;
}

// Registers one procedure header and records where its body starts. The name may be new, may
// complete an earlier forward declaration, or may be a class name followed by a method declared in
// that class. The last two reuse the existing record, so references to it stay valid.
bool TIfPasScript::ProcedureDeclaration() {
  const TIfPasToken kind = Parser.CurrTokenID();
  const bool isFunction = kind == CSTII_function;
  Parser.Next();
  if (Parser.CurrTokenID() != CSTI_Identifier) {
    RunError(EIdentifierExpected);
    return false;
  }
  std::string name = Parser.GetToken();
  TProcedure* existing = nullptr;
  if (IdentifierExists(true, nullptr, name)) {
    TTypeRec* cls = GetTypeLink(TM_Get(Types, name));
    int32_t pi = FindProcedure(name);
    if (cls && cls->Kind == CSV_Class) {
      Parser.Next();
      if (Parser.CurrTokenID() != CSTI_Period) {
        RunError(EPeriodExpected);
        return false;
      }
      Parser.Next();
      if (Parser.CurrTokenID() != CSTI_Identifier) {
        RunError(EIdentifierExpected);
        return false;
      }
      auto* c = static_cast<TIFSClassType*>(cls->Ext);
      for (uint32_t i = 0; i < c->Methods.Count() && !existing; ++i) {
        auto* m = static_cast<TProcedure*>(c->Methods.GetItem(i));
        // Methods are kept under their name with a '!' in front, and FindProcedure does not index
        // them, so the class's own list is searched.
        if (m->Name == "!" + Parser.GetToken()) existing = m;
      }
      if (!existing) {
        RunError2(this, EUnknownIdentifier, Parser.GetToken());
        return false;
      }
      // Entry -1 with Mode 0 means the body is still owed; anything else means this would be a
      // second one.
      if (existing->Mode != 0 || existing->Entry != -1) {
        RunError(EDuplicateIdentifier);
        return false;
      }
      // Decl starts with the number of the result type, where 0 stands for no result. The two flag
      // bits are tested first, so a constructor or destructor is matched by its keyword and not by
      // its result.
      const bool wantFunction = ms2i(existing->Decl) != 0;
      const bool match = (existing->Flags & 0x40)   ? kind == CSTII_constructor
                         : (existing->Flags & 0x80) ? kind == CSTII_destructor
                         : wantFunction             ? kind == CSTII_function
                                                    : kind == CSTII_procedure;
      if (!match) {
        RunError(EParameterError);
        return false;
      }
      name = Parser.GetToken();
    } else if (pi >= 0) {
      existing = PM_Get(Procedures, static_cast<uint32_t>(pi));
      if (existing->Mode != 0 || existing->Entry != -1) {
        RunError(EDuplicateIdentifier);
        return false;
      }
    } else {
      RunError(EDuplicateIdentifier);
      return false;
    }
  } else if (kind == CSTII_constructor || kind == CSTII_destructor) {
    // Constructors and destructors are valid only as methods of a class that is already known.
    RunError(EIdentifierExpected);
    return false;
  }
  Parser.Next();
  std::string params;
  if (!ReadParamList(Parser, name, isFunction, params, false, nullptr, nullptr)) return false;
  uint32_t result = 0;
  if (isFunction) {
    if (Parser.CurrTokenID() != CSTI_Colon) {
      RunError(EColonExpected);
      return false;
    }
    Parser.Next();
    TTypeRec* rt = ReadType(Parser, false, std::string());
    if (!rt) {
      RunError2(this, EUnknownIdentifier, Parser.GetToken());
      return false;
    }
    result = rt->Ref;
  }
  if (Parser.CurrTokenID() != CSTI_SemiColon) {
    RunError(ESemicolonExpected);
    return false;
  }
  Parser.Next();
  // The signature as text: result type number, then parameters. A body has to produce exactly the
  // string its declaration did, or it is refused.
  std::string decl = mi2s(result) + params;
  TProcedure* proc = existing;
  if (existing) {
    if (existing->Decl != decl) {
      RunError(EParameterError);
      return false;
    }
    existing->Entry = Parser.GetCurrTokenPos();
  } else {
    // The record is added before the forward and external checks, with the current token as its
    // entry. A forward declaration sets Entry back to -1, which lets a later body fill it and lets
    // ForwardCheck notice if none comes.
    proc = PM_AddInt(Procedures, this, name, decl, nullptr, nullptr, Parser.GetCurrTokenPos());
    if (Parser.CurrTokenID() == CSTII_Forward) {
      Parser.Next();
      if (Parser.CurrTokenID() != CSTI_SemiColon) {
        RunError(ESemicolonExpected);
        return false;
      }
      Parser.Next();
      proc->Entry = -1;
      return true;
    }
    if (Parser.CurrTokenID() == CSTII_External) {
      Parser.Next();
      // Reads a library or routine name, either as a literal or from a named string value. A
      // literal token still has its quotes, so 'mylib' has 7 characters and the 5 in the middle
      // are kept.
      auto readName = [&](std::string& out) -> bool {
        if (Parser.CurrTokenID() == CSTI_String) {
          const std::string& t = Parser.GetToken();
          out = t.substr(1, t.size() - 2);
        } else if (Parser.CurrTokenID() == CSTI_Identifier) {
          TIfVariant* v = GetVariable(Parser.GetToken());
          if (!v) {
            RunError2(this, EUnknownIdentifier, Parser.GetToken());
            return false;
          }
          v = GetVarLink(v);
          if (v->VType->Kind != CSV_String) {
            RunError(EStringExpected);
            return false;
          }
          out = v->Str;
        } else {
          RunError(EStringExpected);
          return false;
        }
        Parser.Next();
        return true;
      };
      // The routine name defaults to the declared name and is replaced only when a NAME clause
      // follows the library.
      std::string library, routine = name, convention;
      if (!readName(library)) return false;
      if (Parser.CurrTokenID() == CSTI_Identifier) {
        if (Parser.GetToken() != "NAME") {
          RunError(ESemicolonExpected);
          return false;
        }
        Parser.Next();
        if (!readName(routine)) return false;
      }
      if (Parser.CurrTokenID() != CSTI_SemiColon) {
        RunError(ESemicolonExpected);
        return false;
      }
      Parser.Next();
      // Declarations begin with keyword tokens, so an identifier straight after the semicolon can
      // only be the calling convention.
      if (Parser.CurrTokenID() == CSTI_Identifier) {
        convention = Parser.GetToken();
        Parser.Next();
        if (Parser.CurrTokenID() != CSTI_SemiColon) {
          RunError(ESemicolonExpected);
          return false;
        }
        Parser.Next();
      }
      // The host has to accept the import and receives the new record to work with. If there is no
      // callback, or it refuses, the load stops.
      if (!OnExternal || !OnExternal(Id, this, library, convention, proc, routine)) {
        RunError2(this, EUnknownIdentifier, Parser.GetToken());
        return false;
      }
      return true;
    }
  }
  // The body: an optional var section (read at each call), then one statement.
  if (Parser.CurrTokenID() == CSTII_var)
    while (Parser.CurrTokenID() != CSTII_begin && Parser.CurrTokenID() != CSTI_EOF) Parser.Next();
  // Only the nesting of the body is looked at here, so mistakes inside its statements are not
  // noticed during loading.
  if (!SkipStatement(Parser)) return false;
  if (Parser.CurrTokenID() != CSTI_SemiColon) {
    RunError(ESemicolonExpected);
    return false;
  }
  Parser.Next();
  return true;
}

}  // namespace script
