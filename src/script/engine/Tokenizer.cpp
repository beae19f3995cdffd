/*
 * Turns script text into a list of tokens in one forward pass, and can save that list as bytes and
 * load it again. SetText sorts each starting character into a class, reads the longest token from
 * there and looks words up through KeywordId; blanks and comments leave no token. A successful
 * pass ends with an end-of-text token, while a failed one empties the list and reports the error's
 * kind and position. GetData and SetData share one byte layout and must change together. Both ways
 * of filling the list raise generation_, and both keep positions ascending, which the search in
 * SetCurrTokenPos needs.
 */
#include "script/engine/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace script {

namespace {

struct Keyword {
  const char* word;
  TIfPasToken id;
};

// Sorted by the bytes of the word.
constexpr Keyword kKeywords[] = {
    {"AND", CSTII_and},           {"ARRAY", CSTII_array},
    {"AS", CSTII_As},             {"BEGIN", CSTII_begin},
    {"BREAK", CSTII_break},       {"CASE", CSTII_case},
    {"CLASS", CSTII_class},       {"CONST", CSTII_const},
    {"CONSTRUCTOR", CSTII_constructor}, {"CONTINUE", CSTII_Continue},
    {"DESTRUCTOR", CSTII_destructor}, {"DIV", CSTII_div},
    {"DO", CSTII_do},             {"DOWNTO", CSTII_downto},
    {"ELSE", CSTII_else},         {"END", CSTII_end},
    {"EXCEPT", CSTII_Except},     {"EXIT", CSTII_exit},
    {"EXTERNAL", CSTII_External}, {"FINALLY", CSTII_Finally},
    {"FOR", CSTII_for},           {"FORWARD", CSTII_Forward},
    {"FUNCTION", CSTII_function}, {"IF", CSTII_if},
    {"IN", CSTII_in},             {"INHERITED", CSTII_inherited},
    {"IS", CSTII_Is},             {"MOD", CSTII_mod},
    {"NOT", CSTII_not},           {"OF", CSTII_of},
    {"OR", CSTII_or},             {"OVERRIDE", CSTII_override},
    {"PRIVATE", CSTII_private},   {"PROCEDURE", CSTII_procedure},
    {"PROGRAM", CSTII_program},   {"PROPERTY", CSTII_property},
    {"PROTECTED", CSTII_protected}, {"PUBLIC", CSTII_public},
    {"PUBLISHED", CSTII_published}, {"RECORD", CSTII_record},
    {"REPEAT", CSTII_repeat},     {"SET", CSTII_set},
    {"SHL", CSTII_shl},           {"SHR", CSTII_shr},
    {"THEN", CSTII_then},         {"TO", CSTII_to},
    {"TRY", CSTII_Try},           {"TYPE", CSTII_type},
    {"UNIT", CSTII_Unit},         {"UNTIL", CSTII_until},
    {"USES", CSTII_uses},         {"VAR", CSTII_var},
    {"VIRTUAL", CSTII_virtual},   {"WHILE", CSTII_while},
    {"WITH", CSTII_with},         {"XOR", CSTII_xor},
};
constexpr size_t kKeywordCount = sizeof(kKeywords) / sizeof(kKeywords[0]);
// Stops the build when a word is added or lost, a reminder to check the order and kLongestKeyword
// too. The count must also fit the uint8_t entries of LetterRanges.
static_assert(kKeywordCount == 56);
// The length of CONSTRUCTOR. KeywordId turns away longer words unseen, so a longer keyword needs a
// higher value here.
constexpr size_t kLongestKeyword = 11;

// The range of kKeywords starting with each letter, so that an identifier is compared with
// a handful of words at most.
struct LetterRanges {
  // One entry more than there are letters, so that the range of Z also ends at the entry after it.
  std::array<uint8_t, 27> first{};
};
// A single sweep, which works only because the table is sorted: a word out of order would stop it
// and drop out of its range. A takes entries 0 to 2, so B starts at 3; G has no words, so its
// range starts and ends at 23.
constexpr LetterRanges MakeLetterRanges() {
  LetterRanges r{};
  size_t k = 0;
  for (int letter = 0; letter < 26; ++letter) {
    r.first[letter] = static_cast<uint8_t>(k);
    while (k < kKeywordCount && kKeywords[k].word[0] == 'A' + letter) ++k;
  }
  r.first[26] = static_cast<uint8_t>(k);
  return r;
}
constexpr LetterRanges kRanges = MakeLetterRanges();

// Decides which branch of SetText reads a token, from its first character.
enum CharClass : uint8_t { kOther, kBlank, kLetter, kDigit };
// The underscore counts as a letter, so it may start or continue an identifier. Bytes not set
// here, among them those above 127 and the other control characters, stay kOther.
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  t['\t'] = t['\n'] = t['\r'] = t[' '] = kBlank;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kLetter;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kLetter;
  t['_'] = kLetter;
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
  return t;
}
constexpr std::array<uint8_t, 256> kClass = MakeClasses();

inline bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The range test relies on the order of the token kinds. GetData and SetData both ask this
// function, so they agree on which tokens carry a length and a text.
bool HasText(uint8_t kind) { return kind == CSTI_Identifier || (kind >= CSTI_Integer && kind <= CSTI_HexInt); }

// Writes the lowest byte first whatever the machine's own order, so 258 becomes the bytes 2, 1, 0,
// 0.
void PutU32(std::string& out, uint32_t v) {
  char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.append(b, 4);
}

// The caller must have checked that four bytes are there. They are unsigned and widened before the
// shift, so a high byte cannot spoil the sign.
uint32_t GetU32(const unsigned char* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Starts every saved stream; SetData refuses data that begins otherwise.
constexpr uint32_t kStreamMagic = 0x49465300;

}  // namespace

// Expects upper case: a word in small letters comes back as an identifier. The length test also
// covers the empty word, so reading the first character is valid.
TIfPasToken KeywordId(std::string_view upper) {
  if (upper.size() < 2 || upper.size() > kLongestKeyword) return CSTI_Identifier;
  unsigned char c = static_cast<unsigned char>(upper[0]);
  if (c < 'A' || c > 'Z') return CSTI_Identifier;
  for (size_t k = kRanges.first[c - 'A']; k < kRanges.first[c - 'A' + 1]; ++k) {
    const char* w = kKeywords[k].word;
    // Lengths are compared first, so DO does not match the start of DOWNTO and the comparison
    // stays inside both words.
    if (std::strlen(w) == upper.size() && std::memcmp(w, upper.data(), upper.size()) == 0) return kKeywords[k].id;
  }
  return CSTI_Identifier;
}

bool TIfPascalParser::SetText(std::string_view text, TIFParserError& error) {
  tokens_.clear();
  // Raised before anything can fail, because the old tokens are gone either way.
  ++generation_;
  // The text ends at the first zero byte, if it has one.
  size_t nul = text.find('\0');
  const size_t n = nul == std::string_view::npos ? text.size() : nul;
  const char* s = text.data();
  // A guess of one token for every four characters, which only saves reallocations; the list still
  // grows when needed.
  tokens_.reserve(n / 4 + 2);
  // Callers pass the start of the token, so an unclosed comment is reported where it opens, not at
  // the end of the text.
  auto fail = [&](TIFParserErrorKind kind, size_t at) {
    tokens_.clear();
    error.Kind = kind;
    error.Position = static_cast<int32_t>(at);
    return false;
  };
  auto add = [&](size_t pos, TIfPasToken kind) { tokens_.push_back(TIFToken{static_cast<int32_t>(pos), kind, {}}); };
  // Keeps the source characters as written, including quotes and the leading $ or #.
  auto addText = [&](size_t pos, TIfPasToken kind, size_t end) {
    tokens_.push_back(TIFToken{static_cast<int32_t>(pos), kind, std::string(s + pos, end - pos)});
  };
  size_t i = 0;
  while (true) {
    if (i >= n) {
      add(n, CSTI_EOF);
      break;
    }
    const size_t start = i;
    // Made unsigned so that a byte above 127 indexes the class table instead of becoming a
    // negative number.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (kClass[c]) {
      case kBlank:
        while (i < n && kClass[static_cast<unsigned char>(s[i])] == kBlank) ++i;
        continue;
      case kLetter: {
        while (i < n && (kClass[static_cast<unsigned char>(s[i])] == kLetter ||
                         kClass[static_cast<unsigned char>(s[i])] == kDigit))
          ++i;
        // Identifiers are stored in upper case, which makes names case-insensitive from here on. A
        // keyword keeps only its kind and position.
        std::string word(s + start, i - start);
        for (char& ch : word)
          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        TIfPasToken id = KeywordId(word);
        if (id == CSTI_Identifier)
          tokens_.push_back(TIFToken{static_cast<int32_t>(start), id, std::move(word)});
        else
          add(start, id);
        continue;
      }
      case kDigit: {
        bool real = false;
        while (i < n && kClass[static_cast<unsigned char>(s[i])] == kDigit) ++i;
        // A period right after the digits belongs to the number even when no digit follows, so
        // "3." is a real.
        if (i < n && s[i] == '.') {
          real = true;
          ++i;
          while (i < n && kClass[static_cast<unsigned char>(s[i])] == kDigit) ++i;
        }
        if (i < n && (s[i] == 'E' || s[i] == 'e')) {
          // The exponent takes a sign; an exponent letter without digits is no number.
          real = true;
          ++i;
          if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
          size_t digitsAt = i;
          while (i < n && kClass[static_cast<unsigned char>(s[i])] == kDigit) ++i;
          if (i == digitsAt) return fail(iSyntaxError, start);
        }
        // Either a period or an exponent makes the number real: "12" is an integer, "12E3" is not.
        addText(start, real ? CSTI_Real : CSTI_Integer, i);
        continue;
      }
      default:
        break;
    }
    switch (c) {
      case '$':
        ++i;
        while (i < n && IsHexDigit(static_cast<unsigned char>(s[i]))) ++i;
        addText(start, CSTI_HexInt, i);
        continue;
      // A string ends at the next quote and may not cross a line break. A doubled quote is not
      // joined here: 'it''s' gives two neighbouring tokens, 'it' and 's', each with its own
      // quotes.
      case '\'': {
        ++i;
        while (i < n && s[i] != '\'' && s[i] != '\r' && s[i] != '\n') ++i;
        if (i >= n || s[i] != '\'') return fail(iStringError, start);
        ++i;
        addText(start, CSTI_String, i);
        continue;
      }
      case '#':
        ++i;
        // The hexadecimal form runs over digits and letters, stopping at an underscore.
        if (i < n && s[i] == '$') {
          ++i;
          while (i < n && (kClass[static_cast<unsigned char>(s[i])] == kDigit ||
                           (kClass[static_cast<unsigned char>(s[i])] == kLetter && s[i] != '_')))
            ++i;
        } else {
          while (i < n && kClass[static_cast<unsigned char>(s[i])] == kDigit) ++i;
          // A letter straight after a decimal code is an error, while "#13#10" simply gives two
          // tokens.
          if (i < n && kClass[static_cast<unsigned char>(s[i])] == kLetter) return fail(iCharError, start);
        }
        addText(start, CSTI_Char, i);
        continue;
      case '{': {
        // The first closing brace ends the comment, so these comments do not nest.
        const void* close = std::memchr(s + i + 1, '}', n - i - 1);
        if (!close) return fail(iCommentError, start);
        i = static_cast<size_t>(static_cast<const char*>(close) - s) + 1;
        continue;
      }
      case '(':
        if (i + 1 < n && s[i + 1] == '*') {
          // The search starts at the opening star, so "(*)" is a whole comment.
          size_t j = i + 1;
          while (j + 1 < n && !(s[j] == '*' && s[j + 1] == ')')) ++j;
          if (j + 1 >= n) return fail(iCommentError, start);
          i = j + 2;
          continue;
        }
        add(start, CSTI_OpenRound);
        ++i;
        continue;
      case '/':
        if (i + 1 < n && s[i + 1] == '/') {
          // A line comment on the last line needs no line break.
          i += 2;
          while (i < n && s[i] != '\r' && s[i] != '\n') ++i;
          if (i < n) {
            // Steps over both characters of a CR LF pair. Taking a second line break of another
            // kind does no harm, since line breaks are blanks anyway.
            ++i;
            if (i < n && (s[i] == '\r' || s[i] == '\n')) ++i;
          }
          continue;
        }
        add(start, CSTI_Divide);
        ++i;
        continue;
      case ':':
        // The longer sign is tried first here and for < and > below; otherwise ":=" would fall
        // apart into a colon and an equal sign.
        if (i + 1 < n && s[i + 1] == '=') {
          add(start, CSTI_Assignment);
          i += 2;
        } else {
          add(start, CSTI_Colon);
          ++i;
        }
        continue;
      case '<':
        if (i + 1 < n && s[i + 1] == '=') {
          add(start, CSTI_LessEqual);
          i += 2;
        } else if (i + 1 < n && s[i + 1] == '>') {
          add(start, CSTI_NotEqual);
          i += 2;
        } else {
          add(start, CSTI_Less);
          ++i;
        }
        continue;
      case '>':
        if (i + 1 < n && s[i + 1] == '=') {
          add(start, CSTI_GreaterEqual);
          i += 2;
        } else {
          add(start, CSTI_Greater);
          ++i;
        }
        continue;
      case ';': add(start, CSTI_SemiColon); ++i; continue;
      case ',': add(start, CSTI_Comma); ++i; continue;
      case '.': add(start, CSTI_Period); ++i; continue;
      case ')': add(start, CSTI_CloseRound); ++i; continue;
      case '[': add(start, CSTI_OpenBlock); ++i; continue;
      case ']': add(start, CSTI_CloseBlock); ++i; continue;
      case '=': add(start, CSTI_Equal); ++i; continue;
      case '+': add(start, CSTI_Plus); ++i; continue;
      case '-': add(start, CSTI_Minus); ++i; continue;
      case '*': add(start, CSTI_Multiply); ++i; continue;
      case '^': add(start, CSTI_Dereference); ++i; continue;
      case '@': add(start, CSTI_AddressOf); ++i; continue;
      default:
        // Reached by characters that start no token, such as a double quote or a closing brace
        // without its opening one.
        return fail(iSyntaxError, start);
    }
  }
  index_ = 0;
  return true;
}

// Picks the last token starting at or before pos: the search finds the first one after it and
// steps back. With tokens at 0, 4 and 9, position 6 gives index 1. A position before the first
// token, or an empty list, gives -1.
void TIfPascalParser::SetCurrTokenPos(int32_t pos) {
  auto it = std::upper_bound(tokens_.begin(), tokens_.end(), pos,
                             [](int32_t p, const TIFToken& t) { return p < t.Pos; });
  index_ = static_cast<int32_t>(it - tokens_.begin()) - 1;
}

// After the header each token takes four bytes of position and one of kind, then a four-byte
// length and the characters if it has text. A semicolon takes 5 bytes, the identifier AB 11. No
// count is stored; the end of the data ends the list.
bool TIfPascalParser::GetData(std::string& data) const {
  data.clear();
  PutU32(data, kStreamMagic);
  for (const TIFToken& t : tokens_) {
    PutU32(data, static_cast<uint32_t>(t.Pos));
    data.push_back(static_cast<char>(t.Kind));
    if (HasText(t.Kind)) {
      PutU32(data, static_cast<uint32_t>(t.Text.size()));
      data += t.Text;
    }
  }
  return true;
}

bool TIfPascalParser::SetData(std::string_view data) {
  tokens_.clear();
  ++generation_;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  size_t n = data.size();
  if (n < 4 || GetU32(p) != kStreamMagic) return false;
  size_t i = 4;
  while (i < n) {
    // Every length is checked against the bytes left; a kind the tokenizer never makes, or
    // a position behind the previous token's, is a damaged stream too.
    if (n - i < 5) return false;
    TIFToken t;
    t.Pos = static_cast<int32_t>(GetU32(p + i));
    uint8_t kind = p[i + 4];
    i += 5;
    // Relies on CSTI_EOF being the lowest kind and CSTII_Forward the highest; a kind added beyond
    // them would be refused here.
    if (kind > CSTII_Forward || kind < CSTI_EOF) return false;
    if (!tokens_.empty() && t.Pos < tokens_.back().Pos) return false;
    t.Kind = static_cast<TIfPasToken>(kind);
    if (HasText(kind)) {
      if (n - i < 4) return false;
      uint32_t len = GetU32(p + i);
      i += 4;
      // Compared with the bytes left, not by adding len to i, since that sum could wrap where
      // size_t has 32 bits.
      if (len > n - i) return false;
      t.Text.assign(data.data() + i, len);
      i += len;
    }
    tokens_.push_back(std::move(t));
  }
  return true;
}

}  // namespace script
