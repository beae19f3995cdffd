/*
 * Turns a loaded kit drawing into elements of a document's current page. The import names the
 * page, drops its old layers when the file's are wanted, and then lets the image's walk call the
 * conversion once for each entity with the transform in force there. The conversion settles pen,
 * line type and layer first, and then puts the geometry through that transform. One conversion
 * record carries the document, image, font and count from entity to entity, and the page is
 * finished only after the walk has ended.
 */
#include "exchange/KitImport.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "base/Config.h"
#include "document/Document.h"
#include "document/Geometry.h"
#include "exchange/DxfText.h"
#include "exchange/PanelImport.h"
#include "platform/Paths.h"

namespace {

// Kit angles are in degrees, while the document's elements are given radians; this factor is
// applied as the last step.
constexpr double kDeg = std::numbers::pi / 180.0;

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Direction of P seen from Q in degrees, 0 to 360.
double DirectionDegrees(const TFPoint& q, const TFPoint& p) {
  return RadiansToDegrees(AngleOfPseudoAngle(PseudoAngleOfVector(q.X, q.Y, p.X, p.Y)));
}

bool Near(double x1, double y1, double x2, double y2, double tol) { return std::hypot(x1 - x2, y1 - y2) <= tol; }

// Brings a0 and a1 down until neither exceeds 360, then a0 below a1.
bool ReduceAngles(double& a0, double& a1) {
  // An infinite or NaN angle has no usable turn count; false makes the caller leave the entity
  // out.
  if (!std::isfinite(a0) || !std::isfinite(a1)) return false;
  const double top = std::max(a0, a1);
  // Both angles drop by the same whole turns, which keeps the sweep: 350 and 730 give k = 2 and
  // become -370 and 10.
  if (top > 360.0) {
    const double k = std::ceil((top - 360.0) / 360.0);
    a0 -= 360.0 * k;
    a1 -= 360.0 * k;
  }
  // A start of 300 with an end of 30 becomes -60 to 30, a sweep of 90 across zero.
  if (a0 > a1) a0 -= 360.0;
  return true;
}

// The text codes of the format: diameter, degree, plus-minus and the percent sign itself.
std::string ReplaceTextCodes(const std::string& s) {
  return dxftext::ReplacePercentCodes(s, [](char k) -> const char* {
    return k == 'c'   ? "\x83\xD3"  // φ
           : k == 'd' ? "\xDF"      // ﾟ
           : k == 'p' ? "\x81\x7D"  // ±
           : k == '%' ? "%"
                      : nullptr;
  });
}

}  // namespace

int32_t PaletteIndexFromRgb(uint32_t colour) {
  struct Entry {
    uint32_t rgb;
    int32_t pen;
  };
  static const Entry kTable[] = {
      {Rgb(0, 0, 0), 0},         {Rgb(128, 128, 128), 0},   {Rgb(204, 0, 0), 1},       {Rgb(255, 0, 0), 1},
      {Rgb(0, 204, 0), 2},       {Rgb(0, 255, 0), 2},       {Rgb(0, 0, 255), 3},       {Rgb(204, 204, 0), 4},
      {Rgb(255, 255, 0), 4},     {Rgb(204, 0, 204), 5},     {Rgb(255, 0, 255), 5},     {Rgb(0, 255, 191), 6},
      {Rgb(0, 255, 255), 6},     {Rgb(255, 255, 255), 7},   {Rgb(204, 0, 153), 8},     {Rgb(204, 153, 102), 9},
      {Rgb(255, 127, 0), 10},    {Rgb(255, 191, 0), 10},    {Rgb(76, 153, 76), 11},    {Rgb(0, 204, 102), 11},
      {Rgb(0, 153, 153), 12},    {Rgb(0, 153, 204), 12},    {Rgb(0, 204, 204), 12},    {Rgb(176, 196, 222), 12},
      {Rgb(0, 127, 255), 12},    {Rgb(153, 76, 76), 13},    {Rgb(159, 127, 255), 13},  {Rgb(132, 132, 132), 14},
      {Rgb(192, 192, 192), 14},  {Rgb(51, 51, 51), 15},
  };
  // The top byte is masked off and the match is exact: (255, 0, 0) gives pen 1, but (254, 0, 0) is
  // not in the table and gets AutoPenLine.
  const uint32_t c = colour & 0xFFFFFF;
  for (const Entry& e : kTable)
    if (e.rgb == c) return e.pen;
  return ConfigDlg().AutoPenLine;
}

bool IsKitViewport(const TKitEntity& e) { return e.GetEntType() == kKitViewport; }

void ConvertKitEntity(TKitConvert& c, const TKitEntity& e, TKitIterate& it) {
  TDocument& w = c.Doc;
  const int32_t kind = e.GetEntType();
  // Kinds that draw nothing leave here, before their layer name could be entered in the page.
  switch (kind) {
    case kKitPoint: case kKitLine: case kKitSolid: case kKit3dFace: case kKitCircle: case kKitArc:
    case kKitEllipse: case kKitPolyline: case kKitLWPolyline: case kKitPolyline3d: case kKitText:
    case kKitAttdef: case kKitAttrib:
      break;
    default:
      return;  // references, dimensions and the rest bring nothing of their own
  }
  const bool polyline = kind == kKitPolyline || kind == kKitLWPolyline || kind == kKitPolyline3d;
  if (polyline && e.Vertices.size() < 2) return;

  // Fills XScale, YScale and Angle from the matrix; the cases below read them, so this has to come
  // first.
  DoScale2D(it);
  const TConfigDlg& cfg = ConfigDlg();
  int32_t pen = PaletteIndexFromRgb(c.Image.EntColor(e, it.Insert));
  // Pen 0 stands for both black and the grey (128, 128, 128) in the table, so this setting
  // replaces both.
  if (cfg.BlackConvert && pen == 0) pen = cfg.AutoPenLine;
  if (cfg.WhiteConvert && pen == 7) pen = cfg.AutoPenLine;
  const int32_t lineType = c.Image.EntStyle(e, it.Insert);
  // The name comes from EntLayer, so a block's piece on layer "0" is entered under the layer of
  // its reference.
  if (c.Layers) {
    if (c.LayerNames)
      c.LayerNames->Use(c.Image.EntLayer(e, it.Insert).Name);
    else
      FindOrAddLayerName(w, c.Image.EntLayer(e, it.Insert).Name);
  }

  auto T = [&](const TFPoint& p) { return FPointXMat(p, it.Matrix); };
  // Added counts only elements for which the document returned an index of 0 or more.
  auto line = [&](const TFPoint& a, const TFPoint& b) {
    if (w.AddLine({pen, lineType, 1}, {.X1 = a.X, .Y1 = a.Y, .X2 = b.X, .Y2 = b.Y}, false) >= 0) ++c.Added;
  };
  const double rot = it.Angle;
  switch (kind) {
    case kKitPoint: {
      const TFPoint p = T(e.Point);
      if (w.AddPoint({.Color = pen}, {.X = p.X, .Y = p.Y}) >= 0) ++c.Added;
      break;
    }
    case kKitLine:
      line(T(e.Point), T(e.Point1));
      break;
    case kKitSolid:
    case kKit3dFace: {
      // The corners are joined in the order 1, 2, 4, 3: (0,0), (4,0), (0,3), (4,3) gives the
      // outline of a rectangle, not a bow tie. The loader doubles the last corner of a triangle,
      // so equal third and fourth corners give three edges.
      const TFPoint p1 = T(e.Point), p2 = T(e.Point1), p3 = T(e.Point2), p4 = T(e.Point3);
      line(p1, p2);
      line(p2, p4);
      if (p4.X == p3.X && p4.Y == p3.Y) {
        line(p4, p1);
      } else {
        line(p4, p3);
        line(p3, p1);
      }
      break;
    }
    case kKitCircle: {
      const TFPoint q = T(e.Point);
      if (w.AddCircle({pen, lineType, 1}, {.Cx = q.X, .Cy = q.Y, .R = e.Radius * it.XScale}, false) >= 0) ++c.Added;
      break;
    }
    case kKitArc: {
      const TFPoint q = T(e.Point), s = T(e.GetStartingPoint()), en = T(e.GetEndingPoint());
      const double r = e.Radius * it.XScale;
      double a0 = e.StartAngle + rot, a1 = e.EndAngle + rot;
      if (!ReduceAngles(a0, a1)) break;
      const double sweep = std::fabs(a1 - a0);
      // The test below compares points on the circle and not the angles themselves, so that 0 and
      // 360 count as the same direction.
      const double dS = DirectionDegrees(q, s), dE = DirectionDegrees(q, en);
      // Where the turned start and end fall on the angles the reference gives, the arc keeps
      // its sense; otherwise the transform mirrored it and it runs back from the start point.
      const bool same = Near(q.X + r * std::cos(dS * kDeg), q.Y + r * std::sin(dS * kDeg),
                             q.X + r * std::cos(a0 * kDeg), q.Y + r * std::sin(a0 * kDeg), 0.005) &&
                        Near(q.X + r * std::cos(dE * kDeg), q.Y + r * std::sin(dE * kDeg),
                             q.X + r * std::cos(a1 * kDeg), q.Y + r * std::sin(a1 * kDeg), 0.005);
      // An arc from 0 to 90 mirrored in x has rot 180, so the expected angles are 180 and 270. Its
      // start is seen at 180 but its end at 90, so it is stored from 180 - 90 = 90 to 180.
      const double start = same ? dS : dS - sweep, end = same ? dS + sweep : dS;
      if (w.AddArc({pen, lineType, 1}, {.Cx = q.X, .Cy = q.Y, .R = r, .Start = start * kDeg, .End = end * kDeg},
                   false) >= 0) ++c.Added;
      break;
    }
    case kKitEllipse: {
      double a0 = e.StartAngle, a1 = e.EndAngle;
      // The major axis as the reference places it: its direction and length follow the
      // transform, and a mirroring transform runs the parameters the other way round.
      const TFMatrix& m = it.Matrix;
      const double ux = e.Radius * std::cos(e.AxisAngleRad), uy = e.Radius * std::sin(e.AxisAngleRad);
      const double px = ux * m.M[0].X + uy * m.M[1].X, py = ux * m.M[0].Y + uy * m.M[1].Y;
      // A negative determinant means mirroring. Angles 0 to 90 become -90 to 0 and are then lifted
      // to 270 to 360.
      if (m.M[0].X * m.M[1].Y - m.M[0].Y * m.M[1].X < 0) {
        const double s = a0;
        a0 = -a1;
        a1 = -s;
        if (a0 < 0 && a1 <= 0) a0 += 360.0, a1 += 360.0;
      }
      if (!ReduceAngles(a0, a1)) break;
      const TFPoint q = T(e.Point);
      // Major is the full axis length: a transformed half axis of (3, 4) gives 10, and a ratio of
      // 0.5 then gives a minor axis of 5.
      const double major = 2 * std::hypot(px, py);
      if (w.AddEllipse({pen, lineType, 1}, {.Cx = q.X, .Cy = q.Y, .Rotation = std::atan2(py, px), .Major = major,
                                            .Minor = major * e.Ratio, .Start = a0 * kDeg, .End = a1 * kDeg},
                       false) >= 0)
        ++c.Added;
      break;
    }
    case kKitPolyline:
    case kKitLWPolyline:
    case kKitPolyline3d: {
      // The early return above guarantees two vertices, so the first can be read without a check.
      TFPoint first = T(e.Vertices[0]), prev = first;
      for (size_t i = 1; i < e.Vertices.size(); ++i) {
        const TFPoint v = T(e.Vertices[i]);
        line(prev, v);
        prev = v;
      }
      if (e.Closed) line(prev, first);
      break;
    }
    case kKitText:
    case kKitAttdef:
    case kKitAttrib: {
      const TFPoint p = T(e.Point);
      if (w.AddText({.Color = pen}, {.X = p.X, .Y = p.Y, .Angle = (e.Rotation + rot) * kDeg,
                                     .Height = e.Height * it.YScale, .Text = ReplaceTextCodes(e.Text), .Font = c.Font,
                                     .Slant = 0}, false) >= 0)
        ++c.Added;
      break;
    }
    default: break;
  }
}

TReport ImportCadKitImage(TDocument& w, const TKitImage& image, const std::string& fileName, bool layers,
                          const std::string& font) {
  TReport report;
  // Without a valid current page nothing is touched and the report comes back empty.
  if (w.CurrentPage < 0 || size_t(w.CurrentPage) >= w.Pages.size()) return report;
  w.Pages[size_t(w.CurrentPage)].Name = platform::ExtractFileName(fileName);
  if (layers) w.Pages[size_t(w.CurrentPage)].Layers.clear();

  TImportReport layerReport;
  TImportLayers layerNames(w, layerReport);
  TKitConvert c{w, image, font, layers};
  c.LayerNames = &layerNames;
  TKitIterate it;
  image.Iterate(
      it,
      [&](const TKitEntity& e, const TKitIterate& at) {
        // The walk lends its state as const, but the conversion writes scales and angle into it,
        // so it works on a copy.
        TKitIterate here = at;
        // A failure costs only the rest of this entity: elements it had already added stay, and
        // the walk goes on.
        try {
          ConvertKitEntity(c, e, here);
        } catch (const std::exception&) {
          report.Beep();
        }
      },
      [&](const TKitEntity& e) { return IsKitViewport(e); });

  FinishImportIntoPage(w);
  if (const std::string said = layerReport.LayerText(); !said.empty())
    report.Add(kMsgImportLayersFolded, said, TReportMessage::kInformation);
  return report;
}

std::string ImportCadKitFile(TDocument& w, const std::string& path, bool layers, const std::string& font,
                             TReport* report) {
  TKitImage image;
  std::string error = image.LoadFromFile(path);
  if (!error.empty()) return error;
  TReport said = ImportCadKitImage(w, image, path, layers, font);
  if (report) report->Append(said);
  return {};
}
