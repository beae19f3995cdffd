#pragma once
// The information memo of the tool panel (InfoEditor on InfoTab): the measurement commands
// insert their listings at its top, so it reads newest first. The main window shows these
// lines; its popup menu copies or clears them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TInfoMemoState {
  std::vector<std::string> Lines;  // CP932, the top line first
  // Counts the times a listing asked for InfoTab to be brought forward.
  int32_t TabRequests = 0;
  // Called after every change of the lines (set by the window that shows them; unset, the
  // memo is kept without being shown).
  std::function<void()> Changed;

  // Inserts `text` (lines ended by CR LF; a last line without one counts too) above every
  // line already there and, unless `bringForward` is false, asks for the tab.
  void Insert(const std::string& text, bool bringForward = true) {
    std::vector<std::string> fresh;
    size_t from = 0;
    while (from < text.size()) {
      const size_t end = text.find("\r\n", from);
      if (end == std::string::npos) {
        fresh.push_back(text.substr(from));
        break;
      }
      fresh.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    Lines.insert(Lines.begin(), fresh.begin(), fresh.end());
    if (bringForward) ++TabRequests;
    if (Changed) Changed();
  }
  void Clear() {
    Lines.clear();
    if (Changed) Changed();
  }
};

// The one memo of the run.
inline TInfoMemoState& InfoMemo() {
  static TInfoMemoState memo;
  return memo;
}
