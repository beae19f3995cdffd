// The element dump into the editor tab: built as one text and handed to the editor in one
// step, against the peer that appends one editor line per element slot. Both runs take the
// same document and the same editor widget; the counter "ratio" is line-by-line time over
// whole-text time (above 1: the whole text is faster).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "base/EditorControl.h"
#include "docwindow/MDIChild.h"
#include "document/Reports.h"
#include "shell/qt/TextEditorTab.h"

namespace {

// Lines, circles, arcs and points, a tenth of them deleted: the mix of a worked-on drawing.
void Fill(TMDIChild& doc, int n) {
  for (int i = 0; i < n; ++i) {
    const double x = i % 1000, y = i / 1000.0;
    switch (i % 4) {
      case 0: doc.AddLine({1, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + 10.5, .Y2 = y + 3.25}, false); break;
      case 1: doc.AddCircle({1, 0, 1}, {.Cx = x, .Cy = y, .R = 5.0}, false); break;
      case 2: doc.AddArc({1, 0, 1}, {.Cx = x, .Cy = y, .R = 7.0, .Start = 0.0, .End = M_PI / 2}, false); break;
      default: doc.AddPoint({.Color = 1}, {.X = x, .Y = y}, false); break;
    }
    if (i % 10 == 0) doc.Elements[doc.ElementCount - 1].Deleted = 1;
  }
}

void BM_DumpIntoEditor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMDIChild doc;
  Fill(doc, n);
  TTextEditorTab tab(nullptr);
  TCodeEditor* editor = tab.Editor();
  using Clock = std::chrono::steady_clock;
  double whole = 0.0, lines = 0.0, load = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    doc.DumpElements();  // one text, one hand-over
    auto t1 = Clock::now();
    // The peer: clear, then one appended editor line per slot.
    editor->clear();
    for (int i = 0; i < doc.ElementCount; ++i) {
      std::string line = DumpHeaderLine(doc, i);
      if (doc.Elements[i].Deleted) line += " *";
      editor->appendPlainText(QString::fromStdString(line));
    }
    auto t2 = Clock::now();
    // For reference: the widget's own loading, which keeps no undo step.
    editor->setPlainText(QString::fromStdString(ElementDumpText(doc)));
    auto t3 = Clock::now();
    load += std::chrono::duration<double>(t3 - t2).count();
    whole += std::chrono::duration<double>(t1 - t0).count();
    lines += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    benchmark::DoNotOptimize(editor->document()->blockCount());
  }
  state.counters["whole_ms"] = whole * 1000.0 / state.iterations();
  state.counters["lines_ms"] = lines * 1000.0 / state.iterations();
  state.counters["load_ms"] = load * 1000.0 / state.iterations();
  state.counters["ratio"] = whole > 0 ? lines / whole : 0.0;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DumpIntoEditor)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The text alone, without an editor: what the dump costs before the widget takes it.
void BM_DumpText(benchmark::State& state) {
  TMDIChild doc;
  Fill(doc, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ElementDumpText(doc).size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DumpText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
