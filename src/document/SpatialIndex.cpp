#include "document/SpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <queue>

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

// The distance from (px, py) to a box, 0 inside it.
inline double BoxDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = px < x0 ? x0 - px : (px > x1 ? px - x1 : 0.0);
  const double dy = py < y0 ? y0 - py : (py > y1 ? py - y1 : 0.0);
  return dx == 0 ? dy : (dy == 0 ? dx : std::hypot(dx, dy));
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

size_t TSpatialIndex::MemoryBytes() const {
  size_t bytes = entries_.capacity() * sizeof(TEntry) + dirty_.capacity() * sizeof(int32_t) +
                 always_.capacity() * sizeof(int32_t) + stamp_.capacity() * sizeof(uint32_t);
  for (const TLevel& level : levels_) {
    bytes += level.Start.capacity() * sizeof(uint32_t) + level.Items.capacity() * sizeof(int32_t);
    for (const auto& [cell, items] : level.Extra) bytes += 32 + items.capacity() * sizeof(int32_t);
  }
  return bytes;
}

bool TSpatialIndex::StoreBox(TEntry& e, const double b[4]) {
  const float f[4] = {Down(b[0]), Down(b[1]), Up(b[2]), Up(b[3])};
  // A box beyond the range of floats is kept as none: every query answers it.
  if (!(std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(f[2]) && std::isfinite(f[3]))) {
    e.Box[0] = e.Box[1] = 1;
    e.Box[2] = e.Box[3] = 0;
    return false;
  }
  std::copy(f, f + 4, e.Box);
  return true;
}

bool TSpatialIndex::CellRange(const TLevel& level, const float box[4], int32_t range[4]) const {
  if (level.Nx <= 0 || level.Ny <= 0) return false;
  const double c = level.Cell;
  const double fx0 = std::floor((double(box[0]) - ox_) / c), fy0 = std::floor((double(box[1]) - oy_) / c);
  const double fx1 = std::floor((double(box[2]) - ox_) / c), fy1 = std::floor((double(box[3]) - oy_) / c);
  if (!(fx0 >= 0 && fy0 >= 0 && fx1 < level.Nx && fy1 < level.Ny)) return false;
  range[0] = int32_t(fx0);
  range[1] = int32_t(fy0);
  range[2] = int32_t(fx1);
  range[3] = int32_t(fy1);
  return true;
}

template <class F>
void TSpatialIndex::ForEachInCell(const TLevel& level, uint32_t cell, F&& f) const {
  const int32_t* items = level.Items.data();
  for (uint32_t k = level.Start[cell], end = level.Start[cell + 1]; k < end; ++k)
    if (items[k] >= 0) f(items[k]);
  if (!level.Extra.empty()) {
    auto it = level.Extra.find(cell);
    if (it != level.Extra.end())
      for (int32_t i : it->second) f(i);
  }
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
  if (!StoreBox(e, b)) {
    AddAlways(index, e);
    return;
  }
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
    e.Level = int8_t(l);
    for (int32_t cy = r[1]; cy <= r[3]; ++cy)
      for (int32_t cx = r[0]; cx <= r[2]; ++cx) {
        const uint32_t c = uint32_t(cy) * uint32_t(level.Nx) + uint32_t(cx);
        // A slot freed in the cell's own run first, else the overflow.
        int32_t* items = level.Items.data();
        bool put = false;
        for (uint32_t k = level.Start[c], end = level.Start[c + 1]; k < end; ++k)
          if (items[k] < 0) {
            items[k] = index;
            put = true;
            break;
          }
        if (!put) level.Extra[c].push_back(index);
      }
    return;
  }
  AddAlways(index, e);
  ++outside_;
  e.Outside = true;
}

void TSpatialIndex::Remove(int32_t index, TEntry& e) {
  if (e.AlwaysSlot >= 0) {
    const int32_t slot = e.AlwaysSlot;
    const int32_t last = always_.back();
    always_[size_t(slot)] = last;
    entries_[size_t(last)].AlwaysSlot = slot;
    always_.pop_back();
    e.AlwaysSlot = -1;
    if (e.Outside) --outside_;
    e.Outside = false;
    return;
  }
  if (e.Level < 0 || size_t(e.Level) >= levels_.size()) return;
  TLevel& level = levels_[size_t(e.Level)];
  e.Level = -1;
  int32_t r[4];
  if (!CellRange(level, e.Box, r)) return;
  for (int32_t cy = r[1]; cy <= r[3]; ++cy)
    for (int32_t cx = r[0]; cx <= r[2]; ++cx) {
      const uint32_t c = uint32_t(cy) * uint32_t(level.Nx) + uint32_t(cx);
      int32_t* items = level.Items.data();
      bool gone = false;
      for (uint32_t k = level.Start[c], end = level.Start[c + 1]; k < end; ++k)
        if (items[k] == index) {
          items[k] = -1;
          gone = true;
          break;
        }
      if (gone) continue;
      auto it = level.Extra.find(c);
      if (it == level.Extra.end()) continue;
      std::vector<int32_t>& v = it->second;
      auto at = std::find(v.begin(), v.end(), index);
      if (at != v.end()) {
        *at = v.back();
        v.pop_back();
      }
      if (v.empty()) level.Extra.erase(it);
    }
}

void TSpatialIndex::Rebuild(const TBoxFunction& boxOf, int32_t count) {
  ++rebuilds_;
  allDirty_ = false;
  dirty_.clear();
  always_.clear();
  levels_.clear();
  outside_ = 0;
  entries_.assign(size_t(std::max(count, 0)), TEntry{});
  entries_.shrink_to_fit();
  // The boxes first, for the extent of the grid.
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  int64_t finite = 0;
  for (int32_t i = 0; i < count; ++i) {
    TEntry& e = entries_[size_t(i)];
    e.Dirty = false;
    double b[4] = {0, 0, -1, -1};
    if (boxOf(i, b) && FiniteBox(b)) {
      Widen(b);
      if (StoreBox(e, b)) {
        ++finite;
        x0 = std::min(x0, double(e.Box[0]));
        y0 = std::min(y0, double(e.Box[1]));
        x1 = std::max(x1, double(e.Box[2]));
        y1 = std::max(y1, double(e.Box[3]));
      }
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
      level.Start.assign(size_t(level.Nx) * size_t(level.Ny) + 1, 0);
      const bool whole = level.Nx <= 1 && level.Ny <= 1;
      levels_.push_back(std::move(level));
      if (whole) break;
    }
  }
  // Each element's level and the counts of the cells, then the runs laid out and filled
  // from their ends, in ascending element order.
  auto levelOf = [&](TEntry& e, int32_t r[4]) {
    for (size_t l = 0; l < levels_.size(); ++l) {
      if (!CellRange(levels_[l], e.Box, r)) return -1;
      if (int64_t(r[2] - r[0] + 1) * int64_t(r[3] - r[1] + 1) > kMaxCellsPerElement && l + 1 < levels_.size())
        continue;
      return int(l);
    }
    return -1;
  };
  for (int32_t i = 0; i < count; ++i) {
    TEntry& e = entries_[size_t(i)];
    int32_t r[4];
    const int l = e.Box[0] <= e.Box[2] ? levelOf(e, r) : -1;
    if (l < 0) {
      AddAlways(i, e);
      if (e.Box[0] <= e.Box[2]) {
        e.Outside = true;
        ++outside_;
      }
      continue;
    }
    e.Level = int8_t(l);
    TLevel& level = levels_[size_t(l)];
    for (int32_t cy = r[1]; cy <= r[3]; ++cy)
      for (int32_t cx = r[0]; cx <= r[2]; ++cx) ++level.Start[size_t(cy) * size_t(level.Nx) + size_t(cx)];
  }
  for (TLevel& level : levels_) {
    const size_t cells = level.Start.size() - 1;
    uint32_t sum = 0;
    for (size_t c = 0; c < cells; ++c) {
      sum += level.Start[c];
      level.Start[c] = sum;  // the end of cell c for now
    }
    level.Start[cells] = sum;
    level.Items.assign(sum, -1);
  }
  for (int32_t i = count - 1; i >= 0; --i) {
    TEntry& e = entries_[size_t(i)];
    if (e.Level < 0) continue;
    TLevel& level = levels_[size_t(e.Level)];
    int32_t r[4];
    CellRange(level, e.Box, r);
    for (int32_t cy = r[1]; cy <= r[3]; ++cy)
      for (int32_t cx = r[0]; cx <= r[2]; ++cx)
        level.Items[--level.Start[size_t(cy) * size_t(level.Nx) + size_t(cx)]] = i;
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
  // So are elements placed after the build beyond their cells' runs: lay the runs anew
  // when the overflow has grown large.
  size_t extra = 0;
  for (const TLevel& level : levels_) extra += level.Extra.size();
  if (extra > 1024 + size_t(count) / 4) Rebuild(boxOf, count);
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
    return double(e.Box[0]) <= x1 && double(e.Box[2]) >= x0 && double(e.Box[1]) <= y1 && double(e.Box[3]) >= y0;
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
        const uint32_t cell = uint32_t(cy) * uint32_t(level.Nx) + uint32_t(cx);
        const int32_t* items = level.Items.data();
        const uint32_t begin = level.Start[cell], end = level.Start[cell + 1];
        for (uint32_t k = begin; k < end; ++k) {
          // The entries of a cell lie anywhere in memory: ask for a few ahead while this one is
          // looked at.
          if (k + 6 < end && items[k + 6] >= 0) {
            __builtin_prefetch(&entries_[size_t(items[k + 6])]);
            __builtin_prefetch(&stamp_[size_t(items[k + 6])]);
          }
          const int32_t i = items[k];
          if (i < 0 || stamp_[size_t(i)] == stampNow_) continue;
          stamp_[size_t(i)] = stampNow_;
          if (meets(entries_[size_t(i)])) out.push_back(i);
        }
        if (!level.Extra.empty()) {
          auto it = level.Extra.find(cell);
          if (it != level.Extra.end())
            for (int32_t i : it->second) {
              if (stamp_[size_t(i)] == stampNow_) continue;
              stamp_[size_t(i)] = stampNow_;
              if (meets(entries_[size_t(i)])) out.push_back(i);
            }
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

void TSpatialIndex::Nearest(const TBoxFunction& boxOf, int32_t count, double px, double py, double reach,
                            const TVisitFunction& visit) {
  Update(boxOf, count);
  if (!std::isfinite(px) || !std::isfinite(py) || !(reach >= 0)) return;
  if (stamp_.size() < entries_.size()) stamp_.resize(entries_.size(), 0);
  if (++stampNow_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stampNow_ = 1;
  }
  // One queue of cells (by the distance to the cell) and elements (by the distance to their
  // box): an element's box meets every cell it is kept in, so the cell that holds the box's
  // nearest point is never farther than the box, and it is opened before the element could
  // be due. Cells are taken a little nearer than they are for the rounding of their edges.
  struct TItem {
    double Key;
    int32_t Index;  // element, or cell within Level
    int32_t Level;  // -1 for an element
    bool operator>(const TItem& o) const { return Key > o.Key || (Key == o.Key && Level < o.Level); }
  };
  std::priority_queue<TItem, std::vector<TItem>, std::greater<TItem>> queue;
  auto boxDistance = [&](const TEntry& e) {
    if (e.Box[0] > e.Box[2]) return 0.0;  // no box: could be anywhere
    return BoxDistance(px, py, e.Box[0], e.Box[1], e.Box[2], e.Box[3]);
  };
  auto offer = [&](int32_t i) {
    if (stamp_[size_t(i)] == stampNow_) return;
    stamp_[size_t(i)] = stampNow_;
    const double d = boxDistance(entries_[size_t(i)]);
    if (d <= reach) queue.push({d, i, -1});
  };
  for (int32_t i : always_) offer(i);
  const double slack = 1e-9 * (1.0 + std::fabs(ox_) + std::fabs(oy_) + std::fabs(px) + std::fabs(py));
  for (size_t l = 0; l < levels_.size(); ++l) {
    const TLevel& level = levels_[l];
    const double c = level.Cell;
    const double x0 = px - reach, y0 = py - reach, x1 = px + reach, y1 = py + reach;
    const double q[4] = {std::max(x0, ox_), std::max(y0, oy_), std::min(x1, ox_ + c * level.Nx),
                         std::min(y1, oy_ + c * level.Ny)};
    if (!(q[0] <= q[2] && q[1] <= q[3])) continue;
    const int32_t cx0 = std::clamp(int32_t(std::floor((q[0] - ox_) / c)), 0, level.Nx - 1);
    const int32_t cy0 = std::clamp(int32_t(std::floor((q[1] - oy_) / c)), 0, level.Ny - 1);
    const int32_t cx1 = std::clamp(int32_t(std::floor((q[2] - ox_) / c)), 0, level.Nx - 1);
    const int32_t cy1 = std::clamp(int32_t(std::floor((q[3] - oy_) / c)), 0, level.Ny - 1);
    const double grow = c * 1e-6 + slack;
    for (int32_t cy = cy0; cy <= cy1; ++cy)
      for (int32_t cx = cx0; cx <= cx1; ++cx) {
        const double d = BoxDistance(px, py, ox_ + c * cx - grow, oy_ + c * cy - grow, ox_ + c * (cx + 1) + grow,
                                     oy_ + c * (cy + 1) + grow);
        if (d <= reach) {
          const auto cell = uint32_t(cy * level.Nx + cx);
          queue.push({d, int32_t(cell), int32_t(l)});
          // The entries of the cell's elements lie anywhere in memory: asked for now, all
          // cells at once, they arrive together instead of one after the other as each cell
          // is opened.
          const int32_t* items = level.Items.data();
          for (uint32_t k = level.Start[cell], end = level.Start[cell + 1]; k < end; ++k)
            if (items[k] >= 0) {
              __builtin_prefetch(&entries_[size_t(items[k])]);
              __builtin_prefetch(&stamp_[size_t(items[k])]);
            }
        }
      }
  }
  while (!queue.empty()) {
    const TItem top = queue.top();
    if (top.Key > reach) break;
    queue.pop();
    if (top.Level < 0) {
      reach = visit(top.Index, top.Key);
      continue;
    }
    ForEachInCell(levels_[size_t(top.Level)], uint32_t(top.Index), offer);
  }
}
