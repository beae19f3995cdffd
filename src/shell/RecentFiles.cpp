#include "shell/RecentFiles.h"

#include <utility>

#include "platform/Cp932.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && platform::UpperCase(a) == platform::UpperCase(b);
}

// Menus take "&" as the accelerator mark; a path shows its own "&" doubled.
std::string DoubleAmpersands(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = s[i];
    if (platform::IsLeadByte(c) && i + 1 < s.size()) {
      out += s[i];
      out += s[++i];
      continue;
    }
    out += s[i];
    if (c == '&') out += '&';
  }
  return out;
}

// The hint format with its first "%s" replaced by the path (the format is user text, never
// handed to printf).
std::string FormatHint(const std::string& format, const std::string& path) {
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + path + format.substr(at + 2);
}

}  // namespace

TMRUFiles::TMRUFiles(uint8_t maxEntries, std::string anchorName)
    : anchor_(std::move(anchorName)), maxEntries_(maxEntries) {}

void TMRUFiles::Add(const std::string& path) {
  if (path.empty()) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (SameIgnoringCase(items_[i], path)) {
      items_.erase(items_.begin() + static_cast<long>(i));
      break;
    }
  }
  while (!items_.empty() && items_.size() >= maxEntries_) items_.erase(items_.begin() + (maxEntries_ ? maxEntries_ - 1 : 0));
  if (maxEntries_ > 0) items_.insert(items_.begin(), path);
  for (size_t i = 0; i < touched_.size(); ++i)
    if (SameIgnoringCase(touched_[i], path)) touched_.erase(touched_.begin() + static_cast<long>(i--));
  touched_.insert(touched_.begin(), path);
  RebuildMenu();
}

void TMRUFiles::Clear() {
  items_.clear();
  touched_.clear();
  RebuildMenu();
}

void TMRUFiles::LoadFromIni(const std::string& iniPath, const std::string& section) {
  items_.clear();
  touched_.clear();
  platform::IniFile ini(iniPath);
  for (int n = 1; n <= maxEntries_; ++n) {
    std::string value = ini.ReadString(section, Prefix + std::to_string(n), "");
    if (value.empty()) break;
    bool held = false;
    for (const std::string& s : items_) held = held || SameIgnoringCase(s, value);
    if (!held) items_.push_back(value);
  }
  RebuildMenu();
}

bool TMRUFiles::SaveMergedToIni(const std::string& iniPath, const std::string& section) const {
  // Reading, merging and writing are one step among the running copies: a copy closing at the
  // same instant waits, then merges with what this one wrote.
  const platform::FileLock lock(iniPath);
  // What another running copy wrote since this one read the list.
  TMRUFiles disk(maxEntries_);
  disk.Prefix = Prefix;
  disk.LoadFromIni(iniPath, section);
  std::vector<std::string> merged;
  auto add = [&](const std::string& path) {
    if (merged.size() >= maxEntries_) return;
    for (const std::string& m : merged)
      if (SameIgnoringCase(m, path)) return;
    merged.push_back(path);
  };
  // The files this copy used go first (its newest on top), then the list on disk, then what
  // this copy held untouched since it started, as long as there is room.
  for (const std::string& p : items_)
    for (const std::string& t : touched_)
      if (SameIgnoringCase(p, t)) add(p);
  for (const std::string& p : disk.Items()) add(p);
  for (const std::string& p : items_) add(p);
  platform::IniFile ini(iniPath);
  ini.BeginBatch();
  ini.EraseSection(section);
  for (size_t i = 0; i < merged.size(); ++i) ini.WriteString(section, Prefix + std::to_string(i + 1), merged[i]);
  return ini.EndBatch();
}

bool TMRUFiles::SaveToIni(const std::string& iniPath, const std::string& section) const {
  platform::IniFile ini(iniPath);
  ini.BeginBatch();
  ini.EraseSection(section);
  for (size_t i = 0; i < items_.size(); ++i) ini.WriteString(section, Prefix + std::to_string(i + 1), items_[i]);
  return ini.EndBatch();
}

void TMRUFiles::SetMaxEntries(uint8_t value) {
  if (value == maxEntries_) return;
  maxEntries_ = value;
  if (items_.size() > maxEntries_) items_.resize(maxEntries_);
  RebuildMenu();
}

void TMRUFiles::SetFullPath(bool value) {
  if (value == fullPath_) return;
  fullPath_ = value;
  RebuildMenu();
}

void TMRUFiles::SetNumbered(bool value) {
  if (value == numbered_) return;
  numbered_ = value;
  RebuildMenu();
}

void TMRUFiles::SetHint(const std::string& value) {
  if (value == hint_) return;
  hint_ = value;
  RebuildMenu();
}

void TMRUFiles::SetMenuItem(const std::string& anchorName) {
  if (anchorName == anchor_) return;
  menu_.clear();
  if (OnMenuChanged) OnMenuChanged(*this);  // the items after the old anchor go
  anchor_ = anchorName;
  RebuildMenu();
}

void TMRUFiles::RebuildMenu() {
  menu_.clear();
  if (!anchor_.empty() && !items_.empty()) {
    TMenuItem sep;
    sep.Caption = "-";
    sep.Separator = true;
    menu_.push_back(sep);
    for (size_t i = 0; i < items_.size(); ++i) {
      const std::string& path = items_[i];
      const std::string shown = DoubleAmpersands(fullPath_ ? path : platform::ExtractFileName(path));
      TMenuItem item;
      if (!numbered_)
        item.Caption = shown;
      else if (i <= 9)
        item.Caption = "&" + std::to_string(i + 1) + " " + shown;
      else
        item.Caption = "  " + shown;
      item.Hint = FormatHint(hint_, path);
      item.Tag = static_cast<int32_t>(i);
      DoMenuItem(static_cast<int>(i), item);
      menu_.push_back(item);
    }
  }
  if (OnMenuChanged) OnMenuChanged(*this);
}

void TMRUFiles::DoClick(int index) {
  if (index < 0 || index >= Count()) return;
  if (OnClick) {
    const std::string path = items_[index];  // the handler may change the list
    OnClick(*this, path);
  }
}

void TMRUFiles::DoMenuItem(int index, TMenuItem& item) {
  if (OnMenuItem) OnMenuItem(*this, index, item);
}
