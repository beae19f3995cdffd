// The hover search on every mouse move: latency of one move over drawings of 10^4 and 10^5
// elements, with the spatial index (the program's way) and without it (every element
// measured, as a reference). Elements spread over a 2000 x 1400 mm sheet seen whole, a mix of
// lines, circles, arcs, points, ellipses, curves, hatches, texts, symbols and annotations.
// Symbols and annotations explode into 24 display-list entries each through a stand-in
// drawer, as a dimension or a small symbol does, so that their cost is part of the measure.
//
// The index is laid before the first move, as opening a file does, and the first move is
// timed with the others.
//
// A hover move finds the nearest two candidates: the hovered element and whether the cursor
// offers a next one. The rest of the list (up to 127) is made when the next-candidate key
// asks for it; "next key ms" is what that first press costs. During point input (the snap
// benchmark) every move makes the whole list, which the snap rules read.
//
// After the timed moves, the candidates the index finds are checked against the scan's at
// twenty points (a quarter of a second each at 10^6): the whole list, the move's first two
// and the list the next-candidate key completes.
//
// Run a Release build: bench_hover --benchmark_counters_tabular=true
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
#include "shell/MainForm.h"
#include "hover_answers.h"

namespace {

struct BenchWindow : TMDIChild {
  void Explode(double x, double y) {
    ClearDisplayList();
    for (int k = 0; k < 20; ++k) AddToDisplayList(kDlLine, x + k, y, x + k + 0.8, y + 3, 0, 0, 0, 0);
    AddToDisplayList(kDlCircle, x, y, 1.5, 0, 0, 0, 0, 0);
    AddToDisplayList(kDlArc, x + 5, y, 2, 0.2, 2.5, 0, 0, 0);
    AddToDisplayList(kDlTriangleFilled, x, y, x + 2, y, x + 1, y + 2, 0, 0);
    AddToDisplayList(kDlText, x, y + 4, 0, 2.5, 0, 0, 0, 0, "R12.5");
  }
  void AnnotationToDisplayList(int32_t index) override {
    const tgDrawBase& e = Elements[size_t(index)];
    Explode(e.D(0), e.D(1));
  }
  void SymbolToDisplayList(double x, double y, double, double, const std::string&, int32_t) override {
    Explode(x, y);
  }
};

std::unique_ptr<BenchWindow> MakeDrawing(int32_t n) {
  auto w = std::make_unique<BenchWindow>();
  w->ClientWidth = 1600;
  w->ClientHeight = 1000;
  w->CentreX = 800;
  w->CentreY = 500;
  w->ClipRight = 1600;
  w->ClipBottom = 1000;
  w->Zoom = 0.2;  // the whole sheet in the window
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> x(-1000, 1000), y(-700, 700), len(1, 60), ang(0, 6.283);
  for (int32_t i = 0; i < n; ++i) {
    const double px = x(rng), py = y(rng), l = len(rng), a = ang(rng);
    const int r = i % 100;
    if (r < 40) {
      w->AddLine({0, 0, 1}, {.X1 = px, .Y1 = py, .X2 = px + l * std::cos(a), .Y2 = py + l * std::sin(a)}, false);
    } else if (r < 55) {
      w->AddCircle({0, 0, 1}, {.Cx = px, .Cy = py, .R = l * 0.3}, false);
    } else if (r < 65) {
      w->AddArc({0, 0, 1}, {.Cx = px, .Cy = py, .R = l * 0.3, .Start = a, .End = a + 1.5}, false);
    } else if (r < 72) {
      w->AddPoint({.Color = 0}, {.X = px, .Y = py}, false);
    } else if (r < 76) {
      w->AddEllipse({0, 0, 1}, {.Cx = px, .Cy = py, .Rotation = a, .Major = l, .Minor = l * 0.5, .Start = 0,
                                .End = 6.283185307179586}, false);
    } else if (r < 81) {
      const tgDPoint p[6] = {{px, py}, {px + 5, py + 8}, {px + 12, py + 2}, {px + 18, py + 9}, {px + 25, py},
                             {px + 30, py + 6}};
      w->AddSpline({0, 0, 1}, {.Points = p, .Count = 6, .Closed = false}, false);
    } else if (r < 84) {
      tgP2Array s;
      for (int k = 0; k < 40; ++k) s.push_back({px, py + k * 0.5, px + 20, py + k * 0.5});
      w->AddHatch({0, 0, 1}, {.Segments = s}, false);
    } else if (r < 90) {
      w->AddText({.Color = 0}, {.X = px, .Y = py, .Angle = 0, .Height = 3.5, .Text = "PART-1234", .Font = "",
                                .Slant = 0}, false);
    } else if (r < 93) {
      w->AddSymbol({.X = px, .Y = py, .Angle = a, .Scale = 1, .File = "BOLT.qs7"}, false);
    } else {
      w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = px, .Py = py, .X1 = px + l, .Y1 = py, .X2 = px, .Y2 = py - 5,
                                                 .Direction = 0, .Oblique = 0, .Term1 = 1, .Term2 = 1, .Hide1 = 0,
                                                 .Hide2 = 0, .Slant = 0, .Value = "50", .Lower = "", .Upper = ""},
                      false);
    }
  }
  for (int32_t i = 0; i < w->ElementCount; ++i) w->Elements[size_t(i)].Drawn = 1;
  return w;
}

// One mouse move: the hover search at a cursor point, with every kind pickable (the hover
// path) or during point input with the snap rules.
void HoverMove(benchmark::State& state, bool snap) {
  const int32_t n = int32_t(state.range(0));
  const bool cull = state.range(1) != 0;
  auto w = MakeDrawing(n);
  TheMainForm().ActiveChild = w.get();
  if (TMainForm::TControlState* b = TheMainForm().FindControl("AutoPointButton")) b->Down = snap;
  for (const char* name : {"SidePointButton", "CrossPointButton", "CenterPointButton", "PolePointButton"})
    if (TMainForm::TControlState* b = TheMainForm().FindControl(name)) b->Down = snap;
  w->PickFilter = snap ? 0x3F : 0xFFFF;
  w->InputFlags = snap ? (kInSnapPoint | kInPair) : 0;
  hit::SetHoverCulling(cull);
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> x(-1000, 1000), y(-700, 700);
  // Opening a file lays the index before the first paint (and runs one search, as
  // ShowReadDocument does); the first move is timed with the others (and on its own), as a
  // user meets it.
  hit::PrepareHover(w.get());
  // Elements under the cursor per move (hovering), or moves that marked a snap point (the
  // snap rules empty the candidate list when they mark one).
  int64_t found = 0;
  double first = -1;
  for (auto _ : state) {
    if (first < 0) {
      const auto t0 = std::chrono::steady_clock::now();
      FindNearestElement(w.get(), x(rng), y(rng), false);
      first = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } else {
      FindNearestElement(w.get(), x(rng), y(rng), false);
    }
    found += snap ? (w->HoverState == -2 ? 1 : 0) : w->CandidateCount;
  }
  state.counters["first move ms"] = first * 1e3;
  state.counters[snap ? "snapped/move" : "candidates/move"] =
      benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
  // The answers, outside the timed moves: at cursor points such as the moves take and at
  // points near elements, the candidates (which element, in which order, at which distance)
  // must be those of the scan that measures every element.
  if (cull) {
    const double tolerance = hit::HitTolerance(w.get());
    std::uniform_int_distribution<int32_t> anyElement(0, w->ElementCount - 1);
    int32_t wrong = 0;
    double completion = 0;
    for (int k = 0; k < 20; ++k) {
      double px = x(rng), py = y(rng);
      double box[4];
      if (k % 2 == 1 && hit::ElementBox(w.get(), anyElement(rng), box)) {
        px = box[0] + tolerance * 0.3;
        py = box[1] + tolerance * 0.2;
      }
      if (!IndexAnswersAsTheScan(w.get(), px, py, tolerance)) ++wrong;
      double seconds = 0;
      if (!snap && !HoverMoveAnswersAsTheScan(w.get(), px, py, tolerance, seconds)) ++wrong;
      completion += seconds;
    }
    if (!snap) state.counters["next key ms"] = completion / 20 * 1e3;
    state.counters["wrong answers"] = wrong;
    if (wrong != 0) state.SkipWithError("the index answered other elements than the scan");
  }
  hit::SetHoverCulling(true);
  TheMainForm().ActiveChild = nullptr;
}

void BM_HoverMove(benchmark::State& state) { HoverMove(state, false); }
void BM_SnapMove(benchmark::State& state) { HoverMove(state, true); }

}  // namespace

BENCHMARK(BM_HoverMove)->ArgsProduct({{10000, 100000}, {1, 0}})->ArgNames({"elements", "culling"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapMove)->ArgsProduct({{10000, 100000}, {1, 0}})->ArgNames({"elements", "culling"})
    ->Unit(benchmark::kMillisecond);
// A million elements over the same sheet, with the index only: the scan would take a quarter
// of a second a move.
BENCHMARK(BM_HoverMove)->Args({1000000, 1})->ArgNames({"elements", "culling"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
