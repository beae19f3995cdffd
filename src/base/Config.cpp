/*
 * Moves the settings between TConfigDlg's members, the INI file and the texts of the dialog's
 * number edits. Small tables tie a key name to a member and its default, so loading, saving,
 * showing and parsing walk the same entries. Loading puts a value or a default into each stored
 * member and then calls one hook; saving replaces out-of-range lengths only in what goes to the
 * file. Confirming the dialog joins the two: typed texts go into a copy, the copy is saved, it
 * replaces the object, and a reload brings the file's values back into the members.
 */
#include "base/Config.h"

#include <algorithm>
#include <cmath>

#include "base/FileErrors.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/AtomicWriter.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "base/MessageTable.h"

// Runs parallel to kPens below: index 12 is "Ming blue" here and 0xFF8000 there. The AutoPen
// settings store such an index, so reordering either table alone would change what saved settings
// mean.
const char* const TConfigDlg::PenNames[16] = {
    "Black", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan", "White",
    "Peony", "Brown", "Orange", "Light Green", "Ming blue", "Lavender", "Light gray", "Dark Gray"};

namespace {

constexpr int32_t kMsgNotANumber = 0x90F00;
constexpr int32_t kMsgCannotWriteSettings = 0x90F10;
constexpr int32_t kMsgAppTitle = 0x10;

// Red sits in the lowest byte, so pen 1, "Red", is 0x0000FF and pen 3, "Blue", is 0xFF0000.
constexpr uint32_t kPens[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
                                0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080};

struct ColorKey {
  // Position matters as much as the name: entry i of the table belongs to ColorTable[16 + i],
  // which the ColorIndex enum in the header also relies on.
  const char* key;
  uint32_t def;
};
// Entries 16 to 26 of the colour table, in index order.
constexpr ColorKey kColorKeys[11] = {
    {"TempColor", 0x008000},      {"ScreenColor", 0xFFFFFF}, {"GridColor", 0xC00000},
    {"TitleColor", 0xDEC4B0},     {"TrapColor", 0xCBC0FF},   {"HitColor", 0x00D7FF},
    {"XorColor", 0xB469FF},       {"BackPageColor", 0xEBCE87}, {"SeekColor", 0x4763FF},
    {"CrossCursorColor", 0xC0C0C0}, {"PictureColor", 0x808000},
};

// Bare file names without a folder, unlike the script defaults, which are expanded to full paths
// by ScriptDefault.
const char* const kSymbolDefaults[9] = {"S.QS7",   "1M.QS7",   "2M.QS7",   "3M.QS7",  "3MG.QS7",
                                        "RaS.QS7", "Ra25.QS7", "Ra63.QS7", "Ra16.QS7"};
// UTF-8 here; converted to CP932 when used.
const char* const kScriptDefaults[9] = {"Script/長穴.pas",     "Script/隅Ｒ四角.pas",   "Script/正多角.pas",
                                        "Script/扇形.pas",     "Script/輪郭線種変更.pas", "Script/属性変更.pas",
                                        "Script/注記右寄せ.pas", "Script/PageList.pas",  "Script/gotoPage.pas"};
// Kept as text because the thickness list is stored and handed on as strings, never parsed here.
const char* const kThickDefaults[9] = {"10.0", "20.0", "30.0", "40.0", "50.0", "60.0", "70.0", "90.0", "100.0"};

// Turns the stored choice into a number of commands: 2 gives 100, and 5 gives 1000 through the
// fallback. A negative or too large index from the file also ends at 1000 instead of reading
// outside the array.
int32_t AutoSaveCountOf(int32_t index) {
  static const int32_t counts[5] = {10, 50, 100, 200, 500};
  return index >= 0 && index <= 4 ? counts[index] : 1000;
}

std::string ProgramSub(const char* name) { return platform::JoinPath(platform::ProgramFolder(), name); }

// The name is converted before it is joined, so the whole path is in CP932 like the font name.
// There is no range check: i must be below 9, which the callers ensure.
std::string ScriptDefault(size_t i) { return ProgramSub(platform::Utf8ToCp932(kScriptDefaults[i]).c_str()); }

// A dash length as the dialog's line-type edits give it: 0.1 to 100, else 1.0.
double DashLength(double v) { return InRangeOrDefault(v, 0.1, 100, 1.0); }

// The DIM lengths with their write-time bounds.
struct DimKey {
  const char* key;
  // A pointer to member lets one loop serve reading, writing, showing and parsing. A new length
  // needs its member, one table row and the constant in the array size.
  double TConfigDlg::*member;
  // The limits are used only by SaveSettings. LoadSettings uses def alone, so a value edited by
  // hand in the file reaches the members unbounded.
  double min, max, def;
};
const DimKey kDimKeys[8] = {
    {"ArrowLen", &TConfigDlg::ArrowLen, 0.1, 10, 2.5},
    {"ArrowWidth", &TConfigDlg::ArrowWidth, 0.1, 10, 1.0},
    {"DimOutLen", &TConfigDlg::DimOutLen, 0.1, 10, 5.0},
    {"DimOverLen", &TConfigDlg::DimOverLen, 0.1, 10, 2.0},
    {"DimSpace", &TConfigDlg::DimSpace, 0.1, 10, 1.0},
    {"DimTextShift", &TConfigDlg::DimTextShift, 0.1, 10, 0.5},
    {"DimDotDia", &TConfigDlg::DimDotDia, 0.1, 10, 2.0},
    {"DimCharSize", &TConfigDlg::DimCharSize, 2.0, 5.0, 3.2},
};

// Has no limits of its own because DashLength applies the same ones to every entry. Its fallback
// is 1.0 and not def: a Dash1 of 0 is saved as 1.0, while a missing Dash1 key is read as 3.0.
struct RealKey {
  const char* key;
  double TConfigDlg::*member;
  double def;
};
const RealKey kLineTypeKeys[13] = {
    {"Dash1", &TConfigDlg::Dash1, 3.0},           {"Dash2", &TConfigDlg::Dash2, 1.0},
    {"Dot1", &TConfigDlg::Dot1, 1.0},             {"Dot2", &TConfigDlg::Dot2, 2.0},
    {"DashDot1", &TConfigDlg::DashDot1, 5.0},     {"DashDot2", &TConfigDlg::DashDot2, 1.0},
    {"DashDot3", &TConfigDlg::DashDot3, 1.0},     {"DashDotDot1", &TConfigDlg::DashDotDot1, 5.0},
    {"DashDotDot2", &TConfigDlg::DashDotDot2, 1.0}, {"DashDotDot3", &TConfigDlg::DashDotDot3, 1.0},
    {"DashDotDotDot1", &TConfigDlg::DashDotDotDot1, 5.0}, {"DashDotDotDot2", &TConfigDlg::DashDotDotDot2, 1.0},
    {"DashDotDotDot3", &TConfigDlg::DashDotDotDot3, 1.0},
};

// Bounds the count before it drives a loop: -3 gives an empty list and 5000 gives 1000 entries.
// The default passes through the same clamp.
int32_t ListCount(const platform::IniFile& ini, const char* section, const char* key, int32_t def) {
  return std::clamp(ini.ReadInteger(section, key, def), 0, kMaxSettingsListCount);
}

// Reads Prefix0 .. Prefix(n-1); an empty value of index i < 9 takes defaultOf(i).
template <class Default>
std::vector<std::string> ReadList(const platform::IniFile& ini, const char* section, const char* countKey,
                                  int32_t countDef, const char* prefix, Default defaultOf) {
  std::vector<std::string> lines;
  const int32_t n = ListCount(ini, section, countKey, countDef);
  for (int32_t i = 0; i < n; ++i) {
    // An absent key and a key with an empty value both arrive as an empty string, so the two cases
    // are treated alike.
    std::string v = ini.ReadString(section, prefix + std::to_string(i), "");
    // With nine as the default count and no keys in the file, this fills the complete default
    // list. An entry without a default stays in the list as an empty string, so the entries after
    // it keep their index.
    if (v.empty()) v = defaultOf(i);
    lines.push_back(std::move(v));
  }
  return lines;
}

// Keys left from a longer earlier list are not removed here. The count written first is what keeps
// ReadList from reaching them.
void WriteList(platform::IniFile& ini, const char* section, const char* countKey, const char* prefix,
               const std::vector<std::string>& lines) {
  ini.WriteInteger(section, countKey, static_cast<int32_t>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) ini.WriteString(section, prefix + std::to_string(i), lines[i]);
}

// Holds the hook in a function-local static, built on first use, so it can be set at any time.
// Returning a reference lets the setter replace it and the loader test it.
std::function<void(TConfigDlg&)>& LoadedHook() {
  static std::function<void(TConfigDlg&)> hook;
  return hook;
}

}  // namespace

// Sets only what the member initialisers in the header cannot: computed paths, converted text,
// tables and lists. It reads no file, which is what makes ResetDefaults a plain assignment.
TConfigDlg::TConfigDlg() {
  Font = platform::Utf8ToCp932("ＭＳ ゴシック");
  // The pens are filled in only here. LoadSettings leaves entries 0 to 15 alone, so they rely on
  // this loop having run.
  for (int i = 0; i < 16; ++i) ColorTable[i] = kPens[i];
  for (int i = 0; i < 11; ++i) ColorTable[16 + i] = kColorKeys[i].def;
  ColorTable[27] = 0x008000;
  ColorTable[28] = 0x808080;
  AutoSaveCount = AutoSaveCountOf(AutoSave);
  Ra7Folder = ProgramSub("DRAW");
  DxfFolder = ProgramSub("DXF");
  SymbolFolder = ProgramSub("SYMBOL");
  TitleFolder = ProgramSub("TITLE");
  NcFolder = ProgramSub("NC");
  // One index runs over three tables, so all three must keep nine entries.
  for (size_t i = 0; i < 9; ++i) {
    SymbolList.emplace_back(kSymbolDefaults[i]);
    ScriptList.push_back(ScriptDefault(i));
    ThickList.emplace_back(kThickDefaults[i]);
  }
}

// Opens the file itself, so the quick texts can be reread without touching the other settings.
// Empty lines have no default and stay empty, and a missing count gives no lines.
void TConfigDlg::LoadQuickTexts() {
  platform::IniFile ini(SettingsFilePath());
  QuickText = ReadList(ini, "TEXT", "QuickTextCount", 0, "QuickText", [](int32_t) { return std::string(); });
}

// Each read names its default again, so a missing key resets the member instead of keeping its
// former value. These defaults repeat those of the header and the constructor; a change to one has
// to be made in the others too.
void TConfigDlg::LoadSettings() {
  LoadQuickTexts();
  const platform::IniFile ini(SettingsFilePath());
  const char* S = "CONFIG";
  Grid = ini.ReadFloat(S, "Grid", 10.0);
  ShowGrid = ini.ReadBool(S, "ShowGrid", false);
  ShowHint = ini.ReadBool(S, "ShowHint", true);
  ShowPaperSize = ini.ReadBool(S, "ShowPaperSize", true);
  RememberWindow = ini.ReadBool(S, "RememberWindow", true);
  MaxMainWindow = ini.ReadBool(S, "MaxMainWindow", false);
  MaxChildWindow = ini.ReadBool(S, "MaxChildWindow", false);
  ShowZokuseiPanel = ini.ReadBool(S, "ShowZokuseiPanel", true);
  Language = ini.ReadString(S, "Language", "Japanese.ms9");
  ZoomFac = ini.ReadFloat(S, "ZoomFac", 1.5);
  ScrollFac = ini.ReadInteger(S, "ScrollFac", 150);
  PointSize = ini.ReadInteger(S, "PointSize", 0);
  Font = ini.ReadString(S, "Font", platform::Utf8ToCp932("ＭＳ ゴシック"));
  MovieTime = ini.ReadInteger(S, "MovieTime", 1000);
  // Reads all eleven colours, including PictureColor, which can therefore be set only by editing
  // the file. The casts are needed because the INI functions work with signed integers.
  for (int i = 0; i < 11; ++i)
    ColorTable[16 + i] = static_cast<uint32_t>(ini.ReadInteger(S, kColorKeys[i].key, static_cast<int32_t>(kColorKeys[i].def)));
  ColorTable[27] = 0x008000;
  ColorTable[28] = 0x808080;
  AutoPenLine = ini.ReadInteger(S, "AutoPenLine", 0);
  AutoPenDim = ini.ReadInteger(S, "AutoPenDim", 3);
  AutoPenText = ini.ReadInteger(S, "AutoPenText", 12);
  AutoPenMark = ini.ReadInteger(S, "AutoPenMark", 9);
  SymbolColor = ini.ReadInteger(S, "SymbolColor", 0);
  BlackConvert = ini.ReadBool(S, "BlackConvert", true);
  WhiteConvert = ini.ReadBool(S, "WhiteConvert", true);
  AutoSave = ini.ReadInteger(S, "AutoSave", 2);
  // Must follow the read of AutoSave, from which it is derived. Only AutoSave is stored; an odd
  // value such as 9 stays in that member while the count becomes 1000.
  AutoSaveCount = AutoSaveCountOf(AutoSave);
  PaperSize = ini.ReadInteger(S, "PaperSize", 4);
  // Only an exact 0 means landscape; any other number, such as 7 or -1, becomes 1, so later code
  // meets just two values.
  PaperDirection = ini.ReadInteger(S, "PaperDirection", 1) == 0 ? 0 : 1;
  VertPoint = ini.ReadBool(S, "VertPoint", true);
  CrossPoint = ini.ReadBool(S, "CrossPoint", true);
  SidePoint = ini.ReadBool(S, "SidePoint", true);
  PolePoint = ini.ReadBool(S, "PolePoint", false);
  CenterPoint = ini.ReadBool(S, "CenterPoint", true);
  OnPoint = ini.ReadBool(S, "OnPoint", false);
  AutoPoint = ini.ReadBool(S, "AutoPoint", true);
  CommandTabClick = ini.ReadBool(S, "CommandTabClick", true);
  ImeOff = ini.ReadBool(S, "ImeOff", true);
  BanMultiBoot = ini.ReadBool(S, "BanMultiBoot", false);

  for (const DimKey& k : kDimKeys) this->*k.member = ini.ReadFloat("DIM", k.key, k.def);
  DimExp = ini.ReadInteger("DIM", "DimExp", 2);
  DimSetCenter = ini.ReadBool("DIM", "DimSetCenter", false);
  DimOrdinateArrow = ini.ReadBool("DIM", "DimOrdinateArrow", true);

  PrintWidthFac = ini.ReadInteger("PRINTER", "PrintWidthFac", 1);
  PrintDimWidthFac = ini.ReadInteger("PRINTER", "PrintDimWidthFac", 0);
  PrintMoveX = ini.ReadFloat("PRINTER", "PrintMoveX", 0.0);
  PrintMoveY = ini.ReadFloat("PRINTER", "PrintMoveY", 0.0);
  ColorPrint = ini.ReadBool("PRINTER", "ColorPrint", true);
  WindowsScale = ini.ReadInteger("PRINTER", "WindowsScale", 0);
  QuickPrintSize = ini.ReadInteger("PRINTER", "QuickPrintSize", 0);
  QuickPrintDir = ini.ReadInteger("PRINTER", "QuickPrintDir", 0);

  for (const RealKey& k : kLineTypeKeys) this->*k.member = ini.ReadFloat("LINETYPE", k.key, k.def);

  Ra7Folder = ini.ReadString("FOLDER", "Ra7Folder", ProgramSub("DRAW"));
  DxfFolder = ini.ReadString("FOLDER", "DxfFolder", ProgramSub("DXF"));
  SymbolFolder = ini.ReadString("FOLDER", "SymbolFolder", ProgramSub("SYMBOL"));
  TitleFolder = ini.ReadString("FOLDER", "TitleFolder", ProgramSub("TITLE"));
  ShellHomeFolder = ini.ReadString("FOLDER", "ShellHomeFolder", "C:\\");

  // ReadList asks for a default at any empty index, so the lambda has to check the range itself:
  // with a count of 12 and an empty Symbol10, it returns an empty string instead of reading past
  // the table.
  SymbolList = ReadList(ini, "SYMBOL", "SymbolCount", 9, "Symbol",
                        [](int32_t i) { return i < 9 ? std::string(kSymbolDefaults[i]) : std::string(); });
  TextAnglQuery = ini.ReadBool("TEXT", "TextAnglQuery", false);
  // The same check guards ScriptDefault, which indexes its table unchecked.
  ScriptList = ReadList(ini, "SCRIPT", "ScriptCount", 9, "Script",
                        [](int32_t i) { return i < 9 ? ScriptDefault(static_cast<size_t>(i)) : std::string(); });

  Dg4DimSingle = ini.ReadBool("CONVERT", "Dg4DimSingle", false);
  Dg4TextSingle = ini.ReadBool("CONVERT", "Dg4TextSingle", false);
  Dg4AutoColor = ini.ReadBool("CONVERT", "Dg4AutoColor", true);
  ReadLayerOpen = ini.ReadBool("CONVERT", "ReadLayerOpen", true);
  DxfWriteTitle = ini.ReadBool("CONVERT", "DxfWriteTitle", true);
  DxfTextFactor = ini.ReadFloat("CONVERT", "DxfTextFactor", 1.0);
  DxfEllipseToLine = ini.ReadBool("CONVERT", "DxfEllipseToLine", true);

  NcFolder = ini.ReadString("CAM", "NcFolder", ProgramSub("NC"));
  NcEditorLoad = ini.ReadBool("CAM", "NcEditorLoad", true);
  NcViewExec = ini.ReadBool("CAM", "NcViewExec", false);
  NcViewTool = ini.ReadString("CAM", "NcViewTool", "");
  NcEditExec = ini.ReadBool("CAM", "NcEditExec", false);
  NcEditTool = ini.ReadString("CAM", "NcEditTool", "");
  FinePass = ini.ReadBool("CAM", "FinePass", false);
  SpecComment = ini.ReadBool("CAM", "SpecComment", true);
  NcTextGap = ini.ReadFloat("CAM", "NcTextGap", 0.01);

  ThickList = ReadList(ini, "THICKS", "ThickCount", 9, "Thick",
                       [](int32_t i) { return i < 9 ? std::string(kThickDefaults[i]) : std::string(); });

  // Runs last so that the hook sees every member already loaded. The test is needed because
  // calling an empty std::function throws.
  if (LoadedHook()) LoadedHook()(*this);
}

// Leaves the members as they are: where a limit applies, only the written value is replaced.
// AutoSaveCount, the pens and the two fixed colours are not written, as loading or construction
// supplies them again.
bool TConfigDlg::SaveSettings() {
  platform::IniFile ini(SettingsFilePath());
  // Everything up to EndBatch belongs to one batch, and the result of EndBatch is the only report
  // of success; the single writes are not checked.
  ini.BeginBatch();
  const char* S = "CONFIG";
  ini.WriteFloat(S, "Grid", Grid);
  ini.WriteBool(S, "ShowGrid", ShowGrid);
  ini.WriteBool(S, "ShowHint", ShowHint);
  ini.WriteBool(S, "ShowPaperSize", ShowPaperSize);
  ini.WriteBool(S, "RememberWindow", RememberWindow);
  ini.WriteBool(S, "MaxMainWindow", MaxMainWindow);
  ini.WriteBool(S, "MaxChildWindow", MaxChildWindow);
  ini.WriteBool(S, "ShowZokuseiPanel", ShowZokuseiPanel);
  ini.WriteString(S, "Language", Language);
  ini.WriteFloat(S, "ZoomFac", ZoomFac);
  ini.WriteInteger(S, "ScrollFac", ScrollFac);
  ini.WriteInteger(S, "PointSize", PointSize);
  ini.WriteString(S, "Font", Font);
  ini.WriteInteger(S, "MovieTime", MovieTime);
  for (int i = 0; i < 10; ++i)  // PictureColor is never written
    ini.WriteInteger(S, kColorKeys[i].key, static_cast<int32_t>(ColorTable[16 + i]));
  ini.WriteInteger(S, "AutoPenLine", AutoPenLine);
  ini.WriteInteger(S, "AutoPenDim", AutoPenDim);
  ini.WriteInteger(S, "AutoPenText", AutoPenText);
  ini.WriteInteger(S, "AutoPenMark", AutoPenMark);
  ini.WriteInteger(S, "SymbolColor", SymbolColor);
  ini.WriteBool(S, "BlackConvert", BlackConvert);
  ini.WriteBool(S, "WhiteConvert", WhiteConvert);
  ini.WriteInteger(S, "AutoSave", AutoSave);
  ini.WriteInteger(S, "PaperSize", PaperSize);
  ini.WriteInteger(S, "PaperDirection", PaperDirection);
  ini.WriteBool(S, "VertPoint", VertPoint);
  ini.WriteBool(S, "CrossPoint", CrossPoint);
  ini.WriteBool(S, "SidePoint", SidePoint);
  ini.WriteBool(S, "PolePoint", PolePoint);
  ini.WriteBool(S, "CenterPoint", CenterPoint);
  ini.WriteBool(S, "OnPoint", OnPoint);
  ini.WriteBool(S, "AutoPoint", AutoPoint);
  ini.WriteBool(S, "CommandTabClick", CommandTabClick);
  ini.WriteBool(S, "ImeOff", ImeOff);
  ini.WriteBool(S, "BanMultiBoot", BanMultiBoot);

  // A value outside its limits is replaced by the default, not moved to the nearest limit: an
  // ArrowLen of 12 is written as 2.5, not 10.
  for (const DimKey& k : kDimKeys) ini.WriteFloat("DIM", k.key, InRangeOrDefault(this->*k.member, k.min, k.max, k.def));
  ini.WriteInteger("DIM", "DimExp", DimExp);
  ini.WriteBool("DIM", "DimSetCenter", DimSetCenter);
  ini.WriteBool("DIM", "DimOrdinateArrow", DimOrdinateArrow);

  ini.WriteInteger("PRINTER", "PrintWidthFac", PrintWidthFac);
  ini.WriteInteger("PRINTER", "PrintDimWidthFac", PrintDimWidthFac);
  ini.WriteFloat("PRINTER", "PrintMoveX", PrintMoveX);
  ini.WriteFloat("PRINTER", "PrintMoveY", PrintMoveY);
  ini.WriteBool("PRINTER", "ColorPrint", ColorPrint);
  ini.WriteInteger("PRINTER", "WindowsScale", WindowsScale);
  ini.WriteInteger("PRINTER", "QuickPrintSize", QuickPrintSize);
  ini.WriteInteger("PRINTER", "QuickPrintDir", QuickPrintDir);

  for (const RealKey& k : kLineTypeKeys) ini.WriteFloat("LINETYPE", k.key, DashLength(this->*k.member));

  ini.WriteString("FOLDER", "Ra7Folder", Ra7Folder);
  ini.WriteString("FOLDER", "DxfFolder", DxfFolder);
  ini.WriteString("FOLDER", "SymbolFolder", SymbolFolder);
  ini.WriteString("FOLDER", "TitleFolder", TitleFolder);
  ini.WriteString("FOLDER", "ShellHomeFolder", ShellHomeFolder);

  WriteList(ini, "TEXT", "QuickTextCount", "QuickText", QuickText);
  ini.WriteBool("TEXT", "TextAnglQuery", TextAnglQuery);
  WriteList(ini, "SYMBOL", "SymbolCount", "Symbol", SymbolList);
  WriteList(ini, "SCRIPT", "ScriptCount", "Script", ScriptList);

  ini.WriteBool("CONVERT", "Dg4DimSingle", Dg4DimSingle);
  ini.WriteBool("CONVERT", "Dg4TextSingle", Dg4TextSingle);
  ini.WriteBool("CONVERT", "Dg4AutoColor", Dg4AutoColor);
  ini.WriteBool("CONVERT", "ReadLayerOpen", ReadLayerOpen);
  ini.WriteBool("CONVERT", "DxfWriteTitle", DxfWriteTitle);
  ini.WriteFloat("CONVERT", "DxfTextFactor", DxfTextFactor);
  ini.WriteBool("CONVERT", "DxfEllipseToLine", DxfEllipseToLine);

  ini.WriteString("CAM", "NcFolder", NcFolder);
  ini.WriteBool("CAM", "NcEditorLoad", NcEditorLoad);
  ini.WriteBool("CAM", "NcViewExec", NcViewExec);
  ini.WriteString("CAM", "NcViewTool", NcViewTool);
  ini.WriteBool("CAM", "NcEditExec", NcEditExec);
  ini.WriteString("CAM", "NcEditTool", NcEditTool);
  ini.WriteBool("CAM", "FinePass", FinePass);
  ini.WriteBool("CAM", "SpecComment", SpecComment);
  // Follows the same rule: a gap of 5 is written as 0.01.
  ini.WriteFloat("CAM", "NcTextGap", InRangeOrDefault(NcTextGap, 0.001, 1.0, 0.01));

  WriteList(ini, "THICKS", "ThickCount", "Thick", ThickList);
  return ini.EndBatch();
}

// Settings that have no entry in typed are saved as the members hold them at the time of the call.
// A false result means either a text that is not a number or a failed write, and the user has
// already seen a message box in both cases.
bool TConfigDlg::OkButtonClick(const std::map<std::string, std::string>& typed) {
  platform::Hourglass busy;
  // Every typed number is checked before anything is written, so a bad one leaves the file,
  // the members and the dialog as they were.
  TConfigDlg next = *this;
  // Returns false so that a failed parse can show the box and leave the method in one statement.
  auto bad = [](const std::string& key, const std::string& text) {
    platform::MessageBox(key + ": \"" + text + "\"\r\n" + LookupMessage(kMsgNotANumber), LookupMessage(kMsgAppTitle),
                         platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return false;
  };
  std::map<std::string, double TConfigDlg::*> reals = {
      {"Grid", &TConfigDlg::Grid},           {"ZoomFac", &TConfigDlg::ZoomFac},
      {"PrintMoveX", &TConfigDlg::PrintMoveX}, {"PrintMoveY", &TConfigDlg::PrintMoveY},
      {"DxfTextFactor", &TConfigDlg::DxfTextFactor}, {"NcTextGap", &TConfigDlg::NcTextGap},
  };
  // Adds the DIM keys from their table, so a new row there is accepted from the dialog without a
  // change here.
  for (const DimKey& k : kDimKeys) reals[k.key] = k.member;
  // The map is walked in key order and the first bad text ends the method, so only one box appears
  // even when several texts are wrong.
  for (const auto& [key, text] : typed) {
    if (auto it = reals.find(key); it != reals.end()) {
      double v = 0;
      if (!platform::ParseReal(text, v)) return bad(key, text);
      // Stores the number in the copy without checking limits; SaveSettings applies those that
      // exist.
      next.*(it->second) = v;
    } else if (key == "ScrollFac") {
      int32_t v = 0;
      if (!platform::ParseInt32(text, v)) return bad(key, text);
      next.ScrollFac = v;
    } else if (key == "MovieTime") {
      double v = 0;
      if (!platform::ParseReal(text, v)) return bad(key, text);
      // Fractions are cut off and the limits applied while the value is still a double, because
      // converting one too large for int32_t is undefined. So 1500.9 gives 1500, 3 gives 10 and
      // 1e12 gives 10000.
      next.MovieTime = static_cast<int32_t>(std::clamp(std::trunc(v), 10.0, 10000.0));
    } else {
      // A key found in no table matches nothing here and is skipped silently. For a line type, a
      // text that is not a number counts as 1.0, the same result as a number outside 0.1 to 100.
      for (const RealKey& k : kLineTypeKeys)
        if (key == k.key) {
          double v = 0;
          next.*k.member = platform::ParseReal(text, v) ? DashLength(v) : 1.0;  // never stops
        }
    }
  }
  // The copy is saved before it replaces this object, so after a failed write the members still
  // match their state before the call.
  if (!next.SaveSettings()) {
    platform::MessageBox(FileFailureText(LookupMessage(kMsgCannotWriteSettings), SettingsFilePath(),
                                         platform::WhyNotWritable(SettingsFilePath())),
                         LookupMessage(kMsgAppTitle), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return false;
  }
  *this = std::move(next);
  // Needed because the limits changed only the file: after typing 12 for ArrowLen the member holds
  // 12 until this reads back 2.5. It also derives AutoSaveCount again and calls the hook, so the
  // program takes over the new settings.
  LoadSettings();
  return true;
}

// Uses the same key names that OkButtonClick accepts, so the dialog can fill its edits from this
// map and return the edited map.
std::map<std::string, std::string> TConfigDlg::EditTexts() const {
  using platform::FormatReal;
  std::map<std::string, std::string> t;
  // Only the shown text is replaced; the member keeps its value. With a Grid of 5000 the edit
  // shows 10, and confirming that text then stores 10.
  t["Grid"] = FormatReal(InRangeOrDefault(Grid, 0.001, 1000, 10.0));
  t["ZoomFac"] = FormatReal(ZoomFac);
  t["ScrollFac"] = std::to_string(ScrollFac);
  t["MovieTime"] = std::to_string(MovieTime);
  for (const DimKey& k : kDimKeys) t[k.key] = FormatReal(this->*k.member);
  t["PrintMoveX"] = FormatReal(PrintMoveX);
  t["PrintMoveY"] = FormatReal(PrintMoveY);
  t["DxfTextFactor"] = FormatReal(DxfTextFactor);
  t["NcTextGap"] = FormatReal(NcTextGap);
  for (const RealKey& k : kLineTypeKeys) t[k.key] = FormatReal(this->*k.member);
  return t;
}

// Reads the folder member at each call, so a changed folder applies from the next call on; paths
// obtained earlier keep the old one.
std::string TConfigDlg::PathInDrawingFolder(std::string_view name) const { return platform::JoinPath(Ra7Folder, name); }
std::string TConfigDlg::PathInSymbolFolder(std::string_view name) const { return platform::JoinPath(SymbolFolder, name); }
std::string TConfigDlg::PathInTitleFolder(std::string_view name) const { return platform::JoinPath(TitleFolder, name); }

// The first call builds the object with its defaults only. The values from the file are there once
// LoadSettings has been called.
TConfigDlg& ConfigDlg() {
  static TConfigDlg dlg;
  return dlg;
}

std::string SettingsFilePath() { return platform::JoinPath(platform::ProgramFolder(), "PELVORO9.ini"); }

// There is one hook: a second call replaces the first, and an empty function switches it off.
// Setting it does not call it, so a load that has already finished is not reported.
void SetSettingsLoadedHook(std::function<void(TConfigDlg&)> hook) { LoadedHook() = std::move(hook); }
