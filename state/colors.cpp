/*
 * Looks a name up in the shared table and returns its colour fully opaque.
 */
#include "state/colors.h"

namespace state {

std::optional<engine::Color> color_by_name(std::string_view name) {
  const common::TeamColor* c = common::team_color(name);
  if (!c) return std::nullopt;
  return engine::Color{c->r, c->g, c->b, 255};
}

}  // namespace state
