#pragma once
// The tokenizer: the whole script text becomes one list of tokens before anything else
// happens; every later step walks that list and jumps in it by source position. Texts are
// CP932 bytes and positions are byte offsets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script {

enum TIfPasToken : uint8_t {
  CSTIINT_Comment = 0,
  CSTIINT_WhiteSpace = 1,
  CSTI_EOF = 2,
  CSTI_Identifier = 3,
  CSTI_SemiColon = 4,
  CSTI_Comma = 5,
  CSTI_Period = 6,
  CSTI_Colon = 7,
  CSTI_OpenRound = 8,
  CSTI_CloseRound = 9,
  CSTI_OpenBlock = 10,
  CSTI_CloseBlock = 11,
  CSTI_Assignment = 12,
  CSTI_Equal = 13,
  CSTI_NotEqual = 14,
  CSTI_Greater = 15,
  CSTI_GreaterEqual = 16,
  CSTI_Less = 17,
  CSTI_LessEqual = 18,
  CSTI_Plus = 19,
  CSTI_Minus = 20,
  CSTI_Divide = 21,
  CSTI_Multiply = 22,
  CSTI_Integer = 23,
  CSTI_Real = 24,
  CSTI_String = 25,
  CSTI_Char = 26,
  CSTI_HexInt = 27,
  CSTI_AddressOf = 28,
  CSTI_Dereference = 29,
  CSTII_and = 30,
  CSTII_array = 31,
  CSTII_begin = 32,
  CSTII_case = 33,
  CSTII_const = 34,
  CSTII_div = 35,
  CSTII_do = 36,
  CSTII_downto = 37,
  CSTII_else = 38,
  CSTII_end = 39,
  CSTII_for = 40,
  CSTII_function = 41,
  CSTII_if = 42,
  CSTII_in = 43,
  CSTII_mod = 44,
  CSTII_not = 45,
  CSTII_of = 46,
  CSTII_or = 47,
  CSTII_procedure = 48,
  CSTII_program = 49,
  CSTII_repeat = 50,
  CSTII_record = 51,
  CSTII_set = 52,
  CSTII_shl = 53,
  CSTII_shr = 54,
  CSTII_then = 55,
  CSTII_to = 56,
  CSTII_type = 57,
  CSTII_until = 58,
  CSTII_uses = 59,
  CSTII_var = 60,
  CSTII_while = 61,
  CSTII_with = 62,
  CSTII_xor = 63,
  CSTII_exit = 64,
  CSTII_break = 65,
  CSTII_class = 66,
  CSTII_constructor = 67,
  CSTII_destructor = 68,
  CSTII_inherited = 69,
  CSTII_private = 70,
  CSTII_public = 71,
  CSTII_published = 72,
  CSTII_protected = 73,
  CSTII_property = 74,
  CSTII_virtual = 75,
  CSTII_override = 76,
  CSTII_As = 77,
  CSTII_Is = 78,
  CSTII_Unit = 79,
  CSTII_Continue = 80,
  CSTII_Try = 81,
  CSTII_Except = 82,
  CSTII_Finally = 83,
  CSTII_External = 84,
  CSTII_Forward = 85,
};

// One stored token. Text holds the upper-case identifier or the literal as written (quotes,
// "#" and "$" included); it is empty for every other kind.
struct TIFToken {
  int32_t Pos = 0;
  TIfPasToken Kind = CSTI_EOF;
  std::string Text;
};

enum TIFParserErrorKind : uint8_t { iNoError = 0, iCommentError = 1, iStringError = 2, iCharError = 3, iSyntaxError = 4 };

struct TIFParserError {
  TIFParserErrorKind Kind = iNoError;
  int32_t Position = 0;
};

// The keyword id of an upper-case word, CSTI_Identifier when it is none.
TIfPasToken KeywordId(std::string_view upper);

class TIfPascalParser {
 public:
  // Tokenizes the whole text (up to its first NUL byte). On failure the list is empty and
  // `error` says what and where.
  bool SetText(std::string_view text, TIFParserError& error);
  void Clear() {
    tokens_.clear();
    ++generation_;
  }

  void Next() {
    if (index_ < 0)
      index_ = 0;
    else if (static_cast<size_t>(index_) + 1 >= tokens_.size())
      index_ = -1;
    else
      ++index_;
  }
  TIfPasToken CurrTokenID() const { return Inside() ? tokens_[index_].Kind : CSTI_EOF; }
  const std::string& GetToken() const { return Inside() ? tokens_[index_].Text : empty_; }
  int32_t GetCurrTokenPos() const {
    if (Inside()) return tokens_[index_].Pos;
    return tokens_.empty() ? 0 : tokens_.back().Pos;
  }
  void SetCurrTokenPos(int32_t pos);

  // From an opening round bracket, past the bracket that closes it (past the current token
  // when it is none); false when the text ends first.
  bool SkipBrackets() {
    int open = 0;
    do {
      const TIfPasToken t = CurrTokenID();
      if (t == CSTI_EOF) return false;
      if (t == CSTI_OpenRound) ++open;
      if (t == CSTI_CloseRound) --open;
      Next();
    } while (open > 0);
    return true;
  }

  int32_t CurrentIndex() const { return index_; }
  void SetCurrentIndex(int32_t index) { index_ = index; }
  const std::vector<TIFToken>& Tokens() const { return tokens_; }
  // Changes whenever the token list is replaced, so that what was worked out per token can be
  // kept beside the list and dropped with it.
  uint64_t Generation() const { return generation_; }

  // The binary token stream: magic 00 53 46 49, then per token its position, kind and, for
  // identifiers and literals, the text with its length.
  bool GetData(std::string& data) const;
  bool SetData(std::string_view data);

 private:
  bool Inside() const { return index_ >= 0 && static_cast<size_t>(index_) < tokens_.size(); }

  std::vector<TIFToken> tokens_;
  int32_t index_ = -1;
  uint64_t generation_ = 0;
  std::string empty_;
};

}  // namespace script
