/*
 * Registers the view as its document's painter; destruction clears only its own registration.
 */
#include "render/DocView.h"

TDocView::TDocView(TDocument& doc) : Doc(doc) { Doc.Painter = this; }

TDocView::~TDocView() {
  if (Doc.Painter == this) Doc.Painter = nullptr;
}
