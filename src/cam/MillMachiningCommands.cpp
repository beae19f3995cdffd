// The MILL machining commands: holes picked one by one (9101), every circle of the current
// layer (9102) or of an area given by two corners (9103), a contour with the tool's centre on it (9104 closed or open, 9112 open), a
// contour offset by the tool radius to the G41/G42 side (9105, 9106 open), one element
// (9107), a pocket cleared by offset rings inside a closed contour (9108), one cleared by
// zigzag passes (9110) and one cleared by zigzag passes round islands left standing (9109). Each makes one stage of the job in the line format of the MILL writer: a key of
// position digit, order digit and the tool's slot, then a marker ("T" the tool line, "{" the
// tool's start and the post's tool-initialise block, "}" the post's tool-end block, " " the
// moves). The tool and its depths are those of the milling information dialog: its tool
// slot in the MILL post, rapid, start and end Z and Z step, with plain values from the job's
// reference Z where the dialog was never accepted.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/Helpers.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "cam/CamMachining.h"
#include "cam/MillInfoDialogs.h"
#include "cam/MillPost.h"
#include "cam/MillStage.h"
#include "docwindow/Command.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ContourOffset.h"
#include "document/Geometry.h"
#include "document/Records.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

namespace {
using namespace cam;

constexpr int32_t kTxtPickHole = 0x322000;
constexpr int32_t kTxtPickContour = 0x322010;
constexpr int32_t kTxtPickOpen = 0x322020;
constexpr int32_t kTxtPickElement = 0x322030;
constexpr int32_t kTxtPickPocket = 0x322040;
constexpr int32_t kTxtAreaFirst = 0x3220A0;
constexpr int32_t kTxtAreaSecond = 0x3220B0;
constexpr int32_t kTxtNoCircle = 0x322050;
constexpr int32_t kTxtHoleTaken = 0x322060;
constexpr int32_t kTxtAutoHole = 0x322070;
constexpr int32_t kTxtNotClosed = 0x322080;
constexpr int32_t kNameHandHole = 0x322100;
constexpr int32_t kNameAutoHole = 0x322110;
constexpr int32_t kNameContour = 0x322120;
constexpr int32_t kNameOpen = 0x322130;
constexpr int32_t kNameContourOfs = 0x322140;
constexpr int32_t kNameOpenOfs = 0x322150;
constexpr int32_t kNameLine = 0x322160;
constexpr int32_t kNamePocket = 0x322170;
constexpr int32_t kTxtPocketTooSmall = 0x322090;
constexpr int32_t kTxtPickZigzag = 0x3220C0;
constexpr int32_t kTxtPickIsland = 0x3220D0;
constexpr int32_t kTxtIslandOutside = 0x3220E0;
constexpr int32_t kNameZigzag = 0x322180;
constexpr int32_t kNameIslandPocket = 0x322190;
constexpr int32_t kTxtToolNoDiameter = 0x322F00;
constexpr int32_t kTxtMacroName = 0x322F10;
constexpr int32_t kTxtMacroFile = 0x322F20;

}  // namespace

// Shared with the other MILL command files (cam/MillStage.h).
namespace cam::mill {

// The tool of the process step being made into a stage, while one is (TStepToolScope).
static const TMillTool* StepToolInForce = nullptr;

TStepToolScope::TStepToolScope(const TMillTool& t) : Previous(StepToolInForce) { StepToolInForce = &t; }
TStepToolScope::~TStepToolScope() { StepToolInForce = Previous; }

TMillTool CurrentMillTool(int32_t slot) {
  if (slot == -1 && StepToolInForce) return *StepToolInForce;
  const MillPostRecord& post = TheMillPost();
  const TMillInfoDlg& dlg = MillInfoDlg();
  const TCamJob& job = CamJob();
  TMillTool t;
  const int32_t k = MillPostRecord::ValidSlot(slot) ? slot : MillPostRecord::ValidSlot(dlg.ToolIndex) ? dlg.ToolIndex : 0;
  const MillToolRecord tool = post.Tool(k);
  const int32_t m = std::clamp(job.CurrentMaterial, 0, 9);
  t.Slot = k + 1;
  t.TCode = tool.TCode() > 0 ? tool.TCode() : t.Slot;
  t.HCode = tool.HCode() > 0 ? tool.HCode() : t.TCode;
  t.SCode = tool.S(m), t.Feed = tool.F(m);
  t.ZFeed = dlg.ZFeed > 0 ? dlg.ZFeed : t.Feed;
  t.Dia = tool.Dia() > 0 ? tool.Dia() : (job.CamToolDiameter > 0 ? job.CamToolDiameter : 10.0);
  t.Name = ToolDisplayName(post, k);
  // The dialog's depths once it was accepted (its end Z lies below its rapid Z); otherwise a
  // 1 mm cut (or the accepted depth) below the reference Z with a 5 mm rapid height.
  if (dlg.EndZ < dlg.RapidZ) {
    t.Rapid = dlg.RapidZ, t.StartZ = std::min(dlg.StartZ, dlg.RapidZ), t.EndZ = dlg.EndZ;
    t.ZStep = dlg.ZStep;
  } else {
    t.Rapid = job.ReferenceZ + 5.0, t.StartZ = job.ReferenceZ;
    t.EndZ = job.ReferenceZ - (job.CamCutDepth > 0 ? job.CamCutDepth : 1.0);
  }
  if (!(t.ZStep > 0)) t.ZStep = tool.ZStep() > 0 ? tool.ZStep() : t.StartZ - t.EndZ;
  // The pocket's step across: the dialog's, the tool's, or 60 % of the diameter; never wider
  // than the tool, which would leave ridges standing.
  t.XYStep = dlg.XYStep > 0 ? dlg.XYStep : (tool.XYStep() > 0 ? tool.XYStep() : 0.6 * t.Dia);
  t.XYStep = std::min(t.XYStep, t.Dia);
  return t;
}

// A coordinate as the MILL program writes it: three decimals at most, always with a point
// ("10.", "-2.5").
std::string MillNum(double v) {
  // The post's digits after the point (2 or 4; any other stored value counts as 3).
  const int digits = TheMillPost().FloatRound();
  std::string s = platform::FormatFixed(v, digits == 2 || digits == 4 ? digits : 3);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (s == "-.") s = ".";
  if (s == "-0.") s = "0.";
  if (!s.empty() && s[0] == '.') s = "0" + s;
  return s;
}

// How many Z passes cut the tool's depth in steps of at most its Z step (one when either is
// not positive).
int32_t ZPassCount(const TMillTool& t) {
  const double depth = t.StartZ - t.EndZ;
  if (!(depth > 0 && t.ZStep > 0)) return 1;
  return std::clamp(int32_t(std::ceil(depth / t.ZStep - 1e-9)), 1, 10000);
}

std::string Key(const TMillTool& t, char marker, const std::string& text) {
  char key[16];
  std::snprintf(key, sizeof key, "00%03d", std::clamp(t.Slot, 0, 999));
  return std::string(key) + marker + text;
}

std::string Xy(double x, double y) {
  const tgCamPoint o = CamJob().CamStartPoint;
  return "X" + MillNum(x - o.x) + "Y" + MillNum(y - o.y);
}

std::string TCodeText(int32_t code) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", code);
  return b;
}

// The tool line, its start comment and the post's tool-initialise block, then the rapid to
// the first point and down to the rapid height.
void BeginMillStage(tgCamStge& st, const TMillTool& t, double x, double y, bool drilling) {
  const MillPostRecord& post = TheMillPost();
  st.NcText.push_back(Key(t, 'T', TCodeText(t.TCode)));
  st.NcText.push_back(Key(t, '{', "(T" + TCodeText(t.TCode) + " " + t.Name + ")"));
  for (int l = 0; l < 5; ++l)
    if (std::string line = post.Parm(2, l); !line.empty()) st.NcText.push_back(Key(t, '{', line));
  st.NcText.push_back(Key(t, ' ', "G90G00" + Xy(x, y)));
  // An optional stop before the tool comes down, on a line of its own as many controls take
  // one M code a block.
  if (post.G43M01()) st.NcText.push_back(Key(t, ' ', "M01"));
  // The tool comes down to the post's initial point when it sets one: drilling cycles start
  // there and return to it; milling goes on down to the rapid height.
  const double init = post.InitZ() > 0 ? post.InitZ() : t.Rapid;
  // An OSP control takes the tool length offset with G56.
  std::string down = (post.OkumaModeCheck() ? "G56Z" : "G43Z") + MillNum(init) + "H" + TCodeText(t.HCode);
  // The spindle word: with the tool's coming down when the post puts S and M03 on one line,
  // else the speed and the start each on a line of their own ahead of it, so that the spindle
  // runs before the tool comes down.
  if (t.SCode > 0 && post.M03S()) {
    down += "S" + std::to_string(t.SCode) + "M03";
  } else if (t.SCode > 0) {
    st.NcText.push_back(Key(t, ' ', "S" + std::to_string(t.SCode)));
    st.NcText.push_back(Key(t, ' ', "M03"));
  }
  st.NcText.push_back(Key(t, ' ', down));
  if (!drilling && init != t.Rapid) st.NcText.push_back(Key(t, ' ', "G00Z" + MillNum(t.Rapid)));
}

void PlungeTo(tgCamStge& st, const TMillTool& t, double z, bool fromRapid) {
  // "アプローチ高さ": the feed starts that far above the face instead of at the rapid height.
  const double ap = TheMillPost().ApHight();
  const double approach = t.StartZ + ap;
  if (fromRapid && ap > 0 && approach < t.Rapid && approach > z)
    st.NcText.push_back(Key(t, ' ', "G00Z" + MillNum(approach)));
  st.NcText.push_back(Key(t, ' ', "G01Z" + MillNum(z) + "F" + std::to_string(t.ZFeed)));
}

void EndMillStage(tgCamStge& st, const TMillTool& t) {
  const MillPostRecord& post = TheMillPost();
  // Back up to the initial point when the post sets one above the rapid height.
  st.NcText.push_back(Key(t, ' ', "G00Z" + MillNum(std::max(t.Rapid, post.InitZ()))));
  for (int l = 0; l < 5; ++l)
    if (std::string line = post.Parm(3, l); !line.empty()) st.NcText.push_back(Key(t, '}', line));
}

void InfoLines(tgCamStge& st, const TMillTool& t) {
  st.NcText3.push_back("T" + TCodeText(t.TCode) + " " + t.Name);
  st.NcText3.push_back("D " + MillNum(t.Dia) + " F " + std::to_string(t.Feed) + " S " + std::to_string(t.SCode));
  st.NcText3.push_back("Z " + MillNum(t.StartZ) + " -> " + MillNum(t.EndZ) + " STEP " + MillNum(t.ZStep));
}

// Adds the stage's row and moves the job's end point to the stage's end.
void FinishMillStage(TMainFormState& f, const std::string& name, const TMillTool& t) {
  tgCamStge& st = ProcessList().back();
  st.NcText3.push_back("L " + platform::FormatFixed(st.PathLength, 1));
  AddMillStageRow(f, name, "T" + TCodeText(t.TCode));
  CamJob().CamEndPoint = {st.EndX, st.EndY};
}


// The path display of runs cut one after the other, each joined to the one before by a rapid
// move; their length.
static double AppendRunRecords(tgCamStge& st, const std::vector<TToolPath>& runs, const TMillTool& t) {
  double length = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].empty()) continue;
    if (r > 0 && !runs[r - 1].empty()) {
      double px, py, rx, ry;
      PieceEnd(runs[r - 1].back(), px, py);
      PieceStart(runs[r].front(), rx, ry);
      AppendMoveRecord(st, 0, kRapidColour, px, py, rx, ry);
    }
    AppendPathRecords(st, runs[r], kMillColour, t.Dia / 2);
    length += PathLength(runs[r]);
  }
  return length;
}

// Step s of a process of the post's register as the tool a stage is cut with: the step's
// tool, from the face of the values asked for down to their depth plus the step's depth factor
// ("深さ係数"), or, with a negative factor, that far below the face; the tool's tip length
// further unless the step ignores it ("∇"). Its own Z step (the whole depth without one) and
// its Z feed, its percentage of its feed.
TMillTool ProcessStepTool(const MillProcessRecord& proc, int s, const TMillTool& asked) {
  const int32_t k = proc.ToolNo(s) - 1;
  TMillTool t = CurrentMillTool(k);
  const MillToolRecord tool = TheMillPost().Tool(k);
  const double face = asked.StartZ, depth = asked.StartZ - asked.EndZ;
  const double factor = proc.Depth(s);
  double bottom = factor < 0 ? face + factor : face - depth - factor;
  if (!proc.TopOn(s) && tool.L2() > 0) bottom -= tool.L2();
  t.StartZ = face, t.EndZ = bottom;
  t.ZStep = tool.ZStep() > 0 ? tool.ZStep() : face - bottom;
  t.ZFeed = tool.ZOver() > 0 ? std::max(1, int32_t(int64_t(t.Feed) * tool.ZOver() / 100)) : t.Feed;
  return t;
}

std::vector<TMillTool> MillJobTools() {
  const TMillTool asked = CurrentMillTool();
  const int32_t p = CamJob().CurrentMillProcess;
  if (!MillPostRecord::ValidSlot(p)) return {asked};
  const MillProcessRecord proc = TheMillPost().Process(p);
  if (proc.ProcName().empty()) return {asked};
  std::vector<TMillTool> tools;
  for (int s = 0; s < proc.StepCount(); ++s) {
    if (!MillPostRecord::ValidSlot(proc.ToolNo(s) - 1)) continue;
    // A path is offset by the tool's radius: a step's tool without a diameter cuts nothing
    // rather than with a diameter guessed.
    if (!(TheMillPost().Tool(proc.ToolNo(s) - 1).Dia() > 0)) {
      ShowOperationErrorText(LookupMessage(kTxtToolNoDiameter) + std::to_string(proc.ToolNo(s)));
      return {};
    }
    TMillTool t = ProcessStepTool(proc, s, asked);
    // "早送り位置は加工面からのＺ位置です": the step's rapid height above the face, the one
    // asked for where the step gives none.
    if (proc.Rapid(s) > 0) t.Rapid = asked.StartZ + proc.Rapid(s);
    // The step across is the step tool's own (60 % of its diameter without one), never the
    // one asked for another tool.
    const MillToolRecord tool = TheMillPost().Tool(proc.ToolNo(s) - 1);
    t.XYStep = std::min(tool.XYStep() > 0 ? tool.XYStep() : 0.6 * t.Dia, t.Dia);
    tools.push_back(std::move(t));
  }
  if (tools.empty()) return {asked};
  return tools;
}

}  // namespace cam::mill

namespace {
using namespace cam;
using namespace cam::mill;

// The O number of the job's next subprogram: the post's first one ("サブプロＯ開始番号", 100
// where it sets none), counted on past those the job's stages already hold.
int32_t NextSubprogramNumber() {
  const int32_t first = TheMillPost().SubproOno() > 0 ? TheMillPost().SubproOno() : 100;
  int32_t n = 0;
  for (const tgCamStge& st : ProcessList())
    for (const std::string& l : st.NcText2)
      if (l.size() > 1 && l[0] == 'O') ++n;
  return int32_t(std::min<int64_t>(int64_t(first) + n, INT32_MAX));
}

// The rapid moves from `from` through the holes and a mark at each, for the path display;
// `each` first writes hole i's NC lines. The length of the path from the first hole on.
template <class TFrom, class TEach>
double WalkHoles(tgCamStge& st, const TMillTool& t, const TFrom& from, const std::vector<THole>& holes, TEach each) {
  double px = from.x, py = from.y, length = 0;
  for (size_t i = 0; i < holes.size(); ++i) {
    const THole& h = holes[i];
    each(i, h);
    AppendMoveRecord(st, 0, kRapidColour, px, py, h.X, h.Y);
    tgClData c;
    c.Kind = 20, c.Colour = kMillColour, c.V1 = h.X, c.V2 = h.Y, c.V3 = t.Dia / 2;
    st.ClData.push_back(c);
    if (i > 0) length += std::hypot(h.X - px, h.Y - py);
    px = h.X, py = h.Y;
  }
  return length;
}

// A step of a process of the post's register as one drilling stage: its tool, its R plane,
// its return level and its macro.
struct TDrillStep {
  TMillTool Tool;
  double R = 0;
  bool G99 = false;
  std::string Macro;
  // The macro file's lines, where the post puts macros out as subprograms.
  std::vector<std::string> MacroLines;
};

// The largest macro file taken: a macro is the moves at one hole, never a whole program.
constexpr size_t kMacroFileLimit = 1u << 20;

// A step's macro for "マクロのサブプロ化": the lines of the file of that name in the posts'
// folder ("Post" in the program folder), the "%" lines, the leading O number and the closing
// M99 (RTS) of a file kept as a program of its own left out. A name with a character a file name of that folder cannot hold ("マクロ名は
// ファイル名なので '\\+-'等 の特殊文字は使えません", and any that could reach another folder),
// a file that cannot be read, holds no line, is larger than a macro or is no text: false, with
// a message naming the macro or the file.
bool ReadMacroFile(const std::string& name, std::vector<std::string>& lines) {
  lines.clear();
  bool nameOk = !name.empty() && name[0] != '.';
  for (size_t i = 0; i < name.size(); ++i) {
    const char ch = name[i];
    // A double-byte character's trail byte may look like '\\' and is none.
    if (platform::IsLeadByte(static_cast<unsigned char>(ch))) {
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(ch) < 0x20 || std::string_view("\\/:*?\"<>|+-").find(ch) != std::string_view::npos)
      nameOk = false;
  }
  if (!nameOk) {
    ShowOperationErrorText(LookupMessage(kTxtMacroName) + name);
    return false;
  }
  const std::string path = platform::ResolvePath(platform::ProgramFolder() + "/Post/" + name);
  std::string bytes;
  bool ok = platform::ReadFile(path, bytes) && bytes.size() <= kMacroFileLimit && bytes.find('\0') == std::string::npos;
  if (ok) {
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      at = end + 1;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
      if (line == "%") continue;
      lines.push_back(std::move(line));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // A file kept as a program of its own also holds its own number and end: the subprogram
    // gets the job's number and end instead, never two of either.
    if (!lines.empty() && lines.front().size() > 1 && lines.front()[0] == 'O' && lines.front()[1] >= '0' &&
        lines.front()[1] <= '9')
      lines.erase(lines.begin());
    if (!lines.empty() && (lines.back() == "M99" || lines.back() == "RTS")) lines.pop_back();
    ok = !lines.empty();
  }
  if (!ok) {
    lines.clear();
    ShowOperationErrorText(LookupMessage(kTxtMacroFile) + path);
  }
  return ok;
}

// One drilling stage over the holes in their order: a drilling cycle, pecking when the Z
// step is shallower than the hole.
void MakeDrillStage(TMainFormState& f, const std::vector<THole>& holes, const std::string& name,
                    const TDrillStep* step = nullptr) {
  if (holes.empty()) return;
  const TMillTool t = step ? step->Tool : CurrentMillTool();
  const tgCamPoint from = CamJob().CamEndPoint;
  AppendCamStage();
  tgCamStge& st = ProcessList().back();
  BeginMillStage(st, t, holes[0].X, holes[0].Y, true);
  // The R plane: the post's approach height above the surface (1 mm without one), never
  // above the rapid height the cycle starts from; a process step's rapid position.
  const double approach = TheMillPost().ApHight() > 0 ? TheMillPost().ApHight() : 1.0;
  const double r = step ? step->R : std::min(t.Rapid, t.StartZ + approach);
  if (step && !step->Macro.empty()) {
    // "マクロが付いている時は固定サイクルは無視されます": at each hole the macro instead of a
    // cycle, given the depth, the R plane and the feed as a custom macro's Z, R and F; with
    // "マクロのサブプロ化" it is called as a subprogram at each position.
    // An OSP control calls both by name with CALL.
    const bool sub = TheMillPost().MacroSubpro() != 0, osp = TheMillPost().OkumaModeCheck() != 0;
    const std::string args = "Z" + MillNum(t.EndZ) + "R" + MillNum(r) + "F" + std::to_string(t.ZFeed);
    std::string call = osp ? "CALL O" + step->Macro + args : "G65P" + step->Macro + args;
    if (sub) {
      // The macro file's lines become a numbered subprogram after the program's end, called
      // at each hole. A subprogram takes no arguments: the depth, R plane and feed are set
      // ahead of the calls in the variables a custom macro call gives its Z, R and F (#26,
      // #18, #9), so that one macro body serves both calls.
      const int32_t o = NextSubprogramNumber();
      call = (osp ? "CALL O" : "M98P") + std::to_string(o);
      if (!osp)
        for (const std::string& v : {"#26=" + MillNum(t.EndZ), "#18=" + MillNum(r), "#9=" + std::to_string(t.ZFeed)})
          st.NcText.push_back(Key(t, ' ', v));
      st.NcText2.push_back("");
      st.NcText2.push_back("O" + std::to_string(o));
      st.NcText2.insert(st.NcText2.end(), step->MacroLines.begin(), step->MacroLines.end());
      st.NcText2.push_back(osp ? "RTS" : "M99");
    }
    const double length = WalkHoles(st, t, from, holes, [&](size_t i, const THole& h) {
      if (i > 0) st.NcText.push_back(Key(t, ' ', "G00" + Xy(h.X, h.Y)));
      st.NcText.push_back(Key(t, ' ', call));
    });
    EndMillStage(st, t);
    st.StartX = holes.front().X, st.StartY = holes.front().Y;
    st.EndX = holes.back().X, st.EndY = holes.back().Y;
    st.PathLength = length;
    InfoLines(st, t);
    st.NcText3.push_back("HOLES " + std::to_string(holes.size()) + " MACRO " + step->Macro);
    FinishMillStage(f, name, t);
    return;
  }
  const double depth = t.StartZ - t.EndZ;
  // The tool's hole conditions: its first cycle (G1, pecks Q1) for holes up to its change
  // depth, its second (G2, Q2) for deeper ones, a dwell P where the cycle dwells at the
  // bottom. A tool without them drills, pecking when the Z step is shallower than the hole.
  const MillToolRecord tool = TheMillPost().Tool(t.Slot - 1);
  const bool deep = tool.Change() > 0 && depth > tool.Change();
  int32_t code = deep ? tool.G2() : tool.G1();
  double q = deep ? tool.Q2() : tool.Q1();
  if (code == 0) code = deep ? tool.G1() : tool.G2(), q = deep ? tool.Q1() : tool.Q2();
  // A tap taps (G84) where the tool gives no cycle of its own, never drills.
  const int8_t kind = tool.ToolType();
  const bool tap = kind == 2 || kind == 13 || kind == 14 || kind == 15;
  if (tap && !(code == 74 || code == 84)) code = 84;
  const bool known = code == 73 || code == 74 || code == 76 || (code >= 81 && code <= 89);
  // The tap's synchronous tapping mode ("同期タップ設定"): M29 or M135 with the speed ahead of
  // the cycle, the cycle as G84.2 or G284, or M843 ahead of it.
  const int32_t sync = tap && code == 84 ? tool.Sync() : 0;
  std::string g = "G" + std::to_string(code);
  if (sync == 1) st.NcText.push_back(Key(t, ' ', "M29S" + std::to_string(t.SCode)));
  if (sync == 2) st.NcText.push_back(Key(t, ' ', "M135S" + std::to_string(t.SCode)));
  if (sync == 3) g = "G84.2";
  if (sync == 4) g = "G284";
  if (sync == 5) st.NcText.push_back(Key(t, ' ', "M843"));
  std::string cycle;
  if (known) {
    cycle = (step && step->G99 ? "G99" : "G98") + g + Xy(holes[0].X, holes[0].Y) + "Z" + MillNum(t.EndZ) + "R" + MillNum(r);
    if ((code == 73 || code == 83) && q > 0) cycle += "Q" + MillNum(q);
    if ((code == 82 || code == 88 || code == 89) && tool.PCode() > 0) cycle += "P" + std::to_string(tool.PCode());
  } else {
    cycle = std::string(step && step->G99 ? "G99" : "G98") + (t.ZStep > 0 && t.ZStep < depth ? "G83" : "G81");
    cycle += Xy(holes[0].X, holes[0].Y) + "Z" + MillNum(t.EndZ) + "R" + MillNum(r);
    if (t.ZStep > 0 && t.ZStep < depth) cycle += "Q" + MillNum(t.ZStep);
  }
  cycle += "F" + std::to_string(t.ZFeed);
  // "穴位置のサブプロ化": the positions go into a subprogram after the program's end, called
  // where they stood. Plain, the cycle drills the first hole where it is given and the
  // subprogram holds the others; with an L0 or K0 word the cycle only sets its conditions and
  // the subprogram holds every hole.
  const int32_t mode = TheMillPost().HoleSubpro();
  const bool zero = mode == 2 || mode == 3;
  const bool sub = (mode == 1 && holes.size() > 1) || zero;
  if (zero) {
    const std::string at = Xy(holes[0].X, holes[0].Y);
    cycle.erase(cycle.find(at), at.size());
    cycle += mode == 2 ? "L0" : "K0";
  }
  st.NcText.push_back(Key(t, ' ', cycle));
  if (sub) {
    const int32_t o = NextSubprogramNumber();
    // An OSP control calls a subprogram by name and returns with RTS.
    const bool osp = TheMillPost().OkumaModeCheck() != 0;
    st.NcText.push_back(Key(t, ' ', (osp ? "CALL O" : "M98P") + std::to_string(o)));
    st.NcText2.push_back("");
    st.NcText2.push_back("O" + std::to_string(o));
    for (size_t i = zero ? 0 : 1; i < holes.size(); ++i) st.NcText2.push_back(Xy(holes[i].X, holes[i].Y));
    st.NcText2.push_back(osp ? "RTS" : "M99");
  }
  const double length = WalkHoles(st, t, from, holes, [&](size_t i, const THole& h) {
    if (i > 0 && !sub) st.NcText.push_back(Key(t, ' ', Xy(h.X, h.Y)));
  });
  st.NcText.push_back(Key(t, ' ', "G80"));
  EndMillStage(st, t);
  st.StartX = holes.front().X, st.StartY = holes.front().Y;
  st.EndX = holes.back().X, st.EndY = holes.back().Y;
  st.PathLength = length;
  InfoLines(st, t);
  st.NcText3.push_back("HOLES " + std::to_string(holes.size()));
  FinishMillStage(f, name, t);
}

// The holes drilled by the job's current process of the post's register when it names one
// with steps: a stage per step, each with the step's tool; its rapid position ("早送り位置")
// above the face is the R plane; its depth factor ("深さ係数") is added to the depth asked
// for, or, negative, is the depth from the face itself; the tool's tip length is added
// unless the step ignores it ("∇"); G99 returns to the R plane between holes. False when
// there is no such process: the holes are the milling values' one stage.
bool MakeProcessDrillStages(TMainFormState& f, const std::vector<THole>& holes, const std::string& name) {
  const int32_t p = CamJob().CurrentMillProcess;
  if (!MillPostRecord::ValidSlot(p)) return false;
  const MillProcessRecord proc = TheMillPost().Process(p);
  if (proc.ProcName().empty() || proc.StepCount() == 0) return false;
  const TMillTool asked = CurrentMillTool();
  const double face = asked.StartZ;
  std::vector<TDrillStep> steps;
  for (int s = 0; s < proc.StepCount(); ++s) {
    const int32_t k = proc.ToolNo(s) - 1;
    if (!MillPostRecord::ValidSlot(k)) continue;
    TDrillStep step;
    step.Tool = ProcessStepTool(proc, s, asked);
    step.R = face + std::max(0.0, proc.Rapid(s));
    step.Tool.Rapid = std::max(asked.Rapid, step.R);
    step.G99 = proc.G99(s) != 0;
    step.Macro = proc.Mac(s);
    if (const size_t blank = step.Macro.find(' '); blank != std::string::npos) step.Macro.resize(blank);
    steps.push_back(std::move(step));
  }
  // Every macro file the steps put out is read before any stage is made: one that cannot be
  // read leaves the job without the process's stages rather than with a call of a subprogram
  // that is not there.
  if (TheMillPost().MacroSubpro())
    for (TDrillStep& step : steps)
      if (!step.Macro.empty() && !ReadMacroFile(step.Macro, step.MacroLines)) return true;
  for (const TDrillStep& step : steps) MakeDrillStage(f, holes, name, &step);
  return true;
}

// The input line's MILL lists: the named processes (mode 2); the tools other than empty slots
// and hole-making ones as "0012:" and the display name (mode 3).
std::vector<std::string> MillInputList(int32_t mode) {
  std::vector<std::string> items;
  const MillPostRecord& post = TheMillPost();
  for (int32_t k = 0; k < kMillSlots; ++k) {
    if (mode == 2) {
      if (std::string name = post.Process(k).ProcName(); !name.empty()) items.push_back(std::move(name));
    } else if (mode == 3) {
      const int32_t type = post.Tool(k).ToolType();
      if ((type >= 6 && type <= 12) || type >= 16 || type < -1) {
        char b[16];
        std::snprintf(b, sizeof b, "%04d:", k + 1);
        items.push_back(b + ToolDisplayName(post, k));
      }
    }
  }
  return items;
}
[[maybe_unused]] const bool kMillInputListInstalled = (TMainFormState::InputListSource() = &MillInputList, true);

// A hole command offers the post's processes on the input line; a process chosen or typed by
// name drills the next holes by its steps, an empty entry by the milling values again.
bool TakeProcessEntry(TCommandContext& c) {
  if (c.Event != kEvEntry) return false;
  const std::string& text = c.W.InputText;
  if (text.empty()) {
    CamJob().CurrentMillProcess = -1;
    return true;
  }
  for (int32_t k = 0; k < kMillSlots; ++k)
    if (TheMillPost().Process(k).ProcName() == text) {
      CamJob().CurrentMillProcess = k;
      return true;
    }
  platform::Beep();
  return true;
}

void MakeHoleStages(TMainFormState& f, const std::vector<THole>& holes, const std::string& name) {
  if (holes.empty() || MakeProcessDrillStages(f, holes, name)) return;
  MakeDrillStage(f, holes, name);
}

// One stage along a tool-centre path, cut in equal Z passes from the start Z to the end Z; an
// open path is rapidly run back to its start between passes, a closed one continues.
void MakeContourStage(TMainFormState& f, const TToolPath& path, bool closed, const std::string& name) {
  if (path.empty()) return;
  const TMillTool t = CurrentMillTool();
  const tgCamPoint from = CamJob().CamEndPoint;
  const tgCamPoint o = CamJob().CamStartPoint;
  double sx, sy, ex, ey;
  PieceStart(path.front(), sx, sy);
  PieceEnd(path.back(), ex, ey);
  AppendCamStage();
  tgCamStge& st = ProcessList().back();
  BeginMillStage(st, t, sx, sy);
  const double depth = t.StartZ - t.EndZ;
  const int32_t passes = ZPassCount(t);
  for (int32_t p = 1; p <= passes; ++p) {
    const double z = t.StartZ - depth * p / passes;
    if (p > 1 && !closed) {
      st.NcText.push_back(Key(t, ' ', "G00Z" + MillNum(t.Rapid)));
      st.NcText.push_back(Key(t, ' ', "G00" + Xy(sx, sy)));
    }
    PlungeTo(st, t, z, p == 1 || !closed);
    for (size_t i = 0; i < path.size(); ++i) {
      std::string move = MoveWords(path[i], o, MillNum, TheMillPost().ROut() != 0);
      if (i == 0) move += "F" + std::to_string(t.Feed);
      st.NcText.push_back(Key(t, ' ', move));
    }
  }
  EndMillStage(st, t);
  AppendMoveRecord(st, 0, kRapidColour, from.x, from.y, sx, sy);
  AppendPathRecords(st, path, kMillColour, t.Dia / 2);
  st.StartX = sx, st.StartY = sy, st.EndX = ex, st.EndY = ey;
  st.PathLength = PathLength(path) * passes;
  InfoLines(st, t);
  FinishMillStage(f, name, t);
}

// A pocket: in each Z pass first the core inside the innermost ring (zigzag runs, each
// entered by a rapid and a plunge; none when the innermost ring clears its inside), then the
// rings from the innermost out to the finishing ring, each joined to the next by a straight
// move at depth.
void MakePocketStage(TMainFormState& f, const std::vector<TToolPath>& core, const std::vector<TToolPath>& rings,
                     const std::string& name) {
  if (rings.empty()) return;
  const TMillTool t = CurrentMillTool();
  const tgCamPoint from = CamJob().CamEndPoint;
  const tgCamPoint o = CamJob().CamStartPoint;
  double sx, sy, ex, ey, rsx, rsy;
  PieceStart(rings.front().front(), rsx, rsy);
  sx = rsx, sy = rsy;
  if (!core.empty()) PieceStart(core.front().front(), sx, sy);
  PieceEnd(rings.back().back(), ex, ey);
  AppendCamStage();
  tgCamStge& st = ProcessList().back();
  BeginMillStage(st, t, sx, sy);
  const double depth = t.StartZ - t.EndZ;
  const int32_t passes = ZPassCount(t);
  double ringLength = 0;
  auto enter = [&](double x, double y, double z, bool lift) {
    if (lift) {
      st.NcText.push_back(Key(t, ' ', "G00Z" + MillNum(t.Rapid)));
      st.NcText.push_back(Key(t, ' ', "G00" + Xy(x, y)));
    }
    PlungeTo(st, t, z, true);  // each entry comes from the rapid height
  };
  for (int32_t p = 1; p <= passes; ++p) {
    const double z = t.StartZ - depth * p / passes;
    for (size_t r = 0; r < core.size(); ++r) {
      double rx, ry;
      PieceStart(core[r].front(), rx, ry);
      enter(rx, ry, z, p > 1 || r > 0);
      for (size_t i = 0; i < core[r].size(); ++i) {
        std::string move = MoveWords(core[r][i], o, MillNum, TheMillPost().ROut() != 0);
        if (i == 0) move += "F" + std::to_string(t.Feed);
        st.NcText.push_back(Key(t, ' ', move));
      }
    }
    enter(rsx, rsy, z, p > 1 || !core.empty());
    bool first = true;
    for (size_t r = 0; r < rings.size(); ++r) {
      double rx, ry;
      PieceStart(rings[r].front(), rx, ry);
      if (r > 0) st.NcText.push_back(Key(t, ' ', "G01" + Xy(rx, ry)));
      for (const tgContourEntry& e : rings[r]) {
        std::string move = MoveWords(e, o, MillNum, TheMillPost().ROut() != 0);
        if (first) move += "F" + std::to_string(t.Feed);
        first = false;
        st.NcText.push_back(Key(t, ' ', move));
      }
    }
  }
  EndMillStage(st, t);
  AppendMoveRecord(st, 0, kRapidColour, from.x, from.y, sx, sy);
  ringLength += AppendRunRecords(st, core, t);
  if (!core.empty()) {
    double px, py;
    PieceEnd(core.back().back(), px, py);
    AppendMoveRecord(st, 0, kRapidColour, px, py, rsx, rsy);
  }
  for (size_t r = 0; r < rings.size(); ++r) {
    if (r > 0) {
      double px, py, rx, ry;
      PieceEnd(rings[r - 1].back(), px, py);
      PieceStart(rings[r].front(), rx, ry);
      AppendMoveRecord(st, 1, kMillColour, px, py, rx, ry);
      ringLength += std::hypot(rx - px, ry - py);
    }
    AppendPathRecords(st, rings[r], kMillColour, t.Dia / 2);
    ringLength += PathLength(rings[r]);
  }
  st.StartX = sx, st.StartY = sy, st.EndX = ex, st.EndY = ey;
  st.PathLength = ringLength * passes;
  InfoLines(st, t);
  st.NcText3.push_back("RINGS " + std::to_string(rings.size()) + " STEP " + MillNum(t.XYStep));
  if (!core.empty()) st.NcText3.push_back("CORE " + std::to_string(core.size()));
  FinishMillStage(f, name, t);
}

}  // namespace

namespace cam::mill {

// A pocket cut as runs (each run without lifting the tool): in each Z pass every run is
// entered by a rapid at the rapid height and a plunge at the Z feed, then cut at the feed.
void MakeRunsStage(TMainFormState& f, const std::vector<TToolPath>& runs, const std::string& name,
                   const std::string& info) {
  if (runs.empty() || runs.front().empty()) return;
  const TMillTool t = CurrentMillTool();
  const tgCamPoint from = CamJob().CamEndPoint;
  const tgCamPoint o = CamJob().CamStartPoint;
  double sx, sy, ex, ey;
  PieceStart(runs.front().front(), sx, sy);
  PieceEnd(runs.back().back(), ex, ey);
  AppendCamStage();
  tgCamStge& st = ProcessList().back();
  BeginMillStage(st, t, sx, sy);
  const double depth = t.StartZ - t.EndZ;
  const int32_t passes = ZPassCount(t);
  for (int32_t p = 1; p <= passes; ++p) {
    const double z = t.StartZ - depth * p / passes;
    for (size_t r = 0; r < runs.size(); ++r) {
      if (runs[r].empty()) continue;
      double rx, ry;
      PieceStart(runs[r].front(), rx, ry);
      if (p > 1 || r > 0) {
        st.NcText.push_back(Key(t, ' ', "G00Z" + MillNum(t.Rapid)));
        st.NcText.push_back(Key(t, ' ', "G00" + Xy(rx, ry)));
      }
      PlungeTo(st, t, z, true);  // each run is entered from the rapid height
      for (size_t i = 0; i < runs[r].size(); ++i) {
        std::string move = MoveWords(runs[r][i], o, MillNum, TheMillPost().ROut() != 0);
        if (i == 0) move += "F" + std::to_string(t.Feed);
        st.NcText.push_back(Key(t, ' ', move));
      }
    }
  }
  EndMillStage(st, t);
  AppendMoveRecord(st, 0, kRapidColour, from.x, from.y, sx, sy);
  const double length = AppendRunRecords(st, runs, t);
  st.StartX = sx, st.StartY = sy, st.EndX = ex, st.EndY = ey;
  st.PathLength = length * passes;
  InfoLines(st, t);
  st.NcText3.push_back(info);
  FinishMillStage(f, name, t);
}

bool InMillJob(TCommandContext& c) { return c.W.Form().CamMode == 2; }

// A command shows the milling values it would cut with when it starts, where the window has
// installed the dialog; OK takes the values as edited, Cancel leaves the command at its start
// (the next click asks again). Without a window (scripts, tests) the values stand as they are.
bool AskMillValues() {
  if (!MillInfoPresenter()) return true;
  TMillInfoDlg& d = MillInfoDlg();
  const TMillTool t = CurrentMillTool();
  // The dialog checks its steps against the tool's diameter: a tool without one (a new post's
  // empty register) could never be accepted. Said here, with the setting to fill.
  if (!(TheMillPost().Tool(t.Slot - 1).Dia() > 0)) {
    ShowOperationErrorText(LookupMessage(kTxtToolNoDiameter) + std::to_string(t.Slot));
    return false;
  }
  d.ToolIndex = t.Slot - 1;
  d.EditRapidZ.Text = MillNum(t.Rapid), d.EditStartZ.Text = MillNum(t.StartZ);
  d.EditEndZ.Text = MillNum(t.EndZ), d.EditZStep.Text = MillNum(t.ZStep), d.EditXYStep.Text = MillNum(t.XYStep);
  d.EditThick.Text = MillNum(d.Thick);  // the finishing allowance stays as last accepted
  const MillToolRecord tool = TheMillPost().Tool(d.ToolIndex);
  d.EditS.Text = std::to_string(t.SCode), d.EditF.Text = std::to_string(t.Feed);
  d.EditZF.Text = std::to_string(t.ZFeed), d.EditT.Text = std::to_string(t.TCode);
  d.EditH.Text = std::to_string(t.HCode), d.EditD.Text = std::to_string(tool.DCode());
  d.EditM.Text = std::to_string(tool.MCode());
  return ShowMillInfoDlg();
}

// The path offset by the tool radius to the left of travel (G41) or to the right (G42), by
// the contour offset of the drawing's own contour commands. False with a message when the
// offset fails.
bool OffsetPath(TToolPath& path, bool closed, bool left, double d) {
  using namespace contour;
  TContourItems items = left ? path : ReversedPath(path);
  TContourFault fault = TContourFault::None;
  bool done = false;
  if (closed && items.size() == 1 && items[0].Kind != 1) {
    // A lone closed arc cannot be split at its start by the contour code; it is a circle.
    done = false;
  } else if (closed) {
    done = BuildContourItem(items, fault) && ContourIsFreeOfCrossings(items) && OffsetContour(items, d, fault) &&
           MergeSplitStart(items, fault);
  } else {
    done = ContourIsFreeOfCrossings(items) && OffsetContour(items, d, fault);
  }
  if (!done || items.empty()) {
    if (fault == TContourFault::None) fault = TContourFault::OffsetFailed;
    ShowOperationErrorText(ContourFaultText(fault));
    return false;
  }
  path = left ? items : ReversedPath(items);
  return true;
}

}  // namespace cam::mill

namespace {
using namespace cam;
using namespace cam::mill;

// ------------------------------------------------------------------ 9101

class TCmdMillHandHole : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

void TCmdMillHandHole::Run(TCommandContext& c) {
  if (c.Event < 0) c.Step = 0;
  switch (c.Step) {
    case 0:
      HoleList().clear();
      StartMachining(c, InMillJob(c), &AskMillValues, kTxtPickHole, kPickCircle, 0);
      if (c.Step > 0) c.W.Form().FillInputList(2);
      return;
    default: {
      if (!InMillJob(c)) {
        platform::Beep();
        return;
      }
      if (TakeProcessEntry(c)) return;
      if (c.Event == kEvEnd) {
        if (HoleList().empty()) {
          platform::Beep();
          return;
        }
        std::vector<THole> holes;
        for (const tgHole& h : HoleList()) holes.push_back({h.X, h.Y, h.R});
        MakeHoleStages(c.W.Form(), holes, LookupMessage(kNameHandHole));
        HoleList().clear();
        c.W.RedrawView(false);
        c.Restart();
        return;
      }
      const int32_t i = c.TakePick(kPickCircle);
      if (i < 0) return;
      const tgDrawBase& e = c.W.Elements[size_t(i)];
      for (const tgHole& h : HoleList())
        if (std::hypot(h.X - e.D(0), h.Y - e.D(1)) < 1e-6) {
          ShowOperationError(kTxtHoleTaken);
          return;
        }
      tgHole h;
      h.X = e.D(0), h.Y = e.D(1), h.R = e.D(2);
      HoleList().push_back(h);
      c.W.RedrawView(false);
      return;
    }
  }
}

// ------------------------------------------------------------------ 9102

class TCmdMillAutoHole : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

void TCmdMillAutoHole::Run(TCommandContext& c) {
  if (c.Event < 0) c.Step = 0;
  if (c.Step == 0) {
    StartMachining(c, InMillJob(c), &AskMillValues, kTxtAutoHole, 0, 0);
    if (c.Step > 0) c.W.Form().FillInputList(2);
    return;
  }
  if (InMillJob(c) && TakeProcessEntry(c)) return;
  if (!InMillJob(c) || (c.Event != kEvEnd && c.Event != kEvYes)) {
    platform::Beep();
    return;
  }
  // The automatic hole area limits the search once it was set (all zero at program start
  // means it never was).
  const double* a = CamJob().AutoHoleArea;
  const bool set = a[0] < a[1] && a[2] < a[3];
  const tgCamPoint s = CamJob().CamEndPoint;
  const std::vector<THole> holes = set ? CirclesInRange(c.W, true, a[0], a[2], a[1], a[3], 0, s.x, s.y)
                                       : CirclesInRange(c.W, true, -1e300, -1e300, 1e300, 1e300, 0, s.x, s.y);
  if (holes.empty()) {
    ShowOperationError(kTxtNoCircle);
    c.Restart();
    return;
  }
  MakeHoleStages(c.W.Form(), holes, LookupMessage(kNameAutoHole));
  c.W.RedrawView(false);
  c.Restart();
}

// ------------------------------------------------------------------ 9103

// Two corners set the automatic hole area (kept until it is released on the tab), and the
// circles of the current layer within it are drilled as one stage.
class TCmdMillAutoHoleArea : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double X0 = 0, Y0 = 0;
};

void TCmdMillAutoHoleArea::Run(TCommandContext& c) {
  if (c.Event < 0) c.Step = 0;
  if (c.Step == 0) {
    StartMachining(c, InMillJob(c), &AskMillValues, kTxtAreaFirst, 0, kInSnapPoint | kInPair);
    return;
  }
  if (!InMillJob(c)) {
    platform::Beep();
    return;
  }
  double x, y;
  if (!c.TakePoint(x, y)) return;
  if (c.Step == 1) {
    X0 = x, Y0 = y;
    c.Prompt(kTxtAreaSecond);
    c.Step = 2;
    return;
  }
  double* a = CamJob().AutoHoleArea;
  a[0] = std::min(X0, x), a[1] = std::max(X0, x), a[2] = std::min(Y0, y), a[3] = std::max(Y0, y);
  const tgCamPoint s = CamJob().CamEndPoint;
  const std::vector<THole> holes = CirclesInRange(c.W, true, a[0], a[2], a[1], a[3], 0, s.x, s.y);
  if (holes.empty())
    ShowOperationError(kTxtNoCircle);
  else
    MakeHoleStages(c.W.Form(), holes, LookupMessage(kNameAutoHole));
  c.W.RedrawView(false);
  c.Restart();
}

// ------------------------------------------------------------------ 9104, 9105, 9106, 9112

// A contour or pocket command offers the post's processes on the input line, as the hole
// commands do: a process chosen or typed by name cuts the next contours in a stage per step,
// each with the step's tool, rapid height and depth; an empty entry cuts by the milling values
// again.
class TMillProcessPickCommand : public TMillContourPickCommand {
 public:
  void Run(TCommandContext& c) override {
    const bool starting = c.Event < 0 || c.Step == 0;
    TMillContourPickCommand::Run(c);
    if (starting && c.Step > 0 && InMillJob(c)) c.W.Form().FillInputList(2);
  }

 protected:
  bool TakeOther(TCommandContext& c) override { return InMillJob(c) && TakeProcessEntry(c); }
};

class TCmdMillContour : public TMillProcessPickCommand {
 protected:
  int32_t PromptId() const override {
    const bool openOnly = Id == 9106 || Id == 9112;
    return openOnly ? kTxtPickOpen : Id == 9108 ? kTxtPickPocket : kTxtPickContour;
  }
  bool TakesCircles() const override { return Id == 9104 || Id == 9105 || Id == 9108; }
  void TakeContour(TCommandContext& c, TToolPath path, bool chainClosed) override;
};

void TCmdMillContour::TakeContour(TCommandContext& c, TToolPath path, bool chainClosed) {
  const bool offset = Id == 9105 || Id == 9106;
  const bool openOnly = Id == 9106 || Id == 9112;
  // The open-contour commands run a closed contour as it is chained, from its start round to
  // its start, without joining the passes.
  const bool closed = chainClosed && !openOnly;
  if ((Id == 9105 || Id == 9108) && !chainClosed) {
    ShowOperationError(kTxtNotClosed);
    c.Restart();
    return;
  }
  TMainFormState& f = c.W.Form();
  if (path.empty()) {
    c.Restart();
    return;
  }
  // Every tool's path first: a step whose tool does not fit leaves the job without any of the
  // contour's stages.
  const std::vector<TMillTool> tools = MillJobTools();
  if (tools.empty()) {
    c.Restart();
    return;
  }
  std::vector<TToolPath> paths;
  std::vector<std::vector<TToolPath>> ringsOf;
  for (const TMillTool& t : tools) {
    if (Id == 9108) {
      std::vector<TToolPath> rings = PocketRings(path, t.Dia / 2, t.XYStep);
      if (rings.empty()) {
        ShowOperationError(kTxtPocketTooSmall);
        c.Restart();
        return;
      }
      ringsOf.push_back(std::move(rings));
    } else {
      TToolPath p = path;
      if (offset && !OffsetPath(p, chainClosed, CamJob().MillG41, t.Dia / 2)) {
        c.Restart();
        return;
      }
      paths.push_back(std::move(p));
    }
  }
  for (size_t k = 0; k < tools.size(); ++k) {
    const TStepToolScope scope(tools[k]);
    const TMillTool& t = tools[k];
    if (Id == 9108) {
      const std::vector<TToolPath>& rings = ringsOf[k];
      // Where the innermost ring leaves room for the tool inside it, that core is cleared too.
      std::vector<TToolPath> core;
      if (!OffsetLoop(rings.front(), t.Dia / 2, false).empty()) {
        const tgCamPoint s = CamJob().CamEndPoint;
        core = ZigzagRuns(rings.front(), {}, std::min(t.XYStep, t.Dia), s.x, s.y);
      }
      MakePocketStage(f, core, rings, LookupMessage(kNamePocket));
      continue;
    }
    int32_t name = closed ? kNameContour : kNameOpen;
    if (offset) name = Id == 9105 ? kNameContourOfs : kNameOpenOfs;
    TToolPath& p = paths[k];
    if (!closed) {
      // An open path starts from its end nearer the tool.
      const tgCamPoint s = CamJob().CamEndPoint;
      if (!offset && EndIsNearer(p, s.x, s.y)) p = ReversedPath(p);
    }
    MakeContourStage(f, p, closed, LookupMessage(name));
  }
  c.W.RedrawView(false);
  c.Restart();
}

// ------------------------------------------------------------------ 9107

class TCmdMillLine : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

void TCmdMillLine::Run(TCommandContext& c) {
  if (c.Event < 0) c.Step = 0;
  if (c.Step == 0) {
    StartMachining(c, InMillJob(c), &AskMillValues, kTxtPickElement, kPickLine | kPickArc, 0);
    if (c.Step > 0 && InMillJob(c)) c.W.Form().FillInputList(2);
    return;
  }
  if (!InMillJob(c)) {
    platform::Beep();
    return;
  }
  if (TakeProcessEntry(c)) return;
  const int32_t i = c.TakePick(kPickLine | kPickArc);
  if (i < 0) return;
  const tgDrawBase& e = c.W.Elements[size_t(i)];
  const TToolPath picked = {e.Kind == kLine ? LinePiece(e.D(0), e.D(1), e.D(2), e.D(3))
                                            : ArcPiece(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), false)};
  // A stage per step of the job's process (one by the milling values without one), each from
  // the element's end nearer the tool.
  for (const TMillTool& t : MillJobTools()) {
    const TStepToolScope scope(t);
    TToolPath path = picked;
    const tgCamPoint s = CamJob().CamEndPoint;
    double sx, sy, ex, ey;
    PieceStart(path.front(), sx, sy);
    PieceEnd(path.back(), ex, ey);
    if (std::hypot(ex - s.x, ey - s.y) < std::hypot(sx - s.x, sy - s.y)) path = ReversedPath(path);
    MakeContourStage(c.W.Form(), path, false, LookupMessage(kNameLine));
  }
  c.W.RedrawView(false);
  c.Restart();
}

// ------------------------------------------------------------------ 9109, 9110

// A zigzag pocket: the outer closed contour, and for 9109 closed contours inside it left
// standing as islands (Enter ends the islands). The tool centre keeps the tool radius inside
// the outer contour and outside each island; the passes are followed by a finishing run round
// the outer wall and round each island so that no ridge is left between the passes' ends.
class TCmdMillZigzagPocket : public TMillProcessPickCommand {
 protected:
  int32_t PromptId() const override { return kTxtPickZigzag; }
  bool TakesCircles() const override { return true; }
  void Reset() override { Outer.clear(), Islands.clear(); }
  bool TakeOther(TCommandContext& c) override {
    if (TMillProcessPickCommand::TakeOther(c)) return true;
    if (!(c.Event == kEvEnd && Id == 9109 && !Outer.empty())) return false;
    Finish(c);
    return true;
  }
  void TakeContour(TCommandContext& c, TToolPath path, bool closed) override;

 private:
  void Finish(TCommandContext& c);
  TToolPath Outer;
  std::vector<TToolPath> Islands;
};

void TCmdMillZigzagPocket::Finish(TCommandContext& c) {
  // The passes, then the finishing runs round the wall and the islands, for one tool from
  // (sx, sy); none when the tool does not fit. The number of passes in `passRuns`.
  const auto plan = [&](const TMillTool& t, double sx, double sy, size_t& passRuns) {
    const double r = t.Dia / 2;
    const TToolPath wall = OffsetLoop(Outer, r, false);
    std::vector<TToolPath> rings;
    bool fits = !wall.empty();
    for (const TToolPath& island : Islands) {
      TToolPath ring = OffsetLoop(island, r, true);
      if (ring.empty()) fits = false;
      rings.push_back(std::move(ring));
    }
    std::vector<TToolPath> runs = fits ? ZigzagRuns(wall, rings, t.XYStep, sx, sy) : std::vector<TToolPath>{};
    passRuns = runs.size();
    if (runs.empty()) return runs;
    runs.push_back(wall);
    for (TToolPath& ring : rings) runs.push_back(std::move(ring));
    return runs;
  };
  // Every step's tool must fit before any stage is made.
  const std::vector<TMillTool> tools = MillJobTools();
  if (tools.empty()) {
    c.Restart();
    return;
  }
  std::vector<std::vector<TToolPath>> runsOf;
  std::vector<size_t> passesOf;
  for (const TMillTool& t : tools) {
    const tgCamPoint s = CamJob().CamEndPoint;
    size_t passRuns = 0;
    runsOf.push_back(plan(t, s.x, s.y, passRuns));
    passesOf.push_back(passRuns);
    if (runsOf.back().empty()) {
      ShowOperationError(kTxtPocketTooSmall);
      c.Restart();
      return;
    }
  }
  for (size_t k = 0; k < tools.size(); ++k) {
    const TStepToolScope scope(tools[k]);
    const TMillTool& t = tools[k];
    // A later step starts its passes from where the one before ended.
    if (k > 0) {
      const tgCamPoint s = CamJob().CamEndPoint;
      std::vector<TToolPath> runs = plan(t, s.x, s.y, passesOf[k]);
      if (!runs.empty()) runsOf[k] = std::move(runs);
    }
    const std::string info = "ZIGZAG " + std::to_string(passesOf[k]) + " STEP " + MillNum(t.XYStep) +
                             (Islands.empty() ? std::string() : " ISLANDS " + std::to_string(Islands.size()));
    MakeRunsStage(c.W.Form(), runsOf[k], LookupMessage(Id == 9109 ? kNameIslandPocket : kNameZigzag), info);
  }
  c.W.RedrawView(false);
  c.Restart();
}

void TCmdMillZigzagPocket::TakeContour(TCommandContext& c, TToolPath path, bool closed) {
  if (!closed || path.empty()) {
    ShowOperationError(kTxtNotClosed);
    if (Outer.empty()) {
      c.Restart();
    } else {
      c.Step = 1;  // the islands picked so far stand; another may be picked
      c.Prompt(kTxtPickIsland);
    }
    return;
  }
  if (Outer.empty()) {
    Outer = std::move(path);
    if (Id == 9110) {
      Finish(c);
      return;
    }
  } else {
    // An island lies wholly inside the outer contour: every point of its pieces.
    bool inside = true;
    for (const tgContourEntry& e : path) {
      double x, y;
      PieceStart(e, x, y);
      if (!contour::PointInContour(Outer, x, y)) inside = false;
    }
    if (inside)
      Islands.push_back(std::move(path));
    else
      ShowOperationError(kTxtIslandOutside);
  }
  c.Step = 1;
  c.Prompt(kTxtPickIsland);
  SetInputMode(&c.W, kPickLine | kPickArc | kPickCircle, 0);
}

const TCommandRegistrar kRegisterHandHole = TCommandRegistrar::Of<TCmdMillHandHole>(9101, "millHandHoleButton");
const TCommandRegistrar kRegisterAutoHole = TCommandRegistrar::Of<TCmdMillAutoHole>(9102, "millAutoHoleButton");
const TCommandRegistrar kRegisterAutoArea = TCommandRegistrar::Of<TCmdMillAutoHoleArea>(9103, "millAutoAreaButton");
const TCommandRegistrar kRegisterContour = TCommandRegistrar::Of<TCmdMillContour>(9104, "millContButton");
const TCommandRegistrar kRegisterContourOfs = TCommandRegistrar::Of<TCmdMillContour>(9105, "millContOfstButton");
const TCommandRegistrar kRegisterOpenOfs = TCommandRegistrar::Of<TCmdMillContour>(9106, "millOpenContOfstButton");
const TCommandRegistrar kRegisterLine = TCommandRegistrar::Of<TCmdMillLine>(9107, "millLineContButton");
const TCommandRegistrar kRegisterPocket = TCommandRegistrar::Of<TCmdMillContour>(9108, "millPockButton");
const TCommandRegistrar kRegisterOpen = TCommandRegistrar::Of<TCmdMillContour>(9112, "millOpenContButton");
const TCommandRegistrar kRegisterIslandPocket = TCommandRegistrar::Of<TCmdMillZigzagPocket>(9109, "millPock2Button");
const TCommandRegistrar kRegisterZigzagPocket =
    TCommandRegistrar::Of<TCmdMillZigzagPocket>(9110, "millZigzagPockButton");
}  // namespace
