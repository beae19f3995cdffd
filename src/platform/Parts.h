#pragma once
// Work cut into numbered parts that this thread and a few helper threads take in turn: each
// part is done once, by whichever thread takes it, so whatever a part writes only for itself
// is the same however many threads ran. The helpers are joined before RunParts returns; a
// failure in any part stops the others taking more and is thrown again here.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace platform {

// The helper threads worth starting beside this one for `parts` parts, at most `most`:
// none on a machine of one processor or for a single part.
inline size_t HelpersFor(size_t parts, size_t most) {
  const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  return std::min({hardware - 1, most, parts > 0 ? parts - 1 : 0});
}

// Calls part(k) for every k of [0, parts), on this thread and up to `helpers` helpers.
template <class F>
void RunParts(size_t parts, size_t helpers, F&& part) {
  std::atomic<size_t> next{0};
  std::exception_ptr failed;
  std::atomic<bool> anyFailed{false};
  auto work = [&] {
    try {
      for (;;) {
        const size_t k = next.fetch_add(1, std::memory_order_relaxed);
        if (k >= parts) return;
        part(k);
      }
    } catch (...) {
      if (!anyFailed.exchange(true)) failed = std::current_exception();
      next.store(parts, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads;
  helpers = std::min(helpers, parts > 0 ? parts - 1 : 0);
  try {
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  } catch (...) {
    // fewer helpers (none, when no thread could be started): this thread takes more parts
  }
  work();
  for (std::thread& t : threads) t.join();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace platform
