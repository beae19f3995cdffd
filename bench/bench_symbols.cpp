// Exploding placed symbols into the display list, as every redraw and every mouse move of the
// symbol preview does: with the parsed file kept (the program's way) against the peer that
// reads the file again for every symbol. Compare the items per second of the two.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Config.h"
#include "document/SymbolFile.h"
#include "platform/Paths.h"
#include "render/DocView.h"

namespace {

std::string BenchFolder() {
  static std::string folder = [] {
    const std::string home = (std::filesystem::temp_directory_path() / "pelvoro9-bench-symbols").string();
    std::filesystem::create_directories(home + "/SYMBOL");
    setenv("PELVORO9_HOME", home.c_str(), 1);
    // A symbol of 24 lines and 6 circles.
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

void Explode(benchmark::State& state, bool forget) {
  ConfigDlg().SymbolFolder = BenchFolder();
  TDocument viewDoc;
  TDocView view(viewDoc);
  constexpr int kSymbols = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kSymbols; ++i) {
      if (forget) ForgetSymbolFiles();
      view.SymbolToDisplayList(i, i, 0.5, 1.0, "BENCH.QS7", 0);
      benchmark::DoNotOptimize(view.DisplayList.Count());
    }
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}

void BM_SymbolsKept(benchmark::State& s) { Explode(s, false); }
void BM_SymbolsReadEachTime(benchmark::State& s) { Explode(s, true); }

}  // namespace

BENCHMARK(BM_SymbolsKept);
BENCHMARK(BM_SymbolsReadEachTime);
BENCHMARK_MAIN();
