// Helpers shared by the editing and selection commands.
#include "commands/edit/EditCommon.h"

#include "base/MainFormState.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "platform/Ui.h"

namespace edit {

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

bool TakeCorner(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  switch (InputEvent) {
    case kEvSnapPoint:
    case kEvFreePoint:
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      return true;
    case kEvPick:
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      SnapToPickedElement(W, x, y);
      return true;
    default:
      platform::Beep();
      return false;
  }
}

int32_t PickedElement(const TMDIChild* W) {
  const int32_t i = W->HoverState;
  if (i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return -1;
  return W->Elements[size_t(i)].Deleted ? -1 : i;
}

bool LayerVisible(const TMDIChild* W, const tgDrawBase& e) {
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

void DrawReleased(TMDIChild* W, int32_t i) {
  const tgDrawBase& e = W->Elements[size_t(i)];
  if (!LayerVisible(W, e)) return;
  const bool own = e.Layer == W->CurrentLayer || MainForm().ButtonDown(TButtonId::BackLayerColorCheck);
  W->DrawElement(i, own ? e.Color : kBackLayerColour, false);
}

bool DeleteElement(TMDIChild* W, int32_t i, uint8_t op) {
  if (!W->RecordUndo(op, i)) return false;
  W->EraseElement(i);
  W->Elements[size_t(i)].Deleted = 1;
  return true;
}

bool BeginChange(TMDIChild* W, int32_t i, uint8_t op) {
  if (!W->RecordUndo(op, i)) return false;
  W->EraseElement(i);
  return true;
}

}  // namespace edit
