#include "platform/qt/QImageCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <deque>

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
  FontSpec spec;
  QFont font;
  QFontMetricsF metrics;
  double widthScale;
};

const CachedFont& FontOf(const FontSpec& f) {
  // The most recently used last. Never freed: fonts must not outlive the application object
  // that a static's destruction would come after.
  static auto& cache = *new std::deque<CachedFont>;
  FontSpec key = f;
  key.escapement = 0;
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->spec == key) {
      if (std::next(it) != cache.end()) {
        CachedFont hit = std::move(*it);
        cache.erase(it);
        cache.push_back(std::move(hit));
      }
      return cache.back();
    }
  if (cache.size() >= 64) cache.pop_front();
  QFont font = MakeFont(key);
  QFontMetricsF metrics(font);
  const double scale = WidthScale(key, font);
  cache.push_back({key, font, metrics, scale});
  return cache.back();
}

}  // namespace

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
  const CachedFont& cf = FontOf(font_);
  const QFontMetricsF& fm = cf.metrics;
  double sx = cf.widthScale;
  return {int32_t(std::lround(fm.horizontalAdvance(ToQ(text)) * sx)), int32_t(std::lround(fm.ascent() + fm.descent()))};
}

bool QImageCanvas::RenderTextMask(int32_t x, int32_t y, const std::string& text, int32_t x1, int32_t y1,
                                  int32_t x2, int32_t y2, TextMask& mask) {
  const CachedFont& cf = FontOf(font_);
  const QFont& font = cf.font;
  const QFontMetricsF& fm = cf.metrics;
  QString s = ToQ(text);
  double w = fm.horizontalAdvance(s), ascent = fm.ascent(), descent = fm.descent();
  double dx = hAlign_ == HAlign::Left ? 0.0 : hAlign_ == HAlign::Center ? -w / 2 : -w;
  double base = vAlign_ == VAlign::Top ? ascent : vAlign_ == VAlign::Baseline ? 0.0 : -descent;
  QTransform t;
  t.translate(x, y);
  t.rotate(-font_.escapement / 10.0);
  t.scale(cf.widthScale, 1.0);
  QRectF cell(dx, base - ascent, w, ascent + descent);
  QPolygonF corners = t.map(QPolygonF(cell));
  for (int i = 0; i < 4 && i < corners.size(); ++i) {
    mask.cell[2 * i] = corners[i].x();
    mask.cell[2 * i + 1] = corners[i].y();
  }
  // Italic and hinting can reach a little beyond the cell: render with a margin.
  QRectF bounds = t.mapRect(cell.adjusted(-ascent * 0.5 - 2, -2, ascent * 0.5 + 2, 2));
  double left = std::max<double>(x1, std::floor(bounds.left()));
  double top = std::max<double>(y1, std::floor(bounds.top()));
  double right = std::min<double>(x2, std::ceil(bounds.right()) + 1);
  double bottom = std::min<double>(y2, std::ceil(bounds.bottom()) + 1);
  if (left >= right || top >= bottom) return false;
  mask.left = int32_t(left);
  mask.top = int32_t(top);
  mask.width = int32_t(right - left);
  mask.height = int32_t(bottom - top);

  QImage img(mask.width, mask.height, QImage::Format_Grayscale8);
  img.fill(0);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setTransform(t * QTransform::fromTranslate(-left, -top));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(dx, base), s);
  }
  mask.ink.resize(size_t(mask.width) * size_t(mask.height));
  for (int32_t j = 0; j < mask.height; ++j) {
    const uchar* row = img.constScanLine(j);
    for (int32_t i = 0; i < mask.width; ++i) mask.ink[size_t(j) * size_t(mask.width) + size_t(i)] = row[i] >= 128;
  }
  return true;
}

}  // namespace platform
