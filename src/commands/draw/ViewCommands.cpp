// The interrupting view commands: zoom window, local origin, attribute pick, hiding the page
// or the layer of a picked element, and moving the title frame.
#include "commands/draw/ViewCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "docwindow/Command.h"
#include "docwindow/PickSteps.h"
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

// The picked element, or -1 after a beep for anything but a pick of a live element.
int32_t TakeLivePick(TMDIChild* W, int32_t InputEvent) {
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
void PressInGroup(const TCommandContext& c, const char* const (&names)[N], size_t chosen) {
  for (size_t k = 0; k < N; ++k) c.SetControlDown(names[k], k == chosen);
}

constexpr const char* kLineTypeButtons[] = {"SolidButton",    "DashButton",     "DotButton",     "DashDotButton",
                                            "DashDot2Button", "DashDot3Button", "TempLineButton"};
constexpr const char* kWidthButtons[] = {"Dot1Button", "Dot2Button", "Dot3Button"};
constexpr const char* kColorButtons[] = {"AutoPenButton", "Pen0Button",  "Pen1Button",  "Pen2Button",
                                         "Pen3Button",    "Pen4Button",  "Pen5Button",  "Pen6Button",
                                         "Pen7Button",    "Pen8Button",  "Pen9Button",  "Pen10Button",
                                         "Pen11Button",   "Pen12Button", "Pen13Button", "Pen14Button",
                                         "Pen15Button"};

// The first corner, in pixels once taken.
class TCmdZoomWindow : public TCommand {
  double X = 0, Y = 0;
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

void TCmdZoomWindow::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x30300);
      SetInputMode(&c.W, kPickFreeClick, 0);
      c.Step = 1;
      return;
    case 1:
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      c.Prompt(0x30310);
      RubberBandZoomRectangle(&c.W, c.W.LastInputPoint.x, c.W.LastInputPoint.y, 0x42);
      c.W.WorldToScreen(c.W.LastInputPoint.x, c.W.LastInputPoint.y, X, Y);
      c.Step = 2;
      return;
    case 2: {
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      double bx, by;
      c.W.WorldToScreen(c.W.LastInputPoint.x, c.W.LastInputPoint.y, bx, by);
      const double ax = X, ay = Y;
      if (ax == bx || ay == by) {
        platform::Beep();
        return;
      }
      const double cx = (ax + bx) / 2, cy = (ay + by) / 2;
      const double fx = 2.0 * c.W.CentreX / std::fabs(bx - ax);
      const double fy = 2.0 * c.W.CentreY / std::fabs(by - ay);
      const double z = c.W.Zoom * std::min(fx, fy);
      EraseRubberBand(&c.W);
      // A zoom out of range changes nothing of the view: no pan without the zoom that goes
      // with it.
      if (!(z >= TDocView::kMinZoom && z <= TDocView::kMaxZoom)) {
        platform::Beep();
        c.RestoreCommand();
        return;
      }
      c.W.PushViewHistory();
      // The rectangle's centre comes to the window centre, then the zoom keeps it there.
      c.W.PanX += static_cast<int32_t>(std::trunc(c.W.CentreX - cx));
      c.W.PanY += static_cast<int32_t>(std::trunc(c.W.CentreY - cy));
      if (c.W.SetZoom(z)) {
        c.W.RedrawView(true);
        c.W.ShowScale();
      }
      c.RestoreCommand();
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
void OnePickCommand(TCommandContext& c, int32_t textId, int32_t pickFilter,
                    bool (*act)(const TCommandContext& c, const tgDrawBase& e)) {
  switch (c.Step) {
    case 0:
      AskPick(c, textId, {}, pickFilter);
      return;
    case 1: {
      const int32_t i = TakeLivePick(&c.W, c.Event);
      if (i < 0) return;
      if (!act(c, c.W.Elements[size_t(i)])) {
        platform::Beep();
        return;
      }
      c.RestoreCommand();
      return;
    }
    default:
      return;
  }
}

// The view commands that act on given points: step 0 shows the prompt and takes a point,
// step 1 hands each point given to `act`, which decides how the command goes on.
void PointCommand(TCommandContext& c, int32_t textId, void (*act)(TCommandContext& c, double x, double y)) {
  switch (c.Step) {
    case 0:
      c.Prompt(textId);
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1: {
      double x, y;
      if (!c.TakePoint(x, y)) return;
      act(c, x, y);
      return;
    }
    default:
      return;
  }
}

// Hides the page of an element; the current page cannot be hidden this way.
bool HidePageOf(const TCommandContext& c, const tgDrawBase& e) {
  TMDIChild* W = &c.W;
  const int32_t page = e.Page;
  if (page == W->CurrentPage || page < 0 || page >= int32_t(W->Pages.size())) return false;
  W->Pages[size_t(page)].Visible = 0;
  c.SetControlDown("HitPageHideButton", false);
  W->RedrawView(false);
  W->RefreshPageGrid();
  return true;
}

// Hides the layer of an element; the current layer cannot be hidden this way.
bool HideLayerOf(const TCommandContext& c, const tgDrawBase& e) {
  TMDIChild* W = &c.W;
  const bool known = e.Page >= 0 && e.Page < int32_t(W->Pages.size()) && e.Layer >= 0 &&
                     e.Layer < int32_t(W->Pages[size_t(e.Page)].Layers.size());
  if (!known || e.Layer == W->CurrentLayer) return false;
  W->Pages[size_t(e.Page)].Layers[size_t(e.Layer)].Visible = 0;
  c.SetControlDown("HitLayerHideButton", false);
  W->RedrawView(false);
  W->RefreshLayerGrid();
  return true;
}

// Takes the line type, width, colour (and a text's size) of an element as the current ones.
bool TakeAttributesOf(const TCommandContext& c, const tgDrawBase& e) {
  TAttributeState& f = c.Attributes();
  const int32_t lineType = e.LineType >= 1 && e.LineType <= 6 ? e.LineType : 0;
  f.CurrentLineType = lineType;
  PressInGroup(c, kLineTypeButtons, size_t(lineType));
  // An element without a width of its own (texts, symbols: 0) gives the thin line, so
  // that new elements never get a width no button shows.
  const int32_t width = e.Width >= 1 && e.Width <= 3 ? e.Width : 1;
  f.CurrentLineWidth = width;
  PressInGroup(c, kWidthButtons, size_t(width - 1));
  // Role colours (16 and above: construction lines, pictures, ...) are no pen to take.
  if (e.Color <= 15) {
    f.CurrentColor = e.Color;
    PressInGroup(c, kColorButtons, size_t(e.Color) + 1);
  }
  if (e.Kind == kText) {
    c.Annotation().TextSizeCombo.Text = platform::FormatReal(e.D(3));
    c.InputLine().NotifyControl("TextSizeCombo");
  }
  return true;
}

// Sets the local origin at the point and puts the interrupted command back.
void PlaceLocalOrigin(TCommandContext& c, double x, double y) {
  TMDIChild* W = &c.W;
  if (x != 0.0 || y != 0.0) {
    c.SetControlDown("OriginButton", true);
    W->LocalOrigin = {x, y};
    W->LocalOriginOn = 1;
    W->DrawOriginMark(true);
  } else {
    // The origin 0,0 is no local origin: it switches it off.
    c.SetControlDown("OriginButton", false);
    W->DrawOriginMark(false);
    W->LocalOriginOn = 0;
  }
  c.RestoreCommand();
  // Putting the suspended command back releases the command's own button; OriginButton
  // goes on showing whether the origin is on.
  c.SetControlDown("OriginButton", W->LocalOriginOn != 0);
}

// Moves the current page's title frame to the point; every further point moves it again.
void PlaceTitleFrame(TCommandContext& c, double x, double y) {
  TMDIChild* W = &c.W;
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

namespace {

// The view commands of one picked element or of given points, each with its step.
class TCmdHidePickedPage : public TCommand {
 public:
  void Run(TCommandContext& c) override { OnePickCommand(c, 0x30910, kEveryKind, HidePageOf); }
};

class TCmdHidePickedLayer : public TCommand {
 public:
  void Run(TCommandContext& c) override { OnePickCommand(c, 0x30920, kEveryKind | kPickCurrentPage, HideLayerOf); }
};

class TCmdSetLocalOrigin : public TCommand {
 public:
  void Run(TCommandContext& c) override { PointCommand(c, 0x30000, PlaceLocalOrigin); }
};

class TCmdPickAttributes : public TCommand {
 public:
  void Run(TCommandContext& c) override {
    OnePickCommand(c, 0x30100, kEveryKind | kPickCurrentLayer, TakeAttributesOf);
  }
};

class TCmdMoveTitleFrame : public TCommand {
 public:
  void Run(TCommandContext& c) override { PointCommand(c, 0x172010, PlaceTitleFrame); }
};

// The commands bind themselves to their ids and tool buttons at program start.
const TCommandRegistrar kRegisterZoomWindow = TCommandRegistrar::Of<TCmdZoomWindow>(-1, "BoxZoomButton");
const TCommandRegistrar kRegisterSetLocalOrigin = TCommandRegistrar::Of<TCmdSetLocalOrigin>(-5, "OriginDummyButton");
const TCommandRegistrar kRegisterPickAttributes = TCommandRegistrar::Of<TCmdPickAttributes>(-6, "SpoideButton");
const TCommandRegistrar kRegisterHidePickedPage = TCommandRegistrar::Of<TCmdHidePickedPage>(-10, "HitPageHideButton");
const TCommandRegistrar kRegisterHidePickedLayer = TCommandRegistrar::Of<TCmdHidePickedLayer>(-11, "HitLayerHideButton");
const TCommandRegistrar kRegisterMoveTitleFrame = TCommandRegistrar::Of<TCmdMoveTitleFrame>(-12, "TitleMoveButton");

}  // namespace
