#pragma once
// Faces that drawings, title frames and settings name but this system does not have (the
// Japanese faces of the platform the drawings were made on), mapped to the installed faces
// that draw them. The mapping is made only when a canvas creates its font: names stored in
// drawings and settings never change.
#include <string>

namespace platform {

// The installed face (CP932) that draws `face` (CP932): "ＭＳ ゴシック" -> "IPAGothic",
// "ＭＳ Ｐゴシック" -> "IPAPGothic", "ＭＳ 明朝" -> "IPAMincho", "ＭＳ Ｐ明朝" -> "IPAPMincho",
// with their romanised names and the other common Japanese interface faces. Names are
// compared without spaces, ignoring case and the difference between full-width and
// half-width letters, and without the '@' of a vertical face. Any other face comes back as
// it is (the font system finds it, or its own substitute).
std::string InstalledFace(const std::string& face);

}  // namespace platform
