// Whole runs of the level scene against the reference server on loopback, over libcurl:
// loading the crests, solving, leaving and reopening, helps with and without coins, and a
// help whose save fails because the server has gone.
#include <thread>

#include "level_fixture.h"
#include "persist/json_handler.h"
#include "server_fixture.h"
#include "tests/support/headless_game.h"
#include "tests/support/server_player.h"

namespace {

using state::Exchange;

// Zero-based level index: the crest file asked for is "15", while the completion text reads "LEVEL
// 16".
constexpr int L = level_test::kSchalke;

using test_support::as_int;

class LevelOnServer : public ::testing::Test {
 protected:
  // The game state is reset before signing in, because sign_in() writes this server's URLs into
  // the shared configuration and the help and save requests depend on them. A failed assertion
  // here keeps the test body from running.
  void SetUp() override {
    test_support::fresh_game(registry);
    server = std::make_unique<level_test::ReferenceServer>(std::initializer_list<int>{L});
    ASSERT_TRUE(server->ok());
    ASSERT_TRUE(server->sign_in());
  }
  // The driver refers to the app, so it goes first, and the app goes before the server it talks
  // to. The configuration and exchange are static and outlive the fixture, so they are cleared for
  // the next test.
  void TearDown() override {
    driver.reset();
    app.reset();
    server.reset();
    state::Config::current().data_url.clear();
    state::Config::current().account_url.clear();
    state::Config::current().image_url.clear();
    state::reset_exchange();
  }

  // Replaces any running app but leaves Exchange alone, so a second call reopens the scene on the
  // state the first one left. A failed assertion returns from this helper only, not from the
  // calling test.
  void open(const std::string& scene) {
    driver.reset();
    app.reset();
    app = std::make_unique<engine::App>(registry, test_support::headless_options());  // libcurl
    std::string error;
    ASSERT_TRUE(app->open(scene, &error)) << error;
    driver = std::make_unique<engine::Driver>(*app);
  }
  // Runs frames (letting loopback replies arrive) until `done` holds; false after ~20 s.
  template <class F>
  bool until(F done) {
    for (int i = 0; i < 4000; ++i) {
      if (done()) return true;
      driver->frames(1);
      // The server answers in real time, so frames alone would use up the tries before a reply
      // came; 4000 sleeps of 5 ms give the 20 seconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  bool loaded() {
    return until([&] { return driver->expect_visible("sol1").ok; });
  }
  // A savingAction of -1 means no save is pending. That holds before a save starts and after one
  // fails, so callers must check the outcome themselves.
  bool saved() {
    return until([&] { return app->scene()->behaviour<play::Game>()->savingAction == -1; });
  }
  void tap(const std::string& name) {
    auto c = driver->tap(name);
    ASSERT_TRUE(c) << name << ": " << c.message;
    driver->frames(1);
  }
  std::string text(const std::string& n) { return driver->text_of(n).value_or("<none>"); }

  engine::Registry registry;
  std::unique_ptr<level_test::ReferenceServer> server;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
};

TEST_F(LevelOnServer, OpenSolveAndTheServerHasTheReward) {
  Exchange::current_level = L;
  open("Level");
  ASSERT_TRUE(until([&] { return text("loading_progress") == "100%"; }));
  ASSERT_TRUE(loaded());
  // The server fixture draws the crests of a folder 8 + folder pixels wide, so the width tells
  // which folder was downloaded: 8 + 3 = 11.
  EXPECT_EQ(app->scene()->find("logo")->image->sprite->width, 11);  // folder 3
  ASSERT_NE(Exchange::final_level, nullptr);
  EXPECT_EQ(Exchange::final_level->width, 8);  // folder 0
  for (char c : std::string("schalke")) tap(std::string(1, c));
  EXPECT_TRUE(driver->expect_log("level completed: True"));
  EXPECT_EQ(text("level_completed"), "LEVEL 16\nCOMPLETED");
  EXPECT_EQ(Exchange::coins, 100);
  ASSERT_TRUE(saved());
  const auto rec = server->record();
  ASSERT_TRUE(rec.is_object());
  EXPECT_EQ(as_int(rec["coins"]), 100);
  EXPECT_EQ(as_int(rec["total_coins"]), 100);
  EXPECT_EQ(as_int(rec["level_status"][L]), 2);
  tap("close_level");
}

TEST_F(LevelOnServer, LeaveAndReopenRestoresTheBoxes) {
  Exchange::current_level = L;
  open("Level");
  ASSERT_TRUE(loaded());
  tap("s");
  tap("c");
  tap("back_levels");
  ASSERT_TRUE(saved());
  const std::string kept = Exchange::level_text[L];
  // Boxes are joined by "!!" and the two fields of a box by "!": "S!_", "!!", "C!_" and the first
  // "!" of the next separator make nine characters.
  EXPECT_EQ(kept.substr(0, 9), "S!_!!C!_!");
  // The record on the server has it too: load it into a fresh state and reopen.
  const auto rec = server->record();
  // Id and token are carried over the reset by hand, so the reopened scene still belongs to the
  // same player while its progress comes from the record alone.
  const int id = Exchange::id;
  const std::string token = Exchange::token;
  state::reset_exchange();
  Exchange::id = id;
  Exchange::token = token;
  ASSERT_TRUE(persist::JsonHandler::loadData(rec));
  EXPECT_EQ(Exchange::level_text[L], kept);
  Exchange::current_level = L;
  open("Level");
  ASSERT_TRUE(loaded());
  EXPECT_EQ(text("sol1"), "S");
  EXPECT_EQ(text("sol2"), "C");
  EXPECT_EQ(text("sol3"), "_");
}

TEST_F(LevelOnServer, HelpsWithAndWithoutEnoughCoins) {
  // 449 is picked to end one coin short: 449 - 350 = 99, then 99 - 50 = 49, below the 50 that
  // help3 costs.
  Exchange::coins = Exchange::total_coins = 449;
  Exchange::current_level = L;
  open("Level");
  ASSERT_TRUE(loaded());
  tap("help1");  // 350
  tap("apply_help");
  ASSERT_TRUE(saved());
  EXPECT_EQ(Exchange::coins, 99);
  EXPECT_EQ(text("total_coins"), "99");
  tap("help2");  // 50, the crest of folder 2 arrives
  tap("apply_help");
  // saved() would also be true before the save began, so the deduction is awaited first.
  ASSERT_TRUE(until([&] { return Exchange::coins == 49; }));
  ASSERT_TRUE(saved());
  EXPECT_EQ(app->scene()->find("logo")->image->sprite->width, 10);
  tap("help2");  // 100: too few coins
  // The click is queued at the button's position instead of through tap(), which asserts that the
  // driver accepts the tap. The dialog must stay open and the balance unchanged.
  app->input().queue_click(app->scene()->find("apply_help")->world_rect().centre());
  driver->frames(2);
  EXPECT_TRUE(driver->expect_visible("dialog"));
  EXPECT_EQ(Exchange::coins, 49);
  tap("no_help");
  tap("help3");  // 50: too few by one
  EXPECT_EQ(app->scene()->find("apply_help")->image->color.a, 150);
  tap("no_help");
  const auto rec = server->record();
  EXPECT_EQ(as_int(rec["level_helps"][L][0]), 1);
  // The entry of help2 is the folder of the crest now shown: 2 after one purchase.
  EXPECT_EQ(as_int(rec["level_helps"][L][1]), 2);
  EXPECT_EQ(as_int(rec["coins"]), 49);
}

TEST_F(LevelOnServer, HelpWhoseSaveFailsRefunds) {
  Exchange::coins = Exchange::total_coins = 400;
  Exchange::current_level = L;
  open("Level");
  ASSERT_TRUE(loaded());
  // Stopped only after loading, so the crests arrive and just the save fails.
  server->stop();
  tap("help3");
  tap("apply_help");
  // The 50 coins are taken before the save's result is known; the failure gives them back and
  // clears the help's entry.
  EXPECT_EQ(Exchange::coins, 350);
  ASSERT_TRUE(saved());
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][2], 0);
  EXPECT_EQ(text("loading_text"), "An error occurred\nsaving data");
  tap("proceed_button");
  EXPECT_TRUE(driver->expect_visible("level"));
}

}  // namespace
