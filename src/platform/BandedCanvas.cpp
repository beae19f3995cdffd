#include "platform/BandedCanvas.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <ctime>

namespace platform {
namespace {

// Commands: one byte, then their values as they lie in memory. State changes come first, then
// the calls that paint (and mark the surface damaged).
enum Op : uint8_t {
  kPenColour,
  kPenWidth,
  kPenStyle,
  kPenMode,
  kBrushColour,
  kBrushStyle,
  kFont,
  kFontColour,
  kTextAlign,
  kTextOpaque,
  kClip,
  kNoClip,
  kMoveTo,
  kLineTo,  // the first that paints
  kPolyLineTo,
  kPolyline,
  kPolygon,
  kRectangle,
  kFillRect,
  kEllipse,
  kArc,
  kSetPixel,
  kTextOut,
};

// Chunks of this size are handed to the workers; at most kMaxChunks are in flight, so a redraw
// keeps a few megabytes of commands however long it is.
constexpr size_t kChunkBytes = size_t(128) << 10;
constexpr size_t kMaxChunks = 24;

inline size_t Bytes() { return 0; }
template <class T, class... R>
inline size_t Bytes(const T&, const R&... rest) {
  return sizeof(T) + Bytes(rest...);
}
inline uint8_t* Write(uint8_t* p) { return p; }
template <class T, class... R>
inline uint8_t* Write(uint8_t* p, const T& v, const R&... rest) {
  std::memcpy(p, &v, sizeof v);
  return Write(p + sizeof v, rest...);
}
template <class T>
inline T Read(const uint8_t*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

}  // namespace

BandedCanvas::BandedCanvas(RasterCanvas& target, int bands, BandFactory factory)
    : target_(target), factory_(std::move(factory)) {
  bands_.resize(size_t(std::max(bands, 1)));
  try {
    for (size_t i = 0; i < bands_.size(); ++i) bands_[i].thread = std::thread([this, i] { Work(i); });
    // Each worker makes its canvas itself (and destroys it before it ends): what a canvas
    // keeps of the toolkit's fonts belongs to the thread that made it.
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return made_ == bands_.size(); });
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (Band& b : bands_)
      if (b.thread.joinable()) b.thread.join();
    throw;
  }
}

BandedCanvas::~BandedCanvas() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (Band& b : bands_)
    if (b.thread.joinable()) b.thread.join();
}

void BandedCanvas::Begin() {
  // The workers are idle: everything handed over before was carried out (Flush).
  const int32_t h = target_.Height();
  Split(h);
  for (Band& b : bands_) {
    RasterCanvas& c = *b.canvas;
    c.Attach(target_.Pixels(), target_.Width(), h, target_.StrideBytes());
    c.CopyStateFrom(target_);
    c.SetBand(b.y1, b.y2);
    b.seconds = 0;
  }
  pen_ = target_.Pen();
  brush_ = target_.Brush();
  font_ = target_.Font();
  fontColour_ = target_.FontColour();
  hAlign_ = target_.TextHAlign();
  vAlign_ = target_.TextVAlign();
  textOpaque_ = target_.TextOpaque();
  clipOn_ = target_.HasClipRect();
  std::copy(target_.ClipRect(), target_.ClipRect() + 4, clip_);
  pos_ = target_.PenPos();
  drawn_ = false;
}

void BandedCanvas::Split(int32_t h) {
  const size_t k = bands_.size();
  std::vector<double> cost(k);
  double total = 0;
  for (size_t i = 0; i < k; ++i) total += cost[i] = bands_[i].seconds;
  const bool again = h == splitHeight_ && total > 0 && h >= int32_t(k);
  splitHeight_ = h;
  if (!again) {
    for (size_t i = 0; i < k; ++i) {
      bands_[i].y1 = int32_t(int64_t(h) * int64_t(i) / int64_t(k));
      bands_[i].y2 = int32_t(int64_t(h) * int64_t(i + 1) / int64_t(k));
    }
    return;
  }
  // The same surface drawn again (a redraw of the same drawing, mostly): the rows moved
  // between bands so that each takes about as long as the others did, taking the time of a
  // band as spread evenly over its rows; halfway only, as that is not quite so.
  std::vector<int32_t> edge(k + 1);
  edge[0] = 0;
  edge[k] = h;
  size_t i = 0;
  double before = 0;  // cost of the bands before band i
  for (size_t j = 1; j < k; ++j) {
    const double want = total * double(j) / double(k);
    while (i + 1 < k && before + cost[i] < want) before += cost[i++];
    const Band& b = bands_[i];
    const double share = cost[i] > 0 ? std::clamp((want - before) / cost[i], 0.0, 1.0) : 0.5;
    const double at = b.y1 + share * (b.y2 - b.y1);
    edge[j] = int32_t((at + bands_[j].y1) / 2);
  }
  for (size_t j = 1; j < k; ++j)
    edge[j] = std::clamp(edge[j], edge[j - 1] + 1, h - int32_t(k - j));
  for (size_t j = 0; j < k; ++j) {
    bands_[j].y1 = edge[j];
    bands_[j].y2 = edge[j + 1];
  }
}

void BandedCanvas::Flush() {
  CatchUp();
  target_.CopyStateFrom(*bands_[0].canvas);
  if (drawn_) target_.MarkDamaged();
  drawn_ = false;
}

uint8_t* BandedCanvas::Room(size_t n) {
  if (current_ && current_->size + n <= current_->room) {
    uint8_t* p = current_->data.get() + current_->size;
    current_->size += n;
    return p;
  }
  Publish();
  {
    std::unique_lock lock(mutex_);
    if (free_.empty() && chunks_.size() < kMaxChunks) {
      chunks_.push_back(std::make_unique<Chunk>());
      free_.push_back(chunks_.back().get());
    }
    room_.wait(lock, [this] { return !free_.empty(); });
    current_ = free_.back();
    free_.pop_back();
  }
  Chunk& c = *current_;
  // A chunk grown for one long command (a polyline of many points) is made small again.
  if (c.room < n || c.room == 0 || (c.room > kChunkBytes && n <= kChunkBytes)) {
    c.room = std::max(n, kChunkBytes);
    c.data = std::make_unique<uint8_t[]>(c.room);
  }
  c.size = n;
  return c.data.get();
}

template <class... T>
void BandedCanvas::Put(uint8_t op, const T&... args) {
  if (op >= kLineTo) drawn_ = true;
  uint8_t* p = Room(1 + Bytes(args...));
  *p = op;
  Write(p + 1, args...);
}

void BandedCanvas::PutPoints(uint8_t op, int32_t lo, int32_t hi, std::optional<uint64_t> steps, const DevPoint* pts,
                             size_t count) {
  drawn_ = true;
  const uint64_t n = count;
  uint8_t* p = Room(1 + 2 * sizeof(int32_t) + (steps ? sizeof(uint64_t) : 0) + sizeof n + count * sizeof(DevPoint));
  *p = op;
  p = Write(p + 1, lo, hi);
  if (steps) p = Write(p, *steps);
  p = Write(p, n);
  if (count) std::memcpy(p, pts, count * sizeof(DevPoint));
}

void BandedCanvas::Publish() {
  if (!current_) return;
  if (current_->size == 0) {
    std::lock_guard lock(mutex_);
    free_.push_back(current_);
    current_ = nullptr;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    current_->pending = int(bands_.size());
    queue_.push_back(current_);
  }
  current_ = nullptr;
  work_.notify_all();
}

void BandedCanvas::CatchUp() {
  Publish();
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return queue_.empty(); });
}

void BandedCanvas::Work(size_t index) {
  Band& band = bands_[index];
  std::unique_ptr<RasterCanvas> canvas = factory_();
  std::vector<DevPoint> points;
  std::string text;
  std::unique_lock lock(mutex_);
  band.canvas = canvas.get();
  ++made_;
  room_.notify_one();
  for (;;) {
    work_.wait(lock, [&] { return stop_ || band.next < firstSeq_ + queue_.size(); });
    if (stop_) {
      band.canvas = nullptr;
      lock.unlock();
      return;  // the canvas goes here, in its own thread
    }
    Chunk* c = queue_[size_t(band.next - firstSeq_)];
    lock.unlock();
    const double t0 = ThreadSeconds();
    Replay(*band.canvas, band.y1, band.y2, c->data.get(), c->data.get() + c->size, points, text);
    band.seconds += ThreadSeconds() - t0;
    lock.lock();
    ++band.next;
    if (--c->pending == 0 && c == queue_.front()) {
      // Chunks come back in order: one finished early waits for those before it.
      while (!queue_.empty() && queue_.front()->pending == 0) {
        free_.push_back(queue_.front());
        queue_.pop_front();
        ++firstSeq_;
      }
      room_.notify_one();
    }
  }
}

void BandedCanvas::Replay(RasterCanvas& c, int32_t bandY1, int32_t bandY2, const uint8_t* p, const uint8_t* end,
                          std::vector<DevPoint>& points, std::string& text) {
  auto i32 = [&p] { return Read<int32_t>(p); };
  auto takePoints = [&] {
    const auto n = size_t(Read<uint64_t>(p));
    points.resize(n);
    if (n) std::memcpy(points.data(), p, n * sizeof(DevPoint));
    p += n * sizeof(DevPoint);
  };
  while (p < end) {
    const uint8_t op = *p++;
    // The rows a painting command can reach: one that misses the band is passed over (what it
    // does besides painting is done).
    bool missed = false;
    if (op >= kLineTo) {
      const int32_t lo = i32(), hi = i32();
      missed = hi < bandY1 || lo >= bandY2;
    }
    switch (op) {
      case kPenColour: c.SetPenColour(Read<Colour>(p)); break;
      case kPenWidth: c.SetPenWidth(i32()); break;
      case kPenStyle: c.SetPenStyle(Read<PenStyle>(p)); break;
      case kPenMode: c.SetPenMode(Read<PenMode>(p)); break;
      case kBrushColour: c.SetBrushColour(Read<Colour>(p)); break;
      case kBrushStyle: c.SetBrushStyle(Read<BrushStyle>(p)); break;
      case kFont: {
        FontSpec f;
        f.height = i32();
        f.width = i32();
        f.escapement = i32();
        const auto flags = Read<uint8_t>(p);
        f.italic = flags & 1;
        f.bold = flags & 2;
        f.underline = flags & 4;
        const auto n = size_t(Read<uint32_t>(p));
        f.face.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        c.SetFont(f);
        break;
      }
      case kFontColour: c.SetFontColour(Read<Colour>(p)); break;
      case kTextAlign: {
        const auto h = Read<HAlign>(p);
        c.SetTextAlign(h, Read<VAlign>(p));
        break;
      }
      case kTextOpaque: c.SetTextOpaque(Read<uint8_t>(p) != 0); break;
      case kClip: {
        const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
        c.SetClipRect(x1, y1, x2, y2);
        break;
      }
      case kNoClip: c.ClearClipRect(); break;
      case kMoveTo: {
        const int32_t x = i32();
        c.MoveTo(x, i32());
        break;
      }
      case kLineTo: {
        const int32_t x = i32(), y = i32();
        if (missed) {
          const DevPoint from = c.PenPos();
          const int64_t dx = std::llabs(int64_t(x) - from.x), dy = std::llabs(int64_t(y) - from.y);
          c.SkipLines({x, y}, uint64_t(std::max(dx, dy)));
        } else {
          c.LineTo(x, y);
        }
        break;
      }
      case kPolyLineTo: {
        const auto steps = Read<uint64_t>(p);
        if (missed) {
          const auto n = size_t(Read<uint64_t>(p));
          DevPoint last;
          std::memcpy(&last, p + (n - 1) * sizeof(DevPoint), sizeof last);
          p += n * sizeof(DevPoint);
          c.SkipLines(last, steps);
        } else {
          takePoints();
          c.PolyLineTo(points.data(), points.size());
        }
        break;
      }
      case kPolyline:
      case kPolygon:
        if (missed) {
          p += size_t(Read<uint64_t>(p)) * sizeof(DevPoint);
        } else {
          takePoints();
          if (op == kPolyline)
            c.Polyline(points);
          else
            c.Polygon(points);
        }
        break;
      case kRectangle:
      case kFillRect:
      case kEllipse: {
        const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
        if (missed) break;
        if (op == kRectangle)
          c.Rectangle(x1, y1, x2, y2);
        else if (op == kFillRect)
          c.FillRect(x1, y1, x2, y2);
        else
          c.Ellipse(x1, y1, x2, y2);
        break;
      }
      case kArc: {
        int32_t v[8];
        std::memcpy(v, p, sizeof v);
        p += sizeof v;
        if (!missed) c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
      }
      case kSetPixel: {
        const int32_t x = i32(), y = i32();
        const auto colour = Read<Colour>(p);
        if (!missed) c.SetPixel(x, y, colour);
        break;
      }
      case kTextOut: {
        const int32_t x = i32(), y = i32();
        const auto n = size_t(Read<uint32_t>(p));
        if (!missed) {
          text.assign(reinterpret_cast<const char*>(p), n);
          c.TextOut(x, y, text);
        }
        p += n;
        break;
      }
      default: return;  // cannot happen: every command is written above
    }
  }
}

// ---------------------------------------------------------------- state
// A state set to what it is already is not written: band canvases keep the plain setters of
// the canvas, for which it changes nothing.

void BandedCanvas::SetPenColour(Colour c) {
  c &= 0xFFFFFF;
  if (c == pen_.colour) return;
  pen_.colour = c;
  Put(kPenColour, c);
}

void BandedCanvas::SetPenWidth(int32_t w) {
  w = w < 1 ? 1 : w;
  if (w == pen_.width) return;
  pen_.width = w;
  Put(kPenWidth, w);
}

void BandedCanvas::SetPenStyle(PenStyle s) {
  if (s == pen_.style) return;
  pen_.style = s;
  Put(kPenStyle, s);
}

void BandedCanvas::SetPenMode(PenMode m) {
  if (m == pen_.mode) return;
  pen_.mode = m;
  Put(kPenMode, m);
}

void BandedCanvas::SetBrushColour(Colour c) {
  c &= 0xFFFFFF;
  if (c == brush_.colour) return;
  brush_.colour = c;
  Put(kBrushColour, c);
}

void BandedCanvas::SetBrushStyle(BrushStyle s) {
  if (s == brush_.style) return;
  brush_.style = s;
  Put(kBrushStyle, s);
}

void BandedCanvas::SetFont(const FontSpec& f) {
  if (f == font_) return;
  font_ = f;
  target_.SetFont(f);  // it measures the texts
  const uint8_t flags = uint8_t((f.italic ? 1 : 0) | (f.bold ? 2 : 0) | (f.underline ? 4 : 0));
  const auto n = uint32_t(f.face.size());
  uint8_t* p = Room(1 + 3 * sizeof(int32_t) + 1 + sizeof n + n);
  *p = kFont;
  p = Write(p + 1, f.height, f.width, f.escapement, flags, n);
  if (n) std::memcpy(p, f.face.data(), n);
}

void BandedCanvas::SetFontColour(Colour c) {
  c &= 0xFFFFFF;
  if (c == fontColour_) return;
  fontColour_ = c;
  Put(kFontColour, c);
}

void BandedCanvas::SetTextAlign(HAlign h, VAlign v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  Put(kTextAlign, h, v);
}

void BandedCanvas::SetTextOpaque(bool opaque) {
  if (opaque == textOpaque_) return;
  textOpaque_ = opaque;
  Put(kTextOpaque, uint8_t(opaque));
}

void BandedCanvas::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas::SetClipRect(x1, y1, x2, y2);
  Put(kClip, x1, y1, x2, y2);
}

void BandedCanvas::ClearClipRect() {
  Canvas::ClearClipRect();
  Put(kNoClip);
}

// ---------------------------------------------------------------- drawing
// Each painting command carries the rows it can reach (a little more is harmless: the band
// canvas then finds there is nothing to paint).

namespace {

constexpr int64_t kAllRowsLo = INT32_MIN, kAllRowsHi = INT32_MAX;

// Rows lo..hi widened by what a pen `width` wide reaches beyond the points it is drawn
// through (half its width, a pixel for rounding, a pixel for good measure).
inline void Rows(int64_t lo, int64_t hi, int32_t width, int32_t& outLo, int32_t& outHi) {
  const int64_t reach = width / 2 + 2;
  outLo = int32_t(std::clamp(lo - reach, kAllRowsLo, kAllRowsHi));
  outHi = int32_t(std::clamp(hi + reach, kAllRowsLo, kAllRowsHi));
}

}  // namespace

void BandedCanvas::MoveTo(int32_t x, int32_t y) {
  pos_ = {x, y};
  Put(kMoveTo, x, y);
}

void BandedCanvas::LineTo(int32_t x, int32_t y) {
  int32_t lo, hi;
  Rows(std::min(pos_.y, y), std::max(pos_.y, y), pen_.width, lo, hi);
  pos_ = {x, y};
  Put(kLineTo, lo, hi, x, y);
}

void BandedCanvas::PolyLineTo(const DevPoint* pts, size_t count) {
  if (count == 0) return;
  int64_t ylo = pos_.y, yhi = pos_.y;
  uint64_t steps = 0;
  DevPoint at = pos_;
  for (size_t i = 0; i < count; ++i) {
    const DevPoint q = pts[i];
    ylo = std::min<int64_t>(ylo, q.y);
    yhi = std::max<int64_t>(yhi, q.y);
    steps += uint64_t(std::max(std::llabs(int64_t(q.x) - at.x), std::llabs(int64_t(q.y) - at.y)));
    at = q;
  }
  pos_ = pts[count - 1];
  int32_t lo, hi;
  Rows(ylo, yhi, pen_.width, lo, hi);
  PutPoints(kPolyLineTo, lo, hi, steps, pts, count);
}

void BandedCanvas::PutShape(uint8_t op, const std::vector<DevPoint>& pts) {
  int64_t ylo = kAllRowsHi, yhi = kAllRowsLo;
  for (const DevPoint& q : pts) {
    ylo = std::min<int64_t>(ylo, q.y);
    yhi = std::max<int64_t>(yhi, q.y);
  }
  int32_t lo = 0, hi = -1;  // no points: nothing to paint anywhere
  if (!pts.empty()) Rows(ylo, yhi, pen_.width, lo, hi);
  PutPoints(op, lo, hi, std::nullopt, pts.data(), pts.size());
}

void BandedCanvas::Polyline(const std::vector<DevPoint>& pts) { PutShape(kPolyline, pts); }

void BandedCanvas::Polygon(const std::vector<DevPoint>& pts) { PutShape(kPolygon, pts); }

void BandedCanvas::PutBox(uint8_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t lo, hi;
  Rows(std::min(y1, y2), std::max(y1, y2), pen_.width, lo, hi);
  Put(op, lo, hi, x1, y1, x2, y2);
}

void BandedCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { PutBox(kRectangle, x1, y1, x2, y2); }

void BandedCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { PutBox(kFillRect, x1, y1, x2, y2); }

void BandedCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { PutBox(kEllipse, x1, y1, x2, y2); }

void BandedCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                       int32_t ey) {
  int32_t lo, hi;
  Rows(std::min(y1, y2), std::max(y1, y2), pen_.width, lo, hi);
  const int32_t v[8] = {x1, y1, x2, y2, sx, sy, ex, ey};
  Put(kArc, lo, hi, v);
}

void BandedCanvas::SetPixel(int32_t x, int32_t y, Colour c) { Put(kSetPixel, y, y, x, y, c); }

Colour BandedCanvas::GetPixel(int32_t x, int32_t y) const {
  auto& self = const_cast<BandedCanvas&>(*this);
  self.CatchUp();
  return target_.GetPixel(x, y);
}

void BandedCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  drawn_ = true;
  // Where a text's pixels go is known only once it is laid out: every band looks.
  const auto n = uint32_t(text.size());
  uint8_t* p = Room(1 + 4 * sizeof(int32_t) + sizeof n + n);
  *p = kTextOut;
  p = Write(p + 1, int32_t(kAllRowsLo), int32_t(kAllRowsHi), x, y, n);
  if (n) std::memcpy(p, text.data(), n);
}

void BandedCanvas::StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
                                 int32_t w, int32_t h) {
  // The picture lives only as long as this call: painted here, in turn, once the workers have
  // painted everything before it.
  CatchUp();
  target_.CopyStateFrom(*bands_[0].canvas);
  target_.StretchPixels(picture, srcWidth, srcHeight, x, y, w, h);
}

}  // namespace platform
