#pragma once
// The preview panel's readers of foreign drawings chosen by the file's extension, as opening a
// file by its name and the Exchange menu's reads do: ".JWW" the JWW loader, ".SFC" the SXF
// reader, anything else the DXF reader (case-insensitive).
#include <string>

#include "document/ElementSink.h"

class TCADPanel;
struct TDxfReadInfo;

// Adds the file's drawing to the panel (callers clear it first); `info` is filled by the DXF
// reader only.
TReadResult LoadPanelDrawing(TCADPanel& panel, const std::string& path, TDxfReadInfo* info = nullptr);
