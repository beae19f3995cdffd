// The adders: the one way commands, importers and scripts create elements. Each checks its
// own input, takes a slot, fills the record and, when asked, has the view's painter draw the
// new element (without a painter nothing shows and Drawn stays 0, as the slot is zeroed).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>

#include "base/Config.h"
#include "document/Document.h"
#include "document/DoorRule.h"
#include "document/Geometry.h"
#include "document/ZU8.h"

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

int32_t TDocument::AddPoint(const TPen& pen, const TPointDesc& d, bool draw) {
  if (!AllFinite({d.X, d.Y})) return -1;
  const int32_t i = NewElement(kPoint, pen.Color, 0, 1);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {d.X, d.Y});
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, 0, 1);
    Elements[i].Drawn = Painter->DrawWorldPoint(d.X, d.Y) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddLine(const TPen& pen, const TLineDesc& d, bool draw) {
  if (!AllFinite({d.X1, d.Y1, d.X2, d.Y2})) return -1;
  if (PointDistance(d.X1, d.Y1, d.X2, d.Y2) < 0.0001) return -1;
  const int32_t i = NewElement(kLine, pen.Color, pen.LineType, pen.Width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {d.X1, d.Y1, d.X2, d.Y2});
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, pen.LineType, pen.Width);
    Elements[i].Drawn = Painter->DrawWorldLine(d.X1, d.Y1, d.X2, d.Y2) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddCircle(const TPen& pen, const TCircleDesc& d, bool draw) {
  if (!AllFinite({d.Cx, d.Cy, d.R})) return -1;
  const int32_t i = NewElement(kCircle, pen.Color, pen.LineType, pen.Width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {d.Cx, d.Cy, d.R, 0.0, geom::kTwoPi});
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, pen.LineType, pen.Width);
    Elements[i].Drawn = Painter->DrawWorldArc(d.Cx, d.Cy, d.R, 0.0, geom::kTwoPi) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddArc(const TPen& pen, const TArcDesc& d, bool draw) {
  if (!AllFinite({d.Cx, d.Cy, d.R, d.Start, d.End})) return -1;
  double start = d.Start, end = d.End;
  NormalizeArcAngles(start, end);
  // A sweep of many turns stays beyond the folding above: it is capped at one turn.
  if (!door::FoldAngles(start, end)) return -1;
  const int32_t i = NewElement(kArc, pen.Color, pen.LineType, pen.Width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {d.Cx, d.Cy, d.R, start, end});
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, pen.LineType, pen.Width);
    Elements[i].Drawn = Painter->DrawWorldArc(d.Cx, d.Cy, d.R, start, end) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddSymbol(const TSymbolDesc& d, bool draw) {
  if (!AllFinite({d.X, d.Y, d.Angle, d.Scale})) return -1;
  const int32_t i = NewElement(kSymbol, 0, 0, 0);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {d.X, d.Y, d.Angle, d.Scale});
  Elements[i].Str1 = AddString(d.File);
  if (draw && Painter) {
    Painter->SetDrawPen(0, 0, 0);
    Painter->SymbolToDisplayList(d.X, d.Y, d.Angle, d.Scale, d.File, 0);
    Elements[i].Drawn = Painter->DrawDisplayList() ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddEllipse(const TPen& pen, const TEllipseDesc& d, bool draw) {
  if (!AllFinite({d.Cx, d.Cy, d.Rotation, d.Major, d.Minor, d.Start, d.End})) return -1;
  double start = d.Start, end = d.End;
  if (!door::FoldAngles(start, end)) return -1;
  const int32_t i = NewElement(kEllipse, pen.Color, pen.LineType, pen.Width);
  if (i < 0) return -1;
  SetDoubles(Elements[i], {d.Cx, d.Cy, d.Rotation, d.Major, d.Minor, start, end});
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, pen.LineType, pen.Width);
    Elements[i].Drawn = Painter->DrawWorldEllipse(d.Cx, d.Cy, d.Rotation, d.Major, d.Minor, start, end) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddSpline(const TPen& pen, const TSplineDesc& d, bool draw) {
  const tgDPoint* points = d.Points;
  const int32_t count = d.Count;
  // A block holds 100 points: more would run past it.
  if (count < 0 || count > 100 || (count > 0 && points == nullptr)) return -1;
  for (int32_t k = 0; k < count; ++k)
    if (!AllFinite({points[k].x, points[k].y})) return -1;
  try {
    CurveBlocks.reserve(1, size_t(count));
  } catch (const std::exception&) {
    ShowDbMemoryError();
    return -1;
  }
  const int32_t i = NewElement(kCurve, pen.Color, pen.LineType, pen.Width);
  if (i < 0) return -1;
  const int32_t block = CurveBlocks.Add(points, count);  // cannot throw after the reserve
  tgDrawBase& e = Elements[i];
  e.SetI32(0, block);
  e.SetI32(4, count);
  e.SetU8(8, d.Closed ? 1 : 0);
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, pen.LineType, pen.Width);
    Elements[i].Drawn = Painter->DrawCurveElement(block, count, d.Closed) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddHatch(const TPen& pen, const THatchDesc& d, bool draw) {
  const std::span<const tgP2> segments = d.Segments;
  if (segments.size() > static_cast<size_t>(INT32_MAX)) return -1;
  for (const tgP2& s : segments)
    if (!AllFinite({s.x1, s.y1, s.x2, s.y2})) return -1;
  tgP2Array copy;
  try {
    copy.assign(segments.begin(), segments.end());
  } catch (const std::bad_alloc&) {
    ShowDbMemoryError();
    return -1;
  }
  if (!ReserveOne(HatchLists)) {
    ShowDbMemoryError();
    return -1;
  }
  const int32_t i = NewElement(kHatch, pen.Color, pen.LineType, pen.Width);
  if (i < 0) return -1;
  const int32_t list = static_cast<int32_t>(HatchLists.size());
  HatchLists.push_back(std::move(copy));
  tgDrawBase& e = Elements[i];
  e.SetI32(0, list);
  e.SetI32(4, static_cast<int32_t>(segments.size()));
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, pen.LineType, pen.Width);
    // Recorded like every other kind, so the hover search sees a hatch drawn just now.
    Elements[i].Drawn = Painter->DrawHatchElement(list) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddPicture(const TPictureDesc& d, bool draw) {
  if (!AllFinite({d.X1, d.Y1, d.X2, d.Y2})) return -1;
  const int32_t i = NewElement(kPicture, 26, 0, 1);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, {d.X1, d.Y1, d.X2, d.Y2});
  e.SetI32(32, d.Dpi);
  e.SetI32(36, d.PixelWidth);
  e.SetI32(40, d.PixelHeight);
  e.Str1 = AddString(d.Path);
  if (draw && Painter) {
    Painter->SetDrawPen(26, 0, 1);
    Elements[i].Drawn = Painter->DrawImageElement(d.X1, d.Y1, d.X2, d.Y2, d.PixelWidth, d.PixelHeight, d.Path) ? 1 : 0;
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

int32_t TDocument::AddLinearDim(const TPen& pen, const TLinearDimDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kDimLinear, pen.Color, pen.Width, {d.Px, d.Py, d.X1, d.Y1, d.X2, d.Y2, d.Direction},
                                  {d.Oblique, d.Term1, d.Term2, d.Hide1, d.Hide2, d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddDiameterDim(const TPen& pen, const TDiameterDimDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kDimDiameter, pen.Color, pen.Width, {d.Px, d.Py, d.Cx, d.Cy, d.R}, {d.Term1, d.Term2, d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddLeaderCircleDim(const TPen& pen, const TLeaderCircleDimDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kDimLeaderCircle, pen.Color, pen.Width, {d.Px, d.Py, d.Cx, d.Cy, d.R}, {d.Term1, d.Term2, d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddRadiusDim(const TPen& pen, const TRadiusDimDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kDimRadius, pen.Color, pen.Width, {d.Px, d.Py, d.Cx, d.Cy, d.R, d.StartDistance},
                                  {d.Term, d.Inner, d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddChamferDim(const TPen& pen, const TChamferDimDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kDimChamfer, pen.Color, pen.Width, {d.Px, d.Py, d.X1, d.Y1, d.X2, d.Y2}, {d.Term, d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddAngleDim(const TPen& pen, const TAngleDimDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kDimAngle, pen.Color, pen.Width, {d.Px, d.Py, d.Vx, d.Vy, d.Angle1, d.Angle2, d.Dist1, d.Dist2},
                    {d.Term1, d.Term2, d.Hide1, d.Hide2, d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddCoordinateDim(const TPen& pen, const TCoordinateDimDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kDimCoordinate, pen.Color, pen.Width, {d.Px, d.Py, d.Mx, d.My}, {d.Term, d.Slant});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  e.Str2 = AddString(d.Lower);
  e.Str3 = AddString(d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddBaselineDim(const TPen& pen, const TBaselineDimDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kDimBaseline, pen.Color, pen.Width, {d.Tx, d.Ty, d.Mx, d.My, d.Ex, d.Ey}, {d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddProgressiveDim(const TPen& pen, const TProgressiveDimDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kDimProgressive, pen.Color, pen.Width, {d.Tx, d.Ty, d.Mx, d.My, d.Ex, d.Ey}, {d.Slant});
  if (i < 0) return -1;
  SetDimTexts(Elements[i], d.Value, d.Lower, d.Upper);
  if (draw) DrawNewAnnotation(i);
  return i;
}

// ------------------------------------------------------------------------ texts and notes

int32_t TDocument::AddText(const TPen& pen, const TTextDesc& d, bool draw) {
  if (RefusedText(d.Text)) return -1;
  if (!AllFinite({d.X, d.Y, d.Angle, d.Height})) return -1;
  const int32_t i = NewElement(kText, pen.Color, 0, 0);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, {d.X, d.Y, d.Angle, d.Height});
  e.SetU8(32, static_cast<uint8_t>(d.Slant));
  e.Str1 = AddString(d.Text);
  e.Str2 = FontBoxIsBaseFont(*this) ? -1 : AddString(d.Font);
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, 0, 0);
    const std::string storedFont = ElementString(Elements[i].Str2);
    Elements[i].Drawn = Painter->DrawTextElement(d.X, d.Y, d.Angle, d.Height, d.Text, storedFont, d.Slant != 0) ? 1 : 0;
  }
  return i;
}

int32_t TDocument::AddMultiText(const TPen& pen, const TMultiTextDesc& d, bool draw) {
  if (RefusedText(d.Text)) return -1;
  if (!AllFinite({d.X, d.Y, d.Angle, d.Height})) return -1;
  int32_t longest, lines;
  MeasureLines(d.Text, longest, lines);
  const int32_t i = NewElement(kMultiText, pen.Color, 0, 0);
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  SetDoubles(e, {d.X, d.Y, d.Angle, d.Height, d.Height});
  e.SetI32(40, longest);
  e.SetI32(44, lines);
  e.SetU8(48, static_cast<uint8_t>(d.Align));
  e.SetU8(49, static_cast<uint8_t>(d.Slant));
  e.Str1 = AddString(d.Text);
  if (d.Text.size() > size_t(kZu8MaxStringBytes)) {
    // The text was cut where it came in: its lines are those it kept.
    MeasureLines(ElementString(e.Str1), longest, lines);
    e.SetI32(40, longest);
    e.SetI32(44, lines);
  }
  e.Str2 = FontBoxIsBaseFont(*this) ? -1 : AddString(d.Font);
  if (draw && Painter) {
    Painter->SetDrawPen(pen.Color, 0, 0);
    const std::string storedFont = ElementString(Elements[i].Str2);
    Elements[i].Drawn = Painter->DrawMultiTextElement(d.X, d.Y, d.Angle, d.Height, d.Text, storedFont, longest, lines,
                                                      d.Align, d.Slant != 0)
                            ? 1
                            : 0;
  }
  return i;
}

int32_t TDocument::AddArrowText(const TPen& pen, const TArrowTextDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kArrowText, pen.Color, pen.Width, {d.Tx, d.Ty, d.Px, d.Py}, {d.Term, d.Slant});
  if (i < 0) return -1;
  Elements[i].Str1 = AddString(d.Text);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddArrow1Line(const TPen& pen, const TArrow1LineDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kArrow1, pen.Color, pen.Width, {d.Tx, d.Ty, d.Px, d.Py}, {d.Term});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddArrow2Line(const TPen& pen, const TArrow2LineDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kArrow2, pen.Color, pen.Width, {d.Tx, d.Ty, d.Px, d.Py, d.Bx, d.By}, {d.Term});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddArrow3Line(const TPen& pen, const TArrow3LineDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kArrow3, pen.Color, pen.Width, {d.Tx, d.Ty, d.Px, d.Py, d.B1x, d.B1y, d.B2x, d.B2y}, {d.Term});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddBalloon(const TPen& pen, const TBalloonDesc& d, bool draw) {
  const int32_t i = NewAnnotation(kBalloon, pen.Color, pen.Width, {d.Cx, d.Cy, d.Px, d.Py, d.R}, {d.Term, d.Slant});
  if (i < 0) return -1;
  Elements[i].Str1 = AddString(d.Text);
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddGeometricTolerance(const TPen& pen, const TGeometricToleranceDesc& d, bool draw) {
  const int characteristic = CurrentInputs().ToleranceImage - 20;
  const int32_t i = NewAnnotation(kGeoTolerance, pen.Color, pen.Width, {d.Fx, d.Fy, d.Px, d.Py, d.Sx, d.Sy},
                                  {characteristic, d.Term, d.Slant});
  if (i < 0) return -1;
  Elements[i].Str1 = AddString(d.Text);
  if (draw) DrawNewAnnotation(i);
  return i;
}

// ------------------------------------------------------------------------ surface marks

int32_t TDocument::AddRoughnessSymbol(const TPen& pen, const TRoughnessDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kRoughness, pen.Color, pen.Width, {d.Px, d.Py, d.X1, d.Y1, d.X2, d.Y2, 1.0}, {d.MarkKind, 0});
  if (i < 0) return -1;
  if (draw) DrawNewAnnotation(i);
  return i;
}

int32_t TDocument::AddFinishSymbol(const TPen& pen, const TFinishDesc& d, bool draw) {
  const int32_t i =
      NewAnnotation(kFinish, pen.Color, pen.Width, {d.Px, d.Py, d.X1, d.Y1, d.X2, d.Y2, 1.0}, {d.MarkKind, 0});
  if (i < 0) return -1;
  tgDrawBase& e = Elements[i];
  const TWindowInputs in = CurrentInputs();
  e.Str1 = AddString(in.Finish);
  e.Str2 = AddString(in.FinishLow);
  e.Str3 = AddString(in.FinishHigh);
  if (draw) DrawNewAnnotation(i);
  return i;
}
