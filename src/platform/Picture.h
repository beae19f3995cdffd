#pragma once
// Picture files of image elements: Windows bitmaps (read by our own decoder) and JPEG files
// (decoded by libjpeg), turned into 32-bit pixels, and their headers for the resolution and
// size an image is placed with. Decoded files are kept by path, size and modification time,
// so a picture drawn again and again (a redraw, the paste preview) is decoded once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Pixels 0xFFRRGGBB (the layout of an RGB32 image), rows from the top.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

enum class PictureType { Unknown, Bmp, Jpeg };
// By the path's extension in any letter case: ".BMP", ".JPG" or ".JPEG".
PictureType PictureTypeOf(std::string_view path);

// What the header of a picture file says: its size in pixels and its resolution in dots per
// inch (0 when the file records none).
struct PictureHeader {
  int32_t width = 0, height = 0;
  int32_t dpi = 0;
};

// The most pixels a decoded picture may have; larger files are refused rather than
// exhausting the memory.
inline constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

// A bitmap's file header and information header: "BM", the header sizes within the file, a
// positive width; a height below zero (rows stored top down) counts by its size. The
// resolution is biXPelsPerMeter x 0.0254 truncated. False for anything that is no bitmap.
bool ReadBmpHeader(std::string_view bytes, PictureHeader& out);
// Uncompressed bitmaps of 1, 4, 8, 16, 24 or 32 bits per pixel (16 and 32 also with bit
// fields), bottom-up or top-down. False for a file it cannot read whole.
bool DecodeBmp(std::string_view bytes, Picture& out);
// The size of a JPEG file from its header (its resolution is not used).
bool ReadJpegHeader(std::string_view bytes, PictureHeader& out);
bool DecodeJpeg(std::string_view bytes, Picture& out);

// The header of a picture file by its type; false when the file cannot be read or its type
// is neither.
bool ReadPictureHeader(std::string_view cp932Path, PictureHeader& out);
// The decoded picture of a file, or null when it cannot be read or decoded.
std::shared_ptr<const Picture> LoadPictureFile(std::string_view cp932Path);

}  // namespace platform
