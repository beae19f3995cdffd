#include "document/SpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <exception>
#include <queue>
#include <mutex>
#include <thread>

#include "platform/FreshMemory.h"
#include "platform/Parts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The finest grid's side in cells, at the most; and the number of levels at the most.
constexpr int32_t kMaxSide = 4096;
constexpr int kMaxLevels = 24;

bool FiniteBox(const double b[4]) {
  return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]) && b[0] <= b[2] &&
         b[1] <= b[3];
}

// Widens a box by the rounding of its own coordinates, so that a distance measured among
// large coordinates never comes out inside a box the index missed.
void Widen(double b[4]) {
  const double m = 1e-9 * (1.0 + std::max(std::fabs(b[0]), std::fabs(b[2])) + std::max(std::fabs(b[1]), std::fabs(b[3])));
  b[0] -= m;
  b[1] -= m;
  b[2] += m;
  b[3] += m;
}

// The float next below (above) a double, so that a box kept in floats holds the double one.
float Down(double v) {
  float f = float(v);
  if (double(f) > v) f = std::nextafter(f, -HUGE_VALF);
  return f;
}
float Up(double v) {
  float f = float(v);
  if (double(f) < v) f = std::nextafter(f, HUGE_VALF);
  return f;
}

// The distance from (px, py) to a box, 0 inside it. (No overflow is possible: the boxes
// are kept in floats, and the point is compared with them.)
inline double BoxDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = px < x0 ? x0 - px : (px > x1 ? px - x1 : 0.0);
  const double dy = py < y0 ? y0 - py : (py > y1 ? py - y1 : 0.0);
  return dx == 0 ? dy : (dy == 0 ? dx : std::sqrt(dx * dx + dy * dy));
}

// Empties v and gives it room for exactly n items (more only when it already held a little
// more), the pages of a large room asked for at once.
template <class T>
void TakeRoom(std::vector<T>& v, size_t n) {
  v.clear();
  if (v.capacity() < n || v.capacity() > n + n / 8 + 1024) {
    std::vector<T>().swap(v);
    v.reserve(n);
    platform::PrepareToFill(v.data(), n * sizeof(T));
  }
}

}  // namespace

void TSpatialIndex::Clear() {
  entries_.clear();
  dirty_.clear();
  levels_.clear();
  start_.clear();
  slots_.clear();
  extra_.clear();
  extraSlots_ = 0;
  always_.clear();
  alwaysAt_.clear();
  outside_ = 0;
  allDirty_ = true;
}

void TSpatialIndex::Touch(int32_t index) {
  if (index < 0 || allDirty_ || size_t(index) >= entries_.size()) return;  // new ones are seen by their count
  uint32_t& e = entries_[size_t(index)];
  if (e & kDirty) return;
  e |= kDirty;
  dirty_.push_back(index);
}

void TSpatialIndex::TouchRange(int32_t from, int32_t to) {
  // Elements past the last rebuild's count are seen by their count: only the ones it knew
  // are marked.
  if (allDirty_) return;
  to = std::min<int64_t>(to, int64_t(entries_.size()));
  for (int32_t i = std::max(from, 0); i < to; ++i) Touch(i);
}

void TSpatialIndex::TouchAll() { allDirty_ = true; }

bool TSpatialIndex::InAlwaysList(int32_t index) const {
  return index >= 0 && size_t(index) < entries_.size() && (entries_[size_t(index)] & kAlways) != 0;
}

size_t TSpatialIndex::MemoryBytes() const {
  size_t bytes = entries_.capacity() * sizeof(uint32_t) + dirty_.capacity() * sizeof(int32_t) +
                 start_.capacity() * sizeof(uint32_t) + slots_.capacity() * sizeof(TSlot) +
                 always_.capacity() * sizeof(TSlot) + alwaysAt_.size() * 32 + queue_.capacity() * sizeof(TItem) +
                 levels_.capacity() * sizeof(TLevel);
  for (const auto& [cell, slots] : extra_) bytes += 48 + slots.capacity() * sizeof(TSlot);
  return bytes;
}

bool TSpatialIndex::TakeBox(int32_t index, const TBoxFunction& boxOf, TSlot& slot) {
  double b[4] = {0, 0, -1, -1};
  const int shape = boxOf(index, b);
  return KeepBox(index, shape, b, slot);
}

bool TSpatialIndex::KeepBox(int32_t index, int shape, double b[4], TSlot& slot) {
  slot.Ref = uint32_t(index);
  slot.Box[0] = slot.Box[1] = 1;  // empty: answered by every query
  slot.Box[2] = slot.Box[3] = 0;
  if (shape == kNoBox || !FiniteBox(b)) return false;
  Widen(b);
  const float f[4] = {Down(b[0]), Down(b[1]), Up(b[2]), Up(b[3])};
  // A box beyond the range of floats is kept as none: every query answers it.
  if (!(std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(f[2]) && std::isfinite(f[3]))) return false;
  std::copy(f, f + 4, slot.Box);
  slot.Ref = MakeRef(index, shape);
  return true;
}

std::vector<uint32_t> TSpatialIndex::Content() const {
  std::vector<uint32_t> out;
  auto add = [&](const auto& v) {
    out.push_back(uint32_t(v.size()));
    const size_t words = v.size() * sizeof(v[0]) / sizeof(uint32_t);
    const size_t at = out.size();
    out.resize(at + words);
    if (words) std::memcpy(out.data() + at, v.data(), words * sizeof(uint32_t));
  };
  add(entries_);
  add(start_);
  add(slots_);
  add(always_);
  for (const TLevel& l : levels_) {
    uint32_t w[2];
    std::memcpy(w, &l.Cell, sizeof w);
    out.insert(out.end(), {w[0], w[1], uint32_t(l.Nx), uint32_t(l.Ny), l.Base});
  }
  uint32_t o[4];
  std::memcpy(o, &ox_, 8);
  std::memcpy(o + 2, &oy_, 8);
  out.insert(out.end(), o, o + 4);
  out.push_back(uint32_t(outside_));
  out.push_back(uint32_t(extraSlots_));
  return out;
}

uint32_t TSpatialIndex::CellOf(const float box[4]) const {
  const double w = double(box[2]) - double(box[0]), h = double(box[3]) - double(box[1]);
  const double cx = (double(box[0]) + double(box[2])) * 0.5, cy = (double(box[1]) + double(box[3])) * 0.5;
  for (const TLevel& level : levels_) {
    if (!(std::max(w, h) <= level.Cell)) continue;
    const double fx = std::floor((cx - ox_) / level.Cell), fy = std::floor((cy - oy_) / level.Cell);
    // A centre outside this level may still lie within a coarser one, which spans more.
    if (!(fx >= 0 && fy >= 0 && fx < level.Nx && fy < level.Ny)) continue;
    return level.Base + uint32_t(fy) * uint32_t(level.Nx) + uint32_t(fx);
  }
  return kNoCell;
}

bool TSpatialIndex::CellsNear(const TLevel& level, double x0, double y0, double x1, double y1,
                              int32_t range[4]) const {
  if (level.Nx <= 0 || level.Ny <= 0) return false;
  const double c = level.Cell;
  // A cell's elements lie within the cell widened by half a cell, and a little more for the
  // rounding of the centres they were placed by.
  const double m = c * (0.5 + 1e-6) + 1e-9 * (1.0 + std::fabs(ox_) + std::fabs(oy_) + std::fabs(x0) + std::fabs(x1) +
                                              std::fabs(y0) + std::fabs(y1));
  const double fx0 = std::floor((x0 - m - ox_) / c), fy0 = std::floor((y0 - m - oy_) / c);
  const double fx1 = std::floor((x1 + m - ox_) / c), fy1 = std::floor((y1 + m - oy_) / c);
  if (!(fx1 >= 0 && fy1 >= 0 && fx0 < level.Nx && fy0 < level.Ny)) return false;  // also not a number
  range[0] = int32_t(std::max(fx0, 0.0));
  range[1] = int32_t(std::max(fy0, 0.0));
  range[2] = int32_t(std::min(fx1, double(level.Nx - 1)));
  range[3] = int32_t(std::min(fy1, double(level.Ny - 1)));
  return true;
}

template <class F>
void TSpatialIndex::ForEachInCell(uint32_t cell, F&& f) const {
  const TSlot* slots = slots_.data();
  for (uint32_t k = start_[cell], end = start_[cell + 1]; k < end; ++k)
    if (slots[k].Ref != kFreed) f(slots[k]);
  if (!extra_.empty()) {
    auto it = extra_.find(cell);
    if (it != extra_.end())
      for (const TSlot& s : it->second) f(s);
  }
}

void TSpatialIndex::AddAlways(const TSlot& slot, bool outside) {
  const int32_t index = RefIndex(slot.Ref);
  alwaysAt_[index] = int32_t(always_.size());
  always_.push_back(slot);
  entries_[size_t(index)] = kNoCell | kAlways | (outside ? kOutside : 0u);
  if (outside) ++outside_;
}

void TSpatialIndex::Place(int32_t index, const TBoxFunction& boxOf) {
  TSlot s;
  if (!TakeBox(index, boxOf, s)) {
    AddAlways(s, false);
    return;
  }
  const uint32_t c = CellOf(s.Box);
  if (c == kNoCell) {
    AddAlways(s, true);
    return;
  }
  entries_[size_t(index)] = c;
  // A slot freed in the cell's own run first, else the overflow.
  TSlot* slots = slots_.data();
  for (uint32_t k = start_[c], end = start_[c + 1]; k < end; ++k)
    if (slots[k].Ref == kFreed) {
      slots[k] = s;
      return;
    }
  extra_[c].push_back(s);
  ++extraSlots_;
}

void TSpatialIndex::Remove(int32_t index) {
  uint32_t& e = entries_[size_t(index)];
  const uint32_t word = e;
  e = kNoCell;
  if (word & kAlways) {
    auto at = alwaysAt_.find(index);
    if (at == alwaysAt_.end()) return;
    const int32_t slot = at->second;
    alwaysAt_.erase(at);
    const TSlot last = always_.back();
    always_.pop_back();
    if (RefIndex(last.Ref) != index) {
      always_[size_t(slot)] = last;
      alwaysAt_[RefIndex(last.Ref)] = slot;
    }
    if (word & kOutside) --outside_;
    return;
  }
  const uint32_t c = word & kCellBits;
  if (c == kNoCell || size_t(c) + 1 >= start_.size()) return;
  TSlot* slots = slots_.data();
  for (uint32_t k = start_[c], end = start_[c + 1]; k < end; ++k)
    if (slots[k].Ref != kFreed && RefIndex(slots[k].Ref) == index) {
      slots[k].Ref = kFreed;
      return;
    }
  auto it = extra_.find(c);
  if (it == extra_.end()) return;
  std::vector<TSlot>& v = it->second;
  for (size_t k = 0; k < v.size(); ++k)
    if (RefIndex(v[k].Ref) == index) {
      v[k] = v.back();
      v.pop_back();
      --extraSlots_;
      break;
    }
  if (v.empty()) extra_.erase(it);
}

namespace {

// Sorts the slots by the buckets [0, buckets) that keys holds for each of them (keys[k] for
// slots[k]), both moved together, so that bucket b's slots lie at [start[b], start[b + 1]).
// The groups of the second step below lie apart in memory: with `helpers` helper threads,
// they sort some groups while this thread sorts others, each group by one thread alone, as
// one thread sorts it.
template <class Slot>
void SortIntoBuckets(Slot* const slots, uint32_t* const keys, const uint32_t* const start, uint32_t buckets,
                     size_t helpers) {
  // In place, each slot with its key: first into groups of up to
  // 1024 consecutive buckets, then each group (a few thousand slots, which the cache holds)
  // into its buckets. Sent straight to their buckets, the slots of a large drawing would
  // each land somewhere else in tens of megabytes; sent to a thousand groups, they land in
  // a thousand places that each advance through memory in order.
  // Moves the slots of [start of bucket first, end of bucket first + count) so that each
  // sits in its group (its bucket less `first`, shifted right by `shift`): the group
  // takes its own slots in turn, sending every other one it holds on to the next free place
  // of the group it belongs in, and the one found there on again, until one of its own
  // comes back.
  auto permute = [&](uint32_t first, uint32_t count, int shift) {
    std::vector<uint32_t> next, end;
    const uint32_t groups = ((count - 1) >> shift) + 1;
    next.resize(groups);
    end.resize(groups);
    for (uint32_t g = 0; g < groups; ++g) {
      next[g] = start[first + (g << shift)];
      end[g] = start[first + std::min(count, (g + 1) << shift)];
    }
    for (uint32_t g = 0; g < groups; ++g) {
      while (next[g] < end[g]) {
        const uint32_t at = next[g];
        uint32_t t = (keys[at] - first) >> shift;
        if (t != g) {
          Slot held = slots[at];
          uint32_t heldKey = keys[at];
          do {
            const uint32_t to = next[t]++;
            std::swap(held, slots[to]);
            std::swap(heldKey, keys[to]);
            t = (heldKey - first) >> shift;
          } while (t != g);
          slots[at] = held;
          keys[at] = heldKey;
        }
        ++next[g];
      }
    }
  };
  if (buckets == 0) return;
  int shift = 0;
  while (((buckets - 1) >> shift) >= 1024) ++shift;
  if (shift == 0) {
    permute(0, buckets, 0);
    return;
  }
  permute(0, buckets, shift);
  const uint32_t groups = ((buckets - 1) >> shift) + 1;
  auto sortGroup = [&](size_t g) {
    const uint32_t first = uint32_t(g) << shift;
    const uint32_t count = std::min(buckets - first, 1u << shift);
    if (start[first + count] - start[first] > 1) permute(first, count, 0);
  };
  if (helpers > 0) {
    platform::RunParts(groups, helpers, sortGroup);
  } else {
    for (uint32_t g = 0; g < groups; ++g) sortGroup(g);
  }
}

}  // namespace

size_t TSpatialIndex::HelpersFor(size_t n) const {
  return n >= threadedFrom_ && n > 0 ? platform::HelpersFor(n, kSharedHelpers) : 0;
}

void TSpatialIndex::TakeBoxesShared(const TBoxFunction& boxOf, size_t n, double extent[4], int64_t& finite) {
  // The slots are filled in runs of elements that the helpers and this thread take in turn.
  // A box only `boxOf` knows is left to this thread: a helper lists those of each run it
  // took, and this thread takes the listed boxes as soon as a run's list is ready, a run of
  // its own (all of whose boxes it takes at once) only when no list is waiting; so the boxes
  // that must be taken here are taken while the helpers go on with theirs. Each slot is
  // written by one thread, in its element's place, from the same answer the one-thread loop
  // would get, and the extent is a minimum and maximum of the same floats: the slots are
  // those that taking the boxes one by one gives.
  slots_.resize(n);
  constexpr size_t kRun = 4096;
  const size_t runs = (n + kRun - 1) / kRun;
  const size_t helperCount = std::min(HelpersFor(n), runs - 1);
  struct TPart {
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    int64_t finite = 0;
    void Add(const TSlot& s) {
      ++finite;
      box[0] = std::min(box[0], double(s.Box[0]));
      box[1] = std::min(box[1], double(s.Box[1]));
      box[2] = std::max(box[2], double(s.Box[2]));
      box[3] = std::max(box[3], double(s.Box[3]));
    }
  };
  std::vector<TPart> parts(helperCount + 1);
  // Per run, the elements a helper left to `boxOf`; the runs whose lists wait for this thread.
  std::vector<std::vector<int32_t>> left(runs);
  std::mutex readyLock;
  std::vector<size_t> ready;
  std::atomic<size_t> nextRun{0};
  const TSharedBoxFunction& shared = *shared_;
  auto take = [&](size_t r, TPart& part, std::vector<int32_t>* leave) {
    const size_t end = std::min(n, (r + 1) * kRun);
    for (size_t i = r * kRun; i < end; ++i) {
      TSlot& s = slots_[i];
      double b[4] = {0, 0, -1, -1};
      const int shape = shared(int32_t(i), b);
      if (shape >= 0) {
        if (KeepBox(int32_t(i), shape, b, s)) part.Add(s);
      } else if (leave) {
        leave->push_back(int32_t(i));
      } else if (TakeBox(int32_t(i), boxOf, s)) {
        part.Add(s);
      }
    }
  };
  // This thread's work on the lists that are ready; false when none was.
  std::vector<size_t> mine;
  auto drain = [&] {
    {
      std::lock_guard<std::mutex> hold(readyLock);
      mine.swap(ready);
    }
    if (mine.empty()) return false;
    for (size_t r : mine) {
      for (int32_t i : left[r])
        if (TakeBox(i, boxOf, slots_[size_t(i)])) parts[0].Add(slots_[size_t(i)]);
      std::vector<int32_t>().swap(left[r]);
    }
    mine.clear();
    return true;
  };
  // A helper that meets a failure (no room for its list) stops the others and hands it here.
  std::exception_ptr failed;
  std::atomic<bool> anyFailed{false};
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(helperCount);
    for (size_t t = 0; t < helperCount; ++t)
      helpers.emplace_back([&, t] {
        try {
          for (;;) {
            const size_t r = nextRun.fetch_add(1, std::memory_order_relaxed);
            if (r >= runs) return;
            take(r, parts[t + 1], &left[r]);
            if (!left[r].empty()) {
              std::lock_guard<std::mutex> hold(readyLock);
              ready.push_back(r);
            }
          }
        } catch (...) {
          if (!anyFailed.exchange(true)) failed = std::current_exception();
          nextRun.store(runs, std::memory_order_relaxed);
        }
      });
  } catch (...) {
    // fewer helpers (none, when no thread could be started): this thread takes more runs
  }
  try {
    for (;;) {
      if (drain()) continue;
      const size_t r = nextRun.fetch_add(1, std::memory_order_relaxed);
      if (r >= runs) break;
      take(r, parts[0], nullptr);
    }
  } catch (...) {
    nextRun.store(runs, std::memory_order_relaxed);
    for (std::thread& t : helpers) t.join();
    throw;
  }
  for (std::thread& t : helpers) t.join();
  if (failed) std::rethrow_exception(failed);
  drain();
  extent[0] = extent[1] = HUGE_VAL;
  extent[2] = extent[3] = -HUGE_VAL;
  finite = 0;
  for (const TPart& p : parts) {
    finite += p.finite;
    extent[0] = std::min(extent[0], p.box[0]);
    extent[1] = std::min(extent[1], p.box[1]);
    extent[2] = std::max(extent[2], p.box[2]);
    extent[3] = std::max(extent[3], p.box[3]);
  }
}

void TSpatialIndex::FindCells(size_t n, uint32_t cells, uint32_t* keys) {
  // An element's cell follows from its box alone: parts of the elements find theirs on
  // helper threads too, each part counting its elements that lie outside the grid; the
  // count of each bucket is then taken here, in element order.
  constexpr size_t kPart = 16384;
  const size_t partCount = (n + kPart - 1) / kPart;
  std::vector<int32_t> outside(partCount, 0);
  auto find = [&](size_t p) {
    const size_t end = std::min(n, (p + 1) * kPart);
    int32_t out = 0;
    for (size_t i = p * kPart; i < end; ++i) {
      const TSlot& s = slots_[i];
      uint32_t c = kNoCell;
      if (s.Box[0] <= s.Box[2]) {
        c = CellOf(s.Box);
        if (c == kNoCell) ++out;
      }
      keys[i] = c == kNoCell ? cells : c;
    }
    outside[p] = out;
  };
  const size_t helpers = std::min(HelpersFor(n), partCount > 0 ? partCount - 1 : 0);
  if (helpers > 0) {
    platform::RunParts(partCount, helpers, find);
  } else {
    for (size_t p = 0; p < partCount; ++p) find(p);
  }
  for (int32_t o : outside) outside_ += o;
  uint32_t* const count = start_.data();
  for (size_t i = 0; i < n; ++i) ++count[keys[i]];
}

void TSpatialIndex::Rebuild(const TBoxFunction& boxOf, int32_t count) {
  ++rebuilds_;
  allDirty_ = false;
  dirty_.clear();
  always_.clear();
  alwaysAt_.clear();
  extra_.clear();
  extraSlots_ = 0;
  levels_.clear();
  outside_ = 0;
  const size_t n = size_t(std::max(count, 0));
  // Room for every element's word and slot, asked of the system in one step each (a large
  // drawing's arrays are tens of megabytes, whose pages one by one cost more than filling
  // them), and filled once: the words below, the slots by the boxes.
  TakeRoom(entries_, n);
  entries_.assign(n, kNoCell);
  // The boxes first, in element order, for the extent of the grid; they are sorted into
  // their cells in place below.
  TakeRoom(slots_, n);
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  int64_t finite = 0;
  if (shared_ && HelpersFor(n) > 0) {
    double extent[4];
    TakeBoxesShared(boxOf, n, extent, finite);
    x0 = extent[0];
    y0 = extent[1];
    x1 = extent[2];
    y1 = extent[3];
  } else {
    for (size_t i = 0; i < n; ++i) {
      TSlot& s = slots_.emplace_back();
      if (TakeBox(int32_t(i), boxOf, s)) {
        ++finite;
        x0 = std::min(x0, double(s.Box[0]));
        y0 = std::min(y0, double(s.Box[1]));
        x1 = std::max(x1, double(s.Box[2]));
        y1 = std::max(y1, double(s.Box[3]));
      }
    }
  }
  uint32_t cells = 0;
  if (finite > 0) {
    const double w = x1 - x0, h = y1 - y0;
    const double magnitude = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1), 1.0});
    // About two elements to a cell of the finest level, which has at most kMaxSide cells to a
    // side and four cells to an element; a drawing of one point or one line still gets a cell
    // of some size.
    double cell = std::sqrt(std::max(w * h, 0.0) / double(finite)) * 1.5;
    cell = std::max({cell, std::max(w, h) / kMaxSide, magnitude * 1e-12, 1e-12});
    if (!(std::isfinite(cell) && cell > 0)) cell = 1.0;
    for (;;) {
      const double sx = std::floor(w / cell) + 1, sy = std::floor(h / cell) + 1;
      if (sx <= kMaxSide && sy <= kMaxSide && sx * sy <= 4.0 * double(finite) + 1024.0) break;
      cell *= 1.5;
    }
    ox_ = x0;
    oy_ = y0;
    // Coarser levels up to one whose one cell holds the whole extent (and so any box in it).
    for (int l = 0; l < kMaxLevels; ++l, cell *= 2) {
      TLevel level;
      level.Cell = cell;
      level.Nx = int32_t(std::floor(w / cell) + 1);
      level.Ny = int32_t(std::floor(h / cell) + 1);
      level.Base = cells;
      cells += uint32_t(level.Nx) * uint32_t(level.Ny);
      const bool whole = level.Nx <= 1 && level.Ny <= 1 && w <= cell && h <= cell;
      levels_.push_back(level);
      if (whole) break;
    }
  }
  // Each element's bucket (its cell; the last bucket, past the cells, gathers the elements
  // every query answers), kept for now beside its slot: entries_[k] is the bucket of
  // slots_[k] while the slots are sorted, and is made the element's word after.
  TakeRoom(start_, size_t(cells) + 2);
  start_.assign(size_t(cells) + 2, 0);
  FindCells(n, cells, entries_.data());
  uint32_t sum = 0;
  for (size_t c = 0; c <= cells; ++c) {
    const uint32_t k = start_[c];
    start_[c] = sum;
    sum += k;
  }
  start_[size_t(cells) + 1] = sum;
  SortIntoBuckets(slots_.data(), entries_.data(), start_.data(), cells + 1, HelpersFor(n));
  // The elements' words: the cell they are in, or the flags of the last bucket's.
  const TSlot* slots = slots_.data();
  for (uint32_t c = 0; c < cells; ++c)
    for (uint32_t k = start_[c], end = start_[c + 1]; k < end; ++k) entries_[size_t(RefIndex(slots[k].Ref))] = c;
  for (size_t k = start_[cells]; k < n; ++k) {
    const TSlot& s = slots[k];
    entries_[size_t(RefIndex(s.Ref))] = kNoCell | kAlways | (s.Box[0] <= s.Box[2] ? kOutside : 0u);
  }
  for (size_t k = start_[cells]; k < n; ++k) {
    alwaysAt_[RefIndex(slots_[k].Ref)] = int32_t(always_.size());
    always_.push_back(slots_[k]);
  }
  slots_.resize(start_[cells]);
  start_.pop_back();
  // The nearest walk's room, made with the index: the first mouse move after a file is
  // opened asks the system for nothing (a few hundred small allocations as its buckets
  // grow would make it the slowest move of all).
  if (buckets_.size() != size_t(kBuckets)) buckets_.assign(size_t(kBuckets), {});
  for (std::vector<TItem>& b : buckets_) b.reserve(kBucketRoom);
  queue_.reserve(kQueueRoom);
}


void TSpatialIndex::Update(const TBoxFunction& boxOf, int32_t count) {
  count = std::max(count, 0);
  if (allDirty_ || size_t(count) < entries_.size()) {
    Rebuild(boxOf, count);
    return;
  }
  for (int32_t i = int32_t(entries_.size()); i < count; ++i) {
    entries_.push_back(kNoCell | kDirty);
    dirty_.push_back(i);
  }
  if (dirty_.empty()) return;
  if (dirty_.size() > size_t(count) / 2 + 1024) {
    Rebuild(boxOf, count);
    return;
  }
  for (int32_t i : dirty_) {
    if (i < 0 || i >= count) continue;
    Remove(i);
    Place(i, boxOf);
  }
  dirty_.clear();
  // Elements that left the grid are answered by every query: lay a new grid when many did.
  if (outside_ > 256 + count / 8) {
    Rebuild(boxOf, count);
    return;
  }
  // So are elements placed after the build beyond their cells' runs: lay the runs anew
  // when the overflow has grown large.
  if (extraSlots_ > 1024 + size_t(count) / 4) Rebuild(boxOf, count);
}

void TSpatialIndex::Query(const TBoxFunction& boxOf, int32_t count, double x0, double y0, double x1, double y1,
                          std::vector<int32_t>& out) {
  out.clear();
  Update(boxOf, count);
  if (!(x0 <= x1 && y0 <= y1)) return;  // also a query box that is not a number
  auto meets = [&](const TSlot& s) {
    if (s.Box[0] > s.Box[2]) return true;  // no box: always answered
    return double(s.Box[0]) <= x1 && double(s.Box[2]) >= x0 && double(s.Box[1]) <= y1 && double(s.Box[3]) >= y0;
  };
  for (const TLevel& level : levels_) {
    int32_t r[4];
    if (!CellsNear(level, x0, y0, x1, y1, r)) continue;
    for (int32_t cy = r[1]; cy <= r[3]; ++cy)
      for (int32_t cx = r[0]; cx <= r[2]; ++cx)
        ForEachInCell(level.Base + uint32_t(cy) * uint32_t(level.Nx) + uint32_t(cx), [&](const TSlot& s) {
          if (meets(s)) out.push_back(RefIndex(s.Ref));
        });
  }
  for (const TSlot& s : always_)
    if (meets(s)) out.push_back(RefIndex(s.Ref));
  std::sort(out.begin(), out.end());
}

namespace {

// The distance from (px, py) to the segment from (x0, y0) to (x1, y1).
inline double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double vx = x1 - x0, vy = y1 - y0, wx = px - x0, wy = py - y0;
  const double along = vx * wx + vy * wy;
  if (along <= 0) return std::sqrt(wx * wx + wy * wy);
  const double length2 = vx * vx + vy * vy;
  if (along >= length2) return std::sqrt((px - x1) * (px - x1) + (py - y1) * (py - y1));
  const double t = along / length2;
  const double ex = wx - t * vx, ey = wy - t * vy;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

double TSpatialIndex::ShapeDistance(const TSlot& s, double px, double py) {
  const double x0 = s.Box[0], y0 = s.Box[1], x1 = s.Box[2], y1 = s.Box[3];
  double d;
  switch (RefShape(s.Ref)) {
    case kRisingSegment: d = SegmentDistance(px, py, x0, y0, x1, y1); break;
    case kFallingSegment: d = SegmentDistance(px, py, x0, y1, x1, y0); break;
    case kCircle: {
      const double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5, r = ((x1 - x0) + (y1 - y0)) * 0.25;
      d = std::fabs(std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r);
      break;
    }
    case kDisk: {
      const double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5, r = std::min(x1 - x0, y1 - y0) * 0.5;
      d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
      break;
    }
    default: return 0.0;
  }
  // The box's edges lie within a float's rounding (and the widening before it) of the
  // edges the box function gave, each less than 2e-7 of the largest coordinate: the shape's
  // ends, centre and radius move by no more than twice that, and the sums above round by far
  // less.
  const double largest = std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1)));
  return d - (5e-7 * (1.0 + largest) + 1e-12 * (std::fabs(px) + std::fabs(py)));
}

void TSpatialIndex::Nearest(const TBoxFunction& boxOf, int32_t count, double px, double py, double reach,
                            const TVisitFunction& visit, const void* records, size_t recordBytes) {
  Update(boxOf, count);
  if (!std::isfinite(px) || !std::isfinite(py) || !(reach >= 0)) return;
  // Cells (by the distance to the cell widened as its elements may reach) and elements (by
  // the distance to their box or shape) go into buckets by distance: bucket 0 holds distance
  // 0, the others slices of (0, reach]. An element's box lies within its cell's widened
  // extent, so the cell is never farther than the element and never in a later bucket: the
  // cells of a bucket are opened before its elements are sorted and visited. The buckets are
  // only filled, never kept in order as a queue would be, and the first element beyond the
  // reach ends the walk (every later one is at least as far). Cells are taken a little
  // nearer than they are for the rounding of their edges.
  if (buckets_.size() != size_t(kBuckets)) buckets_.assign(size_t(kBuckets), {});
  for (std::vector<TItem>& b : buckets_) b.clear();
  queue_.clear();  // the cells within reach
  const double scale = std::isfinite(reach) && reach > 0 ? double(kBuckets - 1) / reach : 0.0;
  auto bucketOf = [&](double d) -> int {
    if (!(d > 0)) return 0;
    const double b = d * scale;
    return b < double(kBuckets - 2) ? 1 + int(b) : kBuckets - 1;
  };
  // Elements without a box (and those outside the grid) first: they could be anywhere.
  for (const TSlot& s : always_) {
    if (s.Box[0] > s.Box[2]) {
      buckets_[0].push_back({0.0, RefIndex(s.Ref), false});
      continue;
    }
    const double d = BoxDistance(px, py, s.Box[0], s.Box[1], s.Box[2], s.Box[3]);
    if (d <= reach) {
      const double key = std::max(d, ShapeDistance(s, px, py));
      if (key <= reach) buckets_[size_t(bucketOf(key))].push_back({key, RefIndex(s.Ref), false});
    }
  }
  // A run of a cell's slots (every one with a box): most boxes met lie beyond the reach, and
  // are told by the square of their distance, without a branch the processor would guess
  // wrong; the few within it are measured by their shape.
  // The square of the distance from P to slot s's box, in doubles: what decides.
  auto boxDistance2 = [&](const TSlot& s) {
    const double dx = std::max(std::max(double(s.Box[0]) - px, px - double(s.Box[2])), 0.0);
    const double dy = std::max(std::max(double(s.Box[1]) - py, py - double(s.Box[3])), 0.0);
    return dx * dx + dy * dy;
  };
#if defined(__SSE2__)
  // Most boxes of a run lie beyond the reach. Four floats at once tell them first, by whether
  // the box meets a square about P a little wider than the reach (see offerRun); a box that
  // does is then told in doubles as before, so the boxes offered are exactly those the
  // doubles alone offer. (Far out, or with a reach too wide for floats, the doubles tell
  // every box.)
  const float pxf = float(px), pyf = float(py);
  const double pointRounding = 2.0 * (std::fabs(px - double(pxf)) + std::fabs(py - double(pyf)));
  const bool pointInFloats = floatPrefilter_ && std::fabs(px) < 1e30 && std::fabs(py) < 1e30;
#endif
  auto offerRun = [&](const TSlot* run, size_t n) {
    const double r2 = reach * reach * (1.0 + 1e-12) + 1e-300;
#if defined(__SSE2__)
    const double loose = (reach * (1.0 + 1e-12) + 1e-150 + pointRounding) * (1.0 + 1e-5);
    const bool floats = pointInFloats && loose * loose < 1e30;
    const double room = loose + 1e-12 * (std::fabs(px) + std::fabs(py));
    const float hiX = floats ? Up(px + room) : 0.0f, hiY = floats ? Up(py + room) : 0.0f;
    const float loX = floats ? Down(px - room) : 0.0f, loY = floats ? Down(py - room) : 0.0f;
#endif
    constexpr size_t kChunk = 64;
    uint32_t near[kChunk];
    double dist2[kChunk];
    for (size_t from = 0; from < n; from += kChunk) {
      const size_t to = std::min(n, from + kChunk);
      size_t m = 0;
#if defined(__SSE2__)
      if (floats) {
        // The box meets the square of side 2 x loose about P (b0 <= px + loose, b1 <= py +
        // loose, b2 >= px - loose, b3 >= py - loose): each bound taken in doubles with room
        // for their rounding and then rounded outwards to a float, so that the comparisons
        // in floats are exact and every box the doubles offer passes (a box within the reach
        // lies within that square); the few more that pass at its corners are told in
        // doubles.
        // With the box's upper corner negated (exactly, and a number that is not one stays
        // so) the four comparisons are one: (b0, b1, -b2, -b3) <= (hiX, hiY, -loX, -loY).
        // A freed slot is told only among the few that pass.
        const __m128 flip = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
        const __m128 bound = _mm_setr_ps(hiX, hiY, -loX, -loY);
        for (size_t k = from; k < to; ++k) {
          const __m128 b = _mm_xor_ps(_mm_loadu_ps(run[k].Box), flip);
          near[m] = uint32_t(k);
          m += _mm_movemask_ps(_mm_cmple_ps(b, bound)) == 15;
        }
        size_t kept = 0;
        for (size_t j = 0; j < m; ++j) {
          const TSlot& s = run[near[j]];
          const double d2 = boxDistance2(s);
          near[kept] = near[j];
          dist2[kept] = d2;
          kept += (d2 <= r2) & (s.Ref != kFreed);
        }
        m = kept;
      } else
#endif
      {
        for (size_t k = from; k < to; ++k) {
          const TSlot& s = run[k];
          const double d2 = boxDistance2(s);
          near[m] = uint32_t(k);
          dist2[m] = d2;
          m += (d2 <= r2) & (s.Ref != kFreed);
        }
      }
      for (size_t j = 0; j < m; ++j) {
        const TSlot& s = run[near[j]];
        double key = dist2[j] > 0 ? std::sqrt(dist2[j]) : 0.0;
        if (RefShape(s.Ref) != kBox) key = std::max(key, ShapeDistance(s, px, py));
        if (key > reach) continue;
        buckets_[size_t(bucketOf(key))].push_back({key, RefIndex(s.Ref), false});
      }
    }
  };
  const double slack = 1e-9 * (1.0 + std::fabs(ox_) + std::fabs(oy_) + std::fabs(px) + std::fabs(py));
  for (const TLevel& level : levels_) {
    int32_t r[4];
    if (!CellsNear(level, px - reach, py - reach, px + reach, py + reach, r)) continue;
    const double c = level.Cell;
    const double grow = c * (0.5 + 1e-6) + slack;
    for (int32_t cy = r[1]; cy <= r[3]; ++cy) {
      const uint32_t row = level.Base + uint32_t(cy) * uint32_t(level.Nx);
      for (int32_t cx = r[0]; cx <= r[2]; ++cx) {
        const uint32_t cell = row + uint32_t(cx);
        if (start_[cell] == start_[cell + 1] && (extra_.empty() || !extra_.count(cell))) continue;
        const double d = BoxDistance(px, py, ox_ + c * cx - grow, oy_ + c * cy - grow, ox_ + c * (cx + 1) + grow,
                                     oy_ + c * (cy + 1) + grow);
        if (d > reach) continue;
        queue_.push_back({d, int32_t(cell), true});
        // The cell's slots lie together: asked for now, all cells at once, they arrive
        // together instead of one after the other as each cell is opened.
        __builtin_prefetch(slots_.data() + start_[cell]);
      }
    }
  }
  // The cells nearest first (a few dozen), to be opened bucket by bucket.
  std::sort(queue_.begin(), queue_.end(), [&](const TItem& a, const TItem& b) { return a.Key < b.Key; });
  const char* base = static_cast<const char*>(records);
  size_t nextCell = 0;
  for (int b = 0; b < kBuckets; ++b) {
    while (nextCell < queue_.size() && bucketOf(queue_[nextCell].Key) <= b) {
      const TItem& cell = queue_[nextCell++];
      if (cell.Key > reach) continue;
      const uint32_t c = uint32_t(cell.Index);
      offerRun(slots_.data() + start_[c], start_[c + 1] - start_[c]);
      if (!extra_.empty()) {
        auto it = extra_.find(c);
        if (it != extra_.end()) offerRun(it->second.data(), it->second.size());
      }
    }
    std::vector<TItem>& items = buckets_[size_t(b)];
    if (items.empty()) continue;
    if (b > 0) std::sort(items.begin(), items.end(), [](const TItem& x, const TItem& y) { return x.Key < y.Key; });
    // The visitor reads the elements' records: asked for a few ahead, each has arrived when
    // its turn comes.
    constexpr size_t kAhead = 8;
    if (base)
      for (size_t k = 0; k < std::min(kAhead, items.size()); ++k)
        __builtin_prefetch(base + size_t(items[k].Index) * recordBytes);
    for (size_t k = 0; k < items.size(); ++k) {
      if (base && k + kAhead < items.size()) __builtin_prefetch(base + size_t(items[k + kAhead].Index) * recordBytes);
      if (items[k].Key > reach) return;
      reach = visit(items[k].Index, items[k].Key);
    }
  }
}
