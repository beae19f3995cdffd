/*
 * Turns an engine error code into its message. The code picks a UTF-8 literal from one of two
 * tables, that literal is converted to CP932, and for a few codes the caller's parameter is joined
 * on afterwards, unconverted.
 */
#include "script/engine/Errors.h"

#include "platform/Cp932.h"

namespace script {

namespace {

// UTF-8 here so that the source stays readable; converted once per call.
const char* LoadText(uint16_t code) {
  // Indexed directly by code, so the entries must keep the order of the enum, 0 to 45.
  static const char* const kTexts[] = {
      "正常終了",
      "読込不可プロパティ",
      "書込不可プロパティ",
      "未定義の識別子",
      "未定義の識別子",
      "; が必要です",
      "Begin が必要です",
      "識別子の重複",
      "予期せぬファイルの終り",
      ": が必要です",
      "シンタックスエラー",
      "不正な文字列",
      "ステートメントにおけるエラー",
      "割り当方が不正です",
      "タイプが違います",
      "演算子が不正です",
      "括弧が開いています",
      "括弧が閉じ過ぎています",
      "定数には代入できません",
      ", が必要です",
      "then が必要です",
      "スコープが範囲外です",
      "パラメータが不正です",
      "to が必要です",
      "do が必要です",
      "of が必要です",
      "end が必要です",
      "Begin..End が開いています",
      "Begin..End が閉じ過ぎています",
      "定数の宣言が必要です",
      "is が必要です",
      "Integer が必要です",
      ") が必要です",
      "until が必要です",
      "宣言されていないクラスです",
      "クラスの種類が違います",
      "override が不可能です",
      "フォワード宣言が不正です",
      "コンストラクタが必要です",
      "継承元が宣言されていません",
      "アクセス不可能なプロパティです",
      "オブジェクトが必要です",
      "不正なコメント",
      "不正な文字",
      "except が必要です",
      "文字列が必要です",
  };
  // Indexed by code minus 32768; the empty entries for 32773 and 32777 keep 32778 at index 10.
  static const char* const kRunTexts[] = {
      "ユニットは見つけられません",
      "クラスの初期化が必要です",
      "範囲外です",
      "零での除算が発生します",
      "コマンドはサポートされません",
      "",
      "既に解放されたクラスです",
      "クラスへの割り当てが出来ません",
      "variantがnilです",
      "",
      "メモリー不足",
  };
  if (code < sizeof(kTexts) / sizeof(kTexts[0])) return kTexts[code];
  // For example, 32771 gives index 3, division by zero, while 32779 gives 11, past the last entry.
  if (code >= 32768 && code - 32768u < sizeof(kRunTexts) / sizeof(kRunTexts[0])) return kRunTexts[code - 32768];
  return "";
}

}  // namespace

std::string ErrorToString(uint16_t code, const std::string& param) {
  // Returned before any conversion, as the parameter is the whole message.
  if (code == ECustomError) return param;
  std::string text = platform::Utf8ToCp932(LoadText(code));
  if (code == EUnknownIdentifier && !param.empty()) {
    text += ": ";
    text += param;
  } else if (code == EUnsatisfiedForward) {
    // Joined without a separator, even when empty.
    text += param;
  }
  return text;
}

}  // namespace script
