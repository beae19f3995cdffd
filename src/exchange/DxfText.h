#pragma once
// Texts of DXF files: from the file's encoding to CP932. Files from AC1021 on hold UTF-8; older
// ones the code page of $DWGCODEPAGE (CP932 when it is absent), with characters beyond it
// written as \U+xxxx escapes.
#include <cstdint>
#include <string>
#include <string_view>

namespace dxftext {

class Decoder {
 public:
  // The values of $ACADVER and $DWGCODEPAGE (empty when absent).
  void SetVersion(std::string_view acadver);
  void SetCodePage(std::string_view codepage);

  // A text value as CP932, \U+xxxx escapes decoded; characters CP932 lacks become "?" and are
  // counted in Replaced().
  std::string Decode(std::string_view raw);
  int32_t Replaced() const { return replaced_; }

 private:
  bool utf8_ = false;
  std::string codepage_;  // iconv name of a single-byte code page; "" for CP932
  int32_t replaced_ = 0;
};

// UTF-8 to CP932: each character CP932 lacks (and each broken sequence) becomes one "?",
// counted in `replaced`.
std::string Utf8ToCp932Counted(std::string_view utf8, int32_t& replaced);

// Each code %%k of a CP932 text (outside double-byte characters) for which `replacement(k)`
// gives a text becomes that text; the others stay as they are.
std::string ReplacePercentCodes(std::string_view cp932, const char* (*replacement)(char k));
// %%c, %%d, %%p (either case) become the diameter, degree and plus-minus signs, %%% a percent.
std::string ConvertSpecialChars(std::string_view cp932);
// Removes the width codes \W...; of a multi-line text.
std::string RemoveWidthCodes(std::string_view cp932);

}  // namespace dxftext
