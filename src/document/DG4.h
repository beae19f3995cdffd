#pragma once
// The oldest native drawing file *.DG4: magic "ZURURE V4", a view block, a 1024-byte header
// block, then records each opened by a 4-byte header of packed bit fields: pages (kind 255)
// and elements with single-precision annotations, one-byte string lengths and the older kind
// numbers of the dimensions. There are no layers; curves and hatches span records of at most
// 8 points or 4 segments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/ElementSink.h"

class TDocument;

// "ZURURE V4" and a NUL.
inline constexpr char kDg4Magic[10] = "ZURURE V4";
inline constexpr size_t kDg4ViewBlockSize = 120;
inline constexpr size_t kDg4HeaderBlockSize = 1024;
// Where the records begin.
inline constexpr size_t kDg4RecordsStart = 10 + kDg4ViewBlockSize + kDg4HeaderBlockSize;
// The format version the writer marks its files with.
inline constexpr int32_t kDg4WriterVersion = 6;
// Page record kind and the most page slots.
inline constexpr int kDg4PageKind = 255;
inline constexpr int kDg4PageSlots = 256;

// Text id of the warning that elements of pages beyond the format's last page were left out.
inline constexpr int32_t kTxtDg4PagesLeftOut = 0x200F0;

// Reads a DG4 file into a newly created document: every record through the element adders
// (texts in `font`, the font box's font), the pages rebuilt from the used page slots, each
// with one layer "Layer0". False without a message when the file cannot be opened, false
// with a beep for another magic. Unknown
// record kinds are counted and reported once at the end ("DG4 Read Erroe... Count : n
// Lines : m"). The caller names the window after the path with ".ZU8", resets the undo logs,
// marks the document modified, fits the view, redraws and shows the result's report.
TReadResult ReadDG4(TDocument& doc, const std::string& path, const std::string& font);
TReadResult ReadDG4Bytes(TDocument& doc, std::string_view bytes, const std::string& font);

// Writes the document as a DG4 file (format version 6): curves flattened into 20 lines per
// span, hatches into lines, multi-line texts into one text per line; surface marks,
// tolerance frames and images are left out. Pages beyond the 255th and their elements are
// left out with one warning in the report. The file replaces an old one only when written
// whole; a failure reports "保存に失敗しました。" (an operation error) and is not Ok. The
// document is not changed.
TWriteResult WriteDG4(TDocument& doc, const std::string& path);
std::string WriteDG4Bytes(TDocument& doc);
