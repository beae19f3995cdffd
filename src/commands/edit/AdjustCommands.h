#pragma once
// Adjust (6000) and continuous adjust (6010): one end of a picked line, circle or arc moves
// onto a reference element (or a free point), or by a typed increment. The end that moves is
// the one nearer to the pick on the part of the element the window shows; a circle opens at
// angle 0 and becomes an arc.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/AdjustSplitGeometry.h"
#include "document/Records.h"

class TMDIChild;

namespace edit {
// The world rectangle of the window's client area, corners taken at whole pixels.
reshape::TViewRect VisibleArea(const TMDIChild& W);
// Writes an adjusted or cut copy over element i as one change (undo step), erasing the old
// drawing and drawing the new one.
void WriteBack(TMDIChild& W, int32_t i, const tgDrawBase& image);
}  // namespace edit

class TCmdAdjust : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  int32_t Index1 = -1;  // the element being adjusted, its copy and its pick point
  tgDrawBase Image1{};
  tgDPoint Pick1{0, 0};
  tgDPoint Pick2{0, 0};  // the reference's pick point
};

class TCmdMultiAdjust : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  // The reference as it was picked: adjusting the reference element later moves nothing here.
  tgDrawBase Reference{};
  tgDPoint Pick2{0, 0};
};
