// Splitting the choosers' filter texts.
#include "platform/FileFilters.h"

namespace platform {

std::vector<FileFilter> SplitFileFilters(const std::string& text) {
  std::vector<FileFilter> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t bar = text.find('|', pos);
    if (bar == std::string::npos) break;
    size_t end = text.find('|', bar + 1);
    if (end == std::string::npos) end = text.size();
    out.push_back({text.substr(pos, bar - pos), text.substr(bar + 1, end - bar - 1)});
    pos = end + 1;
  }
  return out;
}

}  // namespace platform
