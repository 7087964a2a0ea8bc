// The crest generator: deterministic, robust against a short or missing team table, crests
// without text and far enough apart to tell, the image-server folders clearly hard to easy,
// and level-grid sprites that are true area averages of the full crest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/levels.h"
#include "tests/tools/art_test_support.h"
#include "tools/art/charge_library.h"
#include "tools/art/crest.h"

namespace {

using art_test::content;
using art_test::generated;
namespace fs = std::filesystem;

constexpr int kLevels = common::kLevels;

std::string crestgen(const fs::path& teams, const fs::path& out, const std::string& rows,
                     const fs::path& crests = content() / "crests.tsv") {
  return std::string(TESSARO_CRESTGEN) + " --teams " + teams.string() + " --crests " +
         crests.string() + " --charges " + TESSARO_CHARGE_ICONS + " --out " + out.string() +
         " --rows " + rows;
}

art_test::Image load(const std::string& dir, int i) {
  art_test::Image img;
  const auto p = generated() / dir / (std::to_string(i) + ".png");
  EXPECT_TRUE(art_test::load_png(p, img)) << p;
  return img;
}

// The image over mid grey, box-filtered down to n x n, as RGB floats: what a player sees of
// it at that size, and a fair ground for comparing crests of any folder.
std::vector<float> seen_at(const art_test::Image& img, int n) {
  std::vector<float> out(static_cast<size_t>(n) * n * 3, 0);
  const int k = img.w / n;
  for (int y = 0; y < n * k; ++y)
    for (int x = 0; x < n * k; ++x) {
      const unsigned char* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
      const float a = p[3] / 255.0f;
      float* o = &out[(static_cast<size_t>(y / k) * n + x / k) * 3];
      for (int c = 0; c < 3; ++c) o[c] += (p[c] * a + 128 * (1 - a)) / (k * k);
    }
  return out;
}

float mean_abs_diff(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return static_cast<float>(sum / a.size());
}

TEST(Crestgen, SameTableGivesTheSameBytesAsTheBuild) {
  art_test::TempDir a("crest-a"), b("crest-b");
  const fs::path teams = content() / "teams.tsv";
  ASSERT_EQ(art_test::run(crestgen(teams, a.path, "0-5")), 0);
  ASSERT_EQ(art_test::run(crestgen(teams, b.path, "0-5")), 0);
  for (int i = 0; i <= 5; ++i) {
    for (const std::string dir : {"crests/0", "crests/1", "crests/2", "crests/3", "loghi"}) {
      const auto name = fs::path(dir) / (std::to_string(i) + ".png");
      const std::string first = art_test::read_file(a.path / name);
      ASSERT_FALSE(first.empty()) << name;
      EXPECT_EQ(first, art_test::read_file(b.path / name)) << name;
      EXPECT_EQ(first, art_test::read_file(generated() / name)) << name;
    }
  }
}

TEST(Crestgen, ShortOrMissingTableStillGivesEveryCrest) {
  art_test::TempDir dir("crest-short");
  std::ofstream(dir.path / "teams.tsv") << "Juventus\tJuventus Football Club\t\tBianco|Nero\tITA\n";
  ASSERT_EQ(art_test::run(crestgen(dir.path / "teams.tsv", dir.path / "short", "0-2")), 0);
  ASSERT_EQ(art_test::run(crestgen(dir.path / "absent.tsv", dir.path / "none", "0-2")), 0);
  for (int i = 0; i <= 2; ++i) {
    const auto name = "crests/0/" + std::to_string(i) + ".png";
    EXPECT_TRUE(fs::exists(dir.path / "short" / name)) << name;
    EXPECT_TRUE(fs::exists(dir.path / "none" / name)) << name;
  }
  // Row 0 is drawn from its description; a level without a team row gets the generic crest.
  EXPECT_NE(art_test::read_file(dir.path / "short/crests/0/0.png"),
            art_test::read_file(dir.path / "none/crests/0/0.png"));
  EXPECT_EQ(art_test::read_file(dir.path / "short/crests/0/2.png"),
            art_test::read_file(dir.path / "none/crests/0/2.png"));
}

// Folder 3 leaves colours and outline, each paid step is clearly sharper, and folder 1 is still
// not the full crest. The measure is how far a folder is from the full crest as the level
// shows it; the blur is a smooth one (no blocks: neighbouring pixels never jump).
TEST(Crestgen, EachBetterCrestFolderHasMoreDetail) {
  constexpr int kSeen = 64;
  float worst_ratio[2] = {1e9f, 1e9f}, least_error_1 = 1e9f, least_error_3 = 1e9f;
  for (int i = 0; i < kLevels; ++i) {
    const auto full = seen_at(load("loghi", i), kSeen);
    float error[4] = {};
    for (int f = 1; f <= 3; ++f) {
      const art_test::Image img = load("crests/" + std::to_string(f), i);
      error[f] = mean_abs_diff(seen_at(img, kSeen), full);
      if (f == 3) {
        // Premultiplied, so that the colour of a nearly transparent pixel does not count.
        auto at = [&](int x, int y, int c) {
          const unsigned char* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
          return c == 3 ? p[3] : p[c] * p[3] / 255;
        };
        int jump = 0;
        for (int y = 0; y < img.h; ++y)
          for (int x = 1; x < img.w; ++x)
            for (int c = 0; c < 4; ++c)
              jump = std::max(jump, std::abs(at(x, y, c) - at(x - 1, y, c)));
        EXPECT_LT(jump, 32) << "crest " << i;
      }
    }
    EXPECT_GT(error[3], 1.2f * error[2]) << "crest " << i;
    EXPECT_GT(error[2], 1.3f * error[1]) << "crest " << i;
    EXPECT_GT(error[1], 2.0f) << "crest " << i;  // folder 1 is not yet the full crest
    EXPECT_GT(error[3], 8.0f) << "crest " << i;
    worst_ratio[0] = std::min(worst_ratio[0], error[3] / error[2]);
    worst_ratio[1] = std::min(worst_ratio[1], error[2] / error[1]);
    least_error_1 = std::min(least_error_1, error[1]);
    least_error_3 = std::min(least_error_3, error[3]);
  }
  std::printf("worst step ratios 3/2 %.2f, 2/1 %.2f; least error folder 1 %.1f, folder 3 %.1f\n",
              worst_ratio[0], worst_ratio[1], least_error_1, least_error_3);
}

// Every pair of crests differs clearly at the size of a small icon.
TEST(Crestgen, NoTwoCrestsAreAlike) {
  constexpr int kSmall = 16;
  std::vector<std::vector<float>> small;
  for (int i = 0; i < kLevels; ++i) small.push_back(seen_at(load("loghi", i), kSmall));
  float least = 1e9f;
  int a = -1, b = -1;
  for (int i = 0; i < kLevels; ++i)
    for (int j = i + 1; j < kLevels; ++j) {
      const float d = mean_abs_diff(small[i], small[j]);
      if (d < least) least = d, a = i, b = j;
    }
  std::printf("closest crests: %d and %d, %.1f apart\n", a, b, least);
  // Clubs whose real crests are alike are the closest; the feature their descriptions differ
  // in keeps them apart (a typical pair is about 50 apart).
  EXPECT_GT(least, 6.0f) << "crests " << a << " and " << b;
}

// The generators draw shapes only: no font, glyph or text call anywhere in their sources, so
// no crest can show a letter of its answer.
TEST(Crestgen, NoCrestDrawsText) {
  const char* banned[] = {"cairo_show_text",   "cairo_text_path",
                          "cairo_show_glyphs", "cairo_glyph_path",
                          "cairo_select_font", "cairo_font_face",
                          "cairo_scaled_font", "pango",
                          "FT_Face",           "ttf",
                          "stroke_font",       "text_path"};
  int files = 0;
  for (const char* dir : {"tools/art", "tools/crestgen"}) {
    for (const auto& e : fs::directory_iterator(fs::path(TESSARO_SOURCE_DIR) / dir)) {
      const std::string src = art_test::read_file(e.path());
      ++files;
      for (const char* word : banned)
        EXPECT_EQ(src.find(word), std::string::npos) << e.path() << " uses " << word;
    }
  }
  EXPECT_GE(files, 6);
}

// The level grid's sprite is the full crest area-averaged, not sampled (which would alias).
TEST(Crestgen, GridSpriteIsTheAreaAverageOfTheFullCrest) {
  for (int i : {0, 1, 254, 399}) {
    const art_test::Image full = load("crests/0", i), thumb = load("loghi", i);
    ASSERT_EQ(full.w, thumb.w * 4);
    int worst = 0;
    for (int y = 0; y < thumb.h; ++y)
      for (int x = 0; x < thumb.w; ++x) {
        float sum[4] = {};
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) {
            const unsigned char* p =
                &full.rgba[(static_cast<size_t>(y * 4 + dy) * full.w + x * 4 + dx) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3] / 255.0f;
            sum[3] += p[3];
          }
        const unsigned char* t = &thumb.rgba[(static_cast<size_t>(y) * thumb.w + x) * 4];
        worst = std::max(worst, std::abs(static_cast<int>(std::lround(sum[3] / 16)) - t[3]));
        for (int c = 0; c < 3; ++c)  // premultiplied, so transparent edges compare fairly
          worst = std::max(worst, std::abs(static_cast<int>(std::lround(sum[c] / 16)) -
                                           static_cast<int>(std::lround(t[c] * t[3] / 255.0f))));
      }
    EXPECT_LE(worst, 3) << "crest " << i;
  }
}

// Every outline is opaque in its middle and leaves the corners of the image clear.
TEST(Crestgen, CrestIsOpaqueInsideAndTransparentInTheCorners) {
  const tools::ChargeLibrary charges(TESSARO_CHARGE_ICONS);
  for (int o = 0; o <= static_cast<int>(tools::Outline::kHexagon); ++o) {
    tools::CrestDescription d = tools::generic_crest();
    d.outline = static_cast<tools::Outline>(o);
    const auto img = tools::draw_crest(d, charges, 128);
    ASSERT_EQ(img.width(), 128);
    EXPECT_EQ(img.alpha(0, 0), 0) << "outline " << o;      // top-left corner
    EXPECT_EQ(img.alpha(127, 127), 0) << "outline " << o;  // bottom-right corner
    EXPECT_EQ(img.alpha(64, 64), 255) << "outline " << o;  // centre
  }
}

// A charge behind the outline shows round the shield's edge and is hidden inside it: where
// the crest without it is opaque, the crest with it is the same picture.
TEST(Crestgen, ABehindChargeShowsRoundTheOutlineOnly) {
  const tools::ChargeLibrary charges(TESSARO_CHARGE_ICONS);
  tools::CrestDescription d = tools::generic_crest();
  d.outline = tools::Outline::kHeater;
  d.ring = tools::CrestDescription::Ring::kNone;
  const auto plain = tools::draw_crest(d, charges, 128);
  tools::Charge wheel;
  wheel.name = "wheel";
  wheel.place = tools::Place::kBehind;
  wheel.colour = tools::rgb8(236, 188, 52);
  d.charges.insert(d.charges.begin(), wheel);
  const auto behind = tools::draw_crest(d, charges, 128);
  int shown = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      if (plain.alpha(x, y) == 255) {
        ASSERT_EQ(behind.row(y)[x], plain.row(y)[x]) << x << "," << y;
      } else if (plain.alpha(x, y) == 0 && behind.alpha(x, y) > 128) {
        ++shown;
      }
    }
  EXPECT_GT(shown, 128 * 128 / 20);  // a rim all round, not a speck
  // On both sides of the shield, level with its middle.
  EXPECT_GT(behind.alpha(4, 64) + behind.alpha(10, 64), 0);
  EXPECT_GT(behind.alpha(123, 64) + behind.alpha(117, 64), 0);
}

// Bendy: bands from top-left to bottom-right, the first colour in the top-right corner. Along
// the shield's other diagonal every band is crossed; along its own, a middle band only.
TEST(Crestgen, BendyBandsRunFromTopLeftToBottomRight) {
  const tools::ChargeLibrary charges(TESSARO_CHARGE_ICONS);
  tools::CrestDescription d;
  d.outline = tools::Outline::kSquare;
  const tools::Rgba blue = tools::rgb8(10, 74, 168), white = tools::rgb8(250, 250, 250);
  d.field = {tools::Division::kBendy, 5, {blue, white}};
  const auto img = tools::draw_crest(d, charges, 256);
  // 'b' blue, 'w' white, 0 neither (the rim, an edge's antialiasing)
  auto kind = [&](int x, int y) -> char {
    const uint32_t p = img.row(y)[x];
    const int r = (p >> 16) & 255, b = p & 255;
    if (img.alpha(x, y) != 255) return 0;
    if (b > 140 && r < 110) return 'b';
    if (r > 200 && b > 200) return 'w';
    return 0;
  };
  auto walk = [&](int x0, int y0, int x1, int y1) {
    std::string seen;
    for (int k = 0; k <= 200; ++k) {
      const char c = kind(x0 + (x1 - x0) * k / 200, y0 + (y1 - y0) * k / 200);
      if (c && (seen.empty() || seen.back() != c)) seen += c;
    }
    return seen;
  };
  EXPECT_EQ(walk(232, 24, 24, 232), "bwbwb");  // from the top-right corner
  EXPECT_EQ(walk(40, 40, 216, 216), "b");
}

}  // namespace
