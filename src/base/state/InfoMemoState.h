#pragma once
// The information memo of the tool panel (InfoEditor on InfoTab): the measurement commands
// insert their listings at its top, so it reads newest first. The main window shows these
// lines; its popup menu copies or clears them.
#include <cstdint>
#include <string>
#include <vector>

struct TInfoMemoState {
  std::vector<std::string> Lines;  // CP932, the top line first
  // Counts the times a listing asked for InfoTab to be brought forward.
  int32_t TabRequests = 0;

  // Inserts `text` (lines ended by CR LF; a last line without one counts too) above every
  // line already there and asks for the tab.
  void Insert(const std::string& text) {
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
    ++TabRequests;
  }
  void Clear() { Lines.clear(); }
};

// The one memo of the run.
inline TInfoMemoState& InfoMemo() {
  static TInfoMemoState memo;
  return memo;
}
