#pragma once
// Uniform grids over the bounding boxes of a document's elements: which elements may lie
// within a box of the world, without looking at every element. The grids are levels of one
// extent, each with cells twice the size of the one below; an element lives in the finest
// level where its box covers at most four cells, so a query looks at a few cells of each
// level whatever the mix of small and large elements. The hover search, snapping and
// the repaint of what an erase uncovers ask it; later range selection, trimming and the
// duplicate search do too.
//
// The index is lazy: a change to an element only marks it (Touch); the boxes of the marked
// elements are taken anew at the next query, so an element may be changed many times between
// two mouse moves at the cost of one box. A query answers a superset of the elements whose box
// meets the query box (never fewer), in ascending element order; the caller filters and
// measures them. Elements without a finite box (damaged geometry, kinds whose box is unknown)
// are answered by every query.
//
// Memory: an element costs a box in floats rounded outwards, its level and two flags (24
// bytes), its stamp, and one slot per cell it covers; each level keeps its cells' elements in
// one array with an offset per cell (elements placed after the last full build go to a small
// overflow beside it), so there is no allocation per cell.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class TSpatialIndex {
 public:
  // The box of element i (min x, min y, max x, max y); false when it has none.
  using TBoxFunction = std::function<bool(int32_t index, double box[4])>;

  // Forgets everything (the document was emptied).
  void Clear();
  // Element i is new or its geometry may have changed.
  void Touch(int32_t index);
  // Elements [from, to) are new or may have changed (a reader appended them).
  void TouchRange(int32_t from, int32_t to);
  // Every element may have changed (a file was read, the boxes' context changed).
  void TouchAll();
  // The elements of [0, count) whose box may meet [x0, x1] x [y0, y1], ascending.
  void Query(const TBoxFunction& boxOf, int32_t count, double x0, double y0, double x1, double y1,
             std::vector<int32_t>& out);
  // Brings every box up to date now (a query does it by itself).
  void Update(const TBoxFunction& boxOf, int32_t count);
  // Visits elements of [0, count) in ascending order of the distance from (px, py) to their
  // box (0 for one without a box), as long as that distance is at most `reach`; visit(i, d)
  // returns the reach from then on (never more than before: it may shrink it once it knows
  // enough). Each element is
  // visited at most once; every element whose box lies within the final reach is visited.
  using TVisitFunction = std::function<double(int32_t index, double boxDistance)>;
  void Nearest(const TBoxFunction& boxOf, int32_t count, double px, double py, double reach,
               const TVisitFunction& visit);

  // For tests and benchmarks: the number of full rebuilds so far, and whether element i is
  // answered by every query.
  int64_t Rebuilds() const { return rebuilds_; }
  bool InAlwaysList(int32_t index) const;
  // The bytes the index holds (its arrays' room), for benchmarks.
  size_t MemoryBytes() const;

 private:
  struct TEntry {
    // The box rounded outwards to floats; empty (Box[0] > Box[2]) when it has none. The cells
    // an element is in follow from this box and its level, so they are not kept.
    float Box[4] = {1, 1, 0, 0};
    int32_t AlwaysSlot = -1;  // position in always_, or -1
    int8_t Level = -1;        // the grid level its cells are in, or -1
    bool Dirty = true;
    bool Outside = false;     // in always_ only because its box left the grid
  };
  struct TLevel {
    double Cell = 1;
    int32_t Nx = 0, Ny = 0;
    // Cell c holds Items[Start[c] .. Start[c + 1]), where -1 marks a slot freed by a removal,
    // and whatever Extra holds for it (placed after the build when its slots were full).
    std::vector<uint32_t> Start;
    std::vector<int32_t> Items;
    std::unordered_map<uint32_t, std::vector<int32_t>> Extra;
  };
  void Rebuild(const TBoxFunction& boxOf, int32_t count);
  void Place(int32_t index, TEntry& e, const TBoxFunction& boxOf);
  // Puts an element with a finite box into its level's cells, or into always_ when the box
  // lies outside the grid.
  void PlaceInGrid(int32_t index, TEntry& e);
  void Remove(int32_t index, TEntry& e);
  void AddAlways(int32_t index, TEntry& e);
  bool CellRange(const TLevel& level, const float box[4], int32_t range[4]) const;
  // Whether the finite box b was kept (as floats rounded outwards) in e.
  static bool StoreBox(TEntry& e, const double b[4]);
  template <class F>
  void ForEachInCell(const TLevel& level, uint32_t cell, F&& f) const;

  std::vector<TEntry> entries_;
  std::vector<int32_t> dirty_;
  bool allDirty_ = true;
  // The grids: one origin, and per level a cell size, dimensions and each cell's elements.
  double ox_ = 0, oy_ = 0;
  std::vector<TLevel> levels_;
  // Elements every query answers: no finite box, a box over too many cells, or outside the
  // grid that was laid at the last rebuild.
  std::vector<int32_t> always_;
  int32_t outside_ = 0;  // how many of always_ are there only because they left the grid
  // Query bookkeeping: a stamp per element so an element in several cells is answered once.
  std::vector<uint32_t> stamp_;
  uint32_t stampNow_ = 0;
  int64_t rebuilds_ = 0;
};
