#pragma once
// The CAM side's tabs of the main window: the mode switch, the process grids' handlers and
// the CUT and MILL tabs' controls (members of TMainForm, shell/CamTabs.cpp).
#include "shell/MainForm.h"

// Design state of a CAM tab control: the turning and compensation groups start with the
// left turn and G41 down (compensation images 10, 11; MILL 13, 14), the mouse-mill switch
// with image 32, the Z level button with caption "0". Other controls are left as they are.
void CamControlDefaults(TMainForm::TControlState& c);
