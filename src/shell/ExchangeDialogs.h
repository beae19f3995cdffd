#pragma once
// The file dialogs of the Exchange menu: for each entry its title (English ones under an
// English language file where the entry has one), its file types, its default extension and
// the kind word its read-mode question begins with. The texts are the program's own and do
// not come from the language file, except the NC read's file types (text 0x20100).
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ui.h"

struct TExchangeDialog {
  std::string Title;                         // CP932; "" for the save dialogs
  std::vector<platform::FileFilter> Filters;  // as the choosers take them
  std::string Filter;                        // the same as "description|patterns" text
  std::string DefaultExt;                    // without the dot; "" for none
  std::string Kind;                          // the read-mode question's kind word; "" for writes
};

// The dialog of the entry named `item` ("DXFReadItem", "RA7WriteItem", ...); an unknown
// name gives an empty dialog.
TExchangeDialog ExchangeDialogFor(std::string_view item, bool englishUI);

// `path` with "." + `defaultExt` appended when its file name has no extension (what the
// dialogs' default extension does to a name typed without one).
std::string WithDefaultExt(const std::string& path, const std::string& defaultExt);
