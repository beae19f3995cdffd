#include "base/MessageTable.h"

#include <cerrno>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "base/Config.h"

std::vector<tgMessageBuf>& MessageTable() {
  static std::vector<tgMessageBuf> table;
  return table;
}

namespace {

const char kMissing[] = "***";

const tgMessageBuf* Find(int id) {
  // About 1,400 entries, looked up a few at a time: a plain search keeps the file's order
  // (first entry of an id wins) without anything to keep in step.
  for (const auto& e : MessageTable())
    if (e.Id == id) return &e;
  return nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The warning of every language file that gives no complete table: the fixed text first
// (the table that would give a translated one is what failed), then the file and why. The
// reasons are plain English for the same cause.
void ReportMissingFile(std::string_view path = {}, std::string_view why = {}) {
  std::string text = "Language Files Not Found...";
  if (!path.empty()) text += "\n" + std::string(path);
  if (!why.empty()) text += "\n" + std::string(why);
  platform::MessageBox(text, "", platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

std::string SystemReason(int err) {
  char buf[256];
  return platform::Utf8ToCp932(strerror_r(err, buf, sizeof buf));
}

}  // namespace

const char* LookupMessagePtr(int id, std::string_view) {
  const tgMessageBuf* e = Find(id);
  return e ? e->Text.c_str() : kMissing;
}

std::string LookupMessage(int id, std::string_view) {
  const tgMessageBuf* e = Find(id);
  return e ? e->Text : std::string(kMissing);
}

bool ParseLanguageFile(std::string_view bytes, std::vector<tgMessageBuf>& table, size_t* badLine) {
  table.clear();
  size_t i = 0;
  size_t lineNo = 0;
  while (i < bytes.size()) {
    ++lineNo;
    size_t j = bytes.find_first_of("\r\n", i);
    std::string_view line = bytes.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    if (j == std::string_view::npos) {
      i = bytes.size();
    } else {
      i = j + ((bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') ? 2 : 1);
    }
    if (line.size() < 7 || line.find("//") != std::string_view::npos) continue;
    int32_t id = 0;
    for (size_t k = 0; k < 6; ++k) {
      int d = HexValue(line[k]);
      if (d < 0) {
        if (badLine) *badLine = lineNo;
        return false;  // the entries read so far stay; the rest is not read
      }
      id = id * 16 + d;
    }
    table.push_back(tgMessageBuf{id, std::string(line.substr(7))});
  }
  return true;
}

bool LoadMessageTableFrom(std::string_view cp932Path) {
  std::string bytes;
  errno = 0;
  if (!platform::ReadWholeFile(cp932Path, bytes)) {
    // The table keeps what it held; every id not found shows "***".
    const int err = errno;
    ReportMissingFile(cp932Path, platform::FolderExists(cp932Path) ? "This is a folder, not a file."
                                 : err != 0                          ? SystemReason(err)
                                                                     : "The file cannot be read.");
    return false;
  }
  size_t badLine = 0;
  if (!ParseLanguageFile(bytes, MessageTable(), &badLine)) {
    ReportMissingFile(cp932Path, "Line " + std::to_string(badLine) + " does not begin with six hexadecimal digits.");
    return false;
  }
  // An empty file, or one cut short (as a copy that stopped half-way leaves it), would give
  // a program of "***" without a word: it is reported as a missing one is.
  if (MessageTable().empty()) {
    ReportMissingFile(cp932Path, "The file holds no text.");
    return false;
  }
  if (bytes.back() != '\n' && bytes.back() != '\r') {
    ReportMissingFile(cp932Path, "The file ends in the middle of a line: it seems cut short.");
    return false;
  }
  return true;
}

bool LoadMessageTable() {
  platform::IniFile ini(SettingsFilePath());
  std::string language = ini.ReadString("CONFIG", "Language", "Japanese.ms9");
  std::string path = platform::FindDataFile("Lang/" + language);
  if (!platform::FileExists(path)) {
    ReportMissingFile(path, "The file does not exist.");
    return false;
  }
  return LoadMessageTableFrom(path);
}
