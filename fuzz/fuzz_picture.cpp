// Any byte sequence as a bitmap or a JPEG picture: the readers must neither crash, hang nor
// read beyond the input, and a picture they give must be as large as it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::PictureHeader h;
  platform::Picture p;
  platform::ReadBmpHeader(bytes, h);
  if (platform::DecodeBmp(bytes, p) && p.pixels.size() != static_cast<size_t>(p.width) * p.height) std::abort();
  platform::ReadJpegHeader(bytes, h);
  if (platform::DecodeJpeg(bytes, p) && p.pixels.size() != static_cast<size_t>(p.width) * p.height) std::abort();
  return 0;
}
