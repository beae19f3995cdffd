#pragma once
// The main window's stored placement brought onto the screens there are now: the settings
// file may hold any number (a value typed by hand, a placement on a monitor since removed),
// and a window placed off every screen, or larger than any, could not be reached or seen.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TScreenRect {
  int64_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// The smallest size a placement keeps (a window of nothing cannot be grabbed).
inline constexpr int32_t kMinPlacedWidth = 200;
inline constexpr int32_t kMinPlacedHeight = 150;

// Clamps the placement to the screen it overlaps most, or to the primary screen (index
// `primary` of `screens`, the available areas) when it overlaps none: width and height to
// that screen's size (at least the minimum), then the position so that the window lies on
// it. Any 32-bit values are taken, without overflow. With no screen nothing changes.
void ClampPlacement(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                    const std::vector<TScreenRect>& screens, std::size_t primary);
