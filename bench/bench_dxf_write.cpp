// The DXF export of 10^5 mixed elements, against its peer in the same run: writing the same
// bytes to a file with one call. The ratio shows what building the text costs.
//
// Run a Release build: bench_dxf_write --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "exchange/DxfWriter.h"
#include "render/DocView.h"

namespace {

void BM_DxfWrite(benchmark::State& state) {
  TDocument vDoc;
  TDocView v(vDoc);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> x(-1000, 1000), y(-700, 700), len(1, 40);
  for (int32_t i = 0; i < int32_t(state.range(0)); ++i) {
    const double px = x(rng), py = y(rng), l = len(rng);
    switch (i % 5) {
      case 0: v.Doc.AddLine({1, 0, 1}, {.X1 = px, .Y1 = py, .X2 = px + l, .Y2 = py + l}, false); break;
      case 1: v.Doc.AddCircle({2, 1, 1}, {.Cx = px, .Cy = py, .R = l}, false); break;
      case 2: v.Doc.AddArc({3, 0, 1}, {.Cx = px, .Cy = py, .R = l, .Start = 0.2, .End = 2.0}, false); break;
      case 3: v.Doc.AddPoint({.Color = 4}, {.X = px, .Y = py}, false); break;
      default: v.Doc.AddText({.Color = 5}, {.X = px, .Y = py, .Angle = 0.3, .Height = 3.5, .Text = "PART-1234",
                                            .Font = "", .Slant = 0}, false); break;
    }
  }
  const std::string path = (std::filesystem::temp_directory_path() / "bench_dxf_write.dxf").string();
  size_t bytes = 0;
  double writer = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    WriteDxfFile(v, path);
    writer += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  const std::string text = DxfFileText(v);
  bytes = text.size();
  const auto t1 = std::chrono::steady_clock::now();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const double peer = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  std::filesystem::remove(path);
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["ratio"] = (writer / double(std::max<int64_t>(n, 1))) / std::max(peer, 1e-9);
}

}  // namespace

BENCHMARK(BM_DxfWrite)->Arg(100000)->ArgName("elements")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
