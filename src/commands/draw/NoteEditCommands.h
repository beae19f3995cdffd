#pragma once
// The note edit commands: change the text (5080), the height (5090), the angle (5100), the
// terminator (5120) and the font (5140) of picked notes, and the height of every text of the
// current page (5130). Every change records the element for undo, erases it, changes it and
// draws it again.
#include <cstdint>

class TMDIChild;

void CmdNoteChangeText(TMDIChild* W, int32_t InputEvent);
void CmdNoteChangeSize(TMDIChild* W, int32_t InputEvent);
void CmdNoteChangeAngle(TMDIChild* W, int32_t InputEvent);
void CmdArrowChange(TMDIChild* W, int32_t InputEvent);
void CmdNoteSizeAll(TMDIChild* W, int32_t InputEvent);
void CmdNoteChangeFont(TMDIChild* W, int32_t InputEvent);

// The change angle of CmdNoteChangeAngle in degrees; lives for the whole run.
double& NoteChangeAngle();
