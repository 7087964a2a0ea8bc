// A behaviour is a scene's controller or service object (Game, JsonHandler, FadeManager...).
// Created from the scene layout's behaviour list; Awake runs when the scene's objects are
// created, Start before the scene's first frame, Update once per frame (in creation order),
// OnDestroy when the scene is replaced. Its routines end with it.
#pragma once

#include <string>
#include <string_view>

#include "engine/routine.h"

namespace engine {

class Scene;
class Object;
struct Context;

class Behaviour {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour() = default;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}

  Scene& scene() const { return *scene_; }
  Context& ctx() const;
  // An object of this behaviour's scene by name (first in depth-first order), or null.
  Object* find(std::string_view name) const;
  // Duration of the last frame in seconds.
  float frame_time() const;

  void start_routine(Routine routine);
  void stop_all_routines();

 private:
  friend class Scene;
  Scene* scene_ = nullptr;
};

}  // namespace engine
