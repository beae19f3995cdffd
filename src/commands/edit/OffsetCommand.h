#pragma once
// Offset (7150): after a typed distance, each picked line, circle or arc gets a parallel
// line or a concentric circle or arc at that distance on the side of the pick, one undo
// step each. The distance is kept for the whole run and offered again at the next start.
#include "docwindow/Command.h"

class TCmdOffset : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};
