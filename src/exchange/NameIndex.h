#pragma once
// An index of names kept in an array of the caller's: the position of a name, found through
// one flat table of (hash, position) pairs with linear probing. A name costs eight bytes of
// table and no allocation of its own, and a search touches the names only where the hashes
// agree. Layer tables of drawings run to a million names; a map with one node per name
// spends more time allocating, freeing and missing the cache than reading the file.
//
//   TNameIndex index;                       // names_ is the caller's std::vector<std::string>
//   const auto at = [&](int32_t p) -> std::string_view { return names_[size_t(p)]; };
//   size_t hash;
//   int32_t p = index.Find(name, at, hash);
//   if (p < 0) { names_.push_back(name); index.Add(hash, int32_t(names_.size() - 1)); }
//
// Positions are the caller's (0 and up); a name is added once (Find first). Growing the table
// may throw std::bad_alloc, and the index is then as it was.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TNameIndex {
 public:
  static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }

  // The position of the name, -1 when it is absent; `hash` is set to the name's hash for an
  // Add that follows. `nameAt(position)` gives the name at a position.
  template <typename NameAt>
  int32_t Find(std::string_view name, NameAt&& nameAt, size_t& hash) const {
    hash = Hash(name);
    if (slots_.empty()) return -1;
    const uint32_t tag = Tag(hash);
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.position < 0) return -1;
      if (s.tag == tag && nameAt(s.position) == name) return s.position;
    }
  }

  // Records the position of a name of that hash (from Find).
  void Add(size_t hash, int32_t position) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(count_ + 1);
    Put(Tag(hash), hash, position);
    ++count_;
  }

  // Makes room for that many names in all without growing again.
  void Reserve(size_t names) {
    if (names * 2 > slots_.size()) Grow(names);
  }

  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    mask_ = 0;
    count_ = 0;
  }

  size_t Size() const { return count_; }

 private:
  struct Slot {
    uint32_t tag = 0;      // the low half of the hash (whole hashes are not kept)
    int32_t position = -1;  // -1: empty
  };
  static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(hash); }

  void Put(uint32_t tag, size_t hash, int32_t position) {
    size_t i = hash & mask_;
    while (slots_[i].position >= 0) i = (i + 1) & mask_;
    slots_[i] = {tag, position};
  }

  // A table of at least twice `names` slots (a power of two), every name put in again. The
  // slot of a name depends on its hash, of which only the tag is kept: the tag's bits are
  // the hash's low bits, and the table never has more slots than a tag has bits.
  void Grow(size_t names) {
    size_t size = 16;
    while (size < names * 2) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    mask_ = size - 1;
    for (const Slot& s : old)
      if (s.position >= 0) Put(s.tag, s.tag, s.position);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};
