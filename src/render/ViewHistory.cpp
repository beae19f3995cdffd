// The view history of a document window (back and forward through the views shown before
// pans and zooms) and the scale display on the main window.
#include <charconv>
#include <cmath>

#include "platform/Cp932.h"
#include "platform/Ui.h"
#include "render/DocView.h"

namespace {

// Pushes a view on a stack of kViewHistorySize; a full stack drops its oldest entry.
void PushView(TDocView::tgView* stack, int32_t& count, const TDocView::tgView& v) {
  if (count >= TDocView::kViewHistorySize) {
    for (int i = 1; i < TDocView::kViewHistorySize; ++i) stack[i - 1] = stack[i];
    stack[TDocView::kViewHistorySize - 1] = v;
    count = TDocView::kViewHistorySize;
  } else {
    stack[count++] = v;
  }
}

}  // namespace

void TDocView::PushViewHistory() { PushView(ViewBack, ViewBackCount, {PanX, PanY, Zoom}); }

namespace {

// One step through the history: from `from` back to the view before, saving the current
// view on `to`. The warning texts name the direction.
void StepView(TDocView& w, TDocView::tgView* from, int32_t& fromCount, TDocView::tgView* to,
              int32_t& toCount, const char* text, const char* title) {
  if (fromCount <= 0) {
    platform::Beep();
    return;
  }
  PushView(to, toCount, {w.PanX, w.PanY, w.Zoom});
  const TDocView::tgView v = from[--fromCount];
  w.PanX = v.PanX;
  w.PanY = v.PanY;
  w.Zoom = v.Zoom;
  // Also catches a zoom that is not a finite number.
  if (!(w.Zoom >= 0.00005) || !std::isfinite(w.Zoom)) {
    platform::Beep();
    platform::MessageBox(platform::Utf8ToCp932(text), title, platform::MsgButtons::Ok, platform::MsgIcon::None);
    w.Zoom = 1.0;
  }
  w.RedrawView(true);
  w.ShowScale();
}

}  // namespace

void TDocView::ViewUndo() {
  StepView(*this, ViewBack, ViewBackCount, ViewForward, ViewForwardCount, "Undo 何かへん？", "ViewUndo Worninng");
}

void TDocView::ViewRedo() {
  StepView(*this, ViewForward, ViewForwardCount, ViewBack, ViewBackCount, "Redo 何かへん？", "ViewRedo Worninng");
}

void TDocView::ShowScale() {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Zoom, std::chars_format::fixed, 3);
  ScaleText = "S " + std::string(buf, r.ec == std::errc() ? r.ptr : buf);
  if (ScaleShown) ScaleShown(ScaleText);
}
