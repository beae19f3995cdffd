#pragma once
// The headless driver: runs the program's own menu paths on files without a window, for
// checks from scripts and the tests. One program, several subcommands; each subcommand is one
// function in a file of this folder that registers itself:
//
//   int RunOpen(TDriver& d, const std::vector<std::string>& args) { ... }
//   const TDriverCommand kOpen("open", "IN OUT.zu8 [Key=Value ...]", RunOpen);
//
// The driver gives every run a fresh program folder with default settings (Key=Value
// arguments, when a subcommand takes them, go into its settings file first), answers every
// message box with its default button and prints each box's text and each beep to stderr
// in UTF-8.
#include <deque>
#include <string>
#include <vector>

#include "platform/Ui.h"

class TMDIChild;

// Exit statuses of the subcommands.
enum : int {
  kDriverOk = 0,
  kDriverFailed = 1,  // the program refused or could not read or write a file
  kDriverUsage = 2,   // wrong arguments
};

class TDriver {
 public:
  // Arguments are file names as the shell gives them (the file system's bytes).
  // Settings "Key=Value" go to section CONFIG, "Section.Key=Value" to that section; false
  // (and a line on stderr) for an argument of another form.
  bool ApplySettings(const std::vector<std::string>& settings);
  // Starts the main form's logic in the program folder: texts, settings, first showing.
  void StartProgram();
  // The program's path for a file name given on the command line (absolute, CP932).
  static std::string ProgramPathOf(const std::string& arg);
  // Queues the answer of the next file chooser (a CP932 path).
  void AnswerNextChooser(const std::string& path);
  // The active document window, or null.
  TMDIChild* Active() const;
  // Saves the active drawing with the drawing-file writer; false (reported) when none is
  // open or the write failed.
  bool SaveActive(const std::string& outArg);
  // A line on stderr, UTF-8 (for the driver's own messages).
  static void Say(const std::string& utf8);

  std::string ProgramFolder;  // the fresh program folder, file-system path
};

using TDriverFunction = int (*)(TDriver& driver, const std::vector<std::string>& args);

struct TDriverCommand {
  TDriverCommand(const char* name, const char* usage, TDriverFunction run);
  const char* Name;
  const char* Usage;
  TDriverFunction Run;
};

// Every registered subcommand, in registration order.
const std::vector<const TDriverCommand*>& DriverCommands();
