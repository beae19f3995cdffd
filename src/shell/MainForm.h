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
#include <functional>
#include <string>
#include <vector>

#include "shell/RecentFiles.h"  // the recent-file lists of the file menu block

class TMDIChild;

class TMainForm {
 public:
  TMainForm();
  virtual ~TMainForm();

  // ---------------------------------------------------------------- program start and window
  std::string AppTitle = "Pelvoro Ver9";
  TMDIChild* ActiveChild = nullptr;  // the active document window, or null
  // (logic in shell/MainFormWindow.cpp, texts in shell/MainFormTexts.cpp; the Qt window is
  // shell/qt/MainWindow.h)
  std::string ProgramFolder;  // the program folder with a trailing '/', CP932
  std::string IniPath;        // ProgramFolder + "PELVORO9.ini"
  std::string HelpFile;       // the local help page, "" when none is installed
  std::string LastFolder;     // initial folder of the open, add and save-as dialogs
  int32_t VersionTag = 918;   // the version number: 918 is shown as "Ver9.18"
  int32_t BuildTag = 0;       // a build number appended as ".b<n>" when not 0
  std::string VersionText = "Ver9.18";
  std::string Caption;        // the window caption: text 0x0 + " " + VersionText
  bool EnglishUI = false;     // text 0x90 contains "English"
  bool RedrawPending = true;  // set by resizing; cleared by a document window's full redraw
  bool LayerPlaying = false;  // the page panel plays the layers back
  bool ShowHints = true;      // tool tips shown (the setting ShowHint)
  double LastOffsetDistance = 10.0;  // the distance last used by the offset commands
  double RepairTolerance = 0.1;      // gap tolerance of contour repair and contour picking
  // Window placement: read at the first showing when the setting RememberWindow is on,
  // and handed back by the Qt window before the closing step writes it.
  bool PlacementRestored = false;
  int32_t Left = 50, Top = 50, Width = 800, Height = 600;
  bool Maximized = false;
  int32_t ToolPanelWidth = 270;
  int32_t CommandTabIndex = 1;  // the shown command tab (1 = LineTab)
  std::vector<std::string> FusenLines;      // the sticky notes, one CP932 text per line
  std::vector<std::string> WakuNameItems;   // title-frame names of WakuNameCombo
  std::vector<std::string> CommandLineArgs; // the program's arguments, CP932
  // A dynamic tool button (quick symbols, scripts): the Qt window shows the filled slots.
  struct TDynamicButton {
    bool Used = false;
    std::string Caption, Hint, IconPath;  // IconPath "" when the button has no image
  };
  std::vector<TDynamicButton> QuickSymbolButtons = std::vector<TDynamicButton>(50);
  std::vector<TDynamicButton> ScriptButtons = std::vector<TDynamicButton>(50);
  // ApplyLanguage puts the captions of tab pages, menu items and actions and the hints into
  // the control states of the command block (Controls), adding a state for every control
  // of the window that has none yet (EnsureWindowControls, called by FormCreate).
  void EnsureWindowControls();

  // The open document windows in the order they were made; the main form owns them.
  std::vector<TMDIChild*> DocumentWindows;
  int MDIChildCount() const { return static_cast<int>(DocumentWindows.size()); }

  // What the logic asks of the shown window; none while no window is shown (tests).
  class TView {
   public:
    virtual ~TView() = default;
    virtual void DocumentWindowCreated(TMDIChild* child) = 0;  // show and activate it
    virtual void DocumentWindowDestroying(TMDIChild* child) = 0;
    virtual void BringToFront() = 0;
    virtual void ShowLoupe() = 0;
    virtual void HostCalculator() = 0;  // FormPanel1 hosts the form "CalcForm"
    virtual void Refresh() = 0;         // take every text and state over again
    virtual void OpenHelp(const std::string& path) = 0;
  };
  TView* View = nullptr;

  // Life cycle (see MainFormWindow.cpp); each returns normally whatever fails.
  void FormCreate();
  void FormShow();
  void FormResize();
  // Writes the settings keys, the recent-file lists and the sticky notes. Each step runs
  // on its own; a failing step is reported and the others still run. False when one failed.
  bool FormDestroy();
  void ApplyLanguage();
  void LoadTitleFrameList();
  std::string ProgramPath(const std::string& relative) const { return ProgramFolder + relative; }
  // A new document window captioned `path`, shown and active; false (nothing reported) when
  // its construction throws.
  bool CreateDocumentWindow(const std::string& path);
  // Closes and frees a document window (after its close query agreed).
  void DestroyDocumentWindow(TMDIChild* child);
  // Paths handed over by a second start (kind 1) and dropped files, opened in the order given.
  void WMCopyData(int kind, const std::string& path);
  void WMDropFiles(const std::vector<std::string>& paths);
  void AcHelpExecute();
  void LoupeButtonClick();
  // Puts every member of this block back as the constructor made it (tests).
  void ResetWindowState();

  // ---------------------------------------------------------------- command engine and input line
  // (logic in shell/CommandStart.cpp and shell/InputLine.cpp; the button table in
  // shell/CommandStart.h)
  //
  // The running command: the Tag of the tool button that started it (one command runs at a
  // time for all documents; negative ids are the interrupting commands) and its step, which
  // only the command's step function advances apart from the dispatcher's reset.
  int32_t CommandId = 1000;
  int32_t CommandStep = 0;
  // Button of the last normal (id >= 0) command started; the two-point line's at first, so
  // that an interruption always has a command to resume.
  std::string CommandButtonName = "LineButton";
  // The normal command an interrupting command suspended, put back by RestoreCommand.
  int32_t SavedStep = 0;
  std::string SavedPrompt;  // the text status panel 1 showed, CP932
  int32_t SavedPickFilter = 0;
  int32_t SavedInputFlags = 0;
  int32_t SavedRubberBand = 0;
  int16_t SavedCursor = 0;
  // A quick-symbol button starts the symbol command at step 2 with the file already chosen.
  bool QuickSymbolChosen = false;
  std::string CurrentSymbolFile;
  // Dimension pseudo-scale: measured values are multiplied by it; 1.0 = off.
  double PseudoScale = 1.0;
  // The value the repeat button and the space key send again (SetRepeatValue).
  bool RepeatAvailable = false;
  double RepeatValue = 0.0;
  // Set by the script host while a script runs: clicks and entries go to the script.
  bool ScriptRunning = false;

  // State of a tool button or menu item, kept under the control's name; the Qt window shows
  // it and calls the handlers below with the control's name.
  struct TControlState {
    std::string Name;
    int32_t Tag = 0;
    std::string Hint;     // CP932
    std::string Caption;  // CP932
    int32_t ImageIndex = -1;
    bool Down = false;
    bool Enabled = true;
  };
  // Every command, interrupting, attribute and snap button, created by the constructor from
  // the button table; FindControl answers null for an unknown name.
  std::vector<TControlState> Controls = InitialControls();
  static std::vector<TControlState> InitialControls();
  TControlState* FindControl(const std::string& name);
  void SetControlDown(const std::string& name, bool down);

  // The input line InputComboBox: its text, drop-down list and list mode (Tag: 0 empty,
  // 1 quick texts, 2 MILL process names, 3 MILL tools), and the caret in bytes.
  struct TInputComboBoxState {
    std::string Text;  // CP932
    std::vector<std::string> Items;
    int32_t Tag = 0;
    int32_t SelStart = 0;
  };
  TInputComboBoxState InputComboBox;

  // The texts of the status-bar panels as this program last set them (panel 1 holds the
  // prompt); SetStatusPanel keeps them and shows them through the platform layer.
  std::string StatusPanelText[12];
  void SetStatusPanel(int panel, const std::string& text);

  // Told after the logic changed a control (its name, "InputComboBox" for the input line,
  // "FocusInputLine" when the input line should take the focus with the caret at its end,
  // "FocusDocument" when the active document window should take it); the Qt window
  // refreshes its widgets. Empty when no window is shown.
  std::function<void(const std::string&)> ControlChanged;
  void NotifyControl(const std::string& name) {
    if (ControlChanged) ControlChanged(name);
  }

  // Command start (shell/CommandStart.cpp).
  void AcCommandExecute(const std::string& senderName);
  void RestoreCommand();
  void QuickSymbolButtonClick(const std::string& symbolFile);
  void SolidButtonClick(const std::string& senderName);  // line-type buttons
  void Dot1ButtonClick(const std::string& senderName);   // width buttons
  void Pen0ButtonClick(const std::string& senderName);   // colour buttons
  void Arrow0ItemClick(int32_t tag, int32_t imageIndex);
  void DimRoundItem0Click(int32_t tag, int32_t imageIndex);
  void DimOutScaleButtonClick();
  void SetRepeatValue(bool available, double value);
  void RepeatButtonClick();
  void ShowGridValue(double value);
  void AutoPointButtonClick();  // after the button's Down state changed
  void AcAutoPointExecute();    // Tab: toggles AutoPointButton, then as above

  // The file dialogs the input line's browse button opens, as the running command set them:
  // file name, initial folder, filter ("description|*.ext;*.EXT|..." pairs) and default
  // extension. CADOpenDialog stands for the open dialog with the drawing preview.
  struct TFileDialogState {
    std::string FileName;
    std::string InitialDir;
    std::string Filter;
    std::string DefaultExt;
  };
  TFileDialogState CADOpenDialog;
  TFileDialogState SaveDialog;

  // Input line (shell/InputLine.cpp).
  void CommonDlgButtonClick();  // the browse button "フォルダの参照"
  void FillInputList(int32_t mode);
  void InputComboBoxClick();
  // Enter (key 13) sends the entry; other keys do nothing.
  void InputComboBoxKeyDown(int key);
  // Answers the character the box goes on with: Enter and Esc become 0.
  int InputComboBoxKeyPress(int ch);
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
  // (logic in shell/FileMenu.cpp; the lists in shell/RecentFiles.h)
  TMRUFiles MRUFiles{9, "N3"};               // recent drawings, section "FileHistory"
  TMRUFiles MRUFilesDXF{5, "DXFWriteItem"};  // recent DXF exports, section "FileHistoryDXF"
  void AcFileNewExecute();
  void AcFileOpenExecute();
  void AcFileAddExecute();
  void AcFileCloseExecute();
  void AcFileSaveExecute();
  void AcFileSaveAsExecute();
  bool AcFileAddUpdate() const;   // enabled while a document window exists
  bool AcFileSaveUpdate() const;  // enabled while the active document is modified
  // Applies the two rules above and the window-close rule (a document window exists) to the
  // Enabled state of the file actions and buttons; true when one changed. The Qt window
  // runs it when idle.
  bool UpdateFileActions();
  void SpecButtonClick();
  void AcPrintExecute();          // the current page
  void RangePrintButtonClick();   // the part shown in the window
  void AcMultiPrintExecute();     // every page marked for printing
  // Opens a file named by path alone (recent list, command line, dropped, handed over).
  void OpenFileByExtension(const std::string& path);
  void MRUFilesClick(const std::string& path);
  void MRUFilesDXFClick(const std::string& path);
  // Set by the Qt window: bring an open document window to the front and make it active;
  // show a window's new caption; show the print form in a mode (0 view range, 1 current
  // page, 2 marked pages). Unset in tests: the logic then only updates ActiveChild.
  std::function<void(TMDIChild*)> FocusDocumentWindow;
  std::function<void(TMDIChild*)> DocumentCaptionChanged;
  std::function<void(int)> ShowPrintForm;
  // Hands the drawing-file writer to the document windows' close question once the main
  // form exists (TMDIChild::SaveDocumentHook, when nothing else has set it).
  static bool InstallFileHooks();
  bool FileHooksInstalled = InstallFileHooks();

  // ---------------------------------------------------------------- page and layer panel
};

// The one main-window state of the run.
TMainForm& MainForm();
