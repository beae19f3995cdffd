// Speed of the element store and of the geometry primitives that the hover search and the
// snapping call for every element on every mouse move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Geometry.h"

namespace {

// Adding a million lines: amortised growth of the element array.
void BM_AddMillionLines(benchmark::State& state) {
  for (auto _ : state) {
    TDocument doc;
    for (int i = 0; i < 1000000; ++i) doc.AddLine({0, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 0, .X2 = i + 1.0,
                                                              .Y2 = 1.0}, false);
    benchmark::DoNotOptimize(doc.ElementCount);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AddMillionLines)->Unit(benchmark::kMillisecond);

// Pooling a million short texts.
void BM_AddMillionStrings(benchmark::State& state) {
  const std::string text = "M10x1.5";
  for (auto _ : state) {
    TDocument doc;
    for (int i = 0; i < 1000000; ++i) doc.AddString(text);
    benchmark::DoNotOptimize(doc.StringCount);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AddMillionStrings)->Unit(benchmark::kMillisecond);

// A million texts: slot, two pooled strings and the blank check per element.
void BM_AddMillionTexts(benchmark::State& state) {
  for (auto _ : state) {
    TDocument doc;
    for (int i = 0; i < 1000000; ++i) doc.AddText({.Color = 12}, {.X = static_cast<double>(i), .Y = 0, .Angle = 0,
                                                                  .Height = 3.2, .Text = "NOTE", .Font = "", .Slant = 0},
                                                  false);
    benchmark::DoNotOptimize(doc.ElementCount);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AddMillionTexts)->Unit(benchmark::kMillisecond);

// Inputs that vary per call so that nothing is folded away.
struct Inputs {
  double v[8];
};

const std::vector<Inputs>& InputTable() {
  static const std::vector<Inputs> table = [] {
    std::vector<Inputs> t(64);
    for (int i = 0; i < 64; ++i)
      for (int k = 0; k < 8; ++k) t[i].v[k] = std::sin(0.37 * i + k) * 50.0;
    return t;
  }();
  return table;
}

template <typename F>
void RunPerCall(benchmark::State& state, F f) {
  const std::vector<Inputs>& in = InputTable();
  unsigned i = 0;
  for (auto _ : state) f(in[i++ & 63].v);
  state.SetItemsProcessed(state.iterations());
}

#define GEOM_BENCH(name, body)                                     \
  void BM_##name(benchmark::State& state) {                        \
    RunPerCall(state, [](const double* v) { body; });              \
  }                                                                \
  BENCHMARK(BM_##name);

double ox, oy, ox2, oy2, oa, ob, oc;

GEOM_BENCH(RoundHalfAway, benchmark::DoNotOptimize(RoundHalfAway(v[0])))
GEOM_BENCH(RotatePoint, RotatePoint(v[0], v[1], v[2], v[3], v[4], ox, oy); benchmark::DoNotOptimize(ox))
GEOM_BENCH(RotateVector, RotateVector(v[0], v[1], ox, oy, v[2]); benchmark::DoNotOptimize(ox))
GEOM_BENCH(PointDistance, benchmark::DoNotOptimize(PointDistance(v[0], v[1], v[2], v[3])))
GEOM_BENCH(NearerPoint, NearerPoint(v[0], v[1], v[2], v[3], v[4], v[5], ox, oy); benchmark::DoNotOptimize(ox))
GEOM_BENCH(UnitVector, benchmark::DoNotOptimize(UnitVector(v[0], v[1], v[2], v[3], ox, oy)))
GEOM_BENCH(FootWithinSegment, benchmark::DoNotOptimize(FootWithinSegment(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(FootWithinSegmentClearOfEnds,
           benchmark::DoNotOptimize(FootWithinSegmentClearOfEnds(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(FootSideOfSegment, benchmark::DoNotOptimize(FootSideOfSegment(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(FootWithinSegmentTol,
           benchmark::DoNotOptimize(FootWithinSegmentTol(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(IsLeftOfLine, benchmark::DoNotOptimize(IsLeftOfLine(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(PointSegmentDistance,
           benchmark::DoNotOptimize(PointSegmentDistance(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(LineNormalForm, LineNormalForm(v[0], v[1], v[2], v[3], oa, ob, oc); benchmark::DoNotOptimize(oc))
GEOM_BENCH(SignedLineDistance, benchmark::DoNotOptimize(SignedLineDistance(v[0], v[1], v[2], v[3], v[4], v[5])))
GEOM_BENCH(PseudoAngleOfAngle, benchmark::DoNotOptimize(PseudoAngleOfAngle(v[0] * 0.1)))
GEOM_BENCH(AngleOfPseudoAngle, benchmark::DoNotOptimize(AngleOfPseudoAngle(std::fabs(v[0]) * 0.079)))
GEOM_BENCH(PointAtPseudoAngle,
           PointAtPseudoAngle(v[0], v[1], v[2], std::fabs(v[3]) * 0.079, ox, oy); benchmark::DoNotOptimize(ox))
GEOM_BENCH(ArcEndPoints,
           ArcEndPoints(v[0], v[1], v[2], v[3], v[4], ox, oy, ox2, oy2); benchmark::DoNotOptimize(ox2))
GEOM_BENCH(PseudoAngleOfVector, benchmark::DoNotOptimize(PseudoAngleOfVector(v[0], v[1], v[2], v[3])))
GEOM_BENCH(InArcRange, benchmark::DoNotOptimize(InArcRange(v[0], v[1], v[2] * 0.1, v[3] * 0.1, v[4], v[5])))
GEOM_BENCH(InArcRangeTol, benchmark::DoNotOptimize(InArcRangeTol(v[0], v[1], v[2] * 0.1, v[3] * 0.1, v[4], v[5])))
GEOM_BENCH(PointCircleDistance, benchmark::DoNotOptimize(PointCircleDistance(v[0], v[1], v[2], v[3], v[4])))
GEOM_BENCH(PointArcDistance,
           benchmark::DoNotOptimize(PointArcDistance(v[0], v[1], v[2], v[3] * 0.1, v[4] * 0.1, v[5], v[6])))
GEOM_BENCH(LineFootAndDirection,
           LineFootAndDirection(0.6, 0.8, v[0], ox, oy, ox2, oy2); benchmark::DoNotOptimize(oy2))
GEOM_BENCH(FootOfPerpendicular,
           FootOfPerpendicular(v[0], v[1], v[2], v[3], v[4], v[5], ox, oy); benchmark::DoNotOptimize(ox))
GEOM_BENCH(IntersectLines,
           benchmark::DoNotOptimize(IntersectLines(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], ox, oy)))
GEOM_BENCH(IntersectLineCircle, benchmark::DoNotOptimize(IntersectLineCircle(v[0], v[1], v[2], v[3], v[4], v[5],
                                                                             std::fabs(v[6]) + 1, ox, oy, ox2, oy2)))
GEOM_BENCH(IntersectCircles, benchmark::DoNotOptimize(IntersectCircles(v[0], v[1], std::fabs(v[2]) + 1, v[3], v[4],
                                                                       std::fabs(v[5]) + 1, ox, oy, ox2, oy2)))
GEOM_BENCH(NormalizeArcAngles, double s = v[0] * 0.3; double e = v[1] * 0.3; NormalizeArcAngles(s, e);
           benchmark::DoNotOptimize(e))

}  // namespace

BENCHMARK_MAIN();
