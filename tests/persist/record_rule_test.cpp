// One rule decides which progress records can be a player's, for the game and the data
// server alike: a record the game refuses to load is one the server refuses to store, and
// the other way round. Each case is checked on the game's load path, on the server's reading
// of a save, and over HTTP against the reference server (refused with "4", the stored record
// kept).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/paths.h"
#include "persist/json_handler.h"
#include "persist/progress_record.h"
#include "server/progress_record.h"
#include "state/exchange.h"
#include "tests/support/server_player.h"
#include "tests/support/temp_dir.h"

namespace {

using persist::ProgressRecord;
using state::Exchange;

// One row of the table: an edit to make to an otherwise ordinary record, and whether the result
// must be accepted. The name only labels failure messages.
struct Case {
  std::string name;
  bool valid;
  std::function<void(ProgressRecord&)> change;
};

// Built once, on the first call, and shared by both tests, so a new row is checked on every path
// at once. Rows sit on both sides of a limit: level state 3 passes and 4 fails, 30 added letters
// pass and 31 fail.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"a new player", true, [](ProgressRecord&) {}},
      {"coins 0", true, [](ProgressRecord& r) { r.coins = 0; }},
      {"coins equal to the total", true,
       [](ProgressRecord& r) { r.coins = r.total_coins = 100000; }},
      {"every level state 0 to 3", true,
       [](ProgressRecord& r) {
         // Cycles through the accepted states: level 0 gets 0, level 3 gets 3, level 4 gets 0
         // again.
         for (int i = 0; i < state::kLevels; ++i) r.level_status[i] = i % 4;
       }},
      {"every help at its far end", true,
       [](ProgressRecord& r) {
         // The entries are nation help, crest step and letters added. The refused rows put their
         // ranges at 0 to 1, 1 to 3 and 0 to 30, so each value here is the last one before a
         // refusal.
         r.level_helps[7] = {1, 1, 30};
       }},
      {"no ads bought", true, [](ProgressRecord& r) { r.remove_ads = 1; }},
      {"coins -100000", false, [](ProgressRecord& r) { r.coins = -100000; }},
      {"coins 99999 with a total of 100", false,
       [](ProgressRecord& r) { r.coins = 99999, r.total_coins = 100; }},
      {"a negative total", false, [](ProgressRecord& r) { r.coins = 0, r.total_coins = -1; }},
      {"level state 4", false, [](ProgressRecord& r) { r.level_status[0] = 4; }},
      {"level state 7", false, [](ProgressRecord& r) { r.level_status[12] = 7; }},
      {"level state 99999", false, [](ProgressRecord& r) { r.level_status[399] = 99999; }},
      {"level state -1", false, [](ProgressRecord& r) { r.level_status[5] = -1; }},
      {"nation help -1", false, [](ProgressRecord& r) { r.level_helps[3][0] = -1; }},
      {"nation help 2", false, [](ProgressRecord& r) { r.level_helps[3][0] = 2; }},
      {"crest step 0", false, [](ProgressRecord& r) { r.level_helps[3][1] = 0; }},
      {"crest step 4", false, [](ProgressRecord& r) { r.level_helps[3][1] = 4; }},
      {"letters added -1", false, [](ProgressRecord& r) { r.level_helps[399][2] = -1; }},
      {"letters added 31", false, [](ProgressRecord& r) { r.level_helps[0][2] = 31; }},
      {"video count -5", false, [](ProgressRecord& r) { r.videoads_counter = -5; }},
      {"remove_ads 7", false, [](ProgressRecord& r) { r.remove_ads = 7; }},
      {"remove_ads -1", false, [](ProgressRecord& r) { r.remove_ads = -1; }},
  };
  return table;
}

// The total is set before the change runs, so a row can still override it, as the negative total
// does.
ProgressRecord record_of(const Case& c) {
  ProgressRecord r;
  r.total_coins = 500;  // room for the coin cases
  c.change(r);
  return r;
}

class RecordRule : public ::testing::Test {
 protected:
  // The exchange is static state that outlives a test, so it is cleared both before and after each
  // one.
  void SetUp() override {
    state::reset_exchange();
    engine::Paths::set_data_dir(dir.path);
  }
  void TearDown() override { state::reset_exchange(); }
  test_support::TempDir dir{"record-rule"};
};

TEST_F(RecordRule, TheGameAndTheServerDecideEveryRecordAlike) {
  for (const Case& c : cases()) {
    const ProgressRecord r = record_of(c);
    EXPECT_EQ(r.fault() == nullptr, c.valid) << "game: " << c.name;

    // A load reply carrying it: applied whole, or treated like a failed load.
    state::reset_exchange();
    // The reply carries the success code, leaving the record as the only reason to refuse it.
    nlohmann::json reply = r.to_json();
    reply["error"] = "0";
    EXPECT_EQ(persist::JsonHandler::loadData(reply), c.valid) << "load: " << c.name;
    EXPECT_EQ(ProgressRecord::from_exchange() == r, c.valid) << "load: " << c.name;
    if (!c.valid) {
      // A refused load must leave no field behind, not merely differ from the record sent.
      EXPECT_EQ(ProgressRecord::from_exchange(), ProgressRecord{}) << c.name;
    }

    // The server's reading of a save of it.
    r.to_exchange();
    Exchange::id = 1;
    Exchange::token = "t";
    std::string_view id, token;
    std::string why;
    const std::string data = persist::save_data();
    const auto read = server::ProgressRecord::from_data(data, &id, &token, &why);
    EXPECT_EQ(read.has_value(), c.valid) << "server: " << c.name << " (" << why << ")";
  }
}

TEST_F(RecordRule, TheServerAnswersFourToAnImpossibleSaveAndKeepsTheStoredRecord) {
  test_support::GameServer srv(test_support::server_settings(dir.path));
  srv.sign_in("rule@example.org");
  const std::string credentials = test_support::credentials();
  // The stored record: 100 coins, level 1 solved.
  ProgressRecord stored;
  stored.coins = stored.total_coins = 100;
  stored.level_status[0] = 2;
  // Kept aside because the loop puts them back after each to_exchange, so every save is sent as
  // the same signed-in player.
  const int id = Exchange::id;
  const std::string tok = Exchange::token;
  stored.to_exchange();
  ASSERT_EQ(test_support::post_index(srv.port(), "user-data", "edit", persist::save_data())
                .value("error", ""),
            "0");

  for (const Case& c : cases()) {
    // An accepted save would replace the stored record and spoil the final comparison.
    if (c.valid) continue;
    record_of(c).to_exchange();
    Exchange::id = id;
    Exchange::token = tok;
    const auto reply =
        test_support::post_index(srv.port(), "user-data", "edit", persist::save_data());
    EXPECT_EQ(reply.value("error", ""), "4") << c.name << ": " << reply.dump();
  }
  // One load after the loop covers every refused save: none of them equals the stored record, and
  // nothing in the loop would restore it once overwritten.
  const auto loaded = test_support::post_index(srv.port(), "user-data", "load", credentials);
  const auto back = ProgressRecord::from_reply(loaded, ProgressRecord{});
  ASSERT_TRUE(back) << loaded.dump().substr(0, 200);
  EXPECT_EQ(*back, stored);
}

}  // namespace
