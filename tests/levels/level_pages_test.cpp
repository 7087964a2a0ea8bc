// The page arithmetic and the choice of the group offered by the unlock dialog.
#include <gtest/gtest.h>

#include "play/level_pages.h"

namespace {

using Status = std::array<int, state::kLevels>;

Status with_open_groups(int open_groups) {
  Status s = state::initial_level_status();
  for (int i = 50; i < 50 + 50 * open_groups; ++i) s[static_cast<std::size_t>(i)] = state::kOpen;
  return s;
}

TEST(LevelGroups, EachGroupIsOfferedInTurnWithItsPriceAndRange) {
  struct Case {
    int open_groups;
    int first_index, price;
    std::string_view range;
  };
  const Case cases[] = {
      {0, 50, 1000, "51 - 100"},   {1, 100, 1200, "101 - 150"}, {2, 150, 1300, "151 - 200"},
      {3, 200, 1500, "201 - 250"}, {4, 250, 1700, "251 - 300"}, {5, 300, 1800, "301 - 350"},
      {6, 350, 2000, "351 - 400"},
  };
  for (const auto& c : cases) {
    const auto g = play::offered_group(with_open_groups(c.open_groups));
    ASSERT_TRUE(g) << c.open_groups;
    EXPECT_EQ(g->first_index, c.first_index);
    EXPECT_EQ(g->price, c.price);
    EXPECT_EQ(g->range, c.range);
  }
  EXPECT_FALSE(play::offered_group(with_open_groups(7)));
}

TEST(LevelGroups, TheOfferDoesNotDependOnThePressedLevelButOnTheFirstLockedGroup) {
  Status s = with_open_groups(0);
  s[299] = state::kSolved;  // solved levels elsewhere change nothing
  EXPECT_EQ(play::offered_group(s)->first_index, 50);
  // Damaged data: group 1 open except one level, group 2 locked: group 1 still holds a
  // locked level and is offered.
  s = with_open_groups(1);
  s[60] = state::kLocked;
  EXPECT_EQ(play::offered_group(s)->first_index, 50);
  // Every group's first level open, one level of group 4 locked.
  s = with_open_groups(7);
  s[230] = state::kLocked;
  EXPECT_EQ(play::offered_group(s)->first_index, 200);
  // A locked level among 1 to 50 belongs to no group.
  s = with_open_groups(7);
  s[3] = state::kLocked;
  EXPECT_FALSE(play::offered_group(s));
}

TEST(LevelPages, PagesRunFromOneTo385InStepsOf24) {
  struct Case {
    int page, previous, next;
  };
  const Case cases[] = {
      {1, 1, 25}, {25, 1, 49}, {49, 25, 73}, {361, 337, 385}, {385, 361, 385},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(play::previous_page(c.page), c.previous) << c.page;
    EXPECT_EQ(play::next_page(c.page), c.next) << c.page;
  }
  int pages = 1;
  for (int p = 1; play::next_page(p) != p; p = play::next_page(p)) ++pages;
  EXPECT_EQ(pages, 17);
  EXPECT_EQ(play::level_of_button(385, 16), 400);
  EXPECT_EQ(play::level_of_button(385, 17), 401);
}

TEST(LevelPages, ButtonNamesAreLevelUnderscoreOneTo24) {
  EXPECT_EQ(play::button_number("level_1"), 1);
  EXPECT_EQ(play::button_number("level_24"), 24);
  for (const char* bad : {"level_0", "level_25", "level_", "level", "levels_counter", "level_3x",
                          "level_-1", "back_levels"})
    EXPECT_FALSE(play::button_number(bad)) << bad;
}

TEST(LevelPages, OnlyStatusTwoCountsAsSolved) {
  Status s = state::initial_level_status();
  EXPECT_EQ(play::solved_count(s), 0);
  s[0] = state::kSolved;
  s[1] = 3;
  s[399] = state::kSolved;
  EXPECT_EQ(play::solved_count(s), 2);
}

}  // namespace
