// A running scene: its object tree (under one root named after the scene), its behaviours
// in creation order and the scheduler of their routines. Scenes are made by SceneManager
// from layout files and replaced as a whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/context.h"
#include "engine/modal_stack.h"
#include "engine/object.h"
#include "engine/scheduler.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, std::unique_ptr<Object> root);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Object& root() { return *root_; }
  Object* find(std::string_view name) { return root_->find(name); }

  // The first behaviour of type T, or null.
  template <class T>
  T* behaviour() const {
    for (const auto& b : behaviours_)
      if (auto* p = dynamic_cast<T*>(b.get())) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // Copies `templ` with its subtree under `parent` (the template's own parent when null).
  Object& instantiate(const Object& templ, Object* parent = nullptr);
  // Removes an object and its subtree from the scene at once.
  void destroy(Object* object);

  // Lifecycle, driven by SceneManager and App.
  void add_behaviour(std::unique_ptr<Behaviour> b);
  void awake(Context& ctx);
  void start();
  void update();
  void run_routines(const FrameTime& t);
  void end();

  Scheduler& scheduler() { return scheduler_; }
  // Where input goes: consulted by Input and by every controller.
  ModalStack& modals() { return modals_; }
  const ModalStack& modals() const { return modals_; }
  Context& ctx() const { return *ctx_; }

 private:
  std::string name_;
  std::unique_ptr<Object> root_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  Scheduler scheduler_;
  ModalStack modals_;
  Context* ctx_ = nullptr;
  bool ended_ = false;
};

}  // namespace engine
