// Entry point: binds the command families to their ids, then hands over to the program
// start of the shell (single instance, forms, loop).
#include "commands/draw/CircleCommands.h"
#include "commands/draw/ConstructionLines.h"
#include "commands/draw/CurveCommands.h"
#include "commands/draw/EllipseCommands.h"
#include "commands/draw/PointCommands.h"
#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  RegisterPointCommands();
  RegisterConstructionLineCommands();
  RegisterCurveCommands();
  RegisterCircleCommands();
  RegisterEllipseCommands();
  return PelvoroMain(argc, argv);
}
