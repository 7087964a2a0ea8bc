// The crest generator: deterministic, robust against a short or missing team table, the
// image-server folders coarse to fine, and monograms made of initials only.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/tools/art_test_support.h"
#include "tools/art/crest.h"

namespace {

using art_test::content;
using art_test::generated;
namespace fs = std::filesystem;

std::string crestgen(const fs::path& teams, const fs::path& out, const std::string& rows) {
  return std::string(TESSARO_CRESTGEN) + " --teams " + teams.string() + " --out " + out.string() +
         " --rows " + rows;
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
  // Row 0 is drawn from its data; a missing row is the generic crest of its number.
  EXPECT_NE(art_test::read_file(dir.path / "short/crests/0/0.png"),
            art_test::read_file(dir.path / "none/crests/0/0.png"));
  EXPECT_EQ(art_test::read_file(dir.path / "short/crests/0/2.png"),
            art_test::read_file(dir.path / "none/crests/0/2.png"));
}

// Distinct colours on a 64 x 64 sampling grid: the finest folder's cells are 4 pixels wide,
// so the grid sees every cell of every folder (and the count stays cheap under sanitizers).
size_t distinct_colours(const art_test::Image& img) {
  std::set<uint32_t> seen;
  for (int y = 1; y < img.h; y += 4) {
    for (int x = 1; x < img.w; x += 4) {
      uint32_t v;
      std::memcpy(&v, &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4], 4);
      seen.insert(v);
    }
  }
  return seen.size();
}

TEST(Crestgen, EachBetterCrestFolderHasMoreDetail) {
  for (int i = 0; i < 400; ++i) {
    size_t detail[4] = {};
    for (int f = 1; f <= 3; ++f) {
      art_test::Image img;
      ASSERT_TRUE(art_test::load_png(
          generated() / "crests" / std::to_string(f) / (std::to_string(i) + ".png"), img));
      detail[f] = distinct_colours(img);
    }
    EXPECT_LT(detail[3], detail[2]) << "crest " << i;
    EXPECT_LT(detail[2], detail[1]) << "crest " << i;
    // Folder 3 is a 16 x 16 grid of cells at most.
    EXPECT_LE(detail[3], 256u) << "crest " << i;
  }
}

TEST(Crestgen, MonogramIsTheInitials) {
  const std::pair<const char*, const char*> cases[] = {
      {"Juventus", "J"},      {"Paris Saint-Germain", "PSG"}, {"AEK", "AEK"},
      {"PAOK", "PAOK"},       {"Schalke 04", "S04"},          {"Newell's Old Boys", "NOB"},
      {"1860 Munchen", "1M"}, {"Real Madrid", "RM"},          {"", ""},
  };
  for (const auto& [name, initials] : cases) EXPECT_EQ(tools::monogram(name), initials) << name;
}

TEST(Crestgen, InputTakesTheRowColoursOrANeutralPair) {
  const std::vector<tools::TsvRow> teams = {
      {"Juventus", "Juventus Football Club", "", "Bianco|Nero", "ITA"},
      {"Crystal Palace", "Crystal Palace Football Club", "", "", "GBR"},
      {"Odd", "Odd", "", "Nonsense|Blu marino", "NOR"},
  };
  const auto juve = tools::crest_input(0, teams);
  ASSERT_EQ(juve.colours.size(), 2u);
  EXPECT_EQ(juve.colours[0].r, 1.0f);
  EXPECT_EQ(juve.colours[1].r, 0.0f);
  EXPECT_EQ(juve.monogram, "J");

  const auto palace = tools::crest_input(1, teams);
  EXPECT_EQ(palace.colours.size(), 2u);  // neutral pair
  EXPECT_EQ(palace.monogram, "CP");

  const auto odd = tools::crest_input(2, teams);  // unknown names are skipped, one is padded
  ASSERT_EQ(odd.colours.size(), 2u);
  EXPECT_FLOAT_EQ(odd.colours[0].b, 128 / 255.0f);

  const auto missing = tools::crest_input(7, teams);
  EXPECT_EQ(missing.monogram, "8");  // the level number
  EXPECT_TRUE(missing.short_name.empty());
}

TEST(Crestgen, CrestIsOpaqueInsideAndTransparentInTheCorners) {
  const auto img = tools::draw_crest(tools::crest_input(0, {}), 128);
  ASSERT_EQ(img.size(), 128u * 128 * 4);
  EXPECT_EQ(img[3], 0);                          // top-left corner
  EXPECT_EQ(img[(64 * 128 + 64) * 4 + 3], 255);  // centre
}

}  // namespace
