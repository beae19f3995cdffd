// The MILL machining commands that follow the mouse or finish a wall: the mouse mill (9113),
// whose tool centre runs through the points the user gives, and the finishing-in commands,
// which drive the tool in to the final wall of a contour in XY steps from the finishing
// allowance left by roughing: all round a closed contour (9114) or along an open one, or a
// closed one run as it is chained (9115). Each makes one stage in the line format of the
// other MILL commands (cam/MillStage.h), cut at the depths of the milling information dialog.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Helpers.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "cam/CamMachining.h"
#include "cam/CamPaths.h"
#include "cam/MillInfoDialogs.h"
#include "cam/MillPost.h"
#include "cam/MillStage.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

namespace {
using namespace cam;

constexpr int32_t kTxtMouseFirst = 0x322005;
constexpr int32_t kTxtMouseNext = 0x322015;
constexpr int32_t kTxtNoCut = 0x322025;
constexpr int32_t kTxtPickFinishClosed = 0x322035;
constexpr int32_t kTxtPickFinishPart = 0x322045;
constexpr int32_t kTxtNotClosed = 0x322080;
constexpr int32_t kNameMouse = 0x322200;
constexpr int32_t kNameFinish = 0x322210;
constexpr int32_t kNameFinishPart = 0x322220;

// ------------------------------------------------------------------ 9113

// The points given so far are the hole list (the display draws a tool band between each two,
// dashed where the tool is lifted): the first is where the tool goes down, each next one is
// reached cutting, or by a rapid with the tool lifted when Shift is held on the click.
// Backspace takes the last point back, Enter makes the stage. With the tab's straight-move
// button down a point lies level with or plumb below the one before, as the band shows it.
class TCmdMillMouse : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  void Finish(TCommandContext& c);
};

void TCmdMillMouse::Finish(TCommandContext& c) {
  const std::vector<tgHole>& pts = HoleList();
  std::vector<TToolPath> runs(1);
  int32_t cuts = 0, rapids = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    if (pts[i].Flag) {
      ++rapids;
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    runs.back().push_back(LinePiece(pts[i - 1].X, pts[i - 1].Y, pts[i].X, pts[i].Y));
    ++cuts;
  }
  if (runs.back().empty()) runs.pop_back();
  if (runs.empty()) {
    // Nothing to cut yet: the points stay and more may be given.
    ShowOperationError(kTxtNoCut);
    return;
  }
  mill::MakeRunsStage(c.W.Form(), runs, LookupMessage(kNameMouse),
                      "MOUSE " + std::to_string(cuts) + " RAPID " + std::to_string(rapids));
  HoleList().clear();
  EraseRubberBand(&c.W);
  c.W.RedrawView(false);
  c.Restart();
}

void TCmdMillMouse::Run(TCommandContext& c) {
  std::vector<tgHole>& pts = HoleList();
  if (c.Event < 0) c.Step = 0;
  if (c.Step == 0) {
    // A path left by a start that was given up goes off the screen.
    const bool shown = !pts.empty();
    pts.clear();
    if (shown) c.W.RedrawView(false);
    StartMachining(c, mill::InMillJob(c), [] {
      if (!mill::AskMillValues()) return false;
      // The band and the display sweep the diameter of the tool the stage is cut with.
      CamJob().CamToolDiameter = mill::CurrentMillTool().Dia;
      return true;
    }, kTxtMouseFirst, 0, kInSnapPoint | kInPair);
    return;
  }
  if (!mill::InMillJob(c)) {
    platform::Beep();
    return;
  }
  if (c.Event == kEvEnd) {
    Finish(c);
    return;
  }
  if (c.Event == kEvBackspace) {
    if (pts.empty()) {
      platform::Beep();
      return;
    }
    pts.pop_back();
    if (pts.empty()) {
      EraseRubberBand(&c.W);
      c.Prompt(kTxtMouseFirst);
      c.Step = 1;
    } else {
      // The band starts afresh from the point now last; the redraw puts it on the screen.
      MillToolRubberBand(&c.W, pts.back().X, pts.back().Y, 1);
    }
    c.W.RedrawView(false);
    return;
  }
  const bool rapid = ShiftHeld();
  double x, y;
  if (!c.TakePoint(x, y)) return;
  if (!pts.empty()) {
    const tgHole& last = pts.back();
    if (c.W.Form().MillMouseCtrlDown) {
      if (std::fabs(last.X - x) > std::fabs(last.Y - y))
        y = last.Y;
      else
        x = last.X;
    }
    if (std::hypot(x - last.X, y - last.Y) < 0.00005) {
      platform::Beep();  // no move
      return;
    }
  }
  tgHole h;
  h.X = x, h.Y = y, h.R = CamJob().CamToolDiameter / 2;
  h.Flag = !pts.empty() && rapid ? 1 : 0;
  const bool first = pts.empty();
  pts.push_back(h);
  MillToolRubberBand(&c.W, x, y, first ? 1 : 2);
  if (first) {
    c.Prompt(kTxtMouseNext);
    c.Step = 2;
  }
  c.W.RedrawView(false);
}

// ------------------------------------------------------------------ 9114, 9115

// The wall is the contour offset by the tool radius to the G41/G42 side, as the compensated
// contour commands take it. The roughing left the finishing allowance of the milling
// information dialog on it (the post's standard allowance until the dialog is accepted); the
// passes step in by equal steps no wider than the dialog's XY step, the last one on the wall.
// Round a closed contour the passes are joined at depth into one run; along an open one
// each pass is cut in the same direction, the tool lifted and taken back between them.
class TCmdMillFinishIn : public mill::TMillContourPickCommand {
 protected:
  bool AskAtStart() override {
    // Until the dialog is first accepted its allowance is the post's standard one, so that
    // the dialog shows what the passes will leave to cut.
    TMillInfoDlg& d = MillInfoDlg();
    const double standard = TheMillPost().StndThick();
    if (!(d.EndZ < d.RapidZ) && d.Thick == 0 && standard > 0 && standard <= mill::CurrentMillTool().Dia / 2)
      d.Thick = standard;
    return mill::AskMillValues();
  }
  int32_t PromptId() const override { return Id == 9114 ? kTxtPickFinishClosed : kTxtPickFinishPart; }
  void TakeContour(TCommandContext& c, TToolPath path, bool closed) override;
};

void TCmdMillFinishIn::TakeContour(TCommandContext& c, TToolPath path, bool closed) {
  const bool closedOnly = Id == 9114;
  if (closedOnly && !closed) {
    ShowOperationError(kTxtNotClosed);
    c.Restart();
    return;
  }
  if (path.empty()) {
    c.Restart();
    return;
  }
  const mill::TMillTool t = mill::CurrentMillTool();
  // A negative allowance (the dialog takes down to minus the radius) leaves nothing to
  // drive in from: the wall is cut in one pass.
  const double allowance = std::max(MillInfoDlg().Thick, 0.0);
  const int32_t n =
      allowance > 0 && t.XYStep > 0 ? std::clamp(int32_t(std::ceil(allowance / t.XYStep - 1e-9)), 1, 1000) : 1;
  std::vector<TToolPath> passes;
  for (int32_t k = 1; k <= n; ++k) {
    TToolPath pass = path;
    if (!mill::OffsetPath(pass, closed, CamJob().MillG41, t.Dia / 2 + allowance * (n - k) / n)) {
      c.Restart();
      return;
    }
    passes.push_back(std::move(pass));
  }
  std::vector<TToolPath> runs;
  if (closedOnly) {
    TToolPath run;
    for (const TToolPath& pass : passes) {
      if (!run.empty()) {
        double px, py, qx, qy;
        PieceEnd(run.back(), px, py);
        PieceStart(pass.front(), qx, qy);
        if (std::hypot(qx - px, qy - py) >= 0.00005) run.push_back(LinePiece(px, py, qx, qy));
      }
      run.insert(run.end(), pass.begin(), pass.end());
    }
    runs.push_back(std::move(run));
  } else {
    runs = std::move(passes);
  }
  const std::string info = "FINISH " + std::to_string(n) + " STEP " + mill::MillNum(allowance / n) + " ALLOWANCE " +
                           mill::MillNum(allowance);
  mill::MakeRunsStage(c.W.Form(), runs, LookupMessage(closedOnly ? kNameFinish : kNameFinishPart), info);
  c.W.RedrawView(false);
  c.Restart();
}

const TCommandRegistrar kRegisterMouse = TCommandRegistrar::Of<TCmdMillMouse>(9113, "millMouseButton");
const TCommandRegistrar kRegisterFinish = TCommandRegistrar::Of<TCmdMillFinishIn>(9114, "millOikomiButton");
const TCommandRegistrar kRegisterFinishPart = TCommandRegistrar::Of<TCmdMillFinishIn>(9115, "millOpenOikomiButton");
}  // namespace
