#pragma once
// The milling information dialog (TMillInfoDlg: one tool's depths, steps and codes) and the
// process information dialog (TProcInfoDlg: the codes of a process's ten steps), as state
// and logic; the machining commands fill them and read the accepted values.
#include <array>
#include <cstdint>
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
  // Writes the step codes into the tools of process `process` (0-based); answers true (OK).
  bool OkButtonClick(MillPostRecord& rec, int32_t process);
};

TMillInfoDlg& MillInfoDlg();
TProcInfoDlg& ProcInfoDlg();

}  // namespace cam
