#include "shell/NoteMerge.h"

#include <algorithm>
#include <map>

#include "platform/AtomicWriter.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "shell/Startup.h"

std::vector<std::string> MergeNoteLines(const std::vector<std::string>& base, const std::vector<std::string>& ours,
                                        const std::vector<std::string>& disk) {
  if (ours == base) return disk;
  if (disk == base) return ours;
  std::map<std::string, int> inBase, inOurs, inDisk;
  for (const std::string& l : base) ++inBase[l];
  for (const std::string& l : ours) ++inOurs[l];
  for (const std::string& l : disk) ++inDisk[l];
  // Lines this copy removed, by count.
  std::map<std::string, int> removed;
  for (const auto& [line, n] : inBase)
    if (const int left = inOurs.count(line) ? inOurs[line] : 0; left < n) removed[line] = n - left;
  std::vector<std::string> out;
  for (const std::string& l : disk) {
    if (auto r = removed.find(l); r != removed.end() && r->second > 0) {
      --r->second;
      continue;
    }
    out.push_back(l);
  }
  // Lines the other copy added too are kept once.
  std::map<std::string, int> diskGained;
  for (const auto& [line, n] : inDisk)
    if (const int had = inBase.count(line) ? inBase[line] : 0; n > had) diskGained[line] = n - had;
  std::map<std::string, int> oursGained;
  for (const auto& [line, n] : inOurs)
    if (const int had = inBase.count(line) ? inBase[line] : 0; n > had) oursGained[line] = n - had;
  // Walk this copy's lines and append each added occurrence (the last ones of a repeated
  // line are the added ones).
  std::map<std::string, int> seen;
  for (const std::string& l : ours) {
    const int k = ++seen[l];
    const int had = inBase.count(l) ? inBase[l] : 0;
    if (k <= had) continue;
    if (auto g = diskGained.find(l); g != diskGained.end() && g->second > 0) {
      --g->second;
      continue;
    }
    out.push_back(l);
  }
  return out;
}

bool SaveNotesMerged(const std::string& path, const std::vector<std::string>& base,
                     const std::vector<std::string>& ours) {
  const platform::FileLock lock(path);
  std::vector<std::string> onDisk;
  const bool exists = platform::FileExists(path);
  if (std::string bytes; exists && platform::ReadFile(path, bytes)) onDisk = SplitNoteLines(bytes);
  const std::vector<std::string> merged = MergeNoteLines(base, ours, onDisk);
  if (exists && merged == onDisk) return true;
  std::string notes;
  for (const std::string& line : merged) notes += line + "\r\n";
  return platform::WriteFileAtomically(path, notes);
}
