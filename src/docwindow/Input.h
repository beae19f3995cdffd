#pragma once
// Mouse, wheel and keyboard input of the document window and the crosshair. The handlers
// are members of TMDIChild (docwindow/MDIChild.h, block "mouse, wheel, keys, crosshair");
// the window's widget passes its events in, in client pixels. These are the services of
// other parts of the window (hover search, snapping, contour chaining) that they call.
#include <cstdint>

class TMDIChild;

// The hover search at the world point (x, y): sets HoverState and LastInputPoint
// (docwindow/Snap.cpp).
void FindNearestElement(TMDIChild* W, double x, double y, bool shift);
// Ctrl with a left click: snaps to the intersection under the client point; false when none
// (docwindow/Snap.cpp).
bool SnapToIntersectionAtPoint(TMDIChild* W, int32_t x, int32_t y);
// XOR-draws the pick box at a world point (a second call removes it; docwindow/RubberBand.cpp).
void DrawPickBox(TMDIChild* W, double x, double y);

// The crosshair of the whole program: whether one is drawn and where.
struct TCrossCursorState {
  bool Drawn = false;
  TMDIChild* Window = nullptr;
  int32_t X = 0, Y = 0;
};
TCrossCursorState& CrossCursorState();
