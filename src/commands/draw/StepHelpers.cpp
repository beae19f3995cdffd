// Input handling shared by the drawing commands' steps.
#include "commands/draw/StepHelpers.h"

#include <cmath>

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

bool TakeTypedNumber(const TCommandContext& c, double& value) {
  if (c.Event != kEvEntry || !std::isfinite(c.W.InputValue)) {
    platform::Beep();
    return false;
  }
  value = c.W.InputValue;
  return true;
}
