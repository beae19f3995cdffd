#pragma once
// Automatic dimensioning (4150): step dimensions for every distinct x and y of the visible
// points and symbols of the current page inside a rectangle, measured from an origin. The
// helpers below are the run's own rules, kept apart so that they can be tested alone.
#include <cstdint>
#include <string>
#include <vector>

namespace autodim {

// A point's offset from the origin, or an entry of a sorted list (|dx|, |dy|).
struct TOffset {
  double X = 0, Y = 0;
};

// The key text of a coordinate value: value x scale; decimals 0 rounded half away from zero
// (in 64-bit arithmetic; a value beyond that range is written with every digit), 1 to 5 that
// many decimals; any other count "". With strip, trailing zeros are cut.
std::string FormatAutoDimKey(double value, bool strip, double scale, int32_t decimals);

// The keys of one run, right-aligned to the longest key seen.
struct TAutoDimKeys {
  double Scale = 1.0;
  int32_t Decimals = 2;
  int32_t Width = 0;  // the common key width, 0 at the start of a run
  // Raises the common width to the keys of dx and dy (with their signs).
  void WidenAutoDimKeyWidth(double dx, double dy);
  // The key of value, preceded by the blanks it lacks to the common width.
  std::string PadAutoDimKey(double value) const;
};

// The X list (one entry per run of x values each within 0.00005 of the next: the run's last
// x with its smallest |dy|) and the Y list (the same on y, with the smallest |dx|) of a
// quadrant's offsets, both ascending.
void SortAutoDimPoints(const std::vector<TOffset>& quadrant, std::vector<TOffset>& xs, std::vector<TOffset>& ys);

}  // namespace autodim
