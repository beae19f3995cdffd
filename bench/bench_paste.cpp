// Pasting a clipboard file of 1.5 M lines: the outline of a text of 10^4 characters (100 rows
// of 100 glyphs, each glyph's outer and inner contour 75 segments each), copied with
// Copy and pasted into a window as Edit > Paste does it when the base point is given: the
// file read, every element moved, stored, drawn and recorded for undo in one step. Run at
// once after the file is written and again with it in the page cache; the goal is 5 s.
// The whole process (`driver paste CLIP X,Y OUT.zu8`) is timed by hand beside it. The counter
// "median_s" is the median of seven pastes, each into a fresh window.
//
// Run a Release build: bench_paste --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_clock.h"
#include "bench_home.h"
#include "docwindow/MDIChild.h"
#include "document/Clipboard.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::filesystem::path Folder() {
  static const std::filesystem::path p = std::filesystem::temp_directory_path() / "pelvoro9-bench-paste";
  return p;
}

// The clipboard file of `glyphs` outlined characters.
const std::string& ClipFile(int32_t glyphs) {
  static const std::string path = [glyphs] {
    auto w = std::make_unique<TMDIChild>();
    for (int32_t g = 0; g < glyphs; ++g) {
      const double ox = (g % 100) * 12.0, oy = (g / 100) * -16.0;
      for (const double r : {5.0, 3.0}) {
        for (int32_t k = 0; k < 75; ++k) {
          const double a0 = 2 * kPi * k / 75, a1 = 2 * kPi * (k + 1) / 75;
          // a little wobble, so that no two glyph outlines are alike
          const double q0 = r * (1 + 0.05 * std::sin(7 * a0 + g)), q1 = r * (1 + 0.05 * std::sin(7 * a1 + g));
          w->AddLine({1, 0, 1}, {.X1 = ox + q0 * std::cos(a0), .Y1 = oy + 1.4 * q0 * std::sin(a0),
                                 .X2 = ox + q1 * std::cos(a1), .Y2 = oy + 1.4 * q1 * std::sin(a1)}, false);
        }
      }
    }
    const std::string p = (Folder() / "clip.zu8").string();
    WriteClipboardTo(*w, p, 0, 0, false, true);
    return p;
  }();
  return path;
}

void BM_PasteOutlineText(benchmark::State& state) {
  const std::string& clip = ClipFile(int32_t(state.range(0)));
  int32_t elements = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<TMDIChild>();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const TReadResult r = PasteClipboardFile(*w, clip, 100, 100);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!r.Ok) state.SkipWithError("the paste failed");
    elements = w->ElementCount;
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["median_s"] = pvbench::Median(seconds);
  state.SetItemsProcessed(state.iterations() * elements);
}

}  // namespace

BENCHMARK(BM_PasteOutlineText)->Arg(10000)->ArgName("glyphs")->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) { return pvbench::RunBenchmarksWithHome(argc, argv, Folder() / "home"); }
