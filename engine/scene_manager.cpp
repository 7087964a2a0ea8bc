/*
 * Finds a layout, parses it into scene data and swaps that in for the running scene. load_now does
 * this in one call; load_async leaves the parse to a future that step polls each frame, switching
 * once the data is there and activation is allowed. Both paths end in activate, which closes the
 * old scene before building the new one.
 */
#include "engine/scene_manager.h"

#include <chrono>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace engine {

SceneManager::SceneManager(const Registry& registry, Context& ctx) : registry_(registry), ctx_(ctx) {}

SceneManager::~SceneManager() {
  // The loader reads the registry through a pointer, so it must have finished before the manager
  // goes away.
  if (pending_ && pending_->future_.valid()) pending_->future_.wait();
  close();
}

std::optional<std::filesystem::path> SceneManager::layout_path(const std::string& name) const {
  // Scene names are plain identifiers; nothing else may become a path.
  if (name.empty()) return std::nullopt;
  for (char ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return std::nullopt;
  std::error_code ec;
  for (const auto& d : dirs_) {
    auto p = d / (name + ".json");
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

bool SceneManager::load_now(const std::string& name, std::string* error) {
  auto path = layout_path(name);
  if (!path) {
    if (error) *error = "no layout for scene '" + name + "'";
    return false;
  }
  try {
    // The layout is parsed in full before activate closes anything, so a layout error leaves the
    // current scene running.
    activate(std::make_unique<SceneData>(load_layout(*path, name, registry_)));
  } catch (const LayoutError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

std::shared_ptr<LoadOperation> SceneManager::load_async(const std::string& name) {
  auto op = std::make_shared<LoadOperation>();
  op->scene_ = name;
  op->started_ = ctx_.time.time;
  auto path = layout_path(name);
  if (!path) {
    op->error_ = "no layout for scene '" + name + "'";
    log("scene load failed: " + op->error_);
    // The failed operation never becomes pending, so an earlier load still under way is not
    // disturbed.
    return op;
  }
  const Registry* reg = &registry_;
  op->future_ = std::async(synchronous_ ? std::launch::deferred : std::launch::async, [p = *path, name, reg] {
    return load_layout(p, name, *reg);
  });
  pending_ = op;
  return op;
}

void SceneManager::step() {
  if (!pending_) return;
  LoadOperation& op = *pending_;
  if (!op.data_ && op.future_.valid() &&
      (synchronous_ || op.future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
    try {
      op.data_ = std::make_unique<SceneData>(op.future_.get());
    } catch (const std::exception& e) {
      op.error_ = e.what();
      log(std::string("scene load failed: ") + e.what());
      pending_.reset();
      return;
    }
  }
  const double elapsed = ctx_.time.time - op.started_;
  float p = op.data_ ? 0.9f : 0.5f;
  if (min_load_time_ > 0 && elapsed < min_load_time_)
    p = std::min(p, static_cast<float>(0.89 * elapsed / min_load_time_));
  op.progress_ = p;
  if (op.data_ && op.progress_ >= 0.9f && op.allowed_) {
    // Keeps the operation alive while pending_ is emptied. That happens before activation, so a
    // load requested by the new scene's Awake or Start is not wiped out afterwards.
    auto keep = pending_;
    pending_.reset();
    activate(std::move(op.data_));
    keep->progress_ = 1.0f;
  }
}

void SceneManager::close() {
  if (!current_) return;
  // The callback runs while the scene is still whole, before its routines and behaviours are
  // ended.
  if (on_end_) on_end_(*current_);
  current_->end();
  current_.reset();
}

void SceneManager::activate(std::unique_ptr<SceneData> data) {
  close();
  for (const auto& s : data->sprites) {
    auto sprite = ctx_.resources ? ctx_.resources->sprite(s.path) : nullptr;
    if (s.for_sprite_renderer) s.object->sprite_renderer->sprite = sprite;
    else s.object->image->sprite = sprite;
  }
  auto scene = std::make_unique<Scene>(data->name, std::move(data->root));
  for (const auto& b : data->behaviours) scene->add_behaviour((*registry_.behaviour(b))());
  // Made current before Awake, so current() already returns the new scene inside its behaviours'
  // Awake and Start.
  current_ = std::move(scene);
  current_->awake(ctx_);
  current_->start();
}

}  // namespace engine
