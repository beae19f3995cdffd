#pragma once
// Binds the note, annotation and surface-mark commands to their command ids in the
// dispatcher (called once at program start, and by the tests).
void RegisterNoteCommands();
