#pragma once
// The pass points of the document's curves: one block per curve, numbered from 0 in the
// order they were made, never removed or reused (a curve element keeps its block's number).
//
// A block is a curve's up to 100 points, as many as the element counts; the points past
// the ones it holds read as zero. Each block takes the room of the points it holds, not of
// 100: a drawing of many short curves would otherwise be mostly empty blocks. The points of
// all blocks lie in one array, so a pointer into a block (Data, First) holds only until the
// next block is added or grown.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/Records.h"

class TCurveStore {
 public:
  // The most points a block holds (and a curve element counts).
  static constexpr int32_t kMaxPoints = 100;

  size_t size() const noexcept { return blocks_.size(); }
  bool empty() const noexcept { return blocks_.empty(); }
  // Every block gone (the room stays for the next drawing).
  void clear() noexcept;
  // Room for that many more blocks holding that many points in all, taken in one step each
  // (throws as a vector's reserve does).
  void reserve(size_t blocks, size_t points = 0);

  // A new block holding the first n of `points` (n clamped to 0..100; no points with null):
  // its number. Throws as a vector's growth does, leaving the store as it was.
  int32_t Add(const tgDPoint* points, int32_t n);
  int32_t Add(const tgP100& b, int32_t n) { return Add(b.P, n); }

  // The points block b holds (b in range, as every reader checks first) and where they lie.
  int32_t Held(size_t b) const noexcept { return blocks_[b].held; }
  const tgDPoint* Data(size_t b) const noexcept { return points_.data() + blocks_[b].at; }
  // Point k (0..99) of block b: zero past the points it holds.
  tgDPoint Point(size_t b, int32_t k) const noexcept {
    const Block& e = blocks_[b];
    return k >= 0 && k < e.held ? points_[e.at + size_t(k)] : tgDPoint{0, 0};
  }
  // The first n points of block b (n clamped to 0..100) in a row: where the block holds
  // them, or, for a count beyond them (a damaged element), copied into `spare` with zeros
  // after the points held.
  const tgDPoint* First(size_t b, int32_t n, tgP100& spare) const noexcept;
  // The whole block: its 100 points, zero past the points held.
  tgP100 Whole(size_t b) const noexcept;

  // Sets point k (0..99) of block b, the block growing to hold it (zeros between). Throws
  // as a vector's growth does, leaving the store as it was.
  void SetPoint(size_t b, int32_t k, const tgDPoint& p);

  // For a reader that fills blocks from several threads at once. The points of all blocks
  // lie in one row of PointCount() points. Extend adds `blocks` empty blocks and room for
  // `points` more points (zero) at the end of the row; each thread then writes the points
  // of its own blocks through Room and settles each block with Settle (blocks and points of
  // other threads untouched). Truncate drops the blocks from `blocks` on and the points from
  // `points` on (the room of blocks not filled).
  size_t PointCount() const noexcept { return points_.size(); }
  void Extend(size_t blocks, size_t points);
  tgDPoint* Room(size_t at) noexcept { return points_.data() + at; }
  void Settle(size_t b, size_t at, int32_t n) noexcept { blocks_[b] = Block{at, n}; }
  void Truncate(size_t blocks, size_t points) noexcept;

 private:
  struct Block {
    size_t at = 0;     // its first point in points_
    int32_t held = 0;  // the points it holds (0..100), which are also all its room
  };
  std::vector<Block> blocks_;
  std::vector<tgDPoint> points_;
};
