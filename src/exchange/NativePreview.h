#pragma once
// Previews of the program's own drawings in the panel: the first page of a ZU8, RA7 or DG4
// drawing, or of a VN1 drawing of the earlier product, with its title frame. The readers only add to the panel's store and set its dimension
// scale; the caller clears before and fits and paints after. Every read is bounded by the
// file: a length or count beyond its end stops the walk with what was read.
#include <string>

#include "document/Report.h"

class TCADPanel;

// ZU8 drawings (24-byte element headers); frames "QVTITLE V8" and "QVTITLE V7".
TReport LoadDrawingV8(TCADPanel& panel, const std::string& path);
// RA7 drawings (20-byte element headers); frames "QVTITLE V7".
TReport LoadDrawingV7(TCADPanel& panel, const std::string& path);
// DG4 drawings (4-byte packed headers, single-precision geometry); frames "QVTITLE V4". A
// record cut short by the file's end stops the walk with "DG4 Read Error Line is : " and the
// number of points, lines, circles and arcs passed to the store; an unknown kind ends it
// silently.
TReport LoadDrawingV4(TCADPanel& panel, const std::string& path);
// VN1 drawings of the earlier product (ZU8's headers, RA7's kinds); frames "VARNEK WK1".
TReport LoadLegacyDrawing(TCADPanel& panel, const std::string& path);
// The same walks over bytes held in memory.
TReport LoadDrawingV8Bytes(TCADPanel& panel, const std::string& bytes);
TReport LoadDrawingV7Bytes(TCADPanel& panel, const std::string& bytes);
TReport LoadDrawingV4Bytes(TCADPanel& panel, const std::string& bytes);
TReport LoadLegacyDrawingBytes(TCADPanel& panel, const std::string& bytes);

// A stored file name below `folder`: "\" and "/" separate its parts, and every part is
// matched without regard to case. The path found, or folder + name as stored when none is.
std::string ResolveStoredName(const std::string& folder, const std::string& name);
