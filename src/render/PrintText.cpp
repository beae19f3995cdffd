// What goes on paper that is not a plain line: texts (in one piece, character by character,
// multi-line), the entries of the display list, and pictures.
#include <algorithm>
#include <cmath>

#include "base/Helpers.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/KeptPaths.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "render/PrintForm.h"
#include "render/TextDraw.h"
#include "base/Config.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Escapement of printed texts: the angle (raised by a turn when negative) in tenths of a
// degree, truncated.
int32_t PrintEscapement(double a) {
  if (a < 0) a += kTwoPi;
  return TruncToInt(a * 180.0 / 3.141592653589793 * 10.0);
}

// A device coordinate rounded half away from zero as the character placement does it.
int32_t RoundDevice(double v) { return TruncToInt(RoundHalfAwayTrunc4(v)); }

}  // namespace

double TPrintForm::PageDimScale() const { return Window ? Window->PageDimScale() : 1.0; }

double TPrintForm::TextCell(double size) const { return size * PageDimScale() * PrintScale / DeviceUnit; }

void TPrintForm::SetTextFont(double height, int32_t escapement, bool slant, const std::string& face) {
  if (!Sheet) return;
  // Heights are held between 1 and 1000 device units (100 mm); a height that is no number
  // counts as the smallest.
  const double h = std::isfinite(height) ? std::clamp(std::trunc(height), 1.0, 1000.0) : 1.0;
  Sheet->SetFont(textdraw::TextFont(textdraw::FaceFor(face), int32_t(h), escapement, slant));
  Sheet->SetFontColour(ConfigDlg().ColorPrint ? Sheet->Pen().colour : ColourOf(0));
  Sheet->SetBrushStyle(platform::BrushStyle::Clear);
  Sheet->SetTextOpaque(false);
}

void TPrintForm::PrintSimpleText(double x, double y, double angle, double size, bool slant,
                                 const std::string& text) {
  if (!Sheet || text.empty()) return;
  double px, py;
  ToPrintDevice(x, y, px, py);
  SetTextFont(TextCell(size), PrintEscapement(angle), slant, {});
  Sheet->TextOut(TruncToInt(px), TruncToInt(py), text);
}

void TPrintForm::PrintText(double x, double y, double a, double size, bool slant, const std::string& text,
                           const std::string& font) {
  if (!Sheet || text.empty()) return;
  const double f = TextCell(size), half = f / 2;
  SetTextFont(f, PrintEscapement(a), slant, font);
  double px, py;
  ToPrintDevice(x, y, px, py);
  const double ca = std::cos(a), sa = std::sin(a);
  for (const textdraw::TTextChar& ch : textdraw::SplitChars(text)) {
    const double adv = ch.wide ? f : half;
    // The character's cell: the anchor (bottom-left) and the far corner (top-right). It is
    // written when either lies on the sheet; the canvas clips the rest.
    const double fx = px + adv * ca - f * sa, fy = py - adv * sa - f * ca;
    if (PrintOutCode(px, py) == 0 || PrintOutCode(fx, fy) == 0)
      Sheet->TextOut(RoundDevice(px), RoundDevice(py), text.substr(ch.offset, ch.length));
    px += adv * ca;
    py -= adv * sa;
  }
}

void TPrintForm::PrintMultiText(double x, double y, double size, const std::string& text, const std::string& font,
                                int32_t longest, int32_t lines, int32_t align, bool slant) {
  if (!Sheet) return;
  double px, py;
  ToPrintDevice(x, y, px, py);
  const double h = TextCell(size);
  // Printed upright whatever the element's angle.
  SetTextFont(h, 0, slant, font);
  const std::vector<std::string_view> split = textdraw::SplitLines(text);
  // A stored line count beyond the lines the text holds prints the lines that exist.
  const int32_t count = std::min<int64_t>(std::max(lines, 0), int64_t(split.size()));
  for (int32_t i = 0; i < count; ++i) {
    const std::string_view line = split[size_t(i)];
    const int64_t pad = int64_t(longest) - int64_t(line.size());
    double shift = 0;
    if (pad > 0) {
      if (align == 1) shift = h * 0.25 * double(pad);
      if (align == 2) shift = h * 0.5 * double(pad);
    }
    const double yy = py + h * (i + 1);
    double xx = px + shift;
    for (const textdraw::TTextChar& ch : textdraw::SplitChars(line)) {
      Sheet->TextOut(RoundDevice(xx), RoundDevice(yy), std::string(line.substr(ch.offset, ch.length)));
      xx += ch.wide ? h : h / 2;
    }
  }
}

int32_t TPrintForm::PrintDisplayList(bool dimFactor) {
  if (!Window) return 0;
  // Entries are read by index: printing a text never adds to the list, but the list is the
  // window's and is only borrowed here.
  const int32_t count = Window->DisplayList.Count();
  for (int32_t i = 0; i < count; ++i) {
    const tgDrawBuf e = Window->DisplayList[i];
    const double* d = e.Coord;
    SetPrintPen(e.Colour, e.LineType, e.Width, dimFactor);
    switch (e.Kind) {
      case kDlLine: PrintLine(d[0], d[1], d[2], d[3]); break;
      case kDlCircle: PrintCircle(d[0], d[1], d[2]); break;
      case kDlArc: PrintArc(d[0], d[1], d[2], d[3], d[4]); break;
      case kDlTriangleHollow:
      case kDlTriangleFilled: {
        if (!Sheet) break;
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) ToPrintDevice(d[2 * k], d[2 * k + 1], x[k], y[k]);
        if (PrintOutCode(x[0], y[0]) && PrintOutCode(x[1], y[1]) && PrintOutCode(x[2], y[2])) break;
        Sheet->SetBrushStyle(platform::BrushStyle::Solid);
        Sheet->SetBrushColour(e.Kind == kDlTriangleHollow ? 0xFFFFFF : Sheet->Pen().colour);
        Sheet->SetPenStyle(platform::PenStyle::Solid);
        Sheet->SetPenWidth(QVLine.Width);
        Sheet->Polygon({{TruncToInt(x[0]), TruncToInt(y[0])},
                        {TruncToInt(x[1]), TruncToInt(y[1])},
                        {TruncToInt(x[2]), TruncToInt(y[2])}});
        break;
      }
      case kDlDotHollow:
      case kDlDotFilled: {
        if (!Sheet || !(d[2] > 0)) break;
        double cx, cy;
        ToPrintDevice(d[0], d[1], cx, cy);
        const double r = d[2] * PrintScale / DeviceUnit;
        if (cx + r < ClipXMin || cx - r > ClipXMax || cy + r < ClipYMin || cy - r > ClipYMax) break;
        Sheet->SetBrushStyle(platform::BrushStyle::Solid);
        Sheet->SetBrushColour(e.Kind == kDlDotHollow ? 0xFFFFFF : Sheet->Pen().colour);
        Sheet->SetPenStyle(platform::PenStyle::Solid);
        Sheet->SetPenWidth(QVLine.Width);
        Sheet->Ellipse(TruncToInt(cx - r), TruncToInt(cy - r), TruncToInt(cx + r), TruncToInt(cy + r));
        break;
      }
      case kDlText: PrintSimpleText(d[0], d[1], d[2], d[3], e.TextAttr != 0, e.Text); break;
      default: break;
    }
  }
  return count;
}

void TPrintForm::PrintImage(double x1, double y1, double x2, double y2, int32_t pixelWidth, int32_t pixelHeight,
                            const std::string& path) {
  if (!Sheet) return;
  auto* sink = dynamic_cast<platform::PictureSink*>(Sheet);
  double X1, Y1, X2, Y2;
  ToPrintDevice(x1, y1, X1, Y1);
  ToPrintDevice(x2, y2, X2, Y2);
  const std::string ext = platform::UpperCase(platform::ExtractFileExt(path));
  platform::PictureSink::PictureKind kind;
  if (ext == ".BMP")
    kind = platform::PictureSink::PictureKind::Bmp;
  else if (ext == ".JPG" || ext == ".JPEG")
    kind = platform::PictureSink::PictureKind::Jpeg;
  else
    return;  // other picture types are not printed
  if (!sink) return;
  sink->StretchPicture(platform::ResolvePathKept(path), kind, pixelWidth, pixelHeight, TruncToInt(X1), TruncToInt(Y2),
                       TruncToInt(X2 - X1), TruncToInt(Y1 - Y2));
}
