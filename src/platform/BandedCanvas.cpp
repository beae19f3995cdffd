#include "platform/BandedCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// Commands: one byte, then their values as they lie in memory. The first ones bring a band
// canvas's state up to date, the others paint.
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
  kPlaceOp,     // pen position and style pattern position
  kPlaceShort,  // the same in 16 and 8 bits
  kLineTo,
  kLineToShort,  // to a point given in 16 bits
  kSegmentShort,  // kPlaceShort and kLineToShort in one
  kPolyLineTo,      // a count (32 bits) and, from the next 4-byte boundary, the points
  kPolyLineToLong,  // a count (64 bits) and the points
  kPolyline,
  kPolygon,
  kRectangle,
  kFillRect,
  kEllipse,
  kArc,
  kEllipseShared,  // kEllipse with the outline the caller made (a pointer)
  kArcShared,      // kArcShaped with the outline the caller made
  kArcShaped,      // an arc's box and the shape the caller made of it
  kSetPixel,
  kTextOut,
  kTextKept,  // a text the target keeps rendered (a pointer)
  // MovesAndLines: flags (kContinues, kWide), a count (32 bits), a byte for each point (a
  // move where it is not 0) and the points in 16 bits (32 with kWide). kContinues: the first
  // point is a line from the pen position, which the band was told.
  kMovesAndLines,
};

// Flags of kMovesAndLines.
constexpr uint8_t kContinues = 1, kWide = 2;

// Chunks of this size are handed to a worker; at most kMaxChunks are in flight for each band
// (4 MB), so a redraw keeps a bounded amount of commands however long it is. Chunks are made
// only as a worker falls behind; enough of them let the drawing thread run on while a worker
// waits for a processor on a busy machine.
constexpr size_t kChunkBytes = size_t(256) << 10;
constexpr size_t kMaxChunks = 16;

// As the canvases count a whole turn.
constexpr double kPi = 3.14159265358979323846;

constexpr int64_t kAllRowsLo = INT32_MIN, kAllRowsHi = INT32_MAX;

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

// Rows lo..hi widened by what a pen `width` wide reaches beyond the points it is drawn
// through (half its width, a pixel for rounding, a pixel for good measure).
inline void Widen(int64_t& lo, int64_t& hi, int32_t width) {
  const int64_t reach = width / 2 + 2;
  lo -= reach;
  hi += reach;
}

inline bool Short(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

inline uint64_t Steps(DevPoint a, DevPoint b) {
  return uint64_t(std::max(std::llabs(int64_t(b.x) - a.x), std::llabs(int64_t(b.y) - a.y)));
}

}  // namespace

BandedCanvas::BandedCanvas(RasterCanvas& target, int bands, BandFactory factory)
    : target_(target), factory_(std::move(factory)) {
  for (int i = 0; i < std::clamp(bands, 1, 255); ++i) bands_.push_back(std::make_unique<Band>());
  try {
    for (size_t i = 0; i < bands_.size(); ++i) bands_[i]->thread = std::thread([this, i] { Work(i); });
    // Each worker makes its canvas itself (and destroys it before it ends): what a canvas
    // keeps of the toolkit's fonts belongs to the thread that made it.
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return made_ == bands_.size(); });
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    for (auto& b : bands_) b->work.notify_one();
    for (auto& b : bands_)
      if (b->thread.joinable()) b->thread.join();
    throw;
  }
}

BandedCanvas::~BandedCanvas() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  for (auto& b : bands_) b->work.notify_one();
  for (auto& b : bands_)
    if (b->thread.joinable()) b->thread.join();
}

void BandedCanvas::Begin() {
  CatchUp();  // the workers idle, their canvases free to be set up
  offered_.clear();
  const int32_t h = target_.Height();
  Split(h);
  bandOfRow_.resize(size_t(std::max(h, 0)));
  for (size_t i = 0; i < bands_.size(); ++i)
    std::fill(bandOfRow_.begin() + bands_[i]->y1, bandOfRow_.begin() + bands_[i]->y2, uint8_t(i));
  for (auto& b : bands_) {
    RasterCanvas& c = *b->canvas;
    c.Attach(target_.Pixels(), target_.Width(), h, target_.StrideBytes());
    c.CopyStateFrom(target_);
    // A single band has every row: it draws as the whole surface's canvas, without the
    // tests of rows that a band's edge needs.
    if (bands_.size() > 1) c.SetBand(b->y1, b->y2);
    b->seconds = 0;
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
  stylePhase_ = target_.StylePhase();
  ++penSerial_, ++brushSerial_, ++textSerial_, ++placeSerial_, ++fontSerial_, ++clipSerial_;
  for (auto& b : bands_) {
    Told& t = b->told;
    t.penSerial = penSerial_;
    t.brushSerial = brushSerial_;
    t.textSerial = textSerial_;
    t.place = placeSerial_;
    t.pen = pen_;
    t.brush = brush_;
    t.font = fontSerial_;
    t.fontColour = fontColour_;
    t.h = hAlign_;
    t.v = vAlign_;
    t.opaque = textOpaque_;
    t.clip = clipSerial_;
  }
  drawn_ = false;
}

void BandedCanvas::Split(int32_t h) {
  const size_t k = bands_.size();
  std::vector<double> cost(k);
  double total = 0;
  for (size_t i = 0; i < k; ++i) total += cost[i] = bands_[i]->seconds;
  const bool again = h == splitHeight_ && total > 0 && h >= int32_t(k);
  splitHeight_ = h;
  if (!again) {
    for (size_t i = 0; i < k; ++i) {
      bands_[i]->y1 = int32_t(int64_t(h) * int64_t(i) / int64_t(k));
      bands_[i]->y2 = int32_t(int64_t(h) * int64_t(i + 1) / int64_t(k));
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
    const Band& b = *bands_[i];
    const double share = cost[i] > 0 ? std::clamp((want - before) / cost[i], 0.0, 1.0) : 0.5;
    const double at = b.y1 + share * (b.y2 - b.y1);
    edge[j] = int32_t((at + bands_[j]->y1) / 2);
  }
  for (size_t j = 1; j < k; ++j) edge[j] = std::clamp(edge[j], edge[j - 1] + 1, h - int32_t(k - j));
  for (size_t j = 0; j < k; ++j) {
    bands_[j]->y1 = edge[j];
    bands_[j]->y2 = edge[j + 1];
  }
}

void BandedCanvas::Flush() {
  CatchUp();
  HandBack();
  if (drawn_) target_.MarkDamaged();
  drawn_ = false;
}

void BandedCanvas::HandBack() {
  target_.SetPenColour(pen_.colour);
  target_.SetPenWidth(pen_.width);
  target_.SetPenStyle(pen_.style);
  target_.SetPenMode(pen_.mode);
  target_.SetBrushColour(brush_.colour);
  target_.SetBrushStyle(brush_.style);
  target_.SetFont(font_);
  target_.SetFontColour(fontColour_);
  target_.SetTextAlign(hAlign_, vAlign_);
  target_.SetTextOpaque(textOpaque_);
  if (clipOn_)
    target_.SetClipRect(clip_[0], clip_[1], clip_[2], clip_[3]);
  else
    target_.ClearClipRect();
  target_.Place(pos_, stylePhase_);
}

// ---------------------------------------------------------------- chunks

uint8_t* BandedCanvas::NewRoom(Band& b, size_t n) {
  Publish(b);
  {
    std::unique_lock lock(mutex_);
    if (b.free.empty() && b.chunks < kMaxChunks) {
      b.owned.push_back(std::make_unique<Chunk>());
      b.free.push_back(b.owned.back().get());
      ++b.chunks;
    }
    room_.wait(lock, [&b] { return !b.free.empty(); });
    b.current = b.free.back();
    b.free.pop_back();
  }
  Chunk& c = *b.current;
  // A chunk keeps the room it has: one grown for a long command (a polyline of many points)
  // stays grown, as the next redraw brings the same command again; there are few of them.
  if (c.room < n || c.room == 0) {
    c.room = std::max(n, kChunkBytes);
    c.data = std::make_unique<uint8_t[]>(c.room);
  }
  c.size = n;
  return c.data.get();
}

template <class... T>
void BandedCanvas::Put(Band& b, uint8_t op, const T&... args) {
  uint8_t* p = Room(b, 1 + Bytes(args...));
  *p = op;
  Write(p + 1, args...);
}

void BandedCanvas::PutPoints(Band& b, uint8_t op, const DevPoint* pts, size_t count) {
  const uint64_t n = count;
  uint8_t* p = Room(b, 1 + sizeof n + count * sizeof(DevPoint));
  *p = op;
  p = Write(p + 1, n);
  if (count) std::memcpy(p, pts, count * sizeof(DevPoint));
}

void BandedCanvas::Publish(Band& b) {
  Chunk* c = b.current;
  if (!c) return;
  b.current = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (c->size == 0) {
      b.free.push_back(c);
      return;
    }
    b.queue.push_back(c);
  }
  b.work.notify_one();
}

void BandedCanvas::CatchUp() {
  for (auto& b : bands_) Publish(*b);
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] {
    for (auto& b : bands_)
      if (!b->queue.empty()) return false;
    return true;
  });
}

void BandedCanvas::Work(size_t index) {
  Band& band = *bands_[index];
  std::unique_ptr<RasterCanvas> canvas = factory_();
  std::vector<DevPoint> points;
  std::string text;
  std::unique_lock lock(mutex_);
  band.canvas = canvas.get();
  ++made_;
  room_.notify_one();
  for (;;) {
    band.work.wait(lock, [&] { return stop_ || !band.queue.empty(); });
    if (stop_) {
      band.canvas = nullptr;
      lock.unlock();
      return;  // the canvas goes here, in its own thread
    }
    Chunk* c = band.queue.front();
    lock.unlock();
    const double t0 = ThreadSeconds();
    Replay(*canvas, c->data.get(), c->data.get() + c->size, points, text);
    band.seconds += ThreadSeconds() - t0;
    lock.lock();
    band.queue.pop_front();
    band.free.push_back(c);
    room_.notify_one();
  }
}

void BandedCanvas::Replay(RasterCanvas& c, const uint8_t* p, const uint8_t* end, std::vector<DevPoint>& points,
                          std::string& text) {
  auto i32 = [&p] { return Read<int32_t>(p); };
  auto takePoints = [&] {
    const auto n = size_t(Read<uint64_t>(p));
    points.resize(n);
    if (n) std::memcpy(points.data(), p, n * sizeof(DevPoint));
    p += n * sizeof(DevPoint);
  };
  auto takeText = [&] {
    const auto n = size_t(Read<uint32_t>(p));
    text.assign(reinterpret_cast<const char*>(p), n);
    p += n;
  };
  // Each command ends in a jump of its own to the next one, rather than all going back to one
  // switch: which command follows which has patterns (a dash after a dash, a colour before a
  // line) that a jump per command can predict and one jump shared by all cannot.
  static constexpr void* kAt[] = {
      &&penColour, &&penWidth,   &&penStyle,      &&penMode,        &&brushColour, &&brushStyle, &&font,
      &&fontColour, &&textAlign, &&textOpaque,    &&clip,           &&noClip,      &&placeOp,    &&placeShort,
      &&lineTo,    &&lineToShort, &&segmentShort, &&polyLineTo,     &&polyLineToLong, &&polyline, &&polygon,
      &&rectangle, &&fillRect,   &&ellipse,       &&arc,            &&ellipseShared, &&arcShared, &&arcShaped,
      &&setPixel,  &&textOut,    &&textKept,      &&movesAndLines};
  static_assert(sizeof kAt / sizeof kAt[0] == kMovesAndLines + 1);
  uint8_t op;
#define PELVORO_NEXT_COMMAND                                                      \
  do {                                                                            \
    if (p >= end) return;                                                         \
    op = *p++;                                                                    \
    if (op > kMovesAndLines) [[unlikely]]                                         \
      return; /* cannot happen: every command is written here */                 \
    goto* kAt[op];                                                                \
  } while (false)
  PELVORO_NEXT_COMMAND;
penColour:
  c.SetPenColour(Read<Colour>(p));
  PELVORO_NEXT_COMMAND;
penWidth:
  c.SetPenWidth(i32());
  PELVORO_NEXT_COMMAND;
penStyle:
  c.SetPenStyle(Read<PenStyle>(p));
  PELVORO_NEXT_COMMAND;
penMode:
  c.SetPenMode(Read<PenMode>(p));
  PELVORO_NEXT_COMMAND;
brushColour:
  c.SetBrushColour(Read<Colour>(p));
  PELVORO_NEXT_COMMAND;
brushStyle:
  c.SetBrushStyle(Read<BrushStyle>(p));
  PELVORO_NEXT_COMMAND;
font: {
  FontSpec f;
  f.height = i32();
  f.width = i32();
  f.escapement = i32();
  const auto flags = Read<uint8_t>(p);
  f.italic = flags & 1;
  f.bold = flags & 2;
  f.underline = flags & 4;
  takeText();
  f.face = text;
  c.SetFont(f);
}
  PELVORO_NEXT_COMMAND;
fontColour:
  c.SetFontColour(Read<Colour>(p));
  PELVORO_NEXT_COMMAND;
textAlign: {
  const auto h = Read<HAlign>(p);
  c.SetTextAlign(h, Read<VAlign>(p));
}
  PELVORO_NEXT_COMMAND;
textOpaque:
  c.SetTextOpaque(Read<uint8_t>(p) != 0);
  PELVORO_NEXT_COMMAND;
clip: {
  const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
  c.SetClipRect(x1, y1, x2, y2);
}
  PELVORO_NEXT_COMMAND;
noClip:
  c.ClearClipRect();
  PELVORO_NEXT_COMMAND;
placeOp: {
  const int32_t x = i32(), y = i32();
  c.Place({x, y}, i32());
}
  PELVORO_NEXT_COMMAND;
placeShort: {
  const int16_t x = Read<int16_t>(p), y = Read<int16_t>(p);
  c.Place({x, y}, Read<uint8_t>(p));
}
  PELVORO_NEXT_COMMAND;
lineTo: {
  const int32_t x = i32();
  c.LineTo(x, i32());
}
  PELVORO_NEXT_COMMAND;
lineToShort: {
  const int16_t x = Read<int16_t>(p);
  c.LineTo(x, Read<int16_t>(p));
}
  PELVORO_NEXT_COMMAND;
segmentShort: {
  const int16_t x0 = Read<int16_t>(p), y0 = Read<int16_t>(p);
  const int16_t x1 = Read<int16_t>(p), y1 = Read<int16_t>(p);
  c.Place({x0, y0}, Read<uint8_t>(p));
  c.LineTo(x1, y1);
}
  PELVORO_NEXT_COMMAND;
polyLineTo: {
  const auto n = size_t(Read<uint32_t>(p));
  p += (4 - (reinterpret_cast<uintptr_t>(p) & 3)) & 3;
  // Points copied here whole (objects of their own kind, made by the copy).
  c.PolyLineTo(reinterpret_cast<const DevPoint*>(p), n);
  p += n * sizeof(DevPoint);
}
  PELVORO_NEXT_COMMAND;
polyLineToLong:
  takePoints();
  c.PolyLineTo(points.data(), points.size());
  PELVORO_NEXT_COMMAND;
polyline:
  takePoints();
  c.Polyline(points);
  PELVORO_NEXT_COMMAND;
polygon:
  takePoints();
  c.Polygon(points);
  PELVORO_NEXT_COMMAND;
rectangle: {
  const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
  c.Rectangle(x1, y1, x2, y2);
}
  PELVORO_NEXT_COMMAND;
fillRect: {
  const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
  c.FillRect(x1, y1, x2, y2);
}
  PELVORO_NEXT_COMMAND;
ellipse: {
  const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
  c.Ellipse(x1, y1, x2, y2);
}
  PELVORO_NEXT_COMMAND;
arc: {
  int32_t v[8];
  std::memcpy(v, p, sizeof v);
  p += sizeof v;
  c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}
  PELVORO_NEXT_COMMAND;
ellipseShared: {
  const int32_t x1 = i32(), y1 = i32(), x2 = i32(), y2 = i32();
  c.OfferOutline(Read<const RasterCanvas::OutlineRun*>(p));
  c.Ellipse(x1, y1, x2, y2);
}
  PELVORO_NEXT_COMMAND;
arcShared:
arcShaped: {
  int32_t v[4];
  std::memcpy(v, p, sizeof v);
  p += sizeof v;
  const auto shape = Read<RasterCanvas::ArcValues>(p);
  if (op == kArcShared) c.OfferOutline(Read<const RasterCanvas::OutlineRun*>(p));
  c.ShapedArc(v[0], v[1], v[2], v[3], shape);
}
  PELVORO_NEXT_COMMAND;
setPixel: {
  const int32_t x = i32(), y = i32();
  c.SetPixel(x, y, Read<Colour>(p));
}
  PELVORO_NEXT_COMMAND;
textOut: {
  const int32_t x = i32(), y = i32();
  takeText();
  c.TextOut(x, y, text);
}
  PELVORO_NEXT_COMMAND;
movesAndLines: {
  const auto flags = Read<uint8_t>(p);
  const auto n = size_t(Read<uint32_t>(p));
  const uint8_t* moves = p;
  p += n;
  points.resize(n);
  DevPoint* q = points.data();
  if (flags & kWide) {
    std::memcpy(q, p, n * sizeof(DevPoint));
    p += n * sizeof(DevPoint);
  } else {
    for (size_t i = 0; i < n; ++i) {
      int16_t xy[2];
      std::memcpy(xy, p + 4 * i, 4);
      q[i] = {xy[0], xy[1]};
    }
    p += 4 * n;
  }
  // A move, then the lines up to the next one in one call.
  for (size_t i = 0; i < n;) {
    if (moves[i]) {
      c.MoveTo(q[i].x, q[i].y);
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && !moves[j]) ++j;
    if (j - i == 1)
      c.LineTo(q[i].x, q[i].y);
    else
      c.PolyLineTo(q + i, j - i);
    i = j;
  }
}
  PELVORO_NEXT_COMMAND;
textKept: {
  const int32_t x = i32(), y = i32();
  c.KeptTextOut(x, y, Read<const void*>(p));
}
  PELVORO_NEXT_COMMAND;
#undef PELVORO_NEXT_COMMAND
}

// ---------------------------------------------------------------- state
// A state change is only noted here; a band is told of it before the next command that
// reaches its rows. A state set to what it is already changes nothing.

void BandedCanvas::TellChanges(Band& b, unsigned needs) {
  Told& t = b.told;
  // A part of the pen or the brush is told where it changed: written either way and kept only
  // then, since which parts change from one element of a redraw to the next follows no pattern.
  auto putIf = [&](bool changed, uint8_t op, const auto& value) {
    constexpr size_t n = 1 + sizeof value;
    uint8_t* p = Room(b, n);
    *p = op;
    Write(p + 1, value);
    b.current->size -= changed ? 0 : n;
  };
  if ((needs & kPen) && t.penSerial != penSerial_) {
    t.penSerial = penSerial_;
    putIf(t.pen.colour != pen_.colour, kPenColour, pen_.colour);
    putIf(t.pen.width != pen_.width, kPenWidth, pen_.width);
    putIf(t.pen.style != pen_.style, kPenStyle, pen_.style);
    putIf(t.pen.mode != pen_.mode, kPenMode, pen_.mode);
    t.pen = pen_;
  }
  if ((needs & kBrush) && t.brushSerial != brushSerial_) {
    t.brushSerial = brushSerial_;
    putIf(t.brush.colour != brush_.colour, kBrushColour, brush_.colour);
    putIf(t.brush.style != brush_.style, kBrushStyle, brush_.style);
    t.brush = brush_;
  }
  if ((needs & kText) && t.textSerial != textSerial_) {
    t.textSerial = textSerial_;
    if (t.font != fontSerial_) {
      t.font = fontSerial_;
      const FontSpec& f = font_;
      const uint8_t flags = uint8_t((f.italic ? 1 : 0) | (f.bold ? 2 : 0) | (f.underline ? 4 : 0));
      const auto n = uint32_t(f.face.size());
      uint8_t* p = Room(b, 1 + 3 * sizeof(int32_t) + 1 + sizeof n + n);
      *p = kFont;
      p = Write(p + 1, f.height, f.width, f.escapement, flags, n);
      if (n) std::memcpy(p, f.face.data(), n);
    }
    putIf(t.fontColour != fontColour_, kFontColour, fontColour_);
    t.fontColour = fontColour_;
    if (t.h != hAlign_ || t.v != vAlign_) Put(b, kTextAlign, hAlign_, vAlign_);
    t.h = hAlign_;
    t.v = vAlign_;
    if (t.opaque != textOpaque_) Put(b, kTextOpaque, uint8_t(textOpaque_));
    t.opaque = textOpaque_;
  }
  if (t.clip != clipSerial_) {
    t.clip = clipSerial_;
    if (clipOn_)
      Put(b, kClip, clip_[0], clip_[1], clip_[2], clip_[3]);
    else
      Put(b, kNoClip);
  }
  if ((needs & kPlace) && t.place != placeSerial_) {
    t.place = placeSerial_;
    if (Short(pos_.x) && Short(pos_.y) && stylePhase_ >= 0 && stylePhase_ < 256)
      Put(b, kPlaceShort, int16_t(pos_.x), int16_t(pos_.y), uint8_t(stylePhase_));
    else
      Put(b, kPlaceOp, pos_.x, pos_.y, int32_t(stylePhase_));
  }
}

namespace {
// A state change that the bands are told of only when it changes something.
// (Without a branch: whether a redraw's next element changes its colour or width follows no
// pattern.)
template <class T>
void Change(T& field, T value, uint64_t& serial) {
  serial += value != field ? 1 : 0;
  field = value;
}
}  // namespace

void BandedCanvas::SetPenColour(Colour c) { Change(pen_.colour, Colour(c & 0xFFFFFF), penSerial_); }
void BandedCanvas::SetPenWidth(int32_t w) { Change(pen_.width, w < 1 ? 1 : w, penSerial_); }
void BandedCanvas::SetPenStyle(PenStyle s) { Change(pen_.style, s, penSerial_); }
void BandedCanvas::SetPenMode(PenMode m) { Change(pen_.mode, m, penSerial_); }
void BandedCanvas::SetBrushColour(Colour c) { Change(brush_.colour, Colour(c & 0xFFFFFF), brushSerial_); }
void BandedCanvas::SetBrushStyle(BrushStyle s) { Change(brush_.style, s, brushSerial_); }

void BandedCanvas::SetFont(const FontSpec& f) {
  // The numbers first, all at once: the fonts a drawing's texts take turns among mostly share
  // their face and differ in height or angle, unpredictably.
  const bool sameNumbers = (f.height == font_.height) & (f.escapement == font_.escapement) &
                           (f.width == font_.width) & (f.italic == font_.italic) & (f.bold == font_.bold) &
                           (f.underline == font_.underline);
  if (sameNumbers && f.face == font_.face) return;
  font_ = f;
  target_.SetFont(f);  // it measures and lays out the texts
  ++fontSerial_;
  ++textSerial_;
}

void BandedCanvas::SetFontColour(Colour c) { Change(fontColour_, Colour(c & 0xFFFFFF), textSerial_); }

void BandedCanvas::SetTextAlign(HAlign h, VAlign v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  target_.SetTextAlign(h, v);  // it lays out the texts
  ++textSerial_;
}

void BandedCanvas::SetTextOpaque(bool opaque) { Change(textOpaque_, opaque, textSerial_); }

void BandedCanvas::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas::SetClipRect(x1, y1, x2, y2);
  ++clipSerial_;
}

void BandedCanvas::ClearClipRect() {
  Canvas::ClearClipRect();
  ++clipSerial_;
}

// ---------------------------------------------------------------- drawing
// A command goes to the bands whose rows it can reach (a little more is harmless: the band
// canvas then finds nothing to paint). The pen position is the caller's alone: a band is
// told where the pen is, and where its style pattern is, before a line that starts there.

BandedCanvas::PhaseChange BandedCanvas::NewPhaseKind() {
  phasePen_ = penSerial_;
  // As the canvases count it: a pen with no pattern starts over at every line, a wide or
  // clear one leaves the pattern where it is, a thin patterned one moves it on.
  if (RasterCanvas::NextStylePhase(pen_, 1, 0) == 0)
    phaseKind_ = kPhaseReset;
  else if (RasterCanvas::NextStylePhase(pen_, 0, 1) == 0)
    phaseKind_ = kPhaseKept;
  else
    phaseKind_ = kPhaseMoved;
  return phaseKind_;
}

void BandedCanvas::StepStylePhase(DevPoint to) {
  switch (PhaseKind()) {
    case kPhaseReset: stylePhase_ = 0; break;
    case kPhaseKept: break;
    default: stylePhase_ = RasterCanvas::NextStylePhase(pen_, stylePhase_, Steps(pos_, to));
  }
}

template <class Emit>
void BandedCanvas::ForBands(int64_t lo, int64_t hi, unsigned needs, Emit&& emit) {
  drawn_ = true;
  size_t first, last;
  BandsOf(lo, hi, first, last);
  for (size_t i = first; i <= last && i < bands_.size(); ++i) {
    Band& b = *bands_[i];
    Tell(b, needs);
    emit(b);
  }
}

void BandedCanvas::MoveTo(int32_t x, int32_t y) {
  StorePenPos(pos_, x, y);
  stylePhase_ = 0;
  ++placeSerial_;
}

void BandedCanvas::LineTo(int32_t x, int32_t y) {
  drawn_ = true;
  const DevPoint to{x, y};
  int64_t lo = std::min(pos_.y, y), hi = std::max(pos_.y, y);
  Widen(lo, hi, pen_.width);
  // The usual line (a dash, a step of an outline): short, on the rows of one band, which
  // knows the pen and the clip rectangle already. Written as the loop below writes it for
  // that band, without the loop's tests.
  if (leanLines_ && lo >= 0 && hi < int64_t(bandOfRow_.size()) && Short(x) && Short(y) && Short(pos_.x) &&
      Short(pos_.y) && unsigned(stylePhase_) < 256) {
    const uint8_t index = bandOfRow_[size_t(lo)];
    Band& b = *bands_[index];
    if (index == bandOfRow_[size_t(hi)] && b.told.clip == clipSerial_ && b.told.penSerial == penSerial_) {
      if (b.told.place == placeSerial_) {
        uint8_t* p = Room(b, 1 + 2 * sizeof(int16_t));
        *p = kLineToShort;
        Write(p + 1, int16_t(x), int16_t(y));
      } else {
        uint8_t* p = Room(b, 1 + 4 * sizeof(int16_t) + 1);
        *p = kSegmentShort;
        Write(p + 1, int16_t(pos_.x), int16_t(pos_.y), int16_t(x), int16_t(y), uint8_t(stylePhase_));
      }
      StepStylePhase(to);
      StorePenPos(pos_, x, y);
      b.told.place = ++placeSerial_;
      return;
    }
  }
  size_t first, last;
  BandsOf(lo, hi, first, last);
  // The pen position after the line, which the bands drawing it will have.
  const uint64_t placed = placeSerial_ + 1;
  const bool shortLine = Short(x) && Short(y) && Short(pos_.x) && Short(pos_.y) && stylePhase_ >= 0 &&
                         stylePhase_ < 256;
  for (size_t i = first; i <= last && i < bands_.size(); ++i) {
    Band& b = *bands_[i];
    if (shortLine) {
      Tell(b, kPen);
      if (b.told.place == placeSerial_)
        Put(b, kLineToShort, int16_t(x), int16_t(y));
      else  // the dash of a pattern, mostly: its move and its line at once
        Put(b, kSegmentShort, int16_t(pos_.x), int16_t(pos_.y), int16_t(x), int16_t(y), uint8_t(stylePhase_));
    } else {
      Tell(b, kPen | kPlace);
      Put(b, kLineTo, x, y);
    }
    b.told.place = placed;
  }
  StepStylePhase(to);
  StorePenPos(pos_, x, y);
  placeSerial_ = placed;
}

void BandedCanvas::PolyLineTo(const DevPoint* pts, size_t count) {
  if (count == 0) return;
  drawn_ = true;
  // The rows it reaches.
  int32_t lo = pos_.y, hi = pos_.y;
  for (size_t i = 0; i < count; ++i) {
    lo = std::min(lo, pts[i].y);
    hi = std::max(hi, pts[i].y);
  }
  int64_t wlo = lo, whi = hi;
  Widen(wlo, whi, pen_.width);
  size_t first, last;
  BandsOf(wlo, whi, first, last);
  // The points go as they are, on a 4-byte boundary, so that a band draws them where they
  // lie in its chunk: copied once here rather than packed here and unpacked there.
  const bool fits = count <= UINT32_MAX;
  for (size_t i = first; i <= last && i < bands_.size(); ++i) {
    Band& b = *bands_[i];
    Tell(b, kPen | kPlace);
    if (fits) {
      const auto n = uint32_t(count);
      const size_t bytes = size_t(n) * sizeof(DevPoint);
      uint8_t* p = Room(b, 1 + sizeof n + 3 + bytes);
      *p = kPolyLineTo;
      p = Write(p + 1, n);
      const size_t pad = (4 - (reinterpret_cast<uintptr_t>(p) & 3)) & 3;
      std::memcpy(p + pad, pts, bytes);
      b.current->size -= 3 - pad;  // the room not needed for the boundary
    } else {
      PutPoints(b, kPolyLineToLong, pts, count);
    }
  }
  const PhaseChange change = PhaseKind();
  if (change == kPhaseReset) {
    stylePhase_ = 0;
  } else if (change == kPhaseMoved) {
    uint64_t steps = 0;
    DevPoint at = pos_;
    for (size_t i = 0; i < count; ++i) {
      steps += Steps(at, pts[i]);
      at = pts[i];
    }
    stylePhase_ = RasterCanvas::NextStylePhase(pen_, stylePhase_, steps);
  }
  pos_ = pts[count - 1];
  ++placeSerial_;
  for (size_t i = first; i <= last && i < bands_.size(); ++i) bands_[i]->told.place = placeSerial_;
}

void BandedCanvas::MovesAndLines(const DevPoint* pts, const uint8_t* moves, size_t count) {
  if (count == 0) return;
  // One pass: the rows reached, whether every point fits in 16 bits, the last move.
  const bool continues = !moves[0];
  int32_t lo = continues ? pos_.y : pts[0].y, hi = lo;
  // A coordinate fits in 16 bits when it and 32768 add up (modulo 2^32) to at most 0xFFFF.
  auto offset = [](int32_t v) { return uint32_t(v) + 32768u; };
  uint32_t far = continues ? offset(pos_.x) | offset(pos_.y) : 0;
  // Without a branch on the moves, which a dash walk makes at random: the last move's index
  // chosen by a mask, the lines counted.
  size_t lastMove = count;  // none
  size_t lines = 0;
  for (size_t i = 0; i < count; ++i) {
    lo = std::min(lo, pts[i].y);
    hi = std::max(hi, pts[i].y);
    far |= offset(pts[i].x) | offset(pts[i].y);
    const size_t move = size_t(moves[i] != 0), mask = size_t(0) - move;
    lastMove = (i & mask) | (lastMove & ~mask);
    lines += move ^ 1;
  }
  const bool anyLine = lines != 0;
  const bool wide = far > 0xFFFF;
  if (anyLine) drawn_ = true;
  int64_t wlo = lo, whi = hi;
  Widen(wlo, whi, pen_.width);
  size_t first, last;
  BandsOf(wlo, whi, first, last);
  if (last >= bands_.size()) last = bands_.size() - 1;
  const size_t pointBytes = wide ? sizeof(DevPoint) : 2 * sizeof(int16_t);
  // Writes the command for band b: the points begin..end with their moves.
  auto write = [&](Band& b, uint8_t flags, size_t n, auto&& each) {
    Tell(b, flags & kContinues ? kPen | kPlace : kPen);
    const auto count32 = uint32_t(n);
    uint8_t* p = Room(b, 1 + sizeof flags + sizeof count32 + n * (1 + pointBytes));
    *p = kMovesAndLines;
    p = Write(p + 1, flags, count32);
    uint8_t* m = p;
    uint8_t* q = p + n;
    each([&](size_t from, size_t to) {
      std::memcpy(m, moves + from, to - from);
      m += to - from;
      if (wide) {
        std::memcpy(q, pts + from, (to - from) * sizeof(DevPoint));
        q += (to - from) * sizeof(DevPoint);
      } else {
        for (size_t j = from; j < to; ++j, q += 4) {
          const int16_t xy[2] = {int16_t(pts[j].x), int16_t(pts[j].y)};
          std::memcpy(q, xy, 4);
        }
      }
    });
  };
  const uint8_t wideFlag = wide ? kWide : 0;
  bool lastSent = false;  // a band was brought to where the run leaves the pen
  size_t lastFirst = 1, lastLast = 0;
  if (first == last && anyLine) {
    // All on the rows of one band, the usual case: the run as it is.
    write(*bands_[first], uint8_t((continues ? kContinues : 0) | wideFlag), count,
          [&](auto&& put) { put(size_t(0), count); });
    lastSent = true;
    lastFirst = lastLast = first;
  } else if (first <= last && anyLine) {
    // Across bands: each piece (a move and the lines after it; lines before the first move go
    // on from the pen position) goes to the bands its own rows reach; a move followed by a
    // move paints nothing and goes to none.
    pieces_.clear();
    for (size_t i = 0; i < count;) {
      const size_t begin = i;
      int64_t plo, phi;
      if (moves[i]) {
        plo = phi = pts[i].y;
        ++i;
      } else {
        plo = phi = pos_.y;
      }
      const size_t lines = i;
      for (; i < count && !moves[i]; ++i) {
        plo = std::min<int64_t>(plo, pts[i].y);
        phi = std::max<int64_t>(phi, pts[i].y);
      }
      if (i == lines) continue;
      Widen(plo, phi, pen_.width);
      Piece piece{begin, i, 1, 0};
      BandsOf(plo, phi, piece.first, piece.last);
      if (piece.last >= bands_.size()) piece.last = bands_.size() - 1;
      if (piece.first <= piece.last) pieces_.push_back(piece);
    }
    for (size_t b = first; b <= last; ++b) {
      size_t n = 0;
      bool from = false;
      for (const Piece& q : pieces_)
        if (b >= q.first && b <= q.last) n += q.end - q.begin, from |= q.begin == 0 && continues;
      if (!n) continue;
      write(*bands_[b], uint8_t((from ? kContinues : 0) | wideFlag), n, [&](auto&& put) {
        for (const Piece& q : pieces_)
          if (b >= q.first && b <= q.last) put(q.begin, q.end);
      });
    }
    if (!pieces_.empty() && pieces_.back().end == count) {
      lastSent = true;
      lastFirst = pieces_.back().first;
      lastLast = pieces_.back().last;
    }
  }
  // Where the pen and its pattern are after the moves and lines: at a move the pattern starts
  // over; the lines after the last one move it on as the pen does.
  const PhaseChange change = PhaseKind();
  if (change == kPhaseReset) {
    stylePhase_ = 0;
  } else if (change == kPhaseKept) {
    if (lastMove < count) stylePhase_ = 0;
  } else {
    DevPoint at = pos_;
    uint64_t steps = 0;
    size_t i = 0;
    if (lastMove < count) {
      stylePhase_ = 0;
      at = pts[lastMove];
      i = lastMove + 1;
    }
    for (; i < count; ++i) {
      steps += Steps(at, pts[i]);
      at = pts[i];
    }
    stylePhase_ = RasterCanvas::NextStylePhase(pen_, stylePhase_, steps);
  }
  pos_ = pts[count - 1];
  ++placeSerial_;
  if (lastSent)
    for (size_t b = lastFirst; b <= lastLast; ++b) bands_[b]->told.place = placeSerial_;
}

void BandedCanvas::PointsCommand(uint8_t op, unsigned needs, const std::vector<DevPoint>& pts) {
  if (pts.empty()) {
    drawn_ = true;
    return;
  }
  int64_t lo = pts[0].y, hi = pts[0].y;
  for (const DevPoint& q : pts) lo = std::min<int64_t>(lo, q.y), hi = std::max<int64_t>(hi, q.y);
  Widen(lo, hi, pen_.width);
  ForBands(lo, hi, needs, [&](Band& b) { PutPoints(b, op, pts.data(), pts.size()); });
}

void BandedCanvas::Polyline(const std::vector<DevPoint>& pts) { PointsCommand(kPolyline, kPen, pts); }

void BandedCanvas::Polygon(const std::vector<DevPoint>& pts) { PointsCommand(kPolygon, kPen | kBrush, pts); }

void BandedCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t lo = std::min(y1, y2), hi = std::max(y1, y2);
  Widen(lo, hi, pen_.width);
  ForBands(lo, hi, kPen | kBrush, [&](Band& b) { Put(b, kRectangle, x1, y1, x2, y2); });
}

void BandedCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ForBands(std::min(y1, y2), std::max(y1, y2), kBrush, [&](Band& b) { Put(b, kFillRect, x1, y1, x2, y2); });
}

const RasterCanvas::OutlineRun* BandedCanvas::SharedOutline(size_t first, size_t last, double a, double b,
                                                             double t0, double t1, bool closed, bool roundedOnly) {
  // A shape within one band is made by that band alone (and kept in its own memo).
  if (first >= last || last >= bands_.size()) return nullptr;
  // So is a shape not seen lately (most arcs and circles of a large drawing are one of a kind):
  // each band it reaches makes it into a buffer of its own, where a shared one would pass
  // through the memo's pool (memory written here and read by each band, dearer than making it
  // twice) only to be forgotten unused. A shape that recurs is made here once and kept for all.
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const uint64_t w : {RunMemo<5>::Bits(a), RunMemo<5>::Bits(b), RunMemo<5>::Bits(t0), RunMemo<5>::Bits(t1),
                           uint64_t(closed) | (roundedOnly ? 2u : 0u)})
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull, h ^= h >> 29;
  h |= 1;  // never the empty mark
  if (seen_.empty()) seen_.assign(kSeen, 0);
  uint64_t& mark = seen_[size_t(h >> 7) & (kSeen - 1)];
  if (mark != h) {
    mark = h;
    return nullptr;
  }
  // Runs the workers may still read are not forgotten under them.
  if (RasterCanvas::OutlineWouldForget(outlines_, a, b, t0, t1, closed, roundedOnly)) {
    CatchUp();
    offered_.clear();
  }
  const RunMemo<5>::Run run = RasterCanvas::OutlineOffsets(outlines_, a, b, t0, t1, closed, roundedOnly);
  return &offered_.emplace_back(RasterCanvas::OutlineRun{a, b, t0, t1, closed, run.data, run.count, roundedOnly});
}

void BandedCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t lo = std::min(y1, y2), hi = std::max(y1, y2);
  Widen(lo, hi, pen_.width);
  size_t first, last;
  BandsOf(lo, hi, first, last);
  double cx, cy, a, b;
  const RasterCanvas::OutlineRun* shared =
      RasterCanvas::EllipseShape(x1, y1, x2, y2, cx, cy, a, b)
          ? SharedOutline(first, last, a, b, 0, 2 * kPi, true, pen_.width <= 1)
          : nullptr;
  if (shared)
    ForBands(lo, hi, kPen | kBrush, [&](Band& band) { Put(band, kEllipseShared, x1, y1, x2, y2, shared); });
  else
    ForBands(lo, hi, kPen | kBrush, [&](Band& band) { Put(band, kEllipse, x1, y1, x2, y2); });
}

void BandedCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                       int32_t ey) {
  int64_t lo = std::min(y1, y2), hi = std::max(y1, y2);
  Widen(lo, hi, pen_.width);
  size_t first, last;
  BandsOf(lo, hi, first, last);
  if (first > last || first >= bands_.size()) {
    drawn_ = true;
    return;
  }
  // The shape is made here once, not by each band: its angles are the dearest part of a
  // small arc, and the bands are the busier side.
  RasterCanvas::ArcValues s;
  if (pen_.style == PenStyle::Clear ||
      !RasterCanvas::ArcShape(x1, y1, x2, y2, sx, sy, ex, ey, s.cx, s.cy, s.a, s.b, s.t0, s.t1)) {
    const int32_t v[8] = {x1, y1, x2, y2, sx, sy, ex, ey};
    ForBands(lo, hi, kPen, [&](Band& band) { Put(band, kArc, v); });
    return;
  }
  const int32_t box[4] = {x1, y1, x2, y2};
  const RasterCanvas::OutlineRun* shared = SharedOutline(first, last, s.a, s.b, s.t0, s.t1, false, pen_.width <= 1);
  if (shared)
    ForBands(lo, hi, kPen, [&](Band& band) { Put(band, kArcShared, box, s, shared); });
  else
    ForBands(lo, hi, kPen, [&](Band& band) { Put(band, kArcShaped, box, s); });
}

void BandedCanvas::SetPixel(int32_t x, int32_t y, Colour c) {
  ForBands(y, y, 0, [&](Band& b) { Put(b, kSetPixel, x, y, c); });
}

Colour BandedCanvas::GetPixel(int32_t x, int32_t y) const {
  auto& self = const_cast<BandedCanvas&>(*this);
  self.CatchUp();
  return target_.GetPixel(x, y);
}

void BandedCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  // A text of ordinary size is found (or rendered) once, by the target, which keeps it: the
  // bands its rows reach paint that kept rendering. The target forgets its kept texts only
  // here, once the bands have painted those they were given. A text the target does not keep
  // (a large one) goes to every band, each rendering its own part.
  int32_t top = 0, bottom = 0;
  const void* kept = nullptr;
  if (!text.empty()) {
    if (target_.TextsFull()) {
      CatchUp();
      target_.ForgetTexts();
    }
    kept = target_.KeptTextAt(x, y, text, top, bottom);
  }
  PutText(x, y, kept, top, bottom, text.data(), uint32_t(text.size()));
}

void BandedCanvas::PutText(int32_t x, int32_t y, const void* kept, int32_t top, int32_t bottom, const char* bytes,
                           uint32_t len) {
  if (kept) {
    ForBands(top, int64_t(bottom) - 1, kPen | kBrush | kText, [&](Band& b) { Put(b, kTextKept, x, y, kept); });
    return;
  }
  ForBands(kAllRowsLo, kAllRowsHi, kPen | kBrush | kText, [&](Band& b) {
    uint8_t* p = Room(b, 1 + 2 * sizeof(int32_t) + sizeof len + len);
    *p = kTextOut;
    p = Write(p + 1, x, y, len);
    if (len) std::memcpy(p, bytes, len);
  });
}

void BandedCanvas::TextRuns(std::string_view text, const TextRun* runs, size_t n) {
  // As TextOut of each run in turn, with the target finding the runs' kept renderings a batch
  // at a time (the font looked up once for them) and forgetting its texts between runs when
  // they fill it, as TextOut would.
  constexpr size_t kBatch = 32;
  RasterCanvas::KeptRun kept[kBatch];
  size_t i = 0;
  while (i < n) {
    if (target_.TextsFull()) {
      CatchUp();
      target_.ForgetTexts();
    }
    const size_t m = target_.KeptRunsAt(text, runs + i, std::min(n - i, kBatch), kept);
    for (size_t j = 0; j < m; ++j) {
      const TextRun& r = runs[i + j];
      PutText(r.x, r.y, kept[j].kept, kept[j].top, kept[j].bottom, text.data() + r.at, r.len);
    }
    i += m;
  }
}

void BandedCanvas::StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
                                 int32_t w, int32_t h) {
  // The picture lives only as long as this call: painted here, in turn, once the workers have
  // painted everything before it.
  CatchUp();
  HandBack();
  target_.StretchPixels(picture, srcWidth, srcHeight, x, y, w, h);
}

}  // namespace platform
