// A headless game on the shipped scene layouts, and the reference server on 127.0.0.1 with
// a registered player and a few crest files, for the level selection and team screen tests.
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "server/server.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "tests/support/headless_game.h"
#include "tests/support/png_bytes.h"
#include "tests/support/reference_server.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/server_player.h"
#include "tests/support/temp_dir.h"

namespace levels_test {

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("levels") {}
};

// The reference server with crest files <crests>/0/<i>.png for the given levels.
class TestServer : public test_support::GameServer {
 public:
  explicit TestServer(const std::filesystem::path& dir, const std::vector<int>& crests = {})
      : GameServer(with_crests(dir, crests)) {}

  void sign_in(const std::string& email = "player@example.org") { GameServer::sign_in(email); }
  // The stored record of the signed-in player.
  nlohmann::json load() {
    return test_support::post_index(port(), "user-data", "load", test_support::credentials());
  }

 private:
  static server::Settings with_crests(const std::filesystem::path& dir,
                                      const std::vector<int>& crests) {
    for (int i : crests) {
      std::filesystem::create_directories(dir / "crests" / "0");
      test_support::write_grey_png(dir / "crests" / "0" / (std::to_string(i) + ".png"), 16, 16);
    }
    server::Settings s = test_support::server_settings(dir);
    s.threads = 2;
    return s;
  }
};

// The game on the shipped layouts. `scripted` false: libcurl (real traffic).
class Game {
 public:
  explicit Game(bool scripted) {
    app::register_game(registry_);
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
    engine::Paths::set_data_dir(data_.path);
    const engine::AppOptions o = test_support::headless_options();
    std::unique_ptr<engine::HttpTransport> t;
    if (scripted) {
      auto st = std::make_unique<engine::ScriptedTransport>();
      net = st.get();
      t = std::move(st);
    }
    app = std::make_unique<engine::App>(registry_, o, std::move(t));
  }
  // Opens the scene (Awake and Start) and runs `frames` frames.
  void open(const std::string& scene, int frames = 2) {
    std::string error;
    ASSERT_TRUE(app->open(scene, &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
    driver->frames(frames);
  }
  engine::Object* obj(const std::string& name) const { return app->scene()->find(name); }
  std::string scene_name() const { return app->scene() ? app->scene()->name() : ""; }
  // Runs frames until `done` holds, for at most ~10 s of real time (server replies).
  bool run_until(const std::function<bool()>& done) {
    return test_support::run_until(*driver, done);
  }

  engine::Driver& d() { return *driver; }
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
  engine::ScriptedTransport* net = nullptr;

 private:
  TempDir data_;
  engine::Registry registry_;
};

}  // namespace levels_test
