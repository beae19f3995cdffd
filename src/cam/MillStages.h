#pragma once
// What a MILL machining command builds its stage with, for command files beside
// cam/MillMachiningCommands.cpp (which defines all of it): the tool and depths of the milling
// information dialog, the asking for them at a command's start, the chained contour, its
// offset by the tool radius, and one stage cut as runs of the tool centre.
#include <cstdint>
#include <string>
#include <vector>

#include "cam/CamMachining.h"

class TCommandContext;
class TMDIChild;
class TMainFormState;

namespace cam {

// The tool and the depths one stage is cut with.
struct TMillTool {
  int32_t Slot = 1;  // 1-based slot of the tool register, the key's three digits
  int32_t TCode = 0, HCode = 0, SCode = 0, Feed = 0, ZFeed = 0;
  double Dia = 0;
  double Rapid = 0, StartZ = 0, EndZ = 0, ZStep = 0, XYStep = 0;
  std::string Name;
};

namespace mill {
// The tool of the milling information dialog (its accepted depths, or plain ones from the
// job's reference Z where it never was accepted).
TMillTool CurrentTool();
// A coordinate as the MILL program writes it ("10.", "-2.5").
std::string Num(double v);
// Whether the window's main form runs a MILL job.
bool InJob(TCommandContext& c);
// Shows the milling values at a command's start where a window installed the dialog; false
// when it was cancelled.
bool AskValues();
// The contour the window's chaining collected.
TToolPath ChainedPath(const TMDIChild& W);
// The path offset by d to the left of travel (or the right); false, with the contour
// offset's message shown, when the offset fails.
bool OffsetToolPath(TToolPath& path, bool closed, bool left, double d);
// One stage of runs of the tool centre (each cut without lifting, entered by a rapid and a
// plunge) in equal Z passes, with `info` among its information lines; the row is added
// under `name` and the job's end point moves to the stage's end.
void MakeRunsStage(TMainFormState& f, const std::vector<TToolPath>& runs, const std::string& name,
                   const std::string& info);
}  // namespace mill

}  // namespace cam
