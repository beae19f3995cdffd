#pragma once
// Text ids of the reads of foreign drawings (shell/ForeignReads.cpp) and of their read-mode
// question (shell/qt/ReadModeDialog.cpp).
inline constexpr int kTxtReadMode = 0x20300;  // follows the kind word
inline constexpr int kTxtReadNewFile = 0x20310;
inline constexpr int kTxtReadNewPage = 0x20320;
inline constexpr int kTxtReadCancel = 0x20330;
inline constexpr int kTxtReadLayers = 0x20340;
inline constexpr int kTxtReadFailed = 0x20370;  // then the file and the reason
inline constexpr int kTxtDxfReadTitle = 0x20380;
inline constexpr int kTxtDxfRescueTitle = 0x20381;
inline constexpr int kTxtDxfFilter = 0x20382;
inline constexpr int kTxtJwwReadTitle = 0x20383;
inline constexpr int kTxtJwwFilter = 0x20384;
inline constexpr int kTxtSxfReadTitle = 0x20385;
inline constexpr int kTxtSxfFilter = 0x20386;

#include <string>

class TMDIChild;
struct TReport;

// What every import of a foreign drawing into a window ends with, once the document has the
// drawing: the window's ExpandFileLayers takes `layers`, the page and layer lists are
// refreshed, the view is fitted to the paper, redrawn, and the command restarted.
void FinishImportIntoWindow(TMDIChild& w, bool layers);

// Plays the beeps of a read's report and answers its texts, one a line (the reads of foreign
// drawings put them into boxes of their own).
std::string BeepAndTakeText(const TReport& report);
