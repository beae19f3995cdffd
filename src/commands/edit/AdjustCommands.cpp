// The adjust and continuous adjust commands.
#include "commands/edit/AdjustCommands.h"

#include <cmath>

#include "base/Helpers.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "commands/edit/ReshapeValues.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/PickSteps.h"
#include "document/Edit.h"
#include "platform/Ui.h"

namespace edit {

reshape::TViewRect VisibleArea(const TMDIChild& W) {
  reshape::TViewRect v;
  W.ScreenToWorld(0, 0, v.XMin, v.YMax);
  W.ScreenToWorld(W.ClientWidth, W.ClientHeight, v.XMax, v.YMin);
  return v;
}

void WriteBack(TMDIChild& W, int32_t i, const tgDrawBase& image) {
  TEdit edit(W);
  BeginChange(edit, &W, i);
  W.Elements[size_t(i)] = image;
  W.TouchElement(i);
  W.DrawElement(i, image.Color, false);
  edit.Commit();
}

}  // namespace edit

using namespace edit;

namespace {

constexpr int32_t kAdjustFilter = kPickCurrentLayer | kPickLine | kPickCircle | kPickArc;
constexpr int32_t kReferenceFilter = kPickFreeClick | kPickPoint | kPickLine | kPickCircle | kPickArc | kPickSymbol;

bool Adjustable(uint8_t kind) { return kind == kLine || kind == kCircle || kind == kArc; }

// Shows the refusal, or writes the adjusted element back; true on success.
bool Apply(TMDIChild& W, int32_t i, const reshape::TAdjustResult& r) {
  if (r.Error != 0) {
    ShowOperationError(r.Error);
    return false;
  }
  WriteBack(W, i, r.Element);
  return true;
}

}  // namespace

void TCmdAdjust::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170010, "調整要素を選択して下さい", kAdjustFilter);
      return;
    case 1: {
      const int32_t i = TakePickedElement(c, {kLine, kCircle, kArc});
      if (i < 0) return;
      Index1 = i;
      Image1 = W.Elements[size_t(i)];
      Pick1 = W.LastInputPoint;
      // The element cannot be its own reference.
      W.ExcludedElement = i;
      c.Prompt(0x170020, "調整基準要素を選択するか増分値を入力して下さい");
      SetInputMode(&W, kReferenceFilter, kInNumber);
      c.SetRepeatValue(true, ReshapeFamilyValues().AdjustIncrement);
      c.Step = 2;
      return;
    }
    case 2: {
      Pick2 = W.LastInputPoint;
      const reshape::TViewRect view = VisibleArea(W);
      reshape::TAdjustResult r;
      if (c.Event == kEvEntry) {
        const double v = W.InputValue;
        if (v == 0.0) {
          platform::Beep();
          return;
        }
        if (!Adjustable(Image1.Kind)) {
          c.Restart();
          return;
        }
        // A value that is no number is refused before it is kept.
        if (std::isfinite(v)) ReshapeFamilyValues().AdjustIncrement = v;
        r = reshape::AdjustByIncrement(view, Image1, Pick1, v, reshape::kAdjustCircleGap);
      } else {
        tgDrawBase reference;
        if (c.Event == kEvFreePoint) {
          reference = reshape::PointReference(Pick2.x, Pick2.y);
        } else if (c.Event == kEvPick) {
          const int32_t j = TakePickedElement(c, {kPoint, kLine, kCircle, kArc, kSymbol});
          if (j < 0) return;
          reference = W.Elements[size_t(j)];
        } else {
          platform::Beep();
          return;
        }
        if (!Adjustable(Image1.Kind)) {
          c.Restart();
          return;
        }
        r = reshape::AdjustToReference(view, Image1, Pick1, reference, Pick2, reshape::kAdjustCircleGap);
      }
      if (Index1 < 0 || Index1 >= W.ElementCount || !Apply(W, Index1, r)) return;
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdMultiAdjust::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170110, "連続調整基準要素を選択して下さい", kPickLine | kPickCircle | kPickArc);
      return;
    case 1: {
      const int32_t j = TakePickedElement(c, {kLine, kCircle, kArc});
      if (j < 0) return;
      Reference = W.Elements[size_t(j)];
      Pick2 = W.LastInputPoint;
      c.Prompt(0x170120, "調整要素を選択して下さい");
      SetInputMode(&W, kAdjustFilter, 0);
      c.Step = 2;
      return;
    }
    case 2: {
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const int32_t i = PickedElement(&W);
      if (i < 0) {
        platform::Beep();
        return;
      }
      const tgDrawBase image = W.Elements[size_t(i)];
      if (!Adjustable(image.Kind)) return;  // another kind is left alone
      const tgDPoint pick1 = W.LastInputPoint;
      Apply(W, i,
            reshape::AdjustToReference(VisibleArea(W), image, pick1, Reference, Pick2,
                                       reshape::kMultiAdjustCircleGap));
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterAdjust = TCommandRegistrar::Of<TCmdAdjust>(6000, "AjustButton");
const TCommandRegistrar kRegisterMultiAdjust = TCommandRegistrar::Of<TCmdMultiAdjust>(6010, "MultiAjustButton");
}  // namespace
