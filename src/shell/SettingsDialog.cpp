/*
 * Holds the logic of the settings dialog apart from its widgets: tables that tie control names to
 * message ids and input fields, checks of the typed numbers, file and folder pickers, and the step
 * that puts accepted settings into force. FormCreate loads the settings at the start and builds
 * the script buttons from them. On OK, Confirm runs the typed texts through FirstBadNumber and
 * ParseDashLength, lets a copy of the settings take them, and only then assigns that copy to the
 * shared ConfigDlg() object and refreshes the main form. The pickers return their result or append
 * it to the caller's lines and leave the shared settings alone.
 */
#include "shell/SettingsDialog.h"

#include <algorithm>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "shell/MainForm.h"

namespace settings {

// Built on the first call and kept for the rest of the run, so callers may hold on to the returned
// reference.
const std::vector<TTabInfo>& Tabs() {
  static const std::vector<TTabInfo> tabs = {
      {"ViewTab", 0x13100},   {"ColorTab", 0x13300},  {"SystemTab", 0x13500}, {"PrintTab", 0x13600},
      {"LineTypeTab", 0x13700}, {"FoldaTab", 0x13800}, {"SymbolTab", 0x13900}, {"DimTab", 0x13A00},
      {"TextTab", 0x13B00},   {"ScriptTab", 0x13C00}, {"CompatibilityTab", 0x13D00}, {"CamTab", 0x13E00},
  };
  return tabs;
}

// Control names here are also the link to NumberFields, whose Label entries are looked up in this
// table. Renaming a control in one table alone makes its lookup give 0, and the message about a
// bad number then loses the field's name.
const std::vector<TCaptionInfo>& Captions() {
  static const std::vector<TCaptionInfo> captions = {
      {"Worn1Label", kTxtGreenNote},
      // 表示
      {"DefGridLabel", 0x13110}, {"ShowGridCheck", 0x13120}, {"ShowHintCheck", 0x13130},
      {"ShowPaperSizeCheck", 0x13140}, {"RememberWindowCheck", 0x13151}, {"MaxMainWindowCheck", 0x13150},
      {"MaxChildWindowCheck", 0x13160}, {"ShowZokuseiPanelCheck", 0x13170}, {"LangFileLabel", 0x13180},
      {"ZoomFacLabel", 0x13190}, {"ZoomFacWornLabel", 0x13200}, {"ScrollVolLabel", 0x13210},
      {"ScrollVolWornLabel", 0x13220}, {"PointSizeRadio", 0x13230}, {"BaseFontLabel", 0x13240},
      {"LayerPlaySpeedLabel", 0x13250}, {"ViewWornLabel", 0x13260},
      // 色
      {"ScreenColorButton", 0x13310}, {"TempColorButton", 0x13320}, {"GridColorButton", 0x13330},
      {"TitleColorButton", 0x13340}, {"TrapColorButton", 0x13350}, {"HitColorButton", 0x13360},
      {"XorColorButton", 0x13370}, {"BackPageColorButton", 0x13380}, {"SeekColorButton", 0x13390},
      {"CrossCursorColorButton", 0x133A0}, {"BlackColorTypeButton", 0x133B0}, {"InitColorButton", 0x133C0},
      {"AutoColorGroup", 0x133D0}, {"AutoPenLineComboLabel", 0x133E0}, {"AutoPenDimComboLabel", 0x133F0},
      {"AutoPenTextComboLabel", 0x13400}, {"AutoPenMarkComboLabel", 0x13410}, {"SymbolDefColorLabel", 0x13420},
      {"BlackConvertCheck", 0x13430}, {"WhiteConvertCheck", 0x13440}, {"ColorWorn1Label", 0x13450},
      {"ColorWorn2Label", 0x13460},
      // システム
      {"AutoSaveRadio", 0x13510}, {"PaperSizeRadio", 0x13520}, {"PaperDirectionRadio", 0x13530},
      {"AutoPointRadioGroup", 0x13540}, {"VertPointCheck", 0x10920}, {"CrossPointCheck", 0x10930},
      {"SidePointCheck", 0x10940}, {"PolePointCheck", 0x10950}, {"CenterPointCheck", 0x10960},
      {"OnPointCheck", 0x10970}, {"AutoPointCheck", 0x13550}, {"CommandTabClickCheck", 0x13560},
      {"ImeOffCheck", 0x13570}, {"SetRa7Button", 0x13580}, {"SetDxfButton", 0x13590},
      {"BanMultiBootCheck", 0x135A0},
      // 印刷
      {"PrintWidthFacRadio", 0x13610}, {"PrintDimWidthFacRadio", 0x13620}, {"PrintXposFacLabel", 0x13640},
      {"PrintYposFacLabel", 0x13650}, {"ColorPrintCheck", 0x13660}, {"WindowsScaleLabel", 0x13670},
      {"QuickPrintSizeRadio", 0x13680}, {"QuickPrintDirRadio", 0x13690},
      // 線種
      {"DashLabel", 0x13710}, {"DotLabel", 0x13720}, {"DashDotLabel", 0x13730}, {"DashDotDotLabel", 0x13740},
      {"DashDotDotDotLabel", 0x13750}, {"LineTypeWornLabel", 0x13760},
      // フォルダ
      {"DrawFolderLabel", 0x13810}, {"DxfFolderLabel", 0x13820}, {"SymbolFolderLabel", 0x13830},
      {"TitleFolderLabel", 0x13840}, {"ShellHomeFolderLabel", 0x13850},
      // シンボル
      {"SymbolWorn1Label", 0x13910}, {"SymbolWorn2Label", 0x13920}, {"SymbolSelectButton", 0x13930},
      // 寸法線 (the labels of the labelled edits)
      {"ArrowLenEdit", 0x13A10}, {"ArrowWidthEdit", 0x13A20}, {"DimOutLenEdit", 0x13A30},
      {"DimOverLenEdit", 0x13A40}, {"DimSpaceEdit", 0x13A50}, {"DimTextShiftEdit", 0x13A60},
      {"DimDotDiaEdit", 0x13A70}, {"DimCharSizeEdit", 0x13A80}, {"DimTabWornLabel", 0x13A90},
      {"DimExpRadio", 0x13AA0}, {"DimSetCenterCheck", 0x13AB0}, {"DimOrdinateArrowCheck", 0x13AC0},
      // 注記, スクリプト
      {"TextAnglQueryCheck", 0x13B10}, {"ScriptFileInsertButton", 0x13C10},
      // 互換
      {"Dg4DimSingleCheck", 0x13D10}, {"Dg4TextSingleCheck", 0x13D20}, {"Dg4AutoColorCheck", 0x13D30},
      {"ReadLayerOpenCheck", 0x13D40}, {"DxfWriteTitleCheck", 0x13D50}, {"DxfTextFacLabel1", 0x13D60},
      {"DxfTextFacLabel2", 0x13D70}, {"DxfEllipseToLineCheck", 0x13D80},
      // CAM
      {"NcFoldaLabel", 0x13E10}, {"NcEditorLoadCheck", 0x13E20}, {"NcViewExecCheck", 0x13E30},
      {"NcViewToolEditLabel", 0x13E40}, {"NcEditExecCheck", 0x13E50}, {"NcEditToolEditLabel", 0x13E60},
      {"FinePassCheck", 0x13E70}, {"SpecCommentCheck", 0x13E80}, {"NcTextGapLabel", 0x13E90},
      {"ThickListLabel", 0x310030},
  };
  return captions;
}

// Linear search with an exact, case-sensitive match; the first entry wins and an unlisted control
// gives 0.
int32_t CaptionIdOf(const std::string& control) {
  for (const TCaptionInfo& c : Captions())
    if (control == c.Control) return c.Id;
  return 0;
}

// Each row gives the key of the typed text, the control whose caption names the field, whether the
// text must be an integer, and whether a bad text is replaced instead of stopping OK. Row order
// matters, because FirstBadNumber reports the earliest bad row. Fields of one line type share a
// label, so Dash1 and Dash2 both go by the caption of DashLabel.
const std::vector<TNumberField>& NumberFields() {
  static const std::vector<TNumberField> fields = {
      {"Grid", "DefGridLabel", false, false},
      {"ZoomFac", "ZoomFacLabel", false, false},
      {"ScrollFac", "ScrollVolLabel", true, false},
      {"MovieTime", "LayerPlaySpeedLabel", false, false},
      {"PrintMoveX", "PrintXposFacLabel", false, false},
      {"PrintMoveY", "PrintYposFacLabel", false, false},
      {"ArrowLen", "ArrowLenEdit", false, false},
      {"ArrowWidth", "ArrowWidthEdit", false, false},
      {"DimOutLen", "DimOutLenEdit", false, false},
      {"DimOverLen", "DimOverLenEdit", false, false},
      {"DimSpace", "DimSpaceEdit", false, false},
      {"DimTextShift", "DimTextShiftEdit", false, false},
      {"DimDotDia", "DimDotDiaEdit", false, false},
      {"DimCharSize", "DimCharSizeEdit", false, false},
      {"DxfTextFactor", "DxfTextFacLabel1", false, false},
      {"NcTextGap", "NcTextGapLabel", false, false},
      {"Dash1", "DashLabel", false, true},
      {"Dash2", "DashLabel", false, true},
      {"Dot1", "DotLabel", false, true},
      {"Dot2", "DotLabel", false, true},
      {"DashDot1", "DashDotLabel", false, true},
      {"DashDot2", "DashDotLabel", false, true},
      {"DashDot3", "DashDotLabel", false, true},
      {"DashDotDot1", "DashDotDotLabel", false, true},
      {"DashDotDot2", "DashDotDotLabel", false, true},
      {"DashDotDot3", "DashDotDotLabel", false, true},
      {"DashDotDotDot1", "DashDotDotDotLabel", false, true},
      {"DashDotDotDot2", "DashDotDotDotLabel", false, true},
      {"DashDotDotDot3", "DashDotDotDotLabel", false, true},
  };
  return fields;
}

// Never fails: "abc" gives 1.0, and a text that parses goes through the range check with the
// limits 0.1 and 100 and the same default of 1.0.
double ParseDashLength(const std::string& text) {
  double v = 0;
  if (!platform::ParseReal(text, v)) return 1.0;
  return InRangeOrDefault(v, 0.1, 100, 1.0);
}

namespace {

// Null for a key that has no row in NumberFields.
const TNumberField* FieldOf(const std::string& key) {
  for (const TNumberField& f : NumberFields())
    if (key == f.Key) return &f;
  return nullptr;
}

// Judges only whether the text parses as the field's type; no range is checked here.
bool IsNumber(const TNumberField& f, const std::string& text) {
  if (f.Integer) {
    int32_t i = 0;
    return platform::ParseInt32(text, i);
  }
  double d = 0;
  return platform::ParseReal(text, d);
}

// The visible name of a field: its label's caption without the marks that follow it.
std::string FieldName(const TNumberField& f) { return LookupMessage(CaptionIdOf(f.Label)); }

std::string AppCaption() { return LookupMessage(kTxtAppTitle); }

// One string shared by the whole run, handed out by reference so that PickFolder can both set and
// read it. It is empty until a folder dialog with a title has been asked for.
std::string& LastFolderTitle() {
  static std::string title;
  return title;
}

}  // namespace

// Walks the table and not the map, since the map is sorted by key. With both "Grid" and "ArrowLen"
// unreadable the result is "Grid", the earlier row, although "ArrowLen" comes first in the map.
std::optional<std::string> FirstBadNumber(const std::map<std::string, std::string>& typed) {
  // In the order of the dialog's fields, so the message names the first one the user sees.
  for (const TNumberField& f : NumberFields()) {
    // These texts need no check, because Confirm replaces an unreadable one through
    // ParseDashLength.
    if (f.NeverStops) continue;
    auto it = typed.find(f.Key);
    // A field missing from the map counts as good; only a text that was handed in can be reported.
    if (it != typed.end() && !IsNumber(f, it->second)) return std::string(f.Key);
  }
  return std::nullopt;
}

// Button i belongs to entry i of ScriptList, and gaps are not closed up. If the second of three
// scripts is missing on disk, buttons 0 and 2 are used and button 1 stays unused. Entries beyond
// the number of buttons are ignored.
void MakeScriptButtons(TMainForm& form, const TConfigDlg& cfg) {
  // Every button is reset first, so one whose script was removed from the list or from the disk
  // does not keep its old caption and icon.
  for (auto& b : form.ScriptButtons) b = TMainForm::TDynamicButton{};
  const int n = std::min<int>(static_cast<int>(cfg.ScriptList.size()), static_cast<int>(form.ScriptButtons.size()));
  for (int i = n - 1; i >= 0; --i) {
    const std::string& path = cfg.ScriptList[static_cast<size_t>(i)];
    if (path.empty()) continue;
    const std::string resolved = platform::ResolvePath(path);
    if (!platform::FileExists(resolved)) continue;
    TMainForm::TDynamicButton& b = form.ScriptButtons[static_cast<size_t>(i)];
    b.Used = true;
    // The path is kept as the list has it, not resolved; the resolved form serves only for the
    // existence test.
    b.Caption = path;
    b.Hint = platform::ChangeFileExt(platform::ExtractFileName(path), "");
    // The icon is a bitmap beside the script with the same base name: "tool.pas" looks for
    // "tool.bmp". Without one, IconPath stays empty.
    const std::string icon = platform::ResolvePath(platform::ChangeFileExt(path, ".bmp"));
    b.IconPath = platform::FileExists(icon) ? icon : std::string();
  }
}

// The hook holds a reference to the form, so the form must live as long as settings can still be
// loaded.
void FormCreate(TMainForm& form) {
  TConfigDlg& cfg = ConfigDlg();
  // What the main window shows of the settings follows every load (start, each showing of
  // the dialog, after OK): the input line's list is emptied with the quick texts read anew,
  // and the font box takes the settings' font.
  SetSettingsLoadedHook([&form](TConfigDlg& c) {
    form.InputComboBox.Items.clear();
    form.FontComboBox.SetValue(c.Font);
    form.NotifyControl("InputComboBox");
    if (form.View) form.View->Refresh();
  });
  // Must come after the hook is set, so that this first load reaches the input line and the font
  // box too, and before MakeScriptButtons, which reads the loaded ScriptList.
  cfg.LoadSettings();
  MakeScriptButtons(form, cfg);
  if (form.View) form.View->Refresh();
}

std::vector<std::string> LanguageFiles() {
  // The program folder's "Lang" first; else the one the program was built or installed with.
  const std::string folder = platform::FindDataFile("Lang");
  // A missing folder gives an empty list, not an error.
  if (!platform::FolderExists(folder)) return {};
  return platform::ListFolder(folder, "*.ms9");
}

// Asks first; any answer but Yes returns false with the model untouched. The changes go into the
// model passed in, not into the shared settings.
bool ApplyColorPreset(TConfigDlg& model, TColorPreset preset) {
  const bool black = preset == TColorPreset::BlackBased;
  if (platform::MessageBox(LookupMessage(black ? kTxtAskBlackPreset : kTxtAskDefaultPreset), AppCaption(),
                           platform::MsgButtons::YesNo, platform::MsgIcon::Question) != platform::MsgResult::Yes)
    return false;
  model.TempColor() = 0x008000;
  model.ScreenColor() = black ? 0x000000 : 0xFFFFFF;
  model.GridColor() = 0xC00000;
  model.TitleColor() = 0xDEC4B0;
  model.TrapColor() = 0xCBC0FF;
  model.HitColor() = 0x00D7FF;
  model.XorColor() = black ? 0x4B9600 : 0xB469FF;
  model.BackPageColor() = 0xEBCE87;
  model.SeekColor() = 0x4763FF;
  model.CrossCursorColor() = 0xC0C0C0;
  // Besides these last three values, only the screen and XOR colors differ between the two
  // presets. The two convert flags are always set opposite to each other.
  model.AutoPenLine = black ? 7 : 0;
  model.BlackConvert = black;
  model.WhiteConvert = !black;
  return true;
}

namespace {

// Tests `chosen` but stores `line`, so a caller may keep a shorter form than the path it tested. A
// cancelled dialog, seen as an empty path, returns false silently; a file that does not exist
// brings up an error box first.
bool AppendExisting(const std::string& chosen, std::vector<std::string>& lines, std::string line) {
  if (chosen.empty()) return false;
  if (!platform::FileExists(platform::ResolvePath(chosen))) {
    platform::MessageBox(LookupMessage(kTxtFileNotFound), AppCaption(), platform::MsgButtons::Ok,
                         platform::MsgIcon::Error);
    return false;
  }
  lines.push_back(std::move(line));
  return true;
}

}  // namespace

// The line holds the bare file name, so a choice of "C:\Sym\bolt.qs7" is added as "bolt.qs7".
bool PickSymbol(const TConfigDlg& model, std::vector<std::string>& lines) {
  const std::string chosen = platform::Ui().ChooseOpenFile(
      "", platform::ResolvePath(model.SymbolFolder), {{LookupMessage(0x13931), "*.qs7"}});
  return AppendExisting(chosen, lines, platform::ExtractFileName(chosen));
}

// Unlike PickSymbol, the line holds the path just as the dialog returned it.
bool PickScript(std::vector<std::string>& lines) {
  const std::string folder = platform::JoinPath(platform::ProgramFolder(), "Script");
  const std::string chosen =
      platform::Ui().ChooseOpenFile("", platform::ResolvePath(folder), {{LookupMessage(0x13C11), "*.pas"}});
  return AppendExisting(chosen, lines, chosen);
}

// An id of 0 means no title of its own: after a call with some id, a call with 0 shows that same
// title again. Nothing is returned on Cancel, so the caller can tell it from a choice.
std::optional<std::string> PickFolder(int32_t titleId, const std::string& current) {
  // The folder dialog is one object: a button that sets no title finds the last one there.
  if (titleId != 0) LastFolderTitle() = LookupMessage(titleId);
  const std::string chosen = platform::Ui().ChooseFolder(LastFolderTitle(), platform::ResolvePath(current));
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

// Opens in the folder of the current program, without a file filter; nothing is returned on
// Cancel.
std::optional<std::string> PickProgram(const std::string& current) {
  const std::string folder = current.empty() ? std::string() : platform::ExtractFileDir(current);
  const std::string chosen = platform::Ui().ChooseOpenFile("", platform::ResolvePath(folder), {});
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

// The model is taken by value, so whatever OkButtonClick changes in it is dropped when it refuses,
// and the shared settings are not assigned. On false nothing has been put into force; `makeIcons`
// may be empty.
bool Confirm(TConfigDlg model, const std::map<std::string, std::string>& typed,
             const std::function<void(const TConfigDlg&)>& makeIcons) {
  if (const auto bad = FirstBadNumber(typed)) {
    // Neither this dereference nor typed.at below can miss: the key comes from a row of
    // NumberFields and was found in `typed`.
    const TNumberField& f = *FieldOf(*bad);
    platform::Beep();
    platform::MessageBox(FieldName(f) + "\r\n\"" + typed.at(*bad) + "\"\r\n" + LookupMessage(kTxtNotANumber),
                         AppCaption(), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return false;
  }
  // The line-type lengths as the dialog converts them (never stopping).
  std::map<std::string, std::string> checked = typed;
  // Rewrites the texts in the copy, so OkButtonClick gets a readable number for every line-type
  // length that was handed in; "abc" arrives as the text of 1.0.
  for (const TNumberField& f : NumberFields())
    if (auto it = checked.find(f.Key); f.NeverStops && it != checked.end())
      it->second = platform::FormatReal(ParseDashLength(it->second));
  if (!model.OkButtonClick(checked)) return false;
  TConfigDlg& store = ConfigDlg();
  // Assigned before the steps below, because the hint flag and the icons are taken from the shared
  // object and the redraws should follow the new values.
  store = model;
  TMainForm& form = TheMainForm();
  form.ShowHints = store.ShowHint;
  if (makeIcons) makeIcons(store);
  if (form.ActiveChild) form.ActiveChild->RedrawView(false);
  if (form.View) form.View->Refresh();
  return true;
}

}  // namespace settings
