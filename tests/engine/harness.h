// A headless game with scenes written by the test into a temporary folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/script.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "tests/support/scripted_transport.h"

namespace test {

// The process id keeps parallel test runs apart, and rand() separates folders within one process.
inline std::filesystem::path temp_dir(const std::string& tag) {
  auto d = std::filesystem::temp_directory_path() /
           ("tessaro-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(rand()));
  std::filesystem::create_directories(d);
  return d;
}

// An object tree every test scene shares: a background, a button and the overlay.
inline std::string scene_json(const std::string& behaviours, const std::string& extra = "") {
  // The extra objects follow directly after go_button, so a non-empty extra must begin with its
  // own comma.
  return R"({"behaviours": [)" + behaviours + R"(], "objects": [
    {"name": "background", "size": [1440, 2560], "image": {"color": "#202020FF", "raycast": false}},
    {"name": "go_button", "position": [0, -300], "size": [400, 200], "image": {}, "components": ["OnClick"],
     "children": [{"name": "Text", "size": [400, 200], "text": {"text": "Go"}}]})" +
         extra + R"(,
    {"name": "scene_transition", "size": [1440, 2560], "sprite_renderer": {"color": "#000000FF"}}]})";
}

// Call write() for the scenes, then start(), and only then driver(), which dereferences app.
struct Game {
  std::filesystem::path dir = temp_dir("scenes");
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  // Not owned: the app receives the transport in start(), so this is null before that and must not
  // be used after the app is gone.
  engine::ScriptedTransport* transport = nullptr;

  // The exchange and the log are shared by the whole process, so each game clears what an earlier
  // test left.
  Game() {
    app::register_game(registry);
    state::reset_exchange();
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
  }
  ~Game() {
    // The app goes before its scene folder; the error code keeps a failed removal from throwing in
    // the destructor.
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void write(const std::string& scene, const std::string& json) {
    std::ofstream(dir / (scene + ".json")) << json;
  }
  void start(const std::string& first, double step = 1.0 / 60) {
    engine::AppOptions o;
    o.headless = true;
    o.fixed_step = step;
    o.scene_dirs = {dir};
    auto t = std::make_unique<engine::ScriptedTransport>();
    // Taken before the move, which leaves t empty.
    transport = t.get();
    app = std::make_unique<engine::App>(registry, o, std::move(t));
    std::string error;
    if (!app->open(first, &error)) throw std::runtime_error(error);
  }
  engine::Driver driver() { return engine::Driver(*app); }
};

}  // namespace test
