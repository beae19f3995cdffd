#pragma once
// The note commands: a one-line text (5000), a leader note (5010) and a multi-line text
// through the multi-line text dialog (5150). Each is a command object run by
// CommandDispatcher, and restarts itself after every note.
#include <cstdint>

#include "docwindow/Command.h"

class TCmdNote : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double X = 0, Y = 0;  // the note position
};

class TCmdNoteLeader : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double Lx = 0, Ly = 0;  // the leader point, where the terminator is drawn
  double X = 0, Y = 0;    // the note position
};

class TCmdNoteMultiLine : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  double X = 0, Y = 0;
};

// The note angle in degrees that CmdNote offers again while the setting TextAnglQuery is on;
// lives for the whole run (TAnnotationValues).
double& NoteAngle();
