// Resampling textures to the size they are drawn at: colours hold at any ratio, transparent
// neighbours do not darken an edge, and rounded corners are cut off smoothly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/image_scale.h"

namespace {

std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                std::uint8_t a) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
  return px;
}

const std::uint8_t* at(const std::vector<std::uint8_t>& px, int w, int x, int y) {
  return &px[(static_cast<std::size_t>(y) * w + x) * 4];
}

TEST(ImageScale, KeepsColoursAtEveryRatioAndEdgesDoNotDarken) {
  const auto src = solid(128, 128, 200, 40, 90, 255);
  for (auto [w, h] : {std::pair{64, 64}, {13, 29}, {300, 170}, {1, 1}, {128, 128}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto out = engine::scale_rgba(src.data(), 128, 128, w, h);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = at(out, w, x, y);
        ASSERT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{200, 40, 90, 255}));
      }
  }
  // Left half opaque red, right half fully transparent black: the blend at the seam fades
  // in alpha only, never towards black.
  std::vector<std::uint8_t> half = solid(8, 2, 0, 0, 0, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = &half[(static_cast<std::size_t>(y) * 8 + x) * 4];
      p[0] = 255;
      p[3] = 255;
    }
  const auto out = engine::scale_rgba(half.data(), 8, 2, 5, 2);
  for (int x = 0; x < 5; ++x) {
    const std::uint8_t* p = at(out, 5, x, 0);
    if (p[3] > 0) {
      EXPECT_EQ(p[0], 255) << "x " << x;
    }
  }
  EXPECT_TRUE(engine::scale_rgba(src.data(), 128, 128, 0, 10).empty());
}

TEST(ImageScale, RoundedCornersAreCutSmoothlyAndTheRestStays) {
  const auto out = engine::scale_rgba(nullptr, 0, 0, 40, 30, 10);  // a white rounded rectangle
  ASSERT_EQ(out.size(), 40u * 30 * 4);
  EXPECT_EQ(at(out, 40, 0, 0)[3], 0);  // the corner is cut
  EXPECT_EQ(at(out, 40, 39, 29)[3], 0);
  EXPECT_EQ(at(out, 40, 20, 0)[3], 255);  // the edges between the corners stay
  EXPECT_EQ(at(out, 40, 0, 15)[3], 255);
  EXPECT_EQ(at(out, 40, 20, 15)[3], 255);
  EXPECT_EQ(at(out, 40, 20, 15)[0], 255);
  // The cut is anti-aliased: the top row crosses partly covered pixels into the corner.
  int partial = 0;
  for (int i = 0; i < 10; ++i) {
    const int a = at(out, 40, i, 0)[3];
    if (a > 0 && a < 255) ++partial;
  }
  EXPECT_GE(partial, 1);
}

}  // namespace
