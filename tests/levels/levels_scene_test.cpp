// Level selection as a player meets it: the shipped "Levels" layout, taps through the real
// hit-testing, and the unlock save through the scene's data sync to the reference server.
#include <gtest/gtest.h>

#include "levels_fixture.h"
#include "play/levels.h"

namespace {

using levels_test::Game;
using levels_test::TempDir;
using levels_test::TestServer;
using state::Exchange;

using test_support::as_int;

std::string button(int n) {
  return "level_" + std::to_string(n);
}

class LevelsScene : public ::testing::Test {
 protected:
  void SetUp() override { state::reset_exchange(); }
  engine::Object* child(const std::string& parent, const char* name) {
    engine::Object* p = game->obj(parent);
    return p ? p->child(name) : nullptr;
  }
  // The number shown on level button n.
  std::string number(int n) {
    engine::Object* num = child(button(n), "level_num");
    return num && num->text ? num->text->text : "(no level_num)";
  }
  void open(bool scripted = true, int frames = 2) {
    if (scripted)
      state::Config::current().image_url = state::Config::current().data_url = "http://scripted";
    game = std::make_unique<Game>(scripted);
    game->open("Levels", frames);
  }
  std::unique_ptr<Game> game;
};

TEST_F(LevelsScene, FirstStartShowsLevels1To24AsOpenNumbersAndTheCounter) {
  open(true, 0);
  // The opening raises the achievement check; the scene's checker takes it in its frame.
  EXPECT_TRUE(state::Achievements::checkAchievements);
  auto& d = game->d();
  d.frames(2);
  EXPECT_FALSE(state::Achievements::checkAchievements);
  EXPECT_TRUE(d.expect_text("levels_counter", "0/400"));
  EXPECT_TRUE(d.expect_text("title", "LEVELS"));
  for (int n = 1; n <= 24; ++n) {
    EXPECT_TRUE(d.expect_visible(button(n))) << n;
    EXPECT_EQ(number(n), std::to_string(n));
    EXPECT_FLOAT_EQ(game->obj(button(n))->scale.x, 0.63f);
    EXPECT_FALSE(child(button(n), "lock")->self_visible()) << n;
    EXPECT_FALSE(child(button(n), "team_logo")->self_visible()) << n;
  }
  EXPECT_TRUE(d.expect_hidden("message"));
}

TEST_F(LevelsScene, ArrowsKeysAndWheelTurnThePagesWithinTheirEnds) {
  open();
  auto& d = game->d();
  ASSERT_TRUE(d.tap("left_button"));  // nothing before page 1
  d.frames(1);
  EXPECT_EQ(Exchange::counter_levels, 1);
  ASSERT_TRUE(d.tap("right_button"));
  d.frames(1);
  EXPECT_EQ(Exchange::counter_levels, 25);
  EXPECT_EQ(number(1), "25");
  d.key("right");
  d.frames(1);
  EXPECT_EQ(Exchange::counter_levels, 49);
  EXPECT_EQ(number(3), "51");
  EXPECT_FLOAT_EQ(child(button(3), "lock")->scale.x, 0.3f);  // 51 is locked
  EXPECT_FALSE(child(button(2), "lock")->self_visible());    // 50 is open
  d.key("left");
  d.frames(1);
  EXPECT_EQ(Exchange::counter_levels, 25);
  game->app->input().queue_wheel(-1);  // scroll down: next page
  d.frames(2);
  EXPECT_EQ(Exchange::counter_levels, 49);
  game->app->input().queue_wheel(1);
  d.frames(2);
  EXPECT_EQ(Exchange::counter_levels, 25);
}

TEST_F(LevelsScene, TheLastPageShows385To400AndHidesButtons17To24) {
  Exchange::counter_levels = 385;
  open();
  auto& d = game->d();
  EXPECT_EQ(number(1), "385");
  EXPECT_EQ(number(16), "400");
  for (int n = 17; n <= 24; ++n) EXPECT_TRUE(d.expect_hidden(button(n))) << n;
  EXPECT_FALSE(d.tap(button(17)));  // hidden buttons cannot be pressed
  ASSERT_TRUE(d.tap("right_button"));
  d.frames(1);
  EXPECT_EQ(Exchange::counter_levels, 385);
  EXPECT_TRUE(d.expect_text("page_number", "17 / 17"));
}

TEST_F(LevelsScene, ALockedLevelOffersTheFirstLockedGroupDimmedWithoutTheCoins) {
  Exchange::counter_levels = 289;  // level 300 is button 12
  open();
  auto& d = game->d();
  ASSERT_TRUE(d.tap(button(12)));
  d.frames(1);
  EXPECT_TRUE(d.expect_log("300"));
  EXPECT_TRUE(d.expect_log("level locked: 300"));
  EXPECT_TRUE(d.expect_visible("message"));
  EXPECT_TRUE(d.expect_text("message_text", Exchange::text(14) + "51 - 100" +
                                                Exchange::text(state::kTextUnlockQuestionEnd)));
  EXPECT_TRUE(d.expect_text("message_text", "Do you want to\nunlock levels\n51 - 100?"));
  EXPECT_TRUE(d.expect_text("button_unlock", "1000"));
  EXPECT_TRUE(d.expect_text("button_no", "No, thanks"));
  EXPECT_TRUE(d.expect_hidden("message_loading"));
  engine::Object* unlock = game->obj("button_unlock");
  EXPECT_EQ(unlock->scale.x, 0.25f);
  EXPECT_EQ(unlock->image->color, (engine::Color{103, 113, 105, 130}));
  EXPECT_EQ(unlock->child("text")->text->color.a, 130);
  EXPECT_EQ(unlock->child("coin")->image->color.a, 130);

  // The page behind the dialog cannot be pressed; the unlock with 50 coins does nothing.
  EXPECT_FALSE(d.tap("right_button"));
  ASSERT_TRUE(d.tap("button_unlock"));
  d.frames(2);
  EXPECT_EQ(Exchange::coins, 50);
  EXPECT_EQ(Exchange::level_status[50], state::kLocked);
  EXPECT_FALSE(state::JsonHandler::saving);
  EXPECT_TRUE(d.expect_visible("message"));

  ASSERT_TRUE(d.tap("button_no"));
  d.frames(1);
  EXPECT_TRUE(d.expect_hidden("message"));
  EXPECT_EQ(Exchange::button_clicked, "");

  // The back key answers an open offer like "No, thanks" and leaves the scene only after.
  ASSERT_TRUE(d.tap(button(12)));
  d.key("escape");
  EXPECT_TRUE(d.expect_hidden("message"));
  d.advance(2.0);
  EXPECT_EQ(game->scene_name(), "Levels");
  d.key("escape");
  EXPECT_TRUE(game->run_until([&] { return game->scene_name() == "MainMenu"; }));
}

TEST_F(LevelsScene, OpenAndSolvedLevelsOpenTheirScenes) {
  Exchange::level_status[0] = state::kSolved;
  Exchange::level_status[1] = 3;  // any other value acts as solved, but is not counted
  open();
  auto& d = game->d();
  EXPECT_TRUE(d.expect_text("levels_counter", "1/400"));
  for (int n : {1, 2}) {
    EXPECT_EQ(number(n), "");
    EXPECT_FLOAT_EQ(child(button(n), "team_logo")->scale.x, 0.85f);
    EXPECT_FALSE(child(button(n), "lock")->self_visible());
    if (engine::Paths::find("loghi/" + std::to_string(n - 1) + ".png")) {
      EXPECT_TRUE(child(button(n), "team_logo")->image->sprite);
    }
  }
  ASSERT_TRUE(d.tap(button(2)));
  ASSERT_TRUE(game->run_until([&] { return game->scene_name() == "LevelCompleted"; }));
  EXPECT_EQ(Exchange::current_level, 1);
}

TEST_F(LevelsScene, AnOpenLevelStartsTheLevelScene) {
  open();
  ASSERT_TRUE(game->d().tap(button(5)));
  game->d().frames(1);
  EXPECT_EQ(Exchange::current_level, 4);
  EXPECT_TRUE(state::FadeManager::isInTransition || game->scene_name() == "Level");
}

// The first press decides: a second level pressed while the fade runs changes neither the
// scene nor the level that it opens with, whichever of an open and a solved one comes first.
TEST_F(LevelsScene, ASecondLevelPressedDuringTheFadeIsIgnored) {
  struct Case {
    int first, second;  // button numbers: 1 is solved, 2 is open
    const char* scene;
  };
  for (const Case c : {Case{2, 1, "Level"}, Case{1, 2, "LevelCompleted"}}) {
    SCOPED_TRACE(c.scene);
    state::reset_exchange();
    Exchange::level_status[0] = state::kSolved;
    open();
    ASSERT_TRUE(game->d().tap(button(c.first)));
    game->d().frames(3);
    ASSERT_TRUE(game->d().tap(button(c.second)));
    game->d().key("escape");
    ASSERT_TRUE(game->run_until([&] { return game->scene_name() != "Levels"; }));
    EXPECT_EQ(game->scene_name(), c.scene);
    EXPECT_EQ(Exchange::current_level, c.first - 1);
  }
}

TEST_F(LevelsScene, NamesOfOtherObjectsStayInTheMailbox) {
  open();
  Exchange::button_clicked = "audio";
  game->d().frames(2);
  EXPECT_EQ(Exchange::button_clicked, "audio");
}

// A failed save result (set as the data sync would) relocks only what the unlock opened;
// the refund waits for "proceed_button", and nothing on the page can replace the offer
// in the meantime.
TEST_F(LevelsScene, AFailedResultRelocksOnlyTheUnlockedLevelsAndRefundsOnProceed) {
  Exchange::coins = 1500;
  Exchange::counter_levels = 49;
  Exchange::level_status[60] = state::kSolved;  // damaged data: a solved level in a locked group
  open();
  auto& d = game->d();
  ASSERT_TRUE(d.tap(button(3)));
  d.frames(1);
  ASSERT_TRUE(d.tap("button_unlock"));
  Exchange::button_clicked = "button_unlock";
  EXPECT_EQ(Exchange::coins, 500);
  EXPECT_EQ(state::JsonHandler::req_, 3);
  for (int i = 50; i < 100; ++i) EXPECT_NE(Exchange::level_status[static_cast<std::size_t>(i)], 0);
  d.frames(1);  // a second press while saving changes nothing
  EXPECT_EQ(Exchange::coins, 500);
  Exchange::button_clicked = "button_no";  // nor does closing while the coins are in flight
  d.frames(1);
  EXPECT_EQ(Exchange::coins, 500);

  state::JsonHandler::request = -1;
  d.frames(1);
  EXPECT_EQ(state::JsonHandler::request, 0);
  for (int i = 50; i < 100; ++i)
    EXPECT_EQ(Exchange::level_status[static_cast<std::size_t>(i)],
              i == 60 ? state::kSolved : state::kLocked);
  EXPECT_TRUE(d.expect_visible("message"));
  Exchange::button_clicked = button(4);  // a stray page press keeps the pending refund
  d.frames(1);
  Exchange::button_clicked = "proceed_button";
  d.frames(1);
  EXPECT_EQ(Exchange::coins, 1500);
  EXPECT_EQ(Exchange::total_coins, 50);
  EXPECT_TRUE(d.expect_hidden("message"));
  Exchange::button_clicked = "proceed_button";  // a second press refunds nothing
  d.frames(1);
  EXPECT_EQ(Exchange::coins, 1500);
}

// Against the reference server on 127.0.0.1.
class LevelsOnServer : public LevelsScene {
 protected:
  void SetUp() override {
    LevelsScene::SetUp();
    server = std::make_unique<TestServer>(dir.path);
    server->sign_in();
  }
  TempDir dir;
  std::unique_ptr<TestServer> server;
};

TEST_F(LevelsOnServer, UnlockingWithExactlyThePriceLeavesNoCoinsAndOpensTheGroup) {
  Exchange::coins = 1000;
  Exchange::counter_levels = 49;
  open(false);
  auto& d = game->d();
  ASSERT_TRUE(d.tap(button(3)));
  d.frames(1);
  EXPECT_EQ(game->obj("button_unlock")->image->color.a, 255);
  ASSERT_TRUE(d.tap("button_unlock"));
  d.frames(2);
  EXPECT_EQ(Exchange::coins, 0);
  EXPECT_TRUE(d.expect_hidden("button_unlock"));
  EXPECT_TRUE(d.expect_visible("message_loading"));
  ASSERT_TRUE(game->run_until([] { return engine::LogSinks::contains("levels unlocked"); }));
  EXPECT_TRUE(d.expect_hidden("message"));
  EXPECT_FALSE(child(button(3), "lock")->self_visible());
  for (int i = 50; i < 100; ++i)
    EXPECT_EQ(Exchange::level_status[static_cast<std::size_t>(i)], state::kOpen);
  EXPECT_EQ(Exchange::level_status[100], state::kLocked);

  const auto record = server->load();
  EXPECT_EQ(record.at("error"), "0");
  EXPECT_EQ(as_int(record.at("coins")), 0);
  EXPECT_EQ(as_int(record.at("level_status").at(50)), state::kOpen);
  EXPECT_EQ(as_int(record.at("level_status").at(100)), state::kLocked);
  // The next locked level now offers the next group.
  ASSERT_TRUE(d.tap("right_button"));
  d.frames(1);
  ASSERT_TRUE(d.tap(button(4)));  // level 76 is open now
  d.frames(1);
  EXPECT_EQ(Exchange::current_level, 75);
}

TEST_F(LevelsOnServer, AFailedSaveWithTheServerStoppedRelocksAndProceedGivesTheCoinsBack) {
  Exchange::coins = 1000;
  Exchange::counter_levels = 49;
  open(false);
  auto& d = game->d();
  server->stop();
  ASSERT_TRUE(d.tap(button(3)));
  d.frames(1);
  ASSERT_TRUE(d.tap("button_unlock"));
  d.frames(1);
  EXPECT_EQ(Exchange::coins, 0);
  ASSERT_TRUE(game->run_until([&] { return d.expect_visible("proceed_button").ok; }));
  d.frames(1);
  for (int i = 50; i < 100; ++i)
    EXPECT_EQ(Exchange::level_status[static_cast<std::size_t>(i)], state::kLocked);
  EXPECT_TRUE(d.expect_text("message_loading", Exchange::text(29)));
  EXPECT_TRUE(d.expect_text("proceed_button", "Continue"));
  EXPECT_FLOAT_EQ(child(button(3), "lock")->scale.x, 0.3f);  // the page keeps its look
  EXPECT_EQ(Exchange::coins, 0);
  ASSERT_TRUE(d.tap("proceed_button"));
  d.frames(1);
  EXPECT_EQ(Exchange::coins, 1000);
  EXPECT_TRUE(d.expect_hidden("message"));
  EXPECT_TRUE(d.expect_hidden("proceed_button"));
}

}  // namespace
