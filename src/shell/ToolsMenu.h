#pragma once
// The Tools menu's batch conversions of old symbol and title-frame folders, the system
// information box and the entries of the Exchange and Tools menus that have nothing to do.
// The conversions themselves are exchange/OldFileConversion.h; these handlers ask for the
// folder and say how many files they converted.
#include <string>

class TMainForm;
struct TSystemFacts;

enum : int {
  kTxtAboutCaption = 0x20,
  kTxtSymbolConvertTitle = 0x40410,   // title of the folder dialog
  kTxtSymbolConvertNotice = 0x40420,  // shown before it
  kTxtSymbolConvertDone = 0x40430,    // after the count
  kTxtTitleConvertTitle = 0x40510,
  kTxtTitleConvertNotice = 0x40520,
  kTxtTitleConvertDone = 0x40530,
  kTxtNotThereYet = 0x40600,          // an entry whose work is not part of the program yet
};

// Tools > old symbols: the notice, the folder (starting in the setting SymbolFolder), the
// ".QVS7" files renamed to ".QS7", the ".qvs" files converted with the current colour, and
// the count. A cancelled folder dialog touches nothing.
void SymbolConvertItemClick(TMainForm& form);
// Tools > old title frames: as above for ".wk7" into ".WK8", starting in TitleFolder.
void TitleConvertItemClick(TMainForm& form);
// The system information in an information box with an OK button.
void SysInfoItemClick(TMainForm& form, const TSystemFacts& facts);
// Exchange > BMI read: there is nothing to read.
void BMIReadItemClick(TMainForm& form);
// An entry whose work is not part of the program yet says so instead of doing nothing;
// `what` is the entry's caption.
void SayNotThereYet(TMainForm& form, const std::string& what);
