#pragma once
// The search of the editor tab: finds a text in the editor's characters from a position,
// forwards or backwards, with or without regard to case and to word boundaries.
#include <cstddef>
#include <string>

struct TSearchOptions {
  bool MatchCase = false;
  bool WholeWord = false;
  bool Backwards = false;
};

// Forwards: the first match that starts at or after `from`. Backwards: the match that ends at
// or before `from` and starts last. npos for none (and for an empty `what`).
size_t FindChars(const std::u16string& text, const std::u16string& what, size_t from, const TSearchOptions& o);

// Whether the characters [start, end) are a match of `what` under the options (the whole word
// rule looks at the characters around them).
bool MatchesAt(const std::u16string& text, size_t start, size_t end, const std::u16string& what,
               const TSearchOptions& o);

// As MatchesAt for [start, start + what.size()), with the characters just before and after
// the match given (kNoChar: the text's start or end) instead of read from `text`; a search
// over a text that is being changed piece by piece needs the neighbours of the new pieces.
constexpr int kUseText = -1;
constexpr int kNoChar = -2;
bool MatchesBetween(const std::u16string& text, size_t start, const std::u16string& what, const TSearchOptions& o,
                    int before, int after);

// Characters that make up words for the whole-word rule: letters and digits of every script,
// '_', kana and kanji; blanks, punctuation and symbols separate words.
bool IsWordChar(char16_t c);

// The character compared when case does not matter: Latin, full-width Latin, Greek and
// Cyrillic letters in their upper-case form.
char16_t FoldCase(char16_t c);
