#include "platform/KeptPaths.h"

#include <sys/stat.h>

#include <ctime>

#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Paths.h"

namespace platform {
namespace {

struct TFolderStamp {
  std::string Folder;  // CP932, '/' separators
  bool Exists = false;
  uint64_t Device = 0, Inode = 0;
  int64_t Seconds = 0, Nanoseconds = 0;
  bool operator==(const TFolderStamp& o) const {
    return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Seconds == o.Seconds &&
           Nanoseconds == o.Nanoseconds;
  }
};

TFolderStamp StampFolder(const std::string& folder) {
  TFolderStamp s;
  s.Folder = folder;
  struct stat st {};
  if (::stat(FsPath(folder.empty() ? std::string(".") : folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    s.Exists = true;
    s.Device = uint64_t(st.st_dev);
    s.Inode = uint64_t(st.st_ino);
    s.Seconds = int64_t(st.st_mtim.tv_sec);
    s.Nanoseconds = int64_t(st.st_mtim.tv_nsec);
  }
  return s;
}

struct TKeptAnswer {
  std::string Resolved;
  // The folders whose contents decided the answer: every folder along the resolved path
  // from the first one that had to be matched without regard to case (or, when the name
  // was found as written, its own folder), up to the one holding the last component.
  std::vector<TFolderStamp> Folders;
  uint64_t CheckedInEpoch = 0;
};

// Names looked up by a view of them, without a copy made for the lookup.
struct TNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TKeptStore {
  std::mutex Lock;
  std::unordered_map<std::string, TKeptAnswer> Answers;
  // Inside a scope, the answers given so far by the names as they were asked (before their
  // separators were made '/'): a drawing asks the same few names tens of thousands of times.
  std::unordered_map<std::string, std::string, TNameHash, std::equal_to<>> AskedInScope;
  int64_t Lookups = 0;
  int Depth = 0;
  uint64_t Epoch = 0, NextEpoch = 0;
};

TKeptStore& Store() {
  static TKeptStore s;
  return s;
}

// A bound on the kept answers: far more names than any drawing refers to; beyond it the
// store starts again.
constexpr size_t kMaxAnswers = 65536;

std::string Normalised(std::string_view p) {
  std::string s = JoinPath("", p);  // '\' -> '/' outside double-byte characters
  return s;
}

// The folders of a resolved path that decided it (see TKeptAnswer::Folders): the folder of
// the first component matched without regard to case and every folder after it, and, when
// the last folder does not exist, the folders above it up to the first one that does (its
// stamp changes when the missing one is made).
std::vector<TFolderStamp> DecidingFolders(const std::string& asked, const std::string& resolved) {
  std::vector<std::string> folders;  // prefixes of resolved ending before each '/'
  for (size_t slash = resolved.find('/'); slash != std::string::npos; slash = resolved.find('/', slash + 1))
    folders.push_back(slash == 0 ? std::string("/") : resolved.substr(0, slash));
  if (folders.empty()) folders.push_back("");
  size_t firstDiff = 0;
  while (firstDiff < asked.size() && firstDiff < resolved.size() && asked[firstDiff] == resolved[firstDiff]) ++firstDiff;
  size_t first = folders.size() - 1;
  if (firstDiff < asked.size() || firstDiff < resolved.size()) {
    // The folder holding the first differing component.
    for (size_t i = 0; i < folders.size(); ++i)
      if (folders[i].size() <= firstDiff && (i + 1 == folders.size() || folders[i + 1].size() > firstDiff)) first = i;
  }
  std::vector<TFolderStamp> out;
  for (size_t i = first; i < folders.size(); ++i) out.push_back(StampFolder(folders[i]));
  for (size_t i = first; i > 0 && !out.front().Exists; --i) out.insert(out.begin(), StampFolder(folders[i - 1]));
  return out;
}

// A folder changed twice within one tick of the file system's clock keeps its modification
// time: an answer is trusted by its stamps only once its folders are older than that.
constexpr int64_t kSettledSeconds = 2;

bool StillHolds(const TKeptAnswer& a) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  for (const TFolderStamp& f : a.Folders) {
    if (!(StampFolder(f.Folder) == f)) return false;
    if (f.Exists && f.Seconds + kSettledSeconds >= int64_t(now.tv_sec)) return false;
  }
  return true;
}

}  // namespace

namespace {

// Within a scope, what the name as asked answers from now on (the lock is held).
void KeepAsked(TKeptStore& s, std::string_view cp932Path, const std::string& resolved) {
  if (s.Depth <= 0) return;
  if (s.AskedInScope.size() >= kMaxAnswers) s.AskedInScope.clear();
  s.AskedInScope.insert_or_assign(std::string(cp932Path), resolved);
}

}  // namespace

std::string ResolvePathKept(std::string_view cp932Path) {
  TKeptStore& s = Store();
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    if (s.Depth > 0)
      if (auto it = s.AskedInScope.find(cp932Path); it != s.AskedInScope.end()) return it->second;
  }
  const std::string asked = Normalised(cp932Path);
  if (asked.empty()) return asked;
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    auto it = s.Answers.find(asked);
    if (it != s.Answers.end()) {
      if (s.Depth > 0 && it->second.CheckedInEpoch == s.Epoch) {
        KeepAsked(s, cp932Path, it->second.Resolved);
        return it->second.Resolved;
      }
      if (StillHolds(it->second)) {
        it->second.CheckedInEpoch = s.Depth > 0 ? s.Epoch : 0;
        KeepAsked(s, cp932Path, it->second.Resolved);
        return it->second.Resolved;
      }
    }
  }
  // Looked up without the lock: a listing may take long, and two threads asking the same
  // name at once only both look.
  TKeptAnswer a;
  a.Resolved = ResolvePath(asked);
  a.Folders = DecidingFolders(asked, a.Resolved);
  std::lock_guard<std::mutex> lock(s.Lock);
  ++s.Lookups;
  a.CheckedInEpoch = s.Depth > 0 ? s.Epoch : 0;
  if (s.Answers.size() >= kMaxAnswers) s.Answers.clear();
  std::string resolved = a.Resolved;
  s.Answers[asked] = std::move(a);
  KeepAsked(s, cp932Path, resolved);
  return resolved;
}

void ForgetKeptPaths() {
  std::lock_guard<std::mutex> lock(Store().Lock);
  Store().Answers.clear();
  Store().AskedInScope.clear();
}

int64_t KeptPathLookups() {
  std::lock_guard<std::mutex> lock(Store().Lock);
  return Store().Lookups;
}

TKeptPathsScope::TKeptPathsScope() {
  TKeptStore& s = Store();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (s.Depth++ == 0) {
    s.Epoch = ++s.NextEpoch;
    s.AskedInScope.clear();
  }
}

TKeptPathsScope::~TKeptPathsScope() {
  TKeptStore& s = Store();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (--s.Depth == 0) {
    s.Epoch = 0;
    s.AskedInScope.clear();
  }
}

uint64_t KeptPathsEpoch() {
  std::lock_guard<std::mutex> lock(Store().Lock);
  return Store().Epoch;
}

}  // namespace platform
