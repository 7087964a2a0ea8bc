// The headless game over libcurl, its data and image base URLs each behind a FaultProxy in
// front of one reference server with a registered player. The transport gives up after two
// seconds, so a stalled server costs a test two seconds, not the game's thirty.
#pragma once

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/curl_transport.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "play/game.h"
#include "state/config.h"
#include "state/exchange.h"
#include "tests/faults/fault_proxy.h"
#include "tests/play/server_fixture.h"
#include "tests/support/headless_game.h"
#include "tests/support/server_player.h"

namespace faults {

inline constexpr int kSchalke = 15;  // "Schalke 04", on the first page of level selection
inline constexpr int kJuventus = 0;  // "Juventus", button "level_1"
inline const std::string kSaveFailed = "An error occurred\nsaving data";

// Faults whose request never gets a well-formed reply (the log shows "error: ...").
inline bool transport_fault(Fault f) {
  return f == Fault::Refused || f == Fault::Http500 || f == Fault::Stall ||
         f == Fault::CloseMidBody;
}

inline void PrintTo(Fault f, std::ostream* os) {
  *os << fault_name(f);
}

inline std::string param_name(const ::testing::TestParamInfo<Fault>& info) {
  return fault_name(info.param);
}

using test_support::as_int;

class FaultGame : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::fresh_game(registry);
    data_dir =
        std::filesystem::temp_directory_path() / ("tessaro-faults-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data_dir);
    engine::Paths::set_data_dir(data_dir);
    server = std::make_unique<level_test::ReferenceServer>(
        std::initializer_list<int>{kSchalke, kJuventus});
    ASSERT_TRUE(server->ok());
    ASSERT_TRUE(server->sign_in());
    data = std::make_unique<FaultProxy>(server->port());
    images = std::make_unique<FaultProxy>(server->port());
    ASSERT_TRUE(data->ok() && images->ok());
    state::Config::current().data_url = data->url();
    state::Config::current().image_url = images->url();
  }
  void TearDown() override {
    if (HasFailure()) {
      // The game's own account of what happened, each line cut short (a reply can be 10 MiB).
      const auto lines = engine::LogSinks::captured();
      const std::size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
      for (std::size_t i = from; i < lines.size(); ++i)
        std::cerr << "  log: " << lines[i].substr(0, 160) << '\n';
    }
    test_support::end_game(data_dir, driver, app, data, images, server);
  }

  void open(const std::string& scene) {
    driver.reset();
    app.reset();
    app =
        std::make_unique<engine::App>(registry, test_support::headless_options(),
                                      std::make_unique<engine::CurlTransport>(engine::CurlSettings{
                                          .connect_timeout_ms = 1000, .timeout_ms = 2000}));
    std::string error;
    ASSERT_TRUE(app->open(scene, &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
  }
  void open_level(int level) {
    state::Exchange::current_level = level;
    open("Level");
  }

  // Runs frames, letting real time pass for the loopback replies, until `done` holds; false
  // after about 20 seconds.
  template <class F>
  bool until(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      driver->frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool loaded() {
    return until([&] { return visible("sol1"); });
  }
  // No save is pending in the level scene any more (its result has been handled).
  bool settled() {
    return until([&] { return game().savingAction == play::Game::kNoSave; });
  }
  bool reaches(const std::string& scene) {
    return until([&] { return app->scene()->name() == scene; });
  }

  play::Game& game() { return *app->scene()->behaviour<play::Game>(); }
  engine::Object* obj(const std::string& name) { return app->scene()->find(name); }
  bool visible(const std::string& name) { return driver->expect_visible(name).ok; }
  float scale(const std::string& name) { return obj(name) ? obj(name)->scale.x : -1; }
  std::string text(const std::string& name) { return driver->text_of(name).value_or("<none>"); }
  int logo_width() {
    auto* logo = obj("logo");
    return logo && logo->image && logo->image->sprite ? logo->image->sprite->width : -1;
  }
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
    driver->frames(1);
  }
  // Like a player, closes the interstitial that a solved level may bring up (it loads for a
  // second of game time first).
  void close_interstitial() {
    driver->advance(1.5);
    if (visible("ads_interstitial_close")) tap("ads_interstitial_close");
  }
  void type(const std::string& letters) {
    for (char c : letters) tap(std::string(1, c));
  }
  bool logged_prefix(const std::string& prefix) {
    for (const auto& line : engine::LogSinks::captured())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // The player's record as the reference server holds it now.
  nlohmann::json record() { return server->record(); }

  engine::Registry registry;
  std::filesystem::path data_dir;
  std::unique_ptr<level_test::ReferenceServer> server;
  std::unique_ptr<FaultProxy> data;
  std::unique_ptr<FaultProxy> images;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
};

}  // namespace faults
