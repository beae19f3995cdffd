// The image commands.
#include "commands/draw/ImageCommands.h"

#include <string>
#include <vector>

#include "commands/draw/LineCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "platform/FileFilters.h"
#include "platform/Paths.h"
#include "platform/Picture.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

namespace {

constexpr int32_t kImageFilter = 0x8001000;  // images on the current page and layer
constexpr int32_t kPointFilter = 0x33F;      // points to lines, symbols, ellipses, dimensions, texts, notes
constexpr int32_t kPointFlags = 0x11;        // snapped point, x,y pair
constexpr int32_t kPictureFilterText = 0x172A21;

double g_insertX = 0.0, g_insertY = 0.0;

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

// The picture chooser opened in `folder`, with the file types of text 0x172A21 ("description|
// patterns|..."). Empty when cancelled.
std::string ChoosePicture(const std::string& caption, const std::string& folder) {
  return platform::Ui().ChooseOpenFile(caption, folder, platform::SplitFileFilters(LookupMessage(kPictureFilterText)));
}

// The image picked in step 1: it becomes the held element; false after a beep for any other
// event or element.
bool TakeImage(TMDIChild* W, int32_t InputEvent) {
  const int32_t i = W->HoverState;
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || W->Elements[i].Kind != kPicture ||
      W->Elements[i].Deleted) {
    platform::Beep();
    return false;
  }
  W->HeldElement = i;
  return true;
}

// Step 0 of the commands that work on an image.
void AskImage(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, kImageFilter, 0);
  MainForm().CommandStep = 1;
}

// The corner of the resize commands: snapped or free points and picked elements' points;
// a typed entry and everything else beeps.
bool TakeCorner(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  if (InputEvent == kEvEntry) {
    platform::Beep();
    return false;
  }
  return TakePointInput(W, InputEvent, x, y);
}

// Changes the held image with undo: `change` gets the element after it was recorded and
// erased; the image is drawn again afterwards.
template <class F>
void ChangeHeldImage(TMDIChild* W, F change) {
  const int32_t i = W->HeldElement;
  W->RecordUndo(TDocument::kUndoChanged, i);
  W->DrawElement(i, 17, false);
  change(W->Elements[i]);
  W->DrawElement(i, W->Elements[i].Color, false);
  W->CloseUndoStep();
}

}  // namespace

bool GetPictureInfo(const std::string& path, int32_t& dpi, int32_t& width, int32_t& height) {
  const platform::PictureType type = platform::PictureTypeOf(path);
  if (type == platform::PictureType::Unknown) return false;
  platform::PictureHeader h;
  if (!platform::ReadPictureHeader(path, h)) return false;
  int32_t d = type == platform::PictureType::Bmp ? h.dpi : 96;
  if (d < 10 || d > 10000) d = 96;
  dpi = d;
  width = h.width;
  height = h.height;
  return true;
}

void CmdImageInsert(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x171A10);
      SetInputMode(W, 0x3F, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1: {
      if (!TakePointInput(W, InputEvent, g_insertX, g_insertY)) return;
      ShowPrompt(W, 0x171A20);
      const std::string path = ChoosePicture(LookupMessage(0x171A20), "");
      int32_t dpi, w, h;
      if (!path.empty()) {
        if (GetPictureInfo(path, dpi, w, h)) {
          const double x2 = g_insertX + w * 25.4 / dpi, y2 = g_insertY + h * 25.4 / dpi;
          const int32_t i = W->AddPicture(g_insertX, g_insertY, x2, y2, dpi, w, h, path, true);
          if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
        } else {
          // Neither a bitmap nor a JPEG picture that can be read: nothing to place.
          platform::Beep();
        }
      }
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdImageMove(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskImage(W, 0x171B10);
      return;
    case 1:
      if (!TakeImage(W, InputEvent)) return;
      ShowPrompt(W, 0x171B20);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 2;
      return;
    case 2: {
      double px, py;
      if (!TakePointInput(W, InputEvent, px, py)) return;
      ChangeHeldImage(W, [px, py](tgDrawBase& e) {
        const double dx = px - e.D(0), dy = py - e.D(1);
        e.SetD(0, e.D(0) + dx);
        e.SetD(1, e.D(1) + dy);
        e.SetD(2, e.D(2) + dx);
        e.SetD(3, e.D(3) + dy);
      });
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdImageChangeFile(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskImage(W, 0x171C10);
      return;
    case 1: {
      if (!TakeImage(W, InputEvent)) return;
      ShowPrompt(W, 0x171C20);
      const int32_t i = W->HeldElement;
      const std::string path =
          ChoosePicture(LookupMessage(0x171C20), platform::ExtractFileDir(W->ElementString(W->Elements[i].Str1)));
      int32_t dpi, w, h;
      if (!path.empty()) {
        if (GetPictureInfo(path, dpi, w, h)) {
          const int32_t str = W->AddString(path);
          ChangeHeldImage(W, [&](tgDrawBase& e) {
            e.Str1 = str;
            e.SetI32(32, dpi);
            e.SetI32(36, w);
            e.SetI32(40, h);
          });
        } else {
          platform::Beep();
        }
      }
      Restart(W);
      return;
    }
    default:
      return;
  }
}

namespace {

void ResizeStep1(TMDIChild* W, int32_t InputEvent, int32_t textId, bool proportional) {
  if (!TakeImage(W, InputEvent)) return;
  ShowPrompt(W, textId);
  SetInputMode(W, kPointFilter, kPointFlags);
  const tgDrawBase& e = W->Elements[W->HeldElement];
  if (proportional) {
    W->ImageAspect = e.PictureWidth() > 0 ? static_cast<double>(e.PictureHeight()) / e.PictureWidth() : 1.0;
    RubberBandAspectRectangle(W, e.D(0), e.D(1), 0x42);
  } else {
    RubberBandRectangle(W, e.D(0), e.D(1), 0x42);
  }
  MainForm().CommandStep = 2;
}

void ResizeStep2(TMDIChild* W, int32_t InputEvent, bool proportional) {
  double px, py;
  if (!TakeCorner(W, InputEvent, px, py)) return;
  const tgDrawBase& held = W->Elements[W->HeldElement];
  const double x1 = held.D(0), y1 = held.D(1);
  if (!(px > x1 && py > y1)) {
    platform::Beep();
    return;
  }
  EraseRubberBand(W);
  if (proportional) {
    double dx = px - x1, dy = py - y1;
    if (dx == 0.0) dx = 0.00005;
    if (dy == 0.0) dy = 0.00005;
    const double k = W->ImageAspect;
    if (k > dy / dx)
      py = y1 + dx * k;
    else
      px = x1 + dy / k;
  }
  ChangeHeldImage(W, [px, py](tgDrawBase& e) {
    e.SetD(2, px);
    e.SetD(3, py);
  });
  Restart(W);
}

}  // namespace

void CmdImageResize(TMDIChild* W, int32_t InputEvent) {
  switch (MainForm().CommandStep) {
    case 0: AskImage(W, 0x171D10); return;
    case 1: ResizeStep1(W, InputEvent, 0x171D20, false); return;
    case 2: ResizeStep2(W, InputEvent, false); return;
    default: return;
  }
}

void CmdImageResizeProportional(TMDIChild* W, int32_t InputEvent) {
  switch (MainForm().CommandStep) {
    case 0: AskImage(W, 0x171E10); return;
    case 1: ResizeStep1(W, InputEvent, 0x171E20, true); return;
    case 2: ResizeStep2(W, InputEvent, true); return;
    default: return;
  }
}

const TCommandRegistrar kRegisterImageInsert(6200, CmdImageInsert);
const TCommandRegistrar kRegisterImageMove(6210, CmdImageMove);
const TCommandRegistrar kRegisterImageChangeFile(6220, CmdImageChangeFile);
const TCommandRegistrar kRegisterImageResize(6230, CmdImageResize);
const TCommandRegistrar kRegisterImageResizeProportional(6240, CmdImageResizeProportional);
