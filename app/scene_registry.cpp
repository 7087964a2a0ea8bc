#include "app/scene_registry.h"

#include "app/demo.h"
#include "frontend/fade_manager.h"
#include "state/on_click.h"

namespace app {

void register_game(engine::Registry& registry) {
  state::register_components(registry);
  registry.add_behaviour<frontend::FadeManager>("FadeManager");
  registry.add_behaviour<Demo>("Demo");
}

}  // namespace app
