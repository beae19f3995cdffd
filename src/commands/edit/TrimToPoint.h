#pragma once
// Moving one end of a picked line, circle or arc to a point on it, as the edge, chamfer and
// fillet commands do: the element's image (the copy the command took when the element was
// picked) is changed and copied back over the element, which is erased and drawn again.
// Nothing is recorded for undo here: the caller records the element in its edit.
#include <cstdint>

#include "document/Records.h"

class TMDIChild;

namespace edit {

// A line: the part nearer to R stays when I cuts it, the end nearer to I moves when I lies
// beyond it. False (the element unchanged) when the line would become shorter than 0.00005.
bool TrimLineToPoint(TMDIChild* W, tgDrawBase& image, double ix, double iy, double rx, double ry, int32_t index);
// A circle or an arc (a circle becomes an arc): the piece nearer to B stays when I cuts it,
// the end nearer to A moves when I lies beyond it.
void TrimArcToPoint(TMDIChild* W, tgDrawBase& image, double ix, double iy, double ax, double ay, double bx, double by,
                    int32_t index);

}  // namespace edit
