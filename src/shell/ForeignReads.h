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
