#pragma once
// BandedCanvas: a canvas that spreads the painting of a long run of drawing (the full redraw
// of a large document) over threads. Each of a few worker threads owns a canvas on the same
// pixels, limited to its own band of rows. Every call is written as a compact command into
// the list of each band whose rows it can reach, preceded by whatever that band has not yet
// been told of the pen, brush, font, clip rectangle and pen position; each worker carries out
// its list in order. Lists are handed over in chunks as they fill, so the workers paint while
// the caller is still walking its elements; the chunks in flight are bounded in number and
// used again once carried out.
//
// A band canvas paints exactly the pixels of its band that the whole-surface canvas would
// (RasterCanvas::SetBand), so the picture is the one the target canvas would draw itself.
//
// Questions the caller asks while drawing (size, text extents, units) are answered at once by
// the target canvas, kept in the same font; a question about pixels (GetPixel) and pictures
// (StretchPixels, whose picture the caller frees on return) wait until the workers have
// caught up.
//
// Use: Begin() takes the target's state; draw; Flush() waits for the workers and leaves the
// target in the state the drawing left (pen position and pattern position included) and
// marked damaged. Nothing else may draw on the target in between. Not for use by more than
// one thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RasterCanvas.h"

namespace platform {

class BandedCanvas : public Canvas {
 public:
  using BandFactory = std::function<std::unique_ptr<RasterCanvas>()>;
  // bands: the number of worker threads and bands (at least 1); factory makes the canvas of
  // a band (of the target's kind, so that texts are rendered alike; it keeps the plain
  // setters of the canvas). Throws std::system_error when threads cannot be started.
  BandedCanvas(RasterCanvas& target, int bands, BandFactory factory);
  ~BandedCanvas() override;

  int Bands() const { return int(bands_.size()); }
  // Whether a short line within one band is written by the lean path (on by default; off, the
  // general one writes the very same commands: for tests that compare them).
  void SetLeanLines(bool on) { leanLines_ = on; }
  // Takes the target's surface and state; the drawing starts.
  void Begin();
  // Waits until all drawing has reached the pixels and hands the state back to the target.
  void Flush() override;

  int32_t Width() const override { return target_.Width(); }
  int32_t Height() const override { return target_.Height(); }
  double UnitsPerMm() const override { return target_.UnitsPerMm(); }

  void SetPenColour(Colour c) override;
  void SetPenWidth(int32_t w) override;
  void SetPenStyle(PenStyle s) override;
  void SetPenMode(PenMode m) override;
  void SetBrushColour(Colour c) override;
  void SetBrushStyle(BrushStyle s) override;
  void SetFont(const FontSpec& f) override;
  void SetFontColour(Colour c) override;
  void SetTextAlign(HAlign h, VAlign v) override;
  void SetTextOpaque(bool opaque) override;
  void SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void ClearClipRect() override;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void PolyLineTo(const DevPoint* pts, size_t count) override;
  void MovesAndLines(const DevPoint* pts, const uint8_t* moves, size_t count) override;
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
  void TextRuns(std::string_view text, const TextRun* runs, size_t n) override;
  DevSize TextExtent(const std::string& text) override { return target_.TextExtent(text); }
  void StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y, int32_t w,
                     int32_t h) override;

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0, room = 0;
  };
  // What a band canvas was last told (the caller's thread's only): the serial numbers of the
  // pen, the brush, the text settings, the clip rectangle and the pen position it was last
  // brought up to date with, and the values it was told.
  struct Told {
    uint64_t penSerial = 0, brushSerial = 0, textSerial = 0, place = 0;
    PenState pen;
    BrushState brush;
    uint64_t font = 0;  // fontSerial_
    Colour fontColour = 0;
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    bool opaque = false;
    uint64_t clip = 0;  // clipSerial_
  };
  struct Band {
    RasterCanvas* canvas = nullptr;  // made and owned by the band's thread
    std::thread thread;
    int32_t y1 = 0, y2 = 0;  // its rows
    double seconds = 0;      // processor time spent drawing since Begin
    Told told;
    Chunk* current = nullptr;  // being written
    // Under mutex_:
    std::deque<Chunk*> queue;  // handed over; the front is being carried out
    std::vector<Chunk*> free;
    size_t chunks = 0;  // made for the band
    std::vector<std::unique_ptr<Chunk>> owned;
    std::condition_variable work;  // its worker waits for chunks
  };

  // Shares the h rows of the surface out among the bands.
  void Split(int32_t h);
  // The bands whose rows lo..hi reach: first..last (first > last: none).
  void BandsOf(int64_t lo, int64_t hi, size_t& first, size_t& last) const {
    const int64_t h = int64_t(bandOfRow_.size());
    if (hi < 0 || lo >= h || lo > hi) {
      first = 1, last = 0;
      return;
    }
    first = bandOfRow_[size_t(lo < 0 ? 0 : lo)];
    last = bandOfRow_[size_t(hi >= h ? h - 1 : hi)];
  }
  // What a command needs told: the pen, the brush, the text settings (the clip rectangle
  // always), the pen position.
  enum Needs : unsigned { kPen = 1, kBrush = 2, kText = 4, kPlace = 8 };
  // Brings band b up to date with what a command needs.
  void Tell(Band& b, unsigned needs) {
    const Told& t = b.told;
    if (t.clip != clipSerial_ || ((needs & kPen) && t.penSerial != penSerial_) ||
        ((needs & kBrush) && t.brushSerial != brushSerial_) || ((needs & kText) && t.textSerial != textSerial_) ||
        ((needs & kPlace) && t.place != placeSerial_))
      TellChanges(b, needs);
  }
  void TellChanges(Band& b, unsigned needs);
  // Room for n more bytes of commands for band b (handing its full chunk over).
  uint8_t* Room(Band& b, size_t n) {
    Chunk* c = b.current;
    if (c && c->size + n <= c->room) {
      uint8_t* p = c->data.get() + c->size;
      c->size += n;
      return p;
    }
    return NewRoom(b, n);
  }
  uint8_t* NewRoom(Band& b, size_t n);
  template <class... T>
  void Put(Band& b, uint8_t op, const T&... args);
  void PutPoints(Band& b, uint8_t op, const DevPoint* pts, size_t count);
  // A shape of points (a polyline or a polygon) for each band its rows reach.
  void PointsCommand(uint8_t op, unsigned needs, const std::vector<DevPoint>& pts);
  // A text at (x, y): its kept rendering (rows top..bottom-1) for the bands it reaches, or,
  // where the target keeps none, its bytes for every band to render its own part.
  void PutText(int32_t x, int32_t y, const void* kept, int32_t top, int32_t bottom, const char* bytes, uint32_t len);
  // A shape that does not start at the pen position, reaching rows lo..hi, for each band.
  template <class Emit>
  void ForBands(int64_t lo, int64_t hi, unsigned needs, Emit&& emit);
  void Publish(Band& b);
  // What a line does to the pen's style pattern (where it is after the line), for the pen
  // (kept until the pen changes): NextStylePhase without its divisions for the pens that have
  // none.
  enum PhaseChange : uint8_t { kPhaseReset, kPhaseKept, kPhaseMoved };
  PhaseChange PhaseKind() { return phasePen_ == penSerial_ ? phaseKind_ : NewPhaseKind(); }
  PhaseChange NewPhaseKind();
  // The style pattern's place after a line from the pen position to `to`.
  void StepStylePhase(DevPoint to);
  // Hands every chunk over and waits until every worker has carried out every chunk.
  void CatchUp();
  // Sets the target's pen, brush, font, clip rectangle and pen position to this one's.
  void HandBack();
  void Work(size_t index);
  // An outline for the bands from first to last: made once here when it reaches more than one,
  // kept until the workers are done with it; null when each band makes its own.
  const RasterCanvas::OutlineRun* SharedOutline(size_t first, size_t last, double a, double b, double t0, double t1,
                                                bool closed, bool roundedOnly);
  static void Replay(RasterCanvas& c, const uint8_t* p, const uint8_t* end, std::vector<DevPoint>& points,
                     std::string& text);

  RasterCanvas& target_;
  BandFactory factory_;
  std::vector<std::unique_ptr<Band>> bands_;
  std::vector<uint8_t> bandOfRow_;  // the band of each row of the surface
  bool drawn_ = false;        // something was drawn since Begin
  bool leanLines_ = true;
  int32_t splitHeight_ = -1;  // the height the bands were shared out for
  int stylePhase_ = 0;        // where the pen's style pattern is, as the canvases count it
  // Serial numbers of changes: of any state, of the pen position, of the font, of the clip.
  uint64_t penSerial_ = 1, brushSerial_ = 1, textSerial_ = 1, placeSerial_ = 1, fontSerial_ = 1, clipSerial_ = 1;
  uint64_t phasePen_ = 0;  // the pen serial phaseKind_ was found for
  PhaseChange phaseKind_ = kPhaseReset;

  // Outlines of ellipses and arcs that cross bands, made once for all of them (the caller's
  // thread's only; a worker reads a run while a command of its queue points at it).
  RunMemo<5> outlines_{size_t(1) << 21, size_t(1) << 15};
  std::deque<RasterCanvas::OutlineRun> offered_;
  // The pieces of a MovesAndLines across bands (a move and the lines after it) and the bands
  // each reaches (the caller's thread's only, reused).
  struct Piece {
    size_t begin, end;
    size_t first, last;
  };
  std::vector<Piece> pieces_;
  // The shapes across bands last seen once, by a hash of their values (a collision only shares
  // a shape early).
  static constexpr size_t kSeen = size_t(1) << 14;
  std::vector<uint64_t> seen_;

  mutable std::mutex mutex_;
  std::condition_variable room_;  // the caller waits for chunks to come back
  bool stop_ = false;
  size_t made_ = 0;  // band canvases made
};

}  // namespace platform
