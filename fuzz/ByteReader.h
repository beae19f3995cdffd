#pragma once
// The fuzz input read a byte at a time by the targets that build programs from it: past the
// end every byte reads as 0, so a short input still makes a whole program.
#include <cstddef>
#include <cstdint>

class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool More() const { return i_ < n_; }
  uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
  uint32_t Pick(uint32_t n) { return n ? Byte() % n : 0; }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t i_ = 0;
};
