#pragma once
// Replaces a dimension by plain elements that look as it did: the dimension's drawer fills the
// window's display list, and every line, circle, arc, dot and text of it becomes an element of
// the current page and layer (arrow-head triangles are left out). Two undo steps: the first
// undo removes the pieces, the second brings the dimension back. The dimension edit dialog's
// explode button calls it after applying its changes.
#include <cstdint>

class TMDIChild;

// Does nothing for an index out of range, a deleted element or a kind that is no dimension.
void ExplodeDimension(TMDIChild* W, int32_t index);
