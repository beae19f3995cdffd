#pragma once
// What both readers of an expression (the token walk and the compiled form) ask of a token:
// whether it ends the expression, and which operator of which level it is.
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "script/engine/Operators.h"
#include "script/engine/Tokenizer.h"

namespace script {

inline bool EndsExpression(TIfPasToken t) {
  switch (t) {
    case CSTI_SemiColon:
    case CSTI_Comma:
    case CSTI_CloseRound:
    case CSTII_do:
    case CSTII_downto:
    case CSTII_else:
    case CSTII_end:
    case CSTII_to:
    case CSTII_until:
      return true;
    default:
      return false;
  }
}

// Operator token to level (0 none) and operation.
inline int OperatorOf(TIfPasToken t, TPerformType& op) {
  switch (t) {
    case CSTI_Multiply: op = PtMul; return 1;
    case CSTI_Divide: op = ptDiv; return 1;
    case CSTII_div: op = PtIntDiv; return 1;
    case CSTII_mod: op = PtIntMod; return 1;
    case CSTII_and: op = PtAnd; return 1;
    case CSTII_shl: op = PtShl; return 1;
    case CSTII_shr: op = PtShr; return 1;
    case CSTII_As: op = ptAs; return 1;
    case CSTI_Plus: op = PtPlus; return 2;
    case CSTI_Minus: op = ptMinus; return 2;
    case CSTII_or: op = ptOr; return 2;
    case CSTII_xor: op = ptXor; return 2;
    case CSTI_Equal: op = PtEqual; return 3;
    case CSTI_NotEqual: op = PtNotEqual; return 3;
    case CSTI_Less: op = PtLess; return 3;
    case CSTI_Greater: op = PtGreater; return 3;
    case CSTI_LessEqual: op = PtLessEqual; return 3;
    case CSTI_GreaterEqual: op = PtGreaterEqual; return 3;
    case CSTII_Is: op = ptIs; return 3;
    default: return 0;
  }
}

// The value of an integer literal's text ("$" and hex digits for a hex one): a hex literal
// keeps its 32 bits as a LONGINT ($FFFFFFFF is -1); anything beyond 32 bits, or a decimal
// beyond the LONGINT range, reads 0.
inline int64_t IntegerLiteralValue(const std::string& text, bool hex) {
  const char* b = text.data() + (hex ? 1 : 0);
  const char* e = text.data() + text.size();
  if (hex) {
    uint64_t u = 0;
    const auto r = std::from_chars(b, e, u, 16);
    return (r.ec == std::errc() && r.ptr == e && u <= 0xFFFFFFFFull) ? static_cast<int32_t>(static_cast<uint32_t>(u)) : 0;
  }
  int64_t x = 0;
  const auto r = std::from_chars(b, e, x, 10);
  return (r.ec != std::errc() || r.ptr != e || x > INT32_MAX) ? 0 : x;
}

// The labels of a case branch from `p` up to its colon when each is an integer literal within
// LONGINT (with an optional sign): their values and the colon's index; -1 otherwise.
inline int32_t IntegerLabels(const std::vector<TIFToken>& tokens, int32_t p, std::vector<int32_t>& values) {
  values.clear();
  const auto n = static_cast<int32_t>(tokens.size());
  while (p >= 0 && p < n) {
    bool negative = false;
    if (tokens[static_cast<size_t>(p)].Kind == CSTI_Minus || tokens[static_cast<size_t>(p)].Kind == CSTI_Plus) {
      negative = tokens[static_cast<size_t>(p)].Kind == CSTI_Minus;
      if (++p >= n) return -1;
    }
    const TIFToken& t = tokens[static_cast<size_t>(p)];
    if (t.Kind != CSTI_Integer && t.Kind != CSTI_HexInt) return -1;
    const int64_t v = IntegerLiteralValue(t.Text, t.Kind == CSTI_HexInt);
    if (v < 0 || v > INT32_MAX) return -1;
    values.push_back(static_cast<int32_t>(negative ? -v : v));
    if (++p >= n) return -1;
    if (tokens[static_cast<size_t>(p)].Kind == CSTI_Colon) return p;
    if (tokens[static_cast<size_t>(p)].Kind != CSTI_Comma) return -1;
    ++p;
  }
  return -1;
}

// The labels of a case branch from `p` up to its colon when each is a string literal of one
// token ('it''s' is two and a character code another kind: those are left to calc): their
// values and the colon's index; -1 otherwise.
inline int32_t StringLabels(const std::vector<TIFToken>& tokens, int32_t p, std::vector<std::string>& texts) {
  texts.clear();
  const auto n = static_cast<int32_t>(tokens.size());
  while (p >= 0 && p < n) {
    const TIFToken& t = tokens[static_cast<size_t>(p)];
    if (t.Kind != CSTI_String || t.Text.size() < 2) return -1;
    texts.push_back(t.Text.substr(1, t.Text.size() - 2));
    if (++p >= n) return -1;
    if (tokens[static_cast<size_t>(p)].Kind == CSTI_Colon) return p;
    if (tokens[static_cast<size_t>(p)].Kind != CSTI_Comma) return -1;
    ++p;
  }
  return -1;
}

// Where a statement ends, from its first token at `p`: the token that ends it outside brackets
// (";", end, else, until, except or finally); -1 where the text ends first. A simple statement
// (`Members` false) opens neither a block nor another compound statement: -1 where such a word
// stands in between. A member statement (`Members` true) names a member: -1 where no period
// stands among its tokens.
template <bool Members>
int32_t StatementEnd(const std::vector<TIFToken>& tokens, int32_t p) {
  if (p < 0) return -1;
  int depth = 0;
  bool member = false;
  for (size_t k = static_cast<size_t>(p); k < tokens.size(); ++k) {
    switch (tokens[k].Kind) {
      case CSTI_EOF:
        return -1;
      case CSTI_OpenRound:
      case CSTI_OpenBlock:
        ++depth;
        break;
      case CSTI_CloseRound:
      case CSTI_CloseBlock:
        if (depth > 0) --depth;
        break;
      case CSTI_Period:
        member = true;
        break;
      case CSTI_SemiColon:
      case CSTII_end:
      case CSTII_else:
      case CSTII_until:
      case CSTII_Except:
      case CSTII_Finally:
        if (depth == 0) return !Members || member ? static_cast<int32_t>(k) : -1;
        break;
      case CSTII_if:
      case CSTII_then:
      case CSTII_do:
      case CSTII_begin:
      case CSTII_case:
      case CSTII_Try:
      case CSTII_repeat:
      case CSTII_for:
      case CSTII_while:
      case CSTII_with:
        if (!Members) return -1;
        break;
      default:
        break;
    }
  }
  return -1;
}

inline int32_t SimpleStatementEnd(const std::vector<TIFToken>& tokens, int32_t p) {
  return StatementEnd<false>(tokens, p);
}

inline int32_t MemberStatementEnd(const std::vector<TIFToken>& tokens, int32_t p) {
  return StatementEnd<true>(tokens, p);
}

}  // namespace script
