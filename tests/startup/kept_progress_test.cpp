// A change the data server has not acknowledged is not lost: the data sync sends it again
// until the server answers "0", keeps it in the data directory when the run ends, and the
// next start delivers it (merged with what the server holds) before the menu opens. Over
// real loopback HTTP to the reference server, with the data server behind a fault proxy.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "persist/file_management.h"
#include "persist/json_handler.h"
#include "persist/pending_record.h"
#include "tests/faults/fault_game.h"

namespace faults {
namespace {

using state::Exchange;

constexpr int L = kSchalke;

class KeptProgress : public FaultGame {
 protected:
  void SetUp() override {
    FaultGame::SetUp();
    // The account and settings of a returning player, so a start goes straight to login.
    persist::FileManagement::path.clear();
    Exchange::email = "player@example.org";
    Exchange::lang = "en";
    Exchange::npa = "0";
    persist::FileManagement::SaveData();
  }
  void TearDown() override {
    FaultGame::TearDown();
    persist::FileManagement::path.clear();
  }

  std::filesystem::path kept_file() const { return data_dir / "tessaro.pending"; }

  // Solves level L with the data server unreachable and goes back to level selection.
  void solve_offline() {
    open_level(L);
    ASSERT_TRUE(loaded());
    data->arm(Fault::Refused);
    type("schalke");
    ASSERT_TRUE(settled());
    ASSERT_EQ(Exchange::level_status[L], 2);
    close_interstitial();
    ASSERT_TRUE(until([&] { return visible("close_level"); }));
    tap("close_level");
    ASSERT_TRUE(reaches("Levels"));
  }
  // The player closes the game; a new run starts from its files.
  void quit() {
    driver.reset();
    app.reset();
    state::reset_exchange();
  }
  void start_again() {
    open("LoadingData");
    ASSERT_TRUE(reaches("MainMenu"));
  }
  // Another device's save of this account: `change` applied to the server's record.
  void another_device_saves(const std::function<void()>& change) {
    const auto mine = persist::ProgressRecord::from_exchange();
    const auto theirs = persist::ProgressRecord::from_reply(record(), persist::ProgressRecord{});
    ASSERT_TRUE(theirs) << record().dump().substr(0, 200);
    theirs->to_exchange();
    change();
    const auto reply = server->post("user-data", "edit", persist::save_data());
    ASSERT_EQ(reply.value("error", ""), "0");
    mine.to_exchange();
  }
};

TEST_F(KeptProgress, ALevelSolvedOfflineIsOnTheServerAfterTheNextStart) {
  solve_offline();
  const std::string token = Exchange::token;
  quit();
  // Kept, private, and without the token.
  struct stat st {};
  ASSERT_EQ(::stat(kept_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(kept_file());
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(text.find(token), std::string::npos);

  data->disarm();
  start_again();
  EXPECT_TRUE(engine::LogSinks::contains("kept progress delivered"));
  EXPECT_EQ(Exchange::level_status[L], 2);
  EXPECT_EQ(Exchange::coins, 100);
  const auto rec = record();
  EXPECT_EQ(as_int(rec["level_status"][L]), 2);
  EXPECT_EQ(as_int(rec["coins"]), 100);
  EXPECT_EQ(as_int(rec["total_coins"]), 100);
  EXPECT_FALSE(std::filesystem::exists(kept_file()));
}

TEST_F(KeptProgress, TheSyncSendsTheChangeAgainUntilTheServerTakesIt) {
  solve_offline();
  EXPECT_EQ(as_int(record()["level_status"][L]), 1);
  // The first quiet try after a second fails and keeps the record.
  driver->advance(1.5);
  ASSERT_TRUE(until([&] { return logged_prefix("unsaved progress not delivered"); }));
  EXPECT_TRUE(std::filesystem::exists(kept_file()));
  const int tries = data->requests();

  // Play goes on meanwhile; the server comes back and a later try gets through.
  data->disarm();
  driver->advance(3);
  ASSERT_TRUE(until([&] { return engine::LogSinks::contains("unsaved progress delivered"); }));
  EXPECT_GT(data->requests(), tries);
  EXPECT_EQ(as_int(record()["level_status"][L]), 2);
  EXPECT_EQ(as_int(record()["coins"]), 100);
  EXPECT_FALSE(std::filesystem::exists(kept_file()));
  EXPECT_FALSE(persist::JsonHandler::unacknowledged());
}

TEST_F(KeptProgress, AStartThatCannotReachTheServerKeepsTheRecordForTheNext) {
  solve_offline();
  quit();
  open("LoadingData");
  ASSERT_TRUE(until([] { return engine::LogSinks::contains("Error! code: 0"); }));
  quit();
  ASSERT_TRUE(std::filesystem::exists(kept_file()));
  data->disarm();
  start_again();
  EXPECT_EQ(as_int(record()["level_status"][L]), 2);
}

TEST_F(KeptProgress, ANewerRecordFromAnotherDeviceIsMergedAndNothingEarnedIsLost) {
  start_again();  // the record this device grew from
  solve_offline();
  // Meanwhile, on another device: Juventus solved (+50), 20 coins from a video, 350 spent
  // on a nation help for level 3.
  another_device_saves([] {
    Exchange::level_status[kJuventus] = 2;
    Exchange::coins += 50 + 20 - 350 + 400;  // 400 more: what the other device had bought
    Exchange::total_coins += 50 + 20 + 400;
    Exchange::videoads_counter += 1;
    Exchange::level_helps[3][0] = 1;
  });
  quit();
  data->disarm();
  start_again();
  const auto rec = record();
  // Both solved levels, the other device's help, and every coin earned on either side.
  EXPECT_EQ(Exchange::level_status[L], 2);
  EXPECT_EQ(Exchange::level_status[kJuventus], 2);
  EXPECT_EQ(Exchange::level_helps[3][0], 1);
  EXPECT_EQ(Exchange::total_coins, 50 + 50 + 20 + 400 + 50);
  EXPECT_EQ(Exchange::coins, 50 + 50 + 20 - 350 + 400 + 50);
  EXPECT_EQ(Exchange::videoads_counter, 1);
  EXPECT_EQ(as_int(rec["level_status"][L]), 2);
  EXPECT_EQ(as_int(rec["level_status"][kJuventus]), 2);
  EXPECT_EQ(as_int(rec["total_coins"]), Exchange::total_coins);
  EXPECT_EQ(as_int(rec["coins"]), Exchange::coins);
}

// Two games on one account: B idles in a level while A solves level 2; B's next letter is
// saved on top of A's solve (the server merges it) instead of putting back the record B had,
// and B then plays on with the merged record.
TEST_F(KeptProgress, ASecondGameIdlingInALevelDoesNotTakeBackTheOthersSolve) {
  // Both games know level 1 solved and 100/100.
  another_device_saves([] {
    Exchange::level_status[kJuventus] = 2;
    Exchange::coins = Exchange::total_coins = 100;
  });
  start_again();  // B
  ASSERT_EQ(Exchange::coins, 100);
  open_level(L);
  ASSERT_TRUE(loaded());
  // A solves level 2.
  another_device_saves([] {
    Exchange::level_status[1] = 2;
    Exchange::coins += 50;
    Exchange::total_coins += 50;
  });
  ASSERT_EQ(as_int(record()["coins"]), 150);

  const auto typed = [&](std::size_t letters) {
    return until([&] {
      const auto rec = record();
      const std::string t = rec["level_text"][L].get<std::string>();
      return static_cast<std::size_t>(std::count_if(
                 t.begin(), t.end(),
                 [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) >= letters &&
             !persist::JsonHandler::unacknowledged();
    });
  };
  type("s");
  ASSERT_TRUE(typed(1));
  auto rec = record();
  EXPECT_EQ(as_int(rec["level_status"][1]), 2) << "B's letter took back A's solve";
  EXPECT_EQ(as_int(rec["coins"]), 150);
  EXPECT_EQ(as_int(rec["total_coins"]), 150);
  // B has adopted the merge: the level-2 solve and A's coins are on B's screen too.
  EXPECT_EQ(Exchange::level_status[1], 2);
  EXPECT_EQ(Exchange::coins, 150);
  driver->frames(1);
  EXPECT_EQ(text("total_coins"), "150");

  // Nothing sends B's old record again: the next letter keeps everything.
  type("c");
  ASSERT_TRUE(typed(2));
  rec = record();
  EXPECT_EQ(as_int(rec["level_status"][1]), 2);
  EXPECT_EQ(as_int(rec["coins"]), 150);
  EXPECT_EQ(as_int(rec["total_coins"]), 150);
  EXPECT_EQ(as_int(rec["level_status"][kJuventus]), 2);
}

// A kept file that is well-formed but holds what no player can have (edited by hand, or
// written by a faulty build) is refused whole at the next start: the server's record is what
// the menu shows and what stays stored.
TEST_F(KeptProgress, AKeptRecordWithImpossibleValuesIsRefusedAndTheServersRecordKept) {
  const std::vector<std::pair<std::string, std::function<void(persist::ProgressRecord&)>>> cases = {
      {"coins below 0", [](auto& r) { r.coins = -100000; }},
      {"coins above total_coins", [](auto& r) { r.coins = 99999, r.total_coins = 100; }},
      {"a level state outside 0 to 3", [](auto& r) { r.level_status[4] = 7; }},
      {"a help outside its range", [](auto& r) { r.level_helps[4][0] = -1; }},
      {"video_ads below 0", [](auto& r) { r.videoads_counter = -5; }},
      {"remove_ads neither 0 nor 1", [](auto& r) { r.remove_ads = 7; }}};
  start_again();  // an account, and its record on the server
  const nlohmann::json stored = record();
  const int id = Exchange::id;
  for (const auto& [fault, change] : cases) {
    quit();
    persist::ProgressRecord kept;
    kept.level_status[L] = 2;  // would be worth delivering, if it could be a player's
    change(kept);
    ASSERT_TRUE((persist::PendingRecord{id, kept, std::nullopt}.write()));
    engine::LogSinks::clear();
    start_again();
    EXPECT_TRUE(engine::LogSinks::contains("kept progress: refused (" + fault +
                                           "); the server's record is kept"))
        << fault;
    EXPECT_FALSE(engine::LogSinks::contains("sending the progress kept from an earlier run"));
    EXPECT_EQ(text("user_coins"), "50") << fault;
    EXPECT_EQ(Exchange::level_status[L], 1) << fault;
    EXPECT_EQ(record(), stored) << fault;
    EXPECT_FALSE(std::filesystem::exists(kept_file())) << fault;
  }
}

}  // namespace
}  // namespace faults
