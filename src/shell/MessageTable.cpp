#include "shell/MessageTable.h"

std::vector<tgMessageBuf>& MessageTable() {
  static std::vector<tgMessageBuf> table;
  return table;
}

static const char kMissing[] = "***";

const char* LookupMessagePtr(int id, std::string_view) {
  for (const auto& e : MessageTable())
    if (e.Id == id) return e.Text.c_str();
  return kMissing;
}

std::string LookupMessage(int id, std::string_view defaultText) { return LookupMessagePtr(id, defaultText); }

bool ParseLanguageFile(std::string_view, std::vector<tgMessageBuf>& table) {
  table.clear();
  return true;
}
bool LoadMessageTable() { return true; }
bool LoadMessageTableFrom(std::string_view) { return true; }
