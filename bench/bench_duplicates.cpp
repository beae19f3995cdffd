// Duplicate deletion over 10^4 and 10^5 elements of one layer.
// - Grid: lines on a grid with every tenth one copied, every twentieth reversed and some
//   short ones lying on others; the second size should cost about ten times the first.
// - Crossing: 10^5 long lines crossing one another in one square (every box meets thousands
//   of others), every tenth a copy, every twentieth a reversed copy and every thirtieth a
//   piece of an earlier line: the search and the deletion as the command makes it (one edit
//   deleting them, each marked on the window), whose goal is a second; the counter
//   "median_ms" is the median of seven such runs, each on a fresh window.
// - Track: 10^5 lines of length 100 on one straight track, each starting 0.01 after the one
//   before (each overlaps ten thousand others), every tenth one a copy: the same.
//
// Run a Release build: bench_duplicates --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench_clock.h"
#include "commands/edit/CleanupCommands.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"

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

std::unique_ptr<TMDIChild> MakeCrossing(int32_t n) {
  auto w = std::make_unique<TMDIChild>();
  std::mt19937 rng(94);
  std::uniform_real_distribution<double> c(0, 1000);
  for (int32_t k = 0; k < n; ++k) {
    if (k > 0 && (k % 10 == 0 || k % 20 == 0 || k % 30 == 0)) {
      const tgDrawBase& e = w->Elements[size_t(std::uniform_int_distribution<int32_t>(0, k - 1)(rng))];
      const double x1 = e.D(0), y1 = e.D(1), x2 = e.D(2), y2 = e.D(3);
      if (k % 30 == 0)
        w->AddLine({0, 0, 1}, {.X1 = x1 + (x2 - x1) / 4, .Y1 = y1 + (y2 - y1) / 4, .X2 = x1 + (x2 - x1) / 2,
                               .Y2 = y1 + (y2 - y1) / 2}, false);
      else if (k % 20 == 0)
        w->AddLine({0, 0, 1}, {.X1 = x2, .Y1 = y2, .X2 = x1, .Y2 = y1}, false);
      else
        w->AddLine({0, 0, 1}, {.X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2}, false);
      continue;
    }
    w->AddLine({0, 0, 1}, {.X1 = c(rng), .Y1 = c(rng), .X2 = c(rng), .Y2 = c(rng)}, false);
  }
  return w;
}

std::unique_ptr<TMDIChild> MakeTrack(int32_t n) {
  auto w = std::make_unique<TMDIChild>();
  for (int32_t k = 0; k < n; ++k) {
    const double x = (k % 10 == 9 ? k - 1 : k) * 0.01;
    w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = 0.5 * x, .X2 = x + 100, .Y2 = 0.5 * (x + 100)}, false);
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

template <std::unique_ptr<TMDIChild> (*Make)(int32_t)>
void BM_DeleteDuplicates(benchmark::State& state) {
  size_t found = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = Make(int32_t(state.range(0)));
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<int32_t> gone = FindDuplicates(*w);
    TEdit e(*w, TEdit::kMany);
    for (int32_t i : gone) {
      w->DrawElement(i, 24, false);
      e.Delete(i);
    }
    e.Commit();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    found = gone.size();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["duplicates"] = double(found);
  state.counters["median_ms"] = 1000 * pvbench::Median(seconds);
}

}  // namespace

BENCHMARK(BM_FindDuplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDuplicates<MakeCrossing>)->Name("BM_DeleteDuplicatesCrossing")->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_DeleteDuplicates<MakeTrack>)->Name("BM_DeleteDuplicatesTrack")->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
