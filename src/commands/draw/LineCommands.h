#pragma once
// The line and rectangle commands: two-point line (1000), horizontal or vertical line (1010),
// continuous lines (1020), rectangle by two corners (1030) and rectangle by centre and size
// (1170). Each is a step function of the document window, called by CommandDispatcher.
//
// The common shape of a step function: the step counter lives in MainForm().CommandStep;
// step 0 runs at every (re)start, shows the first prompt, declares the input mode and moves
// to step 1; an event a step cannot use beeps and leaves everything as it was; the last
// step adds the result with the current pen, records it for undo, closes the undo step and
// restarts the command with event -1.
#include <cstdint>

class TMDIChild;

void CmdLineTwoPoints(TMDIChild* W, int32_t InputEvent);
void CmdLineHorizontalVertical(TMDIChild* W, int32_t InputEvent);
void CmdLineContinuous(TMDIChild* W, int32_t InputEvent);
void CmdRectangle(TMDIChild* W, int32_t InputEvent);
void CmdRectangleCenter(TMDIChild* W, int32_t InputEvent);

// Point input shared by the drawing commands: events 1, 2 and 3 give the window's
// LastInputPoint, event 4 the characteristic point of the picked element. False (after a
// beep) for any other event; the command then stays in its step.
bool TakePointInput(TMDIChild* W, int32_t InputEvent, double& x, double& y);

// The picked element (HoverState) for event 4 when its kind is in `kindMask` (bit k for kind
// k), else -1 after a beep.
int32_t TakePick(TMDIChild* W, int32_t InputEvent, uint32_t kindMask);

// Adds a line with the main window's current pen, line type and width and records it for
// undo with `op`; answers whether a record was made (false when the adder refused it).
bool AddLineWithUndo(TMDIChild* W, double x1, double y1, double x2, double y2, uint8_t op);

// The length CmdLineHorizontalVertical offers again; lives for the whole run.
double& LastHorizontalVerticalLength();
