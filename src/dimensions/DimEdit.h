#pragma once
// TDimEditDlg: the dimension edit dialog as state and logic. It edits one dimension element
// of a document window: its value text, its upper and lower tolerance texts (the X and Y
// texts of a coordinate dimension), its terminators and the slant of a length dimension's
// extension lines; it shows the measured value, toggles the usual symbols in the text,
// converts an angle between decimal degrees and degrees, minutes and seconds, fills the
// tolerances of a fit class (dimensions/FitTolerance.h), reloads the element and explodes the
// dimension. Its Qt form (dimensions/qt/DimEditForm.h) shows this state and calls the
// handlers below; the values of the controls live here under the controls' names.
//
// One instance lives for the whole run (DimEditDlg()); every showing loads the element
// afresh, only the two check boxes of the fit area keep their state.
//
// The dimension edit command shows it with ShowDimEditDialog: after OK it draws the element
// again in its own colour; after Cancel (the explode button closes with Cancel too) it does
// nothing. OK writes the element without an undo step and without drawing it.
#include <cstdint>
#include <functional>
#include <string>

#include "document/Records.h"

class TMDIChild;

// Modal results, as the dialog's buttons give them.
inline constexpr int kDimEditOk = 1;
inline constexpr int kDimEditCancel = 2;

class TDimEditDlg {
 public:
  // An edit box: its text (CP932) and whether it is enabled (a disabled box is grey).
  struct TEditBox {
    std::string Text;
    bool Enabled = true;
  };
  // An arrow list: the selected item (0..8, -1 none) and whether it is enabled.
  struct TArrowList {
    int32_t ItemIndex = -1;
    bool Enabled = true;
  };
  // The track bar and the spin box of the slant, which always show the same value.
  struct TSlantControl {
    int32_t Position = 0;
    bool Enabled = false;
  };

  // ---------------------------------------------------------------- controls
  std::string DataLabel;  // "実測値：" and the measured value
  TEditBox DimText, HiLimit, LoLimit;
  TArrowList LeftArrowCombo, RightArrowCombo;
  TSlantControl SlantTrack, SlantLevel;
  // The fit area's check boxes: put the class symbol into the text, fill the tolerances.
  bool KigouCheck = true;
  bool KousaCheck = true;

  // ---------------------------------------------------------------- what is edited
  TMDIChild* Window = nullptr;  // the document window of the showing
  int32_t ElementIndex = -1;
  tgDrawBase ElementCopy{};     // the element as it was when the dialog was loaded

  // ---------------------------------------------------------------- handlers
  // Loads the element into the controls (every showing). An element that is no dimension
  // (or an index outside the document) shows the unexpected-error box and leaves the
  // controls empty.
  void FormShow();
  // The same loading, discarding every change made in the dialog.
  void ResetButtonClick();
  // Writes the controls back into the element: erased from the screen, texts replaced or
  // pooled, limits added or cleared, terminators and slant, the document marked modified. No
  // undo step is recorded and nothing is drawn: the caller draws the element again.
  void OkBtnClick();
  // Degrees conversion of an angle dimension's text; a beep for another kind.
  void Conv60Click();
  // Symbol toggles on DimText.
  void OutAddClick();
  void PieAddClick();
  void PCDAddClick();
  void PulusMinusAddClick();
  void SankakuAddClick();
  void SikakuAddClick();
  void MulAddClick();
  void DoAddClick();
  // The two slant controls follow each other (values kept within -30..30).
  void SlantTrackChange(int32_t position);
  void SlantLevelChange(int32_t value);
  // OK's writing, then the dimension exploded into plain elements; the dialog then closes
  // with Cancel (ModalResult), so the caller does not draw the deleted dimension.
  void BrokenButtonClick();

  // Fit area: a class button (its caption is the class), the "公差消" button, and the
  // removal of a class symbol from the end of the text with the tolerances emptied.
  void AnaKousaClick(const std::string& classCaption);
  void LimitDelClick();
  void RemoveFitClass();

  // Set by the buttons that close the dialog (OK, Cancel, explode); 0 while it is open.
  int ModalResult = 0;

  // Shows the dialog modally for element `element` of window `w`: loads it (FormShow), then
  // runs the installed form (the Qt form at program start; tests install a scripted one),
  // which returns the modal result. Without a form the dialog closes with Cancel at once.
  int ShowModal(TMDIChild& w, int32_t element);
  std::function<int(TDimEditDlg&)> ModalForm;

  // Back to the state of program start, the installed form kept (tests, through the
  // families' reset).
  void Reset();

 private:
  void LoadTextAndLimits(const tgDrawBase& e);
};

// The one dialog of the run.
TDimEditDlg& DimEditDlg();

// What the dimension edit command calls for the picked dimension: the dialog shown modally,
// its result kDimEditOk or kDimEditCancel.
int ShowDimEditDialog(TMDIChild& w, int32_t element);

// The degrees, minutes and seconds text of an angle in degrees: degrees and minutes cut,
// seconds rounded half up, 60 seconds carried into the minutes and 60 minutes into the
// degrees ("30" "\xdf" "30'0\"" for 30.5).
std::string DegreesMinutesSeconds(double degrees);
