// A headless game on the shipped "Level" scene with a scripted network: crests answer with a
// small PNG and saves with {"error":"0"} unless a test adds its own rules first.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "play/game.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "tests/support/headless_game.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scripted_transport.h"

namespace level_test {

using test_support::png_bytes;

class LevelScene : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::fresh_game(registry);
    owned = std::make_unique<engine::ScriptedTransport>();
    net = owned.get();
  }
  void TearDown() override {
    driver.reset();
    app.reset();
    state::reset_exchange();
    std::error_code ec;
    std::filesystem::remove_all(stub_dir, ec);
  }

  // Opens "Level" on `level`; the default answers come after any rule the test added.
  void open(int level, bool defaults = true) {
    if (defaults) {
      net->on("image-downloader").reply(png_bytes());
      save_rule = &net->on("index.php").reply(R"({"error":"0"})");
    }
    state::Exchange::current_level = level;
    // A bare "Levels" stands in for level selection, so leaving is visible as a scene.
    stub_dir = std::filesystem::temp_directory_path() /
               ("tessaro-level-stub-" + std::to_string(::getpid()));
    std::filesystem::create_directories(stub_dir);
    test_support::write_stand_in(stub_dir, "Levels");
    // The shipped level scene; without the ads and achievement controllers unless asked, so
    // what the level asks of them stays in their mailboxes for the test to read.
    std::ifstream shipped(engine::Paths::content_dir() / "scenes" / "Level.json");
    nlohmann::json layout = nlohmann::json::parse(shipped);
    if (!with_services) {
      auto& list = layout["behaviours"];
      for (auto it = list.begin(); it != list.end();)
        it = (*it == "AdsScript" || *it == "Achievements") ? list.erase(it) : it + 1;
    }
    std::ofstream(stub_dir / "Level.json") << layout.dump();
    app = std::make_unique<engine::App>(registry, test_support::headless_options({stub_dir}),
                                        std::move(owned));
    std::string error;
    ASSERT_TRUE(app->open("Level", &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
  }
  // Opens the level and waits until the boxes are shown.
  void open_loaded(int level) {
    open(level);
    driver->advance(2.0);
    ASSERT_TRUE(driver->expect_visible("sol1")) << "level not shown";
  }

  play::Game& game() { return *app->scene()->behaviour<play::Game>(); }
  engine::Object* obj(const std::string& name) { return app->scene()->find(name); }
  std::string text(const std::string& name) { return driver->text_of(name).value_or("<none>"); }
  std::string box(int slot) { return text("sol" + std::to_string(slot)); }
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
    driver->frames(1);
  }
  // A click at the object's centre even where nothing takes it (a dimmed button).
  void press(const std::string& name) {
    app->input().queue_click(obj(name)->world_rect().centre());
    driver->frames(2);
  }
  void type(const std::string& letters) {
    for (char c : letters) tap(std::string(1, c));
  }
  // Requests whose form posts a save.
  std::size_t saves() const { return net->requests("index.php").size(); }

  // Runs frames until the scene changes (at most `seconds`); true when it is `name`.
  bool reaches(const std::string& name, double seconds = 3.0) {
    for (double t = 0; t < seconds && app->scene()->name() != name; t += 0.1) driver->advance(0.1);
    return app->scene()->name() == name;
  }

  // Open the scene with its ads and achievement controllers.
  bool with_services = false;
  std::filesystem::path stub_dir;
  // The default answer to saves; tests turn it into a failure with fail() or reply().
  engine::ScriptedTransport::Rule* save_rule = nullptr;
  engine::Registry registry;
  std::unique_ptr<engine::ScriptedTransport> owned;
  engine::ScriptedTransport* net = nullptr;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
};

inline constexpr int kSchalke = 15;     // "Schalke 04"
inline constexpr int kVasco = 241;      // "Vasco da Gama"
inline constexpr int kDeportivo = 361;  // "Deportivo La Coruna"

}  // namespace level_test
