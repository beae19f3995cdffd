// Single copy, contour copy and range copy.
#include "commands/edit/CopyCommands.h"

#include <algorithm>

#include "base/Helpers.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "docwindow/Contour.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/PickSteps.h"
#include "document/Edit.h"
#include "document/ElementTransform.h"
#include "platform/Ui.h"

namespace edit {

namespace {

// The point block or segment list of a curve or hatch the copy can take: false when the
// record points at none of the document's.
bool BlockPresent(const TMDIChild* W, const tgDrawBase& rec) {
  if (rec.Kind == kCurve) return rec.CurveBlock() >= 0 && size_t(rec.CurveBlock()) < W->CurveBlocks.size();
  if (rec.Kind == kHatch) return rec.HatchList() >= 0 && size_t(rec.HatchList()) < W->HatchLists.size();
  return true;
}

void Unchanged(double&, double&) {}

}  // namespace

bool OnCurrentLayer(const TMDIChild* W, int32_t i) {
  const tgDrawBase& e = W->Elements[size_t(i)];
  return e.Page == W->CurrentPage && e.Layer == W->CurrentLayer;
}

int32_t CopyElementToCurrentLayer(TEdit& e, TMDIChild* W, int32_t source) {
  if (source < 0 || source >= W->ElementCount || size_t(source) >= W->Elements.size()) return kNotCopyable;
  // A copy of the record, not a reference: the new slot may move the whole store.
  tgDrawBase rec = W->Elements[size_t(source)];
  if (!BlockPresent(W, rec)) return kNotCopyable;
  const int32_t i = W->AllocElement();
  if (i < 0) return kNoSlot;
  if (rec.Kind == kCurve) {
    rec.SetI32(4, std::clamp<int32_t>(rec.CurveCount(), 0, 100));
    xform::RenewPointBlock(*W, rec, Unchanged);
  } else if (rec.Kind == kHatch) {
    const int32_t held = int32_t(std::min<size_t>(W->HatchLists[size_t(rec.HatchList())].size(), INT32_MAX));
    rec.SetI32(4, std::clamp<int32_t>(rec.HatchCount(), 0, held));
    xform::RenewSegmentList(*W, rec, Unchanged);
  }
  rec.Page = int16_t(W->CurrentPage);
  rec.Layer = int16_t(W->CurrentLayer);
  // Texts of its own; a string index that names nothing gives an empty text (-1).
  int32_t* strs[3] = {&rec.Str1, &rec.Str2, &rec.Str3};
  for (int32_t* s : strs) {
    const std::string text = W->ElementString(*s);
    *s = text.empty() ? -1 : W->AddString(text);
  }
  rec.Trap = 0;
  rec.Deleted = 0;
  rec.Mark = 0;
  W->Elements[size_t(i)] = rec;
  W->TouchElement(i);
  W->DrawElement(i, rec.Color, false);
  e.Added(i);
  return i;
}

}  // namespace edit

using namespace edit;

// ---------------------------------------------------------------- single copy

void TCmdSingleCopy::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x182110, "コピー要素を選択して下さい", 0xFFFF);
      return;
    case 1: {
      const int32_t i = TakePickedElement(c);
      if (i < 0) return;
      if (OnCurrentLayer(W, i)) {
        ShowOperationError(0x182120, "アクティブなレイヤの要素です。");
        return;
      }
      TEdit e(c.Doc);
      if (CopyElementToCurrentLayer(e, W, i) < 0) {
        e.Abandon();
        platform::Beep();
        return;
      }
      W->HoverState = -1;
      e.Commit();
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ---------------------------------------------------------------- contour copy

void TCmdContourCopy::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  // The chaining's end may come back into this command from inside ContourStartChaining,
  // while the step that started it still runs: the chaining is step 2 whatever step the
  // event arrives with.
  if (c.Event < 0)
    Chaining = false;
  else if (Chaining)
    c.Step = 2;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x182210, "輪郭コピー開始要素を選択して下さい", kPickLine | kPickArc);
      return;
    case 1: {
      const int32_t i = TakePickedElement(c, {kLine, kArc});
      if (i < 0) return;
      if (OnCurrentLayer(W, i)) {
        ShowOperationError(0x182220, "アクティブなレイヤの要素です。");
        return;
      }
      if (ContourBegin(W, i, W->LastInputPoint.x, W->LastInputPoint.y, false, false) != 1) return;
      c.Step = 2;
      Chaining = true;
      ContourStartChaining(W);
      return;
    }
    case 2:
      if (c.Event == kEvContourClosed || c.Event == kEvContourOpenEnd) {
        Chaining = false;
        TEdit e(c.Doc, TEdit::kMany);
        {
          platform::Hourglass busy;
          // The chain's element indices are read one by one: copies append to the store.
          for (int32_t k = 0; k < W->ContourCount && size_t(k) < W->ContourEntries.size(); ++k) {
            const int32_t i = W->ContourEntries[size_t(k)].Element;
            const int32_t copy = CopyElementToCurrentLayer(e, W, i);
            if (copy == kNoSlot) {
              platform::Beep();
              break;
            }
          }
        }
        e.Commit();
        c.Restart();
      } else if (c.Event == kEvContourFailed) {
        Chaining = false;
        c.Restart();
      }
      return;
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterSingleCopy = TCommandRegistrar::Of<TCmdSingleCopy>(7190, "SingleCopyButton");
const TCommandRegistrar kRegisterContourCopy = TCommandRegistrar::Of<TCmdContourCopy>(7200, "ContCopyButton");
}  // namespace
