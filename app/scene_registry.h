// Wires the game's behaviour and component type names to the classes of every layer, so
// scene layouts can name them.
#pragma once

#include "engine/registry.h"

namespace app {

void register_game(engine::Registry& registry);

}  // namespace app
