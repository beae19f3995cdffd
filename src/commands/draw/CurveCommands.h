#pragma once
// The curve commands: an open (1130) or closed (1140) curve through clicked points, moving
// one pass point of a curve (1150) and replacing a curve by lines (1160). Command objects
// registered in CurveCommands.cpp, in the common shape of the line commands
// (commands/draw/LineCommands.h).
#include <cstdint>

class TMDIChild;

// Adds the lines that approximate curve `index` (its first `count` pass points), `resolution`
// lines per span, each with the curve's colour, line type and width, as one edit of many
// records. The curve itself stays as it is.
void ConvertCurveToLines(TMDIChild* W, int32_t index, int32_t count, int32_t resolution);

// The resolution the curve-to-lines command offers again (10 at start; commands/draw/DrawValues.h).
int32_t& LastCurveResolution();
