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
// Grids are loose: an element lives in one cell only, the one that holds the centre of its
// box, on the finest level whose cells are at least as wide and tall as the box; so its box
// lies within its cell widened by half a cell on every side, a query widens its box by that
// much, and no element is met twice (no visit marks to keep).
//
// Memory: an element costs one 32-bit word (its cell and three flags) and one slot of 20 bytes
// in its cell: the box in floats rounded outwards and the element's number with the shape its
// box fixes (a line's segment, a circle), so that a query or the nearest-first walk measures
// boxes and shapes in the cells' own runs without looking elsewhere.
// All levels' cells keep their slots in one array with an offset per cell (elements placed
// after the last full build go to a small overflow beside it); the build sorts the slots
// into their cells in place, so no second copy of the boxes is ever held.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class TSpatialIndex {
 public:
  // What a box function says of element i: it has no box (kNoBox, 0, as false), it has the
  // box it wrote (min x, min y, max x, max y) and nothing more is known (kBox, 1, as true),
  // or it lies on or within a shape its box fixes: the segment from the box's lower left to
  // its upper right corner (kRisingSegment) or from its upper left to its lower right
  // (kFallingSegment), the circle inscribed in the box (kCircle: the box a square) or the
  // disk inscribed in it (kDisk). The nearest-first walk takes the distance to that shape,
  // which is never less than the distance to the box, as the element's order.
  static constexpr int kNoBox = 0, kBox = 1, kRisingSegment = 2, kFallingSegment = 3, kCircle = 4, kDisk = 5;
  using TBoxFunction = std::function<int(int32_t index, double box[4])>;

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
  // box (0 for one without a box), or to the shape the box function named, as long as that
  // distance is at most `reach`; visit(i, d) returns the reach from then on (never more than
  // before: it may shrink it once it knows enough). Each element is visited at most once;
  // every element whose box (shape) lies within the final reach is visited. A shape is kept
  // in floats, as the box is: its distance is taken less a margin for their rounding (about
  // 5e-7 of the largest coordinate), so that it is never more than the distance to the
  // shape the box function meant.
  using TVisitFunction = std::function<double(int32_t index, double boxDistance)>;
  // `records` (with `recordBytes` each), when given, are the caller's records of the elements:
  // the walk asks the memory for an element's record as soon as its box is within reach, so
  // that it has arrived when the visitor reads it.
  void Nearest(const TBoxFunction& boxOf, int32_t count, double px, double py, double reach,
               const TVisitFunction& visit, const void* records = nullptr, size_t recordBytes = 0);

  // A box function that several threads may call at once: the shape code (kNoBox ...) of
  // element i with its box, or -1 when only the box function of the query knows it (that
  // one is then asked on the query's thread). Where it answers it must answer exactly as the
  // query's function does. Installed, a full rebuild of a large drawing takes the boxes it
  // knows on a few helper threads beside the query's (joined before the rebuild returns);
  // the index is the same as when every box is taken on the query's thread, which is what
  // nullptr (the default) does. The function must stay alive while it is installed.
  using TSharedBoxFunction = std::function<int(int32_t index, double box[4])>;
  void ShareBoxes(const TSharedBoxFunction* shared) { shared_ = shared; }
  // A full rebuild of at least this many elements (kSharedMinElements unless set) takes the
  // shared boxes, the elements' cells and the sorting into cells on helper threads as well;
  // below it one thread does it all. Either way the index is the same: tests set 0 (helpers
  // for every size) and SIZE_MAX (never) to compare them.
  void SetThreadedFrom(size_t elements) { threadedFrom_ = elements; }

  // Whether the nearest walk first tells the boxes beyond its reach in floats, four numbers
  // at once (on by default where the processor has them); the boxes offered are the same
  // either way: tests turn it off to compare.
  void SetFloatPrefilter(bool on) { floatPrefilter_ = on; }

  // For tests: everything a query reads (words, cells, slots with their shapes, in order).
  std::vector<uint32_t> Content() const;

  // For tests and benchmarks: the number of full rebuilds so far, and whether element i is
  // answered by every query.
  int64_t Rebuilds() const { return rebuilds_; }
  bool InAlwaysList(int32_t index) const;
  // The bytes the index holds (its arrays' room), for benchmarks.
  size_t MemoryBytes() const;

 private:
  // One element in a cell: its box rounded outwards to floats (empty, Box[0] > Box[2], when
  // it has none) and its reference: kFreed for a slot freed by a removal; else, when its top
  // bit is set, the element's shape in the next three bits and its number in the 28 below
  // (numbers too large for that keep no shape), or else the element's number alone.
  struct TSlot {
    float Box[4];
    uint32_t Ref;
  };
  static constexpr uint32_t kFreed = 0xFFFFFFFFu;
  static constexpr uint32_t kShaped = 0x80000000u;
  static constexpr uint32_t kShapedIndexBits = 0x0FFFFFFFu;
  static uint32_t MakeRef(int32_t index, int shape) {
    if (shape > kBox && shape <= kDisk && uint32_t(index) < kShapedIndexBits)
      return kShaped | (uint32_t(shape) << 28) | uint32_t(index);
    return uint32_t(index);
  }
  static int32_t RefIndex(uint32_t ref) { return int32_t((ref & kShaped) ? (ref & kShapedIndexBits) : ref); }
  static int RefShape(uint32_t ref) { return (ref & kShaped) ? int((ref >> 28) & 7u) : kBox; }
  struct TLevel {
    double Cell = 1;
    int32_t Nx = 0, Ny = 0;
    uint32_t Base = 0;  // the number of this level's first cell among all levels' cells
  };
  // An element's word: the cell it is in (among all levels' cells; kNoCell when none), and
  // whether it is marked, answered by every query, and there only because it left the grid.
  static constexpr uint32_t kCellBits = 0x07FFFFFFu;
  static constexpr uint32_t kNoCell = kCellBits;
  static constexpr uint32_t kDirty = 1u << 27;
  static constexpr uint32_t kAlways = 1u << 28;
  static constexpr uint32_t kOutside = 1u << 29;

  void Rebuild(const TBoxFunction& boxOf, int32_t count);
  // Takes element i's box and shape; false when it has none (the slot's box is then empty).
  static bool TakeBox(int32_t index, const TBoxFunction& boxOf, TSlot& slot);
  // The slot of a box and shape code a box function gave; false when it keeps no box.
  static bool KeepBox(int32_t index, int shape, double b[4], TSlot& slot);
  // Fills slots_ with the boxes of [0, n), on helper threads where shared_ knows them; also
  // the extent of the boxes and how many there are.
  void TakeBoxesShared(const TBoxFunction& boxOf, size_t n, double extent[4], int64_t& finite);
  static constexpr size_t kSharedMinElements = 65536;
  static constexpr size_t kSharedHelpers = 3;
  const TSharedBoxFunction* shared_ = nullptr;
  size_t threadedFrom_ = kSharedMinElements;
  // The helper threads a full rebuild of n elements takes beside its own (0: none).
  size_t HelpersFor(size_t n) const;
  // Each slot's bucket in keys (its cell, or `cells` for an element every query answers),
  // each bucket's count in start_, and outside_: on helper threads too for many elements.
  void FindCells(size_t n, uint32_t cells, uint32_t* keys);
  // The distance from (px, py) to the shape slot s keeps (less the rounding of its floats),
  // at most its distance from the element; 0 for a slot that keeps only a box.
  static double ShapeDistance(const TSlot& s, double px, double py);
  // The cell (among all levels' cells) a box belongs in, or kNoCell when it lies outside
  // the grid or is wider than the widest cells.
  uint32_t CellOf(const float box[4]) const;
  void Place(int32_t index, const TBoxFunction& boxOf);
  void Remove(int32_t index);
  void AddAlways(const TSlot& slot, bool outside);
  // The cells of a level whose widened extent may meet [x0, x1] x [y0, y1]; false: none.
  bool CellsNear(const TLevel& level, double x0, double y0, double x1, double y1, int32_t range[4]) const;
  template <class F>
  void ForEachInCell(uint32_t cell, F&& f) const;

  std::vector<uint32_t> entries_;
  std::vector<int32_t> dirty_;
  bool allDirty_ = true;
  // The grids: one origin, and per level a cell size and dimensions; each cell's slots are
  // slots_[start_[c] .. start_[c + 1]) and whatever extra_ holds for it.
  double ox_ = 0, oy_ = 0;
  std::vector<TLevel> levels_;
  std::vector<uint32_t> start_;
  std::vector<TSlot> slots_;
  std::unordered_map<uint32_t, std::vector<TSlot>> extra_;
  size_t extraSlots_ = 0;
  // Elements every query answers: no finite box, or outside the grid that was laid at the
  // last rebuild (or wider than its widest cells); and where each of them is in always_.
  std::vector<TSlot> always_;
  std::unordered_map<int32_t, int32_t> alwaysAt_;
  int32_t outside_ = 0;  // how many of always_ are there only because they left the grid
  // The walk's cells and buckets of elements by distance, kept between walks so that a
  // mouse move allocates nothing.
  struct TItem {
    double Key;
    int32_t Index;  // element, or cell
    bool Cell;
  };
  static constexpr int kBuckets = 64;
  static constexpr size_t kBucketRoom = 64, kQueueRoom = 256;
  std::vector<TItem> queue_;
  std::vector<std::vector<TItem>> buckets_;
  int64_t rebuilds_ = 0;
  bool floatPrefilter_ = true;
};
