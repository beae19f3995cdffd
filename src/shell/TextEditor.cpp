#include "shell/TextEditor.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/EditorControl.h"
#include "base/FileErrors.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

namespace {

constexpr int kMsgOverwrite = 0x20050;      // "上書きしますか？"
constexpr int kMsgDiscardOnOpen = 0x20060;  // "変更されていますが閉じますか？"
constexpr int kMsgClearOnNew = 0x20070;     // "初期化しますか？"
constexpr int kMsgCannotRead = 0x126D0;
constexpr int kMsgCannotSave = 0x126D1;
constexpr int kMsgNotCp932Text = 0x126D2;
constexpr int kMsgNoCp932Form = 0x126D3;
constexpr int kMsgOpenCaption = 0x126E0;
constexpr int kMsgSaveCaption = 0x126E1;
constexpr int kMsgFilterText = 0x126C0;
constexpr int kMsgFilterNc = 0x126C1;
constexpr int kMsgFilterAll = 0x126C2;

const char* const kNoName = "noname.txt";

void ShowFailure(const std::string& text) {
  platform::MessageBox(text, MainForm().AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

size_t Count(const std::string& s, char c) { return static_cast<size_t>(std::count(s.begin(), s.end(), c)); }

}  // namespace

TTextEditor& TextEditor() {
  static TTextEditor editor;
  return editor;
}

std::string NameForFileType(const std::string& path, int type) {
  if (type == 1) return platform::ChangeFileExt(path, ".txt");
  if (type == 2) return platform::ChangeFileExt(path, ".nc");
  return path;
}

// ------------------------------------------------------------------ files

bool DecodeTextFile(std::string_view bytes, std::u16string& chars) {
  const std::string utf8 = platform::Cp932ToUtf8(bytes);
  if (std::count(utf8.begin(), utf8.end(), '?') != std::count(bytes.begin(), bytes.end(), '?')) return false;
  chars = UnifyLineEnds(Utf8ToChars(utf8));
  return true;
}

bool TTextEditor::LoadFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadFile(path, bytes)) {
    const int err = !platform::FileExists(path) ? ENOENT : platform::FolderExists(path) ? EISDIR : EIO;
    ShowFailure(FileFailureText(LookupMessage(kMsgCannotRead), path, err));
    return false;
  }
  // A byte sequence that CP932 does not know would come back as '?' and be lost at the next
  // save: such a file is refused rather than shown changed.
  std::u16string chars;
  if (!DecodeTextFile(bytes, chars)) {
    ShowFailure(FileFailureTextWith(LookupMessage(kMsgCannotRead), path, kMsgNotCp932Text));
    return false;
  }
  TEditorControl& ed = Editor();
  ed.LoadChars(chars);
  ed.SetFileName(path);
  return true;
}

bool TTextEditor::SaveToFile(const std::string& path) {
  std::string text;
  if (!Editor().ExactText(text)) {
    ShowFailure(FileFailureTextWith(LookupMessage(kMsgCannotSave), path, kMsgNoCp932Form));
    return false;
  }
  std::string bytes;
  bytes.reserve(text.size() + Count(text, '\n'));
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  int err = 0;
  if (!platform::WriteFileAtomically(path, bytes, &err)) {
    ShowFailure(FileFailureText(LookupMessage(kMsgCannotSave), path, err ? err : platform::WhyNotWritable(path)));
    return false;
  }
  return true;
}

void TTextEditor::EditFileNewClick() {
  TEditorControl& ed = Editor();
  if (ed.Modified()) {
    const auto r = platform::MessageBox(ed.FileName() + " " + LookupMessage(kMsgClearOnNew), MainForm().Caption,
                                        platform::MsgButtons::YesNoCancel, platform::MsgIcon::Warning);
    if (r != platform::MsgResult::Yes) return;
  }
  ed.SetFileName(kNoName);
  ed.ClearAll();
}

void TTextEditor::EditFileOpenClick() {
  TEditorControl& ed = Editor();
  if (ed.Modified()) {
    platform::Beep();
    const auto r = platform::MessageBox(ed.FileName() + " " + LookupMessage(kMsgDiscardOnOpen),
                                        " Quorvane System Message", platform::MsgButtons::OkCancel,
                                        platform::MsgIcon::Question);
    if (r != platform::MsgResult::Ok) return;
  }
  // The text chooser shows the start of the selected file; it carries no filter.
  const std::string path = platform::Ui().ChooseTextOpenFile(LookupMessage(kMsgOpenCaption), MainForm().LastFolder, {});
  if (path.empty()) return;
  LoadFile(path);
}

void TTextEditor::EditFileSaveClick() {
  TEditorControl& ed = Editor();
  const std::string name = ed.FileName();
  if (name.empty()) {
    platform::Beep();
    return;
  }
  if (SaveToFile(name)) ed.SetModified(false);
}

void TTextEditor::EditFileSaveAsClick() {
  TEditorControl& ed = Editor();
  std::string path;
  int type = 0;
  // The file type is the number of the selected filter: 1 text files, 2 NC programs.
  path = platform::Ui().ChooseTextSaveFile(LookupMessage(kMsgSaveCaption), MainForm().LastFolder, ed.FileName(),
                                           {{LookupMessage(kMsgFilterText), "*.txt"},
                                            {LookupMessage(kMsgFilterNc), "*.nc"},
                                            {LookupMessage(kMsgFilterAll), "*"}},
                                           type);
  if (path.empty()) return;
  const std::string name = NameForFileType(path, type);
  if (platform::FileExists(name)) {
    platform::Beep();
    const auto r = platform::MessageBox(name + "\n" + LookupMessage(kMsgOverwrite), MainForm().AppTitle,
                                        platform::MsgButtons::YesNo, platform::MsgIcon::Question);
    if (r != platform::MsgResult::Yes) return;
  }
  if (!SaveToFile(name)) return;
  ed.SetFileName(name);
  ed.SetModified(false);
}

void TTextEditor::EditPrintClick() {
  if (PrintText) PrintText(Editor().FileName());
}

// ------------------------------------------------------------------ find and replace

bool TTextEditor::Search(const TDialogState& d) {
  TEditorControl& ed = Editor();
  const TSearchOptions o = d.Options();
  const std::u16string text = ed.Chars();
  const size_t at = FindChars(text, d.FindText, o.Backwards ? ed.SelStart() : ed.SelEnd(), o);
  if (at == std::u16string::npos) {
    platform::Beep();
    return false;
  }
  ed.Select(at, at + d.FindText.size());
  return true;
}

void TTextEditor::EditFindClick() {
  if (ShowFindDialog) ShowFindDialog();
}

void TTextEditor::DoFindText() { Search(FindDialog); }

void TTextEditor::EditFindNextClick() {
  DoFindText();
  Editor().Focus();
}

void TTextEditor::EditReplaceClick() {
  if (ShowReplaceDialog) ShowReplaceDialog();
}

void TTextEditor::ReplaceDialogFind() { Search(ReplaceDialog); }

void TTextEditor::DoReplaceText() {
  const TDialogState& d = ReplaceDialog;
  if (d.FindText.empty()) {
    platform::Beep();
    return;
  }
  TEditorControl& ed = Editor();
  const TSearchOptions o = d.Options();
  // Only a selection that is a match of the search is replaced; anything else (no selection,
  // or text the user selected by hand) is first searched past, so that a replace never
  // overwrites text the search did not find.
  if (!MatchesAt(ed.Chars(), ed.SelStart(), ed.SelEnd(), d.FindText, o)) {
    if (!Search(d) || !d.ReplaceAll) return;
  }
  if (d.ReplaceAll) {
    ReplaceAllFromSelection(d);
    if (CloseReplaceDialog) CloseReplaceDialog();
    return;
  }
  const size_t start = ed.SelStart();
  ed.Replace(start, ed.SelEnd(), d.ReplaceText);
  const size_t at = FindChars(ed.Chars(), d.FindText, o.Backwards ? start : start + d.ReplaceText.size(), o);
  if (at == std::u16string::npos) {
    platform::Beep();
    return;
  }
  ed.Select(at, at + d.FindText.size());
}

void TTextEditor::ReplaceAllFromSelection(const TDialogState& d) {
  // Replacing and searching again one match after another, as the replace button does, but
  // on a copy, so that a text with many matches is changed in one edit (one undo step) and
  // in time proportional to its length. The search after each replacement sees the new text:
  // only the characters next to a replaced piece differ from the copy, and the whole-word
  // rule is given them.
  TEditorControl& ed = Editor();
  const TSearchOptions o = d.Options();
  const std::u16string t = ed.Chars();
  const std::u16string& what = d.FindText;
  const std::u16string& with = d.ReplaceText;
  const size_t n = what.size();
  const size_t s0 = ed.SelStart(), e0 = ed.SelEnd();
  if (!o.Backwards) {
    std::u16string out = with;  // the new text of [s0, pos)
    size_t pos = e0;
    for (;;) {
      const int before = !out.empty() ? out.back() : s0 > 0 ? t[s0 - 1] : kNoChar;
      size_t next = std::u16string::npos;
      if (MatchesBetween(t, pos, what, o, before, kUseText))
        next = pos;
      else if (pos < t.size())
        next = FindChars(t, what, pos + 1, o);
      if (next == std::u16string::npos) break;
      out.append(t, pos, next - pos);
      out += with;
      pos = next + n;
    }
    ed.Replace(s0, pos, out);
    return;
  }
  // Backwards: the pieces of the new text of [pos, e0), the front-most piece last.
  std::vector<std::u16string> pieces{with};
  size_t pos = s0;
  // The character that follows position pos in the changed text.
  int following = !with.empty() ? with.front() : e0 < t.size() ? t[e0] : kNoChar;
  for (;;) {
    size_t next = std::u16string::npos;
    if (pos >= n && MatchesBetween(t, pos - n, what, o, kUseText, following))
      next = pos - n;
    else if (pos > 0)
      next = FindChars(t, what, pos - 1, o);
    if (next == std::u16string::npos) break;
    pieces.push_back(t.substr(next + n, pos - next - n));
    if (!pieces.back().empty()) following = pieces.back().front();
    pieces.push_back(with);
    if (!with.empty()) following = with.front();
    pos = next;
  }
  std::u16string out;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out += *it;
  ed.Replace(pos, e0, out);
}

// ------------------------------------------------------------------ context menu

void TTextEditor::EditorUndoItemClick() { Editor().Undo(); }
void TTextEditor::EditorRedoItemClick() { Editor().Redo(); }
void TTextEditor::EditorCutItemClick() { Editor().CutToClipboard(); }
void TTextEditor::EditorCopyItemClick() { Editor().CopyToClipboard(); }
void TTextEditor::EditorPasteItemClick() { Editor().PasteFromClipboard(); }
void TTextEditor::EditorSelectAllItemClick() { Editor().SelectAll(); }
