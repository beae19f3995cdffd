// The mathematics family of the script API: angles in degrees, trigonometry in degrees, the
// natural logarithm and the plane geometry a script needs to construct a drawing. The
// geometry is the document's own (document/Geometry.h), so a script finds the same crossings
// and directions the drawing commands find.
#include <cmath>
#include <string>

#include "document/Geometry.h"
#include "script/host/ApiHelpers.h"
#include "script/host/ApiRegistration.h"

using namespace script;

namespace {

void SetVar(TIfList* params, uint32_t i, double v) { SetReal(Arg(params, i), v); }

// Direction from (cx, cy) to (x, y) in degrees, 0 <= a < 360, through the pseudo-angle so that
// vectors very near an axis land on it as they do everywhere in the program.
double DirectionDegrees(double cx, double cy, double x, double y) {
  const double a = RadiansToDegrees(AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, x, y)));
  return a >= 360.0 ? 0.0 : a;
}

bool FootStrictlyInside(double x1, double y1, double x2, double y2, double px, double py) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l = dx * dx + dy * dy;
  if (l < 0.0005) return true;
  const double t = -((x1 - px) * dx + (y1 - py) * dy) / l;
  return t > 0.0 && t < 1.0;
}

// The range is taken as given (no folding): a script folds it with AnglCheck first.
bool DirectionInsideArc(double cx, double cy, double sa, double ea, double px, double py) {
  if (std::hypot(px - cx, py - cy) < 0.0005) return false;
  double a = RadiansToDegrees(std::atan2(py - cy, px - cx)) - sa;
  if (a < 0.0) a += 360.0;
  return a > 0.0 && a < ea - sa;
}

}  // namespace

uint16_t ScriptApiMath(void*, void* scriptId, TProcedure* proc, TIfList* params, TIfVariant* res) {
  TScriptDlg& dlg = DlgOf(scriptId);
  const std::string& n = proc->Name;
  auto d = [&](uint32_t i) { return ArgReal(params, i); };
  return GuardHost(dlg, [&] {
    if (n == "ABS") {
      SetReal(res, std::fabs(d(0)));
    } else if (n == "DISTANCE") {
      SetReal(res, PointDistance(d(0), d(1), d(2), d(3)));
    } else if (n == "POSTOANGL") {
      SetReal(res, DirectionDegrees(d(0), d(1), d(2), d(3)));
    } else if (n == "ANGLCHECK") {
      double sa = DegreesToRadians(d(0)), ea = DegreesToRadians(d(1));
      NormalizeArcAngles(sa, ea);
      SetVar(params, 0, RadiansToDegrees(sa));
      SetVar(params, 1, RadiansToDegrees(ea));
    } else if (n == "DEGTORAD") {
      SetReal(res, DegreesToRadians(d(0)));
    } else if (n == "RADTODEG") {
      SetReal(res, RadiansToDegrees(d(0)));
    } else if (n == "SIN") {
      SetReal(res, std::sin(DegreesToRadians(d(0))));
    } else if (n == "COS") {
      SetReal(res, std::cos(DegreesToRadians(d(0))));
    } else if (n == "TAN") {
      SetReal(res, std::tan(DegreesToRadians(d(0))));
    } else if (n == "ARCSIN") {
      SetReal(res, RadiansToDegrees(std::asin(d(0))));
    } else if (n == "ARCCOS") {
      SetReal(res, RadiansToDegrees(std::acos(d(0))));
    } else if (n == "ARCTAN") {
      SetReal(res, RadiansToDegrees(std::atan(d(0))));
    } else if (n == "ARCTAN2") {
      SetReal(res, RadiansToDegrees(std::atan2(d(0), d(1))));
    } else if (n == "LOG") {
      SetReal(res, std::log(d(0)));
    } else if (n == "LINELINECROSS") {
      double px = 0.0, py = 0.0;
      const int hit = IntersectLines(d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7), px, py);
      SetVar(params, 8, px);
      SetVar(params, 9, py);
      SetBoolean(res, hit != 0);
    } else if (n == "LINEARCCROSS") {
      double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
      const int count = IntersectLineCircle(d(0), d(1), d(2), d(3), d(4), d(5), d(6), x1, y1, x2, y2);
      SetVar(params, 7, x1);
      SetVar(params, 8, y1);
      SetVar(params, 9, x2);
      SetVar(params, 10, y2);
      SetInteger(res, count);
    } else if (n == "ARCARCCROSS") {
      double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
      const int count = IntersectCircles(d(0), d(1), d(2), d(3), d(4), d(5), x1, y1, x2, y2);
      SetVar(params, 6, x1);
      SetVar(params, 7, y1);
      SetVar(params, 8, x2);
      SetVar(params, 9, y2);
      SetInteger(res, count);
    } else if (n == "LINEINNER") {
      SetBoolean(res, FootStrictlyInside(d(0), d(1), d(2), d(3), d(4), d(5)));
    } else if (n == "ARCINNER") {
      SetBoolean(res, DirectionInsideArc(d(0), d(1), d(2), d(3), d(4), d(5)));
    } else if (n == "VECTOR") {
      const double dx = d(2) - d(0), dy = d(3) - d(1);
      double len = std::sqrt(dx * dx + dy * dy);
      if (len == 0.0) len = 0.00001;
      SetVar(params, 4, dx / len);
      SetVar(params, 5, dy / len);
      SetReal(res, len);
    }
  });
}
