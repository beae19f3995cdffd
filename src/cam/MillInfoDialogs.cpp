// The milling and process information dialogs' checks and write-back.
#include "cam/MillInfoDialogs.h"

#include <cmath>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "platform/Numbers.h"

namespace cam {
namespace {
constexpr int32_t kTxtThick = 0x304110, kTxtStartZ = 0x304120, kTxtEndZ = 0x304130, kTxtXYStep = 0x304140;
constexpr int32_t kTxtZStep = 0x304150, kTxtBadInput = 0x304160;

// The whole text as a number (blanks around it allowed); false for anything else.
bool Number(const std::string& t, double& v) { return platform::ParseReal(t, v) && std::isfinite(v); }
bool Integer(const std::string& t, int32_t& v) { return platform::ParseInt32(t, v); }
bool Refuse(int32_t id) {
  ShowOperationError(id);
  return false;
}
}  // namespace

TMillInfoDlg& MillInfoDlg() {
  static TMillInfoDlg d;
  return d;
}
TProcInfoDlg& ProcInfoDlg() {
  static TProcInfoDlg d;
  return d;
}

std::function<bool(TMillInfoDlg&, MillPostRecord&, TCamJob&)>& MillInfoPresenter() {
  static std::function<bool(TMillInfoDlg&, MillPostRecord&, TCamJob&)> p;
  return p;
}
std::function<bool(TProcInfoDlg&, MillPostRecord&, int32_t)>& ProcInfoPresenter() {
  static std::function<bool(TProcInfoDlg&, MillPostRecord&, int32_t)> p;
  return p;
}
bool ShowMillInfoDlg(MillPostRecord& rec, TCamJob& job) {
  return MillInfoPresenter() && MillInfoPresenter()(MillInfoDlg(), rec, job);
}
bool ShowProcInfoDlg(MillPostRecord& rec, int32_t process) {
  return ProcInfoPresenter() && ProcInfoPresenter()(ProcInfoDlg(), rec, process);
}

std::array<std::string, 6> TMillInfoDlg::LabelCaptions() const {
  std::array<std::string, 6> c;
  for (int i = 0; i < 6; ++i) c[size_t(i)] = LookupMessage(0x304010 + 0x10 * i);
  return c;
}

void TMillInfoDlg::EditEndZChange(const MillPostRecord& rec) {
  const double v = ParseFloatLimited(EditEndZ.Text);
  const double l1 = MillPostRecord::ValidSlot(ToolIndex) ? rec.Tool(ToolIndex).L1() : 0.0;
  EditEndZ.Yellow = std::fabs(v) > l1;
}

void TMillInfoDlg::BitBtn1Click() {
  ZStep = std::fabs(ParseFloatLimited(EditStartZ.Text) - ParseFloatLimited(EditEndZ.Text));
  EditZStep.Text = platform::FormatReal(ZStep);
}

bool TMillInfoDlg::OkBtnClick(MillPostRecord& rec, TCamJob& job) {
  if (!MillPostRecord::ValidSlot(ToolIndex)) return Refuse(kTxtBadInput);
  MillToolRecord tool = rec.Tool(ToolIndex);
  const double d = tool.Dia();
  job.CamToolDiameter = d;
  job.CamHelicalFactor = tool.HelicalFac();
  double v = 0;
  if (!Number(EditRapidZ.Text, v)) return Refuse(kTxtBadInput);
  RapidZ = v;
  if (EditThick.Enabled) {
    if (!Number(EditThick.Text, v)) return Refuse(kTxtBadInput);
    Thick = v;
    if (v < -d / 2 || v > d / 2) return Refuse(kTxtThick);
  }
  if (EditStartZ.Enabled) {
    if (!Number(EditStartZ.Text, v)) return Refuse(kTxtBadInput);
    StartZ = v;
    if (v > RapidZ) return Refuse(kTxtStartZ);
  }
  if (EditEndZ.Enabled) {
    if (!Number(EditEndZ.Text, v)) return Refuse(kTxtBadInput);
    EndZ = v;
    if (v > RapidZ) return Refuse(kTxtEndZ);
  }
  if (EditXYStep.Enabled) {
    if (!Number(EditXYStep.Text, v)) return Refuse(kTxtBadInput);
    XYStep = std::fabs(v);
    if (XYStep < 0.01 || XYStep > d) return Refuse(kTxtXYStep);
  }
  if (EditZStep.Enabled) {
    if (!Number(EditZStep.Text, v)) return Refuse(kTxtBadInput);
    ZStep = std::fabs(v);
    if (ZStep < 0.001 || ZStep > 20 * d) return Refuse(kTxtZStep);
  }
  int32_t s, f, zf, t, h, dd, m;
  if (!Integer(EditS.Text, s) || !Integer(EditF.Text, f) || !Integer(EditZF.Text, zf) || !Integer(EditT.Text, t) ||
      !Integer(EditH.Text, h) || !Integer(EditD.Text, dd) || !Integer(EditM.Text, m))
    return Refuse(kTxtBadInput);
  const int mat = job.CurrentMaterial >= 0 && job.CurrentMaterial < 10 ? job.CurrentMaterial : 0;
  tool.SetS(mat, uint16_t(s));
  tool.SetF(mat, uint16_t(f));
  ZFeed = zf;
  tool.SetTCode(int16_t(t)), tool.SetHCode(int16_t(h)), tool.SetDCode(int16_t(dd)), tool.SetMCode(int16_t(m));
  job.CamCutDepth = std::fabs(EndZ);
  return true;
}

bool TProcInfoDlg::OkButtonClick(MillPostRecord& rec, int32_t process) {
  if (!MillPostRecord::ValidSlot(process)) return true;
  const MillProcessRecord q = rec.Process(process);
  for (int s = 0; s < 10; ++s) {
    const int t = q.ToolNo(s);
    // A step naming no tool of the register (0, or a number from a damaged post) is passed by.
    if (!MillPostRecord::ValidSlot(t - 1)) continue;
    MillToolRecord tool = rec.Tool(t - 1);
    tool.SetTCode(int16_t(ParseIntLimited(T[size_t(s)])));
    tool.SetHCode(int16_t(ParseIntLimited(H[size_t(s)])));
    tool.SetMCode(int16_t(ParseIntLimited(M[size_t(s)])));
  }
  return true;
}

}  // namespace cam
