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
#include <cstdint>
#include <functional>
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

  // For tests and benchmarks: the number of full rebuilds so far, and whether element i is
  // answered by every query.
  int64_t Rebuilds() const { return rebuilds_; }
  bool InAlwaysList(int32_t index) const;

 private:
  struct TEntry {
    double Box[4] = {0, 0, 0, 0};
    int32_t Cells[4] = {0, 0, -1, -1};  // cell range cx0, cy0, cx1, cy1; empty when cx1 < cx0
    int32_t AlwaysSlot = -1;           // position in always_, or -1
    int8_t Level = -1;                 // the grid level its cells are in, or -1
    bool Dirty = true;
  };
  struct TLevel {
    double Cell = 1;
    int32_t Nx = 0, Ny = 0;
    std::vector<std::vector<int32_t>> Cells;
  };
  void Rebuild(const TBoxFunction& boxOf, int32_t count);
  void Place(int32_t index, TEntry& e, const TBoxFunction& boxOf);
  // Puts an element with a finite box into its level's cells, or into always_ when the box
  // lies outside the grid.
  void PlaceInGrid(int32_t index, TEntry& e);
  void Remove(int32_t index, TEntry& e);
  void AddAlways(int32_t index, TEntry& e);
  bool CellRange(const TLevel& level, const double box[4], int32_t range[4]) const;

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
