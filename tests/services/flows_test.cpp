// Whole flows on the shipped scenes, as a player meets them: a rewarded video from the main
// menu and from the level, the extra-coins video on the completion panel, the interstitial
// after a solved level, the banner of the level scene, and the 50th solved level reaching
// the achievement list after a restart.
#include "services_fixture.h"

namespace {

using services_test::ServicesTest;
using state::Exchange;

constexpr int kSchalke = 15;  // "Schalke 04"

class Flows : public ServicesTest {
 protected:
  void open_menu() {
    open("MainMenu");
    driver->advance(1.5);  // the opening fade
  }
  void open_level(int level) {
    Exchange::current_level = level;
    open("Level");
    driver->advance(2.0);
    ASSERT_TRUE(visible("sol1")) << "level not shown";
  }
  void type(const std::string& letters) {
    for (char c : letters) {
      tap(std::string(1, c));
      driver->frames(1);
    }
  }
  // The offer's "see_video" is pressed: the video loads, plays and pays.
  void watch_after(const std::string& offer_button) {
    tap(offer_button);
    driver->frames(1);
    EXPECT_TRUE(visible("loading_rewarded_video"));
    ASSERT_TRUE(run_until([&] { return visible("ads_video"); }, 3)) << "video not shown";
    ASSERT_TRUE(run_until([&] { return ads->RewardBasedVideo().rewarded(); }, 7)) << "no reward";
  }
  std::string last_save_data() const {
    auto r = net->last("index.php");
    return r ? engine::ScriptedTransport::field(*r, "data") : "";
  }
};

class FlowsVideo : public Flows, public ::testing::WithParamInterface<std::string> {};

TEST_P(FlowsVideo, RaisesTheCoinsByTwentyAfterItsSave) {
  const std::string& scene = GetParam();
  open(scene);
  driver->advance(6.5);  // the opening fade, and past the 5 s after the controller's start
  const std::size_t before = saves();
  tap("videoads_button");
  driver->frames(1);
  watch_after("see_video");
  driver->frames(1);
  EXPECT_EQ(Exchange::coins, 70);
  EXPECT_EQ(Exchange::videoads_counter, 1);
  EXPECT_EQ(state::JsonHandler::req_, 6);
  ASSERT_TRUE(run_until([&] { return text("user_coins") == "70"; }, 2)) << text("user_coins");
  EXPECT_EQ(saves(), before + 1);
  EXPECT_NE(last_save_data().find("coins=>70"), std::string::npos);
  EXPECT_NE(last_save_data().find("video_ads=>1"), std::string::npos);
  // The menu checks achievements after its successful save; the settings screen does not.
  const std::string first_video =
      "achievement " + Exchange::google_achievements[8] + " unlocked successfully";
  EXPECT_EQ(run_until([&] { return driver->expect_log(first_video).ok; }, 1), scene == "MainMenu");
  tap("ads_video_close");
  driver->frames(1);
  EXPECT_FALSE(visible("ads_video"));
  EXPECT_FALSE(visible("ads_banner"));  // neither asks for a banner
}

INSTANTIATE_TEST_SUITE_P(MenuAndSettings, FlowsVideo,
                         ::testing::Values(std::string("MainMenu"), std::string("Settings")),
                         [](const auto& info) { return info.param; });

TEST_F(Flows, ClosingTheMenusVideoEarlyPaysAndSavesNothing) {
  open_menu();
  driver->advance(5);
  const std::size_t before = saves();
  tap("videoads_button");
  driver->frames(1);
  tap("see_video");
  ASSERT_TRUE(run_until([&] { return visible("ads_video"); }, 3));
  driver->advance(2);
  tap("ads_video_close");
  driver->advance(6);
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(text("user_coins"), "50");
  EXPECT_EQ(saves(), before);
  EXPECT_TRUE(driver->tap("settings_button"));  // the menu is usable again
}

TEST_F(Flows, TheBackKeyClosesTheMenusVideoEarlyAndLeavesTheGameRunning) {
  open_menu();
  driver->advance(5);
  tap("videoads_button");
  driver->frames(1);
  tap("see_video");
  ASSERT_TRUE(run_until([&] { return visible("ads_video"); }, 3));
  driver->advance(2);
  driver->key("escape");
  driver->advance(6);
  EXPECT_FALSE(visible("ads_video"));
  EXPECT_FALSE(app->quit_requested());
  EXPECT_EQ(Exchange::coins, 50);
}

TEST_F(Flows, TheLevelShowsABannerUntilThePlayerLeaves) {
  open_level(kSchalke);
  EXPECT_TRUE(visible("ads_banner"));
  // The strip keeps clear of the keyboard.
  EXPECT_LT(obj("ads_banner")->world_rect().top, obj("m")->world_rect().bottom);
  tap("back_levels");
  ASSERT_TRUE(run_until([&] { return app->scene()->name() == "Levels"; }, 4));
  EXPECT_EQ(log_lines_starting("bannerView: ").size(), 1u);
}

TEST_F(Flows, AVideoInTheLevelPaysTwentySavesWithSevenAndChecksAchievements) {
  open_level(kSchalke);
  driver->advance(4);
  tap("video");
  driver->frames(1);
  watch_after("see_video");
  EXPECT_EQ(state::JsonHandler::req_, 7);
  ASSERT_TRUE(run_until([&] { return text("total_coins") == "70"; }, 2)) << text("total_coins");
  EXPECT_TRUE(run_until(
      [&] {
        return driver
            ->expect_log("achievement " + Exchange::google_achievements[8] +
                         " unlocked successfully")
            .ok;
      },
      1));
  tap("ads_video_close");
  driver->frames(1);
  EXPECT_TRUE(visible("level"));
  EXPECT_TRUE(driver->tap("help1"));
}

TEST_F(Flows, TheCompletionPanelShowsAnInterstitialAndItsVideoPaysTwentyFive) {
  open_level(kSchalke);
  type("schalke");
  EXPECT_TRUE(driver->expect_log("show interstitial"));
  EXPECT_EQ(Exchange::coins, 100);
  ASSERT_TRUE(run_until([&] { return visible("ads_interstitial"); }, 3));
  EXPECT_FALSE(visible("ads_banner"));
  tap("ads_interstitial_close");
  driver->frames(2);
  EXPECT_FALSE(visible("ads_interstitial"));

  watch_after("video_extra");
  EXPECT_EQ(Exchange::coins, 125);
  EXPECT_EQ(Exchange::total_coins, 125);
  EXPECT_EQ(state::JsonHandler::req_, 10);
  ASSERT_TRUE(run_until([&] { return driver->expect_log("response received").ok; }, 2));
  tap("ads_video_close");
  driver->frames(1);
  EXPECT_FALSE(visible("video_extra"));
  tap("close_level");
  EXPECT_TRUE(run_until([&] { return app->scene()->name() == "Levels"; }, 4));
  EXPECT_EQ(state::AdsScript::scene, 0);
}

TEST_F(Flows, TheFiftiethSolvedLevelUnlocksSlotZeroAndTheListShowsItAfterARestart) {
  for (int i = 0; i < 50; ++i)
    if (i != kSchalke) Exchange::level_status[static_cast<std::size_t>(i)] = state::kSolved;
  open_level(kSchalke);
  type("schalke");
  const std::string unlocked =
      "achievement " + Exchange::google_achievements[0] + " unlocked successfully";
  ASSERT_TRUE(run_until([&] { return driver->expect_log(unlocked).ok; }, 1));
  EXPECT_FALSE(driver->expect_log("achievement " + Exchange::google_achievements[1] +
                                  " unlocked successfully"));

  // A new run: the games service reads its record back from the data directory.
  driver.reset();
  app.reset();
  net = nullptr;
  games = make_games_service();
  services::GamesService::Activate(games);
  sign_in(*games);
  open_menu();
  tap("achievements_button");
  driver->frames(1);
  ASSERT_TRUE(visible("achievement_list"));
  EXPECT_EQ(obj("achievement_row_0")->child("state")->text->text, "Unlocked");
  EXPECT_EQ(obj("achievement_row_1")->child("state")->text->text, "Locked");
}

}  // namespace
