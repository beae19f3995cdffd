// Entry point: binds the commands that register themselves, then hands over to the program
// start of the shell (single instance, forms, loop).
#include "commands/draw/ImageCommands.h"
#include "docwindow/ClipboardCommands.h"
#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  RegisterClipboardCommands();
  RegisterImageCommands();
  return PelvoroMain(argc, argv);
}
