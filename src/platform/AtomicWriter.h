#pragma once
// Writes a file so that a failure never destroys the previous one: the bytes go to a
// temporary file in the target's folder, which replaces the target only when all was
// written and flushed to the disk.
//
// What the user set up around the file is kept:
// - a target the user cannot write, or one made read-only (no write bit for anyone, which
//   even the superuser respects here), is refused and left as it is; so is a folder made
//   read-only;
// - the target's permission bits (and, where allowed, its owner) pass to the new file; a new
//   file gets the usual bits of a new file (0666 less the umask);
// - a symbolic link is followed: the file it points to is replaced and the link stays.
//
// The temporary name is short (".pv9-<pid>-XXXXXX"), so a target name of up to the system's
// 255 bytes can be saved. A write that was killed half-way leaves its temporary behind; the
// next write into that folder, or RemoveStaleTemporaries at start, removes temporaries of
// processes that no longer run.
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class AtomicWriter {
 public:
  explicit AtomicWriter(std::string_view cp932Path);
  ~AtomicWriter();  // discards the temporary file unless committed
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;
  bool ok() const { return ok_; }
  void Write(const void* data, size_t n);
  // Lets the system start putting what was written so far on the disk while more is being
  // made, so that the sync of Commit has less left to wait for. Only a hint.
  void StartWriteback();
  void Write(std::string_view s) { Write(s.data(), s.size()); }
  template <class T>
  void WriteRecord(const T& rec) { Write(&rec, sizeof(T)); }
  // Flushes, closes and renames over the target; false (target untouched) on any failure.
  bool Commit();

  // The system's error number of the first step that failed (0 while all went well):
  // EACCES for a target or folder the user cannot write or made read-only, ENOSPC for a full
  // disk, and so on.
  int Error() const { return error_; }
  // The file that is (or would have been) replaced, CP932: the target, or the file a
  // symbolic link named as the target points to.
  std::string TargetPath() const;

 private:
  void Open();
  void Fail(int err);

  std::filesystem::path target_, temp_;
  std::FILE* f_ = nullptr;
  int fd_ = -1;
  bool ok_ = false;
  bool committed_ = false;
  bool existed_ = false;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  int error_ = 0;
};

// Writes the bytes through an AtomicWriter. err (when given) receives its Error().
bool WriteFileAtomically(std::string_view cp932Path, std::string_view bytes, int* err = nullptr);

// Removes, in the folder, the temporaries of writes whose process no longer runs (and that no
// process holds open). Returns how many it removed.
int RemoveStaleTemporaries(std::string_view cp932Folder);

// True when the program may write the file or folder: it exists, the user has write access,
// and it carries a write bit (a file or folder made read-only counts as not writable even for
// the superuser). err (when given) receives the reason when false.
bool IsWritable(std::string_view cp932Path, int* err = nullptr);

// Why a write to the path would fail, for a writer that did not say: EISDIR for a folder,
// the reason of a file or folder that refuses writing, else EIO.
int WhyNotWritable(std::string_view cp932Path);

}  // namespace platform
