#include <gtest/gtest.h>
#include <png.h>

#include <random>
#include <set>

#include "engine/sprite.h"
#include "tests/engine_io/test_images.h"

namespace engine {
namespace {

using engine_io_test::make_jpeg;
using engine_io_test::make_png;
using engine_io_test::png_header;

TEST(SpriteDecode, PngKeepsExactPixels) {
  auto png = make_png(3, 2);
  std::string why;
  auto s = Sprite::decode(png, "loghi/1", &why);
  ASSERT_TRUE(s) << why;
  EXPECT_EQ(s->width, 3);
  EXPECT_EQ(s->height, 2);
  EXPECT_EQ(s->name, "loghi/1");
  ASSERT_EQ(s->rgba.size(), 3u * 2 * 4);
  // Pixel (2, 1): top row first.
  std::size_t i = (1 * 3 + 2) * 4;
  EXPECT_EQ(s->rgba[i], 2);
  EXPECT_EQ(s->rgba[i + 1], 1);
  EXPECT_EQ(s->rgba[i + 2], 100);
  EXPECT_EQ(s->rgba[i + 3], 255);
}

// The colour types, depths and interlacing a PNG may use, each to the same 8-bit RGBA.
TEST(SpriteDecode, EveryPngFormDecodesToRgba) {
  using engine_io_test::encode_png;
  using engine_io_test::PngParts;
  using Px = std::vector<std::uint8_t>;
  // 9x9 covers every pass of the interlacing.
  Px rgb9, rgba9;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const auto r = static_cast<std::uint8_t>(x * 20), g = static_cast<std::uint8_t>(y * 25);
      rgb9.insert(rgb9.end(), {r, g, 7});
      rgba9.insert(rgba9.end(), {r, g, 7, 255});
    }
  const struct {
    const char* what;
    PngParts png;
    Px rgba;
  } cases[] = {
      {"palette with transparency",
       {2,
        2,
        PNG_COLOR_TYPE_PALETTE,
        8,
        false,
        {0, 1, 2, 3},
        {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9},
        {255, 128}},
       {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 255}},
      {"2-bit palette",
       {4,
        1,
        PNG_COLOR_TYPE_PALETTE,
        2,
        false,
        {0x1B},
        {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0},
        {}},
       {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255}},
      {"16-bit RGBA",
       {2,
        1,
        PNG_COLOR_TYPE_RGB_ALPHA,
        16,
        false,
        {10, 10, 20, 20, 30, 30, 255, 255, 200, 200, 100, 100, 50, 50, 128, 128},
        {},
        {}},
       {10, 20, 30, 255, 200, 100, 50, 128}},
      {"16-bit grey",
       {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0, 0, 0xC8, 0xC8}, {}, {}},
       {0, 0, 0, 255, 200, 200, 200, 255}},
      {"1-bit grey",
       {8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xA0}, {}, {}},
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255,
        0,   0,   0,   255, 0, 0, 0, 255, 0,   0,   0,   255, 0, 0, 0, 255}},
      {"grey with alpha",
       {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {90, 40}, {}, {}},
       {90, 90, 90, 40}},
      {"interlaced RGB", {9, 9, PNG_COLOR_TYPE_RGB, 8, true, rgb9, {}, {}}, rgba9},
      {"plain RGB", {9, 9, PNG_COLOR_TYPE_RGB, 8, false, rgb9, {}, {}}, rgba9},
  };
  for (const auto& c : cases) {
    const auto bytes = encode_png(c.png);
    ASSERT_FALSE(bytes.empty()) << c.what;
    std::string why;
    auto s = Sprite::decode(bytes, "download", &why);
    ASSERT_TRUE(s) << c.what << ": " << why;
    EXPECT_EQ(s->width, c.png.width) << c.what;
    EXPECT_EQ(s->height, c.png.height) << c.what;
    EXPECT_EQ(s->rgba, c.rgba) << c.what;
  }
}

// PNG is the one format: the game's art and the image server's crests are all PNG files.
TEST(SpriteDecode, JpegIsRefused) {
  std::string why;
  EXPECT_EQ(Sprite::decode(make_jpeg(16, 8), "download", &why), nullptr);
  EXPECT_NE(why.find("not a PNG"), std::string::npos) << why;
}

TEST(SpriteDecode, IdsAreUnique) {
  auto png = make_png(1, 1);
  std::set<std::uint64_t> ids;
  for (int i = 0; i < 5; ++i) ids.insert(Sprite::decode(png, "x")->id);
  ids.insert(Sprite::from_rgba(1, 1, {1, 2, 3, 4}, "y")->id);
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_EQ(ids.count(0), 0u);
}

TEST(SpriteDecode, RejectsWithAReason) {
  auto png = make_png(8, 8);
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<std::uint8_t> corrupt = png;
  for (std::size_t i = 40; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
  // A JPEG whose frame header claims 60000x60000.
  std::vector<std::uint8_t> huge_jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xEA,
                                         0x60, 0xEA, 0x60, 0x03, 0x01, 0x22, 0x00, 0x02,
                                         0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
  // A JPEG whose first Huffman table declares more than 256 codes.
  auto jpeg = make_jpeg(8, 8);
  auto find = [&](std::uint8_t marker) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
      if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    return jpeg.size();
  };
  std::vector<std::uint8_t> overfull = jpeg;
  overfull.at(find(0xC4) + 5 + 10) = 0xFF;
  // A JPEG with its frame header twice.
  std::vector<std::uint8_t> two_frames = jpeg;
  std::size_t sof = find(0xC0);
  std::size_t sof_len = 2 + (std::size_t{jpeg.at(sof + 2)} << 8 | jpeg.at(sof + 3));
  two_frames.insert(two_frames.begin() + static_cast<long>(sof + sof_len),
                    jpeg.begin() + static_cast<long>(sof),
                    jpeg.begin() + static_cast<long>(sof + sof_len));
  // A damaged checksum in the header, and one in the pixel data.
  std::vector<std::uint8_t> bad_header_crc = png;
  bad_header_crc.at(29) ^= 0x01;  // the last byte of IHDR's CRC
  std::vector<std::uint8_t> bad_data_crc = png;
  bad_data_crc.at(bad_data_crc.size() - 12 - 1) ^= 0x01;  // IDAT's CRC, before IEND
  auto str = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // a part of the error text
  } cases[] = {
      {"empty", {}, "empty"},
      {"garbage", str("<html>502 Bad Gateway</html>"), "not a PNG"},
      {"json", str(R"({"error":"1"})"), "not a PNG"},
      {"gif", str("GIF89a\x01\x00\x01\x00\x80\x00\x00"), "not a PNG"},
      {"bmp", str("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"), "not a PNG"},
      {"signature only", {png.begin(), png.begin() + 8}, "unreadable"},
      {"truncated png", truncated, ""},
      {"corrupt png", corrupt, ""},
      {"huge png", png_header(100000, 100000), "too large"},
      {"wide png", png_header(5000, 1), "too large"},
      {"zero png", png_header(0, 10), ""},
      {"header only", png_header(8, 8), "corrupt"},
      {"bad header CRC", bad_header_crc, "CRC"},
      {"bad data CRC", bad_data_crc, "CRC"},
      {"huge png at the end of the limits", png_header(4097, 4096), "too large"},
      // JPEGs that broke the decoder this game once used are refused as what they are.
      {"huge jpeg", huge_jpeg, "not a PNG"},
      {"overfull huffman table", overfull, "not a PNG"},
      {"two frame headers", two_frames, "not a PNG"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(Sprite::decode(c.bytes, "download", &why), nullptr) << c.what;
    EXPECT_NE(why, "") << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// Cut anywhere before the end of the pixels, an image is refused with a reason; cut only in
// the closing chunk, its pixels are all there and it may be shown.
TEST(SpriteDecode, TruncatedImagesAreRefused) {
  for (const auto& whole : {make_png(32, 32), make_jpeg(32, 32)}) {
    for (std::size_t n : {3ul, 20ul, 40ul, whole.size() / 2, whole.size() - 13, whole.size() - 2}) {
      std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(n));
      std::string why;
      auto s = Sprite::decode(part, "download", &why);
      if (s && n > whole.size() - 12) {
        EXPECT_EQ(s->rgba, Sprite::decode(whole, "download")->rgba) << n;
        continue;
      }
      EXPECT_EQ(s, nullptr) << n;
      EXPECT_NE(why, "") << n;
    }
  }
}

TEST(SpriteFromRgba, ChecksTheBufferSize) {
  EXPECT_TRUE(Sprite::from_rgba(2, 1, std::vector<std::uint8_t>(8), "ok"));
  EXPECT_FALSE(Sprite::from_rgba(2, 2, std::vector<std::uint8_t>(8), "short"));
  EXPECT_FALSE(Sprite::from_rgba(0, 0, {}, "empty"));
  EXPECT_FALSE(Sprite::from_rgba(-1, 2, {}, "negative"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Downloaded bytes are outside input: flipped bytes anywhere must never crash the decoder
// (the sanitizers watch this run).
TEST(SpriteDecode, MutatedImagesNeverCrash) {
  std::mt19937 rng(12345);
  for (const auto& original :
       {engine_io_test::make_png(24, 24), engine_io_test::make_jpeg(24, 24)}) {
    for (int round = 0; round < 300; ++round) {
      auto bytes = original;
      int flips = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < flips; ++i) {
        // Keep the signature so the bytes reach the decoder.
        std::size_t at = 4 + rng() % (bytes.size() - 4);
        bytes[at] = static_cast<std::uint8_t>(rng());
      }
      if (rng() % 4 == 0) bytes.resize(4 + rng() % (bytes.size() - 4));
      std::string why;
      auto s = Sprite::decode(bytes, "download", &why);
      if (s) {
        EXPECT_EQ(s->rgba.size(), static_cast<std::size_t>(s->width) * s->height * 4);
      } else {
        EXPECT_NE(why, "");
      }
    }
  }
}

}  // namespace
}  // namespace engine
