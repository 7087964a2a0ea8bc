// The arithmetic of level selection: pages of 24 level buttons and the seven groups of 50
// levels that are unlocked with coins. Constant data and pure functions.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "state/exchange.h"

namespace play {

inline constexpr int kButtonsPerPage = 24;
inline constexpr int kGroupSize = 50;

struct LevelGroup {
  int first_index;         // 0-based index of the group's first level
  int price;               // coins
  std::string_view range;  // its levels, "51 - 100"
};

// Levels 1 to 50 are open from the start and belong to no group.
inline constexpr std::array<LevelGroup, 7> kLevelGroups = {{
    {50, 1000, "51 - 100"},
    {100, 1200, "101 - 150"},
    {150, 1300, "151 - 200"},
    {200, 1500, "201 - 250"},
    {250, 1700, "251 - 300"},
    {300, 1800, "301 - 350"},
    {350, 2000, "351 - 400"},
}};

// The group offered when a locked level is pressed, whichever it is: the first group, in
// table order, that holds a locked level. Groups are unlocked whole, so this is the first
// group whose first level is locked; on inconsistent stored data (a group's first level open,
// others of it locked) it is still a group the unlock can open. None when no group holds a
// locked level.
std::optional<LevelGroup> offered_group(const std::array<int, state::kLevels>& status);

// The first level (1-based) of the previous and the next page; the page itself when there
// is none (pages start at 1, 25, ..., 385).
int previous_page(int first_level);
int next_page(int first_level);

// The level (1-based) of button n (1..24) on the page starting at `first_level`.
inline int level_of_button(int first_level, int n) {
  return first_level + n - 1;
}

// The button number of a level button's name ("level_7" -> 7), or none for any other name.
std::optional<int> button_number(std::string_view name);

// Solved levels (status exactly 2), for the "/400" counter.
int solved_count(const std::array<int, state::kLevels>& status);

}  // namespace play
