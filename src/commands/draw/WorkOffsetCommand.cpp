// The work-offset command (-55..-59): one point becomes the CAM work offset G55..G59, is
// marked in the drawing, and the suspended command resumes.
#include <string>

#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "commands/draw/LineCommands.h"
#include "commands/draw/ViewCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/WorkOffsets.h"

void SetWorkOffset(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  const int32_t n = -f.CommandId;
  switch (f.CommandStep) {
    case 0:
      // Typed coordinates are absolute while an offset is entered; the mark stays on screen.
      W->LocalOriginOn = 0;
      f.SetControlDown("OriginButton", false);
      ShowStatusText(W, LookupMessage(0x30800) + std::to_string(n) + LookupMessage(0x30810));
      SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
      f.CommandStep = 1;
      return;
    case 1: {
      double x, y;
      if (!TakePointInput(W, InputEvent, x, y)) return;
      // G54 is fixed when the CAM mode starts: a point given under it changes nothing.
      if (n >= 55 && n <= 59) {
        tgWorkOffset& o = WorkOffsets()[n - 54];
        o.Set = 1;
        o.X = x;
        o.Y = y;
        f.ShowWorkOffsetButtons(n, WorkOffsetHint(x, y));
        TDocView::WorkOffsetNumber = n;
        W->LocalOrigin = {x, y};
        W->DrawOriginMark(true);
        W->DrawWorkOffsetLabel(x, y, true);
      }
      f.RestoreCommand();
      return;
    }
    default:
      return;
  }
}

const TCommandRegistrar kRegisterWorkOffset54(-54, SetWorkOffset);
const TCommandRegistrar kRegisterWorkOffset55(-55, SetWorkOffset);
const TCommandRegistrar kRegisterWorkOffset56(-56, SetWorkOffset);
const TCommandRegistrar kRegisterWorkOffset57(-57, SetWorkOffset);
const TCommandRegistrar kRegisterWorkOffset58(-58, SetWorkOffset);
const TCommandRegistrar kRegisterWorkOffset59(-59, SetWorkOffset);
