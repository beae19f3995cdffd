#pragma once
// Two running copies of the program share one sticky-note file: each writes, at its close,
// what it changed merged with what the file holds at that moment.
#include <string>
#include <vector>

// The lines to write: `disk` (the file now) with this copy's changes since it read `base`
// applied: the lines it removed go (when still there), the lines it added are appended in
// its order (a line the file gained as well is not written twice). When this copy changed
// nothing the file stays as it is; when the file did not change this copy's lines win.
std::vector<std::string> MergeNoteLines(const std::vector<std::string>& base, const std::vector<std::string>& ours,
                                        const std::vector<std::string>& disk);

// Writes the notes file at `path` as this copy changed it (`ours`, from `base` as it was read)
// merged with what the file holds at this moment, all under the file's lock
// (platform/FileLock.h) so that two copies closing at one instant both keep their lines. An
// unchanged file is not written. False when it could not be written.
bool SaveNotesMerged(const std::string& path, const std::vector<std::string>& base,
                     const std::vector<std::string>& ours);
