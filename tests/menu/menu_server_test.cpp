// The main menu against the reference server on 127.0.0.1, over real HTTP: the version
// check for a newer, the same and a mandatory version, and the save after a rewarded video.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "menu_fixture.h"

namespace {

using menu_test::Game;
using menu_test::TestServer;
using state::Exchange;

TEST(MenuAgainstServer, VersionCheck) {
  struct Case {
    const char* what;
    std::string server_version;  // "" = this build's version
    bool mandatory;
    bool dialog;
    bool not_now;
  };
  const Case cases[] = {
      {"same version", "", false, false, false},
      {"newer version", "1.0.1", false, true, true},
      {"newer and mandatory", "2.0", true, true, false},
      {"older version", "0.9", true, false, false},
  };
  menu_test::ScopedEnv env("LC_ALL", "en_US.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(/*scripted=*/false);
    TestServer server(g.data_.path, c.server_version, c.mandatory);
    g.open("MainMenu");
    ASSERT_TRUE(g.run_until([] { return !Exchange::check_version; }));
    g.driver->frames(1);
    EXPECT_EQ(g.visible("update_container"), c.dialog);
    EXPECT_EQ(g.visible("update_en"), c.dialog);
    EXPECT_EQ(g.visible("not_download_en"), c.not_now);
    // The reply is logged as it came.
    const auto lines = engine::LogSinks::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.starts_with("{") && l.find(R"("version":)") != std::string::npos;
    }));
  }
}

TEST(MenuAgainstServer, SaveResultsOverHttp) {
  Game g(/*scripted=*/false);
  TestServer server(g.data_.path, "", false);
  server.sign_in();
  g.open("MainMenu");
  ASSERT_TRUE(g.run_until([] { return !Exchange::check_version; }));
  g.driver->advance(1.1);
  ASSERT_EQ(g.label("user_coins"), "50");

  // The ads controller paid a video on this screen and asked for the save.
  Exchange::coins += 20;
  Exchange::total_coins += 20;
  Exchange::videoads_counter += 1;
  state::JsonHandler::saveData(6);
  ASSERT_TRUE(
      g.run_until([&] { return g.label("user_coins") == "70" && g.visible("buttons_container"); }));
  g.driver->frames(2);
  // The menu's achievement checker ran: its first video is an achievement (slot 8; the
  // identifiers come with the start-up scene, so it reports that it has none).
  EXPECT_TRUE(engine::LogSinks::contains("achievement slot 8 has no identifier"));
  EXPECT_EQ(state::JsonHandler::request, 0);
  EXPECT_TRUE(g.visible("buttons_container"));

  // The server gone, the next save fails: consumed; the reward stays in memory and on screen.
  server.stop();
  engine::LogSinks::clear();
  Exchange::coins += 20;
  state::JsonHandler::saveData(6);
  // The data sync's failure panel.
  ASSERT_TRUE(g.run_until([&] { return g.visible("proceed_button"); }));
  g.driver->frames(2);
  EXPECT_EQ(state::JsonHandler::request, 0);
  EXPECT_EQ(g.label("user_coins"), "90");
  EXPECT_FALSE(engine::LogSinks::contains("achievement slot 8 has no identifier"));
}

// The whole way of a rewarded video as the player takes it, on both screens: the offer,
// the local ads service's video, the reward, the save on the server, the new balance.
TEST(MenuAgainstServer, RewardedVideoPaysAndShowsTheNewBalance) {
  for (const char* scene : {"MainMenu", "Settings"}) {
    SCOPED_TRACE(scene);
    Game g(/*scripted=*/false);
    TestServer server(g.data_.path, "", false);
    server.sign_in();
    // The local clock follows the game clock, so the spacing of rewards after a scene's
    // start is measured in game time.
    engine::App& app = *g.app;
    app.platform().set_now([&app] {
      return std::chrono::local_days{std::chrono::year{2024} / 5 / 1} +
             std::chrono::seconds(static_cast<long>(app.ctx().time.time));
    });
    g.open(scene);
    g.driver->advance(1.1);
    g.tap("videoads_button");
    g.tap("see_video");
    // The stand-in video plays to its end, pays, and the player closes it.
    ASSERT_TRUE(g.run_until([] {
      const auto lines = engine::LogSinks::captured();
      return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("HandleRewardBasedVideoRewarded");
      });
    }));
    g.tap("ads_video_close");
    ASSERT_TRUE(g.run_until(
        [&] { return g.label("user_coins") == "70" && g.visible("buttons_container"); }));
    EXPECT_EQ(Exchange::coins, 70);
    EXPECT_EQ(Exchange::videoads_counter, 1);
    // Only the menu raises the achievement check (the first video is an achievement).
    g.driver->frames(2);
    EXPECT_EQ(engine::LogSinks::contains("achievement slot 8 has no identifier"),
              std::string(scene) == "MainMenu");
    EXPECT_TRUE(g.visible("buttons_container"));
    EXPECT_FALSE(g.visible("loading"));
  }
}

}  // namespace
