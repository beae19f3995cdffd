// Entry point: hands over to the program start of the shell (single instance, forms, loop).
#include "shell/qt/Startup.h"

int main(int argc, char** argv) { return PelvoroMain(argc, argv); }
