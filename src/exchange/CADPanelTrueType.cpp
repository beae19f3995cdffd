// The preview panel's stroke text: glyph outlines of TTFont as line entities.
#include "exchange/CADPanel.h"
#include "exchange/TrueTypeText.h"

void TCADPanel::SetTTFont(const TPanelFont& font) {
  if (font.Name != ttFont_.Name) outline_.reset();
  ttFont_ = font;
}

void TCADPanel::SetPrecision(int32_t v) {
  if (v >= 1 && v <= 10) precision_ = v;
}
void TCADPanel::SetTTInterval(int32_t v) {
  if (v >= 50 && v <= 150) ttInterval_ = v;
}
void TCADPanel::SetTTXfac(int32_t v) {
  if (v >= 50 && v <= 150) ttXfac_ = v;
}
void TCADPanel::SetTTYfac(int32_t v) {
  if (v >= 50 && v <= 150) ttYfac_ = v;
}

truetype::TOutlineFont& TCADPanel::OutlineFont() {
  if (!outline_) outline_ = std::make_shared<truetype::TOutlineFont>(ttFont_.Name);
  return *outline_;
}

std::unique_ptr<TStrokeCollection> TCADPanel::GlyphStrokes(uint16_t ch) {
  auto strokes = std::make_unique<TStrokeCollection>();
  double advance = 0;
  if (OutlineFont().Glyph(ch, precision_, *strokes, advance) != truetype::GlyphResult::Strokes) return nullptr;
  return strokes;
}

double TCADPanel::TrueTypePitch(double width) const {
  return ttInterval_ / 100.0 * (ttXfac_ / 100.0) * width / 10.0;
}

void TCADPanel::AddTrueTypeText(const std::u16string& text) {
  truetype::TOutlineFont& font = OutlineFont();
  const double fx = ttXfac_ / 100.0 / 10.0, fy = ttYfac_ / 100.0 / 10.0;
  double pen = 0;
  TStrokeCollection strokes;
  for (char16_t ch : text) {
    double advance = 0;
    const truetype::GlyphResult r = font.Glyph(ch, precision_, strokes, advance);
    if (r == truetype::GlyphResult::NoFont) return;
    if (r == truetype::GlyphResult::NoOutline) {
      // A space (or a character the font lacks) keeps its place and the text goes on.
      pen += TrueTypePitch(advance);
      continue;
    }
    for (const TStroke& s : strokes.Strokes())
      AddLine(0, 1, pen + s.X1 * fx, s.Y1 * fy, pen + s.X2 * fx, s.Y2 * fy, 0, "0");
    TStrokeRect box;
    strokes.Bounds(box);
    pen += TrueTypePitch(static_cast<double>(box.Right) - box.Left);
  }
}
