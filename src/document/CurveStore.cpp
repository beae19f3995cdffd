#include "document/CurveStore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

void TCurveStore::clear() noexcept {
  blocks_.clear();
  points_.clear();
}

namespace {

// Room for `more` entries past the used ones; a store that is already full grows by half
// again at least, so that taking room for one block at a time moves the blocks seldom.
template <class V>
void MakeRoom(V& v, size_t more, size_t limit) {
  if (more > limit - std::min(v.size(), limit)) throw std::length_error("curve store");
  const size_t wanted = v.size() + more;
  if (wanted <= v.capacity()) return;
  v.reserve(std::max(wanted, std::min(limit, v.capacity() + v.capacity() / 2)));
}

}  // namespace

void TCurveStore::reserve(size_t blocks, size_t points) {
  // Block numbers are 32-bit, as the elements keep them.
  MakeRoom(blocks_, blocks, size_t(INT32_MAX));
  MakeRoom(points_, points, points_.max_size());
}

int32_t TCurveStore::Add(const tgDPoint* points, int32_t n) {
  n = std::clamp(n, 0, kMaxPoints);
  if (!points) n = 0;
  // The points may be another block's: kept by their place in the row while it grows.
  const std::less<const tgDPoint*> before;
  const bool own = n > 0 && !before(points, points_.data()) && before(points, points_.data() + points_.size());
  const size_t from = own ? size_t(points - points_.data()) : 0;
  reserve(1, size_t(n));
  if (own) points = points_.data() + from;
  const size_t at = points_.size();
  points_.resize(at + size_t(n));  // neither this nor the push throws after the reserve
  std::copy_n(points, n, points_.data() + at);
  blocks_.push_back(Block{at, n});
  return int32_t(blocks_.size() - 1);
}

const tgDPoint* TCurveStore::First(size_t b, int32_t n, tgP100& spare) const noexcept {
  const Block& e = blocks_[b];
  if (n <= e.held) return points_.data() + e.at;
  spare = Whole(b);
  return spare.P;
}

tgP100 TCurveStore::Whole(size_t b) const noexcept {
  tgP100 out{};
  const Block& e = blocks_[b];
  if (e.held > 0) std::memcpy(out.P, points_.data() + e.at, sizeof(tgDPoint) * size_t(e.held));
  return out;
}

void TCurveStore::SetPoint(size_t b, int32_t k, const tgDPoint& p) {
  if (k < 0 || k >= kMaxPoints) return;
  Block& e = blocks_[b];
  if (k >= e.held) {
    if (e.at + size_t(e.held) == points_.size()) {
      // The last block of the row grows where it is.
      points_.resize(e.at + size_t(k) + 1);
    } else {
      // Any other moves to the end of the row; its old points stay unused there (blocks are
      // seldom changed in place: an edit gives a curve a new block).
      const size_t at = points_.size();
      reserve(0, size_t(k) + 1);
      points_.resize(at + size_t(k) + 1);
      std::copy_n(points_.begin() + std::ptrdiff_t(e.at), e.held, points_.begin() + std::ptrdiff_t(at));
      e.at = at;
    }
    e.held = k + 1;
  }
  points_[e.at + size_t(k)] = p;
}

void TCurveStore::Extend(size_t blocks, size_t points) {
  reserve(blocks, points);
  const size_t oldBlocks = blocks_.size();
  blocks_.resize(oldBlocks + blocks);  // neither throws after the reserve
  points_.resize(points_.size() + points);
}

void TCurveStore::Truncate(size_t blocks, size_t points) noexcept {
  if (blocks < blocks_.size()) blocks_.resize(blocks);
  if (points < points_.size()) points_.resize(points);
}
