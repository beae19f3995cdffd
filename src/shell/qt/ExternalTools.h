#pragma once
// The NC viewer and NC editor of the Tools menu: independent programs named by their paths in
// the settings (NcViewTool, NcEditTool), started without a shell and without arguments. The
// program does not watch them.
#include <string>

// Starts the program at `path` (CP932; the whole text is the program's path, spaces and all).
// An empty or wrong path starts nothing and says nothing; true when a process was started.
bool StartExternalProgram(const std::string& path);

// Tools > NC viewer and NC editor.
bool NcViewItemClick();
bool NcEditItemClick();
