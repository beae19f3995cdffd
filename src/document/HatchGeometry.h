#pragma once
// The geometry of the hatch command: parallel lines swept across a group of lines, circles
// and arcs at an angle, one pitch apart, their crossings paired into the inside segments.
// Pure; the command adds the segments as one hatch element.
#include <cstddef>
#include <vector>

#include "document/Records.h"

namespace hatch {

// A sweep line with this many crossings or more, and a hatch of this many segments or more,
// are refused.
inline constexpr size_t kCrossingLimit = 32;
inline constexpr size_t kSegmentLimit = 1000;

enum class TStatus {
  kOk,                // segments made
  kNone,              // no sweep line gave a segment
  kTooManyCrossings,  // a sweep line met kCrossingLimit points
  kTooManySegments,   // kSegmentLimit segments were reached
};

struct TResult {
  TStatus Status = TStatus::kNone;
  std::vector<tgP2> Segments;  // in the order made (doubles, as computed)
};

// Hatches the area the group's lines, circles and arcs bound (other kinds are passed over),
// at `angleDegrees` from the x axis and `pitch` millimetres apart. The first sweep lies one
// pitch inside the group's extreme point on the side away from the hatch normal; a sweep that
// meets an odd number of points, or two closer than 0.00005, moves on by a hundredth of the
// pitch; the first sweep that meets nothing ends the hatch. Each sweep tests only the
// elements whose extent across the sweep direction covers it.
TResult Generate(const std::vector<tgDrawBase>& group, double angleDegrees, double pitch);

}  // namespace hatch
