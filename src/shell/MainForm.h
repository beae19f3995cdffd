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

  // ---------------------------------------------------------------- annotation controls

  // ---------------------------------------------------------------- calculator

  // ---------------------------------------------------------------- file menu and recent files

  // ---------------------------------------------------------------- page and layer panel
};

// The one main-window state of the run.
TMainForm& MainForm();
