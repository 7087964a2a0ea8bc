// What the main menu and the settings screen have in common, checked on both: the social
// links and the "is this app installed" answer, the back key, the result of a save, and
// names in the mailbox that the screen does not know.
#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

using menu_test::Game;
using state::Exchange;

constexpr const char* kUpToDate = R"({"error": "0", "version": "1.0.0", "mandatory": "0"})";
const char* const kScreens[] = {"MainMenu", "Settings"};

std::unique_ptr<Game> open_screen(const char* scene) {
  auto g = std::make_unique<Game>(/*scripted=*/true);
  g->net->on("index.php").reply(kUpToDate);
  g->open_settled(scene);
  return g;
}

TEST(Screens, SocialLinksOpenTheMakersPages) {
  const state::Config defaults = [] {
    state::Config::load();
    return state::Config::current();
  }();
  struct Case {
    const char* button;
    bool installed;  // the configuration's answer to "is the Facebook app installed"
    std::string url;
    bool asks_package_manager;
  };
  const Case cases[] = {
      {"facebook_button", false, defaults.facebook_page, true},
      {"facebook_button", true, defaults.facebook_app_link, true},
      {"instagram_button", false, defaults.instagram_page, false},
      {"twitter_button", false, defaults.twitter_page, false},
  };
  ASSERT_FALSE(defaults.apps_installed);  // shipped default: nothing else is installed
  for (const char* scene : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(scene) + " " + c.button + (c.installed ? " installed" : ""));
      auto g = open_screen(scene);
      state::Config::current().apps_installed = c.installed;
      g->tap(c.button);
      ASSERT_FALSE(c.url.empty());
      EXPECT_TRUE(engine::LogSinks::contains("open url: " + c.url));
      EXPECT_EQ(engine::LogSinks::contains(" ********LaunchOtherApp "), c.asks_package_manager);
      EXPECT_EQ(g->clicks(), 1);
      EXPECT_TRUE(Exchange::button_clicked.empty());
      EXPECT_EQ(g->scene_name(), scene);
    }
  }
}

// The settings screen closes the game on the back key; the menu asks first (see
// main_menu_test). Either way a key held down acts once.
bool asks_before_quitting(const std::string& scene) {
  return scene == "MainMenu";
}

// Quits from the screen as its back key does: at once, or through the menu's question.
void quit_with_back_key(Game& g, const char* scene) {
  g.driver->key("escape");
  g.driver->frames(1);
  if (asks_before_quitting(scene)) {
    ASSERT_TRUE(g.driver->expect_visible("quit_dialog"));
    EXPECT_EQ(g.app->platform().quit_requests(), 0);
    ASSERT_TRUE(g.driver->tap("quit_yes"));
  }
}

TEST(Screens, BackKeyHeldForSeveralFramesActsOnce) {
  for (const char* scene : kScreens) {
    SCOPED_TRACE(scene);
    auto g = open_screen(scene);
    g->app->input().queue_key("escape");  // pressed and not released
    for (int i = 0; i < 6; ++i) g->app->frame();
    if (asks_before_quitting(scene)) {
      // Asked once, and the key still held does not answer the question.
      EXPECT_TRUE(g->driver->expect_visible("quit_dialog"));
      EXPECT_EQ(g->app->platform().quit_requests(), 0);
      ASSERT_TRUE(g->driver->tap("quit_yes"));
    }
    EXPECT_EQ(g->app->platform().quit_requests(), 1);
    EXPECT_TRUE(g->app->quit_requested());
  }
}

// With the video offer open the back key answers it as "no_video" does; only the next one
// quits (on the menu, through its question).
TEST(Screens, BackKeyClosesTheVideoOfferBeforeItQuits) {
  for (const char* scene : kScreens) {
    SCOPED_TRACE(scene);
    auto g = open_screen(scene);
    g->tap("videoads_button");
    ASSERT_TRUE(g->driver->expect_visible("video_dialog"));
    g->driver->key("escape");
    g->driver->frames(2);
    EXPECT_TRUE(g->driver->expect_hidden("video_dialog"));
    EXPECT_EQ(g->app->platform().quit_requests(), 0);
    EXPECT_FALSE(state::AdsScript::loadRewardedVideo);
    quit_with_back_key(*g, scene);
    EXPECT_EQ(g->app->platform().quit_requests(), 1);
  }
}

TEST(Screens, OtherKeysDoNotQuit) {
  for (const char* scene : kScreens) {
    SCOPED_TRACE(scene);
    auto g = open_screen(scene);
    g->driver->key("backspace");
    g->driver->key("q");
    g->driver->frames(3);
    EXPECT_EQ(g->app->platform().quit_requests(), 0);
  }
}

TEST(Screens, SaveResultRefreshesTheCoins) {
  struct Case {
    const char* scene;
    int result;
    const char* coins_shown;
    bool achievement_check;
  };
  const Case cases[] = {
      {"MainMenu", 1, "70", true},
      // A failed save keeps the reward in memory, and the balance on screen shows it.
      {"MainMenu", -1, "70", false},
      {"Settings", 1, "70", false},
      {"Settings", -1, "70", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " result " + std::to_string(c.result));
    auto g = open_screen(c.scene);
    ASSERT_EQ(g->label("user_coins"), "50");
    // A rewarded video paid 20 coins and its save ended.
    Exchange::coins = 70;
    Exchange::total_coins = 600;
    state::JsonHandler::request = c.result;
    g->driver->frames(1);
    EXPECT_EQ(g->label("user_coins"), c.coins_shown);
    EXPECT_EQ(state::JsonHandler::request, 0);
    // The menu's achievement checker has run on the raised flag: 600 coins earned reach the
    // 500-coin achievement (without an identifier before the start-up scene supplies them).
    EXPECT_EQ(engine::LogSinks::contains("achievement slot 12 has no identifier"),
              c.achievement_check);
    EXPECT_FALSE(state::Achievements::checkAchievements);
  }
}

TEST(Screens, UnknownNamesStayInTheMailbox) {
  for (const char* scene : kScreens) {
    SCOPED_TRACE(scene);
    auto g = open_screen(scene);
    Exchange::button_clicked = "help1";  // another screen's button
    g->driver->frames(2);
    EXPECT_EQ(Exchange::button_clicked, "help1");
    EXPECT_EQ(g->clicks(), 0);
    EXPECT_EQ(g->scene_name(), scene);
  }
}

}  // namespace
