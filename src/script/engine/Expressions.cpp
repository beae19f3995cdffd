// Expressions and designators, read straight from the tokens every time they run.
#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/Libraries.h"
#include "script/engine/Operators.h"

namespace script {

namespace {

// Room left below the deepest frame the engine lets itself use, for the host functions it
// calls and for the library code under them.
constexpr size_t kStackReserve = 512 * 1024;

// The operand and operator list of one expression: most hold a handful of entries, which
// stay on the stack.
template <typename T>
class TEntryList {
 public:
  size_t size() const { return n_; }
  T& operator[](size_t i) { return data_[i]; }
  void push_back(const T& x) {
    if (n_ == cap_) {
      heap_.resize(cap_ * 2);
      if (data_ == inline_) std::copy(inline_, inline_ + n_, heap_.begin());
      data_ = heap_.data();
      cap_ *= 2;
    }
    data_[n_++] = x;
  }
  // Removes entries i and i + 1.
  void erase2(size_t i) {
    for (size_t j = i + 2; j < n_; ++j) data_[j - 2] = data_[j];
    n_ -= 2;
  }
  void clear() { n_ = 0; }

 private:
  T inline_[16];
  std::vector<T> heap_;
  T* data_ = inline_;
  size_t n_ = 0;
  size_t cap_ = 16;
};

// The lowest address this thread's stack may grow to.
const char* StackLimitLookedUp() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
  void* addr = nullptr;
  size_t size = 0;
  const char* limit = nullptr;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0 && size > 2 * kStackReserve)
    limit = static_cast<const char*>(addr) + kStackReserve;
  pthread_attr_destroy(&attr);
  return limit;
}

// The lowest address this thread's stack may grow to, looked up once per thread: the look
// reads the process's memory map, which costs more than a short script's whole run.
const char* StackLimitOfThisThread() {
  thread_local bool known = false;
  thread_local const char* limit = nullptr;
  if (!known) {
    limit = StackLimitLookedUp();
    known = true;
  }
  return limit;
}

// A record's field index by name from its field list ("NAME ref " per field).
int32_t RecordFieldIndex(TTypeRec* t, const std::string& name) {
  auto* r = static_cast<TIFSRecordType*>(t->Ext);
  if (!r) return -1;
  std::string_view f = r->Fields;
  int32_t idx = 0;
  size_t i = 0;
  while (i < f.size()) {
    size_t sp = f.find(' ', i);
    if (sp == std::string_view::npos) break;
    if (f.substr(i, sp - i) == name) return idx;
    size_t sp2 = f.find(' ', sp + 1);
    if (sp2 == std::string_view::npos) break;
    i = sp2 + 1;
    ++idx;
  }
  return -1;
}

// A method by its stored name ("!" and the upper-case name) in a class and its ancestors.
TProcedure* FindMethod(TTypeRec* cls, const std::string& name) {
  const std::string want = "!" + name;
  for (TTypeRec* t = GetTypeLink(cls); t && t->Kind == CSV_Class;) {
    auto* c = static_cast<TIFSClassType*>(t->Ext);
    if (!c) break;
    for (uint32_t i = 0; i < c->Methods.Count(); ++i) {
      auto* p = static_cast<TProcedure*>(c->Methods.GetItem(i));
      if (p->Name == want) return p;
    }
    t = GetTypeLink(c->Parent);
  }
  return nullptr;
}

}  // namespace

bool TNestGuard::EnterSlow() {
  char here;
  if ((block_ && e_.Depth == 1) || e_.Depth <= 0 || !e_.stackBase_) {
    e_.stackBase_ = &here;
    if (e_.stackThread_ != std::this_thread::get_id()) {
      e_.stackThread_ = std::this_thread::get_id();
      e_.stackLimit_ = StackLimitOfThisThread();
    }
  }
  if ((block_ && (e_.Depth > e_.MaxDepth || e_.Depth < 0)) || (e_.stackLimit_ && &here < e_.stackLimit_)) {
    e_.RunError(EOutOfMemory);
    return false;
  }
  return true;
}

TIfPasScript::TTokenMemo* TIfPasScript::CurrentMemo() {
  const size_t n = Parser.Tokens().size();
  if (memoGeneration_ != Parser.Generation() || memo_.size() != n) {
    memo_.assign(n, TTokenMemo{});
    memoGeneration_ = Parser.Generation();
  }
  const int32_t i = Parser.CurrentIndex();
  return i >= 0 && static_cast<size_t>(i) < n ? &memo_[static_cast<size_t>(i)] : nullptr;
}

TTypeRec* TIfPasScript::TypeNamedHere(const std::string& name) {
  TTokenMemo* m = CurrentMemo();
  // Names are only ever added to the type table, so its size tells whether a look made
  // earlier still holds.
  if (m && m->Types == Types && m->TypeNames == Types->ByName.size()) return m->Type;
  TTypeRec* t = TM_Get(Types, name);
  if (m) {
    m->Types = Types;
    m->TypeNames = Types->ByName.size();
    m->Type = t;
  }
  return t;
}

int32_t TIfPasScript::ProcedureNamedHere(const std::string& name) {
  TTokenMemo* m = CurrentMemo();
  if (m && m->ProcVersion == Procedures->Version()) return m->Proc;
  const int32_t i = FindProcedure(name);
  if (m) {
    m->ProcVersion = Procedures->Version();
    m->Proc = i;
  }
  return i;
}

std::string TIfPasScript::ReadStringLiteral() {
  std::string s;
  bool prevString = false;
  while (Parser.CurrTokenID() == CSTI_String || Parser.CurrTokenID() == CSTI_Char) {
    const std::string& t = Parser.GetToken();
    if (Parser.CurrTokenID() == CSTI_String) {
      if (prevString) s += '\'';
      // 'it''s' arrives as two tokens: the quote between them is the doubled one.
      if (t.size() >= 2) s.append(t, 1, t.size() - 2);
      prevString = true;
    } else {
      uint32_t code = 0;
      if (t.size() > 2 && t[1] == '$')
        std::from_chars(t.data() + 2, t.data() + t.size(), code, 16);
      else
        std::from_chars(t.data() + 1, t.data() + t.size(), code, 10);
      s += static_cast<char>(code & 0xFF);
      prevString = false;
    }
    Parser.Next();
  }
  return s;
}

bool TIfPasScript::AppendLiteralInPlace(TIfVariant* target, TIfPasToken stopOn) {
  if (Parser.CurrTokenID() != CSTI_Plus) return false;
  const int32_t saved = Parser.CurrentIndex();
  Parser.Next();
  const TIfPasToken lit = Parser.CurrTokenID();
  if (lit != CSTI_String && lit != CSTI_Char) {
    Parser.SetCurrentIndex(saved);
    return false;
  }
  std::string s = ReadStringLiteral();
  // The expression must end right here, as calc would end it; anything else is evaluated the
  // ordinary way.
  const TIfPasToken t = Parser.CurrTokenID();
  if (t == CSTI_EOF || !(t == stopOn || EndsExpression(t) || (t == CSTI_Identifier && stopOn == CSTI_SemiColon)) ||
      target->Str.size() + s.size() > static_cast<size_t>(MaxStringLength)) {
    // (Beyond the string limit the ordinary way reports it.)
    Parser.SetCurrentIndex(saved);
    return false;
  }
  target->Str += s;
  return true;
}

namespace {

// A routine's tokens from its entry to the end of its body.
template <class F>
bool ForEachBodyToken(const std::vector<TIFToken>& tokens, size_t from, F&& f) {
  int depth = 0;
  bool opened = false;
  for (size_t i = from; i < tokens.size(); ++i) {
    const TIfPasToken k = tokens[i].Kind;
    if (k == CSTI_EOF) return false;
    if (!f(i)) return false;
    if (k == CSTII_begin || k == CSTII_case || k == CSTII_Try) {
      ++depth;
      opened = true;
    } else if (k == CSTII_end) {
      if (--depth <= 0 && opened) return true;
    }
  }
  return false;
}

}  // namespace

bool TIfPasScript::RoutineLeavesNameAlone(const TProcedure* proc, const std::string& name) {
  if (!proc || proc->Mode != 0 || proc->Owner != this || proc->Entry < 0) return false;
  // A routine reached again while its own answer is being worked out (routines calling each
  // other): not looked through.
  if (std::find(leavesVisiting_.begin(), leavesVisiting_.end(), proc) != leavesVisiting_.end() ||
      leavesVisiting_.size() >= 16)
    return false;
  const auto& tokens = Parser.Tokens();
  size_t from = 0;
  // The entry is a source position; its token is found once per routine and name.
  for (auto& m : leavesMemo_)
    if (m.proc == proc && m.name == name && m.generation == Parser.Generation() &&
        m.procVersion == Procedures->Version())
      return m.leaves;
  while (from < tokens.size() && tokens[from].Pos < proc->Entry) ++from;
  // A parameter or a variable of the routine's own var section named like the global hides it:
  // the name then stands for the routine's own variable throughout its body.
  bool own = false;
  for (int32_t k = 1, n = IntProcDefParamCount(proc->Decl); k <= n && !own; ++k) {
    std::string param = IntProcDefName(proc->Decl, k);
    if (!param.empty() && (param[0] == '!' || param[0] == '^')) param.erase(0, 1);
    own = FastUpperCase(param) == name;
  }
  bool varSection = from < tokens.size() && tokens[from].Kind == CSTII_var;
  leavesVisiting_.push_back(proc);
  const bool leaves = ForEachBodyToken(tokens, from, [&](size_t i) {
    const TIFToken& t = tokens[i];
    switch (t.Kind) {
      case CSTII_begin:
        varSection = false;
        return true;
      case CSTI_Period:
      case CSTI_AddressOf:
      case CSTI_Dereference:
      case CSTII_inherited:
      case CSTII_with:
        return false;
      case CSTI_Identifier: {
        if (t.Text == name) {
          // Declared in the var section (a name before `,` or `:`) it is the routine's own.
          if (varSection && i + 1 < tokens.size() &&
              (tokens[i + 1].Kind == CSTI_Comma || tokens[i + 1].Kind == CSTI_Colon))
            own = true;
          return own;
        }
        if (varSection) return true;
        const int32_t p = FindProcedure(t.Text);
        // In a method a bare name may call a method of its object's (or read a property).
        if (p < 0) return !proc->ClassType || MembersLeaveNameAlone(t.Text, name, proc);
        const TProcedure* q = PM_Get(Procedures, static_cast<uint32_t>(p));
        return q == proc || ReadsOnlyItsArguments(q) || RoutineLeavesNameAlone(q, name);
      }
      default:
        return true;
    }
  });
  leavesVisiting_.pop_back();
  if (leavesMemo_.size() >= 64) leavesMemo_.erase(leavesMemo_.begin());
  leavesMemo_.push_back({proc, name, Parser.Generation(), Procedures->Version(), leaves});
  return leaves;
}

bool TIfPasScript::MembersLeaveNameAlone(const std::string& member, const std::string& name, const TProcedure* self) {
  const std::string want = "!" + member;
  for (uint32_t i = 0; Procedures && i < Procedures->Count(); ++i) {
    const TProcedure* q = PM_Get(Procedures, i);
    if (q && q != self && q->Name == want && !RoutineLeavesNameAlone(q, name)) return false;
  }
  for (uint32_t i = 0; Types && i < Types->List.Count(); ++i) {
    TTypeRec* t = GetTypeLink(static_cast<TTypeRec*>(Types->List.GetItem(i)));
    auto* c = t && t->Kind == CSV_Class ? static_cast<TIFSClassType*>(t->Ext) : nullptr;
    for (uint32_t k = 0; c && k < c->Properties.Count(); ++k) {
      const auto* pd = static_cast<const TPropertyDef*>(c->Properties.GetItem(k));
      if (pd && FastUpperCase(pd->Name) == member) return false;
    }
  }
  return true;
}

bool TIfPasScript::MemberReadLeavesNameAlone(TIfList* locals, size_t at, const std::string& name) {
  const auto& tokens = Parser.Tokens();
  if (at == 0 || at + 1 >= tokens.size() || tokens[at - 1].Kind != CSTI_Identifier ||
      tokens[at + 1].Kind != CSTI_Identifier)
    return false;
  // The object or record: a variable of the routine's or a global, nothing else (a unit's
  // routine, a field of SELF's, a member of a member).
  const std::string& holder = tokens[at - 1].Text;
  if (at >= 2 && tokens[at - 2].Kind == CSTI_Period) return false;
  TIfVariant* v = nullptr;
  if (const int32_t l = locals ? VM_Find(locals, holder) : -1; l >= 0) v = VM_Get(locals, static_cast<uint32_t>(l));
  else if (const int32_t g = VM_Find(Variables, holder); g >= 0) v = VM_Get(Variables, static_cast<uint32_t>(g));
  v = GetVarLink(v);
  if (!v || !v->VType) return false;
  if (v->VType->Kind == CSV_Record) return true;  // a field read
  // A script object's member: any class's method of the name may run (a descendant's object
  // may stand in the variable), or a property's reading.
  return v->VType->Kind == CSV_Class && v->VType->Ext && MembersLeaveNameAlone(tokens[at + 1].Text, name, nullptr);
}

void TIfPasScript::KeepPendingAppends() {
  for (TPendingText& p : pendingAppends_)
    if (!p.kept) {
      p.text = p.target->Str;
      p.kept = true;
    }
}

bool TIfPasScript::AppendLeavesTargetAlone(TIfList* locals, int32_t nameIdx, TIfPasToken stopOn) {
  // The answer depends on the tokens, the procedure table and the routine the statement is in
  // (which names are its own and which are var parameters), all fixed for one statement's
  // tokens while neither table changes: kept per token for assignments.
  const size_t n = Parser.Tokens().size();
  if (stopOn != CSTI_SemiColon) return AppendLeavesTargetAloneScan(locals, nameIdx, stopOn);
  if (appendMemo_.size() != n || appendMemoGeneration_ != Parser.Generation() ||
      appendMemoProcVersion_ != Procedures->Version()) {
    appendMemo_.assign(n, 0);
    appendMemoGeneration_ = Parser.Generation();
    appendMemoProcVersion_ = Procedures->Version();
  }
  int8_t& m = appendMemo_[static_cast<size_t>(nameIdx)];
  const int8_t want = locals ? 2 : 1;  // answers for a routine's statement and the main block's
  if ((m & (want * 4)) != 0) return (m & want) != 0;
  const bool leaves = AppendLeavesTargetAloneScan(locals, nameIdx, stopOn);
  m = static_cast<int8_t>(m | (want * 4) | (leaves ? want : 0));
  return leaves;
}

bool TIfPasScript::AppendLeavesTargetAloneScan(TIfList* locals, int32_t nameIdx, TIfPasToken stopOn) {
  const auto& tokens = Parser.Tokens();
  const size_t n = tokens.size();
  const std::string& name = tokens[static_cast<size_t>(nameIdx)].Text;
  size_t i = static_cast<size_t>(nameIdx) + 1;
  if (i >= n || tokens[i].Kind != CSTI_Plus) return false;
  // A routine's own variable: no other routine can reach it but through an argument.
  const bool local = locals && VM_Find(locals, name) >= 0;
  int depth = 0;
  bool operand = false;  // at depth 0: an operand was just read, an operator may follow
  for (; i < n; ++i) {
    const TIFToken& t = tokens[i];
    if (depth == 0 && (t.Kind == stopOn || EndsExpression(t.Kind))) return true;
    switch (t.Kind) {
      case CSTI_EOF:
      case CSTI_AddressOf:
      case CSTI_Dereference:
      case CSTII_inherited:
        return false;
      case CSTI_Period:
        if (!local && !MemberReadLeavesNameAlone(locals, i, name)) return false;
        // The member's name belongs to this operand: what follows it (a method's arguments) is
        // read on as the operand's own.
        if (i + 1 < n && tokens[i + 1].Kind == CSTI_Identifier) ++i;
        continue;
      case CSTI_OpenRound:
      case CSTI_OpenBlock:
        ++depth;
        continue;
      case CSTI_CloseRound:
      case CSTI_CloseBlock:
        if (--depth < 0) return false;
        operand = depth == 0;
        continue;
      case CSTI_Identifier: {
        // At depth 0 after an operand a name starts the next statement: the expression ends.
        if (depth == 0 && operand) return stopOn == CSTI_SemiColon;
        if (t.Text == name) return false;
        // A var or const parameter may stand for the variable under another name.
        if (locals) {
          const int32_t l = VM_Find(locals, t.Text);
          if (l >= 0) {
            const TIfVariant* lv = VM_Get(locals, static_cast<uint32_t>(l));
            if (lv && lv->VType && lv->VType->Kind == CSV_Var) return false;
          }
        }
        // A routine may read or write a global: the standard library reads its arguments
        // only, and a script routine is looked through when it calls nothing else but them.
        if (const int32_t p = FindProcedure(t.Text); p >= 0 && !local) {
          const TProcedure* q = PM_Get(Procedures, static_cast<uint32_t>(p));
          if (!ReadsOnlyItsArguments(q) && !RoutineLeavesNameAlone(q, name)) return false;
        }
        if (depth == 0) operand = true;
        continue;
      }
      default: {
        if (depth != 0) continue;
        TPerformType op{};
        const int level = OperatorOf(t.Kind, op);
        const bool literal = t.Kind == CSTI_String || t.Kind == CSTI_Char;
        if (operand && level) {
          // Only + joins the text with what follows; tighter operators work among the rest.
          if (level > 1 && op != PtPlus) return false;
          operand = false;
        } else if (operand) {
          const TIfPasToken prev = tokens[i - 1].Kind;
          if (!(literal && (prev == CSTI_String || prev == CSTI_Char))) return false;
        } else if (t.Kind != CSTI_Minus && t.Kind != CSTI_Plus && t.Kind != CSTII_not) {
          operand = true;
        }
        continue;
      }
    }
  }
  return false;
}

bool TIfPasScript::MakeCompat(TIfVariant* v, TTypeRec* type) {
  type = GetTypeLink(type);
  if (!v || !type) return false;
  if (v->VType == type) return true;
  if (v->VType->Kind == CSV_Array && type->Kind == CSV_Array && !type->Ext) return true;
  TIfVariant* copy = CreateCajVariant(v->VType);
  if (!Perform(this, copy, v, PtSet)) {
    DestroyCajVariant(copy);
    return false;
  }
  ChangeType(v, type);
  bool ok = Perform(this, v, copy, PtSet);
  DestroyCajVariant(copy);
  return ok;
}

TIfVariant* TIfPasScript::OperandOfIdentifier(int r, TIfVariant* v) {
      if (r == 1) {
        TIfVariant* lv = GetVarLink(v);
        if (lv && lv->VType && lv->VType->Kind == CSV_Property) return GetProperty(lv);
        TIfVariant* c = CopyVariant(lv);
        if (!c) RunError(ETypeMismatch);
        return c;
      }
      if (!v) {
        RunError(ETypeMismatch);
        return nullptr;
      }
      if (v->VType->Kind == CSV_Property) {
        TIfVariant* c = GetProperty(v);
        DestroyCajVariant(v);
        return c;
      }
      if (v->VType->Kind == CSV_ExternalObjectProperty) {
        auto* ext = static_cast<TIfsExtClass*>(v->VType->Ext);
        void* obj = v->Link;
        int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(v->Link2));
        DestroyCajVariant(v);
        if (!obj || !ext) {
          RunError(EClassNotCreated);
          return nullptr;
        }
        TIfVariant* c = CreateCajVariant(ext->GetPropertyType(obj, index));
        if (!c || !ext->GetProperty(obj, index, c)) {
          DestroyCajVariant(c);
          RunError(ECanNotReadProperty);
          return nullptr;
        }
        return c;
      }
      return v;
}

TIfVariant* TIfPasScript::ReadOperand(TIfList* withList, TIfList* locals, TIfVariant* target) {
  const TIfPasToken tok = Parser.CurrTokenID();
  const uint16_t tk = target && target->VType ? target->VType->Kind : CSV_NONE;
  switch (tok) {
    case CSTI_Identifier:
    case CSTII_inherited: {
      TIfVariant* v = nullptr;
      int r = GetIdentifier(withList, locals, v, 0);
      if (r == 0) return nullptr;
      return OperandOfIdentifier(r, v);
    }
    case CSTI_OpenRound: {
      Parser.Next();
      TIfVariant* holder = CreateCajVariant(AnonType(CSV_Var));
      if (!calc(withList, locals, holder, CSTI_CloseRound)) {
        DestroyCajVariant(holder);
        return nullptr;
      }
      Parser.Next();
      return holder;
    }
    case CSTI_OpenBlock: {
      if (tk != CSV_Array) {
        RunError(ETypeMismatch);
        return nullptr;
      }
      auto* elemType = static_cast<TTypeRec*>(target->VType->Ext);
      Parser.Next();
      TIfVariant* arr = CreateCajVariant(target->VType);
      while (true) {
        // The untyped array takes each element as it comes.
        TIfVariant* el = elemType ? CreateCajVariant(elemType) : CreateCajVariant(AnonType(CSV_Var));
        arr->Elements()->Add(el);
        if (!calc(withList, locals, el, CSTI_CloseBlock)) {
          DestroyCajVariant(arr);
          return nullptr;
        }
        if (Parser.CurrTokenID() == CSTI_CloseBlock) break;
        if (Parser.CurrTokenID() != CSTI_Comma) {
          RunError(ECloseBlockExpected);
          DestroyCajVariant(arr);
          return nullptr;
        }
        Parser.Next();
      }
      Parser.Next();
      return arr;
    }
    case CSTI_Integer:
    case CSTI_HexInt: {
      const int64_t x = IntegerLiteralValue(Parser.GetToken(), tok == CSTI_HexInt);
      TIfVariant* v;
      if (tk == CSV_SByte || tk == CSV_UInt16 || tk == CSV_SInt16 || tk == CSV_UInt32 || tk == CSV_SInt32)
        v = CreateCajVariant(target->VType);
      else
        v = CreateCajVariant(AnonType(CSV_SInt32));
      SetInteger(v, static_cast<int32_t>(x));
      Parser.Next();
      return v;
    }
    case CSTI_Real: {
      TIfVariant* v = (tk >= CSV_Real && tk <= CSV_Comp) ? CreateCajVariant(target->VType)
                                                         : CreateCajVariant(AnonType(CSV_Extended));
      TTokenMemo* m = CurrentMemo();
      if (m && !m->HasReal) {
        m->Real = StrToReal(Parser.GetToken());
        m->HasReal = true;
      }
      SetReal(v, m ? m->Real : StrToReal(Parser.GetToken()));
      Parser.Next();
      return v;
    }
    case CSTI_String:
    case CSTI_Char:
      return CreateString(ReadStringLiteral());
    case CSTI_AddressOf: {
      Parser.Next();
      TIfVariant* v = nullptr;
      int r = GetIdentifier(withList, locals, v, 2);
      if (r == 0) return nullptr;
      if (r == 1 || !v || v->VType->Kind != CSV_ProcVariable) {
        if (r == 2) DestroyCajVariant(v);
        RunError(ETypeMismatch);
        return nullptr;
      }
      return v;
    }
    default:
      RunError(EErrorInExpression);
      return nullptr;
  }
}

bool TIfPasScript::calc(TIfList* withList, TIfList* locals, TIfVariant* target, TIfPasToken stopOn) {
  TNestGuard nest(*this);
  if (!nest.Enter()) return false;
  target = GetVarLink(target);
  if (const int compiled = RunCompiledCalc(withList, locals, target, stopOn); compiled >= 0) return compiled == 1;
  if (const int object = RunObjectCalc(withList, locals, target, stopOn); object >= 0) return object == 1;
  struct Entry {
    TIfVariant* v;
    TPerformType op;
    int level;
  };
  TEntryList<Entry> list;
  TIfVariant* moved = nullptr;  // the target's own text, moved in as the first operand
  size_t movedLen = 0;
  // s := s + ...: the first operand, given s's text once the others are read.
  TIfVariant* growing = nullptr;
  std::optional<TPendingAppend> pending;
  auto cleanup = [&]() {
    if (moved && moved->VType && moved->VType->Kind == CSV_String) {
      // A failed expression leaves the variable as it was.
      if (moved->Str.size() > movedLen) moved->Str.resize(movedLen);
      target->Str = std::move(moved->Str);
    }
    moved = nullptr;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].v) DestroyCajVariant(list[i].v);
    list.clear();
  };
  while (true) {
    const TIfPasToken tok = Parser.CurrTokenID();
    if (tok == stopOn || EndsExpression(tok)) break;
    if (tok == CSTI_EOF) {
      RunError(EUnexpectedEndOfFile);
      cleanup();
      return false;
    }
    if (list.size() % 2 == 1) {
      // In an assignment a name where an operator would stand starts the next statement:
      // statements may follow each other without a separator. Anywhere else (a condition, a
      // bound, a label, an argument) it is a misplaced operator, error 15 below.
      if (tok == CSTI_Identifier && stopOn == CSTI_SemiColon) break;
      TPerformType op{};
      int level = OperatorOf(tok, op);
      if (!level) {
        RunError(EErrorInExpression);
        cleanup();
        return false;
      }
      if (op == ptDiv && target->VType->Kind == CSV_Var && !target->Link)
        ChangeType(target, AnonType(CSV_Extended));
      list.push_back(Entry{nullptr, op, level});
      Parser.Next();
      continue;
    }
    // Prefix operators, applied leftmost first once the operand is read.
    TIfPasToken prefix[16];
    std::vector<TIfPasToken> morePrefix;
    size_t nPrefix = 0;
    while (Parser.CurrTokenID() == CSTI_Minus || Parser.CurrTokenID() == CSTII_not ||
           Parser.CurrTokenID() == CSTI_Plus) {
      if (nPrefix < 16)
        prefix[nPrefix] = Parser.CurrTokenID();
      else
        morePrefix.push_back(Parser.CurrTokenID());
      ++nPrefix;
      Parser.Next();
    }
    const bool address = Parser.CurrTokenID() == CSTI_AddressOf;
    TIfVariant* v;
    if (list.size() == 0 && nPrefix == 0 && Parser.CurrTokenID() == CSTI_Identifier &&
        target->VType->Kind == CSV_String) {
      // The value being built up in a loop (s := s + 'x') grows in place instead of being
      // copied at every pass.
      const int32_t nameIdx = Parser.CurrentIndex();
      TIfVariant* id = nullptr;
      const int r = GetIdentifier(withList, locals, id, 0);
      if (r == 1 && GetVarLink(id) == target && Error.ErrorCode == 0 && AppendLiteralInPlace(target, stopOn))
        return true;
      if (r == 1 && id == target && Error.ErrorCode == 0 && Parser.CurrentIndex() == nameIdx + 1 &&
          AppendLeavesTargetAlone(locals, nameIdx, stopOn)) {
        // s := s + ...: nothing after the name reads or writes s, so once the rest is read its
        // text moves into the expression and back instead of being copied twice.
        v = CreateCajVariant(AnonType(CSV_String));
        pending.emplace(*this, target);
        growing = v;
      } else {
        v = r == 0 ? nullptr : OperandOfIdentifier(r, id);
      }
    } else {
      v = ReadOperand(withList, locals, target);
    }
    if (!v) {
      cleanup();
      return false;
    }
    for (size_t i = 0; i < nPrefix && !address; ++i) {
      TIfPasToken p = i < 16 ? prefix[i] : morePrefix[i - 16];
      bool ok = p == CSTI_Minus ? DoMinus(v) : p == CSTII_not ? DoNot(v) : true;
      if (!ok) RunError(ETypeMismatch);
    }
    list.push_back(Entry{v, PtSet, 0});
  }
  if (growing) {
    if (pending->Give(growing, target)) {
      moved = growing;
      movedLen = growing->Str.size();
    }
    pending.reset();
  }
  for (int level = 1; level <= 3 && Error.ErrorCode == 0; ++level) {
    for (size_t i = 1; i + 1 < list.size();) {
      if (list[i].level != level) {
        i += 2;
        continue;
      }
      bool ok = Perform(this, list[i - 1].v, list[i + 1].v, list[i].op);
      if (!ok || Error.ErrorCode != 0) {
        cleanup();
        return false;
      }
      DestroyCajVariant(list[i + 1].v);
      list.erase2(i);
    }
  }
  if (Error.ErrorCode != 0) {
    cleanup();
    return false;
  }
  if (list.size() != 1) {
    RunError(EErrorInExpression);
    cleanup();
    return false;
  }
  bool ok;
  if (target->VType->Kind == CSV_String && list[0].v->VType && list[0].v->VType->Kind == CSV_String) {
    // The result is this expression's own temporary: its text moves instead of being copied.
    target->Str = std::move(list[0].v->Str);
    moved = nullptr;
    ok = true;
  } else {
    ok = Perform(this, target, list[0].v, PtSet);
  }
  cleanup();
  return ok;
}

TIfVariant* TIfPasScript::CallProcValue(TIfList* withList, TIfList* locals, TIfVariant* procValue) {
  auto* proc = static_cast<TProcedure*>(procValue->Link);
  auto* inst = static_cast<TCreatedClass*>(procValue->Link2);
  if (!proc) {
    RunError(EVariantIsNil);
    return nullptr;
  }
  return DoProc(withList, locals, inst, proc);
}

int TIfPasScript::GetIdentifier(TIfList* withList, TIfList* locals, TIfVariant*& out, int mode) {
  out = nullptr;
  TNestGuard nest(*this);
  if (!nest.Enter()) return 0;
  TIfVariant* cur = nullptr;
  bool temp = false;
  auto fail = [&](uint16_t code) {
    if (code) RunError(code);
    if (temp) DestroyCajVariant(cur);
    return 0;
  };
  // A call's value becomes the current temporary; false when the call failed.
  auto takeCall = [&](TIfVariant* res) {
    if (temp) DestroyCajVariant(cur);
    cur = res;
    temp = true;
    if (Error.ErrorCode != 0) {
      DestroyCajVariant(cur);
      cur = nullptr;
      return false;
    }
    return true;
  };
  // The own-result rule: inside function F, F without brackets is its RESULT.
  auto ownResult = [&](TProcedure* p) -> TIfVariant* {
    if (p != GetCurrProc() || ms2i(p->Decl) == 0 || !locals || Parser.CurrTokenID() == CSTI_OpenRound) return nullptr;
    int32_t i = VM_Find(locals, "RESULT");
    return i < 0 ? nullptr : VM_Get(locals, static_cast<uint32_t>(i));
  };
  auto procValue = [&](TProcedure* p, TCreatedClass* inst) {
    TIfVariant* v = CreateCajVariant(AnonType(CSV_ProcVariable));
    v->Link = p;
    v->Link2 = inst;
    return v;
  };

  const TIfPasToken first = Parser.CurrTokenID();
  if (first == CSTII_inherited) {
    if (mode != 0) return fail(EVariableExpected);
    TProcedure* cp = GetCurrProc();
    if (!cp || !cp->ClassType) return fail(EInheritedNotAllowed);
    Parser.Next();
    if (Parser.CurrTokenID() == CSTI_SemiColon) {
      TTypeRec* rt = IntProcDefParam(*this, cp->Decl, 0);
      TIfVariant* res = rt ? CreateCajVariant(rt) : nullptr;
      uint16_t code = RunInherited(cp, Locals, res);
      DestroyCajVariant(res);
      if (code) return fail(code);
      return 2;
    }
    if (Parser.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
    const std::string name = Parser.GetToken();
    if (!FindMethod(cp->ClassType, name)) {
      RunError2(this, EUnknownIdentifier, name);
      return fail(0);
    }
    auto* c = static_cast<TIFSClassType*>(GetTypeLink(cp->ClassType)->Ext);
    TProcedure* m = c ? FindMethod(c->Parent, name) : nullptr;
    if (!m) {
      RunError2(this, EUnknownIdentifier, name);
      return fail(0);
    }
    int32_t si = locals ? VM_Find(locals, "SELF") : -1;
    TIfVariant* self = si < 0 ? nullptr : VM_Get2(locals, static_cast<uint32_t>(si));
    Parser.Next();
    if (!takeCall(DoProc(withList, locals, self ? static_cast<TCreatedClass*>(self->Link) : nullptr, m))) return 0;
    if (!cur) return 2;
  } else if (first == CSTI_OpenRound) {
    if (mode == 1) return fail(EVariableExpected);
    Parser.Next();
    cur = CreateCajVariant(AnonType(CSV_Var));
    temp = true;
    if (!calc(withList, locals, cur, CSTI_CloseRound)) return fail(0);
    if (Parser.CurrTokenID() != CSTI_CloseRound) return fail(ECloseRoundExpected);
    Parser.Next();
  } else if (first == CSTI_Identifier) {
    const std::string& name = Parser.GetToken();
    bool found = false;
    // a. the with list, first entry first
    for (uint32_t w = 0; withList && w < withList->Count() && !found; ++w) {
      TIfVariant* entry = GetVarLink(static_cast<TIfVariant*>(withList->GetItem(w)));
      if (!entry || !entry->VType) continue;
      if (entry->VType->Kind == CSV_Record) {
        int32_t fi = RecordFieldIndex(entry->VType, name);
        if (fi < 0) continue;
        cur = static_cast<TIfVariant*>(entry->Elements()->GetItem(static_cast<uint32_t>(fi)));
        found = true;
        Parser.Next();
      } else if (entry->VType->Kind == CSV_Class) {
        auto* inst = static_cast<TCreatedClass*>(entry->Link);
        if (!inst || inst->Freed) continue;
        // Members of the implicit Self and of with objects are reached from inside.
        TIfVariant* field = nullptr;
        if (GetClassVariable2(inst, entry->VType, name, true, field)) {
          cur = field;
          found = true;
          Parser.Next();
          continue;
        }
        TProcedure* m = nullptr;
        if (!GetClassProcedure(nullptr, entry->VType, name, true, m)) continue;
        found = true;
        if (mode == 1) return fail(EVariableExpected);
        Parser.Next();
        if (TIfVariant* r = ownResult(m)) {
          cur = r;
          continue;
        }
        // A virtual method runs the version of the instance's own class, as with Obj.M.
        GetClassProcedure(inst, entry->VType, name, true, m);
        if (mode == 2) {
          cur = procValue(m, inst);
          temp = true;
        } else {
          if (!takeCall(CallMethod(withList, locals, inst, m))) return 0;
          if (!cur) return 2;
        }
      }
    }
    // b. a type name that no procedure takes
    if (!found) {
      TTypeRec* type = GetTypeLink(TypeNamedHere(name));
      if (type && ProcedureNamedHere(name) < 0) {
        if (mode == 1) return fail(EVariableExpected);
        found = true;
        Parser.Next();
        if (type->Kind == CSV_Class) {
          if (Parser.CurrTokenID() == CSTI_Period) {
            if (mode == 2) return fail(EVariableExpected);
            Parser.Next();
            if (Parser.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
            TProcedure* m = nullptr;
            if (!GetClassProcedure(nullptr, type, Parser.GetToken(), false, m)) {
              RunError2(this, EUnknownIdentifier, Parser.GetToken());
              return fail(0);
            }
            cur = DoClassConstructor(withList, locals, type, m);
            if (!cur) return fail(0);
            temp = true;
          } else if (Parser.CurrTokenID() == CSTI_OpenRound) {
            Parser.Next();
            cur = CreateCajVariant(type);
            temp = true;
            if (!calc(withList, locals, cur, CSTI_CloseRound)) return fail(0);
            if (Parser.CurrTokenID() != CSTI_CloseRound) return fail(ECloseRoundExpected);
            Parser.Next();
          } else {
            cur = CreateCajVariant(TM_Add(Types, "", CSV_ClassRef, type));
            cur->Link = type;
            temp = true;
          }
        } else if (type->Kind == CSV_ExternalObject) {
          if (mode == 2) return fail(EVariableExpected);
          if (Parser.CurrTokenID() != CSTI_Period) return fail(EPeriodExpected);
          Parser.Next();
          if (Parser.CurrTokenID() != CSTI_Identifier) return fail(EPeriodExpected);
          auto* ext = static_cast<TIfsExtClass*>(type->Ext);
          int32_t ci = ext ? ext->FindClassProc(Parser.GetToken()) : -1;
          if (ci < 0) {
            RunError2(this, EUnknownIdentifier, Parser.GetToken());
            return fail(0);
          }
          Parser.Next();
          std::string decl = ext->GetClassProcHeader(ci);
          TIfList* params = VM_Create();
          if (!ReadParams(withList, decl, params, locals)) {
            VM_Destroy(params);
            return fail(0);
          }
          TIfVariant* res = ext->CallClassProc(ci, params);
          VM_Destroy(params);
          if (!takeCall(res)) return 0;
          if (!cur) return 2;
        } else {
          return fail(EClassTypeExpected);
        }
      }
    }
    // c. locals, d. globals
    for (TIfList* table : {locals, Variables}) {
      if (found || !table) continue;
      const int32_t i = VM_Find(table, name);
      if (i >= 0) {
        cur = VM_Get(table, static_cast<uint32_t>(i));
        found = true;
        Parser.Next();
      }
    }
    // e. procedures
    if (!found) {
      int32_t pi = ProcedureNamedHere(name);
      if (pi < 0) {
        RunError2(this, EUnknownIdentifier, name);
        return 0;
      }
      if (mode == 1) return fail(EVariableExpected);
      TProcedure* p = PM_Get(Procedures, static_cast<uint32_t>(pi));
      Parser.Next();
      if (TIfVariant* r = ownResult(p)) {
        cur = r;
      } else if (mode == 2) {
        cur = procValue(p, nullptr);
        temp = true;
      } else {
        if (!takeCall(DoProc(withList, locals, nullptr, p))) return 0;
        if (!cur) return 2;
      }
    }
  } else {
    return fail(EIdentifierExpected);
  }

  // Selectors.
  while (true) {
    TIfVariant* rv = GetVarLink(cur);
    TIfPasToken tok = Parser.CurrTokenID();
    if (tok == CSTI_Dereference && rv && rv->VType && rv->VType->Kind == CSV_ProcVariable) {
      if (mode != 0) return fail(EVariableExpected);
      Parser.Next();
      TIfVariant* pv = temp ? cur : nullptr;
      TIfVariant* res = CallProcValue(withList, locals, rv);
      if (pv) {
        DestroyCajVariant(pv);
        temp = false;
      }
      cur = nullptr;
      if (!takeCall(res)) return 0;
      if (!cur) return 2;
      continue;
    }
    if (tok != CSTI_OpenBlock && tok != CSTI_Period) break;
    if (!rv || !rv->VType) return fail(ETypeMismatch);
    if (rv->VType->Kind == CSV_Property) {
      if (mode == 1) return fail(EVariableExpected);
      TIfVariant* c = GetProperty(rv);
      if (!c) return fail(0);
      if (temp) DestroyCajVariant(cur);
      cur = rv = c;
      temp = true;
    } else if (rv->VType->Kind == CSV_ExternalObjectProperty) {
      if (mode == 1) return fail(EVariableExpected);
      auto* ext = static_cast<TIfsExtClass*>(rv->VType->Ext);
      void* obj = rv->Link;
      int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(rv->Link2));
      if (!obj || !ext) return fail(EClassNotCreated);
      TIfVariant* c = CreateCajVariant(ext->GetPropertyType(obj, index));
      if (!c) return fail(ETypeMismatch);
      if (!ext->GetProperty(obj, index, c)) {
        DestroyCajVariant(c);
        return fail(ECanNotReadProperty);
      }
      if (temp) DestroyCajVariant(cur);
      cur = rv = c;
      temp = true;
    }
    if (tok == CSTI_OpenBlock) {
      if (temp) return fail(ETypeMismatch);
      while (true) {
        if (rv->VType->Kind != CSV_Array) return fail(ETypeMismatch);
        Parser.Next();
        TIfVariant* index = CreateCajVariant(AnonType(CSV_SInt32));
        bool ok = calc(withList, locals, index, CSTI_CloseBlock);
        int32_t i = ok ? index->V.ts32 : 0;
        DestroyCajVariant(index);
        if (!ok) return fail(0);
        TIfList* els = rv->Elements();
        if (i < 0 || static_cast<uint32_t>(i) >= els->Count()) return fail(EOutOfRange);
        cur = static_cast<TIfVariant*>(els->GetItem(static_cast<uint32_t>(i)));
        rv = GetVarLink(cur);
        if (Parser.CurrTokenID() == CSTI_CloseBlock) {
          Parser.Next();
          break;
        }
        if (Parser.CurrTokenID() != CSTI_Comma) return fail(ECloseBlockExpected);
      }
      continue;
    }
    // '.'
    Parser.Next();
    switch (rv->VType->Kind) {
      case CSV_Record: {
        if (Parser.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
        int32_t fi = RecordFieldIndex(rv->VType, Parser.GetToken());
        if (fi < 0) {
          RunError2(this, EUnknownIdentifier, Parser.GetToken());
          return fail(0);
        }
        TIfVariant* field = static_cast<TIfVariant*>(rv->Elements()->GetItem(static_cast<uint32_t>(fi)));
        if (temp) {
          // The field of a temporary record outlives the record as a copy of its own.
          TIfVariant* c = CopyVariant(GetVarLink(field));
          DestroyCajVariant(cur);
          cur = c;
        } else {
          cur = field;
        }
        Parser.Next();
        break;
      }
      case CSV_Class: {
        if (mode == 1) return fail(EVariableExpected);
        auto* inst = static_cast<TCreatedClass*>(rv->Link);
        if (!inst) return fail(EClassNotCreated);
        if (inst->Freed) return fail(EClassAlreadyFreed);
        if (Parser.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
        const std::string member = Parser.GetToken();
        TIfVariant* field = nullptr;
        if (GetClassVariable2(inst, rv->VType, member, false, field)) {
          if (temp) {
            TIfVariant* c = field->VType->Kind == CSV_Property ? GetProperty(field) : CopyVariant(GetVarLink(field));
            if (!c) return fail(Error.ErrorCode ? 0 : ETypeMismatch);
            DestroyCajVariant(cur);
            cur = c;
          } else {
            cur = field;
          }
          Parser.Next();
          break;
        }
        TProcedure* m = nullptr;
        if (!GetClassProcedure(inst, rv->VType, member, false, m)) {
          RunError2(this, EUnknownIdentifier, member);
          return fail(0);
        }
        Parser.Next();
        if (mode == 2) {
          if (temp) DestroyCajVariant(cur);
          cur = procValue(m, inst);
          temp = true;
          break;
        }
        TIfVariant* holder = temp ? cur : nullptr;
        TIfVariant* res = CallMethod(withList, locals, inst, m);
        DestroyCajVariant(holder);
        temp = false;
        cur = nullptr;
        if (!takeCall(res)) return 0;
        if (!cur) return 2;
        break;
      }
      case CSV_ClassRef: {
        if (!rv->Link) return fail(EClassReferenceNotAssigned);
        if (mode != 0) return fail(EVariableExpected);
        if (Parser.CurrTokenID() != CSTI_Identifier) return fail(EIdentifierExpected);
        TTypeRec* type = GetTypeLink(static_cast<TTypeRec*>(rv->Link));
        TProcedure* m = nullptr;
        if (!GetClassProcedure(nullptr, type, Parser.GetToken(), false, m)) {
          RunError2(this, EUnknownIdentifier, Parser.GetToken());
          return fail(0);
        }
        TIfVariant* res = DoClassConstructor(withList, locals, type, m);
        if (temp) DestroyCajVariant(cur);
        cur = nullptr;
        temp = false;
        if (!takeCall(res)) return 0;
        if (!cur) return fail(EClassNotCreated);
        break;
      }
      case CSV_ExternalObject: {
        if (mode == 1) return fail(EVariableExpected);
        void* obj = rv->Link;
        if (!obj) return fail(EClassNotCreated);
        auto* ext = static_cast<TIfsExtClass*>(rv->VType->Ext);
        if (Parser.CurrTokenID() != CSTI_Identifier || !ext) return fail(EIdentifierExpected);
        const std::string member = Parser.GetToken();
        int32_t pi = ext->FindProperty(obj, member);
        Parser.Next();
        if (pi >= 0) {
          TIfVariant* ref = CreateCajVariant(TM_Add(Types, "", CSV_ExternalObjectProperty, ext));
          ref->Link = obj;
          ref->Link2 = reinterpret_cast<void*>(static_cast<intptr_t>(pi));
          if (temp) DestroyCajVariant(cur);
          cur = ref;
          temp = true;
          break;
        }
        int32_t mi = ext->FindProc(obj, member);
        if (mi < 0) {
          RunError2(this, EUnknownIdentifier, member);
          return fail(0);
        }
        TIfList* params = VM_Create();
        if (!ReadParams(withList, ext->GetProcHeader(obj, mi), params, locals)) {
          VM_Destroy(params);
          return fail(0);
        }
        TIfVariant* res = ext->CallProc(obj, mi, params);
        VM_Destroy(params);
        if (!takeCall(res)) return 0;
        if (!cur) return 2;
        break;
      }
      default:
        return fail(ETypeMismatch);
    }
  }
  out = cur;
  return temp ? 2 : 1;
}

}  // namespace script
