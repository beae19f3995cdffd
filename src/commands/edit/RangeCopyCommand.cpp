// The range copy.
#include "commands/edit/RangeCopyCommand.h"

#include "commands/edit/CopyCommands.h"
#include "commands/edit/EditCommon.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "platform/Ui.h"

using namespace edit;

// ---------------------------------------------------------------- range copy

namespace {

bool PageShown(const TMDIChild* W, const tgDrawBase& e) {
  return e.Page >= 0 && size_t(e.Page) < W->Pages.size() && W->Pages[size_t(e.Page)].Visible != 0;
}

// The range delete's window test, but a multi-line text by its insertion point alone.
bool RangeCopyTakes(TMDIChild* W, int32_t i, const TRect& rect) {
  const tgDrawBase& e = W->Elements[size_t(i)];
  if (e.Kind == kMultiText) return rect.Contains(e.D(0), e.D(1));
  return ElementTouchesRect(W, i, rect, false);
}

}  // namespace

int32_t edit::ReleasedColour(const TMDIChild* W, const tgDrawBase& e, bool backPageOwn, bool backLayerOwn) {
  if (e.Page != W->CurrentPage) return backPageOwn ? e.Color : kBackLayerColour;
  if (e.Layer != W->CurrentLayer) return backLayerOwn ? e.Color : kBackLayerColour;
  return e.Color;
}

void TCmdRangeCopy::Run(TCommandContext& c) {
  static constexpr TRangeSteps kSteps{0x182310, 0x182320, 0.01};
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
    case 1:
    case 2: {
      TRect rect;
      if (!TakeRange(c, kSteps, First, rect)) return;
      int32_t count = 0;
      for (int32_t i = 0; i < W->ElementCount; ++i) {
        tgDrawBase& e = W->Elements[size_t(i)];
        e.Mark = 0;
        if (e.Deleted || !e.Drawn || !PageShown(W, e) || !LayerVisible(W, e)) continue;
        if (!RangeCopyTakes(W, i, rect)) continue;
        W->DrawElement(i, kHitColour, false);
        W->Elements[size_t(i)].Mark = 1;
        ++count;
      }
      if (count == 0) {
        platform::Beep();
        c.Restart();
        return;
      }
      c.Prompt(0x182330, "指定要素をコピーしてよいですか ｙ/ｎ");
      SetInputMode(W, 0, kInYesNo);
      c.Step = 3;
      return;
    }
    case 3:
      if (c.Event == kEvYes) {
        TEdit e(c.Doc, TEdit::kMany);
        {
          platform::Hourglass busy;
          // By index up to the growing count: the copies carry no mark and are passed over.
          for (int32_t i = 0; i < W->ElementCount; ++i) {
            if (!W->Elements[size_t(i)].Mark) continue;
            if (CopyElementToCurrentLayer(e, W, i) == kNoSlot) {
              platform::Beep();
              break;
            }
          }
        }
        e.Commit();
      } else if (c.Event == kEvNo) {
        const bool backPage = c.ButtonDown(TButtonId::BackPageColorCheck);
        const bool backLayer = c.ButtonDown(TButtonId::BackLayerColorCheck);
        for (int32_t i = 0; i < W->ElementCount; ++i) {
          const tgDrawBase& e = W->Elements[size_t(i)];
          if (e.Mark) W->DrawElement(i, ReleasedColour(W, e, backPage, backLayer), false);
        }
      } else {
        platform::Beep();
        return;
      }
      c.Restart();
      return;
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterRangeCopy = TCommandRegistrar::Of<TCmdRangeCopy>(7210, "BoxCopyButton");
}  // namespace
