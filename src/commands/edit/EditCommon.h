#pragma once
// What the editing and selection commands share: taking a corner point, the elements a
// command may walk, and erasing, changing and deleting an element within an edit, with its
// drawing.
#include <cstdint>

#include "document/Records.h"

class TMDIChild;
class TCommandContext;
class TEdit;

namespace edit {

// Colour indices the commands draw in.
inline constexpr int32_t kTrapColour = 20;
inline constexpr int32_t kHitColour = 21;
inline constexpr int32_t kBackLayerColour = 23;
inline constexpr int32_t kGroupColour = 27;
inline constexpr int32_t kUngroupColour = 28;

// A corner point: events 2 and 3 the input point, event 4 the characteristic point of the
// picked element. False after a beep for any other event.
bool TakeCorner(const TCommandContext& c, double& x, double& y);
// The picked element (HoverState) when it is a live element slot, else -1.
int32_t PickedElement(const TMDIChild* W);

// A live element slot on the current page whose page and layer exist.
bool IsCandidate(const TMDIChild* W, int32_t i);
// Whether the element's layer is visible in its page (false for a page or layer that does
// not exist).
bool LayerVisible(const TMDIChild* W, const tgDrawBase& e);

// Draws element i in its own colour, or in the colour of the other layers when it lies off
// the current layer and the layer-colour button is up (nothing for a hidden layer).
void DrawReleased(const TCommandContext& c, int32_t i);

// Deletes element i in the edit `e`: erases it from the screen and deletes it, recorded
// under the edit's kind. False when nothing was recorded.
bool DeleteElement(TEdit& e, TMDIChild* W, int32_t i);
// Before a change of element i: records it in the edit `e` and erases it; the caller
// changes the element and draws it (DrawElement).
bool BeginChange(TEdit& e, TMDIChild* W, int32_t i);

}  // namespace edit
