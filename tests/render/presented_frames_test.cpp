// Frames are drawn only when something changed: the game on the shipped scenes with the
// SDL renderer, counting the pictures it presents. A screen left alone presents nothing once
// its fade is over; a running countdown (the rewarded video) keeps presenting; an expose of
// the window brings one picture back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/scene_registry.h"
#include "engine/app.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/sdl_renderer.h"
#include "services/ads_service.h"
#include "state/exchange.h"
#include "tests/support/headless_game.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_dir.h"

namespace {

class PresentedFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::fresh_game(registry);
    engine::Paths::set_data_dir(data.path);
  }
  void TearDown() override {
    driver.reset();
    app.reset();
    state::reset_exchange();
  }
  void open(const std::string& scene) {
    auto net = std::make_unique<engine::ScriptedTransport>();
    net->on("image-downloader").reply(test_support::png_bytes());
    net->on("index.php").reply(R"({"error":"0"})");
    engine::SdlRendererOptions ro;
    ro.width = 270;
    ro.height = 480;
    ro.offscreen = true;
    auto r = std::make_unique<engine::SdlRenderer>(ro);
    sdl = r.get();
    app = std::make_unique<engine::App>(registry, test_support::headless_options(), std::move(net),
                                        std::move(r));
    std::string error;
    ASSERT_TRUE(app->open(scene, &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
  }
  // Pictures presented while `seconds` of game time pass.
  std::uint64_t presented_during(double seconds) {
    const std::uint64_t before = sdl->presented_frames();
    driver->advance(seconds);
    return sdl->presented_frames() - before;
  }
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
  }

  test_support::TempDir data{"presented"};
  engine::Registry registry;
  engine::SdlRenderer* sdl = nullptr;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
};

TEST_F(PresentedFrames, TheIdleMenuPresentsNothingAfterItsFadeUntilExposed) {
  open("MainMenu");
  EXPECT_GT(presented_during(2.0), 20u) << "the fade is drawn";
  EXPECT_EQ(presented_during(10.0), 0u);
  EXPECT_FALSE(sdl->last_frame_presented());
  // Idle, the loop may wait for input longer than a frame.
  EXPECT_GT(app->idle_wait(1.0 / 60), 1.0 / 60);
  EXPECT_LE(app->idle_wait(1.0 / 60), engine::App::kIdleWait);
  sdl->invalidate();
  EXPECT_EQ(presented_during(0.5), 1u);
  // A click that changes the screen is drawn.
  tap("settings_button");
  EXPECT_GT(presented_during(1.0), 10u);
}

TEST_F(PresentedFrames, ARunningVideoCountdownPresentsEveryFrame) {
  services::AdsService::Settings s;
  s.load_delay = 0.2;
  s.video_length = 5.0;
  services::AdsService::Activate(std::make_shared<services::AdsService>(s));
  state::Exchange::current_level = 15;
  open("Level");
  driver->advance(3.0);
  ASSERT_TRUE(driver->expect_visible("sol1"));
  // The device clock a minute ahead, past the spacing kept between the start and a reward.
  const auto later = app->platform().now_local() + std::chrono::minutes(1);
  app->platform().set_now([later] { return later; });
  driver->advance(2.0);
  EXPECT_EQ(presented_during(2.0), 0u) << "the level left alone";
  tap("video");
  tap("see_video");
  driver->advance(0.5);
  ASSERT_TRUE(driver->expect_visible("ads_video_countdown"));
  EXPECT_GE(presented_during(2.0), 110u);
  // While it runs, the loop never waits for input: every frame is new.
  EXPECT_TRUE(sdl->last_frame_presented());
}

}  // namespace
