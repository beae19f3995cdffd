// A program run again on the same engine runs from what its first run compiled. Where a
// condition is followed by something the statement does not take (a stray bracket before then,
// do or of), the first run's tokens fail there; the second run must fail at the same place, not
// run the statement from the condition's compiled form as if the text were whole.
#include <gtest/gtest.h>

#include <string>

#include "writeln_lines.h"

namespace {

struct TRun {
  uint16_t code = 0;
  int32_t position = -1;
  std::vector<std::string> lines;
};

// The first and second run of `text` in one engine, compiled or as the token walk.
std::pair<TRun, TRun> RunTwice(const std::string& text, bool compiled) {
  scripttest::Host host;
  script::TIfPasScript e(&host);
  scripttest::SetCompiled(e, compiled);
  e.OnUses = scripttest::StdLibSystemUnit;
  std::pair<TRun, TRun> runs;
  EXPECT_TRUE(scripttest::LoadAndRun(e, text)) << text;
  runs.first = {e.GetErrorCode(), e.GetErrorPos(), host.lines};
  host.lines.clear();
  e.RunScript();
  runs.second = {e.GetErrorCode(), e.GetErrorPos(), host.lines};
  return runs;
}

TEST(RunsAgain, AConditionFollowedByAStrayBracketFailsAtItInEveryRun) {
  const char* bodies[] = {
      "if i = 40) then k := k + 1",
      "begin k := k + 1; if i = 40) then k := k + 1 end",
      "begin r := r + i / 3; if i = 40)then k := k div (i - i) end",
      "begin k := k + 1; if (i = 40)) then k := k + 1 end",
      "begin k := 0; while k < 3) do k := k + 1 end",
      "case i mod 3) of 0: k := k + 1; 1: k := k - 1 end",
      "begin k := 0; repeat k := k + 1 until k > 3) end",
      "begin if i > 3 then k := k + 1) else k := 0 end",
      "begin k := k + 1; if i > 3 then k := k + 1] end",
  };
  for (const char* body : bodies) {
    const std::string text = std::string("var i, k: Longint; r: Real;\nbegin for i := 1 to 50 do ") + body +
                             "; Writeln(IntToStr(k)) end.";
    const auto compiled = RunTwice(text, true);
    const auto tokens = RunTwice(text, false);
    EXPECT_NE(tokens.first.code, 0) << text;
    for (const auto& [a, b] : {std::pair{compiled.first, tokens.first}, std::pair{compiled.second, tokens.second}}) {
      EXPECT_EQ(a.code, b.code) << text;
      EXPECT_EQ(a.position, b.position) << text;
      EXPECT_EQ(a.lines, b.lines) << text;
    }
  }
}

}  // namespace
