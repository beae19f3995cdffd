#pragma once
// The CUT post dialog's state and logic ("カット用ポストプロセッサ編集"): the controls'
// values under their names, filled from and stored to CutPostRecord. The Qt dialog
// (cam/qt/CutPostDlgQt.h) shows them and calls the handlers; without it (tests, headless runs)
// showing the dialog changes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cam/CutPost.h"

class TCutPostDlg {
 public:
  // One numeric combo box: the record field and the two save buttons' ranges and defaults.
  struct TNumber {
    const char* Name;
    size_t Offset;
    double ExitMin, ExitMax, ExitDef;
    double AsMin, AsMax, AsDef;
    int32_t LabelId;
    std::vector<std::string> Items;
  };
  struct TCheck {
    const char* Name;
    size_t Offset;
    int32_t CaptionId;
  };
  static const std::vector<TNumber>& Numbers();
  static const std::vector<TCheck>& Checks();

  std::string Caption;  // the path of the post being edited
  std::string MaterialNameEdit, MaterialNoLabel;
  std::array<std::string, 7> Parm;  // ParmA .. ParmG, lines joined by CR LF
  int32_t TrackBar = 0;
  std::string Option1, Option2;
  std::array<std::string, 5> ValMsg, ValDef;
  std::vector<std::string> NumberText;  // by Numbers()
  std::vector<bool> Checked;            // by Checks()
  int32_t ParmFloatRound = 1, ParmExt = 0, ParmAnglCode = 0;
  int32_t ActivePage = 0;

  TCutPostDlg();
  // Makes a new record for `path`.
  void NewPostRecord(const std::string& path);
  // Loads (or converts) the file; false when it was refused (the dialog is then not shown).
  bool LoadPostFile(const std::string& path);
  void ShowPostRecord();
  void StorePostRecord();
  void ShowMaterialNumber();
  void FormShow() { ActivePage = 0; }
  void TrackBarChange(int32_t position);
  // Both save buttons: the whole dialog into the record with that button's ranges.
  void StoreWholeDialog(bool saveAs);
  // True when the dialog may close (the file was written).
  bool SaveExitButtonClick();
  // Asks a file, stores and saves; the dialog stays open. True when written.
  bool SaveAsButtonClick();

  // Shows the dialog modally (installed by the Qt side); unset, nothing is shown.
  static std::function<void(TCutPostDlg&)>& Presenter();

 private:
  int32_t LastPosition = 0;
  void ShowNameAndBlocks();
};

// The one dialog of the run.
TCutPostDlg& CutPostDlg();
// The CUT tab's post-edit button after the file is chosen: loads it (exists) or makes a new
// record, then shows the dialog. False when the file was refused.
bool EditCutPost(const std::string& path, bool exists);

// The coreless dialog ("コアレス情報"): the four values of CutPostRecord as texts.
struct TCoreInfoDlg {
  std::string CoreHoleSizeEdit, CoreStepEdit, CoreOffsetEdit, CoreThickEdit;
  void FormShow();
  // Checks in order and stores all four; false (record unchanged, message shown) on the
  // first value that is no number or out of its range.
  bool OkBtnClick();
};

// The taper angle calculator ("共取り角度計算").
struct TAnglCalcDlg {
  std::string Edit1, Edit2, Edit3;  // T, O, C
  std::string Edit4, Edit5;         // results
  void Edit1Change();
};

// The run's coreless and taper dialogs and the Qt side's way of showing them modally
// (unset: nothing is shown; the coreless answer is then Cancel).
TCoreInfoDlg& CoreInfoDlg();
TAnglCalcDlg& AnglCalcDlg();
std::function<bool(TCoreInfoDlg&)>& CoreInfoPresenter();
std::function<void(TAnglCalcDlg&)>& AnglCalcPresenter();
