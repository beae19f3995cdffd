#pragma once
// The single-stroke font of the vector text, made at build time from the installed IPAGothic
// by tools/strokefont/GenStrokeFont.cpp (see cmake/StrokeFont.cmake).
//
// kIndex holds one offset into kData per index = (Shift-JIS code - 0x813F) taken to 16 bits,
// codes above 0xA000 first reduced by 0x4000; 0xFFFFFFFF where the font has no glyph. A glyph
// is a run of two-byte points (b0, b1): x = b0 & 0x7F, y = b1 & 0x7F on a grid of 100 units a
// character cell (y up, 0 at the bottom); b1 & 0x80 moves without drawing, b0 & 0x80 marks the
// glyph's last point; every glyph begins with a move.
#include <cstdint>

namespace strokefont {
extern const uint32_t kIndexCount;
extern const uint32_t kDataSize;
extern const uint32_t kIndex[];
extern const unsigned char kData[];
}  // namespace strokefont
