#pragma once
// Text the user typed (UTF-8 from the toolkit) on its way into the program's code page 932.
// The diameter signs many users type (Ø, ø, ⌀) have no CP932 form: they become φ, the mark
// the program draws and stores for a diameter. Any other character CP932 lacks is reported
// rather than replaced, so that the text can be refused and corrected instead of being
// stored changed.
#include <string>
#include <string_view>

namespace platform {

// True when every character of `utf8` has a CP932 form (after the diameter signs became
// φ); `cp932` is the converted text. Otherwise false, `cp932` holds the text with '?' in
// place of the characters it cannot hold, and `unheld` (when given) the first of them as
// "U+XXXX".
bool TypedToCp932(std::string_view utf8, std::string& cp932, std::string* unheld = nullptr);

}  // namespace platform
