// The level scene with its ads controller on the local ads stand-in: the videos offered in
// the level and on the completion panel pay, save and come back to a usable screen, and one
// that pays nothing leaves the close button working.
#include "level_fixture.h"
#include "services/ads_service.h"

namespace {

using state::Exchange;

constexpr int L = level_test::kSchalke;

class LevelWithAds : public level_test::LevelScene {
 protected:
  void use_ads(bool video_fails) {
    with_services = true;
    services::AdsService::Settings s;
    s.load_delay = 0.2;
    s.video_length = 0.5;
    s.fail_interstitial = true;  // no interstitial over the completion panel
    s.fail_video = video_fails;
    services::AdsService::Activate(std::make_shared<services::AdsService>(s));
  }
  // Opens the level; the device clock then runs a minute ahead, past the spacing the ads
  // controller keeps between its start and a reward.
  void open_with_ads(int level) {
    open_loaded(level);
    const auto later = app->platform().now_local() + std::chrono::minutes(1);
    app->platform().set_now([later] { return later; });
  }
  void solve() {
    open_with_ads(L);
    type("schalke");
    driver->frames(20);
    ASSERT_TRUE(driver->expect_visible("close_level"));
  }
};

TEST_F(LevelWithAds, VideoInTheLevelPaysAndTheLevelComesBack) {
  use_ads(false);
  open_with_ads(L);
  EXPECT_TRUE(driver->expect_visible("ads_banner"));
  tap("video");
  tap("see_video");
  driver->advance(1.5);
  EXPECT_EQ(Exchange::coins, 70);
  EXPECT_EQ(Exchange::total_coins, 70);
  EXPECT_EQ(Exchange::videoads_counter, 1);
  EXPECT_EQ(state::JsonHandler::req_, 7);
  tap("ads_video_close");
  driver->frames(3);
  EXPECT_EQ(text("total_coins"), "70");
  EXPECT_TRUE(driver->expect_visible("level"));
  EXPECT_TRUE(driver->expect_hidden("loading"));
  type("s");
  EXPECT_EQ(box(1), "S");
}

TEST_F(LevelWithAds, ExtraVideoOnTheCompletionPanelPaysFiveMore) {
  use_ads(false);
  solve();
  EXPECT_EQ(Exchange::coins, 100);
  tap("video_extra");
  driver->advance(1.5);
  EXPECT_EQ(Exchange::coins, 125);
  EXPECT_EQ(state::JsonHandler::req_, 10);
  tap("ads_video_close");
  driver->frames(3);
  EXPECT_TRUE(driver->expect_log("response received"));
  EXPECT_TRUE(driver->expect_hidden("video_extra"));
  EXPECT_TRUE(driver->expect_visible("level_complete"));
  tap("close_level");
  EXPECT_TRUE(reaches("Levels"));
}

TEST_F(LevelWithAds, ExtraVideoThatFailsToLoadLeavesCloseWorking) {
  use_ads(true);
  solve();
  tap("video_extra");
  driver->advance(1.0);
  EXPECT_EQ(Exchange::coins, 100);
  tap("close_level");
  EXPECT_TRUE(driver->expect_log("savingAction: 10"));
  EXPECT_TRUE(reaches("Levels"));
}

}  // namespace
