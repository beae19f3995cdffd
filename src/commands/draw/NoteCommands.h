#pragma once
// The note commands: a one-line text (5000), a leader note (5010) and a multi-line text
// through the multi-line text dialog (5150). Each is a step function of the document window
// called by CommandDispatcher, and restarts itself after every note.
#include <cstdint>

class TMDIChild;

void CmdNote(TMDIChild* W, int32_t InputEvent);
void CmdNoteLeader(TMDIChild* W, int32_t InputEvent);
void CmdNoteMultiLine(TMDIChild* W, int32_t InputEvent);

// The note angle in degrees that CmdNote offers again while the setting TextAnglQuery is on;
// lives for the whole run.
double& NoteAngle();
