// The capture's picture encoders: 16-colour and black-and-white bitmaps, JPEG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Picture.h"
#include "platform/PictureWrite.h"

namespace {

// Diagonal stripes, top row first: (x + y) % 3 picks red, white or black, so row 0 runs red,
// white, black, red and row 1 starts at white.
platform::Picture Checks(int32_t w, int32_t h) {
  platform::Picture p;
  p.width = w, p.height = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) p.pixels.push_back((x + y) % 3 == 0 ? 0xFFFF0000u : (x + y) % 3 == 1 ? 0xFFFFFFFFu : 0xFF000000u);
  return p;
}

// Copied bytewise because offsets such as 2 are not aligned for the type. The value comes out in
// the host's byte order, and the caller must make sure the bytes exist.
uint32_t U32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
uint16_t U16(const std::string& s, size_t at) {
  uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

TEST(PictureWrite, BitmapsOfFourAndOneBitsRoundTrip) {
  // An odd width leaves rows that end inside a byte and need padding: 13 pixels take 6.5 bytes at
  // four bits, padded to 8, and 13 bits at one, padded to 4 bytes.
  const platform::Picture p = Checks(13, 7);
  for (bool mono : {false, true}) {
    const std::string bmp = platform::EncodeBmp(p, mono);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    EXPECT_EQ(U32(bmp, 18), 13u);
    EXPECT_EQ(U32(bmp, 22), 7u);
    EXPECT_EQ(U16(bmp, 28), mono ? 1 : 4);
    platform::Picture back;
    ASSERT_TRUE(platform::DecodeBmp(bmp, back)) << mono;
    ASSERT_EQ(back.width, 13);
    ASSERT_EQ(back.height, 7);
    // Encoding reduces the colours, so the decoded picture is compared with the reduced one, not
    // with p.
    const platform::Picture want = mono ? platform::ToMonochrome(p) : platform::ToSixteenColours(p);
    for (size_t k = 0; k < want.pixels.size(); ++k) EXPECT_EQ(back.pixels[k] | 0xFF000000u, want.pixels[k]) << k;
  }
}

TEST(PictureWrite, JpegStartsWithItsMarkerAndDecodesToItsSize) {
  const std::string jpg = platform::EncodeJpeg(Checks(20, 10), 90);
  ASSERT_GE(jpg.size(), 4u);
  EXPECT_EQ(uint8_t(jpg[0]), 0xFF);
  EXPECT_EQ(uint8_t(jpg[1]), 0xD8);
  platform::Picture back;
  ASSERT_TRUE(platform::DecodeJpeg(jpg, back));
  EXPECT_EQ(back.width, 20);
  EXPECT_EQ(back.height, 10);
  EXPECT_TRUE(platform::EncodeJpeg(platform::Picture{}, 90).empty());
}

}  // namespace
