#pragma once
// One entry of a contour chain: an element and the direction the path runs through it. The
// chain lives in the document window; the measurements over it live beside this record.
#include <cstdint>

// Kind 1 a line, run from (G[0], G[1]) to (G[2], G[3]); kind 2 an arc run clockwise (from its
// end angle to its start angle), kind 3 an arc run counter-clockwise (start to end); an arc's
// geometry is its centre, radius, start and end angle as stored in the element. Tag: the
// index of the note tagging the element, or -1.
struct tgContourEntry {
  int32_t Element = -1;
  int32_t Kind = 0;
  int32_t Tag = -1;
  double G[5] = {0, 0, 0, 0, 0};
};
