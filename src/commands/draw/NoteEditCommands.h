#pragma once
// The note edit commands: change the text (5080), the height (5090), the angle (5100), the
// terminator (5120) and the font (5140) of picked notes, and the height of every text of the
// current page (5130). Every change records the element for undo, erases it, changes it and
// draws it again.
#include <cstdint>

#include "docwindow/Command.h"

class TCmdNoteChangeText : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdNoteChangeSize : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdNoteChangeAngle : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdArrowChange : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdNoteSizeAll : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdNoteChangeFont : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// The change angle of CmdNoteChangeAngle in degrees; lives for the whole run
// (TAnnotationValues).
double& NoteChangeAngle();
