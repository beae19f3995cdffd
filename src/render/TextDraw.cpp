// Text drawing: the device-independent layout (textdraw::) and the window's four text
// routines, which scale a text with the view so that it keeps its size in millimetres.
#include "render/TextDraw.h"

#include <algorithm>
#include <cmath>

#include "render/CurveShortcuts.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "base/Config.h"

namespace textdraw {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

std::vector<TTextChar> SplitChars(std::string_view text) {
  std::vector<TTextChar> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const bool wide = IsWideLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    out.push_back({i, wide ? size_t(2) : size_t(1), wide});
    i += wide ? 2 : 1;
  }
  return out;
}

int64_t HalfCells(std::string_view text) {
  int64_t n = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (IsWideLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      n += 2;
      i += 2;
    } else {
      n += 1;
      i += 1;
    }
  }
  return n;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t j = i;
    while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
    lines.push_back(text.substr(i, j - i));
    if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

int32_t Escapement(double angle) {
  if (!std::isfinite(angle)) return 0;
  if (angle < 0) angle += kTwoPi;
  double tenths = RoundAway(angle * 1800.0 / kPi);
  // Within one turn (every angle a text is given) fmod would give the whole number itself.
  if (tenths >= 0 && tenths < 3600.0) return static_cast<int32_t>(tenths);
  // A damaged angle of many turns still gives a usable direction, folded into one turn. One
  // so large that its tenths are beyond a double is folded as an angle first.
  if (!std::isfinite(tenths)) tenths = RoundAway(std::fmod(angle, kTwoPi) * 1800.0 / kPi);
  tenths = std::fmod(tenths, 3600.0);
  return static_cast<int32_t>(tenths < 0 ? tenths + 3600.0 : tenths);
}

double LineShift(int32_t align, int64_t columns, int64_t lineBytes, double cell) {
  const int64_t pad = columns - lineBytes;
  if (pad <= 0) return 0.0;
  if (align == 1) return cell * 0.25 * double(pad);
  if (align == 2) return cell * 0.5 * double(pad);
  return 0.0;
}

std::vector<TTextPiece> LayOut(double x, double y, double angle, double advance, std::string_view text) {
  std::vector<TTextPiece> out;
  ForEachPiece(x, y, angle, advance, text,
               [&](double px, double py, std::string_view piece) { out.push_back({px, py, std::string(piece)}); });
  return out;
}

void OutlineBox(double x, double y, double angle, double height, double width, double box[8]) {
  double su, cu, sv, cv;
  SinCosKept(angle, su, cu);
  SinCosKept(angle + kPi / 2, sv, cv);
  const double ux = cu, uy = -su;
  const double vx = cv, vy = -sv;
  box[0] = x;
  box[1] = y;
  box[2] = x + height * vx;
  box[3] = y + height * vy;
  box[4] = box[2] + width * ux;
  box[5] = box[3] + width * uy;
  box[6] = x + width * ux;
  box[7] = y + width * uy;
}

const std::string& FaceFor(const std::string& ownFace) { return ownFace.empty() ? ConfigDlg().Font : ownFace; }

platform::FontSpec TextFont(const std::string& face, int32_t cellHeight, int32_t escapement, bool italic) {
  platform::FontSpec f;
  f.face = face;
  f.height = cellHeight < 1 ? 1 : cellHeight;
  f.width = 0;
  f.escapement = escapement;
  f.italic = italic;
  f.bold = false;
  f.underline = false;
  return f;
}

}  // namespace textdraw

// ---------------------------------------------------------------- the window's text routines

namespace {

// A text's cells are painted in the background colour when it is drawn in it (erasing);
// otherwise the text is transparent.
void SetTextColours(platform::Canvas& c, int32_t penColour) {
  c.SetFontColour(ColourOf(penColour));
  if (penColour == 17) {
    c.SetBrushColour(ColourOf(17));
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetTextOpaque(true);
  } else {
    c.SetTextOpaque(false);
  }
}

// Lays out a text and writes its pieces, each reference point rounded once more.
void WritePieces(platform::Canvas& c, double x, double y, double angle, double advance, std::string_view text) {
  if (textdraw::RunsAtOnce) {
    static std::vector<platform::Canvas::TextRun> runs;  // reused: a redraw writes a great many texts
    runs.clear();
    textdraw::ForEachPiece(x, y, angle, advance, text, [&](double px, double py, std::string_view t) {
      runs.push_back({TruncToInt(RoundAway(px)), TruncToInt(RoundAway(py)), uint32_t(t.data() - text.data()),
                      uint32_t(t.size())});
    });
    c.TextRuns(text, runs.data(), runs.size());
    return;
  }
  static std::string piece;  // reused: a redraw writes a great many short pieces
  textdraw::ForEachPiece(x, y, angle, advance, text, [&](double px, double py, std::string_view t) {
    piece.assign(t.data(), t.size());
    c.TextOut(TruncToInt(RoundAway(px)), TruncToInt(RoundAway(py)), piece);
  });
}

bool AllBeyondOneEdge(const TDocView& v, const double* xy, int points) {
  uint8_t common = 0xFF;
  for (int i = 0; i < points; ++i) common &= v.ClipOutCode(xy[2 * i], xy[2 * i + 1]);
  return common != 0;
}

}  // namespace

double TDocView::PageDimScale() const {
  if (Doc.CurrentPage < 0 || size_t(Doc.CurrentPage) >= Doc.Pages.size()) return 1.0;
  const double k = Doc.Pages[size_t(Doc.CurrentPage)].DimScale;
  return k > 0 && std::isfinite(k) ? k : 1.0;
}

void TDocView::DrawWorldLabel(double x, double y, int32_t pixelHeight, int32_t colour, const std::string& text) {
  double px, py;
  WorldToScreen(x, y, px, py);
  if (ClipOutCode(px, py) != 0 || text.empty()) return;
  platform::Canvas& c = *DrawCanvas;
  c.SetFont(textdraw::TextFont(ConfigDlg().Font, pixelHeight, 0, false));
  c.SetTextAlign(platform::HAlign::Left, platform::VAlign::Bottom);
  c.SetFontColour(ColourOf(colour));
  c.SetTextOpaque(false);
  c.TextOut(TruncToInt(px) + 3, TruncToInt(py) - 3, text);
}

namespace {

// The one-line text routines share everything but the face and how the cell height is taken.
struct TOneLine {
  const std::string* face;
  bool roundedCell;  // DrawWorldText rounds the cell height; DrawTextElement truncates it
};

// Where a one-line text of `bytes` bytes stands on the screen: its anchor in pixels, its height
// H and its box's length W in pixels.
inline void PlaceOneLine(const TDocView& v, double k, double x, double y, double height, size_t bytes, double& px,
                         double& py, double& H, double& W) {
  v.WorldToScreen(x, y, px, py);
  H = k * v.Zoom * TDocView::PixelsPerMm * height;
  W = H * 0.5 * double(bytes);
}

// Whether every corner of the box that OutlineBox turns by `a` lies beyond one edge of the clip
// rectangle, told without the turn: each corner is the anchor plus at most |H| and then at
// most |W| along each axis (the products with a sine or a cosine never grow, and the sums
// round the same way or less). False when that cannot be told so.
inline bool OneLineBeyondEdge(const TDocView& v, double px, double py, double a, double H, double W) {
  if (!(std::isfinite(a) && std::isfinite(H) && std::isfinite(W))) return false;
  const double h = std::fabs(H), w = std::fabs(W);
  return (px + h) + w < v.ClipLeft || (px - h) - w > v.ClipRight || (py + h) + w < v.ClipTop ||
         (py - h) - w > v.ClipBottom;
}

// The outline box of a multi-line text on the screen (corners clockwise from the anchor).
inline void MultiTextBox(const TDocView& v, double k, double x, double y, double height, int32_t longest,
                         int32_t lines, double& H, double& W, double& T, double box[8]) {
  H = k * v.Zoom * TDocView::PixelsPerMm * height;
  W = H * 0.5 * double(longest);
  T = H * double(lines);
  double px, py;
  v.WorldToScreen(x, y, px, py);
  const double b[8] = {px, py, px + W, py, px + W, py + T, px, py + T};
  std::copy(b, b + 8, box);
}

}  // namespace

bool TDocView::OneLineTextBeyondEdge(double x, double y, double angle, double height, size_t bytes) const {
  if (bytes == 0) return true;
  double px, py, H, W;
  PlaceOneLine(*this, PageDimScale(), x, y, height, bytes, px, py, H, W);
  return OneLineBeyondEdge(*this, px, py, angle, H, W);
}

bool TDocView::MultiTextBeyondEdge(double x, double y, double height, int32_t longest, int32_t lines,
                                   size_t bytes) const {
  if (bytes == 0) return true;
  double H, W, T, box[8];
  MultiTextBox(*this, PageDimScale(), x, y, height, longest, lines, H, W, T, box);
  return AllBeyondOneEdge(*this, box, 4);
}

static bool DrawOneLineText(TDocView& v, double x, double y, double a, double height, const std::string& text,
                            bool italic, const TOneLine& how) {
  if (text.empty()) return false;
  const double k = v.PageDimScale();
  double px, py, H, W;
  PlaceOneLine(v, k, x, y, height, text.size(), px, py, H, W);
  if (render::ShapeShortcuts && OneLineBeyondEdge(v, px, py, a, H, W)) return false;
  double box[8];
  textdraw::OutlineBox(px, py, a, H, W, box);
  if (AllBeyondOneEdge(v, box, 4)) return false;
  // A text smaller than a pixel shows as the pixel where it starts.
  if (H >= 0 && H < 1 && W < 1) return v.DrawPixelDot(px, py);

  platform::Canvas& c = *v.DrawCanvas;
  const double cell = how.roundedCell ? RoundAway(k * (height * v.Zoom) * TDocView::PixelsPerMm) : H;
  // Written so that a height that is not a number shows as a box (which then draws nothing).
  const bool boxOnly = !(cell >= textdraw::kMinCell && cell <= textdraw::kMaxCell) ||
                       c.Pen().mode == platform::PenMode::NotXor;
  if (boxOnly) {
    c.SetPenWidth(1);
    v.DrawPixelLine(box[0], box[1], box[2], box[3]);
    v.DrawPixelLine(box[2], box[3], box[4], box[5]);
    v.DrawPixelLine(box[4], box[5], box[6], box[7]);
    v.DrawPixelLine(box[6], box[7], box[0], box[1]);
    return true;
  }
  const int32_t cellHeight = static_cast<int32_t>(std::trunc(cell));
  c.SetFont(textdraw::TextFont(*how.face, cellHeight, textdraw::Escapement(a), italic));
  c.SetTextAlign(platform::HAlign::Left, platform::VAlign::Bottom);
  SetTextColours(c, v.PenColour);
  // The advance is tied to the text height, not to the face's widths: 1.79 x height x zoom
  // pixels for a single-byte character (about half the cell).
  const double advance = 1.79 * k * height * v.Zoom;
  WritePieces(c, px, py, a, advance, text);
  return true;
}

bool TDocView::DrawWorldText(double x, double y, double angle, double height, const std::string& text, bool italic) {
  const std::string& face = ConfigDlg().Font;
  return DrawOneLineText(*this, x, y, angle, height, text, italic, {&face, true});
}

bool TDocView::DrawTextElement(double x, double y, double angle, double height, const std::string& text,
                               const std::string& font, bool slant) {
  const std::string& face = textdraw::FaceFor(font);
  return DrawOneLineText(*this, x, y, angle, height, text, slant, {&face, false});
}

bool TDocView::DrawMultiTextElement(double x, double y, double angle, double height, const std::string& text,
                                    const std::string& font, int32_t longest, int32_t lines, int32_t align,
                                    bool slant) {
  if (text.empty()) return false;
  const double k = PageDimScale();
  double H, W, T, box[8];
  MultiTextBox(*this, k, x, y, height, longest, lines, H, W, T, box);
  const double px = box[0], py = box[1];
  if (AllBeyondOneEdge(*this, box, 4)) return false;
  if (W >= 0 && T >= 0 && W < 1 && T < 1) return DrawPixelDot(px, py);

  platform::Canvas& c = *DrawCanvas;
  c.SetPenStyle(platform::PenStyle::Dot);
  if (!(H >= textdraw::kMinCell && H <= textdraw::kMaxCell) || c.Pen().mode == platform::PenMode::NotXor) {
    DrawPixelLine(box[0], box[1], box[2], box[3]);
    DrawPixelLine(box[2], box[3], box[4], box[5]);
    DrawPixelLine(box[4], box[5], box[6], box[7]);
    DrawPixelLine(box[6], box[7], box[0], box[1]);
    DrawPixelLine(box[0], box[1], box[4], box[5]);
    DrawPixelLine(box[2], box[3], box[6], box[7]);
    return true;
  }
  DrawPixelLine(box[0], box[1], box[2], box[3]);
  DrawPixelLine(box[2], box[3], box[4], box[5]);
  DrawPixelLine(box[4], box[5], box[6], box[7]);
  DrawPixelLine(box[6], box[7], box[0], box[1]);

  c.SetFont(textdraw::TextFont(textdraw::FaceFor(font), static_cast<int32_t>(std::trunc(H)), 0, slant));
  c.SetTextAlign(platform::HAlign::Left, platform::VAlign::Top);
  SetTextColours(c, PenColour);
  const double advance = 1.79 * k * height * Zoom;
  // A stored line count larger than the text's lines (a damaged element) draws the lines
  // there are; the box above still shows the stored size. The lines are walked, not listed:
  // a redraw lays out a great many multi-line texts.
  const size_t count = lines > 0 ? size_t(lines) : 0;
  size_t i = 0;
  if (count > 0)
    textdraw::ForEachLine(text, [&](std::string_view line) {
      if (!line.empty()) {
        const double shift = textdraw::LineShift(align, longest, int64_t(line.size()), H);
        WritePieces(c, px + shift, py + double(i) * H, 0.0, advance, line);
      }
      return ++i < count;
    });
  return true;
}
