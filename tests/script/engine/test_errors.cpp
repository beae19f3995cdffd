// Error texts and the first-error rule.
#include <gtest/gtest.h>

#include "script/engine/Engine.h"
#include "script/engine/Errors.h"
#include "support/TestEnv.h"

using namespace script;
using pvtest::J;

namespace {

struct TextCase {
  uint16_t code;
  std::string param;
  std::string utf8;
};

class ErrorTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTexts, ReadAsTheTableSays) {
  // The expected text is written as UTF-8 and passed through J before it is compared with the
  // engine's string.
  EXPECT_EQ(ErrorToString(GetParam().code, GetParam().param), J(GetParam().utf8));
}

// The parameter is treated by code: 3 adds it after a colon, 37 appends it directly, 32777 returns
// it alone, while 4 and 14 ignore it. Codes without a text, such as 46, give an empty string even
// with a parameter.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorTexts,
    ::testing::Values(TextCase{0, "", "正常終了"}, TextCase{3, "", "未定義の識別子"},
                      TextCase{3, "X", "未定義の識別子: X"}, TextCase{4, "X", "未定義の識別子"},
                      TextCase{37, "P", "フォワード宣言が不正ですP"}, TextCase{32777, "msg", "msg"},
                      TextCase{32773, "x", ""}, TextCase{46, "x", ""}, TextCase{255, "", ""},
                      TextCase{14, "ignored", "タイプが違います"}, TextCase{45, "", "文字列が必要です"},
                      TextCase{42, "", "不正なコメント"}, TextCase{32771, "", "零での除算が発生します"},
                      TextCase{32776, "", "variantがnilです"}, TextCase{32778, "", "メモリー不足"},
                      TextCase{32779, "", ""}));

TEST(Errors, TheFirstErrorStaysWithItsPositionAndZeroClears) {
  TIfPasScript engine(nullptr);
  TIFParserError perr;
  ASSERT_TRUE(engine.Parser.SetText("a b c", perr));
  engine.Parser.Next();
  engine.RunError(ETypeMismatch);
  // The parser moves on to c at offset 4, so a second error that wrongly replaced the first would
  // show in the position as well as the code.
  engine.Parser.Next();
  engine.RunError(EEndExpected);
  EXPECT_EQ(engine.GetErrorCode(), ETypeMismatch);
  EXPECT_EQ(engine.GetErrorPos(), 2);
  EXPECT_EQ(engine.GetErrorModule(), "MAIN");
  engine.RunError(ENoError);
  EXPECT_EQ(engine.GetErrorCode(), 0);
  EXPECT_EQ(engine.GetErrorPos(), -1);
  EXPECT_EQ(engine.GetErrorModule(), "");
  // This error is accepted only because ENoError cleared the earlier one.
  engine.RunError2(&engine, ECustomError, "boom");
  EXPECT_EQ(engine.GetErrorString(), "boom");
}

}  // namespace
