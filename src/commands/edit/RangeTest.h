#pragma once
// The range tests of the two-corner commands (range delete, window trap, and the range copy
// and stretch to come): whether an element lies in or crosses a rectangle, decided per kind
// on a few points of its shape, and whether an exploded annotation in the window's display
// list touches it. Rectangles are world millimetres with the corners ordered (xmin <= xmax,
// ymin <= ymax), border included.
#include <cstdint>

class TMDIChild;
class TCommandContext;
class TDisplayList;

namespace edit {

// The angle step at which circles and arcs are sampled (radians).
inline constexpr double kSampleStep = 0.087;

struct TRect {
  double XMin, YMin, XMax, YMax;
  bool Contains(double x, double y) const;
};

// Whether one of the circle's sample points (angles 0, 0.087, ... below 2 pi) lies inside.
bool CircleSampleInRect(double cx, double cy, double r, const TRect& rect);
// The same for an arc: from its start angle (always tested) in steps while below its end.
bool ArcSampleInRect(double cx, double cy, double r, double start, double end, const TRect& rect);
// Whether an entry of the list touches the rectangle: points and text anchors inside, line
// segments crossing, circles, dots and arcs by their sample points; triangles never.
bool DisplayListTouchesRect(const TDisplayList& list, const TRect& rect);

// The steps of the two-corner commands up to their rectangle.
struct TRangeSteps {
  int32_t FirstPrompt, SecondPrompt;  // the prompts for the first and the second corner
  double MinSize;                     // corners nearer than this beep
};
// The first corner, kept between the steps.
struct TRangeCorner {
  double X = 0, Y = 0;
};

// Step 0 asks for the first corner (a click on nothing gives a free point), step 1 takes it
// (TakeCorner) and asks for the second with a rectangle rubber band, step 2 takes the second
// (one nearer than MinSize to the first beeps), ends the rubber band and answers true with
// the rectangle, corners ordered. False in every other case. The step moves in the context.
bool TakeRange(TCommandContext& c, const TRangeSteps& steps, TRangeCorner& first, TRect& rect);

// Whether element i lies in or crosses the rectangle, by its kind: points, ellipses and
// texts by their first point, lines and hatch segments crossing it, circles and arcs by
// their sample points, curves by their pass points, multi-line texts by a corner of their
// unturned box, symbols and annotations exploded into the window's display list (which
// they replace). Images count by a corner of their rectangle when `pictures` is set (the
// window trap), else never (the range delete); every other kind never.
bool ElementTouchesRect(TMDIChild* W, int32_t i, const TRect& rect, bool pictures = false);

}  // namespace edit
