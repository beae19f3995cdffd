// The MILL post dialog's logic: base page, tool register and process register.
#include "cam/MillPostDialog.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "platform/AtomicWriter.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

namespace cam {
namespace {
// Keeps a MILL post in two forms, the binary record Rec and the typed texts of three pages, and
// moves values between them. Base page values reach Rec only through SaveMillPost, while tool and
// process pages go through a Store and Show pair on the current slot. Handlers that switch slots
// store first, change the current index, then show, because a later store writes whatever the page
// holds into the current slot. Grid rows are slot plus one, since row 0 is the heading. After a
// load, FormShow must run to relabel the grids and fill the two register pages.
constexpr int32_t kTxtCannotOpen = 0x300500, kTxtOldPost = 0x300510, kTxtCannotReopen = 0x300520;
constexpr int32_t kTxtForeign = 0x300530, kTxtSaveFailed = 0x300540, kTxtSubproNotInt = 0x300545;
constexpr int32_t kTxtOverwrite = 0x300550, kTxtFileNotOpened = 0x300560, kTxtListDone = 0x300570;
constexpr int32_t kTxtDeleteTool = 0x300580, kTxtNoFreeSlot = 0x300590, kTxtMoveTo = 0x300600;
constexpr int32_t kTxtOutOfRange = 0x300610, kTxtSlotNotInt = 0x300615, kTxtNotFree = 0x300620;
constexpr int32_t kTxtCopyTo = 0x300630, kTxtDeleteProcess = 0x300640;

void ErrorBox(int32_t id, const std::string& caption) {
  platform::MessageBox(LookupMessage(id), caption, platform::MsgButtons::Ok, platform::MsgIcon::Error);
}
// The bounds span nearly the whole double range, so the limits that matter are the ones
// SaveMillPost hands to InRangeOrDefault.
double LeadingNumber(const std::string& t) { return ParseFloatInRange(t, -1e308, 1e308, 0.0); }
double Limited(const std::string& t) { return ParseFloatLimited(t); }
int32_t LimitedInt(const std::string& t) { return ParseIntLimited(t); }
std::string Num(double v) { return platform::FormatReal(v); }
std::string Int(int64_t v) { return std::to_string(v); }
// Accepts an optional sign followed by digits alone: "-7" passes the scan, while "", "+", "12a"
// and "5 DRILL" are refused. Whether the value fits 32 bits is left to ParseInt32, whose answer is
// returned.
bool WholeInt(const std::string& t, int32_t& out) {
  // Decimal only, as the class library's conversion of a typed number.
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return false;
  return platform::ParseInt32(t, out);
}
std::string ChangeExtension(const std::string& path, const std::string& ext) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so the extension is appended: "A.B/JOB"
  // becomes "A.B/JOB.MP8", while "A/JOB.OLD" becomes "A/JOB.MP8".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}
}  // namespace

TMillPostDlg& MillPostDlg() {
  // Built on the first call, so the constructor's message lookups run then and not during static
  // initialisation.
  static TMillPostDlg dlg;
  return dlg;
}

// Each grid has 1025 rows: the heading in row 0 and slots 0 to 1023 in rows 1 to 1024. Page texts
// stay at their defaults until a post is created or opened.
TMillPostDlg::TMillPostDlg(MillPostRecord& rec) : Rec(rec), ToolGrid(1025), ProcGrid(1025) {
  ToolGrid[0] = LookupMessage(0x302010);
  ProcGrid[0] = LookupMessage(0x303010);
  Caption = LookupMessage(0x300000);
}

// ---------------------------------------------------------------- the post

void TMillPostDlg::NewMillPost(const std::string& path) {
  PostPath = path;
  Caption = platform::UpperCase(path);
  // These are starting texts for the four memo blocks. Like the other base page values set here,
  // they enter Rec only when SaveMillPost runs.
  Parm = {std::vector<std::string>{"%"}, {"M30", "%"}, {"M06", "TOOL"}, {"G91G00G30Y0Z0M19"}};
  // Assigning the whole array also empties the other nine materials, so none of the previous
  // post's names remain.
  Mat = {"SS410"};
  InitZ = "100.0", ApHight = "5.0", StndThick = "0.0", SubproOno = "100";
  ONo = SeqnNo = G43M01 = ROut = FloatOut = true;
  FloatRound = 1;
  OkumaModeCheck = false;
  HoleSubpro = 0;
  MacroSubpro = false;  // a new post never inherits the previous post's choice
  ToolOptimize = ToolListComment = WorkNoOut = M03S = StopCode = true;
  AtcMode = 0, Ext = 0;
  // Unlike the base page, the registers are cleared in Rec at once. CurrentTool is then set to 0
  // and shown, which replaces page texts that a later store would otherwise write into the cleared
  // slot.
  for (int k = 0; k < kMillSlots; ++k) ClearMillTool(k);
  CurrentTool = 0;
  ShowMillTool();
  for (int p = 0; p < kMillSlots; ++p) ClearMillProcess(p);
  CurrentProcess = 0;
  ShowMillProcess();
}

// Reads the whole file and lets its content, not its extension, decide the format. Both accepted
// kinds end up in Rec in the same layout, so the rest of the dialog doesn't need to know which one
// was read.
int32_t TMillPostDlg::LoadMillPost(const std::string& path) {
  std::string bytes;
  if (!platform::ReadFile(path, bytes)) {
    ShowOperationError(kTxtCannotOpen);
    return -1;
  }
  switch (MillPostKindOf(bytes)) {
    case TMillPostKind::V8:
      ReadMillPost8(Rec, bytes);
      return 1;
    case TMillPostKind::V73:
      platform::Beep();
      platform::MessageBox(LookupMessage(kTxtOldPost), MessageCaption, platform::MsgButtons::Ok,
                           platform::MsgIcon::Information);
      // Only the name the dialog will save under changes; the old file stays as it is.
      PostPath = ChangeExtension(PostPath.empty() ? path : PostPath, ".MP8");
      Caption = platform::UpperCase(PostPath);
      ConvertMillPost73(Rec, bytes);
      // The labels are taken from the converted record, so this loop has to come after
      // ConvertMillPost73.
      for (int k = 0; k < kMillSlots; ++k) ToolGrid[size_t(k) + 1] = ToolDisplayName(Rec, k);
      for (int p = 0; p < kMillSlots; ++p) ProcGrid[size_t(p) + 1] = Rec.Process(p).ProcName();
      return 1;
    default:
      ShowOperationError(kTxtForeign);
      return 0;
  }
}

int32_t TMillPostDlg::OpenMillPost(const std::string& path) {
  // Set before loading because the old-format branch of LoadMillPost derives the new save name
  // from PostPath and then replaces both it and the caption.
  PostPath = path;
  Caption = platform::UpperCase(path);
  const int32_t r = LoadMillPost(path);
  // A refused file is not replaced by a new post under its name: saving would destroy it.
  if (r == 1) FillBasePage();
  return r;
}

// Copies the header of Rec into the base page fields; SaveMillPost is the reverse direction, and a
// new header field has to be added to both.
void TMillPostDlg::FillBasePage() {
  for (int b = 0; b < 4; ++b) {
    Parm[size_t(b)].clear();
    for (int l = 0; l < 10; ++l)
      if (std::string t = Rec.Parm(b, l); !t.empty()) Parm[size_t(b)].push_back(t);
  }
  for (int m = 0; m < 10; ++m) Mat[size_t(m)] = Rec.Mat(m);
  InitZ = Num(Rec.InitZ()), ApHight = Num(Rec.ApHight()), StndThick = Num(Rec.StndThick());
  SubproOno = Int(Rec.SubproOno());
  ONo = Rec.ONo(), SeqnNo = Rec.SeqnNo(), G43M01 = Rec.G43M01(), ROut = Rec.ROut(), FloatOut = Rec.FloatOut();
  OkumaModeCheck = Rec.OkumaModeCheck(), MacroSubpro = Rec.MacroSubpro(), ToolOptimize = Rec.ToolOptimize();
  ToolListComment = Rec.ToolListComment(), WorkNoOut = Rec.WorkNoOut(), M03S = Rec.M03S(), StopCode = Rec.StopCode();
  HoleSubpro = Rec.HoleSubpro(), AtcMode = Rec.AtcMode(), Ext = Rec.Ext();
  // The record holds the item index plus 2, so a stored 3 selects item 1. SaveMillPost adds the 2
  // back.
  FloatRound = int32_t(Rec.FloatRound()) - 2;
}

bool TMillPostDlg::SaveMillPost() {
  int32_t ono = 0;
  // Checked before the first setter runs, so a refused number leaves the header exactly as it was.
  if (!WholeInt(SubproOno, ono)) {
    ShowOperationError(kTxtSubproNotInt);
    return false;
  }
  // All ten lines of each block are written, with an empty text past the memo's end; otherwise
  // lines deleted in the memo would survive in the record. Memo lines after the tenth are not
  // stored.
  for (int b = 0; b < 4; ++b)
    for (int l = 0; l < 10; ++l)
      Rec.SetParm(b, l, size_t(l) < Parm[size_t(b)].size() ? Parm[size_t(b)][size_t(l)] : std::string());
  for (int m = 0; m < 10; ++m) Rec.SetMat(m, Mat[size_t(m)]);
  Rec.SetInitZ(InRangeOrDefault(LeadingNumber(InitZ), 1, 1000, 100));
  Rec.SetApHight(InRangeOrDefault(LeadingNumber(ApHight), 1, 100, 100));
  Rec.SetStndThick(InRangeOrDefault(LeadingNumber(StndThick), 0, 100, 0.1));
  Rec.SetSubproOno(ono);
  Rec.SetONo(ONo), Rec.SetSeqnNo(SeqnNo), Rec.SetG43M01(G43M01), Rec.SetROut(ROut), Rec.SetFloatOut(FloatOut);
  Rec.SetFloatRound(uint8_t(FloatRound + 2));
  Rec.SetOkumaModeCheck(OkumaModeCheck), Rec.SetHoleSubpro(uint8_t(HoleSubpro)), Rec.SetMacroSubpro(MacroSubpro);
  Rec.SetToolOptimize(ToolOptimize), Rec.SetToolListComment(ToolListComment), Rec.SetWorkNoOut(WorkNoOut);
  Rec.SetM03S(M03S), Rec.SetAtcMode(uint8_t(AtcMode)), Rec.SetExt(uint8_t(Ext)), Rec.SetStopCode(StopCode);
  Rec.SetMagic8();
  return true;
}

// Brings the register pages in line with Rec, starting both at slot 0. It doesn't store first, so
// texts on those two pages that were not yet stored are replaced.
void TMillPostDlg::FormShow() {
  PageIndex = 0;
  for (int k = 0; k < kMillSlots; ++k) ToolGrid[size_t(k) + 1] = ToolDisplayName(Rec, k);
  CurrentTool = 0;
  MatLabel = Mat;
  ShowMillTool();
  for (int p = 0; p < kMillSlots; ++p) ProcGrid[size_t(p) + 1] = Rec.Process(p).ProcName();
  RefreshToolNoItems();
  CurrentProcess = 0;
  ShowMillProcess();
}

void TMillPostDlg::RefreshToolNoItems() {
  // The first item "0" means no tool. The others are the 1-based number, a blank and the name,
  // such as "3 DRILL", and ToolNoChange relies on that blank to split them.
  ToolNoItems = {"0"};
  for (int k = 0; k < kMillSlots; ++k)
    if (Rec.Tool(k).ToolType() != -1) ToolNoItems.push_back(Int(k + 1) + " " + ToolDisplayName(Rec, k));
}

void TMillPostDlg::ChangePage(int32_t page) {
  // The page being left is stored while PageIndex still names it. Leaving the base page stores
  // nothing; its values wait for SaveMillPost.
  if (PageIndex == 1) StoreMillTool();
  if (PageIndex == 2) StoreMillProcess();
  PageIndex = page;
  // The materials may have been retyped on the base page, so the tool page's labels are copied
  // again on each entry.
  if (page == 1) MatLabel = Mat;
  if (page == 2) {
    // The process page shows names looked up in the tool register, so the tool page is written to
    // Rec before ShowMillProcess reads it, whichever page was open before.
    StoreMillTool();
    ShowMillProcess();
  }
}

bool TMillPostDlg::SaveEndButtonClick() {
  // The base page goes first because it is the only store that can refuse; on refusal neither
  // register page has been stored and no file is touched.
  if (!SaveMillPost()) return false;
  StoreMillTool();
  StoreMillProcess();
  int err = 0;
  // The file is the raw byte image of Rec, so everything has to be in the record before this call.
  if (!platform::WriteFileAtomically(PostPath, std::string_view(reinterpret_cast<const char*>(Rec.Bytes.data()),
                                                                 Rec.Bytes.size()), &err)) {
    ShowOperationError(kTxtSaveFailed);
    return false;  // the dialog stays open, so nothing typed is lost
  }
  return true;
}

bool TMillPostDlg::SaveAsButttonClick() {
  if (!SaveMillPost()) return false;
  StoreMillTool();
  StoreMillProcess();
  std::string path = platform::Ui().ChooseSaveFile(
      "", platform::ProgramFolder() + "/POST", "", {{"MILL POST Ver8 Format (*.MP8)", "*.MP8"}});
  if (path.empty()) return false;
  const size_t slash = path.find_last_of("/\\");
  // The dot is searched for only after the last slash, so a folder such as "A.B" doesn't count.
  // Any extension the user typed is kept; "JOB" becomes "JOB.MP8".
  if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) path += ".MP8";
  // Asked after the extension is added, so that the question concerns the file that will really be
  // written.
  if (platform::FileExists(path) &&
      platform::MessageBox(path + "  " + LookupMessage(kTxtOverwrite), MessageCaption, platform::MsgButtons::YesNo,
                           platform::MsgIcon::Question) != platform::MsgResult::Yes)
    return false;
  if (!platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(Rec.Bytes.data()),
                                                             Rec.Bytes.size()))) {
    ShowOperationError(kTxtFileNotOpened);
    return false;
  }
  // The dialog takes on the new name only after a successful write; after a cancel or a failure,
  // the next save still goes to the old path.
  PostPath = path;
  Caption = platform::UpperCase(path);
  return true;
}

// ---------------------------------------------------------------- tools

void TMillPostDlg::StoreMillTool() {
  if (!MillPostRecord::ValidSlot(CurrentTool)) return;
  MillToolRecord t = Rec.Tool(CurrentTool);
  // Only types 0 to 19 are kept; anything else is stored as -1, the value that marks a slot as
  // having no tool.
  t.SetToolType(int8_t(ToolType >= 0 && ToolType < 20 ? ToolType : -1));
  t.SetAddition(Addition);
  t.SetDia(Limited(Dia)), t.SetL1(Limited(L1)), t.SetL2(Limited(L2));
  t.SetTCode(int16_t(LimitedInt(TCode))), t.SetHCode(int16_t(LimitedInt(HCode)));
  t.SetDCode(int16_t(LimitedInt(DCode))), t.SetMCode(int16_t(LimitedInt(MCode))), t.SetM2(int16_t(LimitedInt(M2)));
  t.SetForwardMCheckBox(ForwardMCheckBox);
  t.SetG1(int16_t(LimitedInt(G1))), t.SetG2(int16_t(LimitedInt(G2)));
  t.SetQ1(Limited(Q1)), t.SetQ2(Limited(Q2)), t.SetChange(Limited(Change));
  t.SetPCode(LimitedInt(PCode));
  for (int m = 0; m < 10; ++m) {
    t.SetS(m, uint16_t(LimitedInt(S[size_t(m)])));
    t.SetF(m, uint16_t(LimitedInt(F[size_t(m)])));
  }
  t.SetFminCheckBox(FminCheckBox);
  t.SetXYStep(Limited(XYStep)), t.SetZStep(Limited(ZStep));
  const double h = Limited(HelicalFac);
  // Factors below 0.5 count as unset and become 1.0: 0.3 is stored as 1.0, 0.5 stays. ShowMillTool
  // applies the same limit to what it reads.
  t.SetHelicalFac(h < 0.5 ? 1.0 : h);
  t.SetZOver(LimitedInt(ZOver));
  t.SetSync(uint8_t(Sync));
  ToolGrid[size_t(CurrentTool) + 1] = ToolDisplayName(Rec, CurrentTool);
}

void TMillPostDlg::ShowMillTool() {
  if (!MillPostRecord::ValidSlot(CurrentTool)) return;
  const MillToolRecord t = Rec.Tool(CurrentTool);
  ToolType = t.ToolType();
  Addition = t.Addition();
  Dia = Num(t.Dia()), L1 = Num(t.L1()), L2 = Num(t.L2());
  TCode = Int(t.TCode()), HCode = Int(t.HCode()), DCode = Int(t.DCode()), MCode = Int(t.MCode()), M2 = Int(t.M2());
  ForwardMCheckBox = t.ForwardMCheckBox();
  G1 = Int(t.G1()), G2 = Int(t.G2());
  Q1 = Num(t.Q1()), Q2 = Num(t.Q2()), Change = Num(t.Change());
  PCode = Int(t.PCode());
  for (int m = 0; m < 10; ++m) S[size_t(m)] = Int(t.S(m)), F[size_t(m)] = Int(t.F(m));
  FminCheckBox = t.FminCheckBox();
  XYStep = Num(t.XYStep()), ZStep = Num(t.ZStep());
  HelicalFac = Num(t.HelicalFac() < 0.5 ? 1.0 : t.HelicalFac());
  ZOver = Int(t.ZOver());
  Sync = t.Sync();
  // A stored value of 5 or more is shown as the ticked Fmin box with Sync item 0. The next
  // StoreMillTool writes it back in that form.
  if (Sync >= 5) {
    FminCheckBox = true;
    Sync = 0;
  }
}

// Empties the slot and its grid label but not the page. A caller clearing the current slot must
// call ShowMillTool afterwards, or the next store would put the old texts back.
void TMillPostDlg::ClearMillTool(int32_t index) {
  if (!MillPostRecord::ValidSlot(index)) return;
  Rec.ClearTool(index);
  ToolGrid[size_t(index) + 1].clear();
}

void TMillPostDlg::CopyMillTool(int32_t from, int32_t to) {
  if (!MillPostRecord::ValidSlot(from) || !MillPostRecord::ValidSlot(to)) return;
  Rec.CopyTool(from, to);
  ToolGrid[size_t(to) + 1] = ToolDisplayName(Rec, from);
}

void TMillPostDlg::ToolGridSelectCell(int32_t row) {
  if (SelectionLock || row < 1 || row > kMillSlots) return;
  // The page still holds the previously selected tool, so it is stored before CurrentTool moves to
  // the new row.
  StoreMillTool();
  CurrentTool = row - 1;
  ShowMillTool();
}

void TMillPostDlg::ToolDelButtonClick() {
  if (platform::MessageBox(LookupMessage(kTxtDeleteTool), MessageCaption, platform::MsgButtons::OkCancel,
                           platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return;
  ClearMillTool(CurrentTool);
  ShowMillTool();
}

// Proposes the lowest free slot, then accepts any empty one the user types. The user sees 1-based
// numbers and the result is 0-based: typing 12 returns 11. Cancelling returns -1 without a
// message; each refusal shows its own.
int32_t TMillPostDlg::AskTargetSlot(bool tool, bool copy) {
  int32_t free = -1;
  // A tool slot is free when its type is -1, a process slot when its name is empty. The loop ends
  // at the first hit.
  for (int k = 0; k < kMillSlots && free < 0; ++k)
    if (tool ? Rec.Tool(k).ToolType() == -1 : Rec.Process(k).ProcName().empty()) free = k;
  if (free < 0) {
    ErrorBox(kTxtNoFreeSlot, MessageCaption);
    return -1;
  }
  const std::optional<std::string> answer =
      platform::Ui().InputBox(MessageCaption, LookupMessage(copy ? kTxtCopyTo : kTxtMoveTo), Int(free + 1));
  if (!answer) return -1;
  int32_t n = 0;
  if (!WholeInt(*answer, n)) {
    ErrorBox(kTxtSlotNotInt, MessageCaption);
    return -1;
  }
  if (n < 1 || n > kMillSlots) {
    ErrorBox(kTxtOutOfRange, MessageCaption);
    return -1;
  }
  // The typed slot is judged by its grid label, whose row equals the 1-based number, so the labels
  // must be kept in step with Rec.
  if (!(tool ? ToolGrid : ProcGrid)[size_t(n)].empty()) {
    ErrorBox(kTxtNotFree, MessageCaption);
    return -1;
  }
  return n - 1;
}

namespace {
// Steps refer to tools by 1-based number, so when a tool goes from slot 4 to slot 9, every step
// holding 5 is changed to 10. All ten steps of each process are checked, used or not.
void RenumberSteps(MillPostRecord& rec, int32_t fromSlot, int32_t toSlot) {
  for (int p = 0; p < kMillSlots; ++p) {
    MillProcessRecord q = rec.Process(p);
    for (int s = 0; s < 10; ++s)
      if (q.ToolNo(s) == fromSlot + 1) q.SetToolNo(s, int16_t(toSlot + 1));
  }
}
}  // namespace

void TMillPostDlg::ToolMoveButtonClick() {
  StoreMillTool();  // what was typed on the page moves with the tool
  const int32_t to = AskTargetSlot(true, false);
  if (to < 0) return;
  RenumberSteps(Rec, CurrentTool, to);
  CopyMillTool(CurrentTool, to);
  // Cleared only after the copy has been made. CurrentTool stays on the emptied slot, and showing
  // it blanks the page so that a later store doesn't bring the tool back there.
  ClearMillTool(CurrentTool);
  ShowMillTool();
}

void TMillPostDlg::ToolCopyButtonClick() {
  StoreMillTool();
  const int32_t to = AskTargetSlot(true, true);
  if (to < 0) return;
  CopyMillTool(CurrentTool, to);
}

void TMillPostDlg::ToolGridDragDrop(int32_t source, int32_t target, bool ctrl) {
  if (source < 1 || source > kMillSlots || target < 1 || target > kMillSlots || source == target) return;
  if (!ToolGrid[size_t(target)].empty()) {
    platform::Beep();
    return;
  }
  // The dragged row may be the tool being edited, so its typed values have to reach Rec before the
  // copy is taken.
  StoreMillTool();
  CopyMillTool(source - 1, target - 1);
  CurrentTool = target - 1;
  ShowMillTool();
  RenumberSteps(Rec, source - 1, target - 1);
  if (!ctrl) ClearMillTool(source - 1);
}

std::string TMillPostDlg::ToolListText() const {
  // The list runs to the last slot with a tool, and empty slots in between are printed too. With
  // an empty register `last` stays 0 and one row is still printed.
  int last = 0;
  for (int k = 0; k < kMillSlots; ++k)
    if (Rec.Tool(k).ToolType() != -1) last = k;
  // 151 is the width of a row: 51 characters for the number, name, codes, G1, Q1, G2 and Q2, plus
  // ten S and F pairs of 10 each. Change it together with the formats below.
  const std::string hyphens(151, '-');
  std::string out = std::string(11, ' ') + "PELVORO32 POST PROCESSOR TOOL LIST (" + Caption + ")\n";
  out += " NO     SPEC      T   H   D   M  G1  Q1    G2  Q2     S1   F1   S2   F2   S3   F3   S4   F4   S5   F5   "
         "S6   F6   S7   F7   S8   F8   S9   F9  S10  F10\n";
  out += hyphens + "\n";
  char buf[512];
  for (int k = 0; k <= last; ++k) {
    const MillToolRecord t = Rec.Tool(k);
    int n = std::snprintf(buf, sizeof buf, "%04i %-10s %3i %3i %3i %3i %3i %5.2f %3i %5.2f", k + 1,
                          ToolDisplayName(Rec, k).c_str(), t.TCode(), t.HCode(), t.DCode(), t.MCode(), t.G1(),
                          t.Q1(), t.G2(), t.Q2());
    // snprintf returns the length the full text would need, or a negative value on error, so it is
    // clamped to 0 to 511 before being used as the length of what `buf` holds.
    std::string line(buf, size_t(std::max(0, std::min(n, int(sizeof buf) - 1))));
    for (int m = 0; m < 10; ++m) {
      std::snprintf(buf, sizeof buf, " %4i %4i", int(t.S(m)), int(t.F(m)));
      line += buf;
    }
    out += line + "\n";
    if ((k + 1) % 10 == 0) out += hyphens + "\n";
  }
  return out;
}

void TMillPostDlg::ToolListDeroClick() {
  LastList = ToolListText();
  if (SendToEditor) SendToEditor(LastList);
  platform::MessageBox(LookupMessage(kTxtListDone), MessageCaption, platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

// ---------------------------------------------------------------- processes

void TMillPostDlg::StoreMillProcess() {
  if (!MillPostRecord::ValidSlot(CurrentProcess)) return;
  MillProcessRecord q = Rec.Process(CurrentProcess);
  q.SetProcName(ProcName);
  for (int s = 0; s < 10; ++s) {
    int32_t n = 0;
    // Text that is not a whole number is stored as 0, no tool. An item such as "5 DRILL" would
    // fail here too, which is why ToolNoChange and ToolNoExit cut the box down to the number.
    if (!WholeInt(ToolNo[size_t(s)], n)) n = 0;
    q.SetToolNo(s, int16_t(n));
    q.SetRapid(s, Limited(Rapid[size_t(s)]));
    q.SetDepth(s, Limited(Depth[size_t(s)]));
    q.SetG99(s, G99[size_t(s)]);
    q.SetTopOn(s, TopOn[size_t(s)]);
    q.SetMac(s, Mac[size_t(s)]);
  }
  ProcGrid[size_t(CurrentProcess) + 1] = ProcName;
}

void TMillPostDlg::ShowMillProcess() {
  if (!MillPostRecord::ValidSlot(CurrentProcess)) return;
  const MillProcessRecord q = Rec.Process(CurrentProcess);
  ProcName = q.ProcName();
  for (int s = 0; s < 10; ++s) {
    const int n = q.ToolNo(s);
    ToolNo[size_t(s)] = Int(n);
    // The step's number is 1-based and ToolDisplayName takes a 0-based slot, so 3 looks up slot 2.
    // A 0 gets an empty name without a lookup.
    ToolName[size_t(s)] = n == 0 ? std::string() : ToolDisplayName(Rec, n - 1);
    Rapid[size_t(s)] = Num(q.Rapid(s));
    Depth[size_t(s)] = Num(q.Depth(s));
    G99[size_t(s)] = q.G99(s);
    TopOn[size_t(s)] = q.TopOn(s);
    Mac[size_t(s)] = q.Mac(s);
  }
}

void TMillPostDlg::ClearMillProcess(int32_t index) {
  if (!MillPostRecord::ValidSlot(index)) return;
  Rec.ClearProcess(index);
  ProcGrid[size_t(index) + 1].clear();
}

void TMillPostDlg::CopyMillProcess(int32_t from, int32_t to) {
  if (!MillPostRecord::ValidSlot(from) || !MillPostRecord::ValidSlot(to)) return;
  Rec.CopyProcess(from, to);
  ProcGrid[size_t(to) + 1] = Rec.Process(from).ProcName();
}

// Splits a chosen item at its first blank: "3 DRILL" leaves "3" in the box and puts "DRILL" in the
// name. A bare number other than "0" has no blank, and then the name stays as it was.
void TMillPostDlg::ToolNoChange(int32_t step) {
  if (step < 0 || step > 9) return;
  std::string& box = ToolNo[size_t(step)];
  if (box == "0") {
    ToolName[size_t(step)].clear();
    return;
  }
  const size_t blank = box.find(' ');
  if (blank == std::string::npos) return;
  ToolName[size_t(step)] = box.substr(blank + 1);
  box.resize(blank);
}

// Cuts the box at the first blank when it is left, without touching the name, so StoreMillProcess
// finds a plain number.
void TMillPostDlg::ToolNoExit(int32_t step) {
  if (step < 0 || step > 9) return;
  std::string& box = ToolNo[size_t(step)];
  if (const size_t blank = box.find(' '); blank != std::string::npos) box.resize(blank);
}

void TMillPostDlg::ProcGridSelectCell(int32_t row) {
  if (SelectionLock || row < 1 || row > kMillSlots) return;
  StoreMillProcess();
  CurrentProcess = int16_t(row - 1);
  ShowMillProcess();
}

void TMillPostDlg::ProcDelButtonClick() {
  if (platform::MessageBox(LookupMessage(kTxtDeleteProcess), MessageCaption, platform::MsgButtons::OkCancel,
                           platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return;
  ClearMillProcess(CurrentProcess);
  // Shown again after clearing; otherwise the deleted process would still be on the page and the
  // next store would write it back.
  ShowMillProcess();
}

void TMillPostDlg::ProcMoveButtonClick() {
  // The copy is taken from Rec, so what was typed has to be stored first. Processes are not
  // referred to by number in the steps, so a move needs no renumbering as a tool move does.
  StoreMillProcess();
  const int32_t to = AskTargetSlot(false, false);
  if (to < 0) return;
  CopyMillProcess(CurrentProcess, to);
  ClearMillProcess(CurrentProcess);
  ShowMillProcess();
}

void TMillPostDlg::ProcCopyButtonClick() {
  StoreMillProcess();
  const int32_t to = AskTargetSlot(false, true);
  if (to < 0) return;
  CopyMillProcess(CurrentProcess, to);
}

void TMillPostDlg::ProcGridDragDrop(int32_t source, int32_t target, bool ctrl) {
  if (source < 1 || source > kMillSlots || target < 1 || target > kMillSlots || source == target) return;
  if (!ProcGrid[size_t(target)].empty()) {
    platform::Beep();
    return;
  }
  StoreMillProcess();
  CopyMillProcess(source - 1, target - 1);
  // The page follows the process to its new row before the source is cleared, so clearing can't
  // leave the page showing an emptied slot.
  CurrentProcess = int16_t(target - 1);
  ShowMillProcess();
  if (!ctrl) ClearMillProcess(source - 1);
}

std::string TMillPostDlg::ProcListText() const {
  const std::string hyphens(72, '-');
  std::string out = "    PELVORO32 POST PROCESSOR PROCESS LIST (" + Caption + ")\n";
  // The rest of the list is built as CP932 text, so the one symbol written as UTF-8 in the source
  // is converted before it is joined in.
  out += " NO   NAME SEQ   T     SPEC        R     FAC  G99 " + platform::Utf8ToCp932("∇") + " MACRO\n";
  out += hyphens + "\n";
  char buf[256];
  for (int p = 0; p < kMillSlots; ++p) {
    const MillProcessRecord q = Rec.Process(p);
    // Processes without a name count as empty and are left out, but the numbers printed are still
    // the slot numbers, so the list can have gaps.
    if (q.ProcName().empty()) continue;
    std::snprintf(buf, sizeof buf, "%04i ", p + 1);
    out += buf + q.ProcName() + "\n";
    for (int s = 0; s < q.StepCount(); ++s) {
      std::snprintf(buf, sizeof buf, "           %02i  %03i  %-10s  %5.2f  %5.2f  %1i  %1i  ", s + 1, int(q.ToolNo(s)),
                    ToolDisplayName(Rec, q.ToolNo(s) - 1).c_str(), q.Rapid(s), q.Depth(s), int(q.G99(s)),
                    int(q.TopOn(s)));
      // The macro text is joined as a string instead of going through `buf`, so its length is not
      // limited by the buffer.
      out += buf + q.Mac(s) + "\n";
    }
    out += hyphens + "\n";
  }
  return out;
}

void TMillPostDlg::ProcListDeroClick() {
  // LastList is filled before the callback is tried, so the text remains available even when no
  // editor is connected.
  LastList = ProcListText();
  if (SendToEditor) SendToEditor(LastList);
  platform::MessageBox(LookupMessage(kTxtListDone), MessageCaption, platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

}  // namespace cam
