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

// The form in which names are compared: single-byte letters in upper case; the trail byte
// of a double-byte character is kept as it is (it may look like a letter).
std::string NameKey(std::string_view a) {
  std::string k(a);
  for (size_t i = 0; i < k.size(); ++i) {
    if (IsLead(k[i])) {
      ++i;
      continue;
    }
    if (k[i] >= 'a' && k[i] <= 'z') k[i] = static_cast<char>(k[i] - 32);
  }
  return k;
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
  if (!path_.empty() && ReadWholeFile(path_, bytes)) Parse(std::move(bytes));
  if (sections_.empty()) sections_.emplace_back();
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile f;
  f.Parse(std::string(bytes));
  if (f.sections_.empty()) f.sections_.emplace_back();
  return f;
}

IniFile::~IniFile() {
  if (dirty_ && !path_.empty()) {
    batch_ = 0;
    UpdateFile();
  }
}

std::string_view IniFile::Own(std::string text) {
  if (!owned_) owned_ = std::make_shared<std::deque<std::string>>();
  owned_->push_back(std::move(text));
  return owned_->back();
}

void IniFile::Parse(std::string held) {
  bytes_ = std::make_shared<const std::string>(std::move(held));
  const std::string_view bytes = *bytes_;
  sections_.clear();
  sections_.emplace_back();
  sectionsIndexed_ = false;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t j = bytes.find_first_of("\r\n", i);
    Line l;
    if (j == std::string_view::npos) {
      l.text = bytes.substr(i);
      i = bytes.size();
    } else {
      l.text = bytes.substr(i, j - i);
      size_t eolLen = (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') ? 2 : 1;
      l.eol = bytes.substr(j, eolLen);
      i = j + eolLen;
    }
    std::string_view name;
    if (SectionName(l.text, name)) {
      Section s;
      s.hasHeader = true;
      s.header = std::move(l);
      sections_.push_back(std::move(s));
    } else {
      sections_.back().body.push_back(std::move(l));
    }
  }
}

std::string IniFile::Bytes() const {
  size_t size = 0;
  for (const Section& s : sections_) {
    if (s.hasHeader) size += s.header.text.size() + s.header.eol.size();
    for (const Line& l : s.body) size += l.text.size() + l.eol.size();
  }
  std::string out;
  out.reserve(size);
  for (const Section& s : sections_) {
    if (s.hasHeader) out.append(s.header.text).append(s.header.eol);
    for (const Line& l : s.body) out.append(l.text).append(l.eol);
  }
  return out;
}

long IniFile::FindSection(std::string_view section) const {
  if (!sectionsIndexed_) {
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) {
      std::string_view name;
      if (sections_[i].hasHeader && SectionName(sections_[i].header.text, name))
        sectionIndex_.try_emplace(NameKey(name), i);  // the first section of a name wins
    }
    sectionsIndexed_ = true;
  }
  auto it = sectionIndex_.find(NameKey(Trim(section)));
  return it == sectionIndex_.end() ? -1 : static_cast<long>(it->second);
}

long IniFile::FindKey(const Section& s, std::string_view key) const {
  if (!s.keysBuilt) {
    s.keys.clear();
    for (size_t i = 0; i < s.body.size(); ++i) {
      std::string_view k, v;
      if (KeyValue(s.body[i].text, k, v)) s.keys.try_emplace(NameKey(k), i);  // the first line wins
    }
    s.keysBuilt = true;
  }
  auto it = s.keys.find(NameKey(Trim(key)));
  return it == s.keys.end() ? -1 : static_cast<long>(it->second);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  long h = FindSection(section);
  return h >= 0 && FindKey(sections_[static_cast<size_t>(h)], key) >= 0;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  long h = FindSection(section);
  if (h < 0) return std::string(def);
  const Section& s = sections_[static_cast<size_t>(h)];
  long k = FindKey(s, key);
  if (k < 0) return std::string(def);
  std::string_view name, value;
  KeyValue(s.body[static_cast<size_t>(k)].text, name, value);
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
    Section& s = sections_[static_cast<size_t>(h)];
    long at = FindKey(s, k);
    if (at >= 0) {
      // Keep the key as it is spelled in the file; only the value changes.
      Line& l = s.body[static_cast<size_t>(at)];
      std::string_view oldKey, oldValue;
      KeyValue(l.text, oldKey, oldValue);
      std::string replaced = std::string(oldKey) + "=" + OneLine(value);
      if (replaced == l.text) return true;
      l.text = Own(std::move(replaced));
      return Changed();
    }
    // A new key goes after the section's last non-blank line; only blank lines (no keys)
    // move, so the key index stays right.
    size_t pos = s.body.size();
    while (pos > 0 && Trim(s.body[pos - 1].text).empty()) --pos;
    Line& before = pos > 0 ? s.body[pos - 1] : s.header;
    if (before.eol.empty()) before.eol = "\r\n";
    s.body.insert(s.body.begin() + static_cast<long>(pos), Line{Own(line), "\r\n"});
    if (s.keysBuilt) s.keys.try_emplace(NameKey(k), pos);
    return Changed();
  }
  Section& last = sections_.back();
  Line* lastLine = !last.body.empty() ? &last.body.back() : (last.hasHeader ? &last.header : nullptr);
  if (lastLine && lastLine->eol.empty()) lastLine->eol = "\r\n";
  Section s;
  s.hasHeader = true;
  s.header = Line{Own("[" + sec + "]"), "\r\n"};
  s.body.push_back(Line{Own(line), "\r\n"});
  sections_.push_back(std::move(s));
  if (sectionsIndexed_) sectionIndex_.try_emplace(NameKey(sec), sections_.size() - 1);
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
  std::unordered_map<std::string, bool> seen;
  for (const Line& l : sections_[static_cast<size_t>(h)].body) {
    std::string_view k, v;
    if (!KeyValue(l.text, k, v)) continue;
    if (seen.try_emplace(NameKey(k), true).second) keys.emplace_back(k);
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) {
    std::string_view name;
    if (s.hasHeader && SectionName(s.header.text, name)) names.emplace_back(name);
  }
  return names;
}

bool IniFile::EraseSection(std::string_view section) {
  const std::string want = NameKey(Trim(section));
  const size_t before = sections_.size();
  std::vector<Section> kept;
  kept.reserve(before);
  for (Section& s : sections_) {
    std::string_view name;
    if (s.hasHeader && SectionName(s.header.text, name) && NameKey(name) == want) continue;
    kept.push_back(std::move(s));
  }
  sections_ = std::move(kept);
  sectionsIndexed_ = false;
  return sections_.size() != before ? Changed() : true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  long h = FindSection(section);
  if (h < 0) return true;
  Section& s = sections_[static_cast<size_t>(h)];
  long k = FindKey(s, key);
  if (k < 0) return true;
  s.body.erase(s.body.begin() + k);
  s.keysBuilt = false;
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
