#pragma once
// TMultiTextDlg: the dialog in which the lines of a multi-line note are typed or edited, as
// state and logic; its Qt form (commands/draw/qt/MultiTextForm.h) shows this state. One
// instance lives for the whole run (MultiTextDlg()), so the memo's lines and the alignment
// stay from one use to the next, whether the dialog was closed with OK or Cancel.
//
// The note commands set the lines and Alignment when they edit an existing note, call
// ShowModal, and on OK read MemoText (every line followed by CR LF), LineCount, LongestLine
// and Alignment.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TMultiTextDlg {
 public:
  // The memo's lines, CP932, without line breaks.
  std::vector<std::string> MemoLines;
  // 0 left, 1 centre, 2 right: what the commands store in the note's alignment byte.
  int32_t Alignment = 0;
  // The three alignment buttons SpeedButton1..3 (Tags 0, 1, 2), one group: at most one down.
  bool SpeedButtonDown[3] = {true, false, false};

  // Handler of the three alignment buttons: Alignment becomes the clicked button's Tag.
  void SpeedButton1Click(int32_t tag);
  // On showing: the button matching Alignment is pressed; another value presses none.
  void FormShow();
  // ClearButton: empties the memo.
  void ClearButtonClick();

  // The memo's text with CR LF after every line, the last one included.
  std::string MemoText() const;
  int32_t LineCount() const { return static_cast<int32_t>(MemoLines.size()); }
  // Byte length of the longest line.
  int32_t LongestLine() const;
  // Fills the memo from a note's text, split at its line breaks (CR LF, CR or LF; a break at
  // the end makes no empty last line).
  void SetMemoText(const std::string& text);

  // Shows the dialog modally: FormShow, then the installed form (the Qt form at program start;
  // tests install a scripted one). True when it closed with OK. Without a form it closes
  // with Cancel at once.
  bool ShowModal();
  std::function<bool(TMultiTextDlg&)> ModalForm;

  // Back to the state of program start (tests).
  void Reset();
};

// The one dialog state of the run.
TMultiTextDlg& MultiTextDlg();
