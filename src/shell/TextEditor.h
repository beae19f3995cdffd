#pragma once
// The commands of the main window's editor tab: New, Open, Save, Save As, Find, Find next,
// Replace and Print on its toolbar, and the editor's context menu. The logic works on the
// editor in force (base/EditorControl.h) and asks the user through the UI services, so it
// runs without a window; the tab's widget (shell/qt/TextEditorTab.h) shows the editor and
// its find and replace dialogs and calls these handlers.
//
// Files are CP932 text. Lines are read with any of the line ends CR LF, LF and CR and are
// written with CR LF, the line end of the program's text files. Saving goes through the
// atomic writer, so a failed save leaves the previous file as it was.
#include <functional>
#include <string>
#include <string_view>

#include "shell/TextSearch.h"

class TTextEditor {
 public:
  // What a find or replace dialog holds. Down clear means the direction up (backwards).
  struct TDialogState {
    std::u16string FindText;
    std::u16string ReplaceText;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
    bool ReplaceAll = false;  // the replace event came from the replace-all button
    TSearchOptions Options() const { return {MatchCase, WholeWord, !Down}; }
  };
  TDialogState FindDialog;
  TDialogState ReplaceDialog;

  // Set by the widget; unset (tests) the dialogs are only this state.
  std::function<void()> ShowFindDialog;
  std::function<void()> ShowReplaceDialog;
  std::function<void()> CloseReplaceDialog;
  // The print dialog and the printing of the editor's text under `title`.
  std::function<void(const std::string& title)> PrintText;

  // Toolbar.
  void EditFileNewClick();
  void EditFileOpenClick();
  void EditFileSaveClick();
  void EditFileSaveAsClick();
  void EditFindClick();
  void EditFindNextClick();
  void EditReplaceClick();
  void EditPrintClick();
  // The find dialog's find event, the replace dialog's find and replace events.
  void DoFindText();
  void ReplaceDialogFind();
  void DoReplaceText();
  // Context menu.
  void EditorUndoItemClick();
  void EditorRedoItemClick();
  void EditorCutItemClick();
  void EditorCopyItemClick();
  void EditorPasteItemClick();
  void EditorSelectAllItemClick();

  // Loads a CP932 text file into the editor and names it in the status bar; false (editor
  // unchanged, the reason said) when it cannot be read or is no CP932 text.
  bool LoadFile(const std::string& path);
  // Writes the editor's text to path; false (file unchanged, the reason said) on failure.
  bool SaveToFile(const std::string& path);

 private:
  // Searches from the caret with the dialog's text and options and selects the match;
  // beeps and answers false when there is none.
  bool Search(const TDialogState& d);
  // Replaces every match from the selected one on, as one edit.
  void ReplaceAllFromSelection(const TDialogState& d);
};

// The characters of a text file's bytes (CP932, any line ends, made "\n"); false when a byte
// sequence is no CP932 text (it would come back as '?' and be lost at the next save).
bool DecodeTextFile(std::string_view bytes, std::u16string& chars);

// The editor tab's commands of the run.
TTextEditor& TextEditor();

// The file types of the editor's save dialog (1 text files, 2 NC programs), and the name a
// chosen path gets for a type: type 1 ".txt", type 2 ".nc", others as typed.
std::string NameForFileType(const std::string& path, int type);
