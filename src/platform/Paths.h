#pragma once
// Files and folders. Names stored in drawings, settings and symbol lists were made on a
// case-insensitive file system with backslashes; every such name goes through ResolvePath.
// Paths inside the program are CP932 strings like every other text; FsPath turns one into
// a path for the Linux file system (UTF-8).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The atomic writer lived here first; its users include this header.
#include "platform/AtomicWriter.h"

namespace platform {

// CP932 path (either separator) -> file-system path.
std::filesystem::path FsPath(std::string_view cp932Path);
// File-system path -> CP932 path with '/' separators.
std::string FromFsPath(const std::filesystem::path& p);

// The program folder, where the settings file, the clipboard files, Fusen.txt and DRAW/
// live: PELVORO9_HOME when set; else the executable's folder when writable; else
// ~/.local/share/pelvoro9. Created when missing. Ends without a separator. CP932.
std::string ProgramFolder();
// Forgets the cached program folder (tests change PELVORO9_HOME).
void ResetProgramFolder();

// Data shipped with the program (relative like "Lang/Japanese.ms9"): the program folder
// first, then the folder the program was built or installed into. Returns the resolved
// CP932 path, or the path in the program folder when found nowhere.
std::string FindDataFile(std::string_view relative);

// Resolves a stored or configured name: the exact name first, then a case-insensitive match
// of each component; '\' counts as a separator. When nothing matches, the name with '/'
// separators is returned as it is (so that it can be created).
std::string ResolvePath(std::string_view cp932Path);

// Joins folder and name with one '/'.
std::string JoinPath(std::string_view folder, std::string_view name);

bool FileExists(std::string_view cp932Path);
bool FolderExists(std::string_view cp932Path);
bool MakeFolders(std::string_view cp932Path);

// Name parts of a CP932 path (either separator).
std::string ExtractFileName(std::string_view path);
std::string ExtractFileDir(std::string_view path);
std::string ExtractFileExt(std::string_view path);   // with the dot, as stored
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// Entries of a folder (names only), sorted by name case-insensitively.
// pattern: "*" or "*.ext" (matched case-insensitively).
std::vector<std::string> ListFolder(std::string_view cp932Folder, std::string_view pattern = "*",
                                    bool folders = false);

// Whole-file I/O. ReadFile returns false when the file cannot be read.
bool ReadFile(std::string_view cp932Path, std::string& bytes);

// Opens a file for reading only when it is a regular file, without waiting: a named pipe or a
// device given as a file is refused at once (EINVAL; EISDIR for a folder) instead of blocking
// until something writes to it. Returns the descriptor (close-on-exec, blocking reads), or -1
// with the system's reason in err. size receives the file's length.
int OpenRegularFile(std::string_view cp932Path, int* err, uint64_t* size = nullptr);

// How ReadRegularFile went.
struct TFileRead {
  bool Ok = false;
  int Error = 0;  // the system's reason when not Ok (EFBIG for a file over maxBytes)
};

// Reads a whole regular file in pieces of 1 MiB with plain reads, never a mapping: a file
// that is cut short or grows while it is read (a copy still arriving, a network folder)
// gives a read error (EIO), not a signal. A file over maxBytes is refused before it is read.
// betweenPieces (when given) runs after each piece, with the bytes read so far; returning
// false stops the reading as failed (err EIO).
using TPieceHook = std::function<bool(std::string_view readSoFar)>;
TFileRead ReadRegularFile(std::string_view cp932Path, std::string& bytes, uint64_t maxBytes = UINT64_MAX,
                          const TPieceHook& betweenPieces = {});


}  // namespace platform
