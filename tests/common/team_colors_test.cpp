// The team colour table, as the game's swatches and the crest generator read it.
#include <gtest/gtest.h>

#include <set>

#include "common/team_colors.h"
#include "state/colors.h"
#include "tools/art/tables.h"

namespace {

// Reads the one table through both lookups, the game's in bytes and the art tools' in floats, and
// checks that they agree.
TEST(TeamColors, Table) {
  ASSERT_EQ(state::kTeamColors.size(), 24u);
  std::set<std::string_view> names;
  for (const auto& c : state::kTeamColors) {
    // insert gives false for a name already in the set, so a duplicate fails here.
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_EQ(c.rgba.a, 255) << c.name;
  }
  // The first and the last name pin the order of the table.
  EXPECT_EQ(state::kTeamColors[0].name, "Bianco");
  EXPECT_EQ(state::kTeamColors[23].name, "Blu Cobalto");

  struct Case {
    const char* name;
    engine::Color rgba;
  };
  const Case cases[] = {
      {"Bianco", {255, 255, 255, 255}}, {"Rosso", {251, 9, 11, 255}},
      {"Blu Reale", {0, 35, 102, 255}}, {"Verde", {0, 128, 87, 255}},
      {"Malva", {224, 176, 255, 255}},  {"Blu Dodger", {30, 144, 255, 255}},
      {"Blu marino", {0, 0, 128, 255}}, {"Blu Cobalto", {0, 71, 171, 255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(state::color_by_name(c.name), c.rgba) << c.name;
    const auto paint = tools::colour_by_name(c.name);
    ASSERT_TRUE(paint) << c.name;
    // rgb8 brings the bytes into the art tools' form, so like is compared with like; alpha 255
    // corresponds to 1.0f.
    const tools::Rgba want = tools::rgb8(c.rgba.r, c.rgba.g, c.rgba.b);
    EXPECT_EQ(paint->r, want.r) << c.name;
    EXPECT_EQ(paint->g, want.g) << c.name;
    EXPECT_EQ(paint->b, want.b) << c.name;
    EXPECT_EQ(paint->a, 1.0f) << c.name;
  }
  // Stops the test if the sizes differ, as the loop indexes both tables.
  ASSERT_EQ(common::kTeamColors.size(), state::kTeamColors.size());
  for (std::size_t k = 0; k < common::kTeamColors.size(); ++k)
    EXPECT_EQ(common::kTeamColors[k].name, state::kTeamColors[k].name);
  EXPECT_EQ(state::color_by_name("Oro"), state::color_by_name("Giallo Oro"));
  // Names match exactly: the table has "Blu marino", so "Blu Marino" is not found, nor is a name
  // with a trailing space.
  for (const char* other : {"Blu Marino", "bianco", "Bianco ", "", "White"}) {
    EXPECT_FALSE(state::color_by_name(other)) << '"' << other << '"';
    EXPECT_FALSE(tools::colour_by_name(other)) << '"' << other << '"';
  }
}

}  // namespace
