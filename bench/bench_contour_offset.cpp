// Offsetting closed contours of lines and arcs of 1000 and about 5000 entries (chaining gives
// at most 4999; a rounded polygon has an even count, 4998): one offset step, the rounded offset by 100 (51 steps, each cutting its
// loops) and the sharp offset with its joint closing. BM_PlainLoopCutPeer is no outside peer but
// a reference row: the rule's plain loop cut, comparing every item with every later one, which
// the indexed cut must match (the tests hold it to that) at about n log n; no ratio is taken. items_per_second counts segments
// (offset steps times entries): 2e5/s is 50 ms per 10^4 segments.
//
// BM_RoundedOffsetVsClipper is the same rounded offset by 100 against Clipper's
// ClipperOffset (Debian's libpolyclipping-dev) offsetting the polygon of the contour's
// vertices inward by 100 with round joins (coordinates scaled by 10^4 to Clipper's integers),
// 9 alternated pairs at each size, from 100 entries up (the small sizes too, where a fixed
// cost would show); "ratio" is the median of the pairs' ratios. Without the library the row
// says so and is skipped.
//
// Run a Release build: bench_contour_offset --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#ifdef PELVORO_CLIPPER
#include <clipper.hpp>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "document/ContourOffset.h"

using namespace contour;

namespace {

constexpr double kPi = 3.141592653589793;

// A closed wavy ring run counter-clockwise: chords and arcs in turn, the radius rising and
// falling so that the inward offset has corners to round and loops to cut.
TContourItems Ring(int32_t n) {
  TContourItems c;
  auto radius = [](int32_t k) { return 1000.0 + ((k / 2) % 2 == 0 ? 0.0 : 15.0); };
  for (int32_t k = 0; k < n; ++k) {
    const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
    tgContourEntry e;
    if (k % 2 == 0 || k == n - 1) {
      e.Kind = 1;
      e.G[0] = radius(k) * std::cos(a0), e.G[1] = radius(k) * std::sin(a0);
      const double r1 = k == n - 1 ? radius(0) : radius(k + 1);
      e.G[2] = r1 * std::cos(a1), e.G[3] = r1 * std::sin(a1);
    } else {
      e.Kind = 3;
      e.G[2] = radius(k);
      e.G[3] = a0, e.G[4] = a1;
    }
    c.push_back(e);
  }
  return c;
}

// A regular polygon of m corners about the origin (radius 1000), each corner rounded by a
// counter-clockwise arc of radius 0.5 tangent to its sides: 2m entries meeting smoothly, so an
// inward offset adds no corner arcs and the longest chain stays within the work buffer.
TContourItems RoundedPolygon(int32_t m) {
  TContourItems c;
  const double h = kPi / m, rho = 0.5, dist = 1000.0 - rho / std::cos(h);
  for (int32_t k = 0; k < m; ++k) {
    const double t = 2 * kPi * k / m, tn = 2 * kPi * (k + 1) / m;
    tgContourEntry arc;
    arc.Kind = 3;
    arc.G[0] = dist * std::cos(t), arc.G[1] = dist * std::sin(t), arc.G[2] = rho;
    arc.G[3] = t - h, arc.G[4] = t + h;
    c.push_back(arc);
    tgContourEntry line;
    line.Kind = 1;
    line.G[0] = arc.G[0] + rho * std::cos(t + h), line.G[1] = arc.G[1] + rho * std::sin(t + h);
    line.G[2] = dist * std::cos(tn) + rho * std::cos(tn - h), line.G[3] = dist * std::sin(tn) + rho * std::sin(tn - h);
    c.push_back(line);
  }
  // The chain starts at a side: the split start must survive the offset, and the rounding
  // arcs collapse on the way in.
  std::rotate(c.begin(), c.begin() + 1, c.end());
  return c;
}

void BM_OneOffsetStep(benchmark::State& state) {
  const TContourItems ring = Ring(int32_t(state.range(0)));
  TContourItems work;
  TContourFault f;
  for (auto _ : state) {
    OffsetContourItems(ring, 2.0, work, f);
    CutContourLoops(work);
    JoinContourItems(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainLoopCutPeer(benchmark::State& state) {
  const TContourItems ring = Ring(int32_t(state.range(0)));
  TContourItems work;
  TContourFault f;
  OffsetContourItems(ring, 2.0, work, f);
  for (auto _ : state) {
    TContourItems w = work;
    for (int32_t i = 0; i < int32_t(w.size()); ++i)
      for (int32_t j; (j = FindContourCrossing(w, i)) != 0;) w.erase(w.begin() + i + 1, w.begin() + j);
    benchmark::DoNotOptimize(w.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RoundedOffsetBy100(benchmark::State& state) {
  const TContourItems ring = RoundedPolygon(int32_t(state.range(0)) / 2);
  bool ok = false;
  size_t left = 0;
  for (auto _ : state) {
    TContourItems c = ring;
    TContourFault f;
    ok = BuildContourItem(c, f) && ContourIsFreeOfCrossings(c) && OffsetContour(c, 100.0, f) && MergeSplitStart(c, f);
    left = c.size();
  }
  state.counters["offset_ok"] = ok;
  state.counters["entries_left"] = double(left);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 51);
}

void BM_SharpOffset(benchmark::State& state) {
  const TContourItems ring = RoundedPolygon(int32_t(state.range(0)) / 2);
  for (auto _ : state) {
    TContourItems c = ring;
    for (tgContourEntry& e : c) {
      if (e.Kind == 1) {
        const double len = std::hypot(e.G[2] - e.G[0], e.G[3] - e.G[1]);
        const double nx = -(e.G[3] - e.G[1]) / len * 0.2, ny = (e.G[2] - e.G[0]) / len * 0.2;
        e.G[0] += nx, e.G[1] += ny, e.G[2] += nx, e.G[3] += ny;
      } else {
        e.G[2] -= 0.2;  // the counter-clockwise rounding arcs shrink
      }
    }
    benchmark::DoNotOptimize(CloseContourJoints(c, 0.0001, TJointVariant::SharpOffset, true));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RoundedOffsetVsClipper(benchmark::State& state) {
#ifndef PELVORO_CLIPPER
  state.SkipWithError("libpolyclipping-dev is not installed: the Clipper row is skipped");
  for (auto _ : state) {
  }
#else
  const TContourItems ring = RoundedPolygon(int32_t(state.range(0)) / 2);
  // The contour's vertices: where each entry starts.
  constexpr double kScale = 1e4;
  ClipperLib::Path path;
  for (const tgContourEntry& e : ring) {
    const double x = e.Kind == 1 ? e.G[0] : e.G[0] + e.G[2] * std::cos(e.G[3]);
    const double y = e.Kind == 1 ? e.G[1] : e.G[1] + e.G[2] * std::sin(e.G[3]);
    path.push_back({ClipperLib::cInt(std::llround(x * kScale)), ClipperLib::cInt(std::llround(y * kScale))});
  }
  std::vector<double> ratios, ours, peers;
  bool ok = true;
  size_t left = 0, peerLeft = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ClipperLib::ClipperOffset offset;
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, -100.0 * kScale);
    const auto t1 = std::chrono::steady_clock::now();
    TContourItems c = ring;
    TContourFault f;
    ok = ok && BuildContourItem(c, f) && ContourIsFreeOfCrossings(c) && OffsetContour(c, 100.0, f) &&
         MergeSplitStart(c, f);
    const auto t2 = std::chrono::steady_clock::now();
    left = c.size();
    peerLeft = solution.empty() ? 0 : solution[0].size();
    const double peer = std::chrono::duration<double>(t1 - t0).count(), own = std::chrono::duration<double>(t2 - t1).count();
    peers.push_back(peer);
    ours.push_back(own);
    ratios.push_back(own / peer);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  state.counters["offset_ok"] = ok;
  state.counters["entries_left"] = double(left);
  state.counters["clipper_vertices"] = double(peerLeft);
  state.counters["offset_ms"] = 1000 * median(ours);
  state.counters["clipper_ms"] = 1000 * median(peers);
  state.counters["ratio"] = median(ratios);
#endif
}

}  // namespace

BENCHMARK(BM_RoundedOffsetVsClipper)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4998)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseRealTime();
BENCHMARK(BM_OneOffsetStep)->Arg(1000)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopCutPeer)->Arg(1000)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundedOffsetBy100)->Arg(1000)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharpOffset)->Arg(1000)->Arg(4999)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
