#include "state/colors.h"

namespace state {

std::optional<engine::Color> color_by_name(std::string_view name) {
  for (const auto& c : kTeamColors) {
    if (c.name == name) return c.rgba;
  }
  return std::nullopt;
}

}  // namespace state
