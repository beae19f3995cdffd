#include "platform/qt/QImageCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <cmath>
#include <deque>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/BandedCanvas.h"
#include "platform/FontSubstitutes.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {

QFont MakeFont(const FontSpec& f) {
  QFont font;
  // Faces this system lacks (the Japanese faces drawings name) are drawn with installed ones.
  if (!f.face.empty()) font.setFamily(ToQ(InstalledFace(f.face)));
  int h = std::clamp(f.height < 0 ? -f.height : f.height, 1, QImageCanvas::kMaxFontHeight);
  font.setPixelSize(h);
  font.setItalic(f.italic);
  font.setBold(f.bold);
  font.setUnderline(f.underline);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// Horizontal scale that gives the font's average character the requested width.
double WidthScale(const FontSpec& f, const QFont& font) {
  if (f.width <= 0) return 1.0;
  QFontMetricsF fm(font);
  double avg = fm.averageCharWidth();
  return avg > 0 ? std::clamp(f.width / avg, 0.01, 100.0) : 1.0;
}

// A font with its metrics, made once for each face, height and style in use: a redraw writes
// many texts in few fonts, and making a font and its metrics costs more than writing a text.
// The escapement is not part of the font (texts are turned when they are rendered).
struct CachedFont {
  FontSpec fontSpec;
  QFont font;
  QFontMetricsF metrics;
  double widthScale;
};

const CachedFont& FontOf(std::deque<CachedFont>& cache, const FontSpec& f) {
  // Oldest first.
  FontSpec key = f;
  key.escapement = 0;
  for (const CachedFont& c : cache)
    if (c.fontSpec == key) return c;
  if (cache.size() >= 64) cache.pop_front();
  QFont font = MakeFont(key);
  QFontMetricsF metrics(font);
  const double scale = WidthScale(key, font);
  cache.push_back({key, font, metrics, scale});
  return cache.back();
}

// Where a text goes and how it is turned, for a reference point.
struct TextPlacement {
  const CachedFont* cf;
  QString s;
  QTransform t;
  double dx, base;
  QRectF bounds;  // what its pixels may cover
  double cell[8];
};

TextPlacement PlaceText(std::deque<CachedFont>& fonts, const FontSpec& f, HAlign h, VAlign v, double x, double y,
                        const std::string& text) {
  TextPlacement p;
  p.cf = &FontOf(fonts, f);
  const QFontMetricsF& fm = p.cf->metrics;
  p.s = ToQ(text);
  const double w = fm.horizontalAdvance(p.s), ascent = fm.ascent(), descent = fm.descent();
  p.dx = h == HAlign::Left ? 0.0 : h == HAlign::Center ? -w / 2 : -w;
  p.base = v == VAlign::Top ? ascent : v == VAlign::Baseline ? 0.0 : -descent;
  p.t.translate(x, y);
  p.t.rotate(-f.escapement / 10.0);
  p.t.scale(p.cf->widthScale, 1.0);
  const QRectF cell(p.dx, p.base - ascent, w, ascent + descent);
  const QPolygonF corners = p.t.map(QPolygonF(cell));
  for (int i = 0; i < 8; ++i) p.cell[i] = 0;
  for (int i = 0; i < 4 && i < corners.size(); ++i) {
    p.cell[2 * i] = corners[i].x();
    p.cell[2 * i + 1] = corners[i].y();
  }
  // Italic and hinting can reach a little beyond the cell: render with a margin.
  p.bounds = p.t.mapRect(cell.adjusted(-ascent * 0.5 - 2, -2, ascent * 0.5 + 2, 2));
  return p;
}

// Renders the placed text's pixels within (left, top)-(right, bottom) into the mask.
void Rasterize(const TextPlacement& p, int32_t left, int32_t top, int32_t right, int32_t bottom,
               RasterCanvas::TextMask& mask) {
  mask.left = left;
  mask.top = top;
  mask.width = right - left;
  mask.height = bottom - top;
  for (int i = 0; i < 8; ++i) mask.cell[i] = p.cell[i];
  QImage img(mask.width, mask.height, QImage::Format_Grayscale8);
  img.fill(0);
  {
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setTransform(p.t * QTransform::fromTranslate(-left, -top));
    painter.setFont(p.cf->font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(p.dx, p.base), p.s);
  }
  mask.ink.resize(size_t(mask.width) * size_t(mask.height));
  for (int32_t j = 0; j < mask.height; ++j) {
    const uchar* row = img.constScanLine(j);
    for (int32_t i = 0; i < mask.width; ++i) mask.ink[size_t(j) * size_t(mask.width) + size_t(i)] = row[i] >= 128;
  }
}

// Rendered texts of ordinary size, kept at the reference point (0, 0): a drawing writes the
// same texts (and, character by character, the same characters) again and again, and a
// whole pixel shift of a rendered text is the text rendered there.
constexpr double kMaxCachedPixels = 65536;
constexpr size_t kMaxCachedBytes = size_t(16) << 20;
}  // namespace

struct QImageCanvas::KeptText {
  RasterCanvas::TextMask mask;
  // Its ink as runs of pixels of a row, in the coordinates of the mask: a text covers few
  // of the pixels of its box, so painting runs beats testing every pixel.
  std::vector<RasterCanvas::Span> runs;
};

namespace {

using KeptText = QImageCanvas::KeptText;

// The texts kept for one font and alignment, by their text.
struct FontTexts {
  FontSpec fontSpec;
  HAlign h;
  VAlign v;
  std::unordered_map<std::string, KeptText> texts;
  // Short texts (a character, a short label: most of a drawing's) found lately, by their bytes
  // and length packed in one word, each where a hash of that word puts it: found without
  // hashing and comparing strings. Only texts that are kept are here, and they stay where
  // they are in `texts` as long as this does.
  struct Recent {
    uint64_t key = 0;  // 0: empty (a packed text has a length of 1 at least)
    const KeptText* kept = nullptr;
  };
  static constexpr size_t kRecentTexts = 64;
  std::array<Recent, kRecentTexts> recent{};
};
// The word of a text of 1 to 7 bytes: its length in the low byte, its bytes above; 0 for any
// other text.
inline uint64_t ShortTextKey(const std::string& text) {
  const size_t n = text.size();
  if (n == 0 || n > 7) return 0;
  uint64_t k = 0;
  if (text.capacity() >= 7) {
    // Eight bytes are there to be read (the text, its terminating zero and room beyond): read
    // at once and the bytes past the text masked off.
    std::memcpy(&k, text.data(), 8);
    k &= ~uint64_t(0) >> (64 - 8 * n);
  } else {
    std::memcpy(&k, text.data(), n);
  }
  return (k << 8) | n;
}
inline size_t RecentSlot(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 58); }
// The rows top..bottom - 1 a kept text covers written at y.
inline void KeptRows(const KeptText& kept, int32_t y, int32_t& top, int32_t& bottom) {
  const RasterCanvas::TextMask& full = kept.mask;
  top = int32_t(std::clamp<int64_t>(int64_t(full.top) + y, INT32_MIN, INT32_MAX));
  bottom = int32_t(std::clamp<int64_t>(int64_t(full.top) + full.height + y, INT32_MIN, INT32_MAX));
}
static_assert(FontTexts::kRecentTexts == 64, "RecentSlot gives 6 bits");
struct MaskCache {
  std::unordered_map<std::string, FontTexts> fonts;  // by FontKey
  // The fonts of the last few texts, newest first: texts mostly come in runs of one font, and
  // a drawing's texts take turns among a few (their heights and angles).
  static constexpr size_t kRecent = 8;
  FontTexts* recent[kRecent] = {};
  size_t bytes = 0;
  std::string key;  // FontKey's buffer
  // Fonts found lately, each where a hash of its numbers and alignment puts it: found at once,
  // with one comparison of the whole font, however the fonts of a drawing's texts take turns.
  static constexpr size_t kSlots = 16;
  FontTexts* fontSlots[kSlots] = {};
};
inline size_t FontSlot(const FontSpec& f, HAlign h, VAlign v) {
  uint64_t x = uint64_t(uint32_t(f.height)) | uint64_t(uint32_t(f.escapement)) << 32;
  x ^= (uint64_t(uint32_t(f.width)) << 7) ^ (uint64_t(f.italic) << 1) ^ (uint64_t(f.bold) << 2) ^
       (uint64_t(f.underline) << 3) ^ (uint64_t(h) << 4) ^ (uint64_t(v) << 5);
  return size_t((x * 0x9E3779B97F4A7C15ull) >> 60);
}
static_assert(MaskCache::kSlots == 16, "FontSlot gives 4 bits");

std::vector<RasterCanvas::Span> InkRuns(const RasterCanvas::TextMask& m) {
  std::vector<RasterCanvas::Span> runs;
  for (int32_t j = 0; j < m.height; ++j) {
    const uint8_t* row = m.ink.data() + size_t(j) * size_t(m.width);
    for (int32_t i = 0; i < m.width;) {
      if (!row[i]) {
        ++i;
        continue;
      }
      int32_t e = i;
      while (e + 1 < m.width && row[e + 1]) ++e;
      runs.push_back({m.top + j, m.left + i, m.left + e});
      i = e + 1;
    }
  }
  return runs;
}
// The key of a font and alignment, built into a kept buffer (no allocation once it has grown).
const std::string& FontKey(std::string& k, const FontSpec& f, HAlign h, VAlign v) {
  k.assign(f.face);
  k += '\0';
  const int32_t n[8] = {f.height, f.width, f.escapement, int32_t(f.italic), int32_t(f.bold), int32_t(f.underline),
                        int32_t(h), int32_t(v)};
  k.append(reinterpret_cast<const char*>(n), sizeof n);
  return k;
}

// FontSpec's equality with the numbers first: the fonts a drawing's texts take turns among
// mostly share their face and differ in height or angle, which a face compared first would
// find out only after comparing the names.
static_assert(sizeof(FontSpec) == sizeof(std::string) + 3 * sizeof(int32_t) + 4, "SameFont compares every member");
inline bool SameFont(const FontSpec& a, const FontSpec& b) {
  return a.height == b.height && a.escapement == b.escapement && a.width == b.width && a.italic == b.italic &&
         a.bold == b.bold && a.underline == b.underline && a.face == b.face;
}

// The kept texts of a font and alignment (made empty when new), looked for among the last few
// fonts and then among all.
FontTexts& TextsOfRecent(MaskCache& cache, const FontSpec& f, HAlign h, VAlign v) {
  for (size_t i = 0; i < MaskCache::kRecent && cache.recent[i]; ++i) {
    FontTexts* t = cache.recent[i];
    if (t->h == h && t->v == v && SameFont(t->fontSpec, f)) {
      std::rotate(cache.recent, cache.recent + i, cache.recent + i + 1);
      return *t;
    }
  }
  const std::string& key = FontKey(cache.key, f, h, v);
  auto it = cache.fonts.find(key);
  if (it == cache.fonts.end()) {
    it = cache.fonts.emplace(key, FontTexts{f, h, v, {}, {}}).first;
    cache.bytes += key.size() + sizeof(FontTexts);
  }
  std::rotate(cache.recent, cache.recent + MaskCache::kRecent - 1, cache.recent + MaskCache::kRecent);
  cache.recent[0] = &it->second;
  return it->second;
}

// The kept texts of a font and alignment (made empty when new).
FontTexts& TextsOf(MaskCache& cache, const FontSpec& f, HAlign h, VAlign v) {
  FontTexts*& slot = cache.fontSlots[FontSlot(f, h, v)];
  if (slot && slot->h == h && slot->v == v && SameFont(slot->fontSpec, f)) return *slot;
  slot = &TextsOfRecent(cache, f, h, v);
  return *slot;
}

}  // namespace

// The fonts and rendered texts a canvas keeps. Canvases of the program's thread share one set;
// a canvas that draws a band in a thread of its own has its own, since neither they nor Qt's
// fonts may be used by two threads at once.
struct QImageCanvas::TextCaches {
  std::deque<CachedFont> fonts;
  MaskCache masks;
};

QImageCanvas::TextCaches& QImageCanvas::SharedTextCaches() {
  // Never freed: fonts must not outlive the application object that a static's destruction
  // would come after.
  static auto& caches = *new TextCaches;
  return caches;
}

QImageCanvas::QImageCanvas() : texts_(&SharedTextCaches()) {}

QImageCanvas::QImageCanvas(QImage* image) : texts_(&SharedTextCaches()) { Attach(image); }

QImageCanvas::~QImageCanvas() = default;

int QImageCanvas::DefaultBandCount() {
  // Two, where two processors can be had. The thread that walks the drawing (transforms,
  // clipping, text layout, the commands of the bands) sets the pace of a full redraw; two
  // bands rasterise as fast as it walks, where a single rasteriser beside the walk falls
  // behind it, and every band beyond two only adds the work each band does again (shapes
  // across band edges, texts looked up and kept once per band) to the processor time without
  // making the picture come sooner. Counted among the processors this process may run on;
  // 0 (drawn directly) where there is only one.
  unsigned n = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = std::min<unsigned>(n ? n : 64u, unsigned(CPU_COUNT(&set)));
#endif
  return n >= 2 ? 2 : 0;
}

Canvas* QImageCanvas::BandedFront() {
  const bool byDefault = bandCount_ <= 0;
  const int k = std::min(byDefault ? DefaultBandCount() : bandCount_, 64);
  // One band asked for is the canvas itself; the default single band is painted by a thread
  // beside the caller's. A band should hold a few rows at least.
  if (k < (byDefault ? 1 : 2) || !Pixels() || Height() < 4 * k) return nullptr;
  if (!banded_ || banded_->Bands() != k) {
    banded_.reset();
    try {
      banded_ = std::make_unique<BandedCanvas>(*this, k, [] {
        auto band = std::make_unique<QImageCanvas>();
        band->ownTexts_ = std::make_unique<TextCaches>();
        band->texts_ = band->ownTexts_.get();
        return std::unique_ptr<RasterCanvas>(std::move(band));
      });
    } catch (const std::system_error&) {
      return nullptr;  // no threads to be had: drawn directly
    }
  }
  banded_->Begin();
  return banded_.get();
}

void QImageCanvas::Attach(QImage* image) {
  image_ = image;
  if (!image || image->isNull()) {
    RasterCanvas::Attach(nullptr, 0, 0, 0);
    return;
  }
  if (image->format() != QImage::Format_RGB32) *image = image->convertToFormat(QImage::Format_RGB32);
  RasterCanvas::Attach(reinterpret_cast<uint32_t*>(image->bits()), image->width(), image->height(),
                       int32_t(image->bytesPerLine()));
}

DevSize QImageCanvas::TextExtent(const std::string& text) {
  const CachedFont& cf = FontOf(texts_->fonts, font_);
  const QFontMetricsF& fm = cf.metrics;
  double sx = cf.widthScale;
  return {int32_t(std::lround(fm.horizontalAdvance(ToQ(text)) * sx)), int32_t(std::lround(fm.ascent() + fm.descent()))};
}

const KeptText* QImageCanvas::Kept(const std::string& text) {
  MaskCache& cache = texts_->masks;
  FontTexts* kept = &TextsOf(cache, font_, hAlign_, vAlign_);
  const uint64_t shortKey = ShortTextKey(text);
  FontTexts::Recent& slot = kept->recent[RecentSlot(shortKey)];
  if (shortKey && slot.key == shortKey) return slot.kept;
  auto it = kept->texts.find(text);
  if (it != kept->texts.end()) {
    if (shortKey) slot = {shortKey, &it->second};
    return &it->second;
  }
  const TextPlacement p = PlaceText(texts_->fonts, font_, hAlign_, vAlign_, 0, 0, text);
  const double l = std::floor(p.bounds.left()), t = std::floor(p.bounds.top());
  const double r = std::ceil(p.bounds.right()) + 1, b = std::ceil(p.bounds.bottom()) + 1;
  if (!((r - l) * (b - t) <= kMaxCachedPixels)) return nullptr;
  if (cache.bytes > kMaxCachedBytes) {
    ForgetTexts();
    kept = &TextsOf(cache, font_, hAlign_, vAlign_);
  }
  KeptText one;
  Rasterize(p, int32_t(l), int32_t(t), int32_t(r), int32_t(b), one.mask);
  one.runs = InkRuns(one.mask);
  cache.bytes += one.mask.ink.size() + one.runs.size() * sizeof(Span) + text.size() + sizeof(KeptText);
  const KeptText* made = &kept->texts.emplace(text, std::move(one)).first->second;
  if (shortKey) kept->recent[RecentSlot(shortKey)] = {shortKey, made};
  return made;
}

bool QImageCanvas::TextRows(int32_t x, int32_t y, const std::string& text, int32_t& top, int32_t& bottom) {
  return KeptTextAt(x, y, text, top, bottom) != nullptr;
}

const void* QImageCanvas::KeptTextAt(int32_t x, int32_t y, const std::string& text, int32_t& top, int32_t& bottom) {
  const QImageCanvas::KeptText* kept = Kept(text);
  if (!kept) return nullptr;
  KeptRows(*kept, y, top, bottom);
  return kept;
}

size_t QImageCanvas::KeptRunsAt(std::string_view text, const TextRun* runs, size_t n, KeptRun* out) {
  // The font is looked up once for all the runs, and a run found among the font's recent short
  // texts is taken from there without making a string of it; anything else (a run not found
  // there, a long one) is looked up as KeptTextAt does, after which the font is looked up again
  // (rendering a new text may have forgotten all of them).
  MaskCache& cache = texts_->masks;
  FontTexts* font = &TextsOf(cache, font_, hAlign_, vAlign_);
  std::string one;
  for (size_t i = 0; i < n; ++i) {
    const TextRun& r = runs[i];
    KeptRun& k = out[i];
    k = {nullptr, 0, 0};
    if (r.len == 0) {
      if (TextsFull()) return i + 1;
      continue;
    }
    const KeptText* kept = nullptr;
    uint64_t key = 0;
    if (r.len <= 2) {
      // One or two bytes (nearly every run): the second read from the first when there is none.
      const auto* b = reinterpret_cast<const unsigned char*>(text.data() + r.at);
      const uint64_t two = r.len >> 1;
      key = ((uint64_t(b[0]) | (uint64_t(b[two]) << 8) * two) << 8) | r.len;
    } else if (r.len <= 7) {
      std::memcpy(&key, text.data() + r.at, r.len);
      key = (key << 8) | r.len;
    }
    if (key) {  // as ShortTextKey packs it
      const FontTexts::Recent& slot = font->recent[RecentSlot(key)];
      if (slot.key == key) kept = slot.kept;
    }
    if (!kept) {
      one.assign(text.data() + r.at, r.len);
      kept = Kept(one);
      font = &TextsOf(cache, font_, hAlign_, vAlign_);
    }
    if (kept) {
      k.kept = kept;
      KeptRows(*kept, r.y, k.top, k.bottom);
    }
    if (TextsFull()) return i + 1;
  }
  return n;
}

bool QImageCanvas::TextsFull() const { return texts_->masks.bytes > kMaxCachedBytes; }

void QImageCanvas::ForgetTexts() {
  MaskCache& cache = texts_->masks;
  cache.fonts.clear();
  std::fill(std::begin(cache.recent), std::end(cache.recent), nullptr);
  std::fill(std::begin(cache.fontSlots), std::end(cache.fontSlots), nullptr);
  cache.bytes = 0;
}

bool QImageCanvas::RenderTextMask(int32_t x, int32_t y, const std::string& text, int32_t x1, int32_t y1,
                                  int32_t x2, int32_t y2, TextMask& mask) {
  // A text kept by the canvas whose band this one draws, painted from there.
  const KeptText* kept = OfferedText() ? static_cast<const KeptText*>(OfferedText()) : Kept(text);
  if (!kept) {
    // A large text: only the part within the clip box is rendered, where it is.
    const TextPlacement at = PlaceText(texts_->fonts, font_, hAlign_, vAlign_, x, y, text);
    const double left = std::max<double>(x1, std::floor(at.bounds.left()));
    const double top = std::max<double>(y1, std::floor(at.bounds.top()));
    const double right = std::min<double>(x2, std::ceil(at.bounds.right()) + 1);
    const double bottom = std::min<double>(y2, std::ceil(at.bounds.bottom()) + 1);
    if (!(left < right && top < bottom)) return false;
    Rasterize(at, int32_t(left), int32_t(top), int32_t(right), int32_t(bottom), mask);
    return true;
  }
  // The kept text moved to the reference point and cut to the clip box.
  const TextMask& full = kept->mask;
  const int64_t fl = int64_t(full.left) + x, ft = int64_t(full.top) + y;
  const int64_t left = std::max<int64_t>(x1, fl), top = std::max<int64_t>(y1, ft);
  const int64_t right = std::min<int64_t>(x2, fl + full.width), bottom = std::min<int64_t>(y2, ft + full.height);
  if (left >= right || top >= bottom) return false;
  mask.left = int32_t(left);
  mask.top = int32_t(top);
  mask.width = int32_t(right - left);
  mask.height = int32_t(bottom - top);
  for (int i = 0; i < 8; i += 2) {
    mask.cell[i] = full.cell[i] + x;
    mask.cell[i + 1] = full.cell[i + 1] + y;
  }
  // The kept rows themselves, not a copy, and their runs.
  mask.rows = full.ink.data() + size_t(top - ft) * size_t(full.width) + size_t(left - fl);
  mask.stride = size_t(full.width);
  const std::vector<Span>& runs = kept->runs;
  // A text without ink (spaces, a size too small to leave any) has no runs, but is one still:
  // painted as its runs, nothing, not by testing every byte of its empty rows.
  static const Span kNoRun{};
  mask.runs = runs.empty() ? &kNoRun : runs.data();
  mask.runCount = runs.size();
  mask.runDx = x;
  mask.runDy = y;
  return true;
}

}  // namespace platform
