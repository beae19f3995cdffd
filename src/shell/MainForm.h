#pragma once
// TMainForm: the state and logic of the main window that the rest of the program reads and
// calls (current command, step counter, drawing attributes, the values of its controls),
// in plain C++ so that commands, files and scripts run and are tested without a display.
// The Qt main window (shell/qt/) shows this state and keeps it in step with its widgets.
// One instance lives for the whole run: MainForm().
//
// Every area of the program keeps its members in its own block below; add to your block
// with small edits and never rewrite the file.
#include <cstdint>
#include <string>
#include <vector>

class TMDIChild;

class TMainForm {
 public:
  TMainForm();
  virtual ~TMainForm();

  // ---------------------------------------------------------------- program start and window
  std::string AppTitle = "Pelvoro Ver9";
  TMDIChild* ActiveChild = nullptr;  // the active document window, or null

  // ---------------------------------------------------------------- command engine and input line

  // ---------------------------------------------------------------- drawing attributes
  // What new elements take: the line-type buttons (0 solid .. 6 construction line), the
  // width buttons (1 thin, 2 medium, 3 thick) and the colour buttons (-1 AUTO: each family
  // of elements takes its own default pen from the settings; else pen 0 to 15).
  int32_t CurrentLineType = 0;
  int32_t CurrentLineWidth = 1;
  int32_t CurrentColor = -1;

  // ---------------------------------------------------------------- annotation controls
  // The values of the controls that the adders and the annotation commands read, each under
  // its control's name (the Qt window keeps them in step with its widgets).
  struct TButtonValues {
    int32_t Tag = 0;
    int32_t ImageIndex = 0;
    bool Down = false;
    std::string Hint;  // CP932
  };
  struct TTextValues {
    std::string Text;  // CP932
  };
  struct TFontBoxValues {
    std::string Value;  // the chosen face name, CP932
    const std::string& GetValue() const { return Value; }
    void SetValue(const std::string& v) { Value = v; }
  };
  // Arrow menu index 0..8 in Tag; ArrowCodeFromIndex turns it into the stored terminator code.
  TButtonValues ArrowButton{1, 1, false, {}};
  // Decimals of dimension values 0..5 in Tag (the settings' DimExp at the first showing).
  TButtonValues DimRoundButton{0, 25, false, {}};
  // Character height of new texts and notes in millimetres, as typed.
  TTextValues TextSizeCombo{"3.2"};
  // Face of new texts; the default "ＭＳ ゴシック" in CP932.
  TFontBoxValues FontComboBox{"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"};
  TButtonValues TextSlantButton{0, 7, false, {}};   // down: new texts and notes are slanted
  TButtonValues DimCenterButton{0, 23, false, {}};  // down: dimension texts centred
  // Geometric tolerance: the frame stores ImageIndex - 20 (34 = datum).
  TButtonValues KikaKousaButton{5070, 34, false, {}};
  // Progressive dimension kind by image index: 13 horizontal, 14 vertical, 15 parallel.
  TButtonValues DimRuisinButton{4130, 13, false, {}};
  // Texts of new finish marks: main text, upper value, lower value.
  TTextValues SiageEdit;
  TTextValues SiageHiEdit;
  TTextValues SiageLoEdit;

  // ---------------------------------------------------------------- calculator
  // The expression evaluator of the input line (shell/EasyCalc.h): one for the whole run, so
  // variables assigned in one entry keep their values in later ones.
  class TEasyCalc& EasyCalc();
  // The on-screen calculator (shell/Calculator.h, widget shell/qt/CalcForm.h) writes the
  // tape of each finished calculation (CP932, e.g. "5+3=8") through this: the window inserts
  // it as the first line of the information memo InfoEditor. Unset, tapes are dropped.
  // Its INS key appends the display to InputComboBox and notifies "InputComboBox" and
  // "FocusInputLine" through NotifyControl.
  std::function<void(const std::string&)> CalcTapeWriter;

  // ---------------------------------------------------------------- file menu and recent files

  // ---------------------------------------------------------------- page and layer panel
};

// The one main-window state of the run.
TMainForm& MainForm();
