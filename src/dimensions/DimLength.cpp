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

namespace {

// A measured point: an entry or a snapped point, or the characteristic point of a picked
// element. A free point (a click on nothing) is no measured point.
bool TakeMeasuredPoint(const TCommandContext& c, double& x, double& y) {
  switch (c.Event) {
    case kEvEntry:
    case kEvSnapPoint:
      x = c.W.LastInputPoint.x;
      y = c.W.LastInputPoint.y;
      return true;
    case kEvPick:
      x = c.W.LastInputPoint.x;
      y = c.W.LastInputPoint.y;
      SnapToPickedElement(&c.W, x, y);
      return true;
    default:
      platform::Beep();
      return false;
  }
}

}  // namespace

void TCmdDimLength::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 1:
      if (!TakeMeasuredPoint(c, X1, Y1)) return;
      c.Prompt(0x142420, "長さ寸法座標２を入力して下さい");
      RubberBandLengthDimension(W, X1, Y1, 0x02);
      c.Step = 2;
      return;
    case 2:
      if (!TakeMeasuredPoint(c, X2, Y2)) return;
      c.Prompt(0x142430, "寸法配置位置を指示して下さい");
      SetInputMode(W, kPickFreeClick, 0);
      RubberBandLengthDimension(W, X2, Y2, 0x44);
      c.Step = 3;
      return;
    case 3: {
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      const bool horizontal = std::fabs(X1 - X2) >= dimcmd::kTol && FootWithinSegment(X1, py, X2, py, px, py);
      const double value = horizontal ? std::fabs(X2 - X1) : std::fabs(Y2 - Y1);
      if (value < dimcmd::kTol) {
        // Nothing to measure in that direction: the command waits for another placement.
        ShowOperationError(0x140040, "二つの要素に距離はありません。");
        return;
      }
      dimcmd::AddLinearDimension(
          c, dimcmd::LinearRecord(px, py, X1, Y1, X2, Y2, DegreesToRadians(horizontal ? 90 : 0)), value);
      c.Restart();
      return;
    }
    case 0:
      // A start, or any event while the counter is 0.
      c.Prompt(0x142410, "長さ寸法座標１を入力して下さい");
      SetInputMode(W, 0x200003F, kInSnapPoint);
      c.Step = 1;
      return;
    default:
      c.Restart();
      return;
  }
}

const TCommandRegistrar kRegisterDimLength = TCommandRegistrar::Of<TCmdDimLength>(4210, "DimLengthButton");
