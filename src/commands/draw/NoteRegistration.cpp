// The command ids of the note, annotation and surface-mark commands.
#include "commands/draw/NoteRegistration.h"

#include "commands/draw/AnnotationMove.h"
#include "commands/draw/ArrowCommands.h"
#include "commands/draw/MarkCommands.h"
#include "commands/draw/NoteCommands.h"
#include "commands/draw/NoteEditCommands.h"
#include "docwindow/Dispatcher.h"

// Fills the dispatcher's table by tying each command id to the step function that serves it. Most
// ids have a function of their own, while the roughness, finish and move ids share one function
// per group.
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
  RegisterStepFunction(5020, CmdArrow);
  RegisterStepFunction(5030, CmdArrowTwoLines);
  RegisterStepFunction(5040, CmdArrowThreeLines);
  RegisterStepFunction(5050, CmdBalloon);
  RegisterStepFunction(5060, CmdBalloonDiameter);
  RegisterStepFunction(5070, CmdGeometricTolerance);
  // Five ids, 5210 to 5250 in steps of 10, lead to the same function.
  for (int32_t id = 5210; id <= 5250; id += 10) RegisterStepFunction(id, CmdRoughnessSymbol);
  // Three ids: 5260, 5270 and 5280.
  for (int32_t id = 5260; id <= 5280; id += 10) RegisterStepFunction(id, CmdFinishSymbol);
  RegisterStepFunction(5300, CmdFinishPrecisionPick);
  RegisterStepFunction(5310, CmdFinishPrecisionUpdate);
  // These ids follow no regular step, so they are listed one by one.
  for (int32_t id : {4160, 5110, 5400}) RegisterStepFunction(id, CmdAnnotationMove);
}
