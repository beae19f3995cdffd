// Image elements: the picture file stretched into the element's rectangle and framed.
#include <cmath>
#include <string>

#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"

// Projects the two world corners to pixels, gives up on an off-window or non-finite rectangle,
// then takes the first case that applies: solid fill, frame alone, stretched picture, or the path
// as text. The file is loaded only after the earlier cases have returned. A false result does not
// mean nothing was drawn, since the fill and unknown-type cases also return it.
bool TDocView::DrawImageElement(double x1, double y1, double x2, double y2, int32_t pixelWidth, int32_t pixelHeight,
                                const std::string& path) {
  double p1x, p1y, p2x, p2y;
  WorldToScreen(x1, y1, p1x, p1y);
  WorldToScreen(x2, y2, p2x, p2y);
  if (!std::isfinite(p1x) || !std::isfinite(p1y) || !std::isfinite(p2x) || !std::isfinite(p2y)) return false;
  // Nonzero only when all four corners lie beyond the same edge, so a rectangle that surrounds the
  // window is kept.
  const uint8_t codes = ClipOutCode(p1x, p1y) & ClipOutCode(p1x, p2y) & ClipOutCode(p2x, p2y) & ClipOutCode(p2x, p1y);
  if (codes != 0) return false;
  auto frame = [&] {
    DrawPixelLine(p1x, p1y, p1x, p2y);
    DrawPixelLine(p1x, p2y, p2x, p2y);
    DrawPixelLine(p2x, p2y, p2x, p1y);
    DrawPixelLine(p2x, p1y, p1x, p1y);
  };
  platform::Canvas& c = *DrawCanvas;
  if (PenColour == 17) {
    c.SetBrushStyle(platform::BrushStyle::Solid);
    c.SetBrushColour(ColourOf(17));
    c.FillRect(TruncToInt(p1x), TruncToInt(p1y), TruncToInt(p2x), TruncToInt(p2y));
    frame();
    return false;
  }
  if (c.Pen().mode == platform::PenMode::NotXor) {
    frame();
    return true;
  }
  if (platform::PictureTypeOf(path) == platform::PictureType::Unknown) {
    frame();
    return false;
  }
  const auto picture = platform::LoadPictureFile(path);
  if (picture && pixelWidth > 0 && pixelHeight > 0) {
    // Height assumes the first corner is lower on screen: (100,300) and (250,200) give 150 by 100
    // at (100,200).
    const double w = p2x - p1x, h = p1y - p2y;
    c.StretchPixels(*picture, pixelWidth, pixelHeight, TruncToInt(p1x), TruncToInt(p2y), TruncToInt(w),
                    TruncToInt(h));
  } else {
    // A picture that cannot be read shows where it should be: its path in red (and the
    // frame in red with it).
    SetDrawPen(1, PenLineType, PenWidth);
    DrawWorldText(x1, y1, 0.0, 3.2, path, false);
  }
  frame();
  return true;
}
