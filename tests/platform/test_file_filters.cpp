// The choosers' filter texts split into description and pattern pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileFilters.h"

namespace {

struct Case {
  const char* text;
  std::vector<std::pair<std::string, std::string>> pairs;
};

TEST(FileFilters, SplitIntoPairs) {
  const Case cases[] = {
      {"", {}},
      {"Symbols (*.QS7)", {}},  // a description without patterns
      {"Symbols (*.QS7)|*.QS7", {{"Symbols (*.QS7)", "*.QS7"}}},
      {"Symbols|*.QS7|All files|*.*", {{"Symbols", "*.QS7"}, {"All files", "*.*"}}},
      {"Symbols|*.QS7|All files", {{"Symbols", "*.QS7"}}},  // the unpaired end is dropped
      {"Symbols|*.QS7|", {{"Symbols", "*.QS7"}}},
      {"Empty||Any|*", {{"Empty", ""}, {"Any", "*"}}},
  };
  for (const Case& c : cases) {
    const std::vector<platform::FileFilter> got = platform::SplitFileFilters(c.text);
    ASSERT_EQ(got.size(), c.pairs.size()) << c.text;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].description, c.pairs[k].first) << c.text;
      EXPECT_EQ(got[k].patterns, c.pairs[k].second) << c.text;
    }
  }
}

}  // namespace
