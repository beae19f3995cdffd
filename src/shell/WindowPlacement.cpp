/*
 * Raises the size to the minimum, picks the screen with the largest overlap, then fits size and
 * position to it. The caller's values are written only at the end.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>

namespace {

// The floor of 0 matters: two negative lengths would multiply to a positive area for a screen
// missed both ways.
int64_t Overlap(int64_t a0, int64_t aLen, int64_t b0, int64_t bLen) {
  return std::max<int64_t>(0, std::min(a0 + aLen, b0 + bLen) - std::max(a0, b0));
}

}  // namespace

void ClampPlacement(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                    const std::vector<TScreenRect>& screens, std::size_t primary) {
  if (screens.empty()) return;
  if (primary >= screens.size()) primary = 0;
  // All arithmetic in 64 bits: left + width of two large 32-bit values must not wrap.
  int64_t x = left, y = top, w = width, h = height;
  w = std::max<int64_t>(w, kMinPlacedWidth);
  h = std::max<int64_t>(h, kMinPlacedHeight);

  size_t best = primary;
  int64_t bestArea = 0;
  for (size_t i = 0; i < screens.size(); ++i) {
    const TScreenRect& s = screens[i];
    const int64_t area = Overlap(x, w, s.Left, s.Width) * Overlap(y, h, s.Top, s.Height);
    // Strictly greater, so the first of equal screens wins and no overlap leaves the primary.
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  const TScreenRect& s = screens[best];
  // A screen narrower than the minimum wins over it. Size goes before position because the right
  // limit depends on it: on 0 to 1920, a width of 800 moves x from 1500 to 1120.
  w = std::min(w, std::max<int64_t>(s.Width, 1));
  h = std::min(h, std::max<int64_t>(s.Height, 1));
  x = std::clamp(x, s.Left, s.Left + s.Width - w);
  y = std::clamp(y, s.Top, s.Top + s.Height - h);
  left = static_cast<int32_t>(x);
  top = static_cast<int32_t>(y);
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
}
