// Helpers shared by the editing and selection commands.
#include "commands/edit/EditCommon.h"

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "platform/Ui.h"

namespace edit {

// Reads events and element slots for the editing commands and pairs each recorded change with its
// drawing. The slot and layer helpers check every index before using it, so a stale pick or a bad
// page or layer number gives -1 or false. DeleteElement and BeginChange only record in the
// caller's edit; committing is left to the caller.
bool TakeCorner(const TCommandContext& c, double& x, double& y) {
  switch (c.Event) {
    case kEvSnapPoint:
    case kEvFreePoint:
      x = c.W.LastInputPoint.x;
      y = c.W.LastInputPoint.y;
      return true;
    case kEvPick:
      x = c.W.LastInputPoint.x;
      y = c.W.LastInputPoint.y;
      SnapToPickedElement(&c.W, x, y);
      return true;
    default:
      platform::Beep();
      return false;
  }
}

int32_t PickedElement(const TMDIChild* W) {
  const int32_t i = W->HoverState;
  // The index is checked against both the element count and the size of the array, since either
  // may be the smaller.
  if (i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return -1;
  return W->Elements[size_t(i)].Deleted ? -1 : i;
}

bool LayerVisible(const TMDIChild* W, const tgDrawBase& e) {
  // The page has to be checked first, because the layer number is looked up in that page's own
  // list.
  if (e.Page < 0 || size_t(e.Page) >= W->Pages.size()) return false;
  const tgPage& page = W->Pages[size_t(e.Page)];
  if (e.Layer < 0 || size_t(e.Layer) >= page.Layers.size()) return false;
  return page.Layers[size_t(e.Layer)].Visible != 0;
}

bool IsCandidate(const TMDIChild* W, int32_t i) {
  if (i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return false;
  const tgDrawBase& e = W->Elements[size_t(i)];
  if (e.Deleted || e.Page != W->CurrentPage) return false;
  if (e.Page < 0 || size_t(e.Page) >= W->Pages.size()) return false;
  return e.Layer >= 0 && size_t(e.Layer) < W->Pages[size_t(e.Page)].Layers.size();
}

void DrawReleased(const TCommandContext& c, int32_t i) {
  const tgDrawBase& e = c.W.Elements[size_t(i)];
  if (!LayerVisible(&c.W, e)) return;
  const bool own = e.Layer == c.W.CurrentLayer || c.ButtonDown(TButtonId::BackLayerColorCheck);
  c.W.DrawElement(i, own ? e.Color : kBackLayerColour, false);
}

bool DeleteElement(TEdit& e, TMDIChild* W, int32_t i) {
  if (i < 0 || i >= W->ElementCount) return false;
  // The element is erased while its slot is still live, before the edit deletes it.
  W->EraseElement(i);
  return e.Delete(i);
}

bool BeginChange(TEdit& e, TMDIChild* W, int32_t i) {
  // Recording comes first: if it is refused, the element stays on the screen and the caller must
  // not change it.
  if (!e.Changing(i)) return false;
  W->EraseElement(i);
  return true;
}

}  // namespace edit
