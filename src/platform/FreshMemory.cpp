#include "platform/FreshMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void PrepareToFill(void* data, size_t bytes) {
  constexpr size_t kWorthIt = size_t(4) << 20;
  if (!data || bytes < kWorthIt) return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
  const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(data) + bytes) & ~(page - 1);
  if (to <= from) return;
  void* start = reinterpret_cast<void*>(from);
  const size_t length = to - from;
#ifdef MADV_HUGEPAGE
  madvise(start, length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(start, length, MADV_POPULATE_WRITE);
#endif
}

}  // namespace platform
