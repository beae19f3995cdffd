// Hatching: a closed 1000-gon hatched up to just under the segment limit, and the worst case
// for the sweep, an open chain of 1000 segments rising 1000 mm at pitch 0.1, where every
// sweep meets one point and moves on by a hundredth of the pitch (about 10^6 sweeps). The
// peer in the same run is the plain sweep that tests every element at every sweep; the
// counter "plain_peer_ratio" is the hatch's time over the peer's.
//
// Run a Release build: bench_hatch --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "document/HatchGeometry.h"
#include "document/Records.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

tgDrawBase Line(double x1, double y1, double x2, double y2) {
  tgDrawBase e{};
  e.Kind = kLine;
  e.SetD(0, x1);
  e.SetD(1, y1);
  e.SetD(2, x2);
  e.SetD(3, y2);
  return e;
}

std::vector<tgDrawBase> Polygon() {
  std::vector<tgDrawBase> g;
  const int n = 1000;
  for (int k = 0; k < n; ++k) {
    const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
    g.push_back(Line(500 * std::cos(a0), 500 * std::sin(a0), 500 * std::cos(a1), 500 * std::sin(a1)));
  }
  return g;
}

std::vector<tgDrawBase> RisingChain() {
  std::vector<tgDrawBase> g;
  for (int k = 0; k < 1000; ++k) g.push_back(Line(k % 2 ? 1.0 : 0.0, k, k % 2 ? 0.0 : 1.0, k + 1));
  return g;
}

// The plain sweep with horizontal lines: every element tested at every sweep.
size_t PlainHatch(const std::vector<tgDrawBase>& g, double pitch) {
  double lo = 1e300;
  for (const tgDrawBase& e : g) lo = std::min({lo, e.D(1), e.D(3)});
  size_t segments = 0;
  std::vector<double> xs;
  for (double y = lo + pitch;;) {
    xs.clear();
    for (const tgDrawBase& e : g) {
      const double y1 = e.D(1), y2 = e.D(3);
      if ((y < std::min(y1, y2)) || (y > std::max(y1, y2)) || y1 == y2) continue;
      xs.push_back(e.D(0) + (e.D(2) - e.D(0)) * (y - y1) / (y2 - y1));
    }
    if (xs.empty()) break;
    if (xs.size() % 2) {
      y += pitch / 100;
      continue;
    }
    segments += xs.size() / 2;
    y += pitch;
  }
  return segments;
}

void Run(benchmark::State& state, const std::vector<tgDrawBase>& g, double pitch) {
  size_t made = 0;
  for (auto _ : state) made = hatch::Generate(g, 0, pitch).Segments.size();
  constexpr int kRuns = 3;
  size_t peerMade = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int n = 0; n < kRuns; ++n) peerMade = PlainHatch(g, pitch);
  const double peer = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
  const auto t1 = std::chrono::steady_clock::now();
  for (int n = 0; n < kRuns; ++n) benchmark::DoNotOptimize(hatch::Generate(g, 0, pitch).Segments.size());
  const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / kRuns;
  state.counters["segments"] = double(made);
  state.counters["peer_segments"] = double(peerMade);
  state.counters["hatch_ms"] = own * 1e3;
  state.counters["plain_peer_ms"] = peer * 1e3;
  state.counters["plain_peer_ratio"] = peer > 0 ? own / peer : 0.0;
}

void BM_HatchPolygon(benchmark::State& state) { Run(state, Polygon(), 1.002); }
void BM_HatchRisingChain(benchmark::State& state) { Run(state, RisingChain(), 0.1); }

BENCHMARK(BM_HatchPolygon)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HatchRisingChain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
