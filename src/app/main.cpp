// Entry point: binds the document window's own interrupting commands, then hands over to the
// program start of the shell (single instance, forms, loop).
#include "docwindow/ClipboardCommands.h"
#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  RegisterClipboardCommands();
  return PelvoroMain(argc, argv);
}
