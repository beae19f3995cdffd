#include "platform/IniFile.h"

#include <filesystem>

#include "platform/Cp932.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsLead(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// Case-insensitive for single-byte letters; the trail byte of a double-byte character is
// compared as it is (it may look like a letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (IsLead(x)) {
      if (x != y) return false;
      if (i + 1 < a.size() && a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// "[name]" -> true and the trimmed name.
bool SectionName(std::string_view line, std::string_view& name) {
  std::string_view s = Trim(line);
  if (s.empty() || s.front() != '[') return false;
  s.remove_prefix(1);
  size_t close = 0;  // the trail byte of a double-byte character may be ']'
  while (close < s.size() && s[close] != ']') close += (IsLead(s[close]) && close + 1 < s.size()) ? 2 : 1;
  name = Trim(s.substr(0, close));
  return true;
}

// "key=value" -> true, the trimmed key and the trimmed value. Comment lines are no keys.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view s = Trim(line);
  if (s.empty() || s.front() == ';' || s.front() == '[') return false;
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(s.substr(0, eq));
  value = Trim(s.substr(eq + 1));
  return !key.empty();
}

std::string OneLine(std::string_view v) {
  std::string s(v);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::string& bytes) {
  // A folder or a file that fails half way reads as no file at all.
  try {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FsPath(path), ec)) return false;
    return ReadFile(path, bytes);
  } catch (const std::exception&) {
    bytes.clear();
    return false;
  }
}

IniFile::IniFile(std::string_view cp932Path) : path_(cp932Path) {
  std::string bytes;
  if (!path_.empty() && ReadWholeFile(path_, bytes)) Parse(bytes);
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile f;
  f.Parse(bytes);
  return f;
}

IniFile::~IniFile() {
  if (dirty_ && !path_.empty()) {
    batch_ = 0;
    UpdateFile();
  }
}

void IniFile::Parse(std::string_view bytes) {
  lines_.clear();
  size_t i = 0;
  while (i < bytes.size()) {
    size_t j = bytes.find_first_of("\r\n", i);
    Line l;
    if (j == std::string_view::npos) {
      l.text.assign(bytes.substr(i));
      i = bytes.size();
    } else {
      l.text.assign(bytes.substr(i, j - i));
      size_t eolLen = (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') ? 2 : 1;
      l.eol.assign(bytes.substr(j, eolLen));
      i = j + eolLen;
    }
    lines_.push_back(std::move(l));
  }
}

std::string IniFile::Bytes() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

long IniFile::FindSection(std::string_view section) const {
  std::string_view want = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(lines_[i].text, name) && SameName(name, want)) return static_cast<long>(i);
  }
  return -1;
}

size_t IniFile::SectionEnd(size_t h) const {
  size_t i = h + 1;
  std::string_view name;
  while (i < lines_.size() && !SectionName(lines_[i].text, name)) ++i;
  return i;
}

long IniFile::FindKey(size_t h, std::string_view key) const {
  std::string_view want = Trim(key);
  size_t end = SectionEnd(h);
  for (size_t i = h + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyValue(lines_[i].text, k, v) && SameName(k, want)) return static_cast<long>(i);
  }
  return -1;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  long h = FindSection(section);
  return h >= 0 && FindKey(static_cast<size_t>(h), key) >= 0;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  long h = FindSection(section);
  if (h < 0) return std::string(def);
  long k = FindKey(static_cast<size_t>(h), key);
  if (k < 0) return std::string(def);
  std::string_view name, value;
  KeyValue(lines_[static_cast<size_t>(k)].text, name, value);
  return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  int32_t v = def;
  if (!ParseInt32(ReadString(section, key, ""), v)) return def;
  return v;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  double v = def;
  if (!ParseReal(ReadString(section, key, ""), v)) return def;
  return v;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string k(Trim(OneLine(key)));
  std::string sec(Trim(OneLine(section)));
  std::string line = k + "=" + OneLine(value);
  long h = FindSection(sec);
  if (h >= 0) {
    long at = FindKey(static_cast<size_t>(h), k);
    if (at >= 0) {
      // Keep the key as it is spelled in the file; only the value changes.
      std::string_view oldKey, oldValue;
      KeyValue(lines_[static_cast<size_t>(at)].text, oldKey, oldValue);
      std::string replaced = std::string(oldKey) + "=" + OneLine(value);
      if (replaced == lines_[static_cast<size_t>(at)].text) return true;
      lines_[static_cast<size_t>(at)].text = replaced;
      return Changed();
    }
    // A new key goes after the section's last non-blank line.
    size_t end = SectionEnd(static_cast<size_t>(h));
    size_t pos = end;
    while (pos > static_cast<size_t>(h) + 1 && Trim(lines_[pos - 1].text).empty()) --pos;
    if (pos > 0 && lines_[pos - 1].eol.empty()) lines_[pos - 1].eol = "\r\n";
    lines_.insert(lines_.begin() + static_cast<long>(pos), Line{line, "\r\n"});
    return Changed();
  }
  if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = "\r\n";
  lines_.push_back(Line{"[" + sec + "]", "\r\n"});
  lines_.push_back(Line{line, "\r\n"});
  return Changed();
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  return WriteString(section, key, FormatReal(value));
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  long h = FindSection(section);
  if (h < 0) return keys;
  size_t end = SectionEnd(static_cast<size_t>(h));
  for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
    std::string_view k, v;
    if (!KeyValue(lines_[i].text, k, v)) continue;
    bool seen = false;
    for (const auto& have : keys)
      if (SameName(have, k)) seen = true;
    if (!seen) keys.emplace_back(k);
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto& l : lines_) {
    std::string_view name;
    if (SectionName(l.text, name)) names.emplace_back(name);
  }
  return names;
}

bool IniFile::EraseSection(std::string_view section) {
  bool any = false;
  long h;
  while ((h = FindSection(section)) >= 0) {
    size_t end = SectionEnd(static_cast<size_t>(h));
    lines_.erase(lines_.begin() + h, lines_.begin() + static_cast<long>(end));
    any = true;
  }
  return any ? Changed() : true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  long h = FindSection(section);
  if (h < 0) return true;
  long k = FindKey(static_cast<size_t>(h), key);
  if (k < 0) return true;
  lines_.erase(lines_.begin() + k);
  return Changed();
}

bool IniFile::Changed() {
  dirty_ = true;
  if (batch_ > 0) return true;
  return UpdateFile();
}

void IniFile::BeginBatch() { ++batch_; }

bool IniFile::EndBatch() {
  if (batch_ > 0) --batch_;
  if (batch_ > 0) return true;
  return UpdateFile();
}

bool IniFile::UpdateFile() {
  if (!dirty_) return true;
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  if (!WriteFileAtomically(path_, Bytes())) return false;
  dirty_ = false;
  return true;
}

}  // namespace platform
