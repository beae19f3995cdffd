#include "document/DimensionText.h"

#include <charconv>
#include <cmath>

#include "document/Geometry.h"

namespace {

// The number written in fixed-point notation with `decimals` decimals in the C locale, every
// digit of the integer part included.
std::string Fixed(double v, int decimals) {
  char buf[400];  // the largest double has 309 integer digits
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// True when the text reads as zero: only '0' and '.' after an optional sign.
bool ReadsAsZero(const std::string& s) {
  for (size_t i = s[0] == '-' ? 1 : 0; i < s.size(); ++i)
    if (s[i] != '0' && s[i] != '.') return false;
  return true;
}

}  // namespace

std::string FormatDimValue(double value, bool strip, double factor, int32_t decimals) {
  const double v = value * factor;
  if (!std::isfinite(v)) return {};
  std::string s;
  if (decimals == 0) {
    // Half added away from zero, then cut toward zero; kept in a double so that values of
    // 2^31 and beyond keep all their digits.
    s = Fixed(std::trunc(v >= 0.0 ? v + 0.5 : v - 0.5), 0);
  } else if (decimals >= 1 && decimals <= 5) {
    s = Fixed(v, decimals);
  } else {
    return {};
  }
  if (strip && s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative value rounds to zero; a dimension never reads "-0".
  if (!s.empty() && s[0] == '-' && ReadsAsZero(s)) s.erase(0, 1);
  return s;
}

int32_t ArrowIndexFromCode(int32_t code) {
  switch (code) {
    case 9: return 1;
    case 1: return 2;
    case 6: return 3;
    case 3: return 4;
    case 7: return 5;
    case 10: return 6;
    case 12: return 7;
    case 13: return 8;
    default: return 0;
  }
}

double NearerValue(double a, double b, double c) { return std::fabs(b - a) < std::fabs(c - a) ? b : c; }

void LinearDimFeet(const tgDrawBase& rec, double& fax, double& fay, double& fbx, double& fby) {
  const double px = rec.D(0), py = rec.D(1);
  const double ax = rec.D(2), ay = rec.D(3), bx = rec.D(4), by = rec.D(5);
  const double ux = std::cos(rec.D(6)), uy = std::sin(rec.D(6));
  const double sa = ux * (px - ax) + uy * (py - ay);
  const double sb = ux * (px - bx) + uy * (py - by);
  fax = ax + sa * ux;
  fay = ay + sa * uy;
  fbx = bx + sb * ux;
  fby = by + sb * uy;
}

void CenterLinearDimText(tgDrawBase& rec, int32_t charCount, double pageDimScale, double dimCharSize) {
  double fax, fay, fbx, fby;
  LinearDimFeet(rec, fax, fay, fbx, fby);
  double ex, ey;
  const double len = UnitVector(fax, fay, fbx, fby, ex, ey);
  const double mx = fax + len / 2 * ex, my = fay + len / 2 * ey;
  double beta = AngleOfPseudoAngle(PseudoAngleOfVector(fax, fay, fbx, fby));
  if (beta > geom::kHalfPi && beta <= 3 * geom::kHalfPi) beta -= geom::kPi;
  const double s = charCount * 0.25 * (pageDimScale * dimCharSize);
  rec.SetD(0, mx - s * std::cos(beta));
  rec.SetD(1, my - s * std::sin(beta));
}

void CenterAngleDimText(tgDrawBase& rec) {
  const double tx = rec.D(0), ty = rec.D(1), zx = rec.D(2), zy = rec.D(3);
  const double a1 = rec.D(4), a2 = rec.D(5);
  const double rho = PointDistance(tx, ty, zx, zy);
  const double g = a1 + std::fabs(a2 - a1) / 2;
  rec.SetD(0, zx + rho * std::cos(g));
  rec.SetD(1, zy + rho * std::sin(g));
}

bool IsLinearDimTextInside(const tgDrawBase& rec) {
  double fax, fay, fbx, fby;
  LinearDimFeet(rec, fax, fay, fbx, fby);
  return FootWithinSegment(fax, fay, fbx, fby, rec.D(0), rec.D(1));
}

bool IsAngleDimTextInside(const tgDrawBase& rec) {
  return InArcRange(rec.D(2), rec.D(3), rec.D(4), rec.D(5), rec.D(0), rec.D(1));
}
