#pragma once
// The tool paths of the CAM job over the drawing: every stage's path records in grid order,
// the moves between CUT stages, the holes of the MILL hole commands, the automatic hole
// area, the highlighted stage and the mouse-mill band (rubber-band kind 40). Everything is
// drawn with the window's world primitives, so it is transformed and clipped as the drawing.
#include <cstdint>

struct tgCamStge;
class TMDIChild;

namespace cam {
// All paths of the current CamMode (1 CUT, 2 MILL; nothing for another mode).
void DrawCamPaths(TMDIChild& W);
// The path records of one stage; highlighted ones in the hit colour 21. A stage index that
// names no stage draws nothing.
void DrawProcessPath(TMDIChild& W, int32_t stage, bool highlight);
// Redraws every row's path with `stage` highlighted; MILL lists its information lines.
void HighlightProcessPath(TMDIChild& W, int32_t stage);
// Rubber-band kind 40: the band the mouse-mill tool sweeps from the anchor.
void MillToolRubberBand(TMDIChild* W, double x, double y, int flags);
void ArrowSegment(TMDIChild& W, double x1, double y1, double x2, double y2);
void ArcArrow(TMDIChild& W, double cx, double cy, double r, double a0, double a1, bool clockwise);
void ToolBand(TMDIChild& W, double x1, double y1, double x2, double y2, double w);
// The centres of the tool circles of a fine-pass move of length `len` at tool radius `r`:
// t = i * len / n for i = 0 .. n, n = len / r truncated and at least 2; a radius of 0 or
// less (or a length that is not a number) gives only the end of travel.
int32_t FinePassDivisions(double len, double r);
}  // namespace cam
