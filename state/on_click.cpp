/*
 * Nothing here acts on a press: the name waits in Exchange, and the factory ignores its JSON
 * because the component holds no state.
 */
#include "state/on_click.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "state/exchange.h"

namespace state {

void OnClick::on_click(engine::Object& self) {
  Exchange::button_clicked = self.name;
  engine::log(self.name);
}

void register_components(engine::Registry& registry) {
  registry.add_component("OnClick", [](const nlohmann::json&) { return std::make_unique<OnClick>(); });
}

}  // namespace state
