#pragma once
// The program start of the window: QProcess::startDetached with an argument list.
namespace platform {
void InstallQtProgramStarter();
}
