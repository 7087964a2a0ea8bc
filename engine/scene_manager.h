// Finds scene layouts by name, loads them in the background and replaces the running scene.
//
// load_async(name) parses the layout on a loader thread; its progress goes up to 0.9 and
// stays there until allow_activation(); the switch happens at step 4 of a frame (step()).
// A minimum load time (a test setting) keeps progress below 0.9 for that much game time,
// so slow loads can be shown without slow files.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout.h"
#include "engine/scene.h"

namespace engine {

class Registry;
struct Context;

class LoadOperation {
 public:
  const std::string& scene() const { return scene_; }
  // 0 .. 0.9 while loading; 0.9 when ready and waiting for permission; 1 once switched.
  float progress() const { return progress_; }
  void allow_activation() { allowed_ = true; }
  bool activation_allowed() const { return allowed_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool allowed_ = false;
  std::string error_;
  double started_ = 0;
  std::future<SceneData> future_;
  std::unique_ptr<SceneData> data_;
};

class SceneManager {
 public:
  SceneManager(const Registry& registry, Context& ctx);
  ~SceneManager();

  // Folders searched for "<name>.json", in order.
  void add_scene_dir(const std::filesystem::path& dir) { dirs_.push_back(dir); }
  std::optional<std::filesystem::path> layout_path(const std::string& name) const;

  // Replaces the current scene at once (the app's first scene, tests). False on error.
  bool load_now(const std::string& name, std::string* error = nullptr);
  std::shared_ptr<LoadOperation> load_async(const std::string& name);
  // Step 4 of the frame: advances the pending load and switches when it is allowed.
  void step();

  Scene* current() const { return current_.get(); }
  bool loading() const { return static_cast<bool>(pending_); }
  void set_min_load_time(double seconds) { min_load_time_ = seconds; }
  // On the test clock loads run on the calling thread, so a script sees the same frames
  // every run; the real clock loads on a thread.
  void set_synchronous(bool on) { synchronous_ = on; }
  // Called when a scene is about to be replaced (the app forgets audio and focus).
  void on_scene_end(std::function<void(Scene&)> fn) { on_end_ = std::move(fn); }
  // Ends the current scene (at exit).
  void close();

 private:
  void activate(std::unique_ptr<SceneData> data);

  const Registry& registry_;
  Context& ctx_;
  std::vector<std::filesystem::path> dirs_;
  std::unique_ptr<Scene> current_;
  std::shared_ptr<LoadOperation> pending_;
  double min_load_time_ = 0;
  bool synchronous_ = false;
  std::function<void(Scene&)> on_end_;
};

}  // namespace engine
