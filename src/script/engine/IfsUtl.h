#pragma once
// Small utilities the whole script engine shares: the pointer list, the string list, the
// identifier hash, ASCII case folding, word splitting, padding, the real reader and the
// 4-byte integer packing of encoded headers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// An ordered list of untyped pointers that owns none of them. Its growth rule (32 more slots
// when full, a re-allocation to fit after 129 changes) keeps long-lived tables compact.
class TIfList {
 public:
  TIfList();
  virtual ~TIfList();
  TIfList(const TIfList&) = delete;
  TIfList& operator=(const TIfList&) = delete;

  uint32_t Count() const { return count_; }
  uint32_t Capacity() const { return capacity_; }
  // nil when the index is not below Count (a negative index wraps and gives nil too).
  void* GetItem(uint32_t index) const { return index < count_ ? items_[index] : nullptr; }
  void SetItem(uint32_t index, void* p) {
    if (index < count_) items_[index] = p;
    ++version_;
  }
  void Add(void* p);
  void AddBlock(void* const* block, uint32_t n);
  void Insert(void* p, uint32_t index);
  void Delete(uint32_t index);
  // Add without the call: a stack's push.
  void AddLast(void* p) {
    ++version_;
    if (count_ == capacity_) Grow(capacity_ + 32);
    items_[count_++] = p;
    if (++changes_ >= 129) Recreate();
  }
  // Delete(Count() - 1) without the call: a stack's pop.
  void DeleteLast() {
    if (count_ == 0) return;
    ++version_;
    --count_;
    if (++changes_ >= 129) Recreate();
  }
  // Deletes the items from `count` on as one change (an array shrunk: one Delete at a time
  // re-allocated the list every 129 items, quadratic in the items taken off); the list is
  // re-allocated to fit where it is left a quarter full or less.
  void DeleteTail(uint32_t count);
  void Remove(void* p);
  virtual void Clear();
  void Recreate();
  void* const* Data() const { return items_; }
  // Grows by one with every Add and every SetItem, Delete, DeleteTail, Clear or AddBlock, and by two with
  // an Insert: an index kept beside the list sees whether only appends happened since.
  uint64_t Version() const { return version_; }
  // The names a routine's frame holds, as one number the engine gives each distinct list of
  // names (0 for none): two frames of the same nonzero shape hold the same names in the same
  // places. It lapses with any change of the list, as its version moves on.
  uint32_t Shape() const { return shapeAt_ == version_ ? shape_ : 0; }
  void SetShape(uint32_t shape) {
    shape_ = shape;
    shapeAt_ = version_;
  }

 private:
  void Grow(uint32_t newCapacity);
  void Changed();

  void** items_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t changes_ = 0;
  uint32_t shape_ = 0;
  uint64_t version_ = 0;
  uint64_t shapeAt_ = ~0ull;
};

// Items for the end of a list, added as one block when Flush is called or the appender goes
// (an exception leaving early included, so what was made is kept as one Add at a time kept it).
// A long array grown one Add at a time is copied over and over by the list's growth rule; one
// block grows it once. Room for `expect` items is made first, so Add itself cannot throw.
class TIfListAppender {
 public:
  TIfListAppender(TIfList* list, uint32_t expect) : list_(list) { items_.reserve(expect); }
  ~TIfListAppender() { Flush(); }
  TIfListAppender(const TIfListAppender&) = delete;
  TIfListAppender& operator=(const TIfListAppender&) = delete;
  void Add(void* p) { items_.push_back(p); }
  size_t Pending() const { return items_.size(); }
  void Flush() {
    if (!items_.empty()) list_->AddBlock(items_.data(), static_cast<uint32_t>(items_.size()));
    items_.clear();
  }

 private:
  TIfList* list_;
  std::vector<void*> items_;
};

// An ordered list of owned strings (the engine's own, not the script class of that name).
class StringList {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
  std::string GetItem(uint32_t i) const { return i < items_.size() ? items_[i] : std::string(); }
  // The item itself, nil past the end: read where it lies instead of copied.
  const std::string* ItemAt(uint32_t i) const { return i < items_.size() ? &items_[i] : nullptr; }
  void SetItem(uint32_t i, std::string s) {
    if (i < items_.size()) items_[i] = std::move(s);
  }
  void Add(std::string s) { items_.push_back(std::move(s)); }
  void Delete(uint32_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + i);
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::string> items_;
};

// Rotate left by 7, add the byte; every name table compares this before the name.
inline uint32_t MKHash(std::string_view s) {
  uint32_t h = 0;
  for (unsigned char c : s) h = ((h << 7) | (h >> 25)) + c;
  return h;
}

// ASCII folding only: bytes of 0x80 and above (and so double-byte characters' lead bytes)
// stay as they are.
std::string FastUpperCase(std::string_view s);
std::string FastLowerCase(std::string_view s);
// The letters of `s` from `start` on folded in place as FastUpperCase (or FastLowerCase) folds
// that part of the text given alone.
void FoldLettersFrom(std::string& s, size_t start, bool upper);

// First word before a blank (0x20 only); RFw removes it with the blanks after it; Rs removes
// the blanks at the front.
std::string Fw(std::string_view s);
void RFw(std::string& s);
void Rs(std::string& s);

std::string Padl(std::string_view s, size_t n);
std::string Padr(std::string_view s, size_t n);
std::string Padz(std::string_view s, size_t n);

// The decimal real s ("." whatever the locale, optional fraction and exponent, a sign allowed
// after the exponent letter); -1.0 when s is not wholly such a number.
long double StrToReal(std::string_view s);

// The four bytes of i, least significant first, and back (0 when fewer than four bytes).
std::string mi2s(uint32_t i);
int32_t ms2i(std::string_view s);

}  // namespace script
