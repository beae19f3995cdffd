// The work-offset command (-55..-59): one point becomes the CAM work offset G55..G59, is
// marked in the drawing, and the suspended command resumes.
#include <string>

#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "commands/draw/ViewCommands.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/WorkOffsets.h"

namespace {

// The offset number is that of the id it was started for (-55 sets G55).
class TCmdSetWorkOffset : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

void TCmdSetWorkOffset::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  const int32_t n = -Id;
  switch (c.Step) {
    case 0:
      // Typed coordinates are absolute while an offset is entered; the mark stays on screen.
      W->LocalOriginOn = 0;
      c.SetControlDown("OriginButton", false);
      ShowStatusText(W, LookupMessage(0x30800) + std::to_string(n) + LookupMessage(0x30810));
      SetInputMode(W, 0x3F, kInSnapPoint | kInPair);
      c.Step = 1;
      return;
    case 1: {
      double x, y;
      if (!c.TakePoint(x, y)) return;
      // G54 is fixed when the CAM mode starts: a point given under it changes nothing.
      if (n >= 55 && n <= 59) {
        tgWorkOffset& o = WorkOffsets()[n - 54];
        o.Set = 1;
        o.X = x;
        o.Y = y;
        // The offset buttons are a service of the main window the context does not carry.
        c.W.Form().ShowWorkOffsetButtons(n, WorkOffsetHint(x, y));
        TDocView::WorkOffsetNumber = n;
        W->LocalOrigin = {x, y};
        W->DrawOriginMark(true);
        W->DrawWorkOffsetLabel(x, y, true);
      }
      c.RestoreCommand();
      return;
    }
    default:
      return;
  }
}

// The mill tab's and the cut tab's buttons start the same ids; the registration names the
// mill tab's.
namespace {
const TCommandRegistrar kRegisterWorkOffset54 = TCommandRegistrar::Of<TCmdSetWorkOffset>(-54, "G54Button");
const TCommandRegistrar kRegisterWorkOffset55 = TCommandRegistrar::Of<TCmdSetWorkOffset>(-55, "G55Button");
const TCommandRegistrar kRegisterWorkOffset56 = TCommandRegistrar::Of<TCmdSetWorkOffset>(-56, "G56Button");
const TCommandRegistrar kRegisterWorkOffset57 = TCommandRegistrar::Of<TCmdSetWorkOffset>(-57, "G57Button");
const TCommandRegistrar kRegisterWorkOffset58 = TCommandRegistrar::Of<TCmdSetWorkOffset>(-58, "G58Button");
const TCommandRegistrar kRegisterWorkOffset59 = TCommandRegistrar::Of<TCmdSetWorkOffset>(-59, "G59Button");
}  // namespace
