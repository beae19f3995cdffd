#pragma once
// Picture files made by the tests: bitmaps laid out byte by byte as the format has them, and
// JPEG files encoded with libjpeg.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace pvtest {

template <class T>
void PutLE(std::string& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
}

// A 24-bit bitmap of `pixels` (0xRRGGBB, rows from the top), stored bottom-up, or top-down
// with a negative height; `ppm` pixels per metre in both directions.
inline std::string Bmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, int32_t ppm = 3780,
                         bool topDown = false) {
  const int32_t stride = (width * 3 + 3) / 4 * 4;
  std::string b = "BM";
  PutLE<uint32_t>(b, 54 + stride * height);
  PutLE<uint32_t>(b, 0);
  PutLE<uint32_t>(b, 54);
  PutLE<uint32_t>(b, 40);
  PutLE<int32_t>(b, width);
  PutLE<int32_t>(b, topDown ? -height : height);
  PutLE<uint16_t>(b, 1);
  PutLE<uint16_t>(b, 24);
  PutLE<uint32_t>(b, 0);
  PutLE<uint32_t>(b, stride * height);
  PutLE<int32_t>(b, ppm);
  PutLE<int32_t>(b, ppm);
  PutLE<uint32_t>(b, 0);
  PutLE<uint32_t>(b, 0);
  for (int32_t r = 0; r < height; ++r) {
    const int32_t y = topDown ? r : height - 1 - r;
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row += static_cast<char>(p & 0xFF);
      row += static_cast<char>((p >> 8) & 0xFF);
      row += static_cast<char>((p >> 16) & 0xFF);
    }
    row.resize(stride, '\0');
    b += row;
  }
  return b;
}

// A JPEG file of `pixels` (0xRRGGBB, rows from the top) at the highest quality; progressive
// (libjpeg's plain series of scans) when asked.
inline std::string Jpeg(int32_t width, int32_t height, const std::vector<uint32_t>& pixels,
                        bool progressive = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  while (c.next_scanline < c.image_height) {
    const size_t y = c.next_scanline;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      row[3 * x] = (p >> 16) & 0xFF;
      row[3 * x + 1] = (p >> 8) & 0xFF;
      row[3 * x + 2] = p & 0xFF;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string file(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return file;
}

}  // namespace pvtest
