#include "render/DrawHelpers.h"

#include <bit>
#include <cmath>

#include "base/Config.h"

platform::Colour ColourOf(int32_t index) {
  // Asked for by every pen set: the settings' table (which lives as long as the program,
  // whatever is put in it) is found once.
  static const auto& table = ConfigDlg().ColorTable;
  if (index < 0 || size_t(index) >= table.size()) return 0;
  return table[size_t(index)] & 0xFFFFFF;
}

// Read from tables rather than chosen by a switch: a redraw's elements take turns among the
// line types in no pattern.
uint32_t LineTypeMask(int32_t lineType) {
  static constexpr uint32_t kMasks[6] = {0xFFFFFFFFu, 0xFFF0FFF0u, 0xF000F000u, 0xFFF0F0FFu, 0xFFF0F0F0u, 0x7FFC6318u};
  return uint32_t(lineType) < 6 ? kMasks[lineType] : 0xFFFFFFFFu;
}

platform::PenStyle PenStyleOf(int32_t lineType) {
  using platform::PenStyle;
  static constexpr PenStyle kStyles[5] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot,
                                          PenStyle::DashDotDot};
  return uint32_t(lineType) < 5 ? kStyles[lineType] : PenStyle::Solid;
}

void SinCosKept(double a, double& s, double& c) {
  struct TKept {
    uint64_t bits = 0;  // of the angle; every place starts with the angle 0
    double s = 0.0, c = 1.0;
  };
  thread_local TKept kept[8];
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  TKept& k = kept[(bits * 0x9E3779B97F4A7C15ull) >> 61];
  if (k.bits != bits) {
    // The C library's sincos gives the bits its sin and cos give, in one call.
    ::sincos(a, &k.s, &k.c);
    k.bits = bits;
  }
  s = k.s;
  c = k.c;
}

void ArcExtremes(double a0, double a1, bool extreme[4]) {
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kHalfPi = 1.5707963267948966;
  for (int i = 0; i < 4; ++i) extreme[i] = false;
  double s = a0 < 0 ? a0 + kTwoPi : a0;
  double e = a1 < 0 ? a1 + kTwoPi : a1;
  if (!std::isfinite(s) || !std::isfinite(e)) return;
  double qs = std::trunc(s / kHalfPi + 1), qe = std::trunc(e / kHalfPi + 1);
  if (qe > 4) qe = 4;
  if (qs < 1 || qs > 4 || qe < 1) return;  // the end-point box alone
  if (qs == qe) {
    if (std::fabs(a1 - a0) > 3.141592653589793)
      for (int i = 0; i < 4; ++i) extreme[i] = true;
    return;
  }
  // Entering quadrant q passes the extreme at the start of q: 2 the top, 3 the left, 4 the
  // bottom, 1 the right.
  int q = int(qs);
  while (q != int(qe)) {
    q = q % 4 + 1;
    extreme[(q - 1) % 4] = true;
  }
}
