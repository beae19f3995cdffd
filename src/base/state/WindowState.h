#pragma once
// The main window's program-wide state: program folder and version, the open document
// windows, the window placement and the dynamic tool buttons. The shell's main form logic
// fills it; every layer may read it.
#include <cstdint>
#include <string>
#include <vector>

class TMDIChild;

struct TWindowState {
  std::string AppTitle = "Pelvoro Ver9";
  TMDIChild* ActiveChild = nullptr;  // the active document window, or null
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
  // The open document windows in the order they were made; the main form owns them.
  std::vector<TMDIChild*> DocumentWindows;
  int MDIChildCount() const { return static_cast<int>(DocumentWindows.size()); }
  std::string ProgramPath(const std::string& relative) const { return ProgramFolder + relative; }
};
