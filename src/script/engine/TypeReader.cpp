// Reading type expressions: names, arrays, records, enumerations, procedural types, class
// references and classes, and the host's AddType / AddClass.
#include <algorithm>

#include "script/engine/Engine.h"
#include "script/engine/Libraries.h"

namespace script {

namespace {

// Deep enough for any real script, far below what the stack holds.
constexpr int32_t kMaxTypeNesting = 1000;

// Names are compared byte for byte. That is enough here because the identifiers come from tokens,
// whose text is already upper-case.
bool Has(const std::vector<std::string>& names, const std::string& n) {
  return std::find(names.begin(), names.end(), n) != names.end();
}

// Reads the names of a declaration group, `a, b, c :`, into `group` and passes the colon.
// `taken(n)` answers whether n is already declared (the group's own names are checked here).
// Answers 0, or the error code at the token where reading stopped.
template <class Taken>
uint16_t ReadNameGroup(TIfPascalParser& p, std::vector<std::string>& group, Taken&& taken) {
  // On success the parser stands on the first token after the colon, and `group` holds at least
  // one name. A comma must be followed by another identifier, so `a, :` ends in
  // EIdentifierExpected. On an error `group` may already hold the names read so far.
  while (true) {
    if (p.CurrTokenID() != CSTI_Identifier) return EIdentifierExpected;
    // The name is checked against the group before it is added, so `a, a: X` stops at the second
    // `a`.
    if (taken(p.GetToken()) || Has(group, p.GetToken())) return EDuplicateIdentifier;
    group.push_back(p.GetToken());
    p.Next();
    if (p.CurrTokenID() != CSTI_Comma) break;
    p.Next();
  }
  if (p.CurrTokenID() != CSTI_Colon) return EColonExpected;
  p.Next();
  return 0;
}

// Appends one parameter: the mode byte, the length of the name, the name, and the reference of its
// type. The length comes before the name so that a reader can step over it without a terminator.
// Callers invoke this once per name, so `var a, b: X` gives two entries with the same mode and
// reference.
void AppendParam(std::string& decl, uint8_t mode, const std::string& name, uint32_t ref) {
  decl.push_back(static_cast<char>(mode));
  decl += mi2s(static_cast<uint32_t>(name.size()));
  decl += name;
  decl += mi2s(ref);
}

// A fresh record even where an anonymous one of the same kind and extension exists.
TTypeRec* AddFresh(TTypeManager* types, const std::string& name, uint16_t kind, void* ext) {
  // A named type goes straight to TM_Add, whose null answer on failure is passed on to the caller.
  if (!name.empty()) return TM_Add(types, name, kind, ext);
  // ReadEnum needs its own record because it later writes the highest ordinal into Ext. An
  // enumeration with a single value has Ext 0, the same as nullptr, so a second anonymous
  // enumeration could otherwise be given the first one's record. The record is therefore added as
  // a class and its kind is corrected afterwards.
  TTypeRec* t = TM_Add(types, "", CSV_Class, ext);  // class kinds always get a new record
  t->Kind = kind;
  // Kind was altered after the record had been added, so the manager has to be told.
  TM_Changed(types);
  return t;
}

}  // namespace

// Entry point for a type expression. An empty `name` asks for an anonymous type, any other
// registers the result under that name. Null means an error has been recorded. Nested arrays,
// record fields and class fields come back through here, so typeDepth_ counts the open levels:
// with the limit of 1000, a call that finds 1000 levels already open is refused before it recurses
// further.
TTypeRec* TIfPasScript::ReadType(TIfPascalParser& parser, bool allowClasses, const std::string& name) {
  if (typeDepth_ >= kMaxTypeNesting) {
    RunError(EOutOfMemory);
    return nullptr;
  }
  ++typeDepth_;
  TTypeRec* t = ReadTypeInner(parser, allowClasses, name);
  // ReadTypeInner reports errors by returning null, so the count is also lowered after a failed
  // read.
  --typeDepth_;
  return t;
}

// Chooses the reader by the current token. On success the parser is left just past the last token
// of the type, and the caller checks what follows.
TTypeRec* TIfPasScript::ReadTypeInner(TIfPascalParser& p, bool allowClasses, const std::string& name) {
  switch (p.CurrTokenID()) {
    case CSTII_procedure:
    case CSTII_function:
      return ReadProcType(p, name);
    case CSTI_OpenRound:
      return ReadEnum(p, name);
    case CSTII_class:
      // Element, field and parameter types are read with allowClasses false, so a class can't be
      // declared inside another type. The test comes before ReadClass and therefore also refuses
      // `class of X` in those places.
      if (!allowClasses) {
        RunError(EClassNotAllowedHere);
        return nullptr;
      }
      return ReadClass(p, name);
    case CSTII_array: {
      p.Next();
      if (p.CurrTokenID() != CSTII_of) {
        RunError(EOfExpected);
        return nullptr;
      }
      p.Next();
      TTypeRec* element;
      if (p.CurrTokenID() == CSTII_const) {
        // `array of const` has no element type to read, so its elements get the CSV_Var kind.
        element = TM_Add(Types, "", CSV_Var, nullptr);
        p.Next();
      } else {
        // The element is read first and becomes the extension of the array. For `array of array of
        // X` the inner array is registered anonymously, and only the outer one receives `name`.
        element = ReadType(p, false, std::string());
        if (!element) return nullptr;
      }
      TTypeRec* t = TM_Add(Types, name, CSV_Array, element);
      if (!t) RunError(EDuplicateIdentifier);
      return t;
    }
    case CSTII_record:
      return ReadRecord(p, name);
    default:
      break;
  }
  // A type name.
  TTypeRec* t = p.CurrTokenID() == CSTI_Identifier ? GetTypeLink(TM_Get(Types, p.GetToken())) : nullptr;
  // The error is recorded before the parser moves on, while the current token is still the one
  // that could not be resolved.
  if (!t) {
    if (p.CurrTokenID() == CSTI_Identifier)
      RunError2(this, EUnknownIdentifier, p.GetToken());
    else
      RunError(EIdentifierExpected);
    p.Next();
    return nullptr;
  }
  p.Next();
  // Without a name, using a type yields that very record, so two uses of the same type name give
  // equal pointers. ReadClass relies on this when it compares the type of a property with that of
  // a field.
  if (name.empty()) return t;
  // `t` has already been through GetTypeLink, so the copy refers to the linked type and not to a
  // further alias.
  TTypeRec* alias = TM_Add(Types, name, CSV_TypeCopy, t);
  if (!alias) RunError(EDuplicateIdentifier);
  return alias;
}

// Builds the field list as text, each name followed by its type reference, with a space after
// both. With a type whose Ref is 5, `x, y: T` becomes "X 5 Y 5 ". `names` spans all groups, so a
// field repeated in a later group is refused too. `record end` is accepted and gives an empty
// list.
TTypeRec* TIfPasScript::ReadRecord(TIfPascalParser& p, const std::string& name) {
  p.Next();
  std::string fields;
  std::vector<std::string> names;
  while (p.CurrTokenID() != CSTII_end) {
    std::vector<std::string> group;
    if (const uint16_t e = ReadNameGroup(p, group, [&](const std::string& n) { return Has(names, n); })) {
      RunError(e);
      return nullptr;
    }
    TTypeRec* ft = ReadType(p, false, std::string());
    if (!ft) return nullptr;
    // The semicolon after the last field may be left out before `end`. The `end` itself is not
    // consumed here, as the loop condition has to see it.
    if (p.CurrTokenID() != CSTI_SemiColon && p.CurrTokenID() != CSTII_end) {
      RunError(ESemicolonExpected);
      return nullptr;
    }
    for (const std::string& n : group) {
      fields += n + " " + std::to_string(ft->Ref) + " ";
      names.push_back(n);
    }
    if (p.CurrTokenID() == CSTI_SemiColon) p.Next();
  }
  p.Next();
  auto* desc = new TIFSRecordType{fields};
  TTypeRec* t = TM_Add(Types, name, CSV_Record, desc);
  // TM_Add takes the descriptor only when it succeeds. After a failure it still belongs to this
  // method and must be deleted.
  if (!t) {
    delete desc;
    RunError(EDuplicateIdentifier);
  }
  return t;
}

// Registers the type and then one constant per name, numbered from 0. An empty list `()` and a
// trailing comma both fail with EIdentifierExpected, since an identifier must follow each bracket
// or comma that opens a position.
TTypeRec* TIfPasScript::ReadEnum(TIfPascalParser& p, const std::string& name) {
  const int32_t at = p.GetCurrTokenPos();
  // Positions can only be compared within one text. AddType uses a parser of its own, whose small
  // offsets could coincide with a declaration in the script, so such enumerations are neither
  // looked up nor remembered.
  if (&p == &Parser) {
    // The same declaration read again (a procedure's var section at its next call).
    for (auto& [pos, type] : enumsAt_) {
      if (pos != at) continue;
      // The constants exist already, and reading them again would report duplicates. The list is
      // skipped by counting brackets, which leaves the parser past the closing one, as a normal
      // read does. The end of the text also stops the loop.
      int depth = 0;
      do {
        if (p.CurrTokenID() == CSTI_OpenRound) ++depth;
        if (p.CurrTokenID() == CSTI_CloseRound) --depth;
        p.Next();
      } while (depth > 0 && p.CurrTokenID() != CSTI_EOF);
      return type;
    }
  }
  // The type has to exist before its names are read, because each constant is created with it.
  TTypeRec* t = AddFresh(Types, name, CSV_Enum, nullptr);
  if (!t) {
    RunError(EDuplicateIdentifier);
    return nullptr;
  }
  p.Next();
  int32_t ordinal = 0;
  while (true) {
    if (p.CurrTokenID() != CSTI_Identifier) {
      RunError(EIdentifierExpected);
      return nullptr;
    }
    // Each constant is put into Variables before the next name is tested.
    if (IdentifierExists(true, nullptr, p.GetToken())) {
      RunError(EDuplicateIdentifier);
      return nullptr;
    }
    TIfVariant* v = CreateCajVariant(t);
    v->V.ts32 = ordinal;
    v->Flags |= 1;
    VM_Add(Variables, v, p.GetToken());
    p.Next();
    if (p.CurrTokenID() == CSTI_CloseRound) {
      // Ext holds the highest ordinal as a number, not as an address: for `(A, B, C)` it is 2. It
      // is known only at the closing bracket, long after the record was added, hence the
      // TM_Changed that follows.
      t->Ext = reinterpret_cast<void*>(static_cast<intptr_t>(ordinal));
      TM_Changed(Types);
      p.Next();
      break;
    }
    if (p.CurrTokenID() != CSTI_Comma) {
      RunError(ECloseRoundExpected);
      return nullptr;
    }
    p.Next();
    ++ordinal;
  }
  // Remembered only once the whole list has been read, so a failed declaration is not found here
  // later.
  if (&p == &Parser) enumsAt_.emplace_back(at, t);
  return t;
}

// A function heading's `: type` (a type's name): its reference in `result`; false with the
// error recorded where it is missing or names no type.
bool TIfPasScript::ReadResultType(TIfPascalParser& p, uint32_t& result) {
  if (p.CurrTokenID() != CSTI_Colon) {
    RunError(EColonExpected);
    return false;
  }
  p.Next();
  TTypeRec* rt = p.CurrTokenID() == CSTI_Identifier ? GetTypeLink(TM_Get(Types, p.GetToken())) : nullptr;
  if (!rt) {
    RunError2(this, EUnknownIdentifier, p.GetToken());
    return false;
  }
  // This is the reference of the linked type, so a result declared with an alias and one declared
  // with its target are stored alike. The comparison of declarations for `override` depends on
  // that.
  result = rt->Ref;
  p.Next();
  return true;
}

// Builds a declaration string that starts with the result reference, 0 for a procedure, followed
// by the entries of AppendParam. `function(var a, b: X; c: Y): Z` yields Z's reference and three
// entries with modes 1, 1 and 0. Parameter types must be plain type names here. Without a name the
// type is registered anonymously.
TTypeRec* TIfPasScript::ReadProcType(TIfPascalParser& p, const std::string& name) {
  const bool isFunction = p.CurrTokenID() == CSTII_function;
  p.Next();
  std::string params;
  std::vector<std::string> seen;
  if (p.CurrTokenID() == CSTI_OpenRound) {
    p.Next();
    // `()` means the same as no list at all.
    if (p.CurrTokenID() == CSTI_CloseRound) {
      p.Next();
    } else {
      while (true) {
        // The mode is reset for each group, so `var` reaches only the names up to the next
        // semicolon.
        uint8_t mode = 0;
        if (p.CurrTokenID() == CSTII_var) {
          mode = 1;
          p.Next();
        }
        std::vector<std::string> group;
        if (const uint16_t e = ReadNameGroup(p, group, [&](const std::string& n) { return Has(seen, n); })) {
          RunError(e);
          return nullptr;
        }
        seen.insert(seen.end(), group.begin(), group.end());
        TTypeRec* pt = p.CurrTokenID() == CSTI_Identifier ? GetTypeLink(TM_Get(Types, p.GetToken())) : nullptr;
        if (!pt) {
          RunError2(this, EUnknownIdentifier, p.GetToken());
          return nullptr;
        }
        p.Next();
        for (const std::string& n : group) AppendParam(params, mode, n, pt->Ref);
        if (p.CurrTokenID() == CSTI_CloseRound) {
          p.Next();
          break;
        }
        if (p.CurrTokenID() != CSTI_SemiColon) {
          RunError(ESemicolonExpected);
          return nullptr;
        }
        p.Next();
      }
    }
  }
  uint32_t result = 0;
  // For a procedure the result is not looked for, so a colon after it is left for the caller.
  if (isFunction && !ReadResultType(p, result)) return nullptr;
  auto* desc = new TIfsProcType{mi2s(result) + params, 0};
  if (p.CurrTokenID() == CSTII_of) {
    p.Next();
    // `object` has no keyword token of its own and arrives as an identifier, so its upper-case
    // text is compared.
    if (p.CurrTokenID() != CSTI_Identifier || p.GetToken() != "OBJECT") {
      delete desc;
      RunError(EObjectExpected);
      return nullptr;
    }
    p.Next();
    desc->OfObject = 1;
  }
  TTypeRec* t = TM_Add(Types, name, CSV_ProcVariable, desc);
  if (!t) {
    delete desc;
    RunError(EDuplicateIdentifier);
  }
  return t;
}

// Reads either a class reference, `class of X`, which has no body and no `end`, or a full class. A
// full class is registered first and then filled member by member until `end`. Fields, methods and
// properties share one set of names.
TTypeRec* TIfPasScript::ReadClass(TIfPascalParser& p, const std::string& name) {
  p.Next();
  if (p.CurrTokenID() == CSTII_of) {
    p.Next();
    if (p.CurrTokenID() != CSTI_Identifier) {
      RunError(EIdentifierExpected);
      return nullptr;
    }
    TTypeRec* target = GetTypeLink(TM_Get(Types, p.GetToken()));
    if (!target) {
      RunError2(this, EUnknownIdentifier, p.GetToken());
      return nullptr;
    }
    // The target has been through GetTypeLink, so an alias of a class is accepted as well.
    if (target->Kind != CSV_Class) {
      RunError(EClassTypeExpected);
      return nullptr;
    }
    p.Next();
    TTypeRec* t = TM_Add(Types, name, CSV_ClassRef, target);
    if (!t) RunError(EDuplicateIdentifier);
    return t;
  }
  TTypeRec* parent;
  if (p.CurrTokenID() == CSTI_OpenRound) {
    p.Next();
    parent = p.CurrTokenID() == CSTI_Identifier ? GetTypeLink(TM_Get(Types, p.GetToken())) : nullptr;
    if (!parent) {
      RunError2(this, EUnknownIdentifier, p.GetToken());
      return nullptr;
    }
    if (parent->Kind != CSV_Class) {
      RunError(EClassTypeExpected);
      return nullptr;
    }
    p.Next();
    if (p.CurrTokenID() != CSTI_CloseRound) {
      RunError(ECloseRoundExpected);
      return nullptr;
    }
    p.Next();
  } else {
    // A class that names no parent descends from TOBJECT, so AddStandard must have run before the
    // first such class is read.
    parent = GetTypeLink(TM_Get(Types, "TOBJECT"));
    if (!parent || parent->Kind != CSV_Class) {
      RunError(EClassTypeExpected);
      return nullptr;
    }
  }
  auto* pc = static_cast<TIFSClassType*>(parent->Ext);
  auto* c = new TIFSClassType();
  c->Parent = parent;
  // Fields and properties are numbered on from the parent's. If the parent has FieldBase 2 and
  // FieldCount 3, this class starts at 5. The parent's counts must be final by now, because they
  // are copied and not looked up again.
  c->FieldBase = pc->FieldBase + pc->FieldCount;
  c->PropertyBase = pc->PropertyBase + static_cast<int32_t>(pc->Properties.Count());
  // Registering the class before its body lets its members use the class's own name as a type.
  // From here on the record refers to `c`, so the later error paths return null without deleting
  // it.
  TTypeRec* t = TM_Add(Types, name, CSV_Class, c);
  if (!t) {
    delete c;
    RunError(EDuplicateIdentifier);
    return nullptr;
  }
  int vis = 1;  // 0 private, 1 public, 2 protected
  // Within a section the fields come before the methods. A method clears this, a visibility
  // keyword sets it again, and a property leaves it as it is.
  bool fieldsAllowed = true;
  // Holds only this class's names, plus SELF, so a member may repeat a name of the parent.
  // `override` needs exactly that.
  std::vector<std::string> members{"SELF"};
  std::vector<std::pair<std::string, TTypeRec*>> ownFields;
  auto clash = [&](const std::string& n) { return Has(members, n); };
  while (true) {
    switch (p.CurrTokenID()) {
      case CSTII_end:
        p.Next();
        return t;
      case CSTII_private:
        vis = 0;
        fieldsAllowed = true;
        p.Next();
        continue;
      case CSTII_public:
      case CSTII_published:
        vis = 1;
        fieldsAllowed = true;
        p.Next();
        continue;
      case CSTII_protected:
        vis = 2;
        fieldsAllowed = true;
        p.Next();
        continue;
      case CSTI_Identifier: {
        if (!fieldsAllowed) {
          RunError(EEndExpected);
          return nullptr;
        }
        std::vector<std::string> group;
        if (const uint16_t e = ReadNameGroup(p, group, clash)) {
          RunError(e);
          return nullptr;
        }
        TTypeRec* ft = ReadType(p, false, std::string());
        if (!ft) {
          RunError2(this, EUnknownIdentifier, p.GetToken());
          return nullptr;
        }
        // Unlike in a record, the semicolon is required even before `end`.
        if (p.CurrTokenID() != CSTI_SemiColon) {
          RunError(ESemicolonExpected);
          return nullptr;
        }
        p.Next();
        for (const std::string& n : group) {
          // Each entry begins with a visibility digit, `vis` plus one: a public field X whose type
          // has Ref 5 is stored as "2X 5 ", a private one as "1X 5 ".
          c->Fields += std::to_string(vis + 1) + n + " " + std::to_string(ft->Ref) + " ";
          ++c->FieldCount;
          members.push_back(n);
          // The position in ownFields is the field's number within this class, without FieldBase.
          // Properties store that number.
          ownFields.emplace_back(n, ft);
        }
        continue;
      }
      case CSTII_procedure:
      case CSTII_function:
      case CSTII_constructor:
      case CSTII_destructor: {
        const TIfPasToken kind = p.CurrTokenID();
        p.Next();
        if (p.CurrTokenID() != CSTI_Identifier) {
          RunError(EIdentifierExpected);
          return nullptr;
        }
        if (clash(p.GetToken())) {
          RunError(EDuplicateIdentifier);
          return nullptr;
        }
        std::string mname = p.GetToken();
        p.Next();
        std::string params;
        // The members read so far are passed along, so a parameter can't share a name with any of
        // them. The method's own name is not among them yet and is passed separately.
        if (!ReadParamList(p, mname, kind == CSTII_function, params, true, c, &members)) return nullptr;
        uint32_t result = 0;
        if (kind == CSTII_function && !ReadResultType(p, result)) return nullptr;
        if (p.CurrTokenID() != CSTI_SemiColon) {
          RunError(ESemicolonExpected);
          return nullptr;
        }
        p.Next();
        // The low bits hold the visibility: 1 private, 2 public, 3 protected. Further bits are
        // added for constructor (0x40), destructor (0x80), virtual (0x10) and override (0x20). A
        // public virtual constructor thus has 0x52.
        uint16_t flags = static_cast<uint16_t>(vis == 0 ? 1 : vis == 1 ? 2 : 3);
        if (kind == CSTII_constructor) flags |= 0x40;
        if (kind == CSTII_destructor) flags |= 0x80;
        std::string decl = mi2s(result) + params;
        if (p.CurrTokenID() == CSTII_virtual) {
          p.Next();
          if (p.CurrTokenID() != CSTI_SemiColon) {
            RunError(ESemicolonExpected);
            return nullptr;
          }
          p.Next();
          flags |= 0x10;
        } else if (p.CurrTokenID() == CSTII_override) {
          p.Next();
          if (p.CurrTokenID() != CSTI_SemiColon) {
            RunError(ESemicolonExpected);
            return nullptr;
          }
          p.Next();
          TProcedure* base = nullptr;
          // Walks from the parent upwards and stops at the nearest method of this name. If that
          // one doesn't match the declaration, ancestors further up are not tried.
          for (TTypeRec* a = parent; a && !base;) {
            auto* ac = static_cast<TIFSClassType*>(a->Ext);
            for (uint32_t i = 0; ac && i < ac->Methods.Count(); ++i) {
              auto* m = static_cast<TProcedure*>(ac->Methods.GetItem(i));
              if (m->Name == "!" + mname) {
                base = m;
                break;
              }
            }
            a = ac ? GetTypeLink(ac->Parent) : nullptr;
          }
          // The declarations are compared as strings, which includes the parameter names and
          // modes, so an override has to repeat the parameters exactly as the base spells them.
          // The mask 0x30 drops the virtual and override bits: a public virtual base with 0x12 and
          // a public method with 0x02 both give 0x02. Visibility and the constructor and
          // destructor bits must agree.
          if (!base || base->Decl != decl || (base->Flags & ~0x30) != (flags & ~0x30)) {
            RunError(ENotSupported);
            return nullptr;
          }
          flags |= 0x20;
        }
        // The "!" prefix is part of the stored name, so lookups such as the one for `override` and
        // ownMethod have to add it. The same record is listed in Procedures and in the class.
        TProcedure* m = PM_AddInt(Procedures, this, "!" + mname, decl, t, nullptr, -1);
        m->NameHash = 0;
        m->Flags = flags;
        c->Methods.Add(m);
        members.push_back(mname);
        fieldsAllowed = false;
        continue;
      }
      case CSTII_property: {
        p.Next();
        if (p.CurrTokenID() != CSTI_Identifier) {
          RunError(EIdentifierExpected);
          return nullptr;
        }
        if (clash(p.GetToken())) {
          RunError(EDuplicateIdentifier);
          return nullptr;
        }
        auto* prop = new TPropertyDef();
        prop->Name = p.GetToken();
        // Visibility takes the bits from 0x10 up: 0x10 private, 0x20 public, 0x30 protected. The
        // low four bits describe access: 1 readable, 2 writable, 4 read through a method, 8
        // written through a method. A public property read from a field and written by a method
        // ends up as 0x2B.
        prop->Flags = static_cast<uint16_t>((vis + 1) * 0x10);
        // Until it is added to the class, `prop` belongs to this block, so each error exit from
        // here on goes through `fail`, which deletes it. It returns a null pointer constant that
        // converts to the method's own result type.
        auto fail = [&](uint16_t code, const std::string& param = std::string()) {
          delete prop;
          RunError2(this, code, param);
          return nullptr;
        };
        p.Next();
        if (p.CurrTokenID() != CSTI_Colon) return fail(EColonExpected);
        p.Next();
        prop->PropType = p.CurrTokenID() == CSTI_Identifier ? GetTypeLink(TM_Get(Types, p.GetToken())) : nullptr;
        if (!prop->PropType) return fail(EUnknownIdentifier, p.GetToken());
        p.Next();
        // Looks only at methods already declared in this class. Accessors must therefore come
        // before the property, and inherited ones are not found.
        auto ownMethod = [&](const std::string& n) -> TProcedure* {
          for (uint32_t i = 0; i < c->Methods.Count(); ++i) {
            auto* m = static_cast<TProcedure*>(c->Methods.GetItem(i));
            if (m->Name == "!" + n) return m;
          }
          return nullptr;
        };
        auto ownField = [&](const std::string& n) -> int32_t {
          for (size_t i = 0; i < ownFields.size(); ++i)
            if (ownFields[i].first == n) return static_cast<int32_t>(i);
          return -1;
        };
        // READ and WRITE are ordinary identifiers to the tokenizer. Both clauses are optional, but
        // READ has to come first.
        if (p.CurrTokenID() == CSTI_Identifier && p.GetToken() == "READ") {
          p.Next();
          if (p.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
          std::string x = p.GetToken();
          if (TProcedure* m = ownMethod(x)) {
            // A read method must return the property's type and take no parameters. A method is
            // looked for before a field; the names can't collide, since members are unique.
            if (GetTypeLink(TypeOfRef(static_cast<uint32_t>(ms2i(m->Decl)))) != prop->PropType ||
                IntProcDefParamCount(m->Decl) != 0)
              return fail(ETypeMismatch);
            prop->Flags |= 1 | 4;
            // ReadAccess holds either the address of a method or a field number. Bit 4 in Flags
            // tells which, so the two must be set together. WriteAccess works the same way with
            // bit 8.
            prop->ReadAccess = reinterpret_cast<intptr_t>(m);
          } else {
            int32_t f = ownField(x);
            if (f < 0) return fail(EUnknownIdentifier, x);
            if (ownFields[static_cast<size_t>(f)].second != prop->PropType) return fail(ETypeMismatch);
            prop->Flags |= 1;
            prop->ReadAccess = f;
          }
          p.Next();
        }
        if (p.CurrTokenID() == CSTI_Identifier && p.GetToken() == "WRITE") {
          p.Next();
          if (p.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
          std::string y = p.GetToken();
          if (TProcedure* m = ownMethod(y)) {
            // A write method must have no result, stored as 0, and exactly one parameter of the
            // property's type.
            if (ms2i(m->Decl) != 0 || IntProcDefParamCount(m->Decl) != 1 ||
                GetTypeLink(IntProcDefParam(*this, m->Decl, 1)) != prop->PropType)
              return fail(ETypeMismatch);
            prop->Flags |= 2 | 8;
            prop->WriteAccess = reinterpret_cast<intptr_t>(m);
          } else {
            int32_t f = ownField(y);
            if (f < 0) return fail(EUnknownIdentifier, y);
            if (ownFields[static_cast<size_t>(f)].second != prop->PropType) return fail(ETypeMismatch);
            prop->Flags |= 2;
            prop->WriteAccess = f;
          }
          p.Next();
        }
        if (p.CurrTokenID() != CSTI_SemiColon) return fail(ESemicolonExpected);
        // A property with neither clause is refused, as it could be neither read nor written.
        if (!(prop->Flags & 3)) return fail(EPropertyAccessError);
        p.Next();
        c->Properties.Add(prop);
        members.push_back(prop->Name);
        continue;
      }
      // The end of the text also lands here, so a class without `end` stops with an error instead
      // of looping.
      default:
        RunError(EEndExpected);
        return nullptr;
    }
  }
}

// Reads a type from the host's own text with a separate parser, so the script's position is not
// disturbed. The name is upper-cased because tokens are, and lookups compare it with them. When
// the text can't be tokenized the answer is null before any type is read.
TTypeRec* TIfPasScript::AddType(const std::string& name, const std::string& decl) {
  TIfPascalParser p;
  TIFParserError perr;
  if (!p.SetText(decl, perr)) return nullptr;
  TTypeRec* t = ReadType(p, true, FastUpperCase(name));
  if (!t) RunError(0);
  return t;
}

TTypeRec* TIfPasScript::AddClass(const std::string& name, const std::string& decl, TRegisteredProc handler) {
  TTypeRec* t = AddType(name, decl);
  // Only a full class has methods to bind. Any other type, including `class of X` or an alias of a
  // class, is returned unchanged.
  if (!t || t->Kind != CSV_Class) return t;
  auto* c = static_cast<TIFSClassType*>(t->Ext);
  // One handler serves all the methods declared in this text. Inherited methods are not in this
  // list and keep their own.
  for (uint32_t i = 0; i < c->Methods.Count(); ++i) {
    auto* m = static_cast<TProcedure*>(c->Methods.GetItem(i));
    m->Mode = 1;
    m->Callback = handler;
  }
  return t;
}

TTypeRec* TIfPasScript::AddTypeEx(const std::string& name) { return TM_Add(Types, FastUpperCase(name), CSV_Var, nullptr); }

void TIfPasScript::AddStandard() {
  const std::pair<const char*, uint16_t> kinds[] = {
      {"BYTE", CSV_UByte},     {"SHORTINT", CSV_SByte},  {"CHAR", CSV_Char},     {"WORD", CSV_UInt16},
      {"SMALLINT", CSV_SInt16}, {"CARDINAL", CSV_UInt32}, {"LONGINT", CSV_SInt32}};
  for (auto& [n, k] : kinds) TM_Add(Types, n, k, nullptr);
  // LONGINT must already be registered, which is why the first group is added before this line.
  TM_Add(Types, "INTEGER", CSV_TypeCopy, TM_Get(Types, "LONGINT"));
  const std::pair<const char*, uint16_t> more[] = {
      {"STRING", CSV_String},   {"REAL", CSV_Real},   {"SINGLE", CSV_Single},
      {"DOUBLE", CSV_Double},   {"EXTENDED", CSV_Extended}, {"COMP", CSV_Comp},
      {"BOOLEAN", CSV_Bool},    {"RESOURCEPOINTER", CSV_ResourcePointer}, {"!ARRAY", CSV_Array},
      {"!VAR", CSV_Var}};
  for (auto& [n, k] : more) TM_Add(Types, n, k, nullptr);
  // TOBJECT needs a real class descriptor, because ReadClass reads the field and property counts
  // from the parent's Ext.
  AddRootClass(*this, TM_Add(Types, "TOBJECT", CSV_Class, new TIFSClassType()));
}

// Appends the parameters to `params` in the form of AppendParam and leaves the parser past the
// closing bracket. A missing list and `()` both succeed and add nothing. On false an error is
// recorded, and `params` may already hold earlier groups.
bool TIfPasScript::ReadParamList(TIfPascalParser& p, const std::string& procName, bool isFunction,
                                 std::string& params, bool namesOnly, TIFSClassType* cls,
                                 const std::vector<std::string>* clash) {
  // namesOnly: a class's method, whose parameter types are plain known type names and whose
  // names may not clash with the class's members; otherwise a procedure heading, whose names
  // may not be known at all and whose types are any type expression.
  if (p.CurrTokenID() != CSTI_OpenRound) return true;
  p.Next();
  if (p.CurrTokenID() == CSTI_CloseRound) {
    p.Next();
    return true;
  }
  std::vector<std::string> seen;
  while (true) {
    // Read once per group, so the mode applies to all names before the colon.
    const uint8_t mode = ReadParamMode(p);
    std::vector<std::string> group;
    while (true) {
      if (p.CurrTokenID() != CSTI_Identifier) {
        RunError(EIdentifierExpected);
        return false;
      }
      const std::string& n = p.GetToken();
      bool taken = n == procName || Has(seen, n) || Has(group, n);
      // A method's parameter may repeat a name known outside the class, since only the members are
      // checked. In a procedure heading IdentifierExists refuses such names, and a function also
      // keeps RESULT for itself.
      if (namesOnly)
        taken = taken || (clash && Has(*clash, n));
      else
        taken = taken || (isFunction && n == "RESULT") || IdentifierExists(true, nullptr, n);
      if (taken) {
        RunError(EDuplicateIdentifier);
        return false;
      }
      group.push_back(n);
      p.Next();
      if (p.CurrTokenID() == CSTI_Colon) break;
      if (p.CurrTokenID() != CSTI_Comma) {
        RunError(namesOnly ? EColonExpected : ECommaExpected);
        return false;
      }
      p.Next();
    }
    p.Next();
    TTypeRec* pt;
    if (namesOnly) {
      pt = p.CurrTokenID() == CSTI_Identifier ? GetTypeLink(TM_Get(Types, p.GetToken())) : nullptr;
      if (!pt) {
        RunError2(this, EUnknownIdentifier, p.GetToken());
        return false;
      }
      p.Next();
    } else {
      pt = ReadType(p, false, std::string());
      if (!pt) {
        RunError2(this, EUnknownIdentifier, p.GetToken());
        return false;
      }
    }
    // For `(a, b: X; var c: Y)` the first pass adds A and B with X's reference, the second adds C
    // with Y's. `seen` carries the names over, so a later group can't repeat them.
    for (const std::string& n : group) {
      AppendParam(params, mode, n, pt->Ref);
      seen.push_back(n);
    }
    if (p.CurrTokenID() == CSTI_CloseRound) {
      p.Next();
      return true;
    }
    if (p.CurrTokenID() != CSTI_SemiColon) {
      RunError(ESemicolonExpected);
      return false;
    }
    // After a semicolon another group must follow, so `(a: X;)` fails with EIdentifierExpected.
    p.Next();
  }
}

}  // namespace script
