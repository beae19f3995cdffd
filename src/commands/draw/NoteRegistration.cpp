// The command ids of the note, annotation and surface-mark commands.
#include "commands/draw/NoteRegistration.h"

#include "commands/draw/NoteCommands.h"
#include "commands/draw/NoteEditCommands.h"
#include "docwindow/Dispatcher.h"

void RegisterNoteCommands() {
  RegisterStepFunction(5000, CmdNote);
  RegisterStepFunction(5010, CmdNoteLeader);
  RegisterStepFunction(5150, CmdNoteMultiLine);
  RegisterStepFunction(5080, CmdNoteChangeText);
  RegisterStepFunction(5090, CmdNoteChangeSize);
  RegisterStepFunction(5100, CmdNoteChangeAngle);
  RegisterStepFunction(5120, CmdArrowChange);
  RegisterStepFunction(5130, CmdNoteSizeAll);
  RegisterStepFunction(5140, CmdNoteChangeFont);
}
