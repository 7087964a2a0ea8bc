// Type names used by scene layouts, mapped to factories: behaviours ("Game", "FadeManager")
// and the game's own components ("OnClick"). Built by the app before the first scene
// loads; read-only afterwards (layouts are parsed on a loader thread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {

class Registry {
 public:
  using BehaviourFactory = std::function<std::unique_ptr<Behaviour>()>;
  using ComponentFactory = std::function<std::unique_ptr<Component>(const nlohmann::json& args)>;

  void add_behaviour(const std::string& name, BehaviourFactory f) { behaviours_[name] = std::move(f); }
  template <class T>
  void add_behaviour(const std::string& name) {
    add_behaviour(name, [] { return std::make_unique<T>(); });
  }
  void add_component(const std::string& name, ComponentFactory f) { components_[name] = std::move(f); }

  const BehaviourFactory* behaviour(const std::string& name) const {
    auto it = behaviours_.find(name);
    return it == behaviours_.end() ? nullptr : &it->second;
  }
  const ComponentFactory* component(const std::string& name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, BehaviourFactory> behaviours_;
  std::map<std::string, ComponentFactory> components_;
};

}  // namespace engine
