#pragma once
// What the readers of functions run without tokens (numbers, REAL values) share: a token's kind,
// a var section's groups of names and a begin ... end block, read as the token walk reads them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/engine/Engine.h"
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

// Whether `proc` is a script function of the main text, one these readers may take.
inline bool MainTextFunction(const TIfPasScript& e, const TProcedure* proc) {
  return proc && proc->Mode == 0 && !proc->ClassType && (!proc->Owner || proc->Owner == &e) && proc->Entry >= 0;
}

// The slots `proc`'s parameters take, then RESULT's (of the letter `resultType`), their names in
// capitals: each a value parameter of a type `typeOf` gives a letter, at most `most` of them.
// The count of parameters, -1 where one is refused.
template <class TypeOf>
int32_t ReadParameterSlots(TIfPasScript& e, const TProcedure* proc, size_t most, TypeOf typeOf, char resultType,
                           std::vector<std::string>& names, std::vector<char>& types) {
  const int32_t n = IntProcDefParamCount(proc->Decl);
  if (n < 0 || static_cast<size_t>(n) > most) return -1;
  for (int32_t i = 1; i <= n; ++i) {
    const std::string name = IntProcDefName(proc->Decl, i);
    const char pt = typeOf(GetTypeLink(IntProcDefParam(e, proc->Decl, i)));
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

}  // namespace script
