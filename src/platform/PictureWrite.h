#pragma once
// Writing pictures: a Windows bitmap of 16 colours (4 bits per pixel, the standard 16-colour
// palette) or of black and white (1 bit), and a JPEG file through libjpeg. The screen capture
// reduces what the window shows to these forms.
#include <cstdint>
#include <string>

#include "platform/Picture.h"

namespace platform {

// The standard 16-colour palette, 0x00RRGGBB, in palette order.
extern const uint32_t kSixteenColours[16];

// The picture with every pixel replaced by the nearest colour of the 16-colour palette.
Picture ToSixteenColours(const Picture& in);
// The picture in black and white: a pixel is white when its brightness is at least half.
Picture ToMonochrome(const Picture& in);

// The bytes of a bottom-up Windows bitmap (BITMAPFILEHEADER + BITMAPINFOHEADER + palette) of
// 4 bits per pixel, or 1 bit when `mono`. Pixels are mapped to the nearest palette entry.
std::string EncodeBmp(const Picture& in, bool mono);
// The bytes of a baseline JPEG file of the given quality (1 to 100); empty when the picture
// is empty or libjpeg fails.
std::string EncodeJpeg(const Picture& in, int quality);

}  // namespace platform
