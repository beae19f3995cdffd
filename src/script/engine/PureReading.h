#pragma once
// What the readers of functions run without tokens (numbers, REAL values, texts) share, read as
// the token walk reads it: a token's kind, a function's head (its parameters and var section), an
// expression's operands, their signs and nots, and operators (each reader making its own nodes),
// a branch and a begin ... end block, the if, while and for statements and the stores of typed
// frames, and the stamp of what the functions were read from; and what the runs of typed frames
// share: the hook's turns and the if, while and for statements run as the token walk runs them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
#include "script/engine/ExpressionTokens.h"
#include "script/engine/IfsUtl.h"

namespace script {

// The kind of the token at `i`; the end of the text outside the list.
inline TIfPasToken TokenKindAt(const std::vector<TIFToken>& t, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < t.size() ? t[static_cast<size_t>(i)].Kind : CSTI_EOF;
}

// The groups `a, b: T;` of a var section from `p` (after `var`), p after the last: each name
// appended to `names` (folded to capitals with `upper`) with its type's letter, `typeOf(type)`.
// False, for ProcessVars to read, where a name is taken (by the frame, a routine, a type or a
// unit, or twice), a type has no letter or the names pass `most`.
template <class TypeOf>
bool ReadVarGroups(TIfPasScript& e, const std::vector<TIFToken>& t, int32_t& p, size_t most, bool upper,
                   TypeOf typeOf, std::vector<std::string>& names, std::vector<char>& types) {
  const auto kind = [&](int32_t i) { return TokenKindAt(t, i); };
  do {
    std::vector<std::string> group;
    while (true) {
      if (kind(p) != CSTI_Identifier) return false;
      const std::string& name = t[static_cast<size_t>(p)].Text;
      const std::string key = upper ? FastUpperCase(name) : name;
      if (std::find(group.begin(), group.end(), name) != group.end() ||
          std::find(names.begin(), names.end(), key) != names.end() ||
          (upper && std::find(names.begin(), names.end(), name) != names.end()) ||
          e.IdentifierExists(false, nullptr, name))
        return false;
      group.push_back(name);
      ++p;
      if (kind(p) != CSTI_Comma) break;
      ++p;
    }
    if (kind(p) != CSTI_Colon || kind(p + 1) != CSTI_Identifier || kind(p + 2) != CSTI_SemiColon) return false;
    const char type = typeOf(GetTypeLink(TM_Get(e.Types, t[static_cast<size_t>(p + 1)].Text)));
    if (!type || names.size() + group.size() > most) return false;
    p += 3;
    for (std::string& name : group) {
      names.push_back(upper ? FastUpperCase(name) : std::move(name));
      types.push_back(type);
    }
  } while (kind(p) == CSTI_Identifier);
  return true;
}

// What the functions a reader keeps were read from: the tokens, and the tables of procedures,
// variables and type names (var sections name their types) their names were looked up in.
struct TReadStamp {
  uint64_t generation = 0;
  size_t count = 0;
  uint64_t procsVersion = 0;
  uint64_t varsVersion = 0;
  size_t typeNames = 0;
};

// Whether `s` still stands for what `e` holds; where not, it is renewed, and the functions read
// before are to be read again.
inline bool StampHolds(const TIfPasScript& e, TReadStamp& s) {
  const TReadStamp now{e.Parser.Generation(), e.Parser.Tokens().size(), e.Procedures ? e.Procedures->Version() : 0,
                       e.Variables ? e.Variables->Version() : 0, e.Types ? e.Types->ByName.size() : 0};
  if (now.generation == s.generation && now.count == s.count && now.procsVersion == s.procsVersion &&
      now.varsVersion == s.varsVersion && now.typeNames == s.typeNames)
    return true;
  s = now;
  return false;
}

// Whether `proc` is a script function of the main text, one these readers may take.
inline bool MainTextFunction(const TIfPasScript& e, const TProcedure* proc) {
  return proc && proc->Mode == 0 && !proc->ClassType && (!proc->Owner || proc->Owner == &e) && proc->Entry >= 0;
}

// The slots `proc`'s parameters take, then RESULT's (of the letter `resultType`), their names in
// capitals: each a value parameter of a type `typeOf` gives a letter, at most `most` of them.
// Given `consts`, a const parameter is taken too (bit k set for parameter k): the caller reads
// it as a value it may not change.
// The count of parameters, -1 where one is refused.
template <class TypeOf>
int32_t ReadParameterSlots(TIfPasScript& e, const TProcedure* proc, size_t most, TypeOf typeOf, char resultType,
                           std::vector<std::string>& names, std::vector<char>& types, uint32_t* consts = nullptr) {
  const int32_t n = IntProcDefParamCount(proc->Decl);
  if (n < 0 || static_cast<size_t>(n) > most || (consts && n > 31)) return -1;
  for (int32_t i = 1; i <= n; ++i) {
    std::string name = IntProcDefName(proc->Decl, i);
    const char pt = typeOf(GetTypeLink(IntProcDefParam(e, proc->Decl, i)));
    if (consts && !name.empty() && name[0] == '^') {
      name.erase(0, 1);
      *consts |= 1u << (i - 1);
    }
    if (name.empty() || name[0] == '!' || name[0] == '^' || !pt) return -1;
    names.push_back(FastUpperCase(name));
    types.push_back(pt);
  }
  names.push_back("RESULT");
  types.push_back(resultType);
  return n;
}

// The token index of `proc`'s body (its var section or begin), the parser left where it was.
inline int32_t BodyEntry(TIfPasScript& e, const TProcedure* proc) {
  const int32_t saved = e.Parser.CurrentIndex();
  e.Parser.SetCurrTokenPos(proc->Entry);
  const int32_t p = e.Parser.CurrentIndex();
  e.Parser.SetCurrentIndex(saved);
  return p;
}

// The head of `proc` as a reader takes it, p at its body's begin: a function of the main text
// whose result's type has a letter (`resultOf`), the slots of its parameters (ReadParameterSlots,
// at most `params`) and RESULT, then its var section's variables (ReadVarGroups, all the slots
// at most `slots`, folded to capitals where `upper`; const parameters as ReadParameterSlots takes
// them). The count of parameters, -1 where anything is refused.
template <class ResultOf, class ParamOf, class VarOf>
int32_t ReadHead(TIfPasScript& e, const std::vector<TIFToken>& t, const TProcedure* proc, ResultOf resultOf,
                 ParamOf paramOf, size_t params, VarOf varOf, size_t slots, bool upper,
                 std::vector<std::string>& names, std::vector<char>& types, int32_t& p, uint32_t* consts = nullptr) {
  if (!MainTextFunction(e, proc)) return -1;
  const char resultType = resultOf(GetTypeLink(IntProcDefParam(e, proc->Decl, 0)));
  if (!resultType) return -1;
  const int32_t n = ReadParameterSlots(e, proc, params, paramOf, resultType, names, types, consts);
  if (n < 0) return -1;
  p = BodyEntry(e, proc);
  if (TokenKindAt(t, p) == CSTII_var && !ReadVarGroups(e, t, ++p, slots, upper, varOf, names, types)) return -1;
  if (TokenKindAt(t, p) != CSTII_begin) return -1;
  return n;
}

// The signs and `not`s before an operand, p after them: whether a minus or a not is left in
// effect after they cancel in pairs, and whether any sign or any not stood there.
struct TPrefixes {
  bool negate = false, signs = false, invert = false, nots = false;
};
inline TPrefixes ReadPrefixes(const std::vector<TIFToken>& t, int32_t& p) {
  TPrefixes r;
  for (TIfPasToken k = TokenKindAt(t, p); k == CSTI_Minus || k == CSTI_Plus || k == CSTII_not;
       k = TokenKindAt(t, ++p)) {
    if (k == CSTII_not) {
      r.nots = true;
      r.invert = !r.invert;
    } else {
      r.signs = true;
      if (k == CSTI_Minus) r.negate = !r.negate;
    }
  }
  return r;
}

// An operand or an operation of an expression being read: its node and its type's letter.
struct TReadValue {
  int16_t node = -1;
  char type = 0;
};

// An operand after its signs and nots (`prefixes`), read by `read(p, value)`, p after it: signs
// taken before a number (`number(type)`), nots before a BOOLEAN; a minus or a not left in effect
// becomes a node over it, `flip(invert, value)` its index (invert: the not, else the minus).
template <class Read, class Number, class Flip>
bool ReadPrefixedOperand(int32_t& p, const TPrefixes& prefixes, TReadValue& v, Read read, Number number, Flip flip) {
  if (!read(p, v)) return false;
  if ((prefixes.signs && !number(v.type)) || (prefixes.nots && v.type != 'B')) return false;
  if (prefixes.negate || prefixes.invert) v.node = flip(prefixes.invert, v);
  return true;
}

// An expression from `p` up to `stopOn` or a token that ends one, p at that token, its
// operators bound as calc binds them (level 1 before 2 before 3, each left to right), the whole
// in `whole`. `operand(p, prefixes, value)` reads an operand from p (after its signs and nots,
// `prefixes`) and p after it; `combine(op, l, r, value)` makes `l op r`. False where either
// refuses or the tokens are no expression; also where signs and nots stand before one operand:
// not is taken on a BOOLEAN operand alone (on a number it is the bitwise one, mixed with signs
// applied in their order), anything else is left to the general path.
template <class Operand, class Combine>
bool ReadOperations(const std::vector<TIFToken>& t, int32_t& p, TIfPasToken stopOn, Operand operand,
                    Combine combine, TReadValue& whole) {
  std::vector<TReadValue> values;
  std::vector<std::pair<TPerformType, int>> ops;
  const auto apply = [&]() -> bool {
    const auto [op, level] = ops.back();
    ops.pop_back();
    if (values.size() < 2) return false;
    const TReadValue r = values.back();
    values.pop_back();
    const TReadValue l = values.back();
    return combine(op, l, r, values.back());
  };
  while (true) {
    const TIfPasToken k = TokenKindAt(t, p);
    if (k == stopOn || EndsExpression(k)) break;
    if (k == CSTI_EOF) return false;
    if (values.size() > ops.size()) {
      TPerformType op{};
      const int level = OperatorOf(k, op);
      if (!level) return false;  // a name ends an assignment's expression, an error elsewhere
      while (!ops.empty() && ops.back().second <= level)
        if (!apply()) return false;
      ops.emplace_back(op, level);
      ++p;
      continue;
    }
    const TPrefixes prefixes = ReadPrefixes(t, p);
    TReadValue value;
    if ((prefixes.nots && prefixes.signs) || !operand(p, prefixes, value)) return false;
    values.push_back(value);
  }
  if (values.empty() || values.size() != ops.size() + 1) return false;
  while (!ops.empty())
    if (!apply()) return false;
  whole = values[0];
  return true;
}

// The nodes of a bracket's or an argument's own expression, `sub` with its root `root`, moved
// to the end of `nodes`, their references to each other (operands, a third operand and a call's
// arguments where nodes have them) moved with them: the index of the root there.
template <class Node>
int16_t AppendNodes(std::vector<Node>& nodes, std::vector<Node>& sub, int16_t root) {
  const size_t base = nodes.size();
  for (Node& n : sub) {
    if (n.a >= 0) n.a = static_cast<int16_t>(n.a + base);
    if (n.b >= 0) n.b = static_cast<int16_t>(n.b + base);
    if constexpr (requires { n.c; })
      if (n.c >= 0) n.c = static_cast<int16_t>(n.c + base);
    if constexpr (requires { n.args; })
      for (int16_t& a : n.args) a = static_cast<int16_t>(a + base);
    nodes.push_back(std::move(n));
  }
  return static_cast<int16_t>(root + base);
}

// What a global named `name` (in capitals) is to these readers: -1 no global; 1 TRUE or FALSE,
// the read-only BOOLEAN values every program has, its value in `value` (0 or 1); 0 any other
// global, which they do not read.
inline int TrueOrFalse(TIfPasScript& e, const std::string& name, int32_t& value) {
  const int32_t g = VM_Find(e.Variables, name);
  if (g < 0) return -1;
  const TIfVariant* v = VM_Get(e.Variables, static_cast<uint32_t>(g));
  if ((name != "TRUE" && name != "FALSE") || !v || !(v->Flags & 1) || !v->VType || v->VType->Kind != CSV_Bool)
    return 0;
  value = v->V.tbool ? 1 : 0;
  return 1;
}

// `begin` statements `end`, as RunBegin's block reads it, each statement by `statement(p)`;
// p after the end. False where `deep` (too many levels) or a statement is not read.
template <class Statement>
bool ReadBlock(const std::vector<TIFToken>& t, int32_t& p, bool deep, Statement statement) {
  if (TokenKindAt(t, p) != CSTII_begin || deep) return false;
  ++p;
  while (true) {
    const TIfPasToken k = TokenKindAt(t, p);
    if (k == CSTII_end) {
      ++p;
      return true;
    }
    if (k == CSTI_SemiColon) {
      ++p;
      continue;
    }
    if (!statement(p)) return false;
    const TIfPasToken after = TokenKindAt(t, p);
    if (after != CSTI_SemiColon && after != CSTII_end) return false;
  }
}

// A branch of an if statement or a loop's body from p, p after it: a block (`block(p)`), or
// one statement (`statement(p)`) of a kind `starts` takes, that ends at ;, end or else
// (RunBegin's single statement). Skipping that one statement (SkipOne) calls the hook at each
// begin it meets outside a block, and steps over that block: each such begin's index given to
// `onBegin`; `other(kind)` asked of the statement's tokens but begins and ends, false where the
// reader cannot tell what SkipOne does with one.
template <class Starts, class Block, class Statement, class OnBegin, class Other>
bool ReadBranch(const std::vector<TIFToken>& t, int32_t& p, Starts starts, Block block, Statement statement,
                OnBegin onBegin, Other other) {
  const int32_t start = p;
  if (TokenKindAt(t, p) == CSTII_begin) {
    if (!block(p)) return false;
  } else if (!starts(TokenKindAt(t, p)) || !statement(p)) {
    return false;
  } else {
    int nest = 0;
    for (int32_t i = start; i < p; ++i) {
      const TIfPasToken k = TokenKindAt(t, i);
      if (k == CSTII_begin) {
        if (nest++ == 0) onBegin(i);
      } else if (k == CSTII_end) {
        --nest;
      } else if (!other(k)) {
        return false;
      }
    }
  }
  const TIfPasToken after = TokenKindAt(t, p);
  return after == CSTI_SemiColon || after == CSTII_end || after == CSTII_else;
}

// The slot of the frame named `name` (in capitals) among `names`; -1 none.
inline int SlotNamed(const std::vector<std::string>& names, const std::string& name) {
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) return static_cast<int>(k);
  return -1;
}

// Whether the tokens from `i` read `Name . Name (`: a call of an object's method.
inline bool MethodCallAt(const std::vector<TIFToken>& t, int32_t i) {
  return TokenKindAt(t, i) == CSTI_Identifier && TokenKindAt(t, i + 1) == CSTI_Period &&
         TokenKindAt(t, i + 2) == CSTI_Identifier && TokenKindAt(t, i + 3) == CSTI_OpenRound;
}

// Inside a method's body: whether the name at `p` is SELF or a member of the method's object
// (`fieldAt(p, name, type)` not -1, a reader's TFieldAt), not a name of the frame.
template <class FieldAt>
bool MethodMemberAt(const std::vector<TIFToken>& t, int32_t p, const FieldAt& fieldAt) {
  const std::string& text = t[static_cast<size_t>(p)].Text;
  if (FastUpperCase(text) == "SELF") return true;
  char type = 0;
  return fieldAt(p, text, type) != -1;
}

// The object `rv` holds, where it is an object of a class still live (not freed, its variables
// made); nil where not.
inline TCreatedClass* LiveObject(const TIfVariant* rv) {
  auto* inst = rv && rv->VType && rv->VType->Kind == CSV_Class ? static_cast<TCreatedClass*>(rv->Link) : nullptr;
  return inst && !inst->Freed && inst->Vars ? inst : nullptr;
}

// The method of the object `inst` (held as `declCls`) named at token `at`, as RunMemberValue
// finds it for these classes: one no field of that name hides, with a result, its type in
// `resultType`; nil where not. The parser is left at `at`.
inline TProcedure* ObjectFunctionAt(TIfPasScript& e, TCreatedClass* inst, TTypeRec* declCls, int32_t at,
                                    TTypeRec*& resultType) {
  e.Parser.SetCurrentIndex(at);
  const std::string member = e.Parser.Tokens()[static_cast<size_t>(at)].Text;
  TIfVariant* field = nullptr;
  TProcedure* m = nullptr;
  if (e.GetClassVariable2(inst, declCls, member, false, field) ||
      !e.GetClassProcedure(inst, declCls, member, false, m) || !m || ms2i(m->Decl) == 0)
    return nullptr;
  resultType = GetTypeLink(IntProcDefParam(e, m->Decl, 0));
  return resultType ? m : nullptr;
}

// A name at token `at` inside a method of `selfType` read for the object `inst`, as
// GetIdentifier's with list on SELF looks it up (what a reader's fieldAt answers): -1 no member;
// -2 a member not read (a method, a property, a field whose type `letterOf` gives no letter);
// else the field's place among the object's variables, its letter in `type`.
template <class LetterOf>
int SelfFieldAt(TIfPasScript& e, TCreatedClass* inst, TTypeRec* selfType, int32_t at, const std::string& name,
                char& type, LetterOf letterOf) {
  e.Parser.SetCurrentIndex(at);
  TIfVariant* found = nullptr;
  if (e.GetClassVariable2(inst, selfType, name, true, found)) {
    TIfVariant* v = GetVarLink(found);
    type = v == found && v->VType ? letterOf(v->VType) : 0;
    if (!type) return -2;
    for (uint32_t i = 0; i < inst->Vars->Count(); ++i)
      if (VM_Get(inst->Vars, i) == found) return static_cast<int>(i);
    return -2;
  }
  TProcedure* other = nullptr;
  return e.GetClassProcedure(nullptr, selfType, name, true, other) ? -2 : -1;
}

// What the readers of typed frames (text functions, REAL functions) read alike into their
// statements `s` (fields kind, slot, slotType, down, hasElse, expr and expr2 with their type,
// thenPart, elsePart, thenSkip and elseSkip), p from the statement's first token to after it.
// `expr(x, p, stopOn)` reads an expression into x; `branch(part, p, skip)` a branch with the
// turns skipping it takes. The frame: its slots' `names` (in capitals) and `types`, and the
// variables of the for loops around the statement, `loopVars`, read-only there.

// if condition then branch [else branch], the condition a BOOLEAN.
template <class Stmt, class Expr, class Branch>
bool ReadIfStatement(const std::vector<TIFToken>& t, int32_t& p, Stmt& s, Expr expr, Branch branch) {
  s.kind = 1;
  ++p;
  if (!expr(s.expr, p, CSTII_then) || s.expr.type != 'B' || TokenKindAt(t, p) != CSTII_then) return false;
  ++p;
  if (!branch(s.thenPart, p, s.thenSkip)) return false;
  if (TokenKindAt(t, p) == CSTII_else) {
    s.hasElse = true;
    ++p;
    if (!branch(s.elsePart, p, s.elseSkip) || TokenKindAt(t, p) == CSTII_else) return false;
  }
  return true;
}

// while condition do branch, the condition a BOOLEAN.
template <class Stmt, class Expr, class Branch>
bool ReadWhileStatement(const std::vector<TIFToken>& t, int32_t& p, Stmt& s, Expr expr, Branch branch) {
  s.kind = 4;
  ++p;
  if (!expr(s.expr, p, CSTII_do) || s.expr.type != 'B' || TokenKindAt(t, p) != CSTII_do) return false;
  ++p;
  return branch(s.thenPart, p, s.thenSkip);
}

// for variable := bound to (downto) bound do branch: the variable a LONGINT slot, the bounds
// LONGINTs; the branch (a block skipped without a turn, a single statement as SkipOne goes)
// read with the variable among `loopVars`.
template <class Stmt, class Expr, class Branch>
bool ReadForStatement(const std::vector<TIFToken>& t, int32_t& p, Stmt& s, const std::vector<std::string>& names,
                      const std::vector<char>& types, std::vector<uint32_t>& loopVars, Expr expr, Branch branch) {
  s.kind = 5;
  ++p;
  if (TokenKindAt(t, p) != CSTI_Identifier) return false;
  const int slot = SlotNamed(names, FastUpperCase(t[static_cast<size_t>(p)].Text));
  if (slot < 0 || types[static_cast<size_t>(slot)] != 'I' || TokenKindAt(t, p + 1) != CSTI_Assignment) return false;
  const auto u = static_cast<uint32_t>(slot);
  // The variable of a loop around this one is read-only there: the tokens' error.
  if (std::find(loopVars.begin(), loopVars.end(), u) != loopVars.end()) return false;
  s.slot = u;
  p += 2;
  if (!expr(s.expr, p, CSTII_to) || s.expr.type != 'I') return false;
  if (TokenKindAt(t, p) != CSTII_to && TokenKindAt(t, p) != CSTII_downto) return false;
  s.down = TokenKindAt(t, p) == CSTII_downto;
  ++p;
  if (!expr(s.expr2, p, CSTII_do) || s.expr2.type != 'I' || TokenKindAt(t, p) != CSTII_do) return false;
  ++p;
  loopVars.push_back(u);
  const bool ok = branch(s.thenPart, p, s.thenSkip);
  loopVars.pop_back();
  return ok;
}

// The head `name :=` of an assignment, p after the :=: the name a slot of the frame that is no
// loop's variable there; s a store into it (kind 0, slot, slotType).
template <class Stmt>
bool ReadStoreHead(const std::vector<TIFToken>& t, int32_t& p, Stmt& s, const std::vector<std::string>& names,
                   const std::vector<char>& types, const std::vector<uint32_t>& loopVars) {
  const int slot = SlotNamed(names, FastUpperCase(t[static_cast<size_t>(p)].Text));
  if (slot < 0 || TokenKindAt(t, p + 1) != CSTI_Assignment) return false;
  const auto u = static_cast<uint32_t>(slot);
  if (std::find(loopVars.begin(), loopVars.end(), u) != loopVars.end()) return false;
  s.kind = 0;
  s.slot = u;
  s.slotType = types[u];
  p += 2;
  return true;
}

// A typed frame's function (fields params, slots, types, body, levels, nesting) once its head
// is read (`n` parameters, -1 refused; p at its begin): its body, a block ended by a semicolon,
// read by `block(body, p)`, its slots those of `names` and `types`, and the deepest levels the
// reader met (`levels`, `nesting`, read after the body).
template <class Fn, class Block>
std::unique_ptr<Fn> ReadFunctionBody(const std::vector<TIFToken>& t, int32_t n, int32_t p, Block block,
                                     const std::vector<std::string>& names, const std::vector<char>& types,
                                     const uint32_t& levels, const uint32_t& nesting) {
  if (n < 0) return nullptr;
  auto fn = std::make_unique<Fn>();
  fn->params = static_cast<uint32_t>(n);
  if (!block(fn->body, p) || TokenKindAt(t, p) != CSTI_SemiColon) return nullptr;
  fn->slots = static_cast<uint32_t>(names.size());
  fn->types = types;
  fn->levels = levels;
  fn->nesting = nesting;
  return fn;
}

// What the runs of typed frames (text functions, REAL functions) run alike, on statements of
// the fields above, as the token walk runs them, the turns of a line hook counted on the way
// (a run r with fields fail, hooked, turns and cap). Each false where the run stops: given up
// (r.fail), or whatever else the caller's own parts stop it for.

// The function the store of one such reader (fields stamp, fns, lastProc, lastFn) keeps for
// `proc`: where it has none, read by `make()` (nil where `proc` is not one of these, kept as
// such), the parser put back where it was; all read again once what they were read from changed.
template <class Store, class Make>
auto StoredFunction(TIfPasScript& e, Store& st, const TProcedure* proc, Make make) {
  if (!StampHolds(e, st.stamp)) {
    st.fns.clear();
    st.lastProc = nullptr;
    st.lastFn = nullptr;
  }
  if (proc == st.lastProc) return st.lastFn;
  auto found = st.fns.find(proc);
  if (found == st.fns.end()) {
    const int32_t saved = e.Parser.CurrentIndex();
    auto made = make();
    e.Parser.SetCurrentIndex(saved);
    found = st.fns.emplace(proc, std::move(made)).first;
  }
  st.lastProc = proc;
  st.lastFn = found->second.get();
  return st.lastFn;
}

// LONGINT + - * (`op`), wrapping at LONGINT's width.
[[gnu::always_inline]] inline int32_t WrappedArith(TPerformType op, uint32_t l, uint32_t r) {
  return static_cast<int32_t>(op == ptMinus ? l - r : op == PtPlus ? l + r : l * r);
}

// div or mod (`divide` the first) of two LONGINTs as IntegerOp works them out: the whole
// quotient or the remainder, stored at LONGINT's width; a zero divisor gives the run up.
template <class Run>
[[gnu::always_inline]] inline int32_t IntDivide(int64_t l, int64_t d, bool divide, Run& r) {
  if (d == 0) {
    r.fail = true;
    return 0;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(divide ? l / d : l % d)));
}

// Under a line hook, `k` more turns of it: false, the run given up, past the quiet countdown.
template <class Run>
[[gnu::always_inline]] inline bool TakeTurns(uint64_t k, Run& r) {
  if (!r.hooked) return true;
  r.turns += k;
  if (r.turns <= r.cap) return true;
  r.fail = true;
  return false;
}

// An if statement: its turn, the condition (`cond()`, nonzero true), the branch taken
// (`part(list)`), and the turns of the one left: the else token's, then skipping the else
// branch; or skipping the then branch, then the else token's.
template <class Stmt, class Run, class Cond, class Part>
[[gnu::always_inline]] inline bool RunIfStatement(const Stmt& s, Run& r, Cond cond, Part part) {
  if (!TakeTurns(1, r)) return false;
  const int32_t c = cond();
  if (r.fail) return false;
  if (c != 0) {
    if (!part(s.thenPart)) return false;
    return !s.hasElse || TakeTurns(1 + s.elseSkip, r);
  }
  if (!TakeTurns(s.thenSkip + (s.hasElse ? 1 : 0), r)) return false;
  return !s.hasElse || part(s.elsePart);
}

// A while loop: at each pass the condition (`cond()`), then `pass()` (a run's own count of
// passes), the turn and the body (`body(list)`); after the last, the turns skipping the body.
template <class Stmt, class Run, class Cond, class Pass, class Body>
[[gnu::always_inline]] inline bool RunWhileStatement(const Stmt& s, Run& r, Cond cond, Pass pass, Body body) {
  while (true) {
    const int32_t c = cond();
    if (r.fail) return false;
    if (c == 0) break;
    if (!pass() || !TakeTurns(1, r) || !body(s.thenPart)) return false;
  }
  return TakeTurns(s.thenSkip, r);
}

// A for loop as ForStatement runs it: each bound (`bound(false)` the first, `bound(true)` the
// last) worked out into the variable, the passes counted from them, at each `pass()`, the turn,
// the variable set and the body (`body(list)`); the variable left at its last value, then the
// turns skipping the body. `ints`: the frame's integer slots.
template <class Stmt, class Run, class Bound, class Pass, class Body>
[[gnu::always_inline]] inline bool RunForStatement(const Stmt& s, int32_t* ints, Run& r, Bound bound, Pass pass,
                                                   Body body) {
  const int64_t from = bound(false);
  if (r.fail) return false;
  ints[s.slot] = static_cast<int32_t>(from);
  const int64_t to = bound(true);
  if (r.fail) return false;
  ints[s.slot] = static_cast<int32_t>(to);
  const int64_t n = s.down ? (from >= to ? from - to + 1 : 0) : (to >= from ? to - from + 1 : 0);
  int64_t counter = from;
  for (int64_t k = 0; k < n; ++k) {
    if (!pass() || !TakeTurns(1, r)) return false;
    ints[s.slot] = static_cast<int32_t>(counter);
    if (!body(s.thenPart)) return false;
    counter += s.down ? -1 : 1;
  }
  return TakeTurns(s.thenSkip, r);
}

// The arms of a case statement from `p` (just after its `of`) to just after its `end`, as
// CaseStatement reads them: integer literal labels, each `labels: statement` ended by `;` or by
// what follows, at most 64 arms, an optional `else statement [;]`. break, continue, exit and
// another case as an arm's statement are left to the general path (false), which takes them
// apart. `kind(at)` is the token kind at `at`; `branch(part, p, skip)` reads one arm's statement
// into `part` with the hook turns skipping it takes into `skip`. Fills the statement's labels,
// arms, armSkip, hasElse, elsePart and elseSkip.
template <class Stmt, class KindAt, class ReadBranch>
bool ReadCaseArms(const std::vector<TIFToken>& tokens, Stmt& s, int32_t& p, KindAt kind, ReadBranch branch) {
  const auto plain = [&](int32_t at) {
    const TIfPasToken k = kind(at);
    return k != CSTII_break && k != CSTII_Continue && k != CSTII_exit && k != CSTII_case;
  };
  while (kind(p) != CSTII_end) {
    if (kind(p) == CSTII_else) {
      ++p;
      s.hasElse = true;
      if (!plain(p) || !branch(s.elsePart, p, s.elseSkip) || kind(p) == CSTII_else) return false;
      if (kind(p) == CSTI_SemiColon) ++p;
      if (kind(p) != CSTII_end) return false;
      break;
    }
    if (s.arms.size() >= 64) return false;
    std::vector<int32_t> values;
    const int32_t colon = IntegerLabels(tokens, p, values);
    if (colon < 0) return false;
    p = colon + 1;
    decltype(s.elsePart) part;
    uint32_t skip = 0;
    if (!plain(p) || !branch(part, p, skip)) return false;
    s.labels.push_back(std::move(values));
    s.arms.push_back(std::move(part));
    s.armSkip.push_back(skip);
    if (kind(p) == CSTI_SemiColon) ++p;
    else if (kind(p) != CSTII_end && kind(p) != CSTII_else) return false;
  }
  if (s.arms.empty() || kind(p) != CSTII_end) return false;
  ++p;
  return true;
}

// The slot of the object's field at `place` (of letter `letter`) in a method's native frame: the
// frame's `names` own slots first, then each field the body reads, once, in the order first
// read (`places`, `letters`); -1 where the frame would pass `maxSlots`.
inline int32_t MethodFieldSlot(std::vector<uint32_t>& places, std::vector<char>& letters, size_t names, int place,
                               char letter, size_t maxSlots) {
  size_t j = 0;
  while (j < places.size() && places[j] != static_cast<uint32_t>(place)) ++j;
  if (j == places.size()) {
    if (names + j + 1 > maxSlots) return -1;
    places.push_back(static_cast<uint32_t>(place));
    letters.push_back(letter);
  }
  return static_cast<int32_t>(names + j);
}

// A case statement's arms run as CaseStatement runs them once its selector is `sel` (the
// statement takes no turn of its own): at each arm the turn at its labels, the arm run when it is
// the first that matched and skipped otherwise (with the turns of skipping it); the else branch
// run when none matched, else skipped. `turns(n)` takes n turns of the hook, `run(part)` runs an
// arm; false where either gives the run up.
template <class Stmt, class Turns, class Run>
bool RunCaseArms(const Stmt& s, int32_t sel, Turns turns, Run run) {
  bool matched = false;
  for (size_t k = 0; k < s.arms.size(); ++k) {
    if (!turns(1)) return false;
    bool hit = false;
    for (const int32_t v : s.labels[k]) hit = hit || v == sel;
    if (hit && !matched) {
      if (!run(s.arms[k])) return false;
    } else if (!turns(s.armSkip[k])) {
      return false;
    }
    matched = matched || hit;
  }
  if (!s.hasElse) return true;
  if (matched) return turns(s.elseSkip);
  return run(s.elsePart);
}

}  // namespace script
