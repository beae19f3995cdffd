#pragma once
// The line and rectangle commands: two-point line (1000), horizontal or vertical line (1010),
// continuous lines (1020), rectangle by two corners (1030) and rectangle by centre and size
// (1170). Each is a command object (docwindow/Command.h) registered in LineCommands.cpp.
//
// The common shape of a drawing command: its step is the context's Step; step 0 runs at
// every (re)start, shows the first prompt, declares the input mode and moves to step 1; an
// event a step cannot use beeps and leaves everything as it was; the last step adds the
// result with the current pen as one edit (document/Edit.h) and restarts the command.
#include <cstdint>

class TMDIChild;
class TCommandContext;

// Point and pick input are the context's (TCommandContext::TakePoint, TakePick).

// Adds a line with the main window's current pen, line type and width; its index, or -1
// when the adder refused it (the caller records it in its edit).
int32_t AddCurrentPenLine(const TCommandContext& c, double x1, double y1, double x2, double y2);

// The length the horizontal or vertical line offers again (commands/draw/DrawValues.h).
double& LastHorizontalVerticalLength();
