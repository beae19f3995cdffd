// The job starts of the CAM side (9000 CUT, 9100 MILL): one point becomes the job's start
// point and the work offset G54, the job's grid is emptied and the mode switched. The
// machining commands then add their stages.
#include "base/MainFormState.h"
#include "base/MessageTable.h"
#include "cam/CamJob.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/WorkOffsets.h"
#include "platform/Ui.h"

namespace {
constexpr int32_t kTxtCutStart = 0x2200F0;
constexpr int32_t kTxtMillStart = 0x3200F0;

class TCmdCamJobStart : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

void TCmdCamJobStart::Run(TCommandContext& c) {
  const int32_t mode = Id == 9100 ? 2 : 1;
  switch (c.Step) {
    case 0:
      c.Prompt(mode == 2 ? kTxtMillStart : kTxtCutStart);
      SetInputMode(&c.W, 0x3F, kInSnapPoint | kInPair);
      c.Step = 1;
      return;
    case 1: {
      double x, y;
      if (!c.TakePoint(x, y)) return;
      TMainFormState& f = c.W.Form();
      // The previous job's mark and label come off before G54 moves to the new point.
      c.W.DrawOriginMark(false);
      c.W.DrawWorkOffsetLabel(c.W.LocalOrigin.x, c.W.LocalOrigin.y, false);
      StartCamJob(f, mode, x, y);
      f.ShowWorkOffsetButtons(54, WorkOffsetHint(x, y));
      f.SetCamMode(mode);
      c.W.LocalOrigin = {x, y};
      c.W.RedrawView(false);
      c.W.DrawOriginMark(true);
      c.W.DrawWorkOffsetLabel(x, y, true);
      // The job waits for its machining commands; the start takes no further point.
      c.Step = 2;
      return;
    }
    default:
      platform::Beep();
      return;
  }
}

const TCommandRegistrar kRegisterCutStart = TCommandRegistrar::Of<TCmdCamJobStart>(9000, "cutGoButton");
const TCommandRegistrar kRegisterMillStart = TCommandRegistrar::Of<TCmdCamJobStart>(9100, "millGoButton");
}  // namespace
