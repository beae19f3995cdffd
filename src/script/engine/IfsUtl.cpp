#include "script/engine/IfsUtl.h"

#include "platform/Cp932.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace script {

namespace {

uint32_t RoundUp32(uint32_t n) { return (n + 31u) & ~31u; }

}  // namespace

TIfList::TIfList() { Grow(16); }

TIfList::~TIfList() { std::free(items_); }

// The capacity rule (32 more when full, fitted again every 129 changes) means a list grown by
// one item at a time is re-allocated every few dozen items. realloc keeps that cheap: a large
// block is moved by remapping its pages rather than copied, and a block fitted to the size it
// already has is left where it is, so an array grown by one element a pass stays linear.
void TIfList::Grow(uint32_t newCapacity) {
  if (items_ && newCapacity == capacity_) return;
  void** fresh = static_cast<void**>(std::realloc(items_, sizeof(void*) * (newCapacity ? newCapacity : 1)));
  if (!fresh) std::abort();
  items_ = fresh;
  capacity_ = newCapacity;
}

void TIfList::Changed() {
  if (++changes_ >= 129) Recreate();
}

void TIfList::Add(void* p) {
  ++version_;
  if (count_ == capacity_) Grow(capacity_ + 32);
  items_[count_++] = p;
  Changed();
}

void TIfList::AddBlock(void* const* block, uint32_t n) {
  ++version_;
  if (count_ + n > capacity_) Grow(capacity_ + RoundUp32(n));
  if (n) std::memcpy(items_ + count_, block, sizeof(void*) * n);
  count_ += n;
  Changed();
}

void TIfList::Insert(void* p, uint32_t index) {
  if (index > count_) return;
  version_ += 2;
  uint32_t cap = RoundUp32(count_ + 1);
  if (cap < 64) cap = 64;
  void** fresh = static_cast<void**>(std::malloc(sizeof(void*) * cap));
  if (!fresh) std::abort();
  if (index) std::memcpy(fresh, items_, sizeof(void*) * index);
  fresh[index] = p;
  if (count_ > index) std::memcpy(fresh + index + 1, items_ + index, sizeof(void*) * (count_ - index));
  std::free(items_);
  items_ = fresh;
  capacity_ = cap;
  ++count_;
  changes_ = 0;
}

void TIfList::Delete(uint32_t index) {
  if (index >= count_) return;
  ++version_;
  std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * (count_ - index - 1));
  --count_;
  Changed();
}

void TIfList::DeleteTail(uint32_t count) {
  if (count >= count_) return;
  ++version_;
  count_ = count;
  if (capacity_ > 64 && count_ <= capacity_ / 4)
    Recreate();
  else
    Changed();
}

void TIfList::Remove(void* p) {
  for (uint32_t i = 0; i < count_; ++i) {
    if (items_[i] == p) {
      Delete(i);
      return;
    }
  }
}

void TIfList::Clear() {
  ++version_;
  count_ = 0;
  Recreate();
}

void TIfList::Recreate() {
  uint32_t cap = RoundUp32(count_);
  if (cap < 64) cap = 64;
  Grow(cap);
  changes_ = 0;
}

namespace {

// Folds the single-byte letters from `from` to `from` + 25 by `by`; a double-byte character
// stays whole (its second byte may be a letter's code: "ア" is 0x83 0x41).
std::string FoldLetters(std::string_view s, char from, int by) {
  std::string r(s);
  for (size_t i = 0; i < r.size(); ++i) {
    const auto u = static_cast<unsigned char>(r[i]);
    if (platform::IsLeadByte(u)) {
      ++i;
      continue;
    }
    if (r[i] >= from && r[i] <= from + 25) r[i] = static_cast<char>(r[i] + by);
  }
  return r;
}

}  // namespace

std::string FastUpperCase(std::string_view s) { return FoldLetters(s, 'a', -32); }

void FoldLettersFrom(std::string& s, size_t start, bool upper) {
  // As FoldLetters walks a text of its own that begins at `start`.
  const char from = upper ? 'a' : 'A';
  const int by = upper ? -32 : 32;
  for (size_t i = start; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    if (platform::IsLeadByte(u)) {
      ++i;
      continue;
    }
    if (s[i] >= from && s[i] <= from + 25) s[i] = static_cast<char>(s[i] + by);
  }
}

std::string FastLowerCase(std::string_view s) { return FoldLetters(s, 'A', 32); }

std::string Fw(std::string_view s) {
  size_t p = s.find(' ');
  return std::string(p == std::string_view::npos ? s : s.substr(0, p));
}

void Rs(std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s.erase(0, i);
}

void RFw(std::string& s) {
  size_t p = s.find(' ');
  if (p == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(0, p + 1);
  Rs(s);
}

std::string Padl(std::string_view s, size_t n) {
  if (s.size() >= n) return std::string(s);
  return std::string(n - s.size(), ' ') + std::string(s);
}

std::string Padr(std::string_view s, size_t n) {
  if (s.size() >= n) return std::string(s);
  return std::string(s) + std::string(n - s.size(), ' ');
}

std::string Padz(std::string_view s, size_t n) {
  if (s.size() >= n) return std::string(s);
  return std::string(n - s.size(), '0') + std::string(s);
}

long double StrToReal(std::string_view s) {
  // Check the form first so that from_chars (which would accept a prefix, a sign, "inf" or
  // hexadecimal) only ever sees a complete decimal number.
  size_t i = 0, n = s.size();
  auto digits = [&]() {
    size_t start = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  if (digits() == 0) return -1.0L;
  if (i < n && s[i] == '.') {
    ++i;
    digits();
  }
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return -1.0L;
  }
  if (i != n) return -1.0L;
  long double v = 0;
  auto res = std::from_chars(s.data(), s.data() + n, v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the type's range: a negative exponent underflows to zero, else it overflows.
    size_t e = s.find_first_of("Ee");
    bool tiny = e != std::string_view::npos && e + 1 < n && s[e + 1] == '-';
    return tiny ? 0.0L : HUGE_VALL;
  }
  if (res.ec != std::errc() || res.ptr != s.data() + n) return -1.0L;
  return v;
}

std::string mi2s(uint32_t i) {
  char b[4] = {static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF),
               static_cast<char>((i >> 16) & 0xFF), static_cast<char>((i >> 24) & 0xFF)};
  return std::string(b, 4);
}

int32_t ms2i(std::string_view s) {
  if (s.size() < 4) return 0;
  uint32_t v = static_cast<unsigned char>(s[0]) | (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 8) |
               (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(s[3])) << 24);
  return static_cast<int32_t>(v);
}

}  // namespace script
