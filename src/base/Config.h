#pragma once
// TConfigDlg: the settings store. It holds every user setting of the program and keeps it in
// the settings file "PELVORO9.ini" in the program folder. One instance lives for the whole
// run (ConfigDlg()); every part of the program reads the settings there and never writes
// them. The settings dialog (a Qt form, built separately) shows these values and hands the
// edited ones back through OkButtonClick.
//
// Every setting is a public member named after its key in the settings file, with the
// default a read gives when the key is absent. Where the dialog shows a setting in a control,
// the control's name is noted beside the member (ShowGridCheck -> ShowGrid), so a caller
// that thinks in control names finds the value.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TConfigDlg {
 public:
  // Every setting at its default; the folder defaults are built from the program folder.
  TConfigDlg();
  void ResetDefaults() { *this = TConfigDlg(); }

  // ================================================================ section CONFIG, display
  double Grid = 10.0;                 // GridEdit (the edit shows 10 when Grid is outside 0.001..1000)
  bool ShowGrid = false;              // ShowGridCheck
  bool ShowHint = true;               // ShowHintCheck
  bool ShowPaperSize = true;          // ShowPaperSizeCheck
  bool RememberWindow = true;         // RememberWindowCheck
  bool MaxMainWindow = false;         // MaxMainWindowCheck
  bool MaxChildWindow = false;        // MaxChildWindowCheck
  bool ShowZokuseiPanel = true;       // ShowZokuseiPanelCheck
  std::string Language = "Japanese.ms9";  // LangCombo text: a file name in the "Lang" folder
  double ZoomFac = 1.5;               // ZoomFacEdit
  int32_t ScrollFac = 150;            // ScrollFacEdit
  int32_t PointSize = 0;              // PointSizeRadio: 0 S, 1 M, 2 L
  std::string Font;                   // FontCombo; default "ＭＳ ゴシック" (CP932), set by the constructor
  int32_t MovieTime = 1000;           // MovieTimeRzSpinEdit, ms, 10..10000

  // ================================================================ colours
  // Every drawing colour is an index into this table; values are 0x00BBGGRR.
  // 0..15 the pens (never stored), 16..26 the colour keys of CONFIG, 27 0x008000 and
  // 28 0x808080 (set at every load, never stored), 29..31 zero.
  std::array<uint32_t, 32> ColorTable{};
  enum ColorIndex : int {
    kTempColor = 16, kScreenColor, kGridColor, kTitleColor, kTrapColor, kHitColor, kXorColor,
    kBackPageColor, kSeekColor, kCrossCursorColor, kPictureColor,  // 26
  };
  // The colour keys, by name (entries of ColorTable).
  uint32_t& TempColor() { return ColorTable[kTempColor]; }
  uint32_t& ScreenColor() { return ColorTable[kScreenColor]; }
  uint32_t& GridColor() { return ColorTable[kGridColor]; }
  uint32_t& TitleColor() { return ColorTable[kTitleColor]; }
  uint32_t& TrapColor() { return ColorTable[kTrapColor]; }
  uint32_t& HitColor() { return ColorTable[kHitColor]; }
  uint32_t& XorColor() { return ColorTable[kXorColor]; }
  uint32_t& BackPageColor() { return ColorTable[kBackPageColor]; }
  uint32_t& SeekColor() { return ColorTable[kSeekColor]; }
  uint32_t& CrossCursorColor() { return ColorTable[kCrossCursorColor]; }
  uint32_t& PictureColor() { return ColorTable[kPictureColor]; }  // read only: never written
  // Names of the pens 0..15 as the pen lists show them ("Black", "Red", ...).
  static const char* const PenNames[16];

  // ================================================================ automatic colours
  int32_t AutoPenLine = 0;            // AutoPenLineCombo index, pen 0..15
  int32_t AutoPenDim = 3;             // AutoPenDimCombo
  int32_t AutoPenText = 12;           // AutoPenTextCombo
  int32_t AutoPenMark = 9;            // AutoPenMarkCombo
  int32_t SymbolColor = 0;            // SymbolColorCombo: 0 the symbol's own colours, 1..16 pen 0..15
  bool BlackConvert = true;           // BlackConvertCheck
  bool WhiteConvert = true;           // WhiteConvertCheck

  // ================================================================ section CONFIG, system
  int32_t AutoSave = 2;               // AutoSaveRadio: 0..5 = 10, 50, 100, 200, 500, 1000
  int32_t AutoSaveCount = 100;        // commands between automatic backups, derived from AutoSave
  int32_t PaperSize = 4;              // PaperSizeRadio: 0..4 = A0..A4
  int32_t PaperDirection = 1;         // PaperDirectionRadio: 0 landscape, 1 portrait
  bool VertPoint = true;              // VertPointCheck
  bool CrossPoint = true;             // CrossPointCheck
  bool SidePoint = true;              // SidePointCheck
  bool PolePoint = false;             // PolePointCheck
  bool CenterPoint = true;            // CenterPointCheck
  bool OnPoint = false;               // OnPointCheck
  bool AutoPoint = true;              // AutoPointCheck
  bool CommandTabClick = true;        // CommandTabClickCheck
  bool ImeOff = true;                 // ImeOffCheck
  bool BanMultiBoot = false;          // BanMultiBootCheck

  // ================================================================ section DIM (mm)
  double ArrowLen = 2.5;              // ArrowLenEdit, written only within 0.1..10
  double ArrowWidth = 1.0;            // ArrowWidthEdit
  double DimOutLen = 5.0;             // DimOutLenEdit
  double DimOverLen = 2.0;            // DimOverLenEdit
  double DimSpace = 1.0;              // DimSpaceEdit
  double DimTextShift = 0.5;          // DimTextShiftEdit
  double DimDotDia = 2.0;             // DimDotDiaEdit
  double DimCharSize = 3.2;           // DimCharSizeEdit, written only within 2.0..5.0
  int32_t DimExp = 2;                 // DimExpRadio: decimals 0..5
  bool DimSetCenter = false;          // DimSetCenterCheck
  bool DimOrdinateArrow = true;       // DimOrdinateArrowCheck

  // ================================================================ section PRINTER
  int32_t PrintWidthFac = 1;          // PrintWidthFacRadio: factor = index + 1
  int32_t PrintDimWidthFac = 0;       // PrintDimWidthFacRadio
  double PrintMoveX = 0.0;            // PrintMoveXEdit, mm
  double PrintMoveY = 0.0;            // PrintMoveYEdit, mm
  bool ColorPrint = true;             // ColorPrintCheck
  int32_t WindowsScale = 0;           // WindowsScaleCombo index: 100% .. 200%
  int32_t QuickPrintSize = 0;         // QuickPrintSizeRadio: 0 A4, 1 A3
  int32_t QuickPrintDir = 0;          // QuickPrintDirRadio: 0 landscape, 1 portrait

  // ================================================================ section LINETYPE (mm, print only)
  double Dash1 = 3.0, Dash2 = 1.0;
  double Dot1 = 1.0, Dot2 = 2.0;
  double DashDot1 = 5.0, DashDot2 = 1.0, DashDot3 = 1.0;
  double DashDotDot1 = 5.0, DashDotDot2 = 1.0, DashDotDot3 = 1.0;
  double DashDotDotDot1 = 5.0, DashDotDotDot2 = 1.0, DashDotDotDot3 = 1.0;

  // ================================================================ section FOLDER (no trailing separator)
  std::string Ra7Folder;              // Ra7FolderEdit; default program folder + "DRAW"
  std::string DxfFolder;              // DxfFolderEdit; default program folder + "DXF"
  std::string SymbolFolder;           // SymbolFolderEdit; default program folder + "SYMBOL"
  std::string TitleFolder;            // TitleFolderEdit; default program folder + "TITLE"
  std::string ShellHomeFolder = "C:\\";  // ShellHomeFolderEdit; kept and written only

  // ================================================================ section TEXT
  std::vector<std::string> QuickText;  // the lines of the editor QuickText (QuickText0, ...)
  bool TextAnglQuery = false;          // TextAnglQueryCheck

  // ================================================================ section SYMBOL
  std::vector<std::string> SymbolList;  // Symbol0, ...: names relative to SymbolFolder

  // ================================================================ section SCRIPT
  std::vector<std::string> ScriptList;  // Script0, ...: full paths of script files

  // ================================================================ section CONVERT
  bool Dg4DimSingle = false;          // Dg4DimSingleCheck
  bool Dg4AutoColor = true;           // Dg4AutoColorCheck
  bool Dg4TextSingle = false;         // Dg4TextSingleCheck
  bool ReadLayerOpen = true;          // ReadLayerOpenCheck
  bool DxfWriteTitle = true;          // DxfWriteTitleCheck
  double DxfTextFactor = 1.0;         // DxfTextFactorEdit
  bool DxfEllipseToLine = true;       // DxfEllipseToLineCheck

  // ================================================================ section CAM
  std::string NcFolder;               // NcFolderEdit; default program folder + "NC"
  bool NcEditorLoad = true;           // NcEditorLoadCheck
  bool NcViewExec = false;            // NcViewExecCheck
  std::string NcViewTool;             // NcViewToolEdit text
  bool NcEditExec = false;            // NcEditExecCheck
  std::string NcEditTool;             // NcEditToolEdit text
  bool FinePass = false;              // FinePassCheck
  bool SpecComment = true;            // SpecCommentCheck
  double NcTextGap = 0.01;            // NcTextGapEdit, written only within 0.001..1

  // ================================================================ section THICKS
  std::vector<std::string> ThickList;  // Thick0, ...: material thicknesses

  // ================================================================ operations
  // Reads the whole settings file into the members. A missing file, section or key, and a
  // value that cannot be read, give the defaults; nothing is shown.
  void LoadSettings();
  // The first step of LoadSettings: section TEXT into QuickText.
  void LoadQuickTexts();
  // Writes every key from the members in the file's order, applying the write-time bounds
  // (DIM lengths, DimCharSize, NcTextGap, LINETYPE lengths). False when the file could not be
  // written (the previous file is then left as it was).
  bool SaveSettings();
  // Confirms the dialog. `typed` holds the texts of the numeric edits by key name ("Grid",
  // "ArrowLen", "Dash1", ...); keys missing from it keep their member values. Every text is
  // checked before anything is written: when one is not a number, a message box names that
  // setting, nothing is written and the members stay as they were; the result is false.
  // Otherwise the values are taken (with their bounds), the file is written and loaded again.
  bool OkButtonClick(const std::map<std::string, std::string>& typed = {});
  // The texts the dialog's numeric edits show for the current members, by key name
  // (GridEdit shows 10 when Grid lies outside 0.001..1000).
  std::map<std::string, std::string> EditTexts() const;

  // The path functions: folder + '/' + name.
  std::string PathInDrawingFolder(std::string_view name) const;
  std::string PathInSymbolFolder(std::string_view name) const;
  std::string PathInTitleFolder(std::string_view name) const;
};

// The one settings store of the run.
TConfigDlg& ConfigDlg();

// Full path of the settings file: the program folder joined with "PELVORO9.ini".
std::string SettingsFilePath();

// Called at the end of every LoadSettings, so the main window can take over what it shows
// of the settings (attribute panel, font box, thickness box, emptied input line).
void SetSettingsLoadedHook(std::function<void(TConfigDlg&)> hook);

// Read values are never trusted as loop bounds: a list count beyond this is cut to it.
constexpr int kMaxSettingsListCount = 1000;
