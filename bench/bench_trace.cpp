// The image tracer end to end on a 4000 x 4000 picture of about 3000 filled shapes (discs and
// rectangles, some overlapping): the outline image, the boundary follower and the seven passes.
// The peer in the same run is the least any tracer of this picture does: one threshold of
// every pixel and one walk of every outline pixel's eight neighbours into a vector of points;
// the counter "plain_peer_ratio" is the tracer's time over the peer's.
//
// Run a Release build: bench_trace --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "exchange/TraceImage.h"
#include "platform/Picture.h"

namespace {

const platform::Picture& Shapes() {
  static const platform::Picture pic = [] {
    platform::Picture p;
    p.width = p.height = 4000;
    p.pixels.assign(size_t(4000) * 4000, 0xFFFFFFFFu);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(20, 3980), size(8, 40);
    for (int s = 0; s < 3000; ++s) {
      const int cx = pos(rng), cy = pos(rng), r = size(rng);
      const bool disc = s % 2 == 0;
      for (int y = std::max(cy - r, 0); y < std::min(cy + r, 4000); ++y)
        for (int x = std::max(cx - r, 0); x < std::min(cx + r, 4000); ++x)
          if (!disc || (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
            p.pixels[size_t(y) * 4000 + x] = 0xFF202020u;
    }
    return p;
  }();
  return pic;
}

// The peer: threshold, then every black pixel with a white neighbour visited once.
size_t PlainOutline(const platform::Picture& p) {
  const int w = p.width, h = p.height;
  std::vector<uint8_t> dark(size_t(w) * h);
  for (size_t k = 0; k < dark.size(); ++k) dark[k] = TraceGrey(p.pixels[k]) < 64;
  std::vector<std::pair<int32_t, int32_t>> pts;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      const size_t i = size_t(y) * w + x;
      if (!dark[i]) continue;
      if (!dark[i - 1] || !dark[i + 1] || !dark[i - w] || !dark[i + w] || !dark[i - w - 1] || !dark[i - w + 1] ||
          !dark[i + w - 1] || !dark[i + w + 1])
        pts.push_back({x, y});
    }
  return pts.size();
}

void BM_TracePicture(benchmark::State& state) {
  const platform::Picture& pic = Shapes();
  double peer = 0, ours = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    PNTs list = TraceBoundaries(ProcessTraceImage(pic, 64, false));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(list.items.data());
    benchmark::DoNotOptimize(PlainOutline(pic));
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    peer += std::chrono::duration<double>(t2 - t1).count();
    state.counters["points"] = list.Count();
  }
  state.counters["trace_s"] = ours / state.iterations();
  state.counters["plain_peer_ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_TracePicture)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
