#pragma once
// The editor of the main window's editor tab, as the program's logic sees it: the editor
// tab's own commands (shell/TextEditor.h) and every part that writes text into it (the
// document reports, NC output, scripts). The Qt window installs its editor widget at start;
// until then, and in tests, a plain editor in memory stands in, so that everything that
// writes into the editor runs without a display.
//
// The text is held as characters (UTF-16, "\n" between lines), which is what the search
// works on; the program's texts are CP932 and go in and out through Text and SetText.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TEditorControl {
 public:
  virtual ~TEditorControl() = default;

  // ---- the text
  virtual std::u16string Chars() const = 0;
  // Replaces the whole text as one edit the user can undo; the text counts as modified.
  virtual void SetChars(const std::u16string& text) = 0;
  // Replaces the whole text as a file's text: undo and redo history and modified flag cleared.
  virtual void LoadChars(const std::u16string& text) = 0;
  // The flag that says whether the text changed since the last new, open or save.
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;

  // ---- the status bar under the editor: the name of the file being edited ("" none known)
  virtual std::string FileName() const = 0;  // CP932
  virtual void SetFileName(const std::string& cp932) = 0;

  // ---- selection and caret, in character positions of Chars(); the caret is at the end the
  // selection was made towards, for a search the end of a match found
  virtual size_t SelStart() const = 0;
  virtual size_t SelEnd() const = 0;
  virtual void Select(size_t start, size_t end) = 0;
  // Replaces the characters [start, end) by `text` as one edit the user can undo; the caret
  // goes behind the new text and nothing stays selected.
  virtual void Replace(size_t start, size_t end, const std::u16string& text) = 0;

  // ---- the commands of the editor's context menu
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void CutToClipboard() = 0;
  virtual void CopyToClipboard() = 0;
  virtual void PasteFromClipboard() = 0;
  virtual void SelectAll() = 0;
  virtual void Focus() {}
  // Makes the editor tab the active page of the tool panel.
  virtual void Show() {}

  // ---- CP932 texts
  // The text in CP932 ('?' for a character CP932 has not).
  std::string Text() const;
  // The text in CP932; false when a character has no CP932 form (out holds '?' for it).
  bool ExactText(std::string& out) const;
  // Replaces the whole text (CP932, lines separated by "\n", "\r\n" or "\r") as SetChars.
  void SetText(std::string_view cp932);
  // Clears the text, the undo and redo history and the modified flag.
  void ClearAll() { LoadChars(std::u16string()); }
  bool HasSelection() const { return SelStart() != SelEnd(); }
};

// The editor in force: the installed one, or the plain one.
TEditorControl& Editor();
// Installs an editor (null puts the plain one back).
void SetEditor(TEditorControl* editor);

// An editor in memory: what the logic runs against without a window.
class TPlainEditor : public TEditorControl {
 public:
  std::u16string Chars() const override { return text_; }
  void SetChars(const std::u16string& text) override;
  void LoadChars(const std::u16string& text) override;
  bool Modified() const override { return modified_; }
  void SetModified(bool m) override { modified_ = m; }
  std::string FileName() const override { return fileName_; }
  void SetFileName(const std::string& name) override { fileName_ = name; }
  size_t SelStart() const override { return std::min(anchor_, caret_); }
  size_t SelEnd() const override { return std::max(anchor_, caret_); }
  void Select(size_t start, size_t end) override;
  void Replace(size_t start, size_t end, const std::u16string& text) override;
  void Undo() override;
  void Redo() override;
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override { Select(0, text_.size()); }
  void Show() override { ++shown; }

  int shown = 0;              // how often the editor tab was made the active page
  std::u16string clipboard;   // the plain editor's own clipboard

 private:
  struct Snapshot {
    std::u16string text;
    size_t anchor, caret;
  };
  void Remember();
  std::u16string text_;
  std::string fileName_ = "noname.txt";
  size_t anchor_ = 0, caret_ = 0;
  bool modified_ = false;
  std::vector<Snapshot> undo_, redo_;
};

// Conversions between the CP932 texts of the program and the editor's characters.
std::u16string Cp932ToChars(std::string_view cp932);
std::string CharsToCp932(const std::u16string& chars, bool* exact = nullptr);
std::u16string Utf8ToChars(std::string_view utf8);
std::string CharsToUtf8(const std::u16string& chars);
// Line ends "\r\n" and "\r" become "\n".
std::u16string UnifyLineEnds(std::u16string text);
