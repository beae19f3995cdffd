// The search for circles touching three objects, as the three-element tangent circle runs it
// on the user-interface thread: point + circle + line and three circles. The peer in the same
// run is the full grid of 9261 solver starts without the stop at eight candidates, which is
// what the search costs when it finds fewer than eight; the counter "full_grid_ratio" is the
// search's time over the full grid's. The aim is well under 100 ms for either.
//
// Run a Release build: bench_tangent_circle3 --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "document/TangentCircle3.h"
#include "document/TangentSolver.h"

namespace {

using geom::TTangentObject;

struct TCase {
  TTangentObject Objects[3];
};

const TCase kPointCircleLine = {{{TTangentObject::kPointObject, 0, 5, 0, 0, 0},
                                 {TTangentObject::kCircleObject, 10, 5, 0, 0, 3},
                                 {TTangentObject::kLineObject, -10, 0, 20, 0, 0}}};
const TCase kThreeCircles = {{{TTangentObject::kCircleObject, 0, 0, 0, 0, 2},
                              {TTangentObject::kCircleObject, 10, 0, 0, 0, 3},
                              {TTangentObject::kCircleObject, 4, 9, 0, 0, 1.5}}};

// Every start of the grid, as the search makes them, with no early stop.
int FullGrid(const TCase& c) {
  geom::tgCurveRecord k[3];
  for (int i = 0; i < 3; ++i) {
    const TTangentObject& o = c.Objects[i];
    if (o.Kind == TTangentObject::kLineObject)
      k[i] = geom::StraightCurve(o.X1, o.Y1, o.X2, o.Y2);
    else
      k[i] = geom::CircularCurve(o.X1, o.Y1, o.Kind == TTangentObject::kCircleObject ? o.R : 0.00000005, 0.0,
                                 6.278185307179586);
  }
  double r = 10.0, cx = 0.0, cy = 0.0;
  int converged = 0;
  for (int i = 0; i < 21; ++i)
    for (int j = 0; j < 21; ++j)
      for (int l = 0; l < 21; ++l) {
        double t1 = -0.01 + 0.05 * i, t2 = -0.01 + 0.05 * j, t3 = -0.01 + 0.05 * l;
        int status = 0;
        geom::VkCreArc3CrvNw(k[0], k[1], k[2], r, cx, cy, t1, t2, t3, 0.00001, status);
        converged += status == 0;
      }
  return converged;
}

void Search(benchmark::State& state, const TCase& c) {
  geom::TCircleCandidates out;
  int found = 0;
  for (auto _ : state) {
    geom::CirclesTangentToThree(c.Objects, out);
    found = out.Count;
    benchmark::DoNotOptimize(out);
  }
  // The peer, timed here so that the ratio comes from one run on one machine.
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kPeerRuns = 3;
  for (int n = 0; n < kPeerRuns; ++n) benchmark::DoNotOptimize(FullGrid(c));
  const double peer = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kPeerRuns;
  // The search's own time per run, measured the same way.
  const auto t1 = std::chrono::steady_clock::now();
  for (int n = 0; n < kPeerRuns; ++n) geom::CirclesTangentToThree(c.Objects, out);
  const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / kPeerRuns;
  state.counters["candidates"] = found;
  state.counters["search_ms"] = own * 1e3;
  state.counters["full_grid_ms"] = peer * 1e3;
  state.counters["full_grid_ratio"] = peer > 0 ? own / peer : 0.0;
}

void BM_PointCircleLine(benchmark::State& state) { Search(state, kPointCircleLine); }
void BM_ThreeCircles(benchmark::State& state) { Search(state, kThreeCircles); }

BENCHMARK(BM_PointCircleLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeCircles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
