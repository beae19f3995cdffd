#pragma once
// Title-frame registration (command 6170): saves the points, lines, circles, arcs and texts
// of the current page as a title-frame file (*.WK8) in the title-frame folder, under a typed
// name (".WK8" appended) or a file chosen with the browse button, and refreshes the main
// window's title-frame list. The command stays ready for another name until another command
// is chosen.
#include <cstdint>

#include "docwindow/Command.h"

class TCmdWriteTitleFrame : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// Copies the title frames shipped with the program (TITLE/ beside it) into the title-frame
// folder when that folder does not exist yet, so that a first start has frames to choose.
// False when nothing was copied.
bool InstallShippedTitleFrames();
