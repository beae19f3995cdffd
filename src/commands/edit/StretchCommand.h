#pragma once
// Stretch (7180): everything of the current page that a window takes moves by a typed
// displacement, but a line moves only its ends inside the window and a length dimension only
// its measured points inside it (its value text measured anew), so that what crosses the
// window's border is stretched.
#include <cstdint>
#include <vector>

#include "commands/edit/RangeTest.h"
#include "docwindow/Command.h"

class TCmdStretch : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  edit::TRangeCorner First;
  // Per element of the last window: bit 1 its first end (or first measured point) lies
  // inside, bit 2 its second. Kept here, not in the element records, so that no drawing
  // file ever carries them.
  std::vector<uint8_t> EndFlags;
};
