#pragma once
// The group-code level of ASCII DXF, shared by the readers of the format: the file as a run
// of (code, value) pairs, one line each, with the strict number syntax the readers accept.
// Everything is inline: the readers call it once per line of files of tens of megabytes.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace dxfpairs {

// Thrown when a line that must be a code or a number is not one; `line` counts from 1.
struct TSyntaxError {
  int32_t line;
};

struct TPair {
  int32_t code = 0;
  std::string_view value;
  int32_t line = 0;  // line number of the value
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || static_cast<unsigned char>(c) < 0x20; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

inline bool ParseInt(std::string_view s, int32_t& out) {
  s = Trim(s);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Plain decimal notation with an optional exponent, nothing else ("nan", "inf", "0x10" fail).
inline bool ParseReal(std::string_view s, double& out) {
  s = Trim(s);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  size_t i = 0, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t e = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++e;
    if (e == 0) return false;
  }
  if (i != s.size()) return false;
  // from_chars takes no '+' in the exponent's place either way, and no leading '+'.
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = neg ? -v : v;
  return true;
}

// Whether a value is the keyword (trailing blanks allowed, case as written).
inline bool KeywordIs(std::string_view value, std::string_view word) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value == word;
}

// Whether a value is the upper-case word in any case (blanks round it allowed).
inline bool SameLetters(std::string_view value, std::string_view upper) {
  value = Trim(value);
  if (value.size() != upper.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

inline double Real(const TPair& p) {
  double v;
  if (!ParseReal(p.value, v)) throw TSyntaxError{p.line};
  return v;
}
inline int32_t Int(const TPair& p) {
  int32_t v;
  if (!ParseInt(p.value, v)) throw TSyntaxError{p.line};
  return v;
}

// The pairs of a file's bytes, read one after the other; one pair can be pushed back. A
// Ctrl-Z ends the file; CR LF and LF both end a line.
class TPairReader {
 public:
  TPairReader() = default;
  explicit TPairReader(std::string_view bytes) {
    const void* eof = std::memchr(bytes.data(), 0x1A, bytes.size());
    if (eof) bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(eof) - bytes.data()));
    buf_ = bytes;
  }

  // The next pair; false at the end of the file (also after a code line without its value,
  // which marks the file as cut off). A code line that is no integer throws TSyntaxError.
  bool Next(TPair& p) {
    if (peeked_) {
      peeked_ = false;
      p = peek_;
      return true;
    }
    std::string_view codeLine;
    if (!ReadLine(codeLine)) return false;
    if (!ParseInt(codeLine, p.code)) throw TSyntaxError{line_};
    if (!ReadLine(p.value)) {
      truncated_ = true;
      return false;
    }
    p.line = line_;
    return true;
  }
  void PushBack(const TPair& p) {
    peek_ = p;
    peeked_ = true;
  }
  int32_t Line() const { return line_; }
  // A code line was the file's last line.
  bool Truncated() const { return truncated_; }

 private:
  bool ReadLine(std::string_view& out) {
    if (pos_ >= buf_.size()) return false;
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', buf_.size() - pos_);
    size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : buf_.size() - pos_;
    pos_ += len + (nl ? 1 : 0);
    if (len > 0 && start[len - 1] == '\r') --len;
    out = std::string_view(start, len);
    ++line_;
    return true;
  }

  std::string_view buf_;
  size_t pos_ = 0;
  int32_t line_ = 0;
  bool peeked_ = false;
  TPair peek_;
  bool truncated_ = false;
};

// The groups of one entity, the record the walk of the file (DxfWalker.h) hands to its sinks:
// every pair after the entity's
// name up to the next code 0, which is pushed back for the caller. False when the file ended
// first (what was read is still in `groups`).
inline bool CollectEntityGroups(TPairReader& in, std::vector<TPair>& groups) {
  groups.clear();
  TPair p;
  while (in.Next(p)) {
    if (p.code == 0) {
      in.PushBack(p);
      return true;
    }
    groups.push_back(p);
  }
  return false;
}

}  // namespace dxfpairs
