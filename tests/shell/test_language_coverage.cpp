// Every text of the Japanese language file has an English text, and the English file holds
// no Japanese left over: English is the language the settings offer besides Japanese.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// id -> text of every fragment of lang/<code>/ (UTF-8 sources).
std::map<std::string, std::string> Texts(const std::string& code) {
  std::map<std::string, std::string> texts;
  const std::regex line(R"(^([0-9A-Fa-f]+)[ \t](.*)$)");
  for (const auto& entry : fs::directory_iterator(fs::path(PELVORO_SOURCE_DIR) / "lang" / code)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      std::smatch m;
      if (std::regex_match(l, m, line)) {
        std::string id = m[1];
        for (char& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
        texts[id] = m[2];
      }
    }
  }
  return texts;
}

// True when the UTF-8 text holds kana or kanji.
bool HasJapanese(const std::string& s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    const unsigned char a = s[i], b = s[i + 1];
    // U+3040..U+30FF (kana) and U+4E00..U+9FFF (kanji) start with E3 81..83 / E4..E9.
    if ((a == 0xE3 && b >= 0x81 && b <= 0x83) || (a >= 0xE4 && a <= 0xE9)) return true;
  }
  return false;
}

}  // namespace

TEST(LanguageFiles, EveryJapaneseIdHasAnEnglishText) {
  const auto ja = Texts("ja"), en = Texts("en");
  ASSERT_FALSE(ja.empty());
  for (const auto& [id, text] : ja) EXPECT_TRUE(en.count(id)) << "lang/en has no text for " << id << " (" << text << ")";
}

TEST(LanguageFiles, EnglishTextsAreEnglish) {
  for (const auto& [id, text] : Texts("en")) EXPECT_FALSE(HasJapanese(text)) << id << " " << text;
}
