#pragma once
// The texts the main window shows (captions, hints) in Qt's form. The window shows its whole
// state again after most changes, the same texts nearly every time: each is converted from the
// program's code page once and kept (up to a bound, then the kept ones are let go).
#include <QString>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/qt/QtText.h"

class TShownTexts {
 public:
  // platform::ToQ(cp932).
  QString Of(const std::string& cp932) {
    if (const auto it = texts_.find(cp932); it != texts_.end()) return it->second;
    if (texts_.size() >= kMostKept) texts_.clear();
    return texts_.emplace(cp932, platform::ToQ(cp932)).first->second;
  }
  std::size_t Kept() const { return texts_.size(); }
  static constexpr std::size_t kMostKept = 4096;

 private:
  std::unordered_map<std::string, QString> texts_;
};
