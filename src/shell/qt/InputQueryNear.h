#pragma once
// InputQueryNear: asks for one line of text in a small modal box placed at the mouse cursor,
// so that the question shows up where the user is working. The main window uses it for its
// single-value questions (pseudo-scale, view scale, grid step, page and layer names, the
// reference Z of the milling tab).
//
//   std::string value = "Page1";
//   if (InputQueryNear(TheMainForm().AppTitle, prompt, value, 80)) ... value holds the answer
//
// This header has no Qt in it, so the program's logic may call it. With the Qt services
// installed (platform::QtUi) the box is shown; under any other services (the scripted ones of
// the tests, the silent default) the question goes to platform::Ui().InputBox, so tests answer
// it by queuing inputAnswers. Texts are CP932.
#include <string>

class QFont;

// Asks; true when the user confirmed with OK, `value` then holds the text typed (at most 255
// bytes). False on Cancel, Esc or the close box, and `value` keeps what it had. `extra` widens
// the box and its edit field by that many horizontal dialog units (names pass 80, numbers 0).
bool InputQueryNear(const std::string& caption, const std::string& prompt, std::string& value, int extra = 0);

// The module's one instance, under which the main window's code calls the box.
class TDelfunc {
 public:
  bool InputQueryNear(const std::string& caption, const std::string& prompt, std::string& value, int extra = 0) {
    return ::InputQueryNear(caption, prompt, value, extra);
  }
};
extern TDelfunc Delfunc;

// Shows the Qt box whatever services are installed (InputQueryNear decides when to).
bool ShowInputQueryNearBox(const std::string& caption, const std::string& prompt, std::string& value, int extra);

// ------------------------------------------------------------------ geometry (no display needed)

struct TBoxRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
};

// The average character size of a font: the width of "A".."Z" followed by "a".."z" divided
// by 52 (whole pixels, rounded down) and the height of that text.
struct TCharSize {
  int Width = 0, Height = 0;
};
TCharSize AverageCharSize(const QFont& font);

// value * numerator / denominator in 64 bits, rounded to the nearest integer with halves away
// from zero; 0 for a zero denominator. Turns dialog units into pixels.
int MulDivRound(int value, int numerator, int denominator);

// Where the parts of the box go, in client pixels, for a font's average character size, the
// extra width in dialog units, and the heights the prompt (wrapped to its width) and the edit
// field need. A horizontal unit is a quarter of the average width, a vertical unit an eighth
// of the average height.
struct TInputBoxLayout {
  int ClientWidth = 0, ClientHeight = 0;
  TBoxRect Label, Edit, OkButton, CancelButton;
};
TInputBoxLayout LayoutInputBox(TCharSize avg, int extra, int labelHeight, int editHeight);

// Top-left of a box of the given size at the cursor, moved in so that the whole box lies on
// the screen: 10 pixels from the right and bottom edges when it would pass them, and never
// left of or above the screen.
struct TBoxPoint {
  int X = 0, Y = 0;
};
TBoxPoint PlaceNearCursor(TBoxPoint cursor, int boxWidth, int boxHeight, const TBoxRect& screen);
