// A headless game on the shipped scene layouts, and the reference server on 127.0.0.1 with
// a registered player and a few crest files, for the level selection and team screen tests.
#pragma once

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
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
#include "engine/png_writer.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/scripted_transport.h"
#include "server/server.hpp"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"

namespace levels_test {

inline const std::string kSecret =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() /
           ("tessaro-levels-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The reference server with crest files <crests>/0/<i>.png for the given levels.
class TestServer {
 public:
  explicit TestServer(const std::filesystem::path& dir, const std::vector<int>& crests = {}) {
    for (int i : crests) {
      std::filesystem::create_directories(dir / "crests" / "0");
      std::vector<std::uint8_t> px(16 * 16 * 4, 200);
      engine::write_png(dir / "crests" / "0" / (std::to_string(i) + ".png"), 16, 16, px.data(),
                        16 * 4);
    }
    server::Settings s;
    s.db = dir / "server.db";
    s.crest_dir = dir / "crests";
    s.games_secret = kSecret;
    s.threads = 2;
    s.log = [](const std::string&) {};
    server_ = std::make_unique<server::Server>(s);
    if (!server_->start()) throw std::runtime_error("server did not start");
    port_ = server_->port();
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    auto& cfg = state::Config::current();
    cfg.data_url = cfg.account_url = cfg.image_url = base;
  }
  void stop() { server_->stop(); }

  // Registers a player through the games-service proof and puts its id and token into
  // Exchange, as the start-up flow does.
  void sign_in(const std::string& email = "player@example.org") {
    const std::string proof = server::make_games_proof(
        kSecret, email, static_cast<std::int64_t>(std::time(nullptr)) + 600);
    const auto reply =
        post("user", "registration", "lang=>en|||,|||email=>" + email + "|||,|||proof=>" + proof);
    state::Exchange::id = reply.at("id").get<int>();
    state::Exchange::token = reply.at("token").get<std::string>();
  }
  // The stored record of the signed-in player.
  nlohmann::json load() {
    return post(
        "user-data", "load",
        "id=>" + std::to_string(state::Exchange::id) + "|||,|||token=>" + state::Exchange::token);
  }

 private:
  nlohmann::json post(const std::string& key, const std::string& value, const std::string& data) {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Post("/tessaro/index.php",
                    httplib::Params{{"key", key}, {"value", value}, {"data", data}});
    if (!r) throw std::runtime_error("no reply");
    return nlohmann::json::parse(r->body);
  }
  std::unique_ptr<server::Server> server_;
  int port_ = -1;
};

// The game on the shipped layouts. `scripted` false: libcurl (real traffic).
class Game {
 public:
  explicit Game(bool scripted) {
    app::register_game(registry_);
    engine::LogSinks::set_stderr(false);
    engine::LogSinks::clear();
    engine::Paths::set_data_dir(data_.path);
    engine::AppOptions o;
    o.headless = true;
    o.fixed_step = 1.0 / 60;
    o.scene_dirs = {engine::Paths::content_dir() / "scenes"};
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
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      driver->frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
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
