#pragma once
// The rules the move-tab transforms share: which elements a transform takes (the trapped
// elements of the current page on every layer, marked for the run), the copy switch, the
// transform in place, the transform with copies and the copy of one element. One whole
// transform, with all its copies, is one undo step.
#include <cstdint>
#include <functional>

#include "document/Records.h"

class TMDIChild;
class TCommandContext;
class TEdit;

namespace edit {

// Marks exactly the live trapped elements of the current page (every layer; with
// `belowTexts` only kinds below 32) and clears the mark of every other; the count marked.
int32_t MarkTrappedElements(TMDIChild* W, bool belowTexts = false);

// Whether the move tab's copy switch is down.
bool CopySwitchDown(const TCommandContext& c);

// A transform of one record; j is the repetition (1 for a transform in place).
using TRecordTransform = std::function<void(tgDrawBase& rec, int32_t j)>;

// Each marked element in index order: erased, recorded in the edit `e` as changed,
// transformed and drawn trapped. The number of undo records.
int32_t TransformInPlace(TEdit& e, TMDIChild* W, const TRecordTransform& transform);

// Releases every marked element, then for j = 1 .. n copies each marked element of the
// elements present at the start, transformed for repetition j. With `trapLast` the copies
// of the last repetition are trapped and drawn in the trap colour; every other copy is not
// trapped and is drawn in its own colour. `copies` (when given) decides per kind whether a
// copy is made. A copy that finds no slot ends its repetition. Every copy is recorded in the
// edit `e`; the number of undo records.
int32_t TransformWithCopies(const TCommandContext& c, TEdit& e, int32_t n, bool trapLast,
                            const TRecordTransform& transform,
                            const std::function<bool(uint8_t kind)>& copies = nullptr);

// A copy of element `source` from the transformed record `rec`: a new slot holding the
// record with texts of its own, trapped or not, drawn in `colour` and recorded in the edit
// `e` as added. -1 after a beep when no slot could be had.
int32_t DuplicateElement(TEdit& e, TMDIChild* W, int32_t source, const tgDrawBase& rec, bool trapped,
                         int32_t colour);

// Whether a typed value can be used at all (finite).
bool Finite(double v);

}  // namespace edit
