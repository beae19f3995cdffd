#pragma once
// The script editor's token scanner: splits one line of script text into comments, the
// language's reserved words, the API's function names, identifiers, strings, white space
// and single characters, carrying the open comment or string from line to line as a range
// (0 normal, 1 after "//", 2 brace comment, 3 star comment, 4 string). Plain C++ over the
// editor's UTF-16 text; the Qt highlighter colours the kinds.
#include <cstdint>
#include <string_view>
#include <vector>

namespace script_syntax {

enum TTokenKind : int {
  kComment = 0,
  kFunction = 1,
  kIdentifier = 2,
  kReserved = 3,
  kEndOfLine = 4,
  kSpace = 5,
  kString = 6,
  kOther = 7,
};

enum TRange : int { kNormal = 0, kLineComment = 1, kBraceComment = 2, kStarComment = 3, kInString = 4 };

struct TToken {
  int Kind;
  int Start;
  int Length;
};

// 3 for a reserved word, 1 for a function name, 2 for anything else (letters and '_' only;
// matched without regard to case).
int KeywordKind(std::u16string_view word);

class TScanner {
 public:
  // Starts a line in the range the previous line left.
  void SetLine(std::u16string_view line, int range);
  // Scans the next token; the last token of every line has kind kEndOfLine.
  TToken Next();
  bool AtEnd() const { return kind_ == kEndOfLine; }
  int Range() const { return range_; }

 private:
  char16_t At(int i) const { return i < static_cast<int>(line_.size()) ? line_[i] : u'\0'; }
  bool LineEndAt(int i) const { const char16_t c = At(i); return c == u'\0' || c == u'\n' || c == u'\r'; }
  void Dispatch();
  void ContinueComment(bool star);
  std::u16string_view line_;
  int pos_ = 0;
  int kind_ = kEndOfLine;
  int range_ = kNormal;
};

// The tokens of one line (its end-of-line token included) and the range it leaves.
std::vector<TToken> ScanLine(std::u16string_view line, int& range);

}  // namespace script_syntax
