#pragma once
// RasterCanvas: a Canvas that paints into a 32-bit pixel buffer (0xFFRRGGBB per pixel, the
// layout of an RGB32 image) with its own rasteriser, so that every convention of the canvas
// interface holds to the pixel: ends of one-pixel lines left out, boxes without their right
// and bottom edges, round caps on wide pens, each pixel painted once per call (not-XOR
// drawing undoes itself), and clipping done arithmetically before any pixel is walked, so a
// line whose ends lie billions of pixels away costs no more than its visible part.
//
// Texts need a font engine: a subclass supplies their pixels through RenderTextMask
// (QImageCanvas does so with Qt); here texts draw nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/RunMemo.h"

namespace platform {

// Sets a pen position with one store (what MoveTo and LineTo set): the drawing code reads it
// back whole right after a move, and a read of a value written in two halves waits until both
// have left the store queue.
inline void StorePenPos(DevPoint& pos, int32_t x, int32_t y) {
  static_assert(sizeof(DevPoint) == sizeof(uint64_t));
  const uint32_t half[2] = {uint32_t(x), uint32_t(y)};
  uint64_t whole;
  std::memcpy(&whole, half, sizeof whole);
  std::memcpy(&pos, &whole, sizeof whole);
}

class RasterCanvas : public Canvas {
 public:
  RasterCanvas() = default;
  // strideBytes: bytes from one row to the next (at least width * 4).
  RasterCanvas(uint32_t* pixels, int32_t width, int32_t height, int32_t strideBytes) {
    Attach(pixels, width, height, strideBytes);
  }
  void Attach(uint32_t* pixels, int32_t width, int32_t height, int32_t strideBytes);
  uint32_t* Pixels() const { return pixels_; }
  int32_t StrideBytes() const { return stride_ * 4; }

  // Limits all drawing to the rows y1..y2-1 besides the clip rectangle: a canvas that draws one
  // band of a surface whose other bands other canvases draw at the same time. Every shape is
  // painted as it would be on the whole surface and cut to the band, pixel for pixel (a dash
  // pattern runs on across the band's edges, a text is laid out as on the whole surface).
  void SetBand(int32_t y1, int32_t y2) {
    bandOn_ = true;
    band_[0] = y1, band_[1] = y2;
  }
  // Takes pen, brush, font, text settings, clip rectangle, pen position and the position in the
  // pen's style pattern from another canvas (not its pixels, band or damage).
  void CopyStateFrom(const RasterCanvas& other);
  // Marks the canvas painted (as any drawing does): a drawing made on its pixels by others.
  void MarkDamaged() { Damage(); }
  // Where the style pattern of `pen` is after a run of lines `steps` pixels long drawn from
  // `phase` (0 for a pattern-less pen), as LineTo counts it.
  static int NextStylePhase(const PenState& pen, int phase, uint64_t steps);
  // The position in the pen's style pattern, and both it and the pen position at once (a
  // canvas that takes over where another left off).
  int StylePhase() const { return stylePhase_; }
  void Place(DevPoint pos, int stylePhase) {
    pos_ = pos;
    stylePhase_ = stylePhase;
  }

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  // The same pixels as LineTo to each point (a subclass that changes LineTo changes this too).
  void PolyLineTo(const DevPoint* pts, size_t count) override;
  void Polyline(const std::vector<DevPoint>& pts) override;
  void Polygon(const std::vector<DevPoint>& pts) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
           int32_t ey) override;
  void SetPixel(int32_t x, int32_t y, Colour c) override;
  Colour GetPixel(int32_t x, int32_t y) const override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y, int32_t w,
                     int32_t h) override;

  // The points of an ellipse or arc outline, made once by whoever draws it for several band
  // canvases: the offsets a cos t and b sin t from parameter t0 to t1 (see OutlineOffsets),
  // with the values they were made for. A canvas uses them only where its own shape has
  // exactly these values, so a wrong run can cost time but never a pixel.
  // roundedOnly: made for a one-pixel pen, whose outline only rounds its points to pixels
  // (see OutlineOffsets); taken only by a canvas drawing with such a pen.
  struct OutlineRun {
    double a = 0, b = 0, t0 = 0, t1 = 0;
    bool closed = false;
    const double* data = nullptr;
    size_t count = 0;
    bool roundedOnly = false;
  };
  // The run the next Ellipse or Arc may take its outline from (null: none); used once.
  void OfferOutline(const OutlineRun* run) { offered_ = run; }
  // The half axes and parameters the outline of Ellipse(x1, y1, x2, y2) and of Arc(...) is
  // made for; false when the shape paints no outline points (empty box).
  static bool EllipseShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double& cx, double& cy, double& a,
                           double& b);
  static bool ArcShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                       double& cx, double& cy, double& a, double& b, double& t0, double& t1);
  // Whether ArcShape keeps the parameters it made (per thread, by the whole numbers they come
  // from) and takes a whole turn's end from its start; off, each is made from the angles
  // every time (for tests that hold both ways side by side).
  static inline bool KeepArcParameters = true;
  // Arc(x1, y1, x2, y2, sx, sy, ex, ey) for a caller that has made its shape already: the
  // values ArcShape gave for it where it answered true (the same pixels, without the angles
  // made again).
  struct ArcValues {
    double cx = 0, cy = 0, a = 0, b = 0, t0 = 0, t1 = 0;
  };
  void ShapedArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ArcValues& shape);
  // Makes the outline offsets for a, b, t0..t1 into `memo` (kept there under these values),
  // as every canvas makes them; `memo` may forget older runs to make room. roundedOnly: for a
  // one-pixel pen, whose points are only rounded to pixels; such a run may differ from the
  // other in the last bits of its values, never in the pixels they round to.
  static RunMemo<5>::Run OutlineOffsets(RunMemo<5>& memo, double a, double b, double t0, double t1, bool closed,
                                        bool roundedOnly = false);
  // Whether v (below 2^50 in size) lies within tol of a multiple of one half: the outline
  // points of a one-pixel pen too near a rounding edge to be turned from an anchor.
  static bool NearHalf(double v, double tol);
  // Whether OutlineOffsets may forget or move runs of `memo` for the values given (so that
  // whoever reads them elsewhere must be done first).
  static bool OutlineWouldForget(const RunMemo<5>& memo, double a, double b, double t0, double t1, bool closed,
                                 bool roundedOnly = false);

  // The rows top..bottom - 1 that TextOut(x, y, text) can paint at most, when that is known
  // without painting it; false when it is not.
  virtual bool TextRows(int32_t x, int32_t y, const std::string& text, int32_t& top, int32_t& bottom) {
    return false;
  }
  // The text as this canvas keeps it rendered in the current font and alignment, with the rows
  // of TextRows; null (and no rows) when it is not kept. A canvas of the same kind set to the
  // same font and alignment paints it with KeptTextOut as TextOut(x, y, text) would, without
  // finding or rendering it again. It stays valid until ForgetTexts, which a canvas does
  // itself only when TextsFull() (so whoever holds kept texts elsewhere calls ForgetTexts
  // first, once they are painted).
  virtual const void* KeptTextAt(int32_t x, int32_t y, const std::string& text, int32_t& top, int32_t& bottom) {
    return nullptr;
  }
  // KeptTextAt for runs of one text (Canvas::TextRuns) in turn, from the first, each run's
  // answer in out[i]; stops after the first run that leaves TextsFull() true, so that the texts
  // can be forgotten before the next. Gives how many runs it answered (at least one when n > 0).
  struct KeptRun {
    const void* kept;
    int32_t top, bottom;
  };
  virtual size_t KeptRunsAt(std::string_view text, const TextRun* runs, size_t n, KeptRun* out) {
    std::string one;
    for (size_t i = 0; i < n; ++i) {
      KeptRun& k = out[i];
      k = {nullptr, 0, 0};
      if (runs[i].len) {
        one.assign(text.data() + runs[i].at, runs[i].len);
        k.kept = KeptTextAt(runs[i].x, runs[i].y, one, k.top, k.bottom);
      }
      if (TextsFull()) return i + 1;
    }
    return n;
  }
  virtual bool TextsFull() const { return false; }
  virtual void ForgetTexts() {}
  void KeptTextOut(int32_t x, int32_t y, const void* kept);

  // Told once when something is painted after ClearDamage (a window schedules its repaint).
  void SetDamageHandler(std::function<void()> handler) { onDamage_ = std::move(handler); }
  void ClearDamage() { damaged_ = false; }
  bool Damaged() const { return damaged_; }
  // Whether a short wide line wholly inside the clip box paints its rows without testing each
  // against the box (on unless a test compares it with the tested rows).
  void SetWholeCapsules(bool on) { wholeCapsules_ = on; }

  // One horizontal run of pixels, x0..x1 inclusive.
  struct Span {
    int32_t y, x0, x1;
  };

  // Pixels of a rendered text: a coverage mask (non-zero = ink) of a rectangle of the
  // surface, and the corners of the text's cell (for opaque texts), in device units.
  struct TextMask {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> ink;
    double cell[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // A renderer that keeps rendered texts may point at its own rows instead of filling
    // `ink`: row j of the mask starts at rows + j * stride. Null: the rows are `ink`.
    const uint8_t* rows = nullptr;
    size_t stride = 0;
    // Or it may hand the ink as runs of pixels, each moved by (runDx, runDy) onto the surface
    // (then only the clip box limits them).
    const Span* runs = nullptr;
    size_t runCount = 0;
    int32_t runDx = 0, runDy = 0;
  };

 protected:
  // Renders a text as TextOut places it, limited to the rectangle (x1, y1)-(x2, y2) of the
  // surface (clip box, right and bottom outside); false when there is nothing to paint.
  virtual bool RenderTextMask(int32_t x, int32_t y, const std::string& text, int32_t x1, int32_t y1,
                              int32_t x2, int32_t y2, TextMask& mask) {
    return false;
  }

  // The kept text that the TextOut being painted paints (from KeptTextOut); null: its own.
  const void* OfferedText() const { return offeredText_; }

  void Damage() {
    if (damaged_) return;
    damaged_ = true;
    if (onDamage_) onDamage_();
  }
  // The clip box: the clip rectangle within the surface (and the band), right and bottom
  // outside. (Inline: every line a band draws asks for it.)
  void ClipBox(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    SurfaceClipBox(x1, y1, x2, y2);
    if (bandOn_) {
      y1 = std::max(y1, band_[0]);
      y2 = std::min(y2, band_[1]);
    }
  }
  // The same without the band.
  void SurfaceClipBox(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    x1 = 0, y1 = 0, x2 = width_, y2 = height_;
    if (clipOn_) {
      x1 = std::max(x1, std::min(clip_[0], clip_[2]));
      y1 = std::max(y1, std::min(clip_[1], clip_[3]));
      x2 = std::min(x2, std::max(clip_[0], clip_[2]));
      y2 = std::min(y2, std::max(clip_[1], clip_[3]));
    }
  }

 private:
  void PaintSpans(const std::vector<Span>& spans, Colour c, PenMode mode);
  // One line of a one-pixel pen from `from` to `to` within the box (right and bottom
  // outside); the style pattern runs on from stylePhase_.
  void ThinLine(DevPoint from, DevPoint to, const int32_t box[4]);
  // One line of a wider pen: its capsule.
  void WideLine(DevPoint from, DevPoint to, const int32_t box[4]);
  void PaintSpan(int32_t y, int32_t x0, int32_t x1, uint32_t pix, bool notXor);
  // Outline of a shape given by vertices in pixel coordinates (pixel centres at whole
  // numbers), as sorted, merged spans; one-pixel pens walk the vertices rounded, with the
  // style pattern starting at `phase` and running on.
  std::vector<Span> OutlineSpans(const std::vector<double>& xy, bool closed, int& phase) const;
  // Paints that outline with the pen (style pattern from its start).
  void PaintOutline(const std::vector<double>& xy, bool closed);
  // Paints the outline of an ellipse (centre, half axes, parameters t0 to t1) with the pen.
  void PaintEllipseOutline(double cx, double cy, double a, double b, double t0, double t1, bool closed);

  // stepOffsets_ made for the stride.
  const ptrdiff_t* StepOffsets();
  // Whether an arc in the box x1, y1, x2, y2 can paint anything (marking the canvas painted).
  bool ArcReaches(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The outline offsets for a shape: the offered run when it was made for these values, or
  // this thread's memo.
  RunMemo<5>::Run OffsetsFor(double a, double b, double t0, double t1, bool closed);

  const OutlineRun* offered_ = nullptr;
  const void* offeredText_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int32_t width_ = 0, height_ = 0, stride_ = 0;  // stride in pixels
  int stylePhase_ = 0;                           // position in the pen's style pattern
  std::vector<double> scratchXy_;                // outline points of arcs and ellipses, reused
  std::vector<int32_t> scratchInts_;             // the same rounded to pixels
  TextMask textMask_;                            // the pixels of the text being written, reused
  std::function<void()> onDamage_;
  // The offsets in the pixels of the pixels of each short step of a polyline (see
  // PolyLineTo), for the stride they were made for (the least value: not made).
  ptrdiff_t stepOffsets_[81 * 4] = {};
  ptrdiff_t stepStride_ = PTRDIFF_MIN;
  bool damaged_ = false;
  bool wholeCapsules_ = true;
  bool bandOn_ = false;
  int32_t band_[2] = {0, 0};
};

}  // namespace platform
