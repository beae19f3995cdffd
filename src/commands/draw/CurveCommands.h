#pragma once
// The curve commands: an open (1130) or closed (1140) curve through clicked points, moving
// one pass point of a curve (1150) and replacing a curve by lines (1160). Step functions of
// the document window in the common shape of the line commands (commands/draw/LineCommands.h).
#include <cstdint>

class TMDIChild;

void CmdSpline(TMDIChild* W, int32_t InputEvent);
void CmdSplineEditPoint(TMDIChild* W, int32_t InputEvent);
void CmdSplineToLines(TMDIChild* W, int32_t InputEvent);

// Adds the lines that approximate curve `index` (its first `count` pass points), `resolution`
// lines per span, each with the curve's colour, line type and width and recorded for undo as
// one multi-record step. The curve itself stays as it is.
void ConvertCurveToLines(TMDIChild* W, int32_t index, int32_t count, int32_t resolution);

// The resolution the curve-to-lines command offers again (10 at start).
int32_t& LastCurveResolution();
