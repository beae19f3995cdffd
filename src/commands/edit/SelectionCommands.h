#pragma once
// The selection-set commands: the trap flag of elements builds the set that the transform,
// copy and clipboard commands work on. Window trap (7000), class trap (7010), contour trap
// (7020: every element of a chained contour), single or
// group toggle (7030), release all (7040); delete (7050), line type (7060) and colour (7070)
// of the whole set, each one undo step; group search (7300), grouping (7310) and ungrouping
// (7320). Each command restarts itself when done.
#include <cstdint>

#include "commands/edit/RangeTest.h"
#include "docwindow/Command.h"

class TMDIChild;

class TCmdWindowTrap : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  edit::TRangeCorner First;  // the window's first corner
};

class TCmdSortTrap : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdContourTrap : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  // The trap flag of the element the contour started from: a trapped start releases the
  // contour, an untrapped one traps it.
  uint8_t StartTrapped = 0;
  // The contour is being chained (step 2).
  bool Chaining = false;
};

class TCmdChangeTrap : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdReleaseTraps : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdDeleteTraps : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdTrapLineType : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdTrapColour : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdGroupSearch : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdGroupTraps : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdUngroup : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// Clears the trap flag of every element slot without drawing (another page was chosen).
void ClearTraps(TMDIChild* W);

// The group number a new group takes: one more than the document's counter, or, once the
// counter has passed the largest 16-bit number, the smallest number no element carries;
// 0 when every number is taken.
int32_t NextGroupNumber(const TMDIChild* W);
