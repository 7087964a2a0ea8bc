// The input component of every mailbox-handled button: a press stores the object's own
// name in Exchange::button_clicked (overwriting a name not yet handled) and logs it.
#pragma once

#include <memory>

#include "engine/object.h"
#include "engine/registry.h"

namespace state {

class OnClick final : public engine::Component {
 public:
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<OnClick>(); }
  std::string_view type() const override { return "OnClick"; }
  bool clickable() const override { return true; }
  void on_click(engine::Object& self) override;
};

// Adds the game state's component types ("OnClick") to a registry.
void register_components(engine::Registry& registry);

}  // namespace state
