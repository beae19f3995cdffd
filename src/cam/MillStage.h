#pragma once
// What the MILL machining commands share in making a stage: the tool and depths of the
// milling information dialog, the line format of the MILL writer (a key of position digit,
// order digit and the tool's slot, then a marker and the NC text), the tool's start and end
// blocks, the stage's information lines and row, and the chain a contour pick leaves.
#include <cstdint>
#include <string>
#include <vector>

#include "base/MainFormState.h"
#include "cam/CamJob.h"
#include "cam/CamMachining.h"
#include "cam/MillPost.h"

class TCommandContext;
class TMDIChild;

namespace cam::mill {

// The tool and the depths one stage is cut with.
struct TMillTool {
  int32_t Slot = 1;  // 1-based slot of the tool register, the key's three digits
  int32_t TCode = 0, HCode = 0, SCode = 0, Feed = 0, ZFeed = 0;
  double Dia = 0;
  double Rapid = 0, StartZ = 0, EndZ = 0, ZStep = 0, XYStep = 0;
  std::string Name;
};

// The tool of the dialog's slot with the dialog's depths once it was accepted, else plain
// values below the job's reference Z.
// `slot`, a valid 0-based slot, takes that tool of the register instead of the dialog's.
TMillTool CurrentMillTool(int32_t slot = -1);
// While one lives, CurrentMillTool() without a slot gives `t`: the stage makers cut with a
// process step's tool.
class TStepToolScope {
 public:
  explicit TStepToolScope(const TMillTool& t);
  ~TStepToolScope();
  TStepToolScope(const TStepToolScope&) = delete;
  TStepToolScope& operator=(const TStepToolScope&) = delete;

 private:
  const TMillTool* Previous;
};
// Step s of a process of the post's register as the tool and depths of a stage, from the
// values asked for (`asked`): the step's tool, its depth factor and tip-length choice.
TMillTool ProcessStepTool(const MillProcessRecord& proc, int s, const TMillTool& asked);
// The tools a contour or pocket is cut with, a stage each: one per step of the job's current
// process of the post's register, each with the step's rapid position and depth; the values
// asked for alone without such a process. Empty, with a message naming the tool, when a
// step's tool has no diameter.
std::vector<TMillTool> MillJobTools();
// A coordinate as the MILL program writes it: three decimals at most, always with a point.
std::string MillNum(double v);
// How many equal Z passes cut the depth in steps of at most the Z step (at least one).
int32_t ZPassCount(const TMillTool& t);
// One line of a stage's NcText: the key (position 0, order 0, the tool's slot), marker, text.
std::string Key(const TMillTool& t, char marker, const std::string& text);
// "X..Y.." of a point relative to the job's start point.
std::string Xy(double x, double y);
std::string TCodeText(int32_t code);
// The tool line, its start comment and tool-initialise block, the rapid to (x, y) and down
// to the post's initial point (and on to the rapid height unless `drilling`), or straight to
// the rapid height when the post sets no initial point.
void BeginMillStage(tgCamStge& st, const TMillTool& t, double x, double y, bool drilling = false);
// The feed down to z; from the rapid height (`fromRapid`) the tool first comes down rapidly
// to the post's approach height above the start Z, where that lies between the two.
void PlungeTo(tgCamStge& st, const TMillTool& t, double z, bool fromRapid);
// Up to the rapid height (the initial point when the post sets one above it) and the
// tool-end block.
void EndMillStage(tgCamStge& st, const TMillTool& t);
// The tool, feed and depth lines of the stage's information (NcText3).
void InfoLines(tgCamStge& st, const TMillTool& t);
// The last stage's MillGrid row; the job's end point moves to the stage's end.
void FinishMillStage(TMainFormState& f, const std::string& name, const TMillTool& t);

// One stage of runs of the tool centre (each cut without lifting, entered by a rapid and a
// plunge) in equal Z passes, with `info` among its information lines; the row is added
// under `name` and the job's end point moves to the stage's end.
void MakeRunsStage(TMainFormState& f, const std::vector<TToolPath>& runs, const std::string& name,
                   const std::string& info);

bool InMillJob(TCommandContext& c);
// Shows the milling information dialog filled with the current values where the window has
// installed it; false when it was cancelled.
bool AskMillValues();
// The path offset by d to the left of travel (or the right), by the drawing's contour offset;
// false with the offset's message when it fails.
bool OffsetPath(TToolPath& path, bool closed, bool left, double d);

// A MILL command that takes picked contours, inside a MILL job, the milling values asked first.
class TMillContourPickCommand : public TContourPickCommand {
 protected:
  bool InJob(TCommandContext& c) const override { return InMillJob(c); }
  bool AskAtStart() override { return AskMillValues(); }
};

}  // namespace cam::mill
