#pragma once
// The file choosers' filters as the message table holds them: "description|patterns" pairs
// joined by '|' (e.g. "Symbols (*.QS7)|*.QS7|All files (*.*)|*.*").
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace platform {

// The pairs of `text` in order; a description without patterns at the end is dropped.
std::vector<FileFilter> SplitFileFilters(const std::string& text);

}  // namespace platform
