// Command start: the command-id table, AcCommandExecute, RestoreCommand, the quick-symbol
// start, the drawing-attribute buttons, the dimension pseudo-scale, the repeat value and the
// automatic point recognition switch.
#include "shell/CommandStart.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "shell/EasyCalc.h"
#include "shell/MainForm.h"
#include "shell/WorkOffsetButtons.h"
#include "base/MessageTable.h"

namespace {

// The table the main window builds its buttons from. Command buttons in tab order, then the
// two command buttons with drop-down menus, the interrupting commands, the attribute buttons
// and the pointing tool bar.
const std::vector<TCommandButtonInfo> kTable = {
    {"PointButton", 0, "点(P)", "PointTab", TButtonRole::Command},
    {"PointIncButton", 10, "相対点", "PointTab", TButtonRole::Command},
    {"PointCrossButton", 20, "交点", "PointTab", TButtonRole::Command},
    {"PointStatButton", 30, "代表点", "PointTab", TButtonRole::Command},
    {"PointDivButton", 40, "分割点", "PointTab", TButtonRole::Command},
    {"PointShowButton", 50, "点強調表示", "PointTab", TButtonRole::Command},
    {"PointDelButton", 60, "点削除", "PointTab", TButtonRole::Command},
    {"LineButton", 1000, "２点線(L)", "LineTab", TButtonRole::Command},
    {"LineHVlButton", 1010, "垂直・水平線", "LineTab", TButtonRole::Command},
    {"LineNextButton", 1020, "連続線", "LineTab", TButtonRole::Command},
    {"LineBoxButton", 1030, "四角形(B)", "LineTab", TButtonRole::Command},
    {"LineAnglButton", 1040, "角度線", "LineTab", TButtonRole::Command},
    {"LineAnglIncButton", 1050, "相対角度線", "LineTab", TButtonRole::Command},
    {"LineParaButton", 1060, "平行線", "LineTab", TButtonRole::Command},
    {"LineCrossButton", 1070, "直交線", "LineTab", TButtonRole::Command},
    {"LineTouchButton", 1080, "接線", "LineTab", TButtonRole::Command},
    {"LineAnglCenterButton", 1090, "中線", "LineTab", TButtonRole::Command},
    {"CenterLineButton", 1100, "中心線", "LineTab", TButtonRole::Command},
    {"ArcCenterLineButton", 1110, "円中心線", "LineTab", TButtonRole::Command},
    {"LineEditButton", 1120, "端点移動", "LineTab", TButtonRole::Command},
    {"OpenSplineButton", 1130, "曲線", "LineTab", TButtonRole::Command},
    {"CloseSplineButton", 1140, "閉曲線", "LineTab", TButtonRole::Command},
    {"SplineEditButton", 1150, "曲線編集", "LineTab", TButtonRole::Command},
    {"SplineToLineButton", 1160, "曲線分解", "LineTab", TButtonRole::Command},
    {"LineBox2Button", 1170, "中心指定四角形", "LineTab", TButtonRole::Command},
    {"CircleButton", 2000, "円(A)", "CircleTab", TButtonRole::Command},
    {"CircleTouchButton", 2010, "接円", "CircleTab", TButtonRole::Command},
    {"Circle3LButton", 2020, "３要素接円", "CircleTab", TButtonRole::Command},
    {"Circle3PButton", 2030, "３点円", "CircleTab", TButtonRole::Command},
    {"Arc2PButton", 2040, "２点弧", "CircleTab", TButtonRole::Command},
    {"Arc3PButton", 2050, "３点孤", "CircleTab", TButtonRole::Command},
    {"ElipseButton", 2060, "楕円", "CircleTab", TButtonRole::Command},
    {"ElipseRotButton", 2070, "楕円回転", "CircleTab", TButtonRole::Command},
    {"Elipse2LineButton", 2080, "楕円分解", "CircleTab", TButtonRole::Command},
    {"Arc2CircleButton", 2090, "孤を円", "CircleTab", TButtonRole::Command},
    {"Circle2ArcButton", 2100, "円を孤", "CircleTab", TButtonRole::Command},
    {"Circle2PButton", 2110, "２点円", "CircleTab", TButtonRole::Command},
    {"CircleMoveButton", 2120, "中心移動", "CircleTab", TButtonRole::Command},
    {"CircleResizeButton", 2130, "半径変更", "CircleTab", TButtonRole::Command},
    {"CloudButton", 2140, "雲形", "CircleTab", TButtonRole::Command},
    {"SymbolButton", 3000, "シンボル(S)", "SymbolTab", TButtonRole::Command},
    {"SymbolMoveButton", 3010, "シンボル移動", "SymbolTab", TButtonRole::Command},
    {"SymbolScaleButton", 3020, "シンボル倍率変更", "SymbolTab", TButtonRole::Command},
    {"SymbolRotButton", 3030, "シンボル角度変更", "SymbolTab", TButtonRole::Command},
    {"SymbolTurn90Button", 3040, "シンボル90°回転", "SymbolTab", TButtonRole::Command},
    {"SymbolTurn180Button", 3041, "シンボル180°回転", "SymbolTab", TButtonRole::Command},
    {"SymbolReadButton", 3050, "シンボル座標引用", "SymbolTab", TButtonRole::Command},
    {"SymbolAlterButton", 3060, "シンボル置き換え", "SymbolTab", TButtonRole::Command},
    {"Symbol2DrawButton", 3070, "シンボル分解", "SymbolTab", TButtonRole::Command},
    {"SymbolSaveButton", 3080, "シンボル保存", "SymbolTab", TButtonRole::Command},
    {"DimHorizonButton", 4000, "水平寸法(H)", "DimTab", TButtonRole::Command},
    {"DimVerticalButton", 4010, "垂直寸法(V)", "DimTab", TButtonRole::Command},
    {"DimDistanceButton", 4020, "距離寸法(D)", "DimTab", TButtonRole::Command},
    {"DimCButton", 4030, "面取り寸法", "DimTab", TButtonRole::Command},
    {"DimPiButton", 4040, "直径寸法", "DimTab", TButtonRole::Command},
    {"DimPi2Button", 4050, "引き出し直径寸法", "DimTab", TButtonRole::Command},
    {"DimRButton", 4060, "半径寸法", "DimTab", TButtonRole::Command},
    {"DimREditButton", 4070, "半径引き出し短縮", "DimTab", TButtonRole::Command},
    {"DimInRButton", 4080, "内側半径寸法", "DimTab", TButtonRole::Command},
    {"DimR2Button", 4090, "引き出し半径寸法", "DimTab", TButtonRole::Command},
    {"DimAnglButton", 4100, "角度寸法", "DimTab", TButtonRole::Command},
    {"DimArcLenButton", 4110, "孤長寸法", "DimTab", TButtonRole::Command},
    {"DimPosButton", 4120, "座標寸法", "DimTab", TButtonRole::Command},
    {"DimBasisButton", 4140, "基準寸法", "DimTab", TButtonRole::Command},
    {"DimAutoButton", 4150, "自動寸法", "DimTab", TButtonRole::Command},
    {"DimMoveButton", 4160, "寸法移動(X)", "DimTab", TButtonRole::Command},
    {"DimFitButton", 4170, "寸法整列(F)", "DimTab", TButtonRole::Command},
    {"DimAllCenterButton", 4180, "全寸法センター移動", "DimTab", TButtonRole::Command},
    {"DimFootKillButton", 4190, "引き出し消去(K)", "DimTab", TButtonRole::Command},
    {"DimEditButton", 4200, "寸法編集(W)", "DimTab", TButtonRole::Command},
    {"DimLengthButton", 4210, "長さ寸法", "DimTab", TButtonRole::Command},
    {"TextButton", 5000, "注記( [ )", "TextTab", TButtonRole::Command},
    {"ArrowTextButton", 5010, "引き出し注記", "TextTab", TButtonRole::Command},
    {"Arrow1Button", 5020, "矢印", "TextTab", TButtonRole::Command},
    {"Arrow2Button", 5030, "２線矢印", "TextTab", TButtonRole::Command},
    {"Arrow3Button", 5040, "３線矢印", "TextTab", TButtonRole::Command},
    {"BaloonButton", 5050, "風船", "TextTab", TButtonRole::Command},
    {"BaloonEditButton", 5060, "風船径変更", "TextTab", TButtonRole::Command},
    {"TextChengeButton", 5080, "注記文字変更", "TextTab", TButtonRole::Command},
    {"TextSizeChengeButton", 5090, "注記サイズ変更", "TextTab", TButtonRole::Command},
    {"TextAnglChengeButton", 5100, "注記角度変更", "TextTab", TButtonRole::Command},
    {"TextMoveButton", 5110, "注記移動( ] )", "TextTab", TButtonRole::Command},
    {"ArrowChengeButton", 5120, "矢印変更", "TextTab", TButtonRole::Command},
    {"TextSizeAllChengeButton", 5130, "文字サイズ全変更", "TextTab", TButtonRole::Command},
    {"FontChengeButton", 5140, "フォント変更", "TextTab", TButtonRole::Command},
    {"MultiTextButton", 5150, "複数行注記", "TextTab", TButtonRole::Command},
    {"Arasa0Button", 5210, "黒皮", "MarkTab", TButtonRole::Command},
    {"Arasa1Button", 5220, "1発", "MarkTab", TButtonRole::Command},
    {"Arasa2Button", 5230, "2つ", "MarkTab", TButtonRole::Command},
    {"Arasa3Button", 5240, "3つ", "MarkTab", TButtonRole::Command},
    {"Arasa4Button", 5250, "4つ", "MarkTab", TButtonRole::Command},
    {"Siage1Button", 5260, "除去なし", "MarkTab", TButtonRole::Command},
    {"Siage2Button", 5270, "不問い", "MarkTab", TButtonRole::Command},
    {"Siage3Button", 5280, "詳細指定", "MarkTab", TButtonRole::Command},
    {"SiageSpoideButton", 5300, "仕上げ引用", "MarkTab", TButtonRole::Command},
    {"SiageEditButton", 5310, "仕上げ更新", "MarkTab", TButtonRole::Command},
    {"KigouMoveButton", 5400, "記号移動", "MarkTab", TButtonRole::Command},
    {"AjustButton", 6000, "線分調整(E)", "EditTab", TButtonRole::Command},
    {"MultiAjustButton", 6010, "連続線分調整", "EditTab", TButtonRole::Command},
    {"DivisionButton", 6020, "切断", "EditTab", TButtonRole::Command},
    {"EdgeButton", 6030, "エッジ", "EditTab", TButtonRole::Command},
    {"TrimButton", 6040, "トリム(M)", "EditTab", TButtonRole::Command},
    {"ChamferButton", 6050, "面取り(C)", "EditTab", TButtonRole::Command},
    {"RoundButton", 6060, "R取り(R)", "EditTab", TButtonRole::Command},
    {"DeleteButton", 6070, "削除", "EditTab", TButtonRole::Command},
    {"BoxDeleteButton", 6080, "範囲削除", "EditTab", TButtonRole::Command},
    {"HatchButton", 6090, "ハッチング", "EditTab", TButtonRole::Command},
    {"LineTypeChengeButton", 6100, "線種変更(I)", "EditTab", TButtonRole::Command},
    {"LineColorChengeButton", 6110, "色変更(J)", "EditTab", TButtonRole::Command},
    {"LineTypeSetColorButton", 6120, "線種別色変更", "EditTab", TButtonRole::Command},
    {"ColorToColorButton", 6130, "色別色変更", "EditTab", TButtonRole::Command},
    {"LineTypeColorChengeButton", 6140, "線種別線種変更", "EditTab", TButtonRole::Command},
    {"SlantChengeButton", 6150, "文字傾斜変更", "EditTab", TButtonRole::Command},
    {"TitleSaveButton", 6170, "図枠登録", "EditTab", TButtonRole::Command},
    {"CaptureButton", 6180, "画面キャプチャ", "EditTab", TButtonRole::Command},
    {"SetPicButton", 6200, "画像", "EditTab", TButtonRole::Command},
    {"MovePicButton", 6210, "画像移動", "EditTab", TButtonRole::Command},
    {"ChangePiclButton", 6220, "画像変更", "EditTab", TButtonRole::Command},
    {"ResizePicButton", 6230, "画像サイズ変更", "EditTab", TButtonRole::Command},
    {"ResizePic2Button", 6240, "画像サイズ等比変更", "EditTab", TButtonRole::Command},
    {"TrapButton", 7000, "トラップ(T)", "MoveTab", TButtonRole::Command},
    {"TrapFilterButton", 7010, "仕分けトラップ", "MoveTab", TButtonRole::Command},
    {"ContTrapButton", 7020, "輪郭トラップ(Z)", "MoveTab", TButtonRole::Command},
    {"TrapChengeButton", 7030, "トラップ変更", "MoveTab", TButtonRole::Command},
    {"TrapOffButton", 7040, "トラップ解除", "MoveTab", TButtonRole::Command},
    {"TrapDelButton", 7050, "トラップ要素削除", "MoveTab", TButtonRole::Command},
    {"TrapLineTypeButton", 7060, "トラップ線種変更", "MoveTab", TButtonRole::Command},
    {"TrapColorChengeButton", 7070, "トラップ色変更", "MoveTab", TButtonRole::Command},
    {"MoveButton", 7100, "平行移動", "MoveTab", TButtonRole::Command},
    {"MoveBaseButton", 7110, "基準移動", "MoveTab", TButtonRole::Command},
    {"MoveRotButton", 7120, "回転移動", "MoveTab", TButtonRole::Command},
    {"MoveMirrButton", 7130, "反転", "MoveTab", TButtonRole::Command},
    {"MoveScaleButton", 7140, "拡大縮小", "MoveTab", TButtonRole::Command},
    {"OffsetButton", 7150, "オフセット(O)", "MoveTab", TButtonRole::Command},
    {"ContOffsetButton", 7160, "輪郭オフセット", "MoveTab", TButtonRole::Command},
    {"ContOffset2Button", 7170, "輪郭オフセット角", "MoveTab", TButtonRole::Command},
    {"StretchButton", 7180, "ストレッチ", "MoveTab", TButtonRole::Command},
    {"SingleCopyButton", 7190, "単コピー", "MoveTab", TButtonRole::Command},
    {"ContCopyButton", 7200, "輪郭コピー", "MoveTab", TButtonRole::Command},
    {"BoxCopyButton", 7210, "範囲コピー", "MoveTab", TButtonRole::Command},
    {"GridCopyButton", 7220, "格子状複写", "MoveTab", TButtonRole::Command},
    {"GroupHotButton", 7300, "グループ検索", "MoveTab", TButtonRole::Command},
    {"GroupAddButton", 7310, "グループ追加", "MoveTab", TButtonRole::Command},
    {"GroupOffButton", 7320, "グループ解除", "MoveTab", TButtonRole::Command},
    {"CaeButton", 8000, "要素解析(Q)", "CaeTab", TButtonRole::Command},
    {"DistancecalcButton", 8010, "距離解析", "CaeTab", TButtonRole::Command},
    {"ContLengthButton", 8020, "周長計算(@)", "CaeTab", TButtonRole::Command},
    {"AreaCalcButton", 8030, "面積計算", "CaeTab", TButtonRole::Command},
    {"BalanceButton", 8040, "重心計算", "CaeTab", TButtonRole::Command},
    {"ContDoctorButton", 8050, "輪郭修復", "CaeTab", TButtonRole::Command},
    {"DuplicationFindButton", 8060, "重複要素削除", "CaeTab", TButtonRole::Command},
    {"FindShortLineButton", 8070, "微少線分検索", "CaeTab", TButtonRole::Command},
    {"cutGoButton", 9000, "カット開始", "CutMainTab", TButtonRole::Command},
    {"millGoButton", 9100, "ミル開始", "MillMainTab", TButtonRole::Command},
    {"cutCloseContButton", 9001, "閉輪郭", "CutTab", TButtonRole::Command},
    {"cutOpenButton", 9002, "開輪郭", "CutTab", TButtonRole::Command},
    {"cutSingleButton", 9003, "単要素", "CutTab", TButtonRole::Command},
    {"cutHoleButton", 9004, "自動穴", "CutTab", TButtonRole::Command},
    {"cutAutoButton", 9005, "自動異形", "CutTab", TButtonRole::Command},
    {"cutAutoAreaButton", 9006, "自動範囲指定", "CutTab", TButtonRole::Command},
    {"cutCoreButton", 9007, "コアレス", "CutTab", TButtonRole::Command},
    {"cutUpDownButton", 9008, "上下異形状", "CutTab", TButtonRole::Command},
    {"cutInitButton", 9009, "イニシャル", "CutTab", TButtonRole::Command},
    {"cutOufukuButton", 9010, "往復", "CutTab", TButtonRole::Command},
    {"millHandHoleButton", 9101, "手動穴", "MillTab", TButtonRole::Command},
    {"millAutoHoleButton", 9102, "自動穴", "MillTab", TButtonRole::Command},
    {"millAutoAreaButton", 9103, "自動穴範囲指定", "MillTab", TButtonRole::Command},
    {"millContButton", 9104, "輪郭", "MillTab", TButtonRole::Command},
    {"millContOfstButton", 9105, "輪郭補正付", "MillTab", TButtonRole::Command},
    {"millOpenContOfstButton", 9106, "開輪郭補正付", "MillTab", TButtonRole::Command},
    {"millLineContButton", 9107, "線加工", "MillTab", TButtonRole::Command},
    {"millPockButton", 9108, "ポケット", "MillTab", TButtonRole::Command},
    {"millPock2Button", 9109, "島残しポケット", "MillTab", TButtonRole::Command},
    {"millZigzagPockButton", 9110, "往復ポケット", "MillTab", TButtonRole::Command},
    {"millOpenContButton", 9112, "開輪郭", "MillTab", TButtonRole::Command},
    {"millMouseButton", 9113, "マウスミル", "MillTab", TButtonRole::Command},
    {"millOikomiButton", 9114, "追い込み加工", "MillTab", TButtonRole::Command},
    {"millOpenOikomiButton", 9115, "部分追い込み加工", "MillTab", TButtonRole::Command},
    {"millMountButton", 9120, "等高線", "MillTab", TButtonRole::Command},
    {"millOpenMountButton", 9121, "部分等高線", "MillTab", TButtonRole::Command},
    {"DimRuisinButton", 4130, "累進寸法", "DimTab", TButtonRole::Command},
    {"KikaKousaButton", 5070, "幾何公差", "TextTab", TButtonRole::Command},
    // Interrupting commands. The local origin's command button is hidden; OriginButton in
    // the status bar shows its state.
    {"BoxZoomButton", -1, "", "", TButtonRole::Interrupting},
    {"ClipCutButton", -2, "", "", TButtonRole::Interrupting},
    {"ClipCopyButton", -3, "", "", TButtonRole::Interrupting},
    {"ClipPasteButton", -4, "", "", TButtonRole::Interrupting},
    {"OriginDummyButton", -5, "", "", TButtonRole::Interrupting},
    {"SpoideButton", -6, "", "", TButtonRole::Interrupting},
    {"HitPageHideButton", -10, "", "", TButtonRole::Interrupting},
    {"HitLayerHideButton", -11, "", "", TButtonRole::Interrupting},
    {"TitleMoveButton", -12, "", "", TButtonRole::Interrupting},
    // The work offsets of the CUT and MILL tabs (handler G54ButtonClick; G55..G59 start the
    // definition commands -55..-59), the clear buttons, and the CAM tabs' to-left buttons
    // that contour chaining reads.
    {"G54Button", -54, "G54", "MillMainTab", TButtonRole::Interrupting},
    {"G55Button", -55, "G55", "MillMainTab", TButtonRole::Interrupting},
    {"G56Button", -56, "G56", "MillMainTab", TButtonRole::Interrupting},
    {"G57Button", -57, "G57", "MillMainTab", TButtonRole::Interrupting},
    {"G58Button", -58, "G58", "MillMainTab", TButtonRole::Interrupting},
    {"G59Button", -59, "G59", "MillMainTab", TButtonRole::Interrupting},
    {"G54cButton", -54, "G54", "CutMainTab", TButtonRole::Interrupting},
    {"G55cButton", -55, "G55", "CutMainTab", TButtonRole::Interrupting},
    {"G56cButton", -56, "G56", "CutMainTab", TButtonRole::Interrupting},
    {"G57cButton", -57, "G57", "CutMainTab", TButtonRole::Interrupting},
    {"G58cButton", -58, "G58", "CutMainTab", TButtonRole::Interrupting},
    {"G59cButton", -59, "G59", "CutMainTab", TButtonRole::Interrupting},
    {"WorkNoClearButton", 0, "CLR", "", TButtonRole::Other},
    {"WorkNoClearButtonC", 0, "CLR", "", TButtonRole::Other},
    {"cutToLeftButton", 0, "左折", "", TButtonRole::Other},
    {"millToLeftButton", 0, "左折", "", TButtonRole::Other},
    // Line type (ToolBar1).
    {"SolidButton", 0, "実線", "", TButtonRole::LineType},
    {"DashButton", 1, "破線", "", TButtonRole::LineType},
    {"DotButton", 2, "点線", "", TButtonRole::LineType},
    {"DashDotButton", 3, "１点鎖線", "", TButtonRole::LineType},
    {"DashDot2Button", 4, "２点鎖線", "", TButtonRole::LineType},
    {"DashDot3Button", 5, "３点鎖線", "", TButtonRole::LineType},
    {"TempLineButton", 6, "作図線", "", TButtonRole::LineType},
    // Width (ToolBar9).
    {"Dot1Button", 1, "細線", "", TButtonRole::Width},
    {"Dot2Button", 2, "中線", "", TButtonRole::Width},
    {"Dot3Button", 3, "太線", "", TButtonRole::Width},
    // Colour (ToolBar10).
    {"AutoPenButton", -1, "自動色", "", TButtonRole::Color},
    {"Pen0Button", 0, "1:黒", "", TButtonRole::Color},
    {"Pen1Button", 1, "2:赤", "", TButtonRole::Color},
    {"Pen2Button", 2, "3:緑", "", TButtonRole::Color},
    {"Pen3Button", 3, "4:青", "", TButtonRole::Color},
    {"Pen4Button", 4, "5:黄色", "", TButtonRole::Color},
    {"Pen5Button", 5, "6:マジェンタ", "", TButtonRole::Color},
    {"Pen6Button", 6, "7:シアン", "", TButtonRole::Color},
    {"Pen7Button", 7, "8:白", "", TButtonRole::Color},
    {"Pen8Button", 8, "9:牡丹", "", TButtonRole::Color},
    {"Pen9Button", 9, "10:茶", "", TButtonRole::Color},
    {"Pen10Button", 10, "11:橙", "", TButtonRole::Color},
    {"Pen11Button", 11, "12:薄緑", "", TButtonRole::Color},
    {"Pen12Button", 12, "13:明青", "", TButtonRole::Color},
    {"Pen13Button", 13, "14:赤紫", "", TButtonRole::Color},
    {"Pen14Button", 14, "15:明灰", "", TButtonRole::Color},
    {"Pen15Button", 15, "16:暗灰", "", TButtonRole::Color},
    // Pointing tool bar: the six snap modes and the automatic point recognition.
    {"VertPointButton", 0, "近接点", "", TButtonRole::Snap},
    {"CrossPointButton", 0, "交点", "", TButtonRole::Snap},
    {"SidePointButton", 0, "端点", "", TButtonRole::Snap},
    {"PolePointButton", 0, "極点", "", TButtonRole::Snap},
    {"CenterPointButton", 0, "中点", "", TButtonRole::Snap},
    {"OnPointButton", 0, "線上点", "", TButtonRole::Snap},
    {"AutoPointButton", 0, "自動点認識(TAB)", "", TButtonRole::Other},
    // Buttons of other areas whose state the command engine reads.
    {"CrossCursorButton", 0, "十字カーソル(F5)", "", TButtonRole::Other},
    {"OriginButton", 0, "", "", TButtonRole::Other},
    {"CopySwitchButton", 0, "コピースイッチ", "MoveTab", TButtonRole::Other},
    {"RepeatButton", 0, "", "", TButtonRole::Other},
    {"GridButton", 0, "", "", TButtonRole::Other},
    {"DimOutScaleButton", 0, "", "", TButtonRole::Other},
    // Display buttons the view reads: the zoom shown on the scale button, thin-line display.
    {"ScaleButton", 0, "", "", TButtonRole::Other},
    {"NonWidthButton", 0, "", "", TButtonRole::Other},
};

const char* const kSnapButtons[] = {"VertPointButton",   "CrossPointButton",  "SidePointButton",
                                    "PolePointButton",   "CenterPointButton", "OnPointButton"};

}  // namespace

const std::vector<TCommandButtonInfo>& CommandButtonTable() { return kTable; }

std::string InterruptingButtonName(int32_t id) {
  switch (id) {
    case -1: return "BoxZoomButton";
    case -2: return "ClipCutButton";
    case -3: return "ClipCopyButton";
    case -4: return "ClipPasteButton";
    case -5: return "OriginButton";
    case -6: return "SpoideButton";
    case -10: return "HitPageHideButton";
    case -11: return "HitLayerHideButton";
    case -12: return "TitleMoveButton";
    default: return "";
  }
}

const std::vector<std::string>& WorkOffsetButtonNames() {
  static const std::vector<std::string> names = {"G55Button",  "G56Button",  "G57Button",  "G58Button",
                                                 "G59Button",  "G55cButton", "G56cButton", "G57cButton",
                                                 "G58cButton", "G59cButton"};
  return names;
}

std::vector<TMainForm::TControlState> TMainForm::InitialControls() {
  std::vector<TControlState> v;
  v.reserve(kTable.size());
  for (const auto& b : kTable) {
    TControlState c;
    c.Name = b.Name;
    c.Tag = b.Tag;
    c.Hint = platform::Utf8ToCp932(b.Hint);
    WorkOffsetButtonDefaults(c);
    v.push_back(std::move(c));
  }
  return v;
}

TMainForm::TControlState* TMainForm::FindControl(const std::string& name) {
  if (name.empty()) return nullptr;
  // The name map is checked against the list on every use and laid anew when the list no
  // longer matches it (controls added, the list replaced): the first control of a name wins.
  auto hit = [&]() -> TControlState* {
    auto it = controlIndex_.find(name);
    if (it == controlIndex_.end() || it->second >= Controls.size() || Controls[it->second].Name != name) return nullptr;
    return &Controls[it->second];
  };
  if (TControlState* c = hit(); c && controlIndexSize_ == Controls.size()) return c;
  if (controlIndexSize_ == Controls.size() && !controlIndex_.count(name)) {
    // Most likely a name no control has: a scan says so without laying the map anew.
    bool present = false;
    for (const TControlState& c : Controls) present = present || c.Name == name;
    if (!present) return nullptr;
  }
  controlIndex_.clear();
  for (size_t i = 0; i < Controls.size(); ++i) controlIndex_.emplace(Controls[i].Name, i);
  controlIndexSize_ = Controls.size();
  return hit();
}

void TMainForm::SetControlDown(const std::string& name, bool down) {
  if (TControlState* c = FindControl(name)) {
    if (c->Down == down) return;
    c->Down = down;
    NotifyControl(name);
  }
}

void TMainForm::AcCommandExecute(const std::string& senderName) {
  TMDIChild* w = ActiveChild;
  if (!w) return;  // no document window: nothing is stored and nothing starts
  TControlState* sender = FindControl(senderName);
  if (!sender) return;
  const int32_t id = sender->Tag;

  if (id < 0) {
    if (CommandId < 0) {
      // A second interrupting button cancels the running interrupting command.
      EraseRubberBand(w);
      RestoreCommand();
      return;
    }
    SavedStep = CommandStep;
    SavedPrompt = StatusPanelText[1];
    SavedPickFilter = w->PickFilter;
    SavedInputFlags = w->InputFlags;
    SavedRubberBand = w->RubberBandKind;
    SavedCursor = w->CursorId;
  } else if (CommandId < 0) {
    // The suspended command is abandoned.
    SetControlDown(InterruptingButtonName(CommandId), false);
    if (CommandId == -5) SetControlDown("OriginDummyButton", false);
    for (const auto& n : WorkOffsetButtonNames()) SetControlDown(n, false);
  }
  if (CommandButtonName != senderName) SetControlDown(CommandButtonName, false);
  // An interrupting command's button shows pressed while it runs; the suspended command's
  // button is pressed again when it resumes.
  SetControlDown(senderName, true);
  NotifyControl("FocusDocument");
  if (id >= 0) CommandButtonName = senderName;
  SetStatusPanel(0, sender->Hint);
  CommandId = id;
  if (QuickSymbolChosen) {
    QuickSymbolChosen = false;
    CommandStep = 2;
    CommandDispatcher(w, -2);
  } else {
    CommandStep = 0;
    CommandDispatcher(w, -1);
  }
}

void TMainForm::RestoreCommand() {
  const std::string own = InterruptingButtonName(CommandId);
  SetControlDown(own, false);
  if (CommandId == -5) SetControlDown("OriginDummyButton", false);
  if (TControlState* b = FindControl(CommandButtonName)) {
    SetControlDown(CommandButtonName, true);
    CommandId = b->Tag;
    SetStatusPanel(0, b->Hint);
  }
  CommandStep = SavedStep;
  SetStatusPanel(1, SavedPrompt);
  if (TMDIChild* w = ActiveChild) {
    w->PickFilter = SavedPickFilter;
    w->InputFlags = SavedInputFlags;
    w->RubberBandKind = SavedRubberBand;
    w->CursorId = SavedCursor;
    if (SavedRubberBand != 0) DrawRubberBand(w, 0x20);
  }
  for (const auto& n : WorkOffsetButtonNames()) SetControlDown(n, false);
  // The CAM tool paths are drawn again here once the CAM side exists (DrawCamPaths).
}

void TMainForm::QuickSymbolButtonClick(const std::string& symbolFile) {
  CurrentSymbolFile = symbolFile;
  QuickSymbolChosen = true;
  AcCommandExecute("SymbolButton");
}

namespace {
// Presses the sender within its group (the buttons of one role) and releases the others.
void PressInGroup(TMainForm& f, const std::string& senderName, TButtonRole role) {
  for (const auto& b : kTable)
    if (b.Role == role) f.SetControlDown(b.Name, senderName == b.Name);
}
}  // namespace

void TMainForm::SolidButtonClick(const std::string& senderName) {
  TControlState* c = FindControl(senderName);
  if (!c) return;
  CurrentLineType = c->Tag;
  PressInGroup(*this, senderName, TButtonRole::LineType);
}

void TMainForm::Dot1ButtonClick(const std::string& senderName) {
  TControlState* c = FindControl(senderName);
  if (!c) return;
  CurrentLineWidth = c->Tag;
  PressInGroup(*this, senderName, TButtonRole::Width);
}

void TMainForm::Pen0ButtonClick(const std::string& senderName) {
  TControlState* c = FindControl(senderName);
  if (!c) return;
  CurrentColor = c->Tag;
  PressInGroup(*this, senderName, TButtonRole::Color);
}

void TMainForm::Arrow0ItemClick(int32_t tag, int32_t imageIndex) {
  ArrowButton.Tag = tag;
  ArrowButton.ImageIndex = imageIndex;
  NotifyControl("ArrowButton");
}

void TMainForm::DimRoundItem0Click(int32_t tag, int32_t imageIndex) {
  DimRoundButton.ImageIndex = imageIndex;
  DimRoundButton.Tag = tag;
  NotifyControl("DimRoundButton");
}

void TMainForm::DimOutScaleButtonClick() {
  TControlState* b = FindControl("DimOutScaleButton");
  auto switchOff = [&] {
    if (b) {
      b->Down = false;
      b->Caption = "1.0";
      b->Hint = LookupMessage(0x142300);
      b->ImageIndex = 31;
    }
    PseudoScale = 1.0;
    NotifyControl("DimOutScaleButton");
  };
  if (PseudoScale != 1.0) {
    switchOff();
    return;
  }
  std::optional<std::string> answer = platform::Ui().InputBox(AppTitle, LookupMessage(0x142310), "");
  if (!answer) {
    switchOff();
    return;
  }
  // The answer is read in the C locale; anything but one finite number is refused.
  double v = 0.0;
  const bool ok = platform::ParseReal(*answer, v);
  if (!ok || v < 0.01 || v > 1000.0) {
    platform::Beep();
    return;
  }
  PseudoScale = v;
  if (b) b->Caption = FormatGeneral(v, 15);
  if (v == 1.0) {
    switchOff();
    return;
  }
  if (b) {
    b->Down = true;
    b->Hint = LookupMessage(0x142300) + "=" + b->Caption;
    b->ImageIndex = 32;
  }
  NotifyControl("DimOutScaleButton");
}

void TMainForm::SetRepeatValue(bool available, double value) {
  RepeatAvailable = available;
  TControlState* b = FindControl("RepeatButton");
  if (available) {
    RepeatValue = value;
    if (b) {
      b->Enabled = true;
      b->Caption = FormatDecimals(value, 5);
    }
  } else if (b) {
    b->Enabled = false;
    b->Caption.clear();
  }
  NotifyControl("RepeatButton");
}

void TMainForm::RepeatButtonClick() {
  TMDIChild* w = ActiveChild;
  if (!w) return;
  TControlState* b = FindControl("RepeatButton");
  if (!b || b->Caption.empty()) {
    platform::Beep();
    return;
  }
  w->InputValue = RepeatValue;
  CommandDispatcher(w, 1);
}

void TMainForm::ShowGridValue(double value) {
  if (TControlState* b = FindControl("GridButton")) b->Caption = FormatDecimals(value, 3);
  NotifyControl("GridButton");
}

void TMainForm::AutoPointButtonClick() {
  if (ActiveChild) ClearHighlight(ActiveChild);
  TControlState* autoBtn = FindControl("AutoPointButton");
  if (!autoBtn) return;
  if (autoBtn->Down) {
    autoBtn->ImageIndex = 6;
    for (const char* n : kSnapButtons)
      if (TControlState* c = FindControl(n); c && c->Tag != 0) SetControlDown(n, true);
  } else {
    autoBtn->ImageIndex = 7;
    for (const char* n : kSnapButtons)
      if (TControlState* c = FindControl(n)) {
        c->Tag = c->Down ? 1 : 0;
        SetControlDown(n, false);
      }
  }
  NotifyControl("AutoPointButton");
}

void TMainForm::AcAutoPointExecute() {
  if (TControlState* b = FindControl("AutoPointButton")) b->Down = !b->Down;
  AutoPointButtonClick();
}
