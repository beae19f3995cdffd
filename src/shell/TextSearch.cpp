/*
 * Compares UTF-16 units one for one, so a match is as long as the text sought. FindChars steps
 * over the candidate starts and asks MatchesAt at each; that compares the characters and then, for
 * whole words, looks at the two neighbours. MatchesBetween decides in the same way but can take
 * the neighbours from its caller. Nothing is kept between calls.
 */
#include "shell/TextSearch.h"

char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c < 0x80) return c;
  // 0xF7 (÷) is left out because 32 less is 0xD7 (×), and the two signs would then match each
  // other.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;         // Latin-1 letters
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;                  // full-width a-z
  // Final sigma stays itself, as 0x03C2 less 32 is 0x03A2, which is no letter; it therefore does
  // not match the capital sigma.
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 32;   // Greek
  if (c >= 0x0430 && c <= 0x044F) return c - 32;                  // Cyrillic
  // These capitals lie 80 below, not 32: 0x0451 becomes 0x0401.
  if (c >= 0x0450 && c <= 0x045F) return c - 80;                  // Cyrillic ё and others
  return c;
}

// Works by exclusion after ASCII: what no range below rejects counts as a word character,
// surrogate halves included.
bool IsWordChar(char16_t c) {
  if (c < 0x80) return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
  if (c <= 0xBF) return false;                                  // Latin-1 signs
  if (c == 0xD7 || c == 0xF7) return false;                     // × ÷
  if (c >= 0x2000 && c <= 0x2BFF) return false;                // punctuation, arrows, symbols, boxes
  if (c >= 0x3000 && c <= 0x303F) return c >= 0x3005 && c <= 0x3007;  // CJK punctuation (々〆〇 are word chars)
  if (c >= 0xFF01 && c <= 0xFF0F) return false;                // full-width ! .. /
  if (c >= 0xFF1A && c <= 0xFF20) return false;                // full-width : .. @
  if (c >= 0xFF3B && c <= 0xFF40) return c == 0xFF3F;          // full-width [ .. ` (＿ is a word char)
  if (c >= 0xFF5B && c <= 0xFF65) return false;                // full-width { .. and half-width 。「」、・
  if (c == 0x30FB) return false;                               // ・
  return true;
}

namespace {

bool SameAt(const std::u16string& text, size_t at, const std::u16string& what, bool matchCase) {
  if (at + what.size() > text.size()) return false;
  for (size_t k = 0; k < what.size(); ++k) {
    const char16_t a = text[at + k], b = what[k];
    if (a == b) continue;
    if (matchCase || FoldCase(a) != FoldCase(b)) return false;
  }
  return true;
}

// The start and the end of the text count as boundaries, so a word there needs no blank beside it.
bool WordBounded(const std::u16string& text, size_t start, size_t end) {
  const bool before = start > 0 && IsWordChar(text[start - 1]);
  const bool after = end < text.size() && IsWordChar(text[end]);
  return !before && !after;
}

}  // namespace

bool MatchesAt(const std::u16string& text, size_t start, size_t end, const std::u16string& what,
               const TSearchOptions& o) {
  // The order test comes before the subtraction, which is unsigned and would wrap for end < start.
  if (what.empty() || end < start || end - start != what.size() || end > text.size()) return false;
  if (!SameAt(text, start, what, o.MatchCase)) return false;
  return !o.WholeWord || WordBounded(text, start, end);
}

bool MatchesBetween(const std::u16string& text, size_t start, const std::u16string& what, const TSearchOptions& o,
                    int before, int after) {
  const size_t end = start + what.size();
  if (what.empty() || end > text.size() || !SameAt(text, start, what, o.MatchCase)) return false;
  if (!o.WholeWord) return true;
  // Both constants are negative, so kNoChar passes through as a value that the last line never
  // takes for a character.
  const int b = before != kUseText ? before : start > 0 ? text[start - 1] : kNoChar;
  const int a = after != kUseText ? after : end < text.size() ? text[end] : kNoChar;
  return !(b >= 0 && IsWordChar(static_cast<char16_t>(b))) && !(a >= 0 && IsWordChar(static_cast<char16_t>(a)));
}

size_t FindChars(const std::u16string& text, const std::u16string& what, size_t from, const TSearchOptions& o) {
  if (what.empty() || what.size() > text.size()) return std::u16string::npos;
  if (from > text.size()) from = text.size();
  if (!o.Backwards) {
    for (size_t at = from; at + what.size() <= text.size(); ++at)
      if (MatchesAt(text, at, at + what.size(), what, o)) return at;
    return std::u16string::npos;
  }
  if (from < what.size()) return std::u16string::npos;
  // The last start tried first is from - what.size(), as the test lowers `at` before the body
  // runs. For "abc" in "abcabc" with from 5, `at` begins at 3 and the starts tried are 2, 1, 0;
  // the match at 3 would end at 6, past `from`. Testing before lowering also ends the unsigned
  // count at 0.
  for (size_t at = from - what.size() + 1; at-- > 0;)
    if (MatchesAt(text, at, at + what.size(), what, o)) return at;
  return std::u16string::npos;
}
