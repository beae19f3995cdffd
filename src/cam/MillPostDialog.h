#pragma once
// TMillPostDlg, the editor of the MILL post: the state of its three pages (base settings,
// tool register, process register) and the logic of its buttons and grids, without widgets.
// Control values are held under the controls' names as the texts the user typed; the Qt
// dialog (cam/qt) shows them and calls the handlers. It edits TheMillPost() in place.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cam/MillPost.h"

namespace cam {

class TMillPostDlg {
 public:
  explicit TMillPostDlg(MillPostRecord& rec = TheMillPost());
  MillPostRecord& Rec;

  // The post's path as chosen (CP932) and the caption that shows it in upper case.
  std::string PostPath;
  std::string Caption;
  // The main window's message caption, for the dialog's boxes (the shell sets it).
  std::string MessageCaption = "Pelvoro Ver9";
  int32_t PageIndex = 0;  // 0 BaseTab, 1 ToolTab, 2 ProcTab

  // ---- base page
  std::array<std::vector<std::string>, 4> Parm;  // ParmA .. ParmD memo lines
  std::array<std::string, 10> Mat;
  std::string InitZ, ApHight, StndThick, SubproOno;
  bool ONo = false, SeqnNo = false, G43M01 = false, ROut = false, FloatOut = false, OkumaModeCheck = false;
  bool MacroSubpro = false, ToolOptimize = false, ToolListComment = false, WorkNoOut = false, M03S = false;
  bool StopCode = false;
  int32_t FloatRound = 1, HoleSubpro = 0, AtcMode = 0, Ext = 0;  // item indices

  // ---- tool page (texts of the edits)
  int32_t CurrentTool = 0;  // 0-based
  int32_t ToolType = -1;    // item index, -1 none chosen
  std::string Addition, Dia, L1, L2, TCode, HCode, DCode, MCode, M2, G1, G2, Q1, Q2, Change, PCode;
  std::string XYStep, ZStep, HelicalFac, ZOver;
  std::array<std::string, 10> S, F, MatLabel;
  bool ForwardMCheckBox = false, FminCheckBox = false;
  int32_t Sync = 0;
  std::vector<std::string> ToolGrid;  // column 1 of rows 0..1024

  // ---- process page
  int16_t CurrentProcess = 0;  // 0-based
  std::string ProcName;
  std::array<std::string, 10> ToolNo, ToolName, Rapid, Depth, Mac;
  std::array<bool, 10> G99{}, TopOn{};
  std::vector<std::string> ToolNoItems;  // the step tool boxes' items
  std::vector<std::string> ProcGrid;     // column 1 of rows 0..1024

  bool SelectionLock = false;
  int32_t DragSourceRow = 0, DragTargetRow = 0;

  // Where the list commands send their text (the main window's editor); unset, the text is
  // kept in LastList only.
  std::function<void(const std::string& text)> SendToEditor;
  std::string LastList;

  // ---- the post
  void NewMillPost(const std::string& path);
  // 1 loaded, 0 not a MILL post (refused with a message, record unchanged), -1 not opened.
  int32_t LoadMillPost(const std::string& path);
  // LoadMillPost; the base page is filled when it answers 1. A refused file starts nothing.
  int32_t OpenMillPost(const std::string& path);
  // Base page into the header; false (with a message, header unchanged) when SubproOno is
  // not a whole number.
  bool SaveMillPost();
  void FormShow();
  void ChangePage(int32_t page);
  // Stores everything and writes the post at PostPath; false (the dialog stays) when the
  // store or the write failed.
  bool SaveEndButtonClick();
  bool SaveAsButttonClick();

  // ---- tools
  void StoreMillTool();
  void ShowMillTool();
  void ClearMillTool(int32_t index);
  void CopyMillTool(int32_t from, int32_t to);
  void ToolGridSelectCell(int32_t row);
  void ToolDelButtonClick();
  void ToolMoveButtonClick();
  void ToolCopyButtonClick();
  // A drop from row `source` onto row `target`; ctrl makes it a copy.
  void ToolGridDragDrop(int32_t source, int32_t target, bool ctrl);
  std::string ToolListText() const;
  void ToolListDeroClick();

  // ---- processes
  void StoreMillProcess();
  void ShowMillProcess();
  void ClearMillProcess(int32_t index);
  void CopyMillProcess(int32_t from, int32_t to);
  void ToolNoChange(int32_t step);
  void ToolNoExit(int32_t step);
  void ProcGridSelectCell(int32_t row);
  void ProcDelButtonClick();
  void ProcMoveButtonClick();
  void ProcCopyButtonClick();
  void ProcGridDragDrop(int32_t source, int32_t target, bool ctrl);
  std::string ProcListText() const;
  void ProcListDeroClick();

 private:
  void FillBasePage();
  void RefreshToolNoItems();
  // The slot of a move or copy target, asked after the lowest free slot; -1 when refused.
  int32_t AskTargetSlot(bool tool, bool copy);
};

// The dialog of the run (one instance).
TMillPostDlg& MillPostDlg();

}  // namespace cam
