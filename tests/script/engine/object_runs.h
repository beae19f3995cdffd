// What a run of a script with the object paths on and the same run with them off must agree
// on: the error (code, position and text), the printed lines, the variables and the hook calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scripttest {

struct ObjectOutcome {
  bool loaded = false;
  uint16_t code = 0;
  int32_t position = -1;
  std::string param;
  std::vector<std::string> lines;
  std::vector<std::string> variables;
  std::vector<int32_t> hooked;
};

// `general` is the run with the object paths off; it must have loaded.
inline void ExpectSameObjectOutcome(const ObjectOutcome& fast, const ObjectOutcome& general, const std::string& where) {
  ASSERT_TRUE(general.loaded) << where;
  EXPECT_EQ(fast.code, general.code) << where;
  EXPECT_EQ(fast.position, general.position) << where;
  EXPECT_EQ(fast.param, general.param) << where;
  EXPECT_EQ(fast.lines, general.lines) << where;
  EXPECT_EQ(fast.variables, general.variables) << where;
  EXPECT_EQ(fast.hooked, general.hooked) << where;
}

}  // namespace scripttest
