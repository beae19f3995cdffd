#pragma once
// The annotation move command: moves the text position of a dimension, the position of a
// text, multi-line text or surface mark, or the point of a leader note, arrow, balloon or
// tolerance frame nearest to where it was picked. One command serves the dimension move
// (4160), note move (5110) and mark move (5400) buttons; they differ in their first prompt
// only.
#include <cstdint>

#include "docwindow/Command.h"
#include "document/Records.h"

class TCmdAnnotationMove : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// The point of an annotation that follows the cursor when it was picked at (x, y): the
// nearest of its points, by the rules of each kind (0 for the kinds with one point).
int32_t AnnotationDragPoint(const tgDrawBase& e, double x, double y);
