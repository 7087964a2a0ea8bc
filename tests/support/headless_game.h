// The pieces every headless game fixture starts with.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/script.h"
#include "state/config.h"
#include "state/exchange.h"

namespace test_support {

// The game's behaviours registered, the game state back at its defaults, and the log
// captured from empty without echo on stderr.
inline void fresh_game(engine::Registry& registry) {
  app::register_game(registry);
  state::reset_exchange();
  engine::LogSinks::set_stderr(false);
  engine::LogSinks::clear();
}

// The end of a game against loopback servers: what `owned` holds goes in the order given (the
// game before the servers it may still be talking to), then the server URLs, the game state
// and the game's directory.
template <class... Owned>
void end_game(const std::filesystem::path& dir, std::unique_ptr<Owned>&... owned) {
  (owned.reset(), ...);
  auto& cfg = state::Config::current();
  cfg.data_url.clear();
  cfg.account_url.clear();
  cfg.image_url.clear();
  state::reset_exchange();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Headless on the test clock (1/60 s a frame); scenes from `first_dirs`, then the shipped
// layouts.
inline engine::AppOptions headless_options(std::vector<std::filesystem::path> first_dirs = {}) {
  engine::AppOptions o;
  o.headless = true;
  o.fixed_step = 1.0 / 60;
  o.scene_dirs = std::move(first_dirs);
  o.scene_dirs.push_back(engine::Paths::content_dir() / "scenes");
  return o;
}

// Runs frames until `done` holds, at most 5000 of them. With `real_time`, 2 ms pass between
// frames for loopback replies (about 10 s in all).
inline bool run_until(engine::Driver& driver, const std::function<bool()>& done,
                      bool real_time = true) {
  for (int i = 0; i < 5000; ++i) {
    if (done()) return true;
    driver.frames(1);
    if (real_time) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

// A bare scene (transition manager and overlay only) standing in for a screen whose own flow
// a test keeps out; a change to it is still seen as a scene.
inline const std::string kStandInScene = R"({"behaviours": ["FadeManager"], "objects": [
  {"name": "scene_transition", "size": [1440, 2560], "sprite_renderer": {"color": "#000000FF"}}]})";

inline void write_stand_in(const std::filesystem::path& dir, const std::string& scene) {
  std::ofstream(dir / (scene + ".json")) << kStandInScene;
}

}  // namespace test_support
