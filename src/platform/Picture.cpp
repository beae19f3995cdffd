#include "platform/Picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>

#include <jpeglib.h>

#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/KeptPaths.h"

namespace platform {

namespace {

uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}
int32_t I32(std::string_view b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

constexpr size_t kFileHeader = 14;

struct BmpInfo {
  int32_t width = 0, height = 0;  // height by its size
  bool topDown = false;
  uint32_t headerSize = 0, bits = 0, compression = 0, dataOffset = 0, paletteCount = 0, xppm = 0;
  uint32_t masks[3] = {0, 0, 0};
};

bool ParseBmp(std::string_view b, BmpInfo& info) {
  if (b.size() < kFileHeader + 40 || b[0] != 'B' || b[1] != 'M') return false;
  info.dataOffset = U32(b, 10);
  info.headerSize = U32(b, 14);
  // The information header and its later, longer forms; the oldest 12-byte form is not met
  // in files of the program's time.
  if (info.headerSize < 40 || info.headerSize > b.size() - kFileHeader) return false;
  info.width = I32(b, 18);
  const int32_t h = I32(b, 22);
  info.bits = U16(b, 28);
  info.compression = U32(b, 30);
  info.xppm = U32(b, 38);
  info.paletteCount = U32(b, 46);
  if (info.width <= 0 || h == 0 || h == INT32_MIN) return false;
  info.topDown = h < 0;
  info.height = h < 0 ? -h : h;
  if (info.compression == 3 && info.bits != 16 && info.bits != 32) return false;
  if (info.compression == 3) {
    // The masks follow a 40-byte header; longer headers hold them at the same place.
    if (b.size() < kFileHeader + 40 + 12) return false;
    for (int i = 0; i < 3; ++i) info.masks[i] = U32(b, kFileHeader + 40 + 4 * i);
  }
  return true;
}

// The value of `v` under a bit mask, scaled to 0..255.
uint32_t Channel(uint32_t v, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t m = mask >> shift;
  const uint64_t x = (v & mask) >> shift;
  return static_cast<uint32_t>(x * 255 / m);
}

}  // namespace

PictureType PictureTypeOf(std::string_view path) {
  const std::string ext = UpperCase(ExtractFileExt(path));
  if (ext == ".BMP") return PictureType::Bmp;
  if (ext == ".JPG" || ext == ".JPEG") return PictureType::Jpeg;
  return PictureType::Unknown;
}

bool ReadBmpHeader(std::string_view bytes, PictureHeader& out) {
  BmpInfo info;
  if (!ParseBmp(bytes, info)) return false;
  out.width = info.width;
  out.height = info.height;
  out.dpi = static_cast<int32_t>(static_cast<double>(info.xppm) * 0.001 * 25.4);
  return true;
}

bool DecodeBmp(std::string_view b, Picture& out) {
  BmpInfo info;
  if (!ParseBmp(b, info)) return false;
  if (info.compression != 0 && info.compression != 3) return false;
  const uint32_t bits = info.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (static_cast<int64_t>(info.width) * info.height > kMaxPicturePixels) return false;
  const uint64_t stride = ((static_cast<uint64_t>(info.width) * bits + 31) / 32) * 4;
  if (info.dataOffset > b.size() || stride * static_cast<uint64_t>(info.height) > b.size() - info.dataOffset)
    return false;
  // The palette lies after the information header (and the masks, with bit fields).
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    uint64_t count = info.paletteCount ? info.paletteCount : (1u << bits);
    if (count > 256) count = 256;
    const uint64_t at = kFileHeader + info.headerSize;
    if (at + 4 * count > b.size()) return false;
    palette.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
      const size_t p = static_cast<size_t>(at + 4 * i);
      palette[i] = 0xFF000000u | (static_cast<uint32_t>(static_cast<uint8_t>(b[p + 2])) << 16) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(b[p + 1])) << 8) | static_cast<uint8_t>(b[p]);
    }
  }
  uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (info.compression == 3) std::memcpy(masks, info.masks, sizeof masks);

  out.width = info.width;
  out.height = info.height;
  out.pixels.assign(static_cast<size_t>(info.width) * info.height, 0xFF000000u);
  for (int32_t row = 0; row < info.height; ++row) {
    const size_t src = info.dataOffset + static_cast<size_t>(stride) * row;
    const int32_t y = info.topDown ? row : info.height - 1 - row;
    uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * info.width;
    for (int32_t x = 0; x < info.width; ++x) {
      uint32_t pix = 0xFF000000u;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const size_t bitPos = static_cast<size_t>(x) * bits;
          const uint8_t byte = static_cast<uint8_t>(b[src + bitPos / 8]);
          const uint32_t index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
          pix = index < palette.size() ? palette[index] : 0xFF000000u;
          break;
        }
        case 16:
        case 32: {
          const uint32_t v = bits == 16 ? U16(b, src + 2 * x) : U32(b, src + 4 * x);
          pix = 0xFF000000u | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
          break;
        }
        case 24: {
          const size_t p = src + 3 * static_cast<size_t>(x);
          pix = 0xFF000000u | (static_cast<uint32_t>(static_cast<uint8_t>(b[p + 2])) << 16) |
                (static_cast<uint32_t>(static_cast<uint8_t>(b[p + 1])) << 8) | static_cast<uint8_t>(b[p]);
          break;
        }
      }
      dst[x] = pix;
    }
  }
  return true;
}

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return: it jumps back
// to the decoder's entry with the error's state. Only plain data lives across the jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegSilent(j_common_ptr, int) {}
void JpegNoMessage(j_common_ptr) {}

// A progressive file may declare any number of scans, and libjpeg goes over the whole picture
// for each: a few kilobytes of scans over a large picture keep it busy for minutes. Files
// that cameras and editors write have a dozen or so; one of more than kMaxJpegScans is
// refused as a damaged file. libjpeg calls the monitor before it reads each part of a
// multi-scan file, with the number of the scan it is in.
constexpr int kMaxJpegScans = 500;
void JpegCountScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) JpegErrorExit(cinfo);
}

// Decodes the header (and with `pixels` the picture). Kept free of objects with destructors
// between setjmp and the end, so that a jump leaves nothing half made.
bool JpegRun(std::string_view bytes, PictureHeader& header, Picture* pixels) {
  if (bytes.size() < 4) return false;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilent;
  err.mgr.output_message = JpegNoMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegCountScans;
  // Buffers that must keep their values through a jump back.
  uint8_t* volatile row = nullptr;
  uint32_t* volatile dst = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    std::free(dst);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  header.width = static_cast<int32_t>(cinfo.image_width);
  header.height = static_cast<int32_t>(cinfo.image_height);
  header.dpi = 0;
  if (!pixels) {
    jpeg_destroy_decompress(&cinfo);
    return header.width > 0 && header.height > 0;
  }
  if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > kMaxPicturePixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const uint32_t w = cinfo.output_width, h = cinfo.output_height;
  if (cinfo.output_components != 3 || w == 0 || h == 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * 3));
  dst = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(w) * h * 4));
  if (!row || !dst) longjmp(err.jump, 1);
  pixels->pixels.clear();
  while (cinfo.output_scanline < h) {
    const uint32_t y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    for (uint32_t x = 0; x < w; ++x)
      dst[static_cast<size_t>(y) * w + x] = 0xFF000000u | (uint32_t(row[3 * x]) << 16) |
                                            (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
  }
  // A file that ends early has its missing rows grey, as libjpeg fills them.
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(row);
  pixels->width = static_cast<int32_t>(w);
  pixels->height = static_cast<int32_t>(h);
  pixels->pixels.assign(dst + 0, dst + static_cast<size_t>(w) * h);
  std::free(dst);
  return true;
}

}  // namespace

bool ReadJpegHeader(std::string_view bytes, PictureHeader& out) { return JpegRun(bytes, out, nullptr); }

bool DecodeJpeg(std::string_view bytes, Picture& out) {
  PictureHeader h;
  return JpegRun(bytes, h, &out);
}

bool ReadPictureHeader(std::string_view cp932Path, PictureHeader& out) {
  const PictureType type = PictureTypeOf(cp932Path);
  if (type == PictureType::Unknown) return false;
  std::string bytes;
  if (!ReadFile(ResolvePath(cp932Path), bytes)) return false;
  return type == PictureType::Bmp ? ReadBmpHeader(bytes, out) : ReadJpegHeader(bytes, out);
}

namespace {

struct TCachedPicture {
  std::string path;
  uintmax_t size = 0;
  std::filesystem::file_time_type time;
  std::shared_ptr<const Picture> picture;
};

}  // namespace

std::shared_ptr<const Picture> LoadPictureFile(std::string_view cp932Path) {
  static std::list<TCachedPicture> cache;
  static std::mutex lock;
  const PictureType type = PictureTypeOf(cp932Path);
  if (type == PictureType::Unknown) return nullptr;
  const std::string resolved = ResolvePathKept(cp932Path);
  std::error_code ec;
  const std::filesystem::path p = FsPath(resolved);
  if (!std::filesystem::is_regular_file(p, ec)) return nullptr;
  const uintmax_t size = std::filesystem::file_size(p, ec);
  if (ec) return nullptr;
  const auto time = std::filesystem::last_write_time(p, ec);
  if (ec) return nullptr;
  std::lock_guard<std::mutex> guard(lock);
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path == resolved && it->size == size && it->time == time) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().picture;
    }
  }
  std::string bytes;
  if (!ReadFile(resolved, bytes)) return nullptr;
  auto picture = std::make_shared<Picture>();
  const bool ok = type == PictureType::Bmp ? DecodeBmp(bytes, *picture) : DecodeJpeg(bytes, *picture);
  if (!ok) return nullptr;
  cache.push_front({resolved, size, time, picture});
  if (cache.size() > 8) cache.pop_back();
  return picture;
}

}  // namespace platform
