// The image tracer end to end on a 4000 x 4000 picture of about 3000 filled shapes (discs and
// rectangles, some overlapping): the outline image, the boundary follower and the seven passes.
// BM_TracePicture reports our own time only ("trace_s", the median of seven runs); the peer
// of the same work is potrace, below.
//
// BM_TraceVsPotrace races potrace (Debian's potrace) on the same bitmap: the picture written
// as a PBM file, potrace run as a child process tracing it to SVG (thrown away), against the
// tracer here from the same picture, 7 alternated pairs; "ratio" is the median of the pairs'
// ratios. Potrace reads the file and fits curves as well, the tracer here works from the
// decoded picture: the row shows where the tracer stands beside a tracer nobody here wrote.
// Without potrace the row says so and is skipped.
//
// Run a Release build: bench_trace --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"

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

void BM_TracePicture(benchmark::State& state) {
  const platform::Picture& pic = Shapes();
  std::vector<double> ours;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    PNTs list = TraceBoundaries(ProcessTraceImage(pic, 64, false));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(list.items.data());
    ours.push_back(std::chrono::duration<double>(t1 - t0).count());
    state.counters["points"] = list.Count();
  }
  state.counters["trace_s"] = pvbench::Median(ours);
}
BENCHMARK(BM_TracePicture)->Unit(benchmark::kMillisecond)->Iterations(7);

// The picture as a binary PBM file, dark where the tracer's threshold finds it dark.
std::string PbmFile(const platform::Picture& p) {
  const std::string path = (std::filesystem::temp_directory_path() / "pelvoro9-bench-trace.pbm").string();
  std::ofstream out(path, std::ios::binary);
  out << "P4\n" << p.width << " " << p.height << "\n";
  std::string row(size_t((p.width + 7) / 8), '\0');
  for (int y = 0; y < p.height; ++y) {
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x < p.width; ++x)
      if (TraceGrey(p.pixels[size_t(y) * p.width + x]) < 64) row[size_t(x / 8)] |= char(0x80 >> (x % 8));
    out.write(row.data(), std::streamsize(row.size()));
  }
  return path;
}

void BM_TraceVsPotrace(benchmark::State& state) {
#ifndef PELVORO_POTRACE
  state.SkipWithError("potrace is not installed: the potrace row is skipped");
  for (auto _ : state) {
  }
#else
  const platform::Picture& pic = Shapes();
  const std::string pbm = PbmFile(pic);
  std::vector<double> ratios, ours, peers;
  bool ok = true;
  size_t points = 0;
  for (auto _ : state) {
    const pvbench::TChildRun peer = pvbench::RunChild({PELVORO_POTRACE, "-b", "svg", "-o", "/dev/null", pbm});
    const auto t0 = std::chrono::steady_clock::now();
    PNTs list = TraceBoundaries(ProcessTraceImage(pic, 64, false));
    const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    points = size_t(list.Count());
    ok = ok && peer.Ok;
    ours.push_back(own);
    peers.push_back(peer.Seconds);
    ratios.push_back(own / peer.Seconds);
  }
  std::filesystem::remove(pbm);
  if (!ok) state.SkipWithError("potrace failed");
  state.counters["points"] = double(points);
  state.counters["trace_ms"] = 1000 * pvbench::Median(ours);
  state.counters["potrace_ms"] = 1000 * pvbench::Median(peers);
  state.counters["ratio"] = pvbench::Median(ratios);
#endif
}
BENCHMARK(BM_TraceVsPotrace)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
