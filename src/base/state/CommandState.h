#pragma once
// The running command: the Tag of the tool button that started it (one command runs at a
// time for all documents; negative ids are the interrupting commands) and its step, which
// only the command's step function advances apart from the dispatcher's reset; what an
// interrupting command saved of the command it suspended; and values commands share.
#include <cstdint>
#include <string>

struct TCommandState {
  int32_t CommandId = 1000;
  int32_t CommandStep = 0;
  // Button of the last normal (id >= 0) command started; the two-point line's at first, so
  // that an interruption always has a command to resume.
  std::string CommandButtonName = "LineButton";
  // The normal command an interrupting command suspended, put back by RestoreCommand.
  int32_t SavedStep = 0;
  std::string SavedPrompt;  // the text status panel 1 showed, CP932
  int32_t SavedPickFilter = 0;
  int32_t SavedInputFlags = 0;
  int32_t SavedRubberBand = 0;
  int16_t SavedCursor = 0;
  // A quick-symbol button starts the symbol command at step 2 with the file already chosen.
  bool QuickSymbolChosen = false;
  std::string CurrentSymbolFile;
  // Dimension pseudo-scale: measured values are multiplied by it; 1.0 = off.
  double PseudoScale = 1.0;
  // The value the repeat button and the space key send again (SetRepeatValue).
  bool RepeatAvailable = false;
  double RepeatValue = 0.0;
  // Set by the script host while a script runs: clicks and entries go to the script.
  bool ScriptRunning = false;
  // The CAM side's mode, program-wide: 0 none, 1 a CUT job, 2 a MILL job.
  int32_t CamMode = 0;
};
