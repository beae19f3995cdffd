#pragma once
// Bounded little-endian reads over a preview file's bytes, shared by the panel's readers of
// native drawings, title frames and symbols. Every take checks what is left, so no length
// or count in a file can lead a walk outside its bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace preview {

class TBytes {
 public:
  explicit TBytes(std::string_view b) : b_(b) {}
  bool Has(size_t n) const { return n <= b_.size() - pos_; }
  size_t Pos() const { return pos_; }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }
  // A view of the next n bytes, taken; false (and nothing taken) past the end.
  bool Take(size_t n, std::string_view& out) {
    if (!Has(n)) return false;
    out = b_.substr(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

inline int16_t I16(std::string_view s, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, s.data() + at, 2);
  return int16_t(v);
}
inline int32_t I32(std::string_view s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return int32_t(v);
}
inline uint32_t U32(std::string_view s, size_t at) { return uint32_t(I32(s, at)); }
inline double F64(std::string_view s, size_t at) {
  double v = 0;
  std::memcpy(&v, s.data() + at, 8);
  return v;
}
inline double F32(std::string_view s, size_t at) {
  float v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
inline uint8_t U8(std::string_view s, size_t at) { return uint8_t(s[at]); }

inline std::string TextBeforeNul(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

// Line types 1 to 4 are the store's pen styles; anything else draws solid.
inline uint8_t PenStyle(int lineType) { return lineType >= 1 && lineType <= 4 ? uint8_t(lineType) : 0; }

// The whole file, or false for a folder or a file that cannot be read.
bool ReadPreviewFile(const std::string& path, std::string& bytes);

}  // namespace preview
