#pragma once
// An advisory lock beside a file that several running copies of the program read, merge and
// write (the settings file with its recent-file lists, the sticky notes): "<file>.lock" in the
// same folder. While one copy holds it, another waits, so each reads what the other wrote
// before it merges and writes, and no entry is lost when two copies close at one instant.
//
// The lock (flock) goes with the process, so a copy that crashed leaves none behind. A lock
// that cannot be had within the wait (a read-only folder, a file system without locks, a copy
// hanging while it holds it) is given up and the work goes on unlocked: closing never hangs
// on it. The lock file itself stays (removing it would let a third copy lock a new file while
// a second still waits on the old one).
#include <string_view>

namespace platform {

class FileLock {
 public:
  explicit FileLock(std::string_view cp932Path, int waitMilliseconds = 10000);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Whether the lock was had (false: the work runs unlocked).
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace platform
