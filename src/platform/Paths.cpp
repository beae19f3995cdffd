/*
 * Translates between the program's CP932 path strings and the Linux file system, and finds, lists
 * and reads files through them. Separators are unified while the text is still CP932, and FsPath
 * converts to UTF-8 just before a system call. A stored name is first passed through ResolvePath,
 * which replaces it by the spelling found on disk. The chosen program folder is kept between calls
 * and is the first place searched for data files. Whole-file reading rests on OpenRegularFile,
 * whose descriptor and length bound the read loop.
 */
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/Cp932.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// CP932, without a trailing separator; empty means not chosen yet, so clearing it makes the next
// ProgramFolder call read the environment again.
std::string g_programFolder;

// Works on CP932 bytes, so it must run before any conversion to UTF-8. In the pair 83 5C the
// second byte stays as it is, while a 5C standing alone becomes '/'.
std::string Normalise(std::string_view p) {
  std::string s(p);
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (IsLeadByte(c)) {
      ++i;  // trail bytes may be 0x5C; they are no separators
      continue;
    }
    if (c == '\\') s[i] = '/';
  }
  return s;
}

bool IEquals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

// An asterisk counts only in first place: "*.bmp" compares the end of the name, and a pattern
// without it must equal the whole name. "*.*" also accepts names that have no dot.
bool MatchPattern(const std::string& name, std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*" || pattern.empty()) return true;
  if (pattern.size() > 1 && pattern[0] == '*') {
    std::string suffix = UpperCase(pattern.substr(1));
    std::string n = UpperCase(name);
    return n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return IEquals(name, std::string(pattern));
}

// The result is in the file system's own encoding, not CP932, and is empty when the link cannot be
// read; callers convert it themselves.
std::string ExeFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

}  // namespace

fs::path FsPath(std::string_view cp932Path) { return fs::path(Cp932ToUtf8(Normalise(cp932Path))); }

std::string FromFsPath(const fs::path& p) { return Utf8ToCp932(p.generic_string()); }

std::string ProgramFolder() {
  if (!g_programFolder.empty()) return g_programFolder;
  std::string chosen;
  if (const char* home = std::getenv("PELVORO9_HOME"); home && *home) {
    chosen = home;
  } else {
    std::string exe = ExeFolder();
    if (!exe.empty() && access(exe.c_str(), W_OK) == 0) {
      chosen = exe;
    } else {
      const char* h = std::getenv("HOME");
      chosen = std::string(h ? h : "/tmp") + "/.local/share/pelvoro9";
    }
  }
  std::error_code ec;
  fs::create_directories(chosen, ec);
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  // Up to here the path is in the file system's encoding, as access and create_directories need
  // it; the rest of the program gets CP932.
  g_programFolder = Utf8ToCp932(chosen);
  return g_programFolder;
}

void ResetProgramFolder() { g_programFolder.clear(); }

std::string FindDataFile(std::string_view relative) {
  std::string inProgram = ResolvePath(JoinPath(ProgramFolder(), relative));
  if (FileExists(inProgram) || FolderExists(inProgram)) return inProgram;
  std::string exe = Utf8ToCp932(ExeFolder());
  // An installed program keeps its data in <prefix>/share/pelvoro9 beside <prefix>/bin.
  const std::string installed = exe.empty() ? std::string() : JoinPath(exe, "../share/pelvoro9");
  for (const std::string& base : {exe, installed, Utf8ToCp932(PELVORO_DATA_DIR), Utf8ToCp932(PELVORO_SOURCE_DIR)}) {
    // With an empty base JoinPath would return the bare relative name, and the search would look
    // in the current folder.
    if (base.empty()) continue;
    std::string p = ResolvePath(JoinPath(base, relative));
    if (FileExists(p) || FolderExists(p)) return p;
  }
  return inProgram;
}

// Builds the result from the left, keeping each component that exists as written and looking the
// others up in the folder reached so far. With only "/data/draw" on disk, "/data/DRAW/New.txt"
// becomes "/data/draw/New.txt". On this walk doubled and trailing separators are dropped.
std::string ResolvePath(std::string_view cp932Path) {
  std::string norm = Normalise(cp932Path);
  std::error_code ec;
  if (norm.empty() || fs::exists(FsPath(norm), ec)) return norm;
  // Walk the components, matching each case-insensitively.
  std::string result;
  size_t pos = 0;
  if (!norm.empty() && norm[0] == '/') {
    result = "/";
    pos = 1;
  }
  // Cleared at the first component with no match; nothing can exist below it, so the rest is
  // appended as written without searching the disk.
  bool matching = true;
  while (pos <= norm.size()) {
    size_t next = norm.find('/', pos);
    if (next == std::string::npos) next = norm.size();
    std::string comp = norm.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty()) {
      if (next == norm.size()) break;
      continue;
    }
    std::string base = result.empty() ? std::string(".") : result;
    std::string candidate = result.empty() ? comp : (result.back() == '/' ? result + comp : result + "/" + comp);
    if (matching && !fs::exists(FsPath(candidate), ec)) {
      std::string found;
      if (fs::is_directory(FsPath(base), ec)) {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(FsPath(base), ec)) names.push_back(FromFsPath(e.path().filename()));
        // Directory order is unspecified. Sorting makes the choice repeatable when several entries
        // differ only in case: the first in byte order wins.
        std::sort(names.begin(), names.end());
        for (auto& n : names)
          if (IEquals(n, comp)) {
            found = n;
            break;
          }
      }
      if (!found.empty()) {
        candidate = result.empty() ? found : (result.back() == '/' ? result + found : result + "/" + found);
      } else {
        matching = false;
      }
    }
    result = candidate;
    if (next == norm.size()) break;
  }
  return result;
}

// An empty folder returns the name unchanged, a leading '/' included; otherwise one leading '/' of
// the name is removed, so "a/" and "/b" give "a/b".
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string f = Normalise(folder);
  std::string n = Normalise(name);
  if (f.empty()) return n;
  if (!n.empty() && n[0] == '/') n.erase(0, 1);
  if (f.back() != '/') f += '/';
  return f + n;
}

bool FileExists(std::string_view p) {
  std::error_code ec;
  return fs::is_regular_file(FsPath(p), ec);
}
bool FolderExists(std::string_view p) {
  std::error_code ec;
  return fs::is_directory(FsPath(p), ec);
}
bool MakeFolders(std::string_view p) {
  std::error_code ec;
  fs::create_directories(FsPath(p), ec);
  // create_directories also returns false for a folder that was already there, so success is
  // judged by the folder's presence.
  return FolderExists(p);
}

// Scans forward because, going backward, a trail byte 5C could not be told from a separator. The
// colon counts too, so "C:a.bmp" has the file name "a.bmp".
static size_t LastSeparator(std::string_view p) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < p.size(); ++i) {
    unsigned char c = p[i];
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || c == ':') last = i;
  }
  return last;
}

std::string ExtractFileName(std::string_view path) {
  size_t s = LastSeparator(path);
  return std::string(s == std::string_view::npos ? path : path.substr(s + 1));
}
std::string ExtractFileDir(std::string_view path) {
  size_t s = LastSeparator(path);
  return s == std::string_view::npos ? std::string() : std::string(path.substr(0, s));
}
std::string ExtractFileExt(std::string_view path) {
  std::string name = ExtractFileName(path);
  // A plain byte search is enough here: the dot is 2E, below the range of CP932 trail bytes, which
  // starts at 40.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}
std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::string p(path);
  size_t s = LastSeparator(p);
  size_t dot = p.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/name" with ".bmp" gives
  // "a.b/name.bmp".
  if (dot != std::string::npos && (s == std::string::npos || dot > s)) p.erase(dot);
  return p + std::string(ext);
}

std::vector<std::string> ListFolder(std::string_view folder, std::string_view pattern, bool folders) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::path dir = FsPath(ResolvePath(folder));
  if (!fs::is_directory(dir, ec)) return names;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    bool isDir = e.is_directory(ec);
    if (isDir != folders) continue;
    std::string n = FromFsPath(e.path().filename());
    if (MatchPattern(n, pattern)) names.push_back(n);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = UpperCase(a), ub = UpperCase(b);
    // Names equal but for case fall back to byte order, so the listing does not depend on
    // directory order.
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

// On success the caller owns the descriptor and must close it. `size` is written only then; both
// pointers may be null.
int OpenRegularFile(std::string_view p, int* err, uint64_t* size) {
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer for ever.
  errno = 0;
  const int fd = ::open(FsPath(p).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int why = errno;
  if (fd >= 0) {
    struct stat st {};
    // The type is checked on the open descriptor, not on the path, so the answer holds for the
    // very file that will be read.
    if (::fstat(fd, &st) != 0)
      why = errno;
    else if (!S_ISREG(st.st_mode))
      why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else
      why = 0;
    if (why == 0) {
      // A regular file: reads block as usual from here on.
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      if (size) *size = uint64_t(st.st_size);
      if (err) *err = 0;
      return fd;
    }
    ::close(fd);
  }
  if (err) *err = why != 0 ? why : ENOENT;
  return -1;
}

// `bytes` is emptied first and again on each failure after reading has begun, so a failed call
// leaves no partial content.
TFileRead ReadRegularFile(std::string_view p, std::string& bytes, uint64_t maxBytes, const TPieceHook& betweenPieces) {
  TFileRead r;
  bytes.clear();
  uint64_t size = 0;
  const int fd = OpenRegularFile(p, &r.Error, &size);
  if (fd < 0) return r;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (size > maxBytes) {
    r.Error = EFBIG;
    return r;
  }
  constexpr size_t kPiece = size_t(1) << 20;
  // Room for the whole file at once when it is of a usual size; a huge one grows with what
  // is read, so that a reader that stops early (a sparse file, a wrong kind of file) never
  // asks for the whole size.
  try {
    bytes.reserve(size_t(std::min<uint64_t>(size, uint64_t(256) << 20)));
  } catch (const std::exception&) {
    r.Error = ENOMEM;
    return r;
  }
  // Up to the length the file had when it was opened; one byte more tells a file that grew.
  while (true) {
    // A file of 2.5 MiB is asked for in pieces of 1, 1 and 0.5 MiB, then one byte more; that last
    // read returns 0 when the length has not changed.
    const uint64_t want = bytes.size() < size ? std::min<uint64_t>(size - bytes.size(), kPiece) : 1;
    const size_t at = bytes.size();
    bytes.resize(at + size_t(want));
    const ssize_t n = ::read(fd, bytes.data() + at, size_t(want));
    if (n < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (n < 0) {
      r.Error = errno;
      bytes.clear();
      return r;
    }
    // A read may deliver less than was asked for; the unused tail is cut off so that the next read
    // continues right behind the data.
    bytes.resize(at + size_t(n));
    if (n == 0 || bytes.size() > size) break;
    // Not called once the full length is reached, so a file that arrives in one read never
    // triggers it. The view is good only during the call, as the next resize may move the buffer.
    if (betweenPieces && bytes.size() < size && !betweenPieces(std::string_view(bytes))) {
      r.Error = EIO;
      bytes.clear();
      return r;
    }
  }
  // Cut short or grown while it was read: what was read is no whole file.
  struct stat st {};
  // The second fstat catches a length that changed after the last read, which the byte count alone
  // would not show.
  if (bytes.size() != size || ::fstat(fd, &st) != 0 || uint64_t(st.st_size) != size) {
    r.Error = EIO;
    bytes.clear();
    return r;
  }
  r.Ok = true;
  return r;
}

bool ReadFile(std::string_view p, std::string& bytes) { return ReadRegularFile(p, bytes).Ok; }

}  // namespace platform
