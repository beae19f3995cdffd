#pragma once
// The File menu of the main window: New, Open, Add, Close, Save, Save As, drawing
// information and the print entries, and OpenFileByExtension, the one routine that opens a
// file named by its path alone. The handlers are members of TMainForm (shell/MainForm.h,
// block "file menu and recent files"); this header holds what they share with the Qt window
// and the tests.
#include <string>
#include <vector>

#include "platform/Ui.h"

// Text ids of the file commands.
enum : int {
  kTxtOpenTitle = 0x20000,    // title of the open dialog of Open and Add
  kTxtOpenFilter = 0x20010,   // file types of Open
  kTxtZu8Filter = 0x20020,    // file types of Add and Save As
  kTxtFileNotFound = 0x20030, // "ファイルが見つかりません。"
  kTxtOverwrite = 0x20050,    // "上書きしますか？"
  kTxtNoReader = 0x20080,     // a file type whose reader is not part of the program yet
  kTxtNoPrinting = 0x20090,   // printing is not part of the program yet
  kTxtNoDxfWriter = 0x200A0,  // writing DXF is not part of the program yet
  kTxtDxfWriteFailed = 0x200E0,  // the DXF file could not be written
};

// A file-type filter text in the form "description|patterns|description|patterns..." as
// the language file holds it, split into the choosers' filters. Patterns keep their ";".
std::vector<platform::FileFilter> ParseFileFilter(const std::string& text);

// The name New gives a drawing: "NONAME" + n + ".zu8" in the drawing folder, for the first n
// from the number of open windows + 1 upward that no open window shows and no file has.
std::string NewDrawingPath();
