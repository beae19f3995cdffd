#include "document/SpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace {

// A box over more cells than this is checked by every query instead of filling the grid.
constexpr int64_t kMaxCellsPerElement = 64;
// The grid's side in cells, at the most.
constexpr int32_t kMaxSide = 4096;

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
  cells_.clear();
  always_.clear();
  stamp_.clear();
  nx_ = ny_ = 0;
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

bool TSpatialIndex::CellRange(const double box[4], int32_t range[4]) const {
  if (nx_ <= 0 || ny_ <= 0) return false;
  const double fx0 = std::floor((box[0] - ox_) / cell_), fy0 = std::floor((box[1] - oy_) / cell_);
  const double fx1 = std::floor((box[2] - ox_) / cell_), fy1 = std::floor((box[3] - oy_) / cell_);
  if (!(fx0 >= 0 && fy0 >= 0 && fx1 < nx_ && fy1 < ny_)) return false;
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
  int32_t r[4];
  if (!CellRange(b, r)) {
    AddAlways(index, e);
    ++outside_;
    e.Cells[0] = 1;  // marks "outside the grid" while in always_
    e.Cells[2] = -1;
    return;
  }
  if (int64_t(r[2] - r[0] + 1) * int64_t(r[3] - r[1] + 1) > kMaxCellsPerElement) {
    AddAlways(index, e);
    return;
  }
  std::copy(r, r + 4, e.Cells);
  for (int32_t cy = r[1]; cy <= r[3]; ++cy)
    for (int32_t cx = r[0]; cx <= r[2]; ++cx) cells_[size_t(cy) * size_t(nx_) + size_t(cx)].push_back(index);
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
  for (int32_t cy = e.Cells[1]; cy <= e.Cells[3]; ++cy)
    for (int32_t cx = e.Cells[0]; cx <= e.Cells[2]; ++cx) {
      std::vector<int32_t>& c = cells_[size_t(cy) * size_t(nx_) + size_t(cx)];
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
  cells_.clear();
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
  nx_ = ny_ = 0;
  if (finite > 0) {
    const double w = x1 - x0, h = y1 - y0;
    const double magnitude = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1), 1.0});
    // About two elements to a cell, the grid at most kMaxSide to a side and four cells to an
    // element; a drawing of one point or one line still gets a cell of some size.
    double cell = std::sqrt(std::max(w * h, 0.0) / double(finite)) * 1.5;
    cell = std::max({cell, std::max(w, h) / kMaxSide, magnitude * 1e-12, 1e-12});
    if (!(std::isfinite(cell) && cell > 0)) cell = 1.0;
    for (;;) {
      const double sx = std::floor(w / cell) + 1, sy = std::floor(h / cell) + 1;
      if (sx <= kMaxSide && sy <= kMaxSide && sx * sy <= 4.0 * double(finite) + 1024.0) {
        nx_ = int32_t(sx);
        ny_ = int32_t(sy);
        break;
      }
      cell *= 1.5;
    }
    ox_ = x0;
    oy_ = y0;
    cell_ = cell;
    cells_.assign(size_t(nx_) * size_t(ny_), {});
  }
  for (int32_t i = 0; i < count; ++i) {
    TEntry& e = entries_[size_t(i)];
    e.Dirty = false;
    int32_t r[4];
    if (!ok[size_t(i)]) {
      e.Box[0] = e.Box[1] = 1;
      e.Box[2] = e.Box[3] = 0;
      AddAlways(i, e);
    } else if (!CellRange(e.Box, r) || int64_t(r[2] - r[0] + 1) * int64_t(r[3] - r[1] + 1) > kMaxCellsPerElement) {
      AddAlways(i, e);
    } else {
      std::copy(r, r + 4, e.Cells);
      for (int32_t cy = r[1]; cy <= r[3]; ++cy)
        for (int32_t cx = r[0]; cx <= r[2]; ++cx) cells_[size_t(cy) * size_t(nx_) + size_t(cx)].push_back(i);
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
  if (nx_ > 0 && ny_ > 0) {
    const double q[4] = {std::max(x0, ox_), std::max(y0, oy_), std::min(x1, ox_ + cell_ * nx_),
                         std::min(y1, oy_ + cell_ * ny_)};
    if (q[0] <= q[2] && q[1] <= q[3]) {
      const int32_t cx0 = std::clamp(int32_t(std::floor((q[0] - ox_) / cell_)), 0, nx_ - 1);
      const int32_t cy0 = std::clamp(int32_t(std::floor((q[1] - oy_) / cell_)), 0, ny_ - 1);
      const int32_t cx1 = std::clamp(int32_t(std::floor((q[2] - ox_) / cell_)), 0, nx_ - 1);
      const int32_t cy1 = std::clamp(int32_t(std::floor((q[3] - oy_) / cell_)), 0, ny_ - 1);
      for (int32_t cy = cy0; cy <= cy1; ++cy)
        for (int32_t cx = cx0; cx <= cx1; ++cx)
          for (int32_t i : cells_[size_t(cy) * size_t(nx_) + size_t(cx)]) {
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
