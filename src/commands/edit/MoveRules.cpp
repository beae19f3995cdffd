// The shared rules of the move-tab transforms.
#include "commands/edit/MoveRules.h"

#include <cmath>

#include "commands/edit/EditCommon.h"
#include "docwindow/Command.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "platform/Ui.h"

namespace edit {

// Gives the move-tab commands one way to select, change and copy elements. MarkTrappedElements
// must run first: it sets Mark on the trapped candidates, and both transforms work on marked
// records only. TransformInPlace rewrites them, while TransformWithCopies releases the originals
// and adds new elements through DuplicateElement. The changes are recorded in the caller's TEdit,
// which the caller commits.
int32_t MarkTrappedElements(TMDIChild* W, bool belowTexts) {
  const int32_t count = W->ElementCount;
  int32_t marked = 0;
  for (int32_t i = 0; i < count; ++i) {
    tgDrawBase& e = W->Elements[size_t(i)];
    e.Mark = 0;
    if (!e.Trap || !IsCandidate(W, i)) continue;
    if (belowTexts && e.Kind >= kText) continue;
    e.Mark = 1;
    ++marked;
  }
  return marked;
}

bool CopySwitchDown(const TCommandContext& c) { return c.ButtonDown(TButtonId::CopySwitchButton); }

bool Finite(double v) { return std::isfinite(v); }

int32_t TransformInPlace(TEdit& e, TMDIChild* W, const TRecordTransform& transform) {
  platform::Hourglass busy;
  int32_t recorded = 0;
  const int32_t count = W->ElementCount;
  for (int32_t i = 0; i < count; ++i) {
    if (!W->Elements[size_t(i)].Mark) continue;
    // Must come before the record is overwritten, so that the undo step holds the old state.
    if (BeginChange(e, W, i)) ++recorded;
    tgDrawBase rec = W->Elements[size_t(i)];
    transform(rec, 1);
    W->Elements[size_t(i)] = rec;
    W->TouchElement(i);
    if (LayerVisible(W, rec)) W->DrawElement(i, kTrapColour, false);
  }
  return recorded;
}

int32_t DuplicateElement(TEdit& e, TMDIChild* W, int32_t source, const tgDrawBase& rec, bool trapped,
                         int32_t colour) {
  const int32_t i = W->AllocElement();
  if (i < 0) {
    platform::Beep();
    return -1;
  }
  tgDrawBase copy = rec;
  // Texts of its own, so that editing one never changes the other.
  const tgDrawBase& src = W->Elements[size_t(source)];
  const int32_t strs[3] = {src.Str1, src.Str2, src.Str3};
  int32_t own[3];
  for (int k = 0; k < 3; ++k) own[k] = strs[k] < 0 ? -1 : W->AddString(W->ElementString(strs[k]));
  copy.Str1 = own[0];
  copy.Str2 = own[1];
  copy.Str3 = own[2];
  copy.Trap = trapped ? 1 : 0;
  copy.Deleted = 0;
  copy.Mark = 0;
  W->Elements[size_t(i)] = copy;
  W->TouchElement(i);
  if (LayerVisible(W, copy)) W->DrawElement(i, colour, false);
  e.Added(i);
  return i;
}

int32_t TransformWithCopies(const TCommandContext& c, TEdit& e, int32_t n, bool trapLast,
                            const TRecordTransform& transform,
                            const std::function<bool(uint8_t kind)>& copies) {
  platform::Hourglass busy;
  TMDIChild* W = &c.W;
  // Copies carry Mark 0, so the loops below never take one as a source, wherever it is stored.
  const int32_t count = W->ElementCount;
  for (int32_t i = 0; i < count; ++i) {
    if (!W->Elements[size_t(i)].Mark) continue;
    W->Elements[size_t(i)].Trap = 0;
    DrawReleased(c, i);
  }
  int32_t recorded = 0;
  for (int32_t j = 1; j <= n; ++j) {
    // With trapLast only the final set ends up trapped, ready for the next command.
    const bool trapped = trapLast && j == n;
    for (int32_t i = 0; i < count; ++i) {
      if (!W->Elements[size_t(i)].Mark) continue;
      if (copies && !copies(W->Elements[size_t(i)].Kind)) continue;
      tgDrawBase rec = W->Elements[size_t(i)];
      // Each copy starts from the source record with its own j, so a turn of 30 degrees gives 30,
      // 60 and 90 without adding up rounding errors.
      transform(rec, j);
      if (DuplicateElement(e, W, i, rec, trapped, trapped ? kTrapColour : rec.Color) < 0) break;
      ++recorded;
    }
  }
  return recorded;
}

}  // namespace edit
