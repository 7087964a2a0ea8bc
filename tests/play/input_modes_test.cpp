// The level scene has one input mode at a time: what the player meets when pressing what the
// mode does not offer (the top bar's video over the completion panel, during a help's save,
// after a failed crest load), the balance on screen after a video, and one full-screen ad
// at a time.
#include "engine/focus.h"
#include "level_fixture.h"
#include "services/ads_service.h"

namespace {

using state::Exchange;

constexpr int L = level_test::kSchalke;

class LevelModes : public level_test::LevelScene {
 protected:
  void use_ads(bool interstitial = false, double load_delay = 0.2) {
    with_services = true;
    services::AdsService::Settings s;
    s.load_delay = load_delay;
    s.video_length = 0.5;
    s.fail_interstitial = !interstitial;
    services::AdsService::Activate(std::make_shared<services::AdsService>(s));
  }
  // The device clock runs a minute ahead, past the spacing the ads controller keeps between
  // its start and a reward.
  void clock_ahead() {
    const auto later = app->platform().now_local() + std::chrono::minutes(1);
    app->platform().set_now([later] { return later; });
  }
  void solve() {
    open_loaded(L);
    clock_ahead();
    type("schalke");
  }
  bool visible(const std::string& name) { return driver->expect_visible(name).ok; }
  // Taps where the object is on screen, whether or not anything takes the tap.
  void press_on(const std::string& name) {
    app->input().queue_click(obj(name)->world_rect().centre());
    driver->frames(2);
  }
  // Every box shows what its row of the grid holds.
  void expect_boxes_match_grid() {
    for (const auto& row : game().solution)
      EXPECT_EQ(text(row[play::kName]), row[play::kShown]) << row[play::kName];
  }
};

// The top bar stays over the completion panel; its video offer does not act there, and the
// close button still leaves.
TEST_F(LevelModes, TheTopBarVideoDoesNotActOverTheCompletionPanel) {
  use_ads();
  solve();
  driver->frames(20);
  ASSERT_TRUE(visible("close_level"));
  press_on("video");
  EXPECT_FALSE(visible("see_video")) << "the video offer opened over the panel";
  EXPECT_FALSE(visible("video_dialog"));
  driver->advance(1.5);
  EXPECT_FALSE(visible("ads_video_close")) << "a video plays over the panel";
  EXPECT_NE(game().savingAction, play::Game::kVideoSave);
  tap("close_level");
  EXPECT_TRUE(reaches("Levels"));
}

// While a help's save is pending the video offer cannot take its place: the help's reaction
// runs when the save ends (the letter shows; a failure gives the coins back).
TEST_F(LevelModes, AVideoCannotReplaceAPendingHelpSave) {
  struct Case {
    int help;
    bool save_ok;
  };
  for (const Case c : {Case{3, true}, Case{1, false}}) {
    SCOPED_TRACE("help " + std::to_string(c.help));
    TearDown();
    SetUp();
    use_ads();
    Exchange::coins = 400;
    auto& held = net->on("index.php");
    if (c.save_ok)
      held.reply(R"({"error":"0"})");
    else
      held.status(500);
    held.hold();
    open_loaded(L);
    clock_ahead();
    tap("help" + std::to_string(c.help));
    tap("apply_help");
    const int after_price = Exchange::coins;
    press_on("video");
    EXPECT_FALSE(visible("see_video")) << "the video offer opened during the help's save";
    EXPECT_FALSE(visible("video_dialog"));
    held.release();
    for (int i = 0; i < 120 && game().savingAction != play::Game::kNoSave; ++i) driver->frames(1);
    EXPECT_EQ(game().savingAction, play::Game::kNoSave);
    if (c.help == 3) {
      EXPECT_EQ(after_price, 350);
      expect_boxes_match_grid();
      EXPECT_EQ(game().pos_newLetter, -1);
    } else {
      EXPECT_EQ(Exchange::coins, 400) << "the nation help was not refunded";
      EXPECT_EQ(Exchange::level_helps[L][0], 0);
    }
  }
}

// After a failed crest load only "back_levels" acts: no video, no keyboard, no helps.
TEST_F(LevelModes, AfterAFailedCrestLoadOnlyTheBackButtonActs) {
  use_ads();
  net->on("image-downloader").fail("Could not connect");
  open(L);
  clock_ahead();
  driver->advance(2.5);
  ASSERT_EQ(game().image_loaded, -1);
  for (const char* name : {"video", "help1", "help3", "a"})
    if (obj(name)->visible()) press_on(name);
  EXPECT_FALSE(visible("see_video")) << "the video offer opened after the failed load";
  driver->advance(1.5);
  EXPECT_FALSE(visible("ads_video_close")) << "a video plays after the failed load";
  driver->advance(0.5);
  EXPECT_FALSE(visible("video_dialog"));
  EXPECT_FALSE(visible("dialog"));
  EXPECT_FALSE(visible("level"));
  EXPECT_TRUE(visible("loading"));
  EXPECT_EQ(Exchange::coins, 50);
  tap("back_levels");
  EXPECT_TRUE(reaches("Levels"));
}

// Wherever the balance is on screen it shows Exchange.coins once the change is applied: after
// the extra-coins video has paid and saved, and after an in-level video whose save failed.
TEST_F(LevelModes, TheCoinCounterShowsTheBalanceAfterAVideo) {
  use_ads();
  solve();
  driver->frames(20);
  tap("video_extra");
  driver->advance(1.5);
  tap("ads_video_close");
  driver->frames(5);
  EXPECT_EQ(Exchange::coins, 125);
  EXPECT_EQ(text("total_coins"), "125");

  TearDown();
  SetUp();
  use_ads();
  net->on("index.php").status(500);
  open_loaded(L);
  clock_ahead();
  tap("video");
  tap("see_video");
  driver->advance(1.5);
  tap("ads_video_close");
  driver->frames(5);
  EXPECT_EQ(Exchange::coins, 70);
  ASSERT_TRUE(visible("proceed_button"));
  EXPECT_EQ(text("total_coins"), "70");
  tap("proceed_button");
  EXPECT_EQ(text("total_coins"), "70");
}

// The extra-coins video tapped within a second of solving, while the interstitial loads: one
// full-screen ad on screen at a time, and the back key closes the one that is shown.
TEST_F(LevelModes, OneFullScreenAdAtATimeAndTheBackKeyClosesIt) {
  use_ads(/*interstitial=*/true, /*load_delay=*/1.0);
  solve();
  driver->frames(2);
  press_on("video_extra");
  int both = 0;
  for (int i = 0; i < 120; ++i) {  // both ads have loaded by then
    driver->frames(1);
    both += visible("ads_interstitial") && visible("ads_video");
  }
  EXPECT_EQ(both, 0) << "frames with both ads on screen";
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 240 && !visible("ads_interstitial") && !visible("ads_video"); ++i)
      driver->frames(1);
    const bool video = visible("ads_video");
    ASSERT_TRUE(video || visible("ads_interstitial")) << "round " << round;
    if (video) driver->advance(1.0);  // it pays
    driver->key("escape");
    driver->frames(2);
    EXPECT_FALSE(visible(video ? "ads_video" : "ads_interstitial")) << "the back key missed it";
  }
  driver->frames(5);
  EXPECT_EQ(Exchange::coins, 125);
  EXPECT_EQ(text("total_coins"), "125");
  tap("close_level");
  EXPECT_TRUE(reaches("Levels", 5.0));
}

}  // namespace

namespace {

std::set<std::string> focus_names(engine::App& app) {
  std::set<std::string> names;
  for (engine::Object* o : engine::focus_candidates(app.scene()->root(), &app.scene()->modals()))
    names.insert(o->name);
  return names;
}

}  // namespace

// The keys reach what a tap could in each mode: the keyboard and the helps while playing, a
// help's own buttons while its dialog is open, the panel's buttons after the last letter.
TEST_F(LevelModes, TheFocusReachesOnlyWhatTheModeOffers) {
  open_loaded(L);
  std::set<std::string> playing = focus_names(*app);
  for (const char* name : {"s", "z", "del", "help1", "help3", "back_levels", "sol1"})
    EXPECT_TRUE(playing.count(name)) << name;
  EXPECT_FALSE(playing.count("apply_help"));
  EXPECT_FALSE(playing.count("close_level"));

  // A letter pressed through the ring goes into the boxes as a tap would.
  driver->key("tab");
  app->input().keyboard_focus().focus_on(obj("s"));
  driver->key("enter");
  driver->frames(1);
  EXPECT_EQ(text("sol1"), "S");

  tap("help1");
  ASSERT_TRUE(visible("dialog"));
  const std::set<std::string> dialog = focus_names(*app);
  EXPECT_FALSE(dialog.empty());
  for (const auto& name : dialog)
    EXPECT_TRUE(name == "apply_help" || name == "no_help" || name == "dialog_earn") << name;
  driver->key("escape");
  driver->frames(1);
  EXPECT_FALSE(visible("dialog"));

  type("chalke");
  driver->frames(20);
  ASSERT_TRUE(visible("close_level"));
  const std::set<std::string> panel = focus_names(*app);
  EXPECT_TRUE(panel.count("close_level"));
  for (const auto& name : panel)
    EXPECT_TRUE(name == "video_extra" || name == "close_level" || name == "audio" ||
                name.starts_with("ads_"))
        << name;
}
