// One re-projection of a plan of 10,000 elements (7,000 lines, 2,000 quarter arcs and 1,000
// circles on a layer "XY,0,10") at a division of 1 degree with the sweep lines on: the work
// the projection window does on every step of a slider. The peer in the same run projects the
// same segments the plain way (the three rotations evaluating their sines and cosines at every
// point, every segment's two ends projected) into a vector of segments; the counter
// "plain_peer_ratio" is the projection's time over the peer's.
//
// Run a Release build: bench_projection --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "docwindow/MDIChild.h"
#include "exchange/PanelStore.h"
#include "exchange/Projection.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

std::unique_ptr<TMDIChild> MakePlan() {
  auto w = std::make_unique<TMDIChild>();
  w->CurrentLayer = w->AddLayer("XY,0,10");
  for (int k = 0; k < 7000; ++k) {
    const double x = (k % 100) * 20.0, y = (k / 100) * 20.0;
    w->AddLine({0, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + 15, .Y2 = y + 5}, false);
  }
  for (int k = 0; k < 2000; ++k)
    w->AddArc({0, 0, 1}, {.Cx = (k % 100) * 20.0, .Cy = 2000 + (k / 100) * 20.0, .R = 5, .Start = 0, .End = 90 * kDeg},
              false);
  for (int k = 0; k < 1000; ++k)
    w->AddCircle({0, 0, 1}, {.Cx = (k % 100) * 20.0, .Cy = 3000 + (k / 100) * 20.0, .R = 6}, false);
  return w;
}

using TSegment = std::array<double, 4>;

void Plain(const TProjectionView& v, double x, double y, double z, double& X, double& Y) {
  ProjectPoint(v, x, y, z, X, Y);
}

void PlainLine(const TProjectionView& v, std::vector<TSegment>& out, double x1, double y1, double z1, double x2,
               double y2, double z2) {
  TSegment s;
  Plain(v, x1, y1, z1, s[0], s[1]);
  Plain(v, x2, y2, z2, s[2], s[3]);
  if (std::hypot(s[2] - s[0], s[3] - s[1]) >= 0.00005) out.push_back(s);
}

// The same segments, the plain way.
size_t PlainProjection(const TMDIChild& w, const TProjectionView& v, std::vector<TSegment>& out) {
  out.clear();
  PlainLine(v, out, -100, 0, 0, 100, 0, 0);
  PlainLine(v, out, 0, -100, 0, 0, 100, 0);
  PlainLine(v, out, 0, 0, -100, 0, 0, 100);
  const int d = v.ArcDivAngle;
  for (int32_t i = 0; i < w.ElementCount; ++i) {
    const tgDrawBase& e = w.Elements[size_t(i)];
    for (double h : {0.0, 10.0}) {
      if (e.Kind == kLine) {
        PlainLine(v, out, e.D(0), e.D(1), h, e.D(2), e.D(3), h);
      } else if (e.Kind == kCircle) {
        for (int t = d; t <= 360; t += d)
          PlainLine(v, out, e.D(0) + e.D(2) * std::cos((t - d) * kDeg), e.D(1) + e.D(2) * std::sin((t - d) * kDeg), h,
                    e.D(0) + e.D(2) * std::cos(t * kDeg), e.D(1) + e.D(2) * std::sin(t * kDeg), h);
      } else if (e.Kind == kArc) {
        double px = e.D(0) + e.D(2) * std::cos(e.D(3)), py = e.D(1) + e.D(2) * std::sin(e.D(3));
        auto to = [&](double t) {
          const double nx = e.D(0) + e.D(2) * std::cos(t), ny = e.D(1) + e.D(2) * std::sin(t);
          PlainLine(v, out, px, py, h, nx, ny, h);
          px = nx, py = ny;
        };
        for (double t = e.D(3) + d * kDeg; t < e.D(4); t += d * kDeg) to(t);
        to(e.D(4));
      }
    }
    if (!v.ShowSweep) continue;
    if (e.Kind == kLine) {
      PlainLine(v, out, e.D(0), e.D(1), 0, e.D(0), e.D(1), 10);
      PlainLine(v, out, e.D(2), e.D(3), 0, e.D(2), e.D(3), 10);
    } else if (e.Kind == kCircle) {
      const double r = e.D(2);
      const double qx[4] = {r, 0, -r, 0}, qy[4] = {0, r, 0, -r};
      for (int q = 0; q < 4; ++q)
        PlainLine(v, out, e.D(0) + qx[q], e.D(1) + qy[q], 0, e.D(0) + qx[q], e.D(1) + qy[q], 10);
    } else if (e.Kind == kArc) {
      for (double t : {e.D(3), e.D(4)}) {
        const double x = e.D(0) + e.D(2) * std::cos(t), y = e.D(1) + e.D(2) * std::sin(t);
        PlainLine(v, out, x, y, 0, x, y, 10);
      }
    }
  }
  return out.size();
}

void BM_Reprojection(benchmark::State& state) {
  auto w = MakePlan();
  const TProjectionView view{-60 * kDeg, -30 * kDeg, -30 * kDeg, 1, true, false};
  TPanelStore panel;
  int32_t count = 0;
  for (auto _ : state) count = ProjectDrawing(*w, view, panel).Count;
  // Both timed in the same run so that the ratio comes from one machine.
  constexpr int kRuns = 3;
  std::vector<TSegment> segments;
  size_t peerCount = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int n = 0; n < kRuns; ++n) peerCount = PlainProjection(*w, view, segments);
  const double peer = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRuns;
  const auto t1 = std::chrono::steady_clock::now();
  for (int n = 0; n < kRuns; ++n) benchmark::DoNotOptimize(ProjectDrawing(*w, view, panel).Count);
  const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / kRuns;
  state.counters["entities"] = count;
  state.counters["peer_segments"] = double(peerCount);
  state.counters["projection_ms"] = own * 1e3;
  state.counters["plain_peer_ms"] = peer * 1e3;
  state.counters["plain_peer_ratio"] = peer > 0 ? own / peer : 0.0;
}

BENCHMARK(BM_Reprojection)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
