// The team colour table (common/team_colors.h) in the engine's colours, for the swatches of
// the team information screen. Constant data.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "common/team_colors.h"
#include "engine/types.h"

namespace state {

struct TeamColor {
  std::string_view name;
  engine::Color rgba;
};

inline constexpr std::array<TeamColor, common::kTeamColors.size()> kTeamColors = [] {
  std::array<TeamColor, common::kTeamColors.size()> out{};
  for (std::size_t k = 0; k < out.size(); ++k) {
    const common::TeamColor& c = common::kTeamColors[k];
    out[k] = {c.name, {c.r, c.g, c.b, 255}};
  }
  return out;
}();

// The colour of an exact name from the table; nullopt for any other text.
std::optional<engine::Color> color_by_name(std::string_view name);

}  // namespace state
