#pragma once
// The File menu of the main window: New, Open, Add, Close, Save, Save As, drawing
// information and the print entries, and OpenFileByExtension, the one routine that opens a
// file named by its path alone. The handlers are members of TMainForm (shell/MainForm.h,
// block "file menu and recent files"); this header holds what they share with the Qt window
// and the tests.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/ElementSink.h"
#include "platform/Ui.h"

class TMainForm;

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

// Opening by extension: one row per file type the program opens by its name (File > Open,
// the command line, drops, the hand-over of a second copy). A row's Open makes the window,
// reads the file, shows what the reader reported and finishes the window; a new reader is
// one more row.
struct TReaderRow {
  std::string_view Extension;  // upper case, with the dot: ".ZU8"
  void (*Open)(TMainForm& form, const std::string& path);
};
std::span<const TReaderRow> ReaderTable();
// The row of an extension (any case, with the dot); null when no reader opens it.
const TReaderRow* FindReader(std::string_view extension);

// Shows what a reader reported, as boxes and beeps in their order, and the group count a
// drawing with groups puts in the status bar.
void ShowReadResult(const TReadResult& read);

// An NC program read into a new window named after it with ".ZU8" (shell/NcRead.cpp); false,
// and no window, when the program cannot be read.
bool OpenNcProgram(TMainForm& form, const std::string& path);
