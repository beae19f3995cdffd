#include "shell/MainFormTexts.h"

#include <string>


namespace {

// A run of controls whose ids go up from `first` in `step` (0: all take the same id).
struct Group {
  TTextProp prop;
  int32_t first;
  int32_t step;
  std::vector<std::string> names;
};

constexpr TTextProp kTab = TTextProp::TabCaption;
constexpr TTextProp kMenu = TTextProp::MenuCaption;
constexpr TTextProp kAction = TTextProp::ActionCaption;
constexpr TTextProp kHint = TTextProp::Hint;

std::vector<std::string> Numbered(const char* prefix, int from, int to, const char* suffix) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(std::string(prefix) + std::to_string(i) + suffix);
  return out;
}

std::vector<Group> Groups() {
  std::vector<Group> g;
  // Command tabs.
  g.push_back({kTab, 0x100, 0x10, {"PointTab", "LineTab", "CircleTab", "SymbolTab", "DimTab", "TextTab", "MarkTab",
                                   "EditTab", "MoveTab", "CaeTab", "ScriptTab", "CutMainTab", "MillMainTab"}});
  // File menu.
  g.push_back({kMenu, 0x10000, 0, {"FileMenuItem"}});
  g.push_back({kAction, 0x10010, 0x10, {"AcFileNew", "AcFileOpen", "AcFileAdd", "AcFileClose", "AcFileSave",
                                        "AcFileSaveAs", "AcPrint", "AcMultiPrint", "AcExit"}});
  // The form hints of Close, Save and Save As ("short|long").
  g.push_back({kHint, 0x10045, 0x10, {"AcFileClose", "AcFileSave", "AcFileSaveAs"}});
  // Exchange menu.
  g.push_back({kMenu, 0x10100, 0x10, {"ConvertItem", "RA7WriteItem", "DG4WriteItem", "DXFReadItem", "DXFReadExItem",
                                      "DXFWriteItem", "DWGReadItem", "DWFReadItem", "JwwReadItem", "SXFReadItem",
                                      "BMIReadItem", "NcReadItem"}});
  // Edit menu.
  g.push_back({kMenu, 0x10200, 0x10, {"EditItem", "CutItem", "CopyItem", "PasteItem", "UndoItem", "RedoItem",
                                      "DeleteItem"}});
  g.push_back({kMenu, 0x10261, 1, {"TextDeleteItem", "DimDeleteItem", "SymbolDeleteItem", "MarkDeeteItem"}});
  g.push_back({kMenu, 0x10270, 0, {"DumpItem"}});
  // Tools menu.
  g.push_back({kMenu, 0x10300, 0, {"ToolsItem"}});
  g.push_back({kAction, 0x10310, 0, {"AcTrace"}});
  g.push_back({kAction, 0x10320, 0, {"AcPDF"}});
  g.push_back({kMenu, 0x10330, 0, {"TTypeItem"}});
  g.push_back({kMenu, 0x10340, 0, {"VectorFontItem"}});
  g.push_back({kAction, 0x10350, 0, {"AcProjection"}});
  g.push_back({kMenu, 0x10360, 0x10, {"NcViewItem", "NcEditItem", "SymbolConvertItem", "TitleConvertItem", "EnvItem"}});
  // Window and help menus.
  g.push_back({kMenu, 0x10400, 0x10, {"WindowItem", "WindowCascadeItem", "WindowHorizonalItem", "WindowVerticalItem",
                                      "WindowMinimizeItem", "WindowArrangeItem"}});
  g.push_back({kMenu, 0x10500, 0x10, {"HelpItem", "HelpShowItem", "HelpAboutItem"}});
  g.push_back({kMenu, 0x10530, 0, {"SysInfoItem"}});
  // File and view tool bars.
  g.push_back({kHint, 0x10600, 0x10, {"FileNewButton", "FileOpenButton", "FileSaveButton", "FileSaveAsButton",
                                      "SpecButton", "PrintButton", "EnvButton", "TextSlantButton", "ArrowButton",
                                      "BoxZoomButton", "AllZoomButton", "ViewBackButton", "ViewFowerdButton",
                                      "UndoButton", "RedoButton", "ClipCutButton"}});
  g.push_back({kHint, 0x106F1, 0, {"ClipCopyButton"}});
  g.push_back({kHint, 0x106F2, 0, {"ClipPasteButton"}});
  g.push_back({kHint, 0x10700, 0, {"SpoideButton"}});
  // Attribute bar.
  g.push_back({kHint, 0x10710, 1, {"SolidButton", "DashButton", "DotButton", "DashDotButton", "DashDot2Button",
                                   "DashDot3Button", "TempLineButton"}});
  g.push_back({kHint, 0x10720, 1, {"Dot1Button", "Dot2Button", "Dot3Button"}});
  {
    std::vector<std::string> pens{"AutoPenButton"};
    for (const std::string& n : Numbered("Pen", 0, 15, "Button")) pens.push_back(n);
    g.push_back({kHint, 0x10730, 1, pens});
  }
  // Arrow menu.
  g.push_back({kMenu, 0x10800, 1, Numbered("Arrow", 0, 8, "Item")});
  // Bottom bar.
  g.push_back({kHint, 0x10910, 0x10, {"CommonDlgButton", "VertPointButton", "CrossPointButton", "SidePointButton",
                                      "PolePointButton", "CenterPointButton", "OnPointButton", "AutoPointButton",
                                      "DimShowButton", "TextShowButton", "NonWidthButton", "CrossCursorButton",
                                      "KbdShortCutButton", "FullScreenButton", "RangePrintButton", "LoupeButton"}});
  // Status bar.
  g.push_back({kHint, 0x11010, 0x10, {"RepeatButton", "GridSwitchButton", "GridButton", "OriginButton"}});
  g.push_back({kHint, 0x11041, 0, {"OriginDummyButton"}});
  g.push_back({kHint, 0x11050, 0, {"ScaleButton"}});
  // Page tab.
  g.push_back({kTab, 0x12000, 0, {"PageTab"}});
  g.push_back({kHint, 0x12010, 0x10, {"PaperSizeRadio", "PaperDirctionRadio", "WakuNameCombo", "TitleMoveButton",
                                      "WakuX", "WakuY", "DrawScaleCombo", "DimScaleCombo", "CalcDimScaleButton",
                                      "PageUpdatingButton"}});
  g.push_back({kHint, 0x12100, 0x10, {"PageCopyButton", "PageAddButton", "PageDelButton", "PageNextShowCheck",
                                      "PageAllDispButton", "PageAllHideButton", "BackPageColorCheck", "AutoScalePage",
                                      "PageGrid"}});
  g.push_back({kHint, 0x30900, 0, {"HitPageHideButton"}});
  g.push_back({kHint, 0x30900, 0, {"HitLayerHideButton"}});
  g.push_back({kMenu, 0x12200, 0x10, {"PageInsertItem", "PageNameEditItem", "PageListItem", "PageEnvCopyItem",
                                      "PageGridCopyItem", "PageGridPasteItem", "PageParCopyItem", "PageParPasteItem"}});
  // Layers.
  g.push_back({kHint, 0x12300, 0x10, {"LayerCopylButton", "LayerAddButton", "LayerDelButton", "LayerNextShowCheck",
                                      "LayerAllDispButton", "LayerAllHideButton", "BackLayerColorCheck", "MovieButton",
                                      "LayerGrid"}});
  g.push_back({kMenu, 0x12400, 0x10, {"LayerNameEditItem", "LayerGridCopyItem", "LayerGridPasteItem", "MovieLoopItem",
                                      "PlaySpeedItem", "PlaySpeed2Item", "PlaySpeed4Item", "PlaySpeed8Item",
                                      "PlaySpeed16Item", "EmptyLayerItem"}});
  // Input line menu.
  g.push_back({kMenu, 0x126A2, 1, {"InputBoxCutItem", "InputBoxCopyItem", "InputBoxPasteItem"}});
  // Information tab.
  g.push_back({kTab, 0x12500, 0, {"InfoTab"}});
  g.push_back({kMenu, 0x12510, 0, {"InfoEditorCopy"}});
  g.push_back({kMenu, 0x12520, 0, {"InfoEditorClean"}});
  // Editor tab.
  g.push_back({kTab, 0x12600, 0, {"EditorTab"}});
  g.push_back({kHint, 0x12610, 0x10, {"EditFileNew", "EditFileOpen", "EditFileSave", "EditFileSaveAs", "EditFind",
                                      "EditFindNext", "EditReplace", "EditPrint"}});
  g.push_back({kMenu, 0x126A0, 1, {"EditorUndoItem", "EditorRedoItem", "EditorCutItem", "EditorCopyItem",
                                   "EditorPasteItem", "EditorSelectAllItem"}});
  // Sticky notes.
  g.push_back({kTab, 0x12700, 0, {"FusenTab"}});
  // Point tab.
  g.push_back({kHint, 0x100000, 0x100, {"PointButton", "PointIncButton", "PointCrossButton", "PointStatButton",
                                        "PointDivButton", "PointShowButton", "PointDelButton"}});
  // Line tab.
  g.push_back({kHint, 0x110000, 0x100, {"LineButton", "LineHVlButton", "LineNextButton", "LineBoxButton",
                                        "LineAnglButton", "LineAnglIncButton", "LineParaButton", "LineCrossButton",
                                        "LineTouchButton", "LineAnglCenterButton", "CenterLineButton",
                                        "ArcCenterLineButton", "LineEditButton", "OpenSplineButton",
                                        "CloseSplineButton", "SplineEditButton", "SplineToLineButton",
                                        "LineBox2Button"}});
  // Circle tab.
  g.push_back({kHint, 0x120000, 0x100, {"CircleButton", "CircleTouchButton", "Circle3LButton", "Circle3PButton",
                                        "Arc2PButton", "Arc3PButton", "ElipseButton", "ElipseRotButton",
                                        "Elipse2LineButton", "Arc2CircleButton", "Circle2ArcButton", "Circle2PButton",
                                        "CircleMoveButton", "CircleResizeButton", "CloudButton"}});
  // Symbol tab.
  g.push_back({kHint, 0x130000, 0x100, {"SymbolButton", "SymbolMoveButton", "SymbolScaleButton", "SymbolRotButton",
                                        "SymbolTurn90Button"}});
  g.push_back({kHint, 0x130401, 0, {"SymbolTurn180Button"}});
  g.push_back({kHint, 0x130500, 0x100, {"SymbolReadButton", "SymbolAlterButton", "Symbol2DrawButton",
                                        "SymbolSaveButton"}});
  // Dimension tab.
  g.push_back({kHint, 0x140000, 0x100, {"DimHorizonButton", "DimVerticalButton", "DimDistanceButton", "DimCButton",
                                        "DimPiButton", "DimPi2Button", "DimRButton", "DimREditButton", "DimInRButton",
                                        "DimR2Button"}});
  g.push_back({kHint, 0x141000, 0x100, {"DimAnglButton", "DimArcLenButton", "DimPosButton", "DimRuisinButton"}});
  g.push_back({kMenu, 0x141300, 1, {"DimRuisinHItem", "DimRuisinVItem", "DimRuisinDItem"}});
  g.push_back({kHint, 0x141400, 0x100, {"DimBasisButton", "DimAutoButton", "DimMoveButton", "DimFitButton",
                                        "DimAllCenterButton", "DimFootKillButton"}});
  g.push_back({kHint, 0x142000, 0x100, {"DimEditButton", "DimCenterButton", "DimRoundButton"}});
  g.push_back({kHint, 0x142400, 0, {"DimOutScaleButton"}});
  g.push_back({kHint, 0x142500, 0, {"DimLengthButton"}});
  // Note tab.
  g.push_back({kHint, 0x150000, 0x100, {"TextButton", "ArrowTextButton", "Arrow1Button", "Arrow2Button",
                                        "Arrow3Button", "BaloonButton", "BaloonEditButton", "KikaKousaButton"}});
  g.push_back({kMenu, 0x1507A0, 1, Numbered("KikaKousa", 0, 9, "Item")});
  g.push_back({kMenu, 0x1507B0, 1, Numbered("KikaKousa", 10, 14, "Item")});
  g.push_back({kHint, 0x150800, 0, {"TextChengeButton"}});
  g.push_back({kHint, 0x150900, 0, {"TextSizeChengeButton"}});
  g.push_back({kHint, 0x151000, 0x100, {"TextAnglChengeButton", "TextMoveButton", "ArrowChengeButton",
                                        "TextSizeAllChengeButton", "FontChengeButton", "MultiTextButton",
                                        "TextSizeCombo", "FontComboBox"}});
  // Mark tab.
  g.push_back({kHint, 0x160000, 0x10, Numbered("Arasa", 0, 4, "Button")});
  g.push_back({kHint, 0x160100, 0, {"KigouMoveButton"}});
  g.push_back({kHint, 0x160200, 0x10, {"Siage1Button", "Siage2Button", "Siage3Button"}});
  g.push_back({kHint, 0x160300, 0, {"SiageSpoideButton"}});
  g.push_back({kHint, 0x160400, 0, {"SiageEditButton"}});
  g.push_back({kHint, 0x160430, 0, {"SiageTextButton", "SiageHiButton", "SiageLoButton"}});
  // Edit tab.
  g.push_back({kHint, 0x170000, 0x100, {"AjustButton", "MultiAjustButton", "DivisionButton", "EdgeButton",
                                        "TrimButton", "ChamferButton", "RoundButton", "DeleteButton",
                                        "BoxDeleteButton", "HatchButton"}});
  g.push_back({kHint, 0x171000, 0x100, {"LineTypeChengeButton", "LineColorChengeButton", "LineTypeSetColorButton",
                                        "LineTypeColorChengeButton", "ColorToColorButton", "SlantChengeButton"}});
  g.push_back({kHint, 0x171A00, 0x100, {"SetPicButton", "MovePicButton", "ChangePiclButton", "ResizePicButton",
                                        "ResizePic2Button"}});
  g.push_back({kHint, 0x172100, 0, {"TitleSaveButton"}});
  g.push_back({kHint, 0x172200, 0, {"CaptureButton"}});
  // Move tab.
  g.push_back({kHint, 0x180000, 0x100, {"TrapButton", "TrapFilterButton", "ContTrapButton", "TrapChengeButton",
                                        "TrapOffButton", "TrapDelButton", "TrapLineTypeButton",
                                        "TrapColorChengeButton", "GroupHotButton", "GroupAddButton"}});
  g.push_back({kHint, 0x181000, 0x100, {"GroupOffButton", "MoveButton", "MoveBaseButton", "MoveRotButton",
                                        "MoveMirrButton", "MoveScaleButton", "CopySwitchButton", "OffsetButton",
                                        "ContOffsetButton", "ContOffset2Button"}});
  g.push_back({kHint, 0x182000, 0x100, {"StretchButton", "SingleCopyButton", "ContCopyButton", "BoxCopyButton",
                                        "GridCopyButton"}});
  // Analysis tab.
  g.push_back({kHint, 0x190000, 0x100, {"CaeButton", "DistancecalcButton", "ContLengthButton", "AreaCalcButton",
                                        "BalanceButton", "ContDoctorButton", "DuplicationFindButton",
                                        "FindShortLineButton"}});
  // Script tab.
  g.push_back({kHint, 0x1A0100, 0x100, {"ScriptEditButton", "ScriptLoadButton", "ScriptRunButton",
                                        "ScriptStopButton"}});
  // CUT controls.
  g.push_back({kHint, 0x210000, 0x10, {"cutPostButton", "cutPostCombo", "cutMaterialCombo"}});
  g.push_back({kHint, 0x220000, 0, {"cutGoButton"}});
  g.push_back({kHint, 0x210030, 0x10, {"TomoDoriButton", "WorkNoClearButtonC", "AcodeEdit", "DcodeEdit"}});
  g.push_back({kHint, 0x210070, 0, Numbered("CutVal", 0, 4, "Button")});
  g.push_back({kHint, 0x220100, 0x100, {"cutCloseContButton", "cutOpenButton", "cutSingleButton", "cutInitButton",
                                        "cutHoleButton", "cutAutoButton", "cutAutoAreaButton", "cutCoreButton"}});
  g.push_back({kHint, 0x221100, 0, {"cutUpDownButton"}});
  g.push_back({kHint, 0x210080, 0, {"cutToLeftButton"}});
  g.push_back({kHint, 0x210090, 0, {"cutToRightButton"}});
  g.push_back({kHint, 0x221200, 0x100, {"cutDeleteButton", "cutStopButton", "cutOufukuButton"}});
  // MILL controls.
  g.push_back({kHint, 0x310000, 0x10, {"millPostButton", "millPostCombo", "millMaterialCombo",
                                       "millWorkHeightCombo"}});
  g.push_back({kHint, 0x320000, 0, {"millGoButton"}});
  g.push_back({kHint, 0x310040, 0x10, {"ZlevelButton", "WorkNoClearButton", "HelicalButton", "millLineInButton",
                                       "millArcInButton"}});
  g.push_back({kHint, 0x310190, 0, {"ArcInOutButton"}});
  g.push_back({kHint, 0x310100, 0, {"millToLeftButton"}});
  g.push_back({kHint, 0x310110, 0, {"millToRightButton"}});
  g.push_back({kHint, 0x320100, 0x100, {"millHandHoleButton", "millAutoHoleButton", "millAutoAreaButton",
                                        "millAutoAreaOffButton", "millMountButton", "millOpenMountButton",
                                        "millContButton", "millOpenContButton", "millContOfstButton"}});
  g.push_back({kHint, 0x321000, 0x100, {"millOpenContOfstButton", "millLineContButton", "millMouseButton"}});
  g.push_back({kHint, 0x321201, 0, {"MillMouseCtrlButton"}});
  g.push_back({kHint, 0x321300, 0, {"millOikomiButton"}});
  g.push_back({kHint, 0x321A00, 0, {"millOpenOikomiButton"}});
  g.push_back({kHint, 0x321400, 0x100, {"millPockButton", "millPock2Button", "millZigzagPockButton",
                                        "millDeleteButton", "millShowPathButton", "millStopButton"}});
  return g;
}

}  // namespace

const std::vector<TMainFormTextRow>& MainFormTextRows() {
  static const std::vector<TMainFormTextRow> rows = [] {
    std::vector<TMainFormTextRow> r;
    for (const Group& g : Groups()) {
      int32_t id = g.first;
      for (const std::string& name : g.names) {
        r.push_back({name, g.prop, id});
        id += g.step;
      }
    }
    return r;
  }();
  return rows;
}
