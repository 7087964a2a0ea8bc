// The level scene's saves against a data server that fails in every way a network can:
// each failed save shows what its action code asks for, the game keeps (or, for a help,
// refunds) its state in memory, and the next good save brings the server up to date.
#include "persist/json_handler.h"
#include "persist/pending_record.h"
#include "tests/faults/fault_game.h"

namespace faults {
namespace {

using state::Exchange;

constexpr int L = kSchalke;

class SaveFaults : public FaultGame, public ::testing::WithParamInterface<Fault> {
 protected:
  Fault fault() const { return GetParam(); }

  // What the data sync leaves in the log for a failed save of action `code`.
  void expect_logged(int code) {
    if (transport_fault(fault()))
      EXPECT_TRUE(logged_prefix("error: ")) << "no transport error in the log";
    else
      EXPECT_TRUE(engine::LogSinks::contains("req_: " + std::to_string(code)));
    engine::LogSinks::clear();
  }
  void expect_failure_panel() {
    EXPECT_TRUE(visible("loading"));
    EXPECT_FALSE(visible("level"));
    EXPECT_EQ(text("loading_text"), kSaveFailed);
    EXPECT_EQ(text("loading_progress"), "");
    EXPECT_TRUE(visible("proceed_button"));
    EXPECT_EQ(text("proceed_button"), "Continue");
  }
  void expect_level_view() {
    EXPECT_TRUE(visible("level"));
    EXPECT_FALSE(visible("loading"));
    EXPECT_FALSE(visible("proceed_button"));
    EXPECT_FLOAT_EQ(scale("back_levels"), 0.2f);
  }
};

TEST_P(SaveFaults, BoxesAndHelpsKeepTheirStateUntilTheNextGoodSave) {
  Exchange::coins = Exchange::total_coins = 400;
  open_level(L);
  ASSERT_TRUE(loaded());
  ASSERT_EQ(logo_width(), 11);  // the crest of folder 3
  data->arm(fault());

  // A typed letter: no message, only the progress text is cleared; the letter stays.
  tap("s");
  ASSERT_TRUE(settled());
  EXPECT_EQ(text("loading_progress"), "");
  EXPECT_FALSE(visible("proceed_button"));
  EXPECT_TRUE(visible("level"));
  EXPECT_EQ(Exchange::level_text[L].substr(0, 2), "S!");
  expect_logged(0);

  // The nation help: the failure panel, the 350 coins back, the help still for sale.
  tap("help1");
  tap("apply_help");
  EXPECT_EQ(Exchange::coins, 50);
  ASSERT_TRUE(settled());
  expect_failure_panel();
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][0], 0);
  expect_logged(9);
  tap("proceed_button");
  expect_level_view();

  // The add-a-letter help: refunded, and the boxes as they were.
  const std::string boxes = Exchange::level_text[L];
  tap("help3");
  tap("apply_help");
  ASSERT_TRUE(settled());
  expect_failure_panel();
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][2], 0);
  EXPECT_EQ(Exchange::level_text[L], boxes);
  expect_logged(8);
  tap("proceed_button");
  expect_level_view();

  // The better crest arrives (the image server works) but its save fails: the old crest
  // stays, the price comes back and the quality step goes up again.
  tap("help2");
  tap("apply_help");
  ASSERT_TRUE(until([&] { return game().savingAction == play::Game::kCrestSave; }));
  EXPECT_EQ(Exchange::coins, 350);
  ASSERT_TRUE(settled());
  expect_failure_panel();
  EXPECT_EQ(Exchange::coins, 400);
  EXPECT_EQ(Exchange::level_helps[L][1], 3);
  EXPECT_EQ(logo_width(), 11);
  expect_logged(1);
  tap("proceed_button");
  expect_level_view();

  // The server is back: the next letter's save carries everything held in memory.
  data->disarm();
  tap("c");
  ASSERT_TRUE(settled());
  const auto rec = record();
  ASSERT_TRUE(rec.is_object());
  EXPECT_EQ(as_int(rec["coins"]), 400);
  EXPECT_EQ(as_int(rec["total_coins"]), 400);  // refunds never raise it
  EXPECT_EQ(as_int(rec["level_helps"][L][0]), 0);
  EXPECT_EQ(as_int(rec["level_helps"][L][1]), 3);
  EXPECT_EQ(as_int(rec["level_helps"][L][2]), 0);
  EXPECT_EQ(rec["level_text"][L].get<std::string>().substr(0, 9), "S!_!!C!_!");

  // And the helps work again once the server answers.
  tap("help1");
  tap("apply_help");
  ASSERT_TRUE(settled());
  expect_level_view();
  EXPECT_EQ(as_int(record()["coins"]), 50);
}

TEST_P(SaveFaults, ASolvedLevelSurvivesAFailedSave) {
  open_level(L);
  ASSERT_TRUE(loaded());
  data->arm(fault());
  type("schalke");
  EXPECT_TRUE(driver->expect_log("level completed: True"));
  ASSERT_TRUE(settled());
  // Only the progress text is cleared; the completion panel is there as after a good save.
  EXPECT_EQ(text("loading_progress"), "");
  EXPECT_FALSE(visible("proceed_button"));
  EXPECT_TRUE(until([&] { return visible("close_level"); }));
  EXPECT_EQ(Exchange::coins, 100);
  EXPECT_EQ(Exchange::total_coins, 100);
  EXPECT_EQ(Exchange::level_status[L], 2);
  expect_logged(2);

  data->disarm();
  close_interstitial();
  tap("close_level");
  ASSERT_TRUE(reaches("Levels"));
  // The next level's first letter saves the solved one too.
  ASSERT_TRUE(until([&] { return visible("level_1"); }));
  tap("level_1");
  ASSERT_TRUE(reaches("Level"));
  ASSERT_TRUE(loaded());
  tap("j");
  ASSERT_TRUE(settled());
  const auto rec = record();
  EXPECT_EQ(as_int(rec["coins"]), 100);
  EXPECT_EQ(as_int(rec["total_coins"]), 100);
  EXPECT_EQ(as_int(rec["level_status"][L]), 2);
  EXPECT_EQ(rec["level_text"][L].get<std::string>(), "");
  EXPECT_EQ(rec["level_text"][kJuventus].get<std::string>().substr(0, 1), "J");
}

TEST_P(SaveFaults, LeavingAfterAFailedSaveGoesOnThroughContinue) {
  open_level(L);
  ASSERT_TRUE(loaded());
  data->arm(fault());
  tap("s");
  ASSERT_TRUE(settled());
  tap("back_levels");
  ASSERT_TRUE(settled());
  expect_failure_panel();
  expect_logged(4);
  driver->advance(1.0);
  EXPECT_EQ(app->scene()->name(), "Level");

  data->disarm();
  tap("proceed_button");
  ASSERT_TRUE(reaches("Levels"));
  // Reopened, the level shows the letter that no save has stored yet; the next one stores both.
  ASSERT_TRUE(until([&] { return visible("level_16"); }));
  tap("level_16");
  ASSERT_TRUE(reaches("Level"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(text("sol1"), "S");
  tap("c");
  ASSERT_TRUE(settled());
  EXPECT_EQ(record()["level_text"][L].get<std::string>().substr(0, 9), "S!_!!C!_!");
}

INSTANTIATE_TEST_SUITE_P(DataServer, SaveFaults,
                         ::testing::Values(Fault::Refused, Fault::Http500, Fault::Stall,
                                           Fault::CloseMidBody, Fault::NotJson, Fault::ErrorNumber,
                                           Fault::TenMiB),
                         param_name);

// A save that stalls is overtaken: the next save waits for it to give up, then goes out,
// and its result (not the stalled one's) is what the scene sees.
TEST_F(FaultGame, AStalledSaveIsOvertakenByTheNextOne) {
  open_level(L);
  ASSERT_TRUE(loaded());
  data->arm(Fault::Stall, 1);
  tap("s");
  driver->frames(3);
  tap("c");
  ASSERT_TRUE(settled());
  EXPECT_EQ(data->faulted(), 1);
  EXPECT_EQ(text("loading_progress"), "0%");  // a good code-0 save leaves its "0%"
  EXPECT_FALSE(visible("proceed_button"));
  EXPECT_EQ(record()["level_text"][L].get<std::string>().substr(0, 9), "S!_!!C!_!");
}

// An unlock whose save failed owes its price until "Continue": a quiet try of the record in
// that time would leave the server with coins paid for a group that is locked again. The
// record goes out once the price is back.
TEST_F(FaultGame, AFailedUnlockIsNotSentAgainBeforeItsPriceIsBack) {
  Exchange::coins = Exchange::total_coins = 1200;
  Exchange::counter_levels = 49;  // level 51 is button 3
  open("Levels");
  tap("level_3");
  ASSERT_TRUE(visible("button_unlock"));
  data->arm(Fault::Refused);
  tap("button_unlock");
  ASSERT_TRUE(until([&] { return visible("proceed_button") && Exchange::level_status[50] == 0; }));
  data->disarm();
  // Well past the first quiet try's wait, the player still reading the failure message.
  driver->advance(5.0);
  ASSERT_TRUE(until([&] { return app->http().transport().in_flight() == 0; }));
  auto rec = record();
  EXPECT_EQ(as_int(rec["total_coins"]) - as_int(rec["coins"]), 0)
      << "coins paid for nothing: " << rec["coins"] << "/" << rec["total_coins"];
  EXPECT_EQ(as_int(rec["level_status"][50]), 0);

  tap("proceed_button");
  EXPECT_EQ(Exchange::coins, 1200);
  ASSERT_TRUE(until([&] {
    driver->advance(0.5);
    return !persist::JsonHandler::unacknowledged();
  }));
  rec = record();
  EXPECT_EQ(as_int(rec["coins"]), 1200);
  EXPECT_EQ(as_int(rec["total_coins"]), 1200);
  EXPECT_EQ(as_int(rec["level_status"][50]), 0);
}

// A full data directory: the solve's save fails and the record cannot be kept either. The
// solve's own display shows nothing on failure, so the saving error is shown instead; the
// game sends the record again, quietly, until it is kept and then delivered.
TEST_F(FaultGame, ASolveNeitherSavedNorKeptIsToldAndSentAgain) {
  namespace fs = std::filesystem;
  open_level(L);
  ASSERT_TRUE(loaded());
  // A directory where the kept file goes: every write of it fails, whoever runs the test.
  const fs::path pending = persist::PendingRecord::path();
  ASSERT_TRUE(fs::create_directory(pending));
  data->arm(Fault::Http500);
  type("schalke");
  ASSERT_TRUE(settled());
  EXPECT_TRUE(visible("loading"));
  EXPECT_EQ(text("loading_text"), kSaveFailed);
  EXPECT_EQ(text("loading_progress"), "");
  EXPECT_TRUE(visible("proceed_button"));
  EXPECT_EQ(text("proceed_button"), "Continue");
  EXPECT_EQ(Exchange::level_status[L], 2);
  tap("proceed_button");
  EXPECT_FALSE(visible("loading"));
  EXPECT_FALSE(visible("proceed_button"));
  EXPECT_TRUE(until([&] { return visible("close_level"); }));

  // Sent again while the disk is still full: the player has been told, so it stays quiet.
  const int tries = data->faulted();
  ASSERT_TRUE(until([&] {
    driver->advance(0.5);
    return data->faulted() > tries;
  }));
  driver->frames(2);
  ASSERT_TRUE(until([&] { return game().savingAction == play::Game::kNoSave; }));
  EXPECT_FALSE(visible("loading"));
  EXPECT_EQ(Exchange::level_status[L], 2);

  // Space again: the next failed try keeps the record for the next start.
  fs::remove(pending);
  ASSERT_TRUE(until([&] {
    driver->advance(0.5);
    return fs::is_regular_file(pending);
  }));
  const auto kept = persist::PendingRecord::read();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->record.level_status[L], 2);

  // And once the server answers, the solve is delivered and the kept file goes.
  data->disarm();
  ASSERT_TRUE(until([&] {
    driver->advance(0.5);
    return !fs::exists(pending);
  }));
  EXPECT_EQ(as_int(record()["level_status"][L]), 2);
  EXPECT_EQ(as_int(record()["coins"]), 100);
}

}  // namespace
}  // namespace faults
