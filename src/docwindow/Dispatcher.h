#pragma once
// The command dispatcher: every input a command can use reaches the step function of the
// running command (the main window's CommandId) through CommandDispatcher, given a document window
// and an input event:
//   -2 start at a preset step, -1 start or restart, 1 an entry of the input line (number in
//   InputValue, x,y pair in LastInputPoint, text in InputText), 2 a snapped point, 3 a free
//   point (both in LastInputPoint), 4 a picked element (HoverState), 5 yes, 6 no, 7 End,
//   8 Backspace, 9 a file chosen with the browse button (InputText), 20 a contour closed,
//   21 a contour stopped at an open end, 9999 chaining failed.
// A negative event resets the window's input state first; starts are counted for the
// automatic backup.
#include <cstdint>
#include <string>

#include "docwindow/Command.h"

class TMDIChild;

enum : int32_t {
  kEvPresetStart = -2,
  kEvStart = -1,
  kEvEntry = 1,
  kEvSnapPoint = 2,
  kEvFreePoint = 3,
  kEvPick = 4,
  kEvYes = 5,
  kEvNo = 6,
  kEvEnd = 7,
  kEvBackspace = 8,
  kEvFileChosen = 9,
  kEvContourClosed = 20,
  kEvContourOpenEnd = 21,
  kEvContourFailed = 9999,
};

// A command's step function: the window and the event.
using TStepFunction = void (*)(TMDIChild* W, int32_t InputEvent);

void CommandDispatcher(TMDIChild* W, int32_t InputEvent);

// The step function bound to a command id, or null (the CAM ids and unknown ids ignore every
// event).
TStepFunction StepFunctionFor(int32_t commandId);
// A command family binds each of its command ids to its step function from its own
// registration function (one per family folder, called once at start); the dispatcher knows
// no concrete command. Null unbinds.
void RegisterCommand(int32_t commandId, TStepFunction fn);
// Binds a step function to an id over the family's binding at run time; null takes it back
// (the family's function, if any, applies again). The tests use it.
void RegisterStepFunction(int32_t commandId, TStepFunction fn);
// A command binds itself at program start through TCommandRegistrar (docwindow/Command.h),
// defined at namespace scope in the command's own file; the family's library is linked
// whole, so every registrar runs.

// Starts of commands (negative events) since the last automatic backup, program-wide.
int32_t& CommandCounter();
// Commands between two automatic backups, from the setting AutoSave (0..5 -> 10, 50, 100,
// 200, 500, 1000; any other value 1000).
int32_t BackupAfterCommands();
// Writes the window's document into the drawing folder's "BackUp" folder under the file name
// of its caption (nothing for an empty caption). The folder is created when missing and
// found whatever the case of its name. The document stays marked as modified.
void WriteAutomaticBackup(TMDIChild* W);

// ---------------------------------------------------------------- hover mark, rubber bands, highlights
// Removes the hover mark (docwindow/Snap.cpp).
void ClearHighlight(TMDIChild* W);
// The rubber band and the highlight list (docwindow/RubberBand.cpp).
void DrawRubberBand(TMDIChild* W, int flags);
void EraseRubberBand(TMDIChild* W);
void DrawHighlights(TMDIChild* W);
void ClearHighlights(TMDIChild* W);
// The characteristic point of the picked element (HoverState) aimed at from LastInputPoint:
// a line's nearer end (with Shift its midpoint), an arc's nearer end (with Shift its
// centre), the position or centre of a point, circle, symbol or ellipse. Any other kind
// beeps and leaves (x, y) as they were (docwindow/Snap.cpp).
void SnapToPickedElement(TMDIChild* W, double& x, double& y);
// Whether Shift is held at this moment (the widget keeps it current).
bool ShiftHeld();
void SetShiftHeld(bool held);
// Whether Ctrl is held at this moment (the widget keeps it current, as Shift).
bool CtrlHeld();
void SetCtrlHeld(bool held);
