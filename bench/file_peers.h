#pragma once
// The peers of opening and saving a drawing file: its bytes read, or written and synced, in
// blocks of a megabyte with plain system calls, as cat or cp would.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pvbench {

// Reads the whole file and returns how many bytes it held.
inline size_t ReadTheBytes(const std::string& path) {
  static std::vector<char> buf(size_t(1) << 20);
  const int fd = ::open(path.c_str(), O_RDONLY);
  size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    total += size_t(n);
  }
  ::close(fd);
  return total;
}

// Writes `bytes` to the file, synced and closed.
inline void WriteTheBytes(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, std::min<size_t>(bytes.size() - done, size_t(1) << 20));
    if (n <= 0) break;
    done += size_t(n);
  }
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pvbench
