/*
 * Linear search by exact name; results point into the static table.
 */
#include "common/team_colors.h"

namespace common {

const TeamColor* team_color(std::string_view name) {
  for (const auto& c : kTeamColors)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace common
