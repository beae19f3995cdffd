// Bitmap and JPEG encoders of the screen capture.
#include "platform/PictureWrite.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

namespace platform {

const uint32_t kSixteenColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

namespace {

// Compares squared RGB distances, ignoring the top byte. The strict < keeps the lowest index on a
// tie: 0x404040 is 12288 away from both black and 0x808080, and maps to 0.
int Nearest16(uint32_t p) {
  const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
  int best = 0;
  int bestDist = 1 << 30;
  for (int k = 0; k < 16; ++k) {
    const uint32_t q = kSixteenColours[k];
    const int dr = r - int((q >> 16) & 0xFF), dg = g - int((q >> 8) & 0xFF), db = b - int(q & 0xFF);
    const int dist = dr * dr + dg * dg + db * db;
    if (dist < bestDist) bestDist = dist, best = k;
  }
  return best;
}

// The weights add up to 1000, so the limit equals grey 128: 0x808080 gives 128000 and is white,
// 0x7F7F7F gives 127000 and is black.
bool IsWhite(uint32_t p) {
  const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
  return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// The product is taken in 64 bits so that large sizes cannot overflow before the limit is tested.
// Both encoders index the pixels by width and height and rely on this check.
bool Usable(const Picture& in) {
  return in.width > 0 && in.height > 0 && int64_t(in.width) * in.height <= kMaxPicturePixels &&
         in.pixels.size() >= size_t(in.width) * size_t(in.height);
}

// mgr must stay the first member: JpegErrorExit casts libjpeg's pointer to it back to the whole
// struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// EncodeJpeg.
void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

}  // namespace

Picture ToSixteenColours(const Picture& in) {
  Picture out = in;
  for (uint32_t& p : out.pixels) p = 0xFF000000u | kSixteenColours[Nearest16(p)];
  return out;
}

Picture ToMonochrome(const Picture& in) {
  Picture out = in;
  for (uint32_t& p : out.pixels) p = IsWhite(p) ? 0xFFFFFFFFu : 0xFF000000u;
  return out;
}

std::string EncodeBmp(const Picture& in, bool mono) {
  // An unusable picture counts as 0 x 0: the result is then headers and palette without pixel
  // rows, not an empty string.
  const int32_t w = Usable(in) ? in.width : 0, h = Usable(in) ? in.height : 0;
  const int bits = mono ? 1 : 4;
  const int colours = mono ? 2 : 16;
  // Rows are padded to whole 4-byte units: 9 pixels at 4 bits are 36 bits, so (36 + 31) / 32 = 2
  // units, or 8 bytes.
  const uint32_t stride = ((uint32_t(w) * uint32_t(bits) + 31) / 32) * 4;
  const uint32_t offset = 14 + 40 + 4 * uint32_t(colours);
  const uint32_t imageSize = stride * uint32_t(h);
  std::string s;
  s.reserve(offset + imageSize);
  s += "BM";
  Put32(s, offset + imageSize);
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, uint32_t(w));
  Put32(s, uint32_t(h));
  Put16(s, 1);
  Put16(s, uint32_t(bits));
  Put32(s, 0);  // no compression
  Put32(s, imageSize);
  // 3780 x 0.0254 = 96.01 truncates to 96 when read back, while 3779 would give 95.
  Put32(s, 3780);  // 96 dots per inch
  Put32(s, 3780);
  Put32(s, uint32_t(colours));
  Put32(s, 0);
  for (int k = 0; k < colours; ++k) {
    const uint32_t c = mono ? (k ? 0xFFFFFFu : 0u) : kSixteenColours[k];
    s += char(c & 0xFF);
    s += char((c >> 8) & 0xFF);
    s += char((c >> 16) & 0xFF);
    s += char(0);
  }
  std::vector<uint8_t> row(stride);
  for (int32_t y = h - 1; y >= 0; --y) {
    // Pixels are ORed in below, so the previous row's bits must be cleared first.
    std::fill(row.begin(), row.end(), 0);
    const uint32_t* src = in.pixels.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      if (mono) {
        // The leftmost pixel takes the top bit: x = 10 sets 0x20 in byte 1.
        if (IsWhite(src[x])) row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
      } else {
        row[size_t(x) / 2] |= uint8_t(Nearest16(src[x]) << (x % 2 ? 0 : 4));
      }
    }
    s.append(reinterpret_cast<const char*>(row.data()), row.size());
  }
  return s;
}

std::string EncodeJpeg(const Picture& in, int quality) {
  if (!Usable(in)) return {};
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Constructed before setjmp, so a jump out of libjpeg does not skip its destructor.
  std::vector<uint8_t> row(size_t(in.width) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(in.width);
  cinfo.image_height = JDIMENSION(in.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* src = in.pixels.data() + size_t(cinfo.next_scanline) * size_t(in.width);
    for (int32_t x = 0; x < in.width; ++x) {
      row[size_t(x) * 3] = uint8_t(src[x] >> 16);
      row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(src[x]);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Buffer and size are final only after jpeg_finish_compress. The bytes are copied out because
  // the buffer is freed separately; destroying the compressor leaves it allocated.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace platform
