#pragma once
// An NC program's text as its lines: every line must end in CR LF; a last line without one is
// kept with "<no CR LF>" after it, so a comparison shows the missing end.
#include <string>
#include <vector>

namespace pvtest {

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t e = text.find("\r\n", at);
    if (e == std::string::npos) {
      out.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  return out;
}

}  // namespace pvtest
