#include "document/SpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace {

// An element lives in the finest level where its box covers at most this many cells.
constexpr int64_t kMaxCellsPerElement = 4;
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

}  // namespace

void TSpatialIndex::Clear() {
  entries_.clear();
  dirty_.clear();
  levels_.clear();
  always_.clear();
  stamp_.clear();
  outside_ = 0;
  allDirty_ = true;
}

void TSpatialIndex::Touch(int32_t index) {
  if (index < 0 || allDirty_ || size_t(index) >= entries_.size()) return;  // new ones are seen by their count
  TEntry& e = entries_[size_t(index)];
  if (e.Dirty) return;
  e.Dirty = true;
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
  return index >= 0 && size_t(index) < entries_.size() && entries_[size_t(index)].AlwaysSlot >= 0;
}

bool TSpatialIndex::CellRange(const TLevel& level, const double box[4], int32_t range[4]) const {
  if (level.Nx <= 0 || level.Ny <= 0) return false;
  const double c = level.Cell;
  const double fx0 = std::floor((box[0] - ox_) / c), fy0 = std::floor((box[1] - oy_) / c);
  const double fx1 = std::floor((box[2] - ox_) / c), fy1 = std::floor((box[3] - oy_) / c);
  if (!(fx0 >= 0 && fy0 >= 0 && fx1 < level.Nx && fy1 < level.Ny)) return false;
  range[0] = int32_t(fx0);
  range[1] = int32_t(fy0);
  range[2] = int32_t(fx1);
  range[3] = int32_t(fy1);
  return true;
}

void TSpatialIndex::AddAlways(int32_t index, TEntry& e) {
  e.AlwaysSlot = int32_t(always_.size());
  always_.push_back(index);
}

void TSpatialIndex::Place(int32_t index, TEntry& e, const TBoxFunction& boxOf) {
  e.Dirty = false;
  double b[4] = {0, 0, -1, -1};
  if (!boxOf(index, b) || !FiniteBox(b)) {
    e.Box[0] = e.Box[1] = 1;  // empty: answered by every query
    e.Box[2] = e.Box[3] = 0;
    AddAlways(index, e);
    return;
  }
  Widen(b);
  std::copy(b, b + 4, e.Box);
  PlaceInGrid(index, e);
}

void TSpatialIndex::PlaceInGrid(int32_t index, TEntry& e) {
  for (size_t l = 0; l < levels_.size(); ++l) {
    TLevel& level = levels_[l];
    int32_t r[4];
    // Every level spans the same extent: a box outside one is outside all.
    if (!CellRange(level, e.Box, r)) break;
    if (int64_t(r[2] - r[0] + 1) * int64_t(r[3] - r[1] + 1) > kMaxCellsPerElement && l + 1 < levels_.size())
      continue;
    std::copy(r, r + 4, e.Cells);
    e.Level = int8_t(l);
    for (int32_t cy = r[1]; cy <= r[3]; ++cy)
      for (int32_t cx = r[0]; cx <= r[2]; ++cx) level.Cells[size_t(cy) * size_t(level.Nx) + size_t(cx)].push_back(index);
    return;
  }
  AddAlways(index, e);
  ++outside_;
  e.Cells[0] = 1;  // marks "outside the grid" while in always_
  e.Cells[2] = -1;
}

void TSpatialIndex::Remove(int32_t index, TEntry& e) {
  if (e.AlwaysSlot >= 0) {
    const int32_t slot = e.AlwaysSlot;
    const int32_t last = always_.back();
    always_[size_t(slot)] = last;
    entries_[size_t(last)].AlwaysSlot = slot;
    always_.pop_back();
    e.AlwaysSlot = -1;
    if (e.Cells[0] == 1 && e.Cells[2] == -1) --outside_;
    e.Cells[0] = 0;
    e.Cells[2] = -1;
    return;
  }
  if (e.Level < 0 || size_t(e.Level) >= levels_.size()) return;
  TLevel& level = levels_[size_t(e.Level)];
  e.Level = -1;
  for (int32_t cy = e.Cells[1]; cy <= e.Cells[3]; ++cy)
    for (int32_t cx = e.Cells[0]; cx <= e.Cells[2]; ++cx) {
      std::vector<int32_t>& c = level.Cells[size_t(cy) * size_t(level.Nx) + size_t(cx)];
      auto it = std::find(c.begin(), c.end(), index);
      if (it != c.end()) {
        *it = c.back();
        c.pop_back();
      }
    }
  e.Cells[0] = e.Cells[1] = 0;
  e.Cells[2] = e.Cells[3] = -1;
}

void TSpatialIndex::Rebuild(const TBoxFunction& boxOf, int32_t count) {
  ++rebuilds_;
  allDirty_ = false;
  dirty_.clear();
  always_.clear();
  levels_.clear();
  outside_ = 0;
  entries_.assign(size_t(std::max(count, 0)), TEntry{});
  // The boxes first, for the extent of the grid.
  std::vector<uint8_t> ok(entries_.size(), 0);
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  int64_t finite = 0;
  for (int32_t i = 0; i < count; ++i) {
    double b[4] = {0, 0, -1, -1};
    if (boxOf(i, b) && FiniteBox(b)) {
      Widen(b);
      std::copy(b, b + 4, entries_[size_t(i)].Box);
      ok[size_t(i)] = 1;
      ++finite;
      x0 = std::min(x0, b[0]);
      y0 = std::min(y0, b[1]);
      x1 = std::max(x1, b[2]);
      y1 = std::max(y1, b[3]);
    }
  }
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
    // Coarser levels up to one that holds the whole extent in a cell.
    for (int l = 0; l < kMaxLevels; ++l, cell *= 2) {
      TLevel level;
      level.Cell = cell;
      level.Nx = int32_t(std::floor(w / cell) + 1);
      level.Ny = int32_t(std::floor(h / cell) + 1);
      level.Cells.assign(size_t(level.Nx) * size_t(level.Ny), {});
      const bool whole = level.Nx <= 1 && level.Ny <= 1;
      levels_.push_back(std::move(level));
      if (whole) break;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    TEntry& e = entries_[size_t(i)];
    e.Dirty = false;
    if (!ok[size_t(i)]) {
      e.Box[0] = e.Box[1] = 1;
      e.Box[2] = e.Box[3] = 0;
      AddAlways(i, e);
    } else {
      PlaceInGrid(i, e);
    }
  }
}

void TSpatialIndex::Update(const TBoxFunction& boxOf, int32_t count) {
  count = std::max(count, 0);
  if (allDirty_ || size_t(count) < entries_.size()) {
    Rebuild(boxOf, count);
    return;
  }
  for (int32_t i = int32_t(entries_.size()); i < count; ++i) {
    entries_.push_back(TEntry{});
    dirty_.push_back(i);
  }
  if (dirty_.empty()) return;
  if (dirty_.size() > size_t(count) / 2 + 1024) {
    Rebuild(boxOf, count);
    return;
  }
  for (int32_t i : dirty_) {
    if (i < 0 || i >= count) continue;
    TEntry& e = entries_[size_t(i)];
    Remove(i, e);
    Place(i, e, boxOf);
  }
  dirty_.clear();
  // Elements that left the grid are answered by every query: lay a new grid when many did.
  if (outside_ > 256 + count / 8) Rebuild(boxOf, count);
}

void TSpatialIndex::Query(const TBoxFunction& boxOf, int32_t count, double x0, double y0, double x1, double y1,
                          std::vector<int32_t>& out) {
  out.clear();
  Update(boxOf, count);
  if (!(x0 <= x1 && y0 <= y1)) return;  // also a query box that is not a number
  if (stamp_.size() < entries_.size()) stamp_.resize(entries_.size(), 0);
  if (++stampNow_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stampNow_ = 1;
  }
  auto meets = [&](const TEntry& e) {
    if (e.Box[0] > e.Box[2]) return true;  // no box: always answered
    return e.Box[0] <= x1 && e.Box[2] >= x0 && e.Box[1] <= y1 && e.Box[3] >= y0;
  };
  for (const TLevel& level : levels_) {
    const double c = level.Cell;
    const double q[4] = {std::max(x0, ox_), std::max(y0, oy_), std::min(x1, ox_ + c * level.Nx),
                         std::min(y1, oy_ + c * level.Ny)};
    if (!(q[0] <= q[2] && q[1] <= q[3])) continue;
    const int32_t cx0 = std::clamp(int32_t(std::floor((q[0] - ox_) / c)), 0, level.Nx - 1);
    const int32_t cy0 = std::clamp(int32_t(std::floor((q[1] - oy_) / c)), 0, level.Ny - 1);
    const int32_t cx1 = std::clamp(int32_t(std::floor((q[2] - ox_) / c)), 0, level.Nx - 1);
    const int32_t cy1 = std::clamp(int32_t(std::floor((q[3] - oy_) / c)), 0, level.Ny - 1);
    for (int32_t cy = cy0; cy <= cy1; ++cy)
      for (int32_t cx = cx0; cx <= cx1; ++cx) {
        const std::vector<int32_t>& cell = level.Cells[size_t(cy) * size_t(level.Nx) + size_t(cx)];
        const size_t n = cell.size();
        for (size_t k = 0; k < n; ++k) {
          // The entries of a cell lie anywhere in memory: ask for a few ahead while this one is
          // looked at.
          if (k + 6 < n) {
            __builtin_prefetch(&entries_[size_t(cell[k + 6])]);
            __builtin_prefetch(&stamp_[size_t(cell[k + 6])]);
          }
          const int32_t i = cell[k];
          if (stamp_[size_t(i)] == stampNow_) continue;
          stamp_[size_t(i)] = stampNow_;
          if (meets(entries_[size_t(i)])) out.push_back(i);
        }
      }
  }
  for (int32_t i : always_)
    if (stamp_[size_t(i)] != stampNow_ && meets(entries_[size_t(i)])) {
      stamp_[size_t(i)] = stampNow_;
      out.push_back(i);
    }
  std::sort(out.begin(), out.end());
}
