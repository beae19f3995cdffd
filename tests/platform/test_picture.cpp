// Picture files: our bitmap reader and the JPEG decoding, the headers images are placed
// with, and the smoothed stretch onto a raster canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/Picture.h"
#include "platform/RasterCanvas.h"
#include "support/PictureFiles.h"
#include "support/TestEnv.h"

namespace {

using platform::Picture;
using platform::PictureHeader;

const std::vector<uint32_t> k4x2 = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,  // top row
                                    0x000000, 0x808080, 0xFFFF00, 0x00FFFF};

TEST(PictureTest, BitmapsBottomUpAndTopDownReadAlike) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown);
    const std::string file = pvtest::Bmp24(4, 2, k4x2, 3780, topDown);
    PictureHeader h;
    ASSERT_TRUE(platform::ReadBmpHeader(file, h));
    EXPECT_EQ(h.width, 4);
    EXPECT_EQ(h.height, 2);  // a negative height counts by its size
    EXPECT_EQ(h.dpi, 96);    // 3780 pixels per metre: 96.012 dpi
    Picture p;
    ASSERT_TRUE(platform::DecodeBmp(file, p));
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 2);
    for (size_t i = 0; i < k4x2.size(); ++i) EXPECT_EQ(p.pixels[i], 0xFF000000u | k4x2[i]) << i;
  }
}

TEST(PictureTest, PalettedAndThirtyTwoBitBitmaps) {
  // 8 bits per pixel, two palette entries, 3 x 1 pixels: 1, 0, 1
  std::string b = pvtest::Bmp24(3, 1, {0, 0, 0});
  b.replace(28, 2, std::string("\x08\x00", 2));
  b.replace(46, 4, std::string("\x02\x00\x00\x00", 4));
  b.resize(54);
  b += std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);  // red, blue (BGR0)
  b.replace(10, 4, std::string("\x3E\x00\x00\x00", 4));                         // pixels at 62
  b += std::string("\x01\x00\x01\x00", 4);
  Picture p;
  ASSERT_TRUE(platform::DecodeBmp(b, p));
  EXPECT_EQ(p.pixels[0], 0xFF0000FFu);
  EXPECT_EQ(p.pixels[1], 0xFFFF0000u);
  EXPECT_EQ(p.pixels[2], 0xFF0000FFu);
}

TEST(PictureTest, WhatIsNoBitmapIsRefused) {
  const std::string good = pvtest::Bmp24(4, 2, k4x2);
  PictureHeader h;
  Picture p;
  std::string notBmp = good;
  notBmp[0] = 'X';
  std::string zeroWidth = good;
  zeroWidth.replace(18, 4, std::string(4, '\0'));
  std::string huge = good;
  huge.replace(18, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  for (const std::string& bad : {good.substr(0, 40), notBmp, zeroWidth}) {
    EXPECT_FALSE(platform::ReadBmpHeader(bad, h));
    EXPECT_FALSE(platform::DecodeBmp(bad, p));
  }
  // headers whole but pixels missing or too many to hold: no picture
  EXPECT_FALSE(platform::DecodeBmp(good.substr(0, good.size() - 1), p));
  EXPECT_FALSE(platform::DecodeBmp(huge, p));
  EXPECT_EQ(platform::PictureTypeOf("a.Bmp"), platform::PictureType::Bmp);
  EXPECT_EQ(platform::PictureTypeOf("/x/a.jpeg"), platform::PictureType::Jpeg);
  EXPECT_EQ(platform::PictureTypeOf("a.JPG"), platform::PictureType::Jpeg);
  EXPECT_EQ(platform::PictureTypeOf("a.png"), platform::PictureType::Unknown);
}

TEST(PictureTest, JpegThroughLibjpeg) {
  std::vector<uint32_t> px(16 * 8, 0x2040C0);
  const std::string file = pvtest::Jpeg(16, 8, px);
  PictureHeader h;
  ASSERT_TRUE(platform::ReadJpegHeader(file, h));
  EXPECT_EQ(h.width, 16);
  EXPECT_EQ(h.height, 8);
  Picture p;
  ASSERT_TRUE(platform::DecodeJpeg(file, p));
  ASSERT_EQ(p.pixels.size(), 128u);
  const uint32_t c = p.pixels[40];
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x20, 3);
  EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0x40, 3);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 0xC0, 3);
  // a damaged or cut JPEG file gives no picture and no crash
  EXPECT_FALSE(platform::DecodeJpeg(file.substr(0, 20), p));
  EXPECT_FALSE(platform::DecodeJpeg("not a jpeg", p));
}

// A progressive file's last scan repeated until the file has `scans` scans (libjpeg takes
// the repeats as a damaged series and goes on).
std::string WithScans(const std::string& progressive, size_t scans) {
  std::vector<size_t> starts;  // a scan's marker; inside scan data 0xFF is never followed by 0xDA
  for (size_t i = 0; i + 1 < progressive.size(); ++i)
    if (uint8_t(progressive[i]) == 0xFF && uint8_t(progressive[i + 1]) == 0xDA) starts.push_back(i);
  const size_t end = progressive.size() - 2;  // before the end marker
  const std::string last = progressive.substr(starts.back(), end - starts.back());
  std::string file = progressive.substr(0, end);
  for (size_t n = starts.size(); n < scans; ++n) file += last;
  return file + progressive.substr(end);
}

// libjpeg goes over the whole picture for every scan, so a few bytes a scan can keep it busy
// for minutes: a file of more than 500 scans is refused (and its header still read).
TEST(PictureTest, ProgressiveJpegOfMoreThan500ScansIsRefused) {
  std::vector<uint32_t> px(16 * 8, 0x2040C0);
  const std::string file = pvtest::Jpeg(16, 8, px, true);
  ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
  Picture p;
  ASSERT_TRUE(platform::DecodeJpeg(file, p));
  EXPECT_NEAR(static_cast<int>(p.pixels[40] & 0xFF), 0xC0, 3);
  for (const auto& [scans, decoded] : {std::pair{size_t(500), true}, {size_t(501), false}, {size_t(5000), false}}) {
    SCOPED_TRACE(scans);
    const std::string many = WithScans(file, scans);
    PictureHeader h;
    EXPECT_TRUE(platform::ReadJpegHeader(many, h));
    EXPECT_EQ(h.width, 16);
    Picture q;
    EXPECT_EQ(platform::DecodeJpeg(many, q), decoded);
    if (decoded) EXPECT_EQ(q.pixels.size(), p.pixels.size());
  }
}

TEST(PictureTest, DecodedFilesAreKeptUntilTheyChange) {
  pvtest::PrepareProgramFolder();
  const std::string path = pvtest::MakeTempDir("picture") + "/p.bmp";
  ASSERT_TRUE(platform::WriteFileAtomically(path, pvtest::Bmp24(4, 2, k4x2)));
  const auto a = platform::LoadPictureFile(path);
  ASSERT_TRUE(a);
  EXPECT_EQ(platform::LoadPictureFile(path), a);  // the same decoded picture
  ASSERT_TRUE(platform::WriteFileAtomically(path, pvtest::Bmp24(2, 2, {0, 0, 0, 0})));
  const auto b = platform::LoadPictureFile(path);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 2);
  EXPECT_FALSE(platform::LoadPictureFile(path + ".missing.bmp"));
}

TEST(PictureTest, StretchAveragesTheCoveredArea) {
  Picture p;
  p.width = 2;
  p.height = 1;
  p.pixels = {0xFF000000u, 0xFFFFFFFFu};
  std::vector<uint32_t> px(8 * 4, 0xFF123456u);
  platform::RasterCanvas c(px.data(), 8, 4, 8 * 4);
  // twice as wide: each source pixel two device pixels
  c.StretchPixels(p, 2, 1, 0, 0, 4, 1);
  EXPECT_EQ(px[0], 0xFF000000u);
  EXPECT_EQ(px[1], 0xFF000000u);
  EXPECT_EQ(px[2], 0xFFFFFFFFu);
  EXPECT_EQ(px[4], 0xFF123456u);  // outside the box: untouched
  // shrunk to one pixel: the average
  c.StretchPixels(p, 2, 1, 0, 1, 1, 1);
  EXPECT_EQ(px[8], 0xFF808080u);
  // mirrored by a negative width
  c.StretchPixels(p, 2, 1, 2, 2, -2, 1);
  EXPECT_EQ(px[16], 0xFFFFFFFFu);
  EXPECT_EQ(px[17], 0xFF000000u);
  // a source area wider than the picture repeats its last column
  c.StretchPixels(p, 4, 1, 0, 3, 4, 1);
  EXPECT_EQ(px[24], 0xFF000000u);
  EXPECT_EQ(px[27], 0xFFFFFFFFu);
  // a box far beyond the surface costs nothing and paints nothing
  c.StretchPixels(p, 2, 1, -2000000000, 0, 2000000000, 2000000000);
}

}  // namespace
