#pragma once
// The milling information dialog (TMillInfoDlg: one tool's depths, steps and codes) and the
// process information dialog (TProcInfoDlg: the codes of a process's ten steps), as state
// and logic; the machining commands fill them and read the accepted values.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "cam/CamJob.h"
#include "cam/MillPost.h"

namespace cam {

class TMillInfoDlg {
 public:
  struct TEdit {
    std::string Text;
    bool Enabled = true;
    bool Yellow = false;  // EditEndZ's warning colour
  };
  TEdit EditRapidZ, EditStartZ, EditThick, EditXYStep, EditZStep, EditEndZ;
  TEdit EditS, EditF, EditZF, EditT, EditD, EditH, EditM;
  int32_t ToolIndex = 0;  // 0-based slot in the post
  int32_t ZFeed = 0;
  double RapidZ = 0, StartZ = 0, Thick = 0, EndZ = 0, XYStep = 0, ZStep = 0;
  std::string MessageCaption;

  // The six labels' captions (messages 0x304010 .. 0x304060).
  std::array<std::string, 6> LabelCaptions() const;
  // EditEndZ's colour from its value against the tool's effective length.
  void EditEndZChange(const MillPostRecord& rec);
  // The Z step that cuts the whole depth in one pass.
  void BitBtn1Click();
  // Checks and takes the values; false (a message shown, the dialog stays) on a refused one.
  bool OkBtnClick(MillPostRecord& rec, TCamJob& job);
};

class TProcInfoDlg {
 public:
  std::array<std::string, 10> T, H, M;  // T0 .. T9, H0 .., M0 ..
  // What the caller shows beside the codes; OK does not read them.
  std::array<bool, 10> Del{};            // Del0Check .. (the step is in use)
  std::array<std::string, 10> R, Z;      // R0 .., Z0 ..
  // Values[s][v]: the edits A, B, U, V, W, I, J, K, P, Q of step s ("@0" to "@9"), and the
  // caption labels above them (A0Caption ..).
  std::array<std::array<std::string, 10>, 10> Values, Captions;
  // Writes the step codes into the tools of process `process` (0-based); answers true (OK).
  bool OkButtonClick(MillPostRecord& rec, int32_t process);
};

TMillInfoDlg& MillInfoDlg();
TProcInfoDlg& ProcInfoDlg();

// How the dialogs are shown modally (the main window installs its faces); they answer true
// for OK. Unset, nothing is shown and the answer is Cancel.
std::function<bool(TMillInfoDlg&, MillPostRecord&, TCamJob&)>& MillInfoPresenter();
std::function<bool(TProcInfoDlg&, MillPostRecord&, int32_t process)>& ProcInfoPresenter();

// Where a MILL machining command shows the dialogs, after filling and enabling their edits:
// the milling information over the post in use and the job values, the process information
// for the job's current process. True when closed with OK.
bool ShowMillInfoDlg(MillPostRecord& rec = TheMillPost(), TCamJob& job = CamJob());
bool ShowProcInfoDlg(MillPostRecord& rec = TheMillPost(), int32_t process = CamJob().CurrentMillProcess);

}  // namespace cam
