// Calendar loops: a date formatted YYYY-MM-DD by a function of texts with an if (Pad2), the day
// stepped past a month's length that a LONGINT function with a case gives (MonthLen), the
// month and year rolled by nested if statements. The passes make both calls natively, the
// month-length call even where its first call ran the general way and its later ones natively
// (so some of its statements were never compiled), and take the loop again once the tokens
// have run a branch (the year's end) they could not take before. Starts in January and near a
// year's end; leap years by all three rules; a month-length function that fails for a month
// out of range; string limits the date crosses; the hook's procedure changing the day; small
// nesting limits. Each program runs compiled and as the token walk, unhooked, hooked with stops
// and with the engine let to skip statements.
#include <gtest/gtest.h>

#include "compared_runs.h"
#include "script/engine/Errors.h"

namespace {

using Case = scripttest::TokenWalkCase;

#define PAD2 \
  "function Pad2(n: Longint): string; begin if n < 10 then Result := '0' + IntToStr(n) else Result := IntToStr(n) end;\n"
#define MONTH_LEN                                                                                                  \
  "function MonthLen(y, m: Longint): Longint; begin case m of 2: if ((y mod 4 = 0) and (y mod 100 <> 0)) or (y mod 400 = 0)\n" \
  "then Result := 29 else Result := 28; 4, 6, 9, 11: Result := 30 else Result := 31 end end;\n"
#define DATE_VARS "var y, m, d, i, tot: Longint; s: string;\n"
// The day's statements of the loop: the date formatted and summed, the day stepped and rolled.
#define DAY_STEP                                                                                 \
  "s := IntToStr(y) + '-' + Pad2(m) + '-' + Pad2(d); tot := tot + Ord(StrGet(s, 9)) + Length(s);\n" \
  "d := d + 1; if d > MonthLen(y, m) then begin d := 1; m := m + 1; if m > 12 then begin m := 1; y := y + 1 end end"

const Case kDates[] = {
    // From January: February's branch and the year's end are reached only later.
    {PAD2 MONTH_LEN DATE_VARS "begin y := 1990; m := 1; d := 1;\n"
                              "for i := 1 to 800 do begin " DAY_STEP " end; Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    // Across the ends of 1899, 1999 and 2099: leap years by the fourth, the hundredth and the
    // four hundredth year.
    {PAD2 MONTH_LEN DATE_VARS "begin y := 1899; m := 12; d := 20; for i := 1 to 100 do begin " DAY_STEP " end;\n"
                              "y := 1999; m := 12; d := 25; for i := 1 to 100 do begin " DAY_STEP " end;\n"
                              "y := 2099; m := 12; d := 30; for i := 1 to 100 do begin " DAY_STEP " end;\n"
                              "Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    // Negative days and years, a month out of range: the else branch's 31; the date shorter
    // than StrGet's index once the day is negative.
    {PAD2 MONTH_LEN DATE_VARS "begin y := 1903; m := 14; d := 25;\n"
                              "for i := 1 to 120 do begin " DAY_STEP " end; Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
    {PAD2 MONTH_LEN DATE_VARS "begin y := -3; m := 14; d := -5;\n"
                              "for i := 1 to 120 do begin " DAY_STEP " end; Writeln(s + ' ' + IntToStr(tot)) end.",
     script::EOutOfRange},
    // A month length that divides by the month less 13: the month out of range fails at a
    // later pass.
    {PAD2 "function MonthLen(y, m: Longint): Longint; begin case m of 2: Result := 28 + y mod 2;\n"
          "4, 6, 9, 11: Result := 30; 12: Result := 31 + 1000 div (m - 12) else Result := 31 end end;\n" DATE_VARS
          "begin y := 2001; m := 1; d := 1; for i := 1 to 400 do begin " DAY_STEP " end;\n"
                    "Writeln(s + ' ' + IntToStr(tot)) end.",
     script::EDivideByZero},
    // The loop's while form, and the day summed by a function of numbers it calls beside.
    {PAD2 MONTH_LEN DATE_VARS "begin y := 2023; m := 2; d := 27; i := 0;\n"
                              "while i < 500 do begin i := i + 1; " DAY_STEP "; tot := tot + MonthLen(y, 2) end;\n"
                              "Writeln(s + ' ' + IntToStr(tot)) end.",
     0},
};

TEST(DateLoopPasses, GiveTheTokenWalksResult) {
  for (const Case& c : kDates) scripttest::ExpectTheTokenWalksResult(c, scripttest::kLoopPassRuns);
}

TEST(DateLoopPasses, GiveTheTokenWalksResultUnderStopsAndCountdowns) {
  scripttest::ExpectTheTokenWalksResultsUnderStopsAndCountdowns(kDates);
}

TEST(DateLoopPasses, GiveTheTokenWalksResultAtEveryNestingLimit) {
  scripttest::ExpectTheTokenWalksResultAtEveryLimit(
      {PAD2 MONTH_LEN DATE_VARS "begin y := 1999; m := 12; d := 28;\n"
                                "for i := 1 to 70 do begin " DAY_STEP " end; Writeln(s + ' ' + IntToStr(tot)) end."},
      1, 14);
}

// The hook's procedure moves the day on and back between statements.
TEST(DateLoopPasses, GiveTheTokenWalksResultWhereTheHookChangesTheDay) {
  scripttest::ExpectTheTokenWalksResultUnderHookEvents({
      PAD2 MONTH_LEN DATE_VARS "var calls: Longint;\n"
                               "procedure OnHook; begin calls := calls + 1; if calls mod 13 = 0 then d := d + 9;\n"
                               "if calls mod 29 = 0 then m := 2 end;\n"
                               "begin y := 2000; m := 1; d := 1; for i := 1 to 300 do begin " DAY_STEP " end;\n"
                               "Writeln(s + ' ' + IntToStr(tot)) end.",
  });
}

// Dates longer than the string limit: out of memory at the same statement with the same values.
TEST(DateLoopPasses, DatesPastTheStringLimitEndWhereTheTokenWalkEndsThem) {
  const char* texts[] = {
      PAD2 MONTH_LEN DATE_VARS "begin y := 1990; m := 1; d := 1; for i := 1 to 90 do begin " DAY_STEP " end end.",
      PAD2 MONTH_LEN DATE_VARS "begin y := 99999; m := 1; d := 1; for i := 1 to 90 do begin " DAY_STEP "; if i = 40 then y := 1000000 end end.",
  };
  scripttest::ExpectTheTokenWalksResultAtStringLimits(texts, {0, 1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 20});
}

}  // namespace
