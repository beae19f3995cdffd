// The image commands.
#include "commands/draw/ImageCommands.h"

#include <string>
#include <vector>

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "platform/FileFilters.h"
#include "platform/Paths.h"
#include "platform/Picture.h"
#include "platform/Ui.h"
#include "base/MessageTable.h"

namespace {

constexpr int32_t kImageFilter = 0x8001000;  // images on the current page and layer
constexpr int32_t kPointFilter = 0x33F;      // points to lines, symbols, ellipses, dimensions, texts, notes
constexpr int32_t kPointFlags = 0x11;        // snapped point, x,y pair
constexpr int32_t kPictureFilterText = 0x172A21;

// The picture chooser opened in `folder`, with the file types of text 0x172A21 ("description|
// patterns|..."). Empty when cancelled.
std::string ChoosePicture(const std::string& caption, const std::string& folder) {
  return platform::Ui().ChooseOpenFile(caption, folder, platform::SplitFileFilters(LookupMessage(kPictureFilterText)));
}

// The image picked in step 1: it becomes the held element; false after a beep for any other
// event or element.
bool TakeImage(const TCommandContext& c) {
  const int32_t i = c.W.HoverState;
  if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind != kPicture ||
      c.W.Elements[i].Deleted) {
    platform::Beep();
    return false;
  }
  c.W.HeldElement = i;
  return true;
}

// Step 0 of the commands that work on an image.
void AskImage(TCommandContext& c, int32_t textId) {
  c.Prompt(textId);
  SetInputMode(&c.W, kImageFilter, 0);
  c.Step = 1;
}

// The corner of the resize commands: snapped or free points and picked elements' points;
// a typed entry and everything else beeps.
bool TakeCorner(const TCommandContext& c, double& x, double& y) {
  if (c.Event == kEvEntry) {
    platform::Beep();
    return false;
  }
  return c.TakePoint(x, y);
}

// Changes the held image with undo: `change` gets the element after it was recorded and
// erased; the image is drawn again afterwards.
template <class F>
void ChangeHeldImage(TMDIChild& W, F change) {
  const int32_t i = W.HeldElement;
  TEdit edit(W);
  edit.Changing(i);
  W.DrawElement(i, 17, false);
  change(W.Elements[i]);
  W.DrawElement(i, W.Elements[i].Color, false);
  edit.Commit();
}

// The commands' data between steps: the insertion point.
class TCmdImageInsert : public TCommand {
  double InsertX = 0.0, InsertY = 0.0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdImageMove : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdImageChangeFile : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdImageResize : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdImageResizeProportional : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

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

void TCmdImageInsert::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x171A10);
      SetInputMode(&c.W, 0x3F, kPointFlags);
      c.Step = 1;
      return;
    case 1: {
      if (!c.TakePoint(InsertX, InsertY)) return;
      c.Prompt(0x171A20);
      const std::string path = ChoosePicture(LookupMessage(0x171A20), "");
      int32_t dpi, w, h;
      if (!path.empty()) {
        if (GetPictureInfo(path, dpi, w, h)) {
          const double x2 = InsertX + w * 25.4 / dpi, y2 = InsertY + h * 25.4 / dpi;
          TEdit e(c.Doc);
          e.Added(c.W.AddPicture({.X1 = InsertX, .Y1 = InsertY, .X2 = x2, .Y2 = y2, .Dpi = dpi, .PixelWidth = w,
                                  .PixelHeight = h, .Path = path}));
          e.Commit();
        } else {
          // Neither a bitmap nor a JPEG picture that can be read: nothing to place.
          platform::Beep();
        }
      }
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdImageMove::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskImage(c, 0x171B10);
      return;
    case 1:
      if (!TakeImage(c)) return;
      c.Prompt(0x171B20);
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 2;
      return;
    case 2: {
      double px, py;
      if (!c.TakePoint(px, py)) return;
      ChangeHeldImage(c.W, [px, py](tgDrawBase& e) {
        const double dx = px - e.D(0), dy = py - e.D(1);
        e.SetD(0, e.D(0) + dx);
        e.SetD(1, e.D(1) + dy);
        e.SetD(2, e.D(2) + dx);
        e.SetD(3, e.D(3) + dy);
      });
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdImageChangeFile::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskImage(c, 0x171C10);
      return;
    case 1: {
      if (!TakeImage(c)) return;
      c.Prompt(0x171C20);
      const int32_t i = c.W.HeldElement;
      const std::string path =
          ChoosePicture(LookupMessage(0x171C20), platform::ExtractFileDir(c.W.ElementString(c.W.Elements[i].Str1)));
      int32_t dpi, w, h;
      if (!path.empty()) {
        if (GetPictureInfo(path, dpi, w, h)) {
          const int32_t str = c.W.AddString(path);
          ChangeHeldImage(c.W, [&](tgDrawBase& e) {
            e.Str1 = str;
            e.SetI32(32, dpi);
            e.SetI32(36, w);
            e.SetI32(40, h);
          });
        } else {
          platform::Beep();
        }
      }
      c.Restart();
      return;
    }
    default:
      return;
  }
}

namespace {

void ResizeStep1(TCommandContext& c, int32_t textId, bool proportional) {
  if (!TakeImage(c)) return;
  c.Prompt(textId);
  SetInputMode(&c.W, kPointFilter, kPointFlags);
  const tgDrawBase& e = c.W.Elements[c.W.HeldElement];
  if (proportional) {
    c.W.ImageAspect = e.PictureWidth() > 0 ? static_cast<double>(e.PictureHeight()) / e.PictureWidth() : 1.0;
    RubberBandAspectRectangle(&c.W, e.D(0), e.D(1), 0x42);
  } else {
    RubberBandRectangle(&c.W, e.D(0), e.D(1), 0x42);
  }
  c.Step = 2;
}

void ResizeStep2(TCommandContext& c, bool proportional) {
  double px, py;
  if (!TakeCorner(c, px, py)) return;
  const tgDrawBase& held = c.W.Elements[c.W.HeldElement];
  const double x1 = held.D(0), y1 = held.D(1);
  if (!(px > x1 && py > y1)) {
    platform::Beep();
    return;
  }
  EraseRubberBand(&c.W);
  if (proportional) {
    double dx = px - x1, dy = py - y1;
    if (dx == 0.0) dx = 0.00005;
    if (dy == 0.0) dy = 0.00005;
    const double k = c.W.ImageAspect;
    if (k > dy / dx)
      py = y1 + dx * k;
    else
      px = x1 + dy / k;
  }
  ChangeHeldImage(c.W, [px, py](tgDrawBase& e) {
    e.SetD(2, px);
    e.SetD(3, py);
  });
  c.Restart();
}

}  // namespace

void TCmdImageResize::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0: AskImage(c, 0x171D10); return;
    case 1: ResizeStep1(c, 0x171D20, false); return;
    case 2: ResizeStep2(c, false); return;
    default: return;
  }
}

void TCmdImageResizeProportional::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0: AskImage(c, 0x171E10); return;
    case 1: ResizeStep1(c, 0x171E20, true); return;
    case 2: ResizeStep2(c, true); return;
    default: return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
const TCommandRegistrar kRegisterImageInsert = TCommandRegistrar::Of<TCmdImageInsert>(6200, "SetPicButton");
const TCommandRegistrar kRegisterImageMove = TCommandRegistrar::Of<TCmdImageMove>(6210, "MovePicButton");
const TCommandRegistrar kRegisterImageChangeFile = TCommandRegistrar::Of<TCmdImageChangeFile>(6220, "ChangePiclButton");
const TCommandRegistrar kRegisterImageResize = TCommandRegistrar::Of<TCmdImageResize>(6230, "ResizePicButton");
const TCommandRegistrar kRegisterImageResizeProportional =
    TCommandRegistrar::Of<TCmdImageResizeProportional>(6240, "ResizePic2Button");
}  // namespace
