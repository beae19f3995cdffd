#pragma once
// The copies into the current page and layer: single copy (7190) takes one picked element of
// another page or layer, contour copy (7200) a chained contour of lines and arcs. The copies
// lie where their sources lie; the range copy (RangeCopyCommand.h) copies the same way.
#include <cstdint>

#include "docwindow/Command.h"

class TMDIChild;
class TEdit;

namespace edit {

// What CopyElementToCurrentLayer gives besides an index.
inline constexpr int32_t kNoSlot = -1;       // no element slot could be had
inline constexpr int32_t kNotCopyable = -2;  // a damaged curve or hatch (its block is not there)

// Copies element `source` whole into a new slot on the current page and current layer: its
// own strings, its own point block or segment list (no more points or segments than its
// block holds), not trapped, not deleted, not marked; drawn in its own colour and recorded
// in the edit `e` as added. The copy's index, or kNoSlot / kNotCopyable.
int32_t CopyElementToCurrentLayer(TEdit& e, TMDIChild* W, int32_t source);

// Whether element i lies on the current page and the current layer.
bool OnCurrentLayer(const TMDIChild* W, int32_t i);

}  // namespace edit

class TCmdSingleCopy : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdContourCopy : public TCommand {
 public:
  void Run(TCommandContext& c) override;
  bool Chaining = false;
};
