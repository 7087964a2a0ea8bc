// The team table: one row per level (row i is level i + 1), five texts: short name (the
// answer), full official name, trophy record, colours ("|"-joined names), nation (alpha-3).
// Read from content/teams.tsv at first use and constant for the run. It always has exactly
// kLevels rows, so every level index is safe: a short or damaged file is logged and padded
// with empty rows (the content checks fail on such a file).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace state {

inline constexpr int kTeamColumns = 5;
inline constexpr const char* kTeamsFile = "teams.tsv";

// Column numbers of a team row.
inline constexpr int kShortName = 0;
inline constexpr int kFullName = 1;
inline constexpr int kTrophies = 2;
inline constexpr int kColors = 3;
inline constexpr int kNation = 4;

using TeamRow = std::array<std::string, kTeamColumns>;

const std::vector<TeamRow>& team_table();

struct Team {
  static inline const std::vector<TeamRow>& teams = team_table();
};

}  // namespace state
