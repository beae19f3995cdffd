#pragma once
// The dimension commands: length dimension (4210), horizontal (4000) and vertical (4010)
// dimensions, and all dimension texts to the middle (4180). Each is a step function of the
// document window, called by CommandDispatcher while its command id is current; the step
// counter lives in MainForm().CommandStep.
//
// New dimensions take the dimension pen (GetDimPen), line type 0, the main window's current
// width, both terminators from ArrowButton (ArrowCodeFromIndex), the slant flag from
// TextSlantButton, and a value text made by FormatDimValue with trailing zeros cut. While
// DimCenterButton is down, or Ctrl is held as the placement point is given, the text is put
// in the middle of the dimension line.
#include <cstdint>

class TMDIChild;

void CmdDimLength(TMDIChild* W, int32_t InputEvent);
void CmdDimHorizontal(TMDIChild* W, int32_t InputEvent);
void CmdDimVertical(TMDIChild* W, int32_t InputEvent);
void CmdDimAllCenter(TMDIChild* W, int32_t InputEvent);
