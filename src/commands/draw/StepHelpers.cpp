// Input handling shared by the drawing commands' steps.
#include "commands/draw/StepHelpers.h"

#include <cmath>

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

bool TakeTypedNumber(TMDIChild* W, int32_t InputEvent, double& value) {
  if (InputEvent != kEvEntry || !std::isfinite(W->InputValue)) {
    platform::Beep();
    return false;
  }
  value = W->InputValue;
  return true;
}

bool TakeTypedNumber(const TCommandContext& c, double& value) { return TakeTypedNumber(&c.W, c.Event, value); }
