// Opening by extension goes through one table of readers.
#include <gtest/gtest.h>

#include "shell/FileMenu.h"

TEST(ReaderTable, FindsARowWhateverTheCaseOfTheExtension) {
  const TReaderRow* lower = FindReader(".zu8");
  ASSERT_NE(lower, nullptr);
  // The pointers are compared, so both spellings must lead to the same row, which keeps its
  // extension in capitals.
  EXPECT_EQ(lower, FindReader(".ZU8"));
  EXPECT_EQ(lower->Extension, ".ZU8");
}

TEST(ReaderTable, HoldsEveryFileTypeOpenedByName) {
  for (const char* ext : {".ZU8", ".RA7", ".DG4", ".DXF", ".DWG", ".DWF"}) EXPECT_NE(FindReader(ext), nullptr) << ext;
}

TEST(ReaderTable, AnExtensionWithoutAReaderHasNoRow) {
  EXPECT_EQ(FindReader(".TXT"), nullptr);
  // An empty extension, as from a name without a dot, also gives null.
  EXPECT_EQ(FindReader(""), nullptr);
}
