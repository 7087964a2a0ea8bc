#include <gtest/gtest.h>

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

TEST(SpriteDecode, JpegDecodesToRgba) {
  auto jpg = make_jpeg(16, 8);
  auto s = Sprite::decode(jpg, "download");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 16);
  EXPECT_EQ(s->height, 8);
  EXPECT_EQ(s->rgba.size(), 16u * 8 * 4);
  EXPECT_EQ(s->rgba[3], 255);  // opaque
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
  auto str = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // a part of the error text
  } cases[] = {
      {"empty", {}, "empty"},
      {"garbage", str("<html>502 Bad Gateway</html>"), "not a PNG or JPEG"},
      {"json", str(R"({"error":"1"})"), "not a PNG or JPEG"},
      {"gif", str("GIF89a\x01\x00\x01\x00\x80\x00\x00"), "not a PNG or JPEG"},
      {"bmp", str("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"), "not a PNG or JPEG"},
      {"signature only", {png.begin(), png.begin() + 8}, "unreadable"},
      {"truncated png", truncated, ""},
      {"corrupt png", corrupt, ""},
      {"huge png", png_header(100000, 100000), "too large"},
      {"wide png", png_header(5000, 1), "too large"},
      {"zero png", png_header(0, 10), ""},
      {"huge jpeg", huge_jpeg, ""},
      {"overfull huffman table", overfull, "malformed JPEG tables"},
      {"two frame headers", two_frames, "malformed JPEG tables"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(Sprite::decode(c.bytes, "download", &why), nullptr) << c.what;
    EXPECT_NE(why, "") << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(SpriteDecode, TruncatedJpegNeverCrashes) {
  auto jpg = make_jpeg(32, 32);
  for (std::size_t n : {3ul, 20ul, jpg.size() / 2, jpg.size() - 2}) {
    std::vector<std::uint8_t> part(jpg.begin(), jpg.begin() + static_cast<long>(n));
    auto s = Sprite::decode(part, "download");
    if (s) {
      EXPECT_EQ(s->rgba.size(), static_cast<std::size_t>(s->width * s->height * 4));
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
        // Keep the signature so the bytes reach stb.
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
