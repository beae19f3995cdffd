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

}  // namespace pvbench
