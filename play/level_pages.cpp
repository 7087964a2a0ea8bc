/*
 * Derives pages, the group on offer, button numbers and the solved count from the arguments and a
 * constant table, so no state is kept and no call order is needed. Page functions take 1-based
 * levels; the status array is 0-based.
 */
#include "play/level_pages.h"

#include <algorithm>
#include <charconv>

namespace play {

std::optional<LevelGroup> offered_group(const std::array<int, state::kLevels>& status) {
  for (const auto& g : kLevelGroups) {
    const auto first = status.begin() + g.first_index;
    if (std::find(first, first + kGroupSize, state::kLocked) != first + kGroupSize) return g;
  }
  return std::nullopt;
}

int previous_page(int first_level) {
  return first_level > kButtonsPerPage ? first_level - kButtonsPerPage : first_level;
}

int next_page(int first_level) {
  // With 400 levels the limit is 376: page 361 goes on to 385, and 385 stays.
  return first_level < state::kLevels - kButtonsPerPage ? first_level + kButtonsPerPage
                                                        : first_level;
}

std::optional<int> button_number(std::string_view name) {
  constexpr std::string_view prefix = "level_";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Parsing stops at the first non-digit, so "level_7x" leaves a rest and gives none.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (n < 1 || n > kButtonsPerPage) return std::nullopt;
  return n;
}

int solved_count(const std::array<int, state::kLevels>& status) {
  return static_cast<int>(std::count(status.begin(), status.end(), state::kSolved));
}

}  // namespace play
