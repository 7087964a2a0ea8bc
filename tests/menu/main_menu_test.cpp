// The main menu as the player meets it: labels, the menu buttons, the video offer and the
// achievement list, with a scripted network that answers the version check "up to date".
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "state/games_service_interface.h"

namespace {

using menu_test::Game;
using state::Exchange;

constexpr const char* kUpToDate = R"({"error": "0", "version": "1.0.0", "mandatory": "0"})";

struct Menu : ::testing::Test {
  void SetUp() override { g.net->on("index.php").reply(kUpToDate); }
  Game g{/*scripted=*/true};
};

TEST_F(Menu, LabelsFollowTheChosenLanguage) {
  Exchange::coins = 735;
  g.open("MainMenu");
  EXPECT_EQ(g.label("levels_button"), "LEVELS");
  EXPECT_EQ(g.label("achievements_button"), "ACHIEVEMENTS");
  EXPECT_EQ(g.label("settings_button"), "SETTINGS");
  EXPECT_EQ(g.label("user_coins"), "735");
  EXPECT_EQ(g.label("video_message"), "Watch a video and earn 20 coins");
  EXPECT_EQ(g.label("no_video_message"), "No, thanks");
  EXPECT_FALSE(g.visible("video_dialog"));
  EXPECT_FALSE(g.visible("update_container"));
}

TEST_F(Menu, LabelsInItalian) {
  Exchange::lang = "it";
  Exchange::language = &Exchange::language_it;
  g.open("MainMenu");
  EXPECT_EQ(g.label("levels_button"), Exchange::language_it[0]);
  EXPECT_EQ(g.label("settings_button"), Exchange::language_it[2]);
  EXPECT_EQ(g.label("no_video_message"), Exchange::language_it[8]);
  EXPECT_NE(Exchange::language_it[0], Exchange::language_en[0]);
}

TEST_F(Menu, LevelsButtonOpensTheFirstPage) {
  Exchange::counter_levels = 5;  // the page last seen
  g.open_settled("MainMenu");
  g.tap("levels_button");
  EXPECT_EQ(g.clicks(), 1);
  EXPECT_EQ(Exchange::counter_levels, 1);
  EXPECT_TRUE(Exchange::button_clicked.empty());
  EXPECT_TRUE(g.reaches("Levels"));
}

constexpr const char* kCoins500Checked = "achievement slot 12 has no identifier";

int achievement_lists = 0;
void count_achievement_list() {
  ++achievement_lists;
}

TEST_F(Menu, AchievementsButtonChecksAndOpensTheList) {
  const auto wired = state::GamesService::show_achievements;
  state::GamesService::show_achievements = &count_achievement_list;
  achievement_lists = 0;
  g.open_settled("MainMenu");
  g.tap("achievements_button");
  state::GamesService::show_achievements = wired;
  EXPECT_EQ(achievement_lists, 1);
  EXPECT_EQ(g.clicks(), 1);
  EXPECT_EQ(g.scene_name(), "MainMenu");
}

TEST_F(Menu, AchievementsButtonChecksAndShowsTheServiceList) {
  // The scene's checker runs: with 600 coins earned it reports the 500-coin achievement
  // (whose identifier only the start-up scene supplies, so it says it has none).
  Exchange::total_coins = 600;
  g.open_settled("MainMenu");
  ASSERT_FALSE(engine::LogSinks::contains(kCoins500Checked));
  g.tap("achievements_button");
  EXPECT_TRUE(engine::LogSinks::contains(kCoins500Checked));
  EXPECT_FALSE(state::Achievements::checkAchievements);  // taken up by the checker

  // The games service's own list covers the menu until the player closes it.
  g.driver->frames(1);
  ASSERT_TRUE(g.visible("achievement_list"));
  EXPECT_FALSE(g.driver->tap("levels_button"));
  g.tap("achievement_list_close");
  g.driver->frames(1);
  EXPECT_FALSE(g.visible("achievement_list"));
  g.tap("videoads_button");
  EXPECT_TRUE(g.visible("video_dialog"));
}

constexpr const char* kVideoRequested = "rewarded video requested";

TEST_F(Menu, VideoOfferAsksForAVideoOrCloses) {
  g.open_settled("MainMenu");
  g.tap("videoads_button");
  ASSERT_TRUE(g.visible("video_dialog"));
  // The dialog covers the menu.
  EXPECT_FALSE(g.driver->tap("settings_button"));

  g.tap("no_video");
  EXPECT_FALSE(g.visible("video_dialog"));
  EXPECT_FALSE(engine::LogSinks::contains(kVideoRequested));
  EXPECT_EQ(g.clicks(), 2);

  // "see_video" asks the scene's ads controller for a video, which takes it up at once.
  g.tap("videoads_button");
  g.tap("see_video");
  EXPECT_FALSE(g.visible("video_dialog"));
  EXPECT_TRUE(engine::LogSinks::contains(kVideoRequested));
  EXPECT_FALSE(state::AdsScript::loadRewardedVideo);
  EXPECT_EQ(g.clicks(), 4);
}

// Without a mouse: the first key shows the ring on the first button, the keys walk the
// menu in reading order, Enter presses what has the focus as a tap would.
TEST_F(Menu, TheKeysWalkTheMenuAndEnterPressesWhatHasTheFocus) {
  g.open_settled("MainMenu");
  engine::Driver& d = *g.driver;
  EXPECT_FALSE(d.expect_focus("levels_button"));  // no ring before a key
  d.key("down");
  EXPECT_TRUE(d.expect_focus("levels_button"));
  const char* const walk[] = {"achievements_button", "settings_button",  "videoads_button",
                              "facebook_button",     "instagram_button", "twitter_button"};
  for (const char* next : walk) {
    d.key("tab");
    EXPECT_TRUE(d.expect_focus(next));
  }
  d.key("up");  // from the social row, straight up is the video offer
  EXPECT_TRUE(d.expect_focus("videoads_button"));
  d.key("enter");
  d.frames(1);
  ASSERT_TRUE(g.visible("video_dialog"));
  EXPECT_EQ(g.clicks(), 1);
  // The dialog's own buttons: the offer first.
  EXPECT_TRUE(d.expect_focus("see_video"));
  d.key("down");
  EXPECT_TRUE(d.expect_focus("no_video"));
  d.key("space");
  d.frames(1);
  EXPECT_FALSE(g.visible("video_dialog"));
  EXPECT_TRUE(d.expect_focus("videoads_button"));  // back where it was
  ASSERT_TRUE(d.tap("settings_button"));           // a tap hides the ring
  EXPECT_FALSE(d.expect_focus("settings_button"));
  EXPECT_TRUE(g.reaches("Settings"));
}

// The back key asks before the game closes; "No" has the focus, and the back key on the
// question answers it. "Yes" quits once.
TEST_F(Menu, TheBackKeyAsksBeforeQuittingWithTheFocusOnNo) {
  g.open_settled("MainMenu");
  engine::Driver& d = *g.driver;
  EXPECT_FALSE(g.visible("quit_dialog"));
  d.key("escape");
  d.frames(1);
  ASSERT_TRUE(g.visible("quit_dialog"));
  EXPECT_EQ(g.label("quit_message"), "Do you want to quit the game?");
  EXPECT_EQ(g.label("quit_yes"), "Yes");
  EXPECT_EQ(g.label("quit_no"), "No");
  EXPECT_EQ(g.app->platform().quit_requests(), 0);
  EXPECT_FALSE(d.tap("settings_button"));  // the question covers the menu
  d.key("enter");                          // shows the ring, on "No"
  EXPECT_TRUE(d.expect_focus("quit_no"));
  d.key("enter");
  d.frames(1);
  EXPECT_FALSE(g.visible("quit_dialog"));
  EXPECT_EQ(g.app->platform().quit_requests(), 0);

  d.key("escape");
  d.frames(1);
  ASSERT_TRUE(g.visible("quit_dialog"));
  d.key("escape");  // the back key answers "No"
  d.frames(1);
  EXPECT_FALSE(g.visible("quit_dialog"));
  EXPECT_EQ(g.app->platform().quit_requests(), 0);

  d.key("escape");
  d.frames(1);
  EXPECT_TRUE(d.expect_focus("quit_no"));  // the ring was shown: it moves to the safe answer
  d.key("up");
  EXPECT_TRUE(d.expect_focus("quit_yes"));
  d.key("enter");
  d.frames(2);
  EXPECT_EQ(g.app->platform().quit_requests(), 1);
}

TEST(MenuQuit, TheQuestionSpeaksEveryLanguage) {
  for (const auto& [code, table] : {std::pair{"it", &Exchange::language_it},
                                    {"es", &Exchange::language_es},
                                    {"fr", &Exchange::language_fr},
                                    {"de", &Exchange::language_de}}) {
    SCOPED_TRACE(code);
    Game other{/*scripted=*/true};
    other.net->on("index.php").reply(kUpToDate);
    Exchange::lang = code;
    Exchange::language = table;
    other.open_settled("MainMenu");
    other.driver->key("escape");
    other.driver->frames(1);
    ASSERT_TRUE(other.visible("quit_dialog"));
    EXPECT_EQ(other.label("quit_message"), (*table)[state::kTextQuitQuestion]);
    EXPECT_EQ(other.label("quit_no"), (*table)[state::kTextNo]);
    EXPECT_NE(other.label("quit_message"), Exchange::language_en[state::kTextQuitQuestion]);
  }
}

// A gamepad's Start opens the first menu entry, but not through an open dialog.
TEST_F(Menu, StartPressesTheFirstButton) {
  g.open_settled("MainMenu");
  g.tap("videoads_button");
  g.driver->key("start");
  g.driver->frames(2);
  EXPECT_EQ(g.scene_name(), "MainMenu");
  g.tap("no_video");
  g.driver->key("start");
  EXPECT_TRUE(g.reaches("Levels"));
  EXPECT_EQ(Exchange::counter_levels, 1);
}

TEST_F(Menu, NoClickSoundWhileSoundIsOff) {
  Exchange::audioOn = false;
  g.open_settled("MainMenu");
  g.tap("videoads_button");
  g.tap("no_video");
  g.tap("instagram_button");
  EXPECT_EQ(g.clicks(), 0);
}

}  // namespace
