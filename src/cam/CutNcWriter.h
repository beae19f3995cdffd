#pragma once
// The end of a CUT job: the stages of the process list, in the order of the CUT grid's
// rows, written as an NC program framed by the post's header and footer blocks (and, when
// the post asks for it, a second program for the cut-off from the stages' NcText3); then the
// main window back from the job.
#include <functional>
#include <optional>
#include <string>

#include "base/state/CamState.h"

class TMDIChild;

// What the writer asks of the main window beyond its state (unset: nothing happens).
struct TCutNcServices {
  // Loads a written program into the editor tab.
  std::function<void(const std::string& path)> LoadIntoEditor;
  // Starts an external program on a written program.
  std::function<void(const std::string& tool, const std::string& path)> StartTool;
  // Shows the tool page "エディタ" (true) or "ページ" (false) and the CUT command page.
  std::function<void(bool editor)> ShowPages;
};

// The text of one program, CR LF line ends. `cutting` makes the cut-off program (NcText3,
// its own comment lines); `programNo` is the confirmed program number (none: no line).
// False, with the message id in `errorId`, when a row names no stage or a length is no
// number; nothing is then to be written.
struct TCutProgramInput {
  bool Cutting = false;
  std::string MainPath;  // as chosen
  std::optional<std::string> ProgramNo;
  bool DateLine = false;
  std::string Date;
};
bool BuildCutNcProgram(const TCamState& tab, const TCutProgramInput& in, std::string& text, int& errorId);

// The cut-off program's path for the main program's path and the post's extension code.
std::string CutOffProgramPath(const std::string& mainPath, int ext);

// The stop button of the CUT tab.
void WriteCutNcFile(TMDIChild& w, const TCutNcServices& services = {});

// Message ids of the writer's own refusals.
constexpr int kTxtCutRowNoStage = 0x221370;
constexpr int kTxtCutLengthNoNumber = 0x221380;
