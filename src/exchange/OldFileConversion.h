#pragma once
// The batch conversions of the Tools menu: symbol files of the first symbol layout (".qvs",
// "DOZUDORI V1") become symbol files of the current layout (".QS7", "DOZUDORI V7"), and title
// frames of the old layout (".wk7", "QVTITLE V7") become current title frames (".WK8",
// "QVTITLE V8"). Each converted file is written beside its source, which stays in place.
#include <cstdint>
#include <string>
#include <string_view>

// Record layouts, as the files hold them.
inline constexpr size_t kOldSymbolHeaderSize = 12;
inline constexpr size_t kOldSymbolRecordSize = 42;
inline constexpr size_t kSymbolRecordSize = 48;
inline constexpr size_t kOldTitleHeaderSize = 11;
inline constexpr size_t kOldTitleRecordSize = 48;
inline constexpr size_t kTitleRecordSize = 56;

// Old files are small; anything larger is not one of them and is left alone.
inline constexpr uint64_t kOldFileMaxBytes = 64u << 20;

// Converts the bytes of one old symbol file; false (and `out` undefined) when the header is
// not "DOZUDORI V1". `color` is the pen number every record takes (a negative one, AUTO,
// gives pen 2).
bool ConvertOldSymbolBytes(std::string_view in, int32_t color, std::string& out);

// Converts the bytes of one old title frame; false when the header is not "QVTITLE V7" or a
// text record's length is negative or runs past the end of the file (such a file is not
// converted at all rather than written half).
bool ConvertOldTitleBytes(std::string_view in, std::string& out);

// The folder passes. Only the folder's own files count (no subfolders, no hidden files).
// Every "*.QVS7" file is renamed to ".QS7" unless that name is taken; answers how many were.
int RenameQvs7Files(const std::string& folder);
// Every "*.qvs" file converted to the same name with ".QS7"; answers how many were written.
// A file that cannot be read, has another header or whose target cannot be written is
// skipped and not counted; a target is replaced only by a complete file.
int ConvertOldSymbolFolder(const std::string& folder, int32_t color);
// Every "*.wk7" file converted to the same name with ".WK8", counted likewise.
int ConvertOldTitleFolder(const std::string& folder);
