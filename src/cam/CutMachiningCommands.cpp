// The CUT machining commands: a closed contour (9001), an open contour (9002), one element
// (9003) and every circle as a hole (9004). Each cut becomes one stage of the job: the wire
// comes from where it stands (the job's end point, or a hole's centre), is compensated to the
// side the tab's G41/G42 buttons say, runs the path in the direction the turning buttons set
// (contour chaining reads them), stops before the cut-off by the post's stop distance, and
// goes back to where it came from on a closed cut. The post's blocks B to F frame the moves:
// B where the wire stands, C (with the angle word) before the cut, D before the cut-off, E
// after it, F after the return. The cutting program gets the part after the stop.
#include <cmath>
#include <string>

#include "base/Helpers.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "cam/CamMachining.h"
#include "cam/CutNcBlocks.h"
#include "cam/CutPost.h"
#include "docwindow/Command.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "document/Records.h"
#include "platform/Ui.h"

namespace {
using namespace cam;

constexpr int32_t kTxtPickClosed = 0x222000;
constexpr int32_t kTxtPickOpen = 0x222010;
constexpr int32_t kTxtPickElement = 0x222020;
constexpr int32_t kTxtRangeFirst = 0x222030;
constexpr int32_t kTxtRangeSecond = 0x222040;
constexpr int32_t kTxtNotClosed = 0x222050;
constexpr int32_t kTxtNoCircle = 0x222060;
constexpr int32_t kNameClosed = 0x222100;
constexpr int32_t kNameOpen = 0x222110;
constexpr int32_t kNameSingle = 0x222120;
constexpr int32_t kNameHole = 0x222130;

// One cut as the commands hand it over: the path in its direction of travel, where the wire
// stands before it, whether it goes back there afterwards, and the compensation side.
struct TCutJob {
  TToolPath Path;
  double Sx = 0, Sy = 0;
  bool Return = false;
  bool G41 = true;
  std::string Name;
};

std::string Xy(double x, double y) { return XWord(x) + YWord(y); }

// Makes the stage of one cut and its grid row; the job's end point moves to its end.
void MakeCutStage(TMainFormState& f, const TCutJob& k) {
  if (k.Path.empty()) return;
  const TCutPostRecord& post = CutPostRecord();
  const tgCamPoint o = CamJob().CamStartPoint;
  double px, py, ex, ey;
  PieceStart(k.Path.front(), px, py);
  PieceEnd(k.Path.back(), ex, ey);
  const double len = PathLength(k.Path);
  const double stop = post.Double(cutpost::ParmStopLength);
  TToolPath before, after;
  if (stop > 0 && stop < len)
    SplitPath(k.Path, len - stop, before, after);
  else
    before = k.Path;
  const bool back = k.Return && !post.Flag(cutpost::ParmRetCancel);
  std::string comp = k.G41 ? "G41" : "G42";
  if (f.DcodeCheck && !f.DcodeEdit.empty()) comp += "D" + f.DcodeEdit;

  AppendCamStage();
  EmitPostBlock(f, 1);
  EmitPostBlock(f, 2);
  AddStageNcLine(f, comp);
  AddStageNcLine(f, "G01" + Xy(px, py));
  for (const tgContourEntry& e : before) AddStageNcLine(f, MoveWords(e, o, FormatNcNumber));
  EmitPostBlock(f, 3);
  for (const tgContourEntry& e : after) AddStageNcLine(f, MoveWords(e, o, FormatNcNumber));
  EmitPostBlock(f, 4);
  AddStageNcLine(f, back ? "G40G01" + Xy(k.Sx, k.Sy) : std::string("G40"));
  EmitPostBlock(f, 5);

  tgCamStge& st = ProcessList().back();
  // The cutting program takes up where the main one stopped before the cut-off.
  if (!after.empty()) {
    st.NcText3.push_back(comp);
    for (const tgContourEntry& e : after) st.NcText3.push_back(MoveWords(e, o, FormatNcNumber));
    st.NcText3.push_back(back ? "G40G01" + Xy(k.Sx, k.Sy) : std::string("G40"));
  }
  AppendMoveRecord(st, 1, kApproachColour, k.Sx, k.Sy, px, py);
  AppendPathRecords(st, k.Path, kCutColour);
  double length = std::hypot(px - k.Sx, py - k.Sy) + len;
  double endX = ex, endY = ey;
  if (back) {
    AppendMoveRecord(st, 1, kApproachColour, ex, ey, k.Sx, k.Sy);
    length += std::hypot(k.Sx - ex, k.Sy - ey);
    endX = k.Sx, endY = k.Sy;
  }
  SetCamStageRow(f, k.Name, k.Sx, k.Sy, endX, endY, length);
  CamJob().CamEndPoint = {endX, endY};
}

TToolPath ChainPath(const TMDIChild& W) {
  const int32_t n = std::min<int32_t>(W.ContourCount, int32_t(W.ContourEntries.size()));
  return TToolPath(W.ContourEntries.begin(), W.ContourEntries.begin() + std::max(n, 0));
}

// A closed path started at the piece whose start lies nearest (x, y).
TToolPath StartNearest(const TToolPath& path, double x, double y) {
  size_t best = 0;
  double bd = INFINITY;
  for (size_t i = 0; i < path.size(); ++i) {
    double sx, sy;
    PieceStart(path[i], sx, sy);
    if (const double d = std::hypot(sx - x, sy - y); d < bd) bd = d, best = i;
  }
  TToolPath out(path.begin() + std::ptrdiff_t(best), path.end());
  out.insert(out.end(), path.begin(), path.begin() + std::ptrdiff_t(best));
  return out;
}

// An open path run from its end nearer (x, y); running it backwards turns the sides, so the
// compensation turns with it and the wire keeps to the side the user chose.
void FromNearerEnd(TToolPath& path, bool& g41, double x, double y) {
  double sx, sy, ex, ey;
  PieceStart(path.front(), sx, sy);
  PieceEnd(path.back(), ex, ey);
  if (std::hypot(ex - x, ey - y) < std::hypot(sx - x, sy - y)) {
    path = ReversedPath(path);
    g41 = !g41;
  }
}

// Every CUT command works only in a CUT job; outside it each input beeps.
bool InCutJob(TCommandContext& c) { return c.W.Form().CamMode == 1; }

// ------------------------------------------------------------------ 9001, 9002

class TCmdCutContour : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  bool Chaining = false;
};

void TCmdCutContour::Run(TCommandContext& c) {
  const bool closedOnly = Id == 9001;
  if (c.Event < 0)
    Chaining = false, c.Step = 0;
  else if (Chaining)
    c.Step = 2;
  switch (c.Step) {
    case 0:
      if (!InCutJob(c)) {
        if (c.Event >= 0) platform::Beep();
        return;
      }
      c.Prompt(closedOnly ? kTxtPickClosed : kTxtPickOpen);
      SetInputMode(&c.W, kPickLine | kPickArc, 0);
      c.Step = 1;
      return;
    case 1:
      BeginChainAtPick(c, InCutJob(c), Chaining);
      return;
    case 2: {
      const TChainOutcome outcome = ChainOutcome(c, Chaining);
      if (outcome == TChainOutcome::kUnderWay || outcome == TChainOutcome::kFailed) return;
      const bool closed = outcome == TChainOutcome::kClosed;
      TMainFormState& f = c.W.Form();
      TToolPath path = ChainPath(c.W);
      if (path.empty()) {
        c.Restart();
        return;
      }
      if (closedOnly && !closed) {
        ShowOperationError(kTxtNotClosed);
        c.Restart();
        return;
      }
      const tgCamPoint s = CamJob().CamEndPoint;
      TCutJob k;
      k.G41 = CamJob().CutG41;
      k.Sx = s.x, k.Sy = s.y;
      if (closed) {
        k.Path = StartNearest(path, s.x, s.y);
        k.Return = true;
      } else {
        k.Path = std::move(path);
        FromNearerEnd(k.Path, k.G41, s.x, s.y);
      }
      k.Name = LookupMessage(closed ? kNameClosed : kNameOpen);
      MakeCutStage(f, k);
      c.W.ContourCount = 0;
      c.W.RedrawView(false);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ------------------------------------------------------------------ 9003

class TCmdCutSingle : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

void TCmdCutSingle::Run(TCommandContext& c) {
  if (c.Event < 0) c.Step = 0;
  switch (c.Step) {
    case 0:
      if (!InCutJob(c)) {
        if (c.Event >= 0) platform::Beep();
        return;
      }
      c.Prompt(kTxtPickElement);
      SetInputMode(&c.W, kPickLine | kPickArc, 0);
      c.Step = 1;
      return;
    default: {
      if (!InCutJob(c)) {
        platform::Beep();
        return;
      }
      const int32_t i = c.TakePick(kPickLine | kPickArc);
      if (i < 0) return;
      const tgDrawBase& e = c.W.Elements[size_t(i)];
      TCutJob k;
      if (e.Kind == kLine)
        k.Path = {LinePiece(e.D(0), e.D(1), e.D(2), e.D(3))};
      else
        k.Path = {ArcPiece(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), false)};
      TMainFormState& f = c.W.Form();
      const tgCamPoint s = CamJob().CamEndPoint;
      k.G41 = CamJob().CutG41;
      k.Sx = s.x, k.Sy = s.y;
      FromNearerEnd(k.Path, k.G41, s.x, s.y);
      k.Name = LookupMessage(kNameSingle);
      MakeCutStage(f, k);
      c.W.RedrawView(false);
      c.Restart();
      return;
    }
  }
}

// ------------------------------------------------------------------ 9004

class TCmdCutAutoHole : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double X0 = 0, Y0 = 0;
  void CutHoles(TCommandContext& c, double x0, double y0, double x1, double y1);
};

void TCmdCutAutoHole::CutHoles(TCommandContext& c, double x0, double y0, double x1, double y1) {
  TMainFormState& f = c.W.Form();
  const TCutPostRecord& post = CutPostRecord();
  const tgCamPoint s = CamJob().CamEndPoint;
  const std::vector<THole> holes =
      CirclesInRange(c.W, false, x0, y0, x1, y1, post.Double(cutpost::ParmAutoMaxDia), s.x, s.y);
  if (holes.empty()) {
    ShowOperationError(kTxtNoCircle);
    c.Restart();
    return;
  }
  // A hole is cut from its centre (the start hole), entering at the post's entry angle and
  // running round in the turning direction: anticlockwise when the left turn is down.
  const double a = post.Double(cutpost::ParmStartAngl) * geom::kPi / 180.0;
  const bool clockwise = !f.ButtonDown(TButtonId::CutToLeftButton);
  for (const THole& h : holes) {
    TCutJob k;
    k.Path = CirclePath(h.X, h.Y, h.R, a, clockwise);
    k.Sx = h.X, k.Sy = h.Y;
    k.Return = true;
    k.G41 = CamJob().CutG41;
    k.Name = LookupMessage(kNameHole);
    MakeCutStage(f, k);
  }
  c.W.RedrawView(false);
  c.Restart();
}

void TCmdCutAutoHole::Run(TCommandContext& c) {
  if (c.Event < 0) c.Step = 0;
  switch (c.Step) {
    case 0:
      if (!InCutJob(c)) {
        if (c.Event >= 0) platform::Beep();
        return;
      }
      c.Prompt(kTxtRangeFirst);
      SetInputMode(&c.W, 0, kInSnapPoint | kInPair);
      c.Step = 1;
      return;
    case 1:
      if (!InCutJob(c)) {
        platform::Beep();
        return;
      }
      // Enter takes every circle of the page.
      if (c.Event == kEvEnd) {
        CutHoles(c, -1e300, -1e300, 1e300, 1e300);
        return;
      }
      if (!c.TakePoint(X0, Y0)) return;
      c.Prompt(kTxtRangeSecond);
      c.Step = 2;
      return;
    default: {
      double x1, y1;
      if (!c.TakePoint(x1, y1)) return;
      CutHoles(c, X0, Y0, x1, y1);
      return;
    }
  }
}

const TCommandRegistrar kRegisterCutClosed = TCommandRegistrar::Of<TCmdCutContour>(9001, "cutCloseContButton");
const TCommandRegistrar kRegisterCutOpen = TCommandRegistrar::Of<TCmdCutContour>(9002, "cutOpenButton");
const TCommandRegistrar kRegisterCutSingle = TCommandRegistrar::Of<TCmdCutSingle>(9003, "cutSingleButton");
const TCommandRegistrar kRegisterCutHole = TCommandRegistrar::Of<TCmdCutAutoHole>(9004, "cutHoleButton");
}  // namespace
