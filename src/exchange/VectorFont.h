#pragma once
// The vector text: a line of Japanese or ASCII text written in the built-in single-stroke
// font (exchange/StrokeFontData.h) along a straight line or a circular arc, into a panel
// store, and from there into the element clipboard file.
//
// TVectorFontDlg is the dialog's state and logic without a window: the control values under
// the controls' names, the handlers the buttons call, the panel store it fills. The Qt
// widget (exchange/qt/VectorFontWidget.h) shows it.
#include <cstdint>
#include <string>
#include <string_view>

#include "document/Report.h"

class TPanelStore;

namespace vectorfont {

// The glyph of a two-byte Shift-JIS code: its first point in the font's data, or null when
// the character is not a JIS non-kanji or a level-1 or level-2 kanji, or the font has none.
const unsigned char* Glyph(uint16_t code);
// The run-time classification of code page 932: a JIS non-kanji (rows 1 to 8), a level-1 or
// a level-2 kanji.
bool IsJisCharacter(uint16_t code);

// Where and how a glyph is drawn: character width W and height H (mm), slant s (radians,
// 0 to 10 degrees), rotation rho and pen position (px, py).
struct TPlacement {
  double W = 3.2, H = 3.2, Slant = 0;
  double Rho = 0, Px = 0, Py = 0;
};
// Adds the glyph's strokes as lines (line type 0, width 1, colour 0, layer "Layer0").
void PlaceGlyph(TPanelStore& panel, uint16_t code, const TPlacement& at);

}  // namespace vectorfont

class TVectorFontDlg {
 public:
  explicit TVectorFontDlg(TPanelStore& panel) : CADPanel(panel) {}

  // Control values (CP932 texts as typed).
  std::string TextEdit, WidthEdit = "3.2", HeighEdit = "3.2", SlantEdit = "0";
  std::string AnglEdit = "0", PitchEdit = "3.2";
  std::string RadiusEdit = "32", SaEdit = "0", EaEdit = "180";
  bool InnerCheckBox = false;
  TPanelStore& CADPanel;
  // What the handlers have to say (beeps, the failed write), for the window to show and empty.
  TReport Report;

  // The text and the labels from the message table.
  void FormCreate();
  // Generates on a line: the store is cleared; an empty text or a bad number beeps and
  // leaves it empty. True when the panel should fit and paint.
  bool DrawOnLine();
  bool DrawLineButtonClick() { return DrawOnLine(); }
  // Generates on the arc; fewer than two characters or a bad number beep.
  bool DrawArcButtonClick();
  // Adds the origin point and writes the store to `path` with the pen colour `colour`. False
  // (the dialog stays) on an empty store (a beep) or a file that could not be written
  // (message 0x40290).
  bool OkButtonClick(const std::string& path, uint32_t colour);

 private:
  bool ReadShape(double& w, double& h, double& s);
};
