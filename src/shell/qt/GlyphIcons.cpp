#include "shell/qt/GlyphIcons.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "shell/qt/FontConfigLoad.h"
#include "shell/qt/FontNameComboBox.h"

namespace {

const std::pair<const char*, const char*> kGlyphs[] = {
    {"FileNewButton", "新"},     {"FileOpenButton", "開"},   {"FileSaveButton", "保"},   {"FileSaveAsButton", "名"},
    {"SpecButton", "情"},        {"PrintButton", "印"},      {"EnvButton", "設"},        {"TextSlantButton", "斜"},
    {"ArrowButton", "→"},       {"BoxZoomButton", "拡"},    {"AllZoomButton", "全"},    {"ViewBackButton", "◀"},
    {"ViewFowerdButton", "▶"},  {"UndoButton", "戻"},       {"RedoButton", "進"},       {"ClipCutButton", "切"},
    {"ClipCopyButton", "写"},    {"ClipPasteButton", "貼"},  {"SpoideButton", "抽"},     {"CommonDlgButton", "…"},
    {"RangePrintButton", "範"},  {"LoupeButton", "◎"},      {"VertPointButton", "近"},  {"CrossPointButton", "交"},
    {"SidePointButton", "端"},   {"PolePointButton", "極"},  {"CenterPointButton", "中"}, {"OnPointButton", "線"},
    {"AutoPointButton", "自"},   {"DimShowButton", "寸"},    {"TextShowButton", "注"},   {"NonWidthButton", "細"},
    {"CrossCursorButton", "＋"}, {"KbdShortCutButton", "鍵"}, {"FullScreenButton", "□"}, {"GridSwitchButton", "格"},
    {"OriginButton", "原"},
};

// The captions the buttons whose glyph is a kanji carry in the English window instead.
const std::pair<const char*, const char*> kEnglish[] = {
    {"FileNewButton", "New"},     {"FileOpenButton", "Open"},  {"FileSaveButton", "Save"},   {"FileSaveAsButton", "As"},
    {"SpecButton", "Info"},       {"PrintButton", "Print"},    {"EnvButton", "Set"},         {"TextSlantButton", "Ital"},
    {"BoxZoomButton", "Zoom"},    {"AllZoomButton", "All"},    {"UndoButton", "Undo"},       {"RedoButton", "Redo"},
    {"ClipCutButton", "Cut"},     {"ClipCopyButton", "Copy"},  {"ClipPasteButton", "Paste"}, {"SpoideButton", "Pick"},
    {"RangePrintButton", "Area"}, {"VertPointButton", "Near"}, {"CrossPointButton", "Int"},  {"SidePointButton", "End"},
    {"PolePointButton", "Quad"},  {"CenterPointButton", "Mid"}, {"OnPointButton", "On"},     {"AutoPointButton", "Auto"},
    {"DimShowButton", "Dim"},     {"TextShowButton", "Note"},  {"NonWidthButton", "Thin"},   {"KbdShortCutButton", "Key"},
    {"GridSwitchButton", "Grid"}, {"OriginButton", "Orig"},
};

// Drawing of one picture: a glyph centred on 20 by 20 transparent pixels.
void DrawGlyph(QPaintDevice* device, const char* utf8) {
  QPainter p(device);
  QFont f(QString::fromUtf8("IPAGothic"));
  f.setPixelSize(14);
  p.setFont(f);
  p.setPen(QColor(0, 0, 96));
  p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString::fromUtf8(utf8));
}

// Drawing of the text pen's picture: a framed "A" in the application's font at 9 pixels on 16
// by 16 transparent pixels.
void DrawTextPen(QPaintDevice* device) {
  QPainter p(device);
  p.setPen(Qt::darkGray);
  p.setBrush(Qt::white);
  p.drawRect(1, 1, 13, 13);
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setPixelSize(9);
  p.setFont(f);
  p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, "A");
}

struct TBackground {
  std::mutex lock;
  std::thread worker;
  bool started = false;
  // Filled by the worker; read only after it has been joined.
  std::map<std::string, QImage> images;
  QImage textPen;
  ~TBackground() {
    if (worker.joinable()) worker.join();
  }
};

TBackground& Background() {
  static TBackground b;
  return b;
}

}  // namespace

const char* GlyphOf(const std::string& name) {
  for (const auto& [n, g] : kGlyphs)
    if (name == n) return g;
  return nullptr;
}

const char* EnglishCaptionOf(const std::string& name) {
  for (const auto& [n, c] : kEnglish)
    if (name == n) return c;
  return nullptr;
}

std::vector<std::string> GlyphButtonNames() {
  std::vector<std::string> names;
  for (const auto& [n, g] : kGlyphs) names.emplace_back(n);
  return names;
}

QIcon PaintGlyphIcon(const char* utf8) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  DrawGlyph(&pm, utf8);
  return QIcon(pm);
}

QImage PaintGlyphImage(const char* utf8) {
  // The format a transparent-filled picture takes: its drawing is the same drawing.
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  DrawGlyph(&image, utf8);
  return image;
}

QIcon PaintTextPenIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  DrawTextPen(&pm);
  return QIcon(pm);
}

QImage PaintTextPenImage() {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  DrawTextPen(&image);
  return image;
}

void StartGlyphPicturesInBackground() {
  TBackground& b = Background();
  std::lock_guard<std::mutex> hold(b.lock);
  if (b.started) return;
  b.started = true;
  // The substitutes are a table Qt keeps without a lock: set before the thread reads them.
  EnsureFontSubstitutes();
  b.worker = std::thread([&b] {
    // The font configuration being read since the start is waited for, not read a second time.
    FinishFontConfigLoad();
    // The window's font and the application's, measured once: the font database is set up and
    // the fallback faces of those fonts are found here, where the window's own first use of them
    // would look them up itself. The database keeps the faces it found for every thread, one
    // list per font and writing system: so the window's font measures each writing system that
    // the first paint shows (Latin, hiragana, katakana, kanji). The application's font, which a
    // text field starts with before it takes its window's, shows Latin only.
    QFont form(QString::fromUtf8("ＭＳ Ｐゴシック"));
    form.setPixelSize(12);
    (void)QFontMetrics(form).horizontalAdvance(QString::fromUtf8("Aあア線"));
    (void)QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("A"));
    std::map<std::string, QImage> images;
    for (const auto& [name, glyph] : kGlyphs) images.emplace(glyph, PaintGlyphImage(glyph));
    b.images = std::move(images);
    b.textPen = PaintTextPenImage();
  });
}

void FinishGlyphPictures() {
  TBackground& b = Background();
  std::lock_guard<std::mutex> hold(b.lock);
  if (b.worker.joinable()) b.worker.join();
}

namespace {

// Whether the thread was started; if so, it has finished once this returns.
bool BackgroundDone() {
  TBackground& b = Background();
  bool started;
  {
    std::lock_guard<std::mutex> hold(b.lock);
    started = b.started;
  }
  if (started) FinishGlyphPictures();
  return started;
}

}  // namespace

QIcon GlyphIcon(const char* utf8) {
  TBackground& b = Background();
  if (BackgroundDone())
    if (const auto it = b.images.find(utf8); it != b.images.end()) return QIcon(QPixmap::fromImage(it->second));
  return PaintGlyphIcon(utf8);
}

QIcon TextPenIcon() {
  TBackground& b = Background();
  if (BackgroundDone() && !b.textPen.isNull()) return QIcon(QPixmap::fromImage(b.textPen));
  return PaintTextPenIcon();
}
