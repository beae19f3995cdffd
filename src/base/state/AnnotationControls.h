#pragma once
// The values of the controls that the adders and the annotation commands read, each under
// its control's name (the shell keeps them in step with its widgets).
#include <cstdint>
#include <string>

struct TAnnotationControls {
  struct TButtonValues {
    int32_t Tag = 0;
    int32_t ImageIndex = 0;
    bool Down = false;
    std::string Hint;  // CP932
  };
  struct TTextValues {
    std::string Text;  // CP932
  };
  struct TFontBoxValues {
    std::string Value;  // the chosen face name, CP932
    const std::string& GetValue() const { return Value; }
    void SetValue(const std::string& v) { Value = v; }
  };
  // Arrow menu index 0..8 in Tag; ArrowCodeFromIndex turns it into the stored terminator code.
  TButtonValues ArrowButton{1, 1, false, {}};
  // Decimals of dimension values 0..5 in Tag (the settings' DimExp at the first showing).
  TButtonValues DimRoundButton{0, 25, false, {}};
  // Character height of new texts and notes in millimetres, as typed.
  TTextValues TextSizeCombo{"3.2"};
  // Face of new texts; the default "ＭＳ ゴシック" in CP932.
  TFontBoxValues FontComboBox{"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"};
  TButtonValues TextSlantButton{0, 7, false, {}};   // down: new texts and notes are slanted
  TButtonValues DimCenterButton{0, 23, false, {}};  // down: dimension texts centred
  // Geometric tolerance: the frame stores ImageIndex - 20 (34 = datum).
  TButtonValues KikaKousaButton{5070, 34, false, {}};
  // Progressive dimension kind by image index: 13 horizontal, 14 vertical, 15 parallel.
  TButtonValues DimRuisinButton{4130, 13, false, {}};
  // Texts of new finish marks: main text, upper value, lower value.
  TTextValues SiageEdit;
  TTextValues SiageHiEdit;
  TTextValues SiageLoEdit;
};
