#pragma once
// Glyph outlines of an outline font as strokes: the pieces of each contour, the quadratic and
// cubic curves flattened into short straight strokes. The preview panel's stroke text
// (TCADPanel::GlyphStrokes, TCADPanel::AddTrueTypeText) is built on these.
//
// Fonts are read with FreeType: the font at 1024 points and 96 dpi (1365.33 pixels to the
// em), unhinted, so one unit of the strokes is one such pixel; a face name is found through
// fontconfig, which also answers a near match for names this system lacks ("Arial",
// "ＭＳ Ｐゴシック").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One flattened segment of a glyph outline: the contour's number in the glyph (from 0) and its
// two ends in device units, y up, each taken to the nearest integer (halves to even).
struct TStroke {
  int32_t Contour = 0;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
static_assert(sizeof(TStroke) == 20);

struct TStrokeRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The strokes of one glyph.
class TStrokeCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(strokes_.size()); }
  void Clear() { strokes_.clear(); }
  // Copies stroke `index`; false (out untouched) past the end.
  bool GetStroke(int32_t index, TStroke& out) const;
  // The smallest rectangle holding every stroke end (Top the smallest y); all 0 when empty.
  void Bounds(TStrokeRect& out) const;

  // Appends the stroke from (x1, y1) to (x2, y2) when its ends differ (compared exactly,
  // before they are taken to integers).
  void Add(int32_t contour, double x1, double y1, double x2, double y2);
  const std::vector<TStroke>& Strokes() const { return strokes_; }

 private:
  std::vector<TStroke> strokes_;
};

namespace truetype {

// The parameter steps of a curve piece: s = 1/precision, then 2s, ... while at most 1, a value
// above 1 - s/2 taken as exactly 1. Precision below 1 counts as 1.
std::vector<double> CurveSteps(int32_t precision);

// Flattens the quadratic piece from the current point (cx, cy) with control (x1, y1) to
// (x2, y2) into `out`; the current point moves to the last point computed.
void FlattenQuadratic(TStrokeCollection& out, int32_t contour, int32_t precision, double& cx, double& cy, double x1,
                      double y1, double x2, double y2);
// The same for a cubic piece with controls (x1, y1), (x2, y2) ending at (x3, y3).
void FlattenCubic(TStrokeCollection& out, int32_t contour, int32_t precision, double& cx, double& cy, double x1,
                  double y1, double x2, double y2, double x3, double y3);

// What asking a font for one character gave.
enum class GlyphResult {
  Strokes,    // the glyph's outline
  NoOutline,  // the character has no outline (a space) or the font has no glyph for it
  NoFont,     // the font cannot be found or delivers no outlines
};

// One outline font opened at the stroke text's size. Faces are opened once and kept.
class TOutlineFont {
 public:
  // `faceName` in CP932 (a family name, or a font file's path).
  explicit TOutlineFont(const std::string& faceName);
  ~TOutlineFont();
  TOutlineFont(const TOutlineFont&) = delete;
  TOutlineFont& operator=(const TOutlineFont&) = delete;

  bool Ok() const;
  // The file fontconfig chose (UTF-8), for the tests and the hint.
  const std::string& File() const { return file_; }
  // The strokes of character `code` into `out` (emptied first); `advance` receives the
  // glyph's advance width in device units.
  GlyphResult Glyph(uint32_t code, int32_t precision, TStrokeCollection& out, double& advance) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string file_;
};

// The font file fontconfig gives for a family name (UTF-8); "" when none.
std::string MatchFontFile(const std::string& familyUtf8, int* faceIndex = nullptr);

}  // namespace truetype
