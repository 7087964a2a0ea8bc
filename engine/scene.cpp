/*
 * Carries a scene through its life: behaviours are added, then awake, start, repeated updates and
 * routine passes, and finally end. awake stores the context that the behaviours' helpers reach
 * through their scene, so it has to come before the other steps.
 */
#include "engine/scene.h"

#include "engine/context.h"
#include "engine/log.h"

namespace engine {

Scene::Scene(std::string name, std::unique_ptr<Object> root)
    : name_(std::move(name)), root_(std::move(root)) {
  modals_.set_scene_root(root_.get());
}

Scene::~Scene() { end(); }

Object& Scene::instantiate(const Object& templ, Object* parent) {
  Object* p = parent ? parent : templ.parent();
  if (!p) p = root_.get();
  return p->add_child(templ.clone());
}

void Scene::destroy(Object* object) {
  // The root is never removed.
  if (!object || object == root_.get() || !object->parent()) return;
  object->parent()->remove_child(object);
}

void Scene::add_behaviour(std::unique_ptr<Behaviour> b) {
  b->scene_ = this;
  behaviours_.push_back(std::move(b));
}

void Scene::awake(Context& ctx) {
  ctx_ = &ctx;
  // The clock is set before any Awake, so that a routine started there measures its waits from the
  // current frame.
  scheduler_.set_time(ctx.time.time, ctx.time.frame);
  // Index loop: an Awake may not add behaviours, but be safe against it.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Awake();
}

void Scene::start() {
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Start();
}

void Scene::update() {
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Update();
}

void Scene::run_routines(const FrameTime& t) {
  scheduler_.set_time(t.time, t.frame);
  scheduler_.tick();
}

void Scene::end() {
  // Closing a scene calls this and the destructor calls it again; the flag keeps OnDestroy from
  // running twice.
  if (ended_) return;
  ended_ = true;
  // Routines go first, while the behaviours and objects they may refer to still exist.
  scheduler_.clear();
  // Without a context awake never ran, so there is nothing for OnDestroy to undo.
  if (ctx_)
    for (auto& b : behaviours_) b->OnDestroy();
}

Context& Behaviour::ctx() const { return scene_->ctx(); }

Object* Behaviour::find(std::string_view name) const { return scene_->find(name); }

float Behaviour::frame_time() const { return scene_->ctx().time.delta; }

void Behaviour::start_routine(Routine routine) {
  scene_->scheduler().start(this, std::move(routine));
}

void Behaviour::stop_all_routines() { scene_->scheduler().stop_owner(this); }

}  // namespace engine
