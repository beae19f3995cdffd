// Duplicate deletion's search over 10^4 and 10^5 elements of one layer: lines on a grid with
// every tenth one copied, every twentieth reversed and some short ones lying on others. The
// search takes its candidates from the document's spatial index; the second size should cost
// about ten times the first, not a hundred.
//
// Run a Release build: bench_duplicates
#include <benchmark/benchmark.h>

#include <memory>

#include "commands/edit/CleanupCommands.h"
#include "docwindow/MDIChild.h"

namespace {

std::unique_ptr<TMDIChild> MakeLayer(int32_t n) {
  auto w = std::make_unique<TMDIChild>();
  for (int32_t k = 0; k < n; ++k) {
    const double x = (k % 300) * 3.0, y = (k / 300) * 3.0;
    if (k % 10 == 9)
      w->AddLine({0, 0, 1}, {.X1 = x - 3, .Y1 = y, .X2 = x - 1, .Y2 = y + 1}, false);
    else if (k % 20 == 19)
      w->AddLine({0, 0, 1}, {.X1 = x - 1, .Y1 = y + 1, .X2 = x - 3, .Y2 = y}, false);
    else if (k % 7 == 3)
      w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + 0.5, .Y2 = y}, false);
    else
      w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + 2, .Y2 = y + 1}, false);
  }
  return w;
}

void BM_FindDuplicates(benchmark::State& state) {
  auto w = MakeLayer(int32_t(state.range(0)));
  size_t found = 0;
  for (auto _ : state) found = FindDuplicates(*w).size();
  state.counters["duplicates"] = double(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_FindDuplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
