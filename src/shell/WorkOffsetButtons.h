#pragma once
// The work-offset buttons G54 to G59 and CLR of the CUT and MILL command tabs. Both rows act
// on the one table of offsets (document/WorkOffsets.h). The handlers are members of
// TMainForm: G54ButtonClick (every G button) and WorkNoClearButtonClick (both CLR buttons).
#include <string>

#include "shell/MainForm.h"

// The work-offset number of a G button's name ("G57Button", "G57cButton" -> 57), 0 for any
// other name.
int WorkOffsetOfButton(const std::string& name);
// The design state of a control that is a work-offset button: the number as its caption (the
// hint later tells the point), image 1 for G54 to G56 and 0 for G57 to G59; the clear
// buttons' caption "CLR". Other controls are left as they are.
void WorkOffsetButtonDefaults(TMainForm::TControlState& c);
// Names of the twelve G buttons, MILL tab first.
const std::vector<std::string>& AllWorkOffsetButtonNames();
