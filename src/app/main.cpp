// Entry point: binds the command families to their ids, then hands over to the program
// start of the shell (single instance, forms, loop).
#include "commands/draw/CircleCommands.h"
#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  RegisterCircleCommands();
  return PelvoroMain(argc, argv);
}
