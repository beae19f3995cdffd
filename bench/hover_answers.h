// The hover benchmarks' check of their answers: at one point, the candidates found with the
// index must be those of the full scan, in the same order and at the same distances.
#pragma once

#include <cstdint>
#include <vector>

#include "docwindow/HitTest.h"
#include "docwindow/MDIChild.h"

// Leaves culling on, as the benchmarks time it.
inline bool IndexAnswersAsTheScan(TMDIChild* w, double px, double py, double tolerance) {
  hit::SetHoverCulling(false);
  const int32_t n = hit::CollectCandidates(w, px, py, tolerance, hit::TSearch::Hover);
  const std::vector<TMDIChild::TCandidate> expected(w->Candidates, w->Candidates + n);
  hit::SetHoverCulling(true);
  const int32_t m = hit::CollectCandidates(w, px, py, tolerance, hit::TSearch::Hover);
  bool same = m == n;
  for (int32_t j = 0; same && j < n; ++j)
    same = w->Candidates[j].Index == expected[size_t(j)].Index &&
           w->Candidates[j].Distance == expected[size_t(j)].Distance;
  return same;
}
