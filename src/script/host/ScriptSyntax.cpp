/*
 * Splits script text into tokens and classifies its words. SetLine loads a line with the range the
 * previous one left, and repeated Next calls hand out tokens until one of kind kEndOfLine;
 * ScanLine wraps that loop. Next continues an open block comment through ContinueComment, or lets
 * Dispatch choose by the first character, and words go to KeywordKind for a lookup in a sorted
 * table. Lines must be scanned in order when comments can span them, since the range is all that
 * is carried over.
 */
#include "script/host/ScriptSyntax.h"

#include <algorithm>
#include <array>
#include <string>

namespace script_syntax {
namespace {

constexpr const char* kReservedWords[] = {
    "and", "array", "begin", "Boolean", "Break", "case", "Chr", "const", "Dec", "div", "Do", "Double",
    "downto", "else", "end", "exit", "False", "for", "Frac", "function", "if", "in", "Inc", "Integer",
    "mod", "nil", "not", "of", "or", "Procedure", "Program", "Real", "record", "repeat", "Result", "set",
    "String", "Text", "then", "to", "True", "type", "unit", "until", "uses", "var", "while", "with"};

// "Rondom" and "EditorCrear" are spelled as the API's users have always seen them coloured.
constexpr const char* kFunctionNames[] = {
    "Abs", "ActiveLayer", "ActivePage", "AddCheckBox", "AddEdit", "AddImage", "AddLabel", "AddRadio",
    "AnglCheck", "AnsiLowerCase", "AnsiUpperCase", "Arc", "ArcArcCross", "ArcCos", "ArcInner", "ArcSin",
    "ArcTan", "ArrowText", "Beep", "CheckBoxChecked", "Circle", "Clear", "Color", "CompareStr",
    "CompareText", "ContInfo", "Continue", "ContSeek", "Copy", "Cos", "Create", "DebFloat", "DebInt",
    "DebStr", "Delay", "Delete", "DimDistance", "DimHorizon", "DimVertical", "Distance", "Dot", "DotArc",
    "EditorCrear", "EditorDelete", "EditorGetCaption", "EditorInsert", "EditorLength", "EditorRead",
    "EditorSave", "EditorSetCaption", "EditorWrite", "EncodeDate", "EncodeTime", "EntityCount", "Erase",
    "Exp", "FindFirst", "FindNext", "FindTrapFirst", "FindTrapNext", "FloatToStr", "FloatToStrF", "Format",
    "FormatDateTime", "Free", "GetActiveLayer", "GetActivePage", "GetArcInfo", "GetArrayLength",
    "GetDimParmA", "GetDimParmB", "GetDimParmC", "GetDimParmD", "GetDimParmE", "GetDimParmF",
    "GetDimScale", "GetDlgText", "GetEntitie", "GetKeyStat", "GetLayerMax", "GetLayerName", "GetLineInfo",
    "GetLineType", "GetLineWidth", "GetLocalX", "GetLocalY", "GetMax", "GetMousePos", "GetPageLayer",
    "GetPageMax", "GetPageName", "GetPenNo", "GetPos", "GetRadioIndex", "GetRadioItemsText", "GetReal",
    "GetScale", "GetSysLineType", "GetSysLineWidth", "GetSysPenNo", "GetText", "HanToZen", "Hit",
    "HoleInfo", "Hot", "HotLayer", "IncMonth", "InitDlg", "InitEditor", "InputFloat", "InputInt",
    "InputStr", "Insert", "IntToHex", "IntToStr", "IntToStrF", "Length", "Line", "LineArcCross",
    "LineInner", "LineLineCross", "LineType", "LineWidth", "Log", "LowerCase", "Message", "MsgBox",
    "NcTag", "Now", "OkMsgBox", "OpenEditor", "PenNo", "Pi", "Point", "Pos", "PosToAngl", "PutText",
    "PutTextSize", "RadioItemsAdd", "Randomize", "Readln", "Rondom", "Rotation", "Round", "ScanHole",
    "SetArrayLength", "SetAttrib", "SetEntitie", "SetLineType", "SetLineWidth", "SetPenNo", "SetTrap",
    "ShowDlg", "Sin", "Sqr", "Sqrt", "StringList", "StringOfChar", "StringReplace", "StrToFloat", "StrToInt",
    "StrToIntDef", "Symbol", "Tan", "Time", "TimeToStr", "Trim", "Trunc", "UpperCase", "Vector", "WinExec",
    "Write", "Writeln", "ZenToHan"};

// Digits are not part of a word, so "Sin2" scans as the function "Sin" followed by a separate "2".
bool IsIdentChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
// The cast to char loses nothing here: KeywordKind rejects anything but ASCII letters and '_'
// first, and the word lists are plain ASCII.
char Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + 'a') : static_cast<char>(c); }

struct TEntry {
  std::string Lower;
  int Kind;
};

// Both lists in one table sorted by the lower-case word: a word's kind is one binary search.
const std::vector<TEntry>& Keywords() {
  // Built on the first lookup and kept for the program's life; later calls only read it.
  static const std::vector<TEntry> table = [] {
    std::vector<TEntry> t;
    auto add = [&t](const char* w, int kind) {
      std::string s;
      for (const char* p = w; *p; ++p) s += Lower(static_cast<char16_t>(*p));
      t.push_back({s, kind});
    };
    for (const char* w : kReservedWords) add(w, kReserved);
    for (const char* w : kFunctionNames) add(w, kFunction);
    // The sort is stable and reserved words are added first, so a word present in both lists would
    // be found as reserved, because lower_bound stops at the first of equal entries.
    std::stable_sort(t.begin(), t.end(), [](const TEntry& a, const TEntry& b) { return a.Lower < b.Lower; });
    return t;
  }();
  return table;
}

}  // namespace

int KeywordKind(std::u16string_view word) {
  std::string s;
  s.reserve(word.size());
  for (char16_t c : word) {
    // One foreign character decides the matter: "Edit1" as a whole is an identifier, without a
    // search.
    if (!IsIdentChar(c)) return kIdentifier;
    s += Lower(c);
  }
  const auto& t = Keywords();
  // lower_bound gives the first entry not less than the word, which may be a different word or the
  // end, so both are checked before Kind is read. An empty word also ends up as an identifier.
  auto it = std::lower_bound(t.begin(), t.end(), s, [](const TEntry& e, const std::string& w) { return e.Lower < w; });
  return it != t.end() && it->Lower == s ? it->Kind : kIdentifier;
}

// Only a view of the text is kept, so the caller's buffer must stay alive and unchanged until the
// line is scanned.
void TScanner::SetLine(std::u16string_view line, int range) {
  line_ = line;
  pos_ = 0;
  range_ = range;
  // Any kind but kEndOfLine will do; it makes AtEnd false until the end token has really been
  // scanned.
  kind_ = kSpace;
}

TToken TScanner::Next() {
  const int start = pos_;
  if (range_ == kBraceComment)
    ContinueComment(false);
  else if (range_ == kStarComment)
    ContinueComment(true);
  else {
    // A "//" range ends here: after "// x" the next call returns the end token and resets the
    // range to 0, so the following line starts as code.
    range_ = kNormal;
    Dispatch();
  }
  return {kind_, start, pos_ - start};
}

void TScanner::Dispatch() {
  const char16_t c = At(pos_);
  if (c == u'\0') {
    // The position does not move, so further calls keep returning an empty end token.
    kind_ = kEndOfLine;
  } else if (c == u'\n') {
    kind_ = kSpace;
    ++pos_;
  } else if (c == u'\r') {
    kind_ = kSpace;
    // A CR LF pair becomes one token of length 2. Line breaks are kept apart from other white
    // space so that comments and strings can stop in front of them.
    pos_ += At(pos_ + 1) == u'\n' ? 2 : 1;
  } else if (c <= 32) {
    kind_ = kSpace;
    ++pos_;
    while (At(pos_) >= 1 && At(pos_) <= 32 && At(pos_) != u'\n' && At(pos_) != u'\r') ++pos_;
  } else if (c == u'/') {
    if (At(pos_ + 1) == u'/') {
      range_ = kLineComment;
      kind_ = kComment;
      while (!LineEndAt(pos_)) ++pos_;
    } else {
      // A lone '/' counts as an identifier, as does a lone '(' below, while other operators get
      // kOther.
      kind_ = kIdentifier;
      ++pos_;
    }
  } else if (c == u'(') {
    if (At(pos_ + 1) == u'*') {
      range_ = kStarComment;
      ++pos_;  // the search for "*)" starts at the opening star, so "(*)" closes at once
      ContinueComment(true);
      kind_ = kComment;
    } else {
      kind_ = kIdentifier;
      ++pos_;
    }
  } else if (c == u'{') {
    range_ = kBraceComment;
    ++pos_;
    // With nothing after the brace, ContinueComment would take a following line break into this
    // token. Skipping it leaves "{" as a token of length 1 and the range open for the next call.
    if (!LineEndAt(pos_)) ContinueComment(false);
    kind_ = kComment;
  } else if (c == u'\'') {
    kind_ = kString;
    ++pos_;
    while (!LineEndAt(pos_) && At(pos_) != u'\'') ++pos_;
    // The closing quote belongs to the token. A doubled quote needs no special case: 'it''s' gives
    // two adjacent string tokens, 'it' and 's'.
    if (At(pos_) == u'\'') ++pos_;
    // An unclosed string ends with its line: the next line starts normal.
    range_ = kNormal;
  } else if (IsIdentChar(c)) {
    const int start = pos_;
    while (IsIdentChar(At(pos_))) ++pos_;
    kind_ = KeywordKind(line_.substr(start, pos_ - start));
  } else {
    // Digits, operators, and a full-width character (one UTF-16 unit here, two bytes in the
    // script's own encoding) as one token.
    kind_ = kOther;
    // Takes one character per token, so "12" gives two tokens; a surrogate pair advances by 2 so
    // that it is never cut in half.
    pos_ += (c >= 0xD800 && c <= 0xDBFF && At(pos_ + 1) >= 0xDC00 && At(pos_ + 1) <= 0xDFFF) ? 2 : 1;
  }
}

void TScanner::ContinueComment(bool star) {
  if (LineEndAt(pos_)) {
    // The line's end inside the comment: scanned as usual, the comment stays open.
    const int keep = range_;
    range_ = kNormal;
    Dispatch();
    // Without restoring the range, a line such as "{ a" would leave 0 instead of 2 and the next
    // line would be scanned as code.
    range_ = keep;
    return;
  }
  kind_ = kComment;
  // Falling out of this loop at the line's end leaves range_ as it was, which is what keeps the
  // comment open. Comments do not nest: the first matching close ends them, and the other style's
  // close is plain text.
  while (!LineEndAt(pos_)) {
    if (!star && At(pos_) == u'}') {
      ++pos_;
      range_ = kNormal;
      return;
    }
    if (star && At(pos_) == u'*' && At(pos_ + 1) == u')') {
      pos_ += 2;
      range_ = kNormal;
      return;
    }
    ++pos_;
  }
}

// Here range is both input and output, so one variable can be passed through successive lines. The
// loop ends because each token before the end one moves the position by at least one.
std::vector<TToken> ScanLine(std::u16string_view line, int& range) {
  TScanner s;
  s.SetLine(line, range);
  std::vector<TToken> out;
  for (;;) {
    out.push_back(s.Next());
    if (out.back().Kind == kEndOfLine) break;
  }
  range = s.Range();
  return out;
}

}  // namespace script_syntax
