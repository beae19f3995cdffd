#include "shell/ExchangeDialogs.h"

#include "base/MessageTable.h"
#include "exchange/NcReader.h"
#include "platform/Cp932.h"
#include "platform/FileFilters.h"
#include "platform/Paths.h"

namespace {

struct TRow {
  std::string_view Item;
  const char* Title;    // UTF-8
  const char* English;  // the title under an English language file; null: the same title
  const char* Description;
  const char* Pattern;  // upper case, as the program names the type
  const char* DefaultExt;
  const char* Kind;
};

const TRow kRows[] = {
    {"RA7WriteItem", "", nullptr, "PelvoroVer7形式(*.RA7)", "*.RA7", "RA7", ""},
    {"DG4WriteItem", "", nullptr, "PelvoroVer6形式(*.DG4)", "*.DG4", "DG4", ""},
    {"DXFWriteItem", "", nullptr, "AutoCad DXF Format(*.DXF)", "*.DXF", "DXF", ""},
    {"DXFReadItem", "DXF読み込み", nullptr, "AutoCad DXF形式(*.DXF)", "*.DXF", "DXF", "DXF"},
    {"DXFReadExItem", "DXF救済読み込み", nullptr, "AutoCad DXF Format(*.DXF)", "*.DXF", "DXF", "DXF"},
    {"DWGReadItem", "DWG読み込み", "DWG Read", "AutoCad DWG Format(*.DWG)", "*.DWG", "", "DWG"},
    {"DWFReadItem", "DWF読み込み", "DWF Read", "AutoCad DWF Format(*.DWF)", "*.DWF", "", "DWF"},
    {"JwwReadItem", "JWW読み込み", "JWW Read", "JWW Format(*.JWW)", "*.JWW", "JWW", "JWW"},
    {"SXFReadItem", "SXF読み込み", "SXF Read", "SXF Format(*.SFC)", "*.SFC", "SFC", "SXF"},
};

// Files made on other systems carry the extension in either case, and this file system tells
// them apart: every upper-case pattern also matches the lower-case name.
std::string BothCases(const std::string& patterns) {
  std::string out;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string p = patterns.substr(start, end - start);
    if (!p.empty()) {
      if (!out.empty()) out += ';';
      out += p;
      std::string lower = p;
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (lower != p) out += ";" + lower;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

TExchangeDialog ExchangeDialogFor(std::string_view item, bool englishUI) {
  TExchangeDialog d;
  if (item == "NcReadItem") {
    d.Filter = LookupMessage(kTxtNcFilter);
    if (d.Filter.empty() || d.Filter == "***") d.Filter = "NC Format(*.NC)|*.NC|ALL(*.*)|*.*";
    d.DefaultExt = "NC";
  } else {
    for (const TRow& r : kRows) {
      if (r.Item != item) continue;
      d.Title = platform::Utf8ToCp932(englishUI && r.English ? r.English : r.Title);
      d.Filter = platform::Utf8ToCp932(r.Description) + "|" + r.Pattern;
      d.DefaultExt = r.DefaultExt;
      d.Kind = r.Kind;
    }
  }
  d.Filters = platform::SplitFileFilters(d.Filter);
  for (platform::FileFilter& f : d.Filters)
    if (f.patterns != "*.*") f.patterns = BothCases(f.patterns);
  return d;
}

std::string WithDefaultExt(const std::string& path, const std::string& defaultExt) {
  if (defaultExt.empty() || path.empty()) return path;
  if (!platform::ExtractFileExt(platform::ExtractFileName(path)).empty()) return path;
  return path + "." + defaultExt;
}
