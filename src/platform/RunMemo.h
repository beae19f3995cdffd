#pragma once
// RunMemo: runs of values (doubles unless told otherwise) kept under a key of a few 64-bit
// words, for drawing code that computes the same runs again and again (the sines and cosines
// of the angles an arc or an ellipse is drawn along, the pixels of a recurring outline). One
// flat table with the keys inline and one pool for the values: a look-up costs a hash and,
// mostly, one probe. When the pool or the table is full, all is forgotten at once and filled
// again.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

template <int Words, class Value = double>
class RunMemo {
 public:
  struct Key {
    uint64_t w[Words];
    // Word by word: a call of the library's memcmp for a few words costs more than the probe.
    bool operator==(const Key& o) const {
      uint64_t diff = 0;
      for (int i = 0; i < Words; ++i) diff |= w[i] ^ o.w[i];
      return diff == 0;
    }
  };
  // A run: `count` values from `data`; valid until the next Add.
  struct Run {
    const Value* data = nullptr;
    size_t count = 0;
  };

  // maxValues: the pool's size in values; tableSize: the number of keys the table has room
  // for (a power of two; it is refilled when three quarters are used). ("slots" would be a
  // macro wherever Qt's headers come first.)
  explicit RunMemo(size_t maxValues, size_t tableSize = 16384) : maxValues_(maxValues), slots_(tableSize) {}

  // The run kept under the key; data is null when there is none.
  Run Find(const Key& k) const {
    if (table_.empty()) return {};
    const size_t mask = table_.size() - 1;
    for (size_t i = Hash(k) & mask;; i = (i + 1) & mask) {
      const Slot& s = table_[i];
      if (!s.used) return {};
      if (s.key == k) return At(s);
    }
  }

  // Keeps the values under the key (which must not be kept yet) and answers the kept run.
  Run Add(const Key& k, const std::vector<Value>& values) {
    Value* room = AddRoom(k, values.size());
    if (!values.empty()) std::memcpy(room, values.data(), values.size() * sizeof(Value));
    return Last();
  }

  // Room for `count` values kept under the key (which must not be kept yet), for the caller
  // to write before anything else is asked of the memo: a run made straight into the pool.
  Value* AddRoom(const Key& k, size_t count) {
    if (poolSize_ + count > maxValues_ || (used_ + 1) * 4 > slots_ * 3) Forget();
    // The table starts small and doubles up to its full size as keys come: a memo that keeps
    // a few runs (the first shape drawn after the start) costs a few pages, not the whole
    // table cleared at once.
    if ((used_ + 1) * 4 > table_.size() * 3) Grow();
    const size_t mask = table_.size() - 1;
    size_t i = Hash(k) & mask;
    while (table_[i].used) i = (i + 1) & mask;
    Slot& s = table_[i];
    s.used = true;
    s.key = k;
    s.start = poolSize_;
    s.count = count;
    ++used_;
    last_ = i;
    if (poolSize_ + count > poolRoom_) {
      // Not cleared first: every value is written by the caller before it is read. Taken at
      // its full size at once (pages untouched cost nothing), so that it is never copied
      // while a redraw fills it and keeps its size after Forget.
      const size_t room = std::max(maxValues_, poolSize_ + count);
      std::unique_ptr<Value[]> bigger(new Value[room]);
      if (poolSize_) std::memcpy(bigger.get(), pool_.get(), poolSize_ * sizeof(Value));
      pool_ = std::move(bigger);
      poolRoom_ = room;
    }
    poolSize_ += count;
    return pool_.get() + s.start;
  }
  // Whether AddRoom(_, count) would forget the runs kept (or move them): runs handed to
  // another thread must be done with first.
  bool AddWouldDrop(size_t count) const {
    return poolSize_ + count > maxValues_ || (used_ + 1) * 4 > slots_ * 3 || (poolSize_ && poolSize_ + count > poolRoom_);
  }
  // The run AddRoom made last.
  Run Last() const { return At(table_[last_]); }

  void Forget() {
    for (Slot& s : table_) s.used = false;
    poolSize_ = 0;
    used_ = 0;
  }

  // The bits of a double, for a key: equal bits, equal results.
  static uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }

 private:
  struct Slot {
    Key key;
    size_t start = 0, count = 0;
    bool used = false;
  };
  // The table at twice its size (its first size when empty, never beyond slots_), every key
  // kept where it now belongs.
  void Grow() {
    const size_t size = table_.empty() ? std::min<size_t>(slots_, 256) : std::min(slots_, table_.size() * 2);
    if (size == table_.size()) return;
    std::vector<Slot> old(size);
    old.swap(table_);
    for (const Slot& s : old) {
      if (!s.used) continue;
      size_t i = Hash(s.key) & (size - 1);
      while (table_[i].used) i = (i + 1) & (size - 1);
      table_[i] = s;
    }
  }
  Run At(const Slot& s) const {
    static const Value kEmpty{};  // an empty run is found too
    return {s.count ? pool_.get() + s.start : &kEmpty, s.count};
  }
  // splitmix64's finaliser over the words: the bits of doubles lie mostly in their upper half,
  // and every one of them must reach the slot index.
  static uint64_t Hash(const Key& k) {
    uint64_t h = 0;
    for (uint64_t w : k.w) {
      uint64_t x = h ^ w;
      x += 0x9E3779B97F4A7C15ull;
      x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
      x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
      h = x ^ (x >> 31);
    }
    return h;
  }

  size_t maxValues_, slots_;
  std::vector<Slot> table_;
  std::unique_ptr<Value[]> pool_;
  size_t poolSize_ = 0, poolRoom_ = 0;
  size_t used_ = 0;
  size_t last_ = 0;
};

}  // namespace platform
