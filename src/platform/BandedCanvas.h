#pragma once
// BandedCanvas: a canvas that spreads the painting of a long run of drawing (the full redraw
// of a large document) over threads. Every call is written into a compact list of commands;
// each of a few worker threads owns a canvas on the same pixels, limited to its own band of
// rows, and carries out every command in order. Lists are handed over in chunks as they fill,
// so the workers paint while the caller is still walking its elements; the chunks in flight
// are bounded in number and used again once every worker is done with them.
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/RasterCanvas.h"

namespace platform {

class BandedCanvas : public Canvas {
 public:
  using BandFactory = std::function<std::unique_ptr<RasterCanvas>()>;
  // bands: the number of worker threads and bands (at least 1); factory makes the canvas of
  // a band (of the target's kind, so that texts are rendered alike). Throws std::system_error
  // when threads cannot be started.
  BandedCanvas(RasterCanvas& target, int bands, BandFactory factory);
  ~BandedCanvas() override;

  int Bands() const { return int(bands_.size()); }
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
  DevSize TextExtent(const std::string& text) override { return target_.TextExtent(text); }
  void StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y, int32_t w,
                     int32_t h) override;

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0, room = 0;
    int pending = 0;  // workers yet to carry it out
  };
  struct Band {
    RasterCanvas* canvas = nullptr;  // made and owned by the band's thread
    int32_t y1 = 0, y2 = 0;          // its rows
    double seconds = 0;              // processor time spent drawing since Begin
    std::thread thread;
    uint64_t next = 0;  // sequence number of the next chunk to carry out (under mutex_)
  };

  // Shares the h rows of the surface out among the bands.
  void Split(int32_t h);
  // Room for n more bytes of commands in the current chunk (handing the full one over).
  uint8_t* Room(size_t n);
  template <class... T>
  void Put(uint8_t op, const T&... args);
  // A command with points (and, for a run of lines, their length in pixel steps).
  void PutPoints(uint8_t op, int32_t lo, int32_t hi, std::optional<uint64_t> steps, const DevPoint* pts,
                 size_t count);
  void PutShape(uint8_t op, const std::vector<DevPoint>& pts);
  void PutBox(uint8_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Publish();
  // Hands the current chunk over and waits until every worker has carried out every chunk.
  void CatchUp();
  void Work(size_t index);
  // Carries out the commands p..end on the canvas of the band of rows y1..y2-1.
  static void Replay(RasterCanvas& c, int32_t y1, int32_t y2, const uint8_t* p, const uint8_t* end,
                     std::vector<DevPoint>& points, std::string& text);

  RasterCanvas& target_;
  BandFactory factory_;
  std::vector<Band> bands_;
  bool drawn_ = false;  // something was drawn since Begin
  int32_t splitHeight_ = -1;  // the height the bands were shared out for

  mutable std::mutex mutex_;
  mutable std::condition_variable work_;  // workers wait for chunks
  mutable std::condition_variable room_;  // the caller waits for chunks to come back
  std::deque<Chunk*> queue_;              // handed over, not yet carried out by every worker
  uint64_t firstSeq_ = 0;                 // sequence number of queue_.front()
  std::vector<Chunk*> free_;
  std::vector<std::unique_ptr<Chunk>> chunks_;  // all of them
  Chunk* current_ = nullptr;                    // being written (the caller's only)
  bool stop_ = false;
  size_t made_ = 0;  // band canvases made
};

}  // namespace platform
