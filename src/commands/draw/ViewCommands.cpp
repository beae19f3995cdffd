// The interrupting view commands: zoom window, local origin, attribute pick, hiding the page
// or the layer of a picked element, and moving the title frame.
#include "commands/draw/ViewCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/MainFormState.h"
#include "commands/draw/LineCommands.h"
#include "docwindow/CommandSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace {

constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kPointFlags = kInSnapPoint | kInPair;
constexpr int32_t kEveryKind = 0xFFFF;

struct {
  double X = 0, Y = 0;  // the first corner, in pixels once taken
} g_zoom;

// The picked element, or -1 after a beep for anything but a pick of a live element.
int32_t TakePick(TMDIChild* W, int32_t InputEvent) {
  const int32_t i = W->HoverState;
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size() ||
      W->Elements[size_t(i)].Deleted) {
    platform::Beep();
    return -1;
  }
  return i;
}

// Presses one button of a group and releases the others, as the group's own click does,
// without running the click handler.
template <size_t N>
void PressInGroup(const char* const (&names)[N], size_t chosen) {
  for (size_t k = 0; k < N; ++k) MainForm().SetControlDown(names[k], k == chosen);
}

constexpr const char* kLineTypeButtons[] = {"SolidButton",    "DashButton",     "DotButton",     "DashDotButton",
                                            "DashDot2Button", "DashDot3Button", "TempLineButton"};
constexpr const char* kWidthButtons[] = {"Dot1Button", "Dot2Button", "Dot3Button"};
constexpr const char* kColorButtons[] = {"AutoPenButton", "Pen0Button",  "Pen1Button",  "Pen2Button",
                                         "Pen3Button",    "Pen4Button",  "Pen5Button",  "Pen6Button",
                                         "Pen7Button",    "Pen8Button",  "Pen9Button",  "Pen10Button",
                                         "Pen11Button",   "Pen12Button", "Pen13Button", "Pen14Button",
                                         "Pen15Button"};

}  // namespace

void ZoomWindow(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x30300);
      SetInputMode(W, kPickFreeClick, 0);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      ShowPrompt(W, 0x30310);
      RubberBandZoomRectangle(W, W->LastInputPoint.x, W->LastInputPoint.y, 0x42);
      W->WorldToScreen(W->LastInputPoint.x, W->LastInputPoint.y, g_zoom.X, g_zoom.Y);
      f.CommandStep = 2;
      return;
    case 2: {
      if (InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      double bx, by;
      W->WorldToScreen(W->LastInputPoint.x, W->LastInputPoint.y, bx, by);
      const double ax = g_zoom.X, ay = g_zoom.Y;
      if (ax == bx || ay == by) {
        platform::Beep();
        return;
      }
      const double cx = (ax + bx) / 2, cy = (ay + by) / 2;
      const double fx = 2.0 * W->CentreX / std::fabs(bx - ax);
      const double fy = 2.0 * W->CentreY / std::fabs(by - ay);
      const double z = W->Zoom * std::min(fx, fy);
      EraseRubberBand(W);
      // A zoom out of range changes nothing of the view: no pan without the zoom that goes
      // with it.
      if (!(z >= TDocView::kMinZoom && z <= TDocView::kMaxZoom)) {
        platform::Beep();
        f.RestoreCommand();
        return;
      }
      W->PushViewHistory();
      // The rectangle's centre comes to the window centre, then the zoom keeps it there.
      W->PanX += static_cast<int32_t>(std::trunc(W->CentreX - cx));
      W->PanY += static_cast<int32_t>(std::trunc(W->CentreY - cy));
      if (W->SetZoom(z)) {
        W->RedrawView(true);
        W->ShowScale();
      }
      f.RestoreCommand();
      return;
    }
    default:
      return;
  }
}

namespace {

// The view commands that act on one picked element: step 0 shows the prompt and takes the
// kinds of `pickFilter`, step 1 hands the picked live element to `act`. When it takes it, the
// interrupted command comes back; one it refuses beeps and another may be picked.
void OnePickCommand(TMDIChild* W, int32_t InputEvent, int32_t textId, int32_t pickFilter,
                    bool (*act)(TMDIChild* W, const tgDrawBase& e)) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, textId, {}, pickFilter);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent);
      if (i < 0) return;
      if (!act(W, W->Elements[size_t(i)])) {
        platform::Beep();
        return;
      }
      f.RestoreCommand();
      return;
    }
    default:
      return;
  }
}

// The view commands that act on given points: step 0 shows the prompt and takes a point,
// step 1 hands each point given to `act`, which decides how the command goes on.
void PointCommand(TMDIChild* W, int32_t InputEvent, int32_t textId, void (*act)(TMDIChild* W, double x, double y)) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, textId);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1: {
      double x, y;
      if (!TakePointInput(W, InputEvent, x, y)) return;
      act(W, x, y);
      return;
    }
    default:
      return;
  }
}

// Hides the page of an element; the current page cannot be hidden this way.
bool HidePageOf(TMDIChild* W, const tgDrawBase& e) {
  const int32_t page = e.Page;
  if (page == W->CurrentPage || page < 0 || page >= int32_t(W->Pages.size())) return false;
  W->Pages[size_t(page)].Visible = 0;
  MainForm().SetControlDown("HitPageHideButton", false);
  W->RedrawView(false);
  W->RefreshPageGrid();
  return true;
}

// Hides the layer of an element; the current layer cannot be hidden this way.
bool HideLayerOf(TMDIChild* W, const tgDrawBase& e) {
  const bool known = e.Page >= 0 && e.Page < int32_t(W->Pages.size()) && e.Layer >= 0 &&
                     e.Layer < int32_t(W->Pages[size_t(e.Page)].Layers.size());
  if (!known || e.Layer == W->CurrentLayer) return false;
  W->Pages[size_t(e.Page)].Layers[size_t(e.Layer)].Visible = 0;
  MainForm().SetControlDown("HitLayerHideButton", false);
  W->RedrawView(false);
  W->RefreshLayerGrid();
  return true;
}

// Takes the line type, width, colour (and a text's size) of an element as the current ones.
bool TakeAttributesOf(TMDIChild* W, const tgDrawBase& e) {
  TMainFormState& f = MainForm();
  const int32_t lineType = e.LineType >= 1 && e.LineType <= 6 ? e.LineType : 0;
  f.CurrentLineType = lineType;
  PressInGroup(kLineTypeButtons, size_t(lineType));
  // An element without a width of its own (texts, symbols: 0) gives the thin line, so
  // that new elements never get a width no button shows.
  const int32_t width = e.Width >= 1 && e.Width <= 3 ? e.Width : 1;
  f.CurrentLineWidth = width;
  PressInGroup(kWidthButtons, size_t(width - 1));
  // Role colours (16 and above: construction lines, pictures, ...) are no pen to take.
  if (e.Color <= 15) {
    f.CurrentColor = e.Color;
    PressInGroup(kColorButtons, size_t(e.Color) + 1);
  }
  if (e.Kind == kText) {
    f.TextSizeCombo.Text = platform::FormatReal(e.D(3));
    f.NotifyControl("TextSizeCombo");
  }
  return true;
}

// Sets the local origin at the point and puts the interrupted command back.
void PlaceLocalOrigin(TMDIChild* W, double x, double y) {
  TMainFormState& f = MainForm();
  if (x != 0.0 || y != 0.0) {
    f.SetControlDown("OriginButton", true);
    W->LocalOrigin = {x, y};
    W->LocalOriginOn = 1;
    W->DrawOriginMark(true);
  } else {
    // The origin 0,0 is no local origin: it switches it off.
    f.SetControlDown("OriginButton", false);
    W->DrawOriginMark(false);
    W->LocalOriginOn = 0;
  }
  f.RestoreCommand();
  // Putting the suspended command back releases the command's own button; OriginButton
  // goes on showing whether the origin is on.
  f.SetControlDown("OriginButton", W->LocalOriginOn != 0);
}

// Moves the current page's title frame to the point; every further point moves it again.
void PlaceTitleFrame(TMDIChild* W, double x, double y) {
  if (W->CurrentPage < 0 || W->CurrentPage >= int32_t(W->Pages.size())) {
    platform::Beep();
    return;
  }
  W->DrawTitleFrame(17);
  tgPage& page = W->Pages[size_t(W->CurrentPage)];
  page.OriginX = x;
  page.OriginY = y;
  W->DrawTitleFrame(19);
  W->Modified = 1;
  // The page list shows the frame origin.
  W->RefreshPageGrid();
}

}  // namespace

void HidePickedPage(TMDIChild* W, int32_t InputEvent) {
  OnePickCommand(W, InputEvent, 0x30910, kEveryKind, HidePageOf);
}

void HidePickedLayer(TMDIChild* W, int32_t InputEvent) {
  OnePickCommand(W, InputEvent, 0x30920, kEveryKind | kPickCurrentPage, HideLayerOf);
}

void SetLocalOrigin(TMDIChild* W, int32_t InputEvent) { PointCommand(W, InputEvent, 0x30000, PlaceLocalOrigin); }

void PickAttributes(TMDIChild* W, int32_t InputEvent) {
  OnePickCommand(W, InputEvent, 0x30100, kEveryKind | kPickCurrentLayer, TakeAttributesOf);
}

void MoveTitleFrame(TMDIChild* W, int32_t InputEvent) { PointCommand(W, InputEvent, 0x172010, PlaceTitleFrame); }

const TCommandRegistrar kRegisterZoomWindow(-1, ZoomWindow);
const TCommandRegistrar kRegisterSetLocalOrigin(-5, SetLocalOrigin);
const TCommandRegistrar kRegisterPickAttributes(-6, PickAttributes);
const TCommandRegistrar kRegisterHidePickedPage(-10, HidePickedPage);
const TCommandRegistrar kRegisterHidePickedLayer(-11, HidePickedLayer);
const TCommandRegistrar kRegisterMoveTitleFrame(-12, MoveTitleFrame);
