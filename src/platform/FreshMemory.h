#pragma once
// Large blocks of memory that are about to be filled from end to end (the element store of a
// drawing being read): asking the system for them in large pages, and for all their pages at
// once, saves a fault on every four kilobytes, which costs more than filling them.
#include <cstddef>

namespace platform {

// Advice only: nothing changes but the speed, and a system without the advice ignores it.
// Blocks smaller than a few megabytes are left alone.
void PrepareToFill(void* data, size_t bytes);

}  // namespace platform
