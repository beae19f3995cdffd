/*
 * Holds the logic of the CUT post dialog and of two small helper dialogs without any widgets:
 * values are copied from the shared post record into plain members, edited there and copied back
 * on saving. The numeric fields and check boxes run through two tables whose order also indexes
 * the dialog's value vectors. Name and block texts are shown for one material at a time, the job's
 * CurrentMaterial, so moving the track bar must store the old material before showing the next.
 * The coreless dialog edits four values of the same record, while the taper calculator works on
 * its own texts alone.
 */
#include "cam/CutPostDlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

using namespace cutpost;

namespace {
constexpr int32_t kTxtMaterialNo = 0x201010;

std::vector<std::string> Steps(std::initializer_list<const char*> v) { return {v.begin(), v.end()}; }

// Lines of an edit's text (CR LF, LF or CR).
std::vector<std::string> Lines(const std::string& text) {
  // CR LF counts as one break. Blank lines inside the text are kept and a final break adds none:
  // "A", CR LF, CR LF, "B", CR LF gives "A", "" and "B".
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Shortest general form, up to 15 significant digits.
std::string Shortest(double v) { return platform::FormatReal(v); }
}  // namespace

const std::vector<TCutPostDlg::TNumber>& TCutPostDlg::Numbers() {
  static const std::vector<std::string> fine =
      Steps({"0.01", "0.02", "0.03", "0.05", "0.06", "0.07", "0.08", "0.09", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6",
             "0.7", "0.8", "0.9", "1.0", ""});
  // After the offset come minimum, maximum and default for save-and-exit, then the same three for
  // save-as. They differ in places: CoreHoleSizeEdit takes 0.1 to 30 on exit but 0.5 to 5 on
  // save-as. A row's position is its index in NumberText.
  static const std::vector<TNumber> numbers = {
      {"ParmStopLength", ParmStopLength, 0.1, 200, 1.0, 0.1, 200, 1.0, 0x202010,
       Steps({"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "2.0", "3.0", "4.0", "5.0"})},
      {"ParmOverCut", ParmOverCut, 0, 5, 1.0, 0.1, 5, 1.0, 0x202020,
       Steps({"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "2.0", "3.0", "4.0", "5.0"})},
      {"ParmStartAngl", ParmStartAngl, -180, 180, 90, -180, 180, 90, 0x203030, Steps({"0", "45", "90"})},
      {"ParmAutoMaxDia", ParmAutoMaxDia, 1, 100, 10, 1, 100, 10, 0x203040, Steps({"5", "10", "15", "20", "30"})},
      {"ParmApDlt", ParmApDlt, 0.1, 10, 5, 0.1, 10, 5, 0x203050, Steps({"1", "2", "3", "4", "5"})},
      {"CoreHoleSizeEdit", CoreHoleSizeEdit, 0.1, 30, 3, 0.5, 5, 3, 0x203120,
       Steps({"0.5", "1.0", "2.0", "3.0", "4.0", "5.0"})},
      {"CoreStepEdit", CoreStepEdit, 0.01, 1, 0.2, 0.01, 1, 1.0, 0x203140, fine},
      {"CoreOffsetEdit", CoreOffsetEdit, 0.01, 1, 0.2, 0.01, 1, 0.2, 0x203130, fine},
      {"CoreThickEdit", CoreThickEdit, 0, 1, 0.1, 0.01, 1, 0.2, 0x203150, fine},
  };
  return numbers;
}

const std::vector<TCutPostDlg::TCheck>& TCutPostDlg::Checks() {
  // A row's position is its index in Checked. Showing and storing loop over this table, so a new
  // on/off byte needs a row here and no other code in them.
  static const std::vector<TCheck> checks = {
      {"ParmArcIn", ParmArcIn, 0x202030},          {"ParmOfset", ParmOfset, 0x202040},
      {"ParmSeqence", ParmSeqence, 0x202050},      {"ParmG92", ParmG92, 0x202060},
      {"ParmFloat", ParmFloat, 0x202070},          {"ParmEsc", ParmEsc, 0x202080},
      {"ParmONo", ParmONo, 0x202090},              {"ParmCanLocate", ParmCanLocate, 0x202100},
      {"ParmDivOut", ParmDivOut, 0x202110},        {"ParmROut", ParmROut, 0x202120},
      {"ParmStopCode", ParmStopCode, 0x202130},    {"ParmSpecOut", ParmSpecOut, 0x202140},
      {"WorkNoOut", WorkNoOut, 0x202150},          {"G40G00", G40G00, 0x202160},
      {"WorkHeightOption", WorkHeightOption, 0x202190}, {"G51G52", G51G52, 0x202210},
      {"ParmCenterOnly", ParmCenterOnly, 0x203060}, {"ParmRetCancel", ParmRetCancel, 0x203080},
      {"ParmFirstM01Cancel", ParmFirstM01Cancel, 0x203100},
  };
  return checks;
}

// The vectors get their length from the tables here, and the loops that show and store rely on it.
// Construction, which happens on the first CutPostDlg() call, also sets the job's material to 0.
TCutPostDlg::TCutPostDlg() : NumberText(Numbers().size()), Checked(Checks().size()) {
  CamJob().CurrentMaterial = 0;
  MaterialNoLabel = LookupMessage(kTxtMaterialNo, platform::Utf8ToCp932("材質:")) + "0";
}

std::function<void(TCutPostDlg&)>& TCutPostDlg::Presenter() {
  static std::function<void(TCutPostDlg&)> presenter;
  return presenter;
}

TCutPostDlg& CutPostDlg() {
  static TCutPostDlg dlg;
  return dlg;
}

void TCutPostDlg::ShowMaterialNumber() {
  // The number comes from TrackBar, so TrackBar has to be set before this is called.
  MaterialNoLabel = LookupMessage(kTxtMaterialNo, platform::Utf8ToCp932("材質:")) + std::to_string(TrackBar);
}

void TCutPostDlg::NewPostRecord(const std::string& path) {
  // The path stays as chosen: on this file system its case names another file.
  Caption = path;
  // Has to come before ShowPostRecord, which reads the record and the current material that this
  // resets.
  NewCutPostRecord();
  MaterialNameEdit.clear();
  for (std::string& p : Parm) p.clear();
  // Both follow the reset of CurrentMaterial to 0. With an old LastPosition of 3, a move to
  // material 3 would be taken as no change and its texts would not appear.
  LastPosition = TrackBar = 0;
  ShowMaterialNumber();
  ShowPostRecord();
}

bool TCutPostDlg::LoadPostFile(const std::string& path) {
  std::string converted;
  const TCutPostLoad r = LoadCutPostFile(path, &converted);
  if (r == TCutPostLoad::Refused) return false;
  // After a conversion the caption is the .CP8 path, so save-and-exit writes there and not over
  // the old file.
  Caption = r == TCutPostLoad::Converted ? converted : path;
  LastPosition = TrackBar = 0;
  ShowMaterialNumber();
  ShowPostRecord();
  return true;
}

// Shown lines lose their slot numbers: slots "A", "", "B" appear as two lines, and the next store
// puts "B" in slot 1 and empties slot 2.
void TCutPostDlg::ShowNameAndBlocks() {
  const TCutPostRecord& r = CutPostRecord();
  const int m = CamJob().CurrentMaterial;
  MaterialNameEdit = r.MaterialName(m);
  for (int b = 0; b < 7; ++b) {
    std::string& t = Parm[size_t(b)];
    t.clear();
    for (int j = 0; j < 5; ++j) {
      const std::string line = r.BlockLine(b, m, j);
      if (line.empty()) continue;  // empty slots close up
      if (!t.empty()) t += "\r\n";
      t += line;
    }
  }
}

void TCutPostDlg::ShowPostRecord() {
  const TCutPostRecord& r = CutPostRecord();
  ShowNameAndBlocks();
  Option1 = r.Option(1);
  Option2 = r.Option(2);
  for (int k = 0; k < 5; ++k) {
    ValMsg[size_t(k)] = r.ValMsg(k);
    ValDef[size_t(k)] = r.ValDef(k);
  }
  for (size_t i = 0; i < Numbers().size(); ++i) NumberText[i] = Shortest(r.Double(Numbers()[i].Offset));
  for (size_t i = 0; i < Checks().size(); ++i) Checked[i] = r.Flag(Checks()[i].Offset);
  // Digits 2, 3 and 4 become choices 0, 1 and 2. An odd stored value such as 9 counts as 3 and
  // selects 1.
  ParmFloatRound = r.DigitsInUse() - 2;
  // The plain name is this dialog's member; the qualified one is the byte's offset in the record.
  ParmExt = r.Byte(cutpost::ParmExt);
  ParmAnglCode = r.Byte(cutpost::ParmAnglCode);
}

// Writes to the job's CurrentMaterial, so it must run while that is still the material whose texts
// are in the edits.
void TCutPostDlg::StorePostRecord() {
  TCutPostRecord& r = CutPostRecord();
  const int m = CamJob().CurrentMaterial;
  r.SetMaterialName(m, MaterialNameEdit);
  for (int b = 0; b < 7; ++b) {
    const std::vector<std::string> lines = Lines(Parm[size_t(b)]);
    // Slots without a line are emptied, so deleted lines do not stay in the record; lines after
    // the fifth are not stored.
    for (int j = 0; j < 5; ++j) r.SetBlockLine(b, m, j, size_t(j) < lines.size() ? lines[size_t(j)] : std::string());
  }
}

void TCutPostDlg::TrackBarChange(int32_t position) {
  TrackBar = position;
  if (position == LastPosition || position < 0 || position > 9) return;
  // The order matters. Going from 0 to 3, the edits are first stored under 0, then the material
  // becomes 3 and its texts are shown. Switching first would write the texts of material 0 over
  // those of material 3.
  StorePostRecord();
  CamJob().CurrentMaterial = position;
  ShowMaterialNumber();
  // Only the material's own controls change: edits on the other pages stay as typed.
  ShowNameAndBlocks();
  LastPosition = position;
}

void TCutPostDlg::StoreWholeDialog(bool saveAs) {
  TCutPostRecord& r = CutPostRecord();
  std::memcpy(r.Bytes.data(), kMagic, sizeof kMagic);
  // Storing the current material is enough, since TrackBarChange has stored each one that was
  // left.
  StorePostRecord();
  for (int k = 0; k < 5; ++k) {
    r.SetValMsg(k, ValMsg[size_t(k)]);
    r.SetValDef(k, ValDef[size_t(k)]);
  }
  r.SetOption(1, Option1);
  r.SetOption(2, Option2);
  for (size_t i = 0; i < Checks().size(); ++i) r.SetByte(Checks()[i].Offset, Checked[i] ? 1 : 0);
  // The reverse of the display: choices 0 to 2 become 2 to 4, and a choice outside them, such as
  // -1, is first brought to the nearest.
  r.SetByte(Digits, uint8_t(std::clamp(ParmFloatRound, 0, 2) + 2));
  r.SetByte(cutpost::ParmExt, uint8_t(std::clamp(ParmExt, 0, 4)));
  r.SetByte(cutpost::ParmAnglCode, uint8_t(std::clamp(ParmAnglCode, 0, 1)));
  for (size_t i = 0; i < Numbers().size(); ++i) {
    const TNumber& n = Numbers()[i];
    r.SetDouble(n.Offset, saveAs ? ParseFloatInRange(NumberText[i], n.AsMin, n.AsMax, n.AsDef)
                                 : ParseFloatInRange(NumberText[i], n.ExitMin, n.ExitMax, n.ExitDef));
  }
}

// The edits go into the shared record before the write, so they stay there even when the file
// cannot be written.
bool TCutPostDlg::SaveExitButtonClick() {
  StoreWholeDialog(false);
  // A post that could not be written keeps the dialog open, so nothing typed is lost.
  return SaveCutPostFile(Caption);
}

bool TCutPostDlg::SaveAsButtonClick() {
  const std::string path = platform::Ui().ChooseSaveFile(
      "", platform::JoinPath(platform::ProgramFolder(), "POST"), "",
      {{"CUT POST Ver8 Format (*.CP8)", "*.CP8"}});
  if (path.empty()) return false;
  std::string target = path;
  // The extension is added before the check for an existing file, so the question is asked about
  // the name really written: "part" is checked as "part.CP8".
  if (platform::ExtractFileExt(target).empty()) target += ".CP8";
  if (platform::FileExists(target) &&
      platform::MessageBox(target + platform::Utf8ToCp932(" 上書きしますか？"), LookupMessage(0x10, ""),
                           platform::MsgButtons::YesNo, platform::MsgIcon::Question) != platform::MsgResult::Yes)
    return false;
  // Stored only after the file choice and the overwrite question, so cancelling either leaves the
  // record as it was.
  StoreWholeDialog(true);
  if (!SaveCutPostFile(target)) return false;
  // From here on save-and-exit writes to the new file; after a failed write the caption keeps the
  // old path.
  Caption = target;
  return true;
}

bool EditCutPost(const std::string& path, bool exists) {
  TCutPostDlg& d = CutPostDlg();
  if (exists) {
    if (!d.LoadPostFile(path)) return false;
  } else {
    d.NewPostRecord(path);
  }
  d.FormShow();
  // Without a presenter the record has still been loaded or made new, and the result is true.
  if (TCutPostDlg::Presenter()) TCutPostDlg::Presenter()(d);
  return true;
}

// ---------------------------------------------------------------- coreless

void TCoreInfoDlg::FormShow() {
  // Fills the four edits from the record again, which drops texts left from an earlier showing
  // that were not stored.
  const TCutPostRecord& r = CutPostRecord();
  CoreHoleSizeEdit = Shortest(r.Double(cutpost::CoreHoleSizeEdit));
  CoreStepEdit = Shortest(r.Double(cutpost::CoreStepEdit));
  CoreOffsetEdit = Shortest(r.Double(cutpost::CoreOffsetEdit));
  CoreThickEdit = Shortest(r.Double(cutpost::CoreThickEdit));
}

bool TCoreInfoDlg::OkBtnClick() {
  struct TCheckRow {
    const std::string* Text;
    double Min, Max;
    const char* Message;
    size_t Offset;
  };
  // Each row ties a text to its range, message and record offset. Both loops below run over the
  // rows in this order, so the first faulty row decides which message appears.
  const TCheckRow rows[] = {
      {&CoreHoleSizeEdit, 0.1, 30.0, "開始穴径がおかしい。(0.1～30.0）", cutpost::CoreHoleSizeEdit},
      {&CoreStepEdit, 0.01, 1.0, "ステップ量がおかしい。(0.01～1.0）", cutpost::CoreStepEdit},
      {&CoreOffsetEdit, 0.01, 1.0, "オフセットの値がおかしい。(0.01～1.0）", cutpost::CoreOffsetEdit},
      {&CoreThickEdit, 0.0, 1.0, "仕上げ代の値がおかしい。(0～1.0）", cutpost::CoreThickEdit},
  };
  double values[4];
  // All four values are checked before one is stored. With a hole size of 3 and a step of 0.005,
  // the step message appears and the hole size is not stored either. The negated range test also
  // turns away a NaN.
  for (size_t i = 0; i < 4; ++i) {
    // A text that is no number is that value's fault, said with its own message.
    if (!platform::ParseReal(*rows[i].Text, values[i]) || !(values[i] >= rows[i].Min && values[i] <= rows[i].Max)) {
      ShowOperationErrorText(platform::Utf8ToCp932(rows[i].Message));
      return false;
    }
  }
  for (size_t i = 0; i < 4; ++i) CutPostRecord().SetDouble(rows[i].Offset, values[i]);
  return true;
}

// ---------------------------------------------------------------- taper angle

void TAnglCalcDlg::Edit1Change() {
  const double t = ParseFloatLimited(Edit1), o = ParseFloatLimited(Edit2), c = ParseFloatLimited(Edit3);
  // With a zero among the inputs the earlier results stay in Edit4 and Edit5.
  if (t == 0 || o == 0 || c == 0) return;
  const double d = t * t + (o - c) * (o - c);
  // The squares of very small inputs can underflow to 0, which would make the division below 0 by
  // 0.
  if (d == 0) return;
  // For positive T this is the angle whose tangent is |O - C| / T. With T = 4, O = 5, C = 2, d is
  // 25, the arcsine of 0.8 is 53.1301 degrees and the result 36.8699. Squaring drops the sign of O
  // - C, so swapping O and C changes nothing.
  const double angle = 90.0 - std::asin(t / std::sqrt(d)) * 180.0 / M_PI;
  const std::string deg = "\xDF";                     // the half-width mark used as degree sign
  const std::string minute = "\x81\x8C", second = "\x81\x8D";  // ′ ″
  Edit4 = platform::FormatFixed(angle, 8) + deg;
  // Splits the angle into degrees, minutes and seconds: 36.8699 gives 36, the rest times 60 gives
  // 52.19, so 52 minutes, and 0.1939 times 60 gives 11.6 seconds.
  const double whole = std::trunc(angle);
  const double minutes = (angle - whole) * 60.0;
  const double wholeMin = std::trunc(minutes);
  const double seconds = (minutes - wholeMin) * 60.0;
  Edit5 = std::to_string(int64_t(whole)) + deg + std::to_string(int64_t(wholeMin)) + minute +
          platform::FormatFixed(seconds, 1) + second;
}

TCoreInfoDlg& CoreInfoDlg() {
  static TCoreInfoDlg dlg;
  return dlg;
}
TAnglCalcDlg& AnglCalcDlg() {
  // One object serves the whole run and nothing here resets it, so its inputs and results are
  // still there at the next showing.
  static TAnglCalcDlg dlg;
  return dlg;
}
std::function<bool(TCoreInfoDlg&)>& CoreInfoPresenter() {
  // Being local to the function, the holder is built on the first call, so it can be set at any
  // point of start-up through the returned reference.
  static std::function<bool(TCoreInfoDlg&)> presenter;
  return presenter;
}
std::function<void(TAnglCalcDlg&)>& AnglCalcPresenter() {
  static std::function<void(TAnglCalcDlg&)> presenter;
  return presenter;
}
