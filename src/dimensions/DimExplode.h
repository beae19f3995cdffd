#pragma once
// Exploding a dimension into plain elements: the dimension's picture, as its drawer puts it
// into the display list, becomes lines, circles, arcs and texts, and the dimension is
// deleted. Two undo steps: the deletion, then every element added (when any was).
#include <cstdint>

class TMDIChild;

// Replaces dimension element `index` (kinds 16 to 25, not deleted) by the primitives of its
// picture, each in the primitive's own colour, line type and width: lines into lines,
// circles into circles, arcs into arcs, filled dots of positive radius into circles, texts
// into text elements with their slant; other primitives (arrow-head triangles, hollow dots)
// are left out. Any other element, and an index outside the document, changes nothing.
void ExplodeDimension(TMDIChild& w, int32_t index);
