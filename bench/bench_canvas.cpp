// 100,000 lines through the canvas into a 1920 x 1080 image: thin solid lines, thin dashed
// lines, wide lines, not-XOR lines, and lines whose ends lie far outside the image.
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>
#include <vector>

#include "platform/qt/QImageCanvas.h"

namespace {

constexpr int kW = 1920, kH = 1080, kLines = 100000;

struct Line {
  int32_t x1, y1, x2, y2;
};

std::vector<Line> MakeLines(int32_t spread) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int32_t> x(-spread, kW + spread), y(-spread, kH + spread);
  std::vector<Line> lines(kLines);
  for (Line& l : lines) l = {x(rng), y(rng), x(rng), y(rng)};
  return lines;
}

void DrawLines(benchmark::State& state, int width, platform::PenStyle style, platform::PenMode mode,
               int32_t spread) {
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::QImageCanvas canvas(&image);
  canvas.SetPen(0x0000FF, width, style);
  canvas.SetPenMode(mode);
  const std::vector<Line> lines = MakeLines(spread);
  for (auto _ : state) {
    for (const Line& l : lines) {
      canvas.MoveTo(l.x1, l.y1);
      canvas.LineTo(l.x2, l.y2);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ThinSolid(benchmark::State& s) { DrawLines(s, 1, platform::PenStyle::Solid, platform::PenMode::Copy, 0); }
void BM_ThinDashed(benchmark::State& s) { DrawLines(s, 1, platform::PenStyle::Dash, platform::PenMode::Copy, 0); }
void BM_Width3(benchmark::State& s) { DrawLines(s, 3, platform::PenStyle::Solid, platform::PenMode::Copy, 0); }
void BM_ThinNotXor(benchmark::State& s) { DrawLines(s, 1, platform::PenStyle::Solid, platform::PenMode::NotXor, 0); }
void BM_FarEnds(benchmark::State& s) {
  DrawLines(s, 1, platform::PenStyle::Solid, platform::PenMode::Copy, 1000000000);
}

}  // namespace

BENCHMARK(BM_ThinSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinDashed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Width3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinNotXor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarEnds)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
