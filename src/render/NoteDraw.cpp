// Leader note, arrow and balloon drawers.
#include "render/NoteDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/DisplayList.h"
#include "render/DocView.h"
#include "render/DimensionDraw.h"

namespace {

// Turns note, arrow and balloon records into display-list entries. Each drawer clears the view's
// list first, so nothing of an earlier element remains, then adds the terminated leader through
// dimdraw and after it the plain lines, texts and circle. Note text is sized by the view's
// metrics, balloon text by the radius and the number of bytes.
void Line(TDocView& v, double x1, double y1, double x2, double y2) {
  v.AddToDisplayList(kDlLine, x1, y1, x2, y2, 0, 0, 0, 0);
}

void Text(TDocView& v, double x, double y, double height, const std::string& text, uint8_t slant) {
  v.AddToDisplayList(kDlText, x, y, 0.0, height, 0, 0, 0, 0, text, slant);
}

// The vertical gap and width factor of a two-part balloon text by its longer part's bytes.
void BalloonRow(size_t n, double& gap, double& widthFactor) {
  // Rows stand for 1 to 5 bytes; longer texts share the last row, and 0 is raised to 1 so that the
  // index cannot wrap.
  static constexpr double kGap[] = {0.1, 0.3, 0.4, 0.6, 0.6};
  static constexpr double kWidth[] = {0.35, 0.7, 1.0, 1.2, 1.4};
  const size_t row = std::clamp<size_t>(n, 1, 5) - 1;
  gap = kGap[row];
  widthFactor = kWidth[row];
}

}  // namespace

void LeaderNoteToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  const double sx = e.D(0), sy = e.D(1), px = e.D(2), py = e.D(3);
  dimdraw::AddTerminatedLine(v, {sx, sy}, {px, py}, e.Attr(0));
  const std::string text = v.Doc.ElementString(e.Str1);
  // Counts bytes, not characters, so a multi-byte character lengthens the shelf more than once.
  const double len = double(text.size()) * v.MetricCharHalf;
  const double ty = sy + v.MetricTextShift;
  if (sx >= px) {
    Line(v, sx, sy, sx + len, sy);
    Text(v, sx, ty, v.MetricCharSize, text, e.Attr(1));
  } else {
    Line(v, sx, sy, sx - len, sy);
    // Text starts at the shelf's far end and reads back toward the leader.
    Text(v, sx - len, ty, v.MetricCharSize, text, e.Attr(1));
  }
}

void ArrowToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  dimdraw::AddTerminatedLine(v, {e.D(0), e.D(1)}, {e.D(2), e.D(3)}, e.Attr(0));
}

void BentArrowToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  dimdraw::AddTerminatedLine(v, {e.D(4), e.D(5)}, {e.D(2), e.D(3)}, e.Attr(0));
  Line(v, e.D(4), e.D(5), e.D(0), e.D(1));
}

void DoubleBentArrowToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  dimdraw::AddTerminatedLine(v, {e.D(4), e.D(5)}, {e.D(2), e.D(3)}, e.Attr(0));
  Line(v, e.D(4), e.D(5), e.D(6), e.D(7));
  Line(v, e.D(6), e.D(7), e.D(0), e.D(1));
}

void BalloonToDisplayList(TDocView& v, const tgDrawBase& e) {
  v.ClearDisplayList();
  const double ox = e.D(0), oy = e.D(1), px = e.D(2), py = e.D(3), r = e.D(4);
  const uint8_t slant = e.Attr(1);
  // The leader starts on the circle; an arrow point on the centre gives a leader of no
  // length there, its terminator pointing along -x.
  double ux = 0.0, uy = 0.0;
  const double d = std::hypot(px - ox, py - oy);
  // Without this test coincident points would divide by zero. With O (0,0), P (30,40) and r 10, d
  // is 50 and the leader starts at (6,8).
  if (d > 0 && std::isfinite(d)) {
    ux = (px - ox) / d;
    uy = (py - oy) / d;
  }
  dimdraw::AddTerminatedLine(v, {ox + r * ux, oy + r * uy}, {px, py}, e.Attr(0));

  // Heights are worked out in world millimetres; the text entry multiplies by the page scale.
  const double s = v.PageDimScale();
  const std::string text = v.Doc.ElementString(e.Str1);
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    const size_t n = text.size();
    if (n > 0) {
      // A character is taken as half its height wide: four bytes give h = 0.65r and a width of
      // 1.3r, centred by starting 0.65r left of O.
      const double h = n == 1 ? 1.3 * r : 2.6 * r / double(n);
      const double x = ox - (n == 1 ? 0.325 : 0.65) * r;
      Text(v, x, oy - h / 2, h / s, text, slant);
    }
  } else {
    std::string lower = text.substr(0, comma), upper = text.substr(comma + 1);
    // A blank stands in for an empty part, so n is at least 1 for the division below.
    if (lower.empty()) lower = " ";
    if (upper.empty()) upper = " ";
    const size_t n = std::max(lower.size(), upper.size());
    double g, w;
    BalloonRow(n, g, w);
    // For three bytes and r 6, w is 1.0 and h is 4; a three-byte part then starts 3 left of the
    // centre. The gap g does not grow with r.
    const double h = 2 * w * r / double(n);
    Text(v, ox - double(upper.size()) * h / 4, oy + g, h / s, upper, slant);
    Text(v, ox - double(lower.size()) * h / 4, oy - h - g, h / s, lower, slant);
    Line(v, ox - r, oy, ox + r, oy);
  }
  v.AddToDisplayList(kDlCircle, ox, oy, r, 0, 0, 0, 0, 0);
}
