// Range copy and stretch over a drawing of 10^5 elements (10^3 length dimensions, 10^3
// symbols, the rest lines) with a window that takes all of them: one selection and one
// copy (or one change) pass each. Symbols are exploded from the kept symbol file; the peer
// runs the same window test with the symbol file read again for every symbol, which is what
// a per-element read would cost. Compare the times of BM_RangeCopySelect and
// BM_RangeCopySelectReadingSymbols.
//
// Run a Release build: bench_range_copy_stretch
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/MainFormState.h"
#include "commands/edit/RangeTest.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/MDIChild.h"
#include "document/SymbolFile.h"

namespace {

constexpr int32_t kElements = 100000;
constexpr int32_t kDimensions = 1000;
constexpr int32_t kSymbols = 1000;
// One dimension and one symbol in every run of kStride elements.
constexpr int32_t kStride = kElements / kDimensions;
static_assert(kElements / kSymbols == kStride);

std::string SymbolFolder() {
  static std::string folder = [] {
    const std::string home = (std::filesystem::temp_directory_path() / "pelvoro9-bench-range").string();
    std::filesystem::create_directories(home + "/SYMBOL");
    setenv("PELVORO9_HOME", home.c_str(), 1);
    std::vector<TSymbolEntry> entries;
    for (int i = 0; i < 30; ++i) {
      TSymbolEntry e;
      e.Rec.Kind = i % 5 == 4 ? kSymbolCircle : kSymbolLine;
      e.Rec.Width = 1;
      e.Rec.X = std::cos(i * 0.2), e.Rec.Y = std::sin(i * 0.2), e.Rec.D3 = 1.5, e.Rec.D4 = 0.5;
      entries.push_back(e);
    }
    WriteSymbolFile(home + "/SYMBOL/BENCH.QS7", entries);
    return home + "/SYMBOL";
  }();
  return folder;
}

// A grid of short lines with dimensions and symbols spread among them, all drawn.
std::unique_ptr<TMDIChild> MakeDrawing() {
  ConfigDlg().SymbolFolder = SymbolFolder();
  auto w = std::make_unique<TMDIChild>();
  for (int32_t k = 0; k < kElements; ++k) {
    const double x = (k % 400) * 5.0, y = (k / 400) * 5.0;
    int32_t i;
    if (k % kStride == 1)
      i = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = x + 1, .Py = y + 2, .X1 = x, .Y1 = y, .X2 = x + 3, .Y2 = y,
                                                     .Direction = 1.5707963267948966, .Value = "3"},
                          false);
    else if (k % kStride == 2)
      i = w->AddSymbol({.X = x, .Y = y, .Angle = 0, .Scale = 1, .File = "BENCH.QS7"}, false);
    else
      i = w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + 3, .Y2 = y + 1}, false);
    if (i >= 0) w->Elements[size_t(i)].Drawn = 1;
  }
  MainForm().ActiveChild = w.get();
  return w;
}

void Run(TMDIChild* w, int32_t command, const std::vector<std::pair<int32_t, tgDPoint>>& events) {
  MainForm().CommandId = command;
  MainForm().CommandStep = 0;
  CommandDispatcher(w, kEvStart);
  for (const auto& [ev, p] : events) {
    w->LastInputPoint = p;
    CommandDispatcher(w, ev);
  }
}

void BM_RangeCopy(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = MakeDrawing();
    state.ResumeTiming();
    Run(w.get(), 7210, {{kEvFreePoint, {-10, -10}}, {kEvFreePoint, {3000, 3000}}, {kEvYes, {0, 0}}});
    benchmark::DoNotOptimize(w->ElementCount);
    state.PauseTiming();
    MainForm().ActiveChild = nullptr;
    w.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Stretch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = MakeDrawing();
    state.ResumeTiming();
    Run(w.get(), 7180, {{kEvFreePoint, {-10, -10}}, {kEvFreePoint, {1000, 3000}}, {kEvEntry, {1, 0}}});
    benchmark::DoNotOptimize(w->UndoCount);
    state.PauseTiming();
    MainForm().ActiveChild = nullptr;
    w.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

// The window tests of the range copy alone, symbols from the kept file or read each time.
void Select(benchmark::State& state, bool readEachTime) {
  auto w = MakeDrawing();
  const edit::TRect rect{-10, -10, 3000, 3000};
  for (auto _ : state) {
    int32_t taken = 0;
    for (int32_t i = 0; i < w->ElementCount; ++i) {
      if (readEachTime && w->Elements[size_t(i)].Kind == kSymbol) ForgetSymbolFiles();
      taken += edit::ElementTouchesRect(w.get(), i, rect) ? 1 : 0;
    }
    benchmark::DoNotOptimize(taken);
  }
  MainForm().ActiveChild = nullptr;
  state.SetItemsProcessed(state.iterations() * kElements);
}
void BM_RangeCopySelect(benchmark::State& s) { Select(s, false); }
void BM_RangeCopySelectReadingSymbols(benchmark::State& s) { Select(s, true); }

}  // namespace

BENCHMARK(BM_RangeCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeCopySelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeCopySelectReadingSymbols)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
