#pragma once
// Names that a drawing refers to (symbol files, title frames, pictures) looked up once and
// kept. A drawing of 10^6 elements may name the same few hundred files tens of thousands of
// times, many of them missing when the drawing came from someone else; resolving each
// reference afresh (a case-insensitive match lists folders) made every redraw, open and save
// of such a drawing wait on the file system.
//
// A kept answer (found or not) holds while the folders it was looked up in are unchanged:
// a file added, removed or renamed there changes the folder's modification time, and a
// folder replaced or renamed is another inode, so checking costs one stat per folder instead
// of a listing. Inside a TKeptPathsScope (one redraw, one print, one save) an answer checked
// once is trusted for the rest of the scope without even that.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ResolvePath with its answer kept as described above. Safe from any thread.
std::string ResolvePathKept(std::string_view cp932Path);

// Forgets every kept answer (tests; after the program itself writes into such a folder it
// need not: the folder's stamp changes).
void ForgetKeptPaths();

// How many answers were really looked up (tests).
int64_t KeptPathLookups();

// While one of these lives (on any thread), answers checked since it began are trusted
// without looking at the file system again. Scopes nest; the outermost one starts afresh.
class TKeptPathsScope {
 public:
  TKeptPathsScope();
  ~TKeptPathsScope();
  TKeptPathsScope(const TKeptPathsScope&) = delete;
  TKeptPathsScope& operator=(const TKeptPathsScope&) = delete;
};

// The scope's epoch: non-zero inside a scope, a new value for every outermost scope. Caches
// of file contents use it to skip their own checks within one scope as well.
uint64_t KeptPathsEpoch();

}  // namespace platform
