// Large drawings: one mouse move's hover search (and the same during point input with the
// snap rules) and one erase with its repaint over 10^5 and
// 10^6 elements, each against a peer measured in the same run on the same drawing: the hover
// search against a scan that measures every element, the erase against a full redraw of the
// window. The counters give the time per operation and the ratio to the peer. The index is
// laid when the drawing is made, as opening a file does (timed on its own, with the bytes it
// holds per element); the time per move counts the first move, and the answers of the index
// are checked against the scan's at points near elements.
//
// Run a Release build: bench_index --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "docwindow/HitTest.h"
#include "docwindow/Input.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "platform/RasterCanvas.h"
#include "shell/MainForm.h"
#include "hover_answers.h"

namespace {

struct Window : TMDIChild {
  std::vector<uint32_t> pixels;
  platform::RasterCanvas canvas;
  explicit Window(int32_t w, int32_t h) : pixels(size_t(w) * size_t(h)) {
    canvas.Attach(pixels.data(), w, h, w * 4);
    SetWindowCanvas(&canvas);
  }
};

// A dense drawing: lines, circles, arcs and points over a 2000 x 1400 mm sheet seen whole.
std::unique_ptr<Window> MakeDrawing(int32_t n) {
  auto w = std::make_unique<Window>(1600, 1000);
  w->FormCreate(1600, 1000);
  w->Zoom = 0.2;
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> x(-1000, 1000), y(-700, 700), len(1, 40), ang(0, 6.283);
  for (int32_t i = 0; i < n; ++i) {
    const double px = x(rng), py = y(rng), l = len(rng), a = ang(rng);
    switch (i % 4) {
      case 0:
      case 1: w->AddLine({0, 0, 1}, {.X1 = px, .Y1 = py, .X2 = px + l * std::cos(a), .Y2 = py + l * std::sin(a)},
                         false); break;
      case 2: w->AddCircle({0, 0, 1}, {.Cx = px, .Cy = py, .R = l * 0.3}, false); break;
      default: w->AddPoint({.Color = 0}, {.X = px, .Y = py}, false); break;
    }
  }
  for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
  return w;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One mouse move: the hover search with every kind pickable, or during point input with the
// snap rules (every snap button down).
void Move(benchmark::State& state, bool snap) {
  auto w = MakeDrawing(int32_t(state.range(0)));
  TheMainForm().ActiveChild = w.get();
  for (const char* name : {"AutoPointButton", "SidePointButton", "CrossPointButton", "CenterPointButton", "PolePointButton"})
    if (TMainForm::TControlState* b = TheMainForm().FindControl(name)) b->Down = snap;
  w->PickFilter = snap ? 0x3F : 0xFFFF;
  w->InputFlags = snap ? (kInSnapPoint | kInPair) : 0;
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> x(-1000, 1000), y(-700, 700);
  hit::SetHoverCulling(true);
  // Opening a file lays the index before the first paint.
  const auto tIndex = std::chrono::steady_clock::now();
  w->IndexedWidestWidth();
  const double indexBuild = Seconds(tIndex);
  // The first move: timed on its own and counted in the mean below, as a user meets it.
  const auto tFirst = std::chrono::steady_clock::now();
  FindNearestElement(w.get(), x(rng), y(rng), false);
  const double first = Seconds(tFirst);
  int64_t moves = 1;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    FindNearestElement(w.get(), x(rng), y(rng), false);
    ++moves;
  }
  const double indexed = (Seconds(t0) + first) / double(moves);
  // The peer: the same moves measuring every element.
  hit::SetHoverCulling(false);
  const int peerMoves = 5;
  const auto t1 = std::chrono::steady_clock::now();
  for (int k = 0; k < peerMoves; ++k) FindNearestElement(w.get(), x(rng), y(rng), false);
  const double scan = Seconds(t1) / peerMoves;
  // The answers: at points near elements (so that there is something to find), the nearest
  // candidates with the index must be those of the scan, at the same distances.
  int32_t wrong = 0;
  const double tolerance = hit::HitTolerance(w.get());
  std::uniform_int_distribution<int32_t> anyElement(0, w->ElementCount - 1);
  for (int k = 0; k < 40; ++k) {
    double box[4];
    if (!hit::ElementBox(w.get(), anyElement(rng), box)) continue;
    const double px = box[0] + tolerance * 0.3, py = box[1] + tolerance * 0.2;
    if (!IndexAnswersAsTheScan(w.get(), px, py, tolerance)) ++wrong;
  }
  if (wrong != 0) state.SkipWithError("the index answered other elements than the scan");
  hit::SetHoverCulling(true);
  for (const char* name : {"AutoPointButton", "SidePointButton", "CrossPointButton", "CenterPointButton", "PolePointButton"})
    if (TMainForm::TControlState* b = TheMainForm().FindControl(name)) b->Down = false;
  state.counters["ms/move"] = indexed * 1e3;
  state.counters["first move ms"] = first * 1e3;
  state.counters["index build ms"] = indexBuild * 1e3;
  state.counters["index B/element"] = double(w->Index.MemoryBytes()) / double(std::max(w->ElementCount, 1));
  state.counters["wrong answers"] = wrong;
  state.counters["scan ms/move"] = scan * 1e3;
  state.counters["ratio"] = indexed / scan;
  TheMainForm().ActiveChild = nullptr;
}

void BM_HoverMove(benchmark::State& state) { Move(state, false); }
void BM_SnapMove(benchmark::State& state) { Move(state, true); }

void BM_EraseAndRepaint(benchmark::State& state) {
  auto w = MakeDrawing(int32_t(state.range(0)));
  w->RedrawAll(true);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> pick(0, w->ElementCount - 1);
  std::vector<int32_t> near;
  w->ElementsInBox(0, 0, 1, 1, near);  // lays the index
  int64_t erases = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int32_t i = pick(rng);
    w->EraseElement(i);
    w->DrawElement(i, w->Elements[size_t(i)].Color, false);
    ++erases;
  }
  const double erase = Seconds(t0) / double(std::max<int64_t>(erases, 1));
  const auto t1 = std::chrono::steady_clock::now();
  w->RedrawAll(true);
  const double full = Seconds(t1);
  state.counters["ms/erase"] = erase * 1e3;
  state.counters["redraw ms"] = full * 1e3;
  state.counters["ratio"] = erase / full;
}

}  // namespace

BENCHMARK(BM_HoverMove)->Arg(100000)->Arg(1000000)->ArgName("elements")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapMove)->Arg(100000)->Arg(1000000)->ArgName("elements")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseAndRepaint)->Arg(100000)->Arg(1000000)->ArgName("elements")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
