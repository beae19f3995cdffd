#pragma once
// The drawing file *.RA7 of the program's previous version: the ZU8 layout with the magic
// "ZURURE V7", a 20-byte record header without group number, title frames named ".WK7" and a
// smaller set of element kinds. A drawing read from it goes on as a ZU8 drawing.
#include <string>
#include <string_view>

#include "document/ElementSink.h"

class TDocument;

// "ZURURE V7" and a NUL.
inline constexpr char kRa7Magic[10] = "ZURURE V7";

// Writes a copy of the document as a RA7 file: multi-line texts become one text per line,
// progressive dimensions step dimensions, surface marks and images are left out. The file
// replaces an old one only when it was written whole; a failure reports "保存に失敗しました！"
// (an operation error) and is not Ok. Modified is not touched.
TWriteResult WriteRA7(TDocument& doc, const std::string& path);

// Reads a RA7 file into a newly created document. On success the document is marked
// changed; the caller names its window after the path with the extension ".ZU8", fits the
// view, redraws and shows the result's report. False (with its message) when the file cannot be opened, has another
// magic or holds no page.
TReadResult ReadRA7(TDocument& doc, const std::string& path);

// The same on bytes in memory.
std::string WriteRA7Bytes(TDocument& doc);
TReadResult ReadRA7Bytes(TDocument& doc, std::string_view bytes);
