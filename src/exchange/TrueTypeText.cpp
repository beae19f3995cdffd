#include "exchange/TrueTypeText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/Cp932.h"

// ------------------------------------------------------------------ collection
bool TStrokeCollection::GetStroke(int32_t index, TStroke& out) const {
  if (index < 0 || index >= Count()) return false;
  out = strokes_[static_cast<size_t>(index)];
  return true;
}

void TStrokeCollection::Bounds(TStrokeRect& out) const {
  out = {};
  if (strokes_.empty()) return;
  out.Left = out.Right = strokes_.front().X1;
  out.Top = out.Bottom = strokes_.front().Y1;
  for (const TStroke& s : strokes_) {
    for (int32_t x : {s.X1, s.X2}) {
      out.Left = std::min(out.Left, x);
      out.Right = std::max(out.Right, x);
    }
    for (int32_t y : {s.Y1, s.Y2}) {
      out.Top = std::min(out.Top, y);
      out.Bottom = std::max(out.Bottom, y);
    }
  }
}

namespace {

// Nearest integer, halves to even, kept inside the 32-bit range.
int32_t ToDevice(double v) {
  const double r = std::nearbyint(v);
  if (!(r > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(r < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace

void TStrokeCollection::Add(int32_t contour, double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) return;
  strokes_.push_back({contour, ToDevice(x1), ToDevice(y1), ToDevice(x2), ToDevice(y2)});
}

namespace truetype {

std::vector<double> CurveSteps(int32_t precision) {
  if (precision < 1) precision = 1;
  const double s = 1.0 / precision;
  std::vector<double> steps;
  // Counted rather than summed, so that rounding cannot add or drop a step.
  for (int32_t i = 1; i <= precision; ++i) {
    double t = i * s;
    if (t > 1.0 - s / 2) t = 1.0;
    steps.push_back(t);
  }
  return steps;
}

void FlattenQuadratic(TStrokeCollection& out, int32_t contour, int32_t precision, double& cx, double& cy, double x1,
                      double y1, double x2, double y2) {
  const double x0 = cx, y0 = cy;
  for (double t : CurveSteps(precision)) {
    double x = x0 + t * (2 * x1 - 2 * x0) + t * t * (x0 - 2 * x1 + x2);
    double y = y0 + t * (2 * y1 - 2 * y0) + t * t * (y0 - 2 * y1 + y2);
    if (t == 1.0) {
      x = x2;  // the piece ends exactly at its end point
      y = y2;
    }
    out.Add(contour, cx, cy, x, y);
    cx = x;
    cy = y;
  }
}

void FlattenCubic(TStrokeCollection& out, int32_t contour, int32_t precision, double& cx, double& cy, double x1,
                  double y1, double x2, double y2, double x3, double y3) {
  const double x0 = cx, y0 = cy;
  for (double t : CurveSteps(precision)) {
    const double u = 1 - t;
    double x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
    double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
    if (t == 1.0) {
      x = x3;
      y = y3;
    }
    out.Add(contour, cx, cy, x, y);
    cx = x;
    cy = y;
  }
}

namespace {

std::mutex& FontconfigLock() {
  static std::mutex m;
  return m;
}

// The Japanese faces of drawings and settings made on Windows, and the IPA faces of the same
// design that Debian has; fontconfig knows some of them only in their English names.
const char* const kFaceAliases[][2] = {
    {"ＭＳ ゴシック", "IPAGothic"},  {"MS Gothic", "IPAGothic"},      {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},    {"ＭＳ 明朝", "IPAMincho"},      {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},   {"MS PMincho", "IPAPMincho"},    {"ＭＳ ＵＩ ゴシック", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},  {"メイリオ", "IPAPGothic"},      {"Meiryo", "IPAPGothic"},
};

}  // namespace

std::string MatchFontFile(const std::string& familyUtf8, int* faceIndex) {
  if (familyUtf8.empty()) return {};
  std::lock_guard<std::mutex> lock(FontconfigLock());
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  std::string family = familyUtf8;
  for (const auto& alias : kFaceAliases)
    if (family == alias[0]) family = alias[1];
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A name written in Japanese is a Japanese face: where it is missing, one that has the
  // Japanese characters stands in rather than a Latin one.
  for (unsigned char c : familyUtf8)
    if (c >= 0x80) {
      FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
      break;
    }
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && faceIndex) *faceIndex = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

struct TOutlineFont::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

TOutlineFont::TOutlineFont(const std::string& faceName) : impl_(std::make_unique<Impl>()) {
  if (faceName.empty()) return;
  const std::string name = platform::Cp932ToUtf8(faceName);
  int index = 0;
  // A path names its file; anything else is a family that fontconfig resolves.
  file_ = name.find('/') != std::string::npos ? name : MatchFontFile(name, &index);
  if (file_.empty() || FT_Init_FreeType(&impl_->lib)) return;
  if (FT_New_Face(impl_->lib, file_.c_str(), index, &impl_->face)) {
    impl_->face = nullptr;
    return;
  }
  // 1024 points at 96 dpi, as a 1024-point font shows on a screen of that resolution.
  if (!FT_IS_SCALABLE(impl_->face) || FT_Set_Char_Size(impl_->face, 0, 1024 * 64, 96, 96)) {
    FT_Done_Face(impl_->face);
    impl_->face = nullptr;
  }
}

TOutlineFont::~TOutlineFont() = default;

bool TOutlineFont::Ok() const { return impl_->face != nullptr; }

namespace {

struct Walk {
  TStrokeCollection* out;
  int32_t precision;
  int32_t contour = -1;
  double cx = 0, cy = 0;
};

double V(FT_Pos p) { return static_cast<double>(p) / 64.0; }

int MoveTo(const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  ++w->contour;
  w->cx = V(to->x);
  w->cy = V(to->y);
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  const double x = V(to->x), y = V(to->y);
  w->out->Add(w->contour, w->cx, w->cy, x, y);
  w->cx = x;
  w->cy = y;
  return 0;
}

int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  FlattenQuadratic(*w->out, w->contour, w->precision, w->cx, w->cy, V(c->x), V(c->y), V(to->x), V(to->y));
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  FlattenCubic(*w->out, w->contour, w->precision, w->cx, w->cy, V(c1->x), V(c1->y), V(c2->x), V(c2->y),
               V(to->x), V(to->y));
  return 0;
}

}  // namespace

GlyphResult TOutlineFont::Glyph(uint32_t code, int32_t precision, TStrokeCollection& out, double& advance) const {
  out.Clear();
  advance = 0;
  FT_Face face = impl_->face;
  if (!face) return GlyphResult::NoFont;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Glyph 0 is the font's stand-in for a character it lacks: no outline of the character,
  // but its width keeps the place.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return GlyphResult::NoOutline;
  advance = V(face->glyph->advance.x);
  if (index == 0) return GlyphResult::NoOutline;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return GlyphResult::NoFont;
  if (face->glyph->outline.n_points == 0) return GlyphResult::NoOutline;
  Walk w{&out, precision};
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &w)) {
    out.Clear();
    return GlyphResult::NoOutline;
  }
  return out.Count() > 0 ? GlyphResult::Strokes : GlyphResult::NoOutline;
}

}  // namespace truetype
