// Text typed by the user on its way into code page 932: diameter signs become φ, any other
// character the program cannot hold is named instead of turning into "?".
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/TypedText.h"

TEST(TypedText, DiameterSignsBecomePhiAndOtherCharactersAreNamed) {
  struct Case {
    const char* typed;
    bool held;
    const char* stored;  // UTF-8 after one CP932 round trip, when held
    const char* unheld;
  };
  const Case cases[] = {
      {"φ50 Ø50 ±0.1", true, "φ50 φ50 ±0.1", ""},
      {"⌀12", true, "φ12", ""},
      {"ø8", true, "φ8", ""},
      {"材質: SS400", true, "材質: SS400", ""},
      {"R5 é", false, "", "U+00E9"},
      {"Σ ok ✓", false, "", "U+2713"},
  };
  for (const Case& c : cases) {
    std::string cp932, unheld;
    EXPECT_EQ(platform::TypedToCp932(c.typed, cp932, &unheld), c.held) << c.typed;
    if (c.held)
      EXPECT_EQ(platform::Cp932ToUtf8(cp932), c.stored) << c.typed;
    else
      EXPECT_EQ(unheld, c.unheld) << c.typed;
  }
}
