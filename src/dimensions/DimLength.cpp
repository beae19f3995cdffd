// The length dimension (4210): two points, then a placement point; horizontal when the
// placement point lies between the points' x values, vertical otherwise.
#include <cmath>

#include "dimensions/DimensionCommands.h"
#include "dimensions/LinearDimAdd.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

struct {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
} g_length;

// A measured point: an entry or a snapped point, or the characteristic point of a picked
// element. A free point (a click on nothing) is no measured point.
bool TakeMeasuredPoint(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  switch (InputEvent) {
    case kEvEntry:
    case kEvSnapPoint:
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      return true;
    case kEvPick:
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      SnapToPickedElement(W, x, y);
      return true;
    default:
      platform::Beep();
      return false;
  }
}

}  // namespace

void CmdDimLength(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_length;
  switch (f.CommandStep) {
    case 1:
      if (!TakeMeasuredPoint(W, InputEvent, v.X1, v.Y1)) return;
      ShowPrompt(W, 0x142420, "長さ寸法座標２を入力して下さい");
      RubberBandLengthDimension(W, v.X1, v.Y1, 0x02);
      f.CommandStep = 2;
      return;
    case 2:
      if (!TakeMeasuredPoint(W, InputEvent, v.X2, v.Y2)) return;
      ShowPrompt(W, 0x142430, "寸法配置位置を指示して下さい");
      SetInputMode(W, kPickFreeClick, 0);
      RubberBandLengthDimension(W, v.X2, v.Y2, 0x44);
      f.CommandStep = 3;
      return;
    case 3: {
      if (InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      const bool horizontal =
          std::fabs(v.X1 - v.X2) >= dimcmd::kTol && FootWithinSegment(v.X1, py, v.X2, py, px, py);
      const double value = horizontal ? std::fabs(v.X2 - v.X1) : std::fabs(v.Y2 - v.Y1);
      if (value < dimcmd::kTol) {
        // Nothing to measure in that direction: the command waits for another placement.
        ShowOperationError(0x140040, "二つの要素に距離はありません。");
        return;
      }
      dimcmd::AddLinearDimension(
          W, dimcmd::LinearRecord(px, py, v.X1, v.Y1, v.X2, v.Y2, DegreesToRadians(horizontal ? 90 : 0)), value);
      dimcmd::Restart(W);
      return;
    }
    case 0:
      // A start, or any event while the counter is 0.
      ShowPrompt(W, 0x142410, "長さ寸法座標１を入力して下さい");
      SetInputMode(W, 0x200003F, kInSnapPoint);
      f.CommandStep = 1;
      return;
    default:
      dimcmd::Restart(W);
      return;
  }
}

const TCommandRegistrar kRegisterDimLength(4210, CmdDimLength);
