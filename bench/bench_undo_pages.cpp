// Undo of long histories and the structural page and layer operations on large drawings.
// Run by hand: build-*/bench/bench_undo_pages
#include <benchmark/benchmark.h>

#include <memory>

#include "document/Document.h"

namespace {

// A drawing of `count` lines spread over three pages of three layers each.
std::unique_ptr<TDocument> MakeDrawing(int32_t count) {
  auto doc = std::make_unique<TDocument>();
  while (doc->PageCount() < 3) doc->AddPage("");
  for (int32_t p = 0; p < 3; ++p) {
    // The page is made current first, because the layers are counted and added without naming a
    // page.
    doc->CurrentPage = p;
    while (doc->LayerCount() < 3) doc->AddLayer("");
  }
  for (int32_t i = 0; i < count; ++i) {
    doc->CurrentPage = i % 3;
    doc->CurrentLayer = (i / 3) % 3;
    doc->AddLine({1, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 0.0, .X2 = i + 1.0, .Y2 = 1.0}, false);
  }
  // Benchmarks that name no page or layer start from here, whatever count the loop ended on.
  doc->CurrentPage = 0;
  doc->CurrentLayer = 0;
  return doc;
}

// Undoing every one of N single-line steps, then redoing them: linear in N.
void BM_UndoAllSteps(benchmark::State& state) {
  const int32_t steps = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Building the history stays outside the measured time, and a new document per iteration
    // starts with no earlier steps.
    state.PauseTiming();
    TDocument doc;
    // Closing the step after each recorded line keeps the lines apart, so one Undo takes back one
    // line.
    for (int32_t k = 0; k < steps; ++k)
      if (doc.RecordUndo(TDocument::kUndoAdded, doc.AddLine({1, 0, 1},
                                                            {.X1 = static_cast<double>(k), .Y1 = 0.0, .X2 = k + 1.0,
                                                             .Y2 = 0.0}, false)))
        doc.CloseUndoStep();
    state.ResumeTiming();
    for (int32_t k = 0; k < steps; ++k) doc.Undo();
    for (int32_t k = 0; k < steps; ++k) doc.Redo();
    benchmark::DoNotOptimize(doc.UndoStep);
  }
  state.SetItemsProcessed(state.iterations() * steps * 2);
}
// The sizes are ten times apart: linear cost shows as about ten times the time, quadratic as about
// a hundred.
BENCHMARK(BM_UndoAllSteps)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

constexpr int32_t kElements = 1000000;

// Operations that change the drawing for good run on a fresh copy each time.
template <typename Op>
void OnFreshDrawing(benchmark::State& state, Op op) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDrawing(kElements);
    state.ResumeTiming();
    op(*doc);
    benchmark::DoNotOptimize(doc->ElementCount);
    state.PauseTiming();
    // The drawing is freed while the clock is stopped, so releasing a million elements is not
    // charged to op.
    doc.reset();
    state.ResumeTiming();
  }
  // Items count the whole drawing, not just the elements op touches.
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_MovePage(benchmark::State& state) {
  auto doc = MakeDrawing(kElements);
  for (auto _ : state) doc->MovePage(0, 2);
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MovePage)->Unit(benchmark::kMillisecond);

void BM_MoveLayer(benchmark::State& state) {
  auto doc = MakeDrawing(kElements);
  for (auto _ : state) doc->MoveLayer(0, 2);
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MoveLayer)->Unit(benchmark::kMillisecond);

void BM_PurgeOutOfRangeElements(benchmark::State& state) {
  // MakeDrawing uses only pages and layers it has created, so this times the check of a drawing
  // with nothing out of range.
  auto doc = MakeDrawing(kElements);
  for (auto _ : state) doc->PurgeOutOfRangeElements();
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PurgeOutOfRangeElements)->Unit(benchmark::kMillisecond);

void BM_DeletePage(benchmark::State& state) {
  OnFreshDrawing(state, [](TDocument& d) {
    d.CurrentPage = 1;
    d.DeletePage(1);
  });
}
// The fixed count limits the untimed rebuilding of the drawing, which each iteration repeats.
BENCHMARK(BM_DeletePage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyPage(benchmark::State& state) {
  OnFreshDrawing(state, [](TDocument& d) { d.CopyPage(1); });
}
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteLayer(benchmark::State& state) {
  OnFreshDrawing(state, [](TDocument& d) {
    d.CurrentLayer = 1;
    d.DeleteLayer(1);
  });
}
BENCHMARK(BM_DeleteLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyLayer(benchmark::State& state) {
  // CopyLayer takes no index, so it relies on the current page and layer MakeDrawing leaves.
  OnFreshDrawing(state, [](TDocument& d) { d.CopyLayer(); });
}
BENCHMARK(BM_CopyLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two empty layers after layer 0 on a page of a full drawing.
void BM_DeleteEmptyLayers(benchmark::State& state) {
  OnFreshDrawing(state, [](TDocument& d) {
    d.AddLayer("");
    d.AddLayer("");
    d.DeleteEmptyLayers();
  });
}
BENCHMARK(BM_DeleteEmptyLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
