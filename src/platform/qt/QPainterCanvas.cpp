/*
 * Draws canvas calls through a borrowed QPainter. The drawing state kept by the canvas (pen,
 * brush, font, alignment, colours) is turned into Qt objects when a shape or text is drawn, so
 * nothing from an earlier call has to be kept in step. With a null painter the drawing methods
 * paint nothing, while clip and line position still reach the base class. Texts are measured and
 * drawn with the same font construction and width scale, so extents match the output. Pictures
 * pass through a small cache shared by all canvases.
 */
#include "platform/qt/QPainterCanvas.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <list>

#include "platform/FontSubstitutes.h"
#include "platform/Paths.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {

constexpr double kPi = 3.141592653589793;

QFont MakeFont(const FontSpec& f) {
  QFont font;
  if (!f.face.empty()) font.setFamily(ToQ(InstalledFace(f.face)));  // faces the system lacks print with installed ones
  // The sign of the height is dropped and zero becomes 1, as Qt needs a positive pixel size: -24
  // and 24 both give 24, and 20000 is cut to 16384.
  font.setPixelSize(std::clamp(f.height < 0 ? -f.height : f.height, 1, 16384));
  font.setItalic(f.italic);
  font.setBold(f.bold);
  font.setUnderline(f.underline);
  // Sizes are device units of a sheet, not screen pixels: no hinting to a pixel grid.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Horizontal stretch that brings the font's average character width to the requested one: width 6
// with an average of 8 gives 0.75. A width of zero or less keeps the natural proportions.
double WidthScale(const FontSpec& f, const QFont& font) {
  if (f.width <= 0) return 1.0;
  QFontMetricsF fm(font);
  const double avg = fm.averageCharWidth();
  return avg > 0 ? std::clamp(f.width / avg, 0.01, 100.0) : 1.0;
}

// The last pictures loaded, so that a preview repainting its page does not decode them again.
// A file is loaded again when its size or time changed.
struct TCachedPicture {
  QString path;
  qint64 size = 0;
  QDateTime time;
  QImage image;
};

// On failure out is left untouched and nothing is cached, so the next call tries the file again. A
// changed file no longer matches its old entry, which stays until newer pictures push it out.
bool LoadPicture(const std::string& cp932Path, PictureSink::PictureKind kind, QImage& out) {
  static std::list<TCachedPicture> cache;
  const QString path = QString::fromStdString(FsPath(cp932Path).string());
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path == path && it->size == info.size() && it->time == info.lastModified()) {
      out = it->image;
      // Moving the hit to the front keeps the list in order of last use, so pop_back below drops
      // the picture unused for longest.
      cache.splice(cache.begin(), cache, it);
      return true;
    }
  }
  QImageReader reader(path, kind == PictureSink::PictureKind::Bmp ? "BMP" : "JPEG");
  QImage image = reader.read();
  if (image.isNull()) return false;
  cache.push_front({path, info.size(), info.lastModified(), image});
  if (cache.size() > 8) cache.pop_back();
  out = image;
  return true;
}

}  // namespace

// The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored.
QColor ToQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPen QPainterCanvas::MakePen() const {
  if (pen_.style == PenStyle::Clear) return QPen(Qt::NoPen);
  QPen pen(ToQColor(pen_.colour));
  const int32_t w = pen_.width < 1 ? 1 : pen_.width;
  pen.setWidthF(w);
  if (hairline_ && painter_) {
    // The root of the determinant is the mean scale of the transform, whatever its rotation; fabs
    // allows for mirroring. At a scale of 0.25 a pen of 3 covers 0.75 pixel and becomes cosmetic,
    // while a pen of 4 keeps its width.
    const double scale = std::sqrt(std::fabs(painter_->worldTransform().determinant()));
    if (w * scale < 1.0) pen.setWidth(0);  // a cosmetic one-pixel pen
  }
  pen.setCapStyle(w > 1 ? Qt::RoundCap : Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  // Only pens one unit wide are dashed; wider ones are drawn solid whatever their style.
  if (w == 1) {
    switch (pen_.style) {
      case PenStyle::Dash: pen.setStyle(Qt::DashLine); break;
      case PenStyle::Dot: pen.setStyle(Qt::DotLine); break;
      case PenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
      case PenStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
      default: break;
    }
  }
  return pen;
}

QBrush QPainterCanvas::MakeBrush() const {
  if (brush_.style == BrushStyle::Clear) return QBrush(Qt::NoBrush);
  return QBrush(ToQColor(brush_.colour));
}

// Sets the mode both ways, so a not-XOR shape does not leave its mode to the next one. Not-XOR
// undoes itself: source F0 on 3C gives 33, and F0 on 33 gives 3C again.
void QPainterCanvas::ApplyMode() {
  if (!painter_) return;
  const bool raster = painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
  painter_->setCompositionMode(pen_.mode == PenMode::NotXor && raster ? QPainter::RasterOp_NotSourceXorDestination
                                                                      : QPainter::CompositionMode_SourceOver);
}

void QPainterCanvas::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas::SetClipRect(x1, y1, x2, y2);
  // The right and bottom edges are exclusive. Widening to double before subtracting keeps
  // far-apart coordinates from overflowing int32_t.
  if (painter_) painter_->setClipRect(QRectF(x1, y1, double(x2) - x1, double(y2) - y1));
}

void QPainterCanvas::ClearClipRect() {
  Canvas::ClearClipRect();
  if (painter_) painter_->setClipping(false);
}

void QPainterCanvas::LineTo(int32_t x, int32_t y) {
  // The start must be read before the base class is told of the new end point.
  const DevPoint from = pos_;
  Canvas::LineTo(x, y);
  if (!painter_ || (from.x == x && from.y == y)) return;
  ApplyMode();
  painter_->setPen(MakePen());
  painter_->drawLine(QPointF(from.x, from.y), QPointF(x, y));
}

void QPainterCanvas::Polyline(const std::vector<DevPoint>& pts) {
  if (!painter_ || pts.size() < 2) return;
  ApplyMode();
  painter_->setPen(MakePen());
  QPolygonF poly;
  for (const DevPoint& p : pts) poly << QPointF(p.x, p.y);
  painter_->drawPolyline(poly);
}

void QPainterCanvas::Polygon(const std::vector<DevPoint>& pts) {
  if (!painter_ || pts.empty()) return;
  ApplyMode();
  painter_->setPen(MakePen());
  painter_->setBrush(MakeBrush());
  QPolygonF poly;
  for (const DevPoint& p : pts) poly << QPointF(p.x, p.y);
  painter_->drawPolygon(poly, Qt::OddEvenFill);
}

void QPainterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!painter_) return;
  ApplyMode();
  painter_->setPen(MakePen());
  painter_->setBrush(MakeBrush());
  // The outline runs through the last unit inside the exclusive edges: 0 to 10 draws lines at 0
  // and 9. FillRect has no outline and takes the full size.
  painter_->drawRect(QRectF(x1, y1, double(x2) - x1 - 1, double(y2) - y1 - 1));
}

void QPainterCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!painter_) return;
  // Fills ignore the pen mode and the brush style, so even a Clear brush paints its colour here.
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(QRectF(x1, y1, double(x2) - x1, double(y2) - y1), ToQColor(brush_.colour));
}

void QPainterCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!painter_) return;
  ApplyMode();
  painter_->setPen(MakePen());
  painter_->setBrush(MakeBrush());
  painter_->drawEllipse(QRectF(x1, y1, double(x2) - x1 - 1, double(y2) - y1 - 1));
}

void QPainterCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                         int32_t ey) {
  if (!painter_) return;
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  // Angles as seen on the device: counter-clockwise, 0 at three o'clock.
  const double a0 = std::atan2(-(sy - cy), sx - cx) * 180 / kPi;
  const double a1 = std::atan2(-(ey - cy), ex - cx) * 180 / kPi;
  // The arc runs counter-clockwise from start to end: from 90 to 0 degrees the difference of -90
  // becomes 270. Equal angles give the whole ellipse.
  double span = a1 - a0;
  while (span <= 0) span += 360;
  ApplyMode();
  painter_->setPen(MakePen());
  // Qt counts angles in sixteenths of a degree, so 270 is passed as 4320.
  painter_->drawArc(QRectF(x1, y1, double(x2) - x1 - 1, double(y2) - y1 - 1), int(std::lround(a0 * 16)),
                    int(std::lround(span * 16)));
}

void QPainterCanvas::SetPixel(int32_t x, int32_t y, Colour c) {
  if (!painter_) return;
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(QRectF(x, y, 1, 1), ToQColor(c));
}

void QPainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (!painter_ || text.empty()) return;
  const QFont font = MakeFont(font_);
  const QFontMetricsF fm(font);
  const QString s = ToQ(text);
  const double w = fm.horizontalAdvance(s), ascent = fm.ascent(), descent = fm.descent();
  // Offsets are in unstretched font units, as the scale below applies to them too: a centred text
  // 100 wide at scale 0.5 starts 25 units left of the point.
  const double dx = hAlign_ == HAlign::Left ? 0.0 : hAlign_ == HAlign::Center ? -w / 2 : -w;
  // y grows downwards. With ascent 20 and descent 5 the baseline lies 20 below the point for Top
  // and 5 above it for bottom alignment.
  const double base = vAlign_ == VAlign::Top ? ascent : vAlign_ == VAlign::Baseline ? 0.0 : -descent;
  painter_->save();
  ApplyMode();
  painter_->translate(x, y);
  // Escapement is in tenths of a degree counter-clockwise, while Qt turns clockwise, hence the
  // minus: 900 reads upwards. Scaling is set after rotating so that the stretch follows the text's
  // own direction.
  painter_->rotate(-font_.escapement / 10.0);
  painter_->scale(WidthScale(font_, font), 1.0);
  if (textOpaque_) painter_->fillRect(QRectF(dx, base - ascent, w, ascent + descent), ToQColor(brush_.colour));
  painter_->setFont(font);
  painter_->setPen(ToQColor(fontColour_));
  painter_->drawText(QPointF(dx, base), s);
  painter_->restore();
}

// Needs no painter. The escapement is not counted: this is the size of the unrotated text.
DevSize QPainterCanvas::TextExtent(const std::string& text) {
  const QFont font = MakeFont(font_);
  const QFontMetricsF fm(font);
  return {int32_t(std::lround(fm.horizontalAdvance(ToQ(text)) * WidthScale(font_, font))),
          int32_t(std::lround(fm.ascent() + fm.descent()))};
}

void QPainterCanvas::StretchPicture(const std::string& path, PictureKind kind, int32_t srcWidth, int32_t srcHeight,
                                    int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!painter_ || w == 0 || h == 0) return;
  QImage image;
  const QRectF target(x, y, w, h);
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The source size selects a rectangle from the picture's top left corner; if it is not positive,
  // the crossed-out place is drawn even though the file loaded.
  if (LoadPicture(path, kind, image) && srcWidth > 0 && srcHeight > 0) {
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->drawImage(target, image, QRectF(0, 0, srcWidth, srcHeight));
  } else {
    // A picture that cannot be read is shown as its crossed-out place, in the pen's colour.
    painter_->setPen(MakePen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(target);
    painter_->drawLine(target.topLeft(), target.bottomRight());
    painter_->drawLine(target.topRight(), target.bottomLeft());
  }
  painter_->restore();
}

}  // namespace platform
