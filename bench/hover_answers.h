// The hover benchmarks' check of their answers: at one point, the candidates found with the
// index must be those of the full scan, in the same order and at the same distances.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "docwindow/HitTest.h"
#include "docwindow/MDIChild.h"
#include "docwindow/Input.h"

// Whether the window's first n candidates are `expected`'s first n.
inline bool SameCandidates(const TMDIChild* w, const std::vector<TMDIChild::TCandidate>& expected, int32_t n) {
  for (int32_t j = 0; j < n; ++j)
    if (w->Candidates[j].Index != expected[size_t(j)].Index || w->Candidates[j].Distance != expected[size_t(j)].Distance)
      return false;
  return true;
}

// Leaves culling on, as the benchmarks time it.
inline bool IndexAnswersAsTheScan(TMDIChild* w, double px, double py, double tolerance) {
  hit::SetHoverCulling(false);
  const int32_t n = hit::CollectCandidates(w, px, py, tolerance, hit::TSearch::Hover);
  const std::vector<TMDIChild::TCandidate> expected(w->Candidates, w->Candidates + n);
  hit::SetHoverCulling(true);
  const int32_t m = hit::CollectCandidates(w, px, py, tolerance, hit::TSearch::Hover);
  return m == n && SameCandidates(w, expected, n);
}

// A hover move (the mouse moved there without point input) finds the first two candidates
// of the scan's list, and the next-candidate key's completion of it gives the whole list;
// `completion` receives the seconds the completion took.
inline bool HoverMoveAnswersAsTheScan(TMDIChild* w, double px, double py, double tolerance, double& completion) {
  hit::SetHoverCulling(false);
  const int32_t n = hit::CollectCandidates(w, px, py, tolerance, hit::TSearch::Hover);
  const std::vector<TMDIChild::TCandidate> expected(w->Candidates, w->Candidates + n);
  hit::SetHoverCulling(true);
  FindNearestElement(w, px, py, false);
  const bool first = w->CandidateCount == std::min(n, hit::kHoverCandidates) &&
                     SameCandidates(w, expected, w->CandidateCount);
  const auto t0 = std::chrono::steady_clock::now();
  hit::CompleteCandidates(w);
  completion = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return first && w->CandidateCount == n && SameCandidates(w, expected, n);
}
