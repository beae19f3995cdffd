#include "platform/Sheet.h"

namespace platform {

void SheetRecorder::Add(Code code, std::initializer_list<int32_t> args, bool paints) {
  Op op{code, {0, 0, 0, 0, 0, 0, 0, 0}};
  int i = 0;
  for (int32_t v : args) op.a[i++] = v;
  ops_.push_back(op);
  if (paints) ++paints_;
}

void SheetRecorder::SetPenColour(Colour c) {
  Canvas::SetPenColour(c);
  Add(kPenColour, {int32_t(c & 0xFFFFFF)}, false);
}
void SheetRecorder::SetPenWidth(int32_t w) {
  Canvas::SetPenWidth(w);
  Add(kPenWidth, {w}, false);
}
void SheetRecorder::SetPenStyle(PenStyle s) {
  Canvas::SetPenStyle(s);
  Add(kPenStyle, {int32_t(s)}, false);
}
void SheetRecorder::SetPenMode(PenMode m) {
  Canvas::SetPenMode(m);
  Add(kPenMode, {int32_t(m)}, false);
}
void SheetRecorder::SetBrushColour(Colour c) {
  Canvas::SetBrushColour(c);
  Add(kBrushColour, {int32_t(c & 0xFFFFFF)}, false);
}
void SheetRecorder::SetBrushStyle(BrushStyle s) {
  Canvas::SetBrushStyle(s);
  Add(kBrushStyle, {int32_t(s)}, false);
}
void SheetRecorder::SetFont(const FontSpec& f) {
  Canvas::SetFont(f);
  // Consecutive texts mostly share their font: keep one copy of a repeated one.
  if (fonts_.empty() || !(fonts_.back() == f)) fonts_.push_back(f);
  Add(kFont, {int32_t(fonts_.size() - 1)}, false);
}
void SheetRecorder::SetFontColour(Colour c) {
  Canvas::SetFontColour(c);
  Add(kFontColour, {int32_t(c & 0xFFFFFF)}, false);
}
void SheetRecorder::SetTextAlign(HAlign h, VAlign v) {
  Canvas::SetTextAlign(h, v);
  Add(kTextAlign, {int32_t(h), int32_t(v)}, false);
}
void SheetRecorder::SetTextOpaque(bool opaque) {
  Canvas::SetTextOpaque(opaque);
  Add(kTextOpaque, {opaque ? 1 : 0}, false);
}
void SheetRecorder::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas::SetClipRect(x1, y1, x2, y2);
  Add(kClip, {x1, y1, x2, y2}, false);
}
void SheetRecorder::ClearClipRect() {
  Canvas::ClearClipRect();
  Add(kNoClip, {}, false);
}
void SheetRecorder::MoveTo(int32_t x, int32_t y) {
  Canvas::MoveTo(x, y);
  Add(kMoveTo, {x, y}, false);
}
void SheetRecorder::LineTo(int32_t x, int32_t y) {
  Canvas::LineTo(x, y);
  Add(kLineTo, {x, y}, true);
}
void SheetRecorder::Polyline(const std::vector<DevPoint>& pts) {
  points_.push_back(pts);
  Add(kPolyline, {int32_t(points_.size() - 1)}, true);
}
void SheetRecorder::Polygon(const std::vector<DevPoint>& pts) {
  points_.push_back(pts);
  Add(kPolygon, {int32_t(points_.size() - 1)}, true);
}
void SheetRecorder::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Add(kRectangle, {x1, y1, x2, y2}, true); }
void SheetRecorder::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Add(kFillRect, {x1, y1, x2, y2}, true); }
void SheetRecorder::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Add(kEllipse, {x1, y1, x2, y2}, true); }
void SheetRecorder::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                        int32_t ey) {
  Add(kArc, {x1, y1, x2, y2, sx, sy, ex, ey}, true);
}
void SheetRecorder::SetPixel(int32_t x, int32_t y, Colour c) { Add(kPixel, {x, y, int32_t(c & 0xFFFFFF)}, true); }
void SheetRecorder::TextOut(int32_t x, int32_t y, const std::string& text) {
  strings_.push_back(text);
  Add(kText, {x, y, int32_t(strings_.size() - 1)}, true);
}
DevSize SheetRecorder::TextExtent(const std::string& text) {
  int32_t h = font_.height < 0 ? -font_.height : font_.height;
  return {int32_t(text.size()) * h / 2, h};
}
void SheetRecorder::StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight,
                                   int32_t x, int32_t y, int32_t w, int32_t h) {
  strings_.push_back(path);
  Add(kPicture, {int32_t(strings_.size() - 1), int32_t(kind), srcWidth, srcHeight, x, y, w, h}, true);
}

void SheetRecorder::Replay(Canvas& t) const {
  PictureSink* sink = dynamic_cast<PictureSink*>(&t);
  for (const Op& op : ops_) {
    const int32_t* a = op.a;
    switch (op.code) {
      case kPenColour: t.SetPenColour(Colour(a[0])); break;
      case kPenWidth: t.SetPenWidth(a[0]); break;
      case kPenStyle: t.SetPenStyle(PenStyle(a[0])); break;
      case kPenMode: t.SetPenMode(PenMode(a[0])); break;
      case kBrushColour: t.SetBrushColour(Colour(a[0])); break;
      case kBrushStyle: t.SetBrushStyle(BrushStyle(a[0])); break;
      case kFont: t.SetFont(fonts_[size_t(a[0])]); break;
      case kFontColour: t.SetFontColour(Colour(a[0])); break;
      case kTextAlign: t.SetTextAlign(HAlign(a[0]), VAlign(a[1])); break;
      case kTextOpaque: t.SetTextOpaque(a[0] != 0); break;
      case kClip: t.SetClipRect(a[0], a[1], a[2], a[3]); break;
      case kNoClip: t.ClearClipRect(); break;
      case kMoveTo: t.MoveTo(a[0], a[1]); break;
      case kLineTo: t.LineTo(a[0], a[1]); break;
      case kPolyline: t.Polyline(points_[size_t(a[0])]); break;
      case kPolygon: t.Polygon(points_[size_t(a[0])]); break;
      case kRectangle: t.Rectangle(a[0], a[1], a[2], a[3]); break;
      case kFillRect: t.FillRect(a[0], a[1], a[2], a[3]); break;
      case kEllipse: t.Ellipse(a[0], a[1], a[2], a[3]); break;
      case kArc: t.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
      case kPixel: t.SetPixel(a[0], a[1], Colour(a[2])); break;
      case kText: t.TextOut(a[0], a[1], strings_[size_t(a[2])]); break;
      case kPicture:
        if (sink) sink->StretchPicture(strings_[size_t(a[0])], PictureKind(a[1]), a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
    }
  }
}

}  // namespace platform
