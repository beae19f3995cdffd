// Pictures stretched onto a raster canvas by area averaging (the halftone stretch of image
// elements): every device pixel is the average of the picture area it covers, so a shrunk
// picture keeps its fine lines as shades and an enlarged one shows its pixels as blocks
// with blended seams.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Picture.h"
#include "platform/RasterCanvas.h"

namespace platform {

namespace {

// One source index and its weight, for a run of device pixels along one axis.
struct Tap {
  int32_t index;
  double weight;
};

// For each device pixel d in [d0, d1) of a box `size` pixels long, the source pixels of a
// `srcSize` long area it covers and their shares; source indices are clamped to the picture.
void Taps(int32_t d0, int32_t d1, int64_t size, int32_t srcSize, int32_t picSize, bool mirror,
          std::vector<int32_t>& start, std::vector<Tap>& taps) {
  start.clear();
  taps.clear();
  const double scale = static_cast<double>(srcSize) / static_cast<double>(size);
  for (int32_t d = d0; d < d1; ++d) {
    start.push_back(static_cast<int32_t>(taps.size()));
    const int64_t k = mirror ? size - 1 - d : d;
    const double s0 = static_cast<double>(k) * scale, s1 = static_cast<double>(k + 1) * scale;
    double total = 0.0;
    for (int64_t i = static_cast<int64_t>(std::floor(s0)); static_cast<double>(i) < s1 && i < picSize; ++i) {
      const double w = std::min<double>(s1, static_cast<double>(i + 1)) - std::max<double>(s0, static_cast<double>(i));
      if (w <= 0) continue;
      taps.push_back({static_cast<int32_t>(i), w});
      total += w;
    }
    // What lies beyond the picture takes its last pixel, in one share however wide it is.
    if (s1 > static_cast<double>(picSize)) {
      const double w = s1 - std::max<double>(s0, static_cast<double>(picSize));
      if (w > 0) {
        taps.push_back({picSize - 1, w});
        total += w;
      }
    }
    for (size_t t = static_cast<size_t>(start.back()); t < taps.size(); ++t) taps[t].weight /= total;
  }
  start.push_back(static_cast<int32_t>(taps.size()));
}

}  // namespace

void RasterCanvas::StretchPixels(const Picture& picture, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
                                 int32_t w, int32_t h) {
  Damage();
  if (!pixels_ || picture.width <= 0 || picture.height <= 0 || srcWidth <= 0 || srcHeight <= 0 || w == 0 || h == 0)
    return;
  if (picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height) return;
  const bool mirrorX = w < 0, mirrorY = h < 0;
  int64_t left = x, top = y, width = w, height = h;
  if (mirrorX) left += width, width = -width;
  if (mirrorY) top += height, height = -height;
  int32_t bx1, by1, bx2, by2;
  ClipBox(bx1, by1, bx2, by2);
  const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(left, bx1));
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(left + width, bx2));
  const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(top, by1));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(top + height, by2));
  if (x0 >= x1 || y0 >= y1) return;
  std::vector<int32_t> xs, ys;
  std::vector<Tap> xt, yt;
  Taps(static_cast<int32_t>(x0 - left), static_cast<int32_t>(x1 - left), width, srcWidth, picture.width, mirrorX, xs,
       xt);
  Taps(static_cast<int32_t>(y0 - top), static_cast<int32_t>(y1 - top), height, srcHeight, picture.height, mirrorY, ys,
       yt);
  for (int32_t dy = y0; dy < y1; ++dy) {
    const size_t yi = static_cast<size_t>(dy - y0);
    uint32_t* row = pixels_ + static_cast<size_t>(dy) * static_cast<size_t>(stride_);
    for (int32_t dx = x0; dx < x1; ++dx) {
      const size_t xi = static_cast<size_t>(dx - x0);
      double r = 0, g = 0, b = 0;
      for (int32_t ty = ys[yi]; ty < ys[yi + 1]; ++ty) {
        const uint32_t* src = picture.pixels.data() + static_cast<size_t>(yt[ty].index) * picture.width;
        double rr = 0, gg = 0, bb = 0;
        for (int32_t tx = xs[xi]; tx < xs[xi + 1]; ++tx) {
          const uint32_t p = src[xt[tx].index];
          rr += xt[tx].weight * ((p >> 16) & 0xFF);
          gg += xt[tx].weight * ((p >> 8) & 0xFF);
          bb += xt[tx].weight * (p & 0xFF);
        }
        r += yt[ty].weight * rr;
        g += yt[ty].weight * gg;
        b += yt[ty].weight * bb;
      }
      auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
      row[dx] = 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  }
}

}  // namespace platform
