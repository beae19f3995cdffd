// All dimension texts to the middle (4180): after a yes, every length dimension whose text
// stands between its extension lines and every angular dimension whose text lies within its
// arc, on the current page and layer, gets its text centred; the run is one undo step.
#include "dimensions/DimensionCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/DimensionText.h"
#include "document/Edit.h"
#include "platform/Ui.h"

namespace {

void CenterAll(TCommandContext& c) {
  TMDIChild& W = c.W;
  TEdit edit(c.Doc, TEdit::kMany);
  {
    const platform::Hourglass wait;
    for (int32_t i = 0; i < W.ElementCount && size_t(i) < W.Elements.size(); ++i) {
      const tgDrawBase& e = W.Elements[size_t(i)];
      if (e.Deleted || e.Page != W.CurrentPage || e.Layer != W.CurrentLayer) continue;
      const bool linear = e.Kind == kDimLinear && IsLinearDimTextInside(e);
      const bool angular = e.Kind == kDimAngle && IsAngleDimTextInside(e);
      if (!linear && !angular) continue;
      edit.Changing(i);
      W.DrawElement(i, 17, false);
      tgDrawBase& changed = W.Elements[size_t(i)];
      if (linear)
        CenterLinearDimText(changed, static_cast<int32_t>(W.ElementString(changed.Str1).size()), W.PageDimScale(),
                            W.MetricCharSize);
      else
        CenterAngleDimText(changed);
      W.DrawElement(i, changed.Color, false);
    }
  }
  edit.Commit();
}

}  // namespace

void TCmdDimAllCenter::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x141810, "寸法線全て中央寄せを行いますか ｙ/ｎ");
      SetInputMode(&c.W, 0, kInYesNo);
      c.Step = 1;
      return;
    case 1:
      if (c.Event == kEvYes) {
        CenterAll(c);
        c.Restart();
      } else if (c.Event == kEvNo) {
        c.Restart();
      } else {
        platform::Beep();
      }
      return;
    default:
      c.Restart();
      return;
  }
}

const TCommandRegistrar kRegisterDimAllCenter = TCommandRegistrar::Of<TCmdDimAllCenter>(4180, "DimAllCenterButton");
