#pragma once
// What the benchmarks measure with besides the wall clock: the processor time of the whole
// process (every thread's, so banded or threaded work is counted whole) and the median of a
// run's samples.
#include <time.h>

#include <algorithm>
#include <vector>

namespace pvbench {

inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// The median of the ratios of pairs timed one after the other (mine[i] over peer[i]): a noisy
// moment then spoils one pair, not one side's median.
inline double MedianOfRatios(const std::vector<double>& mine, const std::vector<double>& peer) {
  std::vector<double> r;
  for (size_t i = 0; i < mine.size() && i < peer.size(); ++i)
    if (peer[i] > 0) r.push_back(mine[i] / peer[i]);
  return Median(std::move(r));
}

}  // namespace pvbench
