// The dimension commands' bindings in the dispatcher.
#include "dimensions/DimensionCommands.h"
#include "docwindow/Dispatcher.h"

void RegisterDimensionCommands() {
  RegisterStepFunction(4000, CmdDimHorizontal);
  RegisterStepFunction(4010, CmdDimVertical);
  RegisterStepFunction(4180, CmdDimAllCenter);
  RegisterStepFunction(4210, CmdDimLength);
}
