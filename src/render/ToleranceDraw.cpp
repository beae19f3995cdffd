// The geometric tolerance frame drawer.
#include "render/ToleranceDraw.h"

#include <string>

#include "platform/Cp932.h"
#include "render/DisplayList.h"
#include "render/DocView.h"
#include "render/DimensionDraw.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kDatum = 14;

void Line(TDocView& v, double x1, double y1, double x2, double y2) {
  v.AddToDisplayList(kDlLine, x1, y1, x2, y2, 0, 0, 0, 0);
}

}  // namespace

void AddToleranceSymbol(TDocView& v, int characteristic, double x0, double y, double m) {
  auto L = [&](double a1, double b1, double a2, double b2) {
    Line(v, x0 + a1 * m, y + b1 * m, x0 + a2 * m, y + b2 * m);
  };
  auto C = [&](double a, double b, double r) { v.AddToDisplayList(kDlCircle, x0 + a * m, y + b * m, r * m, 0, 0, 0, 0, 0); };
  // Centre and radius scale with the module; the angles are radians and pass unchanged.
  auto A = [&](double a, double b, double r, double a0, double a1) {
    v.AddToDisplayList(kDlArc, x0 + a * m, y + b * m, r * m, a0, a1, 0, 0, 0);
  };
  switch (characteristic) {
    case 0: L(0.9, 0, 4.1, 0); break;  // straightness
    case 1:                            // flatness
      L(0.7, -1.2, 1.2, 1.2);
      L(1.2, 1.2, 4.3, 1.2);
      L(4.3, 1.2, 3.8, -1.2);
      L(3.8, -1.2, 0.7, -1.2);
      break;
    case 2: C(2.5, 0, 1.5); break;  // circularity
    case 3:                         // cylindricity
      C(2.5, 0, 1.16);
      L(0.7, -1.5, 1.8, 1.5);
      L(3.2, -1.5, 4.3, 1.5);
      break;
    case 4: A(2.5, -0.5, 1.5, 0, kPi); break;  // profile of a line
    case 5:                                    // profile of a surface
      A(2.5, -0.5, 1.5, 0, kPi);
      // Closes the half circle along its diameter: 2.5 - 1.5 = 1 to 2.5 + 1.5 = 4.
      L(1, -0.5, 4, -0.5);
      break;
    case 6:  // parallelism
      L(1, -1.5, 2.1, 1.5);
      L(2.9, -1.5, 4, 1.5);
      break;
    case 7:  // perpendicularity
      L(0.7, -1.5, 4.3, -1.5);
      L(2.5, -1.5, 2.5, 1.5);
      break;
    case 8:  // angularity
      L(0.7, -1.5, 4.3, -1.5);
      L(0.7, -1.5, 4.3, 1.5);
      break;
    case 9:  // position
      C(2.5, 0, 1.2);
      L(0.5, 0, 4.5, 0);
      L(2.5, -2.1, 2.5, 2.1);
      break;
    case 10:  // coaxiality
      C(2.5, 0, 1.2);
      C(2.5, 0, 1.5);
      break;
    case 11:  // symmetry
      L(1.5, 0.7, 3.5, 0.7);
      L(0.9, 0, 4.1, 0);
      L(1.5, -0.7, 3.5, -0.7);
      break;
    case 12:  // circular run-out
      L(2, -1.2, 3, 1.2);
      L(3, 1.2, 3, 0.5);
      L(3, 1.2, 2.5, 0.7);
      break;
    case 13:  // total run-out
      L(1, -1.2, 2, 1.2);
      L(2, 1.2, 2, 0.5);
      L(2, 1.2, 1.5, 0.7);
      L(1, -1.2, 3, -1.2);
      L(3, -1.2, 4, 1.2);
      L(4, 1.2, 4, 0.5);
      L(4, 1.2, 3.5, 0.7);
      break;
    default: break;
  }
}

void GeometricToleranceToDisplayList(TDocView& v, const tgDrawBase& e) {
  // The list is emptied first, so afterwards it holds this element alone.
  v.ClearDisplayList();
  const double fx = e.D(0), fy = e.D(1), px = e.D(2), py = e.D(3), bx = e.D(4), by = e.D(5);
  const int characteristic = e.Attr(0);
  const uint8_t slant = e.Attr(2);
  // Only the leg between bend and arrow point; the leg to the frame depends on the branch taken
  // below.
  dimdraw::AddTerminatedLine(v, {bx, by}, {px, py}, e.Attr(1));

  const double m = v.PageDimScale() * v.MetricCharSize * 0.3125;
  // The text height leaves out the page scale, which m includes.
  const double h = v.MetricCharSize;
  const std::string text = v.Doc.ElementString(e.Str1);
  auto Text = [&](double x, double y, const std::string& t) {
    v.AddToDisplayList(kDlText, x, y, 0.0, h, 0, 0, 0, 0, t, slant);
  };

  if (characteristic == kDatum) {
    // k is half the side of the square, which is centred on F.
    const double X = fx, Y = fy, k = 2.5 * m;
    Line(v, X - k, Y - k, X + k, Y - k);
    Line(v, X - k, Y - k, X - k, Y + k);
    Line(v, X - k, Y + k, X + k, Y + k);
    Line(v, X + k, Y + k, X + k, Y - k);
    // Left and right are tested before below and above, so a bend beyond a corner joins a vertical
    // side. With F at 0,0 and m = 1, a bend at -10,8 connects to -2.5,0 and one at 1,8 to 0,2.5. A
    // bend inside the square gets no connector.
    if (bx < X - k)
      Line(v, bx, by, X - k, Y);
    else if (bx > X + k)
      Line(v, bx, by, X + k, Y);
    else if (by <= Y - k)
      Line(v, bx, by, X, Y - k);
    else if (by >= Y + k)
      Line(v, bx, by, X, Y + k);
    // The letter: at most two bytes, never half a double-byte character.
    const std::string letter = platform::CutBytes(text, 2);
    // Half the text's width, at 1.6m a byte, is taken off to centre the letter.
    if (!letter.empty()) Text(X - (letter.size() == 1 ? 0.8 : 1.6) * m, Y - 1.6 * m, letter);
    return;
  }

  Line(v, bx, by, fx, fy);
  const double n = double(text.size());
  // The text, the symbol's compartment and a 0.8m margin at each end of the text: "0.1,A" has 5
  // bytes, so 8 + 5 + 1.6 = 14.6m.
  const double wf = (1.6 * n + 5 + 1.6) * m;
  // The frame extends away from the bend, so F lies on its left or right edge and the leader does
  // not cross it.
  const double x0 = fx < bx ? fx - wf : fx;
  const double y = fy, top = y + 2.5 * m, bottom = y - 2.5 * m;
  Line(v, x0, bottom, x0, top);                  // left edge
  Line(v, x0 + 5 * m, bottom, x0 + 5 * m, top);  // the symbol's compartment
  // A byte search is enough: a comma is never the trail byte of a CP932 character.
  if (text.find(',') == std::string::npos) {
    Line(v, x0, top, x0 + wf, top);
    Line(v, x0, bottom, x0 + wf, bottom);
    Line(v, x0 + wf, bottom, x0 + wf, top);
    Text(x0 + 5.8 * m, y - 1.6 * m, text);
  } else {
    // c counts the bytes before the current part, commas included.
    size_t c = 0, start = 0;
    for (;;) {
      const size_t comma = text.find(',', start);
      const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      Text(x0 + (1.6 * double(c) + 0.8 + 5) * m, y - 1.6 * m, part);
      // The comma's 1.6m serves as the margins around the wall. One is added after the last part
      // too, so the last wall is the right edge: for "0.1,A" the walls fall at 11.4m and 14.6m,
      // the latter equal to wf.
      c += part.size() + 1;
      const double wall = x0 + (1.6 * double(c) + 5) * m;
      Line(v, wall, bottom, wall, top);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    Line(v, x0, top, x0 + wf, top);
    Line(v, x0, bottom, x0 + wf, bottom);
  }
  AddToleranceSymbol(v, characteristic, x0, y, m);
}
