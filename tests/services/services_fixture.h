// Headless games for the ads controller and the achievement checker: on small host scenes
// (only the behaviour under test) or on the shipped scenes, with a scripted network that
// answers saves with {"error":"0"} and crests with a small PNG. The wall clock follows the
// test clock (whole seconds from a fixed date), and each test gets its own ads service,
// games service (signed in) and data directory.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "persist/file_management.h"
#include "services/achievements.h"
#include "services/ads_script.h"
#include "services/ads_service.h"
#include "services/games_service.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "tests/support/headless_game.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scripted_transport.h"

namespace services_test {

using test_support::png_bytes;
inline const std::string& kBareScene = test_support::kStandInScene;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::fresh_game(registry);
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() /
          ("tessaro-services-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "scenes");
    engine::Paths::set_data_dir(dir / "data");
    persist::FileManagement::path.clear();
    // Hosts: each carries only what a test looks at; the bare scenes stand in for the
    // screens the shipped ones lead to.
    write_scene("AdsHost", R"({"behaviours": ["AdsScript"], "objects": []})");
    write_scene("AdsHostB", R"({"behaviours": ["AdsScript"], "objects": []})");
    write_scene("AchievementsHost", R"({"behaviours": ["Achievements"], "objects": []})");
    for (const char* s : {"Levels", "LoadingData"}) write_scene(s, kBareScene);

    ads_settings.load_delay = 1.0;
    ads_settings.video_length = 5.0;
    ads_settings.reward_amount = 20;
    ads = std::make_shared<services::AdsService>(ads_settings);
    services::AdsService::Activate(ads);
    games = make_games_service();
    services::GamesService::Activate(games);
    sign_in(*games);
    state::Exchange::achievements_id.assign(state::Exchange::google_achievements.begin(),
                                            state::Exchange::google_achievements.end());
  }
  void TearDown() override {
    driver.reset();
    app.reset();
    net = nullptr;
    save_rule = nullptr;
    services::GamesService::Activate(nullptr);
    state::reset_exchange();
    persist::FileManagement::path.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::shared_ptr<services::GamesService> make_games_service() const {
    services::GamesService::Settings s;
    s.mode = "email";
    s.email = "player@example.org";
    s.data_dir = dir / "data";
    return std::make_shared<services::GamesService>(s);
  }
  static void sign_in(services::GamesService& g) {
    g.Authenticate(nullptr);
    g.DeliverCallbacks();
  }
  void write_scene(const std::string& name, const std::string& json) const {
    std::ofstream(dir / "scenes" / (name + ".json")) << json;
  }

  // Starts the game on `scene`: host scenes first, then the shipped layouts.
  void open(const std::string& scene) {
    // Each run has its own network: crests answer with a PNG, saves with success.
    auto t = std::make_unique<engine::ScriptedTransport>();
    net = t.get();
    net->on("image-downloader").reply(png_bytes());
    save_rule = &net->on("index.php").reply(R"({"error":"0"})");
    state::Config::current().data_url = "http://data.test";
    state::Config::current().account_url = "http://account.test";
    state::Config::current().image_url = "http://images.test";
    engine::AppOptions o;
    o.headless = true;
    o.fixed_step = 1.0 / 20;
    o.scene_dirs = {dir / "scenes", engine::Paths::content_dir() / "scenes"};
    app = std::make_unique<engine::App>(registry, o, std::move(t));
    app->platform().set_now([this] {
      return base_time + std::chrono::seconds(static_cast<long>(app->ctx().time.time));
    });
    std::string error;
    ASSERT_TRUE(app->open(scene, &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
  }

  engine::Object* obj(const std::string& name) const { return app->scene()->find(name); }
  std::string text(const std::string& name) const {
    return driver->text_of(name).value_or("<none>");
  }
  bool visible(const std::string& name) const {
    engine::Object* o = obj(name);
    return o && o->visible();
  }
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
  }
  services::AdsScript& ads_script() const {
    return *app->scene()->behaviour<services::AdsScript>();
  }
  std::size_t log_count(const std::string& line) const {
    std::size_t n = 0;
    for (const auto& l : engine::LogSinks::captured()) n += l == line;
    return n;
  }
  std::vector<std::string> log_lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : engine::LogSinks::captured())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Runs frames until `done` holds, for at most `seconds` of game time.
  template <class F>
  bool run_until(F done, double seconds = 10) {
    for (double t = 0; t < seconds && !done(); t += 0.05) driver->frames(1);
    return done();
  }
  std::size_t saves() const { return net ? net->requests("index.php").size() : 0; }

  const std::chrono::local_seconds base_time =
      std::chrono::local_days{std::chrono::year{2024} / 5 / 1} + std::chrono::hours{12};
  std::filesystem::path dir;
  engine::Registry registry;
  services::AdsService::Settings ads_settings;
  std::shared_ptr<services::AdsService> ads;
  std::shared_ptr<services::GamesService> games;
  engine::ScriptedTransport* net = nullptr;
  engine::ScriptedTransport::Rule* save_rule = nullptr;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
};

}  // namespace services_test
