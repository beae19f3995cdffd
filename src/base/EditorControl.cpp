#include "base/EditorControl.h"

#include <algorithm>

#include "platform/Cp932.h"

namespace {
TPlainEditor& PlainEditor() {
  static TPlainEditor plain;
  return plain;
}
TEditorControl* installed = nullptr;
}  // namespace

TEditorControl& Editor() { return installed ? *installed : PlainEditor(); }
void SetEditor(TEditorControl* editor) { installed = editor; }

// ------------------------------------------------------------------ conversions

std::u16string Utf8ToChars(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    char32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (i + n > s.size()) {
      out += u'\uFFFD';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char t = s[i + k];
      if ((t & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

std::string CharsToUtf8(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::u16string Cp932ToChars(std::string_view cp932) { return Utf8ToChars(platform::Cp932ToUtf8(cp932)); }

std::string CharsToCp932(const std::u16string& chars, bool* exact) {
  std::string out;
  const bool ok = platform::Utf8ToCp932Exact(CharsToUtf8(chars), out);
  if (exact) *exact = ok;
  return out;
}

std::u16string UnifyLineEnds(std::u16string text) {
  if (text.find(u'\r') == std::u16string::npos) return text;
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ------------------------------------------------------------------ CP932 texts

std::string TEditorControl::Text() const { return CharsToCp932(Chars()); }

bool TEditorControl::ExactText(std::string& out) const {
  bool exact = true;
  out = CharsToCp932(Chars(), &exact);
  return exact;
}

void TEditorControl::SetText(std::string_view cp932) { SetChars(UnifyLineEnds(Cp932ToChars(cp932))); }

// ------------------------------------------------------------------ the plain editor

void TPlainEditor::Remember() {
  undo_.push_back({text_, anchor_, caret_});
  redo_.clear();
}

void TPlainEditor::SetChars(const std::u16string& text) {
  Remember();
  text_ = text;
  anchor_ = caret_ = 0;
  modified_ = true;
}

void TPlainEditor::LoadChars(const std::u16string& text) {
  text_ = text;
  anchor_ = caret_ = 0;
  undo_.clear();
  redo_.clear();
  modified_ = false;
}

void TPlainEditor::Select(size_t start, size_t end) {
  anchor_ = std::min(start, text_.size());
  caret_ = std::min(end, text_.size());
}

void TPlainEditor::Replace(size_t start, size_t end, const std::u16string& text) {
  start = std::min(start, text_.size());
  end = std::clamp(end, start, text_.size());
  Remember();
  text_.replace(start, end - start, text);
  anchor_ = caret_ = start + text.size();
  modified_ = true;
}

void TPlainEditor::Undo() {
  if (undo_.empty()) return;
  redo_.push_back({text_, anchor_, caret_});
  const Snapshot s = undo_.back();
  undo_.pop_back();
  text_ = s.text;
  anchor_ = s.anchor;
  caret_ = s.caret;
  modified_ = true;
}

void TPlainEditor::Redo() {
  if (redo_.empty()) return;
  undo_.push_back({text_, anchor_, caret_});
  const Snapshot s = redo_.back();
  redo_.pop_back();
  text_ = s.text;
  anchor_ = s.anchor;
  caret_ = s.caret;
  modified_ = true;
}

void TPlainEditor::CopyToClipboard() {
  if (HasSelection()) clipboard = text_.substr(SelStart(), SelEnd() - SelStart());
}

void TPlainEditor::CutToClipboard() {
  if (!HasSelection()) return;
  CopyToClipboard();
  Replace(SelStart(), SelEnd(), u"");
}

void TPlainEditor::PasteFromClipboard() { Replace(SelStart(), SelEnd(), clipboard); }
