// Writing and reading a ZU8 drawing of 10^6 elements (lines, with every tenth a text).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/Document.h"
#include "document/ZU8.h"

namespace {

std::string BenchFolder() {
  static std::string home = [] {
    std::string h = (std::filesystem::temp_directory_path() / "pelvoro9-bench-zu8").string();
    std::filesystem::create_directories(h);
    setenv("PELVORO9_HOME", h.c_str(), 1);
    return h;
  }();
  return home;
}

void Fill(TDocument& d, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
    if (i % 10 == 9)
      d.AddText(12, x, y, 0, 3.5, "N" + std::to_string(i), "", 0, false);
    else
      d.AddLine(1, 0, 1, x, y, x + 0.5, y + 0.5, false);
  }
}

void BM_WriteZU8(benchmark::State& state) {
  const std::string path = BenchFolder() + "/write.zu8";
  TDocument d;
  Fill(d, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(WriteZU8(d, path));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WriteZU8)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadZU8(benchmark::State& state) {
  const std::string path = BenchFolder() + "/read.zu8";
  {
    TDocument d;
    Fill(d, state.range(0));
    WriteZU8(d, path);
  }
  for (auto _ : state) {
    TDocument d;
    benchmark::DoNotOptimize(ReadZU8(d, path));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadZU8)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
