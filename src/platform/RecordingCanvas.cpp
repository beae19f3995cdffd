/*
 * Turns calls on the canvas into entries of `calls`, which tests then read back. A state setter
 * first passes its value to the Canvas base class and then calls Record, which copies the pen,
 * brush and font held there into the new entry. Drawing calls leave their arguments behind and
 * paint no pixels. Count, Of, Drawing and Dump only read the list, which grows until Clear empties
 * it.
 */
#include "platform/RecordingCanvas.h"

#include <algorithm>

#include "platform/Picture.h"

namespace platform {

// The initialiser follows the field order of Call, so the two must change together. Pen, brush and
// font are read here, so a setter that recorded before calling its base would store the old state.
// Alignment, opacity and clip rectangle are not in the snapshot; they show only in the arguments
// of their own entries.
void RecordingCanvas::Record(std::string op, std::vector<int64_t> args, std::string text) {
  calls.push_back({std::move(op), std::move(args), std::move(text), pen_, brush_, font_, fontColour_});
}

void RecordingCanvas::SetPenColour(Colour c) {
  Canvas::SetPenColour(c);
  Record("SetPenColour", {int64_t(c)});
}
void RecordingCanvas::SetPenWidth(int32_t w) {
  Canvas::SetPenWidth(w);
  Record("SetPenWidth", {w});
}
void RecordingCanvas::SetPenStyle(PenStyle s) {
  Canvas::SetPenStyle(s);
  Record("SetPenStyle", {int64_t(s)});
}
void RecordingCanvas::SetPenMode(PenMode m) {
  Canvas::SetPenMode(m);
  Record("SetPenMode", {int64_t(m)});
}
void RecordingCanvas::SetBrushColour(Colour c) {
  Canvas::SetBrushColour(c);
  Record("SetBrushColour", {int64_t(c)});
}
void RecordingCanvas::SetBrushStyle(BrushStyle s) {
  Canvas::SetBrushStyle(s);
  Record("SetBrushStyle", {int64_t(s)});
}
void RecordingCanvas::SetFont(const FontSpec& f) {
  Canvas::SetFont(f);
  // The three flags become 0 or 1 after the sizes, and the face travels as the entry's text.
  Record("SetFont", {f.height, f.width, f.escapement, f.italic, f.bold, f.underline}, f.face);
}
void RecordingCanvas::SetFontColour(Colour c) {
  Canvas::SetFontColour(c);
  Record("SetFontColour", {int64_t(c)});
}
void RecordingCanvas::SetTextAlign(HAlign h, VAlign v) {
  Canvas::SetTextAlign(h, v);
  Record("SetTextAlign", {int64_t(h), int64_t(v)});
}
void RecordingCanvas::SetTextOpaque(bool opaque) {
  Canvas::SetTextOpaque(opaque);
  Record("SetTextOpaque", {opaque});
}
void RecordingCanvas::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas::SetClipRect(x1, y1, x2, y2);
  Record("SetClipRect", {x1, y1, x2, y2});
}
void RecordingCanvas::ClearClipRect() {
  Canvas::ClearClipRect();
  Record("ClearClipRect", {});
}
void RecordingCanvas::MoveTo(int32_t x, int32_t y) {
  Canvas::MoveTo(x, y);
  Record("MoveTo", {x, y});
}
void RecordingCanvas::LineTo(int32_t x, int32_t y) {
  Canvas::LineTo(x, y);
  Record("LineTo", {x, y});
}
void RecordingCanvas::Polyline(const std::vector<DevPoint>& pts) {
  std::vector<int64_t> a;
  // Points (1,2) and (3,4) give the arguments 1 2 3 4; an empty list still records a call, with
  // none.
  for (const auto& p : pts) a.push_back(p.x), a.push_back(p.y);
  Record("Polyline", std::move(a));
}
void RecordingCanvas::Polygon(const std::vector<DevPoint>& pts) {
  std::vector<int64_t> a;
  for (const auto& p : pts) a.push_back(p.x), a.push_back(p.y);
  Record("Polygon", std::move(a));
}
void RecordingCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Record("Rectangle", {x1, y1, x2, y2});
}
void RecordingCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Record("FillRect", {x1, y1, x2, y2});
}
void RecordingCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Record("Ellipse", {x1, y1, x2, y2});
}
void RecordingCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                          int32_t ey) {
  Record("Arc", {x1, y1, x2, y2, sx, sy, ex, ey});
}
void RecordingCanvas::SetPixel(int32_t x, int32_t y, Colour c) { Record("SetPixel", {x, y, int64_t(c)}); }
void RecordingCanvas::TextOut(int32_t x, int32_t y, const std::string& text) { Record("TextOut", {x, y}, text); }
void RecordingCanvas::StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
                                    int32_t w, int32_t h) {
  // The pixels are not kept, so two pictures of equal size leave the same entry.
  Record("StretchPixels", {srcWidth, srcHeight, x, y, w, h, picture.width, picture.height});
}
DevSize RecordingCanvas::TextExtent(const std::string& text) {
  // Bytes count, not characters: "abc" is 24 wide, and a two-byte UTF-8 letter alone is 16.
  return {int32_t(text.size() * 8), font_.height};
}

int RecordingCanvas::Count(std::string_view op) const {
  int n = 0;
  for (const auto& c : calls) n += c.op == op;
  return n;
}

std::vector<RecordingCanvas::Call> RecordingCanvas::Of(std::string_view op) const {
  std::vector<Call> out;
  for (const auto& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<RecordingCanvas::Call> RecordingCanvas::Drawing() const {
  const auto drawing = [](const Call& c) {
    // Sorted by name: rfind from position 0 is a prefix test, and SetPixel is let back in because
    // it paints. MoveTo passes too. A state setter named without "Set" needs its own exclusion, as
    // ClearClipRect has.
    return (c.op.rfind("Set", 0) != 0 || c.op == "SetPixel") && c.op != "ClearClipRect";
  };
  // Counted first: a long recording is copied once, not moved again at every growth.
  std::vector<Call> out;
  out.reserve(size_t(std::count_if(calls.begin(), calls.end(), drawing)));
  for (const auto& c : calls)
    if (drawing(c)) out.push_back(c);
  return out;
}

std::string RecordingCanvas::Dump() const {
  std::string s;
  for (const auto& c : calls) {
    s += c.op;
    for (int64_t a : c.args) s += " " + std::to_string(a);
    // Quotes inside the text are not escaped.
    if (!c.text.empty()) s += " \"" + c.text + "\"";
    s += "\n";
  }
  return s;
}

}  // namespace platform
