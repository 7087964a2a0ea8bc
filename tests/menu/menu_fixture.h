// The main menu and settings screen on the shipped layouts, headless: either against a
// scripted transport (replies chosen by the test) or against the reference server on
// 127.0.0.1 with a temporary database, reached through libcurl.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "persist/file_management.h"
#include "server/server.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "tests/support/headless_game.h"
#include "tests/support/reference_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/server_player.h"
#include "tests/support/temp_dir.h"

namespace menu_test {

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("menu") {}
};

// The reference server; `app_version` "" answers this build's version. It points the
// configuration at itself, so make it after the Game (which reloads the configuration).
class TestServer : public test_support::GameServer {
 public:
  TestServer(const std::filesystem::path& dir, const std::string& app_version, bool mandatory)
      : GameServer(settings(dir, app_version, mandatory)) {}

  void sign_in(const std::string& email = "menu@example.org") { GameServer::sign_in(email); }

 private:
  static server::Settings settings(const std::filesystem::path& dir, const std::string& app_version,
                                   bool mandatory) {
    server::Settings s = test_support::server_settings(dir);
    s.app_version = app_version;
    s.mandatory = mandatory;
    s.threads = 2;
    return s;
  }
};

using ScopedEnv = test_support::ScopedEnv;

// The game on the shipped layouts. "LoadingData" and "Levels" belong to other screens: bare
// stand-ins (transition manager and overlay only) take their place, so a change to them is
// seen as a scene without running their flows.
class Game {
 public:
  // `window`: a real SDL window and the measured clock instead of the headless test clock.
  explicit Game(bool scripted, bool window = false) : scripted_(scripted), window_(window) {
    app::register_game(registry_);
    state::reset_exchange();
    state::Config::load();
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
    engine::Paths::set_data_dir(data_.path / "data");
    persist::FileManagement::path.clear();
    std::filesystem::create_directories(data_.path / "stand_ins");
    for (const char* s : {"LoadingData", "Levels"})
      test_support::write_stand_in(data_.path / "stand_ins", s);
    if (scripted) {
      state::Config::current().account_url = "http://account.test";
      state::Config::current().data_url = "http://data.test";
    }
    make_app();
  }
  ~Game() {
    driver.reset();
    app.reset();
    persist::FileManagement::path.clear();
    state::reset_exchange();
  }

  // Ends the run and starts a new one on the same data directory: the state is back to its
  // defaults and the settings file is read again, as the start-up scene does.
  void restart() {
    driver.reset();
    app.reset();
    state::reset_exchange();
    persist::FileManagement::path.clear();
    make_app();
    persist::FileManagement::LoadData();
  }

  void open(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(app->open(scene, &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
    driver->frames(2);
  }
  engine::Object* obj(const std::string& name) const { return app->scene()->find(name); }
  bool visible(const std::string& name) const {
    engine::Object* o = obj(name);
    return o && o->visible();
  }
  std::string scene_name() const { return app->scene() ? app->scene()->name() : ""; }
  std::string label(const std::string& name) const {
    return driver->text_of(name).value_or("<no text>");
  }
  // The click sound's play count in the current scene.
  int clicks() const {
    engine::Object* c = obj("click_effect");
    return c && c->audio ? c->audio->play_count : -1;
  }
  // Runs frames until `done` holds, for at most ~10 s of real time (server replies).
  bool run_until(const std::function<bool()>& done) {
    return test_support::run_until(*driver, done, !scripted_);
  }
  // A click on the object through the real hit-testing; the frame that handles it has run.
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
    driver->frames(1);
  }
  // Waits for a scene change to `scene` (fade out and in).
  bool reaches(const std::string& scene) {
    return run_until([&] { return scene_name() == scene; });
  }
  // Opens `scene` and lets its opening fade end, so every object takes clicks.
  void open_settled(const std::string& scene) {
    open(scene);
    driver->advance(1.1);
  }

  std::filesystem::path data_dir() const { return data_.path / "data"; }

  TempDir data_;
  engine::Registry registry_;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
  engine::ScriptedTransport* net = nullptr;

 private:
  void make_app() {
    engine::AppOptions o;
    o.headless = !window_;
    o.fixed_step = window_ ? 0 : 1.0 / 60;
    o.scene_dirs = {data_.path / "stand_ins", engine::Paths::content_dir() / "scenes"};
    std::unique_ptr<engine::HttpTransport> t;
    net = nullptr;
    if (scripted_) {
      auto st = std::make_unique<engine::ScriptedTransport>();
      net = st.get();
      t = std::move(st);
    }
    std::unique_ptr<engine::Renderer> renderer;
    if (window_) renderer = std::make_unique<engine::SdlRenderer>();
    app = std::make_unique<engine::App>(registry_, o, std::move(t), std::move(renderer));
  }

  bool scripted_;
  bool window_;
};

}  // namespace menu_test
