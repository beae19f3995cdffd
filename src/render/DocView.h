#pragma once
// The view layer of a document window: the view transform, the window's canvas, the
// display list and the drawing of elements. TDocument <- TDocView <- TMDIChild.
#include "document/Document.h"

class TDocView : public TDocument {
 public:
  TDocView();
  ~TDocView() override;

  // ---------------------------------------------------------------- view transform and zoom

  // ---------------------------------------------------------------- canvas, pens and primitives

  // ---------------------------------------------------------------- text, display list and redraw

  // ---------------------------------------------------------------- title frame and printing
};
