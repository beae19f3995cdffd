#pragma once
// Installs the MILL tab's CamHooks: the post dialog, the post chosen in the box, the NC writer.
#include "shell/MainForm.h"

void InstallMillHooks(TMainForm& form);
