#pragma once
// The outline text: a line of text turned into the outlines of its glyphs in an outline
// font, shown in the preview panel and written as lines into the element clipboard file.
//
// TTtTextDlg is the dialog's state and logic without a window: the control values under the
// controls' names and the handlers the controls call, over the panel it fills. The Qt widget
// (exchange/qt/TtTextWidget.h) shows it.
#include <cstdint>
#include <string>

#include "document/Report.h"
#include "exchange/CADPanel.h"

class TTtTextDlg {
 public:
  // Sets the panel up as the form does: Precision 7, TTInterval 110, TTFont "Arial".
  explicit TTtTextDlg(TCADPanel& panel);

  // Control values. Texts in CP932.
  std::string ThisTextEdit;
  int32_t PrecisionTrackBar = 5, IntervalTrackBar = 110, TTXFacTrackBar = 100, TTYFacTrackBar = 100;
  // The font dialog's font: "ＭＳ Ｐゴシック" at 27 pixels (20 points).
  TPanelFont FontDialog1;
  TCADPanel& CADPanel;
  // What the handlers have to say (beeps, the failed write), for the window to show and empty.
  TReport Report;

  // The text from the message table.
  void FormCreate();
  void FormShow() { UpdateButtonClick(); }
  // Regenerates the preview (nothing for an empty text). True when the panel was refilled
  // and should fit and paint.
  bool UpdateButtonClick();
  bool PrecisionTrackBarChange(int32_t position);
  bool IntervalTrackBarChange(int32_t position);
  bool TTXFacTrackBarChange(int32_t position);
  bool TTYFacTrackBarChange(int32_t position);
  // The font dialog was confirmed with `font`.
  bool FontSelected(const TPanelFont& font);
  // Writes the panel's lines to `path`, scaled by the font's size / 120, with the pen colour
  // `colour`. False (the dialog stays) on an empty text (a beep) or a file that could not be
  // written (message 0x40190).
  bool OKBtnClick(const std::string& path, uint32_t colour);
};

// The text as the 16-bit code units the stroke text takes.
std::u16string ToUtf16Units(const std::string& cp932);
