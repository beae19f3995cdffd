// The adders: the one way commands, importers and scripts create elements. Each checks its
// own input, takes a slot, fills the record and, when asked, has the view's painter draw the
// new element (without a painter nothing shows and Drawn stays 0, as the slot is zeroed).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <utility>

#include "document/Document.h"
#include "document/Geometry.h"
#include "base/Config.h"

namespace {

// Geometry that is not a finite number would poison drawing, picking and the files.
bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

void SetDoubles(tgDrawBase& e, std::initializer_list<double> values) {
  int i = 0;
  for (double v : values) e.SetD(i++, v);
}

void SetAttrs(tgDrawBase& e, std::initializer_list<int> values) {
  int i = 0;
  for (int v : values) e.SetAttr(i++, static_cast<uint8_t>(v));
}

// One to five single-byte blanks, or one to five double-byte blanks (0x81 0x40): a text that
// shows nothing, which the text adders refuse. Mixed or longer runs are real texts.
bool IsBlankRun(const std::string& t) {
  const size_t n = t.size();
  if (n >= 1 && n <= 5 && t.find_first_not_of(' ') == std::string::npos) return true;
  if (n >= 2 && n <= 10 && n % 2 == 0) {
    for (size_t i = 0; i < n; i += 2)
      if (static_cast<unsigned char>(t[i]) != 0x81 || static_cast<unsigned char>(t[i + 1]) != 0x40) return false;
    return true;
  }
  return false;
}

bool RefusedText(const std::string& t) { return t.empty() || IsBlankRun(t); }

// Splits at CR, LF or CR LF (a final break adds no empty line): the longest line in bytes
// and the number of lines. CP932 trail bytes are never CR or LF, so bytes can be scanned.
void MeasureLines(const std::string& t, int32_t& longest, int32_t& lines) {
  longest = 0;
  lines = 0;
  size_t i = 0;
  const size_t n = t.size();
  while (i < n) {
    size_t j = i;
    while (j < n && t[j] != '\r' && t[j] != '\n') ++j;
    const int64_t len = static_cast<int64_t>(j - i);
    if (len > longest) longest = static_cast<int32_t>(std::min<int64_t>(len, INT32_MAX));
    if (lines < INT32_MAX) ++lines;
    if (j < n && t[j] == '\r' && j + 1 < n && t[j + 1] == '\n') ++j;
    i = j + 1;
  }
}

// Str2 of a text: none while the main window's font box shows the settings' base font.
bool FontBoxIsBaseFont(const TDocument& doc) { return doc.CurrentInputs().FontBox == ConfigDlg().Font; }

// Makes room for one more entry without moving the entries on every call.
template <typename V>
bool ReserveOne(V& v) {
  if (v.size() < v.capacity()) return true;
  try {
    v.reserve(v.capacity() < 16 ? 16 : v.capacity() * 2);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

}  // namespace

int32_t TDocument::NewElement(uint8_t kind, int32_t color, int32_t lineType, int32_t width) {
  const int32_t index = AllocElement();
  if (index < 0) return -1;
  tgDrawBase& e = Elements[index];  // zero-filled by AllocElement
  e.Kind = kind;
  e.Color = static_cast<uint8_t>(color);
  e.LineType = static_cast<uint8_t>(lineType);
  e.Width = static_cast<uint8_t>(width);
  e.Page = static_cast<int16_t>(CurrentPage);
  e.Layer = static_cast<int16_t>(CurrentLayer);
  e.Group = 0;
  e.Str1 = e.Str2 = e.Str3 = -1;
  return index;
}

void TDocument::DrawNewAnnotation(int32_t index) {
  if (!Painter) return;  // nothing shows: Drawn stays 0
  const tgDrawBase& e = Elements[index];
  Painter->SetDrawPen(e.Color, 0, e.Width);
  Painter->ClearDisplayList();
  Painter->AnnotationToDisplayList(index);
  const bool shown = Painter->DrawDisplayList();
  Elements[index].Drawn = shown ? 1 : 0;
}

void TDocument::SetDimTexts(tgDrawBase& e, const std::string& value, const std::string& lower,
                            const std::string& upper) {
  e.Str1 = AddString(value);
  e.Str2 = AddString(lower);
  e.Str3 = AddString(upper);
}

// ------------------------------------------------------------------------ drawing kinds

int32_t TDocument::AddPoint(int32_t color, double x, double y, bool draw) {
  if (!AllFinite({x, y})) return -1;
  const int32_t i = NewElement(kPoint, color, 0, 1);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {x, y});
  if (draw && Painter) {
    Painter->SetDrawPen(color, 0, 1);
    Elements[i].Drawn = Painter->DrawWorldPoint(x, y) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddLine(int32_t color, int32_t lineType, int32_t width, double x1, double y1, double x2,
                           double y2, bool draw) {
  if (!AllFinite({x1, y1, x2, y2})) return -1;
  if (PointDistance(x1, y1, x2, y2) < 0.0001) return -1;
  const int32_t i = NewElement(kLine, color, lineType, width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {x1, y1, x2, y2});
  if (draw && Painter) {
    Painter->SetDrawPen(color, lineType, width);
    Elements[i].Drawn = Painter->DrawWorldLine(x1, y1, x2, y2) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddCircle(int32_t color, int32_t lineType, int32_t width, double cx, double cy, double r,
                             bool draw) {
  if (!AllFinite({cx, cy, r})) return -1;
  const int32_t i = NewElement(kCircle, color, lineType, width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {cx, cy, r, 0.0, geom::kTwoPi});
  if (draw && Painter) {
    Painter->SetDrawPen(color, lineType, width);
    Elements[i].Drawn = Painter->DrawWorldArc(cx, cy, r, 0.0, geom::kTwoPi) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddArc(int32_t color, int32_t lineType, int32_t width, double cx, double cy, double r,
                          double start, double end, bool draw) {
  if (!AllFinite({cx, cy, r, start, end})) return -1;
  NormalizeArcAngles(start, end);
  const int32_t i = NewElement(kArc, color, lineType, width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {cx, cy, r, start, end});
  if (draw && Painter) {
    Painter->SetDrawPen(color, lineType, width);
    Elements[i].Drawn = Painter->DrawWorldArc(cx, cy, r, start, end) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddSymbol(double x, double y, double angle, double scale, const std::string& file, bool draw) {
  if (!AllFinite({x, y, angle, scale})) return -1;
  const int32_t i = NewElement(kSymbol, 0, 0, 0);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {x, y, angle, scale});
  Elements[i].Str1 = AddString(file);
  if (draw && Painter) {
    Painter->SetDrawPen(0, 0, 0);
    Painter->SymbolToDisplayList(x, y, angle, scale, file, 0);
    Elements[i].Drawn = Painter->DrawDisplayList() ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddEllipse(int32_t color, int32_t lineType, int32_t width, double cx, double cy, double rotation,
                              double major, double minor, double start, double end, bool draw) {
  if (!AllFinite({cx, cy, rotation, major, minor, start, end})) return -1;
  const int32_t i = NewElement(kEllipse, color, lineType, width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {cx, cy, rotation, major, minor, start, end});
  if (draw && Painter) {
    Painter->SetDrawPen(color, lineType, width);
    Elements[i].Drawn = Painter->DrawWorldEllipse(cx, cy, rotation, major, minor, start, end) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddSpline(int32_t color, int32_t lineType, int32_t width, const tgDPoint* points, int32_t count,
                             bool closed, bool draw) {
  // A block holds 100 points: more would run past it.
  if (count < 0 || count > 100 || (count > 0 && points == nullptr)) return -1;
  for (int32_t k = 0; k < count; ++k)
    if (!AllFinite({points[k].x, points[k].y})) return -1;
  if (!ReserveOne(CurveBlocks)) {
    ShowDbMemoryError();
    return -1;
  }
  const int32_t i = NewElement(kCurve, color, lineType, width);
  if (i < 0) return -1;
  const int32_t block = static_cast<int32_t>(CurveBlocks.size());
  CurveBlocks.emplace_back();  // zeroed; cannot throw after the reserve
  tgP100& b = CurveBlocks.back();
  for (int32_t k = 0; k < count; ++k) b.P[k] = points[k];
  tgDrawBase& e = Elements[i];
  e.SetI32(0, block);
  e.SetI32(4, count);
  e.SetU8(8, closed ? 1 : 0);
  if (draw && Painter) {
    Painter->SetDrawPen(color, lineType, width);
    Elements[i].Drawn = Painter->DrawCurveElement(block, count, closed) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddHatch(int32_t color, int32_t lineType, int32_t width, const tgP2Array& segments, bool draw) {
  if (segments.size() > static_cast<size_t>(INT32_MAX)) return -1;
  for (const tgP2& s : segments)
    if (!AllFinite({s.x1, s.y1, s.x2, s.y2})) return -1;
  tgP2Array copy;
  try {
    copy = segments;
  } catch (const std::bad_alloc&) {
    ShowDbMemoryError();
    return -1;
  }
  if (!ReserveOne(HatchLists)) {
    ShowDbMemoryError();
    return -1;
  }
  const int32_t i = NewElement(kHatch, color, lineType, width);
  if (i < 0) return -1;
  const int32_t list = static_cast<int32_t>(HatchLists.size());
  HatchLists.push_back(std::move(copy));
  tgDrawBase& e = Elements[i];
  e.SetI32(0, list);
  e.SetI32(4, static_cast<int32_t>(segments.size()));
  if (draw && Painter) {
    Painter->SetDrawPen(color, lineType, width);
    // Recorded like every other kind, so the hover search sees a hatch drawn just now.
    Elements[i].Drawn = Painter->DrawHatchElement(list) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddPicture(double x1, double y1, double x2, double y2, int32_t dpi, int32_t pixelWidth,
                              int32_t pixelHeight, const std::string& path, bool draw) {
  if (!AllFinite({x1, y1, x2, y2})) return -1;
  const int32_t i = NewElement(kPicture, 26, 0, 1);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, {x1, y1, x2, y2});
  e.SetI32(32, dpi);
  e.SetI32(36, pixelWidth);
  e.SetI32(40, pixelHeight);
  e.Str1 = AddString(path);
  if (draw && Painter) {
    Painter->SetDrawPen(26, 0, 1);
    Elements[i].Drawn = Painter->DrawImageElement(x1, y1, x2, y2, pixelWidth, pixelHeight, path) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::NewAnnotation(uint8_t kind, int32_t color, int32_t width, std::initializer_list<double> doubles,
                                 std::initializer_list<int> attrs) {
  if (!AllFinite(doubles)) return -1;
  const int32_t i = NewElement(kind, color, 0, width);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, doubles);
  SetAttrs(e, attrs);
  return i;
}

// ------------------------------------------------------------------------ dimensions

int32_t TDocument::AddLinearDim(int32_t color, int32_t width, double px, double py, double x1, double y1, double x2,
                                double y2, double direction, int oblique, int term1, int term2, int hide1, int hide2,
                                int slant, const std::string& value, const std::string& lower,
                                const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimLinear, color, width, {px, py, x1, y1, x2, y2, direction},
                                  {oblique, term1, term2, hide1, hide2, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddDiameterDim(int32_t color, int32_t width, double px, double py, double cx, double cy, double r,
                                  int term1, int term2, int slant, const std::string& value, const std::string& lower,
                                  const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimDiameter, color, width, {px, py, cx, cy, r}, {term1, term2, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddLeaderCircleDim(int32_t color, int32_t width, double px, double py, double cx, double cy,
                                      double r, int term1, int term2, int slant, const std::string& value,
                                      const std::string& lower, const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimLeaderCircle, color, width, {px, py, cx, cy, r}, {term1, term2, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddRadiusDim(int32_t color, int32_t width, double px, double py, double cx, double cy, double r,
                                double startDistance, int term, int inner, int slant, const std::string& value,
                                const std::string& lower, const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimRadius, color, width, {px, py, cx, cy, r, startDistance}, {term, inner, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddChamferDim(int32_t color, int32_t width, double px, double py, double x1, double y1, double x2,
                                 double y2, int term, int slant, const std::string& value, const std::string& lower,
                                 const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimChamfer, color, width, {px, py, x1, y1, x2, y2}, {term, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddAngleDim(int32_t color, int32_t width, double px, double py, double vx, double vy,
                               double angle1, double angle2, double dist1, double dist2, int term1, int term2,
                               int hide1, int hide2, int slant, const std::string& value, const std::string& lower,
                               const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimAngle, color, width, {px, py, vx, vy, angle1, angle2, dist1, dist2},
                                  {term1, term2, hide1, hide2, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddCoordinateDim(int32_t color, int32_t width, double px, double py, double mx, double my,
                                    int term, int slant, const std::string& lower, const std::string& upper,
                                    bool draw) {
  const int32_t i = NewAnnotation(kDimCoordinate, color, width, {px, py, mx, my}, {term, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  e.Str2 = AddString(lower);
  e.Str3 = AddString(upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddBaselineDim(int32_t color, int32_t width, double tx, double ty, double mx, double my, double ex,
                                  double ey, int slant, const std::string& value, const std::string& lower,
                                  const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimBaseline, color, width, {tx, ty, mx, my, ex, ey}, {slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddProgressiveDim(int32_t color, int32_t width, double tx, double ty, double mx, double my,
                                     double ex, double ey, int slant, const std::string& value,
                                     const std::string& lower, const std::string& upper, bool draw) {
  const int32_t i = NewAnnotation(kDimProgressive, color, width, {tx, ty, mx, my, ex, ey}, {slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDimTexts(e, value, lower, upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

// ------------------------------------------------------------------------ texts and notes

int32_t TDocument::AddText(int32_t color, double x, double y, double angle, double height, const std::string& text,
                           const std::string& font, int slant, bool draw) {
  if (RefusedText(text)) return -1;
  if (!AllFinite({x, y, angle, height})) return -1;
  const int32_t i = NewElement(kText, color, 0, 0);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, {x, y, angle, height});
  e.SetU8(32, static_cast<uint8_t>(slant));
  e.Str1 = AddString(text);
  e.Str2 = FontBoxIsBaseFont(*this) ? -1 : AddString(font);
  if (draw && Painter) {
    Painter->SetDrawPen(color, 0, 0);
    const std::string storedFont = ElementString(Elements[i].Str2);
    Elements[i].Drawn = Painter->DrawTextElement(x, y, angle, height, text, storedFont, slant != 0) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddMultiText(int32_t color, double x, double y, double angle, double height,
                                const std::string& text, const std::string& font, int align, int slant, bool draw) {
  if (RefusedText(text)) return -1;
  if (!AllFinite({x, y, angle, height})) return -1;
  int32_t longest, lines;
  MeasureLines(text, longest, lines);
  const int32_t i = NewElement(kMultiText, color, 0, 0);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, {x, y, angle, height, height});
  e.SetI32(40, longest);
  e.SetI32(44, lines);
  e.SetU8(48, static_cast<uint8_t>(align));
  e.SetU8(49, static_cast<uint8_t>(slant));
  e.Str1 = AddString(text);
  e.Str2 = FontBoxIsBaseFont(*this) ? -1 : AddString(font);
  if (draw && Painter) {
    Painter->SetDrawPen(color, 0, 0);
    const std::string storedFont = ElementString(Elements[i].Str2);
    Elements[i].Drawn =
        Painter->DrawMultiTextElement(x, y, angle, height, text, storedFont, longest, lines, align, slant != 0) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddArrowText(int32_t color, int32_t width, double tx, double ty, double px, double py,
                                const std::string& text, int term, int slant, bool draw) {
  const int32_t i = NewAnnotation(kArrowText, color, width, {tx, ty, px, py}, {term, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  e.Str1 = AddString(text);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddArrow1Line(int32_t color, int32_t width, double tx, double ty, double px, double py, int term,
                                 bool draw) {
  const int32_t i = NewAnnotation(kArrow1, color, width, {tx, ty, px, py}, {term});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddArrow2Line(int32_t color, int32_t width, double tx, double ty, double px, double py, double bx,
                                 double by, int term, bool draw) {
  const int32_t i = NewAnnotation(kArrow2, color, width, {tx, ty, px, py, bx, by}, {term});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddArrow3Line(int32_t color, int32_t width, double tx, double ty, double px, double py,
                                 double b1x, double b1y, double b2x, double b2y, int term, bool draw) {
  const int32_t i = NewAnnotation(kArrow3, color, width, {tx, ty, px, py, b1x, b1y, b2x, b2y}, {term});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddBalloon(int32_t color, int32_t width, double cx, double cy, double px, double py, double r,
                              const std::string& text, int term, int slant, bool draw) {
  const int32_t i = NewAnnotation(kBalloon, color, width, {cx, cy, px, py, r}, {term, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  e.Str1 = AddString(text);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddGeometricTolerance(int32_t color, int32_t width, double fx, double fy, double px, double py,
                                         double sx, double sy, const std::string& text, int term, int slant,
                                         bool draw) {
  const int characteristic = CurrentInputs().ToleranceImage - 20;
  const int32_t i = NewAnnotation(kGeoTolerance, color, width, {fx, fy, px, py, sx, sy}, {characteristic, term, slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  e.Str1 = AddString(text);
  if (draw) DrawNewAnnotation(i);
  return i;
}

// ------------------------------------------------------------------------ surface marks

int32_t TDocument::AddRoughnessSymbol(int32_t color, int32_t width, int markKind, double px, double py, double x1,
                                      double y1, double x2, double y2, bool draw) {
  const int32_t i = NewAnnotation(kRoughness, color, width, {px, py, x1, y1, x2, y2, 1.0}, {markKind, 0});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddFinishSymbol(int32_t color, int32_t width, int markKind, double px, double py, double x1,
                                   double y1, double x2, double y2, bool draw) {
  const int32_t i = NewAnnotation(kFinish, color, width, {px, py, x1, y1, x2, y2, 1.0}, {markKind, 0});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  const TWindowInputs in = CurrentInputs();
  e.Str1 = AddString(in.Finish);
  e.Str2 = AddString(in.FinishLow);
  e.Str3 = AddString(in.FinishHigh);
  if (draw) DrawNewAnnotation(i);
  return i;
}
