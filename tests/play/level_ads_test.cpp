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
  // Without an interstitial over the completion panel unless asked.
  void use_ads(bool video_fails, bool with_interstitial = false) {
    with_services = true;
    services::AdsService::Settings s;
    s.load_delay = with_interstitial ? 1.0 : 0.2;
    s.video_length = 0.5;
    s.fail_interstitial = !with_interstitial;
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

// The first solve of a run opens the interstitial about a second after the right answer,
// when the panel has long faded in: the count-up and the confetti wait for it and play
// from their start once it is closed.
TEST_F(LevelWithAds, TheCelebrationWaitsForTheInterstitialAndPlaysWhenItCloses) {
  use_ads(false, true);
  Exchange::coins = 50;
  solve();
  auto confetti_shown = [&] {
    for (const auto& child : obj("level_complete")->children())
      if (child->name == "confetto" && child->self_visible()) return true;
    return false;
  };
  int frames = 0;
  for (; frames < 180 && !driver->expect_visible("ads_interstitial"); ++frames) {
    ASSERT_EQ(text("completed_coins_text"), "50") << "counting before the ad, frame " << frames;
    ASSERT_FALSE(confetti_shown()) << "confetti before the ad, frame " << frames;
    driver->frames(1);
  }
  ASSERT_LT(frames, 180) << "no interstitial";
  driver->advance(3.0);  // the ad stays until closed
  EXPECT_EQ(text("completed_coins_text"), "50");
  EXPECT_FALSE(confetti_shown());

  tap("ads_interstitial_close");
  driver->advance(0.2);
  const int counting = std::stoi(text("completed_coins_text"));
  EXPECT_GT(counting, 50);
  EXPECT_LT(counting, 100);
  EXPECT_TRUE(confetti_shown());
  driver->advance(1.0);
  EXPECT_EQ(text("completed_coins_text"), "100");
}

// The extra-coins video's pending marker is the request number 10, which is also the number the
// 11th save of a run gets. Whatever its number, a save is followed as the save it is: each case
// runs with its save as the 10th, 11th and 12th of the run.
class SaveNumbers : public LevelWithAds, public ::testing::WithParamInterface<int> {
 protected:
  // Saves of an unchanged board (a tap on the empty last box) until the next save is the n-th.
  void saves_before(int n) {
    ASSERT_LT(state::JsonHandler::req_id, n);
    while (state::JsonHandler::req_id < n - 1) tap("sol7");
    driver->frames(2);
    ASSERT_EQ(game().savingAction, play::Game::kNoSave);
  }
  int n() const { return GetParam(); }
};

TEST_P(SaveNumbers, AFailedNationHelpSaveRefunds) {
  use_ads(false);
  Exchange::coins = 400;
  open_with_ads(L);
  saves_before(n());
  save_rule->reply(R"({"error":"1"})");
  tap("help1");
  tap("apply_help");
  EXPECT_EQ(game().request_id, n() - 1);
  driver->frames(4);
  EXPECT_EQ(game().savingAction, play::Game::kNoSave);
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][0], 0);
  EXPECT_EQ(text("loading_text"), "An error occurred\nsaving data");
  EXPECT_FALSE(driver->expect_log("response received"));
  tap("proceed_button");
  EXPECT_TRUE(driver->expect_visible("level"));
}

TEST_P(SaveNumbers, LeavingWaitsForItsOwnSave) {
  use_ads(false);
  open_with_ads(L);
  saves_before(n());
  save_rule->hold();
  tap("back_levels");
  EXPECT_EQ(game().request_id, n() - 1);
  driver->frames(10);
  EXPECT_EQ(app->scene()->name(), "Level");
  save_rule->release();
  EXPECT_TRUE(reaches("Levels"));
}

// The completion save as the n-th, still on its way when the video is pressed: its result counts
// for the video, whose own save (the next one) follows.
TEST_P(SaveNumbers, ExtraVideoPressedWhileTheCompletionSaveIsPending) {
  use_ads(false);
  open_with_ads(L);
  type("schalk");
  saves_before(n());
  save_rule->hold();
  tap("e");
  ASSERT_EQ(game().request_id, n() - 1);
  driver->frames(20);
  ASSERT_TRUE(driver->expect_visible("close_level"));
  tap("video_extra");
  driver->advance(1.5);
  EXPECT_EQ(Exchange::coins, 125);
  EXPECT_EQ(state::JsonHandler::req_, 10);
  tap("ads_video_close");
  save_rule->release();
  driver->frames(6);
  EXPECT_TRUE(driver->expect_log("response received"));
  EXPECT_TRUE(driver->expect_hidden("video_extra"));
  EXPECT_TRUE(driver->expect_visible("level_complete"));
  EXPECT_EQ(game().savingAction, play::Game::kNoSave);
  tap("close_level");
  EXPECT_TRUE(reaches("Levels"));
  EXPECT_GE(saves(), static_cast<std::size_t>(n() + 1));
}

INSTANTIATE_TEST_SUITE_P(TenthEleventhTwelfth, SaveNumbers, ::testing::Values(10, 11, 12));

}  // namespace
