#pragma once
// The program start: the single-instance rule, the application object, the forms in their
// order, the message loop and the closing step. main() only calls PelvoroMain.
int PelvoroMain(int argc, char** argv);
